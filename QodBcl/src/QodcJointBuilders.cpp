#include "QodcJointBuilders.h"

#include "QoMath.h"
#include "QoVectorKernel.h"
#include "QodBaseConstraint.h"
#include "QodRPROJoint.h"
#include "QodUserConstraint.h"
#include "QodVectorOps.h"
#include "QodWheels.h"
#include "QodcBuilderFrame.h"
#include "QodcEndConstraint.h"
#include "QodcRowFactors.h"
#include "QodcServices.h"
#include "QodcRowPrimitives.h"

#include <string.h>

// Builders of the wheel kinds, the relative position and orientation joint, the fixed
// path and the generic kind. Like every builder they stop at the constraint's row
// capacity: the kind's own rows come first, and the friction rows that find no room are
// left out for the step.

namespace {

// One builder call: the common frame and the rows written so far.
struct Rows {
    QodcBuilderFrame fr;
    QodcConstraintHeader* c;
    const QodcConstraintParameters* params;
    int n = 0;
    int capacity;

    Rows(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* p)
        : c(static_cast<QodcConstraintHeader*>(constraint)), params(p)
    {
        // Slots the constraint does not use stay defined for the rows that name them.
        memset(fr.W, 0, sizeof fr.W);
        memset(fr.p, 0, sizeof fr.p);
        QodcBuilderFrameBegin(&fr, clist, c, params);
        capacity = QodcConstraintRowCapacity(c);
    }
    QodsInputRowFactors* f() { return &fr.cursor; }
    void alongPlane(const QoReal* axis, int refBody)
    {
        n += QodcSetDot2Constraint(f(), fr.G, n, fr.d01, axis, fr.p, refBody, 1);
    }
    void limit(QodcLimit* L, QoBool single)
    {
        n += QodcAddLimitRows(c, f(), fr.G, n, capacity, L, fr.W, fr.p, fr.d01, params, single);
    }
    int end(QodsConstraints* clist, bool friction)
    {
        if (friction) {
            n += QodcAddFrictionWithin(c, f(), fr.G, n, capacity, fr.W, fr.p, params);
        }
        return QodcEndConstraint(clist, c, f(), n, params);
    }
};

// The rows both wheel kinds share after their point-on-plane rows: the hinge axis of
// the wheel kept perpendicular to the steering axis of the chassis, then the limits in
// order, of which the one at index `single` never adds a second row.
int wheelRows(QodsConstraints* clist, Rows& r, QodcLimit* limits, int count, int single)
{
    r.n += QodcSetDot1Constraint(r.f(), r.fr.G, r.n, r.fr.W[0][0], r.fr.W[1][1], 1);
    for (int i = 0; i < count; ++i) {
        r.limit(&limits[i], i == single);
    }
    return r.end(clist, true);
}

// Linear interpolation of column col on the segment (lo, hi) of the keys, extended past
// the segment's ends. A segment of repeated keys has no slope: it gives the value at
// its lower end rather than a division by zero.
QoReal interpolate(const QoReal* key, const QoReal* col, int lo, int hi, QoReal x)
{
    const QoReal span = key[hi] - key[lo];
    if (!(span != 0.0)) {
        return col[lo];
    }
    return col[lo] + (x - key[lo]) * (col[hi] - col[lo]) / span;
}

// Reshapes the wheel's attachment frame W[1] by the wheel table for this step: the
// table, keyed by the travel along the steering axis, corrects the wheel centre's
// second and third coordinates and the Euler angles of the wheel frame relative to
// the chassis frame. The lever arm and separation follow the new frame.
void applyWheelTable(QodcBuilderFrame* fr, const QodcWheelConstraint* k)
{
    const int count = k->nWheelTable;
    const QoReal* key = k->wheelTable[0];
    QoMatrix4 rel;
    QoMatrix4TMCompoundInverseSecond(rel, fr->W[1], fr->W[0]);
    rel[0][3] = rel[1][3] = rel[2][3] = 0.0;
    rel[3][3] = 1.0;
    const QoReal x = rel[3][0];
    int hi = 1;
    if (x >= key[count - 1]) {
        hi = count - 1;
    } else if (x > key[0]) {
        while (hi < count - 1 && !(key[hi] > x)) {
            ++hi;
        }
    }
    const int lo = hi - 1;
    QoReal t[6];
    for (int c = 1; c < 6; ++c) {
        t[c] = interpolate(key, k->wheelTable[c], lo, hi, x);
    }
    QoVector3 euler;
    QoMatrix4TMGetEulerAngles(rel, euler);
    QoMatrix4TMSetRotationFromEulerAngles(rel, euler[0] + t[3], euler[1] + t[4], euler[2] + t[5]);
    rel[3][1] += t[1];
    rel[3][2] += t[2];
    const QoReal oldOrigin[3] = {fr->W[1][3][0], fr->W[1][3][1], fr->W[1][3][2]};
    QoMatrix4TMCompound(fr->W[1], rel, fr->W[0]);
    for (int i = 0; i < 3; ++i) {
        fr->p[1][i] += fr->W[1][3][i] - oldOrigin[i];
        fr->d01[i] = fr->W[0][3][i] - fr->W[1][3][i];
    }
}

QodBaseConstraint* recordOf(void* rowHeader)
{
    // The row header follows the dynamics header directly.
    return reinterpret_cast<QodBaseConstraint*>(static_cast<char*>(rowHeader) - sizeof(QodConstraintHeader));
}

// Attachment 0's target point moved onto attachment 1's present origin, kept in the
// frame of body 0: the joint takes its present position as the new target.
void takePresentPosition(QodcConstraintHeader* c, const QoReal* origin1)
{
    const QoVector4* tm = c->b[0] ? c->b[0]->tm : c->r[0];
    if (!tm) {
        QodCopy3(c->ref[0][3], origin1);
        return;
    }
    QoReal d[3];
    for (int k = 0; k < 3; ++k) {
        d[k] = origin1[k] - tm[3][k];
    }
    QodRotateRowTransposed3(c->ref[0][3], d, tm);
}

} // namespace

int QodcAddCarWheel2(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params)
{
    QodcCarWheel2* k = static_cast<QodcCarWheel2*>(constraint);
    Rows r(clist, constraint, params);
    if (r.capacity < 3) {
        return 0;
    }
    r.alongPlane(r.fr.W[0][1], 0);
    r.alongPlane(r.fr.W[0][2], 0);
    return wheelRows(clist, r, k->limit, 3, kQodCarWheel2Hinge);
}

int QodcAddWheelConstraint(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params)
{
    QodcWheelConstraint* k = static_cast<QodcWheelConstraint*>(constraint);
    Rows r(clist, constraint, params);
    if (r.capacity < 2) {
        return 0;
    }
    if (k->nWheelTable >= 2) {
        applyWheelTable(&r.fr, k);
    }
    r.alongPlane(r.fr.W[0][2], 0);
    return wheelRows(clist, r, k->limit, 4, kQodWheelConstraintSteering);
}

int QodcAddFixedPath(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params)
{
    QodcFixedPath* k = static_cast<QodcFixedPath*>(constraint);
    Rows r(clist, constraint, params);
    if (r.capacity < 3) {
        return 0;
    }
    r.n += QodcSetSphericalConstraint(r.f(), r.fr.G, 0, r.fr.W, r.fr.p, 1, 1);
    // Each attachment point slides along its body at its own velocity; the bodies' points
    // under them separate at the difference. The world components go into the rows along
    // W[1]'s axes as they are.
    QoReal g1[3], g2[3];
    QodRotateRow3(g1, k->vel1, r.fr.W[0]);
    if (r.c->r[1]) {
        QodRotateRow3(g2, k->vel2, r.fr.W[1]);
    } else {
        QodCopy3(g2, k->vel2);
    }
    for (int i = 0; i < 3; ++i) {
        r.f()->v0[i] = g2[i] - g1[i];
    }
    return r.end(clist, false);
}

int QodcAddRPROJoint(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params)
{
    QodcRPROJoint* k = static_cast<QodcRPROJoint*>(constraint);
    QodcConstraintHeader* c = &k->head;
    Rows r(clist, constraint, params);
    if (r.capacity < 6) {
        return 0;
    }
    if (k->linearPlastic) {
        takePresentPosition(c, r.fr.W[1][3]);
        QodcComputeWorldFrames(c, r.fr.W, r.fr.p, r.fr.d01);
    }
    for (int i = 0; i < 3; ++i) {
        r.alongPlane(r.fr.W[1][i], 1);
    }
    // The rows run along attachment 1's axes, in whose frame v_rel is given: the bodies'
    // points separate at -v_rel while attachment 0's target moves at +v_rel.
    if (QoDot3(k->v_rel, k->v_rel) > 0.0) {
        for (int i = 0; i < 3; ++i) {
            r.f()->v0[i] = -k->v_rel[i];
        }
    }
    if (k->angularPlastic) {
        QoQuatRelativeOrientation(k->q_rel, k->q[0], k->q[1], c->q[0], c->q[1]);
    }
    k->use_q[0] = k->use_q[1] = 1;
    QoVector4 qatt[2], conjRel;
    QoQuatConjugate(conjRel, k->q_rel);
    QoQuatMultiply(qatt[0], k->q[0], conjRel);
    memcpy(qatt[1], k->q[1], sizeof(QoVector4));
    const QoVector4 identity = {1.0, 0.0, 0.0, 0.0};
    const QoVector3 omega0 = {-k->omega[0], -k->omega[1], -k->omega[2]};
    r.n += QodcSetSphericalLock(r.f(), r.fr.G, 3, c->velocity, k->use_q, qatt, c->q, identity, omega0, nullptr);
    return r.end(clist, true);
}

int QodcAddGenericConstraint(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params)
{
    QodcGenericConstraint* k = static_cast<QodcGenericConstraint*>(constraint);
    if (!k->bkGenericConstraint) {
        return 0;
    }
    Rows r(clist, constraint, params);
    if (r.c->n_bodies < 2) {
        // A single part is held against slot 1's stored frame in the world.
        memcpy(r.fr.W[1], r.c->ref[1], sizeof(QoMatrix4));
        QodCopy3(r.fr.p[1], r.fr.W[1][3]);
        for (int i = 0; i < 3; ++i) {
            r.fr.d01[i] = r.fr.W[0][3][i] - r.fr.W[1][3][i];
        }
    }
    r.n = QodcRunGenericConstraint(k->bkGenericConstraint, recordOf(constraint), &r.fr, r.capacity);
    return r.end(clist, true);
}
