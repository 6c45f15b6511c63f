/*
 * Feeds ParseCapabilities whole EHLO replies, one string per line, and compares the three flags
 * and the mechanism list it returns with each row of kOffers. A second test calls offersAuth on a
 * parsed reply. The rows fix these rules: the first line is the greeting and is not read for
 * keywords, and a keyword counts only as a whole word. Line ends and too-short lines are
 * tolerated. AUTH and AUTH= lines merge into one upper-cased, ordered list without repeats.
 */
#include "mail/smtp/SmtpCapabilities.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

// What the client reads out of an EHLO reply.
namespace pv::smtp {
namespace {

struct Offer {
    const char* name;
    std::vector<std::string> reply;
    bool startTls;
    bool eightBitMime;
    bool size;
    std::vector<std::string> mechanisms;
};

// In the AUTH= row, LOGIN and PLAIN come from the first AUTH line and the second line adds only
// XOAUTH2, so three entries are expected, not five. The "250-AUTHX PLAIN" row expects no
// mechanisms because AUTHX is not AUTH.
const Offer kOffers[] = {
    {"nothing but the greeting line", {"250 mx.example"}, false, false, false, {}},
    {"the greeting line offers nothing",
     {"250-STARTTLS AUTH PLAIN", "250 HELP"},
     false,
     false,
     false,
     {}},
    {"a typical submission server",
     {"250-smtp.example.org Hello", "250-SIZE 35882577", "250-8BITMIME", "250-STARTTLS",
      "250-ENHANCEDSTATUSCODES", "250-PIPELINING", "250 SMTPUTF8"},
     true,
     true,
     true,
     {}},
    {"mechanisms upper-cased and in order, lines with their ends",
     {"250-mx\r\n", "250-auth login Plain CRAM-MD5\r\n", "250 size\r\n"},
     false,
     false,
     true,
     {"LOGIN", "PLAIN", "CRAM-MD5"}},
    {"the old AUTH= form beside the new one",
     {"250-mx", "250-AUTH=LOGIN PLAIN", "250 AUTH LOGIN PLAIN XOAUTH2"},
     false,
     false,
     false,
     {"LOGIN", "PLAIN", "XOAUTH2"}},
    {"keywords that only begin like ours",
     {"250-mx", "250-STARTTLSX", "250-8BITMIMES", "250-SIZED", "250-AUTHX PLAIN", "250 X"},
     false,
     false,
     false,
     {}},
    {"short and empty lines",
     {"250-mx", "250", "", "250-", "250 8BITMIME"},
     false,
     true,
     false,
     {}},
};

class Capabilities : public testing::TestWithParam<Offer> {};

TEST_P(Capabilities, AreReadFromTheEhloReply) {
    const SmtpCapabilities offered = ParseCapabilities(GetParam().reply);
    EXPECT_EQ(offered.startTls, GetParam().startTls);
    EXPECT_EQ(offered.eightBitMime, GetParam().eightBitMime);
    EXPECT_EQ(offered.size, GetParam().size);
    EXPECT_EQ(offered.authMechanisms, GetParam().mechanisms);
}

INSTANTIATE_TEST_SUITE_P(Replies, Capabilities, testing::ValuesIn(kOffers), test::NameFromRow());

TEST(Capabilities, MechanismsAreLookedUpWithoutRegardToCase) {
    // The reply stores LOGIN upper-cased, so both spellings of the query find it; PLAIN was not
    // offered.
    const SmtpCapabilities offered = ParseCapabilities({"250-mx", "250 AUTH LOGIN"});
    EXPECT_TRUE(offered.offersAuth("login"));
    EXPECT_TRUE(offered.offersAuth("LOGIN"));
    EXPECT_FALSE(offered.offersAuth("PLAIN"));
}

} // namespace
} // namespace pv::smtp
