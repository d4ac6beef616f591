/*
 * Checks the primitives that write constraint rows by comparing each row's Jacobian times the
 * bodies' velocities with the rate of the quantity the row measures. A table pairs a writer for
 * each primitive with a way to get that rate, and one loop runs the table over random poses,
 * moving the bodies a tiny step both ways. The later tests pin down what a derivative cannot show:
 * flags, bounds, signs, a missing body, coincident origins, target velocity and the choice of rows
 * by fast spin. The last one compares the builder's world frames with those of the pose helper
 * that the other tests rely on.
 */
#include "QodcRowPrimitives.h"

#include "QoMath.h"
#include "QodcConstraintRowFlags.h"
#include "RowTestSupport.h"
#include "QodcBuilderFrame.h"

#include <gtest/gtest.h>

#include <float.h>
#include <functional>
#include <math.h>

namespace {

// Built anew from the pose in each writer and measure, so their results depend on the pose alone.
// W holds a frame's axes in rows 0 to 2 and its origin in row 3, p the lever arms used in the
// angular part of the rows, and d01 runs from the origin of frame 1 to that of frame 0.
struct Frames {
    QoMatrix4 W[2];
    QoVector3 p[2];
    QoReal d01[3];
    explicit Frames(const TwoBodyPose& pose) { pose.frames(W, p, d01); }
};

QoReal dot3(const QoReal* a, const QoReal* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Passed to the lock as the bodies' velocity pointers. The tests never look at the contents; what
// matters to them is that a null pointer in its place marks a body as absent.
QoReal gVelocity[2][8];

// A spherical lock of the two attachment frames towards a fixed target, with body 1
// present or absent (the world holds frame 1 still at its attachment orientation).
void writeLock(const TwoBodyPose& pose, RowBuffer& b, bool body1)
{
    const int use_q[2] = {1, 1};
    // Q0[1] and velocity[1] must be null together to describe a missing body 1. The casts are
    // there because the pose is const while the lock takes plain pointers.
    QoReal* Q0[2] = {const_cast<QoReal*>(pose.qb[0]), body1 ? const_cast<QoReal*>(pose.qb[1]) : nullptr};
    QoReal* velocity[2] = {gVelocity[0], body1 ? gVelocity[1] : nullptr};
    const QoVector4 qr0 = {0.9, 0.1, -0.3, 0.2};
    // The scalar part comes first, so dot3 covers the vector part from index 1. The squares sum to
    // 0.95, and dividing by about 0.975 makes the target a unit quaternion.
    const QoReal n = sqrt(dot3(qr0 + 1, qr0 + 1) + qr0[0] * qr0[0]);
    const QoVector4 target = {qr0[0] / n, qr0[1] / n, qr0[2] / n, qr0[3] / n};
    const QoVector3 omega0 = {0.0, 0.0, 0.0};
    QodcSetSphericalLock(&b.f, b.blocks, 0, velocity, use_q, pose.qa, Q0, target, omega0, nullptr);
}

// One row of the table. The expected rate comes from expectedRate if it is set, else from
// differencing measure, else from differencing the phi that write produces.
struct PrimitiveCase {
    const char* name;
    int rows;
    // Compared for equality on each row the case writes: 10 for the rows that hold a separation,
    // 12 for those that hold a direction, an angle or an orientation.
    int flagValue;
    // Writes the primitive's rows for the pose.
    std::function<void(const TwoBodyPose&, RowBuffer&)> write;
    // The quantity whose rate J.v must equal; empty: the row's own phi.
    std::function<QoReal(const TwoBodyPose&, int)> measure;
    // The expected J.v directly, for a row with nothing to differentiate.
    std::function<QoReal(const TwoBodyPose&)> expectedRate;
};

std::vector<PrimitiveCase> primitiveCases()
{
    std::vector<PrimitiveCase> cases;
    cases.push_back({"Dot1",
                     1,
                     12,
                     [](const TwoBodyPose& pose, RowBuffer& b) {
                         Frames fr(pose);
                         // The final 1 asks for the row factors. With 0 phi would stay untouched,
                         // and its difference would be zero whatever the Jacobian says.
                         QodcSetDot1Constraint(&b.f, b.blocks, 0, fr.W[0][0], fr.W[1][1], 1);
                     },
                     {},
                     {}});
    // The writers capture ref by value because they are stored and run after this loop has ended,
    // when a reference to it would dangle.
    for (int ref = 0; ref < 2; ++ref) {
        cases.push_back({ref ? "Dot2 on body 1" : "Dot2 on body 0",
                         1,
                         10,
                         [ref](const TwoBodyPose& pose, RowBuffer& b) {
                             Frames fr(pose);
                             // Picks the y axis of frame 0 or the z axis of frame 1. The axis
                             // turns with its body, so the Jacobian has to include that turning as
                             // well as the motion of the origins.
                             QodcSetDot2Constraint(&b.f, b.blocks, 0, fr.d01, fr.W[ref][1 + ref], fr.p, ref, 1);
                         },
                         {},
                         {}});
    }
    for (int ref = -1; ref < 2; ++ref) {
        cases.push_back({ref < 0 ? "Spherical on world axes"
                         : ref   ? "Spherical on body 1"
                                 : "Spherical on body 0",
                         3,
                         10,
                         [ref](const TwoBodyPose& pose, RowBuffer& b) {
                             Frames fr(pose);
                             QodcSetSphericalConstraint(&b.f, b.blocks, 0, fr.W, fr.p, ref, 1);
                         },
                         {},
                         {}});
    }
    cases.push_back({"Distance",
                     1,
                     10,
                     [](const TwoBodyPose& pose, RowBuffer& b) {
                         Frames fr(pose);
                         // The rest length 0.3 is constant and drops out of the derivative; the
                         // coincident-origins test checks how it enters phi.
                         QodcSetDistanceConstraint(&b.f, b.blocks, 0, fr.d01, fr.p, 0.3, 1);
                     },
                     {},
                     {}});
    cases.push_back({"Axial",
                     1,
                     12,
                     [](const TwoBodyPose& pose, RowBuffer& b) {
                         Frames fr(pose);
                         QodcSetAxialConstraint(&b.f, b.blocks, 0, fr.W[0][0], 1);
                     },
                     {},
                     [](const TwoBodyPose& pose) {
                         // The relative angular velocity about the axis.
                         Frames fr(pose);
                         // The axial row leaves phi at zero, so differencing it would always give
                         // 0. The rate is computed directly instead, as w0.x0 - w1.x0.
                         return dot3(pose.w[0], fr.W[0][0]) - dot3(pose.w[1], fr.W[0][0]);
                     }});
    for (int ref = 0; ref < 2; ++ref) {
        cases.push_back({ref ? "Dot1Angle on body 1" : "Dot1Angle on body 0",
                         1,
                         12,
                         [ref](const TwoBodyPose& pose, RowBuffer& b) {
                             Frames fr(pose);
                             QodcSetDot1AngleConstraint(&b.f, b.blocks, 0, ref, fr.W[ref][2], fr.W[ref][1], fr.p,
                                                        fr.d01, 1);
                         },
                         [ref](const TwoBodyPose& pose, int) {
                             // Minus the angle of d01 in the plane of the reference frame's z and y.
                             Frames fr(pose);
                             // With equal components of d01 along y and z, both positive, this
                             // gives -pi/4. atan2 jumps by 2 pi where y changes sign while z is
                             // negative; a pose within a step of that cut would give a difference
                             // of about 3e6 instead of the rate.
                             return -atan2(dot3(fr.W[ref][1], fr.d01), dot3(fr.W[ref][2], fr.d01));
                         },
                         {}});
    }
    cases.push_back(
        {"Spherical lock", 3, 12, [](const TwoBodyPose& pose, RowBuffer& b) { writeLock(pose, b, true); }, {}, {}});
    // Body 1 of the pose keeps its velocity here, but phi no longer depends on its orientation, so
    // the row must not pick up any of its motion.
    cases.push_back({"Spherical lock without body 1",
                     3,
                     12,
                     [](const TwoBodyPose& pose, RowBuffer& b) { writeLock(pose, b, false); },
                     {},
                     {}});
    for (int fast = -1; fast < 2; ++fast) {
        cases.push_back({fast < 0 ? "Two axes from the orientation error"
                         : fast   ? "Two axes, body 1 spins fast"
                                  : "Two axes, body 0 spins fast",
                         2,
                         12,
                         [fast](const TwoBodyPose& pose, RowBuffer& b) {
                             // A fresh header for each call keeps the fast-spin flag from leaking
                             // into other cases. It points at the local body below, so both must
                             // live until the rows are written.
                             PoseConstraint pc(pose);
                             QodsBody spinning{};
                             spinning.flags = kQodsBodyFlagUseFastSpin;
                             if (fast >= 0) {
                                 pc.head()->b[fast] = &spinning;
                             }
                             Frames fr(pose);
                             QodcAdd2AxesOrientationRows(pc.head(), &b.f, b.blocks, 0, fr.W);
                         },
                         {},
                         {}});
    }
    return cases;
}

// For every primitive over seeded random poses, J.v equals the central difference of
// the row's measured quantity along the bodies' motion.
TEST(QodcRowPrimitives, JacobianMatchesFiniteDifference)
{
    // The fixed seed gives the same 40 poses on each run, so the trial number in a failure message
    // is enough to find the pose again.
    std::mt19937 rng(20261226);
    // Small enough that the central difference's truncation, of order h squared, is negligible,
    // and large enough that rounding, around 1e-16 / 1e-6 = 1e-10, stays well below the 1e-6
    // tolerance.
    const QoReal h = 1e-6;
    const std::vector<PrimitiveCase> cases = primitiveCases();
    for (int trial = 0; trial < 40; ++trial) {
        TwoBodyPose pose;
        pose.randomise(rng);
        for (const PrimitiveCase& pc : cases) {
            RowBuffer nominal;
            pc.write(pose, nominal);
            for (int r = 0; r < pc.rows; ++r) {
                EXPECT_EQ(nominal.flags[r], pc.flagValue) << pc.name;
                const QoReal jv = pose.rate(nominal.blocks, r);
                QoReal expected;
                if (pc.expectedRate) {
                    expected = pc.expectedRate(pose);
                } else {
                    // Rewrites the rows at the moved pose into a new buffer and reads only phi;
                    // the Jacobian under test is the one from the nominal pose.
                    auto value = [&](const TwoBodyPose& at) {
                        if (pc.measure) {
                            return pc.measure(at, r);
                        }
                        RowBuffer b;
                        pc.write(at, b);
                        return b.phi[r];
                    };
                    expected = (value(pose.advanced(h)) - value(pose.advanced(-h))) / (2.0 * h);
                }
                // Absolute near zero and relative for large rates: an expected 0 allows 1e-6, an
                // expected 9 allows 1e-5.
                EXPECT_NEAR(jv, expected, 1e-6 * (1.0 + fabs(expected)))
                    << pc.name << " row " << r << " trial " << trial;
            }
        }
    }
}

TEST(QodcRowPrimitives, RowsWithFactorsAreUnboundedAndKeepOtherFlags)
{
    TwoBodyPose pose = randomPose(7);
    Frames fr(pose);
    RowBuffer b;
    // Row 0 starts with the flags of another kind of row. The primitive must drop the velocity and
    // angular bits, put its own in their place, and keep the controlled bit.
    b.flags[0] = kQodcControlled | kQodcVelocity | kQodcAngular;
    b.flags[1] = kQodcControlled;
    QodcSetDot2Constraint(&b.f, b.blocks, 0, fr.d01, fr.W[0][0], fr.p, 0, 1);
    QodcSetAxialConstraint(&b.f, b.blocks, 1, fr.W[0][0], 1);
    EXPECT_EQ(b.flags[0], kQodcControlled | kQodcLinear | kQodcPosition);
    EXPECT_EQ(b.lower[0], -DBL_MAX);
    EXPECT_EQ(b.upper[0], DBL_MAX);
    // The axial row never writes its factors, whatever it is asked.
    EXPECT_EQ(b.flags[1], kQodcControlled | kQodcAngular | kQodcPosition);
    EXPECT_EQ(b.phi[1], 0.0);
    EXPECT_EQ(b.lower[1], 0.0);
    EXPECT_EQ(b.upper[1], 0.0);

    // Without factors a position row leaves phi and bounds alone.
    RowBuffer c;
    QodcSetDot1Constraint(&c.f, c.blocks, 0, fr.W[0][0], fr.W[1][0], 0);
    EXPECT_EQ(c.phi[0], 0.0);
    EXPECT_EQ(c.upper[0], 0.0);
}

TEST(QodcRowPrimitives, DistanceBetweenCoincidentOriginsUsesTheXAxis)
{
    RowBuffer b;
    const QoReal d01[3] = {0.0, 0.0, 0.0};
    // With n = (1, 0, 0), p0 x n = (0, 0, -1) and p1 x n = (0, 2, 0), the latter negated for body
    // 1. A zero separation has no direction of its own, so normalising it would divide by zero.
    const QoVector3 p[2] = {{0.0, 1.0, 0.0}, {0.0, 0.0, 2.0}};
    EXPECT_EQ(QodcSetDistanceConstraint(&b.f, b.blocks, 0, d01, p, 0.25, 1), 1);
    // phi is the current length minus the rest length: 0 - 0.25.
    EXPECT_EQ(b.phi[0], -0.25);
    const QoReal j0[6] = {1, 0, 0, 0, 0, -1};  // [n, p0 x n]
    const QoReal j1[6] = {-1, 0, 0, 0, -2, 0}; // [-n, -(p1 x n)]
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(b.g[0][0][i], j0[i]) << i;
        EXPECT_EQ(b.g[1][0][i], j1[i]) << i;
    }
}

TEST(QodcRowPrimitives, SphericalLockOnTargetHasNoErrorAndSkipsAMissingBody)
{
    // Frame 0 already sits at the target relative to frame 1: no error on any row.
    QoVector4 qb0 = {cos(0.3), sin(0.3), 0.0, 0.0};
    QoVector4 qatt[2] = {{1, 0, 0, 0}, {1, 0, 0, 0}};
    QoVector4 qr0 = {cos(0.3), sin(0.3), 0.0, 0.0};
    const QoVector3 omega0 = {0.0, 0.0, 0.0};
    const int use_q[2] = {1, 1};
    QoReal* Q0[2] = {qb0, nullptr};
    QoReal* velocity[2] = {gVelocity[0], nullptr};
    QoVector4 rel;
    RowBuffer b;
    // Starting at row 2 also checks that the row offset is honoured: x, y and z land in rows 2, 3
    // and 4.
    EXPECT_EQ(QodcSetSphericalLock(&b.f, b.blocks, 2, velocity, use_q, qatt, Q0, qr0, omega0, rel), 3);
    for (int r = 2; r < 5; ++r) {
        EXPECT_NEAR(b.phi[r], 0.0, 1e-15) << r;
        EXPECT_EQ(b.lower[r], -DBL_MAX);
        EXPECT_EQ(b.upper[r], DBL_MAX);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(b.g[1][r][i], 0.0) << "body 1 is missing";
        }
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(rel[i], qb0[i], 1e-15);
    }
    // On target, a spin of body 0 about the frames' common x axis shows on the x row alone.
    EXPECT_NEAR(b.g[0][2][3], 1.0, 1e-12);
    EXPECT_NEAR(b.g[0][3][3], 0.0, 1e-12);
    EXPECT_NEAR(b.g[0][4][3], 0.0, 1e-12);
}

TEST(QodcRowPrimitives, SphericalLockTargetVelocityIsTheRelativeSpin)
{
    // On target with identity orientations the target rate of each row is omega0 itself.
    QoVector4 qatt[2] = {{1, 0, 0, 0}, {1, 0, 0, 0}};
    const QoVector4 qr0 = {1, 0, 0, 0};
    // Three different values, one of them negative, so that a swapped axis or a lost sign would
    // show.
    const QoVector3 omega0 = {0.5, -1.0, 2.0};
    const int use_q[2] = {0, 0};
    QoReal* velocity[2] = {gVelocity[0], gVelocity[1]};
    RowBuffer b;
    // Body orientations are switched off by use_q, which is why Q0 may be null here; the
    // attachment quaternions alone define the frames.
    QodcSetSphericalLock(&b.f, b.blocks, 0, velocity, use_q, qatt, nullptr, qr0, omega0, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(b.v0[i], omega0[i]);
    }
}

TEST(QodcRowPrimitives, TwoAxesRowsChooseByFastSpin)
{
    TwoBodyPose pose = randomPose(11);
    Frames fr(pose);
    PoseConstraint pc(pose);
    QodsBody spinning{};
    spinning.flags = kQodsBodyFlagUseFastSpin;
    EXPECT_EQ(QodcGetConstraintFastSpinBodyID(pc.head()), -1);

    // Without fast spin: the y and z rows of the orientation lock; the third row is cleared.
    RowBuffer lock, quat;
    EXPECT_EQ(QodcAdd2AxesOrientationRows(pc.head(), &quat.f, quat.blocks, 0, fr.W), 2);
    const int use_q[2] = {1, 1};
    QoVector4 qatt[2] = {{0}, {0}};
    // The lock used for comparison needs the same attachment orientations as the header, here
    // taken from its reference matrices.
    QoQuaternionFromTM(qatt[0], pc.head()->ref[0]);
    QoQuaternionFromTM(qatt[1], pc.head()->ref[1]);
    const QoVector4 identity = {1, 0, 0, 0};
    const QoVector3 still = {0, 0, 0};
    QodcSetSphericalLock(&lock.f, lock.blocks, 0, pc.head()->velocity, use_q, qatt, pc.head()->q, identity, still,
                         nullptr);
    for (int r = 0; r < 2; ++r) {
        // Offset by one because the lock's x row, the turning about the free axis, is left out.
        // The equality is exact, not within a tolerance.
        EXPECT_EQ(quat.phi[r], lock.phi[r + 1]);
        EXPECT_EQ(quat.g[0][r][4], lock.g[0][r + 1][4]);
    }
    // Two rows are reported, so the one after them has to stay blank: no error, no flags and no
    // Jacobian.
    EXPECT_EQ(quat.phi[2], 0.0);
    EXPECT_EQ(quat.flags[2], 0);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(quat.g[0][2][i], 0.0);
        EXPECT_EQ(quat.g[1][2][i], 0.0);
    }

    // Body 1 spinning fast (body 0 not): y0 and z0 kept perpendicular to x1.
    pc.head()->b[1] = &spinning;
    EXPECT_EQ(QodcGetConstraintFastSpinBodyID(pc.head()), 1);
    RowBuffer dot;
    QodcAdd2AxesOrientationRows(pc.head(), &dot.f, dot.blocks, 0, fr.W);
    EXPECT_DOUBLE_EQ(dot.phi[0], dot3(fr.W[0][1], fr.W[1][0]));
    EXPECT_DOUBLE_EQ(dot.phi[1], dot3(fr.W[0][2], fr.W[1][0]));
    // With both bodies spinning fast, body 0 is the one reported.
    pc.head()->b[0] = &spinning;
    EXPECT_EQ(QodcGetConstraintFastSpinBodyID(pc.head()), 0);
}

// The builder's world frames are the attachment frames carried by the bodies.
TEST(QodcBuilderFrame, WorldFramesFollowTheBodies)
{
    TwoBodyPose pose = randomPose(5);
    Frames expected(pose);
    PoseConstraint pc(pose);
    pc.head()->r[1] = nullptr; // body 1 absent: its frame is the stored one, in the world
    QoMatrix4 W[6];
    QoVector3 p[6];
    QoReal d01[3];
    QodcComputeWorldFrames(pc.head(), W, p, d01);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(W[0][i][j], expected.W[0][i][j], 1e-12);
            // Exact, because the stored frame of an absent body is taken as it is, while frame 0
            // goes through a product with the body's pose and is compared within a tolerance.
            EXPECT_EQ(W[1][i][j], pc.head()->ref[1][i][j]);
        }
    }
    for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(p[0][j], expected.p[0][j], 1e-12);
        // Without a body the lever arm is measured from the world origin, so it equals the stored
        // frame's origin.
        EXPECT_EQ(p[1][j], pc.head()->ref[1][3][j]);
        EXPECT_NEAR(d01[j], W[0][3][j] - W[1][3][j], 1e-15);
    }
}

} // namespace
