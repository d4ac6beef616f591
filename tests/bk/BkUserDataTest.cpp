/*
 * Checks a named entry that holds one value of one kind at a time, and the container that keeps
 * such entries ordered by name. A table drives entries of many kinds through the boolean, integer,
 * double and text conversions, which give an answer whatever the kind. The typed getters do not
 * convert: for another kind than the stored one they give an empty or default value. The container
 * tests build on the entries' names, which decide order, replacement and equality.
 */
#include "Bk/BkUserData.h"
#include "Bk/BkUserDataContainer.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string>

using namespace Bk;

namespace {
// Built from pointer and length, so a zero byte inside the text would not cut the comparison
// short.
std::string text(const BkStdString& s) { return std::string(s.data(), s.size()); }

// Entries only store the address of a part; any address stands for one here.
int sPartStandIn;
// No BkPart lives at this address, so the pointer may be compared and printed but not
// dereferenced.
BkPart* const kPart = reinterpret_cast<BkPart*>(&sPartStandIn);
} // namespace

TEST(BkUserData, ConversionsByKind)
{
    // Reals are cut toward zero, so -2.7 gives -2, and 0.1 gives integer 0 while its boolean is
    // still true. Reals print with six significant digits, vector components with seventeen: 0.1
    // becomes 0.10000000000000001 there.
    struct Case {
        BkUserData entry;
        bool asBoolean;
        int asInteger;
        double asDouble;
        std::string asString;
    } cases[] = {
        {BkUserData("none"), false, 0, 0.0, ""},
        {BkUserData("b", true), true, 1, 1.0, "true"},
        {BkUserData("b", false), false, 0, 0.0, "false"},
        // Text is read as a number from its start; a boolean is read as an integer.
        {BkUserData("s", "true"), false, 0, 0.0, "true"},
        {BkUserData("s", " 7"), true, 7, 7.0, " 7"},
        {BkUserData("s", ""), false, 0, 0.0, ""},
        {BkUserData("s", "12abc"), true, 12, 12.0, "12abc"},
        {BkUserData("s", "abc"), false, 0, 0.0, "abc"},
        {BkUserData("s", "2.5x"), true, 2, 2.5, "2.5x"},
        {BkUserData("i", -42), true, -42, -42.0, "-42"},
        {BkUserData("r", -2.7), true, -2, -2.7, "-2.7"},
        {BkUserData("r", 2.0), true, 2, 2.0, "2"},
        {BkUserData("r", 1234567.0), true, 1234567, 1234567.0, "1.23457e+06"},
        {BkUserData("r", 0.1), true, 0, 0.1, "0.1"},
        {BkUserData("r", NAN), true, 0, NAN, "nan"},
        {BkUserData("v", BkVector3(1, 0.5, -2)), false, 0, 0.0, "BkVector3(1 0.5 -2)"},
        {BkUserData("v", BkVector3(0.1, 0, 0)), false, 0, 0.0, "BkVector3(0.10000000000000001 0 0)"},
        {BkUserData("t", BkTransform()), false, 0, 0.0, "BkTransform(1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1)"},
        {BkUserData("q", BkQuaternion(0.5, 0.5, 0.5, 0.5)), false, 0, 0.0, "BkQuaternion(...)"},
        {BkUserData("p", static_cast<BkBase*>(nullptr)), false, 0, 0.0, "(BkBase *)0"},
    };
    for (const Case& c : cases) {
        // Rows share names such as "b" and "s", so the messages add the expected text to tell them
        // apart.
        const std::string name = text(c.entry.getName());
        EXPECT_EQ(c.entry.asBoolean(), c.asBoolean) << name << " " << c.asString;
        EXPECT_EQ(c.entry.asInteger(), c.asInteger) << name << " " << c.asString;
        // NaN is unequal to itself, so an equality check could not pass for that row.
        if (isnan(c.asDouble)) {
            EXPECT_TRUE(isnan(c.entry.asDouble()));
        } else {
            EXPECT_DOUBLE_EQ(c.entry.asDouble(), c.asDouble) << name << " " << c.asString;
        }
        EXPECT_EQ(text(c.entry.asString()), c.asString) << name;
    }

    const BkUserData pointer("p", kPart);
    EXPECT_TRUE(pointer.asBoolean());
    // The address differs between runs, so the expected text has to be built here.
    char expected[64];
    snprintf(expected, sizeof expected, "(BkPart *)%p", static_cast<void*>(kPart));
    EXPECT_EQ(text(pointer.asString()), expected);
}

TEST(BkUserData, TransformTextHasFifteenDigitsInRowOrder)
{
    BkTransform t;
    // Element (3, 0) is printed at index 3 * 4 + 0 = 12 and element (0, 1) at index 1, which tells
    // row order from column order.
    t(3, 0) = 0.1;
    t(0, 1) = 2.0 / 3.0;
    EXPECT_EQ(text(BkUserData("t", t).asString()), "BkTransform(1 0.666666666666667 0 0 0 1 0 0 0 0 1 0 0.1 0 0 1)");
}

TEST(BkUserData, GettersAnswerOnlyForTheirKindAndSettersSwitchIt)
{
    BkUserData entry("e", kPart);
    EXPECT_EQ(entry.getType(), BkUserData::PointerBkPart);
    // A part pointer is not handed out as a void pointer, although it would convert.
    EXPECT_EQ(entry.getPointerVoid(), nullptr);
    EXPECT_EQ(entry.getPointerBkPart(), kPart);

    entry.setValueString("hello");
    entry.setValueInteger(5);
    // The integer has displaced "hello": the string getter is empty, while the conversion gives
    // "5".
    EXPECT_TRUE(text(entry.getValueString()).empty());
    EXPECT_EQ(text(entry.asString()), "5");
    EXPECT_EQ(entry.getValue<int>(), 5);
    // Gives 0.0 and not 5.0, because an integer is stored and no conversion takes place.
    EXPECT_EQ(entry.getValue<double>(), 0.0);
    entry.setValueString("again");
    EXPECT_EQ(text(entry.getValue<BkStdString>()), "again");
    EXPECT_EQ(entry.getValueInteger(), 0);

    entry.setValueReal(0.25);
    EXPECT_FLOAT_EQ(entry.getValue<float>(), 0.25f);
    EXPECT_TRUE(entry.getValueBkTransform() == BkTransform::kIdentity);
    EXPECT_TRUE(entry.getValueBkQuaternion() == BkQuaternion());

    entry.clearValue();
    EXPECT_EQ(entry.getType(), BkUserData::None);
    EXPECT_FALSE(entry.hasValue());
    EXPECT_EQ(text(entry.getName()), "e");
}

TEST(BkUserDataContainer, OneEntryPerNameInByteOrder)
{
    BkUserDataContainer container;
    // Added out of order on purpose. Upper case sorts before lower case in byte order, and "a"
    // comes before the longer "ab".
    for (const char* name : {"b", "ab", "a", "A"}) {
        container.setData(BkUserData(name, 1));
    }
    // The fifth call reuses a name, so the size stays 4 and the entry changes from integer to
    // string.
    container.setData(BkUserData("a", "replaced"));
    std::string order;
    for (const BkUserData& e : container.getData()) {
        order += text(e.getName()) + " ";
    }
    EXPECT_EQ(order, "A a ab b ");
    EXPECT_EQ(container.getData().size(), 4u);
    EXPECT_EQ(container.getData("a").getType(), BkUserData::ValueString);
    // Equality looks at the name alone: kind and value differ here.
    EXPECT_TRUE(BkUserData("x", 1) == BkUserData("x", 2.0));

    // A failed lookup still gives an entry that can be read, with an empty name and no value.
    const BkUserData& missing = container.getValue("missing");
    EXPECT_TRUE(missing.getName().empty());
    EXPECT_FALSE(missing.hasValue());
    EXPECT_FALSE(container.hasData("B"));

    // The copy has its own entries, so removing "a" from the source must not reach it.
    BkUserDataContainer copy(container);
    container.removeData("a");
    container.removeData("absent");
    EXPECT_FALSE(container.hasData("a"));
    EXPECT_TRUE(copy.hasData("a"));
    copy.clear();
    EXPECT_TRUE(copy.getData().empty());
}
