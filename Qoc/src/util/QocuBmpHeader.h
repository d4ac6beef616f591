#ifndef QOCU_BMP_HEADER_H
#define QOCU_BMP_HEADER_H

// The header of an uncompressed 24-bit BMP image held whole in memory, and its pixels as
// weighted heights. Shared by the height readers of the collision layer and of the object
// layer, which each report the outcome in their own words.

#include "QoTypes.h"

/// The fields read from the header, each the whole little-endian field at its byte: the
/// pixel-data offset (bytes 10-13), the width (18-21) and height (22-25, signed 32 bits), the
/// bits per pixel (28-29) and the compression (30-33); and each row's length with its padding
/// to a multiple of 4 bytes.
struct QocuBmpHeader {
    long offset;
    int width;
    int height;
    long rowSize;
    int bitsPerPixel;
    unsigned long compression;
};

/// The checks in the order they are made.
enum QocuBmpCheck {
    kQocuBmpOk = 0,
    kQocuBmpShorterThanHeader, ///< fewer than 54 bytes
    kQocuBmpNot24Bits,         ///< bits per pixel not 24
    kQocuBmpCompressed,        ///< compression not 0
    kQocuBmpNoPixelRows,       ///< a width or height not above 0 (a negative height runs top-down)
    kQocuBmpRowsPastEnd        ///< the pixels start inside the header, or their rows reach past the last byte
};

enum { kQocuBmpHeaderSize = 54 };

/// Reads the header fields (when at least the header is there) and checks the image; on
/// kQocuBmpOk every pixel row lies within the length bytes.
QocuBmpCheck QocuBmpReadHeader(const QoU8* file, long length, QocuBmpHeader* out);

/// Height index j·width + i of the pixel in column i of row j (file order):
/// (R/255)·rMult + (G/255)·gMult + (B/255)·bMult + z0, each quotient in single precision.
void QocuBmpReadHeights(const QoU8* file, const QocuBmpHeader& header, QoReal rMult, QoReal gMult, QoReal bMult,
                        QoReal z0, QoReal* outHeights);

#endif
