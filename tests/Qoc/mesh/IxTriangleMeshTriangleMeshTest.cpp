/*
 * Feeds contacts one at a time to CullContacts and checks how it appends, merges or drops them
 * once they come close together or the limit is reached. A table of hand-worked cases pins the
 * exact records left in the buffer, and a seeded random stream then checks only the limits that
 * hold for arbitrary input. Both tests share one calling pattern: the new contact is written just
 * past the counted ones, and the call itself decides whether the count grows.
 */
#include "mesh/IxTriangleMeshTriangleMesh.h"

#include "math/lsVec3.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <random>
#include <vector>

namespace {

struct Ct {
    lsVec3 pos, normal;
    double sep;
    int tag; // which input contact a record came from
};

lsVec3 P(double x, double y, double z) { return lsVec3(x, y, z); }

const lsVec3 kZ = P(0, 0, 1);
// A unit normal at 60° from z: dot 0.5 with it, between the thresholds below.
const lsVec3 kTilted = P(sin(M_PI / 3), 0, cos(M_PI / 3));
// The bisector of z and kTilted.
const lsVec3 kHalf = P(sin(M_PI / 6), 0, cos(M_PI / 6));

// The near distance is given squared, 0.1 * 0.1, so a contact 0.06 away merges while one 0.2 away
// does not. The 0.95 is the cosine above which normals agree; kTilted, at 0.5, falls below it and
// is averaged.
CullInfo cullInfo() { return CullInfo{12, 0.1 * 0.1, 0.95}; }

QocContact contact(const Ct& c)
{
    QocContact r;
    memset(&r, 0, sizeof r);
    c.pos.get(r.position);
    c.normal.get(r.normal);
    r.separation = c.sep;
    // The tag travels in an index field so that the test can tell which input record survived in a
    // slot.
    r.indexElement1 = c.tag;
    return r;
}

// The order of held and after is the buffer order, so a case also fixes which slot a merge lands
// in. With held contacts at x = 0, 0.3 and 2 and a new one at 5, the closest pair is 0.3 apart:
// its midpoint 0.15 goes to slot 1, and the new contact takes slot 0.
struct Case {
    const char* name;
    std::vector<Ct> held;
    Ct fresh;
    int maxCount;
    int returned;
    std::vector<Ct> after;
};

// The expected records follow from the merge rules by hand: positions move only at the
// limit (to the midpoint), agreeing normals keep the smaller separation, normals between the
// thresholds average normal and separation, opposite ones change nothing but the position.
const Case kCases[] = {
    {"appended while there is room",
     {{P(0, 0, 0), kZ, -0.1, 0}},
     {P(1, 0, 0), kZ, -0.2, 9},
     2,
     0,
     {{P(0, 0, 0), kZ, -0.1, 0}, {P(1, 0, 0), kZ, -0.2, 9}}},
    {"near two: merged into the lower index although the other is closer",
     {{P(0, 0, 0), kZ, -0.1, 0}, {P(0.05, 0, 0), kZ, -0.1, 1}},
     {P(0.06, 0, 0), kZ, -0.3, 9},
     12,
     0,
     {{P(0, 0, 0), kZ, -0.3, 0}, {P(0.05, 0, 0), kZ, -0.1, 1}}},
    {"near with an opposite normal: dropped",
     {{P(0, 0, 0), kZ, -0.1, 0}},
     {P(0.01, 0, 0), -kZ, -0.5, 9},
     12,
     0,
     {{P(0, 0, 0), kZ, -0.1, 0}}},
    {"near with a normal between the thresholds: normal and separation averaged",
     {{P(0, 0, 0), kZ, -0.2, 0}},
     {P(0.01, 0, 0), kTilted, -0.4, 9},
     12,
     0,
     {{P(0, 0, 0), kHalf, -0.3, 0}}},
    // Equal distances to both: the pair with the earlier contact wins.
    {"limit, new contact in the closest pair with an opposite normal: only positions averaged",
     {{P(0, 0, 0), kZ, -0.1, 0}, {P(1, 0, 0), kZ, -0.1, 1}},
     {P(0.5, 0, 0), -kZ, -0.9, 9},
     2,
     1,
     {{P(0.25, 0, 0), kZ, -0.1, 0}, {P(1, 0, 0), kZ, -0.1, 1}}},
    {"limit, new contact in the closest pair: folded into the other",
     {{P(0, 0, 0), kZ, -0.1, 0}, {P(1, 0, 0), kZ, -0.2, 1}},
     {P(0.8, 0, 0), kTilted, -0.4, 9},
     2,
     1,
     {{P(0, 0, 0), kZ, -0.1, 0}, {P(0.9, 0, 0), kHalf, -0.3, 1}}},
    {"limit, two held contacts closest: the new one takes the merged-away slot",
     {{P(0, 0, 0), kZ, -0.1, 0}, {P(0.3, 0, 0), kZ, -0.2, 1}, {P(2, 0, 0), kZ, -0.1, 2}},
     {P(5, 0, 0), kZ, -0.5, 9},
     3,
     1,
     {{P(5, 0, 0), kZ, -0.5, 9}, {P(0.15, 0, 0), kZ, -0.2, 1}, {P(2, 0, 0), kZ, -0.1, 2}}},
    {"a limit below 1 acts as 1: the first is counted",
     {},
     {P(0, 0, 0), kZ, -0.1, 9},
     0,
     0,
     {{P(0, 0, 0), kZ, -0.1, 9}}},
    {"a limit below 1 acts as 1: the second is merged",
     {{P(0, 0, 0), kZ, -0.1, 0}},
     {P(1, 0, 0), kZ, -0.3, 9},
     -3,
     1,
     {{P(0.5, 0, 0), kZ, -0.3, 0}}},
};

TEST(CullContacts, EdgeCases)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QocContact buffer[8];
        QocIntersectResult result;
        memset(&result, 0, sizeof result);
        result.contacts = buffer;
        result.contactMaxCount = 8;
        for (const Ct& h : c.held)
            buffer[result.contactCount++] = contact(h);
        // Written one past the count without raising it; the buffer therefore needs a spare slot
        // beyond the held contacts.
        buffer[result.contactCount] = contact(c.fresh);
        CullInfo cull = cullInfo();
        EXPECT_EQ(CullContacts(&result, &cull, c.maxCount), c.returned);
        ASSERT_EQ(result.contactCount, (int)c.after.size());
        for (size_t k = 0; k < c.after.size(); ++k) {
            const QocContact& got = buffer[k];
            const Ct& want = c.after[k];
            // A merged record keeps the tag of the slot it was folded into, so 9 appears only
            // where the new contact has a slot of its own.
            EXPECT_EQ(got.indexElement1, want.tag) << k;
            EXPECT_LT((lsVec3(got.position) - want.pos).norm(), 1e-12) << k;
            EXPECT_LT((lsVec3(got.normal) - want.normal).norm(), 1e-12) << k;
            EXPECT_NEAR(got.separation, want.sep, 1e-12) << k;
        }
    }
}

TEST(CullContacts, SeededStreamsStayWithinTheLimitWithUnitNormals)
{
    std::mt19937 rng(111);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::normal_distribution<double> g(0.0, 1.0);
    for (int maxCount : {1, 4, 12}) {
        // Room for the largest limit, 12, plus the slot of the incoming contact.
        QocContact buffer[13];
        QocIntersectResult result;
        memset(&result, 0, sizeof result);
        result.contacts = buffer;
        result.contactMaxCount = 13;
        CullInfo cull = cullInfo();
        for (int n = 0; n < 3000; ++n) {
            lsVec3 normal(g(rng), g(rng), g(rng));
            normal.normalize();
            // Separations fall in (-1, 0]. The order in which the three coordinates are drawn is
            // up to the compiler, so exact results must not be expected here.
            buffer[result.contactCount] = contact({P(u(rng), u(rng), u(rng)), normal, -0.5 * (u(rng) + 1), n});
            CullContacts(&result, &cull, maxCount);
            // Stopping at the first excess also keeps the next write inside the buffer.
            ASSERT_LE(result.contactCount, maxCount);
        }
        EXPECT_EQ(result.contactCount, maxCount);
        // Averaging shortens normals: the plain mean of kZ and kTilted has length 0.866, so a
        // merge has to normalize again.
        for (int k = 0; k < result.contactCount; ++k)
            EXPECT_NEAR(lsVec3(buffer[k].normal).norm(), 1.0, 1e-12);
    }
}

} // namespace
