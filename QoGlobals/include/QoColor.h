#ifndef QO_COLOR_H
#define QO_COLOR_H

#include "QoExport.h"
QO_API_BEGIN

/// Colour conversion of the base library.

/// Writes the red, green and blue of the colour with hue h in degrees and
/// saturation s and value v in [0, 1] into rgb[0..2]. A saturation of exactly 0
/// gives the grey (v, v, v); hues below 0 or at or above 360 fall into the last
/// sector (v, p, q).
void QoHSVtoRGB(float h, float s, float v, float* rgb);

QO_API_END

#endif
