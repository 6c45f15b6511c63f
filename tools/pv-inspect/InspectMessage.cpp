/*
 * Turns a raw message into a single-line JSON description of how MailMessage parses it.
 * inspectMessage keeps the raw bytes in one shared string, splits it into line views and hands
 * them to MailMessage. describe then writes the header fields in a fixed order, the header count,
 * the text lines joined with LF, and each attachment with its size and SHA-256 hex digest. Every
 * string passes through jsonString, which replaces bytes that are not valid UTF-8, so the output
 * parses as JSON. A std::exception during parsing becomes an {"Error": ...} object with ok set to
 * false.
 */
#include "InspectMessage.h"

#include "mail/message/Charset.h"
#include "mail/message/LinedText.h"
#include "mail/message/Lines.h"
#include "mail/message/MailMessage.h"

#include <QCryptographicHash>
#include <exception>

namespace pv::inspect {
namespace {

std::string sha256Hex(const std::string& bytes) {
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(bytes.data(), qsizetype(bytes.size())), QCryptographicHash::Sha256);
    return digest.toHex().toStdString();
}

// Lines are separated by LF with no trailing line end, and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i)
            text += '\n';
        text += lines[i];
    }
    return text;
}

std::string describe(const message::MailMessage& m) {
    std::string json = "{";
    // Each field adds a trailing ", ", which the following Headers, Text and Attachments keys rely
    // on; only the closing "]}" ends the object.
    auto field = [&](const char* key, const std::string& value) {
        json += jsonString(key) + ": " + jsonString(value) + ", ";
    };
    field("From", m.From);
    field("Sender", m.Sender);
    field("ReplyTo", m.ReplyTo);
    field("SendTo", m.SendTo);
    field("CC", m.CC);
    field("Date", m.Date);
    field("Subject", m.Subject);
    field("MessageId", m.MessageId);
    field("InReplyTo", m.InReplyTo);
    field("ReturnPath", m.ReturnPath);
    field("ContentType", m.ContentType);
    field("TransferEncoding", m.TransferEncoding);
    json += "\"Headers\": " + std::to_string(m.Headers.size()) + ", ";
    field("Text", joined(m.Text));
    json += "\"Attachments\": [";
    for (std::size_t i = 0; i < m.AttachedFiles.Count(); ++i) {
        const auto& item = m.AttachedFiles.Items(i);
        if (i)
            json += ", ";
        json += "{\"FileName\": " + jsonString(item.FileName) +
                ", \"ContentType\": " + jsonString(item.ContentType) +
                ", \"Size\": " + std::to_string(item.Body().size()) +
                ", \"Sha256\": " + jsonString(sha256Hex(item.Body())) + "}";
    }
    json += "]}";
    return json;
}

} // namespace

std::string jsonString(std::string_view bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    out.reserve(bytes.size() + 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += c;
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else if (byte < 0x80) {
            out += c;
        } else {
            // The length comes from the lead byte: 0xF0 and above means 4, 0xE0 and above means 3,
            // and anything else, including stray continuation bytes and C0/C1, is tried as 2 and
            // left to isValidUtf8 to reject.
            const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            const std::string_view sequence = bytes.substr(i, length);
            // substr stops at the end of the input, so a sequence cut off at the end is shorter
            // than its length and is rejected.
            if (sequence.size() == length && message::isValidUtf8(sequence)) {
                out += sequence;
                i += length - 1;
            } else {
                // Only this one byte is consumed, so each byte of a broken sequence gets its own
                // replacement.
                out += "\xEF\xBF\xBD"; // U+FFFD for a byte that is no UTF-8
            }
        }
    }
    out += '"';
    return out;
}

Inspection inspectMessage(std::string_view raw) {
    try {
        // In one block with its lines as views into it, as a retrieval hands it over.
        const auto text = std::make_shared<const std::string>(raw);
        message::MailMessage mail;
        mail.SetRawLines(
            std::make_shared<const message::LinedText>(text, *text, message::splitLineViews));
        return {describe(mail), true};
    } catch (const std::exception& error) {
        return {"{\"Error\": " + jsonString(error.what()) + "}", false};
    }
}

} // namespace pv::inspect
