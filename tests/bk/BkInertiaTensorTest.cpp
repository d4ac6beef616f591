/*
 * Checks the inertia tensor's storage, its validity tests and repair, its rotation, and its
 * decomposition into principal moments and a frame. The helpers read the entries out as a plain
 * matrix, build rotations from rows, and view a tensor along another frame's axes. Fixed cases
 * with numbers worked by hand come first, then degenerate tensors, the rule for physical moments,
 * and random tensors. Throughout, the rows of a rotation are the principal axes, and row k belongs
 * to moment k.
 */
#include "Bk/BkInertiaTensor.h"

#include "bk/BkGeometryTestUtil.h"

#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>
#include <functional>
#include <random>

using Bk::BkEulerAngles;
using Bk::BkInertiaTensor;
using Bk::BkTransform;
using Bk::BkVector3;
using namespace BkGeometryTest;

namespace {

// The struct lets the matrix be returned by value, which a bare array cannot be.
struct Tensor {
    double m[3][3];
};

Tensor entries(const BkInertiaTensor& t)
{
    Tensor out;
    t.get(out.m);
    return out;
}

// A tolerance of 0 demands equal entries. All nine are compared, so a value written to only one
// side of the diagonal is noticed.
void expectTensorNear(const BkInertiaTensor& t, const double (&expected)[3][3], double tol)
{
    const Tensor got = entries(t);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(got.m[i][j], expected[i][j], tol) << "entry " << i << "," << j;
        }
    }
}

BkTransform rows(const BkVector3& r0, const BkVector3& r1, const BkVector3& r2)
{
    BkTransform tm;
    tm.setRotation(r0, r1, r2);
    return tm;
}

// The rotation with all three products of inertia non-zero for a general diagonal tensor.
BkTransform generalRotation()
{
    return BkTransform::createRotationFromEulerAngles(0.3, 0.7, 1.1,
                                                      BkEulerAngles::kEulerOrder_ZXZ_CounterClockwise_Rotating);
}

// R·I·Rᵀ: the tensor seen along the rows of R, diagonal when R holds its principal axes.
Tensor inFrame(const BkInertiaTensor& t, const BkTransform& R)
{
    const Tensor I = entries(t);
    Tensor out;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int a = 0; a < 3; ++a) {
                for (int b = 0; b < 3; ++b) {
                    // With i equal to j this is the moment about row i of R, so the diagonal lists
                    // the moments in the order of R's rows.
                    sum += R.m[i][a] * I.m[a][b] * R.m[j][b];
                }
            }
            out.m[i][j] = sum;
        }
    }
    return out;
}

bool anyNaN(const BkInertiaTensor& t)
{
    const Tensor e = entries(t);
    for (const auto& row : e.m) {
        for (double x : row) {
            if (isnan(x))
                return true;
        }
    }
    return false;
}

} // namespace

TEST(BkInertiaTensor, EdgeCases)
{
    // The three moments differ, so a result with two axes exchanged cannot pass.
    const double kDiag132[3][3] = {{3, 0, 0}, {0, 2, 0}, {0, 0, 2.5}};
    // The rows are x, z and -y. Such a quarter turn only exchanges and reverses axes, which is why
    // the cases using it can ask for exact results.
    const BkTransform kAboutX90 = rows(BkVector3(1, 0, 0), BkVector3(0, 0, 1), BkVector3(0, -1, 0));
    struct Case {
        const char* name;
        std::function<void()> check;
    } cases[] = {
        {"default tensor",
         [] {
             BkInertiaTensor t;
             const double zero[3][3] = {};
             expectTensorNear(t, zero, 0.0);
             EXPECT_EQ(t.getValidationEpsilon(), 2.8e-17);
             // Zero moments do satisfy 0 <= 0 + 0, yet the zero tensor counts as neither positive
             // definite nor physical.
             EXPECT_FALSE(t.isPositiveDefinite());
             EXPECT_FALSE(t.isPhysical());
         }},
        {"six values",
         [] {
             BkInertiaTensor t;
             // The last three values are the yz, xz and xy entries in that order: 4 goes to row 1,
             // column 2, 5 to row 0, column 2, and 6 to row 0, column 1.
             t.set(1, 2, 3, 4, 5, 6);
             const double expected[3][3] = {{1, 6, 5}, {6, 2, 4}, {5, 4, 3}};
             expectTensorNear(t, expected, 0.0);
             EXPECT_TRUE(t.isSymmetric());
         }},
        {"asymmetric",
         [] {
             const double m[3][3] = {{2, 0.5, 0}, {0, 2, 0}, {0, 0, 2}};
             BkInertiaTensor t(m);
             EXPECT_FALSE(t.isSymmetric());
             EXPECT_FALSE(t.isValid());
             t.makeSymmetric();
             EXPECT_TRUE(t.isSymmetric());
         }},
        {"diag(1, 1, 3) repaired",
         [] {
             BkInertiaTensor t(1, 1, 3, 0, 0, 0);
             EXPECT_FALSE(t.isPhysical());
             // The return value tells whether the tensor was physical beforehand, so a repair that
             // changes it answers false. Here 3 exceeds 1 + 1; the 3 is kept and the other two are
             // raised to 1.5 each, which just reaches the limit.
             EXPECT_FALSE(t.makePhysical());
             const double expected[3][3] = {{1.5, 0, 0}, {0, 1.5, 0}, {0, 0, 3}};
             expectTensorNear(t, expected, 1e-14);
         }},
        {"diag(1, 2, 2.5) kept",
         [] {
             // 2.5 is below 1 + 2, so nothing may change, not even by rounding.
             BkInertiaTensor t(1, 2, 2.5, 0, 0, 0);
             EXPECT_TRUE(t.isPhysical());
             EXPECT_TRUE(t.isPositiveDefinite());
             EXPECT_TRUE(t.makePhysical());
             const double expected[3][3] = {{1, 0, 0}, {0, 2, 0}, {0, 0, 2.5}};
             expectTensorNear(t, expected, 0.0);
         }},
        {"get without reference",
         [&] {
             BkInertiaTensor t(kDiag132);
             BkVector3 moments;
             BkTransform frame = BkTransform::createTranslation(7, 8, 9);
             t.get(moments, frame, nullptr);
             expectVectorNear(moments, BkVector3(3, 2, 2.5), 0.0);
             expectRotationNear(frame, BkTransform::kIdentity, 0.0);
             // Only the rotation of the frame is written in this case; the translation passed in
             // survives.
             expectVectorNear(frame.t(), BkVector3(7, 8, 9), 0.0);
         }},
        {"get with a 90 degree reference (value 15, pX_mZ_pY)",
         [&] {
             BkInertiaTensor t(kDiag132);
             BkVector3 moments;
             BkTransform frame;
             // The second and third rows now lie along z and y, so the moments follow them: 3
             // about x, 2.5 about z, 2 about y.
             t.get(moments, frame, &kAboutX90);
             expectVectorNear(moments, BkVector3(3, 2.5, 2), 0.0);
             expectRotationNear(frame, rows(BkVector3(1, 0, 0), BkVector3(0, 0, -1), BkVector3(0, 1, 0)), 0.0);
         }},
        {"equal diagonal",
         [&] {
             BkInertiaTensor t(2, 2, 2, 0, 0, 0);
             BkVector3 moments;
             BkTransform frame;
             // With equal moments every direction is a principal axis, so the reference itself is
             // a valid answer and is returned whole, translation included. Without a reference the
             // frame becomes the full identity, which also clears the translation left by the
             // first call.
             BkTransform reference = kAboutX90;
             reference.setTranslation(1, 2, 3);
             t.get(moments, frame, &reference);
             expectVectorNear(moments, BkVector3(2, 2, 2), 0.0);
             expectTransformNear(frame, reference, 0.0);
             t.get(moments, frame, nullptr);
             expectTransformNear(frame, BkTransform::kIdentity, 0.0);
         }},
        {"coupled x and z",
         [] {
             // The x and z block has the moments 3 - 1 = 2 and 3 + 1 = 4, and y keeps 2.5. They
             // are sorted before comparing, because the case does not prescribe which row gets
             // which moment.
             const double m[3][3] = {{3, 0, 1}, {0, 2.5, 0}, {1, 0, 3}};
             BkInertiaTensor t(m);
             BkVector3 moments;
             BkTransform frame;
             t.get(moments, frame, nullptr);
             double sorted[3] = {moments[0], moments[1], moments[2]};
             std::sort(sorted, sorted + 3);
             EXPECT_NEAR(sorted[0], 2.0, 1e-12);
             EXPECT_NEAR(sorted[1], 2.5, 1e-12);
             EXPECT_NEAR(sorted[2], 4.0, 1e-12);
             expectRotation(frame, 1e-12);
         }},
        {"unit box (1, 2, 3)",
         [] {
             BkVector3 moments, dimensions;
             // For unit mass the moment about x is (2^2 + 3^2) / 12 = 13/12, and likewise for the
             // others. Going back, the squared x length is 6 (10 + 5 - 13) / 12 = 1. For the
             // moments (1, 1, 3) the same formula gives 6 (1 + 1 - 3) = -6 for z, which no length
             // has.
             BkInertiaTensor::unitMassBoxDimensionsToMomentsOfInertia(BkVector3(1, 2, 3), moments);
             expectVectorNear(moments, BkVector3(13.0 / 12, 10.0 / 12, 5.0 / 12), 1e-15);
             EXPECT_TRUE(BkInertiaTensor::momentsOfInertiaToUnitMassBoxDimensions(moments, dimensions));
             expectVectorNear(dimensions, BkVector3(1, 2, 3), 1e-14);
             // No box has a moment above the sum of the other two; nothing is written.
             BkVector3 untouched(-1, -1, -1);
             EXPECT_FALSE(BkInertiaTensor::momentsOfInertiaToUnitMassBoxDimensions(BkVector3(1, 1, 3), untouched));
             expectVectorNear(untouched, BkVector3(-1, -1, -1), 0.0);
         }},
        {"rotateBy 90 degrees about z",
         [] {
             BkInertiaTensor t(1, 2, 3, 0, 0, 0);
             // Row 0 is where the x axis goes, here y, so the moment 1 moves from x to y.
             t.rotateBy(rows(BkVector3(0, 1, 0), BkVector3(-1, 0, 0), BkVector3(0, 0, 1)));
             const double expected[3][3] = {{2, 0, 0}, {0, 1, 0}, {0, 0, 3}};
             expectTensorNear(t, expected, 1e-15);
         }},
        {"rotateBy 45 degrees about z",
         [] {
             const double c = sqrt(0.5);
             BkInertiaTensor t(1, 2, 3, 0, 0, 0);
             const double R[3][3] = {{c, c, 0}, {-c, c, 0}, {0, 0, 1}};
             t.rotateBy(R);
             const double expected[3][3] = {{1.5, -0.5, 0}, {-0.5, 1.5, 0}, {0, 0, 3}};
             expectTensorNear(t, expected, 1e-15);
         }},
        {"assignment keeps the epsilon, copying does not",
         [] {
             BkInertiaTensor a(1, 2, 2.5, 0, 0, 0);
             a.setValidationEpsilon(0.1);
             BkInertiaTensor b;
             b.setValidationEpsilon(0.2);
             b = a;
             // The target keeps its own 0.2 although the entries come from a, while a
             // copy-constructed tensor starts from the default.
             EXPECT_EQ(b.getValidationEpsilon(), 0.2);
             expectTensorNear(b, {{1, 0, 0}, {0, 2, 0}, {0, 0, 2.5}}, 0.0);
             EXPECT_EQ(BkInertiaTensor(a).getValidationEpsilon(), 2.8e-17);
             // A negative or NaN epsilon is stored as 0.
             b.setValidationEpsilon(-1.0);
             EXPECT_EQ(b.getValidationEpsilon(), 0.0);
             b.setValidationEpsilon(NAN);
             EXPECT_EQ(b.getValidationEpsilon(), 0.0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check();
    }
}

// Tensors that the repair cannot scale by their trace never turn into NaN.
TEST(BkInertiaTensor, DegenerateTensorsStayFinite)
{
    const BkTransform R = generalRotation();
    struct Case {
        const char* name;
        BkInertiaTensor tensor;
        // What makePhysical has to return, which judges the tensor before the repair.
        bool physicalAnswer;
    } cases[] = {
        {"zero", BkInertiaTensor(), false},
        {"zero trace, coupled", BkInertiaTensor(0, 0, 0, 0, 0, 1), false},
        {"negative isotropic", BkInertiaTensor(-1, -1, -1, 0, 0, 0), false},
        // Largest scaled root exactly 0: the repair's factor is 0.
        {"negative, rotated (0, -1, -2)", BkInertiaTensor(BkVector3(0, -1, -2), R), false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        BkInertiaTensor repaired = c.tensor;
        EXPECT_EQ(repaired.makePhysical(), c.physicalAnswer);
        EXPECT_FALSE(anyNaN(repaired));

        // The decomposition starts from a fresh copy, not from the repaired one. The tensor is
        // checked afterwards along with the moments and the frame.
        BkInertiaTensor t = c.tensor;
        BkVector3 moments;
        BkTransform frame;
        t.get(moments, frame, &R);
        EXPECT_FALSE(anyNaN(t));
        // NaN is unequal to itself, so a NaN component makes this comparison false.
        EXPECT_TRUE(moments == moments) << "NaN moment";
        EXPECT_TRUE(frame.isFinite());
    }
    // The zero tensor is left as it is and gets zero moments with the reference frame.
    BkInertiaTensor zero;
    EXPECT_FALSE(zero.makeValid());
    const double z[3][3] = {};
    expectTensorNear(zero, z, 0.0);
    // Starting from ones shows that the zeros below are really written.
    BkVector3 moments(1, 1, 1);
    BkTransform frame;
    zero.get(moments, frame, &R);
    expectVectorNear(moments, BkVector3(), 0.0);
    expectTransformNear(frame, R, 0.0);
    zero.get(moments, frame, nullptr);
    expectTransformNear(frame, BkTransform::kIdentity, 0.0);
}

// With a general rotation the third test decides: physical exactly when no moment exceeds
// the sum of the other two.
TEST(BkInertiaTensor, PhysicalIsTheTriangleRule)
{
    const BkTransform R = generalRotation();
    // The pairs lie 0.1 either side of the limit: 1 + 1 = 2 against 1.9 and 2.1, and 2 + 3 = 5
    // against 4.9 and 5.1.
    struct Case {
        BkVector3 moments;
        bool physical;
    } cases[] = {{BkVector3(1, 1, 1.9), true},
                 {BkVector3(2, 3, 4.9), true},
                 {BkVector3(1, 1, 2.1), false},
                 {BkVector3(2, 3, 5.1), false}};
    int otherSignDiffers = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moments[2]);
        BkInertiaTensor t(c.moments, R);
        const Tensor I = entries(t);
        // If one of these products were zero, the triple product would vanish and its sign would
        // no longer matter, so the test stops here.
        ASSERT_GT(fabs(I.m[0][1]), 1e-3);
        ASSERT_GT(fabs(I.m[0][2]), 1e-3);
        ASSERT_GT(fabs(I.m[1][2]), 1e-3);
        EXPECT_EQ(t.isPhysical(), c.physical);

        // The same three tests with the triple product's sign reversed.
        const double s = 2.0 / (I.m[0][0] + I.m[1][1] + I.m[2][2]);
        // The matrix tested is the identity minus s times I, with s equal to 2 over the trace. Its
        // eigenvalues are 1 - 2 M / trace for each moment M, negative exactly when M exceeds the
        // sum of the other two. For (1, 1, 2.1) the trace is 4.1 and the last one is 1 - 4.2 /
        // 4.1, about -0.024; for (1, 1, 1.9) it is about 0.026.
        const double m0 = 1 - s * I.m[0][0], m1 = 1 - s * I.m[1][1], m2 = 1 - s * I.m[2][2];
        const double a = s * I.m[0][1], b = s * I.m[0][2], cc = s * I.m[1][2];
        const double eps = 2.8e-17;
        // These are the leading minors of that matrix. Its off-diagonal entries are -a, -b and
        // -cc, so the true determinant contains -2 a b cc; the plus sign here is the deliberate
        // reversal.
        const bool other = m0 > -eps && m0 * m1 - a * a > -eps &&
                           m0 * m1 * m2 + 2 * a * b * cc - m0 * cc * cc - m1 * b * b - m2 * a * a > -eps;
        otherSignDiffers += other != c.physical;

        if (!c.physical) {
            EXPECT_FALSE(t.makePhysical());
            // The repair commutes with the rotation: in the original frame it stays diagonal.
            const Tensor D = inFrame(t, R);
            EXPECT_NEAR(D.m[0][1], 0.0, 1e-12);
            EXPECT_NEAR(D.m[0][2], 0.0, 1e-12);
            EXPECT_NEAR(D.m[1][2], 0.0, 1e-12);
            EXPECT_NEAR(D.m[2][2], c.moments[2], 1e-12) << "the largest moment is kept";
            EXPECT_NEAR(D.m[2][2], D.m[0][0] + D.m[1][1], 1e-12) << "and equals the sum of the other two";
        }
    }
    // At least one case must get a different verdict from the reversed sign, or the checks above
    // would pass with either formula.
    EXPECT_GT(otherSignDiffers, 0) << "the fixture does not tell the two signs apart";
}

// The closed-form decomposition recovers random moments and their axes.
TEST(BkInertiaTensor, DecompositionOfRandomTensors)
{
    // The fixed seed repeats the same tensors on each run of a build, though the values drawn may
    // differ between standard libraries.
    std::mt19937 rng(112);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_real_distribution<double> angle(-kPi, kPi);
    int done = 0;
    while (done < 300) {
        const BkVector3 m(0.1 + unit(rng), 0.1 + unit(rng), 0.1 + unit(rng));
        const double trace = m[0] + m[1] + m[2];
        const double largest = std::max({m[0], m[1], m[2]});
        // The largest moment must stay 1 percent below the sum of the others: (0.9, 0.3, 0.3) is
        // dropped because 0.9 > 0.594. Rejected draws are not counted, so 300 tensors are always
        // decomposed.
        if (largest > 0.99 * (trace - largest) || fabs(m[0] - m[1]) < 0.01 * trace ||
            fabs(m[0] - m[2]) < 0.01 * trace || fabs(m[1] - m[2]) < 0.01 * trace) {
            continue; // not physical with margin, or moments too close for the closed form
        }
        ++done;
        const BkTransform R = BkTransform::createRotationFromEulerAngles(
            angle(rng), angle(rng), angle(rng), BkEulerAngles::kEulerOrder_XYZ_CounterClockwise_Static);
        const BkTransform reference = BkTransform::createRotationFromEulerAngles(
            angle(rng), angle(rng), angle(rng), BkEulerAngles::kEulerOrder_ZYX_CounterClockwise_Static);
        // The cast gives both list elements one type, without which the loop would not compile.
        for (const BkTransform* ref : {static_cast<const BkTransform*>(nullptr), &reference}) {
            SCOPED_TRACE(ref ? "with reference" : "without reference");
            BkInertiaTensor t(m, R);
            // The entries are read before the decomposition, so the axes are checked against the
            // tensor as built.
            const Tensor I = entries(t);
            BkVector3 moments;
            BkTransform frame;
            t.get(moments, frame, ref);

            // The order of the moments depends on the frame that was chosen, so only the sorted
            // sets are compared here. The next loop ties each moment to its row.
            double want[3] = {m[0], m[1], m[2]}, got[3] = {moments[0], moments[1], moments[2]};
            std::sort(want, want + 3);
            std::sort(got, got + 3);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(got[k], want[k], 1e-10 * trace);
            }
            for (int k = 0; k < 3; ++k) {
                const BkVector3 row = frame.axis(k);
                const BkVector3 Irow(BkVector3(I.m[0]).dot(row), BkVector3(I.m[1]).dot(row),
                                     BkVector3(I.m[2]).dot(row));
                EXPECT_LE((Irow - row * moments[k]).norm(), 1e-10 * trace) << "row " << k;
            }
            // A row of zeros would also satisfy that equation, so the frame must be shown to be a
            // rotation as well.
            expectRotation(frame, 1e-10);
        }
    }
}
