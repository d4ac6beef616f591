#ifndef QODS_BODY_H
#define QODS_BODY_H

#include "QodsExport.h"
QODS_API_BEGIN

/// The solver's view of a rigid body and the body-level numerics of a step: world
/// inertia, momenta, the step's inverse mass matrices (plain and gyroscopically
/// stabilised, with damping), non-inertial torque, accelerations and the explicit
/// integration of velocity, position and orientation.
///
/// All vectors are world-frame and about the centre of mass. A 4-real vector holds
/// x, y, z and a spare fourth real. R is the rotation whose columns are rows 0 to 2
/// of tm, so a body-frame vector v maps to R v in the world.
///
/// List functions take an array of body pointers and its length first and do
/// nothing for a length of 0 or less.

#include "QoTypes.h"

#include <stdint.h>

struct QodsParameters;

/// Bits of QodsBody::flags.
enum QodsBodyFlag {
    kQodsBodyFlagUseFastSpin = 1, ///< the spin about fastSpinAxis is integrated on its own
    kQodsBodyFlagIsConstrained = 2,
    kQodsBodyFlagIsSphericalInertia = 4, ///< inertia replaced by the mean of its principal values
    kQodsBodyIsFrozen = 16,
    kQodsBodyIsKinematic = 32
};

/// Orientation update of body_update_quaternion.
enum QodsRotationModel {
    kQodsRotationExplicit = 1,    ///< q += h/2 (0, w) q, renormalised
    kQodsRotationFinite = 2,      ///< exact rotation by |w| h about w (the library's choice)
    kQodsRotationSemiImplicit = 3 ///< Cayley-like update, renormalised
};

/// The solver's view of a rigid body. Every dynamics body embeds one.
typedef struct _QodsBody {
    int32_t tag;            ///< set by the owner (100 for a live body)
    int32_t len;            ///< byte size of the record, set by the owner
    QoReal invmass;         ///< inverse mass; 0 is an infinite mass
    QoReal linear_damping;  ///< linear damping coefficient
    QoReal angular_damping; ///< angular damping coefficient
    int32_t flags;          ///< QodsBodyFlag bits
    QoVector4 force;        ///< applied force for the coming step
    QoVector4 torque;       ///< applied torque for the coming step
    QoReal _I[3][4];        ///< world inertia tensor; [0][3] the mass
    QoReal _invI[3][4];     ///< world inverse inertia tensor; [0][3] the inverse mass
    QoReal _i0[6][4];       ///< rows 0-2 body-frame inertia ([0][3] inverse mass), rows 3-5 its inverse ([3][3] mass)
    QoReal inverse_massmatrix[3][4]; ///< this step's effective inverse inertia; [0][3] effective inverse mass
    QoVector4 vel;                   ///< linear velocity
    QoVector4 velrot;                ///< angular velocity
    QoVector4 qrot;                  ///< orientation quaternion w, x, y, z
    QoVector4 accel;                 ///< linear acceleration
    QoVector4 accelrot;              ///< angular acceleration
    QoVector4 fastSpinAxis;          ///< fast-spin axis in body coordinates
    QoVector4 linearMomentum;        ///< linear momentum
    QoVector4 angularMomentum;       ///< angular momentum
    QoMatrix4 tm;                    ///< centre-of-mass transform: rows 0-2 body axes in world, row 3 position
    QoVector4 cf;                    ///< constraint force accumulated by the solver
    QoVector4 ct;                    ///< constraint torque accumulated by the solver
    int32_t partition_index;         ///< set by the world
    int32_t user_group;              ///< set by the world
} QodsBody;

/// The effective inverse mass of one body for one step; its layout matches the
/// 3 x 4 QodsBody::inverse_massmatrix.
struct MassMatrix {
    QoReal invI0[3]; ///< row 0 of the effective inverse inertia
    QoReal invmass;  ///< effective inverse mass
    QoReal invI1[3]; ///< row 1
    QoReal spare1;
    QoReal invI2[3]; ///< row 2
    QoReal spare2;
};

/// World inertia _I = R I0 R^T and its inverse, or with spherical (or the body's
/// flag) the mean principal inertia on the diagonal.
void body_update_inertia_tensor(QodsBody** blist, int n, bool spherical);
/// linearMomentum = mass vel, angularMomentum = _I velrot.
void body_update_momentum(QodsBody** blist, int n);
/// The step's inverse mass records from p's scratch pool (aligned to 16), with
/// damping and the gyroscopic term scaled by scale; also writes inverse_massmatrix.
MassMatrix* mass_matrix_build_stabilized_inverse(QodsBody** blist, int nb, const QodsParameters* p, QoReal scale);
/// As above without the gyroscopic term (zeroed records); spherical uses the mean inertia.
MassMatrix* mass_matrix_build_inverse(const QodsParameters* p, QodsBody** blist, int nb, int spherical);
/// Y = beta Y + alpha M^-1 X on 8 reals per body (linear, spare, angular, spare; spares untouched).
void mass_matrix_mv(int nb, QoReal alpha, const MassMatrix* m, const QoReal* X, QoReal beta, QoReal* Y);
/// Adds scale (angularMomentum x velrot), the non-inertial term of Euler's equations, to each torque.
void add_non_inertial_forces(QodsBody** blist, int n, QoReal scale);
/// accel and accelrot from the applied and constraint forces through inverse_massmatrix.
void body_update_accelerations(QodsBody** blist, int n);
/// vel and velrot = W (momentum) + h acceleration, W the step's inverse mass matrix.
void body_update_velocity(QodsBody** blist, int n, QoReal h);
/// Moves the position (row 3 of tm) by h vel.
void body_update_position(QodsBody** blist, int n, QoReal h);
/// Turns qrot by velrot over h with the given QodsRotationModel; any other method is a fatal error.
void body_update_quaternion(QodsBody** blist, int n, QoReal h, int method);
/// Rows 0 to 2 of tm from qrot, which need not be of unit length.
void body_update_rotation(QodsBody** blist, int n);
/// Integrates one body: velocity, position, finite rotation, then the axes of tm.
void body_integrate(QodsBody* B, QoReal h);
/// The published name of body_integrate.
void QodsBodyIntegrate(QodsBody* B, QoReal h);
/// Advances q in place by the angular velocity w over h.
void quat_finite_rotation(QoReal* q, const QoReal* w, QoReal h);
/// Copies stride reals from byte offset of each body to consecutive places of x.
void body_gather_vector(QoReal* x, const QodsBody** blist, int n, int offset, int stride);
/// Copies consecutive reals of x to stride reals at byte offset of each body.
void body_scatter_vector(QodsBody** blist, int n, QoReal* x, int offset, int stride);

QODS_API_END

#endif
