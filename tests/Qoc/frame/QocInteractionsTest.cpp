/*
 * Tests how a pair of models finds its functions by geometry type and how the pair is then driven
 * through hello, intersect and goodbye. QocHello looks the two types up in the interaction table,
 * may swap the models into the registered order and stores the functions in the pair, so it must
 * come before the other two calls. The fixture registers recording functions for one pair of
 * types, and these note in a shared record which model came first. Further tests cover containers
 * of pairs, bounds checks, brokers, ray functions and allocations.
 */
#include "QocTestTypes.h"

#include "QoMemoryAPI.h"
#include "QocContact.h"
#include "QocInteractions.h"
#include "QocModelPair.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

using namespace qoctest;

namespace {

// The fixture registers functions for (kA, kB) in that order only. Other combinations stay empty
// unless a test fills them, and kComposite is there for the rules that differ for composites.
const QoI16 kA = kQocGeometryBox;
const QoI16 kB = kQocGeometrySphere;
const QoI16 kComposite = kQocGeometryComposite;

// What the pair functions saw.
struct Seen {
    // Each list holds the geometry type of model1 at the time of a call, which shows both that the
    // call happened and whether the models had been swapped by then.
    std::vector<QoI16> helloModel1, intersectModel1, goodbyeModel1;
    int contactsToWrite = 0;
} sSeen;

QoI16 typeOf(QocModelID m) { return m->mGeometry->mID; }

QoBool recordHello(QocModelPair* p)
{
    sSeen.helloModel1.push_back(typeOf(p->model1));
    return 1;
}

void recordGoodbye(QocModelPair* p) { sSeen.goodbyeModel1.push_back(typeOf(p->model1)); }

// Writes contactsToWrite contacts (with no models set) and reports a touch.
int writeContacts(QocModelPair* p, QocIntersectResult* r)
{
    sSeen.intersectModel1.push_back(typeOf(p->model1));
    int n = sSeen.contactsToWrite;
    // The result's own limit wins over the script, so the contacts array is not overrun when a
    // test asks for more than it has room for.
    if ((uint64_t)n > r->contactMaxCount)
        n = (int)r->contactMaxCount;
    for (int i = 0; i < n; ++i) {
        QocContact& c = r->contacts[i];
        // Zeroing leaves both model pointers null, so a model found there later must have been set
        // by QocIntersect.
        memset(&c, 0, sizeof c);
        c.separation = -0.01 * i;
    }
    r->contactCount = n;
    r->groupCount = 0;
    // The touch is reported even when no contacts were written.
    return 1;
}

QocInteractions pairFunctions()
{
    QocInteractions fns;
    // Clears the slots that are not filled below, such as the distance functions, so a lookup
    // finds null there and not stack contents.
    QocInteractionsInit(&fns);
    fns.helloFn = recordHello;
    fns.goodbyeFn = recordGoodbye;
    fns.intersectFn = writeContacts;
    return fns;
}

class QocDispatchTest : public FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        // The record is global, so it is cleared before each test. The types are registered before
        // the table entry that refers to them.
        sSeen = Seen();
        for (QoI16 id : {kA, kB, kComposite})
            registerTestBox(id);
        QocInteractions fns = pairFunctions();
        QocInteractionTableSetElement(kA, kB, &fns, nullptr);
    }
    void TearDown() override
    {
        // Models go first, while the framework they were created under is still running.
        for (QocModelID m : made)
            QocModelDestroy(m);
        FrameworkTest::TearDown();
    }
    // A model of the given type whose bounding sphere has the given radius, at x.
    QocModelID model(QoI16 type, QoReal radius, QoReal x = 0.0)
    {
        // The extents are half sizes, so with the other two at zero the bounding radius equals the
        // first one. The box and the matrix must both outlive the model, which keeps only their
        // addresses.
        boxes.push_back(makeBox(type, radius, 0.0, 0.0));
        transforms.emplace_back();
        // The angle is zero, which leaves a plain shift by x.
        setTurnZ(transforms.back().m, 0.0, x);
        QocModelID m = QocModelCreate(&boxes.back().header);
        QocModelSetTransformPtr(m, transforms.back().m);
        made.push_back(m);
        return m;
    }
    // A pair of the two models, started.
    static QocModelPair started(QocModelID m1, QocModelID m2)
    {
        QocModelPair p;
        QocModelPairReset(&p, m1, m2);
        QocHello(&p);
        return p;
    }
    // An empty result writing into the caller's n contacts.
    static QocIntersectResult resultOver(QocContact* contacts, int n)
    {
        QocIntersectResult r = {};
        r.contacts = contacts;
        r.contactMaxCount = (uint64_t)n;
        return r;
    }
    // A standard container cannot hold a bare array as its element, so the matrix is wrapped in a
    // struct.
    struct TM {
        QoMatrix4 m;
    };
    // Deques keep the addresses the models point at.
    std::deque<TestBox> boxes;
    std::deque<TM> transforms;
    std::vector<QocModelID> made;
};

TEST_F(QocDispatchTest, HelloPutsTheModelsInRegisteredOrder)
{
    QocModelID a = model(kA, 1), b = model(kB, 1);
    QocModelPair p;
    QocModelPairReset(&p, b, a); // the broad phase's order is (B, A)
    QocHello(&p);
    EXPECT_EQ(p.model1, a);
    EXPECT_EQ(p.model2, b);
    // The functions are now cached in the pair, so QocIntersect and QocGoodbye can use them
    // without another lookup.
    EXPECT_EQ(p.m_intersectFn, writeContacts);
    EXPECT_EQ(p.m_goodbyeFn, recordGoodbye);

    QocContact contacts[4];
    QocIntersectResult r = resultOver(contacts, 4);
    QocIntersect(&p, &r);
    QocGoodbye(&p);
    EXPECT_EQ(sSeen.helloModel1, std::vector<QoI16>{kA});
    EXPECT_EQ(sSeen.intersectModel1, std::vector<QoI16>{kA});
    EXPECT_EQ(sSeen.goodbyeModel1, std::vector<QoI16>{kA});

    QoBool swap = 0;
    // The reset brings back the order (B, A). The bare lookup only reports through swap that the
    // models should change places; the swapping itself is left to its caller.
    QocModelPairReset(&p, b, a);
    QocInteractionTableGetInteractions(&p, &swap);
    EXPECT_EQ(swap, 1);
    EXPECT_EQ(QocInteractionTableGetElementPtr(kB, kA)->swap, 1);
    EXPECT_EQ(QocInteractionTableGetElementPtr(kA, kB)->swap, 0);
    EXPECT_EQ(QocInteractionTableGetElementPtr(36, 0), nullptr);
}

TEST_F(QocDispatchTest, SameTypePairsPutTheSmallerSphereFirst)
{
    QocInteractions fns = pairFunctions();
    QocInteractionTableSetElement(kA, kA, &fns, nullptr);
    QocInteractionTableSetElement(kComposite, kComposite, &fns, nullptr);
    // Only a strictly larger first sphere causes a swap: radii 2 and 1 swap, while 1 and 1 or 1
    // and 2 stay. Two composites keep the given order even with radii 2 and 1.
    struct Case {
        QoI16 type;
        QoReal r1, r2;
        bool swapped;
    } cases[] = {{kA, 2, 1, true}, {kA, 1, 1, false}, {kA, 1, 2, false}, {kComposite, 2, 1, false}};
    for (const Case& c : cases) {
        QocModelID m1 = model(c.type, c.r1), m2 = model(c.type, c.r2);
        QocModelPair p;
        QocModelPairReset(&p, m1, m2);
        QocHello(&p);
        EXPECT_EQ(p.model1, c.swapped ? m2 : m1) << c.type << " " << c.r1 << " " << c.r2;
    }
}

TEST_F(QocDispatchTest, UnregisteredPairsNeverTouch)
{
    QocModelID m1 = model(kB, 1), m2 = model(kComposite, 1);
    QocModelPair p;
    QocModelPairReset(&p, m1, m2);
    QocHello(&p);
    EXPECT_EQ(p.model1, m1);
    EXPECT_EQ(p.m_intersectFn, nullptr);
    QocIntersectResult r;
    // Filling the result with junk first means that the zeros checked below must have been written
    // by QocIntersect. Even with no function to call, it has to leave a complete, empty result
    // that names its pair.
    memset(&r, 0x33, sizeof r);
    EXPECT_EQ(QocIntersect(&p, &r), 0);
    EXPECT_EQ(r.contactCount, 0);
    EXPECT_EQ(r.groupCount, 0);
    EXPECT_EQ(r.touch, 0);
    EXPECT_EQ(r.pair, &p);
    EXPECT_EQ(r.safeTime, 0.0);
    // With no goodbye function cached, this call has to do nothing.
    QocGoodbye(&p);
    EXPECT_TRUE(sSeen.helloModel1.empty());
    EXPECT_TRUE(sSeen.goodbyeModel1.empty());

    // A type id beyond the table finds nothing either.
    TestBox stray = makeBox(200, 1, 1, 1);
    QocModelID m3 = model(kA, 1);
    // The type is changed behind the registry's back. Id 200 would index far outside the table, so
    // the lookup must check the range before it reads.
    m3->mGeometry = &stray.header;
    QocModelPairReset(&p, m3, m1);
    // Starts at 1 so that the 0 checked below proves the lookup writes swap even when it finds
    // nothing. The returned pointer is still usable; only the functions in it are null.
    QoBool swap = 1;
    QocInteractions* fns = QocInteractionTableGetInteractions(&p, &swap);
    EXPECT_EQ(fns->intersectFn, nullptr);
    EXPECT_EQ(swap, 0);
}

TEST_F(QocDispatchTest, PairsWithoutModelsOrGeometriesAreReported)
{
    QocModelID a = model(kA, 1);
    QocModelPair p;
    QocModelPairReset(&p, a, nullptr);
    EXPECT_EXIT(QocHello(&p), testing::ExitedWithCode(1),
                "Qoc: QocModelPair contains null model pointer\\(s\\),\\. in QocInteractionTableGetInteractions\\.");
    QocModelID bare = QocModelCreate(nullptr);
    // Listed by hand because the model() helper did not create it, so TearDown can destroy it with
    // the others.
    made.push_back(bare);
    QocModelPairReset(&p, bare, a);
    EXPECT_EXIT(QocNearby(&p), testing::ExitedWithCode(1),
                "Qoc: Invalid QocGeometryID\\. \\(a model without geometry\\) in QocNearby\\.");
}

struct CallbackView {
    int calls = 0;
    bool functionsCachedYet = false;
    QocModelID model1 = nullptr;
} sCallback;

void helloCallback(QocModelPair* p, void* data)
{
    // The second argument is the pointer given to QocSetHelloCallback, handed back unchanged.
    CallbackView* v = (CallbackView*)data;
    ++v->calls;
    v->functionsCachedYet = p->m_intersectFn != nullptr;
    v->model1 = p->model1;
}

TEST_F(QocDispatchTest, TheHelloCallbackRunsBeforeTheLookupAndOnlyForHello)
{
    QocModelID a = model(kA, 1), b = model(kB, 1);
    sCallback = CallbackView();
    QocSetHelloCallback(helloCallback, &sCallback);
    EXPECT_EQ(QocGetHelloCallbackData(), &sCallback);

    QocRequest request;
    QocRequestInit(&request);
    QocModelPair p;
    QocModelPairReset(&p, b, a);
    // This form skips the callback but otherwise does the same work: it keeps the request in the
    // pair and puts the models in registered order.
    QocHelloWithRequest(&p, &request);
    EXPECT_EQ(sCallback.calls, 0);
    EXPECT_EQ(p.request, &request);
    EXPECT_EQ(p.model1, a);

    // The reset must also drop the functions cached by the first hello, or the callback would see
    // them and report that the lookup had already run.
    QocModelPairReset(&p, b, a);
    QocHello(&p);
    EXPECT_EQ(sCallback.calls, 1);
    EXPECT_FALSE(sCallback.functionsCachedYet);
    EXPECT_EQ(sCallback.model1, b); // not yet swapped
    EXPECT_EQ(p.model1, a);
}

TEST_F(QocDispatchTest, IntersectStampsThePairsModelsIntoEveryContact)
{
    QocModelID a = model(kA, 1), b = model(kB, 1);
    QocModelPair p = started(a, b);
    sSeen.contactsToWrite = 3;
    QocContact contacts[4];
    QocIntersectResult r = resultOver(contacts, 4);
    // A stale value from earlier use of the result; a touch must overwrite it with 0.
    r.safeTime = 9.0;
    EXPECT_EQ(QocIntersect(&p, &r), 1);
    EXPECT_EQ(r.touch, 1);
    EXPECT_EQ(r.safeTime, 0.0);
    ASSERT_EQ(r.contactCount, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(contacts[i].model1, a) << i;
        EXPECT_EQ(contacts[i].model2, b) << i;
    }

    // Composite pair functions stamp their own sub-models.
    QocInteractions fns = pairFunctions();
    // The test's pair function leaves the models null, and for a pair with a composite
    // QocIntersect must leave them so. Stamping the outer composite here would wipe out the
    // sub-models that a real composite function had stored.
    QocInteractionTableSetElement(kComposite, kA, &fns, nullptr);
    QocModelID c = model(kComposite, 1);
    QocModelPairReset(&p, c, a);
    QocHello(&p);
    QocIntersect(&p, &r);
    ASSERT_EQ(r.contactCount, 3);
    EXPECT_EQ(contacts[0].model1, nullptr);
}

TEST_F(QocDispatchTest, IntersectEachRunsInSlicesThatFitTheBuffers)
{
    sSeen.contactsToWrite = 2;
    // Each pair yields two contacts, which fixes the arithmetic below.
    QocModelPair pairs[5];
    QocModelPair* array[10] = {};
    QocModelPairContainer container;
    QocModelPairContainerInit(&container, array, 10);
    // Two hello pairs at 3 and 4, three staying pairs at 5 to 7.
    container.helloFirst = 3;
    // Only the outer ends are moved. The border between the hello and staying ranges remains where
    // the init call put it, in the middle of the ten slots.
    container.stayingEnd = 8;
    for (int i = 0; i < 5; ++i) {
        QocModelPairReset(&pairs[i], model(kA, 1), model(kB, 1));
        QocHello(&pairs[i]);
        array[3 + i] = &pairs[i];
    }
    QocModelPairContainerIterator it;
    QocModelPairContainerIteratorInit(&it, &container);
    QocIntersectResult results[3];
    QocContact contacts[64];
    int resultCount = -1, contactCount = -1;

    // A return of 1 means pairs are left. Here the three results run out first, after 3 x 2 = 6
    // contacts. Slots 7, 6 and 5 were handled in that order, so the second result starts two
    // contacts in and has 64 - 2 = 62 free.
    EXPECT_EQ(QocIntersectEach(&container, &it, results, 3, &resultCount, contacts, 64, &contactCount), 1);
    EXPECT_EQ(resultCount, 3);
    EXPECT_EQ(contactCount, 6);
    // From the top of the staying range down, each result given the contacts still free.
    EXPECT_EQ(results[0].pair, &pairs[4]);
    EXPECT_EQ(results[2].pair, &pairs[2]);
    EXPECT_EQ(results[1].contacts, contacts + 2);
    EXPECT_EQ(results[1].contactMaxCount, 62u);

    // The iterator carries the position between calls, so this one takes slots 4 and 3 and returns
    // 0. Calling again after the end is allowed and gives zero counts.
    EXPECT_EQ(QocIntersectEach(&container, &it, results, 3, &resultCount, contacts, 64, &contactCount), 0);
    EXPECT_EQ(resultCount, 2);
    EXPECT_EQ(results[1].pair, &pairs[0]);
    EXPECT_EQ(QocIntersectEach(&container, &it, results, 3, &resultCount, contacts, 64, &contactCount), 0);
    EXPECT_EQ(resultCount, 0);
    EXPECT_EQ(contactCount, 0);

    // A contact array smaller than the next pair's request limit (4) processes nothing.
    QocModelPairContainerIteratorInit(&it, &container);
    // The return value is 1 although nothing was done and the iterator stays at 8. A loop that
    // repeats until 0 would not end with such an array, so it must hold at least one pair's limit.
    EXPECT_EQ(QocIntersectEach(&container, &it, results, 3, &resultCount, contacts, 3, &contactCount), 1);
    EXPECT_EQ(resultCount, 0);
    EXPECT_EQ(it.unreadCurrentPairsLessThanIndex, 8);
    // Seven contacts: after two pairs of two, three are left, fewer than the next limit.
    EXPECT_EQ(QocIntersectEach(&container, &it, results, 3, &resultCount, contacts, 7, &contactCount), 1);
    EXPECT_EQ(resultCount, 2);
    EXPECT_EQ(it.unreadCurrentPairsLessThanIndex, 6);
}

TEST_F(QocDispatchTest, HelloAndGoodbyeLoopsWalkTheirRanges)
{
    QocModelPair pairs[3];
    QocModelPair* array[8] = {};
    QocModelPairContainer container;
    QocModelPairContainerInit(&container, array, 8);
    for (QocModelPair& p : pairs)
        QocModelPairReset(&p, model(kB, 1), model(kA, 1));
    // Slot 0 is the goodbye range and slots 2 and 3 are the hello range. Slot 1 is the unused gap
    // between them, which neither loop may read.
    array[0] = &pairs[0];
    container.goodbyeEnd = 1;
    array[2] = &pairs[1];
    array[3] = &pairs[2];
    container.helloFirst = 2;
    QocHelloEach(&container);
    EXPECT_EQ(sSeen.helloModel1.size(), 2u);
    EXPECT_EQ(pairs[0].m_goodbyeFn, nullptr);
    // QocHelloEach has passed this pair by, so it has no goodbye function yet. It needs its own
    // hello before QocGoodbyeEach can call anything.
    QocHello(&pairs[0]);
    QocGoodbyeEach(&container);
    EXPECT_EQ(sSeen.goodbyeModel1.size(), 1u);
}

TEST_F(QocDispatchTest, NearbyCountsTouchingFaces)
{
    // The first box spans -1 to 1 on x, the second x - 1 to x + 1. At x = 2 both meet at 1, which
    // counts as near; a shift of 1e-9 more leaves a gap. Both boxes are flat on y and z, so
    // touching must count there as well.
    struct Case {
        QoReal x;
        QoBool nearby;
    } cases[] = {{2.0, 1}, {2.0 + 1e-9, 0}, {-2.0, 1}, {0.5, 1}, {-2.5, 0}};
    for (const Case& c : cases) {
        QocModelPair p;
        QocModelPairReset(&p, model(kA, 1), model(kA, 1, c.x));
        EXPECT_EQ(QocNearby(&p), c.nearby) << c.x;
        EXPECT_EQ(p.model2->mBounds[0], c.x - 1.0); // the stored bounds are refreshed
    }
}

// These stubs serve only as distinct addresses to compare with the table's entries.
void distanceFn(QocModelPair*, QocDistanceResult*) {}
void approximateDistanceFn(QocModelPair*, QocDistanceRequest*, QocDistanceResult*) {}
int rayFn(QocModelID, QoReal*, QoReal*, QocLineSegIntersectResult*, Bk::BkLineSegIntersectSub*) { return 1; }

TEST_F(QocDispatchTest, DistanceAndRayRegistrationsKeepEverythingElse)
{
    // The types are given in the reverse of the registered order. The function still reaches both
    // entries and the swap flags stay, because these calls change a single slot.
    QocInteractionTableRegisterDistanceFn(kB, kA, distanceFn);
    QocInteractionTableRegisterApproximateDistanceFn(kA, kB, approximateDistanceFn);
    for (auto types : {std::pair<int, int>{kA, kB}, {kB, kA}}) {
        const QocInteractionTableElement* e = QocInteractionTableGetElementPtr(types.first, types.second);
        EXPECT_EQ(e->interactions.distanceFn, distanceFn);
        EXPECT_EQ(e->interactions.approxDistanceFn, approximateDistanceFn);
        EXPECT_EQ(e->interactions.intersectFn, writeContacts);
        EXPECT_EQ(e->swap, types.first == kB ? 1 : 0);
    }
    QocInteractions fns = pairFunctions();
    // Replaces the whole entry, so distance functions registered earlier are lost and must be
    // registered again afterwards. The direction turns too: (kA, kB) is now the swapped order.
    QocInteractionTableSetElement(kB, kA, &fns, nullptr); // a later registration overwrites both orders
    EXPECT_EQ(QocInteractionTableGetElementPtr(kA, kB)->interactions.distanceFn, nullptr);
    EXPECT_EQ(QocInteractionTableGetElementPtr(kA, kB)->swap, 1);

    // Ray functions are kept per single type, with first-hit and all-hits functions in separate
    // tables, so setting one leaves the other null.
    QocLineSegRegisterInteraction(kA, rayFn);
    EXPECT_EQ(QocLineSegGetIntersectFnPtr(kA), rayFn);
    EXPECT_EQ(QocLineSegGetIntersectFnPtr(kB), nullptr);
    EXPECT_EQ(QocLineSegGetIntersectFnPtr(-1), nullptr);
    EXPECT_EQ(QocLineSegGetIntersectListFnPtr(kA), nullptr);
    QocLineSegRegisterInteraction(36, rayFn); // refused: beyond the table
    EXPECT_EQ(QocLineSegGetIntersectFnPtr(36), nullptr);
}

QocInteractions sBrokered;
// Returns the address of a global, so the functions are still there after the broker returns.
QocInteractions* broker(QocModelPair*) { return &sBrokered; }

TEST_F(QocDispatchTest, ABrokerChoosesThePairsFunctions)
{
    QocInteractionsInit(&sBrokered);
    sBrokered.intersectFn = writeContacts;
    QocInteractions none;
    QocInteractionsInit(&none);
    // The entry's own functions are all null, so an intersect function found in the pair must come
    // from the broker.
    QocInteractionTableSetElement(kA, kComposite, &none, broker);
    QocModelPair p;
    // Given in reverse order, to show that the swap is still applied when a broker chooses the
    // functions.
    QocModelPairReset(&p, model(kComposite, 1), model(kA, 1));
    QocHello(&p);
    EXPECT_EQ(p.m_intersectFn, writeContacts);
    EXPECT_EQ(typeOf(p.model1), kA);
}

// Counts allocations through the memory table.
int sAllocations = 0;
QoMemoryAPIStruct sSavedMemory;
// Each wrapper counts first and then passes the request to the saved table, so the memory returned
// is real.
void* countingCreate(size_t n) { return ++sAllocations, sSavedMemory.create(n); }
void* countingZeroed(size_t n) { return ++sAllocations, sSavedMemory.createZeroed(n); }
void* countingResize(void* b, size_t n) { return ++sAllocations, sSavedMemory.resize(b, n); }

TEST_F(QocDispatchTest, PerStepCallsAllocateNothing)
{
    // Models and pair are made before the counters go in, so their setup allocations are not
    // counted.
    QocModelID a = model(kA, 1), b = model(kB, 1);
    QoReal v[3] = {1, 2, 3}, w[3] = {0.1, 0.2, 0.3};
    QocModelSetVelocityPtr(a, v, w, nullptr);
    a->mFastMoving = true;
    QocModelPair p = started(a, b);
    sSeen.contactsToWrite = 4;
    QocContact contacts[4];
    QocIntersectResult r = resultOver(contacts, 4);

    // Must come before the three assignments below. Saved later, the table would hold the counting
    // functions, and each would call itself without end.
    sSavedMemory = QoMemoryAPI;
    sAllocations = 0;
    QoMemoryAPI.create = countingCreate;
    QoMemoryAPI.createZeroed = countingZeroed;
    QoMemoryAPI.resize = countingResize;
    QoReal lo[3], hi[3];
    for (int step = 0; step < 100; ++step) {
        QocModelGetPathAABB(a, lo, hi, 1.0 / 60);
        QocIntersect(&p, &r);
    }
    // Restored before the check, so that TearDown and later tests use the real functions. Nothing
    // in the loop returns early, which would leave the counters installed.
    QoMemoryAPI = sSavedMemory;
    EXPECT_EQ(sAllocations, 0);
}

} // namespace
