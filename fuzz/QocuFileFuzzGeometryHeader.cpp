// The fuzz targets of the file readers build geometry records without the collision framework:
// the header's set-up is the only framework call the readers make.

#include "QocGeometry.h"

void QocGeometryInitObject(QocGeometry* g, QoI16 typeId)
{
    g->mID = typeId;
    g->mSkin = 0.0;
}
