/*
 * Wraps a convex hull built by the Qoc library from a point cloud. initFromVertices() discards the
 * old hull, checks the input and builds a new one; the accessors then forward to that hull. When
 * there is none, the counts and radius read 0, the vertex pointer is null, and accessors that fill
 * an array leave it untouched.
 */
#include "Bk/BkConvexMesh.h"

#include "Bk/BkMessage.h"
#include "QocConvexMesh.h"

#include <limits.h>
#include <math.h>

namespace Bk {

namespace {

// Rejects NaN as well as both infinities, before such a coordinate can reach the hull builder.
bool allFinite(const double (*vertices)[3], size_t vertexCount)
{
    for (size_t i = 0; i < vertexCount; ++i) {
        if (!isfinite(vertices[i][0]) || !isfinite(vertices[i][1]) || !isfinite(vertices[i][2])) {
            return false;
        }
    }
    return true;
}

} // namespace

BkConvexMesh::BkConvexMesh() {}

BkConvexMesh::BkConvexMesh(const double (*vertices)[3], size_t vertexCount, BkReal fatnessRadius)
{
    // A failed build only warns, leaving an object without a hull; initFromVertices() can be
    // called on it again.
    if (!initFromVertices(vertices, vertexCount, fatnessRadius)) {
        BkWarning(0, "BkConvexMesh::BkConvexMesh: an error occurred while trying to create convex mesh.\n");
    }
}

bool BkConvexMesh::initFromVertices(const double (*vertices)[3], size_t vertexCount, BkReal fatnessRadius)
{
    // The old hull goes before the new input is checked, so a rejected call leaves the mesh empty
    // and does not fall back to the previous shape.
    if (mQocGeometryID) {
        QocGeometryDestroy(mQocGeometryID);
        mQocGeometryID = nullptr;
        // The cached mass properties were the old hull's.
        _dirtyMassProperties();
        mVolume = -1.0;
        mCOM = BkVector3(0, 0, 0);
    }
    // The order of the checks matters: the pointer and count are tested before allFinite() reads
    // the points. The upper limit exists because the builder takes an int, and a larger count
    // would not survive the cast.
    if (vertexCount <= 3) {
        BkWarning(0, "BkConvexMesh::initFromVertices: vertexCount needs to be larger than 3\n");
    } else if (!vertices || vertexCount > static_cast<size_t>(INT_MAX)) {
        BkWarning(0, "BkConvexMesh::initFromVertices: the vertices cannot be read (%zu points).\n", vertexCount);
    } else if (!allFinite(vertices, vertexCount)) {
        BkWarning(0, "BkConvexMesh::initFromVertices: a vertex has a coordinate that is not finite.\n");
    } else {
        // The hull builder only reads the points.
        mQocGeometryID = QocConvexMeshCreateHull(reinterpret_cast<QoVector3*>(const_cast<double(*)[3]>(vertices)),
                                                 static_cast<int>(vertexCount), fatnessRadius);
    }
    return mQocGeometryID != nullptr;
}

int BkConvexMesh::getPolygonCount() const { return mQocGeometryID ? QocConvexMeshGetPolygonCount(mQocGeometryID) : 0; }

int BkConvexMesh::getPolygonVertexCount(int pIndex) const
{
    return mQocGeometryID ? QocConvexMeshGetPolygonVertexCount(mQocGeometryID, pIndex) : 0;
}

void BkConvexMesh::getPolygonNormal(int pIndex, BkReal* n) const
{
    if (mQocGeometryID) {
        QocConvexMeshGetPolygonNormal(mQocGeometryID, pIndex, n);
    }
}

void BkConvexMesh::getPolygonVertex(int pIndex, int vertexIndex, BkReal* vertex) const
{
    if (mQocGeometryID) {
        QocConvexMeshGetPolygonVertex(mQocGeometryID, pIndex, vertexIndex, vertex);
    }
}

const BkReal* BkConvexMesh::getPolygonVertexPtr(int pIndex, int vertexIndex) const
{
    return mQocGeometryID ? QocConvexMeshGetPolygonVertexPtr(mQocGeometryID, pIndex, vertexIndex) : nullptr;
}

// Averages the corner points, which in general is not the area centroid. Corners (0,0), (4,0),
// (4,2) and (0,4) in a plane give (2, 1.5), while the area centroid has x near 1.78.
void BkConvexMesh::getPolygonCenter(int pIndex, BkReal* center) const
{
    if (!mQocGeometryID) {
        return;
    }
    center[0] = center[1] = center[2] = 0.0;
    const int n = QocConvexMeshGetPolygonVertexCount(mQocGeometryID, pIndex);
    for (int i = 0; i < n; ++i) {
        const QoReal* p = QocConvexMeshGetPolygonVertexPtr(mQocGeometryID, pIndex, i);
        center[0] += p[0];
        center[1] += p[1];
        center[2] += p[2];
    }
    // A polygon without vertices yields the zero vector instead of a division by zero.
    if (n > 0) {
        center[0] /= n;
        center[1] /= n;
        center[2] /= n;
    }
}

BkReal BkConvexMesh::getFatnessRadius() const { return mQocGeometryID ? QocConvexGetRadius(mQocGeometryID) : 0.0; }

} // namespace Bk
