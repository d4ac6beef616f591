/*
 * Implements a cylinder shape as a thin layer over a QocCylinder record, which holds the
 * dimensions and contact settings. Size changes are checked first and then invalidate the cached
 * mass properties, whereas contact settings leave them alone.
 */
#include "Bk/BkCylinder.h"

#include "Bk/BkMessage.h"
#include "BkValueChecks.h"
#include "QocCylinder.h"

namespace Bk {

namespace {

// The cast is valid because the constructor fills this handle from QocCylinderCreate().
QocCylinder* record(QocGeometry* g) { return reinterpret_cast<QocCylinder*>(g); }

} // namespace

BkCylinder::BkCylinder(BkReal radius, BkReal height)
{
    mQocGeometryID = QocCylinderCreate(bkDimensionOrUnit("BkCylinder::BkCylinder", radius),
                                       bkDimensionOrUnit("BkCylinder::BkCylinder", height));
    // The shape's edge cosine is looser than the record's default of 0.9999999. Without
    // memory for the record the shape stays without one.
    if (mQocGeometryID) {
        // The float literal widens to about 0.99699998, so the getter's result does not compare
        // equal to the double 0.997.
        setMaxEdgeCosForEdgeContact(static_cast<double>(0.997f));
    }
}

BkGeometry* BkCylinder::clone() const { return new BkCylinder(getRadius(), getHeight()); }

void BkCylinder::setRadius(BkReal radius)
{
    // A refused value returns before the record or the cached mass properties are touched.
    if (!bkValueNotNegative("BkCylinder::setRadius", radius))
        return;
    QocCylinderSetRadius(mQocGeometryID, radius);
    _dirtyMassProperties();
}

void BkCylinder::setHeight(BkReal height)
{
    if (!bkValueNotNegative("BkCylinder::setHeight", height))
        return;
    QocCylinderSetHeight(mQocGeometryID, height);
    _dirtyMassProperties();
}

BkReal BkCylinder::getRadius() const { return QocCylinderGetRadius(mQocGeometryID); }

BkReal BkCylinder::getHeight() const { return QocCylinderGetHeight(mQocGeometryID); }

void BkCylinder::setMaxEdgeCosForEdgeContact(BkReal val)
{
    QocCylinderSetMaxEdgeCosForEdgeContact(mQocGeometryID, val);
}

BkReal BkCylinder::getMaxEdgeCosForEdgeContact() const
{
    return QocCylinderGetMaxEdgeCosForEdgeContact(mQocGeometryID);
}

// Writes the record's field directly, so the shape must have a record.
void BkCylinder::setCullContactAtFlatEdge(bool val) { record(mQocGeometryID)->mCullContactAtFlatEdge = val ? 1 : 0; }

bool BkCylinder::getCullContactAtFlatEdge() const { return record(mQocGeometryID)->mCullContactAtFlatEdge != 0; }

} // namespace Bk
