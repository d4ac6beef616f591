/*
 * Builds the contact points of two cylinders by clipping a few straight segments of each against
 * the other, and supplies the function and gradient that CylRimToRim minimises for two end rims.
 * Each cylinder is reduced to segments placed by a perp/para direction pair, clipped in the frame
 * of the other one, and given one integer tag per point. Points and tags are written in step, so
 * both output arrays must have room for 24 entries when both cylinders are clipped.
 */
#include "QocCylinderFootprint.h"

#include "QocCylinderPairs.h"
#include "math/QocSegmentClip.h"

// QocCylinderCylinderIntersect tests for tag 1 to find the points of cylinder 2 inside cylinder 1,
// which it then moves onto cylinder 1's surface. An uncut side line end of cylinder 1 gets 0, and
// a cut end of either gets -1.
int planeHit1 = 1;
int cylHit1 = -1;
int planeHit2 = 0;
int cylHit2 = -1;

// Half the squared distance between the rim points at angles theta[0] and theta[1], without the
// constant (|disp|² + R1² + R2²) / 2. The minimising angles are unchanged, but the value may be
// negative and is not a distance.
lsReal IxCylinderCylinderData::EndCapMin(const lsReal* theta)
{
    const lsReal c1 = cos(theta[0]), s1 = sin(theta[0]);
    const lsReal c2 = cos(theta[1]), s2 = sin(theta[1]);
    return cylR2 * (dispDotX2 * c2 + dispDotY2 * s2) - cylR1 * (dispDotX1 * c1 + dispDotY1 * s1) -
           cylR1 * cylR2 * (c1 * c2 * X1DotX2 + c1 * s2 * X1DotY2 + s1 * c2 * Y1DotX2 + s1 * s2 * Y1DotY2);
}

// The exact partial derivatives of EndCapMin; a change to one must be matched in the other.
void IxCylinderCylinderData::EndCapMinGrad(lsReal* grad, const lsReal* theta)
{
    const lsReal c1 = cos(theta[0]), s1 = sin(theta[0]);
    const lsReal c2 = cos(theta[1]), s2 = sin(theta[1]);
    const lsReal rr = cylR1 * cylR2;
    grad[0] = -cylR1 * (c1 * dispDotY1 - s1 * dispDotX1) -
              rr * (c1 * c2 * Y1DotX2 + c1 * s2 * Y1DotY2 - s1 * c2 * X1DotX2 - s1 * s2 * X1DotY2);
    grad[1] = cylR2 * (c2 * dispDotY2 - s2 * dispDotX2) -
              rr * (c1 * c2 * X1DotY2 + s1 * c2 * Y1DotY2 - c1 * s2 * X1DotX2 - s1 * s2 * Y1DotX2);
}

// atStart means that this end of the segment was not cut, whichever end it is. The cap flag
// belongs to the clipping solid and matters only for a cut end.
int GetSwitchIndex(bool atStart, int hitKind, bool cap, int planeTag, int cylTag)
{
    if (atStart)
        return planeTag;
    if (cap && hitKind == 1)
        return -2;
    return cylTag;
}

// perp becomes the unit part of n square to the axis, and perp, para, axis form a right-handed
// frame. Where n is parallel to the axis, disp takes its place. para is written before axis and
// disp are last read, so it must not alias them.
void CylPerpAndPara(lsVec3& perp, lsVec3& para, const lsVec3& axis, const lsVec3& n, const lsVec3& disp)
{
    const lsReal kParallel = 1e-15;
    para = axis.cross(n);
    if (para.square_norm() < kParallel)
        para = axis.cross(disp);
    if (para.square_norm() < kParallel) {
        // The coordinate axis least aligned with the cylinder's axis (the first on ties), so
        // the cross product never vanishes for a unit axis.
        int i = 0;
        for (int k = 1; k < 3; ++k)
            if (fabs(axis[k]) < fabs(axis[i]))
                i = k;
        // This is axis × e_i: the axis (0, 0, 1) picks i = 0 and gives para (0, 1, 0), hence perp
        // (1, 0, 0).
        para[i] = 0.0;
        para[(i + 1) % 3] = axis[(i + 2) % 3];
        para[(i + 2) % 3] = -axis[(i + 1) % 3];
    }
    para.normalize();
    perp = para.cross(axis);
}

namespace {

/// The six segments of a cylinder: two end-face diameters, then four side lines.
struct CylSegments {
    // Segment k runs from mid − half to mid + half, parameters -1 to 1.
    lsVec3 mid[6];
    lsVec3 half[6];
};

void BuildSegments(CylSegments& s, const lsVec3& c, const lsVec3& a, lsReal R, lsReal H, const lsVec3& perp,
                   const lsVec3& para)
{
    s.mid[0] = c + a * H;
    s.mid[1] = c - a * H;
    // The diameters end where the perp side lines end, so a corner inside the other cylinder can
    // be written twice, with different tags.
    s.half[0] = s.half[1] = perp * R;
    s.mid[2] = c + perp * R;
    s.mid[3] = c - perp * R;
    s.mid[4] = c + para * R;
    s.mid[5] = c - para * R;
    for (int k = 2; k < 6; ++k)
        s.half[k] = a * H;
}

/// Clips one cylinder's segments against the canonical cylinder (R, H) into out; tags go to
/// tags in step. Returns the number of points written (at most 12).
int ClipSegments(lsVec3* out, int* tags, const CylSegments& s, lsReal R, lsReal H, bool cap, int planeTag, int cylTag)
{
    lsVec3* cur = out;
    for (int k = 0; k < 2; ++k)
        AddBoxCylOrCapClippedPoints(cur, s.mid[k], s.half[k], R, H, -1.0, 1.0, cap);
    for (lsVec3* p = out; p < cur; ++p)
        tags[p - out] = -1;
    for (int k = 2; k < 6; ++k) {
        lsReal tIn = -1.0, tOut = 1.0;
        int itype[2] = {-1, -1};
        lsVec3* before = cur;
        AddBoxCylSegmentPoints2(cur, tIn, tOut, s.mid[k], s.half[k], R, H, itype);
        if (cur != before) {
            // The comparison is exact because an uncut end keeps its initial parameter. A side
            // line of cylinder 2 left with -1 to 0.4 gets the tags 1 and -1. Two tags are written
            // per line, so the clip must add its points in pairs.
            tags[before - out] = GetSwitchIndex(tIn == -1.0, itype[0], cap, planeTag, cylTag);
            tags[before - out + 1] = GetSwitchIndex(tOut == 1.0, itype[1], cap, planeTag, cylTag);
        }
    }
    return int(cur - out);
}

} // namespace

void CylCylIntersect(lsVec3*& outList, const lsTransform& tAB, const lsReal& inR1, const lsReal& inHH1,
                     const lsVec3& perp1, const lsVec3& para1, bool doCyl1, const lsReal& inR2, const lsReal& inHH2,
                     const lsVec3& perp2, const lsVec3& para2, bool doCyl2, int* SurfaceIndex, bool cap1, bool cap2)
{
    const lsVec3 X2 = tAB.axis(0), Y2 = tAB.axis(1), N2 = tAB.axis(2), T = tAB.t();
    CylSegments s;
    if (doCyl2) {
        BuildSegments(s, T, N2, inR2, inHH2, perp2, para2);
        const int n = ClipSegments(outList, SurfaceIndex, s, inR1, inHH1, cap1, planeHit1, cylHit1);
        outList += n;
        SurfaceIndex += n;
    }
    if (doCyl1) {
        // Cylinder 1 in cylinder 2's frame; its points are carried back afterwards.
        const auto into2 = [&](const lsVec3& v) { return lsVec3(X2.dot(v), Y2.dot(v), N2.dot(v)); };
        // Cylinder 1's centre is the origin of its own frame, so here it lies at −T turned into
        // cylinder 2's axes.
        const lsVec3 c1 = -into2(T);
        BuildSegments(s, c1, lsVec3(X2[2], Y2[2], N2[2]), inR1, inHH1, into2(perp1), into2(para1));
        lsVec3 local[12];
        const int n = ClipSegments(local, SurfaceIndex, s, inR2, inHH2, cap2, planeHit2, cylHit2);
        for (int k = 0; k < n; ++k)
            *outList++ = X2 * local[k][0] + Y2 * local[k][1] + N2 * local[k][2] + T;
    }
}
