/*
 * Tells whether two oriented boxes are apart by filling one Sat record with B's pose relative to
 * A, then trying separating axes on it until one succeeds. The record is filled by relative, from
 * a pose already in A's frame, or by placed, which carries both boxes through their meshes'
 * transforms and may reject them on their bounding spheres first. The public tests differ in which
 * axes they try, in what order, and in how the radii are widened. Every widening enlarges a
 * radius, so a near touch counts as overlap. The sphere sweep and the point-to-rectangle distance
 * at the end stand alone and use no Sat.
 */
#include "mesh/ObbDisjoint.h"

#include "QoMessage.h"
#include "QocBox.h"

#include <float.h>
#include <math.h>

// Box A sits at the origin of the working frame on its axes; B's axis j has components R[j][i]
// along A's axis i, and its centre lies at T. On each candidate axis L the boxes are apart when
// |T·L| exceeds the sum of their half widths along L. Q holds the absolute entries with their
// widening, so that nearly parallel edges do not separate through rounding.

namespace {

struct Sat {
    double R[3][3];
    double Q[3][3];
    double T[3];  // B's centre along A's axes
    double TB[3]; // B's centre offset along B's axes
    double a[3];
    double b[3];
    double margin; // added once to each radius

    // Both comparisons are strict, so exact touching is not a separation, and a NaN in t or r also
    // answers false.
    static bool apart(double t, double r) { return t > r || -r > t; }

    // Along A's unit axis i, A reaches a[i], and each B axis j adds b[j] times the share of it
    // that lies along that axis.
    bool faceA(int i) const { return apart(T[i], a[i] + Q[0][i] * b[0] + Q[1][i] * b[1] + Q[2][i] * b[2] + margin); }
    bool faceB(int j) const { return apart(TB[j], b[j] + Q[j][0] * a[0] + Q[j][1] * a[1] + Q[j][2] * a[2] + margin); }
    // L = A_i × B_j.
    bool cross(int i, int j) const
    {
        // For i = 0 and j = 0 the axis is (0, −R[0][2], R[0][1]), so t is T[2]·R[0][1] −
        // T[1]·R[0][2]. L is not normalised, which is harmless because t and r scale alike. With
        // parallel edges L shrinks to zero and only the widening keeps rounding noise from passing
        // as a gap.
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
        const double t = T[i2] * R[j][i1] - T[i1] * R[j][i2];
        const double r = a[i1] * Q[j][i2] + a[i2] * Q[j][i1] + b[j1] * Q[j2][i] + b[j2] * Q[j1][i] + margin;
        return apart(t, r);
    }
    bool test(int code) const
    {
        if (code <= 3)
            return faceA(code - 1);
        if (code <= 6)
            return faceB(code - 4);
        // Inverts 7 + 3i + j: code 12 gives 5 / 3 = 1 and 5 % 3 = 2, the product A_1 × B_2.
        return cross((code - 7) / 3, (code - 7) % 3);
    }
    int firstOf(const int* codes, int count) const
    {
        for (int k = 0; k < count; ++k)
            if (test(codes[k]))
                return codes[k];
        return 0;
    }
    int inOrder() const
    {
        for (int i = 0; i < 3; ++i)
            if (faceA(i))
                return i + 1;
        for (int j = 0; j < 3; ++j)
            if (faceB(j))
                return j + 4;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (cross(i, j))
                    return 7 + 3 * i + j;
        return 0;
    }
};

// B given in A's frame. rounded: |R| rounded to single precision and widened by 1e-6 per entry
// (obbDisjoint); otherwise unrounded with 1e-6 once per radius.
Sat relative(const double (*rows)[4], const double* a, const double* b, bool rounded)
{
    Sat s;
    for (int i = 0; i < 3; ++i) {
        s.T[i] = rows[3][i];
        s.a[i] = a[i];
        s.b[i] = b[i];
        for (int j = 0; j < 3; ++j) {
            s.R[i][j] = rows[i][j];
            // Rounding to float can lower an entry near 1 by about 3e-8, which the added 1e-6 more
            // than covers. R itself stays unrounded, so the centre distances remain exact to
            // double precision.
            s.Q[i][j] = rounded ? (double)(float)fabs(rows[i][j]) + 1e-6 : fabs(rows[i][j]);
        }
    }
    for (int j = 0; j < 3; ++j)
        s.TB[j] = s.R[j][0] * s.T[0] + s.R[j][1] * s.T[1] + s.R[j][2] * s.T[2];
    s.margin = rounded ? 0.0 : 1e-6;
    return s;
}

Sat relative(const lsTransform& B, const lsVec3& a, const lsVec3& b) { return relative(B.m, a.v, b.v, true); }

bool spheresApart(const lsVec3& T, const lsVec3& a, const lsVec3& b)
{
    // Since (|a| + |b|)² is at most 2(|a|² + |b|²), this needs no square root and never rejects
    // touching spheres. It is looser than the exact test: lengths 3 and 1 give a limit of 20
    // instead of 16.
    return T.square_norm() > 2 * (a.square_norm() + b.square_norm());
}

// Two node boxes placed by their meshes' transforms into a common frame.
bool placed(const CxObb& A, const BVTransform& TA, const CxObb& B, const BVTransform& TB, Sat& s)
{
    const BVVec3 D = TB.transform(B.mTm.row[3]) - TA.transform(A.mTm.row[3]);
    // On this early return s is left unfilled, so callers must return 16 without running any axis.
    if (D.square_norm() > 2 * (A.mBox.ext.square_norm() + B.mBox.ext.square_norm()))
        return false;
    BVVec3 axA[3], axB[3];
    for (int k = 0; k < 3; ++k) {
        axA[k] = TA.transformWithoutTranslate(A.mTm.row[k]);
        axB[k] = TB.transformWithoutTranslate(B.mTm.row[k]);
    }
    for (int i = 0; i < 3; ++i) {
        s.T[i] = axA[i].dot(D);
        s.TB[i] = axB[i].dot(D);
        // The half extents are taken over unscaled, so both transforms must preserve lengths.
        s.a[i] = A.mBox.ext[i];
        s.b[i] = B.mBox.ext[i];
        for (int j = 0; j < 3; ++j) {
            s.R[j][i] = axA[i].dot(axB[j]);
            s.Q[j][i] = fabs(s.R[j][i]);
        }
    }
    s.margin = 1e-6;
    return true;
}

// Axis 2 comes first for both boxes; it carries the smallest half extent when the boxes were
// sorted by orderAxes.
const int kSeparationOrder[15] = {3, 6, 2, 1, 5, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15};

} // namespace

int obbDisjoint(const lsTransform& B, const lsVec3& a, const lsVec3& b)
{
    if (spheresApart(B.t(), a, b))
        return 16;
    return relative(B, a, b).inOrder();
}

int obbDisjoint_rect_rect(const lsTransform& B, const lsVec3& a, const lsVec3& b)
{
    // Codes 7, 8, 10 and 11 are the products of the in-plane axes 0 and 1 of both boxes.
    static const int codes[] = {3, 6, 7, 8, 10, 11};
    return relative(B, lsVec3(a[0], a[1], 0), lsVec3(b[0], b[1], 0)).firstOf(codes, 6);
}

int obbDisjoint_box_rect(const lsTransform& B, const lsVec3& a, const lsVec3& b)
{
    // Leaves out B's in-plane axes 4 and 5 and the products with B's normal, 9, 12 and 15.
    static const int codes[] = {1, 2, 3, 6, 7, 8, 10, 11, 13, 14};
    return relative(B, a, lsVec3(b[0], b[1], 0)).firstOf(codes, 10);
}

int obbDisjoint_rect_box(const lsTransform& B, const lsVec3& a, const lsVec3& b)
{
    // The mirror case: A's in-plane axes 1 and 2 and the products with A's normal, 13 to 15, are
    // left out.
    static const int codes[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    return relative(B, lsVec3(a[0], a[1], 0), b).firstOf(codes, 10);
}

int separation(const CxObb& A, const BVTransform& TA, const CxObb& B, const BVTransform& TB)
{
    Sat s;
    if (!placed(A, TA, B, TB, s))
        return 16;
    return s.firstOf(kSeparationOrder, 15);
}

int separation_rect_rect(const CxObb& A, const BVTransform& TA, const CxObb& B, const BVTransform& TB)
{
    Sat s;
    if (!placed(A, TA, B, TB, s))
        return 16;
    // This must follow placed, which writes a and b. All 15 axes are still tried, unlike in
    // obbDisjoint_rect_rect.
    s.a[2] = s.b[2] = 0.0;
    return s.firstOf(kSeparationOrder, 15);
}

int separation_rect_box(const CxObb& A, const BVTransform& TA, const CxObb& B, const BVTransform& TB)
{
    Sat s;
    if (!placed(A, TA, B, TB, s))
        return 16;
    s.a[2] = 0.0;
    return s.firstOf(kSeparationOrder, 15);
}

int separation(const BVTransform& B, const double* a, const double* b)
{
    double rows[4][4];
    for (int i = 0; i < 4; ++i) {
        B.row[i].get(rows[i]);
        rows[i][3] = 0.0;
    }
    return relative(rows, a, b, false).inOrder();
}

double CxSODistBoxBox(const CxObb& A, const CxObb& B, const BVTransform& T, const lsVec3& n)
{
    lsVec3 pA, pB;
    return CxSODistBoxBox(A, B, T, n, &pA, &pB);
}

double CxSODistBoxBox(const CxObb& A, const CxObb& B, const BVTransform& T, const lsVec3& n, lsVec3* pA, lsVec3* pB)
{
    const double rA = A.mBox.ext.norm(), rB = B.mBox.ext.norm();
    const lsVec3 c = T.row[3].ls();
    const lsVec3 d = -n;
    const double R = rA + rB;
    const double s = d.dot(c);
    const lsVec3 perp = c - d * s;
    if (perp.square_norm() > R * R)
        return DBL_MAX;
    // s is the coordinate of B's centre along d now, and h the one at which the spheres touch.
    // With both radii 1, d = (0, 0, 1) and c = (0, 0, 5), s is 5 and h is 2, giving 3; with c at
    // height 1.5 the result is −0.5. The early return above keeps the root's argument from going
    // negative and leaves pA and pB unwritten.
    const double h = sqrt(R * R - perp.square_norm());
    lsVec3 q = perp + d * h;
    lsVec3 u = q;
    // Two zero-size boxes on the line give q = 0, so the division is skipped.
    if (u.norm() != 0.0)
        u *= 1.0 / u.norm();
    *pA = q - u * rB;
    *pB = c - u * rB;
    const double distance = (d * (s - h)).norm();
    return (s - h) * d.square_norm() < 0 ? -distance : distance;
}

int QocSquaredDistancePointToRectangle(const CxSSR* ssr, const lsVec3& p, double& d2)
{
    const double X = ssr->mExtX, Y = ssr->mExtY;
    const bool inX = -X <= p[0] && p[0] <= X, inY = -Y <= p[1] && p[1] <= Y;
    if (inX && inY) {
        d2 = p[2] * p[2];
        return 0;
    }
    // Outside the range this is the signed offset to the nearer side; inside it the value is not
    // used. With X = 2, Y = 1 and p = (5, 0.5, 3), dx is 3 and d2 is 9 + 9 = 18.
    const double dx = p[0] >= X ? p[0] - X : p[0] + X;
    const double dy = p[1] >= Y ? p[1] - Y : p[1] + Y;
    if (inX)
        d2 = p[2] * p[2] + dy * dy;
    else if (inY)
        d2 = p[2] * p[2] + dx * dx;
    else
        d2 = p[2] * p[2] + dx * dx + dy * dy;
    return 1;
}

void QocBuildSSRFromOBB(const CxTriangleMesh*, BVDNode*, const int*, int) {}
