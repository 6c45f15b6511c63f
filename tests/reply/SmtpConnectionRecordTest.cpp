#include "reply/SmtpServerRecord.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// How an SMTP server record says how its server is reached: records of the first layout read back
// exactly as before, the first layout's reader still finds its five parts in every record, and the
// connection survives a round trip.
namespace pv::reply {
namespace {

using platform::Security;

// The first layout's reader: the five texts before the first five separators, missing ones empty.
std::vector<std::string> firstFiveParts(const std::string& record) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (int i = 0; i < 5; ++i) {
        const std::size_t end = record.find('|', start);
        parts.push_back(end == std::string::npos ? "" : record.substr(start, end - start));
        start = end == std::string::npos ? record.size() : end + 1;
    }
    return parts;
}

const SmtpConnection kFirstLayout = {Security::None, 25, false};

// Records as the program stored them before servers had a security choice.
const char* const kOldRecords[] = {
    "Work|smtp.example.org|Bob Smith|bob@example.org|bob|",
    "Büro|mail.example.de||anna@example.de||",
    "Work|smtp.example.org|Bob|bob@example.org|bob",   // cut short: the user part is missing
    "Work|smtp.example.org|Bob|bob@example.org|bob|x", // text after the last separator
    "Work|smtp.example.org",
    "",
};

TEST(SmtpConnectionRecord, OldRecordsReadBackUnchanged) {
    for (const std::string record : kOldRecords) {
        SCOPED_TRACE(record);
        EXPECT_EQ(connectionOf(record), kFirstLayout);
        EXPECT_TRUE(connectionOf(record).firstLayout());
        EXPECT_EQ(GetSmtpPart(kPasswordKey, record), "");
        EXPECT_EQ(withSmtpPassword(record, "secret"), record);
        EXPECT_EQ(withoutSmtpPassword(record), record);
        const std::vector<std::string> parts = firstFiveParts(record);
        const std::string_view keys[] = {kDescriptionKey, kServerKey, kNameKey, kAddressKey,
                                         kUserKey};
        for (std::size_t i = 0; i < parts.size(); ++i)
            EXPECT_EQ(GetSmtpPart(keys[i], record), parts[i]) << keys[i];
    }
}

struct LayoutCase {
    const char* name;
    SmtpConnection connection;
    std::string record;
};

const SmtpServerInput kTyped = {"Work", "smtp.example.org", "Bob Smith", "bob@example.org", "bob"};
const std::string kFirstFive = "Work|smtp.example.org|Bob Smith|bob@example.org|bob|";

const LayoutCase kLayouts[] = {
    {"none on 25 is the first layout", {Security::None, 25, false}, kFirstFive},
    {"starttls", {Security::StartTls, 587, false}, kFirstFive + "starttls|587|false||"},
    {"ssl/tls", {Security::ImplicitTls, 465, false}, kFirstFive + "tls|465|false||"},
    {"starttls on 25", {Security::StartTls, 25, false}, kFirstFive + "starttls|25|false||"},
    {"none on another port", {Security::None, 2525, false}, kFirstFive + "none|2525|false||"},
    {"none on 25 saving the password", {Security::None, 25, true}, kFirstFive + "none|25|true||"},
    {"ssl/tls saving the password",
     {Security::ImplicitTls, 465, true},
     kFirstFive + "tls|465|true||"},
};

TEST(SmtpConnectionRecord, IsWrittenAfterTheFirstFivePartsAndReadBack) {
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.name);
        SmtpServerInput input = kTyped;
        input.connection = c.connection;
        const std::string record = makeSmtpRecord(input);
        EXPECT_EQ(record, c.record);
        EXPECT_EQ(connectionOf(record), c.connection);
        EXPECT_EQ(firstFiveParts(record),
                  (std::vector<std::string>{"Work", "smtp.example.org", "Bob Smith",
                                            "bob@example.org", "bob"}));
    }
}

struct ReadCase {
    const char* tail; // after the first five parts
    SmtpConnection connection;
};

TEST(SmtpConnectionRecord, OddStoredTextsReadSafely) {
    const ReadCase cases[] = {
        {"starttls|587|true||", {Security::StartTls, 587, true}},
        {"none||false||", {Security::None, 25, false}}, // no port: the standard one
        {"starttls|0|false||", {Security::StartTls, 587, false}},
        {"tls|70000|false||", {Security::ImplicitTls, 465, false}},
        {"none|25x|false||", {Security::None, 25, false}},
        {"TLS|465|false||", {Security::ImplicitTls, 465, false}}, // unknown word: fails closed
        {"plain|25|false||", {Security::ImplicitTls, 25, false}},
        {"|587|false||", {Security::ImplicitTls, 587, false}},
        {"none|25|TRUE||", {Security::None, 25, true}},
        {"none|25|yes||", {Security::None, 25, false}},
        {"starttls|587|true|", {Security::None, 25, false}}, // the password part is missing
    };
    for (const ReadCase& c : cases)
        EXPECT_EQ(connectionOf(kFirstFive + c.tail), c.connection) << c.tail;
}

TEST(SmtpConnectionRecord, ThePasswordIsExactlyTheLastPart) {
    const std::string record = kFirstFive + "starttls|587|true||";
    // Passwords that equal other parts of the record.
    for (const char* password : {"starttls", "587", "true", "bob", "Work"}) {
        SCOPED_TRACE(password);
        const std::string with = withSmtpPassword(record, password);
        EXPECT_EQ(with, record.substr(0, record.size() - 1) + password + "|");
        EXPECT_EQ(GetSmtpPart(kPasswordKey, with), password);
        EXPECT_EQ(connectionOf(with), (SmtpConnection{Security::StartTls, 587, true}));
        EXPECT_EQ(withoutSmtpPassword(with), record);
        EXPECT_EQ(firstFiveParts(with), firstFiveParts(record));
    }
    EXPECT_EQ(withSmtpPassword(withSmtpPassword(record, "one"), "two"),
              kFirstFive + "starttls|587|true|two|");
}

} // namespace
} // namespace pv::reply
