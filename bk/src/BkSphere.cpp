/*
 * Wraps a Qoc sphere that holds the radius itself; clone() builds a new sphere from that radius
 * alone.
 */
#include "Bk/BkSphere.h"

#include "Bk/BkMessage.h"
#include "BkValueChecks.h"
#include "QocSphere.h"

namespace Bk {

BkSphere::BkSphere(BkReal radius) { mQocGeometryID = QocSphereCreate(bkDimensionOrUnit("BkSphere::BkSphere", radius)); }

BkGeometry* BkSphere::clone() const { return new BkSphere(getRadius()); }

void BkSphere::setRadius(BkReal radius)
{
    if (!bkValueNotNegative("BkSphere::setRadius", radius))
        return;
    QocSphereSetRadius(mQocGeometryID, radius);
    // Mass properties depend on the radius, so an accepted change marks them dirty.
    _dirtyMassProperties();
}

BkReal BkSphere::getRadius() const { return QocSphereGetRadius(mQocGeometryID); }

} // namespace Bk
