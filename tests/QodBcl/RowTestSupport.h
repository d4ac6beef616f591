#ifndef TESTS_QODBCL_ROW_TEST_SUPPORT_H
#define TESTS_QODBCL_ROW_TEST_SUPPORT_H

// Row-cursor storage and rigid poses for the row-builder tests.

#include "QodBody.h"
#include "QodJoints.h"
#include "QodsInputRowFactors.h"

#include <math.h>
#include <random>
#include <string.h>

// The scalar rows and two Jacobian blocks of one constraint, wired into a cursor.
struct RowBuffer {
    QoReal phi[16], v0[16], lower[16], upper[16], xepsilon[16], xgamma[16];
    int32_t flags[16];
    QodsGRow g[6][16];
    QodsGBlock blocks[6];
    QodsInputRowFactors f;

    RowBuffer() { clear(); }
    void clear()
    {
        memset(phi, 0, sizeof phi);
        memset(v0, 0, sizeof v0);
        memset(lower, 0, sizeof lower);
        memset(upper, 0, sizeof upper);
        memset(xepsilon, 0, sizeof xepsilon);
        memset(xgamma, 0, sizeof xgamma);
        memset(flags, 0, sizeof flags);
        memset(g, 0, sizeof g);
        for (int k = 0; k < 6; ++k) {
            blocks[k] = g[k];
        }
        f = QodsInputRowFactors{phi, v0, lower, upper, xepsilon, xgamma, blocks, flags, 0.0};
    }
};

inline void quatMul(QoReal* r, const QoReal* a, const QoReal* b)
{
    QoReal t[4] = {
        a[0] * b[0] - a[1] * b[1] - a[2] * b[2] - a[3] * b[3], a[0] * b[1] + a[1] * b[0] + a[2] * b[3] - a[3] * b[2],
        a[0] * b[2] - a[1] * b[3] + a[2] * b[0] + a[3] * b[1], a[0] * b[3] + a[1] * b[2] - a[2] * b[1] + a[3] * b[0]};
    memcpy(r, t, sizeof t);
}

inline void quatRotate(QoReal* r, const QoReal* q, const QoReal* v)
{
    QoReal p[4] = {0.0, v[0], v[1], v[2]}, c[4] = {q[0], -q[1], -q[2], -q[3]}, t[4];
    quatMul(t, q, p);
    quatMul(t, t, c);
    r[0] = t[1];
    r[1] = t[2];
    r[2] = t[3];
}

// q <- exp(h w / 2) q: the orientation after turning at the world angular velocity w for h.
inline void quatTurn(QoReal* q, const QoReal* w, QoReal h)
{
    const QoReal n = sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    if (n == 0.0) {
        return;
    }
    const QoReal s = sin(0.5 * n * h) / n;
    const QoReal e[4] = {cos(0.5 * n * h), w[0] * s, w[1] * s, w[2] * s};
    quatMul(q, e, q);
}

inline void randomUnitQuat(std::mt19937& rng, QoReal* q)
{
    std::normal_distribution<QoReal> g(0.0, 1.0);
    QoReal n = 0.0;
    for (int i = 0; i < 4; ++i) {
        q[i] = g(rng);
        n += q[i] * q[i];
    }
    n = sqrt(n);
    for (int i = 0; i < 4; ++i) {
        q[i] /= n;
    }
}

inline void randomVector(std::mt19937& rng, QoReal* v, QoReal scale)
{
    std::uniform_real_distribution<QoReal> u(-scale, scale);
    for (int i = 0; i < 3; ++i) {
        v[i] = u(rng);
    }
}

// Two bodies (orientation, centre of mass, velocities) with an attachment frame each
// (orientation and origin in the body's frame).
struct TwoBodyPose {
    QoVector4 qb[2], qa[2];
    QoReal c[2][3], a[2][3];
    QoReal v[2][3], w[2][3];

    void randomise(std::mt19937& rng)
    {
        for (int k = 0; k < 2; ++k) {
            randomUnitQuat(rng, qb[k]);
            randomUnitQuat(rng, qa[k]);
            randomVector(rng, c[k], 1.0);
            randomVector(rng, a[k], 0.7);
            randomVector(rng, v[k], 1.0);
            randomVector(rng, w[k], 1.0);
        }
    }

    // The pose after moving at the velocities for the time h.
    TwoBodyPose advanced(QoReal h) const
    {
        TwoBodyPose r = *this;
        for (int k = 0; k < 2; ++k) {
            quatTurn(r.qb[k], w[k], h);
            for (int i = 0; i < 3; ++i) {
                r.c[k][i] += h * v[k][i];
            }
        }
        return r;
    }

    // World attachment frames, lever arms and the origin separation.
    void frames(QoMatrix4* W, QoVector3* p, QoReal* d01) const
    {
        for (int k = 0; k < 2; ++k) {
            QoVector4 q;
            quatMul(q, qb[k], qa[k]);
            for (int i = 0; i < 3; ++i) {
                const QoReal e[3] = {i == 0 ? 1.0 : 0.0, i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0};
                quatRotate(W[k][i], q, e);
                W[k][i][3] = 0.0;
            }
            quatRotate(p[k], qb[k], a[k]);
            for (int i = 0; i < 3; ++i) {
                W[k][3][i] = c[k][i] + p[k][i];
            }
            W[k][3][3] = 1.0;
        }
        for (int i = 0; i < 3; ++i) {
            d01[i] = W[0][3][i] - W[1][3][i];
        }
    }

    // J.v of one row over both bodies' blocks.
    QoReal rate(const QodsGBlock* G, int row) const
    {
        QoReal s = 0.0;
        for (int k = 0; k < 2; ++k) {
            for (int i = 0; i < 3; ++i) {
                s += G[k][row][i] * v[k][i] + G[k][row][3 + i] * w[k][i];
            }
        }
        return s;
    }
};

// A seeded random pose.
inline TwoBodyPose randomPose(unsigned seed)
{
    std::mt19937 rng(seed);
    TwoBodyPose pose;
    pose.randomise(rng);
    return pose;
}

// Transform of an orientation and an origin: rows 0 to 2 the turned axes, row 3 the origin.
inline void poseTM(QoMatrix4 m, const QoReal* q, const QoReal* origin)
{
    for (int i = 0; i < 3; ++i) {
        const QoReal e[3] = {i == 0 ? 1.0 : 0.0, i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0};
        quatRotate(m[i], q, e);
        m[i][3] = 0.0;
        m[3][i] = origin[i];
    }
    m[3][3] = 1.0;
}

// A two-body hinge record whose row header reaches the bodies of a pose: the
// attachment frames, transforms, quaternions and velocities. Its one limit is the
// hinge angle about x of frame 0.
struct PoseConstraint {
    QodHinge hinge{};
    QodBody bodies[2]{};
    QoMatrix4 tm[2];
    QoVector4 q[2];
    QoReal velocity[2][8];

    explicit PoseConstraint(const TwoBodyPose& pose)
    {
        QodcConstraintHeader& h = hinge.bclHinge.head;
        h.n_bodies = 2;
        hinge.head.body[0] = &bodies[0];
        hinge.head.body[1] = &bodies[1];
        hinge.head.iNumLimits = 1;
        QodLimitReset(&hinge.bclHinge.limit);
        hinge.bclHinge.limit.type = kQodLimitTypeAngular;
        for (int k = 0; k < 2; ++k) {
            poseTM(h.ref[k], pose.qa[k], pose.a[k]);
            poseTM(tm[k], pose.qb[k], pose.c[k]);
            memcpy(q[k], pose.qb[k], sizeof(QoVector4));
            for (int i = 0; i < 3; ++i) {
                velocity[k][i] = pose.v[k][i];
                velocity[k][4 + i] = pose.w[k][i];
            }
            velocity[k][3] = velocity[k][7] = 0.0;
            h.r[k] = tm[k];
            h.q[k] = q[k];
            h.velocity[k] = velocity[k];
        }
    }
    QodcConstraintHeader* head() { return &hinge.bclHinge.head; }
    QodBaseConstraint* base() { return reinterpret_cast<QodBaseConstraint*>(&hinge); }
    QodcLimit* limit() { return &hinge.bclHinge.limit; }
};

#endif
