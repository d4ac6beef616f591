// Snapping the cavities of a composite to the box and cylinder solids that hold their origins:
// each hole is lined up with the solid's axes and either passes through it from face to face
// or opens on exactly one face, its other faces kept inside the solid.

#include "Bk/BkBox.h"
#include "Bk/BkBoxHole.h"
#include "Bk/BkCompositeCollisionGeometry.h"
#include "Bk/BkCylinder.h"
#include "Bk/BkCylinderHole.h"
#include "QocGeometry.h"

#include <math.h>

namespace Bk {

namespace {

// The single-precision fractions the rules compare with.
const BkReal kNinety = static_cast<BkReal>(0.9f);
// Tells which of two perpendicular axes a direction lies closer to: below this value it is more
// than about 45 degrees away from the tested one.
const BkReal kCos45 = static_cast<BkReal>(0.707f);

// A hole's placement relative to a solid: rows of M are the hole's axes in the solid's frame,
// T its origin there.
struct Placement {
    // A point (x, y, z) of the hole lies at T + x * M[0] + y * M[1] + z * M[2] in the solid's
    // frame.
    BkReal M[3][3];
    BkReal T[3];
};

BkReal dot3(const BkReal* a, const BkReal* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Dot products with the solid's rows stand in for an inverse, which holds while those rows are
// orthonormal. For an unturned solid at (10, 0, 0) and a hole at (12, 1, 0), T is (2, 1, 0).
Placement relative(const BkTransform& solid, const BkTransform& hole)
{
    Placement p;
    BkReal d[3];
    for (int k = 0; k < 3; ++k)
        d[k] = hole.m[3][k] - solid.m[3][k];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            p.M[i][j] = dot3(hole.m[i], solid.m[j]);
    for (int j = 0; j < 3; ++j)
        p.T[j] = dot3(d, solid.m[j]);
    return p;
}

// The solid's absolute transform compounded with the placement, applied to the hole.
void apply(BkCollisionGeometry* hole, const BkTransform& solid, const Placement& p)
{
    // Undoes relative(): an unchanged placement gives the hole's own transform back. The copy is
    // overwritten in its three axis rows and its translation.
    BkTransform out = solid;
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c)
            out.m[i][c] = p.M[i][0] * solid.m[0][c] + p.M[i][1] * solid.m[1][c] + p.M[i][2] * solid.m[2][c];
    for (int c = 0; c < 3; ++c)
        out.m[3][c] = solid.m[3][c] + p.T[0] * solid.m[0][c] + p.T[1] * solid.m[1][c] + p.T[2] * solid.m[2][c];
    hole->setTransformAbsolute(out);
}

void identity(BkReal M[3][3])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            M[i][j] = i == j ? 1.0 : 0.0;
}

// Row `row` of M becomes the unit vector of axis `axis`; the other rows are rebuilt orthonormal.
void alignRow(BkReal M[3][3], int row, int axis)
{
    // The row takes the positive axis even if it pointed the other way. A box hole is symmetric
    // about its centre, so its extent is not affected.
    BkTransform t;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            t.m[i][j] = M[i][j];
    for (int j = 0; j < 3; ++j)
        t.m[row][j] = j == axis ? 1.0 : 0.0;
    t.makeOrthonormal(row);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            M[i][j] = t.m[i][j];
}

// One end on the solid's face on the side of the centre.
BkReal toFace(BkReal t, BkReal solidHalf, BkReal holeHalf)
{
    // With a solid half size of 5 and a hole half size of 2, a centre at 1 moves to 3 and the hole
    // spans 1 to 5. A centre at 0 or below goes to -3.
    return t > 0 ? solidHalf - holeHalf : holeHalf - solidHalf;
}

// B holds half sizes. A hole clearly turned about one solid axis keeps that turn if its
// cross-section fits; otherwise its axes are lined up with the solid's, its sizes reordered to
// match, and each direction is settled on its own.
void boxInBox(BkCollisionGeometry* hole, BkBoxHole* shape, const BkTransform& solidTM, const BkReal B[3])
{
    Placement p = relative(solidTM, hole->getTransformAbsolute());
    BkReal H[3];
    shape->getDimensions(H);
    for (int k = 0; k < 3; ++k)
        H[k] *= 0.5;
    int col[3];
    BkReal best[3];
    // Finds for each hole axis the solid axis it lies closest to; on a tie the later solid axis
    // wins.
    for (int i = 0; i < 3; ++i) {
        col[i] = 0;
        best[i] = fabs(p.M[i][0]);
        for (int j = 1; j < 3; ++j)
            if (fabs(p.M[i][j]) >= best[i]) {
                best[i] = fabs(p.M[i][j]);
                col[i] = j;
            }
    }
    int b = 0;
    for (int i = 1; i < 3; ++i)
        if (best[i] > best[b])
            b = i;
    const int c = col[b], r1 = (b + 1) % 3, r2 = (b + 2) % 3;
    // The worst matched axis decides. A turn of 30 degrees about z gives 0.866, 0.866 and 1, so m
    // is 0.866 and the turn may be kept; 20 degrees gives about 0.94 and the hole is aligned.
    const BkReal m = fmin(1.0, fmin(best[0], fmin(best[1], best[2])));
    bool align = m > kNinety;
    bool done = false;
    if (m < kNinety) {
        alignRow(p.M, b, c);
        const int a1 = (c + 1) % 3, a2 = (c + 2) % 3;
        bool inside = true;
        // Tests the four corners of the cross-section in the plane across axis c. Rows r1 and r2
        // have no part along c after alignRow, so the depth of the hole plays no role.
        for (int s1 = -1; s1 <= 1; s1 += 2)
            for (int s2 = -1; s2 <= 1; s2 += 2) {
                BkReal corner[3];
                for (int k = 0; k < 3; ++k)
                    corner[k] = p.T[k] + s1 * H[r1] * p.M[r1][k] + s2 * H[r2] * p.M[r2][k];
                inside = inside && fabs(corner[a1]) <= kNinety * B[a1] && fabs(corner[a2]) <= kNinety * B[a2];
            }
        if (inside) {
            // A hole longer than nine tenths of the solid is made to pass through: with B[c] = 10
            // and H[b] = 9.5 the half length becomes 10 and the centre 0.
            if (H[b] <= kNinety * B[c]) {
                p.T[c] = toFace(p.T[c], B[c], H[b]);
            } else {
                H[b] = B[c];
                p.T[c] = 0;
            }
            done = true;
        } else {
            align = true;
        }
    }
    if (align && !done) {
        // A holds the half sizes by solid axis. For halves (1, 2, 3) and a quarter turn about z, b
        // is 0 and c is 1, which first gives (3, 1, 2); r1 turns out to lie along the other axis,
        // and the swap gives (2, 1, 3).
        BkReal A[3];
        A[c] = H[b];
        A[(c + 1) % 3] = H[r1];
        A[(c + 2) % 3] = H[r2];
        if (fabs(p.M[r1][(c + 1) % 3]) < kCos45) {
            const BkReal s = A[(c + 1) % 3];
            A[(c + 1) % 3] = A[(c + 2) % 3];
            A[(c + 2) % 3] = s;
        }
        // The turn is now carried by the order of the sizes, so the rotation can be dropped.
        identity(p.M);
        for (int k = 0; k < 3; ++k)
            H[k] = A[k];
        int through = -1;
        bool handled[3] = {false, false, false};
        // The first oversized axis becomes the passage; further ones are cut to nine tenths so the
        // hole does not break out sideways. Solid halves of 10 and hole halves (9.5, 12, 3) give
        // (10, 9, 3).
        for (int k = 0; k < 3; ++k) {
            if (H[k] > kNinety * B[k]) {
                handled[k] = true;
                if (through < 0) {
                    through = k;
                    H[k] = B[k];
                } else {
                    H[k] = kNinety * B[k];
                }
                p.T[k] = 0;
            }
        }
        // Without a passage the hole opens on the face it is nearest to. For B = 10 throughout, T
        // = (6, 1, 0) and H = (3, 2, 2), the gaps are 1, 7 and 8, so x is chosen and T[0] becomes
        // 7.
        int face = -1;
        if (through < 0) {
            face = 0;
            for (int k = 1; k < 3; ++k)
                if (fabs(fabs(p.T[k]) + H[k] - B[k]) < fabs(fabs(p.T[face]) + H[face] - B[face]))
                    face = k;
            p.T[face] = toFace(p.T[face], B[face], H[face]);
        }
        // The other axes stay within nine tenths of the solid: for B = 10, H = 2 and T = 8.5 the
        // far side at 10.5 is too far out, and T becomes 7.
        for (int k = 0; k < 3; ++k) {
            if (handled[k] || k == face)
                continue;
            if (fabs(p.T[k]) + H[k] > kNinety * B[k])
                p.T[k] = toFace(p.T[k], kNinety * B[k], H[k]);
        }
    }
    // m equal to 0.9 exactly does neither: the hole stays as it is.
    if (!align && !done)
        return;
    // The shape takes full sizes, hence the doubling of the halves.
    shape->setDimensions(2 * H[0], 2 * H[1], 2 * H[2]);
    apply(hole, solidTM, p);
}

void cylinderInBox(BkCollisionGeometry* hole, BkCylinderHole* shape, const BkTransform& solidTM, const BkReal B[3])
{
    const BkTransform& holeTM = hole->getTransformAbsolute();
    Placement p = relative(solidTM, holeTM);
    const BkReal hh = shape->getHeight() / 2;
    BkReal hr = shape->getRadius();
    const BkReal w[3] = {fabs(dot3(holeTM.m[2], solidTM.m[0])), fabs(dot3(holeTM.m[2], solidTM.m[1])),
                         fabs(dot3(holeTM.m[2], solidTM.m[2]))};
    // Picks the solid axis nearest the cylinder's own z axis. On ties z wins over the others, and
    // y wins over x.
    int a = 2;
    if (w[0] > w[1] && w[0] > w[2])
        a = 0;
    else if (w[1] >= w[0] && w[1] > w[2])
        a = 1;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            p.M[i][j] = 0;
    // The rows are a cyclic shift of the solid's axes, which keeps M a proper rotation for each
    // choice of a.
    p.M[0][(a + 1) % 3] = 1;
    p.M[1][(a + 2) % 3] = 1;
    p.M[2][a] = 1;
    if (hh > kNinety * B[a]) {
        shape->setHeight(2 * B[a]);
        p.T[a] = 0;
    } else {
        p.T[a] = toFace(p.T[a], B[a], hh);
    }
    for (int k = 0; k < 3; ++k) {
        if (k == a)
            continue;
        // The trimmed radius is carried into the next axis. With a radius of 5 and half sizes 4
        // and 10, the first axis cuts it to 3.6, and the second then limits the centre to 5.4
        // either way.
        if (hr >= kNinety * B[k]) {
            shape->setRadius(kNinety * B[k]);
            p.T[k] = 0;
            hr = kNinety * B[k];
        } else {
            p.T[k] = fmax(hr - kNinety * B[k], fmin(kNinety * B[k] - hr, p.T[k]));
        }
    }
    apply(hole, solidTM, p);
}

void boxInCylinder(BkCollisionGeometry* hole, BkBoxHole* shape, const BkTransform& solidTM, BkReal h, BkReal r)
{
    Placement p = relative(solidTM, hole->getTransformAbsolute());
    BkReal B[3];
    shape->getDimensions(B);
    for (int k = 0; k < 3; ++k)
        B[k] *= 0.5;
    // The hole axis nearest the cylinder's axis is laid along it; the other two keep their turn
    // around it.
    int u = 0;
    for (int i = 1; i < 3; ++i)
        if (fabs(p.M[i][2]) > fabs(p.M[u][2]))
            u = i;
    alignRow(p.M, u, 2);
    if (B[u] <= kNinety * h) {
        p.T[2] = toFace(p.T[2], h, B[u]);
    } else {
        B[u] = h;
        p.T[2] = 0;
    }
    const int u1 = (u + 1) % 3, u2 = (u + 2) % 3;
    // Half the diagonal of the cross-section is the radius of the circle around it, so the limit
    // holds for whatever turn the hole has.
    const BkReal d = sqrt(B[u1] * B[u1] + B[u2] * B[u2]);
    if (d <= kNinety * r) {
        const BkReal rho = sqrt(p.T[0] * p.T[0] + p.T[1] * p.T[1]);
        if (rho > r - d) {
            // With r = 10, d = 5 and the centre 8 out, the scale is (9 - 5) / 8 and the centre
            // moves to 4. As d is at most nine tenths of r here, rho is above zero.
            const BkReal s = (kNinety * r - d) / rho;
            p.T[0] *= s;
            p.T[1] *= s;
        }
    } else {
        // Too wide a hole is centred and shrunk in proportion: halves 7.2 and 9.6 have d = 12, so
        // for r = 10 they become 5.4 and 7.2 with a diagonal of 9.
        p.T[0] = p.T[1] = 0;
        B[u1] *= kNinety * r / d;
        B[u2] *= kNinety * r / d;
    }
    shape->setDimensions(2 * B[0], 2 * B[1], 2 * B[2]);
    apply(hole, solidTM, p);
}

void cylinderInCylinder(BkCollisionGeometry* hole, BkCylinderHole* shape, const BkTransform& solidTM, BkReal h,
                        BkReal r)
{
    const BkTransform& holeTM = hole->getTransformAbsolute();
    BkReal D[3];
    for (int k = 0; k < 3; ++k)
        D[k] = holeTM.m[3][k] - solidTM.m[3][k];
    const BkReal hh = shape->getHeight() / 2, hr = shape->getRadius();
    BkReal axial;
    if (hh >= kNinety * h) {
        shape->setHeight(2 * h);
        axial = 0;
    } else {
        // A centre exactly in the middle goes to the positive end here, unlike in toFace.
        axial = dot3(D, solidTM.m[2]) >= 0 ? h - hh : hh - h;
    }
    BkReal px = 0, py = 0;
    if (hr >= kNinety * r) {
        shape->setRadius(kNinety * r);
    } else {
        px = dot3(D, solidTM.m[0]);
        py = dot3(D, solidTM.m[1]);
        const BkReal len = sqrt(px * px + py * py);
        // With r = 10 and hr = 3 the centre may lie 6 from the axis; one at 8 is scaled by 0.75,
        // keeping its direction.
        if (len > kNinety * r - hr) {
            const BkReal s = (kNinety * r - hr) / len;
            px *= s;
            py *= s;
        }
    }
    Placement p;
    identity(p.M);
    p.T[0] = px;
    p.T[1] = py;
    p.T[2] = axial;
    apply(hole, solidTM, p);
}

} // namespace

void BkCompositeCollisionGeometry::snapHoleSurfaces()
{
    // Solids are paired with holes of the same composite; a nested composite handles its own
    // children by recursion.
    for (BkCollisionGeometry* solid : mCollisionGeometries) {
        if (!solid || solid->isHole())
            continue;
        if (solid->isOfExactClassType(BkCompositeCollisionGeometry::getStaticClassType())) {
            static_cast<BkCompositeCollisionGeometry*>(solid)->snapHoleSurfaces();
            continue;
        }
        BkGeometry* shape = solid->getGeometry();
        if (!shape)
            continue;
        const bool cylinder = shape->isOfExactClassType(BkCylinder::getStaticClassType());
        const bool box = shape->isOfExactClassType(BkBox::getStaticClassType());
        if (!cylinder && !box)
            continue;
        BkReal B[3] = {0, 0, 0}, h = 0, r = 0;
        if (cylinder) {
            h = static_cast<BkCylinder*>(shape)->getHeight() / 2;
            r = static_cast<BkCylinder*>(shape)->getRadius();
        } else {
            static_cast<BkBox*>(shape)->getDimensions(B);
            for (int k = 0; k < 3; ++k)
                B[k] *= 0.5;
        }
        // A hole whose origin lies in several solids is snapped to each in turn, and a later solid
        // sees the size and place the earlier one left.
        for (BkCollisionGeometry* hole : mCollisionGeometries) {
            if (!hole || !hole->isHole())
                continue;
            // The solid's transform is read afresh: snapping a hole never moves the solid.
            const BkTransform solidTM = solid->getTransformAbsolute();
            const BkVector3 origin = hole->getTransformAbsolute().getTranslation();
            if (!QocGeometryGetPointInVolume(shape->getQocGeometry(), solidTM.m, origin.v))
                continue;
            BkGeometry* holeShape = hole->getGeometry();
            const bool boxHole = holeShape->isOfExactClassType(BkBoxHole::getStaticClassType());
            const bool cylinderHole = holeShape->isOfExactClassType(BkCylinderHole::getStaticClassType());
            if (box && boxHole)
                boxInBox(hole, static_cast<BkBoxHole*>(holeShape), solidTM, B);
            else if (box && cylinderHole)
                cylinderInBox(hole, static_cast<BkCylinderHole*>(holeShape), solidTM, B);
            else if (cylinder && boxHole)
                boxInCylinder(hole, static_cast<BkBoxHole*>(holeShape), solidTM, h, r);
            else if (cylinder && cylinderHole)
                cylinderInCylinder(hole, static_cast<BkCylinderHole*>(holeShape), solidTM, h, r);
        }
    }
    updateAbsoluteTransform();
}

} // namespace Bk
