#pragma once

#include "mail/message/MimeHeaders.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pv::message {

class LinedText;
class MailMessage;

// Multipart and message/rfc822 nesting deeper than this is not walked: its content is kept as
// text. Mature parsers cap it the same way, and the cap keeps hostile mail off the stack.
constexpr int kMaxMimeDepth = 32;

// One entity of a multipart, a range of the message's lines, with how deep it sits.
struct MimePart {
    LineSpan lines;
    int depth = 0;
};

// Walks one MIME entity: plain text, read in its charset, goes to the message's Text as UTF-8,
// everything else to its attachments. HTML parts that name no file are attached too; when no
// plain-text part shows any text, their readable text (tags removed) goes to Text. Throws nothing
// on malformed content. With a `source` (which owns the text the lines view), base64 files are
// decoded only when their content is first asked for.
void ParsePart(MailMessage& message, LineSpan lines,
               std::shared_ptr<const LinedText> source = nullptr);

// Appends the leaf entities of a multipart entity (nested multiparts flattened, document order);
// any other entity is appended whole. A delimiter line may carry blanks after the boundary.
void SplitMultipart(LineSpan lines, std::vector<MimePart>& parts, int depth = 0);

struct UUBegin {
    std::size_t index = 0;
    std::string fileName;
};
// The first line from `from` on that opens a uuencoded block: "begin", a mode from 1 to 776
// in the 7th to 9th characters, and the file name from the 11th.
std::optional<UUBegin> FindUUBegin(LineSpan lines, std::size_t from = 0);

// Adds one attachment made of the entity's body lines; a base64 one is decoded later when the
// `source` of the lines is given.
void AddAttachmentFromPart(MailMessage& message, LineSpan lines, std::string_view contentType,
                           std::string fileName, std::string_view encoding,
                           std::shared_ptr<const LinedText> source = nullptr);

} // namespace pv::message
