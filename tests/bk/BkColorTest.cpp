/*
 * Checks colour conversion from HSV, the named constants and the random colour generators. The
 * conversion table runs through both the plain function and the class, so the two must agree. The
 * generators draw from rand(), so the tests seed it with srand() to get repeatable values.
 */
#include "Bk/BkColor.h"
#include "QoColor.h"

#include <gtest/gtest.h>

#include <stdlib.h>

using namespace Bk;

TEST(BkColor, HSVToRGBSectorsAndOutOfRangeHues)
{
    // With saturation 0 the hue has no effect and each channel equals v. Otherwise the lowest
    // channel is v * (1 - s), so (0, 0.5, 1) gives 0.5 for green and blue. A hue of 360 isn't
    // treated as 0: it yields the (1, 0, 1) of hue 300.
    struct Case {
        float h, s, v;
        float r, g, b;
    } cases[] = {
        {0, 1, 1, 1, 0, 0},     {120, 1, 1, 0, 1, 0},        {240, 1, 1, 0, 0, 1},
        {60, 1, 1, 1, 1, 0},    {180, 1, 1, 0, 1, 1},        {300, 1, 1, 1, 0, 1},
        {360, 1, 1, 1, 0, 1},   {-30, 1, 1, 1, 0, 0.5f},     {90, 0, 0.4f, 0.4f, 0.4f, 0.4f},
        {30, 1, 1, 1, 0.5f, 0}, {0, 0.5f, 1, 1, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        float rgb[3];
        QoHSVtoRGB(c.h, c.s, c.v, rgb);
        EXPECT_FLOAT_EQ(rgb[0], c.r) << c.h << " " << c.s << " " << c.v;
        EXPECT_FLOAT_EQ(rgb[1], c.g) << c.h << " " << c.s << " " << c.v;
        EXPECT_FLOAT_EQ(rgb[2], c.b) << c.h << " " << c.s << " " << c.v;
        const BkColor color = BkColor::HSVtoRGB(c.h, c.s, c.v);
        EXPECT_FLOAT_EQ(color.r(), c.r);
        EXPECT_FLOAT_EQ(color.b(), c.b);
        EXPECT_FLOAT_EQ(color.a(), 1.0f);
    }
}

TEST(BkColor, ConstantsAndRandomColoursStayInRange)
{
    EXPECT_FLOAT_EQ(BkColor::MAGENTA.r(), 1.0f);
    EXPECT_FLOAT_EQ(BkColor::MAGENTA.g(), 0.0f);
    EXPECT_FLOAT_EQ(BkColor::YELLOW.b(), 0.0f);
    EXPECT_FLOAT_EQ(BkColor::CYAN.a(), 1.0f);
    srand(7);
    for (int i = 0; i < 100; ++i) {
        const BkColor pastel = BkColor::generatePastelColor(0.5f);
        for (float channel : {pastel.r(), pastel.g(), pastel.b()}) {
            EXPECT_GE(channel, 0.2f);
            EXPECT_LE(channel, 0.9f);
        }
        EXPECT_FLOAT_EQ(pastel.a(), 0.5f);
        // A channel is one byte divided by 256, so it can reach 255/256 but never 1, hence the
        // strict upper bound. Pastel channels are held between 0.2 and 0.9 instead.
        const BkColor random = BkColor::generateRandomColor(0.25);
        for (float channel : {random.r(), random.g(), random.b()}) {
            EXPECT_GE(channel, 0.0f);
            EXPECT_LT(channel, 1.0f);
        }
        EXPECT_FLOAT_EQ(random.a(), 0.25f);
    }
    // Two rand() draws make one random colour: r and g from the first, b from the second.
    srand(11);
    const int first = rand();
    const int second = rand();
    // Seeding again replays the two draws taken above. For a first draw of 0x1234, red is 0x34 /
    // 256 = 0.203125 and green is 0x12 / 256 = 0.0703125.
    srand(11);
    const BkColor c = BkColor::generateRandomColor(1.0);
    EXPECT_FLOAT_EQ(c.r(), static_cast<float>(first & 0xFF) / 256.0f);
    EXPECT_FLOAT_EQ(c.g(), static_cast<float>((first >> 8) & 0xFF) / 256.0f);
    EXPECT_FLOAT_EQ(c.b(), static_cast<float>(second & 0xFF) / 256.0f);
}
