/*
 * Wraps a QocCylinderHole record that holds the radius, the height and a flag for each end face
 * that is removed. Setters and getters pass straight through to that record.
 */
#include "Bk/BkCylinderHole.h"

#include "QocCylinderHole.h"

namespace Bk {

namespace {

QocCylinderHole* record(QocGeometry* g) { return reinterpret_cast<QocCylinderHole*>(g); }

} // namespace

BkCylinderHole::BkCylinderHole(BkReal radius, BkReal height) { mQocGeometryID = QocCylinderHoleCreate(radius, height); }

BkGeometry* BkCylinderHole::clone() const { return new BkCylinderHole(getRadius(), getHeight()); }

void BkCylinderHole::setRadius(BkReal radius) { QocCylinderHoleSetRadius(mQocGeometryID, radius); }

void BkCylinderHole::setHeight(BkReal height) { QocCylinderHoleSetHeight(mQocGeometryID, height); }

BkReal BkCylinderHole::getRadius() const { return QocCylinderHoleGetRadius(mQocGeometryID); }

BkReal BkCylinderHole::getHeight() const { return QocCylinderHoleGetHeight(mQocGeometryID); }

// Replaces the whole flag word, so both faces must be given on each call: (true, false) after
// (false, true) leaves only the Zp bit set.
void BkCylinderHole::setFaceRemoved(bool positive, bool negative)
{
    QoU32 flags = 0;
    if (positive) {
        flags |= QocCylinderHoleFlagZp;
    }
    if (negative) {
        flags |= QocCylinderHoleFlagZn;
    }
    record(mQocGeometryID)->mFlags = flags;
}

// Both pointers are written unconditionally and must not be null.
void BkCylinderHole::getFaceRemoved(bool* positive, bool* negative) const
{
    const QoU32 flags = record(mQocGeometryID)->mFlags;
    *positive = (flags & QocCylinderHoleFlagZp) != 0;
    *negative = (flags & QocCylinderHoleFlagZn) != 0;
}

} // namespace Bk
