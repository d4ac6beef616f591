#include <math.h>

#include "QoMessage.h"
#include "QoVectorKernel.h"
#include "QodBody.h"
#include "QodCoupled.h"
#include "QodVectorOps.h"

namespace {

// Rest lengths of the line kinds stay in their range; the upper end wins a crossed range.
void clampRestLength(QoReal& distance, QoReal minimum, QoReal maximum)
{
    if (distance > maximum) {
        distance = maximum;
    } else if (minimum > distance) {
        distance = minimum;
    }
}

// The world attachment point and primary axis of slot i.
void attachment(const QodBaseConstraint* c, int i, QoReal* p, QoReal* a)
{
    QodConstraintBodyGetPosition(c, i, p);
    QodConstraintBodyGetAxis(c, i, a);
}

// Velocity of the world point m moving with the solver body; 0 without one.
void pointVelocity(const QodsBody* b, const QoReal* m, QoReal* u)
{
    if (!b) {
        QodZero3(u);
        return;
    }
    const QoReal arm[3] = {m[0] - b->tm[3][0], m[1] - b->tm[3][1], m[2] - b->tm[3][2]};
    QoCross3(u, b->velrot, arm);
    for (int k = 0; k < 3; ++k) {
        u[k] += b->vel[k];
    }
}

// Carries last step's meshing point of one gear to where its body has taken it, stores
// the new meshing point in the body's frame and returns m minus the carried point.
void meshingDisplacement(const QodsBody* b, double* refPos, const QoReal* m, QoReal* delta)
{
    QoReal carried[3];
    if (b) {
        QodTransformPoint3(carried, refPos, b->tm);
        const QoReal rel[3] = {m[0] - b->tm[3][0], m[1] - b->tm[3][1], m[2] - b->tm[3][2]};
        QodRotateRowTransposed3(refPos, rel, b->tm);
    } else {
        QodCopy3(carried, refPos);
        QodCopy3(refPos, m);
    }
    for (int k = 0; k < 3; ++k) {
        delta[k] = m[k] - carried[k];
    }
}

bool rackOrWorm(int type) { return type == kGearLinear || type == kGearWorm; }

// Brings o into [-hp, hp] by whole tooth pitches 2 hp, in one step however far it is.
QoReal wrapIntoPitch(QoReal o, QoReal hp)
{
    if (!(hp > 0.0) || !isfinite(o) || (o >= -hp && o <= hp)) {
        return o;
    }
    const QoReal pitch = 2.0 * hp;
    o -= pitch * floor((o + hp) / pitch);
    if (o > hp) {
        o -= pitch;
    } else if (o < -hp) {
        o += pitch;
    }
    return o;
}

} // namespace

void QodSumDistanceUpdateKinematic(QodBaseConstraint* c, QoReal h)
{
    QodcSumDistance& s = reinterpret_cast<QodSumDistance*>(c)->bclSumDistance;
    s.distance += h * s.differential;
    clampRestLength(s.distance, s.distanceMin, s.distanceMax);
}

void QodContactGearUpdateKinematic(QodBaseConstraint* c, QoReal h)
{
    const QoReal eps = 1e-14;
    QodcContactGear& g = reinterpret_cast<QodContactGear*>(c)->bclContactGear;
    g.inContact = 0;
    QoReal p[2][3], a[2][3];
    for (int i = 0; i < 2; ++i) {
        attachment(c, i, p[i], a[i]);
        QodCopy3(g.pos[i], p[i]);
    }
    QoReal d[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
    if (QoDot3(d, d) < eps) {
        return;
    }

    // The tooth force acts along a rack's or worm's direction, or tangentially between
    // two wheels; gear k sets the tooth pitch.
    QoReal n[3];
    int k = 0;
    int special = -1;
    if (rackOrWorm(g.gearType[0])) {
        QodCopy3(n, a[0]);
        k = 1;
        special = 0;
    } else if (rackOrWorm(g.gearType[1])) {
        for (int i = 0; i < 3; ++i) {
            n[i] = -a[1][i];
        }
        special = 1;
    } else {
        QoCross3(n, d, a[0]);
        if (g.teethCount[0] == 0 && g.teethCount[1] > 1) {
            k = 1;
        }
    }
    const QoReal nLength = QoLength3(n);
    if (nLength < eps) {
        return;
    }
    QoScale3(n, 1.0 / nLength);

    QoReal t[3];
    QoCross3(t, a[k], n);
    if (QoDot3(d, t) < 0.0) {
        QoScale3(t, -1.0);
    }
    const QoReal tLength = QoLength3(t);
    if (tLength < eps) {
        return;
    }
    QoScale3(t, 1.0 / tLength);
    if (QoDot3(d, t) > g.radius[0] + g.radius[1] + 1e-7) {
        return;
    }

    // Pitch points: on a rack the foot of the other centre on the rack line, on a wheel
    // its pitch radius towards the other gear. The meshing point lies between them.
    const QoReal dn = QoDot3(d, n);
    QoReal m[3];
    for (int i = 0; i < 3; ++i) {
        const QoReal c0 = g.gearType[0] == kGearLinear ? dn * n[i] : g.radius[0] * t[i];
        const QoReal c1 = g.gearType[1] == kGearLinear ? -dn * n[i] : -g.radius[1] * t[i];
        m[i] = 0.5 * (p[0][i] + c0 + p[1][i] + c1);
    }

    // The teeth's relative travel along n over the step, once from the velocities (s)
    // and once from the bodies' actual motion (x).
    QoReal u0[3], u1[3], du[3];
    pointVelocity(g.head.b[0], m, u0);
    pointVelocity(g.head.b[1], m, u1);
    for (int i = 0; i < 3; ++i) {
        du[i] = u0[i] - u1[i];
    }
    const QoReal s = QoDot3(du, n) * h;
    QoReal delta0[3], delta1[3], dd[3];
    meshingDisplacement(g.head.b[0], g.ref_pos[0], m, delta0);
    meshingDisplacement(g.head.b[1], g.ref_pos[1], m, delta1);
    for (int i = 0; i < 3; ++i) {
        dd[i] = delta1[i] - delta0[i];
    }
    const QoReal x = QoDot3(dd, n);

    QoReal tip[3] = {m[0] - p[k][0], m[1] - p[k][1], m[2] - p[k][2]};
    const bool toothed = g.teethCount[k] >= 1;
    const QoReal hp = toothed ? M_PI * QoLength3(tip) / g.teethCount[k] : (g.radius[0] + g.radius[1]) * 0.1;

    // A displacement that the velocities do not explain (a body moved by hand, the first
    // step) is not taken as the teeth's travel; the velocities' is used instead.
    const bool worm = special >= 0 && g.gearType[special] == kGearWorm;
    QoReal w[3];
    QoCross3(w, n, t);
    QoReal o = g.offsetPosition;
    if (fabs(o + x) > 10.0 * fabs(s) + 2.0 * hp) {
        o += s;
        if (worm) {
            o += QoDot3(du, w) * h * g.wormTeethTanAngle;
        }
    } else {
        o += x;
        if (worm) {
            o += QoDot3(dd, w) * g.wormTeethTanAngle;
        }
    }
    if (toothed) {
        o = wrapIntoPitch(o, hp);
    }
    g.offsetPosition = o;

    g.inContact = 1;
    QodCopy3(g.fdir, n);
    for (int i = 0; i < 3; ++i) {
        g.pos[0][i] = m[i] + 0.5 * o * n[i];
        g.pos[1][i] = m[i] - 0.5 * o * n[i];
    }
}

// --- double winch --------------------------------------------------------------------------

namespace {

int gLineAttachmentIterations = 5;

} // namespace

void QodDoubleWinchJointSetLineAttachmentIterationCount(int iteration) { gLineAttachmentIterations = iteration; }
int QodDoubleWinchJointGetLineAttachmentIterationCount() { return gLineAttachmentIterations; }

void QodDoubleWinchUpdateLineAttachment(QodBaseConstraint* c)
{
    QodcDoubleWinchJoint& dw = reinterpret_cast<QodDoubleWinchJoint*>(c)->bclDoubleWinchJoint;
    QoReal p[2][3], a[2][3];
    for (int i = 0; i < 2; ++i) {
        attachment(c, i, p[i], a[i]);
        QodCopy3(dw.line_attachment_pos[i], p[i]);
    }
    // Each end sits on its rim where the line, seen from the other end, leaves tangentially;
    // moving one end turns the line, so the two are placed alternately a few times.
    for (int it = 0; it < gLineAttachmentIterations; ++it) {
        QoReal d[3];
        for (int k = 0; k < 3; ++k) {
            d[k] = dw.line_attachment_pos[0][k] - dw.line_attachment_pos[1][k];
        }
        const QoReal dLength = QoLength3(d);
        if (dLength > 0.0) {
            QoScale3(d, 1.0 / dLength);
        } else {
            d[0] = 1.0;
            d[1] = d[2] = 0.0;
        }
        for (int i = 0; i < 2; ++i) {
            QoReal e[3];
            QoCross3(e, a[i], d);
            const QoReal eLength = QoLength3(e);
            if (eLength <= 1e-14) {
                QoWarning(0, "QodDoubleWinchUpdateLineAttachment: cannot update line attachment which are parallel "
                             "to a pulley's rotation axis");
                return;
            }
            for (int k = 0; k < 3; ++k) {
                dw.line_attachment_pos[i][k] = p[i][k] + dw.radius[i] * e[k] / eLength;
            }
        }
    }
}

void QodDoubleWinchUpdateKinematic(QodBaseConstraint* c, QoReal h)
{
    QodDoubleWinchUpdateLineAttachment(c);
    QodcDoubleWinchJoint& dw = reinterpret_cast<QodDoubleWinchJoint*>(c)->bclDoubleWinchJoint;
    QoReal p[2][3], a[2][3];
    for (int i = 0; i < 2; ++i) {
        attachment(c, i, p[i], a[i]);
    }
    QoReal u[3] = {p[0][0] - p[1][0], p[0][1] - p[1][1], p[0][2] - p[1][2]};
    QoReal L = QoDot3(u, u);
    if (L > 0.0) {
        L = sqrt(L);
        QoScale3(u, 1.0 / L);
    } else {
        u[0] = 1.0;
        u[1] = u[2] = 0.0;
        L = 0.0;
    }

    QoReal w0[3] = {0.0, 0.0, 0.0}, w1[3] = {0.0, 0.0, 0.0}, v[3] = {0.0, 0.0, 0.0};
    if (const QodsBody* b0 = dw.head.b[0]) {
        QodCopy3(w0, b0->velrot);
        QodCopy3(v, b0->vel);
    }
    if (const QodsBody* b1 = dw.head.b[1]) {
        for (int k = 0; k < 3; ++k) {
            v[k] -= b1->vel[k];
        }
        QodCopy3(w1, b1->velrot);
    }
    // The line turning as a whole about the pulleys winds both of them.
    if (dw.consider_frame_rotation && fabs(L) > 1e-7 && QoLength3(v) > 1e-7) {
        QoReal turn[3];
        QoCross3(turn, v, u);
        for (int k = 0; k < 3; ++k) {
            w0[k] += turn[k] / L;
            w1[k] += turn[k] / L;
        }
    }

    if (dw.line_count == 0.0) {
        // The strands share out the wound length; without strands there is no share.
        QoWarning(0, "QodDoubleWinchUpdateKinematic: the line count is 0; the rest length is left as it is.\n");
    } else {
        dw.distance +=
            h * (dw.radius[0] * QoDot3(w0, a[0]) + dw.differential - dw.radius[1] * QoDot3(w1, a[1])) / dw.line_count;
    }
    clampRestLength(dw.distance, dw.distanceMin, dw.distanceMax);
}
