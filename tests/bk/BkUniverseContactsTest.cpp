// The universe's contacts and collision settings as a host sees them: contact walks, user
// contacts, regeneration outside a step, buffers, merging, request ids and switches.

#include "Bk/BkBridge.h"
#include "Bk/BkCollisionPairRequest.h"
#include "Bk/BkDynamicsContact.h"
#include "Bk/BkDynamicsContactInput.h"
#include "Bk/BkFrameStepperOption.h"
#include "Bk/BkHinge.h"
#include "Bk/BkUniverseState.h"
#include "BkGroundScene.h"
#include "MessageCapture.h"

#include <memory>
#include <string>
#include <vector>

using namespace Bk;

namespace {

class UniverseContacts : public GroundScene {
protected:
    // Enabled contacts in the walk, and those between two given parts (null: the world).
    int contacts(BkUniverse* u = nullptr) const
    {
        // A null argument stands for the fixture's own universe, so only tests with a second
        // universe need to pass one.
        u = u ? u : universe;
        int n = 0;
        for (BkUniverse::DynamicsContactIterator it = u->dynamicsContactBegin(); it != u->dynamicsContactEnd(); ++it)
            ++n;
        return n;
    }
    int contactsBetween(BkPart* a, BkPart* b) const
    {
        // Only enabled contacts are reached here. A pair whose contacts are all disabled counts as
        // 0, just like a pair that never touched.
        int n = 0;
        for (auto it = universe->dynamicsContactBegin(); it != universe->dynamicsContactEnd(); ++it) {
            BkPart *p = nullptr, *q = nullptr;
            (*it)->getPartPair(&p, &q);
            // The pair is matched in both orders, because the order in which a contact names its
            // parts is not something the tests rely on. The whole || expression is the condition
            // of the ?:, so one contact adds at most 1.
            n += (p == a && q == b) || (p == b && q == a) ? 1 : 0;
        }
        return n;
    }
};

// Counts the events it hears, and the resets.
struct Counter : BkUniverse::IntersectSubscriber, BkUniverse::UpdateSubscriber {
    // Disjoint and intersect events go into the same count, so a test can tell whether anything
    // was heard but not which kind it was.
    void notifyDisjoint(BkUniverse::eIntersectEventType, BkIntersectResult*) override { ++events; }
    void notifyIntersect(BkUniverse::eIntersectEventType, BkIntersectResult*, BkDynamicsResponseInput*) override
    {
        ++events;
    }
    void update(BkUniverse*) override {}
    // Regenerating contacts outside a step arrives here, through the update subscription. That is
    // separate from the intersect events, so resets can go up while events stays at 0.
    void reset() override { ++resets; }
    int events = 0;
    int resets = 0;
};

TEST_F(UniverseContacts, TheWalkYieldsOnlyContactsWhileJointsAreEnabled)
{
    // Nothing has been stepped yet, so there are no contacts and begin must already equal end.
    EXPECT_EQ(universe->dynamicsContactBegin(), universe->dynamicsContactEnd());
    BkPart* a = box(0, 0, 0.5);
    BkPart* b = box(3, 0, 0.5);
    // The hinge sits halfway between the boxes at x = 0 and x = 3. They are too far apart to touch
    // each other, so the hinge is the only thing that joins them.
    const BkReal at[3] = {1.5, 0, 0.5}, axis[3] = {0, 1, 0};
    BkHinge* hinge = new BkHinge(a, b, at, axis);
    universe->addConstraint(hinge);
    steps(2);
    int n = 0;
    for (auto it = universe->dynamicsContactBegin(); it != universe->dynamicsContactEnd(); ++it, ++n) {
        BkPart *p = nullptr, *q = nullptr;
        (*it)->getPartPair(&p, &q);
        // The hinge's own pair would be a and b, without the ground. A joint that slipped into the
        // walk would therefore fail here.
        EXPECT_TRUE(p == ground || q == ground);
    }
    // Without this check an empty walk would pass the loop above without testing anything.
    EXPECT_GT(n, 0);
}

TEST_F(UniverseContacts, AUserContactActsInTheNextStepOnlyAndStaysListed)
{
    BkPart* b = box(0, 0, 3);
    // The box hangs well clear of the ground, and the contact is placed at its underside: centre 3
    // less a half height of 0.5 gives 2.5.
    BkReal position[3] = {0, 0, 2.5}, normal[3] = {0, 0, 1};
    BkDynamicsContact* c = universe->createUserDynamicsContact(b, nullptr, nullptr, position, normal, 0.01);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isEnabled());
    frame->step();
    // One step uses the contact up by disabling it. The object itself stays valid and listed until
    // it is deleted explicitly, so a host that keeps creating contacts must also delete them.
    EXPECT_FALSE(c->isEnabled());
    ASSERT_EQ(universe->getUserDynamicsContacts().size(), 1u);
    EXPECT_EQ(universe->getUserDynamicsContacts()[0], c);
    universe->deleteUserDynamicsContact(c);
    EXPECT_TRUE(universe->getUserDynamicsContacts().empty());
}

TEST_F(UniverseContacts, AUserContactNeedsADynamicPart)
{
    BkReal position[3] = {0, 0, 0}, normal[3] = {0, 0, 1};
    MessageCapture capture;
    // A static part paired with the world leaves nothing that could move, so the call returns null
    // with a warning. Two null parts are a different case and are reported as fatal further down.
    EXPECT_EQ(universe->createUserDynamicsContact(ground, nullptr, nullptr, position, normal, 0), nullptr);
    // The capture keeps collecting over both calls, so this must be checked before the second call
    // adds its fatal message.
    EXPECT_TRUE(capture.fatals.empty());
    ASSERT_EQ(capture.warnings.size(), 1u);
    EXPECT_EQ(capture.warnings[0].text, "BkUniverse::createUserDynamicsContact: need at least one dynamic, "
                                        "non-frozen part for the contact to be valid.\n");
    EXPECT_EQ(universe->createUserDynamicsContact(nullptr, nullptr, nullptr, position, normal, 0), nullptr);
    ASSERT_EQ(capture.fatals.size(), 1u);
    EXPECT_NE(capture.fatals[0].text.find("at least one input parts must be added"), std::string::npos);
}

TEST_F(UniverseContacts, ResettingRegeneratesContactsAndKeepsSleepersAsleep)
{
    BkPart* sleeper = box(0, 0, 0.5);
    steps(2);
    // The box is put to sleep by hand after it has settled. The assertion that follows matters,
    // since the later checks for a sleeping box mean nothing if it was awake all along.
    sleeper->wakeDynamics(false);
    ASSERT_FALSE(sleeper->isDynamicsAwake());
    Counter counter;
    universe->addUpdateSubscriber(&counter);
    universe->addIntersectSubscriber(BkUniverse::kResponsePart, BkUniverse::kResponsePart, BkUniverse::kEventFirst,
                                     &counter, 0);
    // A static box set onto the sleeper between steps.
    BkPart* lid = box(0, 0, 1.49);
    // The sleeper's top is at 1.0 and the lid's underside at 1.49 - 0.5 = 0.99, so the two overlap
    // by 0.01 and must get contacts.
    lid->setControl(BkPart::kControlStatic);
    universe->resetContacts(false);
    // With false the contacts are rebuilt without a single intersect event, although the update
    // subscriber still hears one reset.
    EXPECT_EQ(counter.events, 0);
    EXPECT_EQ(counter.resets, 1);
    EXPECT_FALSE(sleeper->isDynamicsAwake());
    EXPECT_GT(contactsBetween(sleeper, lid), 0);

    // The lid is shifted sideways and a second box is set 0.01 into the ground, so the next
    // regeneration has both a changed pair and a new one to find.
    lid->setPosition(0, 0.2, 1.49);
    BkPart* second = box(5, 0, 0.49);
    universe->resetContacts(true);
    // With true the same rebuild also reports to intersect subscribers. The sleeper must stay
    // asleep in this mode too.
    EXPECT_GT(counter.events, 0);
    EXPECT_EQ(counter.resets, 2);
    EXPECT_FALSE(sleeper->isDynamicsAwake());
    EXPECT_GT(contactsBetween(second, ground), 0);
    // The counter is a local object and the fixture's universe lives longer, so both subscriptions
    // have to be taken back before the test returns.
    universe->removeIntersectSubscriber(BkUniverse::kResponsePart, BkUniverse::kResponsePart, BkUniverse::kEventFirst,
                                        &counter);
    universe->removeUpdateSubscriber(&counter);
}

TEST_F(UniverseContacts, BufferSizesRefuseZeroAndKeepTheirValues)
{
    unsigned int size = 0, count = 0;
    universe->getContactBufferSize(size, count);
    EXPECT_EQ(size, 1025u);
    EXPECT_EQ(count, 2u);
    MessageCapture capture;
    struct Case {
        unsigned int size, count;
    };
    // One zero is enough to refuse the whole call. In the second case the valid size of 4 is not
    // taken over either, and the pair stays at 1025 and 2.
    for (const Case& c : {Case{0, 2}, Case{4, 0}}) {
        universe->setContactBufferSize(c.size, c.count);
        universe->getContactBufferSize(size, count);
        EXPECT_EQ(size, 1025u);
        EXPECT_EQ(count, 2u);
    }
    // Each refused call warns once. Zero values given outside a step produce this same message.
    ASSERT_EQ(capture.warnings.size(), 2u);
    EXPECT_EQ(capture.warnings[0].text, "BkUniverse::setContactBufferSize: this should not be called during an "
                                        "update step with positive values.\n");
    universe->setContactBufferSize(64, 3);
    universe->getContactBufferSize(size, count);
    EXPECT_EQ(size, 64u);
    EXPECT_EQ(count, 3u);
}

TEST_F(UniverseContacts, ANewRequestIdCollidesAsItsTemplateDoes)
{
    // The highest index is read before any cell is touched. The template id 3 has to lie within
    // it, since reaching for a cell beyond the table would grow the table and shift the new id
    // away from k + 1.
    const int k = universe->getPartPartCollisionRequestMaxIndex();
    const int t = 3;
    // Two different counts, 7 for the template with itself and 5 for it with id 0, show that the
    // new id copies cell by cell rather than taking one value for all.
    universe->getPartPartCollisionPairRequest(t, t).setContactMaxCount(7);
    universe->getPartPartCollisionPairRequest(0, t).setContactMaxCount(5);
    const int n = universe->getNewPartPartCollisionRequestID(t);
    EXPECT_EQ(n, k + 1);
    EXPECT_EQ(universe->getPartPartCollisionRequestMaxIndex(), k + 1);
    for (int i = 0; i <= k; ++i)
        EXPECT_EQ(universe->getPartPartCollisionPairRequest(i, n).getContactMaxCount(),
                  universe->getPartPartCollisionPairRequest(i, t).getContactMaxCount())
            << i;
    // The new id with itself follows the template with itself: cell (n, n) must hold the 7 of cell
    // (3, 3), not a default.
    EXPECT_EQ(universe->getPartPartCollisionPairRequest(n, n).getContactMaxCount(), 7u);
    // Asking for a pair past the table grows it.
    universe->getPartPartCollisionPairRequest(0, n + 2);
    // The plain getter did the growing, so merely reading a cell with a large id changes the
    // maximum index.
    EXPECT_EQ(universe->getPartPartCollisionRequestMaxIndex(), n + 2);
}

TEST_F(UniverseContacts, MergingOnRegeneratesTheContactsFirst)
{
    box(0, 0, 0.5);
    steps(1);
    Counter counter;
    universe->addUpdateSubscriber(&counter);
    universe->setPartPairContactMergingEnabled(false);
    EXPECT_FALSE(universe->getPartPairContactMergingEnabled());
    // Switching merging off leaves the existing contacts alone. Only switching it on rebuilds
    // them, which is the single reset counted below.
    EXPECT_EQ(counter.resets, 0);
    universe->setPartPairContactMergingEnabled(true);
    EXPECT_TRUE(universe->getPartPairContactMergingEnabled());
    EXPECT_EQ(counter.resets, 1);
    universe->removeUpdateSubscriber(&counter);
}

TEST_F(UniverseContacts, SwitchesReadBackThroughBridgeAndSpace)
{
    // The loop ends with false, so both the intersect and the broad phase switches are off when
    // the broad phase is turned on alone below.
    for (bool on : {true, false}) {
        universe->setCollisionMultithreaded(on);
        EXPECT_EQ(universe->getCollisionIntersectMultithreaded(), on);
        EXPECT_EQ(universe->getBridge()->getMultithreaded(), on);
        EXPECT_EQ(universe->getCollisionBroadPhaseMultithreaded(), on);
        universe->setAcceptNonDynamicPairCollision(on);
        EXPECT_EQ(universe->getBridge()->getAcceptNonDynamicPairCollision(), on);
    }
    universe->setCollisionBroadPhaseMultithreaded(true);
    // The general switch sets both phases, but the broad phase switch must not drag the intersect
    // phase along.
    EXPECT_FALSE(universe->getCollisionIntersectMultithreaded());
    EXPECT_TRUE(universe->getCollisionBroadPhaseMultithreaded());
    EXPECT_FALSE(universe->setLoggingCollision(true));
}

TEST_F(UniverseContacts, PairQueriesFindTheSpacesPair)
{
    BkPart* b = box(0, 0, 0.5);
    steps(2);
    BkCollisionGeometry* cg = *b->getCollisionGeometries().begin();
    BkCollisionGeometry* g = *ground->getCollisionGeometries().begin();
    EXPECT_NE(universe->getCollisionGeometryPair(cg, g), nullptr);
    const BkDynamicsContactInput input = universe->getDynamicsContactInputOnPair(cg, g);
    EXPECT_TRUE(input.dynamicsContactBegin() != input.dynamicsContactEnd());
    // The pair must be gone at once, with no step between this call and the query.
    cg->setCollisionEnabled(false);
    EXPECT_EQ(universe->getCollisionGeometryPair(cg, g), nullptr);
}

TEST_F(UniverseContacts, NoCollisionActionLeavesNoEnabledContactInAnyUniverse)
{
    BkUniverse* other = new BkUniverse(100, 100, nullptr);
    // Both universes hang on the same frame, so one call to steps advances both and one stepper
    // option governs both.
    frame->addUniverse(other);
    BkPart* floor = new BkPart();
    floor->addCollisionGeometry(new BkCollisionGeometry(new BkPlane()));
    floor->setControl(BkPart::kControlStatic);
    other->addPart(floor);
    box(0, 0, 0.5);
    box(0, 0, 0.5, other);
    steps(2);
    ASSERT_GT(contacts(), 0);
    ASSERT_GT(contacts(other), 0);
    // Turning the action off must clear the enabled contacts immediately, since no step follows
    // before the counts are read.
    frame->getStepperOption().setUpdateActionCollision(false);
    EXPECT_EQ(contacts(), 0);
    EXPECT_EQ(contacts(other), 0);
}

// The sensor requests are those of the sensor response pairs, not cells of the part-with-part
// request table: a host that turns sensor contacts off still sees a box rest on a ground that
// has the request id of meshes and height fields (a non-convex geometry against a convex one).
TEST_F(UniverseContacts, SensorRequestsLeaveThePartRequestsAlone)
{
    typedef BkUniverse U;
    // Addresses are compared, not values: both accessors must hand out the very same request
    // object, so that a change through one is seen through the other.
    EXPECT_EQ(&universe->getSensorPartCollisionPairRequest(),
              &universe->getResponsePair(U::kResponseSensor, U::kResponsePart).mRequest);
    EXPECT_EQ(&universe->getSensorSensorCollisionPairRequest(),
              &universe->getResponsePair(U::kResponseSensor, U::kResponseSensor).mRequest);
    const int nonConvex = BkCollisionPairRequest::kDefaultRequestNonConvex;
    const int convex = BkCollisionPairRequest::kDefaultRequestConvex;
    // These counts are read before the sensor requests are set to 0, so a shared cell would show
    // up as a changed value below.
    const size_t withConvex = universe->getPartPartCollisionPairRequest(nonConvex, convex).getContactMaxCount();
    const size_t withItself = universe->getPartPartCollisionPairRequest(nonConvex, nonConvex).getContactMaxCount();
    universe->getSensorPartCollisionPairRequest().setContactMaxCount(0);
    universe->getSensorSensorCollisionPairRequest().setContactMaxCount(0);
    EXPECT_EQ(universe->getPartPartCollisionPairRequest(nonConvex, convex).getContactMaxCount(), withConvex);
    EXPECT_EQ(universe->getPartPartCollisionPairRequest(nonConvex, nonConvex).getContactMaxCount(), withItself);

    (*ground->getCollisionGeometries().begin())->setRequestID(nonConvex, true);
    // The box starts 0.001 inside the ground and has 60 steps to settle at its half height of 0.5.
    // Without contacts it would fall far out of the 0.01 tolerance.
    BkPart* b = box(0, 0, 0.499);
    steps(60);
    EXPECT_NEAR(b->getPosition()[2], 0.5, 0.01);
}

// A universe state keeps the two sensor requests' contact counts and gives them back; the
// part-with-part cells it does not hold keep what the host set after the save.
TEST_F(UniverseContacts, StatesKeepTheSensorRequests)
{
    universe->getSensorPartCollisionPairRequest().setContactMaxCount(3);
    universe->getSensorSensorCollisionPairRequest().setContactMaxCount(2);
    // The caller owns the state it gets back, so a smart pointer takes it at once.
    std::unique_ptr<BkUniverseState> state(universe->createState());
    universe->getSensorPartCollisionPairRequest().setContactMaxCount(5);
    universe->getSensorSensorCollisionPairRequest().setContactMaxCount(6);
    // These cells are set after the save and must come through the restore as 7 and 8, while the
    // sensor counts go from 5 and 6 back to 3 and 2.
    universe->getPartPartCollisionPairRequest(1, 0).setContactMaxCount(7);
    universe->getPartPartCollisionPairRequest(1, 1).setContactMaxCount(8);
    ASSERT_TRUE(universe->restoreState(state.get()));
    EXPECT_EQ(universe->getSensorPartCollisionPairRequest().getContactMaxCount(), 3u);
    EXPECT_EQ(universe->getSensorSensorCollisionPairRequest().getContactMaxCount(), 2u);
    EXPECT_EQ(universe->getPartPartCollisionPairRequest(1, 0).getContactMaxCount(), 7u);
    EXPECT_EQ(universe->getPartPartCollisionPairRequest(1, 1).getContactMaxCount(), 8u);
}

} // namespace
