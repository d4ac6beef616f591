#include "QodcJointBuilders.h"

#include "QoMath.h"
#include "QoVectorKernel.h"
#include "QodBaseConstraint.h"
#include "QodJoints.h"
#include "QodVectorOps.h"
#include "QodcBuilderFrame.h"
#include "QodcConstraintRowFlags.h"
#include "QodcEndConstraint.h"
#include "QodcLimit.h"
#include "QodcRowFactors.h"
#include "QodcRowPrimitives.h"

#include <float.h>
#include <math.h>

// Every builder writes into the partition's row store, which holds max_rows rows for
// the constraint, and into a Jacobian scratch of 16 rows per body. Rows past either
// would overwrite the next constraint's rows or the stack, so every builder stops at
// QodcConstraintRowCapacity: a kind whose own rows do not fit writes nothing, the
// limit rows that do not fit are left out, and friction rows give way first.

int QodcConstraintRowCapacity(const QodcConstraintHeader* c)
{
    if (c->max_rows <= 0) {
        return 0;
    }
    return c->max_rows < 16 ? c->max_rows : 16;
}

namespace {

bool limitIdle(const QodcLimit* L)
{
    return L->currentLimitState == kQodLimitInactive && L->currentControlState == kQodConstraintControlFree &&
           !L->bForceCalculatePosition;
}

// The rows of a measured limit: one stop, lock or motor row, and for a locked
// coordinate beyond a stop a second row that the lock drives. write(row) writes the
// row's geometry.
template <typename WriteRow>
int driveLimit(QodsInputRowFactors* f, const QodcConstraintParameters* params, int row, int end_row, QodcLimit* L,
               QoBool single, WriteRow write)
{
    if (!QodcLimitUpdateControlState(L) || row >= end_row) {
        return 0;
    }
    write(row);
    f->flags[row] |= kQodcControlled;
    QodcLimitSetDriver(f, params, row, L);
    if (single || L->currentControlState != kQodConstraintControlLockActive ||
        L->currentLimitState != kQodLimitExceeded || row + 1 >= end_row) {
        return 1;
    }
    L->currentLimitState = kQodLimitActive;
    write(row + 1);
    f->flags[row + 1] |= kQodcControlled;
    QodcLimitSetDriver(f, params, row + 1, L);
    L->currentLimitState = kQodLimitExceeded;
    return 2;
}

// One builder call: the common frame, the rows written so far and the row capacity.
struct Build {
    QodsConstraints* clist;
    QodcConstraintHeader* c;
    const QodcConstraintParameters* params;
    QodcBuilderFrame fr;
    int rows = 0;
    int capacity;

    Build(QodsConstraints* store, void* constraint, const QodcConstraintParameters* p)
        : clist(store), c(static_cast<QodcConstraintHeader*>(constraint)), params(p)
    {
        QodcBuilderFrameBegin(&fr, clist, c, params);
        capacity = QodcConstraintRowCapacity(c);
    }
    QodsInputRowFactors* f() { return &fr.cursor; }
    // Whether the kind's own rows, rows of them written at once from the current row, fit.
    bool fits(int n) const { return rows + n <= capacity; }

    void alongPlane(const QoReal* n, int refBody)
    {
        rows += QodcSetDot2Constraint(f(), fr.G, rows, fr.d01, n, fr.p, refBody, 1);
    }
    void perpendicular(const QoReal* a, const QoReal* b) { rows += QodcSetDot1Constraint(f(), fr.G, rows, a, b, 1); }
    void spherical(int linearAxisReferenceBody)
    {
        rows += QodcSetSphericalConstraint(f(), fr.G, rows, fr.W, fr.p, linearAxisReferenceBody, 1);
    }
    void twoAxes() { rows += QodcAdd2AxesOrientationRows(c, f(), fr.G, rows, fr.W); }
    // Three rows holding the attachment frames at their relative orientation of rest.
    int identityLock(int row)
    {
        const int use_q[2] = {1, 1};
        QoVector4 qatt[2];
        QoQuaternionFromTM(qatt[0], c->ref[0]);
        QoQuaternionFromTM(qatt[1], c->ref[1]);
        const QoVector4 identity = {1.0, 0.0, 0.0, 0.0};
        const QoVector3 still = {0.0, 0.0, 0.0};
        return QodcSetSphericalLock(f(), fr.G, row, c->velocity, use_q, qatt, c->q, identity, still, nullptr);
    }
    void limit(QodcLimit* L, QoBool single = 0)
    {
        rows += QodcAddLimitRows(c, f(), fr.G, rows, capacity, L, fr.W, fr.p, fr.d01, params, single);
    }
    int end() { return QodcEndConstraint(clist, c, f(), rows, params); }
    int endWithFriction()
    {
        rows += QodcAddFrictionWithin(c, f(), fr.G, rows, capacity, fr.W, fr.p, params);
        return end();
    }
};

// The factors of a spring row on a limit's lock. Without stiffness (compliance DBL_MAX or more)
// the softness formula overflows into an infinite or undefined softness; its limit is
// what remains of the spring: a damper, a rigid velocity row for infinite damping, or
// no force at all.
void setSpringFactors(QodsInputRowFactors* f, const QodcConstraintParameters* params, int row, const QodcLimit* L)
{
    if (L->lock_compliance < DBL_MAX) {
        QodcSetRowFactorsToSpring(f, params, row, L->lock_compliance, L->lock_damping,
                                  L->position + L->m_offset - L->lock_position, L->lock_fmin, L->lock_fmax);
        return;
    }
    const QoReal d = L->lock_damping;
    f->phi[row] = 0.0;
    f->xgamma[row] = 0.0;
    f->xepsilon[row] = d > 0.0 && d < DBL_MAX ? params->h_inv / d : 0.0;
    const bool force = d > 0.0;
    f->lower[row] = force ? L->lock_fmin : 0.0;
    f->upper[row] = force ? L->lock_fmax : 0.0;
    f->flags[row] |= kQodcControlled;
}

void unitOrX(QoReal* n, const QoReal* d, QoReal length)
{
    if (length > 0.0) {
        for (int i = 0; i < 3; ++i) {
            n[i] = d[i] / length;
        }
    } else {
        n[0] = 1.0;
        n[1] = n[2] = 0.0;
    }
}

void clearScalarRow(QodsInputRowFactors* f, int row)
{
    f->phi[row] = f->v0[row] = f->lower[row] = f->upper[row] = f->xepsilon[row] = f->xgamma[row] = 0.0;
    f->flags[row] = 0;
}

} // namespace

int QodcAddLimitRows(QodcConstraintHeader* c, QodsInputRowFactors* f, QodsGBlock* G, int row, int end_row, QodcLimit* L,
                     const QoMatrix4* w, const QoVector3* p, const QoReal* d01, const QodcConstraintParameters* params,
                     QoBool single)
{
    // A coordinate must name an axis of slot 0's or slot 1's frame.
    if (limitIdle(L) || L->coord < 0 || L->coord > 2 || L->bodyRef < 0 || L->bodyRef > 1) {
        return 0;
    }
    const QoReal* axis = w[L->bodyRef][L->coord];
    if (L->type == kQodLimitTypeLinear) {
        QodcUpdateLinearLimit(c, params, L, w, p, d01);
        return driveLimit(f, params, row, end_row, L, single,
                          [&](int r) { QodcSetDot2Constraint(f, G, r, d01, axis, p, L->bodyRef, 1); });
    }
    QodcUpdateRotationalPosition(c, L, w);
    QodcUpdateRotationalLimit(c, params, L, w);
    return driveLimit(f, params, row, end_row, L, single, [&](int r) { QodcSetAxialConstraint(f, G, r, axis, 1); });
}

int QodcAddBSJoint(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params)
{
    Build b(clist, constraint, params);
    if (!b.fits(3)) {
        return 0;
    }
    b.spherical(static_cast<QodcBSJoint*>(constraint)->linearAxisReferenceBody);
    return b.endWithFriction();
}

int QodcAddHinge(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params)
{
    QodcHinge* k = static_cast<QodcHinge*>(constraint);
    Build b(clist, constraint, params);
    // The two orientation rows use a third row while they are written.
    if (!b.fits(6)) {
        return 0;
    }
    b.spherical(k->linearAxisReferenceBody);
    b.twoAxes();
    b.limit(&k->limit);
    return b.endWithFriction();
}

int QodcAddPrismatic(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params)
{
    QodcPrismatic* k = static_cast<QodcPrismatic*>(constraint);
    Build b(clist, constraint, params);
    if (!b.fits(5)) {
        return 0;
    }
    b.alongPlane(b.fr.W[0][1], 0);
    b.alongPlane(b.fr.W[0][2], 0);
    b.rows += b.identityLock(b.rows);
    b.limit(&k->limit);
    return b.endWithFriction();
}

int QodcAddUniversal(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params)
{
    QodcUniversal* k = static_cast<QodcUniversal*>(constraint);
    Build b(clist, constraint, params);
    if (!b.fits(4)) {
        return 0;
    }
    b.spherical(k->linearAxisReferenceBody);
    b.perpendicular(b.fr.W[0][0], b.fr.W[1][1]);
    b.limit(&k->limit[0]);
    b.limit(&k->limit[1]);
    return b.endWithFriction();
}

int QodcAddHomokinetic(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params)
{
    QodcHomokinetic* k = static_cast<QodcHomokinetic*>(constraint);
    Build b(clist, constraint, params);
    if (!b.fits(6)) {
        return 0;
    }
    b.spherical(k->linearAxisReferenceBody);
    // Of the lock's three rows only the first, the twist about x, is kept; the friction
    // rows take the place of the other two.
    b.identityLock(b.rows);
    ++b.rows;
    b.rows += QodcAddFrictionWithin(b.c, b.f(), b.fr.G, b.rows, b.capacity, b.fr.W, b.fr.p, params);
    for (int r = b.rows; r < 6; ++r) {
        clearScalarRow(b.f(), r);
    }
    return b.end();
}

int QodcAddLinear1(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params)
{
    Build b(clist, constraint, params);
    if (!b.fits(1)) {
        return 0;
    }
    b.alongPlane(b.fr.W[1][0], 1);
    return b.endWithFriction();
}

int QodcAddLinear2(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params)
{
    Build b(clist, constraint, params);
    if (!b.fits(2)) {
        return 0;
    }
    b.alongPlane(b.fr.W[1][1], 1);
    b.alongPlane(b.fr.W[1][2], 1);
    return b.endWithFriction();
}

int QodcAddLinear3(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params)
{
    Build b(clist, constraint, params);
    if (!b.fits(3)) {
        return 0;
    }
    b.alongPlane(b.fr.W[1][1], 1);
    b.alongPlane(b.fr.W[1][2], 1);
    b.perpendicular(b.fr.W[0][1], b.fr.W[1][0]);
    return b.endWithFriction();
}

int QodcAddAngular3(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params)
{
    QodcAngular3* k = static_cast<QodcAngular3*>(constraint);
    Build b(clist, constraint, params);
    if (!b.fits(3)) {
        return 0;
    }
    if (k->bEnableRotation) {
        b.twoAxes();
    } else {
        b.rows += b.identityLock(0);
    }
    b.f()->flags[0] = (b.f()->flags[0] & ~kQodcLinear) | kQodcAngular;
    return b.endWithFriction();
}

int QodcAddSpring(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params)
{
    QodcSpring* k = static_cast<QodcSpring*>(constraint);
    QodcLimit* L = &k->limit;
    Build b(clist, constraint, params);
    if (!b.fits(1)) {
        return 0;
    }
    const QoReal* d01 = b.fr.d01;
    const QoReal length = sqrt(QoDot3(d01, d01));
    L->previous_position = L->position;
    L->position = length;
    b.rows += QodcSetDistanceConstraint(b.f(), b.fr.G, 0, d01, b.fr.p, 0.0, 1);
    L->lastStepRow = 0;
    L->velocity = 0.0;
    L->currentControlState =
        L->lock_compliance == DBL_MAX ? kQodConstraintControlFree : kQodConstraintControlLockActive;
    if (L->currentLimitState != kQodLimitInactive && QodcGetAxisOvershoot(L)) {
        // Beyond a stop: the stop's row, with the rate at which the points separate.
        L->currentLimitState = kQodLimitExceeded;
        QoReal n[3];
        unitOrX(n, d01, length);
        if (b.c->velocity[0]) {
            L->velocity += QoDot3(n, b.c->velocity[0]);
        }
        if (b.c->velocity[1]) {
            L->velocity -= QoDot3(n, b.c->velocity[1]);
        }
        QodcSetRowFactorsToLimitBounce(b.f(), params, 0, L);
        L->currentLimitState = kQodLimitActive;
    } else {
        setSpringFactors(b.f(), params, 0, L);
    }
    return b.endWithFriction();
}

int QodcAddConeLimit(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params)
{
    QodcConeLimit* k = static_cast<QodcConeLimit*>(constraint);
    Build b(clist, constraint, params);
    if (!b.fits(1)) {
        return 0;
    }
    const QoReal* x0 = b.fr.W[0][0];
    const QoReal* x1 = b.fr.W[1][0];
    QoReal c = QoDot3(x0, x1);
    const QoReal a = fmod(k->cone_half_angle, M_PI);
    if (a < 0.0) {
        c = -c;
    }
    if (k->cos_cone_half_angle > c) {
        // Outside the cone: one row that brings the axes back to its surface. Its Jacobian is
        // the rate of x0 . x1, so its error is x0 . x1 measured from the cone's cosine: an
        // angle there would correct 1 / sin(half angle) times the share a step asks for and
        // throw the axes back out of a narrow cone. Like any stop it only pushes them back in:
        // a positive force raises x0 . x1, closing a cone about x0; a negative half angle is a
        // cone about -x0, which the opposite force closes.
        const QoReal s = a < 0.0 ? -1.0 : 1.0;
        const int row = b.rows;
        b.perpendicular(x0, x1);
        b.f()->phi[row] = s * (c - k->cos_cone_half_angle);
        b.f()->v0[row] = 0.0;
        b.f()->lower[row] = s > 0.0 ? 0.0 : -DBL_MAX;
        b.f()->upper[row] = s > 0.0 ? DBL_MAX : 0.0;
    }
    return b.endWithFriction();
}

int QodcAddCylindrical(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params)
{
    QodcCylindrical* k = static_cast<QodcCylindrical*>(constraint);
    Build b(clist, constraint, params);
    if (!b.fits(5)) {
        return 0;
    }
    b.alongPlane(b.fr.W[0][1], 0);
    b.alongPlane(b.fr.W[0][2], 0);
    b.twoAxes();
    b.limit(&k->limit[0]);
    b.limit(&k->limit[1]);
    return b.endWithFriction();
}

int QodcAddDistance(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params)
{
    QodcDistance* k = static_cast<QodcDistance*>(constraint);
    Build b(clist, constraint, params);
    if (!b.fits(1)) {
        return 0;
    }
    const QoReal length = sqrt(QoDot3(b.fr.d01, b.fr.d01));
    if (length - k->distance > 0.0) {
        // Stretched: a rope that only pulls.
        const int row = b.rows;
        b.rows += QodcSetDistanceConstraint(b.f(), b.fr.G, row, b.fr.d01, b.fr.p, k->distance, 1);
        b.f()->upper[row] = 0.0;
    }
    return b.endWithFriction();
}

int QodcAddDoubleHinge(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params)
{
    QodcDoubleHinge* k = static_cast<QodcDoubleHinge*>(constraint);
    Build b(clist, constraint, params);
    if (!b.fits(4)) {
        return 0;
    }
    QodsInputRowFactors* f = b.f();
    QodsGBlock* G = b.fr.G;
    const QoMatrix4* W = b.fr.W;
    const QoVector3* p = b.fr.p;
    const QoReal* d01 = b.fr.d01;
    const QoReal length = sqrt(QoDot3(d01, d01));
    QoReal n[3];
    unitOrX(n, d01, length);

    // Row 0: the distance of the two hinge centres, held by limit 0's lock spring.
    QodcLimit* L0 = &k->limit[0];
    L0->previous_position = L0->position;
    L0->position = length;
    b.rows += QodcSetDistanceConstraint(f, G, 0, d01, p, 0.0, 1);
    setSpringFactors(f, params, 0, L0);
    b.alongPlane(W[0][0], 0);
    b.perpendicular(W[0][1], W[1][0]);
    b.perpendicular(W[0][2], W[1][0]);

    // Limit 1: the orbit of the separation about hinge 0's axis.
    QodcLimit* L1 = &k->limit[1];
    if (!limitIdle(L1)) {
        QodcUpdateRotationalPosition(b.c, L1, n, W[0][1], W[0][2]);
        QodcUpdateOrbitalLimit(b.c, params, L1, W, length, n);
        b.rows += driveLimit(f, params, b.rows, b.capacity, L1, 0,
                             [&](int r) { QodcSetDot1AngleConstraint(f, G, r, 0, W[0][2], W[0][1], p, d01, 1); });
    }
    // Limit 2: the turn of body 1 about hinge 1's axis, against the separation.
    QodcLimit* L2 = &k->limit[2];
    if (!limitIdle(L2)) {
        QodcUpdateRotationalPosition(b.c, L2, n, W[1][2], W[1][1]);
        QodcUpdateRotationalLimit(b.c, params, L2, W);
        b.rows += driveLimit(f, params, b.rows, b.capacity, L2, 0,
                             [&](int r) { QodcSetDot1AngleConstraint(f, G, r, 1, W[1][2], W[1][1], p, d01, 1); });
    }
    return b.endWithFriction();
}

int QodcAddA1P3Joint(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params)
{
    QodcA1P3Joint* k = static_cast<QodcA1P3Joint*>(constraint);
    Build b(clist, constraint, params);
    if (!b.fits(3)) {
        return 0;
    }
    b.twoAxes();
    for (QodcLimit& L : k->limit) {
        b.limit(&L);
    }
    return b.endWithFriction();
}

int QodcAddA2P3Joint(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params)
{
    QodcA2P3Joint* k = static_cast<QodcA2P3Joint*>(constraint);
    Build b(clist, constraint, params);
    if (!b.fits(1)) {
        return 0;
    }
    b.perpendicular(b.fr.W[0][0], b.fr.W[1][1]);
    for (QodcLimit& L : k->limit) {
        b.limit(&L);
    }
    return b.endWithFriction();
}

int QodcAddMotorJoint(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params)
{
    QodcMotorJoint* k = static_cast<QodcMotorJoint*>(constraint);
    Build b(clist, constraint, params);
    b.limit(&k->limit, 1);
    return b.end();
}

int QodcAddLockJoint(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params)
{
    Build b(clist, constraint, params);
    if (!b.fits(6)) {
        return 0;
    }
    const QoMatrix4* W = b.fr.W;
    b.alongPlane(W[0][0], 0);
    b.perpendicular(W[0][2], W[1][0]);
    b.alongPlane(W[0][1], 0);
    b.perpendicular(W[0][2], W[1][1]);
    b.alongPlane(W[0][2], 0);
    b.perpendicular(W[0][1], W[1][0]);
    return b.end();
}
