#ifndef BK_ASSEMBLY_H
#define BK_ASSEMBLY_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkBaseUserData.h"
#include "Bk/BkBoundingBox.h"
#include "Bk/BkBoundingSphere.h"
#include "Bk/BkClassID.h"
#include "Bk/BkCollisionRuleContainer.h"
#include "Bk/BkDynamicsExtension.h"
#include "Bk/BkTransform.h"
#include "Bk/SortedVector.h"

#include <vector>

namespace Bk {

class BkAssemblyContainer;
class BkAttachment;
class BkAssemblyState;
class BkAssemblyStateRecursive;
class BkAttachmentPoint;
class BkConstraint;
class BkMassProperties;
class BkPart;
class BkUniverse;

/// A group of the objects that make up one mechanism: parts, constraints, attachment points,
/// attachments, dynamics extensions and sub-assemblies. Added once to a universe, the assembly
/// carries all its contents into it, out of it or into another one; sub-assemblies always live
/// in their parent's universe and the sub-assembly relation is kept a tree. The assembly can
/// be made rigid (all parts of its tree merged into one compound at the next pre-step), can
/// keep its contents from colliding with each other, and can be placed as a whole.
///
/// Ownership: the assembly owns everything in its six lists and deletes it with itself; each
/// held object points back to it and leaves it when deleted. It does not own its container.
class BkAssembly : public BkBaseUserData, public BkDynamicsExtensionContainer, public BkCollisionRuleContainer {
public:
    typedef SortedVector<BkPart*> PartContainer;
    typedef SortedVector<BkConstraint*> ConstraintContainer;
    typedef SortedVector<BkAttachmentPoint*> AttachmentPointContainer;
    typedef SortedVector<BkAttachment*> AttachmentContainer;
    typedef std::vector<BkAssembly*, BkStdAllocator<BkAssembly*>> AssemblyContainer;

    /// Empty, self-colliding, not rigid, in no universe, without parent or container.
    BkAssembly();
    /// Leaves its container, its parent and its universe, drops its rigid link, then deletes
    /// its extensions, sub-assemblies, attachments, attachment points, constraints and parts.
    ~BkAssembly() override;
    BkAssembly(const BkAssembly&) = delete;
    BkAssembly& operator=(const BkAssembly&) = delete;

    BK_DERIVED_CLASS_ID(kBkAssembly_ID, BkBase)
    const char* getClassName() const override { return "BkAssembly"; }

    /// Before collision detection, with the universe not stepping: makes a pending rigid link,
    /// commits the assembly's collision rules and rebuilds its self-collision rules when needed.
    virtual void preStep();
    /// After contact generation, while the universe steps; nothing here.
    virtual void step() {}
    /// After integration, with the universe not stepping; nothing here.
    virtual void postStep() {}

    // --- contents: add returns false for null or an object already held and takes the object
    // from its previous holder into this assembly's universe; remove returns the object or
    // null; destroy removes and deletes (false when not held, true for null); destroy-all
    // deletes every element. Attachment points never enter a universe.

    const PartContainer& getParts() const { return mParts; }
    bool addPart(BkPart* part);
    BkPart* removePart(BkPart* part);
    bool destroyPart(BkPart* part);
    void destroyParts();

    const ConstraintContainer& getConstraints() const { return mConstraints; }
    bool addConstraint(BkConstraint* constraint);
    BkConstraint* removeConstraint(BkConstraint* constraint);
    bool destroyConstraint(BkConstraint* constraint);
    void destroyConstraints();

    const AttachmentPointContainer& getAttachmentPoints() const { return mAttachmentPoints; }
    bool addAttachmentPoint(BkAttachmentPoint* point);
    BkAttachmentPoint* removeAttachmentPoint(BkAttachmentPoint* point);
    bool destroyAttachmentPoint(BkAttachmentPoint* point);
    void destroyAttachmentPoints();

    const AttachmentContainer& getAttachments() const { return mAttachments; }
    bool addAttachment(BkAttachment* attachment);
    BkAttachment* removeAttachment(BkAttachment* attachment);
    bool destroyAttachment(BkAttachment* attachment);
    void destroyAttachments();

    const ExtensionContainer& getExtensions() const override { return mExtensions; }
    bool addExtension(BkDynamicsExtension* extension) override;
    BkDynamicsExtension* removeExtension(BkDynamicsExtension* extension) override;
    bool destroyExtension(BkDynamicsExtension* extension) override;
    void destroyExtensions() override;

    /// The direct sub-assemblies, in the order they were added.
    const AssemblyContainer& getSubAssemblies() const { return mSubAssemblies; }
    /// False for null, a sub-assembly already held, or this assembly or one of its ancestors
    /// (with a warning: the assemblies must form a tree).
    bool addSubAssembly(BkAssembly* assembly);
    BkAssembly* removeSubAssembly(BkAssembly* assembly);
    bool destroySubAssembly(BkAssembly* assembly);
    void destroySubAssemblies();

    // --- hierarchy, container and universe

    bool hasParentAssembly() const { return mParentAssembly != nullptr; }
    BkAssembly* getParentAssembly() const { return mParentAssembly; }
    /// For the assembly itself.
    void setParentAssembly(BkAssembly* parent) { mParentAssembly = parent; }
    BkAssemblyContainer* getContainer() const { return mContainer; }
    /// For BkAssemblyContainer: stores the container and marks the parts' geometries dirty,
    /// since rules may name the container.
    void setContainer(BkAssemblyContainer* container);
    BkUniverse* getUniverse() const { return mUniverse; }
    /// Called by the universe when it takes or releases the assembly: moves the rules and the
    /// whole content (attachment points aside) from the old universe to the new one.
    void setUniverse(BkUniverse* universe);

    // --- reference frame

    /// A part of this assembly, or null to clear; other parts are refused with a warning.
    void setReferenceFrame(BkPart* part);
    /// The reference part, else the first part, else the first sub-assembly's reference frame.
    BkPart* getReferenceFrame() const;
    /// The reference frame part's transform; the identity without one.
    const BkTransform& getTransform() const;
    const BkVector3& getPosition() const;
    BkVector3 getOrientationEulerAngles() const;

    // --- rigid state and self-collision

    /// Turns every part of the tree into one rigid compound from the next pre-step on, or
    /// unmerges at once.
    void setRigidState(bool rigid);
    bool getRigidState() const { return mRigidState; }
    /// True when this assembly or an ancestor has its own rigid flag set.
    bool getEffectiveRigidState() const;
    /// Off: the assembly's contents do not collide with each other (rules rebuilt at the next
    /// pre-step).
    void setSelfCollide(bool selfCollide);
    bool getSelfCollide() const { return mSelfCollide; }

    // --- placement

    /// Applies M in world coordinates to every part of the tree (velocities zeroed).
    void transform(const double (*m)[4]);
    /// Applies M in each part's own frame, through the tree.
    void preTransform(const double (*m)[4]);
    /// Moves the tree so that the reference frame reaches tm; nothing when it is there within 1e-7.
    void setTransform(const BkTransform& tm);
    void setPosition(const BkVector3& p);
    void setOrientationEulerAngles(const BkVector3& angles);

    // --- aggregates

    /// A new record (the caller owns it) of the parts' mass properties summed.
    BkMassProperties* computeAbsoluteMassProperties(bool recursive) const;
    /// Empty (minimum above maximum) without parts.
    BkBoundingBox computeBoundingBox(bool recursive) const;
    /// Radius -1 without parts.
    BkBoundingSphere computeBoundingSphere(bool recursive) const;
    /// Marks every part's collision geometries dirty for the rules.
    void dirtyCollisionGeometries();

    BkCollisionRule::Priority getCollisionRulePriority() const override { return BkCollisionRule::PriorityAssembly; }

    // --- saved states

    /// A new snapshot of the flags and of the parts, constraints, attachments and extensions
    /// (not the sub-assemblies), owned by the caller.
    BkAssemblyState* createState();
    /// Puts a state taken from this assembly back; false for null or another's state.
    bool restoreState(BkAssemblyState* state);
    /// A new snapshot of the whole tree, owned by the caller.
    BkAssemblyStateRecursive* createStateRecursive();
    /// Restores the sub-assemblies that are still below this one, then this one; true when
    /// every part of the state was applied.
    bool restoreStateRecursive(BkAssemblyStateRecursive* state);
    /// Whether the class keeps state beyond its contents in a recursive state.
    virtual bool hasStateRecursive() const { return false; }

protected:
    /// The empty recursive state; a derived assembly returns its own state class.
    virtual BkAssemblyStateRecursive* createStateRecursiveImpl();
    /// Restores what a derived assembly adds to its recursive state.
    virtual bool restoreStateRecursiveImpl(BkAssemblyStateRecursive* state);

    /// Drops the rigid link so that the next pre-step rebuilds it.
    void _clearRigidLinks();
    /// Makes the pending rigid link, when the assembly is the outermost rigid one.
    void _restoreRigidState();
    /// The assembly closest to the root, on the path down to this one, whose own flag is set.
    BkAssembly* _getRigidAssembly();
    void _transform(const double (*m)[4]);
    void _preTransform(const double (*m)[4]);
    void _transformThisOnly(const double (*m)[4]);

    bool mRigidState;           ///< own rigid flag
    bool mRigidStateNotApplied; ///< the rigid link is to be (re)made at the next pre-step
    BkPart* mReferencePart;     ///< the part whose transform is the assembly's, or null
    bool mSelfCollide;          ///< whether the contents collide with each other
    BkUniverse* mUniverse;      ///< the universe the assembly is in, or null
    PartContainer mParts;
    ConstraintContainer mConstraints;
    AttachmentPointContainer mAttachmentPoints;
    AttachmentContainer mAttachments;
    ExtensionContainer mExtensions;
    BkAssembly* mParentAssembly;      ///< the assembly holding this one, or null
    BkAssemblyContainer* mContainer;  ///< not owned
    AssemblyContainer mSubAssemblies; ///< in order of addition
    bool mSelfCollideDirty;           ///< self-collision rules to be rebuilt at the next pre-step
    std::vector<BkCollisionRule::Identifier, BkStdAllocator<BkCollisionRule::Identifier>>
        mSelfCollideRules; ///< identifiers of the self-collision rules

private:
    /// Clears the rigid links of the outermost rigid assembly and of every assembly below it.
    void clearRigidLinksOfRigidAncestor();
};

} // namespace Bk

BK_API_END

#endif
