// The support-function GJK: distances and witness points of separated shapes, the early stop
// without a distance output, Johnson's sub-algorithm on a segment, and per-thread witnesses.

#include "Qoc/primitives/PairTestSupport.h"
#include "convex/QocGjkSupport.h"

#include <thread>

namespace {

class QocGjkSupport : public pairtest::PairFixture {};

TEST_F(QocGjkSupport, SeparatedSpheresGiveTheirGapAndWitnesses)
{
    pairtest::Pair pr(QocSphereCreate(1.0), QocSphereCreate(0.5));
    pairtest::place(pr.tm1, 1, 2, 3);
    pairtest::place(pr.tm2, 4, 2, 3);
    lsVec3 dir, p1, p2;
    QoReal d2 = -1;
    EXPECT_FALSE(GjkSupDistance(&pr.m1, &pr.m2, &dir, false, &p1, &p2, &d2));
    // The gap between the surfaces is 3 − 1 − 0.5.
    EXPECT_NEAR(sqrt(d2), 1.5, 1e-6);
    pairtest::expectVec(&p1[0], 2, 2, 3, 1e-6);
    pairtest::expectVec(&p2[0], 3.5, 2, 3, 1e-6);
    pairtest::expectVec(QocGjkPt1, 2, 2, 3, 1e-6);

    // Without a distance output the first separating direction ends the run.
    EXPECT_FALSE(GjkSupDistance(&pr.m1, &pr.m2, &dir, false, nullptr, nullptr, nullptr));
    EXPECT_FALSE(GjkSupDisjoint(&pr.m1, &pr.m2, nullptr, nullptr, nullptr));
    pairtest::place(pr.tm2, 2.4, 2, 3);
    EXPECT_TRUE(GjkSupDisjoint(&pr.m1, &pr.m2, nullptr, nullptr, nullptr));
    // Coinciding origins: a zero start direction.
    pairtest::place(pr.tm2, 1, 2, 3);
    EXPECT_TRUE(GjkSupDisjoint(&pr.m1, &pr.m2, nullptr, nullptr, nullptr));
}

TEST_F(QocGjkSupport, BoxAndSphereGiveTheSquaredGap)
{
    // A box of half extent 1 and a sphere of radius 0.5 at x = 3: a gap of 3 − 1 − 0.5. The
    // loop stops once the squared distance moves by less than 1e-8.
    pairtest::Pair pr(QocBoxCreate(2, 2, 2), QocSphereCreate(0.5));
    pairtest::place(pr.tm2, 3, 0, 0);
    lsVec3 dir, p1, p2;
    QoReal d2 = -1;
    EXPECT_FALSE(GjkSupDistance(&pr.m1, &pr.m2, &dir, false, &p1, &p2, &d2));
    EXPECT_NEAR(d2, (3.0 - 1.0 - 0.5) * (3.0 - 1.0 - 0.5), 1e-7);
}

TEST_F(QocGjkSupport, SubAlgorithmOnASegmentAndAPoint)
{
    const lsVec3 seg[2] = {lsVec3(1, 1, 0), lsVec3(-3, 1, 0)};
    QoReal lambdas[4];
    ASSERT_EQ(GjkSubAlgorithm(seg, 2, lambdas), 3);
    EXPECT_NEAR(lambdas[0], 0.75, 1e-15);
    EXPECT_NEAR(lambdas[1], 0.25, 1e-15);
    // The origin's nearest point is the end (1, 1, 0) alone.
    const lsVec3 beyond[2] = {lsVec3(1, 1, 0), lsVec3(3, 1, 0)};
    ASSERT_EQ(GjkSubAlgorithm(beyond, 2, lambdas), 1);
    EXPECT_EQ(lambdas[0], 1.0);
}

TEST_F(QocGjkSupport, WitnessPointsArePerThread)
{
    pairtest::Pair pr(QocSphereCreate(1.0), QocSphereCreate(1.0));
    pairtest::place(pr.tm2, 5, 0, 0);
    lsVec3 p1, p2;
    GjkSupDisjoint(&pr.m1, &pr.m2, nullptr, &p1, &p2);
    std::thread([] { QocGjkPt1[0] = -7; }).join();
    EXPECT_NEAR(QocGjkPt1[0], 1.0, 1e-6);
}

} // namespace
