#include "VersionProperties.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Declared at load, like the library's own entries, from this program's translation unit.
const VersionPropertyDeclaration sTestEntry("Test Program", "declared at load");

// The record as the print writes it, given the entries in byte order of their names.
std::string printed(const std::initializer_list<std::pair<std::string, std::string>>& entries)
{
    std::string text = "Version properties:\n";
    for (const auto& entry : entries) {
        text += " - " + entry.first + ": " + entry.second + "\n";
    }
    return text;
}

std::string print()
{
    std::ostringstream out;
    VersionPropertiesPrint(out);
    return out.str();
}

} // namespace

TEST(VersionProperties, TheLibraryDeclaresItsVersionAtLoad)
{
    struct Case {
        const char* name;
        const char* value;
    } cases[] = {
        {"Major", "6"},        {"Minor", "1"},
        {"Service Pack", "2"}, {"Product", "BkCore"},
        {"Build", "210"},      {"Revision", "0"},
        {"build", ""},         {"major", ""},
        {"Unknown", ""},       {"Test Program", "declared at load"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VersionProperty(c.name), c.value) << c.name;
    }
    EXPECT_EQ(VersionProperties().at("Product"), "BkCore");
}

TEST(VersionProperties, ThePrintListsEveryEntryInNameOrderAndFollowsLaterDeclarations)
{
    // The four texts of the build are settings of the build; the others are fixed.
    const std::string hostname = VersionProperty("Hostname");
    const std::string company = VersionProperty("Company");
    const std::string companyShort = VersionProperty("CompanyShort");
    const std::string website = VersionProperty("Website");
    EXPECT_EQ(print(), printed({{"Build", "210"},
                                {"Company", company},
                                {"CompanyShort", companyShort},
                                {"Hostname", hostname},
                                {"Major", "6"},
                                {"Minor", "1"},
                                {"Product", "BkCore"},
                                {"Revision", "0"},
                                {"Service Pack", "2"},
                                {"Test Program", "declared at load"},
                                {"Website", website}}));

    // A later declaration replaces a value; a new name lands in its place in the order.
    VersionPropertyDeclaration("Build", "211");
    VersionPropertyDeclaration("Nightly", "yes");
    EXPECT_EQ(print(), printed({{"Build", "211"},
                                {"Company", company},
                                {"CompanyShort", companyShort},
                                {"Hostname", hostname},
                                {"Major", "6"},
                                {"Minor", "1"},
                                {"Nightly", "yes"},
                                {"Product", "BkCore"},
                                {"Revision", "0"},
                                {"Service Pack", "2"},
                                {"Test Program", "declared at load"},
                                {"Website", website}}));
    VersionPropertyDeclaration("Build", "210"); // the record is process-wide: put it back
    EXPECT_EQ(VersionProperty("Build"), "210");
}
