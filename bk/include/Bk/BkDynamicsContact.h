#ifndef BK_DYNAMICS_CONTACT_H
#define BK_DYNAMICS_CONTACT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkBase.h"
#include "Bk/BkClassID.h"
#include "Bk/BkReal.h"
#include "Bk/BkVector3.h"

struct QodBaseConstraint;

namespace Bk {

class BkContactMaterial;
class BkContactProperties;
class BkPart;

/// One contact constraint of the dynamics world, as the part-with-part response or the host
/// made it. A BkDynamicsContact* is the address of the dynamics library's contact record
/// (QodContact) itself: the class has no storage and no virtual operations, and every
/// operation reads or writes that record. The host never constructs, copies or deletes one;
/// it gets them from a BkDynamicsContactInput or a part's contact walk. Its forces, friction
/// directions and material can be read and changed between steps or from subscribers.
///
/// Frames: positions, normals and directions are in world coordinates; the normal points
/// from the second body towards the first, and either body may be null for the static world.
class BkDynamicsContact {
public:
    BkDynamicsContact() = delete;
    BkDynamicsContact(const BkDynamicsContact&) = delete;
    BkDynamicsContact& operator=(const BkDynamicsContact&) = delete;
    ~BkDynamicsContact() = delete;

    /// The view of a contact record, and back.
    static BkDynamicsContact* fromRecord(QodBaseConstraint* contact)
    {
        return reinterpret_cast<BkDynamicsContact*>(contact);
    }
    QodBaseConstraint* getRecord() { return reinterpret_cast<QodBaseConstraint*>(this); }
    const QodBaseConstraint* getRecord() const { return reinterpret_cast<const QodBaseConstraint*>(this); }

    // --- class identity, answered without virtual operations

    static int getStaticClassType() { return kBkDynamicsContact_ID; }
    /// 349 followed by the list of BkBase.
    static const IDVector& getIDVector();
    /// Whether the object is of the class with the given id or derives from it, and whether it is of exactly that
    /// class.
    bool isOfClassType(int id) const { return BkBase::containsClassID(getIDVector(), id); }
    bool isOfExactClassType(int id) const { return id == kBkDynamicsContact_ID; }
    const char* getClassName() const { return "BkDynamicsContact"; }

    // --- bodies

    /// The parts of the two bodies; null for a null body.
    void getPartPair(BkPart** p, BkPart** q) const;
    /// The parts of the two bodies the contact was first made for.
    void getOriginalPartPair(BkPart** p, BkPart** q) const;
    /// Gives the contact the two parts' bodies (null for a null part) and leaves it enabled.
    void setPartPair(BkPart* p, BkPart* q);

    // --- geometry

    /// The contact point and the normal, in world coordinates.
    void getPosition(BkReal* v) const;
    void setPosition(const BkReal* v);
    void getNormal(BkReal* v) const;
    /// Stored unchanged (not normalised).
    void setNormal(const BkReal* v);
    BkReal getPenetration() const;
    void setPenetration(BkReal penetration);
    /// The surface value that scales the contact's compliance and damping.
    BkReal getSurface() const;
    void setSurface(BkReal surface);
    /// The first friction direction.
    void getPrimaryDirection(BkReal* v) const;
    void getDirection(BkReal* v) const { getPrimaryDirection(v); }
    /// Sets the first friction direction, which the solver then uses.
    void setPrimaryDirection(const BkReal* v);
    void setDirection(const BkReal* v) { setPrimaryDirection(v); }
    /// Primary direction × normal, normalised; the zero vector when they are parallel.
    void getSecondaryDirection(BkReal* v) const;

    // --- state

    /// Enables or disables the contact when the state differs; answers the state afterwards.
    bool enableContact(bool on);
    bool isEnabled() const;
    /// The force and torque the contact applied to body i (0 or 1) in the last step.
    void getForce(int i, BkReal* v) const;
    void getTorque(int i, BkReal* v) const;
    /// The contact's own copy of its contact material.
    BkContactMaterial* getContactMaterial();
    const BkContactMaterial* getContactMaterial() const;
    /// The name of the material the parameters were copied from, kept by the contact.
    const char* getContactMaterialName() const;
    void setWeakContact(bool weak);
    bool getWeakContact() const;
    void setGroupIndex(int index);
    int getGroupIndex() const;
    /// Whether the contact continues a matched contact of the previous step.
    bool getMatched() const;

    // --- sliding

    /// The sliding speed above which the contact counts as sliding.
    void setSlidingVelocityThreshold(BkReal threshold);
    BkReal getSlidingVelocityThreshold() const;
    /// √(max(a₀, a₁)) × the scale, aᵢ the sleep velocity threshold of body i (0 for none).
    void resetSlidingVelocityThreshold();
    /// The tangential relative velocity of body 0 against body 1 at the contact, less the
    /// material's slide along the two friction directions (a conveyor's belt speed).
    BkVector3 getSlidingVelocity() const;
    /// Its components along the primary and secondary directions, each less its slide.
    void getSlidingVelocity(BkReal& s1, BkReal& s2) const;
    /// Whether the sliding speed exceeds the contact's threshold.
    bool getIsSliding() const;
    /// The integrated slip displacement and true for a matched contact that does not slide,
    /// whose material integrates slip; otherwise 0, 0 and false.
    bool getIntegratedDisplacement(BkReal& d1, BkReal& d2) const;

    // --- hooks

    /// Calls body 0's friction-direction callback, or else body 1's, with the contact.
    void applyFrictionDirectionSubscriber();
    /// Makes the solver treat the part's body as kinematic for this contact (null: none).
    void setForcePartKinematicResponse(BkPart* part);
    BkPart* getForcePartKinematicResponse() const;
    /// A view of the contact material, the same one every time for the same material copy.
    /// The views live in one process-wide list, never pruned, freed at exit.
    BkContactProperties* getContactProperties();

    // --- process-wide settings

    /// Accepted only when positive; 0.1 at load.
    static void setSlidingVelocityThresholdScale(BkReal scale);
    static BkReal getSlidingVelocityThresholdScale() { return sSlidingVelocityThresholdScale; }
    /// Whether the part-with-part response always matches new contacts to old ones.
    static void setForceContactMatching(bool on) { sForceContactMatching = on; }
    static bool getForceContactMatching() { return sForceContactMatching; }

private:
    struct SlidingFrame;
    SlidingFrame slidingFrame() const;

    static BkReal sSlidingVelocityThresholdScale;
    static bool sForceContactMatching;
};

} // namespace Bk

BK_API_END

#endif
