// The bridge seen from inside a step: what a subscriber may ask of the bridge while the step
// holds its buffers, and the events of sleeping pairs.

#include "Bk/BkBox.h"
#include "Bk/BkBridge.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkIntersect.h"
#include "Bk/BkIntersectResult.h"
#include "Bk/BkPlane.h"
#include "BkMessageCapture.h"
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
    static int containing(const std::vector<BkMessageCapture::Message>& list, const std::string& text)
    {
        int n = 0;
        for (const auto& m : list)
            n += m.text.find(text) != std::string::npos;
        return n;
    }
};

// Resizing the buffers while the step holds one is refused with the bridge's assertion,
// reported through the fatal-error handler; the buffers keep their size.
TEST_F(BridgeInStep, BufferSizeCannotChangeWhileTheStepHoldsABuffer)
{
    ground();
    body(new BkBox(1, 1, 1), 0, 0, 0.499);
    Listener l;
    l.onEvent = [this](BkIntersectResult*) { bridge()->setContactBufferSize(64, 2); };
    universe->addIntersectSubscriber(U::kResponsePart, U::kResponsePart, U::kEventFirst, &l, 0);
    BkMessageCapture messages;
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
    BkMessageCapture messages;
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
