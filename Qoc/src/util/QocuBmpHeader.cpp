#include "util/QocuBmpHeader.h"

QocuBmpCheck QocuBmpReadHeader(const QoU8* file, long length, QocuBmpHeader* out)
{
    if (!file || length < kQocuBmpHeaderSize)
        return kQocuBmpShorterThanHeader;
    out->offset = file[10];
    out->width = file[18] + 256 * file[19];
    out->height = file[22] + 256 * file[23];
    out->rowSize = (3L * out->width + 3) & ~3L;
    if (file[28] != 24)
        return kQocuBmpNot24Bits;
    if (file[30] != 0)
        return kQocuBmpCompressed;
    if (out->offset + out->rowSize * out->height > length)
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
            const float b = pixel[0] / 255.0f, g = pixel[1] / 255.0f, r = pixel[2] / 255.0f;
            outHeights[static_cast<long>(y) * header.width + x] = r * rMult + g * gMult + b * bMult + z0;
        }
    }
}
