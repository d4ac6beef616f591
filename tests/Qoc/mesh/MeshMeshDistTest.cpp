// The mesh-mesh distance: one-triangle meshes in closed form, the search's stops, and the search
// against the all-pairs triangle distance minimum on closed convex meshes.

#include "MeshDistRig.h"

#include "CountingMemoryTable.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

using namespace meshtest;

namespace {

// Checks the mesh-mesh distance against closed-form gaps and a brute-force minimum over triangle
// pairs, by calling the functions directly and through the interaction table. The tests add
// vertices and triangles, link them, build the non-empty meshes, place models over them and pass a
// pair to the function. Results start out marked, so a field the function leaves alone keeps a
// recognisable value. Meshes and models are locals of the test bodies, so they are gone before the
// fixture's layer member shuts the framework down.
class MeshMeshDist : public ::testing::Test {
protected:
    DistanceLayer layer;
};

lsTransform at(const lsVec3& p)
{
    lsTransform t = PlacedModel::identityFrame();
    t.setTranslation(p);
    return t;
}

// A point p ends at scene(local(p)), so an offset given in local turns together with the scene
// instead of staying along a world axis.
lsTransform then(const lsTransform& local, const lsTransform& scene)
{
    lsTransform t;
    t.thisIsFirstThenSecond(local, scene);
    return t;
}

} // namespace

TEST_F(MeshMeshDist, OneTriangleMeshes)
{
    // Triangle A in z = 0; triangle B parallel 0.5 above, over A's interior: the gap is 0.5
    // straight up. Under seeded scenes the answer and the points move with the scene.
    LinkedMesh a, b;
    // The vertex calls may run in any order, but each returns the index of its own point, so the
    // winding and the +z normal do not depend on how the vertices are numbered.
    a.triangle(a.vertex(lsVec3(0, 0, 0)), a.vertex(lsVec3(2, 0, 0)), a.vertex(lsVec3(0, 2, 0)));
    // B also lies in its own z = 0 plane; the 0.5 gap comes only from its placement below. Its
    // corners reach x + y = 0.8 at most, well inside A's slanted edge at x + y = 2.
    b.triangle(b.vertex(lsVec3(0.2, 0.2, 0)), b.vertex(lsVec3(0.6, 0.2, 0)), b.vertex(lsVec3(0.2, 0.6, 0)));
    CxTriangleMeshBuild(a.link());
    CxTriangleMeshBuild(b.link());
    std::mt19937 rng(113);
    for (int s = 0; s < 5; ++s) {
        const lsTransform W = s == 0 ? PlacedModel::identityFrame() : randomFrame(rng, 3.0);
        PlacedModel ma(&a.mesh->m_g, W), mb(&b.mesh->m_g, then(at(lsVec3(0, 0, 0.5)), W));
        QocModelPair pair = makePair(ma.model, mb.model);
        QocDistanceResult r = markedResult();
        QocTriangleMeshTriangleMeshDistance(&pair, &r);
        EXPECT_NEAR(r.distanceLB, 0.5, 1e-12);
        EXPECT_NEAR(r.distanceUB, 0.5, 1e-12);
        int t1, t2;
        QocTriangleMeshTriangleMeshGetClosestTriangles(&r, &t1, &t2);
        EXPECT_EQ(t1, 0);
        EXPECT_EQ(t2, 0);
        // Parallel faces have many equally close point pairs, so x and y are not pinned. In A's
        // frame the heights 0 and 0.5 together with a separation of 0.5 already force the two
        // points to lie straight above each other.
        const lsVec3 p1 = W.inverseTransform(lsVec3(r.point1)), p2 = W.inverseTransform(lsVec3(r.point2));
        EXPECT_NEAR(p1[2], 0.0, 1e-12);
        EXPECT_NEAR(p2[2], 0.5, 1e-12);
        EXPECT_NEAR((p1 - p2).norm(), 0.5, 1e-12);
    }
}

TEST_F(MeshMeshDist, SearchStops)
{
    LinkedMesh a, b;
    ellipsoidMesh(a, lsVec3(1, 0.6, 0.4), 25, 11);
    ellipsoidMesh(b, lsVec3(0.5, 0.5, 0.8), 25, 11);
    CxTriangleMeshBuild(a.link());
    CxTriangleMeshBuild(b.link());
    PlacedModel ma(&a.mesh->m_g), mb(&b.mesh->m_g, at(lsVec3(3, 0.2, 0.1)));
    QocModelPair pair = makePair(ma.model, mb.model);

    // max at or below the root pair's lower bound: the root pair's bounds, the leftmost
    // triangles and their closest points. A max of minus the largest double is below any bound.
    QocDistanceRequest request;
    QocDistanceRequestInit(&request);
    request.max = -DBL_MAX;
    QocDistanceResult r = markedResult();
    QocTriangleMeshTriangleMeshApproximateDistance(&pair, &request, &r);
    const double lb = r.distanceLB, ub = r.distanceUB;
    EXPECT_LT(lb, 2.0);
    EXPECT_GT(ub, 2.0);
    // Follows left children down to a leaf and returns its triangle index, the value expected in
    // the result's tags when the search stops at the root pair.
    auto leftmost = [](const CxTriangleMesh* m) {
        const BVNode* n = m->m_bvt->getRootNodePtr();
        while (!n->isLeaf())
            n = n->mLeftNode;
        return n->mTriId;
    };
    EXPECT_EQ(r.element1.tag, leftmost(a.mesh));
    EXPECT_EQ(r.element2.tag, leftmost(b.mesh));
    lsVec3 u[3], v[3], nu, nv;
    worldTriangle(a, ma.tm, r.element1.tag, u, &nu);
    worldTriangle(b, mb.tm, r.element2.tag, v, &nv);
    // Both triangles are taken to world space first, so the comparison also requires the reported
    // points to be world points, point1 on mesh a and point2 on mesh b.
    TriTriDist exact(&u[0], &u[1], &u[2], &v[0], &v[1], &v[2], &nu, &nv);
    lsVec3 q1, q2;
    exact.getMinDist(&q1, &q2);
    EXPECT_NEAR((lsVec3(r.point1) - q1).norm(), 0.0, 1e-12);
    EXPECT_NEAR((lsVec3(r.point2) - q2).norm(), 0.0, 1e-12);

    // Coincident root box centres (the mesh against itself in place): the lower bound is 0 and
    // the upper bound holds for every pair of box points (the sum of the half-diagonals).
    PlacedModel same(&a.mesh->m_g);
    QocModelPair coincident = makePair(ma.model, same.model);
    r = markedResult();
    QocTriangleMeshTriangleMeshApproximateDistance(&coincident, &request, &r);
    EXPECT_EQ(r.distanceLB, 0.0);
    // Both models share one root box, so the sum of the two half-diagonals is twice the length of
    // its half extents.
    EXPECT_NEAR(r.distanceUB, 2 * a.mesh->m_bvt->getRootNodePtr()->getBoxExt().norm(), 1e-12);

    // Intersecting meshes: a leaf pair of crossing triangles sets the upper bound to 0 and the
    // default request stops with bounds 0 or below 0.
    r = markedResult();
    QocTriangleMeshTriangleMeshDistance(&coincident, &r);
    EXPECT_LE(r.distanceLB, 0.0);
    EXPECT_GE(r.distanceUB, 0.0);
    EXPECT_GE(r.element1.tag, 0);
    EXPECT_GE(r.element2.tag, 0);
    // Confirms the premise by brute force: the pairs include every triangle against its own copy
    // in the same place, which gives a distance of 0.
    EXPECT_EQ(allPairsTriTri(a, ma.tm, a, same.tm), 0.0);
}

TEST_F(MeshMeshDist, MatchesAllPairsOnConvexMeshes)
{
    LinkedMesh a, b;
    ellipsoidMesh(a, lsVec3(1, 0.6, 0.4), 25, 11);
    ellipsoidMesh(b, lsVec3(0.3, 0.5, 0.7), 25, 11);
    // 2 · 25 · (11 − 1) = 500 triangles. Mesh b has the same tessellation, so each brute-force
    // pass below visits 250,000 pairs.
    ASSERT_EQ(a.count(), 500);
    CxTriangleMeshBuild(a.link());
    CxTriangleMeshBuild(b.link());
    std::mt19937 rng(1130);
    // The centre distance starts at 1.75 because the longest semi-axes add up to 1 + 0.7 = 1.7.
    // The vertices lie on the ellipsoids, so whatever the turns, at least 0.05 stays between the
    // meshes and the true distance is positive.
    std::uniform_real_distribution<double> u(-1, 1), gap(1.75, 3.5);
    for (int i = 0; i < 15; ++i) {
        const lsTransform scene = randomFrame(rng, 2.0);
        lsVec3 dir(u(rng), u(rng), u(rng));
        dir = dir * (gap(rng) / dir.norm());
        // A spread of 0 leaves a pure turn; the offset of the chosen length is then set as its
        // translation.
        lsTransform local = randomFrame(rng, 0.0);
        local.setTranslation(dir);
        PlacedModel ma(&a.mesh->m_g, scene), mb(&b.mesh->m_g, then(local, scene));
        const double truth = allPairsTriTri(a, ma.tm, b, mb.tm);
        QocModelPair pair = makePair(ma.model, mb.model);
        QocDistanceResult r = markedResult();
        QocTriangleMeshTriangleMeshDistance(&pair, &r);
        ASSERT_GT(truth, 0.0);
        EXPECT_GE(r.distanceLB, truth - 1e-12);
        EXPECT_NEAR(r.distanceLB, truth, 1e-12);
        ASSERT_GE(r.element1.tag, 0);
        ASSERT_GE(r.element2.tag, 0);
        lsVec3 tu[3], tv[3], n;
        worldTriangle(a, ma.tm, r.element1.tag, tu, &n);
        worldTriangle(b, mb.tm, r.element2.tag, tv, &n);
        // Three checks make the points a witness for the distance: each lies on the triangle its
        // tag names, and their separation equals the brute-force minimum.
        EXPECT_LT(pointTriangleDistance(lsVec3(r.point1), tu), 1e-9);
        EXPECT_LT(pointTriangleDistance(lsVec3(r.point2), tv), 1e-9);
        EXPECT_NEAR((lsVec3(r.point1) - lsVec3(r.point2)).norm(), truth, 1e-9);

        // Through the table in either order: the dispatch puts the smaller sphere first.
        QocModelPair forward = makePair(ma.model, mb.model), backward = makePair(mb.model, ma.model);
        QocDistanceResult f = markedResult(), g = markedResult();
        EXPECT_EQ(QocDistance(&forward, &f), 1);
        EXPECT_EQ(QocDistance(&backward, &g), 1);
        EXPECT_NEAR(f.distanceLB, truth, 1e-12);
        EXPECT_NEAR(g.distanceLB, truth, 1e-12);
    }
}

TEST_F(MeshMeshDist, UnusableModelsAndFailingMemory)
{
    LinkedMesh a, b, empty;
    ellipsoidMesh(a, lsVec3(1, 0.6, 0.4), 25, 11);
    ellipsoidMesh(b, lsVec3(0.3, 0.5, 0.7), 25, 11);
    CxTriangleMeshBuild(a.link());
    CxTriangleMeshBuild(b.link());
    // Linked with zero triangles and never built, this mesh stands for a geometry of the right
    // type with nothing to search.
    empty.link();
    PlacedModel ma(&a.mesh->m_g), mb(&b.mesh->m_g, at(lsVec3(2.5, 0.3, 0))), me(&empty.mesh->m_g);
    QocGeometry* box = QocBoxCreate(1, 1, 1);
    PlacedModel mbox(box);
    // The empty mesh and the box, which is no mesh at all, are each tried in both positions. The
    // expected answer is the same: both bounds at DBL_MAX, both tags −1 and the points left as
    // marked.
    for (QocModel* other : {me.model, mbox.model}) {
        QocModelPair pair = makePair(ma.model, other), reversed = makePair(other, ma.model);
        for (QocModelPair* p : {&pair, &reversed}) {
            QocDistanceResult r = markedResult();
            QocTriangleMeshTriangleMeshDistance(p, &r);
            EXPECT_EQ(r.distanceLB, DBL_MAX);
            EXPECT_EQ(r.distanceUB, DBL_MAX);
            EXPECT_EQ(r.element1.tag, -1);
            EXPECT_EQ(r.element2.tag, -1);
            EXPECT_EQ(r.point1[0], 777.0);
        }
    }
    QocGeometryDestroy(box);

    QocModelPair pair = makePair(ma.model, mb.model);
    // The reference answer is taken before any failing memory table is in place.
    QocDistanceResult full = markedResult();
    QocTriangleMeshTriangleMeshDistance(&pair, &full);
    // The capture and the memory table are rebuilt in each round, so the warning and live-block
    // checks concern that round's single search.
    for (long failFrom : {1L, 3L, 6L}) {
        MessageCapture messages;
        CountingMemoryTable memory(failFrom, true);
        QocDistanceResult r = markedResult();
        QocTriangleMeshTriangleMeshDistance(&pair, &r);
        EXPECT_EQ(memory.liveBlocks(), 0u);
        ASSERT_EQ(messages.warnings.size(), 1u) << failFrom;
        // A search cut short need not reach the minimum, so its bounds are only required to
        // enclose the full answer: lower bound at or below it, upper bound at or above it.
        EXPECT_LE(r.distanceLB, full.distanceLB);
        EXPECT_GE(r.distanceUB, full.distanceLB);
        EXPECT_GE(r.element1.tag, 0) << "the leftmost triangles of the top pair";
    }
}

TEST_F(MeshMeshDist, RegisteredWithAnExactSlot)
{
    LinkedMesh a, b;
    ellipsoidMesh(a, lsVec3(1, 0.6, 0.4), 25, 11);
    ellipsoidMesh(b, lsVec3(0.3, 0.5, 0.7), 25, 11);
    CxTriangleMeshBuild(a.link());
    CxTriangleMeshBuild(b.link());
    // Along z the poles face each other: a ends at 0.4 and b begins at 2 − 0.7 = 1.3, a gap of
    // 0.9.
    PlacedModel ma(&a.mesh->m_g), mb(&b.mesh->m_g, at(lsVec3(0, 0, 2)));
    QocModelPair pair = makePair(ma.model, mb.model);
    // Starts at 0 so that the 1 expected below must come from the lookup. Mesh b, with longest
    // semi-axis 0.7 against 1 for a, is the smaller one but stands second in the pair.
    QoBool swap = 0;
    const QocInteractions* record = QocInteractionTableGetInteractions(&pair, &swap);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->distanceFn, &QocTriangleMeshTriangleMeshDistance);
    EXPECT_EQ(record->approxDistanceFn, &QocTriangleMeshTriangleMeshApproximateDistance);
    EXPECT_EQ(swap, 1) << "the smaller bounding sphere goes first";
    QocDistanceRequest request;
    QocDistanceRequestInit(&request);
    QocDistanceResult r = markedResult();
    EXPECT_EQ(QocApproximateDistance(&pair, &request, &r), 1);
    // With the default request, whose max is not lowered as in SearchStops, the approximate
    // function is expected to reach the exact minimum too.
    EXPECT_NEAR(r.distanceLB, allPairsTriTri(a, ma.tm, b, mb.tm), 1e-12);
}
