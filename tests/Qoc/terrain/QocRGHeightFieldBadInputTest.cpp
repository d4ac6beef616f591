// Host-given heights and options: small or negative vertex counts, zero, negative and broken
// increments, NaN and infinite heights, transforms and query points. Every query runs; the
// sanitizers see any read outside the arrays or any undefined conversion.

#include "QoPool.h"
#include "QocBox.h"
#include "QocCapsule.h"
#include "QocCylinder.h"
#include "QocFramework.h"
#include "QocInteractions.h"
#include "QocLineSegIntersect.h"
#include "QocPrimitives.h"
#include "QocSphere.h"
#include "QocTriangleList.h"
#include "Qoc/terrain/HeightFieldTestSupport.h"
#include "math/QocPyramid.h"
#include "terrain/QocRGHeightFieldPyramid.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>
#include <random>

namespace {

// Builds 300 random height fields from one seed and puts each through eight rounds of height,
// bounds, segment, distance, contact and pyramid queries. Few results are checked: the field must
// exist, and contact and triangle counts must stay within their limits. The primitives, contact
// pool, contact array and triangle list are shared by all rounds, while each field and its heights
// live for one iteration. Type and interaction registration has to come before the first geometry
// is created, and the global buffer sizes are set back before the end.
TEST(QocRGHeightFieldBadInput, SeededSweepThroughEveryQuery)
{
    QocDefaultInit();
    QocPrimitivesRegisterTypes();
    QocRGHeightFieldRegisterType();
    QocRGHeightFieldPrimitivesRegisterInteractions();
    QocPrimitiveRGHeightFieldRegisterDistance();
    const QoReal nan = NAN, inf = INFINITY;
    const int counts[] = {-2, 0, 1, 2, 3, 6};
    const QoReal increments[] = {0.0, -1.0, 1e-300, 0.5, 1e300, inf, nan};
    const QoReal values[] = {0.0, 1.0, -3.0, nan, inf, -inf, 1e300, -1e-300};
    const QoReal coords[] = {0.0, 0.7, -1.0, 2.5, 1e12, -1e300, inf, -inf, nan};
    // All random choices draw from this one generator, so adding, removing or reordering a draw
    // changes every case after it.
    std::mt19937 rng(5);
    // Taking the array by reference keeps its length, so sizeof gives the element count; a pointer
    // would not.
    auto pick = [&](const auto& a) { return a[rng() % (sizeof a / sizeof a[0])]; };
    QocGeometryID prims[2] = {QocSphereCreate(0.5), QocBoxCreate(1, 1, 1)};
    // The pair tests' primitives: every kind, of zero size too.
    QocGeometryID pairPrims[8] = {QocSphereCreate(0.5),     QocBoxCreate(1, 0.5, 2), QocCylinderCreate(0.5, 1),
                                  QocCapsuleCreate(0.4, 1), QocSphereCreate(0),      QocBoxCreate(0, 0, 0),
                                  QocCylinderCreate(0, 0),  QocCapsuleCreate(0, 0)};
    // Contact buffer sizes, including a negative one and zero.
    const int sizes[] = {-7, 0, 1, 3, 512};
    QoPool pool;
    QoPoolInit(&pool, 2, 64 * (int)sizeof(QocContact), 8);
    QocContact contacts[8];
    QocTriangleList* list = reinterpret_cast<QocTriangleList*>(QocTriangleListCreate(0, 0, 0, nullptr));
    hftest::Buffer buffer(16);
    for (int n = 0; n < 300; ++n) {
        const int nx = pick(counts), ny = pick(counts);
        // Both counts are tested before multiplying: −2 × −2 would otherwise give 4 heights, and
        // −2 × 3 would wrap to a huge size.
        const size_t size = nx > 0 && ny > 0 ? (size_t)nx * ny : 0;
        std::vector<QoReal> heights(size);
        for (QoReal& h : heights)
            h = rng() % 3 ? 0.1 * (rng() % 20) : pick(values);
        // There is one flag per cell, not per vertex: 6 × 3 vertices give 5 × 2 = 10 flags, and a
        // single row or column gives none. The elements are char because std::vector<bool> packs
        // its bits and has no bool array to pass on.
        std::vector<char> cells(nx > 1 && ny > 1 ? (size_t)(nx - 1) * (ny - 1) : 0);
        // About one field in five has every cell disabled, which independent draws would rarely
        // produce on the larger grids.
        const bool allOff = rng() % 5 == 0;
        for (char& c : cells)
            c = allOff || rng() % 3 == 0;
        hftest::PlacedField f;
        if (rng() % 4 == 0)
            f.tm[3][rng() % 3] = pick(coords);
        f.heights = heights;
        f.field = QocRGHeightFieldCreate(f.heights.data(), cells.empty() ? nullptr : (bool*)cells.data(), nx, ny,
                                         pick(increments), pick(increments), pick(coords), 0.0);
        ASSERT_NE(f.field, nullptr);
        f.model = primtest::model(f.field, f.tm);
        QocRGHeightFieldID g = f.field;
        QocPrimitiveRGHeightFieldSetUpdateAdjacentTrianglesEnabled(g, rng() % 2);
        QocPrimitiveRGHeightFieldSetFlattenHeightFieldLimits(g, rng() % 2);
        QocRGHeightFieldSetUseExtendedBoundingBox(g, rng() % 2);
        QocRGHeightFieldSetSurfaceThickness(g, pick(values));

        for (int q = 0; q < 8; ++q) {
            const QoReal x = pick(coords), y = pick(coords), z = pick(coords);
            QoReal h, a[3], b[3], c[3], lo, hi, box[6], mn[3], mx[3], centre[3], r, point[3];
            QocRGHeightFieldGetHeightAtLocal(g, x, y, &h);
            QocRGHeightFieldGetHeightAndVerticesAtLocal(g, x, y, &h, a, b, c);
            // The order is min x, max x, min y, max y. The ends are drawn independently, so a
            // range may be reversed.
            const QoReal bounds[4] = {x, pick(coords), y, pick(coords)};
            int i0, i1, j0, j1;
            // The four indices start uninitialized, so they are used only when the search reports
            // success.
            if (QocRGHeightFieldFindIndicesOfInterest(g, bounds, &i0, &i1, &j0, &j1))
                QocRGHeightFieldGetIndexRangeMinMaxHeight(g, i0, i1, j0, j1, &lo, &hi);
            const QoReal sphere[3] = {x, y, z};
            CxRGHeightFieldFindIndicesOfInterest(f.record(), sphere, pick(values), i0, i1, j0, j1);
            QocGeometryGetAABB(g, f.tm, mn, mx, box);
            QocGeometryGetBSphere(g, centre, &r);
            const QoReal d[3] = {x, 1.0, -1.0};
            QocGeometryMaximumPoint(g, f.tm, d, point);
            QocGeometryGetPointInVolume(g, f.tm, sphere);

            // The segment runs from z = 3 down to z = −2, passing through the ordinary heights of
            // 0 to 1.9.
            QoReal o[3] = {x, y, 3.0}, e[3] = {pick(coords), pick(coords), -2.0};
            QocLineSegIntersectResult hit = {};
            QocLineSegIntersect(&f.model, o, e, &hit, nullptr);

            QoMatrix4 ptm;
            primtest::identity(ptm);
            ptm[3][0] = x;
            ptm[3][1] = y;
            ptm[3][2] = rng() % 2 ? 1.0 : z;
            QocModel pm = primtest::model(prims[q % 2], ptm);
            QocModelPair pair = {};
            pair.model1 = &pm;
            pair.model2 = &f.model;
            // A maximum of DBL_MAX forces the triangle search, while 0.5 lets a distant pair end
            // with the coarse answer.
            QocDistanceRequest request = {0.0, rng() % 2 ? DBL_MAX : 0.5, 0.0};
            QocDistanceResult result = {};
            QocApproximateDistance(&pair, &request, &result);

            // The four pair tests with the field as model 2, buffer sizes a host may set.
            QocModel prim = primtest::model(pairPrims[rng() % 8], ptm);
            prim.linearVelocity = prim.angularVelocity = QocDefault0Velocity;
            f.model.linearVelocity = f.model.angularVelocity = QocDefault0Velocity;
            prim.mPadding = f.model.mPadding = 0.001;
            QocModelPair contactPair;
            QocModelPairReset(&contactPair, &prim, &f.model);
            QocRequest contactRequest;
            QocRequestInit(&contactRequest);
            // Draws 0 to 8, never more than the contacts array holds; 0 asks only whether the pair
            // touches.
            contactRequest.contactMaxCount = rng() % 9;
            QocHelloWithRequest(&contactPair, &contactRequest);
            // Set again in each round because a buffer that fills doubles its global size, which
            // would otherwise carry over into later rounds.
            gQocBoxRGHeightFieldContactBufferSize = pick(sizes);
            gQocSphereRGHeightFieldContactBufferSize = pick(sizes);
            gQocCylinderRGHeightFieldContactBufferSize = pick(sizes);
            gQocCapsuleRGHeightFieldContactBufferSize = pick(sizes);
            QocIntersectResult contactResult = {};
            contactResult.pair = &contactPair;
            contactResult.contacts = contacts;
            contactResult.contactMaxCount = 8;
            contactResult.contactPool = &pool;
            // A pair may have no intersect function; the zeroed result then still meets the check
            // below.
            if (contactPair.m_intersectFn)
                QocIntersect(&contactPair, &contactResult);
            EXPECT_LE(contactResult.contactCount, 8);
            QocGoodbye(&contactPair);

            QocPyramid p;
            // Half a turn about x points the pyramid's z axis down, so from height 2 a depth of 3
            // ends at z = −1.
            primtest::rotation(p.tm, 1, 0, 0, M_PI, x, y, 2.0);
            p.xmin = p.ymin = -1;
            p.xmax = p.ymax = 1;
            p.zmax = 3;
            // The capacity is 0 to 16, within the 16 triangles the buffer was made for.
            QocTriangleListSetList(&list->m_g, buffer.triangles.data(), 0, (int)(rng() % 17));
            QocPyramidHeightFieldIntersect(&p, &f.model, list);
            EXPECT_LE(list->triangleCount, list->triangleMaxCount);
        }
        // Sets the used field up again in place, with the same counts but no disabled cells.
        QocRGHeightFieldSetParameters(g, f.heights.data(), nullptr, nx, ny, 1.0, 1.0, 0, 0, 0, true, 0);
    }
    QocGeometryDestroy(&list->m_g);
    for (QocGeometryID pgeom : prims)
        QocGeometryDestroy(pgeom);
    for (QocGeometryID pgeom : pairPrims)
        QocGeometryDestroy(pgeom);
    QoPoolTerm(&pool);
    // These globals outlive the test, and other tests expect to start from 512 for boxes and 128
    // for spheres.
    gQocBoxRGHeightFieldContactBufferSize = 512;
    gQocSphereRGHeightFieldContactBufferSize = 128;
    gQocCylinderRGHeightFieldContactBufferSize = 400;
    gQocCapsuleRGHeightFieldContactBufferSize = 128;
    QocTerm();
}

} // namespace
