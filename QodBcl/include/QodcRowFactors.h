#ifndef QODC_ROW_FACTORS_H
#define QODC_ROW_FACTORS_H
/// Step-wide row parameters and the limit readers used by the constraint API.

#include "QoTypes.h"

struct QodcConstraintHeader;
struct QodcLimit;
struct QodBaseConstraint;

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
    QoReal diag[4];              ///< smallest softness: linear position, angular position, linear velocity, angular velocity rows
    QoReal rhs[4];               ///< correction fraction of the position rows (entries 2 and 3 unused)
};

/// Derives the per-step softness of the four row classes for the step h; the other
/// arguments are accepted and have no effect.
void QodcUpdateConstraintParameters(QodcConstraintParameters* p, int group, QoReal max_mass, QoReal max_inertia,
                                    QoReal freq_max, QoReal h);
/// Stores the compliances with critical dampings of the given half life (in steps) and
/// the matching kinetic losses; a time step of 0 counts as 1/60.
void QodcSetCriticalConstraintParameters(QodcConstraintParameters* p, QoReal linear_compliance,
                                         QoReal angular_compliance, QoReal time_step, QoReal half_life);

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

#endif
