/*
 * Wraps a Qoc sphere hole that holds the radius itself; radii pass through as given, and clone()
 * carries over only the radius.
 */
#include "Bk/BkSphereHole.h"

#include "QocSphereHole.h"

namespace Bk {

BkSphereHole::BkSphereHole(BkReal radius) { mQocGeometryID = QocSphereHoleCreate(radius); }

BkGeometry* BkSphereHole::clone() const { return new BkSphereHole(getRadius()); }

void BkSphereHole::setRadius(BkReal radius) { QocSphereHoleSetRadius(mQocGeometryID, radius); }

BkReal BkSphereHole::getRadius() const { return QocSphereHoleGetRadius(mQocGeometryID); }

} // namespace Bk
