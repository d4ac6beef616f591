/*
 * Keeps the full state of a rigid body: pose, mass, velocities, gathered forces, sleep state and
 * its list of constraints. A body has two poses, bodyTM, which the pose setters write, and
 * zorBody.tm, the frame of its centre of mass; UpdateCOMTransform derives the second from the
 * first and UpdateBodyTransform goes the other way, so a write to one must be followed by the
 * matching call. Rows 0 to 2 of a transform hold the axes and row 3 the position, and points are
 * multiplied as row vectors. Velocities, forces and torques refer to the centre of mass. Whether a
 * body is simulated rests on stateFlags, on enabledTime and on the world's linked list of enabled
 * bodies, which change together, after which a change of state is passed on to the constraints.
 */
#include "QodBody.h"
#include "QodValueChecks.h"

#include <float.h>
#include <math.h>
#include <string.h>

#include "QoMath.h"
#include "QoMessage.h"
#include "QoVectorKernel.h"
#include "QodBaseConstraint.h"
#include "QodContact.h"
#include "QodServices.h"
#include "QodVectorOps.h"
#include "QodWorld.h"

// Shared by all bodies, but copied into a body by QodBodyReset: a new default reaches bodies that
// are created or reset later, while existing ones keep their own values.
static QodAutoDisableParams sDefaultAutoDisableParams = {0.14, 0.03, 0.045, 0.045, 10};

// Row 3 of the centre-of-mass transform is its world position. It is not bodyTM[3] once a
// centre-of-mass offset is in use.
static inline QoReal* comPosition(QodBody* b) { return b->zorBody.tm[3]; }
static inline const QoReal* comPosition(const QodBody* b) { return b->zorBody.tm[3]; }

// Tells every collision geometry of the owning part whether it may move.
static void setPartGeometriesStatic(QodBody* b, bool isStatic) { QodPartSetGeometriesStatic(b->mPart, isStatic); }

// Gives a body that belongs to no world, or null when the pool yields no struct. The fields that
// QodBodyReset reads are set before it runs, and the links it leaves alone are set after it.
QodBody* QodBodyCreateInPool(QoPool* pool)
{
    QodBody* b = (QodBody*)QoPoolGetStruct(pool);
    if (!b)
        return nullptr;
    b->world = nullptr;
    b->zorBody.tag = 100;
    b->zorBody.partition_index = 0;
    b->zorBody.user_group = -1;
    b->zorBody.len = (int)sizeof(QodsBody);
    // Must precede QodBodyReset, which tests this field: with any value but -1 the new struct
    // would count as enabled and be sent through the disable path while its links still hold
    // whatever the pool left in them.
    b->enabledTime = -1;
    b->stateFlags = 0;
    QodBodyReset(b);
    b->next = nullptr;
    b->tome = nullptr;
    b->enabledNext = nullptr;
    b->enabledTome = nullptr;
    b->constraintList = nullptr;
    b->frictionDirectionCB = nullptr;
    b->frictionDirectionCBData = nullptr;
    return b;
}

QodBody* QodBodyCreate(QodWorld* w)
{
    if (!w)
        return nullptr;
    QodBody* b = QodBodyCreateInPool(&w->bodyPool);
    // Joins the world only once every field has a defined value.
    if (b)
        QodWorldInsertBody(w, b);
    return b;
}

// Brings the body back to a disabled, dynamic body of mass 1 at the origin. The world, the list
// links, the constraints, the user group and the friction callback are kept, so a body can be
// reset while it is in a world.
void QodBodyReset(QodBody* b)
{
    // Comes first because disabling still needs mPart, to tell its geometries, and the old links
    // in the enabled list; mPart is cleared further down.
    if (QodBodyIsEnabled(b))
        QodBodyDisable(b);
    QodsBody& z = b->zorBody;
    z.flags = 0;
    z.invmass = 1.0;
    z.linear_damping = z.angular_damping = 0.0;
    // Cleared before QodBodyResetDynamics, which looks at the state to decide what to do with
    // enabledTime.
    b->stateFlags = 0;
    memset(z._I, 0, sizeof(z._I));
    memset(z._invI, 0, sizeof(z._invI));
    memset(z.inverse_massmatrix, 0, sizeof(z.inverse_massmatrix));
    memset(z._i0, 0, sizeof(z._i0));
    QodBodyResetDynamics(b);
    b->impulseAdded = 0;
    z.qrot[0] = 1.0;
    z.qrot[1] = z.qrot[2] = z.qrot[3] = 0.0;
    z.fastSpinAxis[0] = 0.0;
    z.fastSpinAxis[1] = 1.0;
    z.fastSpinAxis[2] = z.fastSpinAxis[3] = 0.0;
    z._I[0][3] = 1.0;
    z._invI[0][3] = 1.0;
    QodIdentity4(z.tm);
    QodIdentity4(b->bodyTM);
    QodIdentity4(b->comToBodyTM);
    // 0.4 is the moment of a solid sphere of mass 1 and radius 1 (0.4 * 1 * 1 * 1), in step with
    // the mass of 1 set here. The call writes three columns of each row, so the 1.0 put in
    // _I[0][3] and _invI[0][3] above stays.
    QodBodySetSphericalInertiaTensor(b, 0.4);
    b->autoDisableParams = sDefaultAutoDisableParams;
    b->useBodyOffset = 0;
    b->mass = 1.0;
    b->partitionIndex = -1;
    b->processedByPartitioner = false;
    b->mPart = nullptr;
    // The largest double stands for no limit until QodBodySetSafeTime gives a value.
    b->safeTime = DBL_MAX;
    // tm is the identity and qrot the unit quaternion, so the rotation already matches qrot.
    QodGraphNodeDataReset(&b->node_data);
    b->rootParent = b;
}

void QodBodyDestroyInPool(QodBody* b, QoPool* pool)
{
    if (!b)
        return;
    // A live body carries tag 100 from its creation; -1 marks the struct as given back.
    b->zorBody.tag = -1;
    QoPoolPutStruct(pool, b);
}

void QodBodyDestroy(QodBody* b)
{
    if (!b)
        return;
    // Only a body in a world knows its pool; any other is left to its creator.
    QodWorld* w = b->world;
    if (!w)
        return;
    // The world pointer was read beforehand, since the pool is still needed after the body has
    // left its world.
    QodWorldRemoveBody(b);
    QodBodyDestroyInPool(b, &w->bodyPool);
}

QodBody* QodBodyCopy(QodBody* b, QodWorld* w)
{
    (void)b;
    QodBody* copy = QodBodyCreate(w);
    QoFatalError(0, "QodBodyCopy: NOT YET IMPLEMENTED.\n");
    return copy;
}

// --- pose -----------------------------------------------------------------------------

QoVector4* QodBodyGetTransformPtr(QodBody* b) { return b->bodyTM; }
void QodBodyGetTransform(const QodBody* b, QoVector4* m) { QodCopy4x4(m, b->bodyTM); }

// All twelve entries of the axes and the position are checked before anything is written, so a
// matrix with a NaN or an infinity leaves both poses as they were.
void QodBodySetTransform(QodBody* b, const QoVector4* m)
{
    const QoReal entries[12] = {m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2],
                                m[2][0], m[2][1], m[2][2], m[3][0], m[3][1], m[3][2]};
    if (!QodValuesFinite("QodBodySetTransform", entries, 12))
        return;
    QodCopy4x4(b->bodyTM, m);
    UpdateCOMTransform(b);
}

void QodBodySetTransformAndUpdateConstraintAttachments(QodBody* b, const QoVector4* m)
{
    // Each non-contact constraint's world attachment is read before the jump and written back
    // after it, in list order; the saved values live in one scratch block for the call.
    struct Saved {
        QoVector3 position, primary, orthogonal;
    };
    // This count, the reading loop and the writing loop must skip exactly the same constraints,
    // because saved[k] is matched to its constraint by order alone.
    int count = 0;
    for (QoCListNode* n = b->constraintList; n; n = n->next)
        if (QodConstraintGetTypeId(n->constraint) != QodcCONTACT)
            ++count;
    if (count == 0) {
        QodBodySetTransform(b, m);
        return;
    }
    Saved* saved = (Saved*)QoMemoryAPI_create(sizeof(Saved) * (size_t)count);
    if (!saved) {
        // Without room to remember them the attachments move with the body.
        QodBodySetTransform(b, m);
        return;
    }
    int k = 0;
    for (QoCListNode* n = b->constraintList; n; n = n->next) {
        QodBaseConstraint* c = n->constraint;
        if (QodConstraintGetTypeId(c) == QodcCONTACT)
            continue;
        QodConstraintGetPosition(c, saved[k].position);
        QodConstraintBodyGetAxes(c, 1, saved[k].primary, saved[k].orthogonal);
        ++k;
    }
    // If the matrix is refused here the body stays put, and the loop below writes back the values
    // just read.
    QodBodySetTransform(b, m);
    k = 0;
    for (QoCListNode* n = b->constraintList; n; n = n->next) {
        QodBaseConstraint* c = n->constraint;
        if (QodConstraintGetTypeId(c) == QodcCONTACT)
            continue;
        const Saved& s = saved[k++];
        QodConstraintSetPosition(c, s.position[0], s.position[1], s.position[2]);
        QodConstraintSetAxes(c, s.primary[0], s.primary[1], s.primary[2], s.orthogonal[0], s.orthogonal[1],
                             s.orthogonal[2]);
    }
    QoMemoryAPI_destroy(saved);
}

void QodBodyGetPosition(const QodBody* b, QoReal* p) { QodCopy3(p, b->bodyTM[3]); }

void QodBodySetPosition(QodBody* b, QoReal x, QoReal y, QoReal z)
{
    const QoReal p[3] = {x, y, z};
    if (!QodValuesFinite("QodBodySetPosition", p, 3))
        return;
    b->bodyTM[3][0] = x;
    b->bodyTM[3][1] = y;
    b->bodyTM[3][2] = z;
    UpdateCOMTransform(b);
}

void QodBodyGetOrientation(const QodBody* b, QoVector3* R)
{
    for (int i = 0; i < 3; ++i)
        QodCopy3(R[i], b->bodyTM[i]);
}

void QodBodySetOrientation(QodBody* b, const QoVector3* R)
{
    const QoReal entries[9] = {R[0][0], R[0][1], R[0][2], R[1][0], R[1][1], R[1][2], R[2][0], R[2][1], R[2][2]};
    if (!QodValuesFinite("QodBodySetOrientation", entries, 9))
        return;
    for (int i = 0; i < 3; ++i)
        QodCopy3(b->bodyTM[i], R[i]);
    UpdateCOMTransform(b);
}

// Returns the rotation of the centre-of-mass frame, in the order w, x, y, z, as the last pose
// update left it.
void QodBodyGetQuaternion(const QodBody* b, QoReal* q)
{
    for (int i = 0; i < 4; ++i)
        q[i] = b->zorBody.qrot[i];
}

void QodBodySetQuaternion(QodBody* b, QoReal qw, QoReal qx, QoReal qy, QoReal qz)
{
    const QoReal given[4] = {qw, qx, qy, qz};
    if (!QodValuesFinite("QodBodySetQuaternion", given, 4))
        return;
    QoReal l2 = qw * qw + qx * qx + qy * qy + qz * qz;
    if (fabs(l2) < 1e-7) {
        // No direction can be read from a (near) zero quaternion: take the identity.
        qw = 1.0;
        qx = qy = qz = 0.0;
    } else if (fabs(l2 - 1.0) >= 1e-7) {
        QoReal inv = 1.0 / sqrt(l2);
        qw *= inv;
        qx *= inv;
        qy *= inv;
        qz *= inv;
    }
    const QoReal q[4] = {qw, qx, qy, qz};
    QoQuatToRotationRows(b->bodyTM, q);
    UpdateCOMTransform(b);
}

// comToBodyTM holds the inverse of what callers pass and receive: it takes body-frame points into
// the centre-of-mass frame. Inverting it here gives back the pose of the centre of mass within the
// body.
void QodBodyGetCenterOfMassRelativeTransform(const QodBody* b, QoVector4* t)
{
    QodCopy4x4(t, b->comToBodyTM);
    QoMatrix4TMInvert(t);
}

// Moves the centre of mass within the body while bodyTM stays where it is. Constraint attachments
// are stored relative to the centre of mass, so they are rewritten to keep the same place in the
// body. With no offset before and t shifted by (0, 1, 0), an attachment at (0, 0, 0) becomes (0,
// -1, 0).
void QodBodySetCenterOfMassRelativeTransform(QodBody* b, const QoVector4* t)
{
    // D maps points of the new centre-of-mass frame to the old one.
    QoMatrix4 D;
    QoMatrix4TMCompound(D, t, b->comToBodyTM);
    // An unchanged frame returns early, which also leaves useBodyOffset as it was.
    if (QoMatrix4IsIdentity(D, 1e-14))
        return;
    if (b->constraintList) {
        // From here on D takes old centre-of-mass coordinates to new ones, the direction the
        // stored attachments need.
        QoMatrix4TMInvert(D);
        for (QoCListNode* n = b->constraintList; n; n = n->next) {
            QodBaseConstraint* c = n->constraint;
            // The flag marks a constraint as already converted, so one met twice in the list is
            // not shifted twice. It has to be 0 on entry, and the second loop clears it again.
            if (c->head.flag)
                continue;
            c->head.flag = 1;
            for (int j = 0; j < c->bclH.n_bodies; ++j) {
                if (c->head.body[j] != b)
                    continue;
                QoVector3 p, q;
                QodConstraintBodyCOMGetPositionRel(c, j, p);
                QodTransformPoint3(q, p, D);
                QodConstraintBodyCOMSetPositionRel(c, j, q[0], q[1], q[2]);
            }
        }
        for (QoCListNode* n = b->constraintList; n; n = n->next)
            n->constraint->head.flag = 0;
    }
    QodCopy4x4(b->comToBodyTM, t);
    // The inverse is what is stored, so that UpdateBodyTransform can use it directly;
    // UpdateCOMTransform inverts it back on each call.
    QoMatrix4TMInvert(b->comToBodyTM);
    b->useBodyOffset = 1;
    UpdateCOMTransform(b);
}

void QodBodyGetCenterOfMassPosition(const QodBody* b, QoReal* p) { QodCopy3(p, comPosition(b)); }
QoVector4* QodBodyGetCenterOfMassTransformPtr(QodBody* b) { return b->zorBody.tm; }

// Places the body at once and sets the velocities that would have carried its centre of mass there
// in dt. Going from x = 1 to x = 1.5 with dt = 0.1 gives a speed of 5.
void QodBodyMoveTo(QodBody* b, const QoVector4* newTm, QoReal dt)
{
    if (QodBodyIsFrozen(b)) {
        QoWarning(12, "QodBodyMoveTo: Can't move a frozen body. Unfreeze the body first.\n");
        return;
    }
    // Stays 0 when dt is not positive: the body is still placed, but both velocities become 0 and
    // no body is woken.
    QoReal invStep = 0.0;
    if (dt <= 0.0)
        QoWarning(12, "QodBodyMoveTo: time step must be larger than 0.\n");
    else
        invStep = 1.0 / dt;
    QoVector3 oldPos;
    QoVector4 oldQ;
    // The old pose has to be copied first, because QodBodySetTransform overwrites the position and
    // qrot.
    QodCopy3(oldPos, comPosition(b));
    for (int i = 0; i < 4; ++i)
        oldQ[i] = b->zorBody.qrot[i];
    QodBodySetTransform(b, newTm);
    QoVector3 v, w;
    for (int i = 0; i < 3; ++i)
        v[i] = (comPosition(b)[i] - oldPos[i]) * invStep;
    QoQuaternionGetForwardVelocity(w, oldQ, b->zorBody.qrot);
    for (int i = 0; i < 3; ++i)
        w[i] *= invStep;
    QodBodySetLinearVelocity(b, v[0], v[1], v[2]);
    QodBodySetAngularVelocity(b, w[0], w[1], w[2]);
    // Wakes a dynamic body itself, or the dynamic neighbours of a kinematic one, so that bodies
    // resting against it react to the motion.
    if (QoDot3(v, v) > 0.0 || QoDot3(w, w) > 0.0)
        QodBodyEnableConnectedBodies(b);
}

// --- mass and inertia -----------------------------------------------------------------

QoReal QodBodyGetMass(const QodBody* b) { return b->mass; }

// Keeps the mass, its inverse and the two copies in _i0 in step; write the mass only through here.
// The inertia tensor is not scaled, which QodBodySetMassAndScaleInertiaTensor does.
void QodBodySetMass(QodBody* b, QoReal m)
{
    if (!QodValuePositive("QodBodySetMass", m, false))
        return;
    b->mass = m;
    b->zorBody.invmass = 1.0 / m;
    b->zorBody._i0[0][3] = 1.0 / m;
    b->zorBody._i0[3][3] = m;
}

void QodBodyGetInertiaTensor(const QodBody* b, QoVector3* I)
{
    for (int i = 0; i < 3; ++i)
        QodCopy3(I[i], b->zorBody._I[i]);
}

// Whether the tensor is symmetric with finite entries and no axis of negative moment: every
// principal minor at least 0, within rounding of the tensor's size. A singular tensor passes.
static bool inertiaTensorSound(const QoVector3* I)
{
    QoReal size = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Tested entry by entry because fmax drops a NaN, which would then not show in the
            // size.
            if (!isfinite(I[i][j]))
                return false;
            size = fmax(size, fabs(I[i][j]));
        }
    // The bound follows the largest entry, so tiny and huge tensors are judged alike. Products of
    // two entries are compared with tolerance * size and the determinant with tolerance * size *
    // size, to match their scale.
    const QoReal tolerance = 1e-12 * size;
    for (int i = 0; i < 3; ++i) {
        // Pairs the axes as (0,1), (1,2) and (2,0), which covers each off-diagonal pair, each
        // diagonal entry and each 2 by 2 principal minor once.
        const int j = (i + 1) % 3;
        if (fabs(I[i][j] - I[j][i]) > tolerance || I[i][i] < -tolerance)
            return false;
        if (I[i][i] * I[j][j] - I[i][j] * I[j][i] < -tolerance * size)
            return false;
    }
    const QoReal det = I[0][0] * (I[1][1] * I[2][2] - I[1][2] * I[2][1]) -
                       I[0][1] * (I[1][0] * I[2][2] - I[1][2] * I[2][0]) +
                       I[0][2] * (I[1][0] * I[2][1] - I[1][1] * I[2][0]);
    // For a diagonal of 0.4 the minors are 0.16 and the determinant 0.064, so it passes. A tensor
    // of zeros has tolerance 0 and passes too, as 0 is not below 0.
    return det >= -tolerance * size * size;
}

void QodBodySetInertiaTensor(QodBody* b, const QoVector3* I)
{
    if (!inertiaTensorSound(I)) {
        QoWarning(0,
                  "QodBodySetInertiaTensor: the tensor (%g %g %g; %g %g %g; %g %g %g) is not symmetric and "
                  "positive; nothing changes.\n",
                  I[0][0], I[0][1], I[0][2], I[1][0], I[1][1], I[1][2], I[2][0], I[2][1], I[2][2]);
        return;
    }
    // Four copies change together: _I, _invI, and _i0 with the tensor in rows 0 to 2 and the
    // inverse in rows 3 to 5. Only three columns are copied, because the fourth column of _i0
    // holds the inverse mass in row 0 and the mass in row 3.
    QodsBody& z = b->zorBody;
    QoMatrix3 inv;
    for (int i = 0; i < 3; ++i)
        QodCopy3(inv[i], I[i]);
    // A singular tensor has no inverse; a zero inverse keeps such a body from turning
    // instead of leaving the tensor itself in the inverse's place.
    if (!QoMatrix3Invert(inv))
        for (int i = 0; i < 3; ++i)
            QodZero3(inv[i]);
    for (int i = 0; i < 3; ++i) {
        QodCopy3(z._I[i], I[i]);
        QodCopy3(z._i0[i], I[i]);
        QodCopy3(z._invI[i], inv[i]);
        QodCopy3(z._i0[3 + i], inv[i]);
    }
}

void QodBodySetMassAndScaleInertiaTensor(QodBody* b, QoReal m)
{
    // Read before QodBodySetMass replaces invmass. Going from mass 2 to 6 gives s = 6 * 0.5 = 3,
    // so a moment of 0.4 becomes 1.2.
    QoReal s = m * b->zorBody.invmass;
    QodBodySetMass(b, m);
    QoMatrix3 I;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            I[i][j] = s * b->zorBody._I[i][j];
    QodBodySetInertiaTensor(b, I);
}

// Fills only the tensor; the flag of QodBodySetSphericalInertiaFlag is separate and has to be set
// by the caller.
void QodBodySetSphericalInertiaTensor(QodBody* b, QoReal i)
{
    QoMatrix3 I = {{i, 0, 0}, {0, i, 0}, {0, 0, i}};
    QodBodySetInertiaTensor(b, I);
}

void QodBodySetSphericalInertiaFlag(QodBody* b, QoBool v)
{
    if (v)
        b->zorBody.flags |= kQodsBodyFlagIsSphericalInertia;
    else
        b->zorBody.flags &= ~kQodsBodyFlagIsSphericalInertia;
}

// Returns the masked bit and not 1, so compare the result with 0. The fast spin, frozen and
// kinematic queries do the same.
int QodBodyIsSphericalInertiaFlagSet(const QodBody* b) { return b->zorBody.flags & kQodsBodyFlagIsSphericalInertia; }

// --- velocities and accelerations -----------------------------------------------------

void QodBodyGetLinearVelocity(const QodBody* b, QoReal* v) { QodCopy3(v, b->zorBody.vel); }
void QodBodySetLinearVelocity(QodBody* b, QoReal dx, QoReal dy, QoReal dz)
{
    const QoReal v[3] = {dx, dy, dz};
    if (!QodValuesFinite("QodBodySetLinearVelocity", v, 3))
        return;
    b->zorBody.vel[0] = dx;
    b->zorBody.vel[1] = dy;
    b->zorBody.vel[2] = dz;
}
void QodBodyGetAngularVelocity(const QodBody* b, QoReal* w) { QodCopy3(w, b->zorBody.velrot); }
void QodBodySetAngularVelocity(QodBody* b, QoReal wx, QoReal wy, QoReal wz)
{
    const QoReal w[3] = {wx, wy, wz};
    if (!QodValuesFinite("QodBodySetAngularVelocity", w, 3))
        return;
    b->zorBody.velrot[0] = wx;
    b->zorBody.velrot[1] = wy;
    b->zorBody.velrot[2] = wz;
}
// These pointers lead straight into the body: writes through them skip the finite check of the
// setters.
QoReal* QodBodyGetLinearVelocityPtr(QodBody* b) { return b->zorBody.vel; }
QoReal* QodBodyGetAngularVelocityPtr(QodBody* b) { return b->zorBody.velrot; }
QoReal* QodBodyGetLinearAccelerationPtr(QodBody* b) { return b->zorBody.accel; }
QoReal* QodBodyGetAngularAccelerationPtr(QodBody* b) { return b->zorBody.accelrot; }
void QodBodyGetLinearAcceleration(const QodBody* b, QoReal* a) { QodCopy3(a, b->zorBody.accel); }
void QodBodyGetAngularAcceleration(const QodBody* b, QoReal* a) { QodCopy3(a, b->zorBody.accelrot); }

// The point is in world coordinates, and a null body stands for the unmoving world. The result is
// vel + velrot x r, with r taken from the centre of mass: a spin of (0, 0, 2) and r = (1, 0, 0)
// add (0, 2, 0).
void QodBodyGetVelocityAtPoint(const QodBody* b, const QoReal* p, QoReal* v)
{
    if (!b) {
        QodZero3(v);
        return;
    }
    QoVector3 r, wr;
    for (int i = 0; i < 3; ++i)
        r[i] = p[i] - comPosition(b)[i];
    QoCross3(wr, b->zorBody.velrot, r);
    for (int i = 0; i < 3; ++i)
        v[i] = b->zorBody.vel[i] + wr[i];
}

void QodBodyGetAccelerationAtPoint(const QodBody* b, const QoReal* p, QoReal* a)
{
    if (!b) {
        QodZero3(a);
        return;
    }
    QoVector3 r, ar, wr, wwr;
    for (int i = 0; i < 3; ++i)
        r[i] = p[i] - comPosition(b)[i];
    QoCross3(ar, b->zorBody.accelrot, r);
    QoCross3(wr, b->zorBody.velrot, r);
    // The centripetal part, present even under constant spin: with velrot (0, 0, 2) and r = (1, 0,
    // 0), wr is (0, 2, 0) and this gives (-4, 0, 0), pointing back to the centre.
    QoCross3(wwr, b->zorBody.velrot, wr);
    for (int i = 0; i < 3; ++i)
        a[i] = b->zorBody.accel[i] + ar[i] + wwr[i];
}

QoReal QodBodyGetLinearVelocityDamping(const QodBody* b) { return b->zorBody.linear_damping; }
void QodBodySetLinearVelocityDamping(QodBody* b, QoReal d)
{
    if (QodValuePositive("QodBodySetLinearVelocityDamping", d, true))
        b->zorBody.linear_damping = d;
}
QoReal QodBodyGetAngularVelocityDamping(const QodBody* b) { return b->zorBody.angular_damping; }
void QodBodySetAngularVelocityDamping(QodBody* b, QoReal d)
{
    if (QodValuePositive("QodBodySetAngularVelocityDamping", d, true))
        b->zorBody.angular_damping = d;
}

QoReal QodBodyGetKineticEnergy(const QodBody* b)
{
    const QoReal* v = b->zorBody.vel;
    const QoReal* w = b->zorBody.velrot;
    QoVector3 Iw;
    for (int i = 0; i < 3; ++i)
        Iw[i] = QoDot3(b->zorBody._I[i], w);
    return 0.5 * (b->mass * QoDot3(v, v) + QoDot3(w, Iw));
}

// Stops the motion only; gathered forces and impulses stay and act later. QodBodyResetDynamics
// clears those as well.
void QodBodyResetVelocityAndAcceleration(QodBody* b)
{
    if (!b)
        return;
    QodZero3(b->zorBody.vel);
    QodZero3(b->zorBody.velrot);
    QodZero3(b->zorBody.accel);
    QodZero3(b->zorBody.accelrot);
}

// Takes the axis in the centre-of-mass frame, stores it at unit length and turns fast spin on. (0,
// 3, 4) is stored as (0, 0.6, 0.8); a zero axis has no direction and becomes the x axis.
void QodBodySetFastSpinAxisRel(QodBody* b, QoReal x, QoReal y, QoReal z)
{
    b->zorBody.flags |= kQodsBodyFlagUseFastSpin;
    QoReal* a = b->zorBody.fastSpinAxis;
    QoReal l2 = x * x + y * y + z * z;
    if (l2 > 0.0) {
        QoReal inv = 1.0 / sqrt(l2);
        a[0] = x * inv;
        a[1] = y * inv;
        a[2] = z * inv;
    } else {
        a[0] = 1.0;
        a[1] = a[2] = 0.0;
    }
}

void QodBodySetFastSpinAxis(QodBody* b, QoReal x, QoReal y, QoReal z)
{
    QoVector3 w = {x, y, z}, r;
    // The null source means world coordinates. The axis is turned with the rotation of this moment
    // and from then on moves with the body.
    QodConvertCOMVector(nullptr, w, b, r);
    QodBodySetFastSpinAxisRel(b, r[0], r[1], r[2]);
}

void QodBodySetNoFastSpinAxis(QodBody* b) { b->zorBody.flags &= ~kQodsBodyFlagUseFastSpin; }
int QodBodyIsFastSpinAxisSet(const QodBody* b) { return b->zorBody.flags & kQodsBodyFlagUseFastSpin; }
// Gives the stored axis in the centre-of-mass frame, not in world coordinates.
void QodBodyGetFastSpinAxis(const QodBody* b, QoReal* v) { QodCopy3(v, b->zorBody.fastSpinAxis); }

// --- forces, torques and impulses -----------------------------------------------------

void QodBodyAddForce(QodBody* b, QoReal fx, QoReal fy, QoReal fz)
{
    b->zorBody.force[0] += fx;
    b->zorBody.force[1] += fy;
    b->zorBody.force[2] += fz;
}

// Force and point are both in world coordinates. The lever arm from the centre of mass yields the
// torque r x f: a force of (0, 10, 0) at r = (1, 0, 0) adds a torque of (0, 0, 10). Calls add up
// until QodBodyResetForces, and none of these adders wakes a disabled body.
void QodBodyAddForceAtPosition(QodBody* b, const QoReal* f, const QoReal* p)
{
    QoVector3 r, t;
    for (int i = 0; i < 3; ++i)
        r[i] = p[i] - comPosition(b)[i];
    QoCross3(t, r, f);
    for (int i = 0; i < 3; ++i) {
        b->zorBody.force[i] += f[i];
        b->zorBody.torque[i] += t[i];
    }
}

void QodBodyAddForceAtLocalPosition(QodBody* b, const QoReal* f, const QoReal* lp)
{
    QoVector3 p;
    // Only the point is local, measured in the body frame and not from the centre of mass; the
    // force stays in world coordinates.
    QodTransformPoint3(p, lp, b->bodyTM);
    QodBodyAddForceAtPosition(b, f, p);
}

void QodBodyAddTorque(QodBody* b, QoReal tx, QoReal ty, QoReal tz)
{
    b->zorBody.torque[0] += tx;
    b->zorBody.torque[1] += ty;
    b->zorBody.torque[2] += tz;
}

// Impulses gather apart from the forces, and impulseAdded records that there are some.
// QodBodyResetForces leaves them alone.
void QodBodyAddImpulse(QodBody* b, QoReal ix, QoReal iy, QoReal iz)
{
    b->impulseLinear[0] += ix;
    b->impulseLinear[1] += iy;
    b->impulseLinear[2] += iz;
    b->impulseAdded = 1;
}

void QodBodyAddImpulseAtPosition(QodBody* b, const QoReal* i, const QoReal* p)
{
    QoVector3 r, t;
    for (int k = 0; k < 3; ++k)
        r[k] = p[k] - comPosition(b)[k];
    QoCross3(t, r, i);
    for (int k = 0; k < 3; ++k) {
        b->impulseLinear[k] += i[k];
        b->impulseAngular[k] += t[k];
    }
    b->impulseAdded = 1;
}

void QodBodyGetForce(const QodBody* b, QoReal* f) { QodCopy3(f, b->zorBody.force); }
void QodBodyGetTorque(const QodBody* b, QoReal* t) { QodCopy3(t, b->zorBody.torque); }

void QodBodyResetForces(QodBody* b)
{
    if (!b)
        return;
    QodsBody& z = b->zorBody;
    for (int i = 0; i < 3; ++i) {
        // The totals are taken before the zeroing below, so QodBodyGetLastForce and
        // QodBodyGetLastTorque can still report them. A force of 3 with a cf of -3 is reported as
        // 0.
        b->lastForce[i] = z.force[i] + z.cf[i];
        b->lastTorque[i] = z.torque[i] + z.ct[i];
    }
    QodZero3(z.force);
    QodZero3(z.cf);
    QodZero3(z.torque);
    QodZero3(z.ct);
}

void QodBodyGetLastForce(const QodBody* b, QoReal* f)
{
    if (b)
        QodCopy3(f, b->lastForce);
}
void QodBodyGetLastTorque(const QodBody* b, QoReal* t)
{
    if (b)
        QodCopy3(t, b->lastTorque);
}

// There is one slot per body, so a second save replaces the first. Only force and torque are kept,
// not cf and ct.
void QodBodySaveUserForces(QodBody* b)
{
    QodCopy3(b->savedForce, b->zorBody.force);
    QodCopy3(b->savedTorque, b->zorBody.torque);
}

// Overwrites the current force and torque, so anything added since the save is lost.
void QodBodyRestoreUserForces(QodBody* b)
{
    QodCopy3(b->zorBody.force, b->savedForce);
    QodCopy3(b->zorBody.torque, b->savedTorque);
}

// --- state ----------------------------------------------------------------------------

int QodBodyIsEnabled(const QodBody* b) { return b->enabledTime != -1; }
int QodBodyIsFrozen(const QodBody* b) { return b->stateFlags & kQodBodyIsFrozen; }
int QodBodyIsKinematic(const QodBody* b) { return b->stateFlags & kQodBodyIsKinematic; }
// Dynamic means neither frozen nor kinematic. It says nothing about sleep: a disabled body can be
// dynamic.
int QodBodyIsDynamic(const QodBody* b) { return b->stateFlags == 0; }

// Puts a dynamic body at the head of the world's enabled list. For one already enabled it only
// restarts the idle count at 0. Frozen and kinematic bodies are refused, so callers must clear
// those states first.
static void enableBody(QodBody* b, bool tellGeometries)
{
    if (!QodBodyIsDynamic(b))
        return;
    QodWorld* w = b->world;
    if (!QodBodyIsEnabled(b) && w) {
        // enabledTome holds the address of the pointer that leads to this body, either the list
        // head or the previous body's enabledNext. That lets disableBody unlink it without a
        // search or a special case for the head.
        b->enabledNext = w->enabledBodyHead;
        if (b->enabledNext)
            b->enabledNext->enabledTome = &b->enabledNext;
        b->enabledTome = &w->enabledBodyHead;
        w->enabledBodyHead = b;
        ++w->nEnabledBodies;
        if (tellGeometries)
            setPartGeometriesStatic(b, false);
    }
    b->enabledTime = 0;
}

static void disableBody(QodBody* b, bool tellGeometries)
{
    QodWorld* w = b->world;
    // Only a body that is enabled and in a world has a valid enabledTome; a second disable skips
    // this block and leaves the list and its count intact.
    if (QodBodyIsEnabled(b) && w) {
        *b->enabledTome = b->enabledNext;
        if (b->enabledNext)
            b->enabledNext->enabledTome = b->enabledTome;
        b->enabledNext = nullptr;
        b->enabledTome = nullptr;
        --w->nEnabledBodies;
        if (tellGeometries)
            setPartGeometriesStatic(b, true);
        // The graph data of the node and of its constraints is dropped, so that nothing from the
        // body's last time in the simulation is carried into the next.
        QodGraphNodeDataReset(&b->node_data);
        for (QoCListNode* n = b->constraintList; n; n = n->next) {
            QodGraphEdgeDataReset(&n->constraint->head.edge_data);
            n->constraint->head.flag = 0;
        }
    }
    b->partitionIndex = -1;
    b->enabledTime = -1;
}

void QodBodyEnable(QodBody* b) { enableBody(b, true); }
void QodBodyEnableNoCB(QodBody* b) { enableBody(b, false); }
void QodBodyDisable(QodBody* b) { disableBody(b, true); }
void QodBodyDisableNoCB(QodBody* b) { disableBody(b, false); }

void QodBodyFreeze(QodBody* b)
{
    if (QodBodyIsFrozen(b))
        return;
    // Uses the form that does not tell the geometries. The constraints are updated last, so that
    // they meet the new flags.
    QodBodyDisableNoCB(b);
    b->zorBody.flags |= kQodsBodyIsFrozen;
    b->stateFlags |= kQodBodyIsFrozen;
    QodBodyUpdateConstraintToNewState(b);
}

void QodBodyUnFreeze(QodBody* b)
{
    if (!QodBodyIsFrozen(b))
        return;
    // The bit has to go first, since enableBody turns away any body that is not dynamic. A body
    // that is also kinematic stays out of the enabled list and keeps its velocities.
    b->stateFlags &= ~(unsigned)kQodBodyIsFrozen;
    if (!QodBodyIsKinematic(b)) {
        QodBodyEnableNoCB(b);
        QodBodyResetDynamics(b);
    }
    b->zorBody.flags &= ~kQodsBodyIsFrozen;
    QodBodyUpdateConstraintToNewState(b);
}

void QodBodyMakeKinematic(QodBody* b)
{
    // Enabling first tells the geometries of a sleeping body that they may move. The silent
    // disable below then takes it off the list without making them static again, as a kinematic
    // body is still moved by its caller.
    if (QodBodyIsDynamic(b))
        QodBodyEnable(b);
    if (QodBodyIsKinematic(b))
        return;
    QodBodyDisableNoCB(b);
    b->stateFlags |= kQodBodyIsKinematic;
    b->zorBody.flags |= kQodsBodyIsKinematic;
    QodBodyUpdateConstraintToNewState(b);
}

void QodBodyMakeDynamic(QodBody* b)
{
    if (b->stateFlags == 0)
        return;
    // Cleared before the enable, which would otherwise do nothing.
    b->stateFlags = 0;
    QodBodyEnable(b);
    b->zorBody.flags &= ~kQodsBodyIsKinematic;
    QodBodyUpdateConstraintToNewState(b);
}

// A dynamic body wakes only itself. Any other cannot be enabled, so the dynamic bodies that share
// a constraint with it are woken instead; an empty body slot is skipped.
void QodBodyEnableConnectedBodies(QodBody* b)
{
    if (QodBodyIsDynamic(b)) {
        QodBodyEnable(b);
        return;
    }
    for (QoCListNode* n = b->constraintList; n; n = n->next) {
        QodBaseConstraint* c = n->constraint;
        for (int j = 0; j < c->bclH.n_bodies; ++j) {
            QodBody* o = c->head.body[j];
            if (o && o != b && QodBodyIsDynamic(o))
                QodBodyEnable(o);
        }
    }
}

int QodBodyGetEnabledTime(const QodBody* b) { return b->enabledTime; }

// Ignored for a disabled body, as a count other than -1 would make it look enabled while it is not
// in the list.
void QodBodySetEnabledTime(QodBody* b, int steps)
{
    if (QodBodyIsEnabled(b))
        b->enabledTime = steps;
}

// Clears motion, forces, impulses and the saved copies, but not the pose or the mass. An enabled
// dynamic body starts its idle count again, and a sleeping one stays asleep.
void QodBodyResetDynamics(QodBody* b)
{
    QodsBody& z = b->zorBody;
    QodZero4(z.force);
    QodZero4(z.torque);
    QodZero4(z.cf);
    QodZero4(z.ct);
    QodZero4(z.linearMomentum);
    QodZero4(z.angularMomentum);
    QodZero4(z.vel);
    QodZero4(z.velrot);
    QodZero4(z.accel);
    QodZero4(z.accelrot);
    QodZero4(b->impulseLinear);
    QodZero4(b->impulseAngular);
    QodZero3(b->lastForce);
    QodZero3(b->lastTorque);
    QodZero3(b->savedForce);
    QodZero3(b->savedTorque);
    if (!QodBodyIsDynamic(b))
        b->enabledTime = -1;
    else if (QodBodyIsEnabled(b))
        b->enabledTime = 0;
}

// Assigns the body again to each slot that already holds it, so that the constraint is set up with
// the body's present state. Change the flags before calling.
void QodBodyUpdateConstraintToNewState(QodBody* b)
{
    for (QoCListNode* n = b->constraintList; n; n = n->next) {
        QodBaseConstraint* c = n->constraint;
        for (int j = 0; j < c->bclH.n_bodies; ++j)
            if (c->head.body[j] == b)
                QodConstraintSetBody(c, (unsigned)j, b);
    }
}

// --- constraints of a body ------------------------------------------------------------

void QodBodyForAllConstraints(QodBody* b, QodConstraintIteratorCB cb, void* data)
{
    for (QoCListNode* n = b->constraintList; n; n = n->next) {
        QodBaseConstraint* c = n->constraint;
        // Marks keep a constraint that is met twice from being reported twice. The callback must
        // not remove the current node, whose next is read afterwards, nor start another marked
        // walk over the same constraints, which would clear the marks.
        if (c->head.flag)
            continue;
        c->head.flag = 1;
        cb(c, data);
    }
    for (QoCListNode* n = b->constraintList; n; n = n->next)
        n->constraint->head.flag = 0;
}

void QodBodyDisableConstraints(QodBody* b)
{
    for (QoCListNode* n = b->constraintList; n;) {
        // Read before the disable, which may take the node out of this list.
        QoCListNode* next = n->next;
        QodConstraintDisable(n->constraint);
        n = next;
    }
}

void QodBodyDestroyConstraints(QodBody* b)
{
    if (!b)
        return;
    // Starts again from the head each time, so the loop ends only because each constraint leaves
    // the list when it is disabled and destroyed.
    while (b->constraintList) {
        QodBaseConstraint* c = b->constraintList->constraint;
        QodConstraintDisable(c);
        QodConstraintDestroy(c);
    }
}

// --- sleeping -------------------------------------------------------------------------

void QodBodySetDefaultAutoDisableParams(QodAutoDisableParams params) { sDefaultAutoDisableParams = params; }
void QodBodyGetDefaultAutoDisableParams(QodAutoDisableParams* params) { *params = sDefaultAutoDisableParams; }
QoReal QodBodyGetAutoDisableVelocityThreshold(const QodBody* b) { return b->autoDisableParams.vel_thresh; }
QoReal QodBodyGetAutoDisableAngularVelocityThreshold(const QodBody* b) { return b->autoDisableParams.velrot_thresh; }
QoReal QodBodyGetAutoDisableAccelerationThreshold(const QodBody* b) { return b->autoDisableParams.acc_thresh; }
QoReal QodBodyGetAutoDisableAngularAccelerationThreshold(const QodBody* b)
{
    return b->autoDisableParams.accrot_thresh;
}
int QodBodyGetAutoDisableAliveWindow(const QodBody* b) { return b->autoDisableParams.alive_window; }
void QodBodySetAutoDisableVelocityThreshold(QodBody* b, QoReal v) { b->autoDisableParams.vel_thresh = v; }
void QodBodySetAutoDisableAngularVelocityThreshold(QodBody* b, QoReal v) { b->autoDisableParams.velrot_thresh = v; }
void QodBodySetAutoDisableAccelerationThreshold(QodBody* b, QoReal v) { b->autoDisableParams.acc_thresh = v; }
void QodBodySetAutoDisableAngularAccelerationThreshold(QodBody* b, QoReal v) { b->autoDisableParams.accrot_thresh = v; }
void QodBodySetAutoDisableAliveWindow(QodBody* b, int steps) { b->autoDisableParams.alive_window = steps; }

// Nonzero while any speed or acceleration is above its threshold, or while the body has been
// enabled for fewer steps than the alive window. Squares are compared to save the roots: a speed
// of 0.1 against a threshold of 0.14 is 0.01 against 0.0196, so it counts as still.
int QodBodyIsMovingTest(const QodBody* b)
{
    const QodsBody& z = b->zorBody;
    const QodAutoDisableParams& p = b->autoDisableParams;
    if (QoDot3(z.vel, z.vel) > p.vel_thresh * p.vel_thresh)
        return 1;
    if (QoDot3(z.velrot, z.velrot) > p.velrot_thresh * p.velrot_thresh)
        return 1;
    if (QoDot3(z.accel, z.accel) > p.acc_thresh * p.acc_thresh)
        return 1;
    if (QoDot3(z.accelrot, z.accelrot) > p.accrot_thresh * p.accrot_thresh)
        return 1;
    // Gives a freshly woken body time to start moving: at step 3 of a window of 10 it still counts
    // as moving, however slow it is.
    return b->enabledTime < p.alive_window;
}

// --- other accessors ------------------------------------------------------------------

QodWorld* QodBodyGetWorld(const QodBody* b) { return b->world; }
QodBody* QodBodyGetFirst(QodWorld* w) { return w->bodyHead; }
QodBody* QodBodyGetNext(const QodBody* b) { return b->next; }
int QodBodyGetPartition(const QodBody* b) { return b->partitionIndex; }
// Unlike partitionIndex, this value is not set to -1 when the body is disabled.
int QodBodyGetLastPartitionIndex(const QodBody* b) { return b->zorBody.partition_index; }
void QodBodySetUserGroup(QodBody* b, int g) { b->zorBody.user_group = g; }
int QodBodyGetUserGroup(const QodBody* b) { return b->zorBody.user_group; }
int QodBodyGetGroup(const QodBody*) { return 0; }
void QodBodySetSafeTime(QodBody* b, QoReal t) { b->safeTime = t; }
QoReal QodBodyGetSafeTime(const QodBody* b) { return b->safeTime; }

// The data pointer is kept as it is, so what it points to must outlive its use. The two callbacks
// below read it as three reals, an axis in the body frame.
void QodBodySetFrictionDirectionCB(QodBody* b, QodFrictionDirectionCB cb, void* data)
{
    b->frictionDirectionCB = cb;
    b->frictionDirectionCBData = data;
}

// Sets each contact's primary friction direction from the body-frame axis in the callback data;
// `parallel` projects the axis onto the contact plane instead of crossing it with the normal.
static void setFrictionDirections(QodBodyID body, QodContactID contacts, bool parallel)
{
    QoVector3 a;
    QodRotateRow3(a, (const QoReal*)body->frictionDirectionCBData, body->bodyTM);
    for (QodContactID c = contacts; c; c = QodContactGetNext(c)) {
        QoVector3 n, d, na;
        QodContactGetNormal(c, n);
        // Crossing with the normal twice leaves the part of the axis that lies in the contact
        // plane, reversed: n = (0, 1, 0) and a = (1, 0, 0) give na = (0, 0, -1) and d = (-1, 0,
        // 0).
        if (parallel) {
            QoCross3(na, n, a);
            QoCross3(d, n, na);
        } else {
            QoCross3(d, n, a);
        }
        QoReal l2 = QoDot3(d, d);
        // For a unit axis and a unit normal, l2 is the squared sine of the angle between them.
        // Below about 18 degrees the direction is too uncertain, and the contact keeps the one it
        // has.
        if (l2 > 0.1) {
            QoReal inv = 1.0 / sqrt(l2);
            QodContactSetDirection(c, d[0] * inv, d[1] * inv, d[2] * inv);
        }
    }
}

void QodBodyFrictionDirectionPerpendicularToAxisCB(QodBodyID body, QodContactID contacts)
{
    setFrictionDirections(body, contacts, false);
}

void QodBodyFrictionDirectionParallelToAxisCB(QodBodyID body, QodContactID contacts)
{
    setFrictionDirections(body, contacts, true);
}

// --- utilities ------------------------------------------------------------------------

// Maps a direction (or a point) from the frame of one rigid transform to that of another;
// a null transform stands for the world. The way back uses the transposed rotation.
static void convertBetween(const QoVector4* from, const QoReal* f, const QoVector4* to, QoReal* t, bool point)
{
    // Goes through world coordinates in a local copy, so f and t may be the same array. With
    // unrotated frames at (5, 0, 0) and (2, 0, 0), the point (1, 0, 0) becomes (6, 0, 0) in the
    // world and (4, 0, 0) in the target; a direction would stay (1, 0, 0).
    QoVector3 w;
    if (!from)
        QodCopy3(w, f);
    else if (point)
        QodTransformPoint3(w, f, from);
    else
        QodRotateRow3(w, f, from);
    if (!to) {
        QodCopy3(t, w);
        return;
    }
    if (point)
        for (int i = 0; i < 3; ++i)
            w[i] -= to[3][i];
    QodRotateRowTransposed3(t, w, to);
}

static inline const QoVector4* bodyFrame(const QodBody* b) { return b ? b->bodyTM : nullptr; }
static inline const QoVector4* comFrame(const QodBody* b) { return b ? b->zorBody.tm : nullptr; }

void QodConvertVector(const QodBody* from, const QoReal* f, const QodBody* to, QoReal* t)
{
    convertBetween(bodyFrame(from), f, bodyFrame(to), t, false);
}

void QodConvertPositionVector(const QodBody* from, const QoReal* f, const QodBody* to, QoReal* t)
{
    convertBetween(bodyFrame(from), f, bodyFrame(to), t, true);
}

void QodConvertCOMVector(const QodBody* from, const QoReal* f, const QodBody* to, QoReal* t)
{
    convertBetween(comFrame(from), f, comFrame(to), t, false);
}

void QodConvertCOMPositionVector(const QodBody* from, const QoReal* f, const QodBody* to, QoReal* t)
{
    convertBetween(comFrame(from), f, comFrame(to), t, true);
}

// Solid sphere about its centre: mass 10 and radius 0.5 give 0.4 * 10 * 0.25 = 1 on the diagonal.
void QodMakeInertiaTensorSphere(QoReal mass, QoReal radius, QoVector3* I)
{
    QoReal d = 0.4 * mass * radius * radius;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            I[i][j] = i == j ? d : 0.0;
}

// Solid box about its centre, with full side lengths and not halves. Mass 12 and sides 1, 2, 3
// give k = 1 and the moments 13, 10 and 5.
void QodMakeInertiaTensorBox(QoReal mass, QoReal lx, QoReal ly, QoReal lz, QoVector3* I)
{
    QoReal k = mass / 12.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            I[i][j] = 0.0;
    I[0][0] = k * (ly * ly + lz * lz);
    I[1][1] = k * (lz * lz + lx * lx);
    I[2][2] = k * (ly * ly + lx * lx);
}

// gamma is worked out first because epsilon uses it. Softness 0.01, damping 10 and h = 0.1 give
// gamma = 1 / (1 + 1) = 0.5 and epsilon = 0.01 * 0.5 / 0.01 = 0.5. Softness 0 gives gamma 1 and
// epsilon 0, a rigid constraint. The step h must not be 0.
void QodConvertSoftnessDampingToEpsilonGamma(QoReal softness, QoReal damping, QoReal* epsilon, QoReal* gamma, QoReal h)
{
    *gamma = 1.0 / (1.0 + damping * softness / h);
    *epsilon = softness * *gamma / (h * h);
}

void QodConvertStiffnessDampingToEpsilonGamma(QoReal stiffness, QoReal damping, QoReal* epsilon, QoReal* gamma,
                                              QoReal h)
{
    // The largest double stands for rigid and maps to exactly 0, where the division would leave a
    // tiny remainder. A stiffness of 100 gives a softness of 0.01.
    QoReal softness = stiffness == DBL_MAX ? 0.0 : 1.0 / stiffness;
    QodConvertSoftnessDampingToEpsilonGamma(softness, damping, epsilon, gamma, h);
}

// Must run after every write to bodyTM, or velocities, lever arms and qrot would refer to the old
// pose.
void UpdateCOMTransform(QodBody* b)
{
    QodsBody& z = b->zorBody;
    if (b->useBodyOffset) {
        // R is the pose of the centre of mass in the body, applied before the body's own pose. An
        // offset of (0, 1, 0) on an unrotated body at (5, 0, 0) puts the centre of mass at (5, 1,
        // 0).
        QoMatrix4 R;
        QodCopy4x4(R, b->comToBodyTM);
        QoMatrix4TMInvert(R);
        QoMatrix4TMCompound(z.tm, R, b->bodyTM);
    } else {
        QodCopy4x4(z.tm, b->bodyTM);
    }
    QoQuaternionFromTM(z.qrot, z.tm);
    // Scaled back to unit length, so that rounding in the matrix does not carry over into the
    // quaternion.
    QoReal l = sqrt(z.qrot[0] * z.qrot[0] + z.qrot[1] * z.qrot[1] + z.qrot[2] * z.qrot[2] + z.qrot[3] * z.qrot[3]);
    for (int i = 0; i < 4; ++i)
        z.qrot[i] /= l;
}

// The way back, for when zorBody.tm has been moved. It leaves qrot alone, so whoever writes
// zorBody.tm must keep the two in agreement.
void UpdateBodyTransform(QodBody* b)
{
    if (b->useBodyOffset)
        QoMatrix4TMCompound(b->bodyTM, b->comToBodyTM, b->zorBody.tm);
    else
        QodCopy4x4(b->bodyTM, b->zorBody.tm);
}
