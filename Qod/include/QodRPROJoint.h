#ifndef QOD_RPRO_JOINT_H
#define QOD_RPRO_JOINT_H

#include "QodExport.h"
QOD_API_BEGIN

/// Records and functions of two kinds that prescribe a relative motion. The relative
/// position and orientation joint (kind 7) holds slot 0's attachment frame at a target
/// pose relative to slot 1's, which its kinematic update moves at a relative linear
/// velocity and turns at a relative angular velocity each step; its six rows (three
/// linear, three angular) have their own force bounds, a finitely bounded row is
/// relaxed, and a plastic joint takes its present pose as the new target. The fixed path
/// (kind 6) holds the two attachment points together while driving each at a velocity
/// given in its own frame. No function checks for a null record; a non-zero slot or body
/// index picks slot 1, zero slot 0.

#include "QodKindRecord.h"

struct QodcRPROJoint {
    QodcConstraintHeader head;
    double q[2][4];        ///< attachment orientation of each slot relative to its body
    int use_q[2];          ///< q[i] is in use
    QoVector3 v_rel;       ///< relative linear velocity in attachment 1's frame
    QoVector4 q_rel;       ///< target relative orientation
    QoVector3 omega;       ///< target relative angular velocity
    QoBool linearPlastic;  ///< the linear rows deform plastically
    QoBool angularPlastic; ///< the angular rows deform plastically
};
struct QodcFixedPath {
    QodcConstraintHeader head;
    QoVector3 vel1; ///< velocity of attachment 0 in its frame
    QoVector3 vel2; ///< velocity of attachment 1 in its frame
};

QOD_KIND_RECORD(QodRPROJoint, bclRPROJoint, QodcRPROJoint);
QOD_KIND_RECORD(QodFixedPath, bclFixedPath, QodcFixedPath);

struct QodWorld;
struct QodBody;

// --- relative position and orientation joint -------------------------------------------

/// A joint (12 rows) from the pool with its reset values; null when the pool gives none.
QodBaseConstraint* QodRPROCreateInPool(QoPool* pool);
/// The same from w's pool, inserted into w.
QodBaseConstraint* QodRPROJointCreate(QodWorld* w);
/// Disables an enabled record; identity attachment and target orientations (not in use),
/// no relative velocities, no plastic deformation; then the common reset.
void QodRPROJointReset(QodBaseConstraint* c);
/// Sets slot i's body; an attachment quaternion in use follows the frame into the new
/// body's frame.
void QodRPROConstraintSetBody(QodBaseConstraint* c, QodBody* b, int i);
/// Once per step: moves the target point of attachment 0 by h times the relative linear
/// velocity and turns the target orientation by the relative angular velocity over h.
void QodRPROJointUpdateKinematic(QodBaseConstraint* c, QoReal h);

/// The attachment orientation (w, x, y, z) of a slot relative to its body; setting it
/// puts it in use.
void QodRPROJointSetAttachmentQuaternion(QodBaseConstraint* J, QoReal q0, QoReal q1, QoReal q2, QoReal q3,
                                         unsigned bodyindex);
void QodRPROJointGetAttachmentQuaternion(const QodBaseConstraint* J, unsigned bodyindex, QoReal q[4]);
/// The target relative orientation.
void QodRPROJointSetRelativeQuaternion(QodBaseConstraint* J, const QoReal q[4]);
void QodRPROJointGetRelativeQuaternion(const QodBaseConstraint* J, QoReal q[4]);
/// Takes the present relative orientation of the attachment frames as the target.
void QodRPROJointSetRelativeQuaternionFromBodies(QodBaseConstraint* J);
/// The target relative angular velocity.
void QodRPROJointSetRelativeAngularVelocity(QodBaseConstraint* J, const QoReal w[3]);
void QodRPROJointGetRelativeAngularVelocity(const QodBaseConstraint* J, QoReal w[3]);
/// The relative linear velocity of attachment 0 against attachment 1, in attachment 1's frame.
void QodRPROJointSetRelativeLinearVelocity(QodBaseConstraint* J, const QoReal v[3]);
void QodRPROJointGetRelativeLinearVelocity(const QodBaseConstraint* J, QoReal v[3]);
void QodRPROJointSetRelativeVelocity(QodBaseConstraint* J, QoReal x, QoReal y, QoReal z);
void QodRPROJointGetRelativeVelocity(const QodBaseConstraint* J, QoReal v[3]);
/// Symmetric force bounds -s..s of the linear rows 0 to 2 (angular: rows 3 to 5); a row
/// with s below DBL_MAX is relaxed, the others are not.
void QodRPROJointSetLinearStrength(QodBaseConstraint* J, QoReal sx, QoReal sy, QoReal sz);
void QodRPROJointSetAngularStrength(QodBaseConstraint* J, QoReal sx, QoReal sy, QoReal sz);
/// Force bounds stored as passed; a row with a finite bound is relaxed, the others are not.
void QodRPROJointSetLinearStrengthBounds(QodBaseConstraint* J, QoReal lx, QoReal ly, QoReal lz, QoReal ux, QoReal uy,
                                         QoReal uz);
void QodRPROJointSetAngularStrengthBounds(QodBaseConstraint* J, QoReal lx, QoReal ly, QoReal lz, QoReal ux, QoReal uy,
                                          QoReal uz);
void QodRPROJointGetLinearStrengthUpper(const QodBaseConstraint* J, QoReal s[3]);
void QodRPROJointGetLinearStrengthLower(const QodBaseConstraint* J, QoReal s[3]);
void QodRPROJointGetAngularStrengthUpper(const QodBaseConstraint* J, QoReal s[3]);
void QodRPROJointGetAngularStrengthLower(const QodBaseConstraint* J, QoReal s[3]);
/// Plastic deformation of the linear and angular rows; the joint is plastic (1) only when
/// both are.
void QodRPROJointSetLinearPlasticDeformationEnable(QodBaseConstraint* J, QoBool on);
QoBool QodRPROJointGetLinearPlasticDeformationEnable(const QodBaseConstraint* J);
void QodRPROJointSetAngularPlasticDeformationEnable(QodBaseConstraint* J, QoBool on);
QoBool QodRPROJointGetAngularPlasticDeformationEnable(const QodBaseConstraint* J);
void QodRPROJointSetPlasticDeformationEnable(QodBaseConstraint* J, QoBool on);
QoBool QodRPROJointGetPlasticDeformationEnable(const QodBaseConstraint* J);

// --- fixed path -------------------------------------------------------------------------

/// A fixed path (9 rows) from w's pool, counted in w, with both velocities 0; null when
/// the pool gives none.
QodBaseConstraint* QodFixedPathCreate(QodWorld* w);
/// Disables an enabled record, clears both velocities, then the common reset.
void QodFixedPathReset(QodBaseConstraint* c);
/// The velocity of attachment 1 (non-zero index) or 0, in that attachment's frame.
void QodFixedPathSetVelocity(QodBaseConstraint* J, unsigned bodyindex, QoReal dx, QoReal dy, QoReal dz);
void QodFixedPathGetVelocity(const QodBaseConstraint* J, unsigned bodyindex, QoReal* velocity);

QOD_API_END

#endif
