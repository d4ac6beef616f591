/*
 * Tests body forces by having their callbacks append a letter and the force's id to one shared
 * log, so that both the number and the order of calls compare as a string. A force stays in the
 * world's forceHead list from creation to destruction, and is on a second list, read through
 * QodBodyForceGetFirst, just while it is enabled.
 */
#include <gtest/gtest.h>

#include <string>

#include "QodTestSupport.h"

namespace {

// Shared by the tests and not reset between them, so a test that compares it has to clear it
// first.
std::string gLog;

void logUpdate(QodBodyForceID f) { gLog += "u" + std::to_string(f->id); }
void logEnable(QodBodyForceID f) { gLog += "e" + std::to_string(f->id); }
void logDisable(QodBodyForceID f) { gLog += "d" + std::to_string(f->id); }
void logDestroy(QodBodyForceID f) { gLog += "x" + std::to_string(f->id); }

QodBodyForceID makeForce(QodWorld* w, int id)
{
    QodBodyForceID f = QodBodyForceCreate(w);
    QodBodyForceSetConfig(f, id, logUpdate, logEnable, logDisable, logDestroy, nullptr);
    return f;
}

TEST(QodBodyForce, EnableDisableAndTheCallbacks)
{
    TestWorld tw;
    gLog.clear();
    QodBodyForceID f = makeForce(tw.w, 1);
    EXPECT_FALSE(QodBodyForceIsEnabled(f));
    EXPECT_EQ(QodBodyForceEnable(f), 1);
    EXPECT_EQ(QodBodyForceEnable(f), 0); // no second enable call
    EXPECT_EQ(gLog, "e1");
    EXPECT_EQ(QodBodyForceGetFirst(tw.w), f);
    QodBodyForceDisable(f);
    QodBodyForceDisable(f); // not enabled: lists unchanged, the callback still runs
    EXPECT_EQ(gLog, "e1d1d1");
    EXPECT_EQ(QodBodyForceGetFirst(tw.w), nullptr);
    EXPECT_EQ(tw.w->forceHead, f);
    QodBodyForceEnable(f);
    QodBodyForceReset(f); // disable, destroy, unconfigured but still listed
    // Enabling again added e1, then the reset added d1 and x1, in that order.
    EXPECT_EQ(gLog, "e1d1d1e1d1x1");
    EXPECT_EQ(tw.w->forceHead, f);
    EXPECT_EQ(f->update, nullptr);
    EXPECT_FALSE(QodBodyForceIsEnabled(f));
    QodBodyForceDestroy(f);
    EXPECT_EQ(tw.w->forceHead, nullptr);
    EXPECT_EQ(QodBodyForceCreate(nullptr), nullptr);
    EXPECT_EQ(QodBodyForceSetConfig(nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(QodBodyForceEnable(nullptr), 0);
}

TEST(QodBodyForce, UpdatesRunMostRecentlyEnabledFirst)
{
    TestWorld tw;
    gLog.clear();
    QodBodyForceID a = makeForce(tw.w, 1), b = makeForce(tw.w, 2), c = makeForce(tw.w, 3);
    QodBodyForceEnable(a);
    QodBodyForceEnable(b);
    QodBodyForceEnable(c);
    QodBodyForceID silent = QodBodyForceCreate(tw.w); // no update callback: skipped
    QodBodyForceEnable(silent);
    gLog.clear();
    QodBodyForceUpdateAll(tw.w);
    // Enabling puts a force at the front of the list, so 1, 2, 3 run as 3, 2, 1. The silent force
    // is ahead of them and must not stop the walk.
    EXPECT_EQ(gLog, "u3u2u1");
    // Destroying the middle one keeps the others linked in order.
    QodBodyForceDestroy(b);
    gLog.clear();
    QodBodyForceUpdateAll(tw.w);
    EXPECT_EQ(gLog, "u3u1");
    int listed = 0;
    for (QodBodyForceID f = tw.w->forceHead; f; f = f->next)
        ++listed;
    // Four were created and one destroyed; the silent force counts although it never logs.
    EXPECT_EQ(listed, 3);
}

TEST(QodBodyForce, BodyArrays)
{
    TestWorld tw;
    QodBodyForceID f = QodBodyForceCreate(tw.w);
    QodBody* b1 = QodBodyCreate(tw.w);
    QodBody* b2 = QodBodyCreate(tw.w);
    QodBodyForceSetBodies(f, b1, b2);
    EXPECT_EQ(QodBodyForceGetBody(f, 0), b1);
    EXPECT_EQ(QodBodyForceGetBody(f, 2), nullptr);
    QodBodyID first[4] = {b2, b1, b2, b1}, second[2] = {nullptr, nullptr};
    // The setter returns the array it replaces, null the first time. The caller's own pointer is
    // kept, not a copy, so the array must live as long as the force uses it.
    EXPECT_EQ(QodBodyForceSetUserBodyArray(f, first), nullptr);
    EXPECT_EQ(QodBodyForceGetUserBodyArray(f), first);
    EXPECT_EQ(QodBodyForceGetBody(f, 3), b1);
    EXPECT_EQ(QodBodyForceSetUserBodyArray(f, second), first);
    QodBodyForceReset(f);
    EXPECT_EQ(QodBodyForceGetUserBodyArray(f), nullptr);
}

} // namespace

namespace {
void oneShotUpdate(QodBodyForceID f)
{
    gLog += "u" + std::to_string(f->id);
    // Leaves the enabled list in the middle of the walk, so the walk has to reach the next force
    // without depending on this one still being linked.
    QodBodyForceDisable(f);
}
} // namespace

TEST(QodBodyForce, AForceThatDisablesItselfDoesNotStopTheOthers)
{
    TestWorld tw;
    QodBodyForceID a = makeForce(tw.w, 1);
    QodBodyForceID once = QodBodyForceCreate(tw.w);
    QodBodyForceSetConfig(once, 2, oneShotUpdate, nullptr, nullptr, nullptr, nullptr);
    QodBodyForceID c = makeForce(tw.w, 3);
    QodBodyForceEnable(a);
    QodBodyForceEnable(once);
    QodBodyForceEnable(c);
    gLog.clear();
    QodBodyForceUpdateAll(tw.w);
    EXPECT_EQ(gLog, "u3u2u1");
    gLog.clear();
    QodBodyForceUpdateAll(tw.w);
    EXPECT_EQ(gLog, "u3u1");
}
