// The bridge's step seen by a host: buffers, events per pair and step, batching, user
// contacts, subscriber bookkeeping and the on-demand detection.

#include "Bk/BkBox.h"
#include "Bk/BkBridge.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkDynamicsContact.h"
#include "Bk/BkIntersectResult.h"
#include "Bk/BkPlane.h"
#include "Bk/BkSphere.h"
#include "BkMessageCapture.h"
#include "QocContact.h"
#include "BkPartTestSupport.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace Bk;

namespace {

typedef BkUniverse U;

// Records every event it hears, with the step it heard it in.
class EventLog : public U::IntersectSubscriber {
public:
    struct Event {
        int step;
        U::eIntersectEventType type;
        const void* pair;
        int contacts;
        bool touch;
    };
    void notifyDisjoint(U::eIntersectEventType t, BkIntersectResult* r) override { add(t, r); }
    void notifyIntersect(U::eIntersectEventType t, BkIntersectResult* r, BkDynamicsResponseInput*) override
    {
        add(t, r);
    }
    void add(U::eIntersectEventType t, BkIntersectResult* r)
    {
        events.push_back({*step, t, r->getQocIntersectResult()->pair, r->getContactCount(), r->isPairTouching()});
    }
    // Events per (step, pair), and first events per pair.
    int mostPerPairAndStep() const
    {
        std::map<std::pair<int, const void*>, int> n;
        int most = 0;
        for (const Event& e : events)
            most = std::max(most, ++n[{e.step, e.pair}]);
        return most;
    }
    int mostFirstsPerPair() const
    {
        std::map<const void*, int> n;
        int most = 0;
        for (const Event& e : events)
            if (e.type == U::kEventFirst)
                most = std::max(most, ++n[e.pair]);
        return most;
    }
    const int* step = nullptr;
    std::vector<Event> events;
};

class BridgeStep : public PartInUniverse {
protected:
    BkBridge* bridge() { return universe->getBridge(); }
    BkPart* ground()
    {
        BkPart* p = add<BkPart>(0);
        p->addCollisionGeometry(new BkCollisionGeometry(new BkPlane()));
        p->setControl(BkPart::kControlStatic);
        return p;
    }
    BkPart* body(BkGeometry* shape, double x, double y, double z)
    {
        BkPart* p = add<BkPart>(1);
        p->addCollisionGeometry(new BkCollisionGeometry(shape));
        p->setPosition(x, y, z);
        return p;
    }
    void countedSteps(int n)
    {
        for (int i = 0; i < n; ++i) {
            ++stepIndex;
            step();
        }
    }
    void listen(EventLog& log)
    {
        log.step = &stepIndex;
        for (U::eIntersectEventType t : {U::kEventFirst, U::kEventActive, U::kEventDisjoint})
            universe->addIntersectSubscriber(U::kResponsePart, U::kResponsePart, t, &log, 0);
    }
    int stepIndex = 0;
};

TEST_F(BridgeStep, NewBridgeHoldsBuffersOf1025ContactsAndRefusesEmptyOnes)
{
    EXPECT_EQ(bridge()->getContactBufferSize(), 1025u);
    EXPECT_EQ(bridge()->getContactBufferCount(), 2u);
    BkMessageCapture messages;
    bridge()->setContactBufferSize(0, 3);
    EXPECT_EQ(messages.warnings.size(), 1u);
    EXPECT_EQ(bridge()->getContactBufferSize(), 1025u);
    EXPECT_EQ(bridge()->getContactBufferCount(), 2u);
}

// A box on the ground fills a buffer of 4 contacts: the buffers double once, the pair is
// tested again and its events arrive once per step.
TEST_F(BridgeStep, FullBufferDoublesOnceAndThePairIsHeardOnce)
{
    for (bool batching : {false, true}) {
        SetUp();
        stepIndex = 0;
        bridge()->setContactBufferSize(4, 2);
        bridge()->setBatchPartPairContact(batching);
        ground();
        body(new BkBox(1, 1, 1), 0, 0, 0.499);
        EventLog log;
        listen(log);
        BkMessageCapture messages;
        countedSteps(5);
        int growth = 0;
        for (const auto& m : messages.warnings)
            growth += m.text.find("BkBridge::handleCollisions: ContactBuffer size has been increased to 8, the initial "
                                  "buffer size can be set using BkUniverse::setContactBufferSize.") == 0;
        EXPECT_EQ(growth, 1) << "batching " << batching;
        EXPECT_EQ(bridge()->getContactBufferSize(), 8u);
        EXPECT_EQ(log.mostPerPairAndStep(), 1) << "batching " << batching;
        EXPECT_EQ(log.mostFirstsPerPair(), 1) << "batching " << batching;
        ASSERT_FALSE(log.events.empty());
        EXPECT_EQ(log.events[0].type, U::kEventFirst);
        EXPECT_EQ(log.events[0].contacts, 4);
        bridge()->removeAllIntersectSubscriber();
        TearDown();
    }
}

// With batching, groups handed on before the pair that grows the buffer are not handed on
// again: every pair hears one event per step and its first event once.
TEST_F(BridgeStep, GrowthUnderBatchingRaisesNoEventTwice)
{
    bridge()->setContactBufferSize(4, 2);
    bridge()->setBatchPartPairContact(true);
    ground();
    for (int i = 0; i < 8; ++i)
        body(new BkSphere(0.5), 2.0 * i, 5, 0.499);
    body(new BkBox(1, 1, 1), 0, 0, 0.499);
    EventLog log;
    listen(log);
    countedSteps(4);
    EXPECT_EQ(log.mostPerPairAndStep(), 1);
    EXPECT_EQ(log.mostFirstsPerPair(), 1);
    int firsts = 0;
    for (const auto& e : log.events)
        firsts += e.type == U::kEventFirst;
    EXPECT_EQ(firsts, 9);
    bridge()->removeAllIntersectSubscriber();
}

TEST_F(BridgeStep, PairTouchingThenSeparatingRaisesFirstActiveDisjoint)
{
    ground();
    BkPart* b = body(new BkBox(1, 1, 1), 0, 0, 0.499);
    EventLog log;
    listen(log);
    countedSteps(3);
    b->setPosition(0, 0, 3);
    b->setLinearVelocity(0, 0, 0);
    countedSteps(1);
    ASSERT_EQ(log.events.size(), 4u);
    EXPECT_EQ(log.events[0].type, U::kEventFirst);
    EXPECT_EQ(log.events[1].type, U::kEventActive);
    EXPECT_EQ(log.events[2].type, U::kEventActive);
    EXPECT_EQ(log.events[3].type, U::kEventDisjoint);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(log.events[i].touch);
    bridge()->removeAllIntersectSubscriber();
}

TEST_F(BridgeStep, UserContactActsInTheNextStepOnly)
{
    ground();
    BkPart* b = body(new BkBox(1, 1, 1), 0, 0, 3);
    double pos[3] = {0, 0, 2.5};
    double n[3] = {0, 0, 1};
    BkDynamicsContact* c = bridge()->createUserDynamicsContact(b, nullptr, nullptr, pos, n, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isEnabled());
    step();
    EXPECT_FALSE(c->isEnabled());
    ASSERT_EQ(bridge()->getUserDynamicsContacts().size(), 1u);
    // A contact the bridge did not make is left alone.
    bridge()->deleteUserDynamicsContact(reinterpret_cast<BkDynamicsContact*>(&pos));
    EXPECT_EQ(bridge()->getUserDynamicsContacts().size(), 1u);
    bridge()->deleteUserDynamicsContact(c);
    EXPECT_EQ(bridge()->getUserDynamicsContacts().size(), 0u);

    BkMessageCapture messages;
    EXPECT_EQ(bridge()->createUserDynamicsContact(b, nullptr, nullptr, nullptr, n, 0), nullptr);
    EXPECT_EQ(messages.warnings.size(), 1u);
}

TEST_F(BridgeStep, SensorSubscriptionsAreCounted)
{
    EventLog a, b;
    universe->addIntersectSubscriber(U::kResponseSensor, U::kResponsePart, U::kEventFirst, &a, 0);
    universe->addIntersectSubscriber(U::kResponsePart, U::kResponseSensor, U::kEventActive, &b, 0);
    EXPECT_FALSE(universe->removeIntersectSubscriber(U::kResponseSensor, U::kResponsePart, U::kEventDisjoint, &a));
    EXPECT_TRUE(universe->removeIntersectSubscriber(U::kResponseSensor, U::kResponsePart, U::kEventFirst, &a));
    // One subscriber left: the sensor pairs are still tested. Both gone: they are not.
    EXPECT_TRUE(universe->removeIntersectSubscriber(U::kResponseSensor, U::kResponsePart, U::kEventActive, &b));
    EXPECT_FALSE(universe->removeIntersectSubscriber(U::kResponseSensor, U::kResponsePart, U::kEventActive, &b));
}

TEST_F(BridgeStep, DetectCollisionsAnswersWhetherTheGeometryTouches)
{
    ground();
    BkPart* b = body(new BkBox(1, 1, 1), 0, 0, 0.499);
    BkPart* far = body(new BkBox(1, 1, 1), 0, 0, 5);
    step();
    BkCollisionGeometry* cg = *b->getCollisionGeometries().begin();
    BkCollisionGeometry* farCg = *far->getCollisionGeometries().begin();
    EXPECT_EQ(bridge()->detectCollisions(cg, 0, nullptr), BkBridge::kCGCollidesAndAborted);
    EXPECT_EQ(bridge()->detectCollisions(farCg, 0, nullptr), BkBridge::kCGCollisionNone);
}

TEST_F(BridgeStep, SwitchingBatchingOnWhenAllPairsFitKeepsTheCapacity)
{
    ground();
    body(new BkBox(1, 1, 1), 0, 0, 0.499);
    step();
    const unsigned int before = bridge()->getCollisionPairsMaxCount();
    bridge()->setBatchPartPairContact(true);
    EXPECT_EQ(bridge()->getCollisionPairsMaxCount(), before);
}

} // namespace
