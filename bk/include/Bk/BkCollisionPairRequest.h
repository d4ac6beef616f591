#ifndef BK_COLLISION_PAIR_REQUEST_H
#define BK_COLLISION_PAIR_REQUEST_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "QocRequest.h"
#include "QoTypes.h"

#include <stddef.h>

namespace Bk {

/// The object layer's owner of one contact-generation request of the collision layer: how
/// many contacts and contact groups a pair keeps after reduction, how its contacts are
/// grouped, and within which distance a contact matches one of the previous step. The
/// bridge keeps one request per unordered pair of request ids and hands it to a pair when
/// the pair starts; a collision geometry takes its request id from its shape.
///
/// The request owns its record, allocated by the constructor and freed by the destructor;
/// copies own records of their own.
class BkCollisionPairRequest {
public:
    /// The reserved request ids; a host may add more by growing the request table.
    enum ReservedRequest {
        kDefaultRequestConvex = 0,
        kDefaultRequestNonConvex = 1,
        kDefaultRequestSensor = 2,
        kDefaultRequestWheel = 3,
        kDefaultRequestCable = 4,
        kDefaultRequestComposite = 5,
        kDefaultRequestCount = 6
    };
    /// How the normal of a contact group is chosen.
    enum GroupNormalMethodEnum {
        kGroupNormalMethodUseFirstContactNormal = 0,
        kGroupNormalMethodUseAverage = 1,
        kGroupNormalMethodUseContourNormal = 2,
        kGroupNormalMethodUseWeightedAverage = 3
    };
    /// Which second contact is kept when a pair keeps two.
    enum TwoContactsSimplifyMethodEnum {
        kTwoContactsSimplifyMethodMaximizeVolume = 0,
        kTwoContactsSimplifyMethodDeepest = 1
    };

    /// The most contact groups a request can keep.
    static const int kGroupMaxCountLimit = 6;

    /// A record with the defaults: 4 contacts, face normals not first, collinear threshold
    /// 0.1, penetration factor 0.1, 4 groups, cosine tolerance 0.5, no group surface, group
    /// normal method 0, matching epsilon 0.001, two-contact method 0.
    BkCollisionPairRequest();
    /// A zero-filled record, then every field of other's copied.
    BkCollisionPairRequest(const BkCollisionPairRequest& other);
    /// The defaults, then the contact count and the face-normals flag; a negative count
    /// keeps the default, with a warning.
    BkCollisionPairRequest(int inMaxContactCount, bool inFaceNormal);
    /// Copies every field of other's record into this one's; the records stay distinct.
    BkCollisionPairRequest& operator=(const BkCollisionPairRequest& other);
    ~BkCollisionPairRequest();

    operator QocRequest*() const { return mQocRequest; }
    QocRequest* getQocRequest() const { return mQocRequest; }

    /// Most contacts kept for the pair after reduction; 0 asks for the touch flag only.
    size_t getContactMaxCount() const { return mQocRequest->contactMaxCount; }
    void setContactMaxCount(size_t count) { mQocRequest->contactMaxCount = count; }
    bool getFaceNormalsFirst() const { return mQocRequest->faceNormalsFirst != 0; }
    void setFaceNormalsFirst(bool first) { mQocRequest->faceNormalsFirst = first ? 1 : 0; }
    QoReal getCollinearThreshold() const { return mQocRequest->collinearThreshold; }
    void setCollinearThreshold(QoReal threshold) { mQocRequest->collinearThreshold = threshold; }
    QoReal getMaxPenetrationFactor() const { return mQocRequest->maxPenetrationFactor; }
    /// Ignores a factor that is not strictly between 0 and 1.
    void setMaxPenetrationFactor(QoReal factor);
    int getGroupMaxCount() const { return mQocRequest->groupMaxCount; }
    /// A count above kGroupMaxCountLimit warns and stores the limit.
    void setGroupMaxCount(int maxCount);
    /// Cosine of the angle within which normals fall into one group.
    QoReal getGroupAngleCosineTolerance() const { return mQocRequest->groupTolerance; }
    void setGroupAngleCosineTolerance(QoReal cosine) { mQocRequest->groupTolerance = cosine; }
    GroupNormalMethodEnum getGroupNormalMethod() const
    {
        return static_cast<GroupNormalMethodEnum>(mQocRequest->groupNormalMethod);
    }
    void setGroupNormalMethod(GroupNormalMethodEnum method) { mQocRequest->groupNormalMethod = method; }
    /// Distance within which a new contact matches one of the previous step.
    QoReal getContactMatchingEpsilon() const { return mQocRequest->contactMatchingEpsilon; }
    void setContactMatchingEpsilon(QoReal epsilon) { mQocRequest->contactMatchingEpsilon = epsilon; }
    TwoContactsSimplifyMethodEnum getTwoContactsSimplifyMethod() const
    {
        return static_cast<TwoContactsSimplifyMethodEnum>(mQocRequest->twoContactsSimplifyMethod);
    }
    void setTwoContactsSimplifyMethod(TwoContactsSimplifyMethodEnum method)
    {
        mQocRequest->twoContactsSimplifyMethod = method;
    }

private:
    QocRequest* mQocRequest; ///< the owned record, never null
};

} // namespace Bk

BK_API_END

#endif
