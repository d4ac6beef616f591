/*
 * Works out buoyancy and drag for convex meshes, triangle meshes and composites in a fluid. A mesh
 * entry point first uses bounds to rule the mesh out or find it wholly under, then builds a
 * LocalPartHelper and from it a MeshFrame, which moves the accumulator into the geometry's frame.
 * Triangles are cut at the surface, and their wet parts add drag and, unless the mesh is wholly
 * under, volume. finishMesh adds the buoyancy last and turns the sums into world space; the
 * accumulator hands them on when it goes out of scope. The composite entry point only forwards to
 * its children.
 */
#include "Bk/BkCompositeCollisionGeometry.h"
#include "Bk/BkConvexMesh.h"
#include "Bk/BkFluidInteractionForces.h"
#include "Bk/BkMessage.h"
#include "Bk/BkPart.h"
#include "Bk/BkTriangleMeshBVTree.h"
#include "Bk/BkTriangleMeshData.h"
#include "Bk/BkTriangleMeshUVGrid.h"
#include "BkFluidForceCommon.h"
#include "BkFluidLocalPartHelper.h"

#include <cmath>

namespace Bk {

namespace {

/// The local quantities of one mesh call; every force and point is in the geometry's frame.
struct MeshFrame {
    // Build this once per accumulator and before any force is added: it rewrites acc.mCOM in
    // place, so a second frame would transform it again, and earlier torques would be about a
    // point in the wrong frame.
    MeshFrame(LocalPartHelper& acc, const FluidQuery& fq)
        : T(acc.mCg->getTransformAbsolute()), upL(T.inverseRotate(fq.up)), t(T.t())
    {
        // The accumulator works in local form; its sums are turned into world space at the end.
        acc.mCOM = T.inverseTransform(acc.mCOM);
        // The motion is read from the geometry's own part, not from the merge root in acc.mPart.
        // The pointer is used untested, so the geometry must have a part.
        const BkPart* own = acc.mCg->getPart();
        // Fluid velocity and density are sampled once, at the geometry's origin, and stand for the
        // whole mesh.
        u0L = T.inverseRotate(fq.velocity(t));
        rho0 = fq.density(t);
        vL = T.inverseRotate(own->getLinearVelocityAtAbsolutePosition(t));
        omegaL = T.inverseRotate(own->getAngularVelocity());
        const BkCollisionGeometry::FluidInteractionData* fd = acc.mCg->getFluidInteractionData();
        const BkReal c = BkFluidState::sFaceDragCoeff;
        Cd = fd ? fd->mDragCoefficient : BkVector3(c, c, c);
    }

    // Declared first because members are initialised in order of declaration, and upL and t are
    // computed from it.
    const BkTransform& T;
    BkVector3 upL, t, u0L, vL, omegaL, Cd;
    BkReal rho0;
};

/// How the wet volume is summed: by tetrahedra to a plane point, or by truncated prisms.
struct VolumeSum {
    // True when each triangle has a level of its own, so that no single plane point serves them
    // all; pl is then not read.
    bool prisms;
    BkVector3 pl; ///< the plane point of the tetrahedra
    BkVector3 centroidSum;
    BkReal volume;
};

// Drag at one sample point of a face with outward normal n and area A. With rho0 1000, A 0.01, vn
// 2, Cd 1 and n along x, k is -20 and the force is -20 on x.
void addVertexDrag(LocalPartHelper& acc, const MeshFrame& mf, const BkVector3& p, const BkVector3& n, BkReal A)
{
    const BkReal vn = (mf.vL + mf.omegaL.cross(p) - mf.u0L).dot(n);
    // Only a face moving into the fluid is pushed back; a receding one gets no suction. The
    // negated test also turns away a NaN.
    if (!(vn > 1e-7))
        return;
    const BkReal k = -0.5 * mf.rho0 * A * vn * vn;
    acc.addForce(BkVector3(mf.Cd[0] * k * n[0], mf.Cd[1] * k * n[1], mf.Cd[2] * k * n[2]), p);
}

// Samples the drag halfway between each corner and the centroid, with a third of the area each, so
// that a spinning face, whose speed varies from point to point, gets a resisting torque too.
void addTriangleDrag(LocalPartHelper& acc, const MeshFrame& mf, const BkVector3& a, const BkVector3& b,
                     const BkVector3& c, const BkVector3& n)
{
    // Positive only when the corners run counter-clockwise about n, which is why the cutting must
    // keep the winding: a negative area would turn the drag into a push along the motion.
    const BkReal A = n.dot((b - a).cross(c - a)) / 2;
    const BkVector3 G = (a + b + c) / 3;
    addVertexDrag(acc, mf, (a + G) / 2, n, A / 3);
    addVertexDrag(acc, mf, (b + G) / 2, n, A / 3);
    addVertexDrag(acc, mf, (c + G) / 2, n, A / 3);
}

void addTetrahedron(const BkVector3& p0, const BkVector3& p1, const BkVector3& p2, const BkVector3& p3,
                    BkVector3& centroidSum, BkReal& volume)
{
    const BkReal v = std::fabs((p1 - p0).dot((p2 - p0).cross(p3 - p0))) / 6;
    volume += v;
    centroidSum += (p0 + p1 + p2 + p3) * (v / 4);
}

// The solid between triangle (a, b, c) and the plane lying ha, hb and hc above its corners
// along dir: a prism over the level-parallel triangle at the smallest depth and three
// tetrahedra below it. Faces looking up take it away.
void addTruncatedPrismVolume(const BkVector3& a, const BkVector3& b, const BkVector3& c, BkReal ha, BkReal hb,
                             BkReal hc, const BkVector3& dir, BkVector3& centroidSum, BkReal& volumeSum)
{
    // Sorts the depths with their corners, smallest first, as the construction below needs. The
    // parameters a, b and c keep their order for the sign at the end.
    const BkVector3* P[3] = {&a, &b, &c};
    BkReal hv[3] = {ha, hb, hc};
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2 - i; ++j) {
            if (hv[j] > hv[j + 1]) {
                std::swap(hv[j], hv[j + 1]);
                std::swap(P[j], P[j + 1]);
            }
        }
    }
    const BkVector3& P0 = *P[0];
    const BkVector3& P1 = *P[1];
    const BkVector3& P2 = *P[2];
    const BkVector3 Q1 = P1 + dir * (hv[1] - hv[0]);
    const BkVector3 Q2 = P2 + dir * (hv[2] - hv[0]);
    BkVector3 sum(0, 0, 0);
    BkReal volume = 0;
    // The triangle's area seen along dir, which must have unit length. With base 0.5 and depths 1,
    // 2 and 4 the prism holds 1/2 and the tetrahedra 1/3, 1/6 and 1/6: together 7/6, the base
    // times the mean depth 7/3.
    const BkReal base = std::fabs((Q1 - P0).cross(Q2 - P0).dot(dir)) / 2;
    if (base > 0) {
        const BkReal v = base * hv[0];
        volume += v;
        sum += ((P0 + Q1 + Q2) / 3 + dir * (0.5 * hv[0])) * v;
    }
    // R lies above P2 at the depth of P1. It lets three tetrahedra fill the wedge between the
    // triangle and P0, Q1, Q2 without overlapping.
    const BkVector3 R = P2 + dir * (hv[2] - hv[1]);
    addTetrahedron(P0, P1, P2, R, sum, volume);
    addTetrahedron(P0, P1, Q2, R, sum, volume);
    addTetrahedron(P0, P1, Q1, Q2, sum, volume);
    // Taken from a, b and c because the sort may have reversed the winding. Over a closed mesh,
    // the columns above the lower faces less those above the upper faces leave the wet solid.
    const BkReal sign = (b - a).cross(c - a).dot(dir) > 0 ? -1.0 : 1.0;
    volumeSum += sign * volume;
    centroidSum += sum * sign;
}

// One wet triangle: its drag and, unless the mesh is entirely under, its share of the volume.
void addWetTriangle(LocalPartHelper& acc, const MeshFrame& mf, VolumeSum* vs, const BkVector3& a, const BkVector3& b,
                    const BkVector3& c, const BkVector3& n, BkReal da, BkReal db, BkReal dc)
{
    addTriangleDrag(acc, mf, a, b, c, n);
    if (!vs)
        return;
    if (vs->prisms) {
        addTruncatedPrismVolume(a, b, c, -da, -db, -dc, mf.upL, vs->centroidSum, vs->volume);
        return;
    }
    // The signed tetrahedron from the triangle to pl, negative when pl is on the inner side of the
    // face, hence the minus signs below. As pl lies in the surface plane, the cap closing the wet
    // part there would have no volume and is not needed.
    const BkReal s6 = (vs->pl - a).dot((b - a).cross(c - a)) / 6;
    vs->volume += -s6;
    vs->centroidSum += (a + b + c + vs->pl) * (-s6 / 4);
}

// Cuts triangle p with corner heights d at the surface and passes on its wet part, keeping
// the winding. A corner is under when d < 0, or d ≤ 0 with underAtZero.
void addCutTriangle(LocalPartHelper& acc, const MeshFrame& mf, VolumeSum* vs, const BkVector3* p, const BkReal* d,
                    const BkVector3& n, bool underAtZero)
{
    bool under[3];
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        // A corner exactly at the surface changes no volume either way, but a face lying wholly in
        // the surface is skipped without underAtZero and can get drag with it.
        under[i] = underAtZero ? d[i] <= 0 : d[i] < 0;
        count += under[i] ? 1 : 0;
    }
    if (count == 0)
        return;
    if (count == 3) {
        addWetTriangle(acc, mf, vs, p[0], p[1], p[2], n, d[0], d[1], d[2]);
        return;
    }
    // i is the odd corner: the one under when one is, the one out when two are.
    int i = 0;
    while (under[i] != (count == 1))
        ++i;
    const int j = (i + 1) % 3;
    const int k = (i + 2) % 3;
    // The point where the edge meets the surface: d[i] = -1 and d[j] = 3 give the fraction 0.25.
    // The divisor is never zero, as corner i is on the other side from j and k.
    const BkVector3 xij = p[i] + (p[j] - p[i]) * (d[i] / (d[i] - d[j]));
    const BkVector3 xki = p[k] + (p[i] - p[k]) * (d[k] / (d[k] - d[i]));
    if (count == 1) {
        addWetTriangle(acc, mf, vs, p[i], xij, xki, n, d[i], 0, 0);
        return;
    }
    addWetTriangle(acc, mf, vs, p[j], p[k], xki, n, d[j], d[k], 0);
    addWetTriangle(acc, mf, vs, p[j], xki, xij, n, d[j], 0, 0);
}

// The buoyancy at the wet centre and the sums turned into world space; false (nothing
// applied) when the wet volume is negligible or not a number.
bool finishMesh(LocalPartHelper& acc, const MeshFrame& mf, const FluidQuery& fq, BkGeometry* shape, bool allIn,
                const VolumeSum& vs)
{
    BkVector3 centre;
    BkReal volume;
    if (allIn) {
        centre = shape->getCOM();
        volume = shape->getVolume();
        acc.all_in = true;
    } else {
        // The drop discards the drag gathered so far as well. A NaN volume fails this test too,
        // and the division below is never by zero.
        if (!(vs.volume > 1e-7)) {
            acc.drop();
            return false;
        }
        volume = vs.volume;
        centre = vs.centroidSum / volume;
    }
    if (const BkCollisionGeometry::FluidInteractionData* fd = acc.mCg->getFluidInteractionData())
        centre += fd->mBuoyancyCenter;
    const BkVector3 buoyancy = mf.upL * (volume * buoyancyScale(acc.mCg) * mf.rho0 * fq.g);
    const bool finite = std::isfinite(buoyancy.dot(buoyancy)) && std::isfinite(centre.dot(centre));
    if (!finite) {
        // A fluid answering NaN somewhere: the body takes nothing from this fluid.
        acc.drop();
        return false;
    }
    acc.addForce(buoyancy, centre);
    // All local forces must be in by now, as a later one would mix frames. The torque needs only
    // the rotation, being already about the centre of mass.
    acc.mForce = mf.T.rotate(acc.mForce);
    acc.mTorque = mf.T.rotate(acc.mTorque);
    return true;
}

// Whether the bounding sphere leaves the mesh above (false) and whether it is entirely under.
bool sphereTest(const BkCollisionGeometry* cg, const FluidQuery& fq, BkReal& l, bool& allIn, bool& decided)
{
    // With the centre at height 2 and radius 1, a level of 1 or less returns false, 3 or more
    // settles allIn, and 2.5 leaves the matter to the caller. A NaN level also stays undecided;
    // the callers then find no corner under, and finishMesh drops the sums for want of volume.
    BkReal s[3], R;
    cg->getBoundingSphere(s, &R);
    const BkVector3 sc(s[0], s[1], s[2]);
    l = fq.level(sc);
    const BkReal hs = fq.height(sc);
    decided = false;
    allIn = false;
    if (l <= hs - R)
        return false;
    if (hs + R <= l) {
        allIn = true;
        decided = true;
    }
    return true;
}

// The geometry's origin moved along up onto the level plane, in local form: with up along z and
// level 2, an origin at (3, 4, 5) gives (3, 4, 2) before the inverse transform.
BkVector3 planePoint(const MeshFrame& mf, const FluidQuery& fq, BkReal l)
{
    return mf.T.inverseTransform(mf.t - fq.up * (fq.up.dot(mf.t) - l));
}

} // namespace

// Treats the surface as one flat plane, at the level found at the centre of the bounding sphere.
bool BkAddConvexMeshFluidInteractionForce(BkCollisionGeometry* cg, const BkFluidState* fluid)
{
    BkConvexMesh* mesh = static_cast<BkConvexMesh*>(cg->getGeometry());
    const FluidQuery fq(fluid);
    BkReal l;
    bool allIn, decided;
    if (!sphereTest(cg, fq, l, allIn, decided))
        return false;
    if (!decided) {
        if (l >= fq.up.dot(cg->getExtremePoint(fq.up)))
            allIn = true;
        else if (l <= fq.up.dot(cg->getExtremePoint(-fq.up)))
            return false;
    }
    LocalPartHelper acc(cg, fluid);
    const MeshFrame mf(acc, fq);
    VolumeSum vs = {false, planePoint(mf, fq, l), BkVector3(0, 0, 0), 0};
    const BkReal k = mf.upL.dot(vs.pl);
    for (int f = 0; f < mesh->getPolygonCount(); ++f) {
        BkVector3 n;
        mesh->getPolygonNormal(f, n.v);
        // The hull's corners run clockwise seen from outside: the fan takes them backwards so
        // that each triangle runs counter-clockwise about the outward normal.
        BkVector3 p[3];
        mesh->getPolygonVertex(f, 0, p[0].v);
        mesh->getPolygonVertex(f, 1, p[1].v);
        for (int j = 2; j < mesh->getPolygonVertexCount(f); ++j) {
            // The previous corner moves to the last slot before p[1] is overwritten: a face 0, 1,
            // 2, 3 gives (0, 2, 1) and (0, 3, 2).
            p[2] = p[1];
            mesh->getPolygonVertex(f, j, p[1].v);
            const BkReal d[3] = {mf.upL.dot(p[0]) - k, mf.upL.dot(p[1]) - k, mf.upL.dot(p[2]) - k};
            addCutTriangle(acc, mf, allIn ? nullptr : &vs, p, d, n, false);
        }
    }
    return finishMesh(acc, mf, fq, mesh, allIn, vs);
}

// Serves a surface whose level varies from place to place: each triangle is cut at the level found
// at its own centroid, so the volume is summed by prisms.
bool BkAddTriangleMeshDataFluidInteractionForce(BkCollisionGeometry* cg, const BkFluidState* fluid)
{
    BkGeometry* shape = cg->getGeometry();
    const BkTriangleMeshData* data = nullptr;
    if (shape && shape->isOfExactClassType(BkTriangleMeshBVTree::getStaticClassType()))
        data = static_cast<BkTriangleMeshBVTree*>(shape)->getMeshData();
    else if (shape && shape->isOfExactClassType(BkTriangleMeshUVGrid::getStaticClassType()))
        data = static_cast<BkTriangleMeshUVGrid*>(shape)->getMeshData();
    else {
        BkWarning(0,
                  "BkAddTriangleMeshDataFluidInteractionForce: geometry type %s, appearing in collision geometry with "
                  "name %s, is not supported.\n",
                  shape ? shape->getClassName() : "none", cg->getName());
        return false;
    }
    if (!data)
        return false;
    const FluidQuery fq(fluid);
    BkReal bbMin[3], bbMax[3], lo, hi;
    cg->getBoundingBox(bbMin, bbMax);
    fluid->getMinMaxLevel(bbMin, bbMax, &lo, &hi);
    BkReal lowest = 0, highest = 0;
    // Up need not be a world axis, so all eight corners are measured to find the box's height
    // range.
    for (int corner = 0; corner < 8; ++corner) {
        const BkVector3 q(corner & 1 ? bbMax[0] : bbMin[0], corner & 2 ? bbMax[1] : bbMin[1],
                          corner & 4 ? bbMax[2] : bbMin[2]);
        const BkReal hq = fq.height(q);
        lowest = corner == 0 || hq < lowest ? hq : lowest;
        highest = corner == 0 || hq > highest ? hq : highest;
    }
    if (lowest > hi)
        return false;
    const bool allIn = highest <= lo;
    LocalPartHelper acc(cg, fluid);
    const MeshFrame mf(acc, fq);
    VolumeSum vs = {true, BkVector3(0, 0, 0), BkVector3(0, 0, 0), 0};
    for (unsigned t = 0; t < data->getTriangleCount(); ++t) {
        BkVector3 *a, *b, *c;
        data->getTriangleVertexPointers(t, &a, &b, &c);
        const BkVector3 p[3] = {*a, *b, *c};
        const BkVector3 Gw = mf.T.transform((p[0] + p[1] + p[2]) / 3);
        const BkReal delta = fq.height(Gw) - fq.level(Gw);
        if (!std::isfinite(delta)) {
            // A level that is not a number would silently drop this triangle's share.
            acc.drop();
            return false;
        }
        // The centroid is moved along up onto the surface, and the plane through that point square
        // to up serves as this triangle's surface.
        const BkReal k = mf.upL.dot(mf.T.inverseTransform(Gw - fq.up * delta));
        const BkReal d[3] = {mf.upL.dot(p[0]) - k, mf.upL.dot(p[1]) - k, mf.upL.dot(p[2]) - k};
        addCutTriangle(acc, mf, allIn ? nullptr : &vs, p, d, data->getTriangleNormal(t), true);
    }
    return finishMesh(acc, mf, fq, shape, allIn, vs);
}

bool BkAddTriangleMeshFluidInteractionForcePlanar(BkCollisionGeometry* cg, const BkFluidState* fluid)
{
    BkGeometry* shape = cg->getGeometry();
    if (!shape || !shape->isOfExactClassType(BkTriangleMeshBVTree::getStaticClassType())) {
        BkWarning(0,
                  "BkAddTriangleMeshFluidInteractionForcePlanar: geometry type %s, appearing in collision geometry "
                  "with name %s, is not supported.\n",
                  shape ? shape->getClassName() : "none", cg->getName());
        return false;
    }
    BkTriangleMeshBVTree* mesh = static_cast<BkTriangleMeshBVTree*>(shape);
    const FluidQuery fq(fluid);
    BkReal l;
    bool allIn, decided;
    if (!sphereTest(cg, fq, l, allIn, decided))
        return false;
    LocalPartHelper acc(cg, fluid);
    const MeshFrame mf(acc, fq);
    VolumeSum vs = {false, planePoint(mf, fq, l), BkVector3(0, 0, 0), 0};
    const BkReal k = mf.upL.dot(vs.pl);
    if (!decided) {
        double obb[4][4];
        double half[3] = {0, 0, 0};
        mesh->getOrientedBoundingBox(obb, &half[0], &half[1], &half[2]);
        const BkVector3 oc(obb[3][0], obb[3][1], obb[3][2]);
        BkReal Eo = 0;
        // Adds up the oriented box's reach along up from its centre. Half extents of 1 and 1, with
        // up midway between those two axes, give about 1.41.
        for (int i = 0; i < 3; ++i)
            Eo += std::fabs(mf.upL.dot(BkVector3(obb[i][0], obb[i][1], obb[i][2]))) * half[i];
        if (k <= mf.upL.dot(oc) - Eo) {
            return false;
        }
        allIn = mf.upL.dot(oc) + Eo <= k;
    }
    for (int t = 0; t < mesh->getTriangleCount(); ++t) {
        double *a, *b, *c;
        mesh->getTriangleVertexPtrs(t, &a, &b, &c);
        BkVector3 n;
        mesh->getTriangleNormal(t, &n);
        const BkVector3 p[3] = {BkVector3(a[0], a[1], a[2]), BkVector3(b[0], b[1], b[2]), BkVector3(c[0], c[1], c[2])};
        const BkReal d[3] = {mf.upL.dot(p[0]) - k, mf.upL.dot(p[1]) - k, mf.upL.dot(p[2]) - k};
        addCutTriangle(acc, mf, allIn ? nullptr : &vs, p, d, n, true);
    }
    return finishMesh(acc, mf, fq, mesh, allIn, vs);
}

// The cast is unchecked, so cg must be a composite. What the children return is ignored: the
// result is true even when there are none or none is enabled.
bool BkAddCompositeFluidInteractionForce(BkCollisionGeometry* cg, const BkFluidState* fluid)
{
    const BkCompositeCollisionGeometry* composite = static_cast<const BkCompositeCollisionGeometry*>(cg);
    for (BkCollisionGeometry* child : composite->getCollisionGeometries()) {
        if (child->isFluidInteractionEnabled())
            child->addFluidInteractionForce(fluid);
    }
    return true;
}

} // namespace Bk
