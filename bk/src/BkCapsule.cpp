/*
 * Wraps a collision library capsule that holds the radius and length itself. Setters ignore values
 * the check refuses; accepted ones mark the mass properties dirty, as these depend on size.
 */
#include "Bk/BkCapsule.h"

#include "Bk/BkMessage.h"
#include "BkValueChecks.h"
#include "QocCapsule.h"

namespace Bk {

BkCapsule::BkCapsule(BkReal radius, BkReal height)
{
    mQocGeometryID = QocCapsuleCreate(bkDimensionOrUnit("BkCapsule::BkCapsule", radius),
                                      bkDimensionOrUnit("BkCapsule::BkCapsule", height));
}

BkGeometry* BkCapsule::clone() const { return new BkCapsule(getRadius(), getLength()); }

void BkCapsule::setRadius(BkReal radius)
{
    if (!bkValueNotNegative("BkCapsule::setRadius", radius))
        return;
    QocCapsuleSetRadius(mQocGeometryID, radius);
    _dirtyMassProperties();
}

void BkCapsule::setLength(BkReal len)
{
    if (!bkValueNotNegative("BkCapsule::setLength", len))
        return;
    QocCapsuleSetLength(mQocGeometryID, len);
    _dirtyMassProperties();
}

BkReal BkCapsule::getRadius() const { return QocCapsuleGetRadius(mQocGeometryID); }

// The library gives half the length, so 1.5 there is reported as 3, matching what setLength takes.
BkReal BkCapsule::getLength() const { return 2.0 * QocCapsuleGetHalfLength(mQocGeometryID); }

} // namespace Bk
