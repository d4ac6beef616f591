#ifndef QODC_ROW_FACTORS_H
#define QODC_ROW_FACTORS_H

#include "QodcExport.h"
QODC_API_BEGIN

/// What a row means: how a lock, a spring, a motor or a limit stop becomes a target
/// velocity, force bounds and softness; whether a limit needs a row; how a limit's
/// coordinate and velocity are measured; the friction rows of a constraint; and the
/// step-wide row parameters. Also the limit readers used by the constraint API.
///
/// Softness of a row from a compliance c and a damping d over the step h: gamma = 0
/// when d is exactly DBL_MAX (a row without position correction), else
/// 1 / (1 + c d / h); epsilon = c gamma / h^2. A rigid row (c = 0) has epsilon 0.
///
/// The factor functions write one row of the cursor, at a row index relative to the
/// constraint's first row.

#include "QoTypes.h"
#include "QodcConstraintRowFlags.h"
#include "QodsInputRowFactors.h"

struct QodcConstraintHeader;
struct QodcLimit;
struct QodBaseConstraint;
namespace Bk {
class BkConstraintFriction;
}

/// Step-wide row parameters, one per world and one per grouping.
struct QodcConstraintParameters {
    QoReal stepsize;             ///< time step
    QoReal linear_compliance;    ///< default compliance of linear rows
    QoReal angular_compliance;   ///< default compliance of angular rows
    QoReal linear_damping;       ///< default damping of linear rows
    QoReal angular_damping;      ///< default damping of angular rows
    QoReal linear_kinetic_loss;  ///< default loss of linear velocity rows
    QoReal angular_kinetic_loss; ///< default loss of angular velocity rows
    QoReal h_inv;                ///< 1 / stepsize
    QoReal h_inv_2;              ///< h_inv squared
    QoReal diag[4]; ///< smallest softness: linear position, angular position, linear velocity, angular velocity rows
    QoReal rhs[4];  ///< correction fraction of the position rows (entries 2 and 3 unused)
};

/// Derives the per-step softness of the four row classes for the step h; the other
/// arguments are accepted and have no effect.
void QodcUpdateConstraintParameters(QodcConstraintParameters* p, int group, QoReal max_mass, QoReal max_inertia,
                                    QoReal freq_max, QoReal h);
/// Stores the compliances with critical dampings of the given half life (in steps) and
/// the matching kinetic losses; a time step of 0 counts as 1/60.
void QodcSetCriticalConstraintParameters(QodcConstraintParameters* p, QoReal linear_compliance,
                                         QoReal angular_compliance, QoReal time_step, QoReal half_life);

/// epsilon and gamma of a row of the given compliance and damping for the step of params.
void QodcComputeSoftness(const QodcConstraintParameters* params, QoReal compliance, QoReal damping, QoReal* epsilon,
                         QoReal* gamma);

// --- softness and bounds ----------------------------------------------------------------

/// The lock row of a limit: holds the coordinate at lock_position moving at lock_velocity.
void QodcSetRowFactorsToLock(QodsInputRowFactors* factors, const QodcConstraintParameters* params, int iRow,
                             const QodcLimit* limit);
/// A spring row of the given softness and bounds whose error is stretch; v0 is left alone.
void QodcSetRowFactorsToSpring(QodsInputRowFactors* factors, const QodcConstraintParameters* params, int iRow,
                               QoReal compliance, QoReal damping, QoReal stretch, QoReal minForce, QoReal maxForce);
/// The motor row of a limit: a velocity row at the motor's speed, slowed near an
/// enforced stop so that one step does not carry the coordinate through it.
void QodcSetRowFactorsToMotor(QodsInputRowFactors* factors, const QodcConstraintParameters* params, int iRow,
                              const QodcLimit* limit);
/// The stop row of an exceeded limit, with restitution and, when motorised, the
/// motor's bound on the side away from the stop. A stop of negative compliance is
/// disabled: its row gets zero bounds.
void QodcSetRowFactorsToLimitBounce(QodsInputRowFactors* factors, const QodcConstraintParameters* params, int RowIndex,
                                    const QodcLimit* limit);
/// As QodcSetRowFactorsToLimitBounce with the stop's softness taken in parallel with
/// the lock spring, and without the motor.
void QodcSetRowFactorsToLimitBounce2(QodsInputRowFactors* factors, const QodcConstraintParameters* params, int RowIndex,
                                     const QodcLimit* limit);
/// Writes lower, upper and v0 of the row; returns 0.
int QodcSetDriver(QodsInputRowFactors* factors, int row, QoReal lower, QoReal upper, QoReal v0);
/// Records the row as the limit's lastStepRow and writes its stop, lock or motor
/// factors (nothing for a free coordinate inside its stops); returns 0.
int QodcLimitSetDriver(QodsInputRowFactors* factors, const QodcConstraintParameters* params, int row, QodcLimit* limit);

// --- limit state ------------------------------------------------------------------------

/// Sets overshoot (0 inside the stops, within 1e-14) and returns whether a stop row
/// is needed: with a motor running, only when it drives further out.
QoBool QodcGetAxisOvershoot(QodcLimit* limit);
/// Turns a motor that reached its lock position into a lock, moves the limit between
/// active and exceeded, and returns whether the coordinate needs a row.
QoBool QodcLimitUpdateControlState(QodcLimit* limit);
/// Measures a linear coordinate along row coord of w[bodyRef] (position from d01,
/// velocity from the bodies) and returns QodcGetAxisOvershoot.
QoBool QodcUpdateLinearLimit(QodcConstraintHeader* c, const QodcConstraintParameters* params, QodcLimit* limit,
                             const QoMatrix4* w, const QoVector3* p, const QoReal* d01);
/// Measures an angular coordinate's velocity about row coord of w[bodyRef] and
/// updates its overshoot; the angle is measured beforehand.
void QodcUpdateRotationalLimit(QodcConstraintHeader* c, const QodcConstraintParameters* params, QodcLimit* limit,
                               const QoMatrix4* w);
/// Measures an orbital coordinate's velocity (the turning of the unit separation r at
/// the given radius) about row coord of w[bodyRef] and updates its overshoot.
void QodcUpdateOrbitalLimit(QodcConstraintHeader* c, const QodcConstraintParameters* params, QodcLimit* limit,
                            const QoMatrix4* w, QoReal radius, const QoReal* r);
/// The limit's angle from the frames, -atan2 in the plane its coord and bodyRef
/// choose, unwrapped against the last value.
void QodcUpdateRotationalPosition(QodcConstraintHeader* c, QodcLimit* limit, const QoMatrix4* w);
/// The limit's angle atan2(x.v, x.u) for given vectors, unwrapped against the last value.
void QodcUpdateRotationalPosition(QodcConstraintHeader* c, QodcLimit* limit, const QoReal* x, const QoReal* u,
                                  const QoReal* v);
/// Relative velocity of the two attachment points along a; a missing body adds nothing.
QoReal QodcGetBodiesRelLinearVelocityAlong(const QodcConstraintHeader* c, const QoReal* along_vector,
                                           const QoVector3* p);
/// Relative angular velocity of body 0 to body 1 about a.
QoReal QodcGetBodiesRelAngularVelocityAbout(const QodcConstraintHeader* c, const QoReal* about_vector);
/// Rate of the orbital angle about a of the unit separation nd01 at the given radius; 0 below 1e-7.
QoReal QodcGetBodiesRelOrbitalVelocityAbout(const QodcConstraintHeader* c, const QoReal* about_vector, QoReal radius,
                                            const QoReal* nd01);

// --- friction rows ----------------------------------------------------------------------

/// Writes one friction row from start_row on for each enabled friction record with a
/// positive force bound (linear records along, angular ones about, the axes of frame
/// mPartRef); returns the number of rows written.
int QodcAddFriction(QodcConstraintHeader* head, QodsInputRowFactors* factors, QodsGBlock* G, int start_row,
                    const QoMatrix4* w, const QoVector3* p, const QodcConstraintParameters* params);
/// As QodcAddFriction, writing no row at or past end_row: the records that find no
/// room (the last ones) get no row this step.
int QodcAddFrictionWithin(QodcConstraintHeader* head, QodsInputRowFactors* factors, QodsGBlock* G, int start_row,
                          int end_row, const QoMatrix4* w, const QoVector3* p, const QodcConstraintParameters* params);
/// The bounds, softness and flags of one friction row; the bound is scaled by the
/// static-friction scale when the record's row of the last step held.
void setFrictionRow(QodcConstraintHeader* head, Bk::BkConstraintFriction* friction, QodsInputRowFactors* factors,
                    const QodcConstraintParameters* params, int iRow);

// --- limit readers of the constraint API ------------------------------------------------

/// The limit's linear coordinate measured now from the attachment frames; stored as `position`.
QoReal QodcConstraintGetLimitLinearPosition(QodcConstraintHeader* head, QodcLimit* limit);
/// The limit's angle measured now from the attachment frames, unwrapped; stored as `position`.
QoReal QodcConstraintGetLimitRotationalPosition(QodcConstraintHeader* head, QodcLimit* limit);
/// The distance between the two attachment points; stored as `position`.
QoReal QodcConstraintGetLimitDistancePosition(QodcConstraintHeader* head, QodcLimit* limit);
/// The angle atan2(x·v, x·u) unwrapped to lie within pi of the previous angle.
QoReal QodcUpdateRotationalPosition(QoReal previous_position, const QoReal* x, const QoReal* u, const QoReal* v);
/// The coordinate's velocity measured now from the bodies; stored as `velocity`.
QoReal QodcConstraintLimitGetCurrentVelocity(QodBaseConstraint* c, int lid);

QODC_API_END

#endif
