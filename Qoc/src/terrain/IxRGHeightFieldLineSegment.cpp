// The height field's first-hit ray: walk the cells under the segment's x-y shadow from where it
// enters the grid, testing each cell's two triangles.

#include "QocInteractions.h"
#include "QocLineSegIntersect.h"
#include "QocModel.h"
#include "math/lsTransform.h"
#include "terrain/IxRGHeightFieldLineSegment.h"

#include <math.h>

namespace {

// One tolerance in three roles: the smallest usable plane or cross product, the slack on triangle
// weights, and the nudge past the grid border where the walk starts.
const QoReal kEps = 1e-14;

QoReal cross2(QoReal ax, QoReal ay, QoReal bx, QoReal by) { return ax * by - ay * bx; }

bool insideRect(QoReal xmin, QoReal xmax, QoReal ymin, QoReal ymax, const QoReal* p)
{
    return p[0] >= xmin && p[0] <= xmax && p[1] >= ymin && p[1] <= ymax;
}

// The rectangle's sides in order bottom, right, top, left, as (ax, ay, bx, by).
void rectSides(QoReal xmin, QoReal xmax, QoReal ymin, QoReal ymax, QoReal sides[4][4])
{
    const QoReal s[4][4] = {
        {xmin, ymin, xmax, ymin}, {xmax, ymin, xmax, ymax}, {xmax, ymax, xmin, ymax}, {xmin, ymax, xmin, ymin}};
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 4; ++c)
            sides[k][c] = s[k][c];
}

bool crossesSide(const QoReal side[4], const QoReal* p0, const QoReal* p1, QoReal& t)
{
    return IxLinesegLineseg2D(p0[0], p0[1], p1[0], p1[1], side[0], side[1], side[2], side[3], t);
}

// The segment o–e against one triangle a, b, c with upward plane normal n: the hit parameter
// through a, then the x-y containment of the hit point.
bool hitTriangle(const lsVec3& a, const lsVec3& b, const lsVec3& c, const lsVec3& n, const lsVec3& o, const lsVec3& e,
                 lsVec3& q)
{
    // The plane through a is n·(x − a) = 0, so putting x = o + λd into it gives λ. The length of n
    // cancels, so n need not be a unit vector. With a level triangle at height 2 and a segment
    // falling from z = 5 to z = 1, λ = −3 / −4 = 0.75. The sign of den is not tested, so hits from
    // below count too.
    const lsVec3 d = e - o;
    const QoReal den = n.dot(d);
    if (!(fabs(den) > kEps))
        return false;
    const QoReal lambda = n.dot(a - o) / den;
    // Written as a negated range so that a NaN is rejected as well.
    if (!(lambda >= 0.0 && lambda <= 1.0))
        return false;
    q = o + d * lambda;
    return IsInsideTri(a.ptr(), b.ptr(), c.ptr(), q.ptr());
}

} // namespace

bool IxLinesegLineseg2D(QoReal p0x, QoReal p0y, QoReal p1x, QoReal p1y, QoReal ax, QoReal ay, QoReal bx, QoReal by,
                        QoReal& t)
{
    const QoReal dx = p1x - p0x, dy = p1y - p0y, fx = bx - ax, fy = by - ay;
    // With d = p1 − p0, f = b − a and g = a − p0, the crossing solves s·d = g + u·f, and crossing
    // both sides with f or d isolates s or u. For (0, 0)–(4, 0) against (1, −1)–(1, 1), den = 8, s
    // = 2/8 = 0.25 and u = 4/8 = 0.5. t is written only on a crossing.
    const QoReal den = cross2(dx, dy, fx, fy);
    if (!(fabs(den) >= kEps))
        return false;
    const QoReal gx = ax - p0x, gy = ay - p0y;
    const QoReal s = cross2(gx, gy, fx, fy) / den, u = cross2(gx, gy, dx, dy) / den;
    if (!(s >= 0.0 && s <= 1.0 && u >= 0.0 && u <= 1.0))
        return false;
    t = s;
    return true;
}

bool IxLinesegRect(QoReal xmin, QoReal xmax, QoReal ymin, QoReal ymax, const QoReal* p0, const QoReal* p1, QoReal& t)
{
    QoReal sides[4][4], ts;
    rectSides(xmin, xmax, ymin, ymax, sides);
    // A segment parallel to z has a single point as its shadow, which crosses no side; this inside
    // test is what accepts it.
    if (insideRect(xmin, xmax, ymin, ymax, p0)) {
        t = 0.0;
        if (insideRect(xmin, xmax, ymin, ymax, p1))
            return true;
        for (int k = 0; k < 4; ++k)
            if (crossesSide(sides[k], p0, p1, ts))
                return true;
        return false;
    }
    // From outside, the smallest side parameter is the entry. For x and y in 0..10, the shadow
    // (−5, 5)–(15, 5) crosses the left side at 0.25 and the right at 0.75, so t = 0.25.
    t = 1.0;
    for (int k = 0; k < 4; ++k)
        if (crossesSide(sides[k], p0, p1, ts) && ts < t)
            t = ts;
    return t < 1.0;
}

bool IxLinesegTile(QoReal xmin, QoReal xmax, QoReal ymin, QoReal ymax, const QoReal* p0, const QoReal* p1)
{
    if (insideRect(xmin, xmax, ymin, ymax, p0) && insideRect(xmin, xmax, ymin, ymax, p1))
        return true;
    QoReal sides[4][4], ts;
    rectSides(xmin, xmax, ymin, ymax, sides);
    for (int k = 0; k < 4; ++k)
        if (crossesSide(sides[k], p0, p1, ts))
            return true;
    return false;
}

bool IsInsideTri(const QoReal* a, const QoReal* b, const QoReal* c, const QoReal* p)
{
    // u and v are the weights of b and c, and 1 − u − v that of a. Dividing by the signed det
    // makes either winding work. For a = (0, 0), b = (2, 0), c = (0, 2) and p = (1, 0.5), det = 4,
    // u = 0.5 and v = 0.25. The slack keeps a point on the shared diagonal from being lost by both
    // triangles to rounding.
    const QoReal bx = b[0] - a[0], by = b[1] - a[1], cx = c[0] - a[0], cy = c[1] - a[1];
    const QoReal det = cross2(bx, by, cx, cy);
    if (!(fabs(det) >= kEps))
        return false;
    const QoReal px = p[0] - a[0], py = p[1] - a[1];
    const QoReal u = cross2(px, py, cx, cy) / det, v = cross2(bx, by, px, py) / det;
    return u >= -kEps && v >= -kEps && 1.0 - u - v >= -kEps;
}

bool GetTileIndices(const CxRGHeightField_* g, QoReal x, QoReal y, int& i, int& j)
{
    QoReal s, t;
    return CxRGHeightFieldCellUnder(g, x, y, i, j, s, t);
}

bool GetTileCoord(const QocGeometry* geometry, int i, int j, QoReal& xmin, QoReal& xmax, QoReal& ymin, QoReal& ymax,
                  QoReal heights[4])
{
    const CxRGHeightField_* g = reinterpret_cast<const CxRGHeightField_*>(geometry);
    // The walk may propose a cell beyond the grid, so the range tests must come before the
    // disabled lookup and the height reads.
    if (i < 0 || j < 0 || i >= g->m_xNbTiles || j >= g->m_yNbTiles || CxRGHeightFieldGetCellDisabled(g, i, j))
        return false;
    // A cell's upper border and its neighbour's lower border come from the same expression, so
    // adjacent rectangles meet without a gap.
    xmin = g->m_x0 + i * g->m_xIncrement;
    xmax = g->m_x0 + (i + 1) * g->m_xIncrement;
    ymin = g->m_y0 + j * g->m_yIncrement;
    ymax = g->m_y0 + (j + 1) * g->m_yIncrement;
    const int n = g->m_xNbVertices;
    // Heights are stored row by row along x. With n = 5, cell (1, 2) starts at entry 11 and its
    // other corners are 12, 17 and 16, going round the cell.
    const QoReal* h = g->m_heightArray + i + j * n;
    heights[0] = h[0];
    heights[1] = h[1];
    heights[2] = h[n + 1];
    heights[3] = h[n];
    return true;
}

bool IxLineseg2Tris(QoReal xmin, QoReal xmax, QoReal ymin, QoReal ymax, const QoReal heights[4], const QoMatrix4 tm,
                    const lsVec3& o, const lsVec3& e, QocLineSegIntersectResult* result)
{
    const lsVec3 A(xmin, ymin, heights[0]), B(xmax, ymin, heights[1]), D(xmax, ymax, heights[2]),
        C(xmin, ymax, heights[3]);
    // The lower triangle is tested first and wins even when the segment reaches the upper one
    // earlier, which can happen only for a segment coming from below.
    lsVec3 n = (B - A).cross(C - A), q;
    int k = 0;
    if (!hitTriangle(A, B, C, n, o, e, q)) {
        n = (D - B).cross(C - B);
        k = 1;
        if (!hitTriangle(B, D, C, n, o, e, q))
            return false;
    }
    const lsTransform& T = lsTransformFrom(tm);
    // The normal keeps the triangle's own winding and is not turned towards the segment's start,
    // so a hit from below reports the same normal as one from above.
    const lsVec3 position = T.transform(q), normal = T.transformWithoutTranslate(n.normalized());
    for (int c = 0; c < 3; ++c) {
        result->position[c] = position[c];
        result->normal[c] = normal[c];
    }
    // Measured between local points, so it equals the world distance only while tm preserves
    // lengths.
    result->distance = (o - q).norm();
    result->index = k;
    return true;
}

int IxRGHeightFieldLineSegment(QocModelID m, QoReal orig[3], QoReal dest[3], QocLineSegIntersectResult* result,
                               Bk::BkLineSegIntersectSub*)
{
    result->model = m;
    const QocGeometry* geometry = QocModelGetGeometry(m);
    const CxRGHeightField_* g = reinterpret_cast<const CxRGHeightField_*>(geometry);
    const QoVector4* tm = QocModelGetTransformPtr(m);
    const lsTransform& T = lsTransformFrom(tm);
    const lsVec3 o = T.inverseTransform(lsVec3(orig)), e = T.inverseTransform(lsVec3(dest));
    if (fmax(o[2], e[2]) < g->m_zMin || fmin(o[2], e[2]) > g->m_zMax)
        return 0;

    QoReal t;
    if (!IxLinesegRect(g->m_x0, g->m_x0 + g->m_xLength, g->m_y0, g->m_y0 + g->m_yLength, o.ptr(), e.ptr(), t))
        return 0;
    const lsVec3 d = e - o;
    const QoReal sx = d[0] >= 0.0 ? 1 : -1, sy = d[1] < 0.0 ? -1 : 1;
    int i, j;
    QoReal xmin, xmax, ymin, ymax, h[4];
    // The nudge is there because an entry point computed on the border can round to just outside
    // the grid, where no cell is found.
    if (!GetTileIndices(g, o[0] + (t + kEps) * d[0], o[1] + (t + kEps) * d[1], i, j) ||
        !GetTileCoord(geometry, i, j, xmin, xmax, ymin, ymax, h))
        return 0;

    // Each step moves one cell along x, along y or both, in the segment's direction, to a cell
    // its shadow touches: the walk ends within the grid's cell count.
    const int steps[3][2] = {{(int)sx, 0}, {0, (int)sy}, {(int)sx, (int)sy}};
    for (;;) {
        // Cells are visited in the order the shadow crosses them, so the first cell with a hit
        // ends the search.
        if (IxLineseg2Tris(xmin, xmax, ymin, ymax, h, tm, o, e, result)) {
            // Adds the cell's part to the 0 or 1 already stored. With 5 vertices along x, the
            // upper triangle of cell (1, 2) becomes 2·(2·4 + 1) + 1 = 19.
            result->index += 2 * (j * (g->m_xNbVertices - 1) + i);
            return 1;
        }
        bool moved = false;
        for (int s = 0; s < 3 && !moved; ++s) {
            const int ni = i + steps[s][0], nj = j + steps[s][1];
            // The ranges and heights are overwritten even when the shadow test then refuses the
            // candidate. They are read again only after a move, when they belong to the new cell.
            if (GetTileCoord(geometry, ni, nj, xmin, xmax, ymin, ymax, h) &&
                IxLinesegTile(xmin, xmax, ymin, ymax, o.ptr(), e.ptr())) {
                i = ni;
                j = nj;
                moved = true;
            }
        }
        if (!moved)
            return 0;
    }
}

void QocRGHeightFieldLineSegmentRegisterInteraction()
{
    QocLineSegRegisterInteraction(kQocGeometryRGHeightField, IxRGHeightFieldLineSegment);
}
