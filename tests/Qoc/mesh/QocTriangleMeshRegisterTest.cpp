// The mesh's registrations: the primitive list stores the rays and the four members, twice
// without harm; the convex registrar makes the shared triangle polyhedron once and its term
// action frees it once; a pair in the reversed order reaches the same function through the
// table.

#include "MeshContactRig.h"

#include "QocBox.h"
#include "QocCapsule.h"
#include "QocCylinder.h"
#include "QocPlane.h"
#include "QocSphere.h"
#include "convex/QocConvexMeshPrimitives.h"
#include "mesh/IxTriangleMeshLineSegment.h"

#include <gtest/gtest.h>

namespace meshtest {
namespace {

QocIntersectFn storedIntersect(int t1, int t2)
{
    QocInteractionTableElement* e = QocInteractionTableGetElementPtr(t1, t2);
    return e ? e->interactions.intersectFn : nullptr;
}

TEST(QocTriangleMeshRegister, PrimitiveListStoresRaysAndMembersTwiceWithoutHarm)
{
    QocDefaultInit();
    QocPrimitivesRegisterTypes();
    QocTriangleMeshRegisterType();
    const int mesh = QocTriangleMeshGetTypeId();
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(QocTriangleMeshPrimitivesRegisterInteractions(), 1);
        EXPECT_NE(QocLineSegGetIntersectFnPtr(mesh), nullptr);
        EXPECT_NE(QocLineSegGetIntersectListFnPtr(mesh), nullptr);
        const struct {
            int type;
            QocIntersectFn fn;
        } members[] = {{QocPlaneGetTypeId(), QocTriangleMeshPlaneIntersect},
                       {QocSphereGetTypeId(), QocTriangleMeshSphereIntersect},
                       {QocBoxGetTypeId(), QocTriangleMeshBoxIntersect},
                       {QocCylinderGetTypeId(), QocTriangleMeshCylinderIntersect}};
        for (const auto& m : members) {
            EXPECT_EQ(storedIntersect(mesh, m.type), m.fn);
            // The reversed order holds the same function with the swap flag.
            EXPECT_EQ(storedIntersect(m.type, mesh), m.fn);
            EXPECT_TRUE(QocInteractionTableGetElementPtr(m.type, mesh)->swap);
            EXPECT_FALSE(QocInteractionTableGetElementPtr(mesh, m.type)->swap);
            EXPECT_EQ(QocInteractionTableGetElementPtr(mesh, m.type)->interactions.helloFn, nullptr);
        }
        // The capsule is not in the list: the collision start registers it on its own.
        EXPECT_EQ(storedIntersect(mesh, QocCapsuleGetTypeId()), nullptr);
    }
    EXPECT_EQ(QocTriangleMeshCapsuleRegisterInteraction(), 1);
    EXPECT_EQ(storedIntersect(mesh, QocCapsuleGetTypeId()), QocTriangleMeshCapsuleIntersect);
    QocTerm();
}

// Under LeakSanitizer a second polyhedron or a missed free shows; a double free under ASan.
TEST(QocTriangleMeshRegister, ConvexRegistrarMakesTheTriangleOnceAndTheTermActionFreesIt)
{
    QocDefaultInit();
    QocPrimitivesRegisterTypes();
    QocTriangleMeshRegisterType();
    QocConvexMeshRegisterType();
    ASSERT_EQ(gCnvTriangle, nullptr);
    EXPECT_EQ(QocTriangleMeshConvexMeshRegisterInteraction(), 1);
    CnvPolyhedron* made = gCnvTriangle;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(QocTriangleMeshConvexMeshRegisterInteraction(), 1);
    EXPECT_EQ(gCnvTriangle, made);
    QocInteractionTableElement* e =
        QocInteractionTableGetElementPtr(QocTriangleMeshGetTypeId(), QocConvexMeshGetTypeId());
    EXPECT_EQ(e->interactions.intersectFn, QocTriangleMeshConvexMeshIntersect);
    EXPECT_EQ(e->interactions.helloFn, QocConvexMeshConvexMeshHello);
    EXPECT_EQ(e->interactions.goodbyeFn, QocConvexMeshConvexMeshGoodbye);
    // The convex-list registration shares the triangle and frees it in its own term action.
    QocConvexMeshTriangleListRegisterInteraction();
    EXPECT_EQ(gCnvTriangle, made);
    QocTerm(); // three term actions: the first frees, the others find null
    EXPECT_EQ(gCnvTriangle, nullptr);
    QocTriangleMeshConvexMeshTermAction();
    EXPECT_EQ(gCnvTriangle, nullptr);
}

// A box given as model 1 with the mesh as model 2 reaches the mesh-box function through the
// table, which hands it the models in its own order: the same contacts, the same normals.
TEST(QocTriangleMeshRegister, ReversedOrderReachesTheSameFunction)
{
    startMeshLayer();
    WorldMesh w(true);
    floorMesh(w);
    QocGeometry* box = QocBoxCreate(1, 1, 1);
    PairRig direct(w.geometry(), w.frame, box, placedAt(lsVec3(2.5, -2.5, 0.49)));
    QocHelloWithRequest(&direct.pair, &direct.request);
    direct.clear();
    QocIntersect(&direct.pair, &direct.result);
    ASSERT_EQ(direct.result.touch, 1);

    PairRig reversed(w.geometry(), w.frame, box, placedAt(lsVec3(2.5, -2.5, 0.49)));
    QocModelPairReset(&reversed.pair, &reversed.m2, &reversed.m1);
    reversed.pair.request = &reversed.request;
    QocHelloWithRequest(&reversed.pair, &reversed.request);
    EXPECT_EQ(reversed.pair.m_intersectFn, QocTriangleMeshBoxIntersect);
    reversed.clear();
    QocIntersect(&reversed.pair, &reversed.result);
    ASSERT_EQ(reversed.result.touch, 1);
    ASSERT_EQ(reversed.result.contactCount, direct.result.contactCount);
    for (int i = 0; i < direct.result.contactCount; ++i) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(reversed.contact(i).position[k], direct.contact(i).position[k], 1e-12);
            EXPECT_NEAR(reversed.contact(i).normal[k], direct.contact(i).normal[k], 1e-12);
        }
        EXPECT_EQ(reversed.contact(i).model1, direct.contact(i).model1 == &direct.m1 ? &reversed.m1 : nullptr);
    }
    QocGoodbye(&direct.pair);
    QocGoodbye(&reversed.pair);
    QocGeometryDestroy(box);
    QocTerm();
}

// The mesh-mesh, mesh-list and mesh-field registrars store both orders; a pair given with the
// field first reaches the function with the mesh as model 1, and answers as the direct order.
TEST(QocTriangleMeshRegister, MeshListAndFieldPairsInBothOrders)
{
    startContactLayer();
    const int mesh = QocTriangleMeshGetTypeId();
    const struct {
        int type;
        QocIntersectFn fn;
    } pairs[] = {{mesh, QocTriangleMeshTriangleMeshIntersect},
                 {QocTriangleListGetTypeId(), QocTriangleMeshTriangleListIntersect},
                 {QocRGHeightFieldGetTypeId(), QocTriangleMeshRGHeightFieldIntersect}};
    for (const auto& p : pairs) {
        EXPECT_EQ(storedIntersect(mesh, p.type), p.fn);
        EXPECT_EQ(storedIntersect(p.type, mesh), p.fn);
        if (p.type != mesh) {
            EXPECT_TRUE(QocInteractionTableGetElementPtr(p.type, mesh)->swap);
        }
    }
    {
        Field field(4, 4, -2.0, -2.0, [](double, double) { return 0.0; });
        WorldMesh w(true);
        gridBox(w, lsVec3(-0.5, -0.5, -0.01), lsVec3(0.5, 0.5, 0.99), 4);
        PairRig direct(w.geometry(), w.frame, field.g, identityFrame());
        QocHelloWithRequest(&direct.pair, &direct.request);
        direct.clear();
        QocIntersect(&direct.pair, &direct.result);
        ASSERT_EQ(direct.result.touch, 1);
        PairRig reversed(w.geometry(), w.frame, field.g, identityFrame());
        QocModelPairReset(&reversed.pair, &reversed.m2, &reversed.m1);
        reversed.pair.request = &reversed.request;
        QocHelloWithRequest(&reversed.pair, &reversed.request);
        EXPECT_EQ(reversed.pair.m_intersectFn, QocTriangleMeshRGHeightFieldIntersect);
        reversed.clear();
        QocIntersect(&reversed.pair, &reversed.result);
        ASSERT_EQ(reversed.result.contactCount, direct.result.contactCount);
        for (int i = 0; i < direct.result.contactCount; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(reversed.contact(i).normal[k], direct.contact(i).normal[k], 1e-12);
        QocGoodbye(&direct.pair);
        QocGoodbye(&reversed.pair);
    }
    QocTerm();
}

} // namespace
} // namespace meshtest
