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
    QocIntersectResult res;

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

    // A box child of 4 x 4 x childHeight centred at z = childZ, a box hole of side 2 at the
    // origin, and a unit box resting, sink deep, on the hole's floor at z = -1; runs the pair.
    void runBoxInHole(double childHeight, double childZ, double sink)
    {
        primtest::identity(compWorld);
        pairtest::place(boxWorld, 0.0, 0.0, childZ);
        pairtest::place(boxRel, 0.0, 0.0, childZ);
        primtest::identity(holeWorld);
        primtest::identity(holeRel);
        pairtest::place(otherWorld, 0.0, 0.0, -1.0 + 0.5 - sink);
        boxGeo = QocBoxCreate(4.0, 4.0, childHeight);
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
        memset(&res, 0, sizeof res);
        res.contacts = contacts;
        res.contactMaxCount = 32;
        res.contactPool = &pool;
        EXPECT_EQ(QocIntersect(&pair, &res), 1);
        QocGoodbye(&pair);
        EXPECT_EQ(pool.needResize, 0);
    }
    // Every contact of the hole is a floor contact at a corner of the box's bottom face,
    // sink deep, normal from the box towards the floor below it; answers their number.
    int checkFloorContacts(double sink)
    {
        int n = 0;
        for (int i = 0; i < res.contactCount; ++i) {
            const QocContact& c = res.contacts[i];
            if (c.model1 != hole)
                continue;
            SCOPED_TRACE(i);
            ++n;
            EXPECT_EQ(c.model2, other);
            EXPECT_NEAR(c.separation, -sink, 1e-9);
            pairtest::expectVec(c.normal, 0.0, 0.0, -1.0, 1e-9);
            EXPECT_NEAR(fabs(c.position[0]), 0.5, 1e-9);
            EXPECT_NEAR(fabs(c.position[1]), 0.5, 1e-9);
            EXPECT_NEAR(c.position[2], -1.0, 1e-9);
        }
        return n;
    }
};

// The hole reaches 1 above the top face of a child of 4 x 4 x 2: the child pushes the box
// out through its top face, inside the hole, so all its contacts are cut and only the four
// floor contacts remain.
TEST_F(QocCompositeRealPairs, BoxInABoxHoleGetsOnlyTheWallContacts)
{
    const double sink = 0.01;
    runBoxInHole(2.0, -1.0, sink);
    EXPECT_EQ(res.contactCount, 4);
    EXPECT_EQ(checkFloorContacts(sink), 4);
}

// Inside a child cube of side 4 the child pushes the box out through its bottom face at
// z = -2, outside the hole; those contacts lie where the two boxes overlap, on the box's own
// bottom face sink below the floor contacts, within their own depth 2 - 0.01, and so act with
// separation 0.
TEST_F(QocCompositeRealPairs, ChildContactsNearTheWallGetSeparationZero)
{
    const double sink = 0.01;
    runBoxInHole(4.0, 0.0, sink);
    const int floor = checkFloorContacts(sink);
    EXPECT_EQ(floor, 4);
    EXPECT_GT(res.contactCount, floor);
    for (int i = 0; i < res.contactCount; ++i) {
        if (res.contacts[i].model1 == hole)
            continue;
        EXPECT_EQ(res.contacts[i].model1, box);
        EXPECT_EQ(res.contacts[i].separation, 0.0);
        EXPECT_NEAR(res.contacts[i].position[2], -1.0 - sink, 1e-9);
    }
}

} // namespace
