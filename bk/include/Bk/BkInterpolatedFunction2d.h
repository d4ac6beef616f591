#ifndef BK_INTERPOLATED_FUNCTION_2D_H
#define BK_INTERPOLATED_FUNCTION_2D_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkDelaunayTriangulation2d.h"
#include "Bk/BkMemoryObject.h"
#include "Bk/BkReal.h"
#include "Bk/BkVector2.h"

namespace Bk {

/// A table of samples f(x, y) at scattered points of a rectangle, interpolated linearly over
/// the Delaunay triangulation of the sample points. Samples are added one by one, the table
/// is built once, and from then on it answers queries; a query outside the rectangle is
/// clamped to it. The table owns its triangulation.
class BkInterpolatedFunction2d : public BkMemoryObject {
public:
    /// The whole real plane as rectangle, no samples, not built.
    BkInterpolatedFunction2d();
    /// The rectangle between the given bounds (in either order on each axis).
    BkInterpolatedFunction2d(BkReal minX, BkReal maxX, BkReal minY, BkReal maxY);
    /// The rectangle, points and values of other, and a triangulation of their own, built
    /// when other's is.
    BkInterpolatedFunction2d(const BkInterpolatedFunction2d& other);
    BkInterpolatedFunction2d& operator=(const BkInterpolatedFunction2d& other);
    virtual ~BkInterpolatedFunction2d();

    /// Appends a sample; refused with a warning after build or outside the rectangle.
    void add(BkReal x, BkReal y, BkReal value);
    /// Triangulates the sample points; false with a warning when that fails.
    bool build();
    /// The interpolated value at (x, y), clamped to the rectangle. Before a successful build:
    /// a warning and NaN.
    BkReal get(BkReal x, BkReal y) const;

    /// The rectangle the samples lie in, and the owned triangulation of the sample points.
    BkReal getMinX() const { return m_minX; }
    BkReal getMaxX() const { return m_maxX; }
    BkReal getMinY() const { return m_minY; }
    BkReal getMaxY() const { return m_maxY; }
    BkDelaunayTriangulation2d* getTriangulation() const { return m_pTriangulation; }

private:
    /// Copies other's rectangle and samples into this table, which has no triangulation yet.
    void copyFrom(const BkInterpolatedFunction2d& other);

    bool m_built;  ///< the triangulation is built
    BkReal m_minX; ///< rectangle bounds
    BkReal m_maxX;
    BkReal m_minY;
    BkReal m_maxY;
    BkArray<BkVector2> m_coords;                 ///< sample points, in the order added
    BkArray<BkReal> m_values;                    ///< sample values, parallel to m_coords
    BkDelaunayTriangulation2d* m_pTriangulation; ///< owned
};

} // namespace Bk

BK_API_END

#endif
