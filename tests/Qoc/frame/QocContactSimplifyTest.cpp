// Contact reduction: the kept contacts span the contact area, keep the deepest point, fit the
// result, and the groups, group normals and contact surfaces follow the request.

#include "MessageCapture.h"
#include "QoPool.h"
#include "QocContact.h"
#include "QocModel.h"
#include "QocModelPair.h"
#include "QocRequest.h"

#include <gtest/gtest.h>

#include <math.h>
#include <random>
#include <vector>

namespace {

QocContact contactAt(QoReal x, QoReal y, QoReal z, QoReal separation, QoReal nx = 0.0, QoReal ny = 0.0, QoReal nz = 1.0)
{
    QocContact c;
    QocContactInit(&c);
    c.position[0] = x;
    c.position[1] = y;
    c.position[2] = z;
    c.normal[0] = nx;
    c.normal[1] = ny;
    c.normal[2] = nz;
    c.separation = separation;
    c.dims = 0x0202;
    return c;
}

// A pair with a request of its own, two models with given paddings, and a result buffer.
struct Reduction {
    QocRequest request;
    QocModel models[2] = {};
    QocModelPair pair;
    std::vector<QocContact> buffer;
    QocIntersectResult result = {};

    explicit Reduction(uint64_t maxCount = 4, size_t room = 16)
    {
        QocRequestInit(&request);
        request.contactMaxCount = maxCount;
        request.groupMaxCount = 1;
        QocModelPairReset(&pair, models, models + 1);
        pair.request = &request;
        buffer.resize(room);
        result.pair = &pair;
        result.contacts = buffer.data();
        result.contactMaxCount = room;
    }
    int reduce(std::vector<QocContact> in)
    {
        QoReal n[3] = {0.0, 0.0, 1.0};
        return QocContactSimplify(n, in.data(), (int)in.size(), &result);
    }
    const QocContact& out(int i) const { return buffer[i]; }
};

// Twice the signed area of the polygon of the first n output contacts, seen along +z: positive
// when they run counter-clockwise, as a hull walked in order does.
QoReal signedArea(const Reduction& r, int n)
{
    QoReal sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const QoReal* a = r.out(i).position;
        const QoReal* b = r.out((i + 1) % n).position;
        sum += a[0] * b[1] - a[1] * b[0];
    }
    return sum;
}

struct Point {
    QoReal x, y;
};

bool holdsPoint(const Reduction& r, int n, QoReal x, QoReal y)
{
    for (int i = 0; i < n; ++i)
        if (r.out(i).position[0] == x && r.out(i).position[1] == y)
            return true;
    return false;
}

std::vector<QocContact> unitSquare(QoReal depth = -0.01)
{
    return {contactAt(0, 0, 0, depth), contactAt(1, 0, 0, depth), contactAt(1, 1, 0, depth), contactAt(0, 1, 0, depth)};
}

TEST(QocContactSimplify, KeepsTheHullOfTheContactArea)
{
    std::vector<QocContact> corners = unitSquare();
    std::vector<QocContact> withCentre = corners;
    withCentre.push_back(contactAt(0.5, 0.5, 0, -0.01));
    std::vector<QocContact> withMidpoints = corners;
    for (Point m : {Point{0.5, 0}, Point{1, 0.5}, Point{0.5, 1}, Point{0, 0.5}})
        withMidpoints.push_back(contactAt(m.x, m.y, 0, -0.01));
    struct Case {
        const char* name;
        std::vector<QocContact> in;
        uint64_t maxCount;
    } cases[] = {
        {"corners", corners, 4},
        {"centre inside", withCentre, 4},
        {"midpoints lose on area", withMidpoints, 4},
        {"midpoints lose on collinearity", withMidpoints, 8},
    };
    for (const Case& c : cases) {
        Reduction r(c.maxCount);
        ASSERT_EQ(r.reduce(c.in), 4) << c.name;
        EXPECT_EQ(r.result.contactCount, 4) << c.name;
        for (Point corner : {Point{0, 0}, Point{1, 0}, Point{1, 1}, Point{0, 1}})
            EXPECT_TRUE(holdsPoint(r, 4, corner.x, corner.y)) << c.name << " " << corner.x << corner.y;
        // In hull order the four corners enclose the unit square counter-clockwise.
        EXPECT_NEAR(signedArea(r, 4), 2.0, 1e-12) << c.name;
    }
}

TEST(QocContactSimplify, LargeRequestsCopyTheDeduplicatedCandidates)
{
    Reduction r(9);
    r.request.computeGroupContactSurface = 1;
    std::vector<QocContact> in;
    for (int i = 0; i < 11; ++i)
        in.push_back(contactAt(i, (i * i) % 7, 0, -0.01 * i));
    in.push_back(contactAt(3, 2, 0, -0.5)); // a deeper copy of in[3]: merged away
    ASSERT_EQ(r.reduce(in), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(r.out(i).position[0], i) << i;
    EXPECT_EQ(r.out(3).separation, -0.5);
    EXPECT_EQ(r.result.groupResult[0].surface, 1.0);

    // Cut short, they keep the deepest candidate, here the last, in place of the ninth.
    Reduction d(9);
    std::vector<QocContact> deepLast;
    for (int i = 0; i < 11; ++i)
        deepLast.push_back(contactAt(i, (i * i) % 7, 0, i == 10 ? -0.5 : -0.01 * i));
    ASSERT_EQ(d.reduce(deepLast), 9);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(d.out(i).position[0], i) << i;
    EXPECT_EQ(d.out(8).position[0], 10);
    EXPECT_EQ(d.out(8).separation, -0.5);
}

TEST(QocContactSimplify, TheDeepestContactIsAlwaysKept)
{
    // At index 0 when it lies inside the hull: the hull gives up its nearest point for it.
    Reduction r(4);
    std::vector<QocContact> in = unitSquare();
    in.push_back(contactAt(0.4, 0.45, 0, -0.05));
    ASSERT_EQ(r.reduce(in), 4);
    EXPECT_EQ(r.out(0).separation, -0.05);

    // Also when a shallower duplicate of it follows, stacked along the normal: of two placed
    // contacts at one point the deeper stays, in either order; a placed one still wins over a
    // crossing.
    for (const bool deeperFirst : {true, false}) {
        Reduction d(4);
        std::vector<QocContact> pair = {contactAt(0, 0, 0, -0.05), contactAt(0, 0, 0.04, -0.01)};
        pair[0].surfaceIndex = pair[1].surfaceIndex = 0;
        if (!deeperFirst)
            std::swap(pair[0], pair[1]);
        ASSERT_EQ(d.reduce(pair), 1) << deeperFirst;
        EXPECT_EQ(d.out(0).separation, -0.05) << deeperFirst;
    }
    {
        Reduction d(4);
        std::vector<QocContact> pair = {contactAt(0, 0, 0, -0.01), contactAt(0, 0, 0.04, -0.05)};
        pair[0].surfaceIndex = 0;
        ASSERT_EQ(d.reduce(pair), 1);
        EXPECT_EQ(d.out(0).surfaceIndex, 0);
    }

    std::mt19937 random(7);
    std::uniform_real_distribution<QoReal> u(-1.0, 1.0);
    for (int trial = 0; trial < 200; ++trial) {
        const uint64_t maxCount = 1 + trial % 8;
        Reduction q(maxCount);
        q.request.twoContactsSimplifyMethod = trial % 3;
        std::vector<QocContact> cloud;
        for (int i = 0; i < 3 + trial % 20; ++i)
            cloud.push_back(contactAt(u(random), u(random), 0, u(random) - 0.5));
        QoReal deepest = 0.0;
        for (const QocContact& c : cloud)
            deepest = std::min(deepest, c.separation);
        const int n = q.reduce(cloud);
        ASSERT_GE(n, 1);
        ASSERT_LE((uint64_t)n, maxCount);
        bool kept = false;
        for (int i = 0; i < n; ++i) {
            kept = kept || q.out(i).separation == deepest;
            // Kept contacts are different points.
            for (int j = 0; j < i; ++j)
                EXPECT_FALSE(q.out(i).position[0] == q.out(j).position[0] &&
                             q.out(i).position[1] == q.out(j).position[1])
                    << trial;
        }
        EXPECT_TRUE(kept) << trial;
    }
}

TEST(QocContactSimplify, TwoContactsWithoutAKeptContactStartFromTheFirst)
{
    const int saved = gQocContactSimplifyDeepestFirst;
    gQocContactSimplifyDeepestFirst = 0;
    Reduction r(2);
    // Nothing penetrates, so no candidate earns a place by depth: the second is the next one,
    // never the first again.
    std::vector<QocContact> in = {contactAt(0, 0, 0, 0.001), contactAt(1, 0, 0, 0.002), contactAt(2, 0, 0, 0.003)};
    ASSERT_EQ(r.reduce(in), 2);
    EXPECT_EQ(r.out(0).position[0], 0.0);
    EXPECT_EQ(r.out(1).position[0], 1.0);
    gQocContactSimplifyDeepestFirst = saved;
}

TEST(QocContactSimplify, GroupSurfaceIsTheKeptPolygonsArea)
{
    // Regular n-gons of circumradius 1: area n/2 · sin(2π/n).
    for (int n = 3; n <= 8; ++n) {
        Reduction r(n);
        r.request.computeGroupContactSurface = 1;
        r.request.collinearThreshold = 0.0;
        std::vector<QocContact> in;
        for (int i = 0; i < n; ++i)
            in.push_back(contactAt(cos(2 * M_PI * i / n), sin(2 * M_PI * i / n), 0, -0.01));
        ASSERT_EQ(r.reduce(in), n);
        EXPECT_NEAR(r.result.groupResult[0].surface, n / 2.0 * sin(2 * M_PI / n), 1e-12) << n;
    }
}

TEST(QocContactSimplify, GroupsFollowTheirNormals)
{
    Reduction r(4);
    r.request.groupMaxCount = 2;
    std::vector<QocContact> in = {contactAt(0, 0, 0, -0.01, 0, 0, 1), contactAt(1, 0, 0, -0.01, 0, 0, -1),
                                  contactAt(0, 1, 0, -0.01, 1, 0, 0), contactAt(1, 1, 0, -0.01, 0, 0, 1),
                                  contactAt(2, 1, 0, -0.01, 0, 0, -1)};
    ASSERT_EQ(r.reduce(in), 5);
    ASSERT_EQ(r.result.groupCount, 2);
    EXPECT_EQ(r.result.groupResult[0].contactCount, 2u);
    EXPECT_EQ(r.result.groupResult[1].contactCount, 3u);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(r.out(i).normal[2], 1.0) << i;
    // The third direction joined the last group.
    int sideways = 0;
    for (int i = 2; i < 5; ++i)
        sideways += r.out(i).normal[0] == 1.0;
    EXPECT_EQ(sideways, 1);
}

TEST(QocContactSimplify, GroupNormalMethods)
{
    const QoReal s = sqrt(0.5);
    // Group 0 holds +z (the first, opening it) at depth 0.01 and a tilted normal at depth 0.
    const QoReal tiltedSum = sqrt(s * s + (2.0 + s) * (2.0 + s));
    struct Case {
        int method;
        QoReal nx, nz;
    } cases[] = {
        {0, 0.0, 1.0},                             // the first contact's normal
        {1, s / tiltedSum, (2.0 + s) / tiltedSum}, // (0,0,1) + (0,0,1) + (s,0,s), normalised
        {3, 0.0, 1.0},                             // (0,0,1) + 0.01·(0,0,1): the tilted one has no depth
    };
    for (const Case& c : cases) {
        Reduction r(4);
        r.request.groupMaxCount = 2;
        r.request.groupNormalMethod = c.method;
        // Group 0: +z and a tilted normal; group 1: −z.
        std::vector<QocContact> in = {contactAt(0, 0, 0, -0.01, 0, 0, 1), contactAt(5, 0, 0, -0.02, 0, 0, -1),
                                      contactAt(1, 0, 0, 0.0, s, 0, s)};
        r.reduce(in);
        ASSERT_EQ(r.result.groupCount, 2);
        EXPECT_NEAR(r.result.groupResult[0].normal[0], c.nx, 1e-12) << c.method;
        EXPECT_NEAR(r.result.groupResult[0].normal[2], c.nz, 1e-12) << c.method;
    }
}

TEST(QocContactSimplify, SingleContactGroupSurfaceIsADisc)
{
    struct Case {
        QoReal separation, padding;
    } cases[] = {{-0.02, 0.001}, {-0.0001, 0.005}};
    for (const Case& c : cases) {
        Reduction r(4);
        r.request.groupMaxCount = 2;
        r.request.computeGroupContactSurface = 1;
        r.models[0].mPadding = r.models[1].mPadding = c.padding;
        std::vector<QocContact> in = {contactAt(0, 0, 0, c.separation, 0, 0, 1), contactAt(1, 0, 0, -0.01, 0, 0, -1),
                                      contactAt(2, 0, 0, -0.01, 0, 0, -1)};
        r.reduce(in);
        ASSERT_EQ(r.result.groupCount, 2);
        const QoReal radius = std::max(2 * c.padding, fabs(c.separation));
        EXPECT_NEAR(r.result.groupResult[0].surface, M_PI * radius * radius, 1e-15) << c.separation;
    }
}

TEST(QocContactSimplify, GroupsShareTheResultsRoom)
{
    // Each group may keep four, but the result holds two: the buffer is exactly that large.
    Reduction r(4, 2);
    r.request.groupMaxCount = 2;
    std::vector<QocContact> in;
    for (int i = 0; i < 3; ++i)
        in.push_back(contactAt(i, i * i, 0, -0.01, 0, 0, 1));
    for (int i = 0; i < 3; ++i)
        in.push_back(contactAt(i, -i * i, 0, -0.01, 0, 0, -1));
    EXPECT_EQ(r.reduce(in), 2);
    EXPECT_LE(r.result.groupResult[0].contactCount + r.result.groupResult[1].contactCount, 2u);
}

TEST(QocContactSimplify, BadInputStaysInsideTheBuffers)
{
    const QoReal nan = NAN, inf = INFINITY;
    std::vector<QocContact> in = {contactAt(nan, 0, 0, -0.01), contactAt(0, inf, 0, -0.01),
                                  contactAt(1, 1, 0, nan),     contactAt(0, 0, 0, -0.01, nan, nan, nan),
                                  contactAt(2, 0, 0, -inf),    contactAt(0, 3, 0, -0.02)};
    for (int groups : {1, 2, 6})
        for (uint64_t maxCount : {1u, 2u, 4u, 8u, 12u}) {
            Reduction r(maxCount, 3);
            r.request.groupMaxCount = groups;
            r.request.computeGroupContactSurface = 1;
            const int n = r.reduce(in);
            EXPECT_LE(n, 3);
            EXPECT_GE(n, 0);
        }
    Reduction r;
    EXPECT_EQ(r.reduce({}), 0);
    r.result.contactMaxCount = 0;
    EXPECT_EQ(r.reduce(unitSquare()), 0);
}

TEST(QocContactSimplifyDeathTest, AResultNeedsAPair)
{
    QocIntersectResult result = {};
    QocContact c = contactAt(0, 0, 0, 0);
    QoReal n[3] = {0, 0, 1};
    EXPECT_EXIT(QocContactSimplify(n, &c, 1, &result), testing::ExitedWithCode(1),
                "QocContactSimplify: result with a valid pair required.\n");
}

TEST(QocContactSimplifyResult, ReducesThroughAPoolBuffer)
{
    Reduction r(4);
    QoPool pool;
    QoPoolInit(&pool, 2, 3 * (int)sizeof(QocContact), 8);
    r.result.contactPool = &pool;
    std::vector<QocContact> square = unitSquare();
    square.push_back(contactAt(0.5, 0.5, 0, -0.01));
    for (size_t i = 0; i < square.size(); ++i)
        r.buffer[i] = square[i];
    r.result.contactCount = 5;
    {
        MessageCapture messages;
        QocContactSimplifyResult(&r.result);
        EXPECT_NE(messages.text().find(
                      "QocContactSimplifyResult: pool contact count too small. Some contacts may be lost.\n"),
                  std::string::npos);
    }
    // The first three fitted the buffer; a triangle is kept whole.
    EXPECT_EQ(r.result.contactCount, 3);
    QoPoolTerm(&pool);
}

// Convex candidates with surfaceIndex -1 carry depth no surface was given.
TEST(QocSimplifyConvexContacts, UnplacedContactsShareTheRemainingDepth)
{
    struct Case {
        const char* name;
        QoReal separation; // the pair's overall separation
        QoReal u1[2], u2[2];
        QoReal expected1, expected2;
    } cases[] = {
        // The four corners carry -0.4 about the centre; kept whole, half of it, -0.2, is shared.
        {"by inverse distance", -0.1, {1, 0}, {0, 2}, -0.2 * 1.0 / 1.5, -0.2 * 0.5 / 1.5},
        {"the one at the centre takes it", -0.1, {0, 0}, {0, 2}, -0.2, 0.0},
        {"shallow pairs give the overall separation", -0.5, {1, 0}, {0, 2}, -0.5, -0.5},
    };
    for (const Case& c : cases) {
        Reduction r(9);
        std::vector<QocContact> in;
        for (QoReal x : {-1.0, 1.0})
            for (QoReal y : {-1.0, 1.0}) {
                in.push_back(contactAt(x, y, 0, -0.1));
                in.back().surfaceIndex = 0;
            }
        in.push_back(contactAt(c.u1[0], c.u1[1], 0, -0.3));
        in.push_back(contactAt(c.u2[0], c.u2[1], 0, -0.3));
        QocSimplifyConvexContacts(in.data(), (int)in.size(), &r.result, c.separation);
        ASSERT_EQ(r.result.contactCount, 6) << c.name;
        EXPECT_NEAR(r.out(4).separation, c.expected1, 1e-12) << c.name;
        EXPECT_NEAR(r.out(5).separation, c.expected2, 1e-12) << c.name;
    }
}

} // namespace
