// The cylinder-sphere overlap test and the tilted-circle height search of the cavity pairs.

#include "QocCylinderHoleCylinder.h"
#include "QocCylinderSphere.h"

#include <gtest/gtest.h>

#include <math.h>

TEST(QocCylinderSphere, FeatureSeparationAndNormal)
{
    // H is the half height of a cylinder of radius 1, and p is the centre of a sphere of radius
    // 0.5. For the rim row, p is 0.3 outside the rim point (1, 0, 1) in both x and z, so the
    // separation is sqrt(0.18) - 0.5, about -0.076. On the axis of the tall cylinder the side is
    // the nearer way out, 1 + 0.5 against 3 + 0.5, and the normal must be a definite unit vector
    // although no radial direction exists.
    const struct Case {
        const char* name;
        double H, p[3];
        bool touching;
        double sep, n[3];
        QoI16 dims;
        double curvature;
    } cases[] = {
        {"end face", 1, {0, 0, 1.49}, true, -0.01, {0, 0, -1}, 0x0302, 0},
        {"below the end face", 1, {0.3, 0, -1.4}, true, -0.1, {0, 0, 1}, 0x0302, 0},
        {"side within the tolerance", 1, {1.49, 0, 0}, false, -0.01, {-1, 0, 0}, 0x0303, 1},
        {"side overlapping", 1, {1.45, 0, 0}, true, -0.05, {-1, 0, 0}, 0x0303, 1},
        {"rim", 1, {1.3, 0, 1.3}, true, sqrt(0.18) - 0.5, {-M_SQRT1_2, 0, -M_SQRT1_2}, 0x0301, 0},
        {"on the axis deep in a tall cylinder", 3, {0, 0, 0}, true, -1.5, {-1, 0, 0}, 0x0303, 1},
        {"far", 1, {0, 0, 3}, false, 1.5, {}, 0, 0},
    };
    for (const Case& c : cases) {
        QoReal sep = 0, n[3] = {}, pos[3] = {}, curvature = -1;
        QoI16 dims = 0;
        EXPECT_EQ(OverlapCylSphere(&sep, n, pos, &dims, &curvature, 0.02, 1, c.H, 0.5, c.p), c.touching) << c.name;
        // Checked before the skip because the separation is reported for a miss too: the far row
        // gives 3 - 1 - 0.5 = 1.5.
        EXPECT_NEAR(sep, c.sep, 1e-12) << c.name;
        if (!c.touching)
            continue;
        EXPECT_EQ(dims, c.dims) << c.name;
        EXPECT_EQ(curvature, c.curvature) << c.name;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(n[i], c.n[i], 1e-12) << c.name;
            EXPECT_NEAR(pos[i], c.p[i] + 0.5 * c.n[i], 1e-12) << c.name;
            EXPECT_FALSE(std::isnan(n[i])) << c.name;
        }
    }
}

TEST(QocFindHPoint2, AnglesWhereATiltedCircleReachesAHeight)
{
    // Height cos θ: 0.5 at 60 and 300 degrees.
    QoReal angles[2] = {-1, -1};
    // The calls here fit height = first + fourth · (second · sin θ + third · cos θ), followed by
    // the target height and the tolerance.
    ASSERT_EQ(FindHPoint2(0.0, 0.0, 1.0, 1.0, 0.5, 0.01, angles), 2);
    EXPECT_NEAR(angles[0], M_PI / 3, 0.02);
    EXPECT_NEAR(angles[1], 5 * M_PI / 3, 0.02);
    // The tolerance applies to the height, not the angle.
    for (QoReal a : angles)
        EXPECT_LT(fabs(cos(a) - 0.5), 0.01);

    EXPECT_EQ(FindHPoint2(0.0, 0.0, 1.0, 1.0, 1.5, 0.01, angles), 0); // never that high
    EXPECT_EQ(FindHPoint2(0.0, 0.0, 1.0, 1.0, 0.0, 0.01, angles), 0); // a target of 0
    // Below zero the crossing is looked for underneath: 1 + 2·sin θ = −0.5 at θ = −π/6 and 7π/6.
    ASSERT_EQ(FindHPoint2(1.0, 1.0, 0.0, 2.0, -0.5, 0.02, angles), 2);
    for (QoReal a : angles) {
        // A crossing at -π/6 has to come back as an equal angle that is not negative, such as
        // 11π/6.
        EXPECT_GE(a, 0.0);
        EXPECT_LT(fabs(1.0 + 2.0 * sin(a) + 0.5), 0.02);
    }
}
