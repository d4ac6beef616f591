#include "QocContact.h"

#include <math.h>

#include "QoMessage.h"
#include "QocModel.h"
#include "QocModelPair.h"
#include "math/lsVec3.h"

// The load values are single-precision constants, as the object layer's settings are.
QoReal gDegeneracyMinDistance2 = 0.0001f;
QoReal gDegeneracyMinCosAngle = 0.99f;
QoReal gQocContactSimplifyGroupEpsilon = 0.0001f;
int gQocContactSimplifyDeepestFirst = 1;

void QocContactInit(QocContact* c)
{
    *c = QocContact();
    c->surfaceIndex = -1;
}

static inline int geometryTypeOf(const QocModel* m) { return m && m->mGeometry ? m->mGeometry->mID : -1; }

lsVec3& QocContactGetPosition(const QocContact* c, int surfaceIndex, lsVec3& position)
{
    const lsVec3 p(c->position);
    const lsVec3 n(c->normal);
    if (c->surfaceIndex == -1 || c->surfaceIndex == surfaceIndex) {
        position = p;
    } else if (c->surfaceIndex == 1) {
        // On model 2's surface; model 1's lies the separation further along the normal.
        position = p + n * c->separation;
    } else if (c->surfaceIndex == 0) {
        position = p - n * c->separation;
    } else {
        QoWarning(0, "QocContactGetPosition: surfaceIndex between %d %d not set\n", geometryTypeOf(c->model1),
                  geometryTypeOf(c->model2));
        position = p;
    }
    return position;
}

int QocSwitchSurfaceIndex(int i) { return i == 0 ? 1 : i == 1 ? 0 : -1; }

void QocContactInvert(QocContact* c)
{
    // A point on model 1's surface moves onto model 2's, which becomes model 1; a point on
    // model 2's surface already lies on the new model 1.
    if (c->surfaceIndex == 0) {
        for (int i = 0; i < 3; ++i)
            c->position[i] -= c->separation * c->normal[i];
    } else if (c->surfaceIndex == 1) {
        c->surfaceIndex = 0;
    }
    QocModelID m = c->model1;
    c->model1 = c->model2;
    c->model2 = m;
    for (int i = 0; i < 3; ++i)
        c->normal[i] = -c->normal[i];
    const int e = c->indexElement1;
    c->indexElement1 = c->indexElement2;
    c->indexElement2 = e;
    // One byte per model, low byte model 1's: the bytes trade places with the models.
    const unsigned d = (uint16_t)c->dims;
    c->dims = (QoI16)(uint16_t)(((d & 0xffu) << 8) | (d >> 8));
}

void QocSetContactDegeneracyThreshold(QoReal minDistance, QoReal minCosAngle)
{
    gDegeneracyMinDistance2 = minDistance * minDistance;
    gQocContactSimplifyGroupEpsilon = gDegeneracyMinDistance2;
    gDegeneracyMinCosAngle = minCosAngle;
}

void QocGetContactDegeneracyThreshold(QoReal* minDistance, QoReal* minCosAngle)
{
    if (minDistance)
        *minDistance = sqrt(gDegeneracyMinDistance2);
    if (minCosAngle)
        *minCosAngle = gDegeneracyMinCosAngle;
}

int QocIntersectResultSimplify(QocIntersectResult*, QocContact*, int) { return 0; }
