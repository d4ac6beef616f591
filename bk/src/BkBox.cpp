/*
 * Keeps the box's dimensions in the record behind mQocGeometryID, so each read and write goes
 * through the Qoc calls.
 */
#include "Bk/BkBox.h"

#include "Bk/BkMessage.h"
#include "BkValueChecks.h"
#include "QocBox.h"

namespace Bk {

BkBox::BkBox(BkReal dx, BkReal dy, BkReal dz)
{
    mQocGeometryID = QocBoxCreate(bkDimensionOrUnit("BkBox::BkBox", dx), bkDimensionOrUnit("BkBox::BkBox", dy),
                                  bkDimensionOrUnit("BkBox::BkBox", dz));
}

BkBox::BkBox(const double d[3]) : BkBox(d[0], d[1], d[2]) {}

BkGeometry* BkBox::clone() const
{
    // The copy is built from the dimensions alone.
    double d[3];
    getDimensions(d);
    return new BkBox(d);
}

void BkBox::setDimensions(BkReal dx, BkReal dy, BkReal dz)
{
    // The checks stop at the first refused dimension, and then all three stay unchanged.
    if (!bkValueNotNegative("BkBox::setDimensions", dx) || !bkValueNotNegative("BkBox::setDimensions", dy) ||
        !bkValueNotNegative("BkBox::setDimensions", dz))
        return;
    QocBoxSetDimensions(mQocGeometryID, dx, dy, dz);
    _dirtyMassProperties();
}

void BkBox::getDimensions(double v[3]) const { QocBoxGetDimensions(mQocGeometryID, &v[0], &v[1], &v[2]); }

} // namespace Bk
