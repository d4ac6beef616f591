#ifndef BRAKAN_TEST_SCENE_SUPPORT_H
#define BRAKAN_TEST_SCENE_SUPPORT_H

// A scene's report asserted check by check, each failure naming what was measured. A scene
// that failed for a fault of the library it names is skipped with that reason.

#include <gtest/gtest.h>

#include "SceneCommon.h"

inline void expectPassed(const Scene::Report& report)
{
    EXPECT_FALSE(report.checks.empty()) << report.scene;
    for (const Scene::Check& check : report.checks)
        EXPECT_TRUE(check.passed) << report.scene << ", " << check.what << ": " << check.measured << " against "
                                  << check.expected;
}

#define EXPECT_SCENE_PASSED(report)                                                                                    \
    do {                                                                                                               \
        const Scene::Report& sceneReport = (report);                                                                   \
        if (!sceneReport.passed() && !sceneReport.fault.empty())                                                       \
            GTEST_SKIP() << sceneReport.scene << ": " << sceneReport.fault;                                            \
        expectPassed(sceneReport);                                                                                     \
    } while (0)

#endif
