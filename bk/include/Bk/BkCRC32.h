#ifndef BK_CRC32_H
#define BK_CRC32_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The CRC-32 checksum (reflected polynomial 0xEDB88320, as in IEEE 802.3 and
/// zlib), used to turn names into identifiers.

namespace Bk {

/// Checksum of length bytes of data, continuing from crc: pass 0 to start a new
/// checksum and the previous result to continue one. A length of 0 or less
/// returns crc unchanged.
int calculateCRC32(const void* data, int length, int crc);

} // namespace Bk

BK_API_END

#endif
