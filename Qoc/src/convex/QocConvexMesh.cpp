#include "QocConvexMesh.h"

QoI16 gCxConvexTypeId = -1;

int QocConvexMeshGetTypeId()
{
    return gCxConvexTypeId;
}
