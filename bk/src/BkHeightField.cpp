/*
 * Keeps a regular grid of vertex heights in mHeights and hands it to a collision record,
 * mQocGeometryID, which answers height and range queries. Constructors and build() share one path:
 * setGrid() derives the counts, origin and heights are stored, then createOrResetRecord() makes
 * the record or points it at the new data. The record works on the array's own storage, so code
 * that writes heights in place must afterwards refresh the record's minimum and maximum, as
 * update() does. Vertex normals live in a separate array, three per triangle, filled by
 * computeVerticesNormal() or setVerticesNormal().
 */
#include "Bk/BkHeightField.h"

#include "Bk/BkMemory.h"
#include "Bk/BkMessage.h"
#include "QoFile.h"
#include "QocRGHeightField.h"
#include "terrain/CxRGHeightField.h"

#include <float.h>
#include <math.h>
#include <string.h>

namespace Bk {

namespace {

// Answer of getElevation() when there is no height to report, so callers compare with -DBL_MAX
// instead of testing a flag.
const BkReal kNone = -DBL_MAX;

// Views the opaque handle as the height field struct, to reach members such as m_zMin directly.
// The cast checks nothing: g must be non-null and a height field record.
CxRGHeightField_* fieldOf(QocGeometry* g) { return reinterpret_cast<CxRGHeightField_*>(g); }

// out must be a different array from a and b, because out[0] is written before a[0] and b[0] are
// read for the other components.
void cross(const BkReal* a, const BkReal* b, BkReal* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

void sub(const BkReal* a, const BkReal* b, BkReal* out)
{
    for (int k = 0; k < 3; ++k)
        out[k] = a[k] - b[k];
}

BkReal norm(const BkReal* v) { return sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

void normalise(BkReal* v)
{
    const BkReal sq = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    // A zero vector is left as it is, which avoids a division by zero; callers then get a zero
    // normal, not a unit one.
    if (sq > 0) {
        const BkReal s = 1.0 / sqrt(sq);
        for (int k = 0; k < 3; ++k)
            v[k] *= s;
    }
}

// (b - a) × (c - b), normalised when not zero: the unit normal of a counter-clockwise triangle.
void triangleNormal(const BkReal* a, const BkReal* b, const BkReal* c, BkReal* n)
{
    BkReal e0[3], e1[3];
    sub(b, a, e0);
    sub(c, b, e1);
    cross(e0, e1, n);
    normalise(n);
}

} // namespace

BkHeightField::BkHeightField()
    : mCellsDisabledArray(nullptr), mXOrigin(0), mYOrigin(0), mVertexCountX(0), mVertexCountY(0), mNumVertices(0),
      mCellCountX(0), mCellCountY(0), mCellSizeX(0), mCellSizeY(0), mVerticesNormal(nullptr), mDeformable(false),
      mVerticesNormalCount(0)
{}

BkHeightField::BkHeightField(int cellCountX, int cellCountY, BkReal cellSizeX, BkReal cellSizeY, BkReal inHeight)
    : BkHeightField()
{
    build(cellCountX, cellCountY, cellSizeX, cellSizeY, inHeight);
}

BkHeightField::BkHeightField(int cellCountX, int cellCountY, BkReal cellSizeX, BkReal cellSizeY, BkReal originX,
                             BkReal originY, const BkArray<double>& inHeightArray)
    : BkHeightField()
{
    // On a size mismatch the object stays as the default constructor left it, with no heights and
    // zero counts. The product is taken in size_t, so it is not limited to the int range.
    if (inHeightArray.size() != static_cast<size_t>(cellCountX + 1) * (cellCountY + 1)) {
        BkAssertImplementation(
            __FILE__, __LINE__, false,
            "BkHeightField::CONSTRUCTOR: size of height array must be (cellCountX+1)*(cellCountY+1).\n");
        return;
    }
    setGrid(cellCountX, cellCountY, cellSizeX, cellSizeY);
    mXOrigin = originX;
    mYOrigin = originY;
    mHeights = inHeightArray;
    createOrResetRecord();
}

BkHeightField::BkHeightField(const char* bmpFileName, BkReal xOrigin, BkReal yOrigin, BkReal xHeightFieldSize,
                             BkReal yHeightFieldSize, BkReal rMult, BkReal gMult, BkReal bMult, BkReal zOffset)
    : BkHeightField()
{
    int w = 0, h = 0;
    // An image narrower or lower than 2 pixels has no cells: its cell size would be infinite.
    if (!CreateHeightMatrixFromBmp(bmpFileName, rMult, gMult, bMult, zOffset, &mHeights, &w, &h) || w < 2 || h < 2) {
        // An image one pixel wide or high loads successfully and fills mHeights, so the array is
        // emptied here to match the zero vertex counts.
        mHeights.clear();
        BkFatalError(0, "BkHeightField::BkHeightField: cannot create height field matrix from input bitmap.\n");
        return;
    }
    // Pixels become vertices, so there is one cell fewer than pixels each way: 257 pixels over a
    // size of 512 give 256 cells of size 2.
    setGrid(w - 1, h - 1, xHeightFieldSize / (w - 1), yHeightFieldSize / (h - 1));
    mXOrigin = xOrigin;
    mYOrigin = yOrigin;
    createOrResetRecord();
}

BkHeightField::~BkHeightField()
{
    freeCellsDisabled();
    delete[] mVerticesNormal;
    mHeights.clear();
}

BkGeometry* BkHeightField::clone() const
{
    if (mDeformable)
        BkWarning(0, "BkHeightField::clone(): cloning of a deformable BkHeightField is not implemented, it will be "
                     "shared.\n");
    // The clone is this very object, so a height change made through one pointer is seen through
    // the other.
    return const_cast<BkHeightField*>(this);
}

// Sets only the numbers: 4 by 3 cells give 5 by 4 vertices, 20 in all. The caller must still bring
// mHeights to mNumVertices entries and call createOrResetRecord(), or the record keeps the old
// grid.
void BkHeightField::setGrid(int cellCountX, int cellCountY, BkReal cellSizeX, BkReal cellSizeY)
{
    mCellCountX = cellCountX;
    mCellCountY = cellCountY;
    mVertexCountX = cellCountX + 1;
    mVertexCountY = cellCountY + 1;
    mNumVertices = mVertexCountX * mVertexCountY;
    mCellSizeX = cellSizeX;
    mCellSizeY = cellSizeY;
}

void BkHeightField::freeCellsDisabled()
{
    if (mCellsDisabledArray)
        BkMemory::destroy(mCellsDisabledArray);
    // Cleared so that a second call frees nothing twice and _createCellsDisabledArray() can
    // allocate again.
    mCellsDisabledArray = nullptr;
}

// Expects the counts, cell sizes, origin and mHeights to be final. An existing record is reset in
// place, so the handle stays the same across rebuilds.
void BkHeightField::createOrResetRecord()
{
    // The flags are sized for the earlier cell counts, so they cannot outlive a change of grid.
    freeCellsDisabled();
    double* heights = mHeights.empty() ? nullptr : &mHeights[0];
    if (!mQocGeometryID) {
        mQocGeometryID = QocRGHeightFieldCreate(heights, nullptr, mVertexCountX, mVertexCountY, mCellSizeX, mCellSizeY,
                                                mXOrigin, mYOrigin);
    } else {
        QocRGHeightFieldSetParameters(mQocGeometryID, heights, nullptr, mVertexCountX, mVertexCountY, mCellSizeX,
                                      mCellSizeY, mXOrigin, mYOrigin, 0.0, true, 0.0);
    }
    _dirtyMassProperties();
}

bool BkHeightField::build(int cellCountX, int cellCountY, BkReal cellSizeX, BkReal cellSizeY, BkReal inHeight)
{
    setGrid(cellCountX, cellCountY, cellSizeX, cellSizeY);
    // Centres the grid on the local origin: 10 cells of size 2 start at -10 and end at +10.
    mXOrigin = -cellCountX * cellSizeX / 2;
    mYOrigin = -cellCountY * cellSizeY / 2;
    // Emptied first so that resize() gives inHeight to every vertex instead of keeping the old
    // heights at the front.
    mHeights.clear();
    mHeights.resize(static_cast<size_t>(mNumVertices), inHeight);
    createOrResetRecord();
    return true;
}

bool BkHeightField::build(int cellCountX, int cellCountY, BkReal cellSizeX, BkReal cellSizeY, BkReal zVal, BkReal angHz)
{
    // Builds a flat field first, which sizes mHeights and makes the record; the wave is then
    // written into the same storage. Row j = 0 stays at height 0, since sin(0) = 0.
    build(cellCountX, cellCountY, cellSizeX, cellSizeY, 0.0);
    for (int j = 0; j < mVertexCountY; ++j)
        for (int i = 0; i < mVertexCountX; ++i)
            mHeights[computeVertexIndex(i, j)] = sin(j * angHz) * zVal * cos(i * angHz);
    // The record was set up over flat heights, so its minimum and maximum must be taken again from
    // the wave.
    QocRGHeightFieldComputeMinMaxHeight(mQocGeometryID);
    return true;
}

void BkHeightField::build(int cellCountX, int cellCountY, BkReal cellSizeX, BkReal cellSizeY, BkReal originX,
                          BkReal originY, const BkArray<double>& inHeightArray)
{
    if (inHeightArray.size() != static_cast<size_t>(cellCountX + 1) * (cellCountY + 1)) {
        BkAssertImplementation(__FILE__, __LINE__, false,
                               "BkHeightField::build: size of height array must be (cellCountX+1)*(cellCountY+1).\n");
        return;
    }
    // The record is reset over the new array: counts, sizes and origin go with it.
    setGrid(cellCountX, cellCountY, cellSizeX, cellSizeY);
    mXOrigin = originX;
    mYOrigin = originY;
    if (&inHeightArray != &mHeights)
        mHeights = inHeightArray;
    createOrResetRecord();
}

void BkHeightField::setDefaultPrimitiveBufferSize(int size)
{
    if (size < 1) {
        BkAssertImplementation(__FILE__, __LINE__, false,
                               "BkHeightField::setDefaultPrimitiveBufferSize: buffer size must be larger than 0\n");
        return;
    }
    // These are globals, so the size applies to every height field and not to one object.
    gQocBoxRGHeightFieldContactBufferSize = size;
    gQocSphereRGHeightFieldContactBufferSize = size;
    gQocCylinderRGHeightFieldContactBufferSize = size;
    gQocCapsuleRGHeightFieldContactBufferSize = size;
}

// ---------------------------------------------------------------------------
// Options

#define BK_HEIGHT_FIELD_NEEDS_RECORD(text, answer)                                                                     \
    if (!mQocGeometryID) {                                                                                             \
        BkWarning(0, text);                                                                                            \
        return answer;                                                                                                 \
    }

void BkHeightField::setUseExtendedBoundingBox(bool b)
{
    // The empty second argument makes the macro expand to a plain return, as a void method needs.
    BK_HEIGHT_FIELD_NEEDS_RECORD("BkHeightField::setUseExtendedBoundingBox: call build() prior to this call.\n", );
    QocRGHeightFieldSetUseExtendedBoundingBox(mQocGeometryID, b);
}

bool BkHeightField::getUseExtendedBoundingBox() const
{
    BK_HEIGHT_FIELD_NEEDS_RECORD("BkHeightField::getUseExtendedBoundingBox: call build() prior to this call.\n", false);
    return QocRGHeightFieldGetUseExtendedBoundingBox(mQocGeometryID) != 0;
}

void BkHeightField::setSurfaceThickness(BkReal t)
{
    BK_HEIGHT_FIELD_NEEDS_RECORD("BkHeightField::setSurfaceThickness: call build() prior to this call.\n", );
    QocRGHeightFieldSetSurfaceThickness(mQocGeometryID, t);
    // Zero or a positive thickness turns the extended bounding box off; a negative one, or NaN,
    // turns it on. This overrides an earlier setUseExtendedBoundingBox() call, so a different
    // choice must be made after this one.
    setUseExtendedBoundingBox(!(t >= 0));
}

BkReal BkHeightField::getSurfaceThickness() const
{
    BK_HEIGHT_FIELD_NEEDS_RECORD("BkHeightField::getSurfaceThickness: call build() prior to this call.\n", 0);
    return QocRGHeightFieldGetSurfaceThickness(mQocGeometryID);
}

void BkHeightField::setBoundingBoxExtension(BkReal e)
{
    BK_HEIGHT_FIELD_NEEDS_RECORD("BkHeightField::setBoundingBoxExtension: geometry not built.\n", );
    fieldOf(mQocGeometryID)->m_zMaxExtension = e;
}

BkReal BkHeightField::getBoundingBoxExtension() const
{
    BK_HEIGHT_FIELD_NEEDS_RECORD("BkHeightField::getBoundingBoxExtension: geometry not built.\n", 0);
    return fieldOf(mQocGeometryID)->m_zMaxExtension;
}

void BkHeightField::forceTriangleNormalTolerance(BkReal cosAngleTolerance)
{
    if (mQocGeometryID)
        QocRGHeightFieldSetForceTriangleNormalTolerance(mQocGeometryID, cosAngleTolerance);
}

void BkHeightField::setUpdateAdjacentTriangles(bool b)
{
    // The record is called only when the setting really changes; without a record the request is
    // dropped silently.
    if (mQocGeometryID && b != getUpdateAdjacentTriangles())
        QocPrimitiveRGHeightFieldSetUpdateAdjacentTrianglesEnabled(mQocGeometryID, b);
}

bool BkHeightField::getUpdateAdjacentTriangles() const
{
    return mQocGeometryID && QocPrimitiveRGHeightFieldGetUpdateAdjacentTrianglesEnabled(mQocGeometryID) == 1;
}

void BkHeightField::setFlattenHeightFieldLimits(bool b)
{
    if (mQocGeometryID)
        QocPrimitiveRGHeightFieldSetFlattenHeightFieldLimits(mQocGeometryID, b);
}

bool BkHeightField::getFlattenHeightFieldLimits() const
{
    return mQocGeometryID && QocPrimitiveRGHeightFieldGetFlattenHeightFieldLimits(mQocGeometryID) == 1;
}

#undef BK_HEIGHT_FIELD_NEEDS_RECORD

// ---------------------------------------------------------------------------
// Grid, heights and queries

void BkHeightField::getOrigin(BkReal* outXOrigin, BkReal* outYOrigin) const
{
    *outXOrigin = mXOrigin;
    *outYOrigin = mYOrigin;
}

void BkHeightField::setOrigin(BkReal xOrigin, BkReal yOrigin)
{
    // The origin is held twice: getVertexPosition() reads these members while height queries use
    // the record, so both must change together.
    mXOrigin = xOrigin;
    mYOrigin = yOrigin;
    if (mQocGeometryID)
        QocRGHeightFieldSetOrigin(mQocGeometryID, xOrigin, yOrigin);
}

// Replaces the values only, never the vertex count. It does not refresh the record's height range,
// so call update() afterwards.
void BkHeightField::setHeights(const BkArray<double>& newHeights)
{
    if (newHeights.size() != mHeights.size()) {
        BkWarning(0, "BkHeightField:setHeights() heights array have different sizes.\n");
        return;
    }
    // Copying into the existing storage keeps the pointer held by the record valid. The test
    // avoids taking element 0 of an empty array.
    if (!mHeights.empty())
        memcpy(&mHeights[0], &newHeights[0], mHeights.size() * sizeof(double));
}

// Call after writing heights in place. getElevation() rejects queries by the record's stored
// minimum, so a stale value could hide ground that has been lowered. Owners are updated even when
// there is no record.
void BkHeightField::update()
{
    if (mQocGeometryID) {
        QocRGHeightFieldComputeMinMaxHeight(mQocGeometryID);
        if (getUpdateAdjacentTriangles())
            QocPrimitiveRGHeightFieldUpdateAdjacentTriangles(mQocGeometryID);
    }
    updateOwners();
}

// Adds to the present heights, so repeated calls accumulate. Column i = 0 does not move, since
// sin(0) = 0.
void BkHeightField::addDeformation(BkReal depth, BkReal frequency)
{
    if (mHeights.empty())
        return;
    for (int j = 0; j < mVertexCountY; ++j)
        for (int i = 0; i < mVertexCountX; ++i)
            mHeights[computeVertexIndex(i, j)] += sin(i * frequency) * depth * cos(j * frequency);
    update();
}

void BkHeightField::getVertexPosition(int i, int j, BkReal* p) const
{
    p[2] = mHeights[computeVertexIndex(i, j)];
    p[0] = mXOrigin + i * mCellSizeX;
    p[1] = mYOrigin + j * mCellSizeY;
}

// Each cell holds two triangles, numbered along x and then row by row; even ones lie at the cell's
// (i, j) corner, odd ones at the opposite corner. With 4 cells along x, triangle 11 gives j = 11 /
// 8 = 1 and i = (11 - 8) / 2 = 1, and being odd it has the vertices (2,1), (2,2) and (1,2).
// mCellCountX must not be zero.
void BkHeightField::getVerticesPosition(int triIndex, BkReal* p0, BkReal* p1, BkReal* p2) const
{
    const int j = triIndex / (2 * mCellCountX);
    const int i = (triIndex - 2 * mCellCountX * j) / 2;
    if (triIndex % 2 == 0) {
        getVertexPosition(i, j, p0);
        getVertexPosition(i + 1, j, p1);
        getVertexPosition(i, j + 1, p2);
    } else {
        getVertexPosition(i + 1, j, p0);
        getVertexPosition(i + 1, j + 1, p1);
        getVertexPosition(i, j + 1, p2);
    }
}

bool BkHeightField::getInterpolatedHeightAtPosition(const BkReal& x, const BkReal& y, BkReal& h) const
{
    return mQocGeometryID && QocRGHeightFieldGetHeightAtLocal(mQocGeometryID, x, y, &h) != 0;
}

bool BkHeightField::getIndicesOfInterest(const BkReal* bbmin, const BkReal* bbmax, int* xmin, int* xmax, int* ymin,
                                         int* ymax) const
{
    if (!mQocGeometryID)
        return false;
    // The two corner points are regrouped as x range, then y range; their z values play no part.
    const BkReal bounds[4] = {bbmin[0], bbmax[0], bbmin[1], bbmax[1]};
    return QocRGHeightFieldFindIndicesOfInterest(mQocGeometryID, bounds, xmin, xmax, ymin, ymax);
}

void BkHeightField::getMinMaxElevation(BkReal* minHeight, BkReal* maxHeight) const
{
    if (mQocGeometryID)
        QocRGHeightFieldGetMinMaxHeight(mQocGeometryID, minHeight, maxHeight);
}

// When the box selects no indices, both outputs keep what the caller stored in them, and that
// stored maximum is also the return value. Set them before the call.
BkReal BkHeightField::getMinMaxElevation(const BkReal* bbmin, const BkReal* bbmax, BkReal* outMinHeight,
                                         BkReal* outMaxHeight) const
{
    int x0, x1, y0, y1;
    if (getIndicesOfInterest(bbmin, bbmax, &x0, &x1, &y0, &y1))
        QocRGHeightFieldGetIndexRangeMinMaxHeight(mQocGeometryID, x0, x1, y0, y1, outMinHeight, outMaxHeight);
    return *outMaxHeight;
}

// Reports a height only when it is strictly below maxHeight, so a surface exactly at maxHeight
// gives kNone. outNormal may be null, and it is left untouched when the answer is kNone.
BkReal BkHeightField::getElevation(BkReal inX, BkReal inY, BkReal* outNormal, BkReal maxHeight) const
{
    // If even the lowest vertex is above the limit, no point can qualify and the lookup is
    // skipped.
    if (!mQocGeometryID || fieldOf(mQocGeometryID)->m_zMin > maxHeight)
        return kNone;
    BkReal h;
    if (!outNormal) {
        if (!QocRGHeightFieldGetHeightAtLocal(mQocGeometryID, inX, inY, &h))
            return kNone;
        return h < maxHeight ? h : kNone;
    }
    BkReal p0[3], p1[3], p2[3];
    if (!QocRGHeightFieldGetHeightAndVerticesAtLocal(mQocGeometryID, inX, inY, &h, p0, p1, p2) || !(h < maxHeight))
        return kNone;
    triangleNormal(p0, p1, p2, outNormal);
    return h;
}

BkReal BkHeightField::getElevation(BkReal* pos, BkReal* outNormal, BkReal maxHeight) const
{
    return getElevation(pos[0], pos[1], outNormal, maxHeight);
}

// ---------------------------------------------------------------------------
// Vertex normals

void BkHeightField::ensureNormals()
{
    // Two triangles per cell with three corners each: 3 by 2 cells need 36 normals. A newly
    // allocated array is not filled here, so the caller has to write all of it.
    const int needed = 6 * mCellCountX * mCellCountY;
    if (mVerticesNormal && mVerticesNormalCount == needed)
        return;
    delete[] mVerticesNormal;
    mVerticesNormal = needed > 0 ? new BkReal3[needed] : nullptr;
    mVerticesNormalCount = needed > 0 ? needed : 0;
}

// vertices must hold six normals per cell. With copy false this object takes ownership and later
// releases the array with delete[], so it must come from new[]. Null drops the present normals.
void BkHeightField::setVerticesNormal(BkReal3* vertices, bool copy)
{
    if (!vertices) {
        delete[] mVerticesNormal;
        mVerticesNormal = nullptr;
        mVerticesNormalCount = 0;
        return;
    }
    if (copy) {
        ensureNormals();
        if (mVerticesNormal)
            memcpy(mVerticesNormal, vertices, sizeof(BkReal3) * mVerticesNormalCount);
        return;
    }
    // Handing back the array already held must not free it.
    if (vertices != mVerticesNormal)
        delete[] mVerticesNormal;
    mVerticesNormal = vertices;
    mVerticesNormalCount = 6 * mCellCountX * mCellCountY;
}

bool BkHeightField::getVerticesNormal(int triIndex, BkReal* n0, BkReal* n1, BkReal* n2) const
{
    // The last test covers a grid that has grown since the normals were stored: 2 by 2 cells have
    // 24 normals, so triangle 7 reads entries 21 to 23 and triangle 8 is refused.
    if (!mVerticesNormal || !validTriangle(triIndex) || 3 * triIndex + 2 >= mVerticesNormalCount)
        return false;
    memcpy(n0, mVerticesNormal[3 * triIndex], sizeof(BkReal3));
    memcpy(n1, mVerticesNormal[3 * triIndex + 1], sizeof(BkReal3));
    memcpy(n2, mVerticesNormal[3 * triIndex + 2], sizeof(BkReal3));
    return true;
}

// Smooths in two passes: the unit normals of the triangles around each vertex are summed and
// normalised, then copied out to every triangle corner. Triangles weigh the same whatever their
// area, and an interior vertex takes six of them.
void BkHeightField::computeVerticesNormal()
{
    ensureNormals();
    if (!mVerticesNormal)
        return;
    // Accumulators per vertex, then the six corner normals of each cell.
    BkArray<BkVector3> sum;
    sum.resize(static_cast<size_t>(mNumVertices), BkVector3(0, 0, 0));
    BkReal p00[3], p10[3], p01[3], p11[3], n[3];
    for (int j = 0; j < mCellCountY; ++j)
        for (int i = 0; i < mCellCountX; ++i) {
            getVertexPosition(i, j, p00);
            getVertexPosition(i + 1, j, p10);
            getVertexPosition(i, j + 1, p01);
            getVertexPosition(i + 1, j + 1, p11);
            triangleNormal(p00, p10, p01, n);
            const int a = computeVertexIndex(i, j), b = computeVertexIndex(i + 1, j), c = computeVertexIndex(i, j + 1),
                      d = computeVertexIndex(i + 1, j + 1);
            const BkVector3 even(n[0], n[1], n[2]);
            // Vertices b and c lie on the cell's diagonal and belong to both triangles, so they
            // collect two normals from this cell, while a and d collect one.
            sum[a] += even;
            sum[b] += even;
            sum[c] += even;
            triangleNormal(p10, p11, p01, n);
            const BkVector3 odd(n[0], n[1], n[2]);
            sum[b] += odd;
            sum[d] += odd;
            sum[c] += odd;
        }
    for (size_t k = 0; k < sum.size(); ++k) {
        BkReal v[3] = {sum[k][0], sum[k][1], sum[k][2]};
        normalise(v);
        sum[k] = BkVector3(v[0], v[1], v[2]);
    }
    int t = 0;
    for (int j = 0; j < mCellCountY; ++j)
        for (int i = 0; i < mCellCountX; ++i) {
            // Same corner order as getVerticesPosition(), so t runs as 3 * triIndex + corner, the
            // layout that getVerticesNormal() reads.
            const int corners[6] = {computeVertexIndex(i, j),         computeVertexIndex(i + 1, j),
                                    computeVertexIndex(i, j + 1),     computeVertexIndex(i + 1, j),
                                    computeVertexIndex(i + 1, j + 1), computeVertexIndex(i, j + 1)};
            for (int k = 0; k < 6; ++k, ++t)
                for (int a = 0; a < 3; ++a)
                    mVerticesNormal[t][a] = sum[corners[k]][a];
        }
}

// Blends the three corner normals with barycentric weights taken from areas. For corners (0,0,0),
// (1,0,0), (0,1,0) and the point (0.25, 0.5, 0), w1 = 0.25, w2 = 0.5 and w0 = 0.25. Norms carry no
// sign, so the point must lie in the triangle. ioNormal is unchanged when the answer is false.
bool BkHeightField::getSurfaceNormal(int triIndex, const double (&iPoint)[3], BkReal3& ioNormal) const
{
    BkReal n0[3], n1[3], n2[3];
    if (!getVerticesNormal(triIndex, n0, n1, n2))
        return false;
    BkReal p0[3], p1[3], p2[3];
    getVerticesPosition(triIndex, p0, p1, p2);
    BkReal e1[3], e2[3], ep[3], c[3];
    sub(p0, p1, e1);
    sub(p0, p2, e2);
    sub(p0, iPoint, ep);
    cross(e1, e2, c);
    const BkReal area = norm(c);
    // A triangle without area has no barycentric weights, and the divisions below would fail.
    if (area == 0)
        return false;
    cross(e2, ep, c);
    // The weight of p1 comes from the triangle opposite it, spanned by p0, p2 and the point. The
    // factor 1/2 of both areas cancels.
    const BkReal w1 = norm(c) / area;
    cross(e1, ep, c);
    const BkReal w2 = norm(c) / area;
    const BkReal w0 = 1 - w1 - w2;
    for (int k = 0; k < 3; ++k)
        ioNormal[k] = w0 * n0[k] + w1 * n1[k] + w2 * n2[k];
    normalise(ioNormal);
    return true;
}

// Allocates one flag per cell, all false at first, and gives the array to the record. An existing
// array is kept with its flags.
void BkHeightField::_createCellsDisabledArray()
{
    if (mCellsDisabledArray || mCellCountX * mCellCountY <= 0)
        return;
    mCellsDisabledArray =
        static_cast<bool*>(BkMemory::createZeroed(sizeof(bool) * static_cast<size_t>(mCellCountX) * mCellCountY));
    if (mQocGeometryID)
        QocRGHeightFieldSetCellsDisabledArray(mQocGeometryID, mCellsDisabledArray);
}

} // namespace Bk
