#ifndef BK_CABLE_H
#define BK_CABLE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkAssembly.h"
#include "Bk/BkCableBase.h"
#include "Bk/BkCableProperties.h"
#include "Bk/BkPart.h"
#include "Bk/BkTransform.h"
#include "Bk/BkVector3.h"

#include <utility>

#include <vector>

namespace Bk {

class BkConstraint;
class BkPart;
class BkUniverse;

/// A cable: an assembly of rigid segment parts joined by relaxed prismatic constraints. Its
/// BkCableBase base is the main chain, cable index 0; breaking the cable adds sub-cables,
/// index k >= 1 naming entry k-1 of the sub-cable list. The cable owns its BkCableProperties,
/// which hold the segment settings and the pools of prepared parts and constraints.
///
/// Ownership: the cable owns its properties and its sub-cables; the assembly owns the parts and
/// constraints.
class BkCable : public BkAssembly, public BkCableBase {
public:
    typedef BkArray<BkCableBase*> SubCableList;

    enum Extremity { kFirstExtremity = 0, kLastExtremity = 1 };

    /// The requested attachment of one cable end.
    class Attachment {
    public:
        enum AttachmentType { kAttachmentNone = 0, kAttachmentBallAndSocket = 1, kAttachmentRigid = 2 };
        enum AttachmentReference { kAttachmentRelativePart = 0, kAttachmentAbsolute = 1 };
        Attachment()
            : mReference(kAttachmentRelativePart), mConstraintType(kAttachmentNone), mPart(nullptr),
              mAttachedPartIsInfinitelyMassive(false)
        {}
        AttachmentReference getReference() const { return mReference; }
        void setReference(AttachmentReference reference) { mReference = reference; }
        AttachmentType getConstraintType() const { return mConstraintType; }
        void setConstraintType(AttachmentType type) { mConstraintType = type; }
        BkPart* getPart() const { return mPart; }
        void setPart(BkPart* part) { mPart = part; }
        const BkTransform& getTransform() const { return mTransform; }
        void setTransform(const BkTransform& tm) { mTransform = tm; }
        bool getAttachedPartIsInfinitelyMassive() const { return mAttachedPartIsInfinitelyMassive; }
        void setAttachedPartIsInfinitelyMassive(bool on) { mAttachedPartIsInfinitelyMassive = on; }
        /// No part to attach to.
        bool isEmpty() const { return mPart == nullptr; }

    private:
        AttachmentReference mReference;
        AttachmentType mConstraintType;
        BkPart* mPart;
        BkTransform mTransform;
        bool mAttachedPartIsInfinitelyMassive;
    };

    /// The accessor of one end part's attachment; it finds no constraint yet.
    class CablePartAttachment {
    public:
        CablePartAttachment(BkCable* cable, Extremity extremity) : mCable(cable), mExtremity(extremity) {}
        BkCable* getCable() const { return mCable; }
        Extremity getExtremity() const { return mExtremity; }
        BkConstraint* getConstraint() const { return nullptr; }

    private:
        BkCable* mCable;
        Extremity mExtremity;
    };

    /// A cable with one part per position, segments of the distances between them.
    BkCable(const char* name, const BkArray<BkVector3>& positions, BkReal linearDensity, size_t maxPart,
            const BkVector3& perpendicularAxis);
    /// A straight cable of startPartCount parts from startpos along cableDirection; the
    /// properties get the arguments as given.
    BkCable(const char* name, BkReal linearDensity, BkCableProperties::CableGeometryType cableGeomType,
            BkReal cableRadius, BkReal minSegLen, BkReal maxSegLen, BkReal totalLength, size_t startPartCount,
            const BkVector3& startpos, const BkVector3& cableDirection, size_t maxPart, bool addDistanceJoint,
            const BkVector3& perpendicularAxis);
    /// Deletes the sub-cables and the properties; the assembly then deletes the parts and
    /// constraints.
    ~BkCable() override;
    BkCable(const BkCable&) = delete;
    BkCable& operator=(const BkCable&) = delete;

    BK_DERIVED_CLASS_ID(kBkCable_ID, BkAssembly)
    const char* getClassName() const override { return "BkCable"; }
    bool hasStateRecursive() const override { return true; }

    void preStep() override;
    void postStep() override;

    /// The sum of the chains' masses.
    virtual BkReal getMass() const;
    /// That chain's mass.
    BkReal getMass(size_t cableIndex) const { return getCable(cableIndex)->getCableMass(); }
    /// Scales the linear density so that getMass() becomes mass; nothing while getMass() is 0.
    void setCableMass(BkReal mass);
    /// Every part of every chain gets control.
    void setControl(BkPart::EntityControlTypeEnum control);
    /// The main chain's first part's control; dynamic for a chain of fewer than two parts.
    BkPart::EntityControlTypeEnum getControl() const;
    void printDebug() override;
    /// Every part of every chain static (true) or dynamic (false).
    virtual void freeze(bool b);
    /// Hands the universe to the properties.
    virtual void _connectUniverse(BkUniverse* universe);
    /// The main chain's, then each sub-cable's.
    void updateCableRelax() override;
    void updateCableAngularFriction() override;
    void updateCableLinearFriction() override;

    /// One more than the number of sub-cables.
    size_t getCableCount() const { return mSubCableList.size() + 1; }
    /// The chain of a cable index; an index beyond the sub-cables is the list's range error.
    BkCableBase* getCable(size_t cableIndex);
    const BkCableBase* getCable(size_t cableIndex) const;
    /// The longest segment of that chain; 0 for an index beyond the sub-cables.
    BkReal getCurrentLargestSegmentLength(size_t cableIndex) const;
    size_t getCablePartCount(size_t cableIndex) const { return getCable(cableIndex)->getPartCount(); }
    BkPart* getCablePart(size_t cableIndex, size_t partIndex) const { return getCable(cableIndex)->getPart(partIndex); }
    BkPart* getCableLastPart(size_t cableIndex) const { return getCable(cableIndex)->getLastPart(); }
    BkConstraint* getCableConstraint(size_t cableIndex, size_t cIndex) const
    {
        return getCable(cableIndex)->getSegmentConstraint(cIndex);
    }
    void setSegmentLength(size_t cableIndex, size_t segmentIndex, BkReal length)
    {
        getCable(cableIndex)->setSegmentLength(segmentIndex, length);
    }
    using BkCableBase::setSegmentLength;
    BkReal getLengthAtPart(size_t cableIndex, size_t partIndex) const
    {
        return getCable(cableIndex)->getLengthAtPart(partIndex);
    }
    using BkCableBase::getLengthAtPart;
    BkReal getLengthBetweenPartIndex(size_t cableIndex, size_t first, size_t second) const
    {
        return getCable(cableIndex)->getLengthBetweenPartIndex(first, second);
    }
    using BkCableBase::getLengthBetweenPartIndex;
    /// (found, index) and the chain's index in cableIndex; cableIndex unchanged when absent.
    std::pair<bool, size_t> getPartIndex(const BkPart* part, size_t& cableIndex) const;
    using BkCableBase::getPartIndex;
    /// The part of any chain nearest to position; the first met on ties; null without parts.
    BkPart* getClosestPart(const BkVector3& position) const;

    /// Rebuilds the cable on the transforms, with the distances between consecutive ones.
    void reset(const BkReal44* tmArray, const size_t* countList, size_t cableCount);
    /// Rebuilds the cable: cableCount cables of countList parts on tmArray, with lengths.
    void reset(const BkReal44* tmArray, const BkReal* lengths, const size_t* countList, size_t cableCount);
    /// Splits chain cableIndex before part partIndex; false when a piece would have fewer than
    /// two parts or the cable is in no universe.
    bool breakCable(size_t cableIndex, size_t partIndex);
    /// Inserts or removes single parts of one chain until it has partCount parts.
    void setCablePartCount(size_t cableIndex, size_t partCount);
    void setCableGeometryType(BkCableProperties::CableGeometryType type, BkReal radius);

    const Attachment& getAttachment(Extremity extremity) const { return mAttachment[extremity]; }
    void setAttachment(Extremity extremity, const Attachment& attachment) { mAttachment[extremity] = attachment; }
    CablePartAttachment* getPartAttachment(Extremity extremity) const { return mPartAttachments[extremity]; }
    const SortedVector<BkConstraint*>& getRegisteredAttachmentConstraints() const
    {
        return mRegisteredAttachmentConstraints;
    }

    /// Switching it on or off first sets the angular velocity damping to 0.
    void setAutoAngularDampingEnabled(bool b);
    /// The three settings ignore a negative value.
    void setAutoAngularDampingTensionTreshold(BkReal v);
    void setAutoAngularDampingTensionRatio(BkReal v);
    void setAutoAngularDampingTensionAdded(BkReal v);
    bool getAutoAngularDampingEnabled() const { return mAutoAngularDampingEnabled; }
    BkReal getAutoAngularDampingTensionTreshold() const { return mAutoAngularDampingTensionTreshold; }
    BkReal getAutoAngularDampingTensionRatio() const { return mAutoAngularDampingTensionRatio; }
    BkReal getAutoAngularDampingTensionAdded() const { return mAutoAngularDampingTensionAdded; }

    /// The frame with z along cableAxis and its roll fixed by perpendicularAxis.
    static void setAsOrthonormalBase(BkTransform& tm, const BkVector3& cableAxis, const BkVector3& perpendicularAxis);

private:
    friend BkCable* createDefaultCable();
    /// An empty cable: no properties, no parts.
    BkCable();
    /// The work every constructor starts with.
    void _commonStart();
    /// One frame per position; fewer than two positions leave tms unchanged.
    static void getTransformListFromPositionList(BkArray<BkTransform>& tms, const BkArray<BkVector3>& positions,
                                                 const BkVector3& perpendicularAxis);
    /// The first reset of a constructed cable.
    void init(const BkArray<BkTransform>& tms);
    /// The attachment points "Cable begin" and "Cable end".
    void _addEndPoints();
    /// Rebuilds the main chain with count parts on tmArray.
    void setPartCount(size_t count, const BkReal44* tmArray);
    /// Collects the sub-cables back into the main chain and deletes them.
    void _mergeSubCables();
    /// The segment pass of reset: each segment's length, compliances and mass.
    void _resetSegments(const BkReal* lengths, const size_t* countList, size_t cableCount);
    /// The pools can serve a chain of count parts.
    void _reserveParts(size_t count);
    /// The first part's capsule: no length, centred, short-term disabled.
    static void _parkFirstCapsule(BkPart* first);

    /// Switches off collisions between neighbouring segments and with the attached parts.
    class BK_INTERNAL CollisionExtension : public BkDynamicsExtension {
    public:
        explicit CollisionExtension(BkCable* cable) : mCable(cable) {}
        ~CollisionExtension() override;
        void preCollision() override;
        void onUniverseChanged(BkUniverse* oldUniverse, BkUniverse* newUniverse) override;
        BkCable* mCable; ///< the cable served; not owned
    };

    /// Every chain in cable-index order: the main chain, then the sub-cables.
    template <typename Fn> void forEachChain(Fn fn)
    {
        fn(*static_cast<BkCableBase*>(this));
        for (size_t k = 0; k < mSubCableList.size(); ++k)
            fn(*mSubCableList[k]);
    }

    Attachment mAttachment[2];                                    ///< requested attachment of each end
    BkArray<CablePartAttachment*> mPartAttachments;               ///< the two end accessors; owned
    SubCableList mSubCableList;                                   ///< chains made by breaking the cable; owned
    SortedVector<BkConstraint*> mRegisteredAttachmentConstraints; ///< constraints registered as attachments
    bool mRegisteredAttachmentConstraintsCollisionRulesDirty;     ///< their collision rules need rebuilding
    std::vector<unsigned int, BkStdAllocator<unsigned int>> mRegisteredAttachmentConstraintsCollisionRules;
    bool mAutoAngularDampingEnabled;           ///< automatic angular damping on
    BkReal mAutoAngularDampingTensionTreshold; ///< tension above which damping grows
    BkReal mAutoAngularDampingTensionRatio;    ///< added angular damping per unit of tension above it
    BkReal mAutoAngularDampingTensionAdded;    ///< base angular damping while enabled
    CollisionExtension* mCollisionExtension;   ///< owned by the assembly
};

/// A cable of ten parts from (0, 0, -5) to (0, 0, 5) with capsules of radius 0.1.
BkCable* createDefaultCable();

} // namespace Bk

BK_API_END

#endif
