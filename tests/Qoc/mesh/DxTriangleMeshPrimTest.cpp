// The mesh-primitive distance: closed-form answers for one triangle, the search's stops, and the
// best-first search against the exhaustive minimum over all triangles on dense closed meshes.

#include "MeshDistRig.h"

#include "CountingMemoryTable.h"
#include "MessageCapture.h"
#include "mesh/DxTriangleMeshPrim.h"

#include <gtest/gtest.h>

using namespace meshtest;

namespace {

struct Prims {
    QocGeometry* sphere(double r) { return keep(QocSphereCreate(r)); }
    QocGeometry* box(double x, double y, double z) { return keep(QocBoxCreate(x, y, z)); }
    QocGeometry* cylinder(double r, double h) { return keep(QocCylinderCreate(r, h)); }
    QocGeometry* keep(QocGeometry* g)
    {
        made.push_back(g);
        return g;
    }
    ~Prims()
    {
        for (QocGeometry* g : made)
            QocGeometryDestroy(g);
    }
    std::vector<QocGeometry*> made;
};

class DxTriangleMeshPrim : public ::testing::Test {
protected:
    DistanceLayer layer;
    Prims prims;
};

/// The one triangle (−1, −1, 0), (2, −1, 0), (−1, 2, 0).
void oneTriangle(LinkedMesh& m)
{
    m.triangle(m.vertex(lsVec3(-1, -1, 0)), m.vertex(lsVec3(2, -1, 0)), m.vertex(lsVec3(-1, 2, 0)));
    CxTriangleMeshBuild(m.link());
}

lsTransform translated(const lsTransform& scene, const lsVec3& p)
{
    lsTransform local = PlacedModel::identityFrame();
    local.setTranslation(p);
    lsTransform t;
    t.thisIsFirstThenSecond(local, scene);
    return t;
}

} // namespace

TEST_F(DxTriangleMeshPrim, OneTriangleClosedFormsUnderRigidScenes)
{
    LinkedMesh m;
    oneTriangle(m);
    struct Case {
        const char* name;
        QocGeometry* prim;
        lsVec3 centre;
        double gap;
        lsVec3 foot;    ///< the closest point on the triangle, scene frame
        double point2Z; ///< height of the primitive's closest point
    } cases[] = {
        {"sphere over the interior", prims.sphere(0.3), lsVec3(0, 0, 1), 0.7, lsVec3(0, 0, 0), 0.7},
        {"box over the interior", prims.box(0.4, 0.6, 0.8), lsVec3(0, 0, 1), 0.6, lsVec3(0, 0, 0), 0.6},
        {"cylinder over the interior", prims.cylinder(0.25, 0.6), lsVec3(0.1, 0.1, 1), 0.7, lsVec3(0.1, 0.1, 0), 0.7},
        {"sphere beside an edge", prims.sphere(0.2), lsVec3(0.5, -2, 0.5), sqrt(1.25) - 0.2, lsVec3(0.5, -1, 0), -1},
    };
    std::mt19937 rng(81);
    for (int scene = 0; scene < 4; ++scene) {
        const lsTransform W = scene == 0 ? PlacedModel::identityFrame() : randomFrame(rng, 3.0);
        for (const Case& c : cases) {
            PlacedModel mesh(&m.mesh->m_g, W), prim(c.prim, translated(W, c.centre));
            QocModelPair pair = makePair(mesh.model, prim.model);
            QocDistanceResult r = markedResult();
            QocTriangleMeshPrimitiveDistance(&pair, &r);
            SCOPED_TRACE(c.name);
            EXPECT_NEAR(r.distanceLB, c.gap, 1e-12);
            EXPECT_NEAR(r.distanceUB, c.gap, 1e-12);
            EXPECT_EQ(r.element1.tag, 0);
            EXPECT_EQ(r.element2.tag, -1);
            const lsVec3 p1 = W.inverseTransform(lsVec3(r.point1)), p2 = W.inverseTransform(lsVec3(r.point2));
            EXPECT_NEAR(p1[2], 0.0, 1e-12);
            EXPECT_NEAR((p1 - p2).norm(), c.gap, 1e-12);
            if (c.point2Z >= 0) {
                EXPECT_NEAR(p2[2], c.point2Z, 1e-12);
                if (c.prim->mID == QocSphereGetTypeId())
                    EXPECT_NEAR((p1 - c.foot).norm(), 0.0, 1e-12);
                else
                    EXPECT_NEAR(p2[0] - p1[0], 0.0, 1e-12); // the gap is straight down
            } else {
                EXPECT_NEAR((p1 - c.foot).norm(), 0.0, 1e-12);
                EXPECT_NEAR((p2 - c.centre).norm(), 0.2, 1e-12);
            }
        }
    }
}

TEST_F(DxTriangleMeshPrim, SearchStops)
{
    LinkedMesh m;
    ellipsoidMesh(m, lsVec3(1, 0.6, 0.4), 40, 26);
    CxTriangleMeshBuild(m.link());
    const BVDNode* root = static_cast<const BVDNode*>(m.mesh->m_bvt->getRootNodePtr());
    QocGeometry* sphere = prims.sphere(0.3);
    PlacedModel mesh(&m.mesh->m_g), prim(sphere, translated(PlacedModel::identityFrame(), lsVec3(2, 0.3, 0.1)));
    QocModelPair pair = makePair(mesh.model, prim.model);
    BVTransform meshToPrim;
    lsTransform m4;
    tmMeshToPrimGlobal(mesh.tm, prim.tm, &meshToPrim, &m4);
    double bound = DBL_MAX;
    const BVDist rootEntry(root, m.mesh, sphere, meshToPrim, DBL_MAX, bound);

    // max at or below the root's lower bound: the root's bounds, no triangle, points untouched.
    QocDistanceRequest request;
    QocDistanceRequestInit(&request);
    request.max = rootEntry.distance_lb();
    QocDistanceResult r = markedResult();
    QocTriangleMeshPrimitiveApproximateDistance(&pair, &request, &r);
    EXPECT_EQ(r.distanceLB, rootEntry.distance_lb());
    EXPECT_EQ(r.distanceUB, rootEntry.distance_ub());
    EXPECT_EQ(r.element1.tag, -1);
    EXPECT_EQ(r.point1[0], 777.0);

    // A sphere holding the whole mesh: the root's box lies inside, its upper bound is 0 and the
    // default request stops on it with no triangle.
    PlacedModel big(prims.sphere(2.0));
    QocModelPair inside = makePair(mesh.model, big.model);
    r = markedResult();
    QocTriangleMeshPrimitiveDistance(&inside, &r);
    EXPECT_LT(r.distanceLB, 0.0);
    EXPECT_EQ(r.distanceUB, 0.0);
    EXPECT_EQ(r.element1.tag, -1);
    EXPECT_EQ(r.point2[2], 777.0);

    // A negative top bound never meets the relative-error stop: a sphere sunk into the surface
    // reaches its triangle even with a large relative error.
    PlacedModel sunk(prims.sphere(0.02), translated(PlacedModel::identityFrame(), lsVec3(1, 0, 0)));
    QocModelPair sunkPair = makePair(mesh.model, sunk.model);
    request.max = DBL_MAX;
    request.relativeError = 10.0;
    r = markedResult();
    QocTriangleMeshPrimitiveApproximateDistance(&sunkPair, &request, &r);
    EXPECT_GE(r.element1.tag, 0);
    EXPECT_NEAR(r.distanceLB, allTrianglesMin(sunk.model, m, mesh.tm), 1e-12);
    EXPECT_LT(r.distanceLB, 0.0);
}

TEST_F(DxTriangleMeshPrim, NodeAndLeafBounds)
{
    // A small node box centred on the primitive's origin: 0 and 0 for the box and the cylinder,
    // −ρ and 0 for the sphere.
    BVDNode node;
    node.initialize();
    BVNode children[2];
    node.mLeftNode = &children[0];
    node.mOBB.mBox.ext = lsVec3(0.01, 0.02, 0.03);
    node.mOBB.mTm.setIdentity();
    BVTransform identity;
    identity.setIdentity();
    struct Case {
        QocGeometry* prim;
        double lower;
    } cases[] = {{prims.box(1, 1, 1), 0.0}, {prims.cylinder(0.5, 1), 0.0}, {prims.sphere(0.4), -0.4}};
    for (const Case& c : cases) {
        double bound = DBL_MAX;
        const BVDist e(&node, nullptr, c.prim, identity, DBL_MAX, bound);
        EXPECT_EQ(e.distance_lb(), c.lower);
        EXPECT_EQ(e.distance_ub(), 0.0);
        EXPECT_EQ(bound, 0.0);
    }

    // The same box beside a small primitive: the upper bound holds for the farthest corner.
    node.mOBB.mTm.row[3].set(0, 0, 0.02);
    double bound = DBL_MAX;
    const BVDist off(&node, nullptr, prims.sphere(0.001), identity, DBL_MAX, bound);
    EXPECT_NEAR(off.distance_ub(), sqrt(0.01 * 0.01 + 0.02 * 0.02 + 0.05 * 0.05), 1e-15);

    // A leaf farther than the limit gets the limit as both bounds.
    LinkedMesh m;
    oneTriangle(m);
    lsTransform up = PlacedModel::identityFrame();
    up.setTranslation(lsVec3(0, 0, -1));
    BVTransform meshToPrim;
    lsTransform m4;
    tmMeshToPrimGlobal(PlacedModel::identityFrame(), up, &meshToPrim, &m4);
    const BVDNode* leaf = static_cast<const BVDNode*>(m.mesh->m_bvt->getRootNodePtr());
    for (QocGeometry* g : {prims.box(0.4, 0.4, 0.4), prims.sphere(0.2), prims.cylinder(0.2, 0.4)}) {
        double limit = 0.5;
        const BVDist e(leaf, m.mesh, g, meshToPrim, limit, limit);
        EXPECT_EQ(e.distance_lb(), 0.5);
        EXPECT_EQ(e.distance_ub(), 0.5);
        EXPECT_EQ(limit, 0.5) << "a leaf never lowers the limit";
    }
}

namespace {

// Checks one placement against the exhaustive minimum; returns the reported distance.
void checkAgainstAllTriangles(const LinkedMesh& m, PlacedModel& mesh, PlacedModel& prim, const char* what)
{
    QocModelPair pair = makePair(mesh.model, prim.model);
    QocDistanceResult r = markedResult();
    QocTriangleMeshPrimitiveDistance(&pair, &r);
    const double truth = allTrianglesMin(prim.model, m, mesh.tm);
    SCOPED_TRACE(what);
    if (r.element1.tag == -1) {
        // Only a node box wholly inside the primitive stops the default request without a
        // triangle (with the then top entry's bounds): they still bracket the truth, at most 0.
        EXPECT_GE(r.distanceUB, truth - 1e-12);
        EXPECT_LE(r.distanceLB, truth + 1e-12);
        EXPECT_LE(truth, 1e-12);
        return;
    }
    EXPECT_GE(r.distanceLB, truth - 1e-12);
    EXPECT_NEAR(r.distanceLB, truth, 1e-12);
    EXPECT_NEAR(r.distanceLB, primTriangleDistance(prim.model, m, mesh.tm, r.element1.tag), 1e-12);
    lsVec3 v[3], n;
    worldTriangle(m, mesh.tm, r.element1.tag, v, &n);
    EXPECT_LT(pointTriangleDistance(lsVec3(r.point1), v), 1e-9);
    if (truth > 0) {
        EXPECT_NEAR((lsVec3(r.point1) - lsVec3(r.point2)).norm(), truth, 1e-9);
    }

    QocDistanceResult viaTable = markedResult();
    QocModelPair reversed = makePair(prim.model, mesh.model);
    EXPECT_EQ(QocDistance(&reversed, &viaTable), 1);
    EXPECT_EQ(viaTable.distanceLB, r.distanceLB);
    EXPECT_EQ(viaTable.element1.tag, r.element1.tag);
}

} // namespace

TEST_F(DxTriangleMeshPrim, MatchesTheExhaustiveMinimum)
{
    LinkedMesh ellipsoid, torus;
    ellipsoidMesh(ellipsoid, lsVec3(1, 0.6, 0.4), 40, 26);
    torusMesh(torus, 1.0, 0.3, 50, 20);
    ASSERT_EQ(ellipsoid.count(), 2000);
    ASSERT_EQ(torus.count(), 2000);
    CxTriangleMeshBuild(ellipsoid.link());
    CxTriangleMeshBuild(torus.link());
    QocGeometry* kinds[3] = {prims.sphere(0.15), prims.box(0.3, 0.2, 0.1), prims.cylinder(0.1, 0.3)};
    std::mt19937 rng(8112);
    std::uniform_real_distribution<double> u(-1, 1), far(1.3, 3.0);
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 20; ++i) {
            const lsTransform scene = randomFrame(rng, 2.0);
            PlacedModel meshE(&ellipsoid.mesh->m_g, scene), meshT(&torus.mesh->m_g, scene);
            // Outside the ellipsoid, along a seeded direction.
            lsVec3 dir(u(rng), u(rng), u(rng));
            dir = dir * (far(rng) / dir.norm());
            lsTransform local = randomFrame(rng, 0.0);
            local.setTranslation(dir);
            lsTransform placed;
            placed.thisIsFirstThenSecond(local, scene);
            PlacedModel outside(kinds[k], placed);
            checkAgainstAllTriangles(ellipsoid, meshE, outside, "outside the ellipsoid");
            // Around the torus: inside the tube, on its axis off its plane, or anywhere near.
            const lsVec3 spots[3] = {lsVec3(cos(i), sin(i), 0) * 1.0 + lsVec3(0, 0, 0.05 * u(rng)),
                                     lsVec3(0, 0, 0.8 * u(rng)), lsVec3(u(rng), u(rng), u(rng)) * 1.6};
            for (const lsVec3& s : spots) {
                local.setTranslation(s);
                placed.thisIsFirstThenSecond(local, scene);
                PlacedModel nearTorus(kinds[k], placed);
                checkAgainstAllTriangles(torus, meshT, nearTorus, "around the torus");
            }
            // At the centre of the hollow ellipsoid.
            local.setTranslation(lsVec3(0.02 * u(rng), 0.02 * u(rng), 0.02 * u(rng)));
            placed.thisIsFirstThenSecond(local, scene);
            PlacedModel centre(kinds[k], placed);
            checkAgainstAllTriangles(ellipsoid, meshE, centre, "inside the hollow ellipsoid");
        }
}

TEST_F(DxTriangleMeshPrim, ExhaustiveVariant)
{
    // Two triangles of one square under a box: equally far, the lower index wins.
    LinkedMesh square;
    const int a = square.vertex(lsVec3(-1, -1, 0)), b = square.vertex(lsVec3(1, -1, 0)),
              c = square.vertex(lsVec3(1, 1, 0)), d = square.vertex(lsVec3(-1, 1, 0));
    square.triangle(a, b, c);
    square.triangle(a, c, d);
    CxTriangleMeshBuild(square.link());
    PlacedModel mesh(&square.mesh->m_g),
        box(prims.box(0.5, 0.5, 0.5), translated(PlacedModel::identityFrame(), lsVec3(0, 0, 1)));
    QocModelPair pair = makePair(mesh.model, box.model);
    QocDistanceRequest request;
    QocDistanceRequestInit(&request);
    QocDistanceResult r = markedResult();
    QocTriangleMeshBoxApproximateDistanceBF(&pair, &request, &r);
    EXPECT_NEAR(r.distanceLB, 0.75, 1e-12);
    EXPECT_EQ(r.distanceUB, -DBL_MAX);
    EXPECT_EQ(r.element1.tag, 0);
    EXPECT_NEAR(r.point1[2], 0.0, 1e-12);
    EXPECT_NEAR(r.point2[2], 0.75, 1e-12);

    // On the ellipsoid it agrees with the search.
    LinkedMesh ellipsoid;
    ellipsoidMesh(ellipsoid, lsVec3(1, 0.6, 0.4), 40, 26);
    CxTriangleMeshBuild(ellipsoid.link());
    std::mt19937 rng(7);
    for (int i = 0; i < 10; ++i) {
        PlacedModel e(&ellipsoid.mesh->m_g, randomFrame(rng, 1.0)), bx(prims.box(0.3, 0.2, 0.5), randomFrame(rng, 2.5));
        QocModelPair p = makePair(e.model, bx.model);
        QocDistanceResult bf = markedResult(), best = markedResult();
        QocTriangleMeshBoxApproximateDistanceBF(&p, &request, &bf);
        QocTriangleMeshPrimitiveDistance(&p, &best);
        if (best.distanceLB > 0) {
            EXPECT_NEAR(bf.distanceLB, best.distanceLB, 1e-12);
            EXPECT_NEAR(bf.distanceLB, allTrianglesMin(bx.model, ellipsoid, e.tm), 1e-12);
        }
    }

    // A sphere as model 2 is refused with a warning; the start values stay.
    PlacedModel sphere(prims.sphere(0.2), box.tm);
    QocModelPair refused = makePair(mesh.model, sphere.model);
    MessageCapture messages;
    r = markedResult();
    QocTriangleMeshBoxApproximateDistanceBF(&refused, &request, &r);
    ASSERT_EQ(messages.warnings.size(), 1u);
    EXPECT_EQ(messages.warnings[0].level, 1);
    EXPECT_NE(messages.warnings[0].text.find("QocTriangleMeshBoxApproximateDistanceBF"), std::string::npos);
    EXPECT_EQ(r.distanceLB, DBL_MAX);
    EXPECT_EQ(r.distanceUB, -DBL_MAX);
    EXPECT_EQ(r.element1.tag, -1);
    EXPECT_EQ(r.element2.tag, -1);
    EXPECT_EQ(r.point1[0], 777.0);
}

TEST_F(DxTriangleMeshPrim, UnusableModelsAndFailingMemory)
{
    LinkedMesh empty, unbuilt, ellipsoid;
    empty.link();
    CxTriangleMeshBuild(empty.mesh); // refused: no triangles, no tree
    oneTriangle(unbuilt);
    BVTree* tree = unbuilt.mesh->m_bvt;
    unbuilt.mesh->m_bvt = nullptr; // as a shape whose build never ran
    ellipsoidMesh(ellipsoid, lsVec3(1, 0.6, 0.4), 40, 26);
    CxTriangleMeshBuild(ellipsoid.link());
    QocGeometry* sphere = prims.sphere(0.2);
    PlacedModel prim(sphere, translated(PlacedModel::identityFrame(), lsVec3(0, 0, 3)));
    {
        MessageCapture quiet;
        for (LinkedMesh* m : {&empty, &unbuilt}) {
            PlacedModel mesh(&m->mesh->m_g);
            QocModelPair pair = makePair(mesh.model, prim.model);
            QocDistanceResult r = markedResult();
            QocTriangleMeshPrimitiveDistance(&pair, &r);
            EXPECT_EQ(r.distanceLB, 0.0);
            EXPECT_EQ(r.distanceUB, DBL_MAX);
            EXPECT_EQ(r.element1.tag, -1);
            EXPECT_EQ(r.point1[0], 777.0);
        }
    }
    unbuilt.mesh->m_bvt = tree;

    // A capsule is no kind the search bounds: the empty-search answer.
    PlacedModel mesh(&ellipsoid.mesh->m_g);
    PlacedModel capsule(prims.keep(QocCapsuleCreate(0.1, 0.4)), prim.tm);
    QocModelPair capsulePair = makePair(mesh.model, capsule.model);
    QocDistanceResult r = markedResult();
    QocTriangleMeshPrimitiveDistance(&capsulePair, &r);
    EXPECT_EQ(r.distanceLB, 0.0);
    EXPECT_EQ(r.distanceUB, DBL_MAX);

    // A queue that cannot grow ends the search on the top entry's bounds, with a warning and
    // nothing left allocated.
    QocModelPair pair = makePair(mesh.model, prim.model);
    QocDistanceResult full = markedResult();
    QocTriangleMeshPrimitiveDistance(&pair, &full);
    for (long failFrom : {1L, 2L, 4L}) {
        MessageCapture messages;
        CountingMemoryTable memory(failFrom, true);
        r = markedResult();
        QocTriangleMeshPrimitiveDistance(&pair, &r);
        EXPECT_EQ(memory.liveBlocks(), 0u);
        ASSERT_EQ(messages.warnings.size(), 1u) << failFrom;
        EXPECT_EQ(r.element1.tag, -1);
        EXPECT_EQ(r.point1[0], 777.0);
        EXPECT_LE(r.distanceLB, full.distanceLB);
        EXPECT_GE(r.distanceUB, full.distanceLB);
    }
}

TEST_F(DxTriangleMeshPrim, RegisteredForEveryPrimitiveInBothOrders)
{
    LinkedMesh m;
    oneTriangle(m);
    PlacedModel mesh(&m.mesh->m_g);
    for (QocGeometry* g : {prims.sphere(0.2), prims.box(0.4, 0.4, 0.4), prims.cylinder(0.2, 0.4)}) {
        PlacedModel prim(g, translated(PlacedModel::identityFrame(), lsVec3(0, 0, 1)));
        QocModelPair forward = makePair(mesh.model, prim.model), backward = makePair(prim.model, mesh.model);
        QocDistanceRequest request;
        QocDistanceRequestInit(&request);
        QocDistanceResult a = markedResult(), b = markedResult();
        EXPECT_EQ(QocApproximateDistance(&forward, &request, &a), 1);
        EXPECT_EQ(QocApproximateDistance(&backward, &request, &b), 1);
        EXPECT_NEAR(a.distanceLB, 0.8, 1e-12);
        EXPECT_EQ(b.distanceLB, a.distanceLB);
        EXPECT_EQ(b.element1.tag, 0);
    }
}
