/*
 * Decodes and checks the header of a BMP image in memory, then turns its pixels into heights; the
 * second step relies on the first having returned kQocuBmpOk, as it checks no bounds.
 */
#include "util/QocuBmpHeader.h"

#include <stdint.h>

namespace {

uint32_t littleEndian(const QoU8* at, int bytes)
{
    // The highest byte goes in first: bytes 18 00 (hex) give 0, then 0x18, which is 24.
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | at[i];
    return value;
}

} // namespace

QocuBmpCheck QocuBmpReadHeader(const QoU8* file, long length, QocuBmpHeader* out)
{
    if (!file || length < kQocuBmpHeaderSize)
        return kQocuBmpShorterThanHeader;
    out->offset = static_cast<long>(littleEndian(file + 10, 4));
    out->width = static_cast<int32_t>(littleEndian(file + 18, 4));
    out->height = static_cast<int32_t>(littleEndian(file + 22, 4));
    out->bitsPerPixel = static_cast<int>(littleEndian(file + 28, 2));
    out->compression = littleEndian(file + 30, 4);
    // Width 5 needs 15 bytes, and (15 + 3) & ~3 gives 16.
    out->rowSize = out->width > 0 ? (3L * out->width + 3) & ~3L : 0;
    if (out->bitsPerPixel != 24)
        return kQocuBmpNot24Bits;
    if (out->compression != 0)
        return kQocuBmpCompressed;
    // From here height is above 0, so the division below is defined. With 46 bytes after the
    // offset and rows of 16, height 2 passes (23) and height 3 fails (15).
    if (out->width <= 0 || out->height <= 0)
        return kQocuBmpNoPixelRows;
    // Compared by division: the product of two 32-bit sizes may not fit.
    if (out->offset < kQocuBmpHeaderSize || out->offset > length || out->rowSize > (length - out->offset) / out->height)
        return kQocuBmpRowsPastEnd;
    return kQocuBmpOk;
}

void QocuBmpReadHeights(const QoU8* file, const QocuBmpHeader& header, QoReal rMult, QoReal gMult, QoReal bMult,
                        QoReal z0, QoReal* outHeights)
{
    for (int y = 0; y < header.height; ++y) {
        const QoU8* row = file + header.offset + header.rowSize * y;
        for (int x = 0; x < header.width; ++x) {
            const QoU8* pixel = row + 3 * x;
            // The bytes of a pixel are stored blue, green, red.
            const float b = pixel[0] / 255.0f, g = pixel[1] / 255.0f, r = pixel[2] / 255.0f;
            outHeights[static_cast<long>(y) * header.width + x] = r * rMult + g * gMult + b * bMult + z0;
        }
    }
}
