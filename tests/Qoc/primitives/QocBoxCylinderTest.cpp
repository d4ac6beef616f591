// Box against cylinder and capsule: the face a resting cylinder takes, its rim contacts, the
// capsule's end spheres, the kernel's non-finite guard, and random placements whose depths and
// normals are checked against the shapes' penetration depth found independently from their
// support functions.

#include "Qoc/primitives/PairTestSupport.h"
#include "QocBoxCapsulePairs.h"
#include "primitives/QocBoxCapsuleKernels.h"
#include "primitives/QocPairSupport.h"

#include <float.h>
#include <math.h>
#include <string.h>
#include <random>

namespace {

class QocBoxCylinder : public pairtest::PairFixture {};

// A cylinder of radius r and height 1 standing on a box of half extents 1, 0.01 deep.
TEST_F(QocBoxCylinder, UprightCylinderOnTheTopFace)
{
    const double r = 0.3;
    pairtest::Pair pr(QocBoxCreate(2, 2, 2), QocCylinderCreate(r, 1));
    pairtest::place(pr.tm2, 0.1, -0.2, 1 + 0.5 - 0.01);

    lsReal sep, PN;
    lsVec3 n, pts[48];
    int tags[48];
    lsVec3* end = pts;
    int* tag = tags;
    QoU8 normInfo = kBoxCylNone;
    ASSERT_TRUE(OverlapOBBCyl(sep, n, PN, end, 0.0, QocBoxGetRadii(pr.g1), r, 0.5, qocpair::placement(&pr.p), tag,
                              normInfo, false));
    EXPECT_EQ(normInfo, kBoxCylFace + 2);
    EXPECT_EQ(n, lsVec3(0, 0, -1));
    EXPECT_NEAR(sep, -0.01, 1e-12);

    ASSERT_EQ(pr.run(QocBoxCylinderIntersect), 1);
    ASSERT_EQ(pr.result.contactCount, 4);
    bool seen[4] = {};
    for (int k = 0; k < 4; ++k) {
        const QocContact& c = pr.contacts[k];
        EXPECT_NEAR(c.separation, -0.01, 1e-12);
        EXPECT_NEAR(c.position[2], 1.0, 1e-12);
        const double dx = c.position[0] - 0.1, dy = c.position[1] + 0.2;
        EXPECT_NEAR(hypot(dx, dy), r, 1e-12);
        const int which = fabs(dx) > fabs(dy) ? (dx > 0 ? 0 : 1) : (dy > 0 ? 2 : 3);
        EXPECT_NEAR(fmin(fabs(dx), fabs(dy)), 0.0, 1e-12);
        seen[which] = true;
        EXPECT_EQ(c.dims, 2 + 8); // the box's face, the cylinder's end disc
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
}

TEST_F(QocBoxCylinder, CylinderApartAndTouchOnly)
{
    pairtest::Pair pr(QocBoxCreate(2, 2, 2), QocCylinderCreate(0.3, 1));
    pairtest::place(pr.tm2, 0, 0, 1.6);
    EXPECT_EQ(pr.run(QocBoxCylinderIntersect), 0);
    EXPECT_EQ(pr.result.contactCount, 0);
    pairtest::place(pr.tm2, 0, 0, 1.45);
    pr.request.contactMaxCount = 0;
    EXPECT_EQ(pr.run(QocBoxCylinderIntersect), 1);
    EXPECT_EQ(pr.result.contactCount, 0);
}

// A cylinder lying on the top face along x: the lowest side line's two ends are contacts.
TEST_F(QocBoxCylinder, LyingCylinder)
{
    pairtest::Pair pr(QocBoxCreate(4, 4, 2), QocCylinderCreate(0.3, 1));
    primtest::rotation(pr.tm2, 0, 1, 0, M_PI / 2, 0, 0, 1 + 0.3 - 0.02);
    ASSERT_EQ(pr.run(QocBoxCylinderIntersect), 1);
    ASSERT_GE(pr.result.contactCount, 2);
    double minX = 1e9, maxX = -1e9;
    for (int k = 0; k < pr.result.contactCount; ++k) {
        EXPECT_NEAR(pr.contacts[k].normal[2], -1, 1e-12);
        EXPECT_GE(pr.contacts[k].separation, -0.02 - 1e-12);
        minX = fmin(minX, pr.contacts[k].position[0]);
        maxX = fmax(maxX, pr.contacts[k].position[0]);
    }
    EXPECT_NEAR(minX, -0.5, 1e-9);
    EXPECT_NEAR(maxX, 0.5, 1e-9);
}

TEST_F(QocBoxCylinder, CapsuleLyingAndStanding)
{
    {
        // Lying flat along x on the top face, 0.01 deep: both end spheres, the kernel skipped.
        pairtest::Pair pr(QocBoxCreate(4, 4, 2), QocCapsuleCreate(0.5, 2));
        pr.tolerance(0.0005); // the hemisphere test's margin
        primtest::rotation(pr.tm2, 0, 1, 0, M_PI / 2, 0, 0, 1 + 0.5 - 0.01);
        ASSERT_EQ(pr.run(QocBoxCapsuleIntersect), 1);
        ASSERT_EQ(pr.result.contactCount, 2);
        for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(pr.contacts[k].separation, -0.01, 1e-12);
            EXPECT_NEAR(fabs(pr.contacts[k].position[0]), 1, 1e-12);
            EXPECT_NEAR(pr.contacts[k].position[2], 1, 1e-12);
            EXPECT_EQ(abs(pr.contacts[k].indexElement2), 1);
            EXPECT_EQ(pr.contacts[k].dims, 2 + 12); // the box's face, the capsule's side
        }
    }
    {
        // Standing on its end: one end-sphere contact.
        pairtest::Pair pr(QocBoxCreate(4, 4, 2), QocCapsuleCreate(0.5, 2));
        pairtest::place(pr.tm2, 0.2, 0.3, 1 + 1.5 - 0.01);
        ASSERT_EQ(pr.run(QocBoxCapsuleIntersect), 1);
        ASSERT_EQ(pr.result.contactCount, 1);
        EXPECT_NEAR(pr.contacts[0].separation, -0.01, 1e-12);
        EXPECT_NEAR(pr.contacts[0].position[0], 0.2, 1e-12);
        EXPECT_NEAR(pr.contacts[0].position[2], 1, 1e-12);
        EXPECT_EQ(pr.contacts[0].indexElement2, -1);
    }
}

// A capsule along x whose +hh end sphere (centre (0.85, 0, 0.75)) overlaps the top edge of a
// box of half extents 0.5 from beyond the box's side: the sphere's deepest point lies on its
// inner half (toward the other end), so the end sphere does not count; the cylinder kernel
// answers with contacts of the cylindrical part.
TEST_F(QocBoxCylinder, EndSphereInnerHalfDoesNotCount)
{
    pairtest::Pair pr(QocBoxCreate(1, 1, 1), QocCapsuleCreate(0.5, 2));
    primtest::rotation(pr.tm2, 0, 1, 0, M_PI / 2, -0.15, 0, 0.75);
    QocContact c[2];
    EXPECT_EQ(OverlapOBBCap(c, 0.0, QocBoxGetRadii(pr.g1), 0.5, 1, qocpair::placement(&pr.p)), 0);
    ASSERT_EQ(pr.run(QocBoxCapsuleIntersect), 1);
    ASSERT_GE(pr.result.contactCount, 1);
    for (int k = 0; k < pr.result.contactCount; ++k)
        EXPECT_EQ(pr.contacts[k].indexElement2, 0);
}

// A cylinder and a capsule lying tilted on a box's top face, the lower end deeper than the
// upper: each contact lies on the box and, moved back by its separation along the normal, in
// the round shape (a rim point's separation is its own depth below the face, never the
// deepest one's).
TEST_F(QocBoxCylinder, TiltedOnTheTopFaceEachContactAtItsOwnDepth)
{
    struct Case {
        bool capsule;
        double r, hh, tilt, z, deepest;
    };
    // Cylinder: rims 0.05 and 0.01 deep. Capsule: its lower end sphere sinks 0.1, the upper one
    // stays clear of the face, and the straight part's lower edge, which sits higher than the
    // sphere's lowest point by the radius times one minus the tilt's cosine, sinks less.
    const Case cases[] = {{false, 0.3, 0.5, asin(0.04), 1 - 0.03 + 0.3 * sqrt(1 - 0.04 * 0.04), -0.05},
                          {true, 0.5, 0.5, M_PI / 6, 1.65, -0.1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.capsule ? "capsule" : "cylinder");
        pairtest::Pair pr(QocBoxCreate(4, 4, 2),
                          k.capsule ? QocCapsuleCreate(k.r, 2 * k.hh) : QocCylinderCreate(k.r, 2 * k.hh));
        primtest::rotation(pr.tm2, 0, 1, 0, M_PI / 2 - k.tilt, 0, 0, k.z);
        ASSERT_EQ(pr.run(k.capsule ? QocBoxCapsuleIntersect : QocBoxCylinderIntersect), 1);
        ASSERT_GE(pr.result.contactCount, 1);
        const lsVec3 a(cos(k.tilt), 0, sin(k.tilt)), t(0, 0, k.z);
        double deepest = 0;
        for (int i = 0; i < pr.result.contactCount; ++i) {
            const QocContact& c = pr.contacts[i];
            // A crossing lies on both surfaces and carries a share of the depth the reduction
            // dropped: it is not moved back.
            const lsVec3 p(c.position), q = c.surfaceIndex == -1 ? p : p - lsVec3(c.normal) * c.separation;
            deepest = fmin(deepest, c.separation);
            EXPECT_LE(p[2], 1 + 1e-9) << "contact " << i << " above the face";
            const double along = (q - t).dot(a), radial = (q - t - a * along).norm();
            const double clamped = fmax(-k.hh, fmin(k.hh, along));
            const double outside =
                k.capsule ? (q - t - a * clamped).norm() - k.r : fmax(radial - k.r, fabs(along) - k.hh);
            EXPECT_LE(outside, 1e-9) << "contact " << i << " moved back lies outside the round shape";
        }
        EXPECT_NEAR(deepest, k.deepest, 1e-9);
    }
}

TEST_F(QocBoxCylinder, NonFiniteInputIsNoContact)
{
    const lsReal r1[3] = {1, 1, 1};
    for (int entry = 0; entry < 16; ++entry) {
        if (entry % 4 == 3)
            continue;
        lsTransform t;
        t.setIdentity();
        t.m[entry / 4][entry % 4] = NAN;
        lsReal sep = 5, PN = 5;
        lsVec3 n(9, 9, 9), pts[48];
        int tags[48];
        lsVec3* end = pts;
        int* tag = tags;
        QoU8 info = kBoxCylNone;
        EXPECT_FALSE(OverlapOBBCyl(sep, n, PN, end, 0.0, r1, 0.3, 0.5, t, tag, info, false)) << entry;
        EXPECT_EQ(end, pts);
        EXPECT_EQ(sep, 5);
    }
}

// The support of the placed shapes along unit d: the box (half extents r) and the cylinder or
// capsule (radius rc, half length hh).
struct PlacedShapes {
    const QoMatrix4& box;
    const QoMatrix4& round;
    double r[3], rc, hh;
    bool capsule;

    double boxSupport(const lsVec3& d) const
    {
        double h = d.dot(lsVec3(box[3][0], box[3][1], box[3][2]));
        for (int k = 0; k < 3; ++k)
            h += r[k] * fabs(d.dot(lsVec3(box[k][0], box[k][1], box[k][2])));
        return h;
    }
    double roundSupport(const lsVec3& d) const
    {
        const double along = d.dot(lsVec3(round[2][0], round[2][1], round[2][2]));
        const double across = capsule ? 1.0 : sqrt(fmax(1.0 - along * along, 0.0));
        return d.dot(lsVec3(round[3][0], round[3][1], round[3][2])) + rc * across + hh * fabs(along);
    }
    // How far the box must move along n to leave the other shape.
    double overlapAlong(const lsVec3& n) const { return boxSupport(-n) + roundSupport(n); }
};

// The penetration depth of two convex shapes: the least overlap over all directions, found by
// sampling the sphere of directions and refining the best samples by a shrinking local search.
// Any direction's overlap bounds the depth from above, so the result never falls below it.
double penetrationDepth(const PlacedShapes& s)
{
    const int samples = 2000;
    double best[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
    lsVec3 dirs[3];
    for (int i = 0; i < samples; ++i) {
        const double z = 1.0 - 2.0 * (i + 0.5) / samples, rho = sqrt(1.0 - z * z), phi = i * 2.399963229728653;
        const lsVec3 d(rho * cos(phi), rho * sin(phi), z);
        const double o = s.overlapAlong(d);
        for (int b = 0; b < 3; ++b) {
            if (o < best[b]) {
                for (int c = 2; c > b; --c) {
                    best[c] = best[c - 1];
                    dirs[c] = dirs[c - 1];
                }
                best[b] = o;
                dirs[b] = d;
                break;
            }
        }
    }
    double depth = DBL_MAX;
    for (int b = 0; b < 3; ++b) {
        lsVec3 d = dirs[b];
        double o = best[b];
        for (double step = 0.05; step > 1e-10; step *= 0.5) {
            bool moved = true;
            while (moved) {
                moved = false;
                const lsVec3 t1 = (fabs(d.x()) < 0.6 ? lsVec3(1, 0, 0) : lsVec3(0, 1, 0)).cross(d).normalized();
                const lsVec3 t2 = d.cross(t1);
                const lsVec3 tries[4] = {d + t1 * step, d - t1 * step, d + t2 * step, d - t2 * step};
                for (const lsVec3& t : tries) {
                    const lsVec3 u = t.normalized();
                    const double ou = s.overlapAlong(u);
                    if (ou < o) {
                        o = ou;
                        d = u;
                        moved = true;
                    }
                }
            }
        }
        depth = fmin(depth, o);
    }
    return depth;
}

// Random placements of a box against a cylinder and a capsule, most of them overlapping: no
// contact is deeper than the shapes overlap, and the normal is a direction of least
// penetration (moving the box along it by the depth separates them). Crossings carry a share
// of the depth the contact reduction dropped, and an end sphere's normal is the sphere's own:
// both are checked only for their unit normals.
TEST_F(QocBoxCylinder, RandomPlacementsGiveTheLeastPenetration)
{
    std::mt19937 rng(9104);
    std::uniform_real_distribution<double> u(-0.9, 0.9);
    const double tol = 0.001;
    int overlapping = 0;
    for (const bool capsule : {false, true}) {
        for (int trial = 0; trial < 1000; ++trial) {
            SCOPED_TRACE(trial);
            SCOPED_TRACE(capsule ? "capsule" : "cylinder");
            pairtest::Pair pr(QocBoxCreate(1.0, 0.6, 0.8),
                              capsule ? QocCapsuleCreate(0.25, 0.8) : QocCylinderCreate(0.3, 1.0));
            pr.tolerance(tol / 2);
            QoMatrix4 w;
            primtest::randomTransform(rng, w, 0.0);
            pairtest::compose(pr.tm1, w);
            primtest::randomTransform(rng, pr.tm2, 0.0);
            pr.tm2[3][0] = u(rng);
            pr.tm2[3][1] = u(rng);
            pr.tm2[3][2] = u(rng);
            const PlacedShapes shapes{pr.tm1, pr.tm2, {0.5, 0.3, 0.4}, capsule ? 0.25 : 0.3, capsule ? 0.4 : 0.5,
                                      capsule};
            const int touching = pr.run(capsule ? QocBoxCapsuleIntersect : QocBoxCylinderIntersect);
            const double depth = penetrationDepth(shapes);
            if (depth < -tol) {
                EXPECT_EQ(touching, 0) << depth; // apart beyond the tolerance
                continue;
            }
            if (!touching)
                continue;
            ++overlapping;
            // The pair searches the least overlap over directions as this test does, to 1 %.
            const double within = depth + 0.01 * fabs(depth) + 1e-6;
            for (int k = 0; k < pr.result.contactCount; ++k) {
                const QocContact& c = pr.contacts[k];
                const lsVec3 n(c.normal);
                EXPECT_NEAR(n.norm(), 1.0, 1e-9);
                if (c.surfaceIndex == -1)
                    continue;
                EXPECT_GE(c.separation, -within) << "deeper than the shapes overlap; depth " << depth;
                if (c.indexElement2 == 0) {
                    EXPECT_LE(shapes.overlapAlong(n), within) << "not a least-penetration normal; depth " << depth;
                }
            }
        }
    }
    EXPECT_GT(overlapping, 700);
}

// Two deep poses a random sweep found, where no candidate reached the depth: the capsule's side
// across a box edge (the edge axis holds the least penetration) and an end sphere pressed deep
// under a face. The deepest contact is the least penetration the support functions give.
TEST_F(QocBoxCylinder, DeepPosesGiveTheLeastPenetrationAsTheDeepestContact)
{
    struct Case {
        double half[3], r, hh;
        QoMatrix4 box, capsule;
    };
    const Case cases[] = {
        {{92.394818025749785, 88.324265728327362, 61.405722254837215},
         23.083699639269362,
         45.999228838565159,
         {{0.18642007396138205, 0.86991265849290467, 0.45661747953625254, 0},
          {-0.76955480246910213, -0.1596352727347301, 0.61830573804198974, 0},
          {0.61076424422273945, -0.46665677568499475, 0.63968624472182478, 0},
          {0, 0, 0, 1}},
         {{0.80433190287626966, -0.4378984614276602, 0.40161564647648756, 0},
          {0.33632901131829274, 0.89274437063085277, 0.29981708565820975, 0},
          {-0.48982954806861007, -0.10607745371289132, 0.865340735001358, 0},
          {-55.69029660877267, 20.653581885503641, 4.5076366901603038, 1}}},
        {{3.4391170874559585, 4.62294296994357, 5.6333084345902806},
         3.7542776890967033,
         2.0906313383500228,
         {{-0.59583601461471947, -0.48799294704930962, -0.63784192972724651, 0},
          {0.18068103712143646, 0.69240507640855964, -0.69851955805716626, 0},
          {0.78251760779727519, -0.53144905098587436, -0.324388809445461, 0},
          {0, 0, 0, 1}},
         {{0.4580414617717502, -0.87721035211117637, 0.14387500633183126, 0},
          {-0.53767167107956537, -0.14450582191239381, 0.83067878361730885, 0},
          {-0.70788925222559085, -0.45784283939187037, -0.5378408138111912, 0},
          {-0.005083053187877884, 0.17231115778328218, 0.12772246424699285, 1}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.r);
        pairtest::Pair pr(QocBoxCreate(2 * k.half[0], 2 * k.half[1], 2 * k.half[2]), QocCapsuleCreate(k.r, 2 * k.hh));
        memcpy(pr.tm1, k.box, sizeof pr.tm1);
        memcpy(pr.tm2, k.capsule, sizeof pr.tm2);
        const PlacedShapes shapes{pr.tm1, pr.tm2, {k.half[0], k.half[1], k.half[2]}, k.r, k.hh, true};
        // The search's bound, tightened by the overlaps along the box's axes and along the
        // directions square to a box axis and the capsule's: each bounds the depth from above.
        double depth = penetrationDepth(shapes);
        const lsVec3 a(k.capsule[2][0], k.capsule[2][1], k.capsule[2][2]);
        for (int j = 0; j < 3; ++j) {
            const lsVec3 e(k.box[j][0], k.box[j][1], k.box[j][2]);
            depth = fmin(depth, fmin(shapes.overlapAlong(e), shapes.overlapAlong(-e)));
            const lsVec3 m = e.cross(a).normalized();
            depth = fmin(depth, fmin(shapes.overlapAlong(m), shapes.overlapAlong(-m)));
        }
        ASSERT_EQ(pr.run(QocBoxCapsuleIntersect), 1);
        double deepest = 0;
        for (int i = 0; i < pr.result.contactCount; ++i)
            deepest = fmin(deepest, pr.contacts[i].separation);
        EXPECT_GE(deepest, -depth * (1 + 1e-9));
        EXPECT_LE(deepest, -depth * (1 - 1e-4));
    }
}

} // namespace
