#ifndef BK_CABLE_H
#define BK_CABLE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkAssembly.h"
#include "Bk/BkCableBase.h"
#include "Bk/BkCableProperties.h"
#include "Bk/BkVector3.h"

#include <vector>

namespace Bk {

class BkConstraint;
class BkUniverse;

/// A cable: an assembly of rigid segment parts joined by relaxed prismatic constraints. Its
/// BkCableBase base is the main chain, cable index 0; breaking the cable adds sub-cables,
/// index k >= 1 naming entry k-1 of the sub-cable list. The cable owns its BkCableProperties,
/// which hold the segment settings and the pools of prepared parts and constraints.
///
/// For now the length constructor names the cable, turns its self-collision off and makes the
/// properties with every segment part and constraint parked in the pools; no chain is laid out.
///
/// Ownership: the cable owns its properties and its sub-cables; the assembly owns the parts and
/// constraints.
class BkCable : public BkAssembly, public BkCableBase {
public:
    typedef BkArray<BkCableBase*> SubCableList;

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

    void preStep() override;
    void postStep() override;

    /// The sum of the chains' masses.
    virtual BkReal getMass() const;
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

    bool getAutoAngularDampingEnabled() const { return mAutoAngularDampingEnabled; }
    BkReal getAutoAngularDampingTensionTreshold() const { return mAutoAngularDampingTensionTreshold; }
    BkReal getAutoAngularDampingTensionRatio() const { return mAutoAngularDampingTensionRatio; }
    BkReal getAutoAngularDampingTensionAdded() const { return mAutoAngularDampingTensionAdded; }

private:
    /// Every chain in cable-index order: the main chain, then the sub-cables.
    template <typename Fn> void forEachChain(Fn fn)
    {
        fn(*static_cast<BkCableBase*>(this));
        for (size_t k = 0; k < mSubCableList.size(); ++k)
            fn(*mSubCableList[k]);
    }

    SubCableList mSubCableList;                                   ///< chains made by breaking the cable; owned
    SortedVector<BkConstraint*> mRegisteredAttachmentConstraints; ///< constraints registered as attachments
    bool mRegisteredAttachmentConstraintsCollisionRulesDirty;     ///< their collision rules need rebuilding
    std::vector<unsigned int, BkStdAllocator<unsigned int>> mRegisteredAttachmentConstraintsCollisionRules;
    bool mAutoAngularDampingEnabled;           ///< automatic angular damping on
    BkReal mAutoAngularDampingTensionTreshold; ///< tension above which damping grows
    BkReal mAutoAngularDampingTensionRatio;    ///< added angular damping per unit of tension above it
    BkReal mAutoAngularDampingTensionAdded;    ///< base angular damping while enabled
};

} // namespace Bk

BK_API_END

#endif
