#include "BkPluginSystem/BkPluginStepper.h"
#include "BkPluginSystem/BkPluginStepperFactory.h"
#include "BkPluginSystem/BkPluginStepperFactoryRegistry.h"
#include "BkPluginSystem/IStepper.h"

#include "Bk/BkFrame.h"

#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace BkPluginSystem;

namespace {

// A plug-in stepper instance that logs its phases and its deletion.
class LoggingStepper : public IStepper {
public:
    LoggingStepper(int priority, std::string* log) : IStepper(priority), mLog(log) {}
    ~LoggingStepper() override { *mLog += 'x'; }
    void preUpdate() override { *mLog += 'p'; }
    void detectCollisions(Bk::BkReal dt) override { log('d', dt); }
    void advanceKinematics(Bk::BkReal dt) override { log('k', dt); }
    void solveDynamics(Bk::BkReal dt) override { log('s', dt); }
    void revertDynamics() override { *mLog += 'r'; }
    void advanceDynamics(Bk::BkReal dt) override { log('a', dt); }
    void postUpdate() override { *mLog += 'u'; }

private:
    // A phase letter, upper case when it came with the frame's time step.
    void log(char phase, Bk::BkReal dt)
    {
        *mLog += dt == Bk::BkFrame::currentInstance()->getTimeStep() ? static_cast<char>(phase - 32) : phase;
    }
    std::string* mLog;
};

class Factory : public BkPluginStepperFactory {
public:
    Factory(int priority, std::string* log) : BkPluginStepperFactory("logging"), mPriority(priority), mLog(log) {}
    BkPluginStepper* create() override
    {
        if (!enabled) {
            return nullptr;
        }
        ++created;
        return new BkPluginStepper(new LoggingStepper(mPriority, mLog));
    }
    int created = 0;
    bool enabled = true;

private:
    int mPriority;
    std::string* mLog;
};

// A factory with static storage, left registered when its test ends: it and the registry
// are destroyed at process exit, the registry first (it is made later, in main).
std::string staticLog;
Factory staticFactory(5, &staticLog);

class BkPluginStepperFactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Bk::BkFrame::release();
        capture.clear();
    }
    void TearDown() override { Bk::BkFrame::release(); }
    static BkPluginStepperFactoryRegistry& registry() { return BkPluginStepperFactoryRegistry::instance(); }

    std::string log;
    MessageCapture capture;
};

} // namespace

TEST_F(BkPluginStepperFactoryTest, AFactoryRegisteredBeforeTheFrameAddsOneStepperToEachNewFrame)
{
    Factory factory(2, &log);
    registry().registerFactory(&factory);
    EXPECT_EQ(factory.created, 0); // no frame yet
    ASSERT_EQ(capture.infos.size(), 1u);
    EXPECT_EQ(capture.infos[0].text, "Registered stepper factory: logging\n");
    EXPECT_EQ(registry().getRegisteredFactories().count(&factory), 1u);

    Bk::BkFrame* frame = Bk::BkFrame::instance();
    ASSERT_EQ(frame->getStepperCount(), 1);
    EXPECT_EQ(factory.getInstances().size(), 1u);
    EXPECT_EQ(frame->getStepper(0)->getPriority(), 2);
    EXPECT_STREQ(frame->getStepper(0)->getClassName(), "BkPluginStepper");

    // Releasing the frame deletes the stepper and its instance; the factory forgets it.
    Bk::BkFrame::release();
    EXPECT_EQ(log, "x");
    EXPECT_TRUE(factory.getInstances().empty());
    Bk::BkFrame::instance();
    EXPECT_EQ(factory.created, 2);

    registry().unregisterFactory(&factory);
    EXPECT_EQ(capture.infos.back().text, "Unregistered stepper factory: logging\n");
    EXPECT_EQ(registry().getRegisteredFactories().count(&factory), 0u);
}

TEST_F(BkPluginStepperFactoryTest, ThePluginStepperForwardsEveryPhaseWithTheFrameTimeStep)
{
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    Factory factory(5, &log);
    registry().registerFactory(&factory);
    ASSERT_EQ(frame->getStepperCount(), 1);
    frame->step();
    EXPECT_EQ(log, "pDKSAu");

    // An instance that overrides nothing does nothing in any phase.
    BkPluginStepper plain(new IStepper());
    EXPECT_EQ(plain.getPriority(), 5);
    plain.preUpdate();
    plain.detectCollisions(0.01);
    plain.revertDynamics();
    plain.postUpdate();
    EXPECT_EQ(log, "pDKSAu") << "a stepper outside the frame reaches no other stepper";
    EXPECT_EQ(frame->getStepperCount(), 1) << "and is not added to the frame";
    registry().unregisterFactory(&factory);
}

TEST_F(BkPluginStepperFactoryTest, UnregisteringKeepsTheSteppersAliveAndDestroyingTheFactoryDeletesThem)
{
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    {
        Factory factory(5, &log);
        registry().registerFactory(&factory);
        registry().registerFactory(&factory); // once more: a second stepper, still one entry
        EXPECT_EQ(frame->getStepperCount(), 2);
        EXPECT_EQ(registry().getRegisteredFactories().size(), 1u);

        registry().unregisterFactory(&factory);
        EXPECT_EQ(frame->getStepperCount(), 0);
        EXPECT_EQ(factory.getInstances().size(), 2u);
        EXPECT_EQ(log, ""); // alive
    }
    EXPECT_EQ(log, "xx"); // the factory's destruction deleted both

    // A factory destroyed while its steppers are in the frame takes them out first.
    {
        Factory factory(5, &log);
        factory.addInstanceToBkFrame();
        EXPECT_EQ(frame->getStepperCount(), 1);
    }
    EXPECT_EQ(frame->getStepperCount(), 0);
    EXPECT_EQ(log, "xxx");

    // Without a frame a factory makes nothing; null factories are ignored.
    Bk::BkFrame::release();
    Factory idle(5, &log);
    idle.addInstanceToBkFrame();
    EXPECT_EQ(idle.created, 0);
    registry().registerFactory(nullptr);
    registry().unregisterFactory(nullptr);
    addToBkFrame(BkPluginStepperFactorySet{nullptr});
    EXPECT_EQ(capture.infos.size(), 3u); // two registrations and one unregistration
}

TEST_F(BkPluginStepperFactoryTest, AFactoryDestroyedWhileRegisteredLeavesTheRegistry)
{
    const size_t registered = registry().getRegisteredFactories().size();
    Factory* factory = new Factory(5, &log);
    registry().registerFactory(factory);
    delete factory;
    EXPECT_EQ(registry().getRegisteredFactories().size(), registered);
    ASSERT_EQ(capture.infos.size(), 2u);
    EXPECT_EQ(capture.infos[1].text, "Unregistered stepper factory: logging\n");

    // The next frame asks only the factories that still exist.
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    EXPECT_EQ(frame->getStepperCount(), 0);

    // Unregistered first, its destruction tells nothing more.
    factory = new Factory(5, &log);
    registry().registerFactory(factory);
    registry().unregisterFactory(factory);
    delete factory;
    EXPECT_EQ(capture.infos.size(), 4u);
    EXPECT_EQ(log, "x");
}

TEST_F(BkPluginStepperFactoryTest, AFactoryWithStaticStorageMayStayRegisteredUntilExit)
{
    registry().registerFactory(&staticFactory);
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    EXPECT_EQ(frame->getStepperCount(), 1);
    // Later frames of this program get no stepper from it.
    staticFactory.enabled = false;
}
