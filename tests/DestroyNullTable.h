#pragma once

// Runs each destroy function of a layer with null arguments in a child process: one that
// crashes fails its own row, and the others still run.

#include <gtest/gtest.h>

#include <cstdlib>

struct DestroyNullCase {
    const char* name;
    void (*call)();
};

template <size_t N> void expectEveryDestroyAcceptsNull(const DestroyNullCase (&cases)[N])
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    for (const DestroyNullCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                c.call();
                std::exit(0);
            },
            testing::ExitedWithCode(0), "");
    }
}
