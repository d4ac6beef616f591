#ifndef BV_TREE_H
#define BV_TREE_H

// The mesh's bounding-volume tree and the small geometric types its queries share. The tree is a
// binary tree of boxes over the mesh's triangles, one triangle per leaf, all nodes in one array
// numbered depth first (node 0 the root, each left subtree before its right sibling). Near the
// leaves the boxes are oriented boxes fitted to the triangles; from a chosen height up they are
// boxes aligned with the mesh axes, which a refit recomputes by merging children. Box frames are
// rows: rows 0 to 2 the box axes, row 3 its centre, all in the mesh's local frame.

#include "math/lsTransform.h"
#include "math/lsVec3.h"
#include "mesh/CxTriangleMesh.h"

#include <math.h>

/// Three doubles with the vector algebra of the tree code.
struct BVVec3 {
    double v[3];

    BVVec3() = default;
    BVVec3(double x, double y, double z) : v{x, y, z} {}
    explicit BVVec3(const lsVec3& a) : v{a[0], a[1], a[2]} {}

    void set(double x, double y, double z)
    {
        v[0] = x;
        v[1] = y;
        v[2] = z;
    }
    void set(const double* p) { set(p[0], p[1], p[2]); }
    void set(const float* p) { set(p[0], p[1], p[2]); }
    void get(double* p) const
    {
        p[0] = v[0];
        p[1] = v[1];
        p[2] = v[2];
    }
    void get(float* p) const
    {
        p[0] = (float)v[0];
        p[1] = (float)v[1];
        p[2] = (float)v[2];
    }
    double& operator[](int i) { return v[i]; }
    const double& operator[](int i) const { return v[i]; }
    BVVec3& operator=(const lsVec3& a)
    {
        set(a[0], a[1], a[2]);
        return *this;
    }

    BVVec3 operator+(const BVVec3& b) const { return BVVec3(v[0] + b[0], v[1] + b[1], v[2] + b[2]); }
    BVVec3 operator-(const BVVec3& b) const { return BVVec3(v[0] - b[0], v[1] - b[1], v[2] - b[2]); }
    /// Componentwise product.
    BVVec3 operator*(const BVVec3& b) const { return BVVec3(v[0] * b[0], v[1] * b[1], v[2] * b[2]); }
    BVVec3 operator*(double s) const { return BVVec3(v[0] * s, v[1] * s, v[2] * s); }
    BVVec3 operator/(double s) const { return *this * (1.0 / s); }
    BVVec3 operator-() const { return BVVec3(-v[0], -v[1], -v[2]); }
    BVVec3& operator+=(const BVVec3& b) { return *this = *this + b; }
    BVVec3& operator-=(const BVVec3& b) { return *this = *this - b; }
    BVVec3& operator*=(double s) { return *this = *this * s; }
    BVVec3& operator/=(double s) { return *this = *this / s; }
    bool operator==(const BVVec3& b) const { return v[0] == b[0] && v[1] == b[1] && v[2] == b[2]; }
    bool operator==(double s) const { return v[0] == s && v[1] == s && v[2] == s; }
    bool operator!=(const BVVec3& b) const { return !(*this == b); }
    /// Componentwise within tol.
    bool checkAlmostEqual(const BVVec3& b, double tol) const
    {
        return fabs(v[0] - b[0]) <= tol && fabs(v[1] - b[1]) <= tol && fabs(v[2] - b[2]) <= tol;
    }

    double dot(const BVVec3& b) const { return v[0] * b[0] + v[1] * b[1] + v[2] * b[2]; }
    double dot(const lsVec3& b) const { return v[0] * b[0] + v[1] * b[1] + v[2] * b[2]; }
    BVVec3 cross(const BVVec3& b) const
    {
        return BVVec3(v[1] * b[2] - v[2] * b[1], v[2] * b[0] - v[0] * b[2], v[0] * b[1] - v[1] * b[0]);
    }
    double square_norm() const { return dot(*this); }
    double norm() const { return sqrt(square_norm()); }
    /// Scales to unit length unless the length is exactly 0; returns the former length.
    double normalize()
    {
        const double n = norm();
        if (n != 0.0)
            *this *= 1.0 / n;
        return n;
    }
    void addMultiple(const BVVec3& b, double s) { *this += b * s; }
    void substractMultiple(const BVVec3& b, double s) { *this -= b * s; }
    void setLsVec(lsVec3& out) const { out.set(v[0], v[1], v[2]); }
    lsVec3 ls() const { return lsVec3(v[0], v[1], v[2]); }
};

/// A box's half extents along its own axes.
struct BVBox {
    lsVec3 ext;
};

/// A frame as four rows: rows 0 to 2 its axes (unit, possibly a left-handed set) in a reference
/// frame, row 3 its origin there; a point maps as p.x·row0 + p.y·row1 + p.z·row2 + row3.
struct BVTransform {
    BVVec3 row[4];

    BVTransform() = default;
    explicit BVTransform(const lsTransform* t)
    {
        for (int i = 0; i < 4; ++i)
            row[i].set(t->m[i][0], t->m[i][1], t->m[i][2]);
    }
    /// Into the 4×4 layout, fourth column (0, 0, 0, 1).
    void copyTo(lsTransform* t) const
    {
        for (int i = 0; i < 4; ++i)
            row[i].get(t->m[i]);
        t->resetFourthColumn();
    }
    void setRotation(const BVVec3& x, const BVVec3& y, const BVVec3& z)
    {
        row[0] = x;
        row[1] = y;
        row[2] = z;
    }
    void getRotation(BVVec3& x, BVVec3& y, BVVec3& z) const
    {
        x = row[0];
        y = row[1];
        z = row[2];
    }
    void setTranslation(const BVVec3& t) { row[3] = t; }
    const BVVec3& getTranslation() const { return row[3]; }
    const BVVec3& t() const { return row[3]; }
    BVVec3& axis(int i) { return row[i]; }
    const BVVec3& axis(int i) const { return row[i]; }
    double& elem(int i, int j) { return row[i][j]; }
    double elem(int i, int j) const { return row[i][j]; }
    void setIdentity()
    {
        row[0].set(1, 0, 0);
        row[1].set(0, 1, 0);
        row[2].set(0, 0, 1);
        row[3].set(0, 0, 0);
    }
    /// The three rows are unit and mutually orthogonal within tol.
    bool isOrthonormal(double tol = 1e-9) const
    {
        for (int i = 0; i < 3; ++i)
            for (int j = i; j < 3; ++j)
                if (fabs(row[i].dot(row[j]) - (i == j ? 1.0 : 0.0)) > tol)
                    return false;
        return true;
    }

    BVVec3 transformWithoutTranslate(const BVVec3& p) const { return row[0] * p[0] + row[1] * p[1] + row[2] * p[2]; }
    BVVec3 transform(const BVVec3& p) const { return transformWithoutTranslate(p) + row[3]; }
    void transform(const BVVec3& p, BVVec3* q) const { *q = transform(p); }
    BVVec3 thisFrameToRefFrame(const BVVec3& p) const { return transform(p); }
    BVVec3 inverseTransformWithoutTranslate(const BVVec3& p) const
    {
        return BVVec3(p.dot(row[0]), p.dot(row[1]), p.dot(row[2]));
    }
    BVVec3 inverseTransform(const BVVec3& p) const { return inverseTransformWithoutTranslate(p - row[3]); }
    void inverseTransform(const BVVec3& p, BVVec3* q) const { *q = inverseTransform(p); }
    BVVec3 refFrameToThisFrame(const BVVec3& p) const { return inverseTransform(p); }

    /// this maps a point as A, then B.
    void thisIsFirstThenSecond(const BVTransform& A, const BVTransform& B)
    {
        BVTransform r;
        r.thisIsFirstThenSecondRotation(A, B);
        r.thisIsFirstThenSecondTranslation(A, B);
        *this = r;
    }
    void thisIsFirstThenSecondRotation(const BVTransform& A, const BVTransform& B)
    {
        const BVVec3 r0 = B.transformWithoutTranslate(A.row[0]), r1 = B.transformWithoutTranslate(A.row[1]),
                     r2 = B.transformWithoutTranslate(A.row[2]);
        setRotation(r0, r1, r2);
    }
    void thisIsFirstThenSecondTranslation(const BVTransform& A, const BVTransform& B)
    {
        row[3] = B.transform(A.row[3]);
    }
    /// A, then the inverse of B.
    void thisIsFirstThenInverseSecond(const BVTransform& A, const BVTransform& B)
    {
        BVTransform r;
        for (int i = 0; i < 3; ++i)
            r.row[i] = B.inverseTransformWithoutTranslate(A.row[i]);
        r.row[3] = B.inverseTransform(A.row[3]);
        *this = r;
    }
    /// The inverse of A, then B.
    void thisIsInverseFirstThenSecond(const BVTransform& A, const BVTransform& B)
    {
        BVTransform inv;
        inv.thisIsInverseThat(A);
        thisIsFirstThenSecond(inv, B);
    }
    void thisIsThisThenInverseThat(const BVTransform& B) { thisIsFirstThenInverseSecond(*this, B); }
    /// The inverse of B (rows orthonormal): rotation transposed, origin −Rᵀ·t.
    void thisIsInverseThat(const BVTransform& B)
    {
        BVTransform r;
        for (int i = 0; i < 3; ++i)
            r.row[i].set(B.row[0][i], B.row[1][i], B.row[2][i]);
        r.row[3] = -B.inverseTransformWithoutTranslate(B.row[3]);
        *this = r;
    }
};

/// An oriented box: half extents along its axes, and its frame in the mesh's local frame.
struct CxObb {
    BVBox mBox;
    BVTransform mTm;
};

/// The kind of a node's box.
enum BoxType {
    kOBB = 0,      ///< oriented box fitted to the node's triangles
    kAABB = 1,     ///< box aligned with the mesh axes
    kFirstAABB = 2 ///< aligned box at the boundary height
};

/// A tree node: two children or none.
struct BVNode {
    BVNode* mLeftNode;   ///< null in a leaf
    BVNode* mRightNode;  ///< null in a leaf
    BVNode* mParentNode; ///< null at the root
    CxObb mOBB;          ///< the node's box
    int mTriId;          ///< the leaf's triangle; -1 in inner nodes
    BoxType mBoxType;    ///< which fit made the box

    void initialize()
    {
        mLeftNode = mRightNode = mParentNode = nullptr;
        mTriId = -1;
    }
    BVNode* getLeftNode() const { return mLeftNode; }
    BVNode* getRightNode() const { return mRightNode; }
    BVNode* getParentNode() const { return mParentNode; }
    void setLeftNode(BVNode* n) { mLeftNode = n; }
    void setRightNode(BVNode* n) { mRightNode = n; }
    void setParentNode(BVNode* n) { mParentNode = n; }
    const lsVec3& getBoxExt() const { return mOBB.mBox.ext; }
    const lsVec3* getBoxExtPtr() const { return &mOBB.mBox.ext; }
    bool isRoot() const { return mParentNode == nullptr; }
    bool isLeaf() const { return mLeftNode == nullptr && mRightNode == nullptr; }
};

/// The distance code's view of a node: the same fields, links typed as BVDNode.
struct BVDNode : BVNode {
    BVDNode* getLeftNode() const { return static_cast<BVDNode*>(mLeftNode); }
    BVDNode* getRightNode() const { return static_cast<BVDNode*>(mRightNode); }
    BVDNode* getParentNode() const { return static_cast<BVDNode*>(mParentNode); }
};
static_assert(sizeof(BVDNode) == sizeof(BVNode), "the distance code views the node array as BVDNode");

/// A node's triangles as a run of the tree's kept triangle order (deformable meshes).
struct BVNodeTriId {
    int* triList;
    int triCount;
};

/// The tree of one built mesh. Allocated and freed through the memory table by the mesh.
class BVTree {
public:
    CxTriangleMesh* mMesh;            ///< the mesh (not owned)
    BVNode* mBVTree;                  ///< 2n − 1 nodes, node 0 the root; owned
    int mBuiltNodeCount;              ///< the build's cursor: the last node placed
    int mDistance;                    ///< distance option (build options & 1)
    int mDeform;                      ///< deform option (build options & 2)
    int mOBBSubtreeHeight;            ///< boundary height between oriented and aligned boxes
    int* mTriList;                    ///< final triangle order; deformable only; owned
    unsigned* mVertexIndexByTriangle; ///< vertex number at 3·t + corner; deformable only; new[]
    unsigned* mAlreadyTestedVertices; ///< one mark per distinct vertex; new[]
    unsigned mAlreadyTestedCounter;   ///< the next mark value
    BVNodeTriId* mNodeTriIDs;         ///< one run per node; deformable only; owned
    unsigned mVertexCount;            ///< distinct vertices numbered by buildVertexIndex

    explicit BVTree(CxTriangleMesh* mesh);
    ~BVTree();
    BVTree(const BVTree&) = delete;
    BVTree& operator=(const BVTree&) = delete;

    /// Allocates and initialises the node array (and the runs of a deformable mesh).
    void setMesh(CxTriangleMesh* mesh);
    /// Builds the tree over every triangle; returns 1.
    unsigned build();
    bool isBuilt() const { return mBVTree != nullptr; }
    void setOBBSubtreeHeight(int h) { mOBBSubtreeHeight = h; }
    int getOBBSubtreeHeight() const { return mOBBSubtreeHeight; }
    BVNode* getNodePtr(int i) const { return mBVTree + i; }
    int getNodeId(const BVNode* node) const { return (int)(node - mBVTree); }
    BVNode* getRootNodePtr() const { return mBVTree; }

    /// Fills the node at the cursor for count triangles of triList and recurses; 0 for a leaf.
    unsigned splitNode(int* triList, int count, BVNode* parent);
    /// Partitions triList in place into a left and a right run along the box's axes.
    static void splitOBB(const CxTriangleMesh* mesh, const CxObb* box, int* triList, int count, int& leftCount,
                         int& rightCount);
    /// The midpoint of the triangle's extent along axis.
    static double computeTriangleMeanProjection(lsVec3** vertices, const BVVec3* axis);
    /// Numbers the distinct vertex pointers in order of first appearance (deformable meshes).
    void buildVertexIndex();
    /// Adds to sum the product of the half extents of node and of every node below it.
    void computeNodeVolume(const BVNode* node, lsReal& sum) const;
    lsReal computeTotalVolume() const;

    /// Refits node's subtree, children first.
    void deform(BVNode* node);
    /// Refits the nodes of node's subtree whose boxes meet the query box of half extents ext
    /// (meshToBox places the mesh frame in the box's frame); whether anything was refitted.
    bool deformInBBox(BVNode* node, const lsVec3& ext, const lsTransform& meshToBox);
    /// Smallest and largest leaf depth below node, which lies at depth.
    void getDepth(int& minDepth, int& maxDepth, const BVNode* node, int depth) const;

private:
    void refitNode(BVNode* node);
};

#endif
