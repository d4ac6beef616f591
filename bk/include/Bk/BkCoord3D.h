#ifndef BK_COORD3D_H
#define BK_COORD3D_H

#include "Bk/BkExport.h"
BK_API_BEGIN

namespace Bk {

/// An integer coordinate triple with a cached hash code, the key of the sparse grid's
/// macro cells. The code packs the low 10 bits of each coordinate (two's complement, so
/// -1 gives 1023) into a non-negative 30-bit value: x in bits 0-9, y in 10-19, z in 20-29.
/// Coordinates that agree modulo 1024 on every axis share a code; the table tells them
/// apart by the coordinates. The code is computed at the first encode() and kept until a
/// setter changes a coordinate; comparisons look at the coordinates only.
class BkCoord3D {
public:
    /// The per-axis mask of the code, and the shifts of y and z.
    static const int m_maxAbsValueForUniqueCodes = 1023;
    static const int m_numBitsPerAxis = 10;
    static const int m_numBitsPerAxisTimesTwo = 20;

    /// (0, 0, 0), code unset.
    BkCoord3D() : m{0, 0, 0}, m_code(0), m_codeSet(false) {}
    /// (x, y, z), code unset.
    BkCoord3D(int x, int y, int z) : m{x, y, z}, m_code(0), m_codeSet(false) {}
    /// Copies take the coordinates, the code and its flag.
    BkCoord3D(const BkCoord3D&) = default;
    BkCoord3D& operator=(const BkCoord3D&) = default;
    virtual ~BkCoord3D() {}

    /// The code of the current coordinates, computed and cached on first use.
    int encode() const
    {
        if (!m_codeSet) {
            m_code = (m[0] & m_maxAbsValueForUniqueCodes) | ((m[1] & m_maxAbsValueForUniqueCodes) << m_numBitsPerAxis) |
                     ((m[2] & m_maxAbsValueForUniqueCodes) << m_numBitsPerAxisTimesTwo);
            m_codeSet = true;
        }
        return m_code;
    }

    int getX() const { return m[0]; }
    int getY() const { return m[1]; }
    int getZ() const { return m[2]; }
    int operator[](int i) const { return m[i]; }
    /// Each setter unsets the cached code.
    void setX(int x) { m[0] = x, m_codeSet = false; }
    void setY(int y) { m[1] = y, m_codeSet = false; }
    void setZ(int z) { m[2] = z, m_codeSet = false; }

    /// Equality of the three coordinates; the code is never compared.
    bool operator==(const BkCoord3D& o) const { return m[0] == o.m[0] && m[1] == o.m[1] && m[2] == o.m[2]; }
    bool operator!=(const BkCoord3D& o) const { return !(*this == o); }
    /// Lexicographic order by x, then y, then z.
    bool operator<(const BkCoord3D& o) const
    {
        if (m[0] != o.m[0]) {
            return m[0] < o.m[0];
        }
        if (m[1] != o.m[1]) {
            return m[1] < o.m[1];
        }
        return m[2] < o.m[2];
    }
    bool operator>(const BkCoord3D& o) const { return o < *this; }

    int m[3];               ///< x, y, z
    mutable int m_code;     ///< the cached code, valid when m_codeSet
    mutable bool m_codeSet; ///< true when m_code is the code of m
};

} // namespace Bk

BK_API_END

#endif
