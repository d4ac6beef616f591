// Heights from an uncompressed 24-bit BMP image.

#include "Bk/BkHeightField.h"

#include "Bk/BkMessage.h"
#include "QoFile.h"
#include "QoMemoryAPI.h"
#include "util/QocuBmpHeader.h"

namespace Bk {

namespace {

// The whole file, read once, in a buffer (owned by the caller, QoMemoryAPI); null with the
// warning when it cannot be opened (or is no regular file), allocated or read whole.
QoU8* readWholeFile(const char* filename, long* outLength)
{
    // The loader reports an int, which is widened for the caller once the load has succeeded.
    int length = 0;
    QoU8* buffer = QoLoadWholeFileWithSearch(filename, &length);
    if (!buffer) {
        BkWarning(0, "CreateHeightMatrixFromBmp: Couldn't open file: %s\n", filename);
        return nullptr;
    }
    *outLength = length;
    return buffer;
}

} // namespace

// Turns each pixel into one height, so a 257 by 129 image gives 33153 values. The outputs are
// written only after all header checks pass; on failure the matrix and both counts keep their
// earlier contents.
bool CreateHeightMatrixFromBmp(const char* filename, BkReal rMult, BkReal gMult, BkReal bMult, BkReal z0,
                               BkArray<double>* outHeightMatrix, int* outXcount, int* outYcount)
{
    if (!filename || !outHeightMatrix || !outXcount || !outYcount)
        return false;
    long length = 0;
    QoU8* file = readWholeFile(filename, &length);
    if (!file)
        return false;
    QocuBmpHeader header = {};
    const QocuBmpCheck check = QocuBmpReadHeader(file, length, &header);
    bool ok = false;
    // With no complete header there are no fields to judge, so the checks below are skipped.
    if (check == kQocuBmpShorterThanHeader) {
        BkWarning(0, "CreateHeightMatrixFromBmp: %s is shorter than a BMP header and cannot be loaded.\n", filename);
    } else {
        // An unusual pixel offset alone is no reason to refuse the file; the format and size
        // checks still decide.
        if (header.offset != kQocuBmpHeaderSize)
            BkWarning(0, "CreateHeightMatrixFromBmp: Unexpected header length in %s, continuing...\n", filename);
        if (check == kQocuBmpNot24Bits) {
            BkWarning(0, "CreateHeightMatrixFromBmp: %s is not 24bpp and so cannot be loaded.\n", filename);
        } else if (check == kQocuBmpCompressed) {
            BkWarning(0, "CreateHeightMatrixFromBmp: %s is in a compressed format and will not be loaded.\n", filename);
        } else if (check == kQocuBmpNoPixelRows || check == kQocuBmpRowsPastEnd) {
            BkWarning(0,
                      "CreateHeightMatrixFromBmp: %s declares %d x %d pixels at offset %ld, more than its %ld bytes "
                      "hold as bottom-up rows; it cannot be loaded.\n",
                      filename, header.width, header.height, header.offset, length);
        } else {
            outHeightMatrix->clear();
            // Widening to size_t before multiplying keeps the pixel count out of int arithmetic.
            outHeightMatrix->resize(static_cast<size_t>(header.width) * header.height, 0.0);
            // An empty matrix has no element 0 to take the address of.
            if (!outHeightMatrix->empty())
                QocuBmpReadHeights(file, header, rMult, gMult, bMult, z0, &(*outHeightMatrix)[0]);
            *outXcount = header.width;
            *outYcount = header.height;
            ok = true;
        }
    }
    // Every outcome after a successful read comes through here, so the file buffer is released
    // once, whether or not the heights were loaded.
    QoMemoryAPI.destroy(file);
    return ok;
}

} // namespace Bk
