#include "Bk/BkBoxHole.h"

#include "QocBoxHole.h"

namespace Bk {

namespace {

QocBoxHole* record(QocGeometry* g) { return reinterpret_cast<QocBoxHole*>(g); }

// Bit a of the flags opens the face at +h_a, bit a + 3 the face at -h_a; the record has
// no other faces, and a shift by a wider axis would be undefined.
bool isFaceAxis(int axis) { return axis >= 0 && axis <= 2; }

} // namespace

BkBoxHole::BkBoxHole(BkReal dx, BkReal dy, BkReal dz) { mQocGeometryID = QocBoxHoleCreate(dx, dy, dz); }

BkBoxHole::BkBoxHole(const double d[3]) : BkBoxHole(d[0], d[1], d[2]) {}

BkGeometry* BkBoxHole::clone() const
{
    double d[3];
    getDimensions(d);
    return new BkBoxHole(d);
}

void BkBoxHole::setDimensions(BkReal dx, BkReal dy, BkReal dz) { QocBoxHoleSetDimensions(mQocGeometryID, dx, dy, dz); }

void BkBoxHole::getDimensions(double v[3]) const { QocBoxHoleGetDimensions(mQocGeometryID, &v[0], &v[1], &v[2]); }

void BkBoxHole::setFaceRemoved(int axis, bool positive, bool negative)
{
    if (!isFaceAxis(axis)) {
        return;
    }
    QoU32& flags = record(mQocGeometryID)->mFlags;
    const QoU32 positiveBit = 1u << axis;
    const QoU32 negativeBit = 1u << (axis + 3);
    flags = positive ? (flags | positiveBit) : (flags & ~positiveBit);
    flags = negative ? (flags | negativeBit) : (flags & ~negativeBit);
}

void BkBoxHole::getFaceRemoved(int axis, bool* positive, bool* negative) const
{
    if (!isFaceAxis(axis)) {
        *positive = false;
        *negative = false;
        return;
    }
    const QoU32 flags = record(mQocGeometryID)->mFlags;
    *positive = (flags >> axis) & 1u;
    *negative = (flags >> (axis + 3)) & 1u;
}

} // namespace Bk
