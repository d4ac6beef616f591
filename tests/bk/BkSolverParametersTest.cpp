/*
 * Checks BkSolverParameters as a view on the groupings of a Qod world, with a new world for each
 * test. Values are written through the setters and read back through the getters or straight from
 * the world's own params. Group 0 is the special case: its solver settings also appear in the
 * world, while those of group 1 stay out of it. Partitioning settings and the group's identity
 * stay with the group, even when one group's settings are copied to another.
 */
#include "Bk/BkSolverParameters.h"

#include "QodPartitioner.h"
#include "QodWorld.h"

#include <gtest/gtest.h>

using namespace Bk;

namespace {

class BkSolverParametersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        world = QodWorldCreate(10, 10);
        ASSERT_NE(world, nullptr);
    }
    void TearDown() override { QodWorldDestroy(world); }
    // Looks the grouping up in whatever world the fixture holds at the time, so a pointer obtained
    // before the world is replaced must not be used afterwards.
    BkSolverParameters* group(int g) { return BkSolverParameters::fromGrouping(QodGroupingGet(world, g)); }

    QodWorld* world = nullptr;
};

} // namespace

TEST_F(BkSolverParametersTest, TheComplianceSetterMapsItsSixValuesInOrder)
{
    BkSolverParameters* p = group(1);
    // Six different values, so that two swapped arguments or a write into a neighbouring field
    // would show up.
    p->setConstraintComplianceParameters(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(p->getConstraintLinearCompliance(), 1);
    EXPECT_EQ(p->getConstraintAngularCompliance(), 2);
    EXPECT_EQ(p->getConstraintLinearDamping(), 3);
    EXPECT_EQ(p->getConstraintAngularDamping(), 4);
    EXPECT_EQ(p->getConstraintLinearKineticLoss(), 5);
    EXPECT_EQ(p->getConstraintAngularKineticLoss(), 6);
}

TEST_F(BkSolverParametersTest, GroupZeroWritesThroughToTheWorldAndOtherGroupsDoNot)
{
    // Each setter with a value unlike the defaults, and the world's matching field.
    struct Case {
        const char* what;
        void (*set)(BkSolverParameters*);
        // Integer fields are cast to double so that one table can hold all the settings.
        double (*world)(const QodWorld*);
        // The fractions 0.25, 0.5 and 0.125 are exact in binary, so they can be compared with
        // EXPECT_EQ.
        double value;
    } cases[] = {
        {"linear compliance", [](BkSolverParameters* p) { p->setConstraintLinearCompliance(0.25); },
         [](const QodWorld* w) { return w->params.bcl_params.linear_compliance; }, 0.25},
        {"angular kinetic loss", [](BkSolverParameters* p) { p->setConstraintAngularKineticLoss(0.5); },
         [](const QodWorld* w) { return w->params.bcl_params.angular_kinetic_loss; }, 0.5},
        {"constraint solver", [](BkSolverParameters* p) { p->setConstraintSolver(1); },
         [](const QodWorld* w) { return static_cast<double>(w->params.k_params.ct_solver); }, 1},
        {"iterative limit", [](BkSolverParameters* p) { p->setConstraintIterativeSolverMaxIteration(77); },
         [](const QodWorld* w) { return static_cast<double>(w->params.k_params.lcp_parameters.it_ct_solver_max_it); },
         77},
        {"coupling iterations", [](BkSolverParameters* p) { p->setConstraintSolverMaxCouplingIteration(9); },
         [](const QodWorld* w) { return static_cast<double>(w->params.k_params.coupling_iterations); }, 9},
        {"linear solver", [](BkSolverParameters* p) { p->setLinearSolver(BkSolverParameters::kVBCholeskySolver); },
         [](const QodWorld* w) { return static_cast<double>(w->params.k_params.linear_solver); }, 0},
        {"stepper model", [](BkSolverParameters* p) { p->setStepperModel(BkSolverParameters::kHomogeneousStepper); },
         [](const QodWorld* w) { return static_cast<double>(w->params.k_params.stepper_model); }, 1},
        {"scaled-box tolerance", [](BkSolverParameters* p) { p->setScaleBoxTolerance(0.125); },
         [](const QodWorld* w) { return w->params.k_params.lcp_parameters.scaled_box_tolerance; }, 0.125},
    };
    for (const Case& c : cases) {
        // Each case gets a new world, so nothing written by an earlier case remains. The last
        // world made here is left for the framework's own TearDown.
        TearDown();
        SetUp();
        const double before = c.world(world);
        // If the default already equalled the value, a setter that did nothing would pass.
        ASSERT_NE(before, c.value) << c.what;
        // Group 1 has to come first, while the world still holds its default. After the write
        // through group 0 the world would hold the value already, and a leak from group 1 would go
        // unnoticed.
        c.set(group(1));
        EXPECT_EQ(c.world(world), before) << c.what;
        c.set(group(0));
        EXPECT_EQ(c.world(world), c.value) << c.what;
    }
}

TEST_F(BkSolverParametersTest, PartitioningSettingsStayInTheGroup)
{
    BkSolverParameters* p = group(0);
    // One solver setting of the world serves as a sample to show that the partitioning setters
    // leave it alone.
    const double compliance = world->params.bcl_params.linear_compliance;
    p->setStrength(3);
    p->setPartitionCrossGroupingDepth(2);
    p->setPartitionPartMaxCount(40);
    EXPECT_EQ(p->getStrength(), 3);
    EXPECT_EQ(p->getPartitionCrossGroupingDepth(), 2);
    EXPECT_EQ(p->getPartitionPartMaxCount(), 40);
    EXPECT_EQ(world->params.bcl_params.linear_compliance, compliance);
    EXPECT_EQ(p->getSolverGroup(), 0);
}

TEST_F(BkSolverParametersTest, ASecondaryGroupCreatesTheGroupsUpToIt)
{
    BkSolverParameters* p = group(0);
    ASSERT_EQ(world->n_groupings, 1);
    p->setSecondarySolverGroup(3);
    // The count goes from 1 to 4, for groups 0 to 3. It is read before the loop below calls
    // group(g), so those lookups cannot account for the growth.
    EXPECT_EQ(world->n_groupings, 4);
    EXPECT_EQ(p->getSecondarySolverGroup(), 3);
    for (int g = 1; g <= 3; ++g) {
        EXPECT_EQ(group(g)->getSolverGroup(), g);
        // Each new group is its own secondary group; only group 0 points to 3.
        EXPECT_EQ(group(g)->getSecondarySolverGroup(), g);
    }
    p->setSecondarySolverGroup(-1); // stored, nothing made
    EXPECT_EQ(p->getSecondarySolverGroup(), -1);
    EXPECT_EQ(world->n_groupings, 4);
}

TEST_F(BkSolverParametersTest, SetCopiesTheSettingsButNotTheGroupsIdentity)
{
    BkSolverParameters* zero = group(0);
    BkSolverParameters* one = group(1);
    one->setConstraintLinearDamping(7);
    one->setConstraintStdSolverMaxIteration(123);
    one->setConstraintIterativeSolverTolerance(0.5);
    // Strength and secondary group are given values unlike those of group 0, so that copying them
    // by mistake would be seen below.
    one->setStrength(4);
    one->setSecondarySolverGroup(1);
    zero->set(*one);
    EXPECT_EQ(zero->getConstraintLinearDamping(), 7);
    EXPECT_EQ(zero->getConstraintStdSolverMaxIteration(), 123);
    EXPECT_EQ(zero->getConstraintIterativeSolverTolerance(), 0.5);
    EXPECT_EQ(zero->getSolverGroup(), 0);
    EXPECT_EQ(zero->getSecondarySolverGroup(), 0);
    EXPECT_EQ(zero->getStrength(), 0);
    // Written through to the world, whose own scratch handles stay its own.
    EXPECT_EQ(world->params.bcl_params.linear_damping, 7);
    EXPECT_EQ(world->params.k_params.lcp_parameters.max_iterations, 123);
}
