// A stack of boxes under friction whose bounds follow the normal forces.

#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkContactMaterial.h"
#include "Bk/BkDynamicsContact.h"
#include "Bk/BkMaterialTable.h"
#include "Bk/BkPlane.h"
#include "BkPartTestSupport.h"

#include <math.h>

using namespace Bk;

namespace {

typedef BkMaterialBase M;

struct StackCase {
    const char* name;
    M::FrictionModel model;
};

class ScaledBoxStack : public PartInUniverse {
protected:
    // A static ground plane, friction mu = 0.5 of the given model between all parts, auto
    // sleep off, and ten unit boxes above it, gap apart, the lowest on the ground.
    void tenBoxesOnTheGround(M::FrictionModel model, double gap, BkPart* boxes[10])
    {
        BkPart* g = add<BkPart>(0);
        g->addCollisionGeometry(new BkCollisionGeometry(new BkPlane()));
        g->setControl(BkPart::kControlStatic);
        universe->setAutoSleep(false);
        BkMaterial* m = universe->getMaterialTable()->getDefaultMaterial();
        BkContactMaterial* cm = universe->getContactMaterial(m, m);
        cm->setFrictionModel(M::kFrictionAxisLinear, model);
        cm->setFrictionCoefficient(M::kFrictionAxisLinear, 0.5);
        for (int k = 0; k < 10; ++k) {
            boxes[k] = add<BkPart>(1);
            boxes[k]->addCollisionGeometry(new BkCollisionGeometry(new BkBox(1, 1, 1)));
            boxes[k]->setPosition(0, 0, 0.5 + (1 + gap) * k);
        }
    }
    static double tilt(const BkPart* p)
    {
        const BkVector3 z = p->getTransform().rotate(BkVector3(0, 0, 1));
        return acos(fmin(1.0, fmax(-1.0, z[2])));
    }
    static double deepest(const BkPart* p)
    {
        double d = 0;
        for (auto it = p->dynamicsContactBegin(); it != p->dynamicsContactEnd(); ++it)
            d = fmax(d, (*it)->getPenetration());
        return d;
    }
};

// Ten unit boxes 1 mm apart close their gaps and rest at 0.5 + k on the direct solver: the
// stack needs no friction, so friction bounded by mu N must neither push it over nor feed
// it energy, and every face keeps its four corners. The 1 mm gaps lie within the pair
// tolerance, so the contacts hold from the first step and no contact is ever deep.
TEST_F(ScaledBoxStack, TenBoxesRestAtTheirHeights)
{
    const StackCase cases[] = {
        {"scaled box", M::kFrictionModelScaledBox},
        {"scaled box fast", M::kFrictionModelScaledBoxFast},
    };
    for (const StackCase& c : cases) {
        SetUp();
        BkPart* boxes[10];
        tenBoxesOnTheGround(c.model, 0.001, boxes);
        double worst = 0;
        for (int s = 0; s < 600; ++s) {
            step();
            for (BkPart* b : boxes)
                worst = fmax(worst, deepest(b));
        }
        for (int k = 0; k < 10; ++k) {
            const BkVector3 p = boxes[k]->getPosition();
            const double off = sqrt(p[0] * p[0] + p[1] * p[1] + (p[2] - (0.5 + k)) * (p[2] - (0.5 + k)));
            EXPECT_LT(off, 0.001) << c.name << ", box " << k;
            EXPECT_LT(tilt(boxes[k]), 1e-3) << c.name << ", box " << k;
        }
        EXPECT_LE(worst, 0.001) << c.name;
        TearDown();
    }
}

// The same ten boxes dropped from 0.1 m gaps land one on another and must then rest: a stack
// whose faces lose corners pivots on the rest, gains energy and falls. Each box ends at
// 0.5 + k and upright, and once the impacts are over (the last 5 s) no contact is deep.
TEST_F(ScaledBoxStack, TenBoxesDroppedFromGapsComeToRest)
{
    BkPart* boxes[10];
    tenBoxesOnTheGround(M::kFrictionModelScaledBox, 0.1, boxes);
    const int steps = 600, lastFive = steps - (int)(5.0 / h + 0.5);
    double worst = 0;
    for (int s = 0; s < steps; ++s) {
        step();
        for (BkPart* b : boxes)
            if (s >= lastFive)
                worst = fmax(worst, deepest(b));
    }
    for (int k = 0; k < 10; ++k) {
        const BkVector3 p = boxes[k]->getPosition();
        const double off = sqrt(p[0] * p[0] + p[1] * p[1] + (p[2] - (0.5 + k)) * (p[2] - (0.5 + k)));
        EXPECT_LT(off, 0.01) << "box " << k;
        EXPECT_LT(tilt(boxes[k]), 0.01) << "box " << k;
    }
    EXPECT_LE(worst, 0.002);
}

} // namespace
