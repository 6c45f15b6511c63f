/*
 * Checks the session progress and error texts, the language codes and the list column captions.
 * One test requires every text to be present in both languages, and a table pins the exact bytes
 * of the texts most easily mistyped. Further tests pin the ends of the connection failure lines,
 * the code round trip with its English fallback, and the captions per language.
 */
#include "lang/SessionTexts.h"

#include "lang/ListColumnCaptions.h"

#include <gtest/gtest.h>
#include <string>

namespace pv::lang {
namespace {

TEST(SessionTexts, EveryTextExistsInBothLanguages) {
    for (Language language : {Language::Eng, Language::Ger}) {
        const SessionTexts& t = sessionTexts(language);
        // The list is built from each language's table in turn, so a text added to the table needs
        // an entry here before it is checked.
        const std::string_view all[] = {
            t.connecting,           t.connectingTo,
            t.pleaseWait,           t.canceled,
            t.connectFailedLine1,   t.connectFailedLine2,
            t.connectFailedLine3,   t.connectFailedLine4,
            t.connectFailedLine5,   t.connectFailedMessage,
            t.connectionTerminated, t.retrievingHeader,
            t.readingHeader,        t.filteringMail,
            t.deletingMail,         t.markedMailsDeleted,
            t.downloadingMail,      t.showingMail,
            t.enterValidPassword,   t.serverKeptEverything,
            t.passwordNotSaved,     t.passwordNotForgotten,
        };
        for (std::size_t i = 0; i < std::size(all); ++i)
            EXPECT_FALSE(all[i].empty()) << "text " << i << " of " << languageCode(language);
    }
}

// Pairs a member pointer with the expected text in each language; the name only labels failures.
struct TextCase {
    const char* name;
    std::string_view SessionTexts::*text;
    std::string_view english;
    std::string_view german;
};

// The texts whose blanks and letters are easy to get wrong.
const TextCase kTextCases[] = {
    {"connecting to", &SessionTexts::connectingTo, "-- Connecting to", "-- Verbinde zu "},
    {"please wait", &SessionTexts::pleaseWait, "   please wait ....", "   bitte warten ...."},
    {"deleting", &SessionTexts::deletingMail, "-- Deleting mail #", "-- L\xC3\xB6sche Email Nr.:"},
    {"retrieving", &SessionTexts::retrievingHeader, "-- Retrieving header #",
     "-- Empfange Header Nr.: "},
    {"downloading", &SessionTexts::downloadingMail, "-- Downloading mail # ",
     "-- Lade Email Nr.: "},
    {"failure line 2", &SessionTexts::connectFailedLine2,
     "POP   - Are you connected to the Internet?", "POP:   - Sind Sie mit dem Internet verbunden?"},
    {"failure message", &SessionTexts::connectFailedMessage,
     "No connection to the server possible,\ncheck the log!",
     "Keine Verbindung zum POP3 Server m\xC3\xB6glich,\n\xC3\xBC"
     "berpr\xC3\xBC"
     "fen Sie das Logfile!"},
    {"terminated", &SessionTexts::connectionTerminated, "Your connection has been terminated.",
     "Ihre Verbindung wurde getrennt!"},
    {"password", &SessionTexts::enterValidPassword, "Please enter a valid password",
     "Bitte geben Sie ein g\xC3\xBCltiges Passwort ein!"},
};

// Trailing blanks are part of the expected values and differ between the languages, for example
// one after the German connecting text and none after the English one, so each text is compared
// whole.
TEST(SessionTexts, KeepTheirExactWording) {
    for (const TextCase& c : kTextCases) {
        EXPECT_EQ(sessionTexts(Language::Eng).*c.text, c.english) << c.name;
        EXPECT_EQ(sessionTexts(Language::Ger).*c.text, c.german) << c.name;
    }
}

TEST(SessionTexts, ConnectionFailureLinesComeInOrder) {
    // Only the first and last element of the sequence are pinned, which fixes the two ends of the
    // order in which the lines are shown.
    const auto lines = sessionTexts(Language::Ger).connectFailedLines();
    EXPECT_EQ(lines.front(), "POP: Keine Verbindung zum POP3 Server m\xC3\xB6glich !!!!");
    EXPECT_EQ(lines.back(), "POP:   - Eventuell ist der Server zur Zeit nicht verf\xC3\xBC"
                            "gbar!");
}

TEST(Language, CodesRoundTripAndUnknownCodesMeanEnglish) {
    EXPECT_EQ(languageFromCode(languageCode(Language::Ger)), Language::Ger);
    EXPECT_EQ(languageFromCode(languageCode(Language::Eng)), Language::Eng);
    EXPECT_EQ(languageFromCode("fra"), Language::Eng);
    EXPECT_EQ(languageFromCode(""), Language::Eng);
}

TEST(ListColumnCaptions, FollowTheLanguage) {
    using Captions = std::array<std::string_view, kListColumnCount>;
    // The expected arrays sit in parentheses because the macro would otherwise split its arguments
    // at the commas inside the braces.
    EXPECT_EQ(listColumnCaptions(Language::Eng),
              (Captions{"Nr", "Size", "Date", "Sender", "Subject"}));
    // The German size caption is split after its last escape, since the letter that follows is a
    // hex digit the escape would swallow.
    EXPECT_EQ(listColumnCaptions(Language::Ger), (Captions{"Nr",
                                                           "Gr\xC3\xB6\xC3\x9F"
                                                           "e",
                                                           "Datum", "Absender", "Betreff"}));
}

} // namespace
} // namespace pv::lang
