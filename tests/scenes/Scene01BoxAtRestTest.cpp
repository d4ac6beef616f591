#include <gtest/gtest.h>

#include "Scene01BoxAtRest.h"

TEST(Scene01BoxAtRest, RestsOnFourShallowContactsAndSleeps)
{
    const Scene::Report report = Scene::boxAtRest();
    for (const Scene::Check& check : report.checks)
        EXPECT_TRUE(check.passed) << check.what << ": " << check.measured << " against " << check.expected;
    EXPECT_TRUE(report.passed());
}
