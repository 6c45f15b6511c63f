/*
 * Tests the pipe-separated account record. It covers reading a part by its key, building a new
 * record, removing and setting the password part, the save-password flag, and case-insensitive
 * matching of descriptions. Each table-driven test streams the case's record or name, so a failed
 * expectation shows which row broke.
 */
#include "accounts/AccountRecord.h"

#include <gtest/gtest.h>
#include <string>

namespace pv::accounts {
namespace {

struct PartCase {
    const char* record;
    std::string_view key;
    const char* part;
};

TEST(AccountRecord, GetAccountPartReadsEachPartByItsKey) {
    // A part counts only with its closing separator: "...|true|pw-1" without the last pipe reads
    // an empty password. An unknown key, a record too short for the key, and an empty record also
    // give an empty part.
    const PartCase cases[] = {
        {"HOME|pop.example.org|bob|true|", kDescriptionKey, "HOME"},
        {"HOME|pop.example.org|bob|true|", kServerKey, "pop.example.org"},
        {"HOME|pop.example.org|bob|true|", kUserKey, "bob"},
        {"HOME|pop.example.org|bob|true|", kSavePasswordKey, "true"},
        {"HOME|pop.example.org|bob|true|", kPasswordKey, ""},
        {"HOME|pop.example.org|bob|true|pw-1|", kPasswordKey, "pw-1"},
        {"HOME|pop.example.org|bob|true|pw-1", kPasswordKey, ""}, // no fifth separator
        {"HOME|pop.example.org|bob|true|pw-1|", "GNothing", ""},
        {"HOME|pop.example.org", kUserKey, ""},
        {"", kDescriptionKey, ""},
        {"|||false|", kSavePasswordKey, "false"},
    };
    for (const PartCase& c : cases)
        EXPECT_EQ(GetAccountPart(c.key, c.record), c.part) << c.record << " " << c.key;
}

TEST(AccountRecord, NewRecordHasFourPartsAndAnUpperCasedDescription) {
    // Only the description is upper-cased; server and user keep their case. "Büro" shows that
    // upper-casing reaches non-ASCII letters too.
    EXPECT_EQ(makeAccountRecord("home mail", "Pop.Example.org", "Bob", true),
              "HOME MAIL|Pop.Example.org|Bob|true|");
    EXPECT_EQ(makeAccountRecord("Büro", "s", "u", false), "BÜRO|s|u|false|");
}

struct ForgetCase {
    const char* name;
    const char* record;
    const char* expected;
};

// The password part goes by position, never by searching for the password's text.
TEST(AccountRecord, WithoutPasswordRemovesExactlyThePasswordPart) {
    // Each password repeats the text of an earlier part, and that earlier part survives, so
    // removal goes by position. A record without five parts comes back unchanged.
    const ForgetCase cases[] = {
        {"plain", "HOME|s|bob|true|pw-1|", "HOME|s|bob|true|"},
        {"password equals user", "HOME|s|bob|true|bob|", "HOME|s|bob|true|"},
        {"password equals flag", "HOME|s|bob|true|true|", "HOME|s|bob|true|"},
        {"password equals description", "HOME|s|bob|true|HOME|", "HOME|s|bob|true|"},
        {"password equals server", "HOME|s|bob|true|s|", "HOME|s|bob|true|"},
        {"no password", "HOME|s|bob|true|", "HOME|s|bob|true|"},
        {"short record kept", "HOME|s|bob", "HOME|s|bob"},
    };
    for (const ForgetCase& c : cases)
        EXPECT_EQ(withoutPassword(c.record), c.expected) << c.name;
}

TEST(AccountRecord, WithPasswordSetsTheFifthPartOnce) {
    EXPECT_EQ(withPassword("HOME|s|bob|true|", "pw-1"), "HOME|s|bob|true|pw-1|");
    // An existing password is replaced rather than followed by a second one.
    EXPECT_EQ(withPassword("HOME|s|bob|true|old|", "pw-2"), "HOME|s|bob|true|pw-2|");
}

TEST(AccountRecord, SavePasswordReadsTrueOnlyForTrueInAnyCase) {
    // Only "true" in any letter case saves. A trailing space, "1", "yes" or a missing fourth part
    // all read as false.
    const struct {
        const char* record;
        bool saves;
    } cases[] = {
        {"A|s|u|true|", true},   {"A|s|u|TRUE|", true}, {"A|s|u|True|", true},
        {"A|s|u|false|", false}, {"A|s|u|yes|", false}, {"A|s|u|true |", false},
        {"A|s|u|", false},       {"A|s|u|1|", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(savesPassword(c.record), c.saves) << c.record;
}

TEST(AccountRecord, DescriptionsCompareWithoutRegardToCase) {
    EXPECT_TRUE(describes("HOME MAIL|s|u|true|", "home mail"));
    EXPECT_TRUE(describes("HOME MAIL|s|u|true|", "Home Mail"));
    EXPECT_TRUE(describes("BÜRO|s|u|true|", "büro"));
    // The whole description part must match. A prefix, or text running across the separator, does
    // not.
    EXPECT_FALSE(describes("HOME MAIL|s|u|true|", "HOME"));
    EXPECT_FALSE(describes("HOME MAIL|s|u|true|", "HOME MAIL|s"));
}

} // namespace
} // namespace pv::accounts
