// The moving-box sweep: contact times from the relative motion, and resting boxes whose edges
// are parallel up to rounding.

#include "QocMovingBoxBox.h"
#include "Qoc/primitives/PrimitiveTestSupport.h"

#include <gtest/gtest.h>

TEST(QocMovingBoxBox, ContactTimeFromTheRelativeMotion)
{
    const QoReal half[3] = {0.5, 0.5, 0.5}, still[3] = {0, 0, 0};
    QoMatrix4 tm0, tm1;
    primtest::identity(tm0);
    primtest::identity(tm1);
    tm1[3][0] = 3;
    // Faces 3 − 1 = 2 apart: contact when the closing speed has covered 2.
    const struct {
        double v[3];
        int hit;
        double T;
    } cases[] = {
        {{-6, 0, 0}, 1, 2.0 / 6.0},
        {{-2, 0, 0}, 1, 1.0},
        {{2, 0, 0}, 0, 0.0},
        {{-1, 0, 0}, 0, 0.0},
        {{-8, 0, 0}, 1, 0.25}, // crosses from one side of the axis to the other within the
                               // step
        {{-6, 6, 0}, 1, 2.0 / 6.0},
    };
    for (const auto& c : cases) {
        QoReal T = -1;
        EXPECT_EQ(MovingBoxBoxIntersect(half, tm0, still, half, tm1, c.v, 1.0, &T, nullptr), c.hit) << c.v[0];
        if (c.hit) {
            EXPECT_NEAR(T, c.T, 1e-12) << c.v[0];
        }
    }
    // Overlapping at the start: contact at 0. Box 0 moving away from box 1 counts the same way.
    tm1[3][0] = 0.9;
    QoReal T = -1;
    const QoReal away[3] = {-3, 0, 0};
    EXPECT_EQ(MovingBoxBoxIntersect(half, tm0, still, half, tm1, still, 1.0, &T, nullptr), 1);
    EXPECT_EQ(T, 0.0);
    tm1[3][0] = 3;
    EXPECT_EQ(MovingBoxBoxIntersect(half, tm0, away, half, tm1, still, 1.0, &T, nullptr), 0);

    // A turned box 1 (45 degrees about z): its corner reaches x = 3 − √2/2.
    primtest::rotation(tm1, 0, 0, 1, M_PI / 4, 3, 0, 0);
    const QoReal v[3] = {-4, 0, 0};
    ASSERT_EQ(MovingBoxBoxIntersect(half, tm0, still, half, tm1, v, 1.0, &T, nullptr), 1);
    EXPECT_NEAR(T, (3 - sqrt(0.5) - 0.5) / 4, 1e-12);
}

TEST(QocMovingBoxBox, RestingBoxesWithRoundingApartEdgesTouch)
{
    // Box 1 rests 0.01 deep on box 0 under one seeded rotation, its own turned a further
    // ~1e-15 rad about a random axis, and falls: the two overlap throughout, so the sweep must
    // report contact at 0 whatever the edge axes' rounding noise.
    std::mt19937 rng(1234);
    std::normal_distribution<double> n(0.0, 1.0);
    const QoReal half[3] = {0.5, 0.5, 0.5}, still[3] = {0, 0, 0};
    int misses = 0;
    for (int k = 0; k < 3000; ++k) {
        QoMatrix4 R, tm0, tm1, tiny;
        primtest::randomTransform(rng, R);
        double axis[3] = {n(rng), n(rng), n(rng)};
        const double len = sqrt(primtest::dot(axis, axis));
        primtest::rotation(tiny, axis[0] / len, axis[1] / len, axis[2] / len, 1e-15 * (1 + k % 7));
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                tm0[i][j] = R[i][j];
        for (int i = 0; i < 3; ++i) {
            primtest::rotate(R, tiny[i], tm1[i]);
            tm1[i][3] = 0;
        }
        const double up[3] = {0, 0, 0.99};
        primtest::apply(R, up, tm1[3]);
        tm1[3][3] = 1;
        QoReal v[3];
        const double fall[3] = {0, 0, -0.5};
        primtest::rotate(R, fall, v);
        QoReal T = -1;
        if (MovingBoxBoxIntersect(half, tm0, still, half, tm1, v, 1.0 / 60.0, &T, nullptr) != 1 || T != 0.0)
            ++misses;
    }
    EXPECT_EQ(misses, 0);
}

TEST(QocMovingBoxBox, PrintV3)
{
    const QoReal v[3] = {1, -2.5, 0};
    testing::internal::CaptureStdout();
    printV3("v", v);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "v: 1.000000 -2.500000 0.000000 \n");
}
