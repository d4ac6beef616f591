/*
 * Checks the generator against a known Mersenne Twister output, then its seeding, and then the
 * ranges and statistics of the distributions. BkRandom draws from one process-wide generator whose
 * position carries over between calls, so the seeding test reseeds it before comparing. Tolerances
 * on the sampled means and spreads are several standard errors wide.
 */
#include "Bk/BkRandomNumberGenerator.h"

#include <gtest/gtest.h>

#include <math.h>

using namespace Bk;

TEST(BkRandomNumberGenerator, IsTheStandardMersenneTwister)
{
    // The standard check: the 10000th output after seeding with 5489 is 4123659995.
    BkRandomNumberGenerator g;
    g.seed(5489);
    double x = 0.0;
    for (int i = 0; i < 10000; ++i) {
        // The upper bound 2^32 - 1 scales the draw back to the raw 32-bit output, so the tolerance
        // only has to cover rounding.
        x = g.generate(4294967295.0);
    }
    EXPECT_NEAR(x, 4123659995.0, 1e-3);
}

TEST(BkRandomNumberGenerator, FixedSeedsReproduceTheirSequences)
{
    BkRandomNumberGenerator a;
    BkRandomNumberGenerator b;
    a.seed(42);
    b.seed(42);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(a.generate(1.0), b.generate(1.0));
    }
    // The process-wide generator restarts from its load-time state when seeded with 666.
    BkRandomNumberGenerator fresh;
    BkRandomStaticSeed(666);
    for (int i = 0; i < 10; ++i) {
        // fresh is never seeded, so this also ties the default state of a new generator to seed
        // 666.
        EXPECT_EQ(BkRandom(3.0), fresh.generate(3.0));
    }
}

TEST(BkRandomNumberGenerator, RangesHold)
{
    BkRandomNumberGenerator g;
    for (int i = 0; i < 2000; ++i) {
        const double sym = g.generateSym(2.0);
        EXPECT_LE(fabs(sym), 2.0);
        const double in = g.generateInRange(-1.0, 3.0);
        EXPECT_GE(in, -1.0);
        EXPECT_LE(in, 3.0);
        const double meanDev = g.generateMeanDev(10.0, 0.5);
        EXPECT_GE(meanDev, 9.5);
        EXPECT_LE(meanDev, 10.5);
        double x, y, z;
        g.generateSphere(&x, &y, &z);
        EXPECT_NEAR(x * x + y * y + z * z, 1.0, 1e-12);
        g.generateDisc(&x, &y);
        EXPECT_LE(x * x + y * y, 1.0);
    }
    EXPECT_EQ(g.generateGaussian(4.0, 0.0), 4.0);
}

TEST(BkRandomNumberGenerator, NormalDeviatesHaveTheirMeanAndSpread)
{
    BkRandomNumberGenerator g;
    const int n = 20000;
    double sum = 0.0, sumSq = 0.0, gasSum = 0.0, gasSq = 0.0;
    for (int i = 0; i < n; ++i) {
        const double x = g.generateGaussian(2.0, 3.0);
        sum += x;
        sumSq += x * x;
        const double y = BkGasDev();
        gasSum += y;
        gasSq += y * y;
    }
    const double mean = sum / n;
    // The standard error is 3 / sqrt(20000) ≈ 0.021, so 0.1 leaves nearly five of them.
    EXPECT_NEAR(mean, 2.0, 0.1);
    // sumSq / n tends to 9 + 4 = 13; subtracting the squared mean leaves 9, whose root is 3.
    EXPECT_NEAR(sqrt(sumSq / n - mean * mean), 3.0, 0.1);
    EXPECT_NEAR(gasSum / n, 0.0, 0.05);
    EXPECT_NEAR(gasSq / n, 1.0, 0.05);
}

TEST(BkRandomNumberGenerator, PoissonMeansMatch)
{
    EXPECT_EQ(BkPoisson(0.0), 0);
    EXPECT_EQ(BkPoisson(-2.0), 0);
    for (double lambda : {3.0, 100.0}) {
        const int n = 5000;
        double sum = 0.0;
        for (int i = 0; i < n; ++i) {
            const int k = BkPoisson(lambda);
            EXPECT_GE(k, 0);
            sum += k;
        }
        // For 3 the standard error is sqrt(3 / 5000) ≈ 0.024 against a tolerance of 0.15; for 100
        // it is 0.14 against 5.
        EXPECT_NEAR(sum / n, lambda, 0.05 * lambda) << lambda;
    }
}

TEST(BkRandomNumberGenerator, DirectionsConesAndTrianglePoints)
{
    const double angle = 0.3;
    const double a[3] = {0, 0, 0}, b[3] = {2, 0, 0}, c[3] = {0, 1, 0};
    for (int i = 0; i < 1000; ++i) {
        double v[3];
        BkRandomDirection(v);
        EXPECT_NEAR(v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 1.0, 1e-12);
        BkRandomVector(v, angle);
        EXPECT_NEAR(v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 1.0, 1e-12);
        // The vector stays within angle of the +y axis, so its y is at least cos(0.3) ≈ 0.955.
        EXPECT_GE(v[1], cos(angle) - 1e-12);
        BkRandomPointInTriangle(v, a, b, c);
        // Inside the triangle: x/2 + y <= 1 with both non-negative.
        EXPECT_GE(v[0], 0.0);
        EXPECT_GE(v[1], 0.0);
        EXPECT_LE(v[0] / 2.0 + v[1], 1.0 + 1e-12);
        EXPECT_EQ(v[2], 0.0);
    }
}
