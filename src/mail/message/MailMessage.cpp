/*
 * Reads a mail's raw lines into the message's fields, and composes raw lines from those fields.
 * Every way in ends in parse, which unfolds and decodes the header fields through a table of
 * member pointers, then hands the whole text to ParsePart for the body and attachments.
 * FillRawMail works the other way: it builds the header lines, base64-encodes or dot-stuffs the
 * body, and wraps any attachments in a multipart/mixed body. It then replaces RawMail with the
 * result.
 */
#include "mail/message/MailMessage.h"

#include "mail/message/Base64.h"
#include "mail/message/Charset.h"
#include "mail/message/HeaderWords.h"
#include "mail/message/LinedText.h"
#include "mail/message/Lines.h"
#include "mail/message/MimeHeaders.h"
#include "mail/message/MimeParts.h"
#include "platform/EventPump.h"

#include <algorithm>

namespace pv::message {
namespace {

// Header values go out on one line each: a CR or LF inside one would start a header of its own.
std::string oneLine(std::string_view value) {
    std::string line(value);
    for (char& c : line) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return line;
}

// A base64 subject as encoded words short enough that no header line passes 76 characters once
// the words after the first are folded onto lines of their own.
std::vector<std::string> encodedSubjectWords(std::string_view subject, std::string_view charset) {
    // "Subject: " and the word's frame "=?" charset "?B?" ... "?=" take 16 characters.
    const std::size_t room = charset.size() < 60 ? 76 - 16 - charset.size() : 0;
    // With charset "UTF-8", room is 76 - 16 - 5 = 55, so each word carries 55 / 4 * 3 = 39 bytes,
    // or 52 base64 characters, and its line is 73 long. A charset of 60 or more characters still
    // gets 3 bytes a word.
    const std::size_t bytesPerWord = std::max<std::size_t>(3, room / 4 * 3);
    std::vector<std::string> words;
    std::size_t at = 0;
    // A do-while, so even an empty subject gives one word.
    do {
        words.push_back("=?" + std::string(charset) + "?B?" +
                        encodeBase64(subject.substr(at, bytesPerWord)) + "?=");
        at += bytesPerWord;
    } while (at < subject.size());
    return words;
}

} // namespace

void MailMessage::SetRawMail(const std::vector<std::string>& lines) {
    RawMail = lines;
    ParseRawMail();
}

void MailMessage::SetRawMail(std::vector<std::string>&& lines) {
    RawMail = std::move(lines);
    ParseRawMail();
}

void MailMessage::SetRawLines(std::shared_ptr<const LinedText> raw) {
    const LineSpan lines = raw->lines();
    // The lines are views into `raw`, which `source` keeps alive for the attachments; RawMail gets
    // copies only when it is to outlive the parse.
    if (ClearRawMailAfterParse)
        RawMail.clear();
    else
        RawMail.assign(lines.begin(), lines.end());
    parse(lines, std::move(raw));
}

void MailMessage::ParseRawMail() {
    // These are views into RawMail's strings, so RawMail may be cleared only after parse has
    // copied what it keeps.
    const std::vector<std::string_view> lines(RawMail.begin(), RawMail.end());
    parse(lines, nullptr);
    if (ClearRawMailAfterParse)
        RawMail.clear();
}

void MailMessage::parse(LineSpan lines, std::shared_ptr<const LinedText> source) {
    if (lines.empty())
        return;
    std::size_t headerCount = 0;
    while (headerCount < lines.size() && !lines[headerCount].empty())
        ++headerCount;
    // Headers grows by the header lines, so each parse appends to what is already there.
    Headers.insert(Headers.end(), lines.begin(), lines.begin() + std::ptrdiff_t(headerCount));
    // When the first line is empty there is no header block: the fields, ContentType and
    // TransferEncoding stay untouched, and ParsePart still gets all lines.
    if (headerCount > 0) {
        const LineSpan header = lines.first(headerCount);
        enum class Treatment { Text, Addresses, Plain };
        static const struct {
            const char* name;
            std::string MailMessage::*field;
            Treatment treatment;
        } kFields[] = {
            {"FROM:", &MailMessage::From, Treatment::Text},
            {"SENDER:", &MailMessage::Sender, Treatment::Addresses},
            {"MESSAGE-ID:", &MailMessage::MessageId, Treatment::Plain},
            {"IN-REPLY-TO:", &MailMessage::InReplyTo, Treatment::Plain},
            {"RETURN-PATH:", &MailMessage::ReturnPath, Treatment::Plain},
            {"REPLY-TO:", &MailMessage::ReplyTo, Treatment::Addresses},
            {"TO:", &MailMessage::SendTo, Treatment::Addresses},
            {"CC:", &MailMessage::CC, Treatment::Addresses},
            {"DATE:", &MailMessage::Date, Treatment::Plain},
            {"SUBJECT:", &MailMessage::Subject, Treatment::Text},
        };
        for (const auto& f : kFields) {
            const auto found = FindHeader(f.name, header);
            if (!found)
                continue;
            // 8-bit bytes outside encoded words: UTF-8 when they are, else windows-1252.
            const std::string line = toUtf8(*found);
            switch (f.treatment) {
            case Treatment::Text:
                // Unstructured: a ";" is part of the text, not the start of a parameter.
                this->*f.field = DecodeHeaderWords(ExtractText(f.name, line));
                break;
            case Treatment::Addresses:
                this->*f.field = NormalizeAddressList(ExtractParam(f.name, line));
                break;
            case Treatment::Plain:
                this->*f.field = ExtractParam(f.name, line);
                break;
            }
        }
        const auto contentType = FindHeader("CONTENT-TYPE:", header);
        // These defaults apply only to a message that has a header block but lacks the header.
        ContentType = contentType ? UpperCase(ExtractParam("CONTENT-TYPE:", toUtf8(*contentType)))
                                  : "TEXT/PLAIN";
        const auto encoding = FindHeader("CONTENT-TRANSFER-ENCODING:", header);
        TransferEncoding =
            encoding ? UpperCase(ExtractParam("CONTENT-TRANSFER-ENCODING:", toUtf8(*encoding)))
                     : "7BIT";
    }
    // ParsePart gets the header lines too, not only the body.
    ParsePart(*this, lines, std::move(source));
}

void MailMessage::FillRawMail() {
    RawMail.clear();
    std::vector<std::string> header;
    std::vector<std::string> body = Text;
    header.push_back("Message-Id: " + MakeMessageId("a.b.c"));
    header.push_back("Date: " + oneLine(Date));
    // X-Priority counts from 1: Highest gives 1, Normal 3, Lowest 5.
    header.push_back("X-Priority: " + std::to_string(static_cast<int>(Priority) + 1));
    // RawMail was already cleared, so a throw here leaves it empty.
    if (From.find('@') == std::string::npos)
        throw ComposeError("\"From\" address not complete.");
    if (!UserName.empty())
        header.push_back("From: \"" + oneLine(UserName) + "\" <" + oneLine(From) + ">");
    else
        header.push_back("From: " + oneLine(From));
    if (!InReplyTo.empty())
        header.push_back("In-Reply-To: " + oneLine(InReplyTo));
    if (!ReplyTo.empty())
        header.push_back("Reply-To: " + oneLine(ReplyTo));
    header.push_back("X-Mailer: " + oneLine(XMailer));
    header.push_back("To: " + oneLine(SendTo));
    if (!CC.empty())
        header.push_back("CC: " + oneLine(CC));
    header.push_back("MIME-Version: 1.0");

    std::string encodingWord;
    if (TextEncoding == message::TextEncoding::Base64) {
        const auto words = encodedSubjectWords(Subject, oneLine(CharSet));
        // Subject is replaced by the encoded words joined with blanks, the form the header
        // carries.
        Subject.clear();
        for (const auto& word : words) {
            header.push_back((Subject.empty() ? "Subject: " : " ") + word);
            Subject += (Subject.empty() ? "" : " ") + word;
        }
        // The whole text, with CR LF after every line, is encoded as one block and then cut back
        // into lines.
        body = splitLines(encodeBase64(joinLines(Text, true)));
        encodingWord = "base64";
    } else {
        // Dot-stuffing: a line starting with "." gets a second one, so no body line reads as
        // SMTP's end-of-data line. Base64 lines need none, since the base64 alphabet has no dot.
        for (auto& line : body) {
            if (line.starts_with('.'))
                line.insert(0, 1, '.');
        }
        header.push_back("Subject: " + oneLine(Subject));
        encodingWord = "8Bit";
    }

    const std::string textType = "Content-Type: text/plain; charset=" + oneLine(CharSet);
    const std::string textEncoding = "Content-Transfer-Encoding: " + encodingWord;
    // Without attachments the text headers go into the message header; otherwise they head the
    // first part of the body.
    if (AttachedFiles.Count() == 0) {
        header.push_back(textType);
        header.push_back(textEncoding);
    } else {
        const std::string boundary = MakeBoundary();
        const std::string delimiter = "--" + boundary;
        header.push_back("Content-Type: multipart/mixed; boundary=\"" + boundary + "\"");
        // Text part: the delimiter, its two headers and the empty line that ends them, then the
        // text.
        body.insert(body.begin(), {delimiter, textType, textEncoding, ""});
        for (std::size_t i = 0; i < AttachedFiles.Count(); ++i) {
            AttachedFile& item = AttachedFiles.Items(i);
            item.EncodeBase64();
            const std::string name = oneLine(item.FileName);
            body.push_back(delimiter);
            body.push_back("Content-Type: " + oneLine(item.ContentType) + "; name=\"" + name +
                           "\"");
            body.push_back("Content-Transfer-Encoding: base64");
            body.push_back("Content-Disposition: attachment; filename=\"" + name + "\"");
            body.push_back("");
            body.insert(body.end(), item.EncodedLines.begin(), item.EncodedLines.end());
            // Lets pending platform events run between the encodings of attachments.
            pv::platform::processPendingEvents();
        }
        // After the last part come an empty line, the closing delimiter with "--" appended, and a
        // last empty line.
        body.push_back("");
        body.push_back(delimiter + "--");
        body.push_back("");
    }
    // ExtraHeaders go after every generated header, as given.
    header.insert(header.end(), ExtraHeaders.begin(), ExtraHeaders.end());
    RawMail = std::move(header);
    RawMail.push_back("");
    RawMail.insert(RawMail.end(), body.begin(), body.end());
}

} // namespace pv::message
