// Ray queries: dispatch to the type's ray functions, all hits from a first-hit function by
// restarting past each hit, and the sorted hit list.

#include "Qoc/frame/QocTestTypes.h"
#include "MessageCapture.h"
#include "QocLineSegIntersect.h"

#include <gtest/gtest.h>

#include <math.h>
#include <vector>

namespace {

using namespace qoctest;

// A first-hit function that answers from a script: each call reports the next distance from
// the start it is given, along the segment, until the script runs out (or forever).
struct Script {
    // Each distance is measured from the start of the call that uses it, not from the start of the
    // original segment.
    std::vector<QoReal> distances;
    bool endless = false;
    size_t next = 0;
    // One entry per call, the final miss included, so its size is the number of times the function
    // was asked.
    std::vector<std::vector<QoReal>> starts;
};
// The ray function's signature has no room for user data, so the script is reached through this
// global. The fixture sets it, and a test may point it at another script.
Script* sScript = nullptr;

int scriptedFirstHit(QocModelID, QoReal orig[3], QoReal dest[3], QocLineSegIntersectResult* r,
                     Bk::BkLineSegIntersectSub*)
{
    Script& s = *sScript;
    // Recorded before the script is checked for its end, so that the call which finds no hit is
    // counted as well.
    s.starts.push_back({orig[0], orig[1], orig[2]});
    if (!s.endless && s.next >= s.distances.size())
        return 0;
    const QoReal d = s.endless ? 0.5 : s.distances[s.next++];
    QoReal dir[3] = {dest[0] - orig[0], dest[1] - orig[1], dest[2] - orig[2]};
    const QoReal len = sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    // A zero-length segment has no direction, so the hit is placed at its start and the division
    // by zero is avoided.
    for (int i = 0; i < 3; ++i)
        r->position[i] = orig[i] + (len > 0 ? dir[i] / len * d : 0.0);
    r->distance = d;
    r->index = 7;
    return 1;
}

int allHitsBackwards(QocModelID m, QoReal[3], QoReal[3], QocLineSegIntersectResultList* list,
                     Bk::BkLineSegIntersectSub*)
{
    // The order is deliberately wrong, so a sorted list can only come from the caller's sorting.
    for (QoReal d : {3.0, 1.0, 2.0}) {
        QocLineSegIntersectResult r = {};
        r.model = m;
        r.distance = d;
        list->push_back(r);
    }
    return 3;
}

class QocRay : public FrameworkTest {
protected:
    static const QoI16 kType = 2;
    TestBox box = {};
    QoMatrix4 tm;
    QocModelID model = nullptr;
    Script script;
    QoReal orig[3] = {0, 0, 0}, dest[3] = {10, 0, 0};

    void SetUp() override
    {
        FrameworkTest::SetUp();
        // The type is registered without any ray function; each test adds the ones it needs.
        registerTestBox(kType);
        box = makeBox(kType, 1, 1, 1);
        setIdentity(tm);
        model = QocModelCreate(&box.header);
        QocModelSetTransformPtr(model, tm);
        sScript = &script;
    }
};

TEST_F(QocRay, FirstHitGoesToTheTypesFunction)
{
    // No ray function exists yet, so the call finds nothing. It must still prepare the result: the
    // old index 3 becomes -1 and the model is filled in.
    QocLineSegIntersectResult r = {};
    r.index = 3;
    EXPECT_EQ(QocLineSegIntersect(model, orig, dest, &r, nullptr), 0u);
    EXPECT_EQ(r.index, -1);
    EXPECT_EQ(r.model, model);

    QocLineSegRegisterInteraction(kType, scriptedFirstHit);
    script.distances = {4.0};
    EXPECT_EQ(QocLineSegIntersect(model, orig, dest, &r, nullptr), 1u);
    EXPECT_EQ(r.distance, 4.0);
    EXPECT_EQ(r.subModel, nullptr);

    // Ends that are not numbers hit nothing, and the type's function is not asked.
    QoReal bad[3] = {NAN, 0, 0};
    // Drops the start recorded by the successful call above, so an empty list proves that the
    // function was not asked again.
    script.starts.clear();
    EXPECT_EQ(QocLineSegIntersect(model, bad, dest, &r, nullptr), 0u);
    // The null list is acceptable here because the ends are rejected before anything is stored.
    EXPECT_EQ(QocLineSegIntersectList(model, orig, bad, nullptr, nullptr), 0u);
    EXPECT_TRUE(script.starts.empty());
}

TEST_F(QocRay, AllHitsRestartJustPastEachHit)
{
    QocLineSegRegisterInteraction(kType, scriptedFirstHit);
    // The first hit is at x = 2, so the search restarts at 2.0000001. The next hit is 3 further
    // on, at 5.0000001, and a third call finds the script empty and ends the search.
    script.distances = {2.0, 3.0};
    QocLineSegIntersectResultList list;
    EXPECT_EQ(QocLineSegIntersectList(model, orig, dest, &list, nullptr), 2u);
    ASSERT_EQ(list.size(), 2u);
    // Distances count from the segment's start, the 1e-7 step past the first hit included.
    EXPECT_EQ(list[0].distance, 2.0);
    EXPECT_NEAR(list[1].distance, 5.0000001, 1e-12);
    EXPECT_EQ(list[1].model, model);
    EXPECT_EQ(list[1].index, 7);
    ASSERT_EQ(script.starts.size(), 3u);
    EXPECT_NEAR(script.starts[1][0], 2.0 + 1e-7, 1e-15);

    // A zero-length segment steps along x.
    Script still;
    sScript = &still;
    still.distances = {0.0};
    QocLineSegIntersectResultList none;
    // The hit lies on the start itself. Without a fallback direction the restart would not move at
    // all, and the same hit could be found again.
    QocLineSegIntersectList(model, orig, orig, &none, nullptr);
    ASSERT_EQ(still.starts.size(), 2u);
    EXPECT_EQ(still.starts[1], (std::vector<QoReal>{1e-7, 0.0, 0.0}));
}

TEST_F(QocRay, RepeatedHitsStopAtTheCap)
{
    QocLineSegRegisterInteraction(kType, scriptedFirstHit);
    script.endless = true;
    QocLineSegIntersectResultList list;
    // An entry is put in the list beforehand, which shows that the return value is the list's size
    // and not the number of new hits: 1 + 100 = 101.
    QocLineSegIntersectResult earlier = {};
    list.push_back(earlier);
    MessageCapture messages;
    EXPECT_EQ(QocLineSegIntersectList(model, orig, dest, &list, nullptr), 101u);
    EXPECT_NE(messages.text().find("QocLineSegIntersectList: maximum number of hits reached (100). Ray is probably "
                                   "coplanar with a side of the geometry.\n"),
              std::string::npos);
}

TEST_F(QocRay, AnAllHitsFunctionIsPreferredAndItsListSorted)
{
    QocLineSegRegisterInteraction(kType, scriptedFirstHit);
    // With both kinds registered, the first-hit function must not be called at all, so its
    // recorded starts stay empty.
    QocLineSegListRegisterInteraction(kType, allHitsBackwards);
    QocLineSegIntersectResultList list;
    EXPECT_EQ(QocLineSegIntersectList(model, orig, dest, &list, nullptr), 3u);
    EXPECT_TRUE(script.starts.empty());
    EXPECT_EQ(list[0].distance, 1.0);
    EXPECT_EQ(list[2].distance, 3.0);
}

TEST(QocLineSegIntersectResultList, SortsAgainAfterAnAppend)
{
    QocLineSegIntersectResultList list;
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.userTriangleList, nullptr);
    QocLineSegIntersectResult r = {};
    for (QoReal d : {5.0, 1.0}) {
        r.distance = d;
        list.push_back(r);
    }
    list.sort();
    EXPECT_EQ(list[0].distance, 1.0);
    // The list was already sorted once. The new smallest value lands at the end, so the second
    // sort has to do real work and must not rely on the earlier one.
    r.distance = 0.5;
    list.push_back(r);
    list.sort();
    EXPECT_EQ(list[0].distance, 0.5);
    EXPECT_EQ(list[2].distance, 5.0);
}

// GoogleTest runs suites whose names end in DeathTest before the others, so the child process
// starts from an early state.
TEST(QocLineSegIntersectResultListDeathTest, AnIndexAtTheSizeIsFatal)
{
    QocLineSegIntersectResultList list;
    list.push_back(QocLineSegIntersectResult());
    // With one element only index 0 is valid, so index 1 is the first one that must be refused.
    EXPECT_EXIT(list[1], testing::ExitedWithCode(1), "BkArray::isValidIndex : range error\n");
}

} // namespace
