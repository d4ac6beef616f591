#ifndef BK_HEIGHT_FIELD_H
#define BK_HEIGHT_FIELD_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkGeometry.h"
#include "Bk/BkReal3.h"

namespace Bk {

/// The terrain shape: a regular grid of heights over the local x-y plane, local z up. The
/// shape keeps its own copy of the heights and lends it, with an optional array of disabled
/// cells, to a regular-grid height-field record of the collision layer.
///
/// Vertex (i, j) (column i along x, row j along y) lies at (x origin + i·cell size x,
/// y origin + j·cell size y, height), its height at index j·vertex count x + i. Cell (i, j)
/// holds triangles 2·(j·cell count x + i) (corners (i, j), (i + 1, j), (i, j + 1)) and that plus
/// 1 (corners (i + 1, j), (i + 1, j + 1), (i, j + 1)), both counter-clockwise seen from +z.
/// Vertex normals, when kept, are three per triangle in that corner order.
///
/// Elevations that find nothing answer the lowest real, -1.7976931348623157e308.
class BkHeightField : public BkGeometry {
public:
    /// No record until one of the builds.
    BkHeightField();
    /// The flat build.
    BkHeightField(int cellCountX, int cellCountY, BkReal cellSizeX, BkReal cellSizeY, BkReal inHeight);
    /// A copy of (cellCountX + 1)·(cellCountY + 1) heights (fatal otherwise) from vertex (0, 0)
    /// at (originX, originY).
    BkHeightField(int cellCountX, int cellCountY, BkReal cellSizeX, BkReal cellSizeY, BkReal originX, BkReal originY,
                  const BkArray<double>& inHeightArray);
    /// The heights of a 24-bit BMP image (see CreateHeightMatrixFromBmp) spread over
    /// xHeightFieldSize by yHeightFieldSize from (xOrigin, yOrigin); an image that cannot be read,
    /// or narrower or lower than 2 pixels, is a fatal report and leaves no record.
    BkHeightField(const char* bmpFileName, BkReal xOrigin, BkReal yOrigin, BkReal xHeightFieldSize,
                  BkReal yHeightFieldSize, BkReal rMult, BkReal gMult, BkReal bMult, BkReal zOffset);
    ~BkHeightField() override;

    BK_DERIVED_CLASS_ID(kBkHeightField_ID, BkGeometry)
    const char* getClassName() const override { return "BkHeightField"; }
    /// The shape itself, shared; a deformable one warns that it is shared all the same.
    BkGeometry* clone() const override;

    // --- Builds. Each drops the disabled cells and makes the record, or resets the existing
    // one in place (tolerance 0, extended box on, thickness 0, box extension 0). The shape's
    // argument-less build stays visible beside them.
    using BkGeometry::build;

    /// A flat grid centred on the local origin, every height inHeight.
    bool build(int cellCountX, int cellCountY, BkReal cellSizeX, BkReal cellSizeY, BkReal inHeight);
    /// The centred test terrain sin(j·angHz)·zVal·cos(i·angHz).
    bool build(int cellCountX, int cellCountY, BkReal cellSizeX, BkReal cellSizeY, BkReal zVal, BkReal angHz);
    /// The given heights, counts, sizes and origin; a size mismatch is fatal and changes nothing.
    void build(int cellCountX, int cellCountY, BkReal cellSizeX, BkReal cellSizeY, BkReal originX, BkReal originY,
               const BkArray<double>& inHeightArray);

    /// The contact-buffer size of the box, sphere, cylinder and capsule pair tests (at least 1).
    static void setDefaultPrimitiveBufferSize(int size);

    // --- Record options; without a record they warn and do nothing (getters answer false or 0)

    /// Whether the bounding box reaches far below the lowest height, as for solid terrain; on at creation.
    void setUseExtendedBoundingBox(bool b);
    bool getUseExtendedBoundingBox() const;
    /// Also turns the extended box on for a negative (or not-a-number) thickness, off otherwise.
    void setSurfaceThickness(BkReal t);
    BkReal getSurfaceThickness() const;
    void setBoundingBoxExtension(BkReal e);
    BkReal getBoundingBoxExtension() const;
    void forceTriangleNormalTolerance(BkReal cosAngleTolerance);
    /// Whether the triangles' neighbour angles are to be maintained (the flag is kept, the angles are not computed),
    /// and whether the grid's border edges count as flat.
    void setUpdateAdjacentTriangles(bool b);
    bool getUpdateAdjacentTriangles() const;
    void setFlattenHeightFieldLimits(bool b);
    bool getFlattenHeightFieldLimits() const;

    // --- Grid, heights and queries

    /// The local x and y of vertex (0, 0); vertex (i, j) lies i cell sizes along x and j along y from it.
    void getOrigin(BkReal* outXOrigin, BkReal* outYOrigin) const;
    void setOrigin(BkReal xOrigin, BkReal yOrigin);
    /// Copies as many heights as the grid has (the record sees them at once; call update()
    /// after); another count warns and changes nothing.
    void setHeights(const BkArray<double>& newHeights);
    /// After a change of heights: the record's minimum and maximum, its neighbour angles when
    /// kept, then the owners.
    void update();
    /// Adds sin(i·frequency)·depth·cos(j·frequency) to every height, then update().
    void addDeformation(BkReal depth, BkReal frequency);
    /// Local positions and heights: vertex (i, j), the corners of triangle triIndex (two per cell), the interpolated
    /// height at local (x, y) (false outside the grid, over a disabled cell or without a record), and the half-open
    /// window of cells that an x-y box overlaps (false when it lies wholly outside or without a record).
    void getVertexPosition(int i, int j, BkReal* p) const;
    void getVerticesPosition(int triIndex, BkReal* p0, BkReal* p1, BkReal* p2) const;
    bool getInterpolatedHeightAtPosition(const BkReal& x, const BkReal& y, BkReal& h) const;
    bool getIndicesOfInterest(const BkReal* bbmin, const BkReal* bbmax, int* xmin, int* xmax, int* ymin,
                              int* ymax) const;
    void getMinMaxElevation(BkReal* minHeight, BkReal* maxHeight) const;
    /// The extreme heights under the x-y box into both outputs; answers *outMaxHeight (left as it
    /// was when the box misses the grid).
    BkReal getMinMaxElevation(const BkReal* bbmin, const BkReal* bbmax, BkReal* outMinHeight,
                              BkReal* outMaxHeight) const;
    /// The height under local (inX, inY) when it lies strictly below maxHeight, else the lowest
    /// real; with outNormal, also the unit normal of the triangle there.
    BkReal getElevation(BkReal inX, BkReal inY, BkReal* outNormal, BkReal maxHeight) const;
    BkReal getElevation(BkReal* pos, BkReal* outNormal, BkReal maxHeight) const;
    /// Null drops the normals. With copy, copies 6 per cell into the shape's own array; without,
    /// takes the caller's array (made with array new) as its own.
    void setVerticesNormal(BkReal3* vertices, bool copy);
    /// The triangle's three corner normals; false without normals or for a triangle outside the grid.
    bool getVerticesNormal(int triIndex, BkReal* n0, BkReal* n1, BkReal* n2) const;
    /// Per-vertex normals averaged over the unit normals of the triangles around each vertex.
    void computeVerticesNormal();
    /// The corner normals interpolated at a point of the triangle; false without normals, for a
    /// triangle outside the grid or a degenerate one.
    bool getSurfaceNormal(int triIndex, const double (&iPoint)[3], BkReal3& ioNormal) const;
    /// Makes the all-enabled disabled-cell array when there is none and lends it to the record.
    void _createCellsDisabledArray();

    // --- Inline accessors

    void setCellDisabled(int i, int j, bool disabled)
    {
        _createCellsDisabledArray();
        if (mCellsDisabledArray)
            mCellsDisabledArray[computeCellIndex(i, j)] = disabled;
    }
    void setAllCellsDisabled(bool disabled)
    {
        _createCellsDisabledArray();
        for (int k = 0; mCellsDisabledArray && k < mCellCountX * mCellCountY; ++k)
            mCellsDisabledArray[k] = disabled;
    }
    bool getCellDisabled(int i, int j) const
    {
        return mCellsDisabledArray && mCellsDisabledArray[computeCellIndex(i, j)];
    }
    int computeCellIndex(int i, int j) const { return j * mCellCountX + i; }
    int computeVertexIndex(int i, int j) const { return j * mVertexCountX + i; }
    void computeTriangleIndices(int i, int j, int* tri0, int* tri1) const
    {
        *tri0 = 2 * computeCellIndex(i, j);
        *tri1 = *tri0 + 1;
    }
    /// The cell under local (x, y); false outside the grid.
    bool computeCellCoord(BkReal x, BkReal y, int* i, int* j) const
    {
        const BkReal u = (x - mXOrigin) / mCellSizeX, v = (y - mYOrigin) / mCellSizeY;
        if (!(u >= 0 && u <= mCellCountX && v >= 0 && v <= mCellCountY))
            return false;
        *i = u >= mCellCountX ? mCellCountX - 1 : static_cast<int>(u);
        *j = v >= mCellCountY ? mCellCountY - 1 : static_cast<int>(v);
        return true;
    }
    /// The vertex nearest local (x, y); false outside the grid.
    bool computeVertexCoord(BkReal x, BkReal y, int* i, int* j) const
    {
        const BkReal u = (x - mXOrigin) / mCellSizeX + 0.5, v = (y - mYOrigin) / mCellSizeY + 0.5;
        if (!(u >= 0 && u < mVertexCountX && v >= 0 && v < mVertexCountY))
            return false;
        *i = static_cast<int>(u);
        *j = static_cast<int>(v);
        return true;
    }
    void getCellSize(BkReal* x, BkReal* y) const
    {
        *x = mCellSizeX;
        *y = mCellSizeY;
    }
    void getCellCount(int* x, int* y) const
    {
        *x = mCellCountX;
        *y = mCellCountY;
    }
    void getVerticesCount(int* x, int* y) const
    {
        *x = mVertexCountX;
        *y = mVertexCountY;
    }
    /// The heights, vertex (i, j) at index j × the vertex count along x + i.
    const BkArray<double>& getHeights() const { return mHeights; }
    BkArray<double>& getHeights() { return mHeights; }
    /// The height of vertex (i, j), which must lie on the grid.
    const double& getHeightAt(int i, int j) const { return mHeights[computeVertexIndex(i, j)]; }
    double& getHeightAt(int i, int j) { return mHeights[computeVertexIndex(i, j)]; }
    /// The height of the vertex nearest local (x, y); the lowest real outside the grid.
    BkReal getHeightAtPosition(BkReal x, BkReal y) const
    {
        int i, j;
        return computeVertexCoord(x, y, &i, &j) ? getHeightAt(i, j) : -1.7976931348623157e308;
    }
    /// Marks the field deformable, off by default; clone() shares the field in any case and warns for a deformable one.
    void setDeformable(bool b) { mDeformable = b; }
    bool getDeformable() const { return mDeformable; }

private:
    // Copies the heights in, or resets the record over them.
    void createOrResetRecord();
    // Sets counts and sizes (and the derived counts).
    void setGrid(int cellCountX, int cellCountY, BkReal cellSizeX, BkReal cellSizeY);
    void freeCellsDisabled();
    // The normal array sized for the current cells; mVerticesNormalCount remembers its room.
    void ensureNormals();
    bool validTriangle(int triIndex) const { return triIndex >= 0 && triIndex < 2 * mCellCountX * mCellCountY; }

    BkArray<double> mHeights;
    bool* mCellsDisabledArray;
    BkReal mXOrigin, mYOrigin;
    int mVertexCountX, mVertexCountY;
    int mNumVertices;
    int mCellCountX, mCellCountY;
    BkReal mCellSizeX, mCellSizeY;
    BkReal3* mVerticesNormal;
    bool mDeformable;
    int mVerticesNormalCount; ///< normals that mVerticesNormal has room for
};

/// Reads an uncompressed 24-bit BMP image, found through the file search path, into w·h
/// heights (R/255)·rMult + (G/255)·gMult + (B/255)·bMult + z0, the file's first pixel row first;
/// w and h into the counts. False with a warning for a file that cannot be opened or read whole
/// or is no regular file, is shorter than its header or than the rows that its header declares
/// at its pixel offset, declares no pixel or top-down rows, or is not plain 24-bit.
bool CreateHeightMatrixFromBmp(const char* filename, BkReal rMult, BkReal gMult, BkReal bMult, BkReal z0,
                               BkArray<double>* outHeightMatrix, int* outXcount, int* outYcount);

} // namespace Bk

BK_API_END

#endif
