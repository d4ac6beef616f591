#include "Bk/BkSphere.h"

#include "Bk/BkMessage.h"
#include "BkValueChecks.h"
#include "QocSphere.h"

namespace Bk {

BkSphere::BkSphere(BkReal radius) { mQocGeometryID = QocSphereCreate(bkDimensionOrUnit("BkSphere::BkSphere", radius)); }

BkGeometry* BkSphere::clone() const { return new BkSphere(getRadius()); }

void BkSphere::computeSmallestEnclosing(const BkArray<BkVector3>& inPoints, BkTransform* inOutTM,
                                        eSmallestEnclosingLockedAxes lockedAxes, bool isPositionLocked)
{
    computeSmallestEnclosing(inPoints.begin(), inPoints.size(), inOutTM, lockedAxes, isPositionLocked);
}

void BkSphere::computeSmallestEnclosing(const BkVector3*, size_t, BkTransform*, eSmallestEnclosingLockedAxes, bool)
{
    BkWarning(0, "BkSphere::computeSmallestEnclosing: fitting is not available yet.\n");
}

void BkSphere::setRadius(BkReal radius)
{
    if (!bkValueNotNegative("BkSphere::setRadius", radius))
        return;
    QocSphereSetRadius(mQocGeometryID, radius);
    _dirtyMassProperties();
}

BkReal BkSphere::getRadius() const { return QocSphereGetRadius(mQocGeometryID); }

} // namespace Bk
