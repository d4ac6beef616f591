/*
 * Feeds seeded random triangle pairs to the intersection, distance, edge-angle and contact-culling
 * kernels. Each round draws six vertices, forces a degenerate shape in half of the rounds, and
 * hands the same vertices and normals to the kernels in turn. The contact buffer lives across
 * rounds, so culling works on what earlier rounds left, while the intersection output is fresh
 * each time. Only counts, the result kind and guard values are asserted, since NaN input has no
 * right answer to compare with.
 */
#include "mesh/CxSODistTriTri.h"
#include "mesh/IxTriangleMeshTriList.h"
#include "mesh/IxTriangleMeshTriangleMesh.h"
#include "mesh/TriTriDist.h"
#include "mesh/TriTriIsctTest.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <limits>
#include <random>

namespace {

// A coordinate as meshes, lists and height fields may hand it over: ordinary, repeated,
// huge, infinite or not a number.
double coordinate(std::mt19937& rng, const double* last)
{
    static const double kOdd[] = {0.0,
                                  1e-300,
                                  1e154,
                                  -1e154,
                                  1e300,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    std::uniform_int_distribution<int> pick(0, 19);
    const int k = pick(rng);
    // Of 20 draws, 0 to 7 pick an odd value and 8 to 11 repeat the previous vertex's coordinate on
    // the same axis. The first vertex has no previous one, so there 8 to 11 fall through to the
    // ordinary range.
    if (k < 8)
        return kOdd[k];
    if (k < 12 && last)
        return *last;
    return std::uniform_real_distribution<double>(-1.0, 1.0)(rng);
}

// Triangles with zero-length edges, collinear or repeated vertices, huge and non-finite
// coordinates go through every triangle-pair kernel: each ends, and writes nothing past the
// caller's arrays.
TEST(TriPairKernels, BadInputSweepEndsWithinTheCallersArrays)
{
    std::mt19937 rng(2024);
    QocContact contacts[14];
    memset(contacts, 0, sizeof contacts);
    QocContact& sentinel = contacts[13];
    // Must follow the memset, which would wipe the marker.
    sentinel.separation = 4242.0;
    QocIntersectResult result;
    memset(&result, 0, sizeof result);
    result.contacts = contacts;
    // Slots 0 to 12 are usable; slot 13 is the sentinel just past them.
    result.contactMaxCount = 13;
    CullInfo cull = {12, 0.01, 0.95};
    for (int n = 0; n < 20000; ++n) {
        lsVec3 v[6];
        for (int k = 0; k < 6; ++k)
            for (int i = 0; i < 3; ++i)
                v[k][i] = coordinate(rng, k > 0 ? &v[k - 1][i] : nullptr);
        // Applied before the normals are computed, so these come from the degenerate shape and may
        // not be finite.
        if (n % 4 == 0)
            v[1] = v[0]; // a repeated vertex
        if (n % 4 == 1)
            v[5] = v[3] + (v[4] - v[3]) * 2.0; // collinear
        const lsVec3 na = (v[1] - v[0]).cross(v[2] - v[0]).normalized();
        const lsVec3 nb = (v[4] - v[3]).cross(v[5] - v[3]).normalized();

        // The guard sits right behind the points, so a write one point too far changes it.
        struct {
            lsVec3 pts[kTriTriIsectMaxPts];
            lsVec3 guard;
        } out;
        out.guard.set(1, 2, 3);
        int count = 0;
        TriTriIsect(v[0].v, v[1].v, v[2].v, v[3].v, v[4].v, v[5].v);
        TriTriIsect(v[0].v, v[1].v, v[2].v, v[3].v, v[4].v, v[5].v, out.pts, 6, count);
        ASSERT_LE(count, (int)kTriTriIsectMaxPts) << n;
        ASSERT_EQ(out.guard, lsVec3(1, 2, 3)) << n;

        CxSODistTriTri s(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &na, &nb, &nb);
        lsVec3 p0, p1;
        s.computeDist(&p0, &p1);
        TriTriDist d(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &na, &nb);
        d.getMinDist(&p0, &p1);
        ASSERT_LE(d.type, (unsigned)TriTriDist::PENETRATION);

        CxTriangleNE t;
        t.SetVertices(&v[0], &v[1], &v[2]);
        t.ComputeAll();
        t.SetEdgeAngles(lsVec3(1, -2, v[3][0]), lsVec3(0, v[4][1], 0.5));
        ValidateNormalForAdjacentTriangle(&t, nb);

        // The count is at most 12 here, by the assertion that ended the last round, so the new
        // contact lands in slot 12 at the furthest.
        v[3].get(contacts[result.contactCount].position);
        nb.get(contacts[result.contactCount].normal);
        contacts[result.contactCount].separation = v[4][2];
        CullContacts(&result, &cull, 12);
        ASSERT_LE(result.contactCount, 12) << n;
        ASSERT_EQ(sentinel.separation, 4242.0) << n;
    }
}

} // namespace
