#include "mesh/ObbFinder.h"

#include <math.h>
#include <stdlib.h>

// The tighter fit shrinks an oriented box's surface measure S = e0e1 + e1e2 + e2e0 (an eighth of
// its area) over rotations: a descent that turns the box along the torque of its faces pressed
// by their extreme vertices, then a sampled and bracketed search about each of its axes. Every
// candidate is refitted to the extreme vertices along its axes, so every box encloses the
// triangles; only the best box seen is kept, so S never grows.

const double QocBBFTol = (double)0.05f;
const int QocNumDivisions = 5;
const double AngleInit = -0.1;
const double AngleIncr = (M_PI / 2) / QocNumDivisions;

namespace {

double surface(const CxObb& b)
{
    const lsVec3& e = b.mBox.ext;
    return e[0] * e[1] + e[1] * e[2] + e[2] * e[0];
}

// A direction from the process-wide generator, each component uniform in [−1, 1].
lsVec3 randomAxis()
{
    lsVec3 a;
    for (int i = 0; i < 3; ++i)
        a[i] = 2.0 * rand() / 2147483647.0 - 1.0;
    const double n = a.norm();
    if (n != 0.0)
        a *= 1.0 / n;
    return a;
}

// Σ over the six faces of F × (v − c): each face pushed along its normal with the weight of its
// area, at the extreme vertex that holds it.
lsVec3 faceTorque(const CxObb& b, lsVec3* const vMax[3], lsVec3* const vMin[3])
{
    const lsVec3& e = b.mBox.ext;
    const lsVec3 c = b.mTm.row[3].ls();
    lsVec3 tau(0, 0, 0);
    for (int k = 0; k < 3; ++k) {
        const lsVec3 F = b.mTm.row[k].ls() * (e[(k + 1) % 3] + e[(k + 2) % 3]);
        tau += F.cross(*vMax[k] - c);
        tau -= F.cross(*vMin[k] - c);
    }
    return tau;
}

// The fit's shared inputs, and the box turned about an axis and refitted.
struct Turner {
    const CxTriangleMesh* mesh;
    const int* triList;
    int numTris;

    CxObb turn(const CxObb& in, const lsVec3& axis, double angle, lsVec3** vMin, lsVec3** vMax) const
    {
        CxObb out;
        QocRotateBox(mesh, triList, numTris, &axis, vMin, vMax, angle, &in, &out);
        return out;
    }
    double turnedSurface(const CxObb& in, const lsVec3& axis, double angle) const
    {
        lsVec3 *vMin[3], *vMax[3];
        return surface(turn(in, axis, angle, vMin, vMax));
    }
};

// Step 3: a box on the normals of the first listed triangle and of the first one perpendicular to
// it, kept when smaller. Returns the surface the descent compares its first step with.
double tryPerpendicularNormals(const Turner& f, CxObb* bBox, double& areaMin)
{
    lsVec3* u0;
    CxTriangleMeshGetTriangleNormalPtr(f.mesh, f.triList[0], &u0);
    for (int j = 1; j < f.numTris; ++j) {
        lsVec3* uj;
        CxTriangleMeshGetTriangleNormalPtr(f.mesh, f.triList[j], &uj);
        if (!(fabs(u0->dot(*uj)) < 1e-14))
            continue;
        CxObb candidate;
        BVVec3 third(u0->cross(*uj));
        third.normalize();
        candidate.mTm.setRotation(BVVec3(*u0), BVVec3(*uj), third);
        fitAlongRows(f.mesh, f.triList, f.numTris, &candidate);
        const double areaPrev = surface(candidate);
        if (areaMin > areaPrev) {
            *bBox = candidate;
            areaMin = areaPrev;
        }
        return areaPrev;
    }
    return areaMin;
}

// Step 5: fifteen turns along the face torque, shortening the turn whenever S grew.
void descend(const Turner& f, CxObb* bBox, CxObb* bBoxMin, double& areaMin, double areaPrev)
{
    lsVec3 *vMax[3], *vMin[3];
    for (int k = 0; k < 3; ++k) {
        double projMax, projMin;
        QocGetExtremalVertices(f.mesh, f.triList, f.numTris, bBox->mTm.row[k], &vMax[k], &vMin[k], &projMax, &projMin);
    }
    double rotateAngle = AngleInit;
    lsVec3 rotateAxis = bBox->mTm.row[0].ls();
    for (int step = 0; step < 15; ++step) {
        const lsVec3 tau = faceTorque(*bBox, vMax, vMin);
        const double torMag = tau.norm();
        if (torMag > 1e-14)
            rotateAxis = tau * (1.0 / torMag);
        if (torMag < 1e-14) {
            rotateAxis = randomAxis();
            rotateAngle = AngleInit;
        }
        *bBox = f.turn(*bBox, rotateAxis, rotateAngle, vMin, vMax);
        const double area = surface(*bBox);
        if (areaMin > area) {
            *bBoxMin = *bBox;
            areaMin = area;
        }
        if (area > areaPrev)
            rotateAngle *= 2.0 / 3.0;
        areaPrev = area;
    }
}

// Step 7 for one axis: samples over a quarter turn, then a section search in the bracket around
// the best sample.
void searchAbout(const Turner& f, int k, CxObb* bBox, CxObb* bBoxMin, double& areaMin)
{
    const lsVec3 axis = bBox->mTm.row[k].ls();
    lsVec3 *vMin[3], *vMax[3];
    int best = 0;
    for (int i = 0; i < QocNumDivisions; ++i) {
        const CxObb sample = f.turn(*bBox, axis, i * AngleIncr, vMin, vMax);
        if (areaMin > surface(sample)) {
            *bBoxMin = sample;
            areaMin = surface(sample);
            best = i;
        }
    }
    double lo = (best - 1) * AngleIncr, hi = (best + 1) * AngleIncr;
    double a = best * AngleIncr, Sa = areaMin;
    double a2 = a + 0.32 * AngleIncr, Sa2 = f.turnedSurface(*bBox, axis, a2);
    for (int evaluations = 0; fabs(hi - lo) > QocBBFTol && evaluations < 15; ++evaluations) {
        if (Sa > Sa2) {
            const double x = 0.68 * a2 + 0.32 * hi;
            lo = a;
            a = a2;
            Sa = Sa2;
            a2 = x;
            Sa2 = f.turnedSurface(*bBox, axis, x);
        } else {
            const double x = 0.68 * a + 0.32 * lo;
            hi = a2;
            a2 = a;
            Sa2 = Sa;
            a = x;
            Sa = f.turnedSurface(*bBox, axis, x);
        }
    }
    const CxObb turned = f.turn(*bBox, axis, Sa < Sa2 ? a : a2, vMin, vMax);
    if (areaMin > surface(turned)) {
        *bBox = *bBoxMin = turned;
        areaMin = surface(turned);
    } else {
        *bBox = *bBoxMin;
    }
}

} // namespace

void QocRotateBox(const CxTriangleMesh* mesh, const int* triList, int numTris, const lsVec3* axis, lsVec3** vMin,
                  lsVec3** vMax, double angle, const CxObb* bBoxIn, CxObb* bBoxOut)
{
    const double s = sin(angle / 2);
    const double w = cos(angle / 2), x = (*axis)[0] * s, y = (*axis)[1] * s, z = (*axis)[2] * s;
    const double n = w * w + x * x + y * y + z * z;
    const double R[3][3] = {{(w * w + x * x - y * y - z * z) / n, 2 * (x * y - w * z) / n, 2 * (x * z + w * y) / n},
                            {2 * (x * y + w * z) / n, (w * w - x * x + y * y - z * z) / n, 2 * (y * z - w * x) / n},
                            {2 * (x * z - w * y) / n, 2 * (y * z + w * x) / n, (w * w - x * x - y * y + z * z) / n}};
    BVVec3 axes[3];
    for (int k = 0; k < 3; ++k) {
        const BVVec3& a = bBoxIn->mTm.row[k];
        axes[k].set(R[0][0] * a[0] + R[0][1] * a[1] + R[0][2] * a[2], R[1][0] * a[0] + R[1][1] * a[1] + R[1][2] * a[2],
                    R[2][0] * a[0] + R[2][1] * a[1] + R[2][2] * a[2]);
    }
    bBoxOut->mTm.setRotation(axes[0], axes[1], axes[2]);
    fitAlongRows(mesh, triList, numTris, bBoxOut, vMax, vMin);
}

void QocObbFitTighter(const CxTriangleMesh* mesh, const int* triList, int numTris, CxObb* bBox)
{
    QocTightFitObbByArea(mesh, triList, numTris, bBox);
}

void QocTightFitObbByArea(const CxTriangleMesh* mesh, const int* triList, int numTris, CxObb* bBox)
{
    const lsVec3& e = bBox->mBox.ext;
    // Flat boxes are never tightened.
    if (!(e[0] * e[1] * e[2] >= 1e-14))
        return;
    const Turner f{mesh, triList, numTris};
    double areaMin = surface(*bBox);
    const double areaPrev = tryPerpendicularNormals(f, bBox, areaMin);
    CxObb bBoxMin = *bBox;
    descend(f, bBox, &bBoxMin, areaMin, areaPrev);
    *bBox = bBoxMin;
    areaMin = surface(*bBox);
    for (int k = 0; k < 3; ++k)
        searchAbout(f, k, bBox, &bBoxMin, areaMin);
    orderAxes(bBox);
    // Right-handed: row 2 = row 0 × row 1.
    const BVVec3 z = bBox->mTm.row[0].cross(bBox->mTm.row[1]);
    if (!z.checkAlmostEqual(bBox->mTm.row[2], 1e-13))
        bBox->mTm.row[2] = -bBox->mTm.row[2];
}
