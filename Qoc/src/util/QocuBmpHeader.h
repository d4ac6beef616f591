#ifndef QOCU_BMP_HEADER_H
#define QOCU_BMP_HEADER_H

// The header of an uncompressed 24-bit BMP image held whole in memory, and its pixels as
// weighted heights. Shared by the height readers of the collision layer and of the object
// layer, which each report the outcome in their own words.

#include "QoTypes.h"

/// The fields read from the header, all little-endian: the pixel-data offset (byte 10, one
/// byte), the width (bytes 18-19) and height (bytes 22-23, 16 bits each), and each row's
/// length with its padding to a multiple of 4 bytes.
struct QocuBmpHeader {
    int offset;
    int width;
    int height;
    long rowSize;
};

/// The checks in the order they are made.
enum QocuBmpCheck {
    kQocuBmpOk = 0,
    kQocuBmpShorterThanHeader, ///< fewer than 54 bytes
    kQocuBmpNot24Bits,         ///< byte 28 is not 24
    kQocuBmpCompressed,        ///< byte 30 is not 0
    kQocuBmpRowsPastEnd        ///< the declared rows at the offset reach past the last byte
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
