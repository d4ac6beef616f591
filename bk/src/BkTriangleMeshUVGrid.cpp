/*
 * Wraps a BkTriangleMeshData as a collision geometry: it passes filling, triangle queries and mass
 * properties on to that store, and adds smooth surface normals and a set of grid parameters.
 * Points cross the interface as plain double arrays, which are either copied or viewed in place as
 * BkVector3. getSurfaceNormal builds on getVerticesNormal, which fills the shared vertex normals
 * on first use. The elevation query by position reduces to the one by two plane coordinates, which
 * here only warns and returns the height limit.
 */
#include "Bk/BkTriangleMeshUVGrid.h"

#include "Bk/BkMessage.h"

#include <cmath>

namespace Bk {

namespace {

// Reinterprets the caller's memory without copying, so p must point to at least three doubles and
// writes through the result land in the caller's array.
BkVector3* asVector(double* p) { return reinterpret_cast<BkVector3*>(p); }

void copyPoint(const BkVector3& p, double* out)
{
    out[0] = p.v[0];
    out[1] = p.v[1];
    out[2] = p.v[2];
}

/// |(p - a) x (q - a)|: twice the area of the triangle a, p, q.
double doubleArea(const BkVector3& a, const BkVector3& p, const BkVector3& q) { return (p - a).cross(q - a).norm(); }

} // namespace

// --- Parameters

BkTriangleMeshUVGrid::Parameters::Parameters()
    : uAxis(0), vAxis(1), upAxis(2), radius(0.0), subdivisionCountU(5), subdivisionCountV(5), maxDepth(0),
      deepSubdivisionCount(0), trianglePerBinMinCount(20)
{}

BkTriangleMeshUVGrid::Parameters::Parameters(int u, int v, int countU, int countV, int depth, int deepCount,
                                             int minCount, double r)
    : uAxis(u), vAxis(v), upAxis(deriveUpAxis(u, v)), radius(r), subdivisionCountU(countU), subdivisionCountV(countV),
      maxDepth(depth), deepSubdivisionCount(deepCount), trianglePerBinMinCount(minCount)
{}

// Picks the axis left over by u and v: (0, 1) gives 2, (2, 0) gives 1. A u other than 0 or 1 is
// handled as 2. With u equal to v the result is still an axis different from both, for example (1,
// 1) gives 0.
int BkTriangleMeshUVGrid::Parameters::deriveUpAxis(int u, int v)
{
    if (u == 0)
        return v == 1 ? 2 : 1;
    if (u == 1)
        return v != 0 ? 0 : 2;
    return v == 0 ? 1 : 0;
}

// Changes both plane axes together so that upAxis stays derived from the current pair.
void BkTriangleMeshUVGrid::Parameters::setAxes(int u, int v)
{
    uAxis = u;
    vAxis = v;
    upAxis = deriveUpAxis(u, v);
}

bool BkTriangleMeshUVGrid::Parameters::operator==(const Parameters& o) const
{
    return uAxis == o.uAxis && vAxis == o.vAxis && upAxis == o.upAxis && radius == o.radius &&
           subdivisionCountU == o.subdivisionCountU && subdivisionCountV == o.subdivisionCountV &&
           maxDepth == o.maxDepth && deepSubdivisionCount == o.deepSubdivisionCount &&
           trianglePerBinMinCount == o.trianglePerBinMinCount;
}

// --- Construction

BkTriangleMeshUVGrid::BkTriangleMeshUVGrid(unsigned int triangleReserve)
    : triangleBufferSize(5000), meshData(new BkTriangleMeshData), parameters(new Parameters)
{
    if (triangleReserve != 0)
        meshData->reserveTriangles(triangleReserve);
}

BkTriangleMeshUVGrid::~BkTriangleMeshUVGrid()
{
    delete meshData;
    delete parameters;
}

// Returns this same object with const cast away: changes made through the result show in the
// original, and both pointers share one lifetime.
BkGeometry* BkTriangleMeshUVGrid::clone() const
{
    BkWarning(0, "BkTriangleMeshUVGrid::clone(): cloning of a BkTriangleMeshUVGrid is not implemented, it will be "
                 "shared.\n");
    return const_cast<BkTriangleMeshUVGrid*>(this);
}

bool BkTriangleMeshUVGrid::_computeMassPropertiesImplementation()
{
    // Required by the call but dropped afterwards; only the centre of mass and the volume are kept
    // in members.
    double inertia[3][3];
    return meshData->computeMassProperties(&mCOM, inertia, &mVolume);
}

// --- Filling

bool BkTriangleMeshUVGrid::loadFromFile(const char* fileName, double scale, bool mergeVertices, double mergeTolerance,
                                        bool reverseWinding, double (*transform)[4], BkTriangleFilter* filter)
{
    // A tolerance of -1.0 stands for no merging, so mergeTolerance has no effect unless
    // mergeVertices is set.
    meshData->loadFromFile(fileName ? fileName : "", scale, transform, mergeVertices ? mergeTolerance : -1.0,
                           reverseWinding, filter);
    return meshData->getTriangleCount() > 0;
}

void BkTriangleMeshUVGrid::setExternalVertices(double (*vertices)[3], double** corners, int vertexCount,
                                               int triangleCount)
{
    // Negative counts are read as none; the store refuses corners outside the array.
    const size_t nVertices = vertices && vertexCount > 0 ? static_cast<size_t>(vertexCount) : 0;
    // Three corner pointers per triangle, so 2 triangles read 6. Widening before the
    // multiplication keeps a large count from overflowing int.
    const size_t nCorners = corners && triangleCount > 0 ? 3 * static_cast<size_t>(triangleCount) : 0;
    // Set before the triangles are created, because the corner pointers are checked against this
    // array.
    meshData->setVertexArray(BkFixedArray<BkVector3>(nVertices ? asVector(vertices[0]) : nullptr, nVertices));
    meshData->createFromTriangles(
        BkFixedArray<BkVector3*>(nCorners ? reinterpret_cast<BkVector3**>(corners) : nullptr, nCorners), -1.0, nullptr);
}

// --- Triangles

void BkTriangleMeshUVGrid::getTriangle(int t, double* a, double* b, double* c, double* normal) const
{
    BkVector3 *pa, *pb, *pc;
    meshData->getTriangleVertexPointers(static_cast<unsigned>(t), &pa, &pb, &pc);
    copyPoint(*pa, a);
    copyPoint(*pb, b);
    copyPoint(*pc, c);
    copyPoint(meshData->getTriangleNormal(static_cast<unsigned>(t)), normal);
}

// Hands out the addresses of the mesh's own coordinates, unlike getTriangle, which copies them.
void BkTriangleMeshUVGrid::getTriangleVertexPointers(int t, double** a, double** b, double** c) const
{
    BkVector3 *pa, *pb, *pc;
    meshData->getTriangleVertexPointers(static_cast<unsigned>(t), &pa, &pb, &pc);
    *a = pa->v;
    *b = pb->v;
    *c = pc->v;
}

void BkTriangleMeshUVGrid::getTriangleVertexAndNormalPointers(int t, double** a, double** b, double** c,
                                                              double** normal) const
{
    getTriangleVertexPointers(t, a, b, c);
    *normal = meshData->mTriangleNormals[static_cast<size_t>(t)].v;
}

// cosines and sines are viewed as vectors too, so each needs room for three doubles, one per edge.
void BkTriangleMeshUVGrid::getTriangleInfo(int t, double* a, double* b, double* c, double* normal, int* neighbors,
                                           double* cosines, double* sines) const
{
    meshData->getTriangleInfo(t, asVector(a), asVector(b), asVector(c), asVector(normal), neighbors, asVector(cosines),
                              asVector(sines));
}

void BkTriangleMeshUVGrid::setTriangleAngles(int t, int edge, double cosine, double sine)
{
    // The angles are narrowed to float, so a value read back may differ slightly from the one
    // passed in.
    meshData->setTriangleAngles(static_cast<unsigned>(t), edge, static_cast<float>(cosine), static_cast<float>(sine));
}

bool BkTriangleMeshUVGrid::getVerticesNormal(int t, double* na, double* nb, double* nc) const
{
    // Although const, the first call may write to the mesh data: absent normals are computed for
    // the whole mesh with threshold 0.0. To use another threshold, compute them beforehand.
    if (meshData->mVertexNormals.empty()) {
        meshData->computeVertexNormals(0.0);
        BkWarning(0, "The vertex normals were not computed @see BkTriangleMeshUVGrid::computeVertexNormals to choose "
                     "the hard-edge threshold.\n");
    }
    // Normals are stored per triangle corner, not per shared vertex: triangle 4 owns entries 12,
    // 13 and 14.
    const size_t h = 3 * static_cast<size_t>(t);
    copyPoint(meshData->mVertexNormals[h], na);
    copyPoint(meshData->mVertexNormals[h + 1], nb);
    copyPoint(meshData->mVertexNormals[h + 2], nc);
    return true;
}

// Blends the three corner normals by the position of the point in the triangle. On a false return,
// normal is left untouched.
bool BkTriangleMeshUVGrid::getSurfaceNormal(int t, const double (&point)[3], double (&normal)[3],
                                            double cosineThreshold) const
{
    const unsigned u = static_cast<unsigned>(t);
    // Edge k joins corners k and k + 1; a hard edge keeps the face normal at both its corners.
    bool hard[3];
    // An edge is hard when its cosine lies below the threshold: with 0.5, a cosine of 0.3 is hard
    // and 0.8 is smooth.
    for (unsigned k = 0; k < 3; ++k)
        hard[k] = cosineThreshold > static_cast<double>(meshData->getCosine(u, k));
    BkVector3 *a, *b, *c;
    meshData->getTriangleVertexPointers(u, &a, &b, &c);
    const BkVector3& face = meshData->getTriangleNormal(u);
    BkVector3 n[3];
    getVerticesNormal(t, n[0].v, n[1].v, n[2].v);
    // Corner 0 touches edges 0 and 2. If only edge 0 is hard, corners 0 and 1 take the face normal
    // and corner 2 keeps its smooth one.
    if (hard[0] || hard[2])
        n[0] = face;
    if (hard[0] || hard[1])
        n[1] = face;
    if (hard[1] || hard[2])
        n[2] = face;

    const double twiceArea = doubleArea(*a, *b, *c);
    if (twiceArea == 0.0)
        return false;
    // Unsigned sub-areas: inside the triangle they are the area coordinates.
    const BkVector3 p(point);
    // Each weight comes from the sub-triangle opposite its corner. For a (0,0,0), b (1,0,0), c
    // (0,1,0) and the point (0.25,0.25,0), wb and wc are 0.25 and wa is 0.5.
    const double wb = doubleArea(*a, *c, p) / twiceArea;
    const double wc = doubleArea(*a, *b, p) / twiceArea;
    const double wa = 1.0 - wb - wc;
    BkVector3 sum = n[0] * wa + n[1] * wb + n[2] * wc;
    const double lengthSquared = sum.dot(sum);
    // Corner normals that cancel out give a zero sum, which is returned as it is instead of being
    // divided by zero.
    if (lengthSquared > 0.0)
        sum = sum / std::sqrt(lengthSquared);
    copyPoint(sum, normal);
    return true;
}

// --- Elevation

double BkTriangleMeshUVGrid::getElevation(double, double, double*, int*, double maxHeight) const
{
    // Neither the normal nor the triangle output is written here.
    BkWarning(0, "BkTriangleMeshUVGrid::getElevation: terrain not created.");
    return maxHeight;
}

double BkTriangleMeshUVGrid::getElevation(double* pos, double* outNormal, int* outTriangle, double maxHeight) const
{
    // The axes index pos directly, so they must be 0 to 2. With axes 0 and 2, the position (4, 7,
    // 9) is queried at (4, 9).
    return getElevation(pos[parameters->uAxis], pos[parameters->vAxis], outNormal, outTriangle, maxHeight);
}

} // namespace Bk
