/*
 * Checks who lists, finds and deletes constraints made by a factory. A factory enters itself in
 * the registry when constructed and leaves it when destroyed. Its createConstraint calls the
 * subclass hook and tracks the result, and deleting the factory deletes whatever it still tracks.
 * A constraint deleted elsewhere first takes itself off that list, and a static count of deleted
 * hinges shows that none is deleted twice.
 */
#include "Bk/BkConstraintFactory.h"
#include "Bk/BkConstraintRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "Bk/BkFrame.h"
#include "Bk/BkHinge.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"

using namespace Bk;

namespace {

// Counts the hinges of this class that are deleted.
class CountedHinge : public BkHinge {
public:
    ~CountedHinge() override { ++sDeleted; }
    static inline int sDeleted = 0;
};

class HingeFactory : public BkConstraintFactory {
public:
    explicit HingeFactory(const std::string& name, bool makesNone = false)
        : BkConstraintFactory(name), mMakesNone(makesNone)
    {}
    const std::type_info* getConstraintRTTI() const override { return &typeid(CountedHinge); }

protected:
    // The base class calls this from createConstraint and does the tracking itself, so the hook
    // only has to return a new object or null.
    BkConstraint* createConstraintImpl() override { return mMakesNone ? nullptr : new CountedHinge(); }

private:
    bool mMakesNone;
};

bool listed(const BkConstraintFactory* f)
{
    // The cast only lets a const pointer serve as the key; the factory is not changed.
    const BkConstraintRegistry::FactoryList& all = BkConstraintRegistry::instance().getFactories();
    return all.find(const_cast<BkConstraintFactory*>(f)) != all.end();
}

class BkConstraintFactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BkFrame::release();
        BkFrame::instance();
        CountedHinge::sDeleted = 0;
    }
    void TearDown() override { BkFrame::release(); }
};

} // namespace

TEST_F(BkConstraintFactoryTest, RegistryListsEachFactoryOnceForItsLifetime)
{
    BkConstraintRegistry& registry = BkConstraintRegistry::instance();
    // The registry is shared by the whole program, so the test compares with the size it finds
    // instead of assuming an empty list.
    const size_t before = registry.getFactories().size();
    HingeFactory* f = new HingeFactory("hinges");
    EXPECT_TRUE(listed(f));
    // The constructor has already registered it. Neither the repeat nor the null may add an entry,
    // hence exactly one more than before.
    registry.registerFactory(f);
    registry.registerFactory(nullptr);
    EXPECT_EQ(registry.getFactories().size(), before + 1);

    EXPECT_TRUE(registry.unregisterFactory(f));
    EXPECT_FALSE(registry.unregisterFactory(f));
    EXPECT_FALSE(registry.unregisterFactory(nullptr));
    // Registered again so that the delete below has an entry to remove.
    registry.registerFactory(f);
    delete f;
    EXPECT_EQ(registry.getFactories().size(), before);
}

TEST_F(BkConstraintFactoryTest, NamesMatchExactlyAndTheLowerAddressWins)
{
    HingeFactory a("twin"), b("twin"), other("twin ");
    BkConstraintRegistry& registry = BkConstraintRegistry::instance();
    // The language does not fix which of two local objects has the lower address, so the expected
    // factory is worked out at run time.
    EXPECT_EQ(registry.getFactory("twin"), &a < &b ? &a : &b);
    EXPECT_EQ(registry.getFactory("twin "), &other);
    EXPECT_EQ(registry.getFactory("Twin"), nullptr);
    EXPECT_EQ(registry.getFactory(""), nullptr);
}

TEST_F(BkConstraintFactoryTest, CreationTracksWhatItMakesAndDestructionDeletesIt)
{
    // A null from the hook is passed on to the caller and not tracked.
    HingeFactory none("none", true);
    EXPECT_EQ(none.createConstraint(), nullptr);
    EXPECT_TRUE(none.getConstraints().empty());

    HingeFactory* f = new HingeFactory("hinges");
    BkConstraint* first = f->createConstraint();
    BkConstraint* second = f->createConstraint();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(f->getConstraints().size(), 2u);
    EXPECT_EQ(BkConstraintFactory::findFactoryCreatorOf(first), f);
    EXPECT_EQ(BkConstraintFactory::findFactoryCreatorOf(nullptr), nullptr);

    // Made directly, not by a factory, so no factory may claim it. It lives until the test ends
    // and is not part of the count of 2 below.
    CountedHinge stranger;
    EXPECT_FALSE(f->onConstraintDestroyed(&stranger));
    EXPECT_EQ(BkConstraintFactory::findFactoryCreatorOf(&stranger), nullptr);

    // A tracked constraint deleted by the host takes itself off the list.
    delete second;
    EXPECT_EQ(f->getConstraints().size(), 1u);

    // Deletes only the first hinge, the one still tracked. With the second, deleted above, the
    // count is 2.
    delete f;
    EXPECT_EQ(CountedHinge::sDeleted, 2);
    EXPECT_FALSE(listed(f));
    EXPECT_EQ(BkConstraintFactory::findFactoryCreatorOf(first), nullptr);
}

// A factory's hinge held by a universe is deleted by the universe; the factory destroyed
// afterwards must not delete it again.
TEST_F(BkConstraintFactoryTest, HingeDeletedByItsUniverseIsNotDeletedAgainByTheFactory)
{
    std::unique_ptr<HingeFactory> f(new HingeFactory("hinges"));
    // A universe of the test's own, so that it can be deleted while the factory is still alive.
    BkUniverse* universe = new BkUniverse(100, 100, nullptr);
    BkPart* part = new BkPart(1.0);
    universe->addPart(part);
    BkConstraint* hinge = f->createConstraint();
    // The factory's hinge is made without parts, so it gets one before it joins the universe.
    hinge->setPart(0, part);
    universe->addConstraint(hinge);
    delete universe;
    EXPECT_EQ(CountedHinge::sDeleted, 1);
    EXPECT_TRUE(f->getConstraints().empty());
    f.reset();
    EXPECT_EQ(CountedHinge::sDeleted, 1);
}
