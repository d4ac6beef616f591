#include "QodcRowPrimitives.h"

#include "QoMath.h"
#include "QoVectorKernel.h"
#include "QodBaseConstraint.h"
#include "QodVectorOps.h"
#include "QodcConstraintRowFlags.h"

#include <float.h>
#include <math.h>
#include <string.h>

namespace {

const int kRowKindBits = kQodcLinear | kQodcAngular | kQodcPosition | kQodcVelocity;

void setRowKind(QodsInputRowFactors* f, int row, int kind) { f->flags[row] = (f->flags[row] & ~kRowKindBits) | kind; }

void setPositionFactors(QodsInputRowFactors* f, int row, QoReal phi)
{
    f->phi[row] = phi;
    f->lower[row] = -DBL_MAX;
    f->upper[row] = DBL_MAX;
}

// A linear row along n through lever arms q0 and q1: J0 = [n, q0 x n], J1 = [-n, -(q1 x n)].
// (w x q) . n = w . (q x n), so the angular parts carry the rotation of the lever arms.
void writeLinearRow(QodsGBlock* G, int row, const QoReal* n, const QoReal* q0, const QoReal* q1)
{
    QoReal* j0 = G[0][row];
    QoReal* j1 = G[1][row];
    for (int k = 0; k < 3; ++k) {
        j0[k] = n[k];
        j1[k] = -n[k];
    }
    QoReal a[3];
    QoCross3(a, q0, n);
    j0[3] = a[0];
    j0[4] = a[1];
    j0[5] = a[2];
    QoCross3(a, q1, n);
    j1[3] = -a[0];
    j1[4] = -a[1];
    j1[5] = -a[2];
}

void writeAngularRow(QodsGBlock* G, int row, const QoReal* a0, const QoReal* a1)
{
    for (int k = 0; k < 3; ++k) {
        G[0][row][3 + k] = a0[k];
        G[1][row][3 + k] = a1[k];
    }
}

void clearRow(QodsInputRowFactors* f, QodsGBlock* G, int row)
{
    f->phi[row] = f->v0[row] = f->lower[row] = f->upper[row] = f->xepsilon[row] = f->xgamma[row] = 0.0;
    f->flags[row] = 0;
    memset(G[0][row], 0, sizeof(QodsGRow));
    memset(G[1][row], 0, sizeof(QodsGRow));
}

void moveRow(QodsInputRowFactors* f, QodsGBlock* G, int to, int from)
{
    f->phi[to] = f->phi[from];
    f->v0[to] = f->v0[from];
    f->lower[to] = f->lower[from];
    f->upper[to] = f->upper[from];
    f->xepsilon[to] = f->xepsilon[from];
    f->xgamma[to] = f->xgamma[from];
    f->flags[to] = f->flags[from];
    memcpy(G[0][to], G[0][from], sizeof(QodsGRow));
    memcpy(G[1][to], G[1][from], sizeof(QodsGRow));
}

} // namespace

int QodcSetDot1Constraint(QodsInputRowFactors* f, QodsGBlock* G, int row, const QoReal* r1, const QoReal* r2,
                          int set_factors)
{
    // d/dt (r1 . r2) = w0 . (r1 x r2) + w1 . (r2 x r1).
    QoReal a0[3], a1[3];
    QoCross3(a0, r1, r2);
    QoCross3(a1, r2, r1);
    writeAngularRow(G, row, a0, a1);
    if (set_factors) {
        setPositionFactors(f, row, QoDot3(r1, r2));
    }
    setRowKind(f, row, kQodcAngular | kQodcPosition);
    return 1;
}

int QodcSetDot2Constraint(QodsInputRowFactors* f, QodsGBlock* G, int row, const QoReal* d01, const QoReal* n,
                          const QoVector3* p, int ref_body, int set_factors)
{
    // The normal turns with the reference body: extending that body's lever arm to
    // the other attachment point folds the turning of n into its angular part.
    QoReal q0[3], q1[3];
    for (int k = 0; k < 3; ++k) {
        q0[k] = ref_body ? p[0][k] : p[0][k] - d01[k];
        q1[k] = ref_body ? p[1][k] + d01[k] : p[1][k];
    }
    writeLinearRow(G, row, n, q0, q1);
    if (set_factors) {
        setPositionFactors(f, row, QoDot3(d01, n));
    }
    setRowKind(f, row, kQodcLinear | kQodcPosition);
    return 1;
}

int QodcSetSphericalConstraint(QodsInputRowFactors* f, QodsGBlock* G, int row, const QoMatrix4* w, const QoVector3* p,
                               int linearAxisReferenceBody, int set_factors)
{
    if (linearAxisReferenceBody >= 0) {
        QoReal d01[3];
        for (int k = 0; k < 3; ++k) {
            d01[k] = w[0][3][k] - w[1][3][k];
        }
        for (int i = 0; i < 3; ++i) {
            QodcSetDot2Constraint(f, G, row + i, d01, w[linearAxisReferenceBody][i], p, linearAxisReferenceBody,
                                  set_factors);
        }
        return 3;
    }
    for (int i = 0; i < 3; ++i) {
        const QoReal e[3] = {i == 0 ? 1.0 : 0.0, i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0};
        writeLinearRow(G, row + i, e, p[0], p[1]);
        if (set_factors) {
            setPositionFactors(f, row + i, w[0][3][i] - w[1][3][i]);
        }
        setRowKind(f, row + i, kQodcLinear | kQodcPosition);
    }
    return 3;
}

int QodcSetDistanceConstraint(QodsInputRowFactors* f, QodsGBlock* G, int row, const QoReal* d01, const QoVector3* p,
                              QoReal d0, int set_factors)
{
    QoReal L = sqrt(QoDot3(d01, d01));
    QoReal n[3] = {1.0, 0.0, 0.0};
    if (L > 0.0) {
        for (int k = 0; k < 3; ++k) {
            n[k] = d01[k] / L;
        }
    } else {
        L = 0.0;
    }
    writeLinearRow(G, row, n, p[0], p[1]);
    if (set_factors) {
        setPositionFactors(f, row, L - d0);
    }
    setRowKind(f, row, kQodcLinear | kQodcPosition);
    return 1;
}

int QodcSetAxialConstraint(QodsInputRowFactors* f, QodsGBlock* G, int row, const QoReal* n, int)
{
    const QoReal m[3] = {-n[0], -n[1], -n[2]};
    writeAngularRow(G, row, n, m);
    setRowKind(f, row, kQodcAngular | kQodcPosition);
    return 1;
}

int QodcSetDot1AngleConstraint(QodsInputRowFactors* f, QodsGBlock* G, int row, int ref_body, const QoReal* u,
                               const QoReal* v, const QoVector3* p, const QoReal* d01, int)
{
    // theta = atan2(a, b) with a = v . d01, b = u . d01: d theta = (b da - a db) / (a^2 + b^2),
    // so m = (a u - b v) / (a^2 + b^2) gives m . d(d01) = -d theta. u and v turn with
    // the reference body, which moves the same angle as d01 turning the other way:
    // that body's lever arm is extended by -d01 when it is body 0 and by +d01 when it
    // is body 1.
    const QoReal a = QoDot3(v, d01);
    const QoReal b = QoDot3(u, d01);
    const QoReal s = 1.0 / (a * a + b * b);
    QoReal m[3], q0[3], q1[3];
    for (int k = 0; k < 3; ++k) {
        m[k] = s * (a * u[k] - b * v[k]);
        q0[k] = ref_body ? p[0][k] : p[0][k] - d01[k];
        q1[k] = ref_body == 1 ? p[1][k] + d01[k] : p[1][k];
    }
    writeLinearRow(G, row, m, q0, q1);
    setRowKind(f, row, kQodcAngular | kQodcPosition);
    return 1;
}

int QodcSetSphericalLock(QodsInputRowFactors* f, QodsGBlock* G, int row, QoReal* const* velocity, const int* use_q,
                         const QoVector4* qatt, QoReal* const* Q0, const QoVector4 qr0, const QoVector3 omega0,
                         QoReal* QR)
{
    QoVector4 q[2];
    for (int k = 0; k < 2; ++k) {
        const bool body = Q0 && Q0[k];
        const bool att = use_q && use_q[k];
        if (body && att) {
            QoQuatMultiply(q[k], Q0[k], qatt[k]);
        } else if (body) {
            memcpy(q[k], Q0[k], sizeof(QoVector4));
        } else if (att) {
            memcpy(q[k], qatt[k], sizeof(QoVector4));
        } else {
            QoQuatIdentity(q[k]);
        }
    }

    QoVector4 qrel, c1, cr0, e;
    QoQuatConjugate(c1, q[1]);
    QoQuatMultiply(qrel, c1, q[0]);
    if (QR) {
        memcpy(QR, qrel, sizeof(QoVector4));
    }
    QoQuatConjugate(cr0, qr0);
    QoQuatMultiply(e, cr0, qrel);

    QoVector4 om = {0.0, omega0[0], omega0[1], omega0[2]}, target;
    QoQuatMultiply(target, cr0, om);
    QoQuatMultiply(target, target, qrel);

    // The error e = conj(qt) q0 with qt = q1 qr0; q0 turning at w0 changes 2 vec(e) at
    // vec(conj(qt) (0, w0) q0), and q1 turning at w1 at the negative of the same map.
    QoVector4 qt, cqt;
    QoQuatMultiply(qt, q[1], qr0);
    QoQuatConjugate(cqt, qt);
    QoReal M[3][3];
    for (int j = 0; j < 3; ++j) {
        QoVector4 ej = {0.0, j == 0 ? 1.0 : 0.0, j == 1 ? 1.0 : 0.0, j == 2 ? 1.0 : 0.0}, col;
        QoQuatMultiply(col, cqt, ej);
        QoQuatMultiply(col, col, q[0]);
        for (int i = 0; i < 3; ++i) {
            M[i][j] = col[1 + i];
        }
    }

    for (int i = 0; i < 3; ++i) {
        const int r = row + i;
        setPositionFactors(f, r, 2.0 * e[1 + i]);
        f->v0[r] = target[1 + i];
        for (int j = 0; j < 3; ++j) {
            if (velocity && velocity[0]) {
                G[0][r][3 + j] = M[i][j];
            }
            if (velocity && velocity[1]) {
                G[1][r][3 + j] = -M[i][j];
            }
        }
        setRowKind(f, r, kQodcAngular | kQodcPosition);
    }
    return 3;
}

int QodcGetConstraintFastSpinBodyID(const QodcConstraintHeader* constraint)
{
    for (int k = 0; k < 2; ++k) {
        if (constraint->b[k] && (constraint->b[k]->flags & kQodsBodyFlagUseFastSpin)) {
            return k;
        }
    }
    return -1;
}

int QodcAdd2AxesOrientationRows(QodcConstraintHeader* head, QodsInputRowFactors* f, QodsGBlock* G, int row,
                                const QoMatrix4* w)
{
    const int fast = QodcGetConstraintFastSpinBodyID(head);
    if (fast == 0) {
        QodcSetDot1Constraint(f, G, row, w[0][0], w[1][1], 1);
        QodcSetDot1Constraint(f, G, row + 1, w[0][0], w[1][2], 1);
        return 2;
    }
    if (fast == 1) {
        QodcSetDot1Constraint(f, G, row, w[0][1], w[1][0], 1);
        QodcSetDot1Constraint(f, G, row + 1, w[0][2], w[1][0], 1);
        return 2;
    }
    // Without fast spin the quaternion error is better conditioned: lock the relative
    // orientation and keep only its rows about y and z, freeing the turn about x.
    const int use_q[2] = {1, 1};
    QoVector4 qatt[2];
    QoQuaternionFromTM(qatt[0], head->ref[0]);
    QoQuaternionFromTM(qatt[1], head->ref[1]);
    const QoVector4 identity = {1.0, 0.0, 0.0, 0.0};
    const QoVector3 still = {0.0, 0.0, 0.0};
    QodcSetSphericalLock(f, G, row, head->velocity, use_q, qatt, head->q, identity, still, nullptr);
    moveRow(f, G, row, row + 1);
    moveRow(f, G, row + 1, row + 2);
    clearRow(f, G, row + 2);
    return 2;
}
