#include "QodcRowFactors.h"

#include <math.h>

#include "QoMath.h"
#include "QodBaseConstraint.h"
#include "QodVectorOps.h"
#include "QodcLimit.h"

void QodcUpdateConstraintParameters(QodcConstraintParameters* p, int, QoReal, QoReal, QoReal, QoReal h) {
    p->stepsize = h;
    p->h_inv = 1.0 / h;
    p->h_inv_2 = p->h_inv * p->h_inv;
    p->rhs[0] = 1.0 / (1.0 + p->linear_damping * p->linear_compliance * p->h_inv);
    p->diag[0] = p->linear_compliance * p->rhs[0] * p->h_inv_2;
    p->rhs[1] = 1.0 / (1.0 + p->angular_damping * p->angular_compliance * p->h_inv);
    p->diag[1] = p->angular_compliance * p->rhs[1] * p->h_inv_2;
    p->diag[2] = p->linear_kinetic_loss * p->h_inv;
    p->diag[3] = p->angular_kinetic_loss * p->h_inv;
}

void QodcSetCriticalConstraintParameters(QodcConstraintParameters* p, QoReal linear_compliance,
                                         QoReal angular_compliance, QoReal time_step, QoReal half_life) {
    QoReal h = time_step == 0.0 ? 1.0 / 60.0 : time_step;
    p->linear_compliance = linear_compliance;
    p->angular_compliance = angular_compliance;
    p->linear_damping = linear_compliance == 0.0 ? 0.0 : h * half_life / linear_compliance;
    p->angular_damping = angular_compliance == 0.0 ? 0.0 : h * half_life / angular_compliance;
    p->linear_kinetic_loss = linear_compliance / h;
    p->angular_kinetic_loss = angular_compliance / h;
}

// Shifts the angle by whole turns to within pi of the previous value q, so that a
// coordinate that turns several times keeps counting.
static QoReal unwrapAngle(QoReal q, QoReal angle) {
    const QoReal twoPi = 2.0 * M_PI;
    if (angle > q + M_PI)
        angle += twoPi * (trunc((q + M_PI - angle) / twoPi) - 1.0);
    else if (q > angle + M_PI)
        angle += twoPi * (trunc((q - M_PI - angle) / twoPi) + 1.0);
    return angle;
}

QoReal QodcUpdateRotationalPosition(QoReal q, const QoReal* x, const QoReal* u, const QoReal* v) {
    return unwrapAngle(q, atan2(QodDot3(x, v), QodDot3(x, u)));
}

// World attachment frames of slots 0 and 1 (the slot's frame compounded with its body's
// centre-of-mass transform, or the stored frame for an empty slot) and their lever arms.
struct AttachmentFrames {
    QoMatrix4 W[2];
    QoVector3 p[2];
};

static void attachmentFrames(const QodcConstraintHeader* head, AttachmentFrames* f) {
    for (int i = 0; i < 2; ++i) {
        if (head->r[i]) {
            QoMatrix4TMCompound(f->W[i], head->ref[i], head->r[i]);
            for (int k = 0; k < 3; ++k) f->p[i][k] = f->W[i][3][k] - head->r[i][3][k];
        } else {
            QodCopy4x4(f->W[i], head->ref[i]);
            QodCopy3(f->p[i], f->W[i][3]);
        }
    }
}

QoReal QodcConstraintGetLimitLinearPosition(QodcConstraintHeader* head, QodcLimit* limit) {
    AttachmentFrames f;
    attachmentFrames(head, &f);
    QoVector3 d;
    for (int k = 0; k < 3; ++k) d[k] = f.W[0][3][k] - f.W[1][3][k];
    limit->position = QodDot3(d, f.W[limit->bodyRef][limit->coord]);
    return limit->position;
}

QoReal QodcConstraintGetLimitDistancePosition(QodcConstraintHeader* head, QodcLimit* limit) {
    AttachmentFrames f;
    attachmentFrames(head, &f);
    QoVector3 d;
    for (int k = 0; k < 3; ++k) d[k] = f.W[0][3][k] - f.W[1][3][k];
    limit->position = sqrt(QodDot3(d, d));
    return limit->position;
}

QoReal QodcConstraintGetLimitRotationalPosition(QodcConstraintHeader* head, QodcLimit* limit) {
    static const int cOtherBody[2] = {1, 0};
    static const int cPlaneAxis1[2][3] = {{1, 2, 0}, {2, 0, 1}};
    static const int cPlaneAxis2[2][3] = {{2, 0, 1}, {1, 2, 0}};
    AttachmentFrames f;
    attachmentFrames(head, &f);
    int b = limit->bodyRef, coord = limit->coord;
    limit->previous_position = limit->position;
    if (head->tag == QodcDOUBLEHINGE) {
        static const int c1[3] = {1, 2, 0};
        static const int c2[3] = {2, 0, 1};
        QoVector3 x;
        for (int k = 0; k < 3; ++k) x[k] = f.W[0][3][k] - f.W[1][3][k];
        QoReal l2 = QodDot3(x, x);
        if (l2 > 0.0) {
            QoReal inv = 1.0 / sqrt(l2);
            for (int k = 0; k < 3; ++k) x[k] *= inv;
        } else {
            x[0] = 1.0, x[1] = x[2] = 0.0;
        }
        limit->position =
            QodcUpdateRotationalPosition(limit->previous_position, x, f.W[b][c1[coord]], f.W[b][c2[coord]]);
    } else {
        // The frame form measures the angle of the other frame's axis with the opposite sign.
        const QoReal* x = f.W[cOtherBody[b]][cPlaneAxis1[b][coord]];
        const QoReal* u = f.W[b][cPlaneAxis1[b][coord]];
        const QoReal* v = f.W[b][cPlaneAxis2[b][coord]];
        limit->position = unwrapAngle(limit->previous_position, -atan2(QodDot3(x, v), QodDot3(x, u)));
    }
    return limit->position;
}

QoReal QodcConstraintLimitGetCurrentVelocity(QodBaseConstraint* c, int lid) {
    QodcLimit* limit = QodConstraintGetIndexedLimit(c, lid);
    if (!limit) return 0.0;
    QodcConstraintHeader* head = &c->bclH;
    if (!c->head.body[0] && !c->head.body[1]) return 0.0;
    const QoReal* lin[2] = {head->velocity[0], head->velocity[1]};
    AttachmentFrames f;
    attachmentFrames(head, &f);
    switch (limit->type) {
    case kQodLimitTypeAngular: {
        const QoReal* a = f.W[limit->bodyRef][limit->coord];
        QoReal v = 0.0;
        if (lin[0]) v += QodDot3(lin[0] + 4, a);
        if (lin[1]) v -= QodDot3(lin[1] + 4, a);
        limit->velocity = v;
        return v;
    }
    case kQodLimitTypeDistance: {
        QoVector3 d;
        for (int k = 0; k < 3; ++k) d[k] = f.W[0][3][k] - f.W[1][3][k];
        limit->velocity = 0.0;
        QoReal l2 = QodDot3(d, d);
        if (l2 > 1e-14) {
            QoReal v = 0.0;
            if (lin[0]) v += QodDot3(lin[0], d);
            if (lin[1]) v -= QodDot3(lin[1], d);
            limit->velocity = v / sqrt(l2);
        }
        return limit->velocity;
    }
    case kQodLimitTypeLinear: {
        // Velocity of each attachment point: linear velocity plus angular velocity across the lever arm.
        const QoReal* a = f.W[limit->bodyRef][limit->coord];
        QoReal v = 0.0;
        for (int i = 0; i < 2; ++i) {
            if (!lin[i]) continue;
            QoVector3 wr;
            QodCross3(wr, lin[i] + 4, f.p[i]);
            QoReal along = QodDot3(lin[i], a) + QodDot3(wr, a);
            v += i == 0 ? along : -along;
        }
        limit->velocity = v;
        return v;
    }
    default: return 0.0;
    }
}
