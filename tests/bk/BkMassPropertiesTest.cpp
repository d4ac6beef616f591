/*
 * Checks how mass records add, subtract, repair and diagonalise by comparing them with values
 * worked out by hand. Small helpers build a record from mass, centre of mass and inertia and
 * compare all three at once; the tests then go from a table of single cases through the parallel
 * axis theorem, random round trips and records on two placed parts to an allocation count. Random
 * inputs use generators with fixed seeds, so a failing trial repeats in the same build. The
 * inertia ratio limit is static state that the repair checks depend on, so the case that changes
 * it must put 0.01 back.
 */
#include "Bk/BkMassProperties.h"

#include "Bk/BkGeometryTools.h"
#include "Bk/BkPart.h"
#include "QocJacobi.h"
#include "bk/BkGeometryTestUtil.h"
#include "MessageCapture.h"
#include "CountingMemoryTable.h"

#include <gtest/gtest.h>

#include <math.h>

#include <functional>
#include <random>

using Bk::BkEulerAngles;
using Bk::BkMassProperties;
using Bk::BkPart;
using Bk::BkTransform;
using Bk::BkVector3;
using namespace BkGeometryTest;

namespace {

// A bare double[3][3] can't be returned or assigned; wrapped in a struct it can, and m still
// passes to parameters of type double (*)[3].
struct Matrix3 {
    double m[3][3];
};

// The off-diagonal products are zero, so the arguments are the principal moments about the local
// axes x, y and z.
Matrix3 diag(double a, double b, double c) { return {{{a, 0, 0}, {0, b, 0}, {0, 0, c}}}; }

// The record is default-constructed and so uses the static identity frame. Its local values
// therefore double as world values in the expectations.
BkMassProperties record(double mass, const BkVector3& com, const Matrix3& inertia)
{
    BkMassProperties mp;
    mp.setMass(mass);
    mp.setCOMPositionLocal(com.v);
    mp.setInertiaTensorLocal(inertia.m);
    return mp;
}

// The getter writes through a pointer; returning a vector lets the result go straight into an
// expectation.
BkVector3 comLocal(const BkMassProperties& mp)
{
    BkVector3 c;
    mp.getCOMPositionLocal(c.v);
    return c;
}

// The rows pointer accepts both the tensor a record hands out and a plain double[3][3]. The
// tolerance is absolute, and 0.0 asks for exact equality.
void expectMatrixNear(const double (*a)[3], const Matrix3& b, double tol)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(a[i][j], b.m[i][j], tol) << "entry " << i << "," << j;
        }
    }
}

// The record's mass, COM and inertia equal the expected ones.
void expectRecord(const BkMassProperties& mp, double mass, const BkVector3& com, const Matrix3& inertia, double tol)
{
    EXPECT_NEAR(mp.getMass(), mass, tol);
    expectVectorNear(comLocal(mp), com, tol);
    expectMatrixNear(mp.getInertiaTensorLocal(), inertia, tol);
}

// The inertia per unit mass of a point at v: |v|²·E − v·vᵀ.
Matrix3 pointInertia(const BkVector3& v)
{
    Matrix3 b;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // For v = (1, 0, 0) this gives 1 − 1 = 0 in the first diagonal entry and 1 in the
            // other two: a point has no inertia about an axis it lies on.
            b.m[i][j] = (i == j ? v.normSquare() : 0.0) - v[i] * v[j];
        }
    }
    return b;
}

// A random symmetric positive-definite tensor R·diag·Rᵀ.
Matrix3 randomInertia(std::mt19937& rng)
{
    // Moments from 0.5 to 2 are positive, which makes the tensor positive-definite, and no two
    // differ by more than a factor of 4.
    std::uniform_real_distribution<double> u(0.5, 2.0), a(-kPi, kPi);
    // The compiler may evaluate these arguments in any order, so another one may hand the draws to
    // other angles. The tests hold for whatever rotation comes out.
    const BkTransform R = BkTransform::createRotationFromEulerAngles(
        a(rng), a(rng), a(rng), BkEulerAngles::kEulerOrder_XYZ_CounterClockwise_Static);
    const double d[3] = {u(rng), u(rng), u(rng)};
    Matrix3 out;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Row k of R.m serves as principal axis k and d[k] as the moment about it. Swapping i
            // and j gives the same products, so the result is symmetric up to rounding.
            out.m[i][j] = d[0] * R.m[0][i] * R.m[0][j] + d[1] * R.m[1][i] * R.m[1][j] + d[2] * R.m[2][i] * R.m[2][j];
        }
    }
    return out;
}

BkTransform randomPose(std::mt19937& rng)
{
    // Coordinates lie between −3 and 3 and the angles span a full turn, so a result that held just
    // for small rotations would fail.
    std::uniform_real_distribution<double> a(-kPi, kPi), t(-3.0, 3.0);
    return BkTransform(BkVector3(t(rng), t(rng), t(rng)), BkVector3(a(rng), a(rng), a(rng)),
                       BkEulerAngles::kEulerOrder_ZXZ_CounterClockwise_Rotating);
}

} // namespace

TEST(BkMassProperties, EdgeCases)
{
    struct Case {
        const char* name;
        // ASSERT macros need a function that returns void, and they leave just that function. A
        // failed ASSERT thus ends its own case while the loop below goes on with the next.
        std::function<void()> check;
    } cases[] = {
        {"two point masses",
         [] {
             BkMassProperties a = record(2, BkVector3(-1, 0, 0), diag(0, 0, 0));
             // The COM becomes (2·(−1) + 2·1) / 4 = 0. Both points lie on the x axis, so the
             // moment about x stays 0.
             a += record(2, BkVector3(1, 0, 0), diag(0, 0, 0));
             // Each mass 2 at distance 1 from the axes y and z: 2·1² + 2·1².
             expectRecord(a, 4, BkVector3(), diag(0, 4, 4), 1e-15);
         }},
        {"subtracting an equal copy resets",
         [] {
             BkMassProperties a = record(3, BkVector3(1, 2, 3), diag(1, 2, 2.5));
             BkTransform rotated = BkTransform::createRotationFromEulerAngles(
                 0.1, 0.2, 0.3, BkEulerAngles::kEulerOrder_XYZ_CounterClockwise_Static);
             // Gives the COM frame a rotation, so the identity expected at the end must come from
             // the subtraction and can't be left over from construction.
             a.setCOMTransformLocal(rotated.m);
             a -= record(3, BkVector3(1, 2, 3), diag(1, 2, 2.5));
             // Tolerance 0.0 is meant: 3 − 3 leaves no mass to divide by when the COM is averaged,
             // so the record has to be set to exact zeros instead of being computed.
             expectRecord(a, 0, BkVector3(), diag(0, 0, 0), 0.0);
             EXPECT_TRUE(a.getCOMTransformLocal() == BkTransform::kIdentity);
         }},
        {"a negligible mass changes nothing",
         [] {
             BkMassProperties a = record(2, BkVector3(1, 0, 0), diag(1, 1, 1));
             // Moments of 1e9 would swamp the ones in a if just the mass were ignored. The exact
             // comparison below shows that COM and inertia are skipped too, for either sign of the
             // tiny mass.
             a += record(1e-15, BkVector3(5, 5, 5), diag(1e9, 1e9, 1e9));
             a.addMassProperties(record(-1e-15, BkVector3(5, 5, 5), diag(1e9, 1e9, 1e9)),
                                 BkTransform::createTranslation(1, 1, 1));
             expectRecord(a, 2, BkVector3(1, 0, 0), diag(1, 1, 1), 0.0);
         }},
        {"operator+= with the static identity frame uses no transform",
         [] {
             BkPart part;
             // The part is shifted by 5 and turned a quarter, so applying its transform by mistake
             // would move the COM and swap the moments 1 and 2.
             part.setTransform(BkTransform(BkVector3(5, 0, 0), BkVector3(0, 0, kPi / 2),
                                           BkEulerAngles::kEulerOrder_XYZ_CounterClockwise_Static));
             BkMassProperties onPart(&part);
             EXPECT_FALSE(onPart.getHasIdentityReferenceFrame());
             // Addresses are compared, not values: the record refers to the part's own transform
             // and holds no equal copy of it.
             EXPECT_EQ(&onPart.getReferenceFrame(), &part.getTransform());
             onPart.setMass(1);
             onPart.setCOMPositionLocal(BkVector3(1, 0, 0).v);
             onPart.setInertiaTensorLocal(diag(1, 2, 3).m);

             BkMassProperties plain;
             EXPECT_TRUE(plain.getHasIdentityReferenceFrame());
             // One side has the static identity frame, so the local values combine as they stand.
             // The COM stays at x = 1 although the part is at x = 5.
             plain += onPart;
             expectRecord(plain, 1, BkVector3(1, 0, 0), diag(1, 2, 3), 1e-15);

             BkMassProperties other = record(1, BkVector3(-1, 0, 0), diag(0, 0, 0));
             // The same rule with the static frame on the right-hand side: the COM is (1·1 +
             // 1·(−1)) / 2 = 0 in the part's own coordinates.
             onPart += other;
             EXPECT_NEAR(onPart.getMass(), 2, 0.0);
             expectVectorNear(comLocal(onPart), BkVector3(), 1e-15);

             // A part standing at the origin is not the static identity.
             BkPart atOrigin;
             EXPECT_FALSE(BkMassProperties(&atOrigin).getHasIdentityReferenceFrame());
         }},
        {"repairs",
         [] {
             // With the ratio limit at 0.01, a moment of 0.001 beside a largest moment of 1 rises
             // to 1·0.01. A moment of 3 exceeds the sum of the other two, 1 + 1, which no rigid
             // body can have, and comes down to 1. In the last row 2.5 is below 1 + 2, and 1 is
             // above 2.5·0.01 = 0.025, so nothing changes.
             struct Repair {
                 Matrix3 in;
                 // The expected return value: true when the tensor had to be altered.
                 bool changed;
                 Matrix3 out;
             } repairs[] = {{diag(1, 1, 0.001), true, diag(1, 1, 0.01)},
                            {diag(1, 1, 3), true, diag(1, 1, 1)},
                            {diag(1, 2, 2.5), false, diag(1, 2, 2.5)}};
             for (Repair& r : repairs) {
                 SCOPED_TRACE(r.in.m[2][2]);
                 BkMassProperties mp = record(1, BkVector3(), r.in);
                 EXPECT_EQ(mp.makeValidInertiaTensor(), r.changed);
                 expectMatrixNear(mp.getInertiaTensorLocal(), r.out, 1e-15);
             }
         }},
        {"orthogonal inertia tensor",
         [] {
             BkPart part;
             const BkTransform pose(BkVector3(1, 2, 3), BkVector3(0.4, -0.2, 0.9),
                                    BkEulerAngles::kEulerOrder_XYZ_CounterClockwise_Static);
             part.setTransform(pose);
             // Both tensors are already diagonal, so the moments must come back exactly. With
             // three equal moments any axes would be principal, yet the part's own axes are still
             // expected.
             for (const Matrix3& m : {diag(2, 2, 2), diag(1, 2, 3)}) {
                 SCOPED_TRACE(m.m[2][2]);
                 BkMassProperties mp(&part);
                 mp.setMass(1);
                 mp.setCOMPositionLocal(BkVector3(0.5, 0, 0).v);
                 mp.setInertiaTensorLocal(m.m);
                 double moments[3][3];
                 // Starts with a position no result should have, so a call that forgot to write
                 // the translation would be caught.
                 BkTransform frame = BkTransform::createTranslation(9, 9, 9);
                 mp.getOrthogonalInertiaTensor(moments, &frame);
                 expectMatrixNear(moments, m, 0.0);
                 expectRotationNear(frame, pose, 1e-15);
                 // The frame is in world coordinates: its origin is the local COM carried through
                 // the part's pose, not the part's own position.
                 expectVectorNear(frame.t(), pose.transform(BkVector3(0.5, 0, 0)), 1e-15);
             }
         }},
        {"refused ratio limits",
         [] {
             BkMassProperties::setInertiaRatioLimit(0.05);
             EXPECT_EQ(BkMassProperties::sInertiaRatioLimit, 0.05);
             // A refused value leaves the last accepted limit in force. NaN belongs in the list
             // because it compares false with everything, so a test such as x <= 0 || x >= 1 would
             // let it through.
             for (double refused : {1.0, 0.0, -0.5, 2.0, static_cast<double>(NAN)}) {
                 BkMassProperties::setInertiaRatioLimit(refused);
                 EXPECT_EQ(BkMassProperties::sInertiaRatioLimit, 0.05) << refused;
             }
             // RepairKeepsThePrincipalFrame expects 0.001 to rise to 0.01 and would fail with 0.05
             // still set.
             BkMassProperties::setInertiaRatioLimit(0.01);
             EXPECT_EQ(BkMassProperties::sInertiaRatioLimit, 0.01);
         }},
        {"a null part warns and keeps the identity frame",
         [] {
             MessageCapture capture;
             // The cast gives the null the type of a part pointer and so selects the constructor
             // that takes a part. The capture has to exist already, since the warning comes from
             // within that constructor.
             BkMassProperties mp(static_cast<BkPart*>(nullptr));
             EXPECT_TRUE(mp.getHasIdentityReferenceFrame());
             ASSERT_EQ(capture.warnings.size(), 1u);
             EXPECT_EQ(capture.warnings[0].text,
                       "BkMassProperties: no part given, the record uses the identity reference frame.\n");
         }},
        {"self operations warn",
         [] {
             BkMassProperties a = record(2, BkVector3(1, 0, 0), diag(1, 2, 3));
             MessageCapture capture;
             a.copy(a);
             a.addMassProperties(a, BkTransform::kIdentity);
             a.subtractMassProperties(a, BkTransform::kIdentity);
             a += a;
             a -= a;
             const char* texts[] = {"BkMassProperties::copy: can't copy from self.\n",
                                    "BkMassProperties::addMassProperties: can't add self.\n",
                                    "BkMassProperties::subtractMassProperties: can't subtract self.\n",
                                    "BkMassProperties::operator+=: can't add self.\n",
                                    "BkMassProperties::operator-=: can't subtract self.\n"};
             ASSERT_EQ(capture.warnings.size(), 5u);
             for (int i = 0; i < 5; ++i) {
                 EXPECT_EQ(capture.warnings[i].text, texts[i]);
                 EXPECT_EQ(capture.warnings[i].level, 0);
             }
             // The refused calls must not act in part: an a += a that went through would leave
             // mass 4, and an a -= a would leave 0.
             expectRecord(a, 2, BkVector3(1, 0, 0), diag(1, 2, 3), 0.0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check();
    }
}

TEST(BkMassProperties, ParallelAxisTheorem)
{
    // Two unit cubes of unit mass (inertia (1² + 1²)/12 = 1/6 about each axis) at x = ±1.
    const double cube = (1.0 + 1.0) / 12.0;
    // An empty record has no mass, so the first addition must yield exactly the moved box, without
    // any averaging against the empty COM.
    BkMassProperties pair;
    const BkMassProperties box = record(1, BkVector3(), diag(cube, cube, cube));
    pair.addMassProperties(box, BkTransform::createTranslation(1, 0, 0));
    pair.addMassProperties(box, BkTransform::createTranslation(-1, 0, 0));
    const double d = 1.0;
    // About x both cubes keep 1/6, together 1/3. About y and z the distance 1 adds m·d² = 1 to
    // each cube, together 2·(1/6 + 1) = 7/3.
    expectRecord(pair, 2, BkVector3(), diag(2 * cube, 2 * (cube + d * d), 2 * (cube + d * d)), 1e-15);

    // Turned 90 degrees about z, the x and y moments trade places.
    BkMassProperties turned;
    // The moment 3 belongs to the turning axis and stays, so (1, 2, 3) becomes (2, 1, 3).
    turned.addMassProperties(record(1, BkVector3(), diag(1, 2, 3)), turn(BkVector3(0, 0, 1), kPi / 2));
    expectMatrixNear(turned.getInertiaTensorLocal(), diag(2, 1, 3), 1e-15);
}

TEST(BkMassProperties, AddingThenSubtractingRestores)
{
    std::mt19937 rng(5111);
    // Subtracting divides by the mass that remains, here at least 0.5, which keeps the rounding
    // error small enough for the 1e-12 below.
    std::uniform_real_distribution<double> mass(0.5, 5.0), pos(-2.0, 2.0);
    for (int trial = 0; trial < 50; ++trial) {
        SCOPED_TRACE(trial);
        const BkVector3 com(pos(rng), pos(rng), pos(rng));
        const Matrix3 inertia = randomInertia(rng);
        const double m = mass(rng);
        BkMassProperties a = record(m, com, inertia);
        const BkMassProperties b = record(mass(rng), BkVector3(pos(rng), pos(rng), pos(rng)), randomInertia(rng));
        const BkTransform tm = randomPose(rng);
        a.addMassProperties(b, tm);
        // The same transform must be given as for the addition, since the record does not remember
        // where b was placed.
        a.subtractMassProperties(b, tm);
        expectRecord(a, m, com, inertia, 1e-12);
    }
}

// Two records on parts placed differently combine as the same bodies would in the world.
TEST(BkMassProperties, CombinationThroughTwoPartsMatchesTheWorld)
{
    std::mt19937 rng(5102);
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        BkPart p1, p2;
        // With two unrelated poses, b's COM and tensor must be carried from the frame of p2 into
        // that of p1; leaving out either rotation would show.
        p1.setTransform(randomPose(rng));
        p2.setTransform(randomPose(rng));
        BkMassProperties a(&p1), b(&p2);
        a.setMass(1.5);
        a.setCOMPositionLocal(BkVector3(0.3, -0.2, 0.1).v);
        a.setInertiaTensorLocal(randomInertia(rng).m);
        b.setMass(2.5);
        b.setCOMPositionLocal(BkVector3(-0.4, 0.5, 0.2).v);
        b.setInertiaTensorLocal(randomInertia(rng).m);

        // By hand in world coordinates: masses add, the COM is the weighted mean and each
        // body's world inertia moves to it by m·B(c_i − c).
        const BkVector3 ca = a.getCOMPositionAbsolute(), cb = b.getCOMPositionAbsolute();
        // Mass, COM and inertia are read before a += b, which overwrites a.
        const double M = a.getMass() + b.getMass();
        const BkVector3 c = (ca * a.getMass() + cb * b.getMass()) / M;
        Matrix3 ia, ib, expected;
        a.getInertiaTensorAbsolute(ia.m);
        b.getInertiaTensorAbsolute(ib.m);
        // The matrix is quadratic in the offset, so ca − c and c − ca would give the same result.
        const Matrix3 ba = pointInertia(ca - c), bb = pointInertia(cb - c);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                expected.m[i][j] = ia.m[i][j] + a.getMass() * ba.m[i][j] + ib.m[i][j] + b.getMass() * bb.m[i][j];
            }
        }

        a += b;
        EXPECT_NEAR(a.getMass(), M, 1e-15);
        expectVectorNear(a.getCOMPositionAbsolute(), c, 1e-12);
        Matrix3 world;
        a.getInertiaTensorAbsolute(world.m);
        expectMatrixNear(world.m, expected, 1e-12);
    }
}

// A rotated tensor with one moment below the ratio limit keeps its principal frame.
TEST(BkMassProperties, RepairKeepsThePrincipalFrame)
{
    const BkTransform R = BkTransform::createRotationFromEulerAngles(
        0.3, 0.7, 1.1, BkEulerAngles::kEulerOrder_ZXZ_CounterClockwise_Rotating);
    // The two equal moments let their axes turn in their common plane without changing the tensor.
    // That is why the test compares tensor entries and not axes.
    const double moments[3] = {1, 1, 0.001}, repaired[3] = {1, 1, 0.01};
    double I[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            I[i][j] = moments[0] * R.m[0][i] * R.m[0][j] + moments[1] * R.m[1][i] * R.m[1][j] +
                      moments[2] * R.m[2][i] * R.m[2][j];
        }
    }
    // The static overload works in place on a bare tensor and returns true because 0.001 is below
    // the limit.
    EXPECT_TRUE(BkMassProperties::makeValidInertiaTensor(I));
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Exact equality, with no tolerance: both halves of the repaired tensor must hold the
            // same bits, not merely close values.
            EXPECT_EQ(I[i][j], I[j][i]) << "exactly symmetric";
            // Seen along the original principal axes: R·I·Rᵀ.
            double along = 0.0;
            for (int a = 0; a < 3; ++a) {
                for (int b = 0; b < 3; ++b) {
                    along += R.m[i][a] * I[a][b] * R.m[j][b];
                }
            }
            // The tolerance is coarser than elsewhere but still below the repair step of 0.01 −
            // 0.001 = 0.009, so a moment left unrepaired fails.
            EXPECT_NEAR(along, i == j ? repaired[i] : 0.0, 0.001) << "entry " << i << "," << j;
        }
    }
}

// The combinations and the numeric kernels that later loops call take no memory.
TEST(BkMassProperties, NothingAllocates)
{
    BkPart part;
    part.setTransform(BkTransform::createTranslation(1, 2, 3));
    BkMassProperties a(&part), b = record(2, BkVector3(1, 0, 0), diag(1, 2, 3));
    // Counting starts here, after the part and the records have been set up, so their construction
    // is not counted.
    CountingMemoryTable memory;
    a += b;
    a.addMassProperties(b, turn(BkVector3(1, 1, 0), 0.5));
    a -= b;
    a.subtractMassProperties(b, BkTransform::kIdentity);
    a.makeValidInertiaTensor();
    // v starts as the identity, the usual start for Jacobi rotations that accumulate eigenvectors.
    double moments[3][3], frame[4][4] = {}, v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    a.getOrthogonalInertiaTensor(moments, frame);
    jacobi3x3(moments, v, 10);
    double t = 1.0, distance;
    BkVector3 hit;
    double v0[3] = {0, 0, 0}, v1[3] = {1, 0, 0}, v2[3] = {0, 1, 0};
    Bk::QuickDisjointAABBTri(BkVector3(), BkVector3(1, 1, 1), v0, v1, v2);
    // The segment runs from z = 1 to z = −1 at (0.2, 0.2) and meets the triangle at z = 0, inside
    // it because 0.2 + 0.2 < 1. The call therefore has a real hit to work out.
    Bk::TriangleLineSegment(BkVector3(v0), BkVector3(v1), BkVector3(v2), BkVector3(0, 0, 1), BkVector3(0.2, 0.2, 1),
                            BkVector3(0.2, 0.2, -1), BkVector3(0, 0, -2), 2.0, &t, &hit, &distance);
    EXPECT_EQ(memory.attempts(), 0);
}
