// A sphere (model 1) against a height field (model 2). A request for one contact slides a point
// over the field's smooth, interpolated surface to the foot of the centre; otherwise every
// triangle under the sphere is tested, and a centre sunk below the surface with no triangle
// contact gets one contact straight up.

#include "terrain/QocRGHeightFieldContacts.h"

#include <math.h>

#include "QocSphere.h"
#include "frame/QocPairRules.h"
#include "primitives/QocPairSupport.h"

namespace {

const QoI16 kFaceDims = 0x0203, kEdgeDims = 0x0103, kDeepDims = 0x0201;

// The closest point to c on the segment a + u·e, u in [0, 1].
lsVec3 closestOnSegment(const lsVec3& c, const lsVec3& a, const lsVec3& e)
{
    const QoReal ee = e.dot(e);
    QoReal u = ee > 0.0 ? (c - a).dot(e) / ee : 0.0;
    u = u < 0.0 ? 0.0 : (u > 1.0 ? 1.0 : u);
    return a + e * u;
}

// The height of vertex (i, j), with a neighbour outside the grid mirrored through the vertex
// across from it: the central difference then equals the one-sided one.
QoReal heightAt(const CxRGHeightField_* g, int i, int j) { return g->m_heightArray[i + j * g->m_xNbVertices]; }

// The central-difference gradient at vertex (i, j).
void vertexGradient(const CxRGHeightField_* g, int i, int j, QoReal& gx, QoReal& gy)
{
    const QoReal h = heightAt(g, i, j);
    const bool left = i > 0, right = i<g->m_xNbVertices - 1, down = j> 0, up = j < g->m_yNbVertices - 1;
    const QoReal hr = right ? heightAt(g, i + 1, j) : 2.0 * h - heightAt(g, i - 1, j);
    const QoReal hl = left ? heightAt(g, i - 1, j) : 2.0 * h - hr;
    const QoReal hu = up ? heightAt(g, i, j + 1) : 2.0 * h - heightAt(g, i, j - 1);
    const QoReal hd = down ? heightAt(g, i, j - 1) : 2.0 * h - hu;
    gx = (hr - hl) / (2.0 * g->m_xIncrement);
    gy = (hu - hd) / (2.0 * g->m_yIncrement);
}

// One coordinate of the smooth mode's point: inside [origin, origin + length − 1e-7]. Far from
// the origin 1e-7 is below the spacing of the reals and the bound rounds onto the far border (or,
// through the rounding of its offset, just past it): the grid lookup then takes the last cell.
QoReal clampInside(QoReal v, QoReal origin, QoReal length)
{
    const QoReal hi = origin + length - 1e-7;
    if (!(v < hi))
        v = hi;
    if (!(v > origin))
        v = origin;
    return v;
}

// The smooth mode's state: the centre c in the field's frame and the surface point p.
struct SmoothFoot {
    const CxRGHeightField_* g;
    lsVec3 c, p;
    QoReal gx = 0.0, gy = 0.0;

    // p's x and y clamped inside the grid, the gradient and height there; false off the grid.
    bool evaluate(QoReal x, QoReal y)
    {
        p[0] = clampInside(x, g->m_x0, g->m_xLength);
        p[1] = clampInside(y, g->m_y0, g->m_yLength);
        return computeInterpolatedGradientAndHeight(g, p[0], p[1], gx, gy, p[2]);
    }
    // Steepest-ascent steps within the tangent plane toward the centre's foot, at most 5.
    bool converge(QoReal r)
    {
        if (!evaluate(c[0], c[1]))
            return false;
        const QoReal eps = (r / 5.0) * (r / 5.0);
        QoReal previous = 0.0;
        for (int iteration = 1;; ++iteration) {
            const QoReal g2 = gx * gx + gy * gy;
            if (g2 <= 1e-5)
                return true;
            const QoReal gl = sqrt(g2);
            const lsVec3 u = qochf::unitOrZero(lsVec3(gx / gl, gy / gl, gl));
            const QoReal step = (c - p).dot(u);
            p += u * step;
            if (iteration == 5 || (previous - step) * (previous - step) <= eps)
                return true;
            previous = step;
            if (!evaluate(p[0], p[1]))
                return false;
        }
    }
};

// The one contact of the smooth mode: the converged foot p and the direction from it to the
// centre; false when the depth does not exceed the tolerance or, without the extended box, the
// sphere reaches deeper than the surface's thickness.
bool smoothContact(const qochf::PairFrames& f, const lsVec3& c, QoReal r, QoReal tolerance, QocIntersectResult* result)
{
    SmoothFoot foot{f.field, c, lsVec3(0.0, 0.0, 0.0)};
    if (!foot.converge(r))
        return false;
    const lsVec3 v = c - foot.p;
    const QoReal dist = v.norm();
    lsVec3 n = dist != 0.0 ? v / dist : v;
    QoReal depth = r - dist;
    if (foot.p[2] > c[2]) {
        // The centre lies below the surface: the whole way back up.
        depth = 2.0 * r - depth;
        n = -n;
    }
    if (!(depth > tolerance) ||
        (!f.field->m_useExtendedBoundingBox && !(depth - 2.0 * r < f.field->m_surfaceThickness)))
        return false;
    const lsVec3 nW = f.fieldTM->transformWithoutTranslate(n);
    qocpair::writeContact(&result->contacts[0], f.fieldTM->transform(foot.p), nW, -depth, kFaceDims, 1, -1, -1);
    nW.get(result->normal);
    result->contactCount = 1;
    return true;
}

// The triangle mode: each triangle under the sphere, its neighbour angles flattened. Returns 1
// on a touch test's first hit (counts 0), else 0 with the contacts counted in the result.
int triangleContacts(const qochf::PairFrames& f, const qochf::CellWindow& w, const lsVec3& c, QoReal r, bool touchOnly,
                     QocIntersectResult* result)
{
    const CxRGHeightField_* g = f.field;
    const int capacity = qochf::capacityOf(result);
    bool touched = false;
    qochf::forEachEnabledCell(g, w, [&](int i, int j) {
        for (int k = 0; k < 2 && result->contactCount < capacity; ++k) {
            lsVec3 q[3];
            CxTriangleNE tri;
            qochf::loadTriangle(g, i, j, k, nullptr, tri, q);
            tri.flatten();
            QocContact* out = &result->contacts[result->contactCount];
            if (!CxCollideSphereTriangle(c, r, tri, f.fieldTM, out))
                continue;
            if (touchOnly) {
                touched = true;
                return false;
            }
            // Without the extended box the sphere's far side must stay within the thickness.
            if (!g->m_useExtendedBoundingBox && !(2.0 * r + out->separation > -g->m_surfaceThickness))
                continue;
            for (int a = 0; a < 3; ++a)
                result->normal[a] += out->normal[a];
            out->indexElement2 = tri.mIndex;
            ++result->contactCount;
        }
        return result->contactCount < capacity;
    });
    if (touched)
        qocpair::clearCounts(result);
    return touched ? 1 : 0;
}

// The centre sunk below the surface with no triangle contact: one contact at the surface over
// it with the field's up axis. 1 when made (or touched), else 0.
int sunkCentreContact(const qochf::PairFrames& f, const lsVec3& c, QoReal r, bool touchOnly, QocIntersectResult* result)
{
    QoReal h;
    if (!CxRGHeightFieldGetHeightAtLocal(f.field, c[0], c[1], h) || !qochf::belowSurface(f.field, c[2] - r - h))
        return 0;
    if (touchOnly)
        return 1;
    const lsVec3 up = f.fieldTM->axis(2);
    qocpair::writeContact(&result->contacts[0], f.fieldTM->transform(lsVec3(c[0], c[1], h)), up, c[2] - r - h,
                          kDeepDims, 1, -1, -1);
    up.get(result->normal);
    result->contactCount = 1;
    return 1;
}

} // namespace

bool CxCollideSphereTriangle(const lsVec3& c, QoReal r, const CxTriangleNE& tri, const lsTransform* tm, QocContact* out)
{
    const lsVec3& n = tri.mNormal;
    const QoReal d = n.dot(c - tri.v(0));
    if (d > r)
        return false;
    bool inside = true;
    for (int k = 0; k < 3 && inside; ++k)
        inside = n.cross(tri.mEdge[k]).dot(c - tri.v(k)) >= 0.0;
    lsVec3 at;
    QoReal depth;
    QoI16 dims;
    if (inside && r - d > 0.0) {
        at = c - n * d;
        depth = r - d;
        dims = kFaceDims;
    } else {
        QoReal best = -1.0;
        for (int k = 0; k < 3; ++k) {
            const lsVec3 q = closestOnSegment(c, tri.v(k), tri.mEdge[k]);
            const QoReal dist = (c - q).norm();
            if (best < 0.0 || dist < best) {
                best = dist;
                at = q;
            }
        }
        depth = r - best;
        if (!(depth > 0.0))
            return false;
        dims = kEdgeDims;
    }
    const lsVec3 position = tm ? tm->transform(at) : at;
    const lsVec3 normal = tm ? tm->transformWithoutTranslate(n) : n;
    qocpair::writeContact(out, position, normal, -depth, dims, 0, -1, -1);
    return true;
}

bool computeInterpolatedGradientAndHeight(const CxRGHeightField_* g, QoReal x, QoReal y, QoReal& gx, QoReal& gy,
                                          QoReal& h)
{
    int i, j;
    QoReal s, t;
    if (!CxRGHeightFieldCellUnder(g, x, y, i, j, s, t))
        return false;
    // The triangle's corners: lower A (i, j), B (i+1, j), C (i, j+1); upper B, D (i+1, j+1), C.
    const bool lower = s + t <= 1.0;
    const int order[2][3][2] = {{{i, j}, {i + 1, j}, {i, j + 1}}, {{i + 1, j}, {i + 1, j + 1}, {i, j + 1}}};
    QoReal val[3][3]; // per corner: gx, gy, h
    for (int v = 0; v < 3; ++v) {
        const int vi = order[lower ? 0 : 1][v][0], vj = order[lower ? 0 : 1][v][1];
        vertexGradient(g, vi, vj, val[v][0], val[v][1]);
        val[v][2] = heightAt(g, vi, vj);
    }
    QoReal out[3];
    for (int q = 0; q < 3; ++q)
        out[q] = lower ? val[0][q] + (val[1][q] - val[0][q]) * s + (val[2][q] - val[0][q]) * t
                       // B + C − D + (D − C)·s + (D − B)·t with B, D, C the first, second, third.
                       : val[0][q] + val[2][q] - val[1][q] + (val[1][q] - val[2][q]) * s + (val[1][q] - val[0][q]) * t;
    gx = out[0];
    gy = out[1];
    h = out[2];
    return true;
}

bool SphereRGHeightFieldFn(QocIntersectResult* result, QocModel* model1, QocModel* model2, QoReal tolerance, void*)
{
    qochf::clearResult(result);
    const qochf::PairFrames f(model1, model2);
    const QoReal r = QocSphereGetRadius(f.primitive);
    const lsVec3 c = f.primitiveInField.t();
    qochf::CellWindow w;
    if (!CxRGHeightFieldFindIndicesOfInterest(f.field, c.ptr(), r, w.ix0, w.ix1, w.iy0, w.iy1))
        return false;
    // Nothing to meet when every corner of the window's cells lies below the sphere.
    bool anyHigh = false;
    for (int j = w.iy0; j <= w.iy1 && !anyHigh; ++j)
        for (int i = w.ix0; i <= w.ix1 && !anyHigh; ++i)
            anyHigh = !(heightAt(f.field, i, j) < c[2] - r);
    if (!anyHigh)
        return false;

    const uint64_t requestMax = qochf::contactRoom(result);
    const bool touchOnly = requestMax == 0;
    if (requestMax == 1) {
        smoothContact(f, c, r, tolerance, result);
    } else {
        if (triangleContacts(f, w, c, r, touchOnly, result))
            return true;
        if (result->contactCount == 0 && sunkCentreContact(f, c, r, touchOnly, result) && touchOnly)
            return true;
    }
    qochf::checkBuffer(gQocSphereRGHeightFieldContactBufferSize, result->contactCount, qochf::capacityOf(result),
                       "SphereHeightField");
    if (result->contactCount >= 2)
        qochf::normaliseResultNormal(result);
    return result->contactCount >= 1;
}

int QocSphereRGHeightFieldIntersect(QocModelPair* p, QocIntersectResult* result)
{
    return qochf::runOnScratch(p, result, gQocSphereRGHeightFieldContactBufferSize, SphereRGHeightFieldFn);
}

QoBool QocSphereRGHeightFieldRegisterInteraction()
{
    return qocpair::registerPair(QocSphereGetTypeId(), CxRGHeightFieldGetTypeId(), QocSphereRGHeightFieldIntersect,
                                 nullptr);
}
