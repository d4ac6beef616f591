/*
 * Checks the routines that derive the bounds of friction-like rows from the force of the normal
 * row they refer to, and those that clip forces or scale bounds. A reference is a distance counted
 * backwards, so row i reads the force of row i - ref[i]. The bounds become plus and minus mu *
 * |force| + cohesion, and the index entry of such a row is set to 0.
 */
#include "LCPBoxData.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace {

// Marks a row that refers to no other; its bounds and index stay as they were.
const unsigned int kNone = 0xFFFFFFFFu;

TEST(ScaleBoxLcpData, BoxFollowsTheMagnitudeOfTheNormalForce)
{
    // Rows 1 and 2 refer to row 0; row 4 refers to row 3, whose force is negative.
    const double x[5] = {2.0, 0, 0, -3.0, 0};
    const unsigned int ref[5] = {kNone, 1, 2, kNone, 1};
    const double mu[5] = {0, 0.5, 0.25, 0, 0.5};
    const double coh[5] = {0, 0.1, 0, 0, 0};
    double lo[5] = {0, 0, 0, 0, 0}, hi[5] = {7, 7, 7, 7, 7};
    int index[5] = {2, 2, 4, 2, 4};
    // Returns the number of rows with a reference. Row 1 gets 0.5 * 2 + 0.1 = 1.1, and row 4 gets
    // 0.5 * |-3| = 1.5.
    EXPECT_EQ(scale_box_lcp_data(5, x, lo, hi, ref, mu, coh, index), 3);
    EXPECT_DOUBLE_EQ(hi[1], 1.1);
    EXPECT_DOUBLE_EQ(lo[1], -1.1);
    EXPECT_DOUBLE_EQ(hi[2], 0.5);
    EXPECT_DOUBLE_EQ(hi[4], 1.5);
    EXPECT_DOUBLE_EQ(lo[4], -1.5);
    EXPECT_EQ(index[1], 0);
    EXPECT_EQ(index[4], 0);
    EXPECT_EQ(index[0], 2);
    EXPECT_EQ(hi[0], 7.0);
}

TEST(ScaleBoxLcpData, NonFiniteInputsAreWarnedAboutAndReadAsZero)
{
    const double x[4] = {INFINITY, 0, 1.0, 0};
    const unsigned int ref[4] = {kNone, 1, kNone, 1};
    const double mu[4] = {0, 0.5, 0, NAN};
    const double coh[4] = {0, 0.2, 0, INFINITY};
    double lo[4] = {0}, hi[4] = {0};
    int index[4] = {0};
    MessageCapture capture;
    scale_box_lcp_data(4, x, lo, hi, ref, mu, coh, index);
    EXPECT_NE(capture.text().find("BkWarning{12}: Overriding a normal force that was infinite.\n"), std::string::npos);
    EXPECT_NE(capture.text().find("Overriding an friction coefficient that was infinite\n"), std::string::npos);
    EXPECT_NE(capture.text().find("Overriding a cohesion coefficient that was infinite\n"), std::string::npos);
    // The infinite force counts as 0, which leaves just the cohesion of 0.2. In row 3 both
    // coefficients are dropped, so its box closes to 0.
    EXPECT_DOUBLE_EQ(hi[1], 0.2);
    EXPECT_EQ(hi[3], 0.0);
    EXPECT_EQ(lo[3], 0.0);
}

TEST(ScaleBoxLcpData, ReferenceOutsideThePartitionReadsNoForce)
{
    // Row 0 claims a normal row before the first row; row 1 one far past the end.
    const double x[2] = {5.0, 5.0};
    const unsigned int ref[2] = {1, 0x80000000u};
    const double mu[2] = {1, 1};
    const double coh[2] = {0.25, 0};
    // Left unset on purpose of the check: the values read below must come from the call.
    double lo[2], hi[2];
    int index[2];
    EXPECT_EQ(scale_box_lcp_data(2, x, lo, hi, ref, mu, coh, index), 2);
    EXPECT_EQ(hi[0], 0.25);
    EXPECT_EQ(hi[1], 0.0);
}

TEST(BoxLcpData, DesperateClipAndBoundScaling)
{
    const double x[4] = {1.0, 0, 0.05, 0};
    const unsigned int ref[4] = {kNone, 1, kNone, 1};
    const double mu[4] = {0, 0.5, 0, 0.5};
    double lo[4] = {-1, -1, -1, -1}, hi[4] = {1, 1, 1, 1};
    int index[4] = {2, 2, 2, 2};
    EXPECT_EQ(desperate_box_lcp_data(4, x, lo, hi, ref, mu, index), 2);
    // A normal force of 1 opens the box entirely instead of scaling it by mu.
    EXPECT_EQ(lo[1], -DBL_MAX);
    EXPECT_EQ(hi[1], DBL_MAX);
    EXPECT_EQ(lo[3], -1.0); // |N| = 0.05: neither unbounded nor closed
    EXPECT_EQ(index[3], 0);
    EXPECT_EQ(index[0], 2);

    double f[4] = {2.0, 3.0, 1.0, -3.0};
    const double mu2[4] = {0, 0.5, 0, DBL_MAX};
    // Row 1 is cut from 3 to 0.5 * 2 = 1; row 3 keeps its force because its coefficient is
    // DBL_MAX.
    EXPECT_EQ(clip_box_lcp_data(4, f, lo, hi, ref, mu2, index), 1);
    EXPECT_EQ(f[1], 1.0);
    EXPECT_EQ(f[3], -3.0);

    double l[3] = {-DBL_MAX, -2, -1}, h[3] = {4, DBL_MAX, 1};
    scale_bounds(3, l, h, 0.5);
    // DBL_MAX stands for no bound and must survive scaling unchanged, as half of it would pass for
    // a finite bound.
    EXPECT_EQ(l[0], -DBL_MAX);
    EXPECT_EQ(h[0], 2.0);
    EXPECT_EQ(l[1], -1.0);
    EXPECT_EQ(h[1], DBL_MAX);
    double lo2[3], hi2[3];
    // Works on the bounds already scaled: row 0, bounded on one side, keeps its 2, while row 2,
    // bounded on both, is opened.
    scale_position_bounds(3, l, h, lo2, hi2);
    EXPECT_EQ(lo2[0], -DBL_MAX);
    EXPECT_EQ(hi2[0], 2.0);
    EXPECT_EQ(lo2[2], -DBL_MAX);
    EXPECT_EQ(hi2[2], DBL_MAX);
}

} // namespace
