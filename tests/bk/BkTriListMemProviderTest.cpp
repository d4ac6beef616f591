/*
 * Checks the provider of scratch triangle lists, a single object reached through instance(). A
 * list is either created and destroyed by the caller, taken as the shared default, or kept by the
 * provider for a client that is identified by an address. A client has to register before it asks
 * for a list by index, and it can no longer ask once it has unregistered. Since the provider
 * outlives each test, the tests take their clients out again, apart from one left in on purpose.
 */
#include "Bk/BkTriListMemProvider.h"

#include "QocTriangleList.h"

#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <string>

using Bk::BkTriListMemProvider;

namespace {

// An empty scratch list: room for capacity triangles, none written, a zero box, no generators.
void expectEmptyList(const QocTriangleList* list, int capacity)
{
    // A null list ends the helper here, before the accesses below.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_g.mID, kQocGeometryTriangleList);
    EXPECT_EQ(list->triangleMaxCount, capacity);
    EXPECT_EQ(list->triangleCount, 0);
    // A buffer is expected exactly when there is room for at least one triangle.
    EXPECT_EQ(list->triangleList != nullptr, capacity > 0);
    // The sizes start at 1, so the zeros checked below must have been written by the call.
    QoReal dx = 1, dy = 1, dz = 1;
    QocTriangleListGetBBDimensions(const_cast<QocGeometry*>(&list->m_g), &dx, &dy, &dz);
    EXPECT_EQ(dx, 0.0);
    EXPECT_EQ(dy, 0.0);
    EXPECT_EQ(dz, 0.0);
    EXPECT_EQ(list->mRadius, 0.0);
    EXPECT_EQ(list->triangleListGenerator, nullptr);
    EXPECT_EQ(list->triangleListAABBGenerator, nullptr);
    EXPECT_EQ(list->triangleListLineSegGenerator, nullptr);
    EXPECT_EQ(list->triangleListByIndexGenerator, nullptr);
}

} // namespace

TEST(BkTriListMemProvider, CreatedListsAreEmptyWithTheirCapacity)
{
    // The capacities cover a single triangle, an odd count and a count above the default list's
    // 128.
    for (int capacity : {1, 7, 300}) {
        SCOPED_TRACE(capacity);
        QocTriangleList* list = BkTriListMemProvider::instance().createTriList(capacity);
        expectEmptyList(list, capacity);
        // The whole buffer is writable.
        for (int i = 0; i < capacity; ++i) {
            // Each slot up to the capacity is written, so a buffer shorter than triangleMaxCount
            // claims would be overrun here, where a memory checker can see it.
            QocUserTriangleInit(&list->triangleList[i]);
            list->triangleList[i].index = i;
        }
        BkTriListMemProvider::instance().destroyTriList(list);
    }
    // Destroying null is allowed and does nothing.
    BkTriListMemProvider::instance().destroyTriList(nullptr);
}

TEST(BkTriListMemProvider, DefaultListHolds128Triangles)
{
    BkTriListMemProvider& provider = BkTriListMemProvider::instance();
    EXPECT_EQ(&provider, &BkTriListMemProvider::instance());
    expectEmptyList(provider.getDefaultTriList(), 128);
}

TEST(BkTriListMemProvider, ClientsKeepTheirFirstLists)
{
    BkTriListMemProvider& provider = BkTriListMemProvider::instance();
    int client = 0;
    // The address of the local is the key; its value of 0 plays no part.
    provider.registerClient(&client, 3, 16);
    QocTriangleList* first[3];
    for (int i = 0; i < 3; ++i) {
        first[i] = provider.getTriList(&client, i);
        expectEmptyList(first[i], 16);
    }
    EXPECT_NE(first[0], first[1]);
    EXPECT_NE(first[1], first[2]);

    // Registering again with more and larger lists must not replace those already handed out,
    // since the client may still hold the pointers. Lists 0 to 2 stay the same objects with room
    // for 16, not 64.
    provider.registerClient(&client, 5, 64);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(provider.getTriList(&client, i), first[i]) << i;
        EXPECT_EQ(first[i]->triangleMaxCount, 16);
    }

    // Another client's lists are its own; unregistering a stranger changes nothing.
    int other = 0;
    provider.registerClient(&other, 1, 8);
    EXPECT_NE(provider.getTriList(&other, 0), first[0]);
    int stranger = 0;
    provider.unregisterClient(&stranger);
    EXPECT_EQ(provider.getTriList(&client, 2), first[2]);

    provider.unregisterClient(&client);
    provider.unregisterClient(&other);
    // The second call finds the client already gone and must do nothing.
    provider.unregisterClient(&other);

    // This client stays registered: the provider destroys its lists at exit, where the leak
    // checker of the sanitizer builds sees any it misses.
    static int untilExit = 0;
    // The variable is static so that its address stays taken until exit. A local's address could
    // turn up again in a later test, which would then find its client already registered.
    provider.registerClient(&untilExit, 2, 32);
}

// The two assertions report their fixed lines; with a handler that returns, the call answers null.
TEST(BkTriListMemProvider, GetTriListAssertsOnUnknownClientsAndIndices)
{
    BkTriListMemProvider& provider = BkTriListMemProvider::instance();
    int client = 0;
    provider.registerClient(&client, 2, 4);
    // With two lists the valid indices are 0 and 1, so 2 is the first one too high and -1 the
    // first one too low. The unregistered client is an address that is never registered, that of
    // the provider itself.
    struct Case {
        const char* name;
        void* client;
        int index;
        const char* report;
    } cases[] = {
        {"unregistered client", &provider, 0,
         "BkTriListMemProvider.cpp: 500: BkTriListMemProvider::getTriList client not registered.\n"},
        {"index 2 of 2", &client, 2,
         "BkTriListMemProvider.cpp: 504: BkTriListMemProvider::getTriList: indices out of range.\n"},
        {"negative index", &client, -1,
         "BkTriListMemProvider.cpp: 504: BkTriListMemProvider::getTriList: indices out of range.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own capture, so the count of one below belongs to this call alone.
        MessageCapture capture;
        EXPECT_EQ(provider.getTriList(c.client, c.index), nullptr);
        ASSERT_EQ(capture.fatals.size(), 1u);
        EXPECT_EQ(capture.fatals[0].text, c.report);
        EXPECT_EQ(capture.fatals[0].level, 0);
    }
    {
        MessageCapture capture;
        // The highest valid index, 1 of 2, must give a list without any report.
        EXPECT_NE(provider.getTriList(&client, 1), nullptr);
        EXPECT_TRUE(capture.fatals.empty());
    }
    provider.unregisterClient(&client);
    MessageCapture capture;
    EXPECT_EQ(provider.getTriList(&client, 0), nullptr) << "an unregistered client has no lists";
    EXPECT_EQ(capture.fatals.size(), 1u);
}
