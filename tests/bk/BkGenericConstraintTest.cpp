#include "Bk/BkGenericConstraint.h"

#include "QodBcl/TwoBodyRowFixture.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include <functional>

#include "Bk/BkFrame.h"
#include "BkMessageCapture.h"
#include "QoMemoryAPI.h"
#include "QodBody.h"
#include "QodUserConstraint.h"
#include "QodWorld.h"
#include "QodcRowFactors.h"

namespace {

using Bk::BkGenericConstraint;

// A generic constraint whose rows a function of the test writes.
class TestConstraint : public BkGenericConstraint {
public:
    TestConstraint(int parts, int rows, std::function<void(ConstraintInternal*)> rowsOf)
        : BkGenericConstraint(parts, rows), mRows(std::move(rowsOf))
    {}
    void update(ConstraintInternal* ci) override
    {
        ++updates;
        lastPartCount = ci->mPartCount;
        lastMaxRows = ci->mMaxRowCount;
        lastRecord = ci->mConstraint;
        mRows(ci);
    }
    void updateKinematic(double h) override { kinematicTime += h; }

    int updates = 0;
    int lastPartCount = -1;
    int lastMaxRows = -1;
    QodBaseConstraint* lastRecord = nullptr;
    double kinematicTime = 0.0;

private:
    std::function<void(ConstraintInternal*)> mRows;
};

class NoRows : public BkGenericConstraint {
public:
    NoRows() : BkGenericConstraint(2, 4) {}
    void update(ConstraintInternal*) override {}
};

const int kStoreRows = 32;

// Two bodies 1 m apart along x, a row store over them and 60 Hz row parameters.
class GenericRows : public TwoBodyRows {
protected:
    GenericRows() : TwoBodyRows(1, 0, 0, kStoreRows, 8) {}
    // Joins the two bodies with g, attached at (0.5, 0, 0) on both.
    QodBaseConstraint* attach(BkGenericConstraint& g)
    {
        QodBaseConstraint* c = g.getQoConstraint();
        QodWorldInsertConstraint(w, c);
        QodConstraintSetBodies(c, b0, b1);
        QodConstraintSetPosition(c, 0.5, 0, 0);
        QodConstraintEnable(c);
        return c;
    }
};

} // namespace

TEST(BkGenericConstraint, RecordTakesThePartAndRowCountsAndPointsBack)
{
    TestConstraint g(3, 7, [](BkGenericConstraint::ConstraintInternal*) {});
    QodBaseConstraint* c = g.getQoConstraint();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->bclH.tag, QodcGENERICCONSTRAINT);
    EXPECT_EQ(c->bclH.n_bodies, 3);
    EXPECT_EQ(c->bclH.max_rows, 7);
    EXPECT_EQ(c->head.mConstraint, &g);
    EXPECT_EQ(reinterpret_cast<QodGenericConstraint*>(c)->bclGenericConstraint.bkGenericConstraint, &g);
    EXPECT_EQ(g.getMaxPartCount(), 3);

    // The record's kinematic update reaches the object.
    QodGenericConstraintUpdateKinematic(c, 0.25);
    EXPECT_EQ(g.kinematicTime, 0.25);
    NoRows plain;
    QodGenericConstraintUpdateKinematic(plain.getQoConstraint(), 0.25);
}

// The record holds 6 bodies and 16 rows: a larger request is cut down with a warning.
TEST(BkGenericConstraint, OversizedRequestsAreCutToTheRecord)
{
    BkMessageCapture capture;
    TestConstraint g(9, 40, [](BkGenericConstraint::ConstraintInternal*) {});
    EXPECT_EQ(g.getQoConstraint()->bclH.n_bodies, 6);
    EXPECT_EQ(g.getQoConstraint()->bclH.max_rows, 16);
    EXPECT_EQ(g.getMaxPartCount(), 6);
    ASSERT_EQ(capture.warnings.size(), 2u);
    EXPECT_NE(capture.warnings[0].text.find("BkGenericConstraint"), std::string::npos);
}

TEST(BkGenericConstraint, DestructionGivesTheRecordBackAndLeavesTheWorld)
{
    Bk::BkFrame::instance();
    QodWorld* w = QodWorldCreate(4, 4);
    QodBody* b = QodBodyCreate(w);
    {
        NoRows g;
        QodBaseConstraint* c = g.getQoConstraint();
        QodWorldInsertConstraint(w, c);
        QodConstraintSetBodies(c, b, nullptr);
        QodConstraintEnable(c);
        EXPECT_EQ(w->nConstraints, 1);
    }
    EXPECT_EQ(w->nConstraints, 0);
    EXPECT_EQ(QodConstraintGetFirst(w), nullptr);
    QodWorldDestroy(w);
}

TEST_F(GenericRows, RowsOfTheSubclassThenFriction)
{
    TestConstraint g(2, 9, [](BkGenericConstraint::ConstraintInternal* ci) {
        EXPECT_EQ(ci->addSphericalConstraint(-1), 3);
        EXPECT_EQ(ci->addDot1Constraint(0, 1), 1);
        EXPECT_EQ(ci->mRowAdded, 4);
        EXPECT_EQ(ci->mWorldAttachment[2], nullptr);
        EXPECT_NE(ci->mWorldAttachmentPosition[1], nullptr);
    });
    QodBaseConstraint* c = attach(g);
    c->bclH.friction[3].setEnabled(true);
    c->bclH.friction[3].setMaxForce(2.0);
    ASSERT_EQ(build(c), 5);
    EXPECT_EQ(g.updates, 1);
    EXPECT_EQ(g.lastPartCount, 2);
    EXPECT_EQ(g.lastMaxRows, 9);
    EXPECT_EQ(g.lastRecord, c);
    // The friction row follows the subclass's rows.
    EXPECT_EQ(c->bclH.friction[3].getLastStepRow(), 4);
    EXPECT_EQ(store->upper[4], 2.0);

    NoRows none;
    EXPECT_EQ(build(attach(none)), 0);
}

// Asking for more rows than the constraint's budget writes none of them: the earlier rows
// stay, the friction rows still find room, and the warning comes once per constraint.
TEST_F(GenericRows, RowsPastTheBudgetAreRefusedWithOneWarning)
{
    BkMessageCapture capture;
    TestConstraint g(2, 7, [](BkGenericConstraint::ConstraintInternal* ci) {
        EXPECT_EQ(ci->addSphericalConstraint(0), 3);
        EXPECT_EQ(ci->addSphericalLock(), 3);
        EXPECT_EQ(ci->addSphericalLock(), 0);
        EXPECT_EQ(ci->addDistanceConstraint(1.0), 1);
        EXPECT_EQ(ci->addDistanceConstraint(1.0), 0);
    });
    QodBaseConstraint* c = attach(g);
    EXPECT_EQ(build(c), 7);
    EXPECT_EQ(build(c), 7);
    EXPECT_EQ(capture.warnings.size(), 1u);

    // Within the record's 16 rows a budget of 16 takes five spherical blocks, not six.
    TestConstraint wide(2, 16, [](BkGenericConstraint::ConstraintInternal* ci) {
        while (ci->addSphericalConstraint(-1) == 3) {
        }
    });
    EXPECT_EQ(build(attach(wide)), 15);
}

TEST_F(GenericRows, PrimitiveRowsMeasureTheAttachments)
{
    struct Case {
        const char* name;
        std::function<void(BkGenericConstraint::ConstraintInternal*)> add;
        double phi;
    };
    // Attachments: part 0's at its centre (0, 0, 0), part 1's 1 m along x at its own.
    const Case cases[] = {
        {"distance", [](BkGenericConstraint::ConstraintInternal* ci) { ci->addDistanceConstraint(0.25); }, 1.0 - 0.25},
        {"point on the line through it",
         [](BkGenericConstraint::ConstraintInternal* ci) { ci->addLinePointDistanceConstraint(0, 1, 0, 0.5); }, -0.5},
        {"point off the line",
         [](BkGenericConstraint::ConstraintInternal* ci) { ci->addLinePointDistanceConstraint(0, 1, 1, 0.5); }, 0.5},
        {"dot2 along x",
         [](BkGenericConstraint::ConstraintInternal* ci) {
             ci->addDot2Constraint(Bk::BkVector3(-1.0, 0.0, 0.0), 1, Bk::BkVector3(1.0, 0.0, 0.0));
         },
         -1.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TestConstraint g(2, 4, k.add);
        QodBaseConstraint* c = g.getQoConstraint();
        QodWorldInsertConstraint(w, c);
        QodConstraintSetBodies(c, b0, b1);
        QodConstraintBodySetPosition(c, 0, 0, 0, 0);
        QodConstraintBodySetPosition(c, 1, 1, 0, 0);
        QodConstraintEnable(c);
        ASSERT_EQ(build(c), 1);
        EXPECT_NEAR(store->phi[0], k.phi, 1e-12);
    }
}

TEST_F(GenericRows, AxialRowStartsNeutral)
{
    TestConstraint g(2, 4, [](BkGenericConstraint::ConstraintInternal* ci) {
        ci->mFactors.phi[0] = 7.0;
        ci->addAxialRow(Bk::BkVector3(0.0, 0.0, 1.0));
        EXPECT_EQ(ci->mFactors.phi[0], 0.0);
        EXPECT_EQ(ci->mFactors.lower[0], -DBL_MAX);
        ci->mFactors.v0[0] = 2.0;
    });
    ASSERT_EQ(build(attach(g)), 1);
    EXPECT_EQ(store->v0[0], 2.0);
}

// A bob of 1 kg on a 1 m rod, let go at 0.2 rad and held at a world pivot by a generic constraint whose
// subclass adds one spherical constraint: the pivot stays put while the bob swings.
TEST(BkGenericConstraintSimulation, SphericalPendulumKeepsItsPivot)
{
    Bk::BkFrame::instance();
    QodWorld* w = QodWorldCreate(4, 4);
    QodWorldSetGravity(w, 0, 0, -9.80665);
    QodBody* bob = QodBodyCreate(w);
    QodBodySetMass(bob, 1.0);
    QodBodySetSphericalInertiaTensor(bob, 0.01);
    QodBodySetPosition(bob, sin(0.2), 0, -cos(0.2));
    {
        TestConstraint g(2, 3, [](BkGenericConstraint::ConstraintInternal* ci) { ci->addSphericalConstraint(-1); });
        QodBaseConstraint* c = g.getQoConstraint();
        QodWorldInsertConstraint(w, c);
        QodConstraintSetBodies(c, bob, nullptr);
        QodConstraintSetPosition(c, 0, 0, 0);
        QodConstraintEnable(c);
        QodBodyEnable(bob);
        double worst = 0.0, lowest = 0.0;
        for (int i = 0; i < 600; ++i) {
            QodWorldUpdateKinematicConstraint(w, QodWorldGetTimeStep(w));
            QodWorldStep(w, QodWorldGetTimeStep(w));
            QodWorldIntegrate(w);
            QoReal p[3];
            QodConstraintBodyGetPosition(c, 0, p);
            worst = fmax(worst, sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]));
            QodBodyGetPosition(bob, p);
            lowest = fmin(lowest, p[2]);
        }
        EXPECT_LT(worst, 1e-3);
        // It swung through the bottom.
        EXPECT_LT(lowest, -0.99);
        EXPECT_EQ(g.updates, 600);
    }
    QodWorldDestroy(w);
}
