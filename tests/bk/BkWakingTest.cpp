// A sleeping body wakes when what holds it changes: a kinematic support that starts to move,
// or a support that stops colliding with it.

#include "Bk/BkSphere.h"
#include "BkGroundScene.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace Bk;

namespace {

class Waking : public GroundScene {
protected:
    // Steps until the part sleeps; false when it is still awake after a long while.
    bool sleepOn(BkPart* p)
    {
        for (int i = 0; i < 600 && p->isDynamicsAwake(); ++i)
            frame->step();
        return !p->isDynamicsAwake();
    }
    BkCollisionGeometry* geometryOf(BkPart* p) { return *p->getCollisionGeometries().begin(); }
};

// A box asleep on an animated platform: the platform then rises at speed v, moved by the
// host step by step, with the velocity of that move, and carries the box,
// whose bottom stays on the platform's top.
TEST_F(Waking, ABoxAsleepOnAPlatformRisesWithIt)
{
    const double v = 0.5;
    const double h = 1.0 / 60;
    typedef std::function<void(BkPart*, double z)> Move;
    const std::vector<std::pair<std::string, Move>> moves = {
        {"setTransform over the step",
         [h](BkPart* p, double z) { p->setTransform(BkTransform::createTranslation(BkVector3(10, 0, z)), h); }},
        {"setPositionKinematic",
         [h](BkPart* p, double z) {
             const double at[3] = {10, 0, z};
             p->setPositionKinematic(at, h);
         }},
    };
    for (const auto& move : moves) {
        SetUp();
        ASSERT_EQ(frame->getTimeStep(), h);
        BkPart* platform = new BkPart(0.0);
        platform->addCollisionGeometry(new BkCollisionGeometry(new BkBox(4, 4, 1)));
        platform->setPosition(10, 0, 0.5);
        universe->addPart(platform);
        BkPart* b = box(10, 0, 1.499);
        ASSERT_TRUE(sleepOn(b)) << move.first;
        const int n = 60;
        for (int i = 1; i <= n; ++i) {
            move.second(platform, 0.5 + v * h * i);
            frame->step();
        }
        const double top = platform->getPosition()[2] + 0.5;
        EXPECT_NEAR(b->getPosition()[2] - 0.5, top, 0.02) << move.first;
        TearDown();
    }
}

// A box asleep on the ground whose support stops colliding falls: after t = 0.5 s it has
// dropped by nearly g t^2 / 2.
TEST_F(Waking, ABoxAsleepOnTheGroundFallsWhenItsSupportStopsColliding)
{
    typedef std::function<void(BkPart * ground, BkPart * box)> Change;
    const std::vector<std::pair<std::string, Change>> changes = {
        {"its own collision disabled", [this](BkPart*, BkPart* b) { geometryOf(b)->setCollisionEnabled(false); }},
        {"the ground's collision disabled", [this](BkPart* g, BkPart*) { geometryOf(g)->setCollisionEnabled(false); }},
        {"the ground's geometry removed",
         [this](BkPart* g, BkPart*) { delete g->removeCollisionGeometry(geometryOf(g)); }},
        {"the ground's shape replaced by a far ball",
         [this](BkPart* g, BkPart*) { geometryOf(g)->setGeometry(new BkSphere(0.1)); }},
    };
    for (const auto& change : changes) {
        SetUp();
        BkPart* b = box(3, 0, 0.499);
        ASSERT_TRUE(sleepOn(b)) << change.first;
        const double z0 = b->getPosition()[2];
        change.second(ground, b);
        const int n = 30;
        steps(n);
        const double t = n * frame->getTimeStep();
        EXPECT_LT(b->getPosition()[2], z0 - 0.9 * 0.5 * 9.81 * t * t) << change.first;
        TearDown();
    }
}

} // namespace
