// The mesh against boxes, spheres, capsules, cylinders, planes and convex meshes on the floor,
// the closed box and the seeded terrain, each mesh also under a turned and moved model whose
// vertices are turned back (the same world geometry, so the same world contacts): contacts in
// closed form on the floor, requests missing or of 0, and the descents against the triangle
// routines run on every triangle.

#include "MeshPairRig.h"

#include "QocBox.h"
#include "QocCapsule.h"
#include "QocCylinder.h"
#include "QocPlane.h"
#include "QocSphere.h"
#include "math/QocTriangleContacts.h"
#include "convex/QocConvexMeshPrimitives.h"
#include "mesh/IxTriangleMeshPrimitives.h"

#include <gtest/gtest.h>

#include <math.h>

#include <functional>

namespace meshtest {
namespace {

class MeshPrimitives : public MeshLayerTestOf<::testing::TestWithParam<bool>> {};

/// The world contacts sorted by position, for comparing two runs.
std::vector<std::array<double, 7>> worldContacts(const PairRig& rig)
{
    std::vector<std::array<double, 7>> out;
    for (int i = 0; i < rig.result.contactCount; ++i) {
        const QocContact& c = rig.contact(i);
        out.push_back(
            {c.position[0], c.position[1], c.position[2], c.normal[0], c.normal[1], c.normal[2], c.separation});
    }
    std::sort(out.begin(), out.end());
    return out;
}

void expectSameContacts(const std::vector<std::array<double, 7>>& a, const std::vector<std::array<double, 7>>& b,
                        const char* what)
{
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i)
        for (int k = 0; k < 7; ++k)
            EXPECT_NEAR(a[i][k], b[i][k], 1e-9) << what << " contact " << i << " field " << k;
}

// ---------------------------------------------------------------------------
// The box

TEST_P(MeshPrimitives, BoxSunkIntoTheFloor)
{
    WorldMesh w(GetParam());
    floorMesh(w);
    // Half extent 0.5, its footprint [2, 3] × [−3, −2] inside triangle 0, 0.01 deep.
    PairRig rig(w.geometry(), w.frame, keep(QocBoxCreate(1, 1, 1)), placedAt(lsVec3(2.5, -2.5, 0.49)));
    rig.request.contactMaxCount = 6;
    ASSERT_EQ(rig.run(QocTriangleMeshBoxIntersect), 1);
    EXPECT_EQ(rig.result.touch, 1);
    ASSERT_EQ(rig.result.contactCount, 4);
    for (int i = 0; i < 4; ++i) {
        const QocContact& c = rig.contact(i);
        EXPECT_NEAR(c.normal[0], 0, 1e-12);
        EXPECT_NEAR(c.normal[1], 0, 1e-12);
        EXPECT_NEAR(c.normal[2], -1, 1e-12);
        EXPECT_NEAR(c.separation, -0.01, 1e-12);
        EXPECT_NEAR(fabs(c.position[0] - 2.5), 0.5, 1e-12);
        EXPECT_NEAR(fabs(c.position[1] + 2.5), 0.5, 1e-12);
        EXPECT_EQ(c.indexElement1, 0);
        EXPECT_EQ(c.indexElement2, 0);
        // A position on the box (model 2) at its corner's depth, one on the mesh at the floor.
        ASSERT_TRUE(c.surfaceIndex == 0 || c.surfaceIndex == 1);
        EXPECT_NEAR(c.position[2], c.surfaceIndex == 1 ? -0.01 : 0.0, 1e-12);
    }
    EXPECT_NEAR(rig.result.normal[2], -1, 1e-9);

    // Lifted clear of the floor: no touch, and the caller's buffer back.
    rig.placePrimitive(placedAt(lsVec3(2.5, -2.5, 0.6)));
    EXPECT_EQ(rig.run(QocTriangleMeshBoxIntersect), 0);
    EXPECT_EQ(rig.result.contactCount, 0);
    EXPECT_EQ(rig.result.contacts, rig.contacts.data());
    EXPECT_EQ(rig.result.contactMaxCount, rig.contacts.size());
}

// A box pair without request keeps up to the member's 6 contacts in both reductions, and the
// pair gets its null back. On the terrain a box resting across the waves touches at more than
// four points, so 6 shows apart from the framework's default of 4.
TEST_P(MeshPrimitives, BoxWithoutRequestKeepsSix)
{
    WorldMesh w(GetParam());
    terrainMesh(w);
    QocGeometry* box = keep(QocBoxCreate(1.6, 1.2, 0.6));
    const lsTransform at = turnedFrame(lsVec3(0, 0, 1), 0.3, lsVec3(1.1, -0.7, terrainHeight(1.1, -0.7) + 0.25));
    PairRig rig(w.geometry(), w.frame, box, at);
    // An explicit request of 6 like the member's default: no groups, every other field 0.
    memset(&rig.request, 0, sizeof rig.request);
    rig.request.contactMaxCount = 6;
    ASSERT_EQ(rig.run(QocTriangleMeshBoxIntersect), 1);
    const auto six = worldContacts(rig);
    EXPECT_EQ(six.size(), 6u);
    rig.request.contactMaxCount = 4;
    rig.run(QocTriangleMeshBoxIntersect);
    EXPECT_EQ(rig.result.contactCount, 4);

    rig.pair.request = nullptr;
    ASSERT_EQ(rig.run(QocTriangleMeshBoxIntersect), 1);
    EXPECT_EQ(rig.pair.request, nullptr);
    expectSameContacts(worldContacts(rig), six, "box without request");
}

// The other members without request answer as with the framework's default request.
TEST_P(MeshPrimitives, OtherMembersWithoutRequestUseTheDefault)
{
    WorldMesh w(GetParam());
    terrainMesh(w);
    const PlacedMember members[] = {
        {keep(QocSphereCreate(0.8)), placedAt(lsVec3(0.4, 0.3, terrainHeight(0.4, 0.3) + 0.7)),
         QocTriangleMeshSphereIntersect},
        {keep(QocCapsuleCreate(0.3, 2.0)),
         turnedFrame(lsVec3(0, 1, 0), M_PI / 2, lsVec3(-1, 1, terrainHeight(-1, 1) + 0.2)),
         QocTriangleMeshCapsuleIntersect},
        {keep(QocCylinderCreate(0.6, 0.8)), placedAt(lsVec3(2, 2, terrainHeight(2, 2) + 0.3)),
         QocTriangleMeshCylinderIntersect},
        {keep(QocPlaneCreate()), placedAt(lsVec3(0, 0, 0.1)), QocTriangleMeshPlaneIntersect},
    };
    for (const PlacedMember& m : members) {
        PairRig rig(w.geometry(), w.frame, m.g, m.at);
        QocRequestCopy(QocGetDefaultRequestPtr(), &rig.request);
        const int withDefault = rig.run(m.fn);
        const auto expected = worldContacts(rig);
        rig.pair.request = nullptr;
        EXPECT_EQ(rig.run(m.fn), withDefault);
        EXPECT_EQ(withDefault, 1);
        expectSameContacts(worldContacts(rig), expected, "member without request");
    }
}

// ---------------------------------------------------------------------------
// The other members on the floor

TEST_P(MeshPrimitives, MembersOnTheFloorAsATable)
{
    WorldMesh w(GetParam());
    floorMesh(w);
    struct Case {
        const char* what;
        QocGeometry* g;
        lsTransform at;
        QocIntersectFn fn;
        int contacts;      // expected count, -1: at least one
        double separation; // of every contact
    } cases[] = {
        {"sphere of radius 0.5 at height 0.49", keep(QocSphereCreate(0.5)), placedAt(lsVec3(2, -2, 0.49)),
         QocTriangleMeshSphereIntersect, 1, -0.01},
        {"capsule lying flat, axis at 0.4", keep(QocCapsuleCreate(0.5, 2.0)),
         turnedFrame(lsVec3(0, 1, 0), M_PI / 2, lsVec3(2.5, -3.5, 0.4)), QocTriangleMeshCapsuleIntersect, 2, -0.1},
        {"cylinder standing 0.01 deep", keep(QocCylinderCreate(0.5, 1.0)), placedAt(lsVec3(2.5, -2.5, 0.49)),
         QocTriangleMeshCylinderIntersect, -1, -0.01},
    };
    for (const Case& c : cases) {
        PairRig rig(w.geometry(), w.frame, c.g, c.at);
        ASSERT_EQ(rig.run(c.fn), 1) << c.what;
        if (c.contacts >= 0) {
            EXPECT_EQ(rig.result.contactCount, c.contacts) << c.what;
        }
        EXPECT_GE(rig.result.contactCount, 1) << c.what;
        for (int i = 0; i < rig.result.contactCount; ++i) {
            const QocContact& k = rig.contact(i);
            EXPECT_NEAR(k.separation, c.separation, 1e-9) << c.what;
            EXPECT_NEAR(k.normal[2], -1, 1e-9) << c.what;
            EXPECT_EQ(c.fn == QocTriangleMeshCapsuleIntersect ? k.indexElement2 : k.indexElement1, 0) << c.what;
        }
    }
    // The capsule's two contacts lie under its end centres, x = 2.5 ± 1.
    PairRig cap(w.geometry(), w.frame, cases[1].g, cases[1].at);
    ASSERT_EQ(cap.run(QocTriangleMeshCapsuleIntersect), 1);
    std::vector<double> xs;
    for (int i = 0; i < cap.result.contactCount; ++i)
        xs.push_back(cap.contact(i).position[0]);
    std::sort(xs.begin(), xs.end());
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_NEAR(xs[0], 1.5, 1e-9);
    EXPECT_NEAR(xs[1], 3.5, 1e-9);
    // The cylinder's contacts lie on its bottom rim.
    PairRig cyl(w.geometry(), w.frame, cases[2].g, cases[2].at);
    cyl.run(QocTriangleMeshCylinderIntersect);
    for (int i = 0; i < cyl.result.contactCount; ++i) {
        const QocContact& k = cyl.contact(i);
        EXPECT_NEAR(hypot(k.position[0] - 2.5, k.position[1] + 2.5), 0.5, 1e-9);
    }
}

// With faceNormalsFirst every cylinder contact carries the reversed normal of the triangle it
// came from, also where the cylinder leans on the terrain's slopes.
TEST_P(MeshPrimitives, CylinderFaceNormalsFirst)
{
    WorldMesh w(GetParam());
    terrainMesh(w);
    PairRig rig(w.geometry(), w.frame, keep(QocCylinderCreate(0.5, 1.0)),
                turnedFrame(lsVec3(1, 0, 0), 0.5, lsVec3(-1.3, 0.8, terrainHeight(-1.3, 0.8) + 0.45)));
    rig.request.faceNormalsFirst = 1;
    rig.request.contactMaxCount = 16;
    ASSERT_EQ(rig.run(QocTriangleMeshCylinderIntersect), 1);
    ASSERT_GT(rig.result.contactCount, 0);
    for (int i = 0; i < rig.result.contactCount; ++i) {
        const QocContact& c = rig.contact(i);
        lsVec3 v[3];
        worldCorners(w, c.indexElement1, v);
        const lsVec3 n = (v[1] - v[0]).cross(v[2] - v[1]).normalized();
        EXPECT_NEAR((lsVec3(c.normal) + n).norm(), 0, 1e-9) << "contact " << i;
    }
}

// A mesh wholly below the plane: no node is skipped and every triangle reaches the plane
// routine, each adding its normal once (the routine gives points only where a triangle crosses
// the plane, so such a mesh collects no contacts); a mesh wholly above is skipped at the root.
TEST_P(MeshPrimitives, PlaneReachesEveryTriangleBelowIt)
{
    WorldMesh w(GetParam());
    boxMesh(w, lsVec3(-1, -1, -3), lsVec3(1, 1, -1));
    PairRig rig(w.geometry(), w.frame, keep(QocPlaneCreate()), placedAt(lsVec3(0, 0, 0.5)));
    const BVNode* root = w.m.mesh->m_bvt->getRootNodePtr();
    {
        IxLocalContacts local(&rig.result);
        const lsTransform plane = placedAt(lsVec3(0, 0, 0.5));
        lsTransform M;
        M.thisIsFirstThenInverseSecond(w.frame, plane);
        IxBVNodePlane(&rig.result, w.m.mesh, root, w.frame, plane, M);
        EXPECT_NEAR(rig.result.normal[2], -12, 1e-12);
    }
    // Lowered below the mesh, every subtree is skipped.
    rig.clear();
    {
        IxLocalContacts local(&rig.result);
        const lsTransform plane = placedAt(lsVec3(0, 0, -3.5));
        lsTransform M;
        M.thisIsFirstThenInverseSecond(w.frame, plane);
        IxBVNodePlane(&rig.result, w.m.mesh, root, w.frame, plane, M);
        EXPECT_EQ(lsVec3(rig.result.normal).norm(), 0);
    }
}

// A plane crossing the terrain without its waves (so that most triangles cross it) keeps at
// most 1000 raw contacts, reduces them to the request and leaves a unit normal.
TEST_P(MeshPrimitives, PlaneAcrossTheTerrain)
{
    WorldMesh w(GetParam());
    terrainMesh(w, 5, 0.0);
    const lsTransform at = turnedFrame(lsVec3(1, 0, 0), 0.001, lsVec3(0, 0, 0.0));
    PairRig rig(w.geometry(), w.frame, keep(QocPlaneCreate()), at);
    memset(&rig.request, 0, sizeof rig.request);
    rig.request.contactMaxCount = 4;
    ASSERT_EQ(rig.run(QocTriangleMeshPlaneIntersect), 1);
    EXPECT_EQ(rig.result.contactCount, 4);
    EXPECT_NEAR(lsVec3(rig.result.normal).norm(), 1, 1e-12);
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(lsVec3(rig.contact(i).normal).dot(at.axis(2)), 0.999);
    // The raw contacts: two per triangle crossing the plane, cut at 1000.
    int crossings = 0;
    for (int t = 0; t < w.m.count(); ++t) {
        lsVec3 v[3];
        worldCorners(w, t, v);
        double lo = 1e300, hi = -1e300;
        for (const lsVec3& p : v) {
            const double h = at.inverseTransform(p)[2];
            lo = std::min(lo, h), hi = std::max(hi, h);
        }
        crossings += lo < 0 && hi > 0;
    }
    ASSERT_GT(2 * crossings, 1000);
    rig.clear();
    {
        IxLocalContacts local(&rig.result);
        lsTransform M;
        M.thisIsFirstThenInverseSecond(w.frame, at);
        IxBVNodePlane(&rig.result, w.m.mesh, w.m.mesh->m_bvt->getRootNodePtr(), w.frame, at, M);
        EXPECT_EQ(rig.result.contactCount, 1000);
    }
    rig.placePrimitive(placedAt(lsVec3(0, 0, -2)));
    EXPECT_EQ(rig.run(QocTriangleMeshPlaneIntersect), 0);
    EXPECT_EQ(rig.result.contactCount, 0);
}

TEST_P(MeshPrimitives, ConvexBlockRestingOnTheFloor)
{
    WorldMesh w(GetParam());
    floorMesh(w);
    QocGeometry* block = keep(blockHull(0.5, 0.5, 0.5));
    PairRig rig(w.geometry(), w.frame, block, placedAt(lsVec3(2.5, -2.5, 0.49)));
    QocHelloWithRequest(&rig.pair, &rig.request);
    ASSERT_EQ(rig.run(QocTriangleMeshConvexMeshIntersect), 1);
    ASSERT_EQ(rig.result.contactCount, 4);
    for (int i = 0; i < 4; ++i) {
        const QocContact& c = rig.contact(i);
        EXPECT_NEAR(c.normal[2], -1, 1e-6);
        EXPECT_NEAR(fabs(c.position[0] - 2.5), 0.5, 1e-6);
        EXPECT_NEAR(fabs(c.position[1] + 2.5), 0.5, 1e-6);
        EXPECT_NEAR(c.position[2], 0, 0.011);
        EXPECT_NEAR(c.separation, -0.01, 1e-3);
        EXPECT_EQ(c.surfaceIndex, -1);
    }
    QocGoodbye(&rig.pair);
}

// ---------------------------------------------------------------------------
// Touch tests (request 0)

TEST_P(MeshPrimitives, TouchTestsAnswerOneWithoutContacts)
{
    WorldMesh w(GetParam());
    terrainMesh(w);
    // Each sunk deep into the waves, over many triangles.
    const PlacedMember cases[] = {
        {keep(QocBoxCreate(1.4, 1.4, 0.6)), placedAt(lsVec3(0.5, 0.5, terrainHeight(0.5, 0.5))),
         QocTriangleMeshBoxIntersect},
        {keep(QocSphereCreate(1.0)), placedAt(lsVec3(0.5, 0.5, terrainHeight(0.5, 0.5) + 0.5)),
         QocTriangleMeshSphereIntersect},
        {keep(QocCapsuleCreate(0.5, 2.0)),
         turnedFrame(lsVec3(0, 1, 0), M_PI / 2, lsVec3(0.5, 0.5, terrainHeight(0.5, 0.5) + 0.2)),
         QocTriangleMeshCapsuleIntersect},
        {keep(QocCylinderCreate(1.0, 0.6)), placedAt(lsVec3(0.5, 0.5, terrainHeight(0.5, 0.5))),
         QocTriangleMeshCylinderIntersect},
        {keep(QocPlaneCreate()), placedAt(lsVec3(0, 0, 0)), QocTriangleMeshPlaneIntersect},
        {keep(blockHull(0.7, 0.7, 0.3)), placedAt(lsVec3(0.5, 0.5, terrainHeight(0.5, 0.5))),
         QocTriangleMeshConvexMeshIntersect},
    };
    for (const PlacedMember& c : cases) {
        PairRig rig(w.geometry(), w.frame, c.g, c.at);
        QocHelloWithRequest(&rig.pair, &rig.request);
        rig.request.contactMaxCount = 4;
        ASSERT_EQ(rig.run(c.fn), 1);
        ASSERT_GT(rig.result.contactCount, 0);
        rig.request.contactMaxCount = 0;
        EXPECT_EQ(rig.run(c.fn), 1);
        EXPECT_EQ(rig.result.contactCount, 0);
        EXPECT_EQ(rig.result.groupCount, 0);
        EXPECT_EQ(rig.result.contacts, rig.contacts.data());
        EXPECT_EQ(rig.result.contactMaxCount, rig.contacts.size());
        // Lifted clear: no touch either way.
        lsTransform up = c.at;
        up.m[3][2] += 3;
        rig.placePrimitive(up);
        EXPECT_EQ(rig.run(c.fn), 0);
        QocGoodbye(&rig.pair);
    }
}

// The convex member's touch test stops before the right child once touched: a block across the
// floor's diagonal touches both triangles, and the shared triangle polyhedron, which the
// convex-triangle routine loads with each triangle it tests, is left holding the left leaf's
// triangle in a touch test and the right leaf's when contacts are asked for.
TEST_P(MeshPrimitives, ConvexTouchTestStopsBeforeTheRightChild)
{
    WorldMesh w(GetParam());
    floorMesh(w);
    const BVNode* root = w.m.mesh->m_bvt->getRootNodePtr();
    PairRig rig(w.geometry(), w.frame, keep(blockHull(0.5, 0.5, 0.5)), placedAt(lsVec3(1, 1, 0.49)));
    QocHelloWithRequest(&rig.pair, &rig.request);
    // The polyhedron holds the triangle in the mesh's frame.
    auto holds = [&](int t) {
        for (int k = 0; k < 3; ++k) {
            const lsVec3 p(gCnvTriangle->vertices.head[k].position);
            if ((w.m.corner(t, k) - p).norm() > 1e-12)
                return false;
        }
        return true;
    };
    rig.request.contactMaxCount = 0;
    ASSERT_EQ(rig.run(QocTriangleMeshConvexMeshIntersect), 1);
    EXPECT_TRUE(holds(root->mLeftNode->mTriId));
    rig.request.contactMaxCount = 4;
    ASSERT_EQ(rig.run(QocTriangleMeshConvexMeshIntersect), 1);
    EXPECT_TRUE(holds(root->mRightNode->mTriId));
    QocGoodbye(&rig.pair);
}

// ---------------------------------------------------------------------------
// Node tests

TEST_P(MeshPrimitives, SphereNearANodeCornerPassesTheNodeTestOnly)
{
    WorldMesh w(GetParam());
    boxMesh(w, lsVec3(-1, -1, -1), lsVec3(1, 1, 1));
    const BVNode* root = w.m.mesh->m_bvt->getRootNodePtr();
    // Beyond the root box's corner along its diagonal: within e + r on every axis, but
    // farther than r from the corner.
    const BVTransform& box = root->mOBB.mTm;
    const lsVec3& e = root->getBoxExt();
    const double r = 0.3;
    const BVVec3 inBox(e[0] + 0.2, e[1] + 0.2, e[2] + 0.2);
    EXPECT_EQ(Box_Sphere_Intersect(&root->mOBB, inBox.v, r), 1);
    EXPECT_GT(sqrt(3.0) * 0.2, r);
    const double beyond[3] = {e[0] + r + 1e-9, 0, 0};
    EXPECT_EQ(Box_Sphere_Intersect(&root->mOBB, beyond, r), 0);
    const double atFace[3] = {0, -(e[1] + r), 0};
    EXPECT_EQ(Box_Sphere_Intersect(&root->mOBB, atFace, r), 1);
    // The same centre in the world: the sphere member finds no triangle.
    const lsVec3 centre = w.frame.transform(box.transform(inBox).ls());
    PairRig rig(w.geometry(), w.frame, keep(QocSphereCreate(r)), placedAt(centre));
    EXPECT_EQ(rig.run(QocTriangleMeshSphereIntersect), 0);
}

// The descents only prune: on the terrain each descent collects the raw contacts of its
// triangle routine called on every triangle, and each member answers its touch, over seeded
// placements that collect fewer than 1000 raw contacts.
TEST_P(MeshPrimitives, DescentsOnlyPruneOnTheTerrain)
{
    WorldMesh w(GetParam());
    terrainMesh(w);
    QocGeometry* box = keep(QocBoxCreate(0.8, 0.5, 0.4));
    QocGeometry* sphere = keep(QocSphereCreate(0.35));
    QocGeometry* capsule = keep(QocCapsuleCreate(0.25, 0.8));
    QocGeometry* cylinder = keep(QocCylinderCreate(0.3, 0.5));
    QocGeometry* plane = keep(QocPlaneCreate());
    const QocCylinder* cyl = reinterpret_cast<const QocCylinder*>(cylinder);
    const lsReal boxExt[3] = {0.4, 0.25, 0.2}, capExt[3] = {0.25, 0.25, 0.65}, cylExt[3] = {0.3, 0.3, 0.25};
    const BVNode* root = w.m.mesh->m_bvt->getRootNodePtr();
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> u(-4, 4), lift(-0.25, 0.35), ang(0, 2 * M_PI);
    std::vector<QocContact> all(20000);
    int touched = 0;
    for (int i = 0; i < 40; ++i) {
        const double x = u(rng), y = u(rng);
        const lsTransform at = turnedFrame(lsVec3(cos(ang(rng)), sin(ang(rng)), 0.5).normalized(), ang(rng),
                                           lsVec3(x, y, terrainHeight(x, y) + lift(rng)));
        // The plane nearly upright at the terrain's edge, so that it cuts few triangles.
        const lsTransform edge = turnedFrame(lsVec3(0, 1, 0), M_PI / 2 + 0.1 * lift(rng), lsVec3(-4.7, y, 0));
        lsTransform M;
        struct Member {
            QocGeometry* g;
            QocIntersectFn fn;
            const lsTransform& place;
            std::function<void(QocIntersectResult*)> descend;
            std::function<bool(QocIntersectResult*, const CxTriangleNE&)> routine;
        } members[] = {
            {box, QocTriangleMeshBoxIntersect, at,
             [&](QocIntersectResult* r) { IxBVNodeBox(r, boxExt, w.m.mesh, root, w.frame, at, M); },
             [&](QocIntersectResult* r, const CxTriangleNE& t) {
                 return BoxCxTriangleNEIntersect(r, t, boxExt, at, 1e-14);
             }},
            {sphere, QocTriangleMeshSphereIntersect, at,
             [&](QocIntersectResult* r) { IxBVNodeSphere(r, w.m.mesh, root, w.frame, at, 0.35); },
             [&](QocIntersectResult* r, const CxTriangleNE& t) {
                 return SphereCxTriangleNEIntersect(r, t, 0.35, at.t(), 1e-14);
             }},
            {capsule, QocTriangleMeshCapsuleIntersect, at,
             [&](QocIntersectResult* r) { IxBVNodeCapsule(r, capExt, w.m.mesh, root, w.frame, at, M, false); },
             [&](QocIntersectResult* r, const CxTriangleNE& t) {
                 return CapsuleCxTriangleNEIntersect(r, t, 0.25, 0.4, at, 1e-14, 1.0);
             }},
            {cylinder, QocTriangleMeshCylinderIntersect, at,
             [&](QocIntersectResult* r) {
                 IxBVNodeCylinder(r, cylExt, w.m.mesh, root, w.frame, at, M, false, cyl->mMaxEdgeCosForEdgeContact,
                                  cyl->mCullContactAtFlatEdge);
             },
             [&](QocIntersectResult* r, const CxTriangleNE& t) {
                 return CylinderCxTriangleNEIntersect(r, t, 0.3, 0.25, at, 1e-14, cyl->mMaxEdgeCosForEdgeContact,
                                                      cyl->mCullContactAtFlatEdge);
             }},
            {plane, QocTriangleMeshPlaneIntersect, edge,
             [&](QocIntersectResult* r) { IxBVNodePlane(r, w.m.mesh, root, w.frame, edge, M); },
             [&](QocIntersectResult* r, const CxTriangleNE& t) {
                 return PlaneCxTriangleNEIntersect(r, t, edge, 1e-14);
             }},
        };
        for (Member& m : members) {
            M.thisIsFirstThenInverseSecond(w.frame, m.place);
            PairRig rig(w.geometry(), w.frame, m.g, m.place);
            rig.request.contactMaxCount = 1000; // no reduction within the descent
            const int touch = rig.run(m.fn);
            std::vector<std::array<double, 4>> pruned, every;
            rig.clear();
            {
                IxLocalContacts local(&rig.result);
                m.descend(&rig.result);
                for (int k = 0; k < rig.result.contactCount; ++k) {
                    const QocContact& c = local.buffer[k];
                    pruned.push_back({c.separation, c.position[0], c.position[1], c.position[2]});
                }
            }
            const int rawCount = everyTriangle(w, &rig.pair, all, m.g != plane, m.routine);
            ASSERT_LT(rawCount, 1000) << "placement " << i;
            for (int k = 0; k < rawCount; ++k) {
                const QocContact& c = all[(size_t)k];
                every.push_back({c.separation, c.position[0], c.position[1], c.position[2]});
            }
            std::sort(pruned.begin(), pruned.end());
            std::sort(every.begin(), every.end());
            EXPECT_EQ(pruned, every) << "placement " << i << " member " << (&m - members);
            EXPECT_EQ(touch, rawCount > 0 ? 1 : 0) << "placement " << i << " member " << (&m - members);
            touched += rawCount > 0;
        }
    }
    EXPECT_GT(touched, 60);
}

// The sphere's raw contacts reach the exact closest point of the terrain less the radius, and
// the member's deepest kept contact does within the reduction's merging.
TEST_P(MeshPrimitives, SphereDepthIsTheClosestTriangleDistance)
{
    WorldMesh w(GetParam());
    terrainMesh(w);
    const int n = w.m.count();
    // The closest point of a triangle to p by its Voronoi regions (Ericson's form).
    auto closest = [](const lsVec3& p, const lsVec3& a, const lsVec3& b, const lsVec3& c) {
        const lsVec3 ab = b - a, ac = c - a, ap = p - a;
        const double d1 = ab.dot(ap), d2 = ac.dot(ap);
        if (d1 <= 0 && d2 <= 0)
            return a;
        const lsVec3 bp = p - b;
        const double d3 = ab.dot(bp), d4 = ac.dot(bp);
        if (d3 >= 0 && d4 <= d3)
            return b;
        const double vc = d1 * d4 - d3 * d2;
        if (vc <= 0 && d1 >= 0 && d3 <= 0)
            return a + ab * (d1 / (d1 - d3));
        const lsVec3 cp = p - c;
        const double d5 = ab.dot(cp), d6 = ac.dot(cp);
        if (d6 >= 0 && d5 <= d6)
            return c;
        const double vb = d5 * d2 - d1 * d6;
        if (vb <= 0 && d2 >= 0 && d6 <= 0)
            return a + ac * (d2 / (d2 - d6));
        const double va = d3 * d6 - d5 * d4;
        if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0)
            return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
        const double den = 1 / (va + vb + vc);
        return a + ab * (vb * den) + ac * (vc * den);
    };
    QocGeometry* sphere = keep(QocSphereCreate(0.4));
    std::mt19937 rng(31);
    std::uniform_real_distribution<double> u(-4, 4), lift(0.1, 0.45);
    for (int i = 0; i < 30; ++i) {
        const double x = u(rng), y = u(rng);
        const lsVec3 p(x, y, terrainHeight(x, y) + lift(rng));
        double best = 1e300;
        for (int t = 0; t < n; ++t) {
            lsVec3 v[3];
            worldCorners(w, t, v);
            best = std::min(best, (p - closest(p, v[0], v[1], v[2])).norm());
        }
        PairRig rig(w.geometry(), w.frame, sphere, placedAt(p));
        const int touch = rig.run(QocTriangleMeshSphereIntersect);
        if (best > 0.4 + 1e-9) {
            EXPECT_EQ(touch, 0) << i;
            continue;
        }
        ASSERT_EQ(touch, 1) << i;
        {
            std::vector<QocContact> all(5000);
            const int rawCount =
                everyTriangle(w, &rig.pair, all, true, [&](QocIntersectResult* r, const CxTriangleNE& t) {
                    return SphereCxTriangleNEIntersect(r, t, 0.4, p, 1e-14);
                });
            double d = 1e300;
            for (int k = 0; k < rawCount; ++k)
                d = std::min(d, all[(size_t)k].separation);
            EXPECT_NEAR(d, best - 0.4, 1e-9) << i;
        }
        // The reduction merges contacts nearer each other than its degeneracy distance (the
        // closest point at a vertex shared by several triangles) and may keep a shallower one.
        EXPECT_NEAR(rig.deepest(), best - 0.4, 1e-4) << i;
        for (int k = 0; k < rig.result.contactCount; ++k)
            EXPECT_LT(rig.contact(k).normal[2], 0) << i; // from the sphere above toward the terrain
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, MeshPrimitives, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Turned" : "Plain"; });

} // namespace
} // namespace meshtest
