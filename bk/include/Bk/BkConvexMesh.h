#ifndef BK_CONVEX_MESH_H
#define BK_CONVEX_MESH_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkGeometry.h"

#include <stddef.h>

namespace Bk {

/// The convex shape: the convex hull of a cloud of points, inflated by a fatness radius. Its
/// record is a convex-mesh geometry built by the hull builder. Its polygons are the hull's
/// merged facets: each has an outward unit normal and corners that run clockwise seen from
/// outside (a box's hull has 6 polygons of 4 corners).
///
/// Without a record (after the default constructor or a failed initFromVertices) the
/// polygon count is 0, the fatness 0, and the other accessors leave their outputs
/// untouched. On a built mesh, polygon and corner indices are not checked: the polygon
/// index must be below getPolygonCount(), the corner index below that polygon's count.
///
/// clone hands out the shape itself. Built on the host's thread: the hull builder is not
/// reentrant.
class BkConvexMesh : public BkGeometry {
public:
    /// No record until initFromVertices succeeds.
    BkConvexMesh();
    /// initFromVertices; when that fails, a warning, and the shape stays without a record.
    BkConvexMesh(const double (*vertices)[3], size_t vertexCount, BkReal fatnessRadius);
    ~BkConvexMesh() override {}

    BK_DERIVED_CLASS_ID(kBkConvexMesh_ID, BkGeometry)
    const char* getClassName() const override { return "BkConvexMesh"; }
    /// The shape itself.
    BkGeometry* clone() const override { return const_cast<BkConvexMesh*>(this); }

    /// Replaces the record by the hull of the points grown by fatnessRadius (the points are
    /// read during the call only); the mass properties of an old record are forgotten. Fewer than four points, points with a NaN or infinite
    /// coordinate, or points without a solid hull (coplanar, collinear) warn and leave the
    /// shape without a record. Whether a record was built.
    bool initFromVertices(const double (*vertices)[3], size_t vertexCount, BkReal fatnessRadius);

    /// The number of polygons of the hull and of corners of one polygon; 0 without a record.
    int getPolygonCount() const;
    int getPolygonVertexCount(int pIndex) const;
    /// The polygon's outward unit normal, local frame.
    void getPolygonNormal(int pIndex, BkReal* n) const;
    /// The position of a polygon corner, local frame.
    void getPolygonVertex(int pIndex, int vertexIndex, BkReal* vertex) const;
    /// The stored position of a polygon corner; null without a record.
    const BkReal* getPolygonVertexPtr(int pIndex, int vertexIndex) const;
    /// The mean of the polygon's corners; (0, 0, 0) for a polygon without corners.
    void getPolygonCenter(int pIndex, BkReal* center) const;
    BkReal getFatnessRadius() const;
};

} // namespace Bk

BK_API_END

#endif
