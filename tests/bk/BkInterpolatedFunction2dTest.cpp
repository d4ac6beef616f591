/*
 * Checks a table that interpolates scattered samples linearly over a triangulation of a bounded
 * rectangle. Samples are added first, build() then makes the triangulation, and get() answers from
 * it, clamping coordinates outside the bounds. The expected values come from linear functions, so
 * they do not depend on which triangles were chosen. Calls out of order are observed through
 * captured warnings.
 */
#include "Bk/BkInterpolatedFunction2d.h"

#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <math.h>

#include <random>
#include <string>

using Bk::BkInterpolatedFunction2d;

namespace {

// f = x + y at the corners of the unit square.
void addUnitSquare(BkInterpolatedFunction2d& f)
{
    // The corners span the whole range, so a clamped query still falls within the triangulation.
    f.add(0, 0, 0);
    f.add(1, 0, 1);
    f.add(0, 1, 1);
    f.add(1, 1, 2);
}

// Compares the full text, newline included, against every warning captured so far, not just the
// latest.
bool hasWarning(const MessageCapture& m, const char* text)
{
    for (const MessageCapture::Message& w : m.warnings) {
        if (w.text == text) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(BkInterpolatedFunction2d, InterpolatesAndClampsOnTheUnitSquare)
{
    BkInterpolatedFunction2d f(0, 1, 0, 1);
    addUnitSquare(f);
    ASSERT_TRUE(f.build());
    // On x + y this is 0.25 + 0.5; below, (2, 0.5) clamps to 1 + 0.5 and (-1, -1) to the corner
    // (0, 0).
    EXPECT_NEAR(f.get(0.25, 0.5), 0.75, 1e-12);
    EXPECT_NEAR(f.get(2, 0.5), 1.5, 1e-12) << "clamped to (1, 0.5)";
    EXPECT_NEAR(f.get(-1, -1), 0, 1e-12);
    EXPECT_EQ(f.getMinX(), 0);
    EXPECT_EQ(f.getMaxY(), 1);
    EXPECT_NE(f.getTriangulation(), nullptr);
}

TEST(BkInterpolatedFunction2d, IsExactOnAPlane)
{
    // Linear interpolation reproduces a linear function, whatever the triangulation.
    std::mt19937 random(42);
    std::uniform_real_distribution<double> coordinate(-5, 5);
    const double a = 0.7, b = -1.3, c = 2.5;
    BkInterpolatedFunction2d f(-5, 5, -5, 5);
    // Without the four corners, a query near the border could lie outside the hull of the random
    // samples.
    f.add(-5, -5, a * -5 + b * -5 + c);
    f.add(5, -5, a * 5 + b * -5 + c);
    f.add(-5, 5, a * -5 + b * 5 + c);
    f.add(5, 5, a * 5 + b * 5 + c);
    for (int i = 0; i < 300; ++i) {
        const double x = coordinate(random), y = coordinate(random);
        f.add(x, y, a * x + b * y + c);
    }
    ASSERT_TRUE(f.build());
    for (int i = 0; i < 500; ++i) {
        const double x = coordinate(random), y = coordinate(random);
        EXPECT_NEAR(f.get(x, y), a * x + b * y + c, 1e-9) << x << ", " << y;
    }
}

TEST(BkInterpolatedFunction2d, MisuseWarnsAndLeavesTheTable)
{
    MessageCapture messages;
    BkInterpolatedFunction2d f(0, 1, 0, 1);
    EXPECT_TRUE(isnan(f.get(0.5, 0.5))) << "nothing built yet";
    EXPECT_EQ(messages.warnings.size(), 1u);
    f.add(1.5, 0.5, 100);
    EXPECT_TRUE(hasWarning(messages, "BkInterpolatedFunction2d::add: coordinates out of range.\n"));
    addUnitSquare(f);
    ASSERT_TRUE(f.build());
    // A repeated build warns but still answers true, since a usable table exists.
    EXPECT_TRUE(f.build());
    EXPECT_TRUE(hasWarning(messages, "BkInterpolatedFunction2d::build: table already built.\n"));
    f.add(0.5, 0.5, 100);
    EXPECT_TRUE(hasWarning(messages,
                           "BkInterpolatedFunction2d::add: table already built. Added data will not be considered.\n"));
    // The square gives 0.5 + 0.5 = 1 here; the late sample would have pulled the value to 100.
    EXPECT_NEAR(f.get(0.5, 0.5), 1, 1e-12) << "the late sample is ignored";

    BkInterpolatedFunction2d empty(0, 1, 0, 1);
    EXPECT_FALSE(empty.build());
    EXPECT_TRUE(hasWarning(
        messages, "BkInterpolatedFunction2d::build: an error occurred while trying to build the triangulation.\n"));
    EXPECT_TRUE(messages.fatals.empty());
}

TEST(BkInterpolatedFunction2d, ReversedBoundsStillAcceptAndClamp)
{
    MessageCapture messages;
    BkInterpolatedFunction2d f(1, 0, 0, 1); // minX above maxX
    addUnitSquare(f);
    f.add(0.5, 0.25, 0.75);
    EXPECT_TRUE(messages.warnings.empty()) << "x between the two bounds is inside";
    ASSERT_TRUE(f.build());
    EXPECT_NEAR(f.get(0.5, 0.25), 0.75, 1e-12);
    // Outside, both coordinates are clamped as max(minX, min(x, maxX)): x becomes 1.
    EXPECT_NEAR(f.get(-3, 0.5), 1.5, 1e-12);
}

TEST(BkInterpolatedFunction2d, CopiesAnswerAsTheOriginal)
{
    BkInterpolatedFunction2d f(0, 1, 0, 1);
    addUnitSquare(f);
    ASSERT_TRUE(f.build());
    BkInterpolatedFunction2d copy(f);
    BkInterpolatedFunction2d assigned;
    assigned = f;
    // Self-assignment has to keep the triangulation, which the queries of this table below
    // confirm.
    assigned = assigned;
    EXPECT_NE(copy.getTriangulation(), f.getTriangulation());
    for (double x : {0.1, 0.5, 0.9}) {
        EXPECT_NEAR(copy.get(x, 0.3), f.get(x, 0.3), 1e-12);
        EXPECT_NEAR(assigned.get(x, 0.3), x + 0.3, 1e-12);
    }
    // A copy of an unbuilt table stays unbuilt and takes samples.
    BkInterpolatedFunction2d unbuilt(0, 1, 0, 1);
    unbuilt.add(0, 0, 0);
    BkInterpolatedFunction2d second(unbuilt);
    second.add(1, 0, 1);
    second.add(0, 1, 1);
    second.add(1, 1, 2);
    EXPECT_TRUE(second.build());
    // Needs the sample at (0, 0) carried over by the copy: the three points added afterwards form
    // a triangle that does not contain (0.25, 0.25).
    EXPECT_NEAR(second.get(0.25, 0.25), 0.5, 1e-12);
}
