// A seeded sweep of degenerate and non-finite input through every box and capsule pair: zero
// extents, radii and lengths, non-finite transforms and velocities. Nothing may crash, hang or
// write past the result's room, and a reported contact count stays within it.

#include "Qoc/primitives/PairTestSupport.h"
#include "QocBoxCapsulePairs.h"

#include <math.h>
#include <random>

namespace {

// Runs each box and capsule pair, and then the capsule ray, on a seeded mix of ordinary,
// degenerate and non-finite numbers. One table row per pair supplies two geometry makers, the
// intersect function and, where there is one, the safe-time function, so a single loop drives them
// all. The checks cover what must hold for any input: counts within the given room, untouched
// contacts past it and the pair recorded by the safe time. Only the ray test also checks values,
// and only for hits on moderate input.
class QocBoxCapsulePairsBadInput : public pairtest::PairFixture {};

typedef int (*IntersectFn)(QocModelPair*, QocIntersectResult*);
typedef int (*SafeTimeFn)(QocModelPair*, QoReal, QocSafeTimeResult*);

// Both makers take two sizes whatever the shape needs, so the sweep can call every row alike. A
// null safeTime skips that half of the trial.
struct PairKind {
    const char* name;
    QocGeometryID (*make1)(double a, double b);
    QocGeometryID (*make2)(double a, double b);
    IntersectFn intersect;
    SafeTimeFn safeTime;
};

// The third extent is a sum, so it can turn bad by itself: infinity plus minus infinity is NaN,
// and -0.5 plus 0.5 is 0.
QocGeometryID box(double a, double b) { return QocBoxCreate(a, b, a + b); }
QocGeometryID sphere(double a, double) { return QocSphereCreate(a); }
QocGeometryID plane(double, double) { return QocPlaneCreate(); }
QocGeometryID capsule(double a, double b) { return QocCapsuleCreate(a, b); }
QocGeometryID cylinder(double a, double b) { return QocCylinderCreate(a, b); }

const PairKind kPairs[] = {
    {"box-box", box, box, QocBoxBoxIntersect, QocBoxBoxSafeTime},
    {"box-plane", box, plane, QocBoxPlaneIntersect, QocBoxPlaneSafeTime},
    {"box-sphere", box, sphere, QocBoxSphereIntersect, QocBoxSphereSafeTime},
    {"box-cylinder", box, cylinder, QocBoxCylinderIntersect, QocBoxCylinderSafeTime},
    {"box-capsule", box, capsule, QocBoxCapsuleIntersect, QocBoxCapsuleSafeTime},
    {"capsule-sphere", capsule, sphere, QocCapsuleSphereIntersect, QocCapsuleSphereSafeTime},
    {"capsule-capsule", capsule, capsule, QocCapsuleCapsuleIntersect, QocCapsuleCapsuleSafeTime},
    {"capsule-plane", capsule, plane, QocCapsulePlaneIntersect, nullptr},
};

// About seven draws in ten are ordinary sizes in [0, 1.5); the rest come from the table. Without
// allowBad the index stops at 4, which still admits 0, 1e-300, 1e300 and -0.5 but no NaN or
// infinity.
double pick(std::mt19937& rng, bool allowBad)
{
    static const double special[] = {0.0, 0.0, 1e-300, 1e300, -0.5, NAN, INFINITY, -INFINITY};
    std::uniform_int_distribution<int> which(0, allowBad ? 7 : 4);
    std::uniform_real_distribution<double> u(0.0, 1.5);
    return which(rng) == 0 || rng() % 3 ? u(rng) : special[which(rng)];
}

TEST_F(QocBoxCapsulePairsBadInput, SeededSweep)
{
    std::mt19937 rng(3131);
    for (const PairKind& k : kPairs) {
        for (int trial = 0; trial < 400; ++trial) {
            // The moduli overlap on purpose of coverage: trial 2 has finite sizes and intact
            // transforms, trial 15 may have bad values in the sizes and both transforms.
            const bool finiteSizes = trial % 2 == 0;
            pairtest::Pair pr(k.make1(pick(rng, !finiteSizes), pick(rng, !finiteSizes)),
                              k.make2(pick(rng, !finiteSizes), pick(rng, !finiteSizes)));
            primtest::randomTransform(rng, pr.tm1, 1.0);
            primtest::randomTransform(rng, pr.tm2, 1.0);
            // Columns 0 to 2 only, as the fourth column of a transform is not read; row 3 hits the
            // translation.
            if (trial % 3 == 0)
                pr.tm2[rng() % 4][rng() % 3] = pick(rng, true);
            if (trial % 5 == 0)
                pr.tm1[rng() % 4][rng() % 3] = pick(rng, true);
            if (trial % 7 == 0)
                pr.w2[rng() % 3] = pick(rng, true) * 1e6;
            pr.v1[2] = pick(rng, true);
            pr.tolerance(trial % 4 == 0 ? 0.0 : 0.0005);
            const int room = 1 + trial % 4;
            pr.result.contactMaxCount = room;
            // A marker in every slot reveals writes past the room: with room 3, slots 3 to 15 must
            // still hold it after the run.
            for (QocContact& c : pr.contacts)
                c.separation = 12345.0;
            // The return value is ignored, since touching or not are both acceptable answers here.
            pr.run(k.intersect);
            EXPECT_LE(pr.result.contactCount, room) << k.name << " " << trial;
            EXPECT_LE(pr.result.groupCount, kQocIntersectGroupMaxCount) << k.name << " " << trial;
            for (int i = room; i < 16; ++i)
                ASSERT_EQ(pr.contacts[i].separation, 12345.0) << k.name << " " << trial;
            if (k.safeTime) {
                QocSafeTimeResult st;
                k.safeTime(&pr.p, 0.02, &st);
                EXPECT_EQ(st.pair, &pr.p);
            }
        }
    }
}

TEST_F(QocBoxCapsulePairsBadInput, CapsuleRayWithBadInput)
{
    std::mt19937 rng(17);
    for (int trial = 0; trial < 300; ++trial) {
        const double radius = pick(rng, true), length = pick(rng, true);
        QocGeometryID cap = QocCapsuleCreate(radius, length);
        QoMatrix4 tm;
        primtest::randomTransform(rng, tm, 1.0);
        const bool finitePose = trial % 3 != 0;
        if (!finitePose)
            tm[rng() % 4][rng() % 3] = pick(rng, true);
        QocModel m = primtest::model(cap, tm);
        QocLineSegIntersectResult r = {};
        QoReal s[3] = {pick(rng, true), -2, 0}, e[3] = {0, 2, pick(rng, true)};
        const bool hit = IxCapsuleLineSegment(&m, s, e, &r, nullptr) != 0;
        // Sizes and ends whose squares stay finite (1e300 is a finite value, but not its square).
        auto moderate = [](double v) { return fabs(v) < 1e100; };
        // NaN and infinity fail the comparison in moderate as well, so they need no test of their
        // own.
        const bool finiteInput = finitePose && moderate(radius) && moderate(length) && moderate(s[0]) && moderate(e[2]);
        if (hit && finiteInput) {
            // A hit on such input lies on the segment, at a finite point with a finite normal.
            EXPECT_TRUE(r.distance >= 0 && isfinite(r.distance)) << trial;
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(isfinite(r.position[i]) && isfinite(r.normal[i])) << trial;
        }
        QocGeometryDestroy(cap);
    }
}

} // namespace
