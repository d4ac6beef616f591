/*
 * Checks BkEnum, an integer value tied to an enumeration type, with and without a reflection
 * accessor that translates between types, values and texts. The accessor is installed globally, so
 * the fixture lends its own and withdraws it after each test. Warnings are captured to tell a
 * refused change from an accepted one.
 */
#include "Bk/BkEnum.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace Bk;

namespace {

// The gap between 1 and 5 leaves values such as 3 that fit the integer but name no enumerator.
enum Fruit { kApple = 0, kPear = 1, kPlum = 5 };
enum Shade { kDark = 0, kLight = 1 };

// Knows two enumerations, as a host's reflection system would.
class TestAccessor : public BkEnum::ReflectionAccessor {
public:
    // Compares addresses, so a null type simply answers false. The methods below dereference the
    // type and need a real one.
    bool isEnum(const std::type_info* type) override { return type == &typeid(Fruit) || type == &typeid(Shade); }
    std::string getTypeId(const std::type_info* type) override { return *type == typeid(Fruit) ? "Fruit" : "Shade"; }
    const std::type_info* getType(const std::string& id) override
    {
        // An unknown id gives null, which tells the caller that no such type exists.
        return id == "Fruit" ? &typeid(Fruit) : id == "Shade" ? &typeid(Shade) : nullptr;
    }
    std::string getValueString(const std::type_info* type, int value) override
    {
        for (const auto& e : table(type)) {
            if (e.second == value) {
                return e.first;
            }
        }
        // An empty text means that no enumerator has this value, as for 3 in Fruit.
        return std::string();
    }
    int getValue(const std::type_info* type, const std::string& text) override
    {
        const std::map<std::string, int>& t = table(type);
        const auto it = t.find(text);
        // Neither table holds -1, so it can mark an unknown text.
        return it == t.end() ? -1 : it->second;
    }

private:
    const std::map<std::string, int>& table(const std::type_info* type)
    {
        static const std::map<std::string, int> fruit = {{"apple", 0}, {"pear", 1}, {"plum", 5}};
        static const std::map<std::string, int> shade = {{"dark", 0}, {"light", 1}};
        // Any type other than Fruit reads the Shade table, so a third enumeration needs its own
        // case here.
        return *type == typeid(Fruit) ? fruit : shade;
    }
};

class BkEnumTest : public ::testing::Test {
protected:
    // The accessor is a member of the fixture, so the global pointer must be cleared before the
    // fixture dies.
    void TearDown() override { BkEnum::setReflectionAccessor(nullptr); }
    void install() { BkEnum::setReflectionAccessor(&mAccessor); }
    TestAccessor mAccessor;
};

} // namespace

TEST_F(BkEnumTest, WithoutAccessorItIsAPlainInteger)
{
    MessageCapture capture;
    BkEnum e(kPear);
    // With no accessor there is nothing to check 7 against, so it is stored although Fruit lacks
    // it.
    EXPECT_TRUE(e.setValue(7));
    EXPECT_EQ(e.getValue(), 7);
    EXPECT_TRUE(e.toString().empty());
    EXPECT_FALSE(e.fromString("apple"));
    EXPECT_TRUE(capture.warnings.empty());
}

TEST_F(BkEnumTest, AccessorConvertsAndRefusesUnknownValues)
{
    install();
    MessageCapture capture;
    BkEnum e(kPear);
    EXPECT_EQ(e.toString(), "pear");
    EXPECT_EQ(e.getTypeString(), "Fruit");
    EXPECT_TRUE(e.fromString("plum"));
    EXPECT_EQ(static_cast<int>(e), 5);

    EXPECT_FALSE(e.fromString("cherry"));
    EXPECT_EQ(e.getValue(), 5);
    ASSERT_EQ(capture.warnings.size(), 1u);
    // rfind with position 0 matches only at the start, so the rest of the message, after the
    // prefix, stays unchecked.
    EXPECT_EQ(capture.warnings[0].text.rfind("BkEnum::fromString: Not found value cherry for enumeration ", 0), 0u);

    EXPECT_TRUE(e.setValue(3)); // not an enumerator: refused but reported as done
    EXPECT_EQ(e.getValue(), 5);
    // The refusal of 3 shows only in this second warning and in the unchanged 5.
    EXPECT_EQ(capture.warnings.size(), 2u);
    EXPECT_TRUE(e.setValue(0));
    EXPECT_EQ(e.toString(), "apple");
}

TEST_F(BkEnumTest, TextsAreResolvedOnceTheAccessorIsInstalled)
{
    // No accessor is installed yet, so the two texts are kept and the type stays null until one
    // can resolve them to Fruit and 5.
    BkEnum e("Fruit", "plum");
    EXPECT_EQ(e.getType(), nullptr);
    install();
    EXPECT_EQ(e.getValue(), 5);
    EXPECT_TRUE(*e.getType() == typeid(Fruit));
}

TEST_F(BkEnumTest, AssignmentKeepsTypesApart)
{
    install();
    MessageCapture capture;
    BkEnum fruit(kPear);
    const BkEnum shade(kLight);
    fruit = shade;
    ASSERT_EQ(capture.warnings.size(), 1u);
    EXPECT_EQ(capture.warnings[0].text, "BkEnum::operator=(): Cannot assign a BkEnum of different type.");
    EXPECT_EQ(fruit.getValue(), kPear);

    // An untyped value carrying a text takes the value this enum's type gives the text.
    BkEnum untyped("", "plum");
    fruit = untyped;
    EXPECT_TRUE(*fruit.getType() == typeid(Fruit));
    EXPECT_EQ(fruit.getValue(), kPlum);

    // A default-made enum has no type to defend, so it takes over both type and value, where the
    // typed one above refused.
    BkEnum blank;
    blank = shade;
    EXPECT_TRUE(*blank.getType() == typeid(Shade));
    EXPECT_EQ(blank.toString(), "light");
}
