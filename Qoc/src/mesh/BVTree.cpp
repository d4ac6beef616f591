/*
 * Builds a bounding-volume tree over a mesh's triangles from the top down and measures the result.
 * setMesh has to run before build, because it allocates the nodes and rewinds the cursor that
 * splitNode advances. splitNode fits a box to a run of one shared triangle list, has splitOBB
 * reorder that run in place and recurses into both parts. A deformable mesh keeps the list, the
 * runs and a vertex numbering for later refits.
 */
#include "mesh/BVTree.h"

#include "QoMemoryAPI.h"
#include "QocTriangleMesh.h"
#include "mesh/ObbFinder.h"
#include "mesh/ObbDisjoint.h"

#include <string.h>

#include <map>

namespace {

// ⌊log2(count)⌋ for count ≥ 1.
int boxHeight(int count)
{
    int d = 0;
    while (count > 1) {
        count >>= 1;
        ++d;
    }
    return d;
}

void swapInts(int* a, int i, int j)
{
    const int t = a[i];
    a[i] = a[j];
    a[j] = t;
}

// One linear pass: triangles whose midpoint along axis lies strictly below s stay in front, the
// others are swapped to the back. Returns the size of the front run.
int partition(const CxTriangleMesh* mesh, int* triList, int count, const BVVec3& axis, double s)
{
    // The slot at left holds the next unexamined triangle: a swap brings one in from the back, so
    // i just counts steps, and left + right equals i at the top of the loop.
    int left = 0, right = 0;
    for (int i = 0; i < count; ++i) {
        lsVec3* v[3];
        CxTriangleMeshGetTriangleVertexPtrs(mesh, triList[left], &v[0], &v[1], &v[2]);
        if (s > BVTree::computeTriangleMeanProjection(v, &axis)) {
            ++left;
        } else {
            swapInts(triList, left, count - 1 - right);
            ++right;
        }
    }
    return left;
}

} // namespace

BVTree::BVTree(CxTriangleMesh* mesh)
    : mMesh(mesh), mBVTree(nullptr), mBuiltNodeCount(0), mDistance(mesh->m_flags & 1), mDeform(mesh->m_flags & 2),
      mOBBSubtreeHeight(-1), mTriList(nullptr), mVertexIndexByTriangle(nullptr), mAlreadyTestedVertices(nullptr),
      mAlreadyTestedCounter(0), mNodeTriIDs(nullptr), mVertexCount(0)
{}

BVTree::~BVTree()
{
    if (mBVTree)
        QoMemoryAPI.destroy(mBVTree);
    if (mTriList)
        QoMemoryAPI.destroy(mTriList);
    if (mNodeTriIDs)
        QoMemoryAPI.destroy(mNodeTriIDs);
    delete[] mVertexIndexByTriangle;
    delete[] mAlreadyTestedVertices;
}

void BVTree::setMesh(CxTriangleMesh* mesh)
{
    mBuiltNodeCount = 0;
    mMesh = mesh;
    // With one triangle per leaf, n leaves need n − 1 inner nodes: 5 triangles give 9 nodes. The
    // mesh must hold at least one triangle.
    const size_t nodes = 2 * (size_t)mesh->m_triangleCount - 1;
    mBVTree = static_cast<BVNode*>(QoMemoryAPI.create(nodes * sizeof(BVNode)));
    if (mDistance)
        memset(static_cast<void*>(mBVTree), 0, nodes * sizeof(BVNode));
    for (size_t i = 0; i < nodes; ++i)
        mBVTree[i].initialize();
    if (mDeform) {
        mNodeTriIDs = static_cast<BVNodeTriId*>(QoMemoryAPI.create(nodes * sizeof(BVNodeTriId)));
        for (size_t i = 0; i < nodes; ++i)
            mNodeTriIDs[i] = {nullptr, 0};
    }
}

unsigned BVTree::build()
{
    const int n = mMesh->m_triangleCount;
    int* list = static_cast<int*>(QoMemoryAPI.create((size_t)n * sizeof(int)));
    for (int i = 0; i < n; ++i)
        list[i] = i;
    // A height set beforehand is kept. The large default exceeds what boxHeight can return for an
    // int, so all boxes are oriented; the deformable default of 1 leaves oriented boxes to single
    // triangles.
    if (mOBBSubtreeHeight < 0)
        mOBBSubtreeHeight = mDeform ? 1 : 999999999;
    splitNode(list, n, nullptr);
    if (mDeform) {
        mTriList = list;
        buildVertexIndex();
    } else {
        QoMemoryAPI.destroy(list);
    }
    return 1;
}

unsigned BVTree::splitNode(int* triList, int count, BVNode* parent)
{
    BVNode* node = mBVTree + mBuiltNodeCount;
    node->setParentNode(parent);
    // Recorded before the split, yet still right afterwards: the recursion reorders triangles
    // within this run, not across its ends.
    if (mDeform)
        mNodeTriIDs[mBuiltNodeCount] = {triList, count};
    const int d = boxHeight(count);
    // With a boundary height of 1, one triangle gets kOBB, two or three get kFirstAABB and four or
    // more get kAABB.
    if (mOBBSubtreeHeight <= d) {
        AABBFinder::process(mMesh, &node->mOBB, triList, count);
        node->mBoxType = d == mOBBSubtreeHeight ? kFirstAABB : kAABB;
    } else {
        ObbFinder finder;
        finder.process(mMesh, &node->mOBB, triList, count, 1);
        node->mBoxType = kOBB;
    }
    if (mDistance)
        QocBuildSSRFromOBB(mMesh, static_cast<BVDNode*>(node), triList, count);
    if (count == 1) {
        node->mTriId = triList[0];
        return 0;
    }
    int left, right;
    splitOBB(mMesh, &node->mOBB, triList, count, left, right);
    node->setLeftNode(mBVTree + ++mBuiltNodeCount);
    splitNode(triList, left, node);
    // The cursor now stands on the last node of the left subtree. If 5 triangles split 3 and 2 at
    // node 0, the left subtree fills nodes 1 to 5 and the right child is node 6.
    node->setRightNode(mBVTree + ++mBuiltNodeCount);
    splitNode(triList + left, right, node);
    return 1;
}

void BVTree::splitOBB(const CxTriangleMesh* mesh, const CxObb* box, int* triList, int count, int& leftCount,
                      int& rightCount)
{
    for (int k = 0; k < 3; ++k) {
        const BVVec3& axis = box->mTm.row[k];
        const double s = box->mTm.row[3].dot(axis);
        int left = partition(mesh, triList, count, axis, s);
        // With 19 of 20 triangles in front, f is 0.95 and the split value moves down. The second
        // result stands even if it is still lopsided.
        const double f = (double)left / count;
        if (f > 0.9 || f < 0.1) {
            // Too unbalanced: shift the split value by a tenth of the half extent, once.
            const double shift = 0.1 * box->mBox.ext[k];
            left = partition(mesh, triList, count, axis, f > 0.9 ? s - shift : s + shift);
        }
        // Neither side may be empty, because splitNode's recursion ends at a count of exactly 1.
        if (left > 0 && left < count) {
            leftCount = left;
            rightCount = count - left;
            return;
        }
    }
    // Every axis left one side empty (all midpoints equal): alternate.
    int left = 0, right = 0;
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0) {
            ++left;
        } else {
            swapInts(triList, left, count - 1 - right);
            ++right;
        }
    }
    leftCount = left;
    rightCount = right;
}

// Halfway between the lowest and the highest corner, not the average of all three: projections 0,
// 1 and 10 give 5.
double BVTree::computeTriangleMeanProjection(lsVec3** vertices, const BVVec3* axis)
{
    const double a = axis->dot(*vertices[0]), b = axis->dot(*vertices[1]), c = axis->dot(*vertices[2]);
    const double lo = a < b ? (a < c ? a : c) : (b < c ? b : c);
    const double hi = a > b ? (a > c ? a : c) : (b > c ? b : c);
    return (lo + hi) / 2;
}

void BVTree::buildVertexIndex()
{
    const int n = mMesh->m_triangleCount;
    mVertexIndexByTriangle = new unsigned[3 * (size_t)n];
    std::map<const lsVec3*, unsigned> numbers;
    for (int k = 0; k < 3 * n; ++k) {
        // A known pointer keeps its number and a new one takes the current size: A, B, C, C, B, D
        // become 0, 1, 2, 2, 1, 3. Equal positions at different addresses get different numbers.
        const auto inserted = numbers.emplace(mMesh->m_triangleArray[k].vertex, (unsigned)numbers.size());
        mVertexIndexByTriangle[k] = inserted.first->second;
    }
    mVertexCount = (unsigned)numbers.size();
    // All bits set: no stamp counted up from 0 equals a fresh mark.
    mAlreadyTestedVertices = new unsigned[mVertexCount];
    memset(mAlreadyTestedVertices, 0xff, mVertexCount * sizeof(unsigned));
    mAlreadyTestedCounter = 0;
}

void BVTree::computeNodeVolume(const BVNode* node, lsReal& sum) const
{
    const lsVec3& e = node->getBoxExt();
    // Half extents make this an eighth of the box's volume: 1, 2 and 3 add 6, not 48.
    sum += e[0] * e[1] * e[2];
    if (node->mLeftNode)
        computeNodeVolume(node->mLeftNode, sum);
    if (node->mRightNode)
        computeNodeVolume(node->mRightNode, sum);
}

lsReal BVTree::computeTotalVolume() const
{
    lsReal sum = 0.0;
    computeNodeVolume(getRootNodePtr(), sum);
    return sum;
}

void BVTree::getDepth(int& minDepth, int& maxDepth, const BVNode* node, int depth) const
{
    // The recursion passes depth + 1 and so doesn't reset the results. A caller starting below
    // depth 0 must set both beforehand.
    if (depth == 0) {
        maxDepth = 0;
        minDepth = 1000000;
    }
    // Left children by recursion, right children by iteration.
    while (!node->isLeaf()) {
        getDepth(minDepth, maxDepth, node->mLeftNode, depth + 1);
        node = node->mRightNode;
        ++depth;
    }
    maxDepth = depth > maxDepth ? depth : maxDepth;
    minDepth = depth < minDepth ? depth : minDepth;
}
