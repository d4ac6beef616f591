#include "Bk/BkFrame.h"
#include "Bk/BkFrameStepperOption.h"
#include "Bk/BkThreadPool.h"

#include <gtest/gtest.h>

using namespace Bk;

namespace {

class TestObject : public BkBase {
public:
    const char* getClassName() const override { return "TestObject"; }
};

class BkFrameTest : public ::testing::Test {
protected:
    void SetUp() override { BkFrame::release(); }
    void TearDown() override { BkFrame::release(); }
};

} // namespace

TEST_F(BkFrameTest, CurrentInstanceIsNullUntilTheFrameIsMade)
{
    EXPECT_EQ(BkFrame::currentInstance(), nullptr);
    BkFrame* frame = BkFrame::instance();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(BkFrame::currentInstance(), frame);
    EXPECT_EQ(BkFrame::instance(), frame);
    EXPECT_STREQ(frame->getName(), "Frame");
    EXPECT_TRUE(frame->isOfClassType(kBkFrame_ID));
    EXPECT_TRUE(frame->isOfClassType(kBkBase_ID));
    EXPECT_FALSE(frame->isOfExactClassType(kBkBase_ID));
    BkFrame::release();
    EXPECT_EQ(BkFrame::currentInstance(), nullptr);
    BkFrame::release(); // nothing left to release
}

TEST_F(BkFrameTest, NewFrameRestartsCreationIndexes)
{
    TestObject before;
    BkFrame::instance();
    TestObject first;
    EXPECT_EQ(first.getCreationIndex(), 0u);
    BkFrame::release();
    BkFrame::instance();
    TestObject again;
    EXPECT_EQ(again.getCreationIndex(), 0u);
}

TEST_F(BkFrameTest, LiveObjectsAreListedOnlyWhileTrackingIsOn)
{
    BkFrame* frame = BkFrame::instance();
    EXPECT_FALSE(frame->getEnableMemoryTracking());
    TestObject untracked;
    EXPECT_FALSE(frame->isBkBaseValid(&untracked));

    frame->setEnableMemoryTracking(true);
    TestObject* tracked = new TestObject();
    EXPECT_TRUE(frame->isBkBaseValid(tracked));
    frame->addBkBaseInstance(tracked); // already listed: not listed twice

    // With tracking off, removal changes nothing even for a listed object.
    frame->setEnableMemoryTracking(false);
    EXPECT_FALSE(frame->removeBkBaseInstance(tracked));
    EXPECT_TRUE(frame->isBkBaseValid(tracked));

    frame->setEnableMemoryTracking(true);
    EXPECT_TRUE(frame->removeBkBaseInstance(tracked));
    EXPECT_FALSE(frame->removeBkBaseInstance(tracked));
    frame->addBkBaseInstance(tracked);
    delete tracked; // its destructor takes it out
    EXPECT_FALSE(frame->isBkBaseValid(tracked));
}

TEST_F(BkFrameTest, ThreadPoolIsMadeOnceWithTheThreadCountOfThatMoment)
{
    BkFrame* frame = BkFrame::instance();
    EXPECT_GE(frame->getMaxThreadCount(), 1);
    frame->setMaxThreadCount(2);
    BkThreadPool* pool = frame->getThreadPool();
    ASSERT_NE(pool, nullptr);
    frame->setMaxThreadCount(5);
    EXPECT_EQ(frame->getThreadPool(), pool);
    EXPECT_EQ(frame->getMaxThreadCount(), 5);
}

TEST_F(BkFrameTest, StepperOptionsAreProcessWideAndResetByEachNewFrame)
{
    BkFrameStepperOption& options = BkFrameStepperOption::sBkFrameStepperOption;
    options.setStepperMode(BkFrameStepperOption::kModeDoNothing);
    BkFrame* frame = BkFrame::instance();
    EXPECT_EQ(&frame->getStepperOption(), &options);
    EXPECT_EQ(options.getStepperMode(), BkFrameStepperOption::kModeNormal);
    EXPECT_TRUE(options.getUpdateActionCollision());
    EXPECT_FALSE(options.getUpdateActionCheck());
    EXPECT_FALSE(frame->getStepAborted());
    frame->setStepAborted();
    EXPECT_TRUE(frame->getStepAborted());
}
