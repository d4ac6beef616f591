/*
 * Tests the life of the global framework and the registry of geometry types it owns. The fixture
 * starts the framework, so a test begins with one reference and no registered types, then
 * registers test boxes under chosen ids and queries them. Ids index fixed tables of 36 entries,
 * which are freed when the last reference goes or QocTerm is called. Misuse that ends the process
 * is run in a child process, so it leaves the test's own framework intact.
 */
#include "QocTestTypes.h"

#include "QocError.h"
#include "QocFramework.h"
#include "QocGeometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qoctest;

namespace {

// EXPECT_EXIT reads this as a regular expression, hence the escaped dots and brackets.
const char* const kRegisterFailure = "Qoc: Failed to register new geometry type\\. Ensure sufficient number of "
                                     "geometries in QocInit\\(\\)\\. in QocGeometryRegisterType\\.\n";

class QocFrameworkRegistry : public FrameworkTest {};

TEST_F(QocFrameworkRegistry, DefaultInitTwiceKeepsTheFirstFramework)
{
    // The fixture has already started the framework, so the QocDefaultInit call below is the
    // second one. It must add no reference: the count stays 1 and one unref would still stop the
    // framework.
    QocFramework* first = gQocFramework;
    ASSERT_NE(first, nullptr);
    QocDefaultInit();
    EXPECT_EQ(gQocFramework, first);
    EXPECT_EQ(first->refCount, 1);
    EXPECT_EQ(QocFrameGetRef(), 1);
    // The default is a float widened to double, which is not equal to the double 0.005, so the
    // exact comparison needs the same conversion.
    EXPECT_EQ(first->mDefaultPadding, static_cast<double>(0.005f));
    EXPECT_EQ(QocGeometryGetRegisteredTypeMaxId(), 36);
    EXPECT_EQ(QocGeometryGetRegisteredTypeCount(), 0);
    EXPECT_EQ(gQocInteractionTable.size, 36);
}

TEST_F(QocFrameworkRegistry, ReferenceCountStopsTheFrameworkAtZero)
{
    EXPECT_EQ(QocFrameRef(), 2);
    EXPECT_EQ(QocFrameUnref(), 1);
    EXPECT_NE(gQocFramework, nullptr);
    EXPECT_EQ(QocFrameUnref(), 0);
    EXPECT_EQ(gQocFramework, nullptr);
    EXPECT_EQ(QocFrameGetRef(), 0);
    EXPECT_EQ(QocGeometryGetRegisteredTypeMaxId(), 0);
    QocTerm(); // stopping a stopped framework does nothing
    EXPECT_EQ(gQocFramework, nullptr);
}

TEST_F(QocFrameworkRegistry, RegistrationStartsAStoppedFramework)
{
    QocTerm();
    // The count is the highest registered id plus one, not the number of types: id 4 alone gives
    // 5.
    EXPECT_EQ(registerTestBox(4), 4);
    ASSERT_NE(gQocFramework, nullptr);
    EXPECT_EQ(QocGeometryGetRegisteredTypeMaxId(), 36);
    EXPECT_EQ(QocGeometryGetRegisteredTypeCount(), 5);
}

TEST_F(QocFrameworkRegistry, HighestIdFitsAndNamesComeFromTheRegistry)
{
    EXPECT_EQ(registerTestBox(35, "Last"), 35);
    EXPECT_EQ(QocGeometryGetRegisteredTypeCount(), 36);
    EXPECT_EQ(registerTestBox(3, "Third"), 3);
    EXPECT_EQ(QocGeometryGetRegisteredTypeCount(), 36); // a lower id does not shrink the count
    EXPECT_TRUE(QocGeometryTypeIdIsValid(35));
    // Being below the count is not enough to be valid. Id 34 lies under the count of 36, but
    // nothing was registered in its slot.
    EXPECT_FALSE(QocGeometryTypeIdIsValid(34));
    EXPECT_STREQ(QocGeometryGetTypeNameFromId(35), "Last");
    EXPECT_STREQ(QocGeometryGetTypeNameFromId(3), "Third");
    for (int id : {-1, 34, 36, 1000})
        EXPECT_STREQ(QocGeometryGetTypeNameFromId(id), "UnknownGeometryType") << id;

    TestBox b = makeBox(35, 1, 1, 1);
    EXPECT_TRUE(QocGeometryIsValid(&b.header));
    EXPECT_STREQ(QocGeometryGetTypeName(&b.header), "Last");
    EXPECT_FALSE(QocGeometryIsValid(nullptr));
    EXPECT_EQ(b.header.mSkin, 0.0);

    QocGeometryResetTypes();
    EXPECT_EQ(QocGeometryGetRegisteredTypeCount(), 0);
    EXPECT_TRUE(QocGeometryTypeIdIsValid(35)); // the tables are kept
}

TEST_F(QocFrameworkRegistry, IdsOutsideTheTablesEndTheProcess)
{
    // -1 would index before the tables as 36 would index past them.
    for (int id : {36, -1, -30000})
        EXPECT_EXIT(registerTestBox(id), testing::ExitedWithCode(1), kRegisterFailure) << id;
}

TEST_F(QocFrameworkRegistry, DispatchOnAnUnregisteredTypeIsReportedNotCalled)
{
    // The box carries type id 9 without that type being registered, so the lookup finds no
    // function to call and must report the id.
    TestBox b = makeBox(9, 1, 1, 1);
    QoVector3 c;
    QoReal r;
    EXPECT_EXIT(QocGeometryGetBSphere(&b.header, c, &r), testing::ExitedWithCode(1),
                "Qoc: Invalid QocGeometryID\\. \\(type 9\\) in QocGeometryGetBSphere\\.");
    QocGeometryDestroy(nullptr); // allowed, does nothing
}

TEST_F(QocFrameworkRegistry, OnlySphereBoxCylinderAndCapsuleArePrimitives)
{
    for (int id = 0; id < kQocGeometryTypeIdCount; ++id) {
        const bool expected = id == kQocGeometrySphere || id == kQocGeometryBox || id == kQocGeometryCylinder ||
                              id == kQocGeometryCapsule;
        EXPECT_EQ(QocGeometryIdIsAPrimitive((QoI16)id), expected ? 1 : 0) << id;
    }
    EXPECT_FALSE(QocGeometryTypeIsRegistered(-1));
    EXPECT_TRUE(QocGeometryTypeIsRegistered(0));
}

std::vector<std::string> sActions;
int sCapacitySeenByAction = -1;
void actionA() { sActions.push_back("A"); }
void actionB()
{
    // B was registered last and so runs first. If it already sees a capacity of 0, the tables were
    // freed before any action ran, and a term action must not use the registry.
    sActions.push_back("B");
    sCapacitySeenByAction = gQocGeometry_vTableCapacity;
}

TEST_F(QocFrameworkRegistry, TermActionsRunInReverseOrderAfterTheRegistryIsFreed)
{
    // The record is a global that outlives a test, so it is emptied before use.
    sActions.clear();
    QocRegisterTermAction(actionA);
    QocRegisterTermAction(actionB);
    EXPECT_TRUE(sActions.empty());
    QocTerm();
    EXPECT_EQ(sActions, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(sCapacitySeenByAction, 0);
    EXPECT_EQ(gQocFramework, nullptr);
}

QoI16 skewedMass(QocGeometryID, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume)
{
    // The matrix is deliberately lopsided, and 7 is an arbitrary return value that shows the
    // callback's result is passed through.
    setIdentity(relTM);
    const QoReal I[3][3] = {{5, 1, 4}, {3, 6, 0}, {2, 2, 7}};
    memcpy(inertia, I, sizeof I);
    *volume = 1.0;
    return 7;
}

TEST_F(QocFrameworkRegistry, MassPropertiesAreMadeSymmetric)
{
    QocGeometryRegisterType(20, "Skewed", testBoxDestroy, testBoxAABB, testBoxXYAABB, testBoxBSphere,
                            testBoxMaximumPoint, skewedMass, testBoxPointInVolume);
    TestBox b = makeBox(20, 1, 1, 1);
    QoMatrix4 rel;
    QoReal inertia[3][3], volume;
    EXPECT_EQ(QocGeometryGetMassProperties(&b.header, rel, inertia, &volume), 7);
    // Each pair of mirrored entries becomes its mean: (1 + 3) / 2 = 2, (4 + 2) / 2 = 3 and (0 + 2)
    // / 2 = 1. The diagonal stays as it was.
    const QoReal expected[3][3] = {{5, 2, 3}, {2, 6, 1}, {3, 1, 7}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(inertia[i][j], expected[i][j]) << i << j;
}

TEST(QocGeometryBounds, ResetAndConvert)
{
    // Bounds are stored as low and high per axis, so x is (1, 2), y is (3, 4) and z is (5, 6).
    // Conversion gathers the lows 1, 3, 5 and the highs 2, 4, 6. No framework is needed for this.
    QoReal bounds[6] = {1, 2, 3, 4, 5, 6};
    QoReal lo[3], hi[3];
    QocConvertBounds(bounds, lo, hi);
    EXPECT_EQ(lo[0], 1);
    EXPECT_EQ(lo[1], 3);
    EXPECT_EQ(lo[2], 5);
    EXPECT_EQ(hi[0], 2);
    EXPECT_EQ(hi[1], 4);
    EXPECT_EQ(hi[2], 6);
    QocGeometryResetMBounds(bounds);
    for (QoReal b : bounds)
        EXPECT_EQ(b, 0.0);
}

} // namespace
