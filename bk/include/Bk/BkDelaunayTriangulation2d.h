#ifndef BK_DELAUNAY_TRIANGULATION_2D_H
#define BK_DELAUNAY_TRIANGULATION_2D_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkMemoryObject.h"
#include "Bk/BkVector2.h"
#include "QoTypes.h"

namespace BkInternal {
class BK_INTERNAL BkDelaunayTriangulationPimpl;
}

namespace Bk {

/// The Delaunay triangulation of a set of points of the plane, built by qhull, and the
/// search for the triangle that contains (or lies nearest to) a query point. A triangle is
/// named by the indices of its three corners in the array that was triangulated.
///
/// Each triangulation keeps its own qhull context from a successful build until the next
/// build or its destruction; triangulations are independent of each other. A triangulation
/// itself is used from one thread at a time.
class BkDelaunayTriangulation2d : public BkMemoryObject {
public:
    /// Nothing built; the flags "qhull Pp Qbb QJ d" (Delaunay, joggled input, last coordinate
    /// scaled, no precision warnings).
    BkDelaunayTriangulation2d();
    /// Frees the triangulation.
    virtual ~BkDelaunayTriangulation2d();

    /// Replaces the qhull command used by the next build. Options containing "Qbk", "QBk" or
    /// "QbB" draw a warning first (at most ten times in the process). Only qhull's geometric
    /// options are accepted: a string with a file or output option (T, F, G, O families) or
    /// "H" is refused with a warning and the previous flags stay.
    void setTriangulationFlags(const char* flags);

    /// Triangulates count points (the array stays the caller's and must outlive the
    /// triangulation). Frees any previous triangulation first. False when qhull fails or the
    /// input is unusable (no points, a null array, a coordinate that is not finite).
    bool build(unsigned long count, BkVector2* points);

    /// Writes the corner indices of the triangle found for p: the one that contains it, or a
    /// nearby one for a point outside. Before a successful build: a warning, ids unchanged.
    void locatePointInTriangulation(const BkVector2& p, int ids[3]);

private:
    BkDelaunayTriangulation2d(const BkDelaunayTriangulation2d&) = delete;
    BkDelaunayTriangulation2d& operator=(const BkDelaunayTriangulation2d&) = delete;

    BkInternal::BkDelaunayTriangulationPimpl* mPimpl; ///< owned implementation
};

/// The barycentric weights u, v, w of a, b and c for p. A degenerate triangle is solved after
/// small random perturbations, then as a segment (a zero-length side left out; (1, 0, 0) when
/// all three corners coincide).
void computeBarycentricCoords(const BkVector2& a, const BkVector2& b, const BkVector2& c, const BkVector2& p, QoReal* u,
                              QoReal* v, QoReal* w);

} // namespace Bk

BK_API_END

#endif
