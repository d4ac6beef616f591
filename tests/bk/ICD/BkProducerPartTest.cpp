// Part producers and consumers: numbering by first sight, notifications of arrivals,
// departures and every step's state, safety of consumers that change the set from inside a
// call, and the printer's exact text.
#include "Bk/ICD/BkConsumerPartPrinter.h"
#include "Bk/ICD/BkMappingPartIDMap.h"
#include "Bk/ICD/BkProducerPart.h"

#include "bk/BkPartTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Bk;
using namespace Bk::ICD;

namespace {

struct Update {
    unsigned int id;
    BkVector3 position, orientation, linear, angular;
};

class Recorder : public BkConsumerPart {
public:
    virtual ~Recorder() {}
    void partAdded(unsigned int id) override
    {
        added.push_back(id);
        if (onCall)
            onCall();
    }
    void partRemoved(unsigned int id) override
    {
        removed.push_back(id);
        if (onCall)
            onCall();
    }
    void partUpdated(unsigned int id, const BkVector3& p, const BkVector3& o, const BkVector3& v,
                     const BkVector3& w) override
    {
        updates.push_back(Update{id, p, o, v, w});
        if (onCall)
            onCall();
    }
    std::vector<unsigned int> added, removed;
    std::vector<Update> updates;
    std::function<void()> onCall;
};

class Producer : public PartInUniverse {
protected:
    // A producer in the frame, which owns it.
    BkProducerPart* makeProducer(BkUniverse* u)
    {
        auto* producer = new BkProducerPart(u, &mapping);
        frame->addStepper(producer);
        return producer;
    }
    // The consumers outlive the frame, whose universe tells them of its parts' removal when
    // it is destroyed.
    BkMappingPartIDMap mapping;
    Recorder r, a, b;
};

} // namespace

TEST_F(Producer, PartsAreNumberedByFirstSightAndKeepTheirNumbers)
{
    for (int i = 0; i < 3; ++i)
        add(1);
    BkProducerPart* producer = makeProducer(universe);
    // The parts already there were numbered in the universe's part order.
    unsigned int expected = 0;
    for (BkPart* p : universe->getParts())
        EXPECT_EQ(mapping.map(p), expected++);
    producer->registerConsumer(&r);
    producer->registerConsumer(&r); // twice, told once
    BkPart* later = add(1);
    EXPECT_EQ(r.added, std::vector<unsigned int>{3});
    universe->removePart(later);
    EXPECT_EQ(r.removed, std::vector<unsigned int>{3});
    universe->addPart(later);
    EXPECT_EQ(r.added, (std::vector<unsigned int>{3, 3}));
    BkPart* newest = add(1);
    EXPECT_EQ(mapping.map(newest), 4u);
    producer->unRegisterConsumer(&r);
    add(1);
    EXPECT_EQ(r.added.size(), 3u);
}

// Every step each consumer hears every part, in the universe's order; a falling body's vertical
// velocity is −g·t.
TEST_F(Producer, EachStepReportsEveryPartWithAFallingBodysVelocity)
{
    BkPart* ball = add(1);
    BkPart* held = add(0);
    held->setPosition(1, 2, 3);
    BkProducerPart* producer = makeProducer(universe);
    producer->registerConsumer(&a);
    producer->registerConsumer(&b);
    const int steps = 10;
    step(steps);
    const std::vector<BkPart*> parts(universe->getParts().begin(), universe->getParts().end());
    const size_t partCount = parts.size();
    ASSERT_EQ(a.updates.size(), partCount * steps);
    ASSERT_EQ(b.updates.size(), partCount * steps);
    const double g = -universe->getGravity()[2];
    const unsigned int ballId = mapping.map(ball), heldId = mapping.map(held);
    for (size_t s = 0; s < static_cast<size_t>(steps); ++s) {
        for (size_t i = 0; i < partCount; ++i) {
            const Update& u = a.updates[s * partCount + i];
            EXPECT_EQ(u.id, mapping.map(parts[i]));
            if (u.id == ballId) {
                EXPECT_NEAR(u.linear[2], -g * h * static_cast<double>(s + 1), 1e-9) << "step " << s;
            }
            if (u.id == heldId) {
                EXPECT_EQ(u.position[0], 1.0);
                EXPECT_EQ(u.position[2], 3.0);
            }
        }
    }
}

TEST_F(Producer, AConsumerMayUnregisterItselfInsideACall)
{
    add(1);
    add(1);
    BkProducerPart* producer = makeProducer(universe);
    Recorder& quitter = a;
    Recorder& stayer = b;
    quitter.onCall = [&] { producer->unRegisterConsumer(&quitter); };
    producer->registerConsumer(&quitter);
    producer->registerConsumer(&stayer);
    step(2);
    // The copy taken at the start of the step still reaches it for this step's parts.
    EXPECT_EQ(quitter.updates.size(), 2u);
    EXPECT_EQ(stayer.updates.size(), 4u);
}

TEST_F(Producer, DestroyingTheProducerReportsEveryPartRemoved)
{
    add(1);
    add(1);
    BkProducerPart* producer = makeProducer(universe);
    producer->registerConsumer(&r);
    frame->removeStepper(producer);
    delete producer;
    EXPECT_EQ(r.removed.size(), universe->getParts().size());
    std::vector<unsigned int> ids;
    for (BkPart* p : universe->getParts())
        ids.push_back(mapping.map(p));
    EXPECT_EQ(r.removed, ids);
}

TEST_F(Producer, AfterItsUniverseDiesTheProducerSendsNothing)
{
    BkUniverse* own = new BkUniverse(100, 100, nullptr);
    own->addPart(new BkPart(1.0));
    BkProducerPart* producer = makeProducer(own);
    producer->registerConsumer(&r);
    delete own; // its part leaves as it goes
    EXPECT_EQ(r.removed, std::vector<unsigned int>{0});
    step(3);
    EXPECT_TRUE(r.updates.empty());
    frame->removeStepper(producer);
    delete producer; // no universe to replay
    EXPECT_EQ(r.removed.size(), 1u);
}

TEST(ConsumerPartPrinter, WritesTheExactTexts)
{
    BkConsumerPartPrinter printer;
    testing::internal::CaptureStdout();
    printer.partAdded(7);
    printer.partRemoved(8);
    printer.partUpdated(9, BkVector3(1, -2, 0.5), BkVector3(0, 0.25, 3), BkVector3(-1.5, 0, 2),
                        BkVector3(0.125, 4, -8));
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Part 7 added.\n"
                                                      "Part 8 removed.\n"
                                                      "Part 9 updated.\n"
                                                      "Position X:1.000000 Y:-2.000000 Z:0.500000\n"
                                                      "Orientation X:0.000000 Y:0.250000 Z:3.000000\n"
                                                      "linearVelocity X:-1.500000 Y:0.000000 Z:2.000000\n"
                                                      "angularVelocity X:0.125000 Y:4.000000 Z:-8.000000\n");
}
