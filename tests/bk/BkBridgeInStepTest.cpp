// The bridge seen from inside a step: the pair capacity under batching, what a subscriber
// may ask of the bridge while the step holds its buffers, and the events of sleeping pairs.

#include "Bk/BkBox.h"
#include "Bk/BkBridge.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkIntersect.h"
#include "Bk/BkIntersectResult.h"
#include "Bk/BkPlane.h"
#include "Bk/BkSphere.h"
#include "MessageCapture.h"
#include "BkPartTestSupport.h"

#include <functional>
#include <string>

using namespace Bk;

namespace {

typedef BkUniverse U;

// Runs a function on every event it hears and counts the events by kind.
class Listener : public U::IntersectSubscriber {
public:
    void notifyDisjoint(U::eIntersectEventType t, BkIntersectResult*) override { ++count[t]; }
    void notifyIntersect(U::eIntersectEventType t, BkIntersectResult* r, BkDynamicsResponseInput*) override
    {
        ++count[t];
        if (onEvent)
            onEvent(r);
    }
    std::function<void(BkIntersectResult*)> onEvent;
    int count[8] = {};
};

// Accepts every touching geometry.
class AcceptAll : public BkIntersect::IntersectSubscriber {
public:
    bool notify(BkCollisionGeometry*) override
    {
        ++heard;
        return true;
    }
    int heard = 0;
};

class BridgeInStep : public PartInUniverse {
protected:
    BkBridge* bridge() { return universe->getBridge(); }
    void ground()
    {
        BkPart* p = add<BkPart>(0);
        p->addCollisionGeometry(new BkCollisionGeometry(new BkPlane()));
        p->setControl(BkPart::kControlStatic);
    }
    BkPart* body(BkGeometry* shape, double x, double y, double z)
    {
        BkPart* p = add<BkPart>(1);
        p->addCollisionGeometry(new BkCollisionGeometry(shape));
        p->setPosition(x, y, z);
        return p;
    }
    static int containing(const std::vector<MessageCapture::Message>& list, const std::string& text)
    {
        int n = 0;
        for (const auto& m : list)
            n += m.text.find(text) != std::string::npos;
        return n;
    }
};

// With batching and room for 4 pairs, 20 touching pairs overflow the container in k batches:
// the capacity grows to 4 (k + 1), which holds them all, and the next step fits in one batch.
TEST_F(BridgeInStep, PairCapacityGrowsToHoldEveryTouchingPair)
{
    // A universe of its own, made for 4 pairs, which the frame steps and owns.
    BkUniverse* small = new BkUniverse(100, 4, nullptr);
    frame->addUniverse(small);
    universe = small;
    bridge()->setBatchPartPairContact(true);
    ground();
    for (int i = 0; i < 20; ++i)
        body(new BkSphere(0.5), 2.0 * (i % 5), 2.0 * (i / 5), 0.499);
    ASSERT_EQ(bridge()->getCollisionPairsMaxCount(), 4u);
    MessageCapture messages;
    step();
    const std::string resizing = "BkBridge::updateContacts: resizing collision pair max count to ";
    ASSERT_EQ(containing(messages.warnings, resizing), 1);
    const unsigned int grown = bridge()->getCollisionPairsMaxCount();
    EXPECT_EQ(grown % 4, 0u);
    EXPECT_GE(grown, 20u);
    EXPECT_EQ(containing(messages.warnings, resizing + std::to_string(grown) + "\n"), 1);
    step();
    EXPECT_EQ(containing(messages.warnings, resizing), 1);
    EXPECT_EQ(bridge()->getCollisionPairsMaxCount(), grown);
}

// Resizing the buffers while the step holds one is refused with the bridge's assertion,
// reported through the fatal-error handler; the buffers keep their size.
TEST_F(BridgeInStep, BufferSizeCannotChangeWhileTheStepHoldsABuffer)
{
    ground();
    body(new BkBox(1, 1, 1), 0, 0, 0.499);
    Listener l;
    l.onEvent = [this](BkIntersectResult*) { bridge()->setContactBufferSize(64, 2); };
    universe->addIntersectSubscriber(U::kResponsePart, U::kResponsePart, U::kEventFirst, &l, 0);
    MessageCapture messages;
    step(2);
    ASSERT_EQ(l.count[U::kEventFirst], 1);
    EXPECT_EQ(containing(messages.fatals, "629: BkBridge::setContactBufferSize: some element are still in used\n"), 1);
    EXPECT_EQ(bridge()->getContactBufferSize(), 1025u);
    bridge()->removeAllIntersectSubscriber();
}

// A subscriber asks for the box's pairs while the step holds the box's contacts, with
// buffers so small that the query's own buffer must grow: nothing asserts, the query
// hears the ground, and the step's contacts and events are those of a step without it.
TEST_F(BridgeInStep, DetectionFromASubscriberLeavesTheStepAlone)
{
    bridge()->setContactBufferSize(4, 2);
    ground();
    BkPart* b = body(new BkBox(1, 1, 1), 0, 0, 0.499);
    BkCollisionGeometry* cg = *b->getCollisionGeometries().begin();
    AcceptAll accept;
    int contactsSeen = -1;
    BkBridge::CGTestEnum answer = BkBridge::kCGCollisionNone;
    Listener l;
    l.onEvent = [&](BkIntersectResult* r) {
        answer = bridge()->detectCollisions(cg, 0, &accept);
        contactsSeen = r->getContactCount();
    };
    for (U::eIntersectEventType t : {U::kEventFirst, U::kEventActive})
        universe->addIntersectSubscriber(U::kResponsePart, U::kResponsePart, t, &l, 0);
    MessageCapture messages;
    step(3);
    EXPECT_TRUE(messages.fatals.empty());
    EXPECT_EQ(answer, BkBridge::kCGCollides);
    EXPECT_GE(accept.heard, 1);
    EXPECT_EQ(contactsSeen, 4);
    EXPECT_EQ(b->getContactCount(), 4);
    EXPECT_EQ(l.count[U::kEventFirst], 1);
    EXPECT_EQ(l.count[U::kEventActive], 2);
    bridge()->removeAllIntersectSubscriber();
}

// A box thrown through a static sensor: a subscriber of the sensor's first events hears one,
// touching and without contacts, and the box flies on as if the sensor were not there.
TEST_F(BridgeInStep, SensorReportsTheBoxPassingThroughWithoutStoppingIt)
{
    BkPart* sensor = add<BkPart>(0);
    BkCollisionGeometry* zone = new BkCollisionGeometry(new BkBox(4, 4, 20));
    zone->setResponseID(U::kResponseSensor);
    sensor->addCollisionGeometry(zone);
    sensor->setControl(BkPart::kControlStatic);
    const double v = 10, x0 = -3;
    BkPart* b = body(new BkBox(0.5, 0.5, 0.5), x0, 0, 0);
    b->setLinearVelocity(v, 0, 0);
    Listener l;
    int contacts = -1;
    bool touch = false;
    l.onEvent = [&](BkIntersectResult* r) {
        contacts = r->getContactCount();
        touch = r->isPairTouching();
    };
    universe->addIntersectSubscriber(U::kResponseSensor, U::kResponsePart, U::kEventFirst, &l, 0);
    const int n = (int)(0.6 / h);
    step(n);
    EXPECT_EQ(l.count[U::kEventFirst], 1);
    EXPECT_EQ(contacts, 0);
    EXPECT_TRUE(touch);
    // Free flight: x = x0 + v t, and the velocity only gained g t downwards.
    const double t = n * h;
    EXPECT_NEAR(b->getPosition()[0], x0 + v * t, 1e-9);
    EXPECT_NEAR(b->getLinearVelocity()[0], v, 1e-9);
    EXPECT_NEAR(b->getLinearVelocity()[2], -9.80665 * t, 1e-9);
    EXPECT_EQ(b->getContactCount(), 0);
    bridge()->removeAllIntersectSubscriber();
}

// A box that has fallen asleep on the ground raises an inactive event every step for a
// subscriber of inactive events.
TEST_F(BridgeInStep, SleepingBoxRaisesAnInactiveEventEachStep)
{
    ground();
    body(new BkBox(1, 1, 1), 0, 0, 0.5);
    Listener l;
    universe->addIntersectSubscriber(U::kResponsePart, U::kResponsePart, U::kEventInactive, &l, 0);
    step(600);
    const int before = l.count[U::kEventInactive];
    ASSERT_GT(before, 0) << "the box fell asleep";
    step(10);
    EXPECT_EQ(l.count[U::kEventInactive] - before, 10);
    bridge()->removeAllIntersectSubscriber();
}

} // namespace
