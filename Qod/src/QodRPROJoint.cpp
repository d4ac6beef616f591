/*
 * Implements two constraint kinds on top of a shared header: a joint that holds a relative
 * position and orientation, and a fixed path that carries one velocity per body. Creation and
 * reset go through the kind table, while the reset-fields functions give the kind-specific members
 * their starting values. Setters write targets, velocities and force bounds into the constraint.
 * The kinematic update then uses the stored velocities to move the joint's targets forward by a
 * time step. Force bounds live in the shared header, with rows 0 to 2 linear and rows 3 to 5
 * angular.
 */
#include "QodRPROJoint.h"

#include <float.h>
#include <string.h>

#include "QoMath.h"
#include "QoVectorKernel.h"
#include "QodBody.h"
#include "QodKindTable.h"
#include "QodVectorOps.h"
#include "QodWorld.h"
#include "QodcJointBuilders.h"

namespace {

// These casts are unchecked, so the caller must pass a constraint of the matching kind; another
// kind would have its storage read with the wrong layout.
QodcRPROJoint& rpro(QodBaseConstraint* c) { return reinterpret_cast<QodRPROJoint*>(c)->bclRPROJoint; }
const QodcRPROJoint& rpro(const QodBaseConstraint* c) { return reinterpret_cast<const QodRPROJoint*>(c)->bclRPROJoint; }
QodcFixedPath& path(QodBaseConstraint* c) { return reinterpret_cast<QodFixedPath*>(c)->bclFixedPath; }
const QodcFixedPath& path(const QodBaseConstraint* c) { return reinterpret_cast<const QodFixedPath*>(c)->bclFixedPath; }
// Folds any nonzero index to 1, so the two-element arrays stay in range whatever the caller
// passes.
int slotOf(unsigned index) { return index ? 1 : 0; }

// Force bounds of rows first..first+2; a row is relaxed when a bound is finite.
void setRowBounds(QodBaseConstraint* J, int first, const QoReal* lower, const QoReal* upper)
{
    QodcConstraintHeader& h = J->bclH;
    for (int k = 0; k < 3; ++k) {
        h.lower[first + k] = lower[k];
        h.upper[first + k] = upper[k];
        // One finite side is enough: bounds of -DBL_MAX and 10 give 1, while -DBL_MAX and DBL_MAX
        // give 0.
        h.bRelaxConstraint[first + k] = lower[k] > -DBL_MAX || upper[k] < DBL_MAX ? 1 : 0;
    }
}

// Takes magnitudes and mirrors them: a strength of 5 becomes bounds -5 and 5 with the relax flag
// set, and DBL_MAX leaves the row unrelaxed.
void setStrength(QodBaseConstraint* J, int first, QoReal sx, QoReal sy, QoReal sz)
{
    const QoReal upper[3] = {sx, sy, sz};
    const QoReal lower[3] = {-sx, -sy, -sz};
    setRowBounds(J, first, lower, upper);
    // A symmetric strength relaxes only when it is finite.
    for (int k = 0; k < 3; ++k) {
        J->bclH.bRelaxConstraint[first + k] = upper[k] < DBL_MAX ? 1 : 0;
    }
}

void copyBounds(const double* bounds, int first, QoReal s[3])
{
    for (int k = 0; k < 3; ++k) {
        s[k] = bounds[first + k];
    }
}

} // namespace

// --- relative position and orientation joint -------------------------------------------

QodBaseConstraint* QodRPROCreateInPool(QoPool* pool) { return QodKindCreateInPool(pool, QodcRPROJOINT); }
QodBaseConstraint* QodRPROJointCreate(QodWorld* w) { return QodKindCreate(w, QodcRPROJOINT); }
void QodRPROJointReset(QodBaseConstraint* c) { QodKindReset(c, QodcRPROJOINT); }

// Clearing use_q means a later body change leaves the identity attachment quaternions alone until
// one is set explicitly. The force bounds in the header are not touched here.
void QodRPROJointResetFields(QodBaseConstraint* c)
{
    QodcRPROJoint& j = rpro(c);
    for (int i = 0; i < 2; ++i) {
        QoQuatIdentity(j.q[i]);
        j.use_q[i] = 0;
    }
    QodZero3(j.v_rel);
    QoQuatIdentity(j.q_rel);
    QodZero3(j.omega);
    j.linearPlastic = j.angularPlastic = 0;
}

void QodRPROConstraintSetBody(QodBaseConstraint* c, QodBody* b, int i)
{
    // The base call comes first because the code below reads this slot's reference frame, which
    // should already reflect the new body.
    BaseConstraintSetBody(c, b, i);
    const int slot = slotOf((unsigned)i);
    QodcRPROJoint& j = rpro(c);
    // A slot whose attachment quaternion was set has it rewritten from the reference frame, so the
    // two describe the same orientation.
    if (j.use_q[slot]) {
        QoQuaternionFromTM(j.q[slot], c->bclH.ref[slot]);
    }
}

void QodRPROJointUpdateKinematic(QodBaseConstraint* c, QoReal h)
{
    QodcRPROJoint& j = rpro(c);
    QodcConstraintHeader& head = c->bclH;
    // Compares squared speed, so the cutoff is about 0.000316: a speed of 0.0003 is skipped and
    // 0.0004 moves the target.
    if (QoDot3(j.v_rel, j.v_rel) > 1e-7) {
        QoMatrix4 W1;
        // A null transform means there is no body frame to compose with, so the reference frame is
        // already in world space.
        if (head.r[1]) {
            QoMatrix4TMCompound(W1, head.ref[1], head.r[1]);
        } else {
            QodCopy4x4(W1, head.ref[1]);
        }
        QoReal g[3];
        // v_rel is expressed in the axes of attachment 1; this turns it into a world direction
        // before it is applied on the other side.
        QodRotateRow3(g, j.v_rel, W1);
        if (head.r[0]) {
            // The target point is kept in body 0's centre-of-mass frame.
            QoReal local[3];
            // The transpose of a rotation is its inverse, so this takes the world direction into
            // body 0's axes. The separate buffer keeps g intact while it is being read.
            QodRotateRowTransposed3(local, g, head.r[0]);
            QodCopy3(g, local);
        }
        for (int k = 0; k < 3; ++k) {
            // Row 3 holds the translation. With h = 0.02, v_rel = (1, 0, 0) and identity frames,
            // the target's x grows by 0.02 per call.
            head.ref[0][3][k] += h * g[k];
        }
    }
    if (QoDot3(j.omega, j.omega) > 1e-7) {
        QoVector4 R;
        // R must start as identity because the finite rotation is applied to the quaternion
        // already in it, leaving just this step's turn.
        QoQuatIdentity(R);
        QoQuaternionFiniteRotation(R, j.omega, -h);
        // The step rotation goes on the left and the result replaces q_rel, so successive calls
        // accumulate. Swapping the operands would apply the turn in different axes.
        QoQuatMultiply(j.q_rel, R, j.q_rel);
    }
}

// Stores the components as given, without normalising, and marks the slot so that
// QodRPROConstraintSetBody refreshes it later. The reference frame itself is not changed here.
void QodRPROJointSetAttachmentQuaternion(QodBaseConstraint* J, QoReal q0, QoReal q1, QoReal q2, QoReal q3,
                                         unsigned bodyindex)
{
    QodcRPROJoint& j = rpro(J);
    const int s = slotOf(bodyindex);
    j.q[s][0] = q0, j.q[s][1] = q1, j.q[s][2] = q2, j.q[s][3] = q3;
    j.use_q[s] = 1;
}

void QodRPROJointGetAttachmentQuaternion(const QodBaseConstraint* J, unsigned bodyindex, QoReal q[4])
{
    memcpy(q, rpro(J).q[slotOf(bodyindex)], 4 * sizeof(QoReal));
}

void QodRPROJointSetRelativeQuaternion(QodBaseConstraint* J, const QoReal q[4])
{
    memcpy(rpro(J).q_rel, q, 4 * sizeof(QoReal));
}
void QodRPROJointGetRelativeQuaternion(const QodBaseConstraint* J, QoReal q[4])
{
    memcpy(q, rpro(J).q_rel, 4 * sizeof(QoReal));
}

// Takes the bodies' current orientations and the stored attachment quaternions and makes the
// result the new relative target. Attach the bodies, orient them and set the attachments first,
// since later changes are not followed.
void QodRPROJointSetRelativeQuaternionFromBodies(QodBaseConstraint* J)
{
    const QodcRPROJoint& j = rpro(J);
    QoVector4 qb[2];
    for (int i = 0; i < 2; ++i) {
        if (J->head.body[i]) {
            QodBodyGetQuaternion(J->head.body[i], qb[i]);
        } else {
            // An absent body counts as the unrotated world.
            QoQuatIdentity(qb[i]);
        }
    }
    QoVector4 q;
    QoQuatRelativeOrientation(q, j.q[0], j.q[1], qb[0], qb[1]);
    QodRPROJointSetRelativeQuaternion(J, q);
}

void QodRPROJointSetRelativeAngularVelocity(QodBaseConstraint* J, const QoReal w[3]) { QodCopy3(rpro(J).omega, w); }
void QodRPROJointGetRelativeAngularVelocity(const QodBaseConstraint* J, QoReal w[3]) { QodCopy3(w, rpro(J).omega); }
void QodRPROJointSetRelativeLinearVelocity(QodBaseConstraint* J, const QoReal v[3]) { QodCopy3(rpro(J).v_rel, v); }
void QodRPROJointGetRelativeLinearVelocity(const QodBaseConstraint* J, QoReal v[3]) { QodCopy3(v, rpro(J).v_rel); }
// Writes the same v_rel as QodRPROJointSetRelativeLinearVelocity, so whichever is called last
// wins.
void QodRPROJointSetRelativeVelocity(QodBaseConstraint* J, QoReal x, QoReal y, QoReal z)
{
    const QoReal v[3] = {x, y, z};
    QodCopy3(rpro(J).v_rel, v);
}
void QodRPROJointGetRelativeVelocity(const QodBaseConstraint* J, QoReal v[3]) { QodCopy3(v, rpro(J).v_rel); }

void QodRPROJointSetLinearStrength(QodBaseConstraint* J, QoReal sx, QoReal sy, QoReal sz)
{
    setStrength(J, 0, sx, sy, sz);
}
void QodRPROJointSetAngularStrength(QodBaseConstraint* J, QoReal sx, QoReal sy, QoReal sz)
{
    setStrength(J, 3, sx, sy, sz);
}

// Allows a different limit in each direction, unlike the symmetric setter, and replaces whatever
// that setter stored for these rows. The order of lower and upper is not checked.
void QodRPROJointSetLinearStrengthBounds(QodBaseConstraint* J, QoReal lx, QoReal ly, QoReal lz, QoReal ux, QoReal uy,
                                         QoReal uz)
{
    const QoReal lower[3] = {lx, ly, lz}, upper[3] = {ux, uy, uz};
    setRowBounds(J, 0, lower, upper);
}

void QodRPROJointSetAngularStrengthBounds(QodBaseConstraint* J, QoReal lx, QoReal ly, QoReal lz, QoReal ux, QoReal uy,
                                          QoReal uz)
{
    const QoReal lower[3] = {lx, ly, lz}, upper[3] = {ux, uy, uz};
    setRowBounds(J, 3, lower, upper);
}

void QodRPROJointGetLinearStrengthUpper(const QodBaseConstraint* J, QoReal s[3]) { copyBounds(J->bclH.upper, 0, s); }
// Lower bounds come back signed: after a symmetric strength of 5 this yields -5.
void QodRPROJointGetLinearStrengthLower(const QodBaseConstraint* J, QoReal s[3]) { copyBounds(J->bclH.lower, 0, s); }
void QodRPROJointGetAngularStrengthUpper(const QodBaseConstraint* J, QoReal s[3]) { copyBounds(J->bclH.upper, 3, s); }
void QodRPROJointGetAngularStrengthLower(const QodBaseConstraint* J, QoReal s[3]) { copyBounds(J->bclH.lower, 3, s); }

void QodRPROJointSetLinearPlasticDeformationEnable(QodBaseConstraint* J, QoBool on) { rpro(J).linearPlastic = on; }
QoBool QodRPROJointGetLinearPlasticDeformationEnable(const QodBaseConstraint* J) { return rpro(J).linearPlastic; }
void QodRPROJointSetAngularPlasticDeformationEnable(QodBaseConstraint* J, QoBool on) { rpro(J).angularPlastic = on; }
QoBool QodRPROJointGetAngularPlasticDeformationEnable(const QodBaseConstraint* J) { return rpro(J).angularPlastic; }
void QodRPROJointSetPlasticDeformationEnable(QodBaseConstraint* J, QoBool on)
{
    rpro(J).linearPlastic = rpro(J).angularPlastic = on;
}
// Gives 1 just when both flags are on, so 0 can also mean that one of them is still enabled.
QoBool QodRPROJointGetPlasticDeformationEnable(const QodBaseConstraint* J)
{
    return rpro(J).linearPlastic && rpro(J).angularPlastic ? 1 : 0;
}

// --- fixed path -------------------------------------------------------------------------

QodBaseConstraint* QodFixedPathCreate(QodWorld* w) { return QodKindCreate(w, QodcFIXEDPATH); }
void QodFixedPathReset(QodBaseConstraint* c) { QodKindReset(c, QodcFIXEDPATH); }

// Both bodies start at rest along the path until a velocity is set.
void QodFixedPathResetFields(QodBaseConstraint* c)
{
    QodZero3(path(c).vel1);
    QodZero3(path(c).vel2);
}

void QodFixedPathSetVelocity(QodBaseConstraint* J, unsigned bodyindex, QoReal dx, QoReal dy, QoReal dz)
{
    // Index 0 selects vel1 and any other value vel2, matching the getter below.
    QoReal* v = bodyindex ? path(J).vel2 : path(J).vel1;
    v[0] = dx, v[1] = dy, v[2] = dz;
}

void QodFixedPathGetVelocity(const QodBaseConstraint* J, unsigned bodyindex, QoReal* velocity)
{
    QodCopy3(velocity, bodyindex ? path(J).vel2 : path(J).vel1);
}
