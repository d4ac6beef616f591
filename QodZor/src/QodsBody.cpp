/*
 * Carries rigid bodies through one time step: world inertia, momentum, damped inverse mass,
 * accelerations, velocity, position and orientation. The functions pass data on through the body
 * record, so their order matters: body_update_inertia_tensor feeds body_update_momentum, both feed
 * the stabilised inverse, and accelerations and velocities are then taken through the stored
 * inverse. Position and quaternion follow from the new velocity, and the rotation matrix from the
 * quaternion. The inverse is also written as MassMatrix records when the parameters have a memory
 * pool.
 */
#include "QodsBody.h"

#include "QoMath.h"
#include "QoMemoryPool.h"
#include "QoMessage.h"
#include "QodsParameters.h"

#include <math.h>
#include <string.h>

namespace {

bool usesSphericalInertia(const QodsBody* b, bool spherical)
{
    return spherical || (b->flags & kQodsBodyFlagIsSphericalInertia) != 0;
}

QoReal meanPrincipalInertia(const QodsBody* b) { return (b->_i0[0][0] + b->_i0[1][1] + b->_i0[2][2]) / 3; }

// dst = R src R^T with R[i][k] = tm[k][i]: the body axes are the rows of tm.
void rotateTensor(const QoMatrix4 tm, const QoReal (*src)[4], QoReal (*dst)[4])
{
    // The product is made in two steps, and only columns 0 to 2 of dst are written, so column 3 of
    // _I and _invI, which carries the mass, is not disturbed.
    QoReal rs[3][3]; // R src
    for (int i = 0; i < 3; ++i) {
        for (int l = 0; l < 3; ++l) {
            rs[i][l] = tm[0][i] * src[0][l] + tm[1][i] * src[1][l] + tm[2][i] * src[2][l];
        }
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            dst[i][j] = rs[i][0] * tm[0][j] + rs[i][1] * tm[1][j] + rs[i][2] * tm[2][j];
        }
    }
}

// y = A x for the 3 x 3 part of a 3 x 4 matrix.
void multiply3x4(const QoReal (*a)[4], const QoReal* x, QoReal* y)
{
    // y must not overlap x: y[0] is stored while x[0] is still needed for the next rows.
    for (int i = 0; i < 3; ++i) {
        y[i] = a[i][0] * x[0] + a[i][1] * x[1] + a[i][2] * x[2];
    }
}

void cross(const QoReal* a, const QoReal* b, QoReal* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// The damped inverse mass 1 / (m + h c); an infinite mass (invmass 0) gives 0.
QoReal effectiveInverseMass(const QodsBody* b, QoReal h) { return 1 / (1 / b->invmass + h * b->linear_damping); }

// Writes the step's inverse into the record (when there is one) and into the body.
void storeInverse(MassMatrix* record, QodsBody* b, const QoMatrix3 k, QoReal invmass)
{
    for (int i = 0; i < 3; ++i) {
        memcpy(b->inverse_massmatrix[i], k[i], sizeof(QoVector3));
    }
    // Row 0, column 3 carries the inverse mass; updateVelocity and body_update_accelerations read
    // it from there.
    b->inverse_massmatrix[0][3] = invmass;
    if (record) {
        memcpy(record->invI0, k[0], sizeof(QoVector3));
        memcpy(record->invI1, k[1], sizeof(QoVector3));
        memcpy(record->invI2, k[2], sizeof(QoVector3));
        record->invmass = invmass;
    }
}

// Without a pool the result is null, and the builders then store the inverse in the bodies only.
// The block belongs to the pool and is released with it.
MassMatrix* createRecords(const QodsParameters* p, int nb, bool zeroed)
{
    QoMemoryPool* pool = p->memory_pool_handler;
    if (!pool) {
        return nullptr;
    }
    const size_t bytes = static_cast<size_t>(nb) * sizeof(MassMatrix);
    void* block = zeroed ? pool->create_aligned_zeroed(bytes, 16, "inv M") : pool->create_aligned(bytes, 16, "inv M");
    return static_cast<MassMatrix*>(block);
}

void normalize(QoReal* q)
{
    const QoReal n = sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (n > 0) {
        for (int i = 0; i < 4; ++i) {
            q[i] /= n;
        }
    }
}

// out = (0, w) q, the quaternion rate of a world angular velocity (times 2).
void pureProduct(const QoReal* w, const QoReal* q, QoReal* out)
{
    QoReal c[3];
    cross(w, q + 1, c);
    out[0] = -(w[0] * q[1] + w[1] * q[2] + w[2] * q[3]);
    for (int i = 0; i < 3; ++i) {
        out[1 + i] = q[0] * w[i] + c[i];
    }
}

bool validRotationMethod(int method)
{
    return method == kQodsRotationExplicit || method == kQodsRotationFinite || method == kQodsRotationSemiImplicit;
}

// velrot is copied to w and only the copy is reduced by the fast spin, so the body keeps its full
// angular velocity after the step.
void updateQuaternion(QodsBody* b, QoReal h, int method)
{
    QoReal w[3] = {b->velrot[0], b->velrot[1], b->velrot[2]};
    if (b->flags & kQodsBodyFlagUseFastSpin) {
        // The spin about the axis is turned exactly on its own, which keeps a fast
        // wheel accurate; the method below integrates only what is left.
        QoReal a[3];
        for (int i = 0; i < 3; ++i) {
            // The axis is fixed in the body, and tm takes it to world axes. tm must therefore
            // still match qrot here, which is why updateRotation comes after this function.
            a[i] =
                b->tm[0][i] * b->fastSpinAxis[0] + b->tm[1][i] * b->fastSpinAxis[1] + b->tm[2][i] * b->fastSpinAxis[2];
        }
        const QoReal length2 = a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
        if (length2 > 0) {
            const QoReal length = sqrt(length2);
            for (QoReal& e : a) {
                e /= length;
            }
        } else {
            a[0] = 1;
            a[1] = a[2] = 0;
        }
        const QoReal s = w[0] * a[0] + w[1] * a[1] + w[2] * a[2];
        QoQuaternionFiniteRotation(b->qrot, a, h * s);
        for (int i = 0; i < 3; ++i) {
            w[i] -= s * a[i];
        }
    }
    QoReal* q = b->qrot;
    QoReal dq[4];
    switch (method) {
    case kQodsRotationFinite: QoQuaternionFiniteRotation(q, w, h); break;
    case kQodsRotationExplicit:
        pureProduct(w, q, dq);
        for (int i = 0; i < 4; ++i) {
            q[i] += 0.5 * h * dq[i];
        }
        normalize(q);
        break;
    case kQodsRotationSemiImplicit: {
        // A unit q stays a unit one: for |w| = 4 and h = 0.5, r is 0.5 and d is 0.8, so the old q
        // is weighted by 0.6, the product part has length 0.8, and 0.36 + 0.64 = 1. normalize then
        // only removes rounding.
        const QoReal r = sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]) * h / 4;
        const QoReal d = 1 / (1 + r * r);
        pureProduct(w, q, dq);
        for (int i = 0; i < 4; ++i) {
            q[i] = (2 * d - 1) * q[i] + 0.5 * d * h * dq[i];
        }
        normalize(q);
        break;
    }
    default: break;
    }
}

void updateRotation(QodsBody* b)
{
    const QoReal w = b->qrot[0], x = b->qrot[1], y = b->qrot[2], z = b->qrot[3];
    // Dividing by |q|^2 keeps the axes orthonormal for a quaternion of any length.
    const QoReal s = 1 / (w * w + x * x + y * y + z * z);
    // Rows 0 to 2 are the body axes in world coordinates; row 3, the position, is left alone. For
    // q = (1, 0, 0, 1), s is 0.5 and row 0 becomes (0, 1, 0), a quarter turn about z. q must not
    // be all zero, or s is infinite.
    QoMatrix4& tm = b->tm;
    tm[0][0] = (w * w + x * x - y * y - z * z) * s;
    tm[0][1] = 2 * s * (x * y + w * z);
    tm[0][2] = 2 * s * (x * z - w * y);
    tm[1][0] = 2 * s * (x * y - w * z);
    tm[1][1] = (w * w - x * x + y * y - z * z) * s;
    tm[1][2] = 2 * s * (y * z + w * x);
    tm[2][0] = 2 * s * (x * z + w * y);
    tm[2][1] = 2 * s * (y * z - w * x);
    tm[2][2] = (w * w - x * x - y * y + z * z) * s;
}

// Velocities advance from momenta through the step's inverse, so damping and the
// gyroscopic stabilisation act through W: v = W (p + h F_total).
void updateVelocity(QodsBody* b, QoReal h)
{
    // Starts from the stored momenta, not from vel, so body_update_momentum must have run since
    // vel last changed, and accel must come from the same inverse.
    const QoReal invmass = b->inverse_massmatrix[0][3];
    QoReal w[3];
    multiply3x4(b->inverse_massmatrix, b->angularMomentum, w);
    for (int i = 0; i < 3; ++i) {
        b->vel[i] = invmass * b->linearMomentum[i] + h * b->accel[i];
        b->velrot[i] = w[i] + h * b->accelrot[i];
    }
}

void updatePosition(QodsBody* b, QoReal h)
{
    for (int i = 0; i < 3; ++i) {
        b->tm[3][i] += h * b->vel[i];
    }
    b->tm[3][3] = 1;
}

inline QoReal* bodyReals(QodsBody* b, int offset)
{
    return reinterpret_cast<QoReal*>(reinterpret_cast<char*>(b) + offset);
}

} // namespace

void body_update_inertia_tensor(QodsBody** blist, int n, bool spherical)
{
    for (int k = 0; k < n; ++k) {
        QodsBody* b = blist[k];
        if (!usesSphericalInertia(b, spherical)) {
            rotateTensor(b->tm, b->_i0, b->_I);
            // Rows 3 to 5 of _i0 hold the tensor that becomes _invI, so it is turned like the
            // inertia and needs no inversion here.
            rotateTensor(b->tm, b->_i0 + 3, b->_invI);
        } else {
            memset(b->_I, 0, sizeof b->_I);
            memset(b->_invI, 0, sizeof b->_invI);
            const QoReal a = meanPrincipalInertia(b);
            for (int i = 0; i < 3; ++i) {
                b->_I[i][i] = a;
                b->_invI[i][i] = 1 / a;
            }
        }
        // Set after the tensors because the spherical branch clears the whole matrices, column 3
        // included.
        b->_I[0][3] = 1 / b->invmass;
        b->_invI[0][3] = b->invmass;
    }
}

void body_update_momentum(QodsBody** blist, int n)
{
    for (int k = 0; k < n; ++k) {
        QodsBody* b = blist[k];
        const QoReal mass = b->_I[0][3];
        for (int i = 0; i < 3; ++i) {
            b->linearMomentum[i] = mass * b->vel[i];
        }
        multiply3x4(b->_I, b->velrot, b->angularMomentum);
    }
}

// Needs current _I, _invI and angularMomentum, and inverts a full 3 x 3 matrix even for bodies
// flagged spherical.
MassMatrix* mass_matrix_build_stabilized_inverse(QodsBody** blist, int nb, const QodsParameters* p, QoReal scale)
{
    if (nb <= 0) {
        return nullptr;
    }
    MassMatrix* records = createRecords(p, nb, false);
    const QoReal h = p->stepsize;
    for (int k = 0; k < nb; ++k) {
        QodsBody* b = blist[k];
        const QoReal* L = b->angularMomentum;
        // K = I - scale h^2 [L] I^-1 [L] + h c_ang 1. [L] is skew, so the middle
        // term adds scale h^2 [L]^T I^-1 [L] >= 0: a spinning body resists a change
        // of its spin axis within the step, which keeps the implicit step stable.
        const QoReal skew[3][3] = {{0, -L[2], L[1]}, {L[2], 0, -L[0]}, {-L[1], L[0], 0}};
        QoReal left[3][3]; // [L] I^-1
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                left[i][j] = skew[i][0] * b->_invI[0][j] + skew[i][1] * b->_invI[1][j] + skew[i][2] * b->_invI[2][j];
            }
        }
        QoMatrix3 K;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                // For L = (0, 0, 2), _invI the identity, h = 0.1 and scale = 1, gyro is -4 on x
                // and y and 0 on z, so K gains 0.04 across the spin axis and nothing along it.
                const QoReal gyro = left[i][0] * skew[0][j] + left[i][1] * skew[1][j] + left[i][2] * skew[2][j];
                K[i][j] = b->_I[i][j] - scale * h * h * gyro + (i == j ? h * b->angular_damping : 0);
            }
        }
        QoMatrix3Invert(K);
        storeInverse(records ? records + k : nullptr, b, K, effectiveInverseMass(b, h));
    }
    return records;
}

MassMatrix* mass_matrix_build_inverse(const QodsParameters* p, QodsBody** blist, int nb, int spherical)
{
    if (nb <= 0) {
        return nullptr;
    }
    MassMatrix* records = createRecords(p, nb, true);
    const QoReal h = p->stepsize;
    for (int k = 0; k < nb; ++k) {
        QodsBody* b = blist[k];
        QoMatrix3 K;
        if (!usesSphericalInertia(b, spherical != 0)) {
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    K[i][j] = b->_I[i][j] + (i == j ? h * b->angular_damping : 0);
                }
            }
            QoMatrix3Invert(K);
        } else {
            // A diagonal matrix inverts entry by entry: principal moments 1, 2 and 3 have the mean
            // 2, and with h = 0.01 and damping 50 the entries become 1 / 2.5 = 0.4.
            const QoReal a = meanPrincipalInertia(b) + h * b->angular_damping;
            memset(K, 0, sizeof K);
            for (int i = 0; i < 3; ++i) {
                K[i][i] = 1 / a;
            }
        }
        storeInverse(records ? records + k : nullptr, b, K, effectiveInverseMass(b, h));
    }
    return records;
}

void mass_matrix_mv(int nb, QoReal alpha, const MassMatrix* m, const QoReal* X, QoReal beta, QoReal* Y)
{
    for (int k = 0; k < nb; ++k) {
        // Each body takes 8 reals, the linear part in 0 to 2 and the angular part in 4 to 6; slots
        // 3 and 7 of Y are not written. product is complete before y is stored, so X and Y may be
        // the same array.
        const QoReal* x = X + 8 * k;
        QoReal* y = Y + 8 * k;
        const QoReal* rows[3] = {m[k].invI0, m[k].invI1, m[k].invI2};
        QoReal product[6];
        for (int i = 0; i < 3; ++i) {
            product[i] = m[k].invmass * x[i];
            product[3 + i] = rows[i][0] * x[4] + rows[i][1] * x[5] + rows[i][2] * x[6];
        }
        for (int i = 0; i < 3; ++i) {
            // beta 0 overwrites, so stale contents (even NaN) do not leak through.
            y[i] = (beta == 0 ? 0 : beta * y[i]) + alpha * product[i];
            y[4 + i] = (beta == 0 ? 0 : beta * y[4 + i]) + alpha * product[3 + i];
        }
    }
}

void add_non_inertial_forces(QodsBody** blist, int n, QoReal scale)
{
    // Euler's equations I w' = tau - w x (I w): the torque the step adds is L x w.
    for (int k = 0; k < n; ++k) {
        QodsBody* b = blist[k];
        QoReal t[3];
        // Parallel L and w give no torque, as with a spherical tensor. The result is added to
        // torque, so a second call in a step would count it twice, and the accelerations must be
        // computed afterwards.
        cross(b->angularMomentum, b->velrot, t);
        for (int i = 0; i < 3; ++i) {
            b->torque[i] += scale * t[i];
        }
    }
}

void body_update_accelerations(QodsBody** blist, int n)
{
    for (int k = 0; k < n; ++k) {
        QodsBody* b = blist[k];
        const QoReal invmass = b->inverse_massmatrix[0][3];
        QoReal t[3];
        for (int i = 0; i < 3; ++i) {
            // cf and ct collect what jacobian_get_forces adds, so that call must come first for
            // the constraint forces to count.
            b->accel[i] = invmass * (b->force[i] + b->cf[i]);
            t[i] = b->torque[i] + b->ct[i];
        }
        multiply3x4(b->inverse_massmatrix, t, b->accelrot);
    }
}

void body_update_velocity(QodsBody** blist, int n, QoReal h)
{
    for (int k = 0; k < n; ++k) {
        updateVelocity(blist[k], h);
    }
}

void body_update_position(QodsBody** blist, int n, QoReal h)
{
    for (int k = 0; k < n; ++k) {
        updatePosition(blist[k], h);
    }
}

void body_update_quaternion(QodsBody** blist, int n, QoReal h, int method)
{
    if (n <= 0) {
        return;
    }
    // Checked once before the loop, so a bad method changes no body; an empty list returns before
    // the check.
    if (!validRotationMethod(method)) {
        QoFatalError(12, "\n ++ Qods:: body_update_quaternion:: No such method : %d \n++", method);
        return;
    }
    for (int k = 0; k < n; ++k) {
        updateQuaternion(blist[k], h, method);
    }
}

void body_update_rotation(QodsBody** blist, int n)
{
    for (int k = 0; k < n; ++k) {
        updateRotation(blist[k]);
    }
}

void body_integrate(QodsBody* B, QoReal h)
{
    // Semi-implicit Euler: the position moves with the new velocity.
    updateVelocity(B, h);
    updatePosition(B, h);
    // The quaternion step reads the old tm for the fast spin axis, so the matrix is rebuilt last.
    updateQuaternion(B, h, kQodsRotationFinite);
    updateRotation(B);
}

void QodsBodyIntegrate(QodsBody* B, QoReal h) { body_integrate(B, h); }

void quat_finite_rotation(QoReal* q, const QoReal* w, QoReal h) { QoQuaternionFiniteRotation(q, w, h); }

// offset is in bytes from the start of the body, while stride counts reals. stride values are
// copied per body, so padding among them goes along. The const_cast only serves the shared helper:
// nothing is written to the body.
void body_gather_vector(QoReal* x, const QodsBody** blist, int n, int offset, int stride)
{
    for (int k = 0; k < n; ++k) {
        memcpy(x + k * stride, bodyReals(const_cast<QodsBody*>(blist[k]), offset), stride * sizeof(QoReal));
    }
}

void body_scatter_vector(QodsBody** blist, int n, QoReal* x, int offset, int stride)
{
    for (int k = 0; k < n; ++k) {
        memcpy(bodyReals(blist[k], offset), x + k * stride, stride * sizeof(QoReal));
    }
}
