/*
 * Converts between height data and images: 24-bit BMP files become height matrices or height
 * fields, and height arrays are written out as BMP or binary PPM. Loading reads the whole file
 * into one buffer, checks its header before trusting a dimension, and fills a separate matrix of
 * one value per pixel. Field creation builds on that loader and leaves the matrix with the new
 * field. Saving finds the field's height range and passes it to the array writer, which scales
 * each height to a pixel code. Failure shows in the return value, 0 or null.
 */
#include "QocuRGHeightFieldIO.h"

#include "QoFile.h"
#include "QoFileOpen.h"
#include "QoMemoryAPI.h"
#include "QoMessage.h"
#include "util/QocuBmpHeader.h"

#include <float.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

// Every reader warning is preceded by an info line naming this file and the line.
#define QOCU_IMAGE_WARNING(...)                                                                                        \
    do {                                                                                                               \
        QoInfo(0, "(%s line %d): \n", QoShortenPath(__FILE__), __LINE__);                                              \
        QoWarning(1, __VA_ARGS__);                                                                                     \
    } while (0)

namespace {

// The whole file, read once, in a buffer from the memory table; null with the warning when it
// cannot be opened (or is no regular file) or read. *length is the number of bytes read.
QoU8* loadImage(const char* filename, int* length)
{
    QoU8* buffer = QoLoadWholeFileWithSearch(filename, length);
    if (!buffer) {
        QOCU_IMAGE_WARNING("Couldn't open file: %s\n", filename);
    }
    return buffer;
}

} // namespace

// On success the caller owns the matrix of width x height values and must release it through
// QoMemoryAPI. The three outputs are written only after the last step that can fail, so a return
// of 0 leaves them as they were.
int QocuRGHeighFieldCreateHeightMatrixFromBmp(const char* filename, QoReal rMult, QoReal gMult, QoReal bMult, QoReal z0,
                                              QoReal** outHeightMatrix, int* outXsize, int* outYsize)
{
    if (!filename || !outHeightMatrix || !outXsize || !outYsize) {
        QOCU_IMAGE_WARNING("QocuRGHeighFieldCreateHeightMatrixFromBmp: null argument.\n");
        return 0;
    }
    int length = 0;
    QoU8* file = loadImage(filename, &length);
    if (!file) {
        return 0;
    }
    QocuBmpHeader header = {};
    const QocuBmpCheck check = QocuBmpReadHeader(file, length, &header);
    // Tested first because the checks after it report header fields, which a file this short
    // cannot supply in full.
    if (check == kQocuBmpShorterThanHeader) {
        QOCU_IMAGE_WARNING("%s.bmp is shorter than a BMP header (%d of %d bytes) and will not be loaded.\n", filename,
                           length, static_cast<int>(kQocuBmpHeaderSize));
        QoMemoryAPI.destroy(file);
        return 0;
    }
    // BMP allows the pixels to start further on, for instance after a longer info header, so this
    // only warns.
    if (header.offset != kQocuBmpHeaderSize) {
        QOCU_IMAGE_WARNING("Unexpected header length in %s.bmp, continuing...\n", filename);
    }
    if (check == kQocuBmpNot24Bits) {
        QOCU_IMAGE_WARNING("%s.bmp is not 24bpp and so cannot be loaded.\n", filename);
        QoInfo(0, "%s.bmp has %d bits per pixel.\n", filename, header.bitsPerPixel);
        QoMemoryAPI.destroy(file);
        return 0;
    }
    if (check == kQocuBmpCompressed) {
        QOCU_IMAGE_WARNING("%s.bmp is in a compressed format and will not be loaded.\n", filename);
        QoInfo(0, "%s.bmp has compression %lu.\n", filename, header.compression);
        QoMemoryAPI.destroy(file);
        return 0;
    }
    const int width = header.width;
    const int height = header.height;
    // Width and height come from the file, so this test must stay ahead of the allocation they
    // size and the row reader they drive.
    if (check == kQocuBmpNoPixelRows || check == kQocuBmpRowsPastEnd) {
        QOCU_IMAGE_WARNING("%s.bmp declares %d x %d pixels at offset %ld, more than its %d bytes hold as "
                           "bottom-up rows; it will not be loaded.\n",
                           filename, width, height, header.offset, length);
        QoMemoryAPI.destroy(file);
        return 0;
    }
    // The cast widens before the multiplication: 50000 x 50000 is 2.5e9, beyond a 32-bit int.
    QoReal* heights =
        static_cast<QoReal*>(QoMemoryAPI.createZeroed(static_cast<size_t>(width) * height * sizeof(QoReal)));
    if (!heights) {
        QOCU_IMAGE_WARNING("QoMemoryAPI.createZeroed failed for the %d x %d heights of %s.\n", width, height, filename);
        QoMemoryAPI.destroy(file);
        return 0;
    }
    QocuBmpReadHeights(file, header, rMult, gMult, bMult, z0, heights);
    QoMemoryAPI.destroy(file);
    *outHeightMatrix = heights;
    *outXsize = width;
    *outYsize = height;
    return 1;
}

// xSize and ySize are the full side lengths of the field, not the spacing. Until a field exists
// the matrix belongs to this function, so both later failure exits release it.
QocRGHeightFieldID QocuRGHeighFieldCreateFromBmp(const char* bmpFileName, QoReal x0, QoReal y0, QoReal xSize,
                                                 QoReal ySize, QoReal rMult, QoReal gMult, QoReal bMult, QoReal z0)
{
    QoReal* heights = nullptr;
    int width = 0, height = 0;
    if (!QocuRGHeighFieldCreateHeightMatrixFromBmp(bmpFileName, rMult, gMult, bMult, z0, &heights, &width, &height)) {
        return nullptr;
    }
    // The spacings divide by the cell counts: a field needs two vertices along each side.
    if (width < 2 || height < 2) {
        QOCU_IMAGE_WARNING("%s.bmp has %d x %d pixels: a height field needs at least 2 x 2.\n", bmpFileName, width,
                           height);
        QoMemoryAPI.destroy(heights);
        return nullptr;
    }
    // Five pixels across an xSize of 8 span four cells, giving a spacing of 2.
    QocRGHeightFieldID field =
        QocRGHeightFieldCreate(heights, nullptr, width, height, xSize / (width - 1), ySize / (height - 1), x0, y0);
    if (!field) {
        QoMemoryAPI.destroy(heights);
    }
    return field;
}

// The field's own lowest and highest heights set the scale, so the image holds relative heights,
// not absolute ones.
int QocuRGHeighFieldSaveToFile(QocRGHeightFieldID g, const char* fileName, int colored)
{
    if (!g) {
        return 0;
    }
    QoReal* heights;
    bool* disabled;
    int width, height;
    QoReal dx, dy, x0, y0;
    QocRGHeightFieldGetParameters(g, &heights, &disabled, &width, &height, &dx, &dy, &x0, &y0);
    // These starting values lose to the first finite height. A NaN fails both comparisons and
    // leaves the range alone.
    QoReal lowest = DBL_MAX, highest = -DBL_MAX;
    const long count = width > 0 && height > 0 ? static_cast<long>(width) * height : 0;
    for (long i = 0; i < count; ++i) {
        if (heights[i] < lowest)
            lowest = heights[i];
        if (heights[i] > highest)
            highest = heights[i];
    }
    return SaveHeightArray(fileName, heights, lowest, highest, width, height, colored);
}

namespace {

// The code of a height on 0 .. top: (h − min) × top / range truncated, clamped; the quotient is
// tested before it becomes an integer, so a flat field (0/0) or a NaN height gives 0.
long heightCode(QoReal h, QoReal minHeight, QoReal range, double top, long above)
{
    // With a minimum of 0, a range of 10 and a top of 255, height 2.5 gives 63.75, stored as 63.
    const double q = (h - minHeight) * top / range;
    if (!(q >= 0.0)) {
        return 0;
    }
    // A quotient from top up to just below top + 1 truncates to top by itself. Larger ones,
    // infinity included, take the given code without an out-of-range conversion.
    return q >= top + 1.0 ? above : static_cast<long>(q);
}

// Items of one byte make the returned count a byte count, so a partial write gives false.
QoBool writeAll(QoStream out, const void* data, size_t bytes)
{
    return QoStreamWrite(const_cast<void*>(data), 1, bytes, out) == bytes;
}

// Shifting keeps the result independent of the host's byte order: 640 (0x280) in four bytes
// becomes 80 02 00 00.
void putLittleEndian(QoU8* at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        at[i] = static_cast<QoU8>(value >> (8 * i));
    }
}

} // namespace

// Returns 1 only when every byte was written and the stream closed without error. Heights outside
// minHeight to maxHeight are clamped, not refused.
int SaveHeightArray(const char* filename, const QoReal* heights, QoReal minHeight, QoReal maxHeight, int width,
                    int height, int colored)
{
    if (!filename || !heights || width <= 0 || height <= 0) {
        return 0;
    }
    // BMP rows are padded to a multiple of four bytes: width 5 needs 15 bytes, and (15 + 3) & ~3
    // gives 16.
    const long rowSize = (3L * width + 3) & ~3L;
    // The BMP header stores the file size in 32 bits. The product is formed in double so that it
    // cannot wrap before the comparison.
    if (kQocuBmpHeaderSize + static_cast<double>(rowSize) * height > 0xFFFFFFFFu) {
        return 0;
    }
    // The image goes exactly where the caller said: never behind a search prefix.
    QoStream out = QoStreamOpen(filename, kQoOpenModeWRONLYBINARY);
    if (!out) {
        return 0;
    }
    const bool ppm = strstr(filename, ".ppm") != nullptr;
    if (!ppm && !strstr(filename, ".bmp")) {
        QoStreamClose(out);
        return 0;
    }
    const QoReal range = maxHeight - minHeight;
    const size_t rowBytes = ppm ? 3 * static_cast<size_t>(width) : static_cast<size_t>(rowSize);
    // The pixel loop never touches the padding at the end of a BMP row, so zeroing here decides
    // what is written there.
    QoU8* row = static_cast<QoU8*>(QoMemoryAPI.createZeroed(rowBytes));
    if (!row) {
        QoStreamClose(out);
        return 0;
    }
    QoBool written = 1;
    if (ppm) {
        char text[64];
        const int n = snprintf(text, sizeof text, "P6\n%d\n%d\n255\n", width, height);
        written = writeAll(out, text, static_cast<size_t>(n));
    } else {
        // Bytes not set below stay zero, which for the compression field means uncompressed. The
        // positive height declares bottom-up rows, matching the loop's order.
        QoU8 header[kQocuBmpHeaderSize] = {'B', 'M'};
        putLittleEndian(header + 2, static_cast<uint32_t>(kQocuBmpHeaderSize + rowSize * height), 4);
        putLittleEndian(header + 10, kQocuBmpHeaderSize, 4);
        putLittleEndian(header + 14, 40, 4);
        putLittleEndian(header + 18, static_cast<uint32_t>(width), 4);
        putLittleEndian(header + 22, static_cast<uint32_t>(height), 4);
        putLittleEndian(header + 26, 1, 2);
        putLittleEndian(header + 28, 24, 2);
        written = writeAll(out, header, sizeof header);
    }
    // BMP rows run bottom-up from the matrix's first row; PPM rows top-down, from its last.
    for (int r = 0; r < height && written; ++r) {
        // For a PPM of height 4, r = 0 reads matrix row 3 and r = 3 reads row 0.
        const QoReal* source = heights + static_cast<long>(ppm ? height - 1 - r : r) * width;
        for (int x = 0; x < width; ++x) {
            QoU8* pixel = row + 3 * x;
            if (ppm || !colored) {
                const QoU8 grey = static_cast<QoU8>(heightCode(source[x], minHeight, range, 255.0, 255));
                pixel[0] = pixel[1] = pixel[2] = grey;
            } else {
                // BMP stores blue, green, red, so red carries the most significant bits: code
                // 0x123456 is written as 56 34 12.
                const long v = heightCode(source[x], minHeight, range, 16777215.0, 0xFFFFFF);
                pixel[0] = static_cast<QoU8>(v & 0xFF);
                pixel[1] = static_cast<QoU8>((v >> 8) & 0xFF);
                pixel[2] = static_cast<QoU8>((v >> 16) & 0xFF);
            }
        }
        written = writeAll(out, row, rowBytes);
    }
    QoMemoryAPI.destroy(row);
    // The close stands first in the condition so that it also runs after a failed write; swapping
    // the operands would leave the stream open then.
    if (!QoStreamCloseChecked(out) || !written) {
        QoWarning(1, "SaveHeightArray: could not write all of '%s'.\n", filename);
        return 0;
    }
    return 1;
}
