/*
 * Checks a part's life from construction to the release of its memory: control types, membership
 * of a universe, the work done around a step, and ownership of the friction-direction subscriber.
 * Many tests read the dynamics body directly, to show that it agrees with what the part reports. A
 * control change made outside a universe stays pending until a step, while inside one it applies
 * at once. Update subscribers are used to run code in the middle of a step. Tests without the
 * fixture release the frame themselves before they begin.
 */
#include "Bk/BkDynamicsContactInput.h"
#include "Bk/BkFluidInteractionUniverseUpdate.h"
#include "Bk/FrictionDirectionSubscriber.h"
#include "MessageCapture.h"
#include "BkPartTestSupport.h"
#include "CountingMemoryTable.h"
#include "QodBody.h"
#include "QodContact.h"
#include "QodWorld.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace Bk;

namespace {

const double kG = 9.80665;

// Compares exactly: a diagonal of 2.5 needs 2.5 in the three diagonal places and 0 in the other
// six.
bool sameInertia(const double a[3][3], double diagonal)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (a[i][j] != (i == j ? diagonal : 0.0))
                return false;
    return true;
}

} // namespace

// --- construction and control

TEST(BkPartConstruction, AZeroMassGivesAnAnimatedPartAndAMassADynamicOne)
{
    BkFrame::release();
    ProbePart animated(0.0);
    EXPECT_EQ(animated.getControl(), BkPart::kControlAnimated);
    EXPECT_EQ(animated.getEffectiveControl(), BkPart::kControlAnimated);
    // The effective control already reads animated, but the change still waits to be applied to
    // the body.
    EXPECT_TRUE(animated.controlPending());
    EXPECT_DOUBLE_EQ(animated.getMass(), 0.0);
    EXPECT_FALSE(animated.getFastMoving());
    EXPECT_TRUE(animated.isOfClassType(kBkPart_ID));
    EXPECT_TRUE(animated.isOfClassType(kBkBase_ID));
    EXPECT_EQ(BkPart::getStaticClassType(), 264);
    EXPECT_STREQ(animated.getClassName(), "BkPart");
    const BkCollisionRuleContainer& container = animated;
    EXPECT_EQ(container.getCollisionRulePriority(), BkCollisionRule::PriorityPart);

    ProbePart dynamic(2.5);
    EXPECT_EQ(dynamic.getControl(), BkPart::kControlDynamic);
    EXPECT_EQ(dynamic.getEffectiveControl(), BkPart::kControlDynamic);
    EXPECT_EQ(dynamic.getMass(), 2.5);
    // A mass given to the constructor is also locked.
    EXPECT_TRUE(dynamic.massLocked());
    // Starting from no mass, the inertia is the mass times the identity.
    double inertia[3][3];
    dynamic.getMassProperties()->getInertiaTensorLocal(inertia);
    EXPECT_TRUE(sameInertia(inertia, 2.5));
    // The inertia and mass are read again from the body, since the solver works with its copy and
    // not with the mass properties.
    QodBodyGetInertiaTensor(dynamic.getQodBody(), inertia);
    EXPECT_TRUE(sameInertia(inertia, 2.5));
    EXPECT_EQ(QodBodyGetMass(dynamic.getQodBody()), 2.5);
    // The body points back to its part, so code that holds a body can reach the part.
    EXPECT_EQ(dynamic.getQodBody()->mPart, &dynamic);
    EXPECT_EQ(dynamic.getRootQodBody(), dynamic.getQodBody());
    EXPECT_EQ(dynamic.getFluidData().getFilteredLinearAcceleration(), BkVector3(0, 0, 0));
}

TEST(BkPartConstruction, AutoFastMovingMakesAPartWithAMassFastMoving)
{
    BkFrame::release();
    // The setting is static and is read while a part is constructed, so it is switched back right
    // after the two constructions and does not reach later tests.
    BkPart::setAutoFastMoving(true);
    BkPart withMass(1.0), withoutMass;
    BkPart::setAutoFastMoving(false);
    EXPECT_TRUE(withMass.getFastMoving());
    EXPECT_FALSE(withoutMass.getFastMoving());
}

TEST(BkPartConstruction, FreezingAndThawingOutsideAUniverseWaitsForTheFirstStepInOne)
{
    BkFrame::release();
    BkFrame* frame = BkFrame::instance();
    BkPart* p = new BkPart();
    p->freeze(true);
    p->freeze(false);
    EXPECT_FALSE(p->isFrozen());
    // The request to thaw is recorded, so isFrozen() is false at once, but the effective control
    // stays static until a step in a universe applies it.
    EXPECT_EQ(p->getEffectiveControl(), BkPart::kControlStatic);
    frame->getUniverse().addPart(p);
    EXPECT_EQ(p->getEffectiveControl(), BkPart::kControlStatic) << "adding applies nothing";
    frame->step();
    // The part was made without a mass, so the type it returns to is animated.
    EXPECT_EQ(p->getEffectiveControl(), BkPart::kControlAnimated);
    BkFrame::release();
}

TEST_F(PartInUniverse, SettingTheCurrentControlKeepsTheVelocity)
{
    BkPart* p = add(1.0);
    step();
    p->setLinearVelocity(1, 0, 0);
    // Asking for the type the part already has must not reset its motion.
    p->setControl(BkPart::kControlDynamic);
    EXPECT_EQ(p->getLinearVelocity(), BkVector3(1, 0, 0));
}

TEST_F(PartInUniverse, ControlTransitionsDriveTheBody)
{
    struct Expected {
        bool dynamic, enabled, frozen;
    };
    // Indexed by the control type's value, so the rows must keep the order of the enumeration.
    const Expected byType[] = {
        {false, false, false}, // animated: kinematic, asleep
        {true, true, false},   // dynamic: solved and awake
        {false, false, true},  // static: kinematic and frozen
    };
    const BkPart::EntityControlTypeEnum types[] = {BkPart::kControlAnimated, BkPart::kControlDynamic,
                                                   BkPart::kControlStatic};
    // Covers the nine ordered pairs, including those from a type to itself.
    for (BkPart::EntityControlTypeEnum from : types) {
        for (BkPart::EntityControlTypeEnum to : types) {
            SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
            // Made without a mass even for the dynamic type, so the results depend on the control
            // type and not on the mass.
            BkPart* p = add(0.0);
            p->setControl(from);
            step();
            // An assertion, because a transition from the wrong starting type would prove nothing.
            ASSERT_EQ(p->getEffectiveControl(), from);
            p->setControl(to);
            EXPECT_EQ(p->getEffectiveControl(), to) << "applied at once inside a universe";
            QodBody* b = p->getQodBody();
            EXPECT_EQ(QodBodyIsDynamic(b) != 0, byType[to].dynamic);
            EXPECT_EQ(QodBodyIsKinematic(b) != 0, !byType[to].dynamic);
            EXPECT_EQ(QodBodyIsEnabled(b) != 0, byType[to].enabled);
            EXPECT_EQ(QodBodyIsFrozen(b) != 0, byType[to].frozen);
            // Removes the part so that the next pair starts with none left over.
            universe->destroyPart(p);
        }
    }
}

TEST_F(PartInUniverse, FreezingAPartMakesItStaticAndThawingRestoresItsType)
{
    BkPart* p = add(1.0);
    step();
    p->freeze(true);
    EXPECT_EQ(p->getEffectiveControl(), BkPart::kControlStatic);
    EXPECT_TRUE(QodBodyIsFrozen(p->getQodBody()));
    p->freeze(false);
    EXPECT_EQ(p->getEffectiveControl(), BkPart::kControlDynamic);
    EXPECT_FALSE(QodBodyIsFrozen(p->getQodBody()));
    // Thawing a dynamic part also wakes it; it does not stay asleep from being frozen.
    EXPECT_TRUE(p->isDynamicsAwake());
}

TEST_F(PartInUniverse, ControlChangesWhileSteppingWarnAndProceed)
{
    BkPart* p = add(1.0);
    step();
    // A case holds a change to make inside the step, the warnings it should give in order, and the
    // control it should leave behind. setControl to static goes through the freezing code as well,
    // so it warns twice, while freeze gives the second warning alone.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> warnings;
        BkPart::EntityControlTypeEnum applied;
    } cases[] = {
        {"setControl",
         [p] { p->setControl(BkPart::kControlStatic); },
         {"BkPart::setControl: cannot be called while stepping universe (check intersect subscribers).\n",
          "BkPart::_freeze: cannot be called while stepping universe (check intersect subscribers).\n"},
         BkPart::kControlStatic},
        {"freeze",
         [p] { p->freeze(true); },
         {"BkPart::_freeze: cannot be called while stepping universe (check intersect subscribers).\n"},
         BkPart::kControlStatic},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Brings the part back to dynamic for the next case. This happens outside the step and
        // before messages are captured, so it adds nothing to the list.
        p->freeze(false);
        p->setControl(BkPart::kControlDynamic);
        CallingSubscriber sub(c.change);
        universe->addUpdateSubscriber(&sub);
        MessageCapture messages;
        step();
        // The subscriber lives on the stack, so it is removed before the assertion below can
        // return and leave the universe with a dangling pointer.
        universe->removeUpdateSubscriber(&sub);
        ASSERT_FALSE(messages.warnings.empty());
        std::vector<std::string> texts;
        for (const auto& m : messages.warnings)
            texts.push_back(m.text);
        EXPECT_EQ(texts, c.warnings);
        // The warning does not block the change: the new control is in force after the step.
        EXPECT_EQ(p->getEffectiveControl(), c.applied);
    }
}

// --- universe membership and the step hooks

TEST_F(PartInUniverse, AddingPutsTheBodyInTheWorldAwakeAndRemovingTakesItOut)
{
    BkPart* p = add(1.0);
    QodBody* b = p->getQodBody();
    EXPECT_EQ(p->getUniverse(), universe);
    EXPECT_EQ(QodBodyGetWorld(b), universe->getQodWorld());
    EXPECT_TRUE(p->isDynamicsAwake());
    EXPECT_EQ(p->getEnabledSteps(), 0);

    // Removing returns the part without deleting it, so it can join another universe.
    EXPECT_EQ(universe->removePart(p), p);
    EXPECT_EQ(p->getUniverse(), nullptr);
    EXPECT_EQ(QodBodyGetWorld(b), nullptr);
    // The body leaves the world disabled; joining a world again enables it, as the last check
    // shows.
    EXPECT_FALSE(QodBodyIsEnabled(b));

    BkUniverse other(10, 10, nullptr);
    other.addPart(p);
    EXPECT_EQ(QodBodyGetWorld(b), other.getQodWorld());
    // No removePart is needed first: adding takes the part out of the universe that holds it. The
    // local universe is therefore empty when it goes out of scope.
    universe->addPart(p); // moved: out of the other world, into this one
    EXPECT_EQ(QodBodyGetWorld(b), universe->getQodWorld());
    EXPECT_TRUE(other.getParts().empty());
    EXPECT_TRUE(QodBodyIsEnabled(b));
}

TEST_F(PartInUniverse, PreStepAppliesAPendingChangeWithoutTheSteppingWarning)
{
    BkPart* p = new BkPart();
    // Set before the part joins a universe, so the change is still pending when the step begins.
    p->setControl(BkPart::kControlStatic);
    universe->addPart(p);
    MessageCapture messages;
    step();
    // The step applies the change itself, which must not count as a call made while stepping.
    EXPECT_TRUE(messages.warnings.empty());
    EXPECT_EQ(p->getEffectiveControl(), BkPart::kControlStatic);
    EXPECT_TRUE(QodBodyIsFrozen(p->getQodBody()));
}

// A check that rejects the first slice it sees, so that the step is redone in substeps.
class RejectFirstSlice : public BkFrameStepperOption::CheckSubscriber {
public:
    // On the first call reject is true; exchange returns that and stores false, so the answer is
    // false. From the second call on the answer is true, and the substeps pass.
    bool subPreUpdateForceCheck(BkPartitionFilter*) override { return !std::exchange(reject, false); }
    bool reject = true;
};

TEST_F(PartInUniverse, ARecoveredStepAppliesTheHostForceOverTheWholeStep)
{
    universe->setGravity(0, 0, 0);
    const double m = 2.0, f = 3.0;
    BkPart* p = add(m);
    step();
    BkFrameStepperOption& options = BkFrameStepperOption::sBkFrameStepperOption;
    // The options are shared by the process; TearDown resets the mode, but the check added below
    // has to be removed by the test.
    options.setStepperMode(BkFrameStepperOption::kModeSafe);
    RejectFirstSlice* check = new RejectFirstSlice();
    options.getCheckSubscriberArray().push_back(check);
    // Given once, before the step. With f = 3 and m = 2 the expected velocity is 1.5 h; if the
    // force were dropped after the first substep, the result would be smaller.
    p->addForce(BkVector3(f, 0, 0));
    MessageCapture messages; // the recovery's notice
    step();
    // Taken out of the array before it is deleted, so the array never holds a dead pointer.
    options.getCheckSubscriberArray().eraseOnce(check);
    delete check;
    // v = F h / m: the force acted in every substep of the step.
    EXPECT_NEAR(p->getLinearVelocity()[0], f * h / m, 1e-12);
}

TEST_F(PartInUniverse, PostStepFeedsTheFluidFilterAndClearsTheSolverForce)
{
    BkPart* p = add(1.0);
    // Under constant acceleration a the filter reads a (1 - 0.9^n) after n steps.
    for (int n = 1; n <= 5; ++n) {
        step();
        SCOPED_TRACE(n);
        // The filter moves a tenth of the way to the true acceleration in each step: after one
        // step it reads -0.980665, after five -9.80665 x 0.40951, about -4.016.
        EXPECT_NEAR(p->getFluidData().getFilteredLinearAcceleration()[2], -kG * (1 - std::pow(0.9, n)), 1e-12);
        EXPECT_NEAR(p->getFluidData().getFilteredAngularAcceleration()[2], 0.0, 1e-12);
    }
    // Adds the force to the body during the step, past the part's own methods, to show that the
    // end of the step clears it too.
    CallingSubscriber sub([p] { QodBodyAddForce(p->getQodBody(), 1, 2, 3); });
    universe->addUpdateSubscriber(&sub);
    step();
    universe->removeUpdateSubscriber(&sub);
    EXPECT_EQ(p->getForce(), BkVector3(0, 0, 0));
}

// --- the friction-direction subscriber

namespace {

// Counts its own deletions through a pointer, because a deleted subscriber cannot be asked. The
// counter must outlive it.
class CountedSubscriber : public FrictionDirectionSubscriber {
public:
    explicit CountedSubscriber(int* deaths) : mDeaths(deaths) {}
    ~CountedSubscriber() override { ++*mDeaths; }
    void notify(BkPart* part, BkDynamicsContactInput* contacts) override
    {
        // Keeps the record's address for comparison; the record itself still belongs to whoever
        // made it.
        notified.push_back({part, contacts->getFirstContactRecord()});
    }
    void notify(BkPart*, BkDynamicsContact*) override {}
    void setReferenceDirection(const BkVector3& d) override { mRef = d; }
    BkVector3 getReferenceDirection() override { return mRef; }

    struct Call {
        BkPart* part;
        QodBaseConstraint* record;
    };
    std::vector<Call> notified;

private:
    int* mDeaths;
    BkVector3 mRef;
};

} // namespace

TEST_F(PartInUniverse, ThePartOwnsItsFrictionDirectionSubscriber)
{
    int deathsA = 0, deathsB = 0, deathsC = 0;
    BkPart* p = add(1.0);
    CountedSubscriber* a = new CountedSubscriber(&deathsA);
    CountedSubscriber* b = new CountedSubscriber(&deathsB);
    EXPECT_EQ(a->getFrictionDirectionType(), FrictionDirectionSubscriber::kFrictionDirectionUser);
    p->setFrictionDirectionSubscriber(a);
    p->setFrictionDirectionSubscriber(b);
    // Installing b deletes a, since the part owns one subscriber at a time.
    EXPECT_EQ(deathsA, 1);
    EXPECT_EQ(p->getFrictionDirectionSubscriber(), b);
    // Installing the installed one again changes nothing: it stays alive and installed.
    p->setFrictionDirectionSubscriber(b);
    // Deleting the old subscriber without first comparing it with the new one would destroy b here
    // and leave the part with a dead pointer.
    EXPECT_EQ(deathsB, 0);
    EXPECT_EQ(p->getFrictionDirectionSubscriber(), b);

    // The dynamics library calls the body's callback with one of its contact records.
    QodBody* body = p->getQodBody();
    QodContactID contact = QodContactCreate(universe->getQodWorld());
    ASSERT_NE(body->frictionDirectionCB, nullptr);
    // Calls the callback directly, so the notification is tested without having to produce a
    // collision.
    body->frictionDirectionCB(body, contact);
    ASSERT_EQ(b->notified.size(), 1u);
    EXPECT_EQ(b->notified[0].part, p);
    EXPECT_EQ(b->notified[0].record, contact);
    QodContactDestroy(contact);

    // Null deletes the installed subscriber and also clears the body's callback, so the library
    // has nothing stale to call.
    p->setFrictionDirectionSubscriber(nullptr);
    EXPECT_EQ(deathsB, 1);
    EXPECT_EQ(body->frictionDirectionCB, nullptr);
    EXPECT_EQ(p->getFrictionDirectionSubscriber(), nullptr);

    p->setFrictionDirectionSubscriber(new CountedSubscriber(&deathsC));
    universe->destroyPart(p);
    EXPECT_EQ(deathsC, 1) << "the part's destructor deletes the installed subscriber";
}

TEST_F(PartInUniverse, AFrictionCallbackTheLibraryInstalledIsNotThePartsToDelete)
{
    // A car-wheel record gives its wheel body the library's own callback, whose data is an
    // axis: the part neither reports it as its subscriber nor deletes it.
    static double axis[3] = {0, 1, 0};
    BkPart* p = add(1.0);
    // Set on the body directly, past the part's setter, so the callback's data is not a
    // subscriber.
    QodBodySetFrictionDirectionCB(p->getQodBody(), QodBodyFrictionDirectionPerpendicularToAxisCB, axis);
    EXPECT_EQ(p->getFrictionDirectionSubscriber(), nullptr);
    // The axis has static storage; deleting it as a subscriber would be undefined behaviour.
    universe->destroyPart(p);
    EXPECT_EQ(axis[1], 1.0);
}

// --- lifetime

TEST_F(PartInUniverse, DestroyingAPartTakesItOutOfItsUniverse)
{
    BkPart* p = add(1.0);
    // Fetched before the part goes, so the world's body list can be read afterwards.
    QodWorld* w = universe->getQodWorld();
    // A plain delete, not destroyPart: the destructor itself must leave the universe and take the
    // body out of the world.
    delete p;
    EXPECT_TRUE(universe->getParts().empty());
    EXPECT_EQ(QodBodyGetFirst(w), nullptr);
}

TEST(BkPartLifetime, TheLastPartFreesTheBodyPoolAndTheNextMakesANewOne)
{
    BkFrame::release();
    // Made after the release, so that the counts start with no frame alive.
    CountingMemoryTable table;
    BkPart* first = new BkPart();
    const long byFirst = table.creations();
    BkPart* second = new BkPart();
    const long perPart = table.creations() - byFirst;
    // The first part's creations cover the pool and the part, the second's the part alone, so the
    // difference is the pool. If they were 5 and 3, the pool would take 2.
    const long poolBlocks = byFirst - perPart;
    // Without at least one pool block the checks below could not tell a freed pool from a kept
    // one.
    EXPECT_GE(poolBlocks, 1) << "the first part makes the pool";
    delete first;
    EXPECT_EQ(table.liveBlocks(), static_cast<size_t>(poolBlocks + perPart)) << "the pool lives while a part does";
    delete second;
    EXPECT_EQ(table.liveBlocks(), 0u) << "the last part frees the pool";
    const long before = table.creations();
    BkPart* third = new BkPart();
    // The same total as for the first part shows that the pool is built again from nothing.
    EXPECT_EQ(table.creations() - before, poolBlocks + perPart) << "the next part makes a new pool";
    delete third;
    EXPECT_EQ(table.liveBlocks(), 0u);
}
