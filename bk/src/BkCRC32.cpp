#include "Bk/BkCRC32.h"

#include <stdint.h>

namespace Bk {

namespace {

struct CRC32Table {
    uint32_t entry[256];
    CRC32Table()
    {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
            }
            entry[n] = c;
        }
    }
};

// Built on the first checksum that reads data; the function-local static makes
// the first use safe when several threads compute checksums at once.
const CRC32Table& crcTable()
{
    static const CRC32Table table;
    return table;
}

} // namespace

int calculateCRC32(const void* data, int length, int crc)
{
    if (length <= 0 || !data) {
        return crc;
    }
    const uint32_t* table = crcTable().entry;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    // The register holds the complement, so that a finished checksum can be fed
    // back in to continue over more data.
    uint32_t c = ~static_cast<uint32_t>(crc);
    for (int i = 0; i < length; ++i) {
        c = table[(c ^ bytes[i]) & 0xFFu] ^ (c >> 8);
    }
    return static_cast<int>(~c);
}

} // namespace Bk
