#ifndef BK_COLOR_H
#define BK_COLOR_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// A colour: red, green, blue and alpha as floats, normally in [0, 1].

namespace Bk {

class BkColor {
public:
    struct Channels {
        float r, g, b, a;
    };

    /// Opaque black.
    constexpr BkColor() : color{0.0f, 0.0f, 0.0f, 1.0f} {}
    constexpr BkColor(float r, float g, float b, float a = 1.0f) : color{r, g, b, a} {}

    float r() const { return color.r; }
    float g() const { return color.g; }
    float b() const { return color.b; }
    float a() const { return color.a; }
    void set(float r, float g, float b, float a = 1.0f) { color = Channels{r, g, b, a}; }

    /// The opaque colour of hue h (degrees), saturation s and value v (QoHSVtoRGB).
    static BkColor HSVtoRGB(float h, float s, float v);
    /// A light colour: each of r, g, b is 0.2 plus up to 0.7 from the C library's rand().
    static BkColor generatePastelColor(float alpha);
    /// A colour from the low bytes of two rand() calls: r and g from the first, b from the second.
    static BkColor generateRandomColor(double alpha);

    /// Opaque constants.
    static const BkColor WHITE, BLACK, RED, GREEN, BLUE, CYAN, MAGENTA, YELLOW;

    Channels color;
};

} // namespace Bk

BK_API_END

#endif
