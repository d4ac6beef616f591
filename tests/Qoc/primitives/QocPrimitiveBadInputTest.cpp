// Zero, negative and non-finite dimensions and transforms through every type operation and ray:
// the records store them unchecked, and nothing may crash, hang or read out of bounds.

#include "MessageCapture.h"
#include "QocFramework.h"
#include "QocCylinderHoleCylinder.h"
#include "QocCylinderSphere.h"
#include "QocMovingBoxBox.h"
#include "QocPrimitives.h"
#include "Qoc/primitives/PrimitiveTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Callback for the triangle list under test. It offers no triangles, so the list's two ray
// functions are expected to return 0 whatever the segment is.
int emptySegments(QocModelPair*, const QoReal*, const QoReal*, QocTriangleList* l)
{
    l->triangleCount = -7; // a negative count reads as none
    return 0;
}

double pick(std::mt19937& rng)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const double special[] = {0.0, -1.0, -0.0, 1e-300, 1e300, -1e300, inf, -inf, nan};
    std::uniform_int_distribution<int> which(0, 11);
    // Indices 0 to 8 choose a special value and 9 to 11 fall through to an ordinary number in [-3,
    // 3), so about three draws in four are extreme and a round usually mixes both sorts.
    const int k = which(rng);
    if (k < 9)
        return special[k];
    return std::uniform_real_distribution<double>(-3, 3)(rng);
}

} // namespace

TEST(QocPrimitiveBadInput, SeededSweepThroughEveryOperation)
{
    QocDefaultInit();
    QocPrimitivesRegisterTypes();
    MessageCapture quiet; // the cone's point test and the box ray's inside warning
    // Dimensions, matrix entries and vectors are drawn from this one generator. Adding or removing
    // a draw changes the inputs of whatever follows it.
    std::mt19937 rng(99);
    for (int round = 0; round < 300; ++round) {
        const double a = pick(rng), b = pick(rng), c = pick(rng);
        // The order matters: the calls after the loop pick the box, cylinder and capsule by the
        // indices 2, 3 and 5, and the triangle list must stay last because back() is cast to its
        // record type.
        std::vector<QocGeometryID> kinds = {QocPlaneCreate(),
                                            QocSphereCreate(a),
                                            QocBoxCreate(a, b, c),
                                            QocCylinderCreate(a, b),
                                            QocConeCreate(a, b, c),
                                            QocCapsuleCreate(a, b),
                                            QocSphereHoleCreate(a),
                                            QocBoxHoleCreate(a, b, c),
                                            QocCylinderHoleCreate(a, b),
                                            QocTriangleListCreate2(a, b, c, nullptr, nullptr, emptySegments)};
        ((QocTriangleList*)kinds.back())->mGridSize = pick(rng);
        // A caller-owned list for the ray results. Its storage is the two-element buffer below,
        // and triangleMaxCount has to match that size because it is what states the capacity.
        QocTriangleList scratch;
        QocTriangleListInit(&scratch);
        QocUserTriangle buffer[2];
        scratch.triangleList = buffer;
        scratch.triangleMaxCount = 2;

        QoMatrix4 tm;
        // Two rounds in three use a proper rigid transform, so that bad dimensions meet a sound
        // matrix. Rounds 0, 3, 6 and so on fill the sixteen entries, last column included, with
        // arbitrary picks.
        if (round % 3)
            primtest::randomTransform(rng, tm);
        else
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    tm[i][j] = pick(rng);
        QoReal d[3] = {pick(rng), pick(rng), pick(rng)}, s[3] = {pick(rng), pick(rng), pick(rng)},
               e[3] = {pick(rng), pick(rng), pick(rng)};
        // The outputs of these calls are deliberately not compared, since no sensible answer
        // exists for such input. The check is that each call returns.
        for (QocGeometryID g : kinds) {
            QoReal lo[3], hi[3], bounds[6], xy[4], centre[3], radius, point[3], inertia[3][3], volume;
            QoMatrix4 rel;
            QocGeometryGetAABB(g, tm, lo, hi, bounds);
            QocGeometryGetXYAABB(g, tm, xy);
            QocGeometryGetBSphere(g, centre, &radius);
            QocGeometryMaximumPoint(g, tm, d, point);
            QocGeometryGetMassProperties(g, rel, inertia, &volume);
            QocGeometryGetPointInVolume(g, tm, s);
            QocModel m = primtest::model(g, tm);
            QocLineSegIntersectResult r = {};
            // The list rays take their scratch list, model and triangle index from the result
            // record, so these are set before the kind is known.
            r.userTriangleList = &scratch;
            r.model = &m;
            r.index = 0;
            // Each ray function is meant for one kind of record, so the id decides which may be
            // called with this geometry.
            const QoI16 id = g->mID;
            if (id == kQocGeometryPlane)
                IxPlaneLineSegment(&m, s, e, &r, nullptr);
            if (id == kQocGeometrySphere)
                IxSphereLineSegment(&m, s, e, &r, nullptr);
            if (id == kQocGeometryBox)
                IxBoxLineSegment(&m, s, e, &r, nullptr);
            if (id == kQocGeometryCylinder)
                IxCylinderLineSegment(&m, s, e, &r, nullptr);
            if (id == kQocGeometryTriangleList) {
                EXPECT_EQ(IxTriangleListLineSegment(&m, s, e, &r, nullptr), 0);
                EXPECT_EQ(IxTriangleListTriangleLineSegment(&m, s, e, 0, &r), 0);
            }
        }
        // Here s serves as the output point. That is fine only because the rays above have already
        // used it as their start.
        QocCylinderMaximumPointLocal(kinds[3], d, s);
        QocCapsuleMaximumPointLocal(kinds[5], d, s);
        QocBoxMaximumPointLocal(kinds[2], d, s);

        QoReal T, sep, n[3], pos[3], roc, angles[2];
        QoI16 dims;
        // The dimensions are reused as half extents, so these too may be negative, infinite or
        // NaN, as may the time step passed below.
        const QoReal h[3] = {a, b, c};
        MovingBoxBoxIntersect(h, tm, d, h, tm, e, pick(rng), &T, nullptr);
        OverlapCylSphere(&sep, n, pos, &dims, &roc, pick(rng), a, b, c, d);
        FindHPoint2(a, b, c, pick(rng), pick(rng), pick(rng), angles);
        for (QocGeometryID g : kinds)
            QocGeometryDestroy(g);
    }
}
