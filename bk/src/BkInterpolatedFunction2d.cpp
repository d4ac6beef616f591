/*
 * Interpolates a scalar function of x and y from scattered samples. Samples are collected with
 * add, build triangulates their coordinates, and get then blends the values at the corners of the
 * triangle located for the query point. The order matters: add is refused once the table is built,
 * and get returns NaN before that. Coordinates and values sit in two parallel arrays, and the
 * indices from the triangulation address both.
 */
#include "Bk/BkInterpolatedFunction2d.h"

#include "Bk/BkMessage.h"

#include <float.h>
#include <math.h>

#include <algorithm>

namespace Bk {

namespace {

// Between two bounds given in either order.
bool between(BkReal value, BkReal bound1, BkReal bound2)
{
    // A NaN fails every comparison, so it counts as outside and add rejects it.
    return (bound1 <= value && value <= bound2) || (bound2 <= value && value <= bound1);
}

} // namespace

BkInterpolatedFunction2d::BkInterpolatedFunction2d() : BkInterpolatedFunction2d(-DBL_MAX, DBL_MAX, -DBL_MAX, DBL_MAX) {}

BkInterpolatedFunction2d::BkInterpolatedFunction2d(BkReal minX, BkReal maxX, BkReal minY, BkReal maxY)
    : m_built(false), m_minX(minX), m_maxX(maxX), m_minY(minY), m_maxY(maxY),
      m_pTriangulation(new BkDelaunayTriangulation2d)
{}

BkInterpolatedFunction2d::BkInterpolatedFunction2d(const BkInterpolatedFunction2d& other)
    : BkMemoryObject(), m_built(false), m_pTriangulation(nullptr)
{
    copyFrom(other);
}

BkInterpolatedFunction2d& BkInterpolatedFunction2d::operator=(const BkInterpolatedFunction2d& other)
{
    // Without this test, self-assignment would clear m_built in copyFrom before reading it back
    // from the same object, leaving the table unbuilt.
    if (this != &other) {
        delete m_pTriangulation;
        m_pTriangulation = nullptr;
        copyFrom(other);
    }
    return *this;
}

// Copies the samples and builds a new triangulation from them instead of sharing the other's, so
// each object deletes its own. The caller must have released the old one, since the pointer is
// overwritten.
void BkInterpolatedFunction2d::copyFrom(const BkInterpolatedFunction2d& other)
{
    m_minX = other.m_minX;
    m_maxX = other.m_maxX;
    m_minY = other.m_minY;
    m_maxY = other.m_maxY;
    m_coords = other.m_coords;
    m_values = other.m_values;
    m_pTriangulation = new BkDelaunayTriangulation2d;
    m_built = false;
    if (other.m_built) {
        build();
    }
}

BkInterpolatedFunction2d::~BkInterpolatedFunction2d() { delete m_pTriangulation; }

void BkInterpolatedFunction2d::add(BkReal x, BkReal y, BkReal value)
{
    if (m_built) {
        BkWarning(0, "BkInterpolatedFunction2d::add: table already built. Added data will not be considered.\n");
        return;
    }
    if (!between(x, m_minX, m_maxX) || !between(y, m_minY, m_maxY)) {
        BkWarning(0, "BkInterpolatedFunction2d::add: coordinates out of range.\n");
        return;
    }
    m_coords.push_back(BkVector2(x, y));
    m_values.push_back(value);
}

bool BkInterpolatedFunction2d::build()
{
    if (m_built) {
        BkWarning(0, "BkInterpolatedFunction2d::build: table already built.\n");
        return true;
    }
    // With no samples there is no element 0 to take the address of, so null is passed with the
    // count 0.
    if (!m_pTriangulation || !m_pTriangulation->build(m_coords.size(), m_coords.empty() ? nullptr : &m_coords[0])) {
        BkWarning(0, "BkInterpolatedFunction2d::build: an error occurred while trying to build the triangulation.\n");
        return false;
    }
    m_built = true;
    return true;
}

BkReal BkInterpolatedFunction2d::get(BkReal x, BkReal y) const
{
    if (!m_built) {
        BkWarning(0, "BkInterpolatedFunction2d::get: table not built.\n");
        return NAN;
    }
    if (!between(x, m_minX, m_maxX) || !between(y, m_minY, m_maxY)) {
        // A query outside the range is moved to its edge: for x from 0 to 10, x = 12 is read at
        // 10.
        x = std::max(m_minX, std::min(x, m_maxX));
        y = std::max(m_minY, std::min(y, m_maxY));
    }
    const BkVector2 p(x, y);
    int ids[3] = {0, 0, 0};
    m_pTriangulation->locatePointInTriangulation(p, ids);
    // The checked accessors report an index outside the samples as a range error.
    BkReal w[3];
    computeBarycentricCoords(m_coords[ids[0]], m_coords[ids[1]], m_coords[ids[2]], p, &w[0], &w[1], &w[2]);
    // The weights favour the nearer corners: weights 0.5, 0.25 and 0.25 with values 4, 8 and 0
    // give 2 + 2 + 0 = 4.
    return w[0] * m_values[ids[0]] + w[1] * m_values[ids[1]] + w[2] * m_values[ids[2]];
}

} // namespace Bk
