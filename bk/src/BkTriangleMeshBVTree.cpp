/*
 * Joins two halves of one triangle mesh: the triangle data in mMeshData and the collision mesh
 * behind mQocGeometryID. Triangles are added or loaded into the data first; build() then pairs the
 * half edges, links the arrays to the collision mesh and builds it. The link passes addresses, so
 * the half-edge array must not move while the collision mesh uses it. Loading, building and
 * deforming mark the mass properties dirty.
 */
#include "Bk/BkTriangleMeshBVTree.h"

#include "Bk/BkMessage.h"
#include "QocTriangleMesh.h"

namespace Bk {

namespace {

QocGeometry* createMesh(int triangleCount, BkTriangleMeshBVTree::Options options)
{
    QocTriangleMeshOptions record = {static_cast<int>(options)};
    return QocTriangleMeshCreateWithOptions(triangleCount, &record);
}

BkVector3* asVector(double* p) { return reinterpret_cast<BkVector3*>(p); }

} // namespace

BkTriangleMeshBVTree::BkTriangleMeshBVTree(int triangleCount, Options options)
    : mOptions(options), mMeshData(new BkTriangleMeshData)
{
    mQocGeometryID = createMesh(triangleCount, options);
    // A count of zero or less reserves nothing; cast to unsigned, -1 would ask for over four
    // billion triangles.
    if (triangleCount >= 1)
        mMeshData->reserveTriangles(static_cast<unsigned>(triangleCount));
}

BkTriangleMeshBVTree::BkTriangleMeshBVTree(const char* fileName, double scale, bool merge, double mergeTolerance,
                                           bool reverseWinding, Options options, int obbSubtreeHeight,
                                           BkTriangleFilter* filter)
    : mOptions(options), mMeshData(new BkTriangleMeshData)
{
    // The order matters: loading creates the collision mesh that the subtree height is set on, and
    // building comes last because it works on both.
    loadFromFile(fileName, scale, merge, mergeTolerance, reverseWinding, options, filter);
    setOBBSubtreeHeight(obbSubtreeHeight);
    build();
}

BkTriangleMeshBVTree::~BkTriangleMeshBVTree() { delete mMeshData; }

// No copy is made: the caller gets this same object, so a change through the result shows in the
// original.
BkGeometry* BkTriangleMeshBVTree::clone() const
{
    if (mOptions == OptionDeformAllowed)
        BkWarning(0, "BkTriangleMesh::clone(): cloning of a deformable BkTriangleMesh is not implemented, it will be "
                     "shared.\n");
    return const_cast<BkTriangleMeshBVTree*>(this);
}

bool BkTriangleMeshBVTree::isBuilt() const { return mQocGeometryID && QocTriangleMeshIsBuilt(mQocGeometryID) != 0; }

bool BkTriangleMeshBVTree::build()
{
    // A second call does nothing, so half edges that are already linked are not paired again.
    if (isBuilt())
        return true;
    mMeshData->buildHalfEdges();
    if (mQocGeometryID) {
        // Runs after buildHalfEdges() because the pointers taken here must address the finished
        // arrays.
        QocTriangleMeshLinkData(mQocGeometryID, mMeshData->mHalfEdges.begin(),
                                reinterpret_cast<QoVector3*>(mMeshData->mTriangleNormals.begin()),
                                static_cast<int>(mMeshData->getTriangleCount()));
        if (QocTriangleMeshGetTriangleCount(mQocGeometryID) > 0)
            QocTriangleMeshBuild(mQocGeometryID);
    }
    if (!isBuilt())
        BkWarning(0, "BkTriangleMesh::build: Can't build the mesh.\n");
    _dirtyMassProperties();
    return isBuilt();
}

// A tolerance of 0.0 still merges corners that match an earlier vertex exactly; -1.0 is the value
// that turns merging off.
bool BkTriangleMeshBVTree::addTriangle(double* a, double* b, double* c) { return addMergedTriangle(a, b, c, 0.0); }

// The data keeps the corner pointers themselves, so the caller's doubles must stay in place while
// the mesh uses them. A degenerate triangle, or one the creation mode refuses, gives -1 in the
// data and false here.
bool BkTriangleMeshBVTree::addMergedTriangle(double* a, double* b, double* c, double tolerance)
{
    return mMeshData->addTriangle(asVector(a), asVector(b), asVector(c), tolerance) >= 0;
}

bool BkTriangleMeshBVTree::addTriangleByVertexCopy(double* a, double* b, double* c)
{
    return addMergedTriangleByVertexCopy(a, b, c, 0.0);
}

// The data copies the coordinates, so the caller's arrays may go away after the call.
bool BkTriangleMeshBVTree::addMergedTriangleByVertexCopy(double* a, double* b, double* c, double tolerance)
{
    return mMeshData->addTriangle(BkVector3(a), BkVector3(b), BkVector3(c), tolerance) >= 0;
}

void BkTriangleMeshBVTree::setVertexArray(double* vertices, int count)
{
    // The count is in vertices, so 4 stands for 12 doubles. A negative count becomes an empty
    // range instead of a huge size_t.
    mMeshData->setVertexArray(BkFixedArray<BkVector3>(asVector(vertices), count > 0 ? static_cast<size_t>(count) : 0));
}

void BkTriangleMeshBVTree::loadFromFile(const char* fileName, double scale, bool merge, double mergeTolerance,
                                        bool reverseWinding, Options options, BkTriangleFilter* filter)
{
    // A new collision mesh would leak the old one or leave collision geometries on it dangling.
    if (mQocGeometryID && (isBuilt() || !mOwners.empty())) {
        BkWarning(0, "BkTriangleMesh::loadFromFile: the mesh is built or in use; '%s' is not loaded.\n",
                  fileName ? fileName : "");
        return;
    }
    if (mQocGeometryID) {
        // Only an unbuilt collision mesh without owners gets here, such as the one the first
        // constructor makes; its replacement is created once the triangle count is known.
        QocGeometryDestroy(mQocGeometryID);
        mQocGeometryID = nullptr;
    }
    // The data takes -1.0 as "do not merge", so mergeTolerance counts only when merge is true.
    mMeshData->loadFromFile(fileName ? fileName : "", scale, nullptr, merge ? mergeTolerance : -1.0, reverseWinding,
                            filter);
    mQocGeometryID = createMesh(getTriangleCount(), options);
    _dirtyMassProperties();
}

void BkTriangleMeshBVTree::saveToFile(const char* fileName, bool flag, double value)
{
    mMeshData->saveToFile(fileName ? fileName : "", flag ? value : -1.0);
}

void BkTriangleMeshBVTree::getTriangleNormal(int t, double* normal) const
{
    mMeshData->getTriangleNormal(static_cast<unsigned>(t)).get(normal);
}

void BkTriangleMeshBVTree::getTriangleNormal(int t, BkVector3* normal) const
{
    *normal = mMeshData->getTriangleNormal(static_cast<unsigned>(t));
}

void BkTriangleMeshBVTree::getTriangleVertexPtrs(int t, double** a, double** b, double** c) const
{
    BkVector3 *va, *vb, *vc;
    // The results point at the live vertices: writing through them moves the mesh, and a built
    // mesh then needs one of the deform calls.
    mMeshData->getTriangleVertexPointers(static_cast<unsigned>(t), &va, &vb, &vc);
    *a = va->v;
    *b = vb->v;
    *c = vc->v;
}

void BkTriangleMeshBVTree::getAdjacentTriangleIndices(int t, int* first, int* second, int* third) const
{
    // Edge k runs from corner k to the next corner, and -1 means no neighbour. Ask only after the
    // build: until then the mates are 0 and would read as triangle 0.
    const unsigned u = static_cast<unsigned>(t);
    *first = mMeshData->getTriangleNeighborIndex(u, 0);
    *second = mMeshData->getTriangleNeighborIndex(u, 1);
    *third = mMeshData->getTriangleNeighborIndex(u, 2);
}

void BkTriangleMeshBVTree::getVertexArray(double** vertices, int* count)
{
    // Without an external array the first entry is null, and the caller gets null and 0.
    BkVector3* const* external = mMeshData->mExternalVertices;
    *vertices = external[0] ? external[0]->v : nullptr;
    *count = external[0] ? static_cast<int>(external[1] - external[0]) : 0;
}

void BkTriangleMeshBVTree::getOrientedBoundingBox(double (*rotation)[4], double* x, double* y, double* z) const
{
    // The caller's values go in as well as out.
    double dims[3] = {*x, *y, *z};
    QocTriangleMeshGetOBB(mQocGeometryID, rotation, dims);
    *x = dims[0];
    *y = dims[1];
    *z = dims[2];
}

void BkTriangleMeshBVTree::getOBBDepth(int* minDepth, int* maxDepth) const
{
    QocTriangleMeshGetDepth(mQocGeometryID, minDepth, maxDepth);
}

void BkTriangleMeshBVTree::setOBBSubtreeHeight(int height)
{
    QocTriangleMeshSetOBBSubtreeHeight(mQocGeometryID, height);
}

void BkTriangleMeshBVTree::setMeshMeshContactCullingThresholds(double distance, double cosAngle)
{
    QocTriangleMeshSetContactCullingThresholds(mQocGeometryID, distance, cosAngle);
}

void BkTriangleMeshBVTree::getMeshMeshContactCullingThresholds(double* distance, double* cosAngle)
{
    QocTriangleMeshGetContactCullingThresholds(mQocGeometryID, distance, cosAngle);
}

void BkTriangleMeshBVTree::deform()
{
    QocTriangleMeshDeform(mQocGeometryID);
    _dirtyMassProperties();
}

void BkTriangleMeshBVTree::deformInBoundingBox(double minX, double minY, double minZ, double maxX, double maxY,
                                               double maxZ)
{
    QocTriangleMeshDeformInBBox(mQocGeometryID, minX, minY, minZ, maxX, maxY, maxZ);
    _dirtyMassProperties();
}

} // namespace Bk
