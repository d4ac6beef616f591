#ifndef BK_BSPLINE_H
#define BK_BSPLINE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// Sampling of a uniform cubic B-spline through a control polygon, for laying
/// out points along a path.

#include "Bk/BkArray.h"
#include "Bk/BkReal.h"
#include "Bk/BkVector3.h"

namespace Bk {

/// Empties outPoints and appends lod samples on each of the n + 1 spans of the
/// uniform cubic B-spline of the n control points, the ends clamped (the first
/// and last control points repeat), with lod = wantedPoints / (n + 1) raised to
/// 2 with a warning when smaller. So the result has (n + 1) * lod points, which
/// may be fewer than wantedPoints. Fewer than 3 control points, or wantedPoints
/// not above n, fail an assertion and give no point.
void CreateBSpline(const BkArray<BkVector3>& controlPoints, unsigned int wantedPoints, BkArray<BkVector3>& outPoints);

} // namespace Bk

BK_API_END

#endif
