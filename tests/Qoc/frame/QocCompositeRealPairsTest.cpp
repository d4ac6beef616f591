// Composites whose children are real primitives, with the layer started through the
// primitive registrars: the child and hole contacts come from the real pair functions.

#include "Qoc/primitives/PairTestSupport.h"
#include "QocBox.h"
#include "QocBoxHole.h"
#include "QocComposite.h"
#include "QocModelPair.h"
#include "QocPathIntersect.h"

#include <math.h>
#include <string.h>

namespace {

class QocCompositeRealPairs : public pairtest::PairFixture {
protected:
    QoMatrix4 compWorld, boxWorld, holeWorld, otherWorld, boxRel, holeRel;
    QocGeometryID boxGeo = nullptr, holeGeo = nullptr, otherGeo = nullptr;
    QocModelID box = nullptr, hole = nullptr, other = nullptr;
    QocCompositeModelID comp = nullptr;
    QoPool pool;
    QocContact contacts[32];
    QocRequest request;

    void SetUp() override
    {
        pairtest::PairFixture::SetUp();
        QocCompositeRegisterType();
        QocCompositeGenericRegisterInteractions();
        QoPoolInit(&pool, 4, 32 * (int)sizeof(QocContact), 8);
        QocRequestInit(&request);
        request.contactMaxCount = 16;
    }
    void TearDown() override
    {
        QocModelDestroy(other);
        QocModelDestroy(hole);
        QocModelDestroy(box);
        QocCompositeModelDestroy(comp);
        QocGeometryDestroy(otherGeo);
        QocGeometryDestroy(holeGeo);
        QocGeometryDestroy(boxGeo);
        QoPoolTerm(&pool);
    }
    static QocModelID placed(QocGeometryID g, QoMatrix4 tm)
    {
        QocModelID m = QocModelCreate(g);
        QocModelSetTransformPtr(m, tm);
        return m;
    }
};

// A unit box resting, 0.01 deep, on the floor of a box hole of side 2 cut into the top of a
// box child of 4 x 4 x 2 (the hole reaches 1 above the child's top face): the big child's
// contacts lie in the hole and are cut, so only the hole's floor contacts remain, each as
// deep as the box sinks into the floor.
TEST_F(QocCompositeRealPairs, BoxInABoxHoleGetsOnlyTheWallContacts)
{
    const double sink = 0.01, floorZ = -1.0;
    primtest::identity(compWorld);
    pairtest::place(boxWorld, 0.0, 0.0, -1.0);
    primtest::identity(holeWorld);
    pairtest::place(boxRel, 0.0, 0.0, -1.0);
    primtest::identity(holeRel);
    pairtest::place(otherWorld, 0.0, 0.0, floorZ + 0.5 - sink);
    boxGeo = QocBoxCreate(4.0, 4.0, 2.0);
    holeGeo = QocBoxHoleCreate(2.0, 2.0, 2.0);
    otherGeo = QocBoxCreate(1.0, 1.0, 1.0);
    box = placed(boxGeo, boxWorld);
    hole = placed(holeGeo, holeWorld);
    other = placed(otherGeo, otherWorld);
    comp = QocCompositeModelCreate();
    QocModelSetTransformPtr(comp, compWorld);
    QocCompositeModelAddElement(comp, box, boxRel);
    QocCompositeModelAddElementHole(comp, hole, holeRel);
    QocCompositeModelBuild(comp);
    QoReal lo[3], hi[3];
    QocModelGetAABB(comp, lo, hi);
    QocModelGetAABB(other, lo, hi);

    QocModelPair pair;
    memset(&pair, 0, sizeof pair);
    QocModelPairReset(&pair, other, comp);
    QocHelloWithRequest(&pair, &request);
    QocIntersectResult res;
    memset(&res, 0, sizeof res);
    res.contacts = contacts;
    res.contactMaxCount = 32;
    res.contactPool = &pool;
    EXPECT_EQ(QocIntersect(&pair, &res), 1);
    QocGoodbye(&pair);

    // The box's bottom face lies flat on the floor: its four corners, normal from the box
    // towards the floor below it.
    ASSERT_EQ(res.contactCount, 4);
    for (int i = 0; i < res.contactCount; ++i) {
        SCOPED_TRACE(i);
        const QocContact& c = res.contacts[i];
        EXPECT_EQ(c.model1, hole);
        EXPECT_EQ(c.model2, other);
        EXPECT_NEAR(c.separation, -sink, 1e-9);
        pairtest::expectVec(c.normal, 0.0, 0.0, -1.0, 1e-9);
        EXPECT_NEAR(fabs(c.position[0]), 0.5, 1e-9);
        EXPECT_NEAR(fabs(c.position[1]), 0.5, 1e-9);
        EXPECT_NEAR(c.position[2], floorZ, 1e-9);
    }
    EXPECT_EQ(pool.needResize, 0);
}

} // namespace
