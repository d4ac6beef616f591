#include "Bk/BkCollisionRule.h"

#include <gtest/gtest.h>

using Bk::BkCollisionRule;

namespace {

// Distinct addresses for the targets' levels; only their order matters.
char gObjects[4];

template <typename T> T* at(int i) { return reinterpret_cast<T*>(&gObjects[i]); }

} // namespace

TEST(BkCollisionRule, ANewRuleKeepsEverythingApart)
{
    BkCollisionRule r;
    EXPECT_FALSE(r.collide);
    EXPECT_EQ(r.priority, BkCollisionRule::PriorityDefault);
    EXPECT_EQ(r.ID, BkCollisionRule::InvalidID);
    EXPECT_TRUE(r.first() == BkCollisionRule::Target());
    EXPECT_TRUE(r.second() == BkCollisionRule::Target());
    const int priorities[] = {BkCollisionRule::PriorityDefault, BkCollisionRule::PriorityPart,
                              BkCollisionRule::PriorityAssembly, BkCollisionRule::PriorityMechanism,
                              BkCollisionRule::PriorityScene};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(priorities[i], 10000 * i);
}

TEST(BkCollisionRule, TargetsOrderLevelByLevel)
{
    typedef BkCollisionRule::Target T;
    using Bk::BkAssembly;
    using Bk::BkAssemblyContainer;
    using Bk::BkCollisionGeometry;
    using Bk::BkPart;
    const T empty;
    const T geometry0(at<BkCollisionGeometry>(0), nullptr, nullptr, nullptr);
    const T geometry1(at<BkCollisionGeometry>(1), nullptr, nullptr, nullptr);
    const T part(nullptr, at<BkPart>(0), nullptr, nullptr);
    // The first set level decides, even when the pointers there are equal.
    const T geometry0OtherPart(at<BkCollisionGeometry>(0), at<BkPart>(3), nullptr, nullptr);
    const T mechanism(nullptr, nullptr, nullptr, at<BkAssemblyContainer>(2));
    const struct {
        const char* what;
        T a, b;
        bool less;
    } cases[] = {
        {"two empty targets are equal", empty, empty, false},
        {"a set geometry before none", geometry0, part, true},
        {"none after a set geometry", part, geometry0, false},
        {"geometries by address", geometry0, geometry1, true},
        {"equal geometries end the comparison", geometry0, geometry0OtherPart, false},
        {"equal geometries end the comparison, reversed", geometry0OtherPart, geometry0, false},
        {"a part before a mechanism only", part, mechanism, true},
        {"anything set before empty", mechanism, empty, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.a < c.b, c.less) << c.what;
}

TEST(BkCollisionRule, HigherPriorityComesFirst)
{
    BkCollisionRule low, high;
    low.priority = BkCollisionRule::PriorityPart;
    high.priority = BkCollisionRule::PriorityAssembly;
    EXPECT_TRUE(high < low);
    EXPECT_FALSE(low < high);
    BkCollisionRule other = low;
    other.collide = true;
    other.ID = 7;
    EXPECT_FALSE(low < other) << "collide and ID are not compared";
    EXPECT_FALSE(other < low);
    EXPECT_FALSE(low == other) << "equality compares collide";
    other.collide = false;
    EXPECT_TRUE(low == other) << "but not the ID";
}
