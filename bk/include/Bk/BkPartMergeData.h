#ifndef BK_PART_MERGE_DATA_H
#define BK_PART_MERGE_DATA_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkMassProperties.h"
#include "Bk/BkPart.h"
#include "Bk/BkTransform.h"

namespace Bk {

class BkAssembly;
class BkAttachment;
class BkConstraint;

/// The merge node of a part. Merged parts form a compound that moves as one rigid body: a
/// root node whose part's body simulates the whole compound with the combined mass
/// properties, and its direct children, whose bodies take the root's body as root parent and
/// follow it after each step. Rigid links (constraints, attachments, assemblies held rigid)
/// are recorded on the root node and merge their parts again when the compound is rebuilt.
class BkPartMergeData {
public:
    /// A lone root node carrying a copy of the part's mass properties.
    explicit BkPartMergeData(BkPart* part);

    /// The node's part, its parent and root nodes, its links to its first child and its siblings, its transforms
    /// relative to the parent and to the root, and the merged mass properties.
    BkPart* getPart() const { return mPart; }
    BkPartMergeData* getParent() const { return mParent; }
    BkPartMergeData* getRoot() const { return mRootParent; }
    bool isRoot() const { return mRootParent == this; }
    BkPartMergeData* getFirstChild() const { return mFirstChild; }
    void setFirstChild(BkPartMergeData* child) { mFirstChild = child; }
    BkPartMergeData* getNextSibling() const { return mNextSibling; }
    void setNextSibling(BkPartMergeData* sibling) { mNextSibling = sibling; }
    BkPartMergeData* getPreviousSibling() const { return mPreviousSibling; }
    void setPreviousSibling(BkPartMergeData* sibling) { mPreviousSibling = sibling; }
    const BkTransform& getParentRelativeTransform() const { return mParentRelativeTransform; }
    const BkTransform& getMergeRootRelativeTransform() const { return mRootParentRelativeTransform; }
    const BkMassProperties& getMergedMassProperties() const { return mMergedMassProperties; }

    /// The priority of each control type in a compound: static over animated over dynamic.
    static const int sControlPriority[3];
    static int ControlPriority(int controlType) { return sControlPriority[controlType]; }

    /// Moves the node under parent, or makes it a root for null; returns true.
    bool setMergeParent(BkPartMergeData* parent);
    /// Adds the child at the head of the list.
    void addChild(BkPartMergeData* child);
    /// Unlinks the child and clears its siblings and parent.
    void removeChild(BkPartMergeData* child);
    /// Adds mp, placed by relTM in this node's frame, to this node and its parents; the root
    /// applies the compound to its body when applyToRoot is set.
    void addMassProperties(const BkMassProperties& mp, const BkTransform& relTM, bool applyToRoot);
    void subtractMassProperties(const BkMassProperties& mp, const BkTransform& relTM, bool applyToRoot);
    /// Hands the part's body, contacts and constraints to the root's body, then the children's.
    void updateToNewRootParent();
    /// The part's world transform from its parent part's current one.
    void compoundPartTransform(BkTransform& tm) const;

    /// The control type the compound below this node asks for.
    BkPart::EntityControlTypeEnum getDesiredControlType() const;
    /// Applies the type to this node's part and every descendant.
    void setDesiredControlType(BkPart::EntityControlTypeEnum type);

    /// 1 plus the number of the root's children.
    int computeNumPartsInCompound() const;
    /// Appends the direct children's parts, in list order.
    void getChildPartsImmediate(BkArray<BkPart*>& parts) const;
    /// Appends every descendant's part, depth first.
    void getChildPartsAll(BkArray<BkPart*>& parts) const;

    /// Merges the linked parts into one compound and records the link on its root.
    static void addRigidLink(BkConstraint* constraint);
    static void addRigidLink(BkAttachment* attachment);
    static void addRigidLink(BkAssembly* assembly);
    /// Forgets the link and unmerges what no other link holds.
    static void removeRigidLink(BkConstraint* constraint);
    static void removeRigidLink(BkAttachment* attachment);
    static void removeRigidLink(BkAssembly* assembly);

    /// Merges again what every recorded link holds: assemblies, then constraints, then
    /// attachments.
    void applyRigidLinks();
    void clearRigidLinks();
    /// Takes over data's links (data's arrays are emptied).
    void takeRigidLinks(BkPartMergeData* data);
    /// Whether a recorded link still holds the part.
    bool isConnectionMaintained(BkPart* part);

protected:
    static BkPart* _applyRigidLink(BkAssembly* assembly);
    static BkPart* _applyRigidLink(BkAttachment* attachment);
    static BkPart* _applyRigidLink(BkConstraint* constraint);
    /// Merges every part of the assembly and its sub-assemblies into root's compound;
    /// returns the compound's root.
    static BkPart* mergeAssembly(BkAssembly* assembly, BkPart* root);
    static void _removePartLink(BkPart* inPart, BkPart** inOutRoot);
    static void _removeAssemblyLink(BkAssembly* inAssembly, BkPart** inOutRoot);
    /// The assembly's first part, else the first found in its sub-assemblies, depth first.
    static BkPart* findFirstPart(BkAssembly* assembly);

    BkPart* mPart;
    BkPartMergeData* mParent;
    BkPartMergeData* mRootParent;
    BkPartMergeData* mFirstChild;
    BkPartMergeData* mNextSibling;
    BkPartMergeData* mPreviousSibling;
    BkTransform mParentRelativeTransform;
    BkTransform mRootParentRelativeTransform;
    BkMassProperties mMergedMassProperties;
    BkArray<BkAssembly*> mAssemblyLinks;
    BkArray<BkConstraint*> mConstraintLinks;
    BkArray<BkAttachment*> mAttachmentLinks;
};

} // namespace Bk

BK_API_END

#endif
