// qhull's memory hooks: every block qhull takes through qh_malloc comes from the memory table
// and goes back to it, and blocks qhull took from the C library never reach the table.

#include "CnvPolyhedron.h"

#include "Bk/BkDelaunayTriangulation2d.h"
#include "CountingMemoryTable.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <math.h>

#include <array>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::array<double, 3>> spherePoints(int n)
{
    std::vector<std::array<double, 3>> p;
    // A golden-angle spiral: n distinct points of the unit sphere, all on the hull.
    for (int i = 0; i < n; ++i) {
        const double z = 1 - (2 * i + 1.0) / n;
        const double r = sqrt(1 - z * z);
        const double phi = i * 2.399963229728653;
        p.push_back({r * cos(phi), r * sin(phi), z});
    }
    return p;
}

CnvPolyhedron* hullOf(std::vector<std::array<double, 3>>& p)
{
    return cnvComputeHull(static_cast<int>(p.size()), reinterpret_cast<double(*)[3]>(p.data()), CNV_ANGULAR, nullptr);
}

} // namespace

TEST(CnvQhullHooks, HullBuildBalancesTheTable)
{
    std::vector<std::array<double, 3>> points = spherePoints(300);
    CountingMemoryTable table;
    CnvPolyhedron* p = hullOf(points);
    ASSERT_NE(p, nullptr);
    cnvFreeHull(p);
    EXPECT_GT(table.creations(), 0);
    EXPECT_EQ(table.creations(), table.destructions());
    EXPECT_EQ(table.liveBlocks(), 0u);
    EXPECT_EQ(table.foreignDestroys(), 0) << "a block the table did not make reached its destroy entry";
}

TEST(CnvQhullHooks, TriangulationRoutesQhullsBlocksThroughTheTable)
{
    std::vector<Bk::BkVector2> points;
    for (int i = 0; i < 200; ++i) {
        points.push_back(Bk::BkVector2(cos(i * 2.4) * sqrt(i), sin(i * 2.4) * sqrt(i)));
    }
    CountingMemoryTable table;
    {
        Bk::BkDelaunayTriangulation2d triangulation;
        const long beforeBuild = table.creations();
        ASSERT_TRUE(triangulation.build(points.size(), points.data()));
        // The build itself takes one block, the qhull context; every other one is qhull's.
        EXPECT_GT(table.creations() - beforeBuild, 1);
    }
    EXPECT_EQ(table.creations(), table.destructions());
    EXPECT_EQ(table.liveBlocks(), 0u);
    EXPECT_EQ(table.foreignDestroys(), 0);
}

TEST(CnvQhullHooks, EveryFailedAllocationGivesNullAndLeavesNothing)
{
    std::vector<std::array<double, 3>> corners;
    for (int i = 0; i < 8; ++i) {
        corners.push_back({i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.0 : -1.0});
    }
    long needed;
    {
        CountingMemoryTable table;
        CnvPolyhedron* p = hullOf(corners);
        ASSERT_NE(p, nullptr);
        needed = table.attempts();
        cnvFreeHull(p);
    }
    ASSERT_GT(needed, 10);
    for (long k = 1; k <= needed; ++k) {
        CountingMemoryTable table(k);
        MessageCapture messages;
        testing::internal::CaptureStderr();
        CnvPolyhedron* p = hullOf(corners);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(p, nullptr) << "allocation " << k << " of " << needed << " failed";
        cnvFreeHull(p);
        EXPECT_NE(messages.text().find("cnvComputeHull: qhull terminated with errorcode "), std::string::npos) << k;
        EXPECT_EQ(table.liveBlocks(), 0u) << "allocation " << k << " of " << needed << " failed";
        EXPECT_EQ(table.foreignDestroys(), 0) << k;
    }
}

// Every build has its own qhull context, so hulls can be built on several threads at once;
// the hooks' record of the table's blocks is shared and locked.
TEST(CnvQhullThreaded, HullsBuildOnTwoThreadsAtOnce)
{
    std::vector<std::array<double, 3>> points = spherePoints(200);
    std::atomic<int> built(0);
    auto work = [&]() {
        for (int i = 0; i < 20; ++i) {
            CnvPolyhedron* p = hullOf(points);
            if (p && p->vertices.n == 200) {
                ++built;
            }
            cnvFreeHull(p);
        }
    };
    std::thread a(work);
    std::thread b(work);
    a.join();
    b.join();
    EXPECT_EQ(built.load(), 40);
}
