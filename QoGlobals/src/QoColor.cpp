#include "QoColor.h"

#include <math.h>

void QoHSVtoRGB(float h, float s, float v, float* rgb)
{
    if (s == 0.0f) {
        rgb[0] = rgb[1] = rgb[2] = v;
        return;
    }
    // The hue circle is cut into six sectors of 60 degrees; within a sector one
    // channel is at v, one at the floor p and one ramps between them.
    const float sector = h / 60.0f;
    const int i = static_cast<int>(floorf(sector));
    const float f = sector - static_cast<float>(i);
    const float p = (1.0f - s) * v;
    const float q = (1.0f - s * f) * v;
    const float t = (1.0f - (1.0f - f) * s) * v;
    float r, g, b;
    switch (i) {
    case 0:
        r = v;
        g = t;
        b = p;
        break;
    case 1:
        r = q;
        g = v;
        b = p;
        break;
    case 2:
        r = p;
        g = v;
        b = t;
        break;
    case 3:
        r = p;
        g = q;
        b = v;
        break;
    case 4:
        r = t;
        g = p;
        b = v;
        break;
    default:
        r = v;
        g = p;
        b = q;
        break;
    }
    rgb[0] = r;
    rgb[1] = g;
    rgb[2] = b;
}
