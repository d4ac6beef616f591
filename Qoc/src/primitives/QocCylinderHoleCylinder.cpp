#include "QocCylinderHoleCylinder.h"

#include <math.h>

#include "QocCylinder.h"
#include "QocCylinderHole.h"
#include "QocHolePairs.h"
#include "primitives/QocCavityPairs.h"

static const QoReal kStep = 0.3490658503988659; // 20 degrees
static const int kProbes = 25;

int FindHPoint2(const QoReal& p, const QoReal& u, const QoReal& v, QoReal r, QoReal target, QoReal tolerance,
                QoReal angles[2])
{
    const auto height = [&](QoReal x) { return p + r * u * sin(x) + r * v * cos(x); };
    int found = 0;
    bool crossed = false; // some probe lay past the target, on the side away from 0
    QoReal x = 0.0, last = 0.0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        QoReal candidate = x;
        QoReal best = fabs(height(x) - target), previous = best;
        QoReal step = kStep;
        bool reversed = false;
        x += step;
        for (int k = 0; k < kProbes; ++k) {
            const QoReal f = height(x);
            if ((target > 0.0 && f > target) || (target < 0.0 && f < target))
                crossed = true;
            const QoReal error = fabs(f - target);
            if (error < best) {
                best = error;
                candidate = x;
            }
            // Walking away from the target: turn back, and from the second turn on halve the step.
            if (error > previous) {
                step *= reversed ? -0.5 : -1.0;
                reversed = true;
            }
            previous = error;
            last = x;
            x += step;
        }
        if (best < tolerance)
            angles[found++] = candidate;
        x = last + M_PI; // the second try starts half a turn past the first one's last probe
    }
    if (!crossed)
        return 0;
    if (found == 2) {
        for (int i = 0; i < 2; ++i)
            if (angles[i] < 0.0)
                angles[i] = fmod(angles[i], 2.0 * M_PI) + 2.0 * M_PI;
        return fabs(angles[0] - angles[1]) >= 0.01 ? 2 : 1;
    }
    return found;
}

// ---------------------------------------------------------------------------
// Cylinder in a cylinder hole

namespace {

/// The rim circle of one end of the inner cylinder, in the hole's frame.
struct EndRim {
    lsVec3 centre, bx, by;
    lsReal r;
    lsVec3 at(lsReal s, lsReal c) const { return centre + (bx * s + by * c) * r; }
    lsVec3 at(lsReal t) const { return at(sin(t), cos(t)); }
};

/// The rim point farthest from the hole's axis: two searches of 25 probes, the second (from
/// half a turn past the first's last probe) used when the first's point lies past an end plane.
lsVec3 FindFurthestPoint(const EndRim& rim, lsReal H)
{
    const auto negRad2 = [&](lsReal s, lsReal c) { return -qochole::rad2(rim.at(s, c)); };
    const QocAngleSearch first = qocSearchAngle(negRad2, 0.0, qochole::kStep20, 25);
    const lsVec3 q = rim.at(first.best);
    if (fabs(q.z()) < H)
        return q;
    return rim.at(qocSearchAngle(negRad2, first.last + qochole::kPi, qochole::kStep20, 25).best);
}

/// Where the rim meets the wall's radius, searched from start and from half a turn past it:
/// true with the point of the first search that ends between the end planes.
bool FindRadialPointWithStart(const EndRim& rim, lsReal R, lsReal H, lsReal start, lsVec3& out)
{
    const auto miss = [&](lsReal s, lsReal c) { return fabs(R * R - qochole::rad2(rim.at(s, c))); };
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QocAngleSearch s = qocSearchAngle(miss, start + attempt * qochole::kPi, qochole::kStep10, 30);
        out = rim.at(s.best);
        if (fabs(out.z()) < H)
            return true;
    }
    return false;
}

} // namespace

int QocCylinderHoleCylinderIntersect(QocModelPair* p, QocIntersectResult* result)
{
    qocpair::clearCounts(result);
    QocGeometryID holeG = QocModelGetGeometry(p->model1), cyl = QocModelGetGeometry(p->model2);
    const lsReal R = QocCylinderHoleGetRadius(holeG), H = QocCylinderHoleGetHalfHeight(holeG);
    const QoU32 flags = QocCylinderHoleGetFlags(holeG);
    const lsReal r = QocCylinderGetRadius(cyl), h = QocCylinderGetHalfHeight(cyl);
    const lsTransform& tA = lsTransformFrom(QocModelGetTransformPtr(p->model1));
    const lsTransform rel = qocpair::placement(p);
    const lsReal sizes[4] = {r, h, R, H};
    if (!qocpair::allFinite(rel, sizes, 4) || !qocpair::allFinite(tA, sizes, 0))
        return 0;
    const qochole::AxialPlacement a = qochole::axialPlacement(rel);
    if (qochole::axialRejected(a, r, h, R, H))
        return 0;

    const lsReal R2 = R * R;
    const bool upward = a.u.z() > 0.0;
    const lsVec3 pcyl[2] = {upward ? a.c + a.u * h : a.c - a.u * h, upward ? a.c - a.u * h : a.c + a.u * h};
    const bool faceOn[2] = {!FaceIsOff(flags, 0), !FaceIsOff(flags, 1)};
    if (fabs(a.u.z()) < 0.1 && pcyl[0].z() * pcyl[1].z() > 0.0 && fabs(pcyl[0].z()) > H && fabs(pcyl[1].z()) > H &&
        qochole::rad2(pcyl[0]) > R2 && qochole::rad2(pcyl[1]) > R2)
        return 0;

    QocContact buffer[16];
    QocContactCursor cursor{buffer, buffer + 16};
    if (a.parallel && qochole::rad(a.c) + r < R) {
        // Upright and clear of the wall: only the end faces can hold it.
        if (faceOn[0] || faceOn[1])
            qochole::parallelFaceContacts(a, r, h, H, flags, 1, cursor);
        qochole::finish(buffer, (int)(cursor.next - buffer), tA, true, true, false, result);
        return 1;
    }

    // End rims against the present end faces: the rims' highest points r'·w above their
    // centres, the lowest below; the second end is tried only after the first touched.
    const lsReal rw = a.w.z() > 0.0 ? r : -r;
    const lsReal reach2 = 1.05 * 1.05 * R2;
    const auto tryFace = [&](const lsVec3& P, bool touches, const lsVec3& n, lsReal separation) {
        if (!touches || !(qochole::rad2(P) < reach2))
            return false;
        return qochole::add(cursor, P, n, separation, 1);
    };
    const lsVec3 zUp(0.0, 0.0, 1.0), zDown(0.0, 0.0, -1.0);
    if (faceOn[0]) {
        if (a.c.z() > H) {
            const lsVec3 P1 = pcyl[1] - a.w * rw, P2 = pcyl[0] - a.w * rw;
            if (tryFace(P1, P1.z() - H < 0.0, zDown, P1.z() - H))
                tryFace(P2, P2.z() - H < 0.0, zDown, P2.z() - H);
        } else {
            const lsVec3 P1 = pcyl[0] + a.w * rw, P2 = pcyl[1] + a.w * rw;
            if (tryFace(P1, P1.z() > H, zUp, H - P1.z()))
                tryFace(P2, P2.z() > H, zUp, H - P2.z());
        }
    }
    if (faceOn[1]) {
        if (a.c.z() >= -H) {
            const lsVec3 P1 = pcyl[1] - a.w * rw, P2 = pcyl[0] - a.w * rw;
            if (tryFace(P1, P1.z() < -H, zDown, P1.z() + H))
                tryFace(P2, P2.z() < -H, zDown, P2.z() + H);
        } else {
            const lsVec3 P1 = pcyl[0] + a.w * rw, P2 = pcyl[1] + a.w * rw;
            if (tryFace(P1, -P1.z() - H < 0.0, zUp, -P1.z() - H))
                tryFace(P2, -P2.z() - H < 0.0, zUp, -P2.z() - H);
        }
    }

    // End rims against the wall.
    const lsReal spread = r * qochole::hypot2(a.bx.x() + a.by.x(), a.bx.y() + a.by.y());
    for (int i = 0; i < 2; ++i) {
        if (!(qochole::rad(pcyl[i]) - spread < R && fabs(pcyl[i].z()) < H + r))
            continue;
        const EndRim rim{pcyl[i], a.bx, a.by, r};
        const lsVec3 Q = FindFurthestPoint(rim, H);
        const lsReal q2 = qochole::rad2(Q);
        if (!(q2 > R2))
            continue;
        const int side = Q.z() > 0.0 ? 0 : 1;
        if (fabs(Q.z()) <= H || faceOn[side]) {
            const lsReal rhoQ = sqrt(q2), sepR = R - rhoQ;
            // Nearer an open end plane than the wall: it leaves through the opening, and the
            // open-end searches below take it.
            const bool leaving = fabs(sepR) >= 0.01 * H && ((!faceOn[0] && Q.z() > 0.0 && H - Q.z() < -sepR) ||
                                                            (!faceOn[1] && Q.z() < 0.0 && H + Q.z() < -sepR));
            if (!leaving && fabs(Q.z()) < H && (a.c.z() <= H || !faceOn[0]) && (a.c.z() >= -H || !faceOn[1]))
                LocalAddHorizontalContact(Q, R, rhoQ, cursor, 1);
        }
        const bool beyondOpen = (Q.z() > H && !faceOn[0]) || (Q.z() < -H && !faceOn[1]);
        if (!beyondOpen || !(fabs(a.u.z()) > 0.05))
            continue;
        const lsReal target = Q.z() > H ? H : -H;
        QoReal angles[2];
        const int n = FindHPoint2(pcyl[i].z(), a.bx.z(), a.by.z(), r, target, 0.01 * H, angles);
        for (int k = 0; k < n; ++k) {
            const lsVec3 Qp = rim.at(angles[k]);
            const lsReal rhoP = qochole::rad(Qp);
            if (!(rhoP > R))
                continue;
            const lsVec3 radialN(Qp.x() / rhoP, Qp.y() / rhoP, 0.0);
            lsVec3 Qpp;
            if (FindRadialPointWithStart(rim, R, H, angles[k], Qpp)) {
                const lsReal exitSep = fabs(Qpp.z()) - H;
                if (exitSep > R - rhoP)
                    qochole::add(cursor, Qpp, Qpp.z() > 0.0 ? zDown : zUp, exitSep, 1);
                else
                    qochole::add(cursor, Qp, radialN, R - rhoP, 1);
            } else if (IsPointInHole(pcyl[i], H, R2)) {
                qochole::add(cursor, Qp, radialN, R - rhoP, 1);
            }
        }
    }

    qochole::openEndRimContacts(a, r, h, R, H, flags, cursor);
    qochole::finish(buffer, (int)(cursor.next - buffer), tA, true, true, false, result);
    return 1;
}

QoBool QocCylinderHoleCylinderRegisterInteraction()
{
    return qochole::registerHolePair(QocCylinderHoleGetTypeId(), QocCylinderGetTypeId(),
                                     QocCylinderHoleCylinderIntersect);
}
