/*
 * Builds universes directly, mostly without a frame step, and checks their defaults, limits,
 * settings and ownership rules. Bad requests are made on purpose, and the captured messages are
 * compared along with the state that must have stayed as it was. Several tests depend on
 * process-wide state: the collision layer, the default contact tolerance, the logging variable and
 * the frame. The fixture therefore resets the frame and the variable on both sides of a test and
 * the tolerance after it.
 */
#include "Bk/BkBridge.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkCollisionPairRequest.h"
#include "Bk/BkFluidInteractionUniverseUpdate.h"
#include "Bk/BkFluidState.h"
#include "BkFluidTestSupport.h"
#include "Bk/BkFrame.h"
#include "Bk/BkMaterialTable.h"
#include "Bk/BkSolverParameters.h"
#include "Bk/BkThread.h"
#include "Bk/BkUniverse.h"
#include "MessageCapture.h"
#include "CappedMemoryTable.h"
#include "QocContact.h"
#include "QocFramework.h"
#include "QodPartitioner.h"
#include "QodWorld.h"
#include "QodcRowFactors.h"

#include <float.h>
#include <limits.h>
#include <stdlib.h>

#include <stdio.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

using namespace Bk;

namespace {

class BkUniverseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests here assert that no collision layer is running when they begin, so a frame left
        // from elsewhere, with its universe, has to go first.
        BkFrame::release();
        unsetenv("BRAKAN_BKCONTACT_LOGGING");
    }
    void TearDown() override
    {
        unsetenv("BRAKAN_BKCONTACT_LOGGING");
        // The tolerance is static and is picked up by the next universe, so a value set by one
        // test would otherwise reach the following ones.
        BkUniverse::setDefaultContactTolerance(0.001);
        BkFrame::release();
    }
};

} // namespace

TEST_F(BkUniverseTest, NewUniverseDefaults)
{
    // Capture starts before the universe is built; made later, it would miss whatever the
    // constructor reported.
    MessageCapture messages;
    BkUniverse u(2000, 10000, nullptr);
    EXPECT_TRUE(messages.warnings.empty() && messages.infos.empty() && messages.fatals.empty())
        << "the constructor reports nothing";
    const BkVector3 g = u.getGravity();
    EXPECT_EQ(g[0], 0.0);
    EXPECT_EQ(g[1], 0.0);
    EXPECT_EQ(g[2], -9.80665);
    EXPECT_TRUE(u.getAutoSleep());
    EXPECT_EQ(QodWorldGetPartitionGroupingMode(u.getQodWorld()), kQodPartitionUserGrouping);
    // The default follows the machine, so it is compared with the processor count and not with a
    // fixed number.
    EXPECT_EQ(u.getMaxSimultaneousSolverCount(), BkThreadGetCPUCount());
    EXPECT_EQ(u.getCollisionGeometryPairMaxCount(), 10000u);
    EXPECT_EQ(u.getPriority(), 5);
    EXPECT_FALSE(u.getStepping());
    EXPECT_EQ(u.getGlobalCouplingSolverGroup(), -1);
    // The world keeps a pointer back to its universe, so code holding only the world can find the
    // owner.
    EXPECT_EQ(QodWorldGetUniverse(u.getQodWorld()), &u);
    EXPECT_EQ(u.getSolverParametersCount(), 1);
    EXPECT_STREQ(u.getClassName(), "BkUniverse");
    EXPECT_TRUE(u.isOfExactClassType(kBkUniverse_ID));
    EXPECT_TRUE(u.isOfClassType(kBkStepperBase_ID));
    EXPECT_NE(BkFrame::currentInstance(), nullptr) << "a universe makes sure the frame exists";
    EXPECT_EQ(BkFrame::currentInstance()->getUniverseCount(), 0) << "the constructor does not add it to the frame";
}

TEST_F(BkUniverseTest, GeometryCapacityIsRoundedUpToEven)
{
    // Odd requests go up by one, 2001 to 2002 and 1 to 2, while an even 2000 stays. The capacity
    // given is thus never below the one asked for in these cases.
    const struct {
        int asked;
        unsigned int given;
    } cases[] = {{2000, 2000}, {2001, 2002}, {1, 2}};
    for (const auto& c : cases) {
        BkUniverse u(c.asked, 100, nullptr);
        EXPECT_EQ(u.getCollisionGeometryMaxCount(), c.given) << c.asked;
    }
}

// Capacities that cannot be met, by sign or by memory, give the default universe's with a
// warning that names them.
TEST_F(BkUniverseTest, CapacitiesThatCannotBeMetFallBackToTheDefaults)
{
    // One bad value replaces both capacities: the row asking for 100 geometries with 0 pairs still
    // ends with 2000 geometries and 10000 pairs. The last row is valid by sign and fails only
    // because memory is capped at 64 MiB, which is 64 shifted left by 20 bits.
    const struct {
        int geometries, pairs;
        size_t memoryCap; // 0 for none
        const char* named;
    } cases[] = {
        {-1, -1, 0, "-1 collision geometries"},
        {0, 100, 0, "0 collision geometries"},
        {100, 0, 0, "0 pairs"},
        {2000, 100000000, 64u << 20, "100000000 pairs"},
    };
    for (const auto& c : cases) {
        MessageCapture messages;
        // The cap covers the constructor alone. It is lifted straight afterwards, so the messages,
        // the checks and the deletion of the universe run with ordinary memory.
        CappedMemoryTable* cap = c.memoryCap ? new CappedMemoryTable(c.memoryCap) : nullptr;
        BkUniverse* u = new BkUniverse(c.geometries, c.pairs, nullptr);
        delete cap;
        ASSERT_EQ(messages.warnings.size(), 1u) << c.named;
        EXPECT_NE(messages.warnings[0].text.find("BkUniverse::BkUniverse"), std::string::npos);
        EXPECT_NE(messages.warnings[0].text.find(c.named), std::string::npos) << messages.warnings[0].text;
        EXPECT_EQ(u->getCollisionGeometryMaxCount(), 2000u) << c.named;
        EXPECT_EQ(u->getCollisionGeometryPairMaxCount(), 10000u) << c.named;
        // The bridge must agree with the universe; a fallback applied to only one of them would
        // leave two different pair limits.
        EXPECT_EQ(u->getBridge()->getCollisionPairsMaxCount(), 10000u) << c.named;
        delete u;
    }
}

// Buffer sizes whose bytes overflow, or that memory refuses, change nothing.
TEST_F(BkUniverseTest, ContactBuffersThatCannotBeMadeKeepTheOldSizes)
{
    // The first three rows ask for sizes whose byte count is out of reach whatever the memory; the
    // last is an ordinary product refused by the 64 MiB cap.
    const struct {
        unsigned int contacts, buffers;
        size_t memoryCap;
    } cases[] = {{1000000000u, 2, 0}, {1025, 3000000000u, 0}, {UINT_MAX, UINT_MAX, 0}, {100000, 1000, 64u << 20}};
    // One universe serves all the rows, so a failed request that changed the sizes would also show
    // up in the rows after it.
    BkUniverse u(100, 100, nullptr);
    for (const auto& c : cases) {
        MessageCapture messages;
        {
            CappedMemoryTable* cap = c.memoryCap ? new CappedMemoryTable(c.memoryCap) : nullptr;
            u.setContactBufferSize(c.contacts, c.buffers);
            delete cap;
        }
        ASSERT_FALSE(messages.warnings.empty()) << c.contacts << " " << c.buffers;
        // The last warning is the one examined, since a refused allocation may report more than
        // one.
        const std::string& text = messages.warnings.back().text;
        EXPECT_NE(text.find("BkBridge::setContactBufferSize"), std::string::npos) << text;
        EXPECT_NE(text.find(std::to_string(c.contacts)), std::string::npos) << text;
        unsigned int contacts = 0, buffers = 0;
        u.getContactBufferSize(contacts, buffers);
        EXPECT_EQ(contacts, 1025u);
        EXPECT_EQ(buffers, 2u);
    }
    // A request that can be met still works after the failures, and it may shrink the contact
    // size, from 1025 to 8, as well as raise the buffer count, from 2 to 3.
    u.setContactBufferSize(8, 3);
    unsigned int contacts = 0, buffers = 0;
    u.getContactBufferSize(contacts, buffers);
    EXPECT_EQ(contacts, 8u);
    EXPECT_EQ(buffers, 3u);
}

// A solver group no world could hold is refused at once, with a message, making no group.
TEST_F(BkUniverseTest, ASolverGroupPastTheLastIsRefused)
{
    BkUniverse u(100, 100, nullptr);
    MessageCapture messages;
    EXPECT_EQ(u.getSolverParameters(1000000000), nullptr);
    ASSERT_EQ(messages.warnings.size(), 1u);
    EXPECT_NE(messages.warnings[0].text.find("1000000000"), std::string::npos) << messages.warnings[0].text;
    EXPECT_EQ(u.getSolverParametersCount(), 1);
    // The highest valid index is one below the limit. Asking for it also makes the groups before
    // it, so the count jumps from 1 straight to the limit.
    EXPECT_NE(u.getSolverParameters(kQodMaxGroupings - 1), nullptr);
    EXPECT_EQ(u.getSolverParametersCount(), kQodMaxGroupings);
}

TEST_F(BkUniverseTest, ResponseCellsOfTheLibrary)
{
    BkUniverse u(2000, 10000, nullptr);
    BkBridge* bridge = u.getBridge();
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->getResponseMaxIndex(), 4u);
    const BkResponsePair& parts = bridge->getResponse(BkUniverse::kResponsePart, BkUniverse::kResponsePart);
    EXPECT_NE(parts.getResponseHello(), nullptr);
    EXPECT_NE(parts.getResponseActive(), nullptr);
    EXPECT_NE(parts.getResponseGoodbye(), nullptr);

    // Pairs with a sensor have only a hello response; the active and goodbye ones are null, so
    // code that fetches them has to allow for that. Sensor pairs request no contacts except
    // against particles, where up to 4 are asked for.
    const struct {
        int id1, id2;
        size_t contacts;
    } sensors[] = {{BkUniverse::kResponseSensor, BkUniverse::kResponsePart, 0},
                   {BkUniverse::kResponseSensor, BkUniverse::kResponseSensor, 0},
                   {BkUniverse::kResponseParticle, BkUniverse::kResponseSensor, 4}};
    for (const auto& c : sensors) {
        SCOPED_TRACE(testing::Message() << c.id1 << "," << c.id2);
        const BkResponsePair& cell = bridge->getResponse(c.id1, c.id2);
        EXPECT_NE(cell.getResponseHello(), nullptr);
        EXPECT_EQ(cell.getResponseActive(), nullptr);
        EXPECT_EQ(cell.getResponseGoodbye(), nullptr);
        EXPECT_EQ(cell.mRequest.getContactMaxCount(), c.contacts);
        // Comparing addresses shows that both orders of the ids lead to the same cell, so a change
        // made through one order is seen through the other.
        EXPECT_EQ(&bridge->getResponse(c.id2, c.id1), &cell);
    }
    // Every cell holds its own reference to each response.
    EXPECT_EQ(parts.getResponseHello()->referenceCount(), 1);

    // The request table of the reserved request ids.
    EXPECT_EQ(bridge->getPartPartResponseRequest(3, 4).getContactMaxCount(), 2u);
    // The two requests differ in both limits: ids 3 and 4 allow 2 contacts and 2 groups, ids 2 and
    // 3 allow no contacts but 3 groups.
    EXPECT_EQ(bridge->getPartPartResponseRequest(3, 4).getGroupMaxCount(), 2);
    EXPECT_EQ(bridge->getPartPartResponseRequest(2, 3).getContactMaxCount(), 0u);
    EXPECT_EQ(bridge->getPartPartResponseRequest(2, 3).getGroupMaxCount(), 3);
    EXPECT_EQ(u.getPartPartCollisionRequestMaxIndex(), 5);
    EXPECT_EQ(bridge->getContactBufferSize(), 1025u);
    EXPECT_EQ(bridge->getContactBufferCount(), 2u);

    EXPECT_FALSE(bridge->getBroadPhaseMultithreaded());
    bridge->setBroadPhaseMultithreaded(true);
    EXPECT_TRUE(bridge->getBroadPhaseMultithreaded());
}

TEST_F(BkUniverseTest, RequestTableGrowsThroughTheUniverse)
{
    MessageCapture messages;
    BkUniverse u(10, 10, nullptr);
    // The table of a new universe already reaches index 5, so asking for 3 returns false without a
    // message. False therefore means that nothing grew, not that the call failed.
    EXPECT_FALSE(u.setPartPartCollisionRequestMaxIndex(3)) << "already held";
    EXPECT_TRUE(u.setPartPartCollisionRequestMaxIndex(8));
    EXPECT_EQ(u.getPartPartCollisionRequestMaxIndex(), 8);
    // A negative index would ask for a table of some 2^63 cells.
    EXPECT_FALSE(u.setPartPartCollisionRequestMaxIndex(-1));
    // The refused index leaves the grown table as it was, and the single warning belongs to this
    // call alone.
    EXPECT_EQ(u.getPartPartCollisionRequestMaxIndex(), 8);
    ASSERT_EQ(messages.warnings.size(), 1u);
    EXPECT_EQ(messages.warnings[0].text, "BkUniverse::setPartPartCollisionRequestMaxIndex: invalid index -1.\n");
}

TEST_F(BkUniverseTest, OwnTableIsDeletedWithTheUniverseAndAHostsTableNever)
{
    BkUniverse* own = new BkUniverse(10, 10, nullptr);
    EXPECT_NE(own->getMaterialTable(), nullptr);
    delete own; // the sanitizer build sees a leak when the owned table stays

    // The host's table outlives the universe (the sanitizer build sees a use after free otherwise).
    BkMaterialTable* host = new BkMaterialTable();
    // A table passed in is used by the universe and its bridge alike but stays the caller's
    // property; with null the universe makes one of its own.
    BkUniverse* u = new BkUniverse(10, 10, host);
    EXPECT_EQ(u->getMaterialTable(), host);
    EXPECT_EQ(u->getBridge()->getMaterialTable(), host);
    delete u;
    // Reads through the table after the universe is gone, which would touch freed memory if the
    // destructor had deleted it.
    EXPECT_NE(host->getDefaultMaterial(), nullptr);
    delete host;
}

// --- the collision layer ------------------------------------------------------------------

TEST_F(BkUniverseTest, TwoUniversesShareOneStartOfTheCollisionLayer)
{
    // The counting below only means something when the layer starts from nothing, so the test
    // stops here otherwise.
    ASSERT_EQ(gQocFramework, nullptr);
    BkUniverse* a = new BkUniverse(10, 10, nullptr);
    QocFramework* started = gQocFramework;
    ASSERT_NE(started, nullptr);
    BkCollisionPairRequest* request = BkUniverse::getDefaultCollisionPairRequest();
    BkUniverse* b = new BkUniverse(10, 10, nullptr);
    EXPECT_EQ(gQocFramework, started) << "the second universe starts nothing";
    EXPECT_EQ(BkUniverse::getDefaultCollisionPairRequest(), request);
    // Deleting the first universe must not stop the layer the second still uses. Only when the
    // last user goes do the framework and the default pair request become null.
    delete a;
    EXPECT_EQ(gQocFramework, started);
    delete b;
    EXPECT_EQ(gQocFramework, nullptr);
    EXPECT_EQ(BkUniverse::getDefaultCollisionPairRequest(), nullptr);
}

TEST_F(BkUniverseTest, AGeometryOutlivingTheUniversesKeepsTheLayerRunning)
{
    BkUniverse* u = new BkUniverse(10, 10, nullptr);
    // A geometry counts as a user of the layer just as a universe does, so the order of deletion
    // between the two is free.
    BkCollisionGeometry* g = new BkCollisionGeometry();
    delete u;
    EXPECT_NE(gQocFramework, nullptr);
    EXPECT_NE(BkUniverse::getDefaultCollisionPairRequest(), nullptr);
    delete g;
    EXPECT_EQ(gQocFramework, nullptr);
}

TEST_F(BkUniverseTest, NextUniverseStartsWithAToleranceStoredBefore)
{
    BkUniverse::setDefaultContactTolerance(0.002);
    // Storing the tolerance only records the value; the layer starts with the universe below,
    // which then applies it both as the default padding and as the degeneracy distance.
    EXPECT_EQ(gQocFramework, nullptr);
    BkUniverse u(10, 10, nullptr);
    ASSERT_NE(gQocFramework, nullptr);
    EXPECT_DOUBLE_EQ(gQocFramework->mDefaultPadding, 0.002);
    QoReal distance = 0, cosine = 0;
    QocGetContactDegeneracyThreshold(&distance, &cosine);
    EXPECT_DOUBLE_EQ(distance, 0.002);
    // The threshold comes from a float constant. Widened to double, 0.99f is about 0.99000001, so
    // an exact comparison with 0.99 would fail.
    EXPECT_EQ(cosine, static_cast<double>(0.99f));
    EXPECT_TRUE(BkUniverse::getDefaultCollisionPairRequest()->getFaceNormalsFirst());
}

// --- contact logging ----------------------------------------------------------------------

TEST_F(BkUniverseTest, LoggingVariable)
{
    const struct {
        const char* value; // null: unset
    } cases[] = {{nullptr}, {""}, {"/nonexistent/brakan-logging.cfg"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        // The variable has to be in place before the universe is built, because the constructor is
        // what reads it. The unset case clears it explicitly, since an earlier row may have set
        // it.
        if (c.value)
            setenv("BRAKAN_BKCONTACT_LOGGING", c.value, 1);
        else
            unsetenv("BRAKAN_BKCONTACT_LOGGING");
        // A logger made from the variable is deleted with the universe (the sanitizer build
        // sees a leak otherwise); without a log file it is not valid.
        BkUniverse u(10, 10, nullptr);
        EXPECT_FALSE(u.isLoggingCollisionValid());
        // None of the rows adds an intersect subscriber, and the priority asked for comes back as
        // -1.
        EXPECT_EQ(u.getIntersectSubscriberPriority(BkUniverse::kResponsePart, BkUniverse::kResponsePart,
                                                   BkUniverse::kEventFirst, nullptr),
                  -1);
    }
}

// --- settings -----------------------------------------------------------------------------

TEST_F(BkUniverseTest, SettingsReadBack)
{
    BkUniverse u(10, 10, nullptr);
    const int processors = BkThreadGetCPUCount();
    // The rows share one universe and run from top to bottom, so they can't be reordered freely. A
    // row with an empty setter reads what earlier rows left behind, and the rows that refuse 0 and
    // -2 expect the processor count because no valid count has been set yet.
    const struct {
        const char* what;
        std::function<void()> set;
        std::function<long long()> get;
        long long expected;
    } cases[] = {
        {"cross-grouping depth -1 turns grouping off", [&] { u.setPartitionerCrossGroupingDepth(-1); },
         [&] { return u.getPartitionerCrossGroupingDepth(); }, -1},
        {"and it is off in the world", [] {},
         [&] { return (long long)QodWorldGetPartitionGroupingMode(u.getQodWorld()); }, kQodPartitionAutoGrouping},
        {"a depth turns it on again", [&] { u.setPartitionerCrossGroupingDepth(3); },
         [&] { return u.getPartitionerCrossGroupingDepth(); }, 3},
        {"solver count 0 keeps the old value", [&] { u.setMaxSimultaneousSolverCount(0); },
         [&] { return u.getMaxSimultaneousSolverCount(); }, processors},
        {"negative solver count likewise", [&] { u.setMaxSimultaneousSolverCount(-2); },
         [&] { return u.getMaxSimultaneousSolverCount(); }, processors},
        {"solver count 3", [&] { u.setMaxSimultaneousSolverCount(3); },
         [&] { return u.getMaxSimultaneousSolverCount(); }, 3},
        {"secondary size", [&] { u.setPartitionerMaxSecondarySize(77); },
         [&] { return u.getPartitionerMaxSecondarySize(); }, 77},
        {"splitting", [&] { u.setSolverPartitionSplitting(BkUniverse::kPartitionSplittingGroup); },
         [&] { return (long long)u.getSolverPartitionSplitting(); }, BkUniverse::kPartitionSplittingGroup},
        {"coupling iterations", [&] { u.setSolverMaxCouplingIteration(9); },
         [&] { return u.getSolverMaxCouplingIteration(); }, 9},
        {"coupling group", [&] { u.setGlobalCouplingSolverGroup(2); }, [&] { return u.getGlobalCouplingSolverGroup(); },
         2},
        {"auto sleep off", [&] { u.setAutoSleep(false); }, [&] { return (long long)u.getAutoSleep(); }, 0},
        {"threaded solve on", [&] { u.setDynamicsMultithreaded(true); },
         [&] { return (long long)u.getDynamicsMultithreaded(); }, 1},
        {"threaded solve off", [&] { u.setDynamicsMultithreaded(false); },
         [&] { return (long long)u.getDynamicsMultithreaded(); }, 0},
        {"no partition yet", [] {}, [&] { return u.getLastPartitionCount(); }, 0},
    };
    for (const auto& c : cases) {
        c.set();
        // The getters differ in type, so values are widened to long long to fit one table; the
        // text of the row identifies a failure.
        EXPECT_EQ(c.get(), c.expected) << c.what;
    }
}

TEST_F(BkUniverseTest, NewSolverGroupsAreCopiesOfGroupZero)
{
    BkUniverse u(10, 10, nullptr);
    ASSERT_EQ(u.getSolverParametersCount(), 1);
    // Group 0 changed first, so copies of the world's defaults would show.
    BkSolverParameters* g0 = u.getSolverParameters(0);
    // Both values are changed before any other group exists, because the copy is taken when a
    // group is made.
    g0->setConstraintIterativeSolverMaxIteration(77);
    g0->setConstraintLinearCompliance(1e-5);
    // Asking for group 3 fills the gap as well: groups 1, 2 and 3 are made in one call, and the
    // count goes from 1 to 4.
    BkSolverParameters* g3 = u.getSolverParameters(3);
    ASSERT_NE(g3, nullptr);
    EXPECT_EQ(u.getSolverParametersCount(), 4);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        BkSolverParameters* g = u.getSolverParameters(i);
        EXPECT_EQ(g->getConstraintIterativeSolverMaxIteration(), 77);
        EXPECT_DOUBLE_EQ(g->getConstraintLinearCompliance(), 1e-5);
    }
    EXPECT_EQ(u.getSolverParametersCount(), 4) << "fetching an existing group makes none";
    EXPECT_EQ(u.getSolverParameters(-1), nullptr);
}

TEST_F(BkUniverseTest, CriticalParametersOfTheLargestStiffnessUseCompliance0)
{
    BkUniverse u(10, 10, nullptr);
    const double h = BkFrame::instance()->getTimeStep();
    const double halfLife = 0.05;
    // Compliance is the reciprocal of stiffness, so 250 gives 0.004 and 1e6 gives 1e-6. DBL_MAX is
    // the exception: its reciprocal is about 5.6e-309, not zero, yet the expected compliance is
    // exactly 0.
    const struct {
        double stiffness, compliance;
    } cases[] = {{DBL_MAX, 0.0}, {1e6, 1e-6}, {250.0, 1.0 / 250.0}};
    for (const auto& c : cases) {
        // The expected values are computed on a copy of the world's parameters, so the reference
        // calculation leaves the universe under test unchanged.
        QodcConstraintParameters expected = u.getQodWorld()->params.bcl_params;
        QodcSetCriticalConstraintParameters(&expected, c.compliance, c.compliance, h, halfLife);
        EXPECT_DOUBLE_EQ(u.getCriticalDamping(c.stiffness, halfLife), expected.linear_damping) << c.stiffness;
        EXPECT_DOUBLE_EQ(u.getCriticalLoss(c.stiffness, halfLife), expected.linear_kinetic_loss) << c.stiffness;
    }
}

TEST_F(BkUniverseTest, CriticalParametersOfAGroup)
{
    BkUniverse u(10, 10, nullptr);
    // Fetching group 1 creates it, and this must happen before the critical parameters are set: a
    // group that does not exist has nothing to receive them.
    BkSolverParameters* g = u.getSolverParameters(1);
    g->setConstraintLinearCompliance(1e-4);
    g->setConstraintAngularCompliance(1e-3);
    const double halfLife = 0.1;
    // The copy is taken after both compliances are set and before the universe changes the
    // damping, so expected and actual start from the same parameters. The time step has to be the
    // frame's, since the universe's call is given only a half-life.
    QodcConstraintParameters expected = g->getGrouping()->bcl_params;
    QodcSetCriticalConstraintParameters(&expected, 1e-4, 1e-3, BkFrame::instance()->getTimeStep(), halfLife);
    u.setCriticalConstraintParameters(1, halfLife);
    EXPECT_DOUBLE_EQ(g->getConstraintLinearDamping(), expected.linear_damping);
    EXPECT_DOUBLE_EQ(g->getConstraintAngularDamping(), expected.angular_damping);
    EXPECT_DOUBLE_EQ(g->getConstraintLinearKineticLoss(), expected.linear_kinetic_loss);
    u.setCriticalConstraintParameters(-1, halfLife); // no group: nothing
}

TEST_F(BkUniverseTest, MaterialTableDump)
{
    BkUniverse u(10, 10, nullptr);
    const std::string path = testing::TempDir() + "brakan_universe_materials.txt";
    u.dumpMaterialPropertyTable(path.c_str());
    FILE* f = fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char line[256] = {};
    ASSERT_NE(fgets(line, sizeof line, f), nullptr);
    // The file is closed and removed before the text is compared, so a mismatch leaves no file
    // behind.
    fclose(f);
    remove(path.c_str());
    // fgets keeps the line ending, which is why the expected text includes the newline.
    EXPECT_STREQ(line, "====== Beginning the material table ========= \n");
}

TEST_F(BkUniverseTest, SetMaterialTable)
{
    MessageCapture messages;
    // Created outside the inner block so that it outlives the universe, whose destruction is part
    // of what is tested.
    BkMaterialTable* host = new BkMaterialTable();
    {
        BkUniverse u(10, 10, nullptr);
        BkMaterialTable* own = u.getMaterialTable();
        // The same table again changes nothing: deleting it first would leave it freed.
        u.setMaterialTable(own);
        EXPECT_EQ(u.getMaterialTable(), own);
        EXPECT_EQ(u.getBridge()->getMaterialTable(), own);
        EXPECT_NE(own->getDefaultMaterial(), nullptr);

        // Null is refused: every contact-material lookup reads through the table.
        u.setMaterialTable(nullptr);
        // After the refusal the old table is still in place, so lookups keep working and the
        // universe still owns it.
        EXPECT_EQ(u.getMaterialTable(), own);
        ASSERT_EQ(messages.warnings.size(), 1u);
        EXPECT_EQ(messages.warnings[0].text, "BkUniverse::setMaterialTable: a null material table is refused.\n");

        u.setMaterialTable(host); // deletes the owned table (the sanitizer build checks it)
        EXPECT_EQ(u.getMaterialTable(), host);
        // The bridge holds its own pointer to the table. Were it not updated with the universe's,
        // it would go on using the table just deleted.
        EXPECT_EQ(u.getBridge()->getMaterialTable(), host);
        u.setMaterialTable(host);
        EXPECT_EQ(u.getMaterialTable(), host);
    }
    EXPECT_NE(host->getDefaultMaterial(), nullptr);
    delete host;
}

// --- fluids -------------------------------------------------------------------------------

TEST_F(BkUniverseTest, FluidUpdaterIsMadeOnceAndSubscribed)
{
    BkUniverse u(10, 10, nullptr);
    // Nothing is subscribed until the updater is first asked for, so a universe without fluids
    // carries no update subscriber.
    EXPECT_EQ(u.getUpdateSubscriberCount(), 0);
    BkFluidInteractionUniverseUpdate* updater = u.fluidInteractionStepper();
    ASSERT_NE(updater, nullptr);
    EXPECT_EQ(u.fluidInteractionStepper(), updater);
    // The const overload gives the same object as the other one; neither makes a second updater
    // nor subscribes it again, as the count of 1 below shows.
    EXPECT_EQ(static_cast<const BkUniverse&>(u).fluidInteractionStepper(), updater);
    EXPECT_EQ(u.getUpdateSubscriberCount(), 1);
    EXPECT_TRUE(u.containsUpdateSubscriber(updater));
    EXPECT_TRUE(u.getFluidInteractionMultithreaded());
    u.setFluidInteractionMultithreaded(false);
    // The switch on the universe is passed on to the updater, so reading the updater directly
    // shows that the two do not hold separate flags.
    EXPECT_FALSE(updater->getMultiThreaded());
}

TEST_F(BkUniverseTest, AFluidStateBelongsToOneUniverse)
{
    MessageCapture messages;
    BkUniverse a(10, 10, nullptr);
    BkUniverse b(10, 10, nullptr);
    BkFluidState* s = new FlatFluid(1000);
    a.addFluidState(s);
    EXPECT_EQ(s->getUniverse(), &a);
    EXPECT_TRUE(messages.infos.empty());

    // Adding the state to a second universe moves it: it leaves the first one's list, and an info
    // message says so. Without the removal both universes would list the same object.
    b.addFluidState(s);
    ASSERT_EQ(messages.infos.size(), 1u);
    EXPECT_EQ(messages.infos[0].text, "BkUniverse::AddFluidState: A fluid state can only be in one universe at a "
                                      "time. fs was removed from other universe.\n");
    EXPECT_EQ(s->getUniverse(), &b);
    EXPECT_EQ(a.getFluidStateCount(), 0);
    ASSERT_EQ(b.getFluidStateCount(), 1);
    EXPECT_EQ(b.getFluidState(0), s);

    // Adding it again where it already is does nothing: the list does not grow, and no second
    // message appears.
    b.addFluidState(s);
    EXPECT_EQ(messages.infos.size(), 1u);
    EXPECT_EQ(b.getFluidStateCount(), 1);

    // Removal answers false for a state the universe does not list, and for null, and b's list is
    // not affected by the call on a.
    EXPECT_FALSE(a.removeFluidState(s));
    EXPECT_FALSE(a.removeFluidState(nullptr));
    a.addFluidState(nullptr);
    EXPECT_EQ(a.getFluidStateCount(), 0);
    // Either side of the valid range gives null, so a caller can't tell a negative index from one
    // past the end.
    EXPECT_EQ(b.getFluidState(1), nullptr);
    EXPECT_EQ(b.getFluidState(-1), nullptr);
    // b's updater deletes the state it still lists.
}

TEST_F(BkUniverseTest, FluidStatesKeepDecreasingDensity)
{
    BkUniverse u(10, 10, nullptr);
    BkFluidState* water = new FlatFluid(1000);
    BkFluidState* air = new FlatFluid(1.2);
    BkFluidState* mercury = new FlatFluid(13500);
    BkFluidState* water2 = new FlatFluid(1000);
    // The list is sorted as states arrive. Water and air go in as they come, mercury at 13500
    // moves to the front, and water2 at 1000 lands ahead of the equal water. Among equal densities
    // the newest therefore comes first.
    for (BkFluidState* s : {water, air, mercury, water2})
        u.addFluidState(s);
    const BkFluidState* expected[] = {mercury, water2, water, air};
    ASSERT_EQ(u.getFluidStateCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(u.getFluidState(i), expected[i]) << i;

    // Removal clears the state's universe and hands ownership back, so the test has to delete it;
    // the three left in the list are not deleted here.
    EXPECT_TRUE(u.removeFluidState(water));
    EXPECT_EQ(water->getUniverse(), nullptr);
    EXPECT_EQ(u.getFluidStateCount(), 3);
    delete water; // no longer the updater's
}
