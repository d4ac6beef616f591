/*
 * Tests the space's C interface with cubes that overlap or not according to matrices the fixture
 * owns. A test moves a model by writing its matrix, and the space notices at the next refresh. The
 * usual round is to open a phase, insert, move or freeze models, then call step(), which
 * refreshes, ends the phase and rewinds the shared iterator. Pairs are then drawn into a container
 * as hello, staying, frozen or goodbye, and the iterator remembers how far delivery has come
 * between calls.
 */
#include "QocSpace.h"

#include "Qoc/frame/QocTestTypes.h"
#include "space/CxSmallSort.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace qoctest;

namespace {

// Unit cubes (half extent 0.5) placed by their own transforms, in a space boxing them with
// the framework's own box function.
class QocSpaceTest : public FrameworkTest {
protected:
    static const int kModels = 12;
    void SetUp() override
    {
        FrameworkTest::SetUp();
        registerTestBox(kQocGeometryBox);
        box = makeBox(kQocGeometryBox, 0.5, 0.5, 0.5);
        for (int i = 0; i < kModels; ++i) {
            setIdentity(tm[i]);
            tm[i][3][0] = 10.0 * i; // apart
            m[i] = QocModelCreate(&box.header);
            ASSERT_NE(m[i], nullptr);
            // The model reads its placement through this pointer, so a later moveTo() needs no
            // further call on the model.
            QocModelSetTransformPtr(m[i], tm[i]);
        }
        // Room for 4 models is fewer than some tests insert, so the space also has to grow.
        s = QocSpaceAxisSortCreate(QocAllAxes, 4, 16, false);
        ASSERT_NE(s, nullptr);
    }
    void TearDown() override
    {
        for (QocModelID x : m) {
            // Models may sit in either space or in none; those still inside are taken out before
            // the model and its space are destroyed.
            if (x->mSpace)
                QocSpaceRemoveModel(x);
            QocModelDestroy(x);
        }
        QocSpaceDestroy(s);
        if (other)
            QocSpaceDestroy(other);
        FrameworkTest::TearDown();
    }
    void moveTo(int i, double x, double y = 0) { tm[i][3][0] = x, tm[i][3][1] = y; }
    /// Refresh and close the phase, as a universe's step and its bridge do.
    void step()
    {
        QocSpacePathUpdateAll(s, 0.0);
        QocSpaceEndChanges(s);
        // Begun only after the phase has ended, so that delivery starts from the lists this
        // refresh produced.
        QocSpacePairIteratorBegin(s, &iter);
    }
    void insert(int first, int count)
    {
        for (int i = first; i < first + count; ++i)
            ASSERT_TRUE(QocSpaceInsertModel(s, m[i]));
    }
    static std::set<QocModelPair*> range(QocModelPair** first, int count)
    {
        return std::set<QocModelPair*>(first, first + count);
    }

    TestBox box;
    QoMatrix4 tm[kModels];
    QocModelID m[kModels];
    QocSpaceID s = nullptr;
    // Set only by a test that needs a second space; TearDown destroys it.
    QocSpaceID other = nullptr;
    QocSpacePairIterator iter;
};

TEST_F(QocSpaceTest, CreateRefusesWhatTheSpaceRefusesAndStartsChanging)
{
    // No axis, no room for models and a negative pair count are each refused with null.
    EXPECT_EQ(QocSpaceAxisSortCreate(0, 4, 4, false), nullptr);
    EXPECT_EQ(QocSpaceAxisSortCreate(QocAllAxes, 0, 4, false), nullptr);
    EXPECT_EQ(QocSpaceAxisSortCreate(QocAllAxes, 4, -1, false), nullptr);
    EXPECT_EQ(QocXAxis | QocYAxis | QocZAxis, QocAllAxes);
    // A new space is already in a changing phase, which is why tests insert without opening one
    // first.
    EXPECT_TRUE(QocSpaceIsChanging(s));
    QocSpaceBuild(s);
    int data = 0;
    QocSpaceSetUserData(s, &data);
    EXPECT_EQ(QocSpaceGetUserData(s), &data);
    // The counter is global and may already have counted other refreshes, so only the difference
    // is checked.
    const uint64_t calls = Qo_cxspacei_;
    QocSpaceUpdateAll(s);
    EXPECT_EQ(Qo_cxspacei_, calls + 1);
}

TEST_F(QocSpaceTest, InsertionKeepsAModelInOneSpaceAndRemovalDetachesIt)
{
    insert(0, 1);
    EXPECT_EQ(QocModelGetSpace(m[0]), s);
    EXPECT_EQ(m[0]->mSpaceID, 0);
    EXPECT_TRUE(QocSpaceInsertModel(s, m[0])); // already there: nothing changes
    EXPECT_EQ(QocSpaceGetModelCount(s), 1);
    other = QocSpaceAxisSortCreate(QocAllAxes, 4, 4, false);
    // A model belongs to one space at a time: the second space refuses it and the first keeps it.
    EXPECT_FALSE(QocSpaceInsertModel(other, m[0]));
    EXPECT_EQ(QocModelGetSpace(m[0]), s);
    EXPECT_TRUE(QocSpaceRemoveModel(m[0]));
    EXPECT_EQ(m[0]->mSpace, nullptr);
    EXPECT_EQ(m[0]->mSpaceID, -1);
    EXPECT_FALSE(QocSpaceRemoveModel(m[0]));
    EXPECT_EQ(QocSpaceGetModelCount(s), 0);
}

TEST_F(QocSpaceTest, ALongTermDisabledModelIsParkedUntilItsStatusChanges)
{
    insert(0, 1);
    moveTo(1, 0.5);
    // Set before the insertion, so the model is parked from the start although its cube (0 to 1 in
    // x) overlaps that of m[0] (-0.5 to 0.5).
    m[1]->mTemporaryDisabledStatus = kTemporaryDisabledLongTerm;
    insert(1, 1);
    step();
    EXPECT_FALSE(QocSpacePairIsNearby(m[0], m[1]));
    EXPECT_EQ(QocSpaceGetModelPair(m[0], m[1]), nullptr);
    QocSpaceBeginChanges(s);
    QocModelSetTemporaryDisabledStatus(m[1], kTemporaryDisabledShortTerm); // placed again
    step();
    QocModelPairID p = QocSpaceGetModelPair(m[0], m[1]);
    ASSERT_NE(p, nullptr);
    // The model in the higher slot comes first in the pair, whatever the order in the query.
    EXPECT_EQ(p->model1, m[1]);
    QocSpaceBeginChanges(s);
    QocModelSetTemporaryDisabledStatus(m[1], kTemporaryDisabledLongTerm); // parked
    step();
    QocModelPairContainer* a = QocModelPairContainerCreate(8);
    EXPECT_EQ(QocSpaceGetPairs(s, &iter, a), 0);
    int count = 0;
    // Parking ends the overlap, so the pair leaves as a goodbye and is still the same object that
    // was looked up before.
    EXPECT_EQ(QocModelPairContainerGetGoodbyeArray(a, &count)[0], p);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(QocSpaceGetModelPair(m[0], m[1]), nullptr);
    QocModelPairContainerDestroy(a);
}

TEST_F(QocSpaceTest, HellosFillAContainerInTurns)
{
    // Six models apart from each other inside a large first one give six hellos; a container
    // of 8 takes 4 at a time.
    TestBox large = makeBox(kQocGeometryBox, 5.0, 5.0, 5.0);
    // The large box reaches from -5 to 5; the cubes stand at -4.5, -3, -1.5, 0, 1.5 and 3, each
    // 0.5 from the next, so they pair only with it.
    QocModelSetGeometry(m[0], &large.header);
    for (int i = 1; i < 7; ++i)
        moveTo(i, -4.5 + 1.5 * (i - 1));
    insert(0, 1);
    step();
    QocSpaceBeginChanges(s);
    insert(1, 6);
    step();
    QocModelPairContainer* a = QocModelPairContainerCreate(8);
    std::set<QocModelPair*> delivered;
    int count = 0;
    // A result of 1 means that pairs are left for another call, 0 that delivery is complete.
    EXPECT_EQ(QocSpaceGetPairs(s, &iter, a), 1);
    EXPECT_EQ(QocModelPairContainerGetHelloCount(a), 4);
    QocModelPair** hello = QocModelPairContainerGetHelloArray(a, &count);
    for (QocModelPair* p : range(hello, count))
        delivered.insert(p);
    // Only the container is emptied. The iterator is not begun again, so the next call goes on
    // with the remaining two hellos.
    QocModelPairContainerReset(a);
    EXPECT_EQ(QocSpaceGetPairs(s, &iter, a), 0);
    EXPECT_EQ(QocModelPairContainerGetHelloCount(a), 2);
    hello = QocModelPairContainerGetHelloArray(a, &count);
    for (QocModelPair* p : range(hello, count))
        delivered.insert(p);
    // Six distinct pairs from 4 + 2 deliveries show that none came twice.
    EXPECT_EQ(delivered.size(), 6u);
    for (int i = 1; i < 7; ++i)
        EXPECT_EQ(delivered.count(QocSpaceGetModelPair(m[0], m[i])), 1u) << i;
    QocModelPairContainerDestroy(a);
}

TEST_F(QocSpaceTest, AStayingPairOfFrozenModelsIsDeliveredOnlyWhenAskedOrShortTermDisabled)
{
    moveTo(1, 0.5);
    insert(0, 2);
    step();
    // A second phase is needed because the first step reports the pair as a hello; only after
    // another refresh does it count as staying.
    QocSpaceBeginChanges(s);
    EXPECT_TRUE(QocSpaceFreezeModel(m[0]));
    EXPECT_TRUE(QocSpaceFreezeModel(m[1]));
    EXPECT_TRUE(QocSpaceModelIsFrozen(m[0]));
    EXPECT_TRUE(QocSpaceModelIsFrozenNoCheck(m[1]));
    step();
    QocModelPairID p = QocSpaceGetModelPair(m[0], m[1]);
    ASSERT_NE(p, nullptr);
    QocModelPairContainer* a = QocModelPairContainerCreate(8);

    EXPECT_EQ(QocSpaceGetPairs(s, &iter, a), 0);
    EXPECT_EQ(QocModelPairContainerGetStayingCount(a), 0);

    QocModelPairContainerReset(a);
    // The call before used up the iterator, so it is rewound to walk the same lists again.
    QocSpacePairIteratorBegin(s, &iter);
    EXPECT_EQ(QocSpaceGetPairsIncludingFrozen(s, &iter, a), 0);
    EXPECT_EQ(QocModelPairContainerGetStayingCount(a), 0);
    int count = 0;
    EXPECT_EQ(QocModelPairContainerGetFrozenArray(a, &count)[0], p);
    EXPECT_EQ(count, 1);

    // Writing the field directly leaves the space's lists untouched; only the delivery decides
    // differently. One such model in the pair is enough.
    m[1]->mTemporaryDisabledStatus = kTemporaryDisabledShortTerm;
    QocModelPairContainerReset(a);
    QocSpacePairIteratorBegin(s, &iter);
    EXPECT_EQ(QocSpaceGetPairs(s, &iter, a), 0);
    EXPECT_EQ(QocModelPairContainerGetStayingArray(a, &count)[0], p);
    EXPECT_EQ(count, 1);

    // Unfrozen, it is delivered as any staying pair.
    m[1]->mTemporaryDisabledStatus = kNotTemporaryDisabled;
    // m[0] stays frozen: one model that is not frozen is enough for delivery, and no new refresh
    // is needed.
    EXPECT_TRUE(QocSpaceUnfreezeModel(m[1]));
    QocModelPairContainerReset(a);
    QocSpacePairIteratorBegin(s, &iter);
    EXPECT_EQ(QocSpaceGetPairs(s, &iter, a), 0);
    EXPECT_EQ(QocModelPairContainerGetStayingCount(a), 1);
    QocModelPairContainerDestroy(a);
}

TEST_F(QocSpaceTest, TransitionsDeliverOneGoodbyePerCall)
{
    TestBox large = makeBox(kQocGeometryBox, 5.0, 5.0, 5.0);
    QocModelSetGeometry(m[0], &large.header);
    // At -2, 0 and 2 the three cubes lie inside the large box, 1 apart from each other.
    for (int i = 1; i < 4; ++i)
        moveTo(i, 2.0 * i - 4.0);
    insert(0, 4);
    step();
    // This round turns the three hellos into staying pairs, so moving the cubes to 110, 120 and
    // 130 afterwards yields goodbyes.
    QocSpaceBeginChanges(s);
    step();
    QocSpaceBeginChanges(s);
    for (int i = 1; i < 4; ++i)
        moveTo(i, 100.0 + 10 * i);
    step();
    QocModelPairContainer* a = QocModelPairContainerCreate(16);
    std::vector<int> results;
    std::set<QocModelPair*> goodbyes;
    for (int call = 0; call < 3; ++call) {
        // The container is emptied for each call while the iterator keeps its place, which makes
        // array[0] the one goodbye just delivered.
        QocModelPairContainerReset(a);
        results.push_back(QocSpaceGetTransitions(s, &iter, a));
        EXPECT_EQ(QocModelPairContainerGetGoodbyeCount(a), 1);
        EXPECT_EQ(QocModelPairContainerGetStayingCount(a), 0);
        goodbyes.insert(a->array[0]);
    }
    EXPECT_EQ(results, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(goodbyes.size(), 3u);
    QocModelPairContainerDestroy(a);
}

TEST_F(QocSpaceTest, PairsAreEnabledAndDisabledThroughTheirModels)
{
    moveTo(1, 0.5);
    insert(0, 3);
    // Three models make 3 · 2 / 2 = 3 pairs; switching off both pairs of m[2] further down leaves
    // 1.
    EXPECT_EQ(QocSpaceGetPairEnableCount(s), 3);
    EXPECT_TRUE(QocSpacePairIsEnabled(m[0], m[1]));
    EXPECT_FALSE(QocSpacePairIsEnabled(m[0], nullptr));
    EXPECT_FALSE(QocSpacePairIsEnabled(m[0], m[5])); // in no space
    EXPECT_TRUE(QocSpaceDisablePair(m[0], m[1]));
    EXPECT_FALSE(QocSpacePairIsEnabled(m[1], m[0]));
    // Overlap is tracked apart from enabling: the boxes still meet, but no pair is handed out
    // until it is enabled again, which takes effect without a refresh.
    EXPECT_TRUE(QocSpacePairIsNearby(m[0], m[1]));
    EXPECT_EQ(QocSpaceGetModelPair(m[0], m[1]), nullptr);
    EXPECT_TRUE(QocSpaceEnablePair(m[1], m[0]));
    EXPECT_NE(QocSpaceGetModelPair(m[0], m[1]), nullptr);
    EXPECT_TRUE(QocSpaceSetPairEnableWith(m[2], 0));
    EXPECT_EQ(QocSpaceGetPairEnableCount(s), 1);
}

TEST_F(QocSpaceTest, ModelIterationSkipsFreeSlotsAndStopsAfterTheLastModel)
{
    insert(0, 6);
    QocSpaceRemoveModel(m[1]);
    QocSpaceRemoveModel(m[4]);
    QocSpaceModelIterator it;
    QocSpaceModelIteratorBegin(s, &it);
    std::vector<QocModelID> seen;
    // Starts as a real model, so that the null after the loop must have been written by the last
    // call.
    QocModelID model = m[0];
    while (QocSpaceGetModel(s, &it, &model))
        seen.push_back(model);
    EXPECT_EQ(model, nullptr);
    EXPECT_EQ(seen, (std::vector<QocModelID>{m[0], m[2], m[3], m[5]}));
}

TEST_F(QocSpaceTest, SingleModelsAreRefreshedWhenDynamicOrAsked)
{
    insert(0, 2);
    step();
    QocSpaceFreezeModel(m[1]);
    moveTo(1, 0.5);
    QocSpaceUpdateModel(m[1]);          // frozen: stays where it was
    EXPECT_TRUE(QocSpaceIsChanging(s)); // a phase was opened
    EXPECT_FALSE(QocSpacePairIsNearby(m[0], m[1]));
    // The last argument forces the refresh, so even a frozen model moves to where its matrix now
    // says.
    QocSpacePathUpdateModel(m[1], 0.0, 1);
    EXPECT_TRUE(QocSpacePairIsNearby(m[0], m[1]));
}

} // namespace

TEST_F(QocSpaceTest, ModelsPairOnceTheirGapIsWithinTheirContactTolerances)
{
    // Two unit cubes side by side pair while the gap between their faces is under the sum of
    // their contact tolerances, the distance within which their pair test makes contacts.
    const QoReal tolerance = QocModelGetContactTolerance(m[0]) + QocModelGetContactTolerance(m[1]);
    struct Case {
        QoReal gap;
        int hellos;
    } cases[] = {{0.0, 1}, {0.9 * tolerance, 1}, {1.1 * tolerance, 0}};
    for (const Case& c : cases) {
        // Two half extents of 0.5 make the faces touch at a centre distance of 1, so whatever is
        // added is the gap.
        moveTo(1, 1.0 + c.gap);
        QocSpaceBeginChanges(s);
        insert(0, 2);
        step();
        QocModelPairContainer* a = QocModelPairContainerCreate(8);
        QocSpaceGetPairs(s, &iter, a);
        EXPECT_EQ(QocModelPairContainerGetHelloCount(a), c.hellos) << c.gap;
        QocModelPairContainerDestroy(a);
        // Both models leave and a refresh clears their pair, so the next case inserts them afresh
        // and an overlap shows up as a hello, not as a staying pair.
        QocSpaceBeginChanges(s);
        QocSpaceRemoveModel(m[0]);
        QocSpaceRemoveModel(m[1]);
        step();
    }
}
