#include "QocComposite.h"

#include "QocFramework.h"

// -1 until the composite type registers; until then no model is a composite and the
// functions below are never reached from the model layer.
QoI16 gQocCompositeTypeId = -1;

QoBool QocModelIsComposite(QocModelID m)
{
    return gQocCompositeTypeId >= 0 && m && m->mGeometry && m->mGeometry->mID == gQocCompositeTypeId;
}

void QocCompositeModelDestroy(QocModelID m)
{
    if (!m) return;
    QocGeometryDestroy(m->mGeometry);
    if (gQocFramework) QoPoolPutStruct(&gQocFramework->modelPool, m);
}

void QocCompositeModelDestroyInPool(QocModelID m, QoPool* pool)
{
    if (!m || !pool) return;
    QocGeometryDestroy(m->mGeometry);
    QoPoolPutStruct(pool, m);
}

QoI16 QocCompositeGetMassPropertiesAndMass(QocGeometryID, QoMatrix4 outRelTM, QoReal outInertia[3][3],
                                           QoReal* outVolume, QoReal* outMass)
{
    // An empty composite: no volume, no mass, identity centre-of-mass frame.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) outRelTM[i][j] = i == j ? 1.0 : 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) outInertia[i][j] = 0.0;
    if (outVolume) *outVolume = 0.0;
    if (outMass) *outMass = 0.0;
    return 0;
}

void QocCompositeGetAABB(QocGeometryID g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3],
                         QoReal bounds[6])
{
    QocGeometryGetAABB(g, tm, minCorner, maxCorner, bounds);
}
