// Heights from an uncompressed 24-bit BMP image.

#include "Bk/BkHeightField.h"

#include "Bk/BkMemory.h"
#include "Bk/BkMessage.h"
#include "QoFile.h"
#include "util/QocuBmpHeader.h"

namespace Bk {

namespace {

// The whole file in a buffer (owned by the caller, BkMemory); null with the warning when it
// cannot be opened, sized, allocated or read whole.
QoU8* readWholeFile(const char* filename, long* outLength)
{
    const int fd = QoOpenWithSearch(filename, kQoOpenModeRDBINARY);
    if (fd < 0) {
        BkWarning(0, "CreateHeightMatrixFromBmp: Couldn't open file: %s\n", filename);
        return nullptr;
    }
    const int length = QoLseek(fd, 0, kQoSeekEND);
    // One spare byte: an empty file still gets a buffer.
    QoU8* buffer = length >= 0 ? static_cast<QoU8*>(BkMemory::create(static_cast<size_t>(length) + 1)) : nullptr;
    if (!buffer) {
        BkWarning(0, "CreateHeightMatrixFromBmp: not enough memory for '%s'.\n", filename);
        QoClose(fd);
        return nullptr;
    }
    // A failed seek or a short read leaves the buffer only partly filled: the image is refused.
    bool whole = true;
    if (QoLseek(fd, 0, kQoSeekSET) != 0) {
        BkWarning(1, "CreateHeightMatrixFromBmp: QoSeek failed.\n");
        whole = false;
    } else {
        const int got = QoRead(fd, buffer, static_cast<unsigned int>(length));
        if (got != length) {
            BkInfo(1, "CreateHeightMatrixFromBmp: QoRead failed.(len %d, lenread %d)\n", length, got);
            whole = false;
        }
    }
    QoClose(fd);
    if (!whole) {
        BkMemory::destroy(buffer);
        return nullptr;
    }
    *outLength = length;
    return buffer;
}

} // namespace

bool CreateHeightMatrixFromBmp(const char* filename, BkReal rMult, BkReal gMult, BkReal bMult, BkReal z0,
                               BkArray<double>* outHeightMatrix, int* outXcount, int* outYcount)
{
    if (!filename || !outHeightMatrix || !outXcount || !outYcount)
        return false;
    long length = 0;
    QoU8* file = readWholeFile(filename, &length);
    if (!file)
        return false;
    QocuBmpHeader header = {0, 0, 0, 0};
    const QocuBmpCheck check = QocuBmpReadHeader(file, length, &header);
    bool ok = false;
    if (check == kQocuBmpShorterThanHeader) {
        BkWarning(0, "CreateHeightMatrixFromBmp: %s is shorter than a BMP header and cannot be loaded.\n", filename);
    } else {
        if (header.offset != kQocuBmpHeaderSize)
            BkWarning(0, "CreateHeightMatrixFromBmp: Unexpected header length in %s, continuing...\n", filename);
        if (check == kQocuBmpNot24Bits) {
            BkWarning(0, "CreateHeightMatrixFromBmp: %s is not 24bpp and so cannot be loaded.\n", filename);
        } else if (check == kQocuBmpCompressed) {
            BkWarning(0, "CreateHeightMatrixFromBmp: %s is in a compressed format and will not be loaded.\n", filename);
        } else if (check == kQocuBmpRowsPastEnd) {
            BkWarning(0, "CreateHeightMatrixFromBmp: %s declares more pixel rows than it holds and cannot be loaded.\n",
                      filename);
        } else {
            outHeightMatrix->clear();
            outHeightMatrix->resize(static_cast<size_t>(header.width) * header.height, 0.0);
            if (!outHeightMatrix->empty())
                QocuBmpReadHeights(file, header, rMult, gMult, bMult, z0, &(*outHeightMatrix)[0]);
            *outXcount = header.width;
            *outYcount = header.height;
            ok = true;
        }
    }
    BkMemory::destroy(file);
    return ok;
}

} // namespace Bk
