#include "Bk/BkDynamicsExtension.h"
#include "Bk/BkFrame.h"
#include "Bk/BkUniverse.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Bk;

namespace {

// Counts its universe changes.
class CountingExtension : public BkDynamicsExtension {
public:
    void onUniverseChanged(BkUniverse*, BkUniverse*) override { ++universeChanges; }
    int universeChanges = 0;
};

class NullFactory : public BkDynamicsExtensionFactory {
public:
    // The name is what the registry looks factories up by.
    NullFactory() : BkDynamicsExtensionFactory("null") {}
    const std::type_info& getExtensionRTTI() const override { return typeid(BkDynamicsExtension); }

protected:
    // Stands for a creation that fails, so that createExtension can be checked to pass the null on
    // and record nothing.
    BkDynamicsExtension* createExtensionImpl() override { return nullptr; }
};

// The least container: a set of extensions.
class TestContainer : public BkDynamicsExtensionContainer {
public:
    const ExtensionContainer& getExtensions() const override { return mExtensions; }
    bool addExtension(BkDynamicsExtension* e) override
    {
        // A null or an extension already in the set is refused before setContainer runs, so the
        // back pointer is set once per successful add.
        if (!e || !mExtensions.insert(e).second)
            return false;
        e->setContainer(this);
        return true;
    }
    BkDynamicsExtension* removeExtension(BkDynamicsExtension* e) override
    {
        // An extension that is not held yields null and keeps its own container pointer untouched.
        if (!mExtensions.erase(e))
            return nullptr;
        e->setContainer(nullptr);
        return e;
    }
    bool destroyExtension(BkDynamicsExtension* e) override
    {
        // Removal comes first, so the extension no longer points here when it is deleted, and one
        // held elsewhere is never deleted.
        if (!removeExtension(e))
            return false;
        delete e;
        return true;
    }
    void destroyExtensions() override
    {
        // Ends only because a deleted extension takes itself out of its container, which shrinks
        // the set. An iterator kept across the delete would be invalid, so begin() is read afresh
        // each time.
        while (!mExtensions.empty())
            delete *mExtensions.begin();
    }

private:
    ExtensionContainer mExtensions;
};

class DynamicsExtension : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Releasing first drops any frame left by earlier code, so the universe starts without its
        // extensions.
        BkFrame::release();
        universe = &BkFrame::instance()->getUniverse();
    }
    void TearDown() override { BkFrame::release(); }
    BkUniverse* universe = nullptr;
};

TEST_F(DynamicsExtension, TheRegistryAnswersTheFactoryAtTheLowerAddress)
{
    auto first = std::make_unique<BkDynamicsExtensionFactoryImpl<CountingExtension>>("twin");
    auto second = std::make_unique<BkDynamicsExtensionFactoryImpl<CountingExtension>>("twin");
    // Two heap objects may lie in either order, so the expected winner is worked out from the
    // addresses and not from the order of creation.
    BkDynamicsExtensionFactory* lower = std::min<BkDynamicsExtensionFactory*>(first.get(), second.get());
    EXPECT_EQ(BkDynamicsExtensionRegistry::instance().getFactory("twin"), lower);
    // A mere prefix of a registered name must not match.
    EXPECT_EQ(BkDynamicsExtensionRegistry::instance().getFactory("twi"), nullptr);
    second.reset();
    first.reset();
    EXPECT_EQ(BkDynamicsExtensionRegistry::instance().getFactory("twin"), nullptr);
}

TEST_F(DynamicsExtension, AFactoryRecordsWhatItMakes)
{
    NullFactory none;
    EXPECT_EQ(none.createExtension(), nullptr);
    EXPECT_TRUE(none.getExtensions().empty());

    BkDynamicsExtensionFactoryImpl<CountingExtension> factory("counting");
    BkDynamicsExtension* e = factory.createExtension();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getFactory(), &factory);
    EXPECT_EQ(factory.getExtensionRTTI(), typeid(CountingExtension));
    EXPECT_EQ(factory.getExtensions().size(), 1u);
    EXPECT_TRUE(e->isOfClassType(kBkBase_ID));
    delete e;
    EXPECT_TRUE(factory.getExtensions().empty());
}

TEST_F(DynamicsExtension, StatesRestoreOnlyOnTheirOwnLiveExtension)
{
    auto a = std::make_unique<BkDynamicsExtension>();
    BkDynamicsExtension other;
    // The caller owns the state, and the state outlives its extension below.
    std::unique_ptr<BkDynamicsExtensionState> state(a->createState());
    EXPECT_EQ(state->mInstance.get(), a.get());
    EXPECT_FALSE(other.restoreState(state.get()));
    EXPECT_FALSE(other.restoreState(nullptr));
    EXPECT_TRUE(a->restoreState(state.get()));
    a.reset();
    EXPECT_EQ(state->mInstance.get(), nullptr);
    state->restore(); // nothing to restore on
}

TEST_F(DynamicsExtension, SettingTheSameUniverseCallsNoHook)
{
    CountingExtension e;
    universe->addExtension(&e);
    // Joining is the first change, the repeated setUniverse adds none, and leaving is the second:
    // 1, 1, 2.
    EXPECT_EQ(e.universeChanges, 1);
    e.setUniverse(universe);
    EXPECT_EQ(e.universeChanges, 1);
    universe->removeExtension(&e);
    EXPECT_EQ(e.universeChanges, 2);
}

TEST_F(DynamicsExtension, DestructionLeavesUniverseContainerAndFactory)
{
    BkDynamicsExtensionFactoryImpl<CountingExtension> factory("counting");
    TestContainer container;
    BkDynamicsExtension* e = factory.createExtension();
    universe->addExtension(e);
    container.addExtension(e);
    // Confirms the extension is held before the delete, so that the empty sets afterwards prove
    // something.
    ASSERT_EQ(e->getContainer(), &container);
    delete e;
    EXPECT_TRUE(universe->getExtensions().empty());
    EXPECT_TRUE(container.getExtensions().empty());
    EXPECT_TRUE(factory.getExtensions().empty());

    // A destroyed factory takes its live extensions with it, out of their holders.
    auto dying = std::make_unique<BkDynamicsExtensionFactoryImpl<CountingExtension>>("dying");
    BkDynamicsExtension* f = dying->createExtension();
    universe->addExtension(f);
    container.addExtension(f);
    dying.reset();
    EXPECT_TRUE(universe->getExtensions().empty());
    EXPECT_TRUE(container.getExtensions().empty());
}

} // namespace
