// The part-with-part response over a box resting on the ground: records made, reused and
// matched from step to step, and the friction models each contact's copy turns into.

#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkContactMaterial.h"
#include "Bk/BkDynamicsContact.h"
#include "Bk/BkMaterialTable.h"
#include "Bk/BkPlane.h"
#include "Bk/BkResponses.h"
#include "BkPartTestSupport.h"
#include "QodBaseConstraint.h"
#include "QodContact.h"

#include <vector>

using namespace Bk;

namespace {

typedef BkMaterialBase M;

// A static ground plane and a unit box of mass 1, with cm as the contact material for the default
// material against itself. Tests change the friction on cm and then step, so the response reads
// the new settings.
class ResponseBodyBody : public PartInUniverse {
protected:
    void SetUp() override
    {
        PartInUniverse::SetUp();
        BkPart* g = add<BkPart>(0);
        g->addCollisionGeometry(new BkCollisionGeometry(new BkPlane()));
        g->setControl(BkPart::kControlStatic);
        box = add<BkPart>(1);
        box->addCollisionGeometry(new BkCollisionGeometry(new BkBox(1, 1, 1)));
        // The box's half height is 0.5, so its underside starts at 0.499 - 0.5 = -0.001: it
        // already overlaps the ground by 1 mm and has contacts in the first step.
        box->setPosition(0, 0, 0.499);
        BkMaterial* m = universe->getMaterialTable()->getDefaultMaterial();
        cm = universe->getContactMaterial(m, m);
    }
    std::vector<QodcContact*> records()
    {
        // Collects pointers into the live records, not copies, so callers look at them before
        // stepping again.
        std::vector<QodcContact*> r;
        for (auto it = box->dynamicsContactBegin(); it != box->dynamicsContactEnd(); ++it)
            r.push_back(&reinterpret_cast<QodContact*>((*it)->getRecord())->bclContact);
        return r;
    }
    BkPart* box = nullptr;
    BkContactMaterial* cm = nullptr;
};

TEST_F(ResponseBodyBody, FirstStepMakesNewRecordsAndTheSecondMatchesThem)
{
    // The two models set here are not the ones the records end up with: the fast scaled box
    // becomes a scaled box on a new contact and a plain box on a matched one, while neutral
    // becomes none on both.
    cm->setFrictionModel(M::kFrictionAxisLinear, M::kFrictionModelScaledBoxFast);
    cm->setFrictionCoefficient(M::kFrictionAxisLinear, 0.5);
    cm->setFrictionModel(M::kFrictionAxisAngularNormal, M::kFrictionModelNeutral);
    step();
    std::vector<QodcContact*> first = records();
    ASSERT_EQ(first.size(), 4u);
    std::vector<std::vector<double>> rel;
    for (QodcContact* k : first) {
        // Masking both flags and comparing with one of them also proves that the other is clear.
        EXPECT_EQ(k->flags & (QodcContactFlagNew | QodcContactFlagMatched), QodcContactFlagNew);
        EXPECT_EQ(k->slip_displacement[0], 0);
        EXPECT_EQ(k->slip_displacement[1], 0);
        EXPECT_EQ(k->params.model[M::kFrictionAxisLinearPrimary], M::kFrictionModelScaledBox);
        EXPECT_EQ(k->params.model[M::kFrictionAxisAngularNormal], M::kFrictionModelNone);
    }
    // The normal force each contact carried out of the first solve.
    std::vector<double> lambda;
    // Must be read between the two steps: the second response bounds friction by these forces, and
    // the solve that follows it can replace them. The values are later paired with the second
    // step's records by index, so both walks must meet the contacts in the same order.
    for (auto it = box->dynamicsContactBegin(); it != box->dynamicsContactEnd(); ++it)
        lambda.push_back((*it)->getRecord()->bclH.lambda[0]);
    step();
    std::vector<QodcContact*> second = records();
    ASSERT_EQ(second.size(), 4u);
    for (size_t i = 0; i < second.size(); ++i) {
        QodcContact* k = second[i];
        EXPECT_EQ(k->flags & (QodcContactFlagNew | QodcContactFlagMatched), QodcContactFlagMatched);
        EXPECT_EQ(k->params.model[M::kFrictionAxisLinearPrimary], M::kFrictionModelBox);
        EXPECT_EQ(k->params.model[M::kFrictionAxisAngularNormal], M::kFrictionModelNone);
    }
    // Box force |lambda| times the coefficient, lambda being the force the record held when
    // the response ran.
    for (size_t i = 0; i < lambda.size(); ++i)
        EXPECT_DOUBLE_EQ(second[i]->params.boxMaxForce[M::kFrictionAxisLinearPrimary], fabs(lambda[i]) * 0.5);
}

TEST_F(ResponseBodyBody, ProportionalModelsTakeTheDynamicMass)
{
    // The low and high variants must agree here, giving a bound of 1 * 3 = 3, because only one of
    // the two parts has a mass that counts.
    for (M::FrictionModel model : {M::kFrictionModelBoxProportionalLow, M::kFrictionModelBoxProportionalHigh}) {
        cm->setFrictionModel(M::kFrictionAxisLinear, model);
        cm->setBoxFrictionForce(M::kFrictionAxisLinear, 3);
        step();
        for (QodcContact* k : records()) {
            EXPECT_EQ(k->params.model[M::kFrictionAxisLinearPrimary], M::kFrictionModelBox);
            // The ground is frozen: the box's mass 1 is both the smallest and the largest.
            EXPECT_DOUBLE_EQ(k->params.boxMaxForce[M::kFrictionAxisLinearPrimary], 1 * 3.0);
        }
    }
}

TEST_F(ResponseBodyBody, QoVector3EqualsIsStrict)
{
    // The largest component difference is exactly 0.5, so a tolerance of 0.5 fails under a strict
    // comparison. The vectors are 0.75 apart in length, so passing at 0.6 also shows that
    // components are compared one by one.
    const double a[3] = {0, 0, 0};
    const double b[3] = {0.5, -0.5, 0.25};
    EXPECT_TRUE(QoVector3Equals(a, b, 0.6));
    EXPECT_FALSE(QoVector3Equals(a, b, 0.5));
}

} // namespace
