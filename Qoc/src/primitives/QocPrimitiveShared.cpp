#include "primitives/QocPrimitiveShared.h"

#include "QoMemoryAPI.h"

namespace qocprim {

const QoMatrix4 kIdentity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

QocGeometry* createRecord(size_t bytes, QoI16 (*getTypeId)(), QoI16 (*registerType)())
{
    // Allocate before registering, so that a failing memory table leaves the kind unregistered.
    QocGeometry* g = (QocGeometry*)QoMemoryAPI_create(bytes);
    if (!g)
        return nullptr;
    // A framework stopped and started again has an empty registry while the kind still
    // remembers its fixed id, so the registry is asked, not the id.
    if (!QocGeometryTypeIdIsValid(getTypeId()))
        registerType();
    QocGeometryInitObject(g, getTypeId());
    return g;
}

void destroyRecord(QocGeometryID g)
{
    if (g)
        QoMemoryAPI_destroy(g);
}

QoI16 writeMassProperties(QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume, QoReal ixx, QoReal iyy, QoReal izz,
                          QoReal v)
{
    lsTransformFrom(relTM).setIdentity();
    const QoReal diagonal[3] = {ixx, iyy, izz};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            inertia[i][j] = i == j ? diagonal[i] : 0.0;
    *volume = v;
    return 1;
}

// 1e-4 as the single-precision constant it was chosen as.
static const QoReal kRoundSupportGuard = (QoReal)1e-4f;

void roundSupportLocal(QoReal r, QoReal hz, const QoReal d[3], const lsVec3& guard, QoReal point[3])
{
    const QoReal z = d[2] < 0.0 ? -hz : hz;
    const QoReal n = guard.norm();
    lsVec3 p(0.0, 0.0, z);
    if (n > kRoundSupportGuard)
        p.addMultiple(guard, r / n);
    p.get(point);
}

} // namespace qocprim

namespace qocprim {

void ballUpdateAABB(const QoMatrix4 tm, QoReal r, QoReal bounds[6])
{
    const QoReal e[3] = {r, r, r};
    boundsAround(tm[3], e, bounds);
}

void ballMaximumPoint(const QoMatrix4 tm, QoReal r, const QoReal d[3], QoReal point[3])
{
    for (int i = 0; i < 3; ++i)
        point[i] = tm[3][i] + r * d[i];
}

QoI16 ballMassProperties(QoReal r, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume)
{
    const QoReal i = 0.4 * r * r;
    return writeMassProperties(relTM, inertia, volume, i, i, i, 4.0 / 3.0 * M_PI * r * r * r);
}

void boxUpdateAABB(const QoMatrix4 tm, const QoReal h[3], QoReal bounds[6])
{
    QoReal e[3];
    boxWorldHalfExtents(tm, h, e);
    boundsAround(tm[3], e, bounds);
}

void boxMaximumPoint(const QoMatrix4 tm, const QoReal h[3], const QoReal d[3], QoReal point[3])
{
    placePoint(tm, boxSupportLocal(h, localDirection(tm, d)), point);
}

QoI16 boxMassProperties(const QoReal h[3], QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume)
{
    const QoReal x2 = h[0] * h[0], y2 = h[1] * h[1], z2 = h[2] * h[2];
    return writeMassProperties(relTM, inertia, volume, (y2 + z2) / 3.0, (z2 + x2) / 3.0, (x2 + y2) / 3.0,
                               8.0 * h[0] * h[1] * h[2]);
}

QoBool boxPointInVolume(const QoMatrix4 tm, const QoReal h[3], QoReal grow, const QoReal point[3])
{
    const lsVec3 p = localPoint(tm, point);
    for (int i = 0; i < 3; ++i)
        if (fabs(p[i]) > h[i] + grow)
            return 0;
    return 1;
}

void cylinderUpdateAABB(const QoMatrix4 tm, QoReal r, QoReal hz, QoReal bounds[6])
{
    QoReal e[3];
    axialWorldHalfExtents(tm, r, hz, e);
    boundsAround(tm[3], e, bounds);
}

void cylinderMaximumPoint(const QoMatrix4 tm, QoReal r, QoReal hz, const QoReal d[3], QoReal point[3])
{
    // The rim point farthest along d: the end face on d's side, then the radial direction of
    // d's component across the axis, whose length is √(1 − d_z²) for a unit d.
    const lsTransform& t = lsTransformFrom(tm);
    const lsVec3 ld = localDirection(tm, d);
    lsVec3 p = t.t();
    p.addMultiple(t.axis(2), ld[2] >= 0.0 ? hz : -hz);
    const QoReal q = 1.0 - ld[2] * ld[2];
    if (q > 0.0) {
        const QoReal s = r / sqrt(q);
        p.addMultiple(t.axis(0), s * ld[0]);
        p.addMultiple(t.axis(1), s * ld[1]);
    }
    p.get(point);
}

QoI16 cylinderMassProperties(QoReal r, QoReal hz, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume)
{
    const QoReal h = 2.0 * hz;
    const QoReal side = r * r / 4.0 + h * h / 12.0;
    return writeMassProperties(relTM, inertia, volume, side, side, r * r / 2.0, M_PI * r * r * h);
}

QoBool cylinderPointInVolume(const QoMatrix4 tm, QoReal r, QoReal hz, const QoReal point[3])
{
    const lsVec3 p = localPoint(tm, point);
    if (fabs(p[2]) > hz)
        return 0;
    return r > sqrt(p[0] * p[0] + p[1] * p[1]) ? 1 : 0;
}

} // namespace qocprim
