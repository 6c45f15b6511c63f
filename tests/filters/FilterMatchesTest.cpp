/*
 * Table-driven tests of the rule matcher. Each case is a record "name|field|operator|parameter",
 * run against a header built below. As the case names bear out, field 0 is the subject, 1 the
 * sender and 2 the recipient; operator 0 is includes, 1 equals, 2 begins and 3 ends. Every case
 * must give the same answer through the English, German and built-in rule words. The cases cover
 * which header line counts, folded and encoded lines, and records that must match nothing. Two
 * further tables check how operator and field words map to their enums.
 */
#include "filters/FilterMatcher.h"
#include "filters/RuleMeaning.h"

#include <gtest/gtest.h>
#include <string>

namespace pv::filters {
namespace {

// A header as the POP3 client hands it over: CR LF lines up to the terminating ".".
std::string header(const std::string& lines) {
    // Appends the terminating "." line, so each header ends the way the matcher receives it.
    return lines + ".\r\n";
}

// A full header with From, To, Subject and Date; the sender cases read its raw From line, display
// name included.
const std::string kSpam = header("From: Shop <offers@shop.example>\r\n"
                                 "To: me@home.example\r\n"
                                 "Subject: [SPAM] cheap\r\n"
                                 "Date: Mon, 07 Dec 2026 12:00:00 +0100\r\n");
const std::string kLowerSpam = header("From: a@b.example\r\n"
                                      "Subject: [spam] cheap\r\n");
const std::string kForward = header("Subject: Fwd: Re: hello\r\n");
const std::string kReply = header("Subject: Re: hello\r\n");
const std::string kWin = header("Subject: Win now!!!\r\n");
// Because of the trailing dot, ends with "!!!" must fail on this subject.
const std::string kWinDot = header("Subject: Win now!!!.\r\n");
const std::string kNoSubject = header("From: a@b.example\r\n"
                                      "Date: Mon, 07 Dec 2026 12:00:00 +0100\r\n");
const std::string kNoRecipient = header("From: a@b.example\r\n"
                                        "Subject: hi\r\n");
// Reply-To comes before To; only the To line may be taken as the recipient.
const std::string kReplyToFirst = header("Reply-To: answers@list.example\r\n"
                                         "To: me@home.example\r\n"
                                         "Subject: hi\r\n");
// Delivered-To, X-Original-To and X-Envelope-From come first; the recipient must still be the To
// line and the sender the From line.
const std::string kDeliveredToFirst = header("Delivered-To: box@home.example\r\n"
                                             "X-Original-To: box@home.example\r\n"
                                             "X-Envelope-From: <bounce@mailer.example>\r\n"
                                             "From: Friend <friend@home.example>\r\n"
                                             "To: me@home.example\r\n");
// The recipient is read from a window of 225 characters; a line that runs past it has no end.
const std::string kLongRecipient = header("To: " + std::string(300, 'r') +
                                          "@home.example\r\n"
                                          "Subject: hi\r\n");
// A record is split only at its first three bars: "bar|0|0|a|b" has the parameter "a|b" and
// matches this subject, while "bar|0|0|a|b subject|x" looks for "a|b subject|x".
const std::string kBar = header("Subject: odd a|b subject\r\n");
// Both the subject and the sender are encoded words; the cases expect the decoded text and the raw
// encoded text to match alike.
const std::string kEncoded = header("Subject: =?ISO-8859-1?Q?Gr=FC=DFe?=\r\n"
                                    "From: =?UTF-8?B?SsO8cmdlbg==?= <j@x.example>\r\n");
// A Q-encoded subject; the cases expect its decoded form to match under includes, equals and
// begins, compared case-sensitively.
const std::string kQuotedSubject = header("Subject: =?UTF-8?Q?Gro=C3=9Fes_Gewinnspiel?=\r\n");
// "Gewinnspiel heute" in base64.
const std::string kBase64Subject = header("Subject: =?UTF-8?B?R2V3aW5uc3BpZWwgaGV1dGU=?=\r\n");
// "Subject:" with nothing after it; the Message-ID line below must not be read as the subject.
const std::string kEmptySubject = header("Subject:\r\n"
                                         "Message-ID: <1234@mail.example>\r\n"
                                         "From: a@b.example\r\n");
// The subject and the sender each continue on a line starting with a space or a tab, and both
// lines are read as one.
const std::string kFolded = header("Subject: Your invoice\r\n for December\r\n"
                                   "From: A very long sender name\r\n\t<bulk@mailer.example>\r\n");

// header points at one of the constants above, which live for the whole run.
struct MatchCase {
    const char* what;
    const char* record;
    const std::string* header;
    bool matches;
};

// Every case is run with the English, the German and the built-in words: a rule stores indices,
// so the words it is read through must never change what it filters.
const MatchCase kMatchCases[] = {
    {"includes finds [SPAM]", "spam|0|0|[SPAM]", &kSpam, true},
    {"includes is case-sensitive", "spam|0|0|[SPAM]", &kLowerSpam, false},
    {"begins does not look inside", "re|0|2|Re:", &kForward, false},
    {"begins at the start", "re|0|2|Re:", &kReply, true},
    {"ends at the end", "win|0|3|!!!", &kWin, true},
    {"ends not before a trailing dot", "win|0|3|!!!", &kWinDot, false},
    {"equals is the whole subject", "x|0|1|[SPAM] cheap", &kSpam, true},
    {"equals is not includes", "x|0|1|[SPAM]", &kSpam, false},
    {"a missing subject reads ---", "none|0|1|---", &kNoSubject, true},
    {"a present subject is not ---", "none|0|1|---", &kSpam, false},
    {"a missing recipient reads No recipient", "nobody|2|1|No recipient", &kNoRecipient, true},
    {"Reply-To is not the recipient", "to|2|1|answers@list.example", &kReplyToFirst, false},
    {"the To line after Reply-To is the recipient", "to|2|1|me@home.example", &kReplyToFirst, true},
    {"Delivered-To is not the recipient", "to|2|0|box@", &kDeliveredToFirst, false},
    {"the To line after Delivered-To is the recipient", "to|2|1|me@home.example",
     &kDeliveredToFirst, true},
    {"X-Envelope-From is not the sender", "from|1|0|mailer.example", &kDeliveredToFirst, false},
    {"the From line after X-Envelope-From is the sender", "from|1|2|Friend <", &kDeliveredToFirst,
     true},
    {"an empty subject does not read the next line", "id|0|0|Message-ID", &kEmptySubject, false},
    {"an empty subject reads ---", "none|0|1|---", &kEmptySubject, true},
    {"a folded subject is read whole", "inv|0|1|Your invoice for December", &kFolded, true},
    {"a folded subject's second line counts", "inv|0|3|December", &kFolded, true},
    {"a folded sender's address counts", "bulk|1|0|<bulk@mailer.example>", &kFolded, true},
    {"a recipient line too long to end reads No recipient", "long|2|1|No recipient",
     &kLongRecipient, true},
    {"From is the raw sender line", "from|1|0|offers@shop.example", &kSpam, true},
    {"From includes is case-sensitive", "from|1|0|OFFERS@", &kSpam, false},
    {"a parameter may hold |", "bar|0|0|a|b", &kBar, true},
    {"the whole parameter after the third |", "bar|0|0|a|b subject|x", &kBar, false},
    {"a typed umlaut matches a Latin-1 encoded one", "enc|0|1|Grüße", &kEncoded, true},
    {"the encoded word itself still matches", "enc|0|0|=?ISO-8859-1?Q?", &kEncoded, true},
    {"the raw sender still matches", "enc|1|2|=?UTF-8?B?", &kEncoded, true},
    {"a typed umlaut matches a UTF-8 encoded sender", "enc|1|2|Jürgen <j@", &kEncoded, true},
    {"a decoded Q subject includes", "q|0|0|es Gewinnspiel", &kQuotedSubject, true},
    {"a decoded Q subject equals", "q|0|1|Großes Gewinnspiel", &kQuotedSubject, true},
    {"a decoded Q subject begins", "q|0|2|Großes", &kQuotedSubject, true},
    {"a decoded subject is compared case-sensitively", "q|0|0|gewinnspiel", &kQuotedSubject, false},
    {"a decoded B subject includes", "b|0|0|spiel heu", &kBase64Subject, true},
    {"a decoded B subject equals", "b|0|1|Gewinnspiel heute", &kBase64Subject, true},
    {"a decoded B subject begins", "b|0|2|Gewinnspiel", &kBase64Subject, true},
    {"a decoded B subject ends", "b|0|3|heute", &kBase64Subject, true},
    {"begins with more than the decoded subject", "b|0|2|Gewinnspiel heute!", &kBase64Subject,
     false},
    {"the parameter is not trimmed", "sp|0|3| cheap ", &kSpam, false},
    {"empty parameter never includes", "e|0|0|", &kSpam, false},
    {"empty parameter never begins", "e|0|2|", &kSpam, false},
    {"empty parameter never ends", "e|0|3|", &kSpam, false},
    {"empty parameter never equals a subject", "e|0|1|", &kSpam, false},
    {"three parts match nothing", "short|0|0", &kSpam, false},
    {"a field word instead of an index matches nothing", "w|Subject|includes|SPAM", &kSpam, false},
    {"a field index out of range matches nothing", "r|3|0|SPAM", &kSpam, false},
    {"an operator index out of range matches nothing", "r|0|4|SPAM", &kSpam, false},
    {"a negative index matches nothing", "r|0|-1|SPAM", &kSpam, false},
    {"an empty record matches nothing", "", &kSpam, false},
};

// One of the word lists a rule may be read through, with a name for failure messages.
struct WordSet {
    const char* name;
    const lang::RuleWords* words;
};

const WordSet kWordSets[] = {
    {"English", &ruleWords(lang::Language::Eng)},
    {"German", &ruleWords(lang::Language::Ger)},
    {"built-in", &lang::builtInRuleWords()},
};

// Each record is run through every word set, and a failure names the case, the set and the record.
// For example, "x|0|1|[SPAM] cheap" equals kSpam's whole subject and must match, "x|0|1|[SPAM]"
// must not, and "sp|0|3| cheap " fails because its spaces are kept.
TEST(FilterMatches, DecidesEveryCaseAlikeInEveryLanguage) {
    for (const WordSet& set : kWordSets)
        for (const MatchCase& c : kMatchCases)
            EXPECT_EQ(FilterMatches(c.record, *c.header, *set.words), c.matches)
                << c.what << " (" << set.name << " words, rule \"" << c.record << "\")";
}

// nullopt where the word must not be accepted.
struct WordCase {
    const char* word;
    std::optional<Comparison> comparison;
};

// What the matcher makes of an operator word, whichever list it comes from.
const WordCase kOperatorWords[] = {
    {"includes", Comparison::Includes},
    {"enthält", Comparison::Includes},
    {"equals", Comparison::Equals},
    {"ist gleich", Comparison::Equals},
    {"begins", Comparison::Begins},
    {"begins with", Comparison::Begins},
    {"beginnt mit", Comparison::Begins},
    {"ends", Comparison::Ends},
    {"ends with", Comparison::Ends},
    {"endet mit", Comparison::Ends},
    {"Includes", std::nullopt},
    {"contains", std::nullopt},
    {"", std::nullopt},
};

// Words are matched exactly as listed: the capitalised "Includes", "contains" and the empty word
// give no operator.
TEST(FilterMatches, AcceptsTheOperatorWordsOfEveryList) {
    for (const WordCase& c : kOperatorWords)
        EXPECT_EQ(comparisonForWord(c.word), c.comparison) << c.word;
}

struct FieldWordCase {
    const char* word;
    std::optional<RuleField> field;
};

// Subject, From and To each map to one field in English and German.
const FieldWordCase kFieldWords[] = {
    {"Subject", RuleField::Subject}, {"Betreff", RuleField::Subject}, {"From", RuleField::From},
    {"Von", RuleField::From},        {"To", RuleField::To},           {"An", RuleField::To},
    {"subject", std::nullopt},       {"Sender", std::nullopt},
};

// Likewise exact: lowercase "subject" and "Sender" give no field.
TEST(FilterMatches, AcceptsTheFieldWordsOfEveryList) {
    for (const FieldWordCase& c : kFieldWords)
        EXPECT_EQ(fieldForWord(c.word), c.field) << c.word;
}

} // namespace
} // namespace pv::filters
