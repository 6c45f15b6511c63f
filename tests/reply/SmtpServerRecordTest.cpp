#include "reply/SmtpServerRecord.h"

#include <gtest/gtest.h>
#include <string>

namespace pv::reply {
namespace {

constexpr char kFull[] = "Work|smtp.example.org|Bob Smith|bob@example.org|bob|";

struct PartCase {
    const char* record;
    std::string_view key;
    const char* part;
};

TEST(SmtpServerRecord, GetSmtpPartReadsEachPartByItsKey) {
    const PartCase cases[] = {
        {kFull, kDescriptionKey, "Work"},
        {kFull, kServerKey, "smtp.example.org"},
        {kFull, kNameKey, "Bob Smith"},
        {kFull, kAddressKey, "bob@example.org"},
        {kFull, kUserKey, "bob"},
        {"Work|smtp.example.org||bob@example.org||", kNameKey, ""},
        {"Work|smtp.example.org||bob@example.org||", kUserKey, ""},
        // Keys of the account records that a server record does not have.
        {kFull, "GSavePWD", ""},
        {kFull, "GPasswd", ""},
        {kFull, "gserver", ""},
    };
    for (const PartCase& c : cases)
        EXPECT_EQ(GetSmtpPart(c.key, c.record), c.part) << c.record << " " << c.key;
}

// A stored record cut short (fewer than five separators) reads its missing parts as empty, and a
// part that no separator closes is missing too.
TEST(SmtpServerRecord, MissingPartsReadAsEmpty) {
    const PartCase cases[] = {
        {"Work|smtp.example.org|Bob|bob@example.org|bob", kUserKey, ""},
        {"Work|smtp.example.org|Bob|bob@example.org|bob", kAddressKey, "bob@example.org"},
        {"Work|smtp.example.org|Bob", kNameKey, ""},
        {"Work|smtp.example.org|Bob", kServerKey, "smtp.example.org"},
        {"Work", kDescriptionKey, ""},
        {"", kDescriptionKey, ""},
    };
    for (const PartCase& c : cases)
        EXPECT_EQ(GetSmtpPart(c.key, c.record), c.part) << c.record << " " << c.key;
}

TEST(SmtpServerRecord, NewRecordHoldsTheFivePartsAsTyped) {
    EXPECT_EQ(makeSmtpRecord({"Work", "smtp.example.org", "Bob Smith", "bob@example.org", "bob"}),
              kFull);
    EXPECT_EQ(makeSmtpRecord({"Büro", "s", "", "a@b.c", ""}), "Büro|s||a@b.c||");
}

struct DescriptionCase {
    const char* description;
    const char* asked;
    bool same;
};

TEST(SmtpServerRecord, DescriptionsCompareWithoutTheCaseOfAToZOnly) {
    const DescriptionCase cases[] = {
        {"Work", "work", true}, {"Work", "WORK", true}, {"Work", "Work ", false},
        {"Work", "Wor", false}, {"Büro", "büro", true}, {"Büro", "BÜRO", false}, // Ü and ü differ
        {"@[`{", "@[`{", true}, // the neighbours of the letters stay what they are
        {"[", "{", false},      {"@", "`", false},
    };
    for (const DescriptionCase& c : cases) {
        const std::string record = std::string(c.description) + "|s|n|a@b.c|u|";
        EXPECT_EQ(describesServer(record, c.asked), c.same) << c.description << " ~ " << c.asked;
    }
}

struct AddressCase {
    const char* address;
    bool accepted;
};

TEST(SmtpServerRecord, TheAddressTestLooksOnlyAtTheAtAndTheFirstDot) {
    const AddressCase cases[] = {
        {"bob@example.org", true},
        {"bob@example", false},      // no "."
        {".bob@example", false},     // first character "."
        {"bob@example.", false},     // the only "." is the last character
        {"bob.smith@example", true}, // the only "." before the "@": the "@" is not placed
        {"bob@example.org.", true},  // only the first "." counts
        {"bob.@example", true},
        {"b o b@exa mple.org", true}, // blanks are not checked
        {"bob.example.org", false},   // no "@"
        {"@.", false},
        {"@x.", false},
        {"", false},
    };
    for (const AddressCase& c : cases)
        EXPECT_EQ(isAcceptedAddress(c.address), c.accepted) << '"' << c.address << '"';
}

} // namespace
} // namespace pv::reply
