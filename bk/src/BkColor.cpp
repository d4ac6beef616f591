#include "Bk/BkColor.h"

#include "QoColor.h"

#include <stdlib.h>

namespace Bk {

// A constexpr constructor makes these constant-initialised, so other load-time
// code may read them whatever the order of static initialisation.
const BkColor BkColor::WHITE(1.0f, 1.0f, 1.0f);
const BkColor BkColor::BLACK(0.0f, 0.0f, 0.0f);
const BkColor BkColor::RED(1.0f, 0.0f, 0.0f);
const BkColor BkColor::GREEN(0.0f, 1.0f, 0.0f);
const BkColor BkColor::BLUE(0.0f, 0.0f, 1.0f);
const BkColor BkColor::CYAN(0.0f, 1.0f, 1.0f);
const BkColor BkColor::MAGENTA(1.0f, 0.0f, 1.0f);
const BkColor BkColor::YELLOW(1.0f, 1.0f, 0.0f);

BkColor BkColor::HSVtoRGB(float h, float s, float v)
{
    float rgb[3];
    QoHSVtoRGB(h, s, v, rgb);
    return BkColor(rgb[0], rgb[1], rgb[2], 1.0f);
}

namespace {
float pastelChannel()
{
    // The constants are the single-precision 0.7 and 0.2, widened.
    return static_cast<float>(rand() * static_cast<double>(0.7f) / 2147483647.0 + static_cast<double>(0.2f));
}
} // namespace

BkColor BkColor::generatePastelColor(float alpha)
{
    // Three separate statements keep the rand() calls in the order r, g, b.
    const float r = pastelChannel();
    const float g = pastelChannel();
    const float b = pastelChannel();
    return BkColor(r, g, b, alpha);
}

BkColor BkColor::generateRandomColor(double alpha)
{
    const int first = rand();
    const int second = rand();
    return BkColor(static_cast<float>(first & 0xFF) / 256.0f, static_cast<float>((first >> 8) & 0xFF) / 256.0f,
                   static_cast<float>(second & 0xFF) / 256.0f, static_cast<float>(alpha));
}

} // namespace Bk
