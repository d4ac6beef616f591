// The bridge's step seen by a host: buffers, events per pair and step, batching, user
// contacts, subscriber bookkeeping, the on-demand detection and the continuous-collision cut.

#include "Bk/BkBox.h"
#include "Bk/BkBridge.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkDynamicsContact.h"
#include "Bk/BkIntersectResult.h"
#include "Bk/BkPlane.h"
#include "Bk/BkSphere.h"
#include "MessageCapture.h"
#include "QocContact.h"
#include "BkPartTestSupport.h"

#include <algorithm>
#include <functional>
#include <math.h>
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
        const BkPart* part1;                                              // the result's first part
        std::vector<std::pair<const BkCollisionGeometry*, double>> faces; // per contact: its first geometry, normal z
    };
    void notifyDisjoint(U::eIntersectEventType t, BkIntersectResult* r) override { add(t, r); }
    void notifyIntersect(U::eIntersectEventType t, BkIntersectResult* r, BkDynamicsResponseInput*) override
    {
        add(t, r);
    }
    void add(U::eIntersectEventType t, BkIntersectResult* r)
    {
        BkPart *e1 = nullptr, *e2 = nullptr;
        r->getEntityPair(&e1, &e2);
        std::vector<std::pair<const BkCollisionGeometry*, double>> faces;
        for (int i = 0; i < r->getContactCount(); ++i) {
            BkReal n[3];
            r->getContact(i).getNormal(n);
            faces.push_back({r->getContact(i).getCollisionGeometry1(), n[2]});
        }
        events.push_back(
            {*step, t, r->getQocIntersectResult()->pair, r->getContactCount(), r->isPairTouching(), e1, faces});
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
    MessageCapture messages;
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
        MessageCapture messages;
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

    MessageCapture messages;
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

// A box set onto the ground between two steps rests there whatever the host asks of the
// bridge before the next step: each of these calls walks the space's pairs, and the pair
// that started since the last step must still get its start (its request and its test).
TEST_F(BridgeStep, APairStartedBetweenStepsStartsThroughTheHostsPairWalks)
{
    const auto otherID = [](BkCollisionGeometry* cg) { return cg->getRequestID() == 1 ? 0 : 1; };
    const std::vector<std::pair<std::string, std::function<void(BkCollisionGeometry*, BkCollisionGeometry*)>>> calls = {
        {"nothing", [](BkCollisionGeometry*, BkCollisionGeometry*) {}},
        {"box's request id", [&](BkCollisionGeometry* b, BkCollisionGeometry*) { b->setRequestID(otherID(b), true); }},
        {"ground's request id",
         [&](BkCollisionGeometry*, BkCollisionGeometry* g) { g->setRequestID(otherID(g), true); }},
        {"batching on",
         [this](BkCollisionGeometry*, BkCollisionGeometry*) { bridge()->setBatchPartPairContact(true); }},
        {"request table grown",
         [this](BkCollisionGeometry*, BkCollisionGeometry*) { universe->setPartPartCollisionRequestMaxIndex(12); }},
    };
    for (const auto& call : calls) {
        SetUp();
        BkPart* g = ground();
        step();
        BkPart* b = body(new BkBox(1, 1, 1), 0, 0, 0.499);
        call.second(*b->getCollisionGeometries().begin(), *g->getCollisionGeometries().begin());
        step(60);
        // Unheld, it would have fallen g t^2 / 2 = 4.9 m in the second.
        EXPECT_NEAR(b->getPosition()[2], 0.5, 0.01) << call.first;
        TearDown();
    }
}

// Two geometries of one part on a ground box, a sphere and a box: the sphere's pair has the
// ground first, the box's the part first. Batched, each step one call holds both pairs'
// contacts, every contact in that call's model order: its first geometry is on the call's
// first part, and its normal, from the second model to the first, points up out of the
// ground when that part is the body and down when it is the ground.
TEST_F(BridgeStep, BatchedGeometriesOfOnePartArriveInOneCallFacingOneWay)
{
    for (bool batching : {false, true}) {
        SetUp();
        stepIndex = 0;
        bridge()->setBatchPartPairContact(batching);
        BkPart* g = add<BkPart>(0);
        g->addCollisionGeometry(
            new BkCollisionGeometry(new BkBox(20, 20, 1), nullptr, BkTransform::createTranslation(0, 0, -0.5)));
        g->setControl(BkPart::kControlStatic);
        BkPart* b = add<BkPart>(1);
        BkCollisionGeometry* ball =
            new BkCollisionGeometry(new BkSphere(0.5), nullptr, BkTransform::createTranslation(-1, 0, 0));
        BkCollisionGeometry* block =
            new BkCollisionGeometry(new BkBox(1, 1, 1), nullptr, BkTransform::createTranslation(1, 0, 0));
        b->addCollisionGeometry(ball);
        b->addCollisionGeometry(block);
        b->setPosition(0, 0, 0.499);
        EventLog log;
        listen(log);
        const int steps = 3;
        countedSteps(steps);
        bridge()->removeAllIntersectSubscriber();

        ASSERT_EQ(log.events.size(), (batching ? 1u : 2u) * steps) << "batching " << batching;
        int orders[2] = {0, 0}; // calls with the body first, with the ground first
        for (const auto& e : log.events) {
            ++orders[e.part1 == b ? 0 : 1];
            bool heard[2] = {false, false}; // the ball's contacts, the block's
            for (const auto& f : e.faces) {
                EXPECT_EQ(f.first->getPart(), e.part1) << "batching " << batching << ", step " << e.step;
                EXPECT_NEAR(f.second, e.part1 == b ? 1.0 : -1.0, 1e-9)
                    << "batching " << batching << ", step " << e.step;
                heard[0] = heard[0] || f.first == ball;
                heard[1] = heard[1] || f.first == block;
            }
            if (batching) {
                EXPECT_TRUE(heard[0] && heard[1]) << "step " << e.step;
            }
        }
        if (!batching) {
            // The scene does put the two pairs in opposite orders.
            EXPECT_EQ(orders[0], steps);
            EXPECT_EQ(orders[1], steps);
        }
        TearDown();
    }
}

// A small ball shot at 60 m/s (1 m per step) at a fixed ball, without gravity, continuous
// collision on. After the first step the gap is 0.75 m; the next step's first pass finds
// the surfaces meet at 0.75 / v, inside the step, answers that time to an update
// subscriber, and raises no first event: the step is cut there, and the first event comes
// in the pass that starts at the impact.
TEST_F(BridgeStep, ContinuousCollisionHoldsTheFirstEventForThePassAtTheImpact)
{
    universe->setGravity(0, 0, 0);
    frame->setContinuousCollisionDetection(true);
    const double rTarget = 0.2, rShot = 0.05, v = 60;
    BkPart* target = add<BkPart>(0);
    target->addCollisionGeometry(new BkCollisionGeometry(new BkSphere(rTarget)));
    target->setControl(BkPart::kControlStatic);
    BkPart* shot = body(new BkSphere(rShot), -2, 0, 0);
    shot->setFastMoving(true);
    shot->setLinearVelocity(v, 0, 0);
    // A pass detects, raising its events, then updates the subscribers, then advances the
    // bodies: the events take the pass's number, the update sees the pass's starting gap.
    EventLog log;
    listen(log);
    std::vector<double> safe, gap;
    CallingSubscriber reader([&]() {
        safe.push_back(universe->getCollisionSafeTime());
        gap.push_back(shot->getPosition().norm() - rTarget - rShot);
        ++stepIndex;
    });
    universe->addUpdateSubscriber(&reader);
    for (int i = 0; i < 3; ++i)
        step();
    universe->removeUpdateSubscriber(&reader);
    bridge()->removeAllIntersectSubscriber();

    int cut = -1;
    for (size_t i = 0; i < safe.size(); ++i)
        if (safe[i] < h - 1e-12 && cut < 0)
            cut = static_cast<int>(i);
    ASSERT_EQ(cut, 1) << "the second step's first pass finds the impact";
    // The swept test answers the first of its sub-steps at which the balls touch within the
    // pair tolerance, each sub-step moving the shot at most a tenth of its radius.
    const double tolerance = 0.002;
    EXPECT_NEAR(gap[cut], 0.75, 1e-9);
    EXPECT_GE(safe[cut], (gap[cut] - tolerance) / v);
    EXPECT_LE(safe[cut], (gap[cut] + 0.1 * rShot) / v);
    int firstPass = -1;
    for (const auto& e : log.events) {
        if (e.type == U::kEventFirst && firstPass < 0)
            firstPass = e.step;
    }
    EXPECT_EQ(firstPass, cut + 1);
}

} // namespace
