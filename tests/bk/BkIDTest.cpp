/*
 * Checks the checksum function and two kinds of identifier made from names. A BkID takes its
 * number from the checksum of its name, while a BkSequentialID takes the next free number when a
 * name is first used and finds it again later. Both keep registries that outlive a single test, so
 * the tests use names of their own and count from the state they find. Warnings and fatal messages
 * are collected by MessageCapture and then compared.
 */
#include "Bk/BkCRC32.h"
#include "Bk/BkID.h"
#include "Bk/BkSequentialID.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

using namespace Bk;

TEST(BkCRC32, StandardCheckValueAndContinuation)
{
    // The function returns a signed int and this value has its top bit set, hence the cast before
    // comparing.
    EXPECT_EQ(static_cast<uint32_t>(calculateCRC32("123456789", 9, 0)), 0xCBF43926u);
    // A checksum continued over the second half equals the one over the whole.
    const int firstHalf = calculateCRC32("1234", 4, 0);
    EXPECT_EQ(calculateCRC32("56789", 5, firstHalf), calculateCRC32("123456789", 9, 0));
    // With a zero or negative length no byte is read and the starting value comes back unchanged.
    EXPECT_EQ(calculateCRC32("", 0, 12345), 12345);
    EXPECT_EQ(calculateCRC32("abc", -1, 77), 77);
}

TEST(BkID, NumbersAreTheNamesChecksums)
{
    const BkID empty("");
    // The empty name is a special case: the checksum of no bytes started from 0 would be 0, not
    // -1.
    EXPECT_EQ(empty.getNumber(), -1);
    EXPECT_TRUE(empty == BkID::INVALID);
    EXPECT_EQ(BkID(std::string("123456789")).getNumber(), calculateCRC32("123456789", 9, 0));
    const BkID numbered(42);
    EXPECT_STREQ(numbered.getString(), "Unknown");
    EXPECT_EQ(numbered.getNumber(), 42);
}

TEST(BkID, RegistryRefusesTwiceAndForgetsAfterUnregister)
{
    MessageCapture capture;
    const BkID id("BkIDTest.registry");
    EXPECT_TRUE(BkID::registerID(id));
    EXPECT_FALSE(BkID::registerID(id));
    // One warning after two calls shows that the first registration was silent.
    ASSERT_EQ(capture.warnings.size(), 1u);
    EXPECT_EQ(capture.warnings[0].text,
              "BkID BkIDTest.registry is already registered. The application make not work correctly.\n");
    EXPECT_TRUE(BkID::isRegistered(id));
    EXPECT_STREQ(BkID::getIDName(id.getNumber()), "BkIDTest.registry");

    // A second entry makes sure that the loop below compares at least one pair. The array is
    // ordered by number, and the strict comparison also rules out duplicates.
    BkID::registerID(BkID("BkIDTest.other"));
    const BkArray<BkID>& ids = BkID::getRegisteredIDArray();
    for (size_t i = 1; i < ids.size(); ++i) {
        EXPECT_LT(ids[i - 1].getNumber(), ids[i].getNumber());
    }

    BkID::unregisterID(id);
    EXPECT_FALSE(BkID::isRegistered(id));
    EXPECT_STREQ(BkID::getIDName(id.getNumber()), "Unknown ID");
    BkID::unregisterID(BkID("BkIDTest.other"));
}

TEST(BkSequentialID, IdsAreDenseInOrderOfFirstUse)
{
    typedef BkSequentialIDGenerator<BkSequentialID> Generator;
    // Other tests may already have used up numbers, so the expected ones are relative to this
    // count.
    const int start = Generator::getIDCount();
    const BkSequentialID first("BkSequentialIDTest.first");
    const BkSequentialID second("BkSequentialIDTest.second");
    const BkSequentialID firstAgain("BkSequentialIDTest.first");
    EXPECT_EQ(static_cast<int>(first), start);
    EXPECT_EQ(static_cast<int>(second), start + 1);
    EXPECT_EQ(static_cast<int>(firstAgain), start);
    EXPECT_EQ(Generator::getIDCount(), start + 2);
    EXPECT_STREQ(second.asString(), "BkSequentialIDTest.second");
    EXPECT_TRUE(Generator::exist("BkSequentialIDTest.first"));
    EXPECT_FALSE(Generator::exist("BkSequentialIDTest.never"));

    EXPECT_EQ(static_cast<int>(BkSequentialID("")), 0);
    EXPECT_EQ(static_cast<int>(BkSequentialID(nullptr)), 0);
    EXPECT_EQ(static_cast<int>(BkSequentialID()), 0);
    EXPECT_STREQ(Generator::getName(0), "");
}

TEST(BkSequentialID, UnknownIdsWarnAndCreateMisuseIsAnAssertion)
{
    typedef BkSequentialIDGenerator<BkSequentialID> Generator;
    MessageCapture capture;
    EXPECT_STREQ(Generator::getName(-1), "Unknown ID");
    // Known numbers run from 0 to the count less one, so the count itself is the first unknown
    // one.
    EXPECT_STREQ(Generator::getName(Generator::getIDCount()), "Unknown ID");
    ASSERT_EQ(capture.warnings.size(), 2u);
    EXPECT_EQ(capture.warnings[0].text, "Cannot get the name from an unknown ID (-1).\n");

    const BkSequentialID existing("BkSequentialIDTest.assert");
    const int count = Generator::getIDCount();
    // Called directly, create reports a name in use as fatal but still returns its number. A null
    // name gives 0, and neither call adds an entry.
    EXPECT_EQ(Generator::create("BkSequentialIDTest.assert"), static_cast<int>(existing));
    EXPECT_EQ(Generator::create(nullptr), 0);
    EXPECT_EQ(Generator::getIDCount(), count);
    ASSERT_EQ(capture.fatals.size(), 2u);
    EXPECT_NE(capture.fatals[0].text.find(
                  "Cannot create a sequential ID 'BkSequentialIDTest.assert'. The name is already in use.\n"),
              std::string::npos);
    EXPECT_NE(capture.fatals[1].text.find("Trying to create a sequential ID with a NULL name.\n"), std::string::npos);
}
