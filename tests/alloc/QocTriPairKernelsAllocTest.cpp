/*
 * Runs the triangle-pair kernels and the contact culling on 3,000 random pairs with the allocation
 * counter on throughout, so even the first calls must allocate nothing. Results are summed into
 * one number, which ties the calls to a final check. The contact result carries over from one pair
 * to the next, so culling also works on a filled array.
 */
#include <gtest/gtest.h>

#include <string.h>

#include <random>

#include "AllocCount.h"
#include "Qoc/mesh/TriPairTestSupport.h"
#include "mesh/CxSODistTriTri.h"
#include "mesh/IxTriangleMeshTriList.h"
#include "mesh/IxTriangleMeshTriangleMesh.h"
#include "mesh/TriTriDist.h"
#include "mesh/TriTriIsctTest.h"

// The triangle-pair kernels run for every candidate pair of every mesh query: on crossing,
// disjoint and coplanar pairs alike they work on the caller's stack and allocate nothing.
TEST(QocTriPairKernelsAlloc, KernelsAllocateNothing)
{
    std::mt19937 rng(76);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    // One slot more than the 12 passed to CullContacts, leaving room for a new candidate beside 12
    // kept contacts.
    QocContact contacts[13];
    memset(contacts, 0, sizeof contacts);
    QocIntersectResult result;
    memset(&result, 0, sizeof result);
    result.contacts = contacts;
    result.contactMaxCount = 13;
    CullInfo cull = {12, 0.01, 0.95};
    double sink = 0.0;
    sAllocations = 0;
    sCounting = true;
    for (int n = 0; n < 3000; ++n) {
        lsVec3 a[3], b[3];
        randomTriangle(rng, lsVec3(0, 0, 0), a);
        // Every third pair has its second triangle centred at z = 3, away from the first, which is
        // centred at the origin.
        randomTriangle(rng, lsVec3(u(rng), u(rng), n % 3 == 0 ? 3.0 : u(rng)), b);
        // When n % 3 is 1, all six vertices are flattened to z = 0.25, which makes the pair
        // exactly coplanar.
        if (n % 3 == 1)
            for (int k = 0; k < 3; ++k)
                a[k][2] = b[k][2] = 0.25;
        const TrianglePair p(a, b);
        lsVec3 pts[kTriTriIsectMaxPts];
        int count = 0;
        sink += TriTriIsect(a[0].v, a[1].v, a[2].v, b[0].v, b[1].v, b[2].v);
        sink += TriTriIsect(a[0].v, a[1].v, a[2].v, b[0].v, b[1].v, b[2].v, pts, 6, count);
        CxSODistTriTri s(&p.a[0], &p.a[1], &p.a[2], &p.b[0], &p.b[1], &p.b[2], &p.na, &p.nb, &p.nb);
        sink += s.process();
        TriTriDist d(&p.a[0], &p.a[1], &p.a[2], &p.b[0], &p.b[1], &p.b[2], &p.na, &p.nb);
        sink += d.getMinDist();
        CxTriangleNE t;
        t.SetVertices(&p.a[0], &p.a[1], &p.a[2]);
        t.ComputeAll();
        t.flatten();
        sink += ValidateNormalForAdjacentTriangle(&t, p.nb);
        // The candidate is written at index contactCount, just past the kept contacts, before
        // CullContacts sees it. This needs the count to be at most 12 on entry.
        p.na.get(contacts[result.contactCount].normal);
        ((a[0] + b[0]) * 0.5).get(contacts[result.contactCount].position);
        sink += CullContacts(&result, &cull, 12);
    }
    sCounting = false;
    EXPECT_EQ(sAllocations.load(), 0);
    EXPECT_NE(sink, 0.0);
}
