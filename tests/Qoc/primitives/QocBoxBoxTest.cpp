// Box-box contacts, the separating-axis test's thresholds and the box-box safe time.

#include "Qoc/primitives/PairTestSupport.h"
#include "QocBoxCapsulePairs.h"
#include "primitives/QocBoxCapsuleKernels.h"
#include "primitives/QocPairSupport.h"

#include <math.h>
#include <random>
#include <string.h>

namespace {

using pairtest::PairFixture;

class QocBoxBox : public PairFixture {};

// Box 2 (half extents 0.5) resting face down 0.1 deep on box 1 (half extents 1).
void restingPair(pairtest::Pair& pr) { pairtest::place(pr.tm2, 0, 0, 1.4); }

TEST_F(QocBoxBox, RestingFaceToFace)
{
    pairtest::Pair pr(QocBoxCreate(2, 2, 2), QocBoxCreate(1, 1, 1));
    restingPair(pr);
    lsReal sep, PN;
    lsVec3 n;
    QoI16 dims;
    const lsReal eps = 0;
    const lsTransform t = qocpair::placement(&pr.p);
    ASSERT_TRUE(overlapOBBs(sep, n, PN, dims, eps, QocBoxGetRadii(pr.g1), QocBoxGetRadii(pr.g2), t, eps));
    EXPECT_NEAR(sep, -0.1, 1e-12);
    EXPECT_EQ(n, lsVec3(0, 0, -1));
    EXPECT_EQ(dims, 0x0202);

    ASSERT_EQ(pr.run(QocBoxBoxIntersect), 1);
    ASSERT_EQ(pr.result.contactCount, 4);
    for (int k = 0; k < 4; ++k) {
        const QocContact& c = pr.contacts[k];
        EXPECT_NEAR(fabs(c.position[0]), 0.5, 1e-12);
        EXPECT_NEAR(fabs(c.position[1]), 0.5, 1e-12);
        EXPECT_NEAR(c.position[2], 1.0, 1e-12); // on box 1's top face, not box 2's bottom at 0.9
        EXPECT_NEAR(c.separation, -0.1, 1e-12);
        EXPECT_EQ(c.surfaceIndex, -1);
        EXPECT_EQ(c.dims, 0x0202);
        EXPECT_NEAR(c.normal[2], -1.0, 1e-12);
    }
}

// The same pair turned and moved in the world gives the same contacts, transformed.
TEST_F(QocBoxBox, ContactsFollowTheWorldPlacement)
{
    pairtest::Pair ref(QocBoxCreate(2, 2, 2), QocBoxCreate(1, 1, 1));
    restingPair(ref);
    ASSERT_EQ(ref.run(QocBoxBoxIntersect), 1);
    std::mt19937 rng(31);
    for (int trial = 0; trial < 10; ++trial) {
        pairtest::Pair pr(QocBoxCreate(2, 2, 2), QocBoxCreate(1, 1, 1));
        restingPair(pr);
        // The default tolerance: edge axes of edges parallel within rounding are skipped.
        pr.tolerance(0.0005);
        QoMatrix4 w;
        primtest::randomTransform(rng, w);
        pairtest::compose(pr.tm1, w);
        pairtest::compose(pr.tm2, w);
        ASSERT_EQ(pr.run(QocBoxBoxIntersect), 1);
        ASSERT_EQ(pr.result.contactCount, ref.result.contactCount);
        for (int k = 0; k < pr.result.contactCount; ++k) {
            double expected[3], normal[3];
            primtest::apply(w, ref.contacts[k].position, expected);
            primtest::rotate(w, ref.contacts[k].normal, normal);
            bool found = false;
            for (int j = 0; j < pr.result.contactCount; ++j) {
                const double* p = pr.contacts[j].position;
                found |= fabs(p[0] - expected[0]) + fabs(p[1] - expected[1]) + fabs(p[2] - expected[2]) < 1e-9;
            }
            EXPECT_TRUE(found) << trial;
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(pr.contacts[k].normal[i], normal[i], 1e-9);
            EXPECT_NEAR(pr.contacts[k].separation, -0.1, 1e-9);
        }
    }
}

// At a pair tolerance of 0 the edges of aligned boxes are still parallel: turned together in
// the world, box 2 pressed into box 1 by d keeps the face normal and the depth d, however deep.
TEST_F(QocBoxBox, AlignedBoxesAtToleranceZeroKeepTheFaceNormal)
{
    std::mt19937 rng(53);
    for (const double depth : {0.1, 0.5, 1.0, 1.2}) {
        for (int trial = 0; trial < 20; ++trial) {
            pairtest::Pair pr(QocBoxCreate(2, 2, 2), QocBoxCreate(1, 1, 1));
            pairtest::place(pr.tm2, 0, 0, 1.5 - depth);
            pr.tolerance(0.0);
            QoMatrix4 w;
            primtest::randomTransform(rng, w);
            pairtest::compose(pr.tm1, w);
            pairtest::compose(pr.tm2, w);
            ASSERT_EQ(pr.run(QocBoxBoxIntersect), 1) << depth << " " << trial;
            EXPECT_EQ(pr.result.contactCount, 4) << depth << " " << trial;
            const double down[3] = {0, 0, -1};
            double normal[3];
            primtest::rotate(w, down, normal);
            for (int k = 0; k < pr.result.contactCount; ++k) {
                pairtest::expectVec(pr.contacts[k].normal, normal[0], normal[1], normal[2], 1e-9);
                EXPECT_NEAR(pr.contacts[k].separation, -depth, 1e-9) << depth << " " << trial;
            }
        }
    }
}

// The coordinates of world point q in the frame tm.
void toLocal(const QoMatrix4 tm, const double q[3], double out[3])
{
    const double d[3] = {q[0] - tm[3][0], q[1] - tm[3][1], q[2] - tm[3][2]};
    for (int i = 0; i < 3; ++i)
        out[i] = primtest::dot(tm[i], d);
}

// Whether world point q lies within the box of half extents r placed by tm, up to tol.
bool withinBox(const QoMatrix4 tm, const double r[3], const double q[3], double tol)
{
    double local[3];
    toLocal(tm, q, local);
    return fabs(local[0]) <= r[0] + tol && fabs(local[1]) <= r[1] + tol && fabs(local[2]) <= r[2] + tol;
}

// Faces pressed deep into each other, a thin plate sunk into a large box either way round,
// straight and tilted: every contact lies where the boxes overlap, within both.
TEST_F(QocBoxBox, FaceContactsLieWithinBothBoxes)
{
    struct Case {
        const char* name;
        double r1[3], r2[3], z, tilt;
    };
    const Case cases[] = {
        {"plate sunk into box 1", {1, 1, 1}, {0.5, 0.5, 0.05}, 0.3, 0},
        {"box 2 sunk onto plate 1", {0.5, 0.5, 0.05}, {1, 1, 1}, -0.3, 0},
        {"plate sunk into box 1, tilted", {1, 1, 1}, {0.5, 0.5, 0.05}, 0.3, 5e-5},
        {"box 2 sunk onto plate 1, tilted", {0.5, 0.5, 0.05}, {1, 1, 1}, -0.3, 5e-5},
        {"equal boxes 0.8 deep", {0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}, 0.2, 0},
        {"resting 0.1 deep", {1, 1, 1}, {0.5, 0.5, 0.5}, 1.4, 0},
    };
    const double tol = 0.001;
    for (const Case& c : cases) {
        pairtest::Pair pr(QocBoxCreate(2 * c.r1[0], 2 * c.r1[1], 2 * c.r1[2]),
                          QocBoxCreate(2 * c.r2[0], 2 * c.r2[1], 2 * c.r2[2]));
        pr.tolerance(tol / 2);
        primtest::rotation(pr.tm2, 1, 0, 0, c.tilt, 0, 0, c.z);
        ASSERT_EQ(pr.run(QocBoxBoxIntersect), 1) << c.name;
        ASSERT_EQ(pr.result.contactCount, 4) << c.name;
        for (int k = 0; k < pr.result.contactCount; ++k) {
            const double* q = pr.contacts[k].position;
            EXPECT_TRUE(withinBox(pr.tm1, c.r1, q, tol)) << c.name << " contact " << k;
            EXPECT_TRUE(withinBox(pr.tm2, c.r2, q, tol)) << c.name << " contact " << k;
        }
    }
}

// Two equal boxes stacked with their side faces in common, as in a stack at rest: the face
// contact keeps its four corners (a lost corner leaves the upper box on three or two). The
// second placement is one a ten-box stack reached after a few steps, with the rounding
// those steps left in the orientations.
TEST_F(QocBoxBox, EqualBoxesStackedKeepFourCorners)
{
    const double exact[2][16] = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0.5, 1},
                                 {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1.5 - 1e-6, 1}};
    const double stepped[2][16] = {
        {0x1p+0, 0x1.1fb4b6e581998p-59, 0x1.78dbf34fcb938p-54, 0, -0x1.1fb4b6e5819c6p-59, 0x1p+0, 0x1.fb6bb9a76b768p-53,
         0, -0x1.78dbf34fcb938p-54, -0x1.fb6bb9a76b768p-53, 0x1p+0, 0, -0x1.686e6aeab3c4cp-54, -0x1.89c0326be58bfp-52,
         0x1.7eeffcbd280a6p+0, 0x1p+0},
        {0x1p+0, 0x1.bf55456f6732fp-59, -0x1.d3d9f45b2173cp-55, 0, -0x1.bf55456f67327p-59, 0x1p+0,
         0x1.290be2fa9137ap-54, 0, 0x1.d3d9f45b2173cp-55, -0x1.290be2fa9137ap-54, 0x1p+0, 0, -0x1.73bf0a569d036p-55,
         -0x1.1e2bbba969d03p-51, 0x1.3eb995b3903fdp+1, 0x1p+0}};
    const double(*placements[2])[16] = {exact, stepped};
    for (int k = 0; k < 2; ++k) {
        pairtest::Pair pr(QocBoxCreate(1, 1, 1), QocBoxCreate(1, 1, 1));
        memcpy(pr.tm1, placements[k][0], sizeof(QoMatrix4));
        memcpy(pr.tm2, placements[k][1], sizeof(QoMatrix4));
        ASSERT_EQ(pr.run(QocBoxBoxIntersect), 1) << k;
        EXPECT_EQ(pr.result.contactCount, 4) << "placement " << k;
    }
}

// Equal unit boxes stacked flush up to nanometres of lift, tilt and sideways slip: the face
// contact has the four corners of the common face, on box 1's top face, each with its own
// gap to box 2's bottom face (negative when pressed in), whether or not that corner touches.
TEST_F(QocBoxBox, FlushEqualBoxesGiveTheFourCornersWithinTheTolerance)
{
    struct Case {
        const char* name;
        double axis[3], angle, dx, dy, dz;
    };
    const Case cases[] = {
        {"lifted 1 nm", {1, 0, 0}, 0, 0, 0, 1e-9},
        {"tilted 2 nrad about x", {1, 0, 0}, 2e-9, 0, 0, 0},
        {"tilted about a diagonal and slipped", {1, 1, 0}, 3e-9, 1e-9, 0, 0},
        {"tilted about a skew axis, pressed", {1, 2, 3}, 1e-8, 1e-6, -2e-7, -1e-9},
        {"tilted about y and lifted", {0, 1, 0}, 1e-9, 0, 0, 2e-9},
    };
    for (const Case& c : cases) {
        pairtest::Pair pr(QocBoxCreate(1, 1, 1), QocBoxCreate(1, 1, 1));
        pr.tolerance(0.0005);
        const double L = sqrt(c.axis[0] * c.axis[0] + c.axis[1] * c.axis[1] + c.axis[2] * c.axis[2]);
        primtest::rotation(pr.tm2, c.axis[0] / L, c.axis[1] / L, c.axis[2] / L, c.angle, c.dx, c.dy, 1.0 + c.dz);
        ASSERT_EQ(pr.run(QocBoxBoxIntersect), 1) << c.name;
        ASSERT_EQ(pr.result.contactCount, 4) << c.name;
        // Box 2's bottom face is the plane u·(q − centre) = −1/2, u its z axis.
        const double* u = pr.tm2[2];
        const double uc = u[0] * pr.tm2[3][0] + u[1] * pr.tm2[3][1] + u[2] * pr.tm2[3][2];
        for (int k = 0; k < 4; ++k) {
            const QocContact& ct = pr.contacts[k];
            const double* q = ct.position;
            EXPECT_NEAR(fabs(q[0]), 0.5, 1e-5) << c.name;
            EXPECT_NEAR(fabs(q[1]), 0.5, 1e-5) << c.name;
            EXPECT_NEAR(q[2], 0.5, 1e-12) << c.name;
            const double bottom = (uc - 0.5 - u[0] * q[0] - u[1] * q[1]) / u[2];
            EXPECT_NEAR(ct.separation, bottom - 0.5, 1e-12) << c.name;
            EXPECT_EQ(ct.surfaceIndex, -1) << c.name;
            EXPECT_EQ(ct.dims, 0x0202) << c.name;
            EXPECT_NEAR(ct.normal[2], -1.0, 1e-12) << c.name;
        }
    }
}

// For nearly parallel equal boxes an edge axis ties the face axis up to rounding; the tie
// goes to the face, so the pair is face on face with the face's normal.
TEST_F(QocBoxBox, AnEdgeAxisTyingAFaceAxisDoesNotWin)
{
    const lsReal r[3] = {0.5, 0.5, 0.5};
    const lsReal eps = 0.0005;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int trial = 0; trial < 2000; ++trial) {
        double a[3] = {unit(rng), unit(rng), unit(rng)};
        const double L = sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
        QoMatrix4 tm;
        primtest::rotation(tm, a[0] / L, a[1] / L, a[2] / L, 1e-9 * pow(1000.0, 0.5 + 0.5 * unit(rng)),
                           1e-9 * unit(rng), 1e-9 * unit(rng), 1.0 + 1e-8 * unit(rng));
        const lsTransform t = lsTransformFrom(tm);
        lsReal sep, PN;
        lsVec3 n;
        QoI16 dims;
        ASSERT_TRUE(overlapOBBs(sep, n, PN, dims, eps, r, r, t, eps));
        EXPECT_EQ(dims, 0x0202) << trial;
        EXPECT_NEAR(n[2], -1.0, 1e-12) << trial;
    }
}

TEST_F(QocBoxBox, ToleranceThresholds)
{
    const lsReal r1[3] = {1, 1, 1}, r2[3] = {0.5, 0.5, 0.5};
    lsReal sep, PN;
    lsVec3 n;
    QoI16 dims;
    const lsReal eps = 1.0 / 64; // exact, so that 1.5 + ε is a gap of exactly ε
    lsTransform t;
    t.setIdentity();

    // A face gap of exactly ε passes (the test is strict) and yields no contact.
    t.setTranslation(lsVec3(0, 0, 1.5 + eps));
    EXPECT_TRUE(overlapOBBs(sep, n, PN, dims, eps, r1, r2, t, eps));
    t.setTranslation(lsVec3(0, 0, 1.5 + 1.001 * eps));
    EXPECT_FALSE(overlapOBBs(sep, n, PN, dims, eps, r1, r2, t, eps));
    {
        pairtest::Pair pr(QocBoxCreate(2, 2, 2), QocBoxCreate(1, 1, 1));
        pr.tolerance(eps / 2);
        pairtest::place(pr.tm2, 0, 0, 1.5 + eps);
        EXPECT_EQ(pr.run(QocBoxBoxIntersect), 0);
        EXPECT_EQ(pr.result.contactCount, 0);
    }

    // Two unit cubes edge over crossed edge (box 1 turned 45° about y, box 2 45° about x): only
    // the cross product of the two edges, z, separates them, and it is refused only beyond √10·ε.
    const lsReal rc[3] = {0.5, 0.5, 0.5};
    const double c = sqrt(0.5);
    lsTransform a, b;
    a.setIdentity();
    b.setIdentity();
    b.m[1][1] = c, b.m[1][2] = c, b.m[2][1] = -c, b.m[2][2] = c;
    a.m[0][0] = c, a.m[0][2] = -c, a.m[2][0] = c, a.m[2][2] = c;
    const double touching = 2 * 0.5 * sqrt(2.0); // the two edges meet at this centre distance along z
    for (double gap : {2.0 * eps, 3.0 * eps, 3.2 * eps, 3.5 * eps}) {
        lsTransform placedB = b;
        placedB.setTranslation(lsVec3(0, 0, touching + gap));
        lsTransform rel;
        rel.thisIsFirstThenInverseSecond(placedB, a);
        const bool pass = overlapOBBs(sep, n, PN, dims, eps, rc, rc, rel, eps);
        EXPECT_EQ(pass, gap <= sqrt(10.0) * eps) << gap / eps;
        if (pass) {
            EXPECT_EQ(dims, 0x0101);
        }
    }
}

TEST_F(QocBoxBox, NoContactsWantedIsATouchTest)
{
    pairtest::Pair pr(QocBoxCreate(2, 2, 2), QocBoxCreate(1, 1, 1));
    restingPair(pr);
    pr.request.contactMaxCount = 0;
    EXPECT_EQ(pr.run(QocBoxBoxIntersect), 1);
    EXPECT_EQ(pr.result.contactCount, 0);
    EXPECT_EQ(pr.result.groupCount, 0);
}

TEST_F(QocBoxBox, NonFiniteInputIsNoContact)
{
    const lsReal r[3] = {1, 1, 1};
    for (int entry = 0; entry < 16; ++entry) {
        for (double bad : {(double)NAN, (double)INFINITY}) {
            lsTransform t;
            t.setIdentity();
            if (entry % 4 == 3)
                continue; // the fourth column is not read
            t.m[entry / 4][entry % 4] = bad;
            lsReal sep = 5, PN = 5;
            lsVec3 n(9, 9, 9);
            QoI16 dims = 77;
            EXPECT_FALSE(overlapOBBs(sep, n, PN, dims, 0.0, r, r, t, 0.0)) << entry;
            EXPECT_EQ(sep, 5);
            EXPECT_EQ(PN, 5);
            EXPECT_EQ(dims, 77);
        }
    }
    const lsReal badR[3] = {1, NAN, 1};
    lsTransform t;
    t.setIdentity();
    lsReal sep, PN;
    lsVec3 n;
    QoI16 dims;
    EXPECT_FALSE(overlapOBBs(sep, n, PN, dims, 0.0, r, badR, t, 0.0));
}

// Box 2 falls at 4 units per second onto box 1 across a gap of 1: they touch after 0.25.
TEST_F(QocBoxBox, SafeTime)
{
    pairtest::Pair pr(QocBoxCreate(2, 2, 2), QocBoxCreate(1, 1, 1));
    pairtest::place(pr.tm2, 0, 0, 2.5);
    pr.v2[2] = -4;
    QocSafeTimeResult st;
    EXPECT_EQ(QocBoxBoxSafeTime(&pr.p, 0.5, &st), 1);
    EXPECT_NEAR(st.time, 1.0 / 4.0, 1e-12);
    EXPECT_EQ(st.pair, &pr.p);
    EXPECT_EQ(QocBoxBoxSafeTime(&pr.p, 0.2, &st), 0);
    EXPECT_EQ(st.time, 0.2);

    // Spinning about the vertical axis does not change when the faces meet.
    pr.w2[2] = 2.0; // (|W0| + |W1|)·maxTime = 1 rad
    EXPECT_EQ(QocBoxBoxSafeTime(&pr.p, 0.5, &st), 1);
    EXPECT_NEAR(st.time, 0.25, 1e-9);

    // Overlapping at the start of the step.
    pairtest::place(pr.tm2, 0, 0, 1.4);
    EXPECT_EQ(QocBoxBoxSafeTime(&pr.p, 0.5, &st), 1);
    EXPECT_EQ(st.time, 0.0);
}

TEST_F(QocBoxBox, SafeTimeSubIntervals)
{
    EXPECT_EQ(QocBoxBoxSafeTimeSubIntervals(0.0, 0.5), 1);
    EXPECT_EQ(QocBoxBoxSafeTimeSubIntervals(2.0, 0.5), 6); // 1 rad in steps of 0.2
    EXPECT_EQ(QocBoxBoxSafeTimeSubIntervals(1e300, 1.0), 1000);
    EXPECT_EQ(QocBoxBoxSafeTimeSubIntervals(INFINITY, 1.0), 1000);
    EXPECT_EQ(QocBoxBoxSafeTimeSubIntervals(NAN, 1.0), 1000);
    EXPECT_EQ(QocBoxBoxSafeTimeSubIntervals(1.0, -1.0), 0);

    // A non-finite spin ends with the capped number of sweeps.
    pairtest::Pair pr(QocBoxCreate(2, 2, 2), QocBoxCreate(1, 1, 1));
    pairtest::place(pr.tm2, 0, 0, 10);
    pr.w1[0] = INFINITY;
    QocSafeTimeResult st;
    QocBoxBoxSafeTime(&pr.p, 0.5, &st);
    EXPECT_GE(st.time, 0.0);
    EXPECT_LE(st.time, 0.5);
}

TEST_F(QocBoxBox, RegisteredForBothOrders)
{
    QocInteractionTableElement* e = QocInteractionTableGetElementPtr(QocBoxGetTypeId(), QocBoxGetTypeId());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->interactions.intersectFn, QocBoxBoxIntersect);
    EXPECT_EQ(e->interactions.pathIntersectFn, QocGenericPathIntersectWithSafeTime);
    EXPECT_EQ(e->interactions.safetimeFn, QocBoxBoxSafeTime);
    struct Row {
        QoI16 a, b;
        QocIntersectFn fn;
        bool safe;
    } rows[] = {
        {QocBoxGetTypeId(), QocPlaneGetTypeId(), QocBoxPlaneIntersect, true},
        {QocBoxGetTypeId(), QocSphereGetTypeId(), QocBoxSphereIntersect, true},
        {QocBoxGetTypeId(), QocCylinderGetTypeId(), QocBoxCylinderIntersect, true},
        {QocBoxGetTypeId(), QocCapsuleGetTypeId(), QocBoxCapsuleIntersect, true},
        {QocCapsuleGetTypeId(), QocSphereGetTypeId(), QocCapsuleSphereIntersect, true},
        {QocCapsuleGetTypeId(), QocCapsuleGetTypeId(), QocCapsuleCapsuleIntersect, true},
        {QocCapsuleGetTypeId(), QocPlaneGetTypeId(), QocCapsulePlaneIntersect, false},
    };
    for (const Row& r : rows) {
        QocInteractionTableElement* fwd = QocInteractionTableGetElementPtr(r.a, r.b);
        QocInteractionTableElement* rev = QocInteractionTableGetElementPtr(r.b, r.a);
        EXPECT_EQ(fwd->interactions.intersectFn, r.fn);
        EXPECT_EQ(rev->interactions.intersectFn, r.fn);
        EXPECT_EQ(fwd->interactions.safetimeFn != nullptr, r.safe);
        if (r.a != r.b) {
            EXPECT_TRUE(rev->swap);
        }
    }
    EXPECT_EQ(QocLineSegGetIntersectFnPtr(QocCapsuleGetTypeId()), IxCapsuleLineSegment);
}

} // namespace
