#include "Bk/BkGenericConstraint.h"

#include "QodBcl/TwoBodyRowFixture.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include <functional>
#include <typeinfo>
#include <vector>

#include "Bk/BkConstraintFactory.h"
#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"
#include "Bk/ConstraintEquation.h"
#include "MessageCapture.h"
#include "QoMemoryAPI.h"
#include "QodBody.h"
#include "QodUserConstraint.h"
#include "QodWorld.h"
#include "QodcBuilderFrame.h"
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
        mRows(ci);
    }
    void updateKinematic(double h) override { kinematicTime += h; }

    int updates = 0;
    int lastPartCount = -1;
    int lastMaxRows = -1;
    double kinematicTime = 0.0;

private:
    std::function<void(ConstraintInternal*)> mRows;
};

class NoRows : public BkGenericConstraint {
public:
    NoRows() : BkGenericConstraint(2, 4) {}
    void update(ConstraintInternal*) override {}
    void reset() { _reset(); }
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
    MessageCapture capture;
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
    MessageCapture capture;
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

namespace {

// A builder frame filled by hand: part 0 turned by angle0 about z, part 1 at the world
// frame, with row arrays of kMaxRowCount rows. The view reads and writes through it.
struct HandFrame {
    QodcBuilderFrame fr{};
    QoReal phi[16] = {}, v0[16] = {}, lower[16] = {}, upper[16] = {}, eps[16] = {}, gamma[16] = {};
    int32_t flags[16] = {};

    explicit HandFrame(double angle0, double h = 1.0 / 60)
    {
        for (int i = 0; i < 6; ++i) {
            fr.G[i] = fr.scratch[i];
            Bk::BkTransform().get(fr.W[i]);
        }
        Bk::BkTransform turned;
        turned.rotateSelf(Bk::BkVector3(0, 0, 1), angle0);
        turned.get(fr.W[0]);
        fr.cursor = {phi, v0, lower, upper, eps, gamma, fr.G, flags, 1.0 / h};
    }
};

} // namespace

TEST(BkGenericConstraintView, AngularPositionUnwrapsTowardsThePreviousOne)
{
    NoRows g;
    // Part 0 turned by -pi + 0.1 about z relative to part 1: the plain reading is -pi + 0.1.
    HandFrame hand(-M_PI + 0.1);
    BkGenericConstraint::ConstraintInternal ci(&g, g.getQoConstraint(), &hand.fr, 4);
    struct Case {
        double previous;
        double expected;
    } const cases[] = {{0.0, -M_PI + 0.1}, {1.5 * M_PI, M_PI + 0.1}, {-M_PI, -M_PI + 0.1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.previous);
        EXPECT_NEAR(ci.getAngularPosition(0, 2, k.previous), k.expected, 1e-12);
    }
    // The view holds copies of the builder's frames.
    EXPECT_NE(ci.mWorldAttachment[0]->m[0], hand.fr.W[0][0]);
    EXPECT_EQ(ci.getAttachmentAxis(0, 0)[0], hand.fr.W[0][0][0]);
}

TEST(BkGenericConstraintView, StrengthOfAddedRows)
{
    const double h = 1.0 / 60;
    NoRows g;
    HandFrame hand(0.0, h);
    BkGenericConstraint::ConstraintInternal ci(&g, g.getQoConstraint(), &hand.fr, 4);
    ci.addDistanceConstraint(0.0);
    ci.addDistanceConstraint(0.0);

    ci.mFactors.setStrength(0, 10.0, DBL_MAX);
    EXPECT_EQ(hand.eps[0], 0.0);
    EXPECT_EQ(hand.gamma[0], 0.0);
    EXPECT_EQ(hand.flags[0] & (kQodsConstraintOverride | kQodsConstraintDamping),
              kQodsConstraintOverride | kQodsConstraintDamping);

    const double loss = 0.25;
    ci.mFactors.setStrength(1, loss);
    EXPECT_DOUBLE_EQ(hand.eps[1], loss * (1.0 / h));
    EXPECT_EQ(hand.gamma[1], 0.0);
    EXPECT_EQ(hand.flags[1] & (kQodsConstraintCompliance | kQodsConstraintDamping),
              kQodsConstraintCompliance | kQodsConstraintDamping);

    // A spring of stiffness k and damping b: g = 1 / (b / (k h) + 1), epsilon = g / (k h^2).
    const double k = 10.0, b = 2.0;
    ci.mFactors.setStrength(0, k, b);
    const double gk = 1.0 / (b / (k * h) + 1.0);
    EXPECT_DOUBLE_EQ(hand.gamma[0], gk);
    EXPECT_DOUBLE_EQ(hand.eps[0], gk / (k * h * h));
}

TEST(BkGenericConstraintView, RowsAtTheOriginAndPrintedRows)
{
    NoRows g;
    HandFrame hand(0.0);
    BkGenericConstraint::ConstraintInternal ci(&g, g.getQoConstraint(), &hand.fr, 4);
    // Coincident points: the row runs along the world x axis with error -rest.
    ASSERT_EQ(ci.addDistanceConstraint(0.5), 1);
    EXPECT_EQ(hand.phi[0], -0.5);
    EXPECT_EQ(ci.getJacobianLinear(0, 0)[0], 1.0);
    EXPECT_EQ(ci.getJacobianLinear(1, 0)[0], -1.0);
    // The point of part 0 on part 1's line along z: a zero row with error -distance.
    ASSERT_EQ(ci.addLinePointDistanceConstraint(0, 1, 2, 0.25), 1);
    EXPECT_EQ(hand.phi[1], -0.25);
    for (int j = 0; j < 6; ++j) {
        EXPECT_EQ(ci.getJacobianRow(0, 1)[j], 0.0);
        EXPECT_EQ(ci.getJacobianRow(1, 1)[j], 0.0);
    }
    EXPECT_EQ(hand.flags[1] & ~kQodsConstraintDamping, kQodsConstraintForceLimitUp | kQodsConstraintOverride);
    EXPECT_EQ(ci.getRowAdded(), 2);
    EXPECT_EQ(ci.getLinearPosition(0, 0), 0.0);

    testing::internal::CaptureStdout();
    ci.printRows();
    std::string text = testing::internal::GetCapturedStdout();
    // The sign of a zero entry is the arithmetic's, not the format's.
    for (size_t at = text.find("-0.000"); at != std::string::npos; at = text.find("-0.000")) {
        text.erase(at, 1);
    }
    const char* expected = "row 0: phi=-0.500 v0=0.000 min=-1.79769e+308 max=1.79769e+308\n"
                           "row 1: phi=-0.250 v0=0.000 min=-1.79769e+308 max=1.79769e+308\n"
                           "row 0, b 0 G=1.000 0.000 0.000 0.000 0.000 0.000\n"
                           "row 0, b 1 G=-1.000 0.000 0.000 0.000 0.000 0.000\n"
                           "row 1, b 0 G=0.000 0.000 0.000 0.000 0.000 0.000\n"
                           "row 1, b 1 G=0.000 0.000 0.000 0.000 0.000 0.000\n";
    EXPECT_EQ(text, expected);
}

TEST(BkGenericConstraint, IdentityEquationsAndReset)
{
    NoRows g;
    EXPECT_EQ(g.getStaticClassType(), Bk::kBkGenericConstraint_ID);
    EXPECT_EQ(Bk::kBkGenericConstraint_ID, 420);
    EXPECT_TRUE(g.isOfClassType(Bk::kBkConstraint_ID));
    EXPECT_TRUE(g.isOfExactClassType(420));
    EXPECT_STREQ(g.getClassName(), "BkGenericConstraint");
    EXPECT_EQ(g.getMaxRowCount(), 4);

    EXPECT_EQ(g.getConstraintEquationCount(), 0);
    EXPECT_EQ(g.addConstraintEquationDefinition("push"), 0);
    EXPECT_EQ(g.addConstraintEquationDefinition("turn"), 1);
    ASSERT_EQ(g.getConstraintEquationCount(), 2);
    EXPECT_EQ(g.getConstraintEquations()[1]->getEquationName(), "turn");
    EXPECT_EQ(g.getConstraintEquations()[1]->getIndex(), 1);
    // The equation accessors reach the record's rows.
    g.setRelaxationStiffness(1, 123.0);
    EXPECT_DOUBLE_EQ(g.getRelaxationStiffness(1), 123.0);

    // A reset keeps the record this object's, with its part count and row budget.
    g.reset();
    QodBaseConstraint* c = g.getQoConstraint();
    EXPECT_EQ(c->head.mConstraint, &g);
    EXPECT_EQ(reinterpret_cast<QodGenericConstraint*>(c)->bclGenericConstraint.bkGenericConstraint, &g);
    EXPECT_EQ(c->bclH.n_bodies, 2);
    EXPECT_EQ(g.getMaxRowCount(), 4);
}

TEST_F(GenericRows, RelativeQuaternionOfTheAttachmentFrames)
{
    NoRows g;
    QodBaseConstraint* c = attach(g);
    // Part 0 turned 90 degrees about z relative to part 1.
    QodBodySetQuaternion(b0, cos(M_PI / 4), 0, 0, sin(M_PI / 4));
    QodConstraintSetBodies(c, b0, b1);
    Bk::BkQuaternion q;
    g.getAttachmentRelativeQuaternion(q);
    // Both frames were set before the turn: part 0's now lies turned in part 1's.
    const double s = sin(M_PI / 4);
    EXPECT_NEAR(fabs(q[0]), s, 1e-12);
    EXPECT_NEAR(q[1], 0.0, 1e-12);
    EXPECT_NEAR(q[2], 0.0, 1e-12);
    EXPECT_NEAR(q[3] * (q[0] > 0 ? 1 : -1), s, 1e-12);
}

// Two generic constraints built one after the other into one store: the first writes a
// strength on a row it did not add, which is the second's.
TEST_F(GenericRows, StrengthOfARowNotAddedIsReportedAndWritesNothing)
{
    TestConstraint second(2, 4, [](BkGenericConstraint::ConstraintInternal* ci) { ci->addSphericalConstraint(-1); });
    QodBaseConstraint* c2 = attach(second);
    ASSERT_EQ(build(c2), 3);
    const double alone[3] = {store->xepsilon[0], store->xepsilon[1], store->xepsilon[2]};
    const int aloneFlags[3] = {store->flags[0], store->flags[1], store->flags[2]};

    MessageCapture capture;
    TestConstraint first(2, 4, [](BkGenericConstraint::ConstraintInternal* ci) {
        ci->addDistanceConstraint(1.0);
        ci->addDistanceConstraint(1.0);
        ci->mFactors.setStrength(3, 5.0);
        ci->mFactors.setStrength(-1, 5.0, 1.0);
    });
    QodBaseConstraint* c1 = attach(first);
    resetStore();
    // What the rows past the first constraint's hold before anything is built there.
    const double untouchedEps = store->xepsilon[3], untouchedGamma = store->xgamma[3];
    const int untouchedFlags = store->flags[3];
    ASSERT_EQ(c1->head.bclFunction(store, &c1->bclH, &params), 2);
    EXPECT_EQ(store->xepsilon[3], untouchedEps);
    EXPECT_EQ(store->xgamma[3], untouchedGamma);
    EXPECT_EQ(store->flags[3], untouchedFlags);
    ASSERT_EQ(c2->head.bclFunction(store, &c2->bclH, &params), 3);
    ASSERT_EQ(capture.fatals.size(), 2u);
    EXPECT_NE(
        capture.fatals[0].text.find("BkGenericConstraint::ConstraintInternalFactors::setStrength: invalid row index\n"),
        std::string::npos);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(store->xepsilon[2 + r], alone[r]);
        EXPECT_EQ(store->flags[2 + r], aloneFlags[r]);
    }
}

namespace {

// A distance of rest length 1 m made a spring of stiffness kStiffness and no damping.
const double kStiffness = 10.0;
class SoftDistance : public BkGenericConstraint {
public:
    SoftDistance() : BkGenericConstraint(2, 1) {}
    void update(ConstraintInternal* ci) override
    {
        ci->addDistanceConstraint(1.0);
        ci->mFactors.setStrength(0, kStiffness, 0.0);
    }
    ~SoftDistance() override { ++sDeleted; }
    static inline int sDeleted = 0;
};

class SoftDistanceFactory : public Bk::BkConstraintFactory {
public:
    SoftDistanceFactory() : BkConstraintFactory("soft distance") {}
    const std::type_info* getConstraintRTTI() const override { return &typeid(SoftDistance); }

protected:
    Bk::BkConstraint* createConstraintImpl() override { return new SoftDistance(); }
};

} // namespace

// A bob of 1 kg on a soft distance to a static anchor, without gravity, let go 0.1 m past
// the rest length: it oscillates along the line with the period 2 pi sqrt(m / k).
TEST(BkGenericConstraintSimulation, SoftDistanceOscillatesWithTheSpringPeriod)
{
    using namespace Bk;
    BkFrame::release();
    BkFrame* frame = BkFrame::instance();
    BkUniverse& universe = frame->getUniverse();
    universe.setGravity(0, 0, 0);
    const double m = 1.0;
    BkPart* anchor = new BkPart();
    anchor->setControl(BkPart::kControlStatic);
    universe.addPart(anchor);
    BkPart* bob = new BkPart(m);
    bob->setPosition(1.1, 0, 0);
    universe.addPart(bob);

    SoftDistanceFactory* factory = new SoftDistanceFactory();
    SoftDistance::sDeleted = 0;
    BkConstraint* spring = factory->createConstraint();
    const double origin[3] = {0, 0, 0}, atBob[3] = {1.1, 0, 0}, x[3] = {1, 0, 0};
    spring->setPartAndAttachment(0, bob, atBob, x, nullptr);
    spring->setPartAndAttachment(1, anchor, origin, x, nullptr);
    universe.addConstraint(spring);

    const double h = frame->getTimeStep();
    std::vector<double> crossings;
    double previous = bob->getTransform().m[3][0] - 1.0;
    for (int i = 1; i <= static_cast<int>(6.0 / h); ++i) {
        frame->step();
        const double stretch = bob->getTransform().m[3][0] - 1.0;
        if (previous < 0 && stretch >= 0) {
            crossings.push_back(h * ((i - 1) + previous / (previous - stretch)));
        }
        previous = stretch;
    }
    ASSERT_GE(crossings.size(), 2u);
    const double period = (crossings.back() - crossings.front()) / (crossings.size() - 1);
    EXPECT_NEAR(period, 2 * M_PI * sqrt(m / kStiffness), 0.01 * 2 * M_PI * sqrt(m / kStiffness));

    // The universe deletes the constraint and its factory forgets it at once.
    universe.destroyConstraint(spring);
    EXPECT_EQ(SoftDistance::sDeleted, 1);
    EXPECT_TRUE(factory->getConstraints().empty());
    delete factory;
    EXPECT_EQ(SoftDistance::sDeleted, 1);
    BkFrame::release();
}
