/*
 * Checks how a collision request gets its defaults, how a model pair comes to hold one, and how
 * the request table picks one from the ids of two models. Pairs hold pointers to requests, so much
 * of the checking asks which object a pair points at after the default changes or the table grows,
 * is replaced or fails to grow. In the table tests QocHello runs the table's callback, which sets
 * the pair's request. The fixtures restart the framework around each test, while a test that
 * changes the default pointer or the memory functions puts them back itself.
 */
#include "QocTestTypes.h"

#include "MessageCapture.h"
#include "QoMemoryAPI.h"
#include "QocInteractions.h"
#include "QocModelPair.h"
#include "QocRequest.h"
#include "QocuRequestTable.h"

#include <gtest/gtest.h>

using namespace qoctest;

namespace {

class QocRequestTest : public FrameworkTest {};

TEST_F(QocRequestTest, InitGivesTheDefaults)
{
    QocRequest r;
    // A non-zero fill first, so that a field QocRequestInit leaves unwritten shows up as garbage
    // instead of passing as a lucky zero.
    memset(&r, 0x5a, sizeof r);
    QocRequestInit(&r);
    EXPECT_EQ(r.contactMaxCount, 4u);
    EXPECT_EQ(r.faceNormalsFirst, 0);
    EXPECT_EQ(r.collinearThreshold, 0.1);
    EXPECT_EQ(r.maxPenetrationFactor, 0.1);
    EXPECT_EQ(r.groupMaxCount, 4);
    EXPECT_EQ(r.groupTolerance, 0.5);
    EXPECT_EQ(r.computeGroupContactSurface, 0);
    EXPECT_EQ(r.groupNormalMethod, 0);
    EXPECT_EQ(r.contactMatchingEpsilon, 0.001);
    EXPECT_EQ(r.twoContactsSimplifyMethod, 0);

    EXPECT_EQ(QocGetDefaultRequestPtr(), &gQocDefaultRequestObject);
    QocRequest copy;
    // The target starts uninitialised and the comparison spans sizeof r bytes, so the copy has to
    // carry any padding as well as the fields.
    QocRequestCopy(&r, &copy);
    EXPECT_EQ(memcmp(&copy, &r, sizeof r), 0);
}

TEST_F(QocRequestTest, PairsTakeTheDefaultOfTheMoment)
{
    QocModelPair p;
    QocModelPairReset(&p, nullptr, nullptr);
    EXPECT_EQ(p.request, &gQocDefaultRequestObject);
    QocRequest mine;
    QocRequestInit(&mine);
    QocSetDefaultRequestPtr(&mine);
    // A null request selects the default in force at the time of this call, which is now mine.
    QocModelPairSetRequestPtr(&p, nullptr);
    EXPECT_EQ(QocModelPairGetRequestPtr(&p), &mine);
    // mine lives in this stack frame, so the global pointer must leave it before the test returns.
    QocSetDefaultRequestPtr(&gQocDefaultRequestObject);
    EXPECT_EQ(QocModelPairGetRequestPtr(&p), &mine); // the pointer was taken, not the name

    // The intersecting mark is bit 0: 6 is binary 110, setting it gives 7 and clearing it gives 6
    // again, so the other bits must survive both calls.
    p.m_flags = 6;
    QocModelPairSetWasIntersecting(&p, 1);
    EXPECT_EQ(p.m_flags, 7);
    EXPECT_TRUE(QocModelPairGetWasIntersecting(&p));
    QocModelPairSetWasIntersecting(&p, 0);
    EXPECT_EQ(p.m_flags, 6);
    EXPECT_FALSE(QocModelPairGetWasIntersecting(&p));
}

TEST_F(QocRequestTest, ContainerRangesStartAtTheMiddle)
{
    QocModelPairContainer* c = QocModelPairContainerCreate(7);
    ASSERT_NE(c, nullptr);
    // Seven slots split at 7 / 2 = 3, where hello ends and staying begins. Goodbye starts at slot
    // 0 and frozen ends at 7, so in an empty container the frozen array is the address one past
    // the last slot and must not be read.
    EXPECT_EQ(c->helloEndStayingFirst, 3);
    int count = -1;
    EXPECT_EQ(QocModelPairContainerGetHelloArray(c, &count), c->array + 3);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(QocModelPairContainerGetStayingArray(c, &count), c->array + 3);
    EXPECT_EQ(QocModelPairContainerGetFrozenArray(c, &count), c->array + 7);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(QocModelPairContainerGetGoodbyeArray(c, &count), c->array);
    // The counts follow from the bounds alone: goodbye [0, 2), hello [1, 3), staying [3, 5),
    // frozen [6, 7). Goodbye and hello both count slot 1 here, which is harmless because no slot
    // is read.
    c->goodbyeEnd = 2;
    c->helloFirst = 1;
    c->stayingEnd = 5;
    c->frozenFirst = 6;
    EXPECT_EQ(QocModelPairContainerGetGoodbyeCount(c), 2);
    EXPECT_EQ(QocModelPairContainerGetHelloCount(c), 2);
    EXPECT_EQ(QocModelPairContainerGetStayingCount(c), 2);
    EXPECT_EQ(QocModelPairContainerGetFrozenCount(c), 1);
    QocModelPairContainerIterator it;
    QocModelPairContainerIteratorInit(&it, c);
    EXPECT_EQ(it.unreadCurrentPairsLessThanIndex, 5);
    QocModelPairContainerReset(c);
    EXPECT_EQ(QocModelPairContainerGetHelloCount(c) + QocModelPairContainerGetStayingCount(c) +
                  QocModelPairContainerGetGoodbyeCount(c) + QocModelPairContainerGetFrozenCount(c),
              0);
    QocModelPairContainerDestroy(c);
}

// Gives each test two models that share one box and one transform. Both are members of the
// fixture, so they outlive the models that point to them.
class QocuRequestTableTest : public FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        registerTestBox(kQocGeometryBox);
        geometry = makeBox(kQocGeometryBox, 1, 1, 1);
        setIdentity(tm);
        for (QocModelID& m : models) {
            m = QocModelCreate(&geometry.header);
            QocModelSetTransformPtr(m, tm);
        }
    }
    void TearDown() override
    {
        // The models go before the base class stops the framework they were created in.
        for (QocModelID m : models)
            QocModelDestroy(m);
        FrameworkTest::TearDown();
    }
    static QocRequest requestWith(uint64_t contacts)
    {
        QocRequest r;
        QocRequestInit(&r);
        r.contactMaxCount = contacts;
        return r;
    }
    // A pair of the two models with the given request ids, started through QocHello.
    QocModelPair helloWithIds(int id1, int id2)
    {
        // The ids live on the models, not on the pair, so they must be set before QocHello looks
        // the request up.
        models[0]->mRequestID = id1;
        models[1]->mRequestID = id2;
        QocModelPair p;
        QocModelPairReset(&p, models[0], models[1]);
        QocHello(&p);
        return p;
    }
    // A table of size ids, every element with the default request of 4 contacts, serving hello.
    static void enableTable(int size)
    {
        QocRequest d = requestWith(4);
        // The table's elements are QocRequest values, not pointers, so d may go out of scope on
        // return.
        QocuRequestTableInit(size, &d);
        QocuRequestTableEnable();
    }
    ptrdiff_t position(int id1, int id2)
    {
        // Meaningful just for ids inside the table: for others the lookup returns null, and the
        // subtraction would have no defined result.
        return QocuRequestTableGetRequestPtr(id1, id2) - gQocuRequestTable->ididToElement;
    }
    TestBox geometry;
    QoMatrix4 tm;
    QocModelID models[2];
};

TEST_F(QocuRequestTableTest, UnorderedPairsSitInRows)
{
    QocRequest d = requestWith(4);
    ASSERT_NE(QocuRequestTableInit(3, &d), nullptr);
    EXPECT_EQ(QocuRequestTableGetSize(), 3);
    EXPECT_EQ(QocuRequestTableGet(), gQocuRequestTable);
    // For n ids the index is low * (2n - low - 1) / 2 + high. With n = 3, (1, 2) gives 1 * 4 / 2 +
    // 2 = 4, and (2, 1) gives the same because the smaller id picks the row.
    struct Case {
        int id1, id2;
        ptrdiff_t at;
    } cases[] = {{0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {1, 1, 3}, {2, 1, 4}, {1, 2, 4}, {2, 2, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(position(c.id1, c.id2), c.at) << c.id1 << "," << c.id2;

    // Ids outside the table find nothing instead of an element beyond it.
    MessageCapture capture;
    // 3 is the first id past a table of 3, and -1 tries the lower bound on the second argument.
    for (auto ids : {std::pair<int, int>{3, 0}, {0, -1}})
        EXPECT_EQ(QocuRequestTableGetRequestPtr(ids.first, ids.second), nullptr);
    EXPECT_NE(capture.text().find("outside the table of 3 ids"), std::string::npos);

    QocRequest seven = requestWith(7);
    // Stored as (2, 0) but read through a pair with ids 0 and 2, so the order of the models must
    // not matter. The lookup works here without the table being enabled.
    QocuRequestTableSetRequest(2, 0, &seven);
    QocRequest out;
    models[0]->mRequestID = 0;
    models[1]->mRequestID = 2;
    QocModelPair p;
    QocModelPairReset(&p, models[0], models[1]);
    QocuRequestTableGetRequest(&p, &out);
    EXPECT_EQ(out.contactMaxCount, 7u);
}

TEST_F(QocuRequestTableTest, GrowthKeepsLinearPositions)
{
    QocRequest d = requestWith(4);
    QocuRequestTableInit(2, &d);
    QocRequest special = requestWith(9);
    QocuRequestTableSetRequest(1, 1, &special);
    EXPECT_EQ(position(1, 1), 2);
    QocRequest* before = gQocuRequestTable->ididToElement;

    EXPECT_EQ(QocuRequestTableResize(2, &d), 1); // not larger: nothing changes
    EXPECT_EQ(QocuRequestTableResize(1, &d), 1);
    EXPECT_EQ(gQocuRequestTable->ididToElement, before);
    EXPECT_EQ(QocuRequestTableGetSize(), 2);

    // Rows get longer with the table but elements keep their index, so a stored request can end up
    // serving other ids. (1, 1) moves from index 2 to index 3 and now finds the new default of 5,
    // so requests have to be set again after growing.
    QocRequest grown = requestWith(5);
    EXPECT_EQ(QocuRequestTableResize(3, &grown), 1);
    EXPECT_EQ(QocuRequestTableGetSize(), 3);
    // Position 2 keeps what (1, 1) held and now answers for (0, 2).
    EXPECT_EQ(gQocuRequestTable->ididToElement[2].contactMaxCount, 9u);
    EXPECT_EQ(QocuRequestTableGetRequestPtr(0, 2)->contactMaxCount, 9u);
    for (int i = 3; i < 6; ++i)
        EXPECT_EQ(gQocuRequestTable->ididToElement[i].contactMaxCount, 5u) << i;
}

TEST_F(QocuRequestTableTest, PairsStartedThroughTheTableKeepReadableRequests)
{
    enableTable(2);
    QocRequest three = requestWith(3);
    QocuRequestTableSetRequest(1, 1, &three);
    EXPECT_EQ(QocGetHelloCallback(), QocuHelloRequestTableCB);
    QocModelPair p = helloWithIds(1, 1);
    EXPECT_EQ(p.request, QocuRequestTableGetRequestPtr(1, 1));
    QocRequest d = requestWith(4);

    // The growth moves the table to a new array; the pair's request stays where it was.
    ASSERT_EQ(QocuRequestTableResize(40, &d), 1);
    EXPECT_EQ(p.request->contactMaxCount, 3u);

    QocuRequestTableDisable();
    EXPECT_EQ(QocGetHelloCallback(), nullptr);
}

// Allocators that report failure with null and leave the block passed to a resize untouched.
void* failingCreate(size_t) { return nullptr; }
void* failingResize(void*, size_t) { return nullptr; }

TEST_F(QocuRequestTableTest, FailingAllocationsLeaveTheTableAsItWas)
{
    QocRequest d = requestWith(4);
    QocuRequestTable* table = QocuRequestTableInit(2, &d);
    QocuRequestTableEnable();
    QocRequest* elements = table->ididToElement;

    const QoMemoryAPIStruct saved = QoMemoryAPI;
    QoMemoryAPI.create = failingCreate;
    QoMemoryAPI.createZeroed = failingCreate;
    QoMemoryAPI.resize = failingResize;
    // The results are stored and checked after the restore below. An assertion that left the test
    // early in between would keep the failing functions installed for the teardown and later
    // tests.
    const int grown = QocuRequestTableResize(5, &d);
    QocuRequestTable* another = QocuRequestTableInit(4, &d);
    QoMemoryAPI = saved;

    EXPECT_EQ(grown, 0);
    EXPECT_EQ(another, nullptr);
    EXPECT_EQ(gQocuRequestTable, table);
    EXPECT_EQ(table->size, 2);
    EXPECT_EQ(table->ididToElement, elements);
    EXPECT_EQ(QocGetHelloCallbackData(), table);
    QocModelPair p = helloWithIds(0, 1); // the callback still works on the kept table
    EXPECT_EQ(p.request, elements + 1);
}

TEST_F(QocuRequestTableTest, AReplacedTableStaysReadableForItsPairs)
{
    enableTable(2);
    QocRequest six = requestWith(6);
    QocuRequestTableSetRequest(0, 1, &six);
    QocModelPair p = helloWithIds(0, 1);

    QocRequest d = requestWith(4);
    // Replacing an enabled table also moves the callback's data to the new one; otherwise new
    // pairs would still be served from the old table.
    QocuRequestTable* replacement = QocuRequestTableInit(3, &d);
    EXPECT_EQ(p.request->contactMaxCount, 6u); // read through the old array (ASan)
    EXPECT_EQ(QocGetHelloCallbackData(), replacement);
    // Starting the pair again picks up the new table, where (0, 1) holds the default of 4 and not
    // the 6 set in the old one.
    p = helloWithIds(0, 1);
    EXPECT_EQ(p.request, QocuRequestTableGetRequestPtr(0, 1));
    EXPECT_EQ(p.request->contactMaxCount, 4u);
}

TEST_F(QocuRequestTableTest, TermClearsTheTableAndItsCallback)
{
    QocRequest d = requestWith(4);
    QocuRequestTableInit(2, &d);
    QocuRequestTableEnable();
    QocuRequestTableTerm();
    EXPECT_EQ(gQocuRequestTable, nullptr);
    EXPECT_EQ(QocuRequestTableGetSize(), 0);
    EXPECT_EQ(QocGetHelloCallback(), nullptr);
    // A repeated call has to be harmless, since FrameworkTest::TearDown calls it for each test,
    // with or without a table.
    QocuRequestTableTerm(); // nothing to do
}

} // namespace
