#pragma once

#include "lang/Language.h"

#include <array>
#include <string_view>

namespace pv::lang {

// The language-dependent log lines and message texts of a mailbox session. Leading and trailing
// blanks belong to the texts: "-- Connecting to" runs the host name on directly, "-- Verbinde zu "
// leaves a blank. Line breaks inside message box texts are "\n".
struct SessionTexts {
    std::string_view connecting;
    std::string_view connectingTo; // followed by the host name and ","
    std::string_view pleaseWait;
    std::string_view canceled;
    std::string_view connectFailedLine1;
    std::string_view connectFailedLine2;
    std::string_view connectFailedLine3;
    std::string_view connectFailedLine4;
    std::string_view connectFailedLine5;
    std::string_view connectFailedMessage; // message box, not logged
    std::string_view connectionTerminated;
    std::string_view retrievingHeader; // followed by the message number
    std::string_view readingHeader;
    std::string_view filteringMail; // followed by the message number
    std::string_view deletingMail;  // followed by the message number
    std::string_view markedMailsDeleted;
    std::string_view downloadingMail;    // followed by the message number
    std::string_view showingMail;        // followed by the message number
    std::string_view enterValidPassword; // the password prompt's message
    // A connection ended without QUIT (lost, refused, cancelled while waiting): the server
    // deleted nothing, so the rows sent DELE are back in the mailbox list.
    std::string_view serverKeptEverything;
    // The settings could not take the typed password (followed by the reason); the connection
    // goes on and the password is asked for again next time.
    std::string_view passwordNotSaved;
    // The settings could not drop a refused stored password (followed by the reason).
    std::string_view passwordNotForgotten;

    // The five lines logged when the connection cannot be opened, in order.
    std::array<std::string_view, 5> connectFailedLines() const {
        return {connectFailedLine1, connectFailedLine2, connectFailedLine3, connectFailedLine4,
                connectFailedLine5};
    }
};

const SessionTexts& sessionTexts(Language language);

// Session lines that read the same in every language.
inline constexpr std::string_view kNoNeedToDelete = "There is no need to delete e-mails.";
// After an empty mailbox, and the viewer's Delete of the last message.
inline constexpr std::string_view kTerminatedInEnglish = "Your connection has been terminated.";
inline constexpr std::string_view kOnlyNumberShown = "Only the number of e-mails will be shown";
inline constexpr std::string_view kPopErrorPrefix = "POP: "; // followed by the server's reply
// The viewer's Delete: status panel 2 (followed by the number), and the log line.
inline constexpr std::string_view kViewerDeletingMail = "Deleting mail # ";
inline constexpr std::string_view kMailDeletedSuccessfully = "Mail was deleted successfully.";

} // namespace pv::lang
