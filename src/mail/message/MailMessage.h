#pragma once

#include "mail/message/AttachedFiles.h"

#include <cstdint>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace pv::message {

class LinedText;

enum class Priority { Highest, High, Normal, Low, Lowest };
enum class TextEncoding { EightBit, Base64 };
enum class ImapFlag { Seen, Answered, Flagged, Deleted, Draft, Recent };

// Raised by FillRawMail when the message cannot be composed.
class ComposeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One mail message: the raw lines as received, the header fields shown elsewhere, the plain-text
// body and the attachments. Parsing fills the header fields, Text and the attachments' file names
// with UTF-8, decoded from whatever charsets the mail used; Headers and RawMail keep the bytes as
// received, and attachment bodies are the decoded bytes. A missing header leaves its field empty.
// Parsing only sets fields, so every message gets a fresh object.
class MailMessage {
public:
    message::Priority Priority = message::Priority::Normal; // X-Priority when composing; not read
    std::string UserName;                                   // sender's display name when composing
    std::string From;
    std::string Sender;
    std::string MessageId;
    std::string InReplyTo;
    std::string ReturnPath;
    std::string ReplyTo;
    std::string SendTo;
    std::string CC;
    std::string BCC; // neither parsed nor written
    std::string Date;
    std::string Subject;
    std::vector<std::string> Text;
    std::vector<std::string> ExtraHeaders; // appended to the header when composing
    message::AttachedFiles AttachedFiles;
    std::string ContentType;          // upper case
    std::string TransferEncoding;     // upper case
    std::vector<std::string> Headers; // one entry per physical line, as received
    std::string CharSet = "ISO-8859-1";
    std::int32_t Size = 0; // as listed by the server
    std::string UIDL;
    std::vector<std::string> RawMail;
    bool ClearRawMailAfterParse = true;
    message::TextEncoding TextEncoding = message::TextEncoding::EightBit;
    std::string XMailer;
    std::set<ImapFlag> IMAPFlags; // carried only

    // RawMail := the lines, then ParseRawMail.
    void SetRawMail(const std::vector<std::string>& lines);
    void SetRawMail(std::vector<std::string>&& lines);
    // The same for a message received in one block: RawMail gets the lines only when it is to be
    // kept. Base64 files are decoded when their Body is first asked for; until then they keep
    // `raw`.
    void SetRawLines(std::shared_ptr<const LinedText> raw);
    // Fills the fields, Text and AttachedFiles from RawMail.
    void ParseRawMail();
    // Composes RawMail from the fields; throws ComposeError when From holds no "@".
    void FillRawMail();

private:
    void parse(LineSpan lines, std::shared_ptr<const LinedText> source);
};

} // namespace pv::message
