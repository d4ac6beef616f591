#ifndef BK_BRIDGE_H
#define BK_BRIDGE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The join of the collision layer to the dynamics inside one universe. The bridge keeps two
/// symmetric tables that decide what happens to a pair of models: the response table, keyed
/// by the two models' response ids, holds the responses run when the pair starts, for each
/// outcome and when it ends; the request table, keyed by their request ids, holds the
/// contact request a pair starts with. A new bridge holds the reserved request ids with their
/// default requests: sensors get no contacts, wheels and cables few, convex shapes one group
/// among themselves.
///
/// The bridge borrows the universe's material table, space and world. It owns its pair
/// container and its pool of contact buffers ("bridge contact pool 0"). This form carries
/// the tables, the pools and the settings; the pair walks of a step come with the bridge's
/// step, so updateContacts only records the step as the collision-safe time and the
/// transitions and user contacts do nothing yet. The bridge keeps the universe's intersect
/// subscriber lists as their handler.

#include "Bk/BkArray.h"
#include "Bk/BkCollisionPairRequest.h"
#include "Bk/BkResponsePair.h"
#include "Bk/BkSubscriberListResponseHandler.h"
#include "Bk/BkSymmetricTable.h"
#include "Bk/BkTimer.h"
#include "Bk/BkUniverse.h"

struct QoPool;
struct QocModelPairContainer;
class CxSpace;
struct QodWorld;

namespace Bk {

class BkCollisionGeometry;
class BkContactMaterial;
class BkMaterial;
class BkMaterialTable;

class BkBridge : public BkSubscriberListResponseHandler {
public:
    /// A bridge over the universe's table, space and world with contact buffers of
    /// inContactBufferSize contacts; no pair container until setCollisionPairsMaxCount.
    BkBridge(BkMaterialTable* inPropertyTable, CxSpace* inSpace, QodWorld* inWorld, unsigned int inContactBufferSize);
    ~BkBridge() override;
    BkBridge(const BkBridge&) = delete;
    BkBridge& operator=(const BkBridge&) = delete;

    // --- materials

    BkMaterialTable* getMaterialTable() const { return mMaterialTable; }
    void setMaterialTable(BkMaterialTable* table) { mMaterialTable = table; }
    /// The table's contact material of the two materials.
    const BkContactMaterial* getContactMaterial(BkMaterial* iMat1, BkMaterial* iMat2) const;

    // --- response table

    /// The cell of two response ids; an id outside the table is a fatal index error.
    BkResponsePair& getResponse(unsigned int id1, unsigned int id2) { return mResponseTable.getEntry(id1, id2); }
    const BkResponsePair& getResponse(unsigned int id1, unsigned int id2) const
    {
        return mResponseTable.getEntry(id1, id2);
    }
    /// Stores a copy of the cell, growing the table (new cells copies of inVal) when an id is outside it.
    void setResponse(unsigned int id1, unsigned int id2, const BkResponsePair& inVal);
    /// Grows the table to id1 + 1 ids with default cells; false when it already holds id1.
    bool setResponseMaxIndex(unsigned int id1);
    /// The largest response id.
    unsigned int getResponseMaxIndex() const { return static_cast<unsigned int>(mResponseTable.getMaxIndex()) - 1; }
    /// Whether the active response of (id1, id2) is that of (id1, id1).
    bool haveSameResponseFunction(unsigned int id1, unsigned int id2) const;
    /// A new response id whose cells are copies of templateID's; answers the new id.
    unsigned int getNewResponseIDFromTemplateID(unsigned int templateID);

    // --- request table

    /// The request of two request ids; (id1, id2) and (id2, id1) name the same record. An id
    /// outside the table is a fatal index error.
    BkCollisionPairRequest& getPartPartResponseRequest(unsigned int id1, unsigned int id2)
    {
        return mRequestTable.getEntry(id1, id2);
    }
    const BkCollisionPairRequest& getPartPartResponseRequest(unsigned int id1, unsigned int id2) const
    {
        return mRequestTable.getEntry(id1, id2);
    }
    /// As setResponse, for the request table.
    void setPartPartResponseRequest(unsigned int id1, unsigned int id2, const BkCollisionPairRequest& inVal);
    /// Grows the request table to maxIndex + 1 ids, the new ids taking the non-convex request
    /// and the reserved kinds' defaults against them; false when it already holds maxIndex.
    bool setPartPartResponseRequestMaxIndex(unsigned int maxIndex);
    /// The largest request id.
    unsigned int getPartPartResponseRequestMaxIndex() const
    {
        return static_cast<unsigned int>(mRequestTable.getMaxIndex()) - 1;
    }

    // --- capacities

    /// Replaces the pair container by one of inMaxCount pairs when that exceeds the present capacity.
    void setCollisionPairsMaxCount(unsigned int inMaxCount);
    unsigned int getCollisionPairsMaxCount() const { return mCollisionPairsMaxCount; }
    /// Rebuilds pool 0 with buffers of contactCount contacts and room for bufferCount of them;
    /// no buffer may be in use.
    void setContactBufferSize(unsigned int contactCount, unsigned int bufferCount);
    /// Contacts per buffer of pool 0.
    unsigned int getContactBufferSize() const;
    /// Buffers pool 0 started with.
    unsigned int getContactBufferCount() const;

    // --- the step

    /// Runs the step's pair tests; for now it only records dt as the collision-safe time.
    void updateContacts(BkReal time) { mSafeTime = time; }
    /// Ends and starts the pairs of the space's changes at once; nothing yet.
    void updateTransitions() {}
    /// Turns every user contact off after a step; nothing yet.
    void postUpdate() {}
    /// Gives the geometry's existing pairs the request of its new request id; pairs are not
    /// kept yet, so there is nothing to change.
    void updatePairsForNewCollisionGeometryRequest(BkCollisionGeometry* geometry) { (void)geometry; }
    /// The smallest collision-safe time the last update found.
    BkReal getCollisionSafeTime() const { return mSafeTime; }
    /// Test hook: holds the collision-safe time at a value the test chooses, as a pair test would.
    void setCollisionSafeTimeForTesting(BkReal time) { mSafeTime = time; }
    /// Deletes every contact made by the host; none can be made yet.
    void deleteAllUserDynamicsContacts() {}

    // --- switches

    void setCallBackEnabled(bool on) { mCallBackEnabled = on; }
    void setBatchPartPairContact(bool on) { mBatchPartPairContact = on; }
    bool getBatchPartPairContact() const { return mBatchPartPairContact; }
    void setMultithreaded(bool on) { mMultiThreaded = on; }
    bool getMultithreaded() const { return mMultiThreaded; }
    /// The space's threaded broad phase; nothing (false) without a space.
    void setBroadPhaseMultithreaded(bool on);
    bool getBroadPhaseMultithreaded() const;
    void setAcceptNonDynamicPairCollision(bool on) { mAcceptNonDynamicPairCollision = on; }
    bool getAcceptNonDynamicPairCollision() const { return mAcceptNonDynamicPairCollision; }

    /// Seconds spent in intersect subscribers since the last reset.
    BkReal getAccumulatedIntersectSubscriberTime() const { return mAccIntersectSubscriberTime; }
    void resetAccumulatedIntersectSubscriberTime();

    QodWorld* getWorld() const { return mWorld; }

private:
    bool mUpdateContactForInactiveEntityPairs;
    bool mUpdateContactForSensorSensorPairs;
    bool mUpdateContactForSensorPartPairs;
    bool mAcceptNonDynamicPairCollision; ///< pairs of two sleeping bodies are tested too
    int mNumInactiveEntityPairSubscribers;
    int mNumSensorSensorPairSubscribers;
    int mNumSensorPartPairSubscribers;
    BkMaterialTable* mMaterialTable;                        ///< the universe's table; not owned
    BkSymmetricTable<BkResponsePair> mResponseTable;        ///< cell of each pair of response ids
    BkSymmetricTable<BkCollisionPairRequest> mRequestTable; ///< request of each pair of request ids
    BkArray<QoPool*> mContactPool;        ///< one pool of contact buffers per thread; entry 0 always made
    unsigned int mCollisionPairsMaxCount; ///< capacity of mPairs
    QocModelPairContainer* mPairs;        ///< the container the space fills; owned; null until sized
    CxSpace* mSpace;                      ///< not owned
    QodWorld* mWorld;                     ///< not owned
    BkReal mSafeTime;                     ///< smallest collision-safe time of the last update
    bool mCallBackEnabled;                ///< intersect subscribers are notified
    bool mBatchPartPairContact;           ///< pairs between the same bodies are answered as one
    bool mMultiThreaded;                  ///< pair tests may run on the thread pool
    BkTimer mTimer;                       ///< times the intersect subscribers
    BkReal mAccIntersectSubscriberTime;   ///< seconds spent in intersect subscribers
};

} // namespace Bk

BK_API_END

#endif
