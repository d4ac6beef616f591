#include "Bk/BkConstraintSolverRegistry.h"

#include "Bk/BkConstraintSolverFactory.h"
#include "Bk/BkConstraintSolverFactoryImpl.h"
#include "constraint_solver.h"

#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace Bk;

namespace {

// A solver that counts its live instances.
class CountingSolver : public constraint_solver {
public:
    static inline int sLive = 0;
    CountingSolver() { ++sLive; }
    ~CountingSolver() override { --sLive; }
    int solve() override { return 0; }
    void cleanup() override {}
};

typedef BkConstraintSolverFactoryImpl<CountingSolver> CountingFactory;

BkConstraintSolverRegistry& registry() { return BkConstraintSolverRegistry::instance(); }

TEST(BkConstraintSolverRegistry, BuiltInSolversHaveFixedIds)
{
    EXPECT_EQ(registry().getId("std_constraint_solver"), 0u);
    EXPECT_EQ(registry().getId("itr_constraint_solver"), 1u);
    EXPECT_TRUE(registry().isIdValid(0));
    EXPECT_TRUE(registry().isIdValid(1));
    BkConstraintSolverFactory* standard = registry().getFactory("std_constraint_solver");
    BkConstraintSolverFactory* iterative = registry().getFactory("itr_constraint_solver");
    ASSERT_NE(standard, nullptr);
    ASSERT_NE(iterative, nullptr);
    EXPECT_TRUE(standard->getRTTI() == typeid(std_constraint_solver));
    EXPECT_TRUE(iterative->getRTTI() == typeid(itr_constraint_solver));
    EXPECT_EQ(registry().getFactory("no_such_solver"), nullptr);
}

TEST(BkConstraintSolverRegistry, NewNamesTakeTheNextIdsAndDuplicatesWarn)
{
    MessageCapture capture;
    CountingFactory* first = new CountingFactory("test_solver_a");
    const unsigned int a = registry().getId("test_solver_a");
    EXPECT_GE(a, 2u);
    EXPECT_TRUE(registry().isIdValid(a));
    EXPECT_TRUE(capture.warnings.empty());

    // The same name again is accepted with a warning and moves to the next id.
    CountingFactory* second = new CountingFactory("test_solver_a");
    ASSERT_EQ(capture.warnings.size(), 1u);
    EXPECT_EQ(capture.warnings[0].level, 0);
    EXPECT_EQ(capture.warnings[0].text, "ConstraintSolverRegistry: Registering more than one factory with the name "
                                        "\"test_solver_a\" causes undefined behavior.\n");
    EXPECT_EQ(registry().getId("test_solver_a"), a + 1);
    EXPECT_FALSE(registry().isIdValid(a));

    // A third factory named like a built-in keeps the built-in id.
    CountingFactory* third = new CountingFactory("std_constraint_solver");
    EXPECT_EQ(registry().getId("std_constraint_solver"), 0u);
    EXPECT_EQ(capture.warnings.size(), 2u);

    // Unregistering one of the duplicates removes the name for both.
    delete second;
    capture.warnings.clear();
    EXPECT_EQ(registry().getId("test_solver_a"), BkConstraintSolverRegistry::INVALID_ID);
    EXPECT_EQ(capture.warnings.size(), 1u);
    delete first;
    delete third;
    // The built-in name went with the third factory; registering it again restores it.
    registry().registerFactory(registry().getFactory("std_constraint_solver"));
    EXPECT_EQ(registry().getId("std_constraint_solver"), 0u);
}

TEST(BkConstraintSolverRegistry, UnknownNameWarnsAndIsInvalid)
{
    MessageCapture capture;
    EXPECT_EQ(registry().getId("never_registered"), 0xFFFFFFFFu);
    ASSERT_EQ(capture.warnings.size(), 1u);
    EXPECT_EQ(capture.warnings[0].level, 0);
    EXPECT_EQ(capture.warnings[0].text, "The name [never_registered] is not the name of a valid constraint solver.\n");

    // A very long name is cut to 511 characters of message.
    const std::string longName(600, 'x');
    registry().getId(longName.c_str());
    ASSERT_EQ(capture.warnings.size(), 2u);
    EXPECT_EQ(capture.warnings[1].text.size(), 511u);
}

TEST(BkConstraintSolverRegistry, FactoriesOwnTheSolversTheyMake)
{
    CountingFactory* factory = new CountingFactory("test_solver_owner");
    constraint_solver* one = factory->create();
    constraint_solver* two = factory->create();
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(factory->getConstraintList().size(), 2u);
    EXPECT_EQ(BkConstraintSolverFactory::findFactoryCreatorOf(one), factory);

    // A solver deleted directly takes itself off its factory's list.
    delete one;
    EXPECT_EQ(factory->getConstraintList().size(), 1u);
    EXPECT_EQ(BkConstraintSolverFactory::findFactoryCreatorOf(one), nullptr);
    EXPECT_FALSE(factory->onConstraintSolverDestroyed(one));

    // The factory deletes the rest when it goes.
    EXPECT_EQ(CountingSolver::sLive, 1);
    delete factory;
    EXPECT_EQ(CountingSolver::sLive, 0);
}

TEST(BkConstraintSolverRegistry, UnregisteringAnUnlistedFactoryStillErasesItsName)
{
    CountingFactory* factory = new CountingFactory("test_solver_unlisted");
    registry().unregisterFactory(factory);
    EXPECT_EQ(registry().getFactory("test_solver_unlisted"), nullptr);

    CountingFactory* other = new CountingFactory("test_solver_unlisted");
    ASSERT_NE(registry().getId("test_solver_unlisted"), BkConstraintSolverRegistry::INVALID_ID);
    // factory is no longer listed, yet unregistering it erases the shared name.
    registry().unregisterFactory(factory);
    EXPECT_EQ(registry().getFactory("test_solver_unlisted"), other);
    MessageCapture capture;
    EXPECT_EQ(registry().getId("test_solver_unlisted"), BkConstraintSolverRegistry::INVALID_ID);
    registry().unregisterFactory(nullptr);
    registry().registerFactory(nullptr);
    delete factory;
    delete other;
}

} // namespace
