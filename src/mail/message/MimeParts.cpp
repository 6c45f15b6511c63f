#include "mail/message/MimeParts.h"

#include "mail/message/Base64.h"
#include "mail/message/Charset.h"
#include "mail/message/HtmlText.h"
#include "mail/message/LinedText.h"
#include "mail/message/Lines.h"
#include "mail/message/MailMessage.h"
#include "mail/message/MimeParams.h"
#include "mail/message/QuotedPrintable.h"
#include "mail/message/UUDecode.h"

#include <algorithm>

namespace pv::message {
namespace {

bool contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

struct PartInfo {
    std::string contentType;
    std::string fileName; // UTF-8
    std::string encoding;
    std::string charset;
    std::string boundary; // multipart only
};

PartInfo partInfo(LineSpan lines) {
    PartInfo info;
    const auto contentType = FindHeader("CONTENT-TYPE:", lines);
    if (contentType) {
        info.contentType = UpperCase(ExtractParam("CONTENT-TYPE:", *contentType));
        info.fileName = ParamText(*contentType, "name");
        if (const auto charset = FindParam(*contentType, "charset"))
            info.charset = charset->bytes;
        if (contains(info.contentType, "MULTIPART"))
            info.boundary = GetBoundary(*contentType);
    } else {
        info.contentType = "TEXT/PLAIN";
    }
    const auto encoding = FindHeader("CONTENT-TRANSFER-ENCODING:", lines);
    info.encoding =
        encoding ? UpperCase(ExtractParam("CONTENT-TRANSFER-ENCODING:", *encoding)) : "7BIT";
    if (info.fileName.empty()) {
        if (const auto disposition = FindHeader("CONTENT-DISPOSITION:", lines))
            info.fileName = ParamText(*disposition, "filename");
    }
    info.fileName = std::string(Trim(info.fileName));
    return info;
}

// What the walk of one message gathers besides its text and attachments.
struct Walk {
    // Owns the text of the lines walked, when base64 files may be decoded later from it.
    std::shared_ptr<const LinedText> source;
    // A plain-text part gave a line that is not blank.
    bool plainTextShown = false;
    // The HTML parts that are no attached file, read as text when no plain text shows.
    struct HtmlBody {
        std::size_t attachment;
        std::string charset;
    };
    std::vector<HtmlBody> htmlBodies;
};

// Appends the lines of UTF-8 text; true when one of them is not blank.
bool appendTextLines(MailMessage& message, std::string_view text) {
    bool visible = false;
    forEachLine(text, [&](std::string_view line) {
        visible = visible || !Trim(line).empty();
        message.Text.emplace_back(line);
    });
    return visible;
}

// Content shown as text though no text part declared its charset.
void appendRawLines(MailMessage& message, LineSpan lines) {
    appendTextLines(message, toUtf8(joinLines(lines, true)));
}

// The name an attachment is saved under: the part's file name, or the subject with an extension
// that fits the content type; never with characters that file systems refuse.
std::string attachmentName(const MailMessage& message, std::string_view contentType,
                           std::string fileName) {
    if (fileName.empty()) {
        fileName = message.Subject;
        const char* extension = contentType == "TEXT/HTML"    ? ".html"
                                : contentType == "IMAGE/JPEG" ? ".jpeg"
                                : contentType == "IMAGE/GIF"  ? ".gif"
                                                              : nullptr;
        if (extension) {
            const std::size_t dot = fileName.rfind('.');
            if (dot != std::string::npos)
                fileName.erase(dot);
            fileName += extension;
        }
    }
    for (const char c : {'\\', '/', ':', '*', '?', '"', '<', '>', '|'})
        fileName = RemoveChar(fileName, c);
    // Control characters (an encoded word may decode to a NUL or a line end) go as well.
    std::erase_if(fileName, [](char c) { return static_cast<unsigned char>(c) < ' '; });
    return fileName;
}

bool isEndLine(std::string_view line) {
    const std::string_view trimmed = Trim(line);
    return trimmed.size() == 3 && (trimmed[0] | 0x20) == 'e' && (trimmed[1] | 0x20) == 'n' &&
           (trimmed[2] | 0x20) == 'd';
}

// Moves the uuencoded blocks of a plain-text body into attachments and returns the lines that
// stay text. A block runs from its begin line to the line "end" (which stays) or to the end of the
// text; a block whose data is not uuencoded stays text, so prose that happens to hold a begin line
// still reads.
std::vector<std::string_view> extractUUBlocks(MailMessage& message, LineSpan body) {
    std::vector<std::string_view> text;
    text.reserve(body.size());
    std::size_t i = 0;
    while (i < body.size()) {
        const auto begin = FindUUBegin(body, i);
        if (!begin) {
            text.insert(text.end(), body.begin() + std::ptrdiff_t(i), body.end());
            break;
        }
        text.insert(text.end(), body.begin() + std::ptrdiff_t(i),
                    body.begin() + std::ptrdiff_t(begin->index));
        // A begin line itself never decodes, so a failing block stops before the next one and no
        // line is decoded twice.
        std::string bytes;
        bool valid = true;
        bool dataEnded = false;
        std::size_t end = begin->index + 1;
        for (; end < body.size() && !isEndLine(body[end]); ++end) {
            if (dataEnded || body[end].empty())
                continue;
            if (body[end] == "`") {
                dataEnded = true;
            } else if (!uuDecodeLine(body[end], bytes)) {
                valid = false;
                break;
            }
        }
        if (!valid) {
            text.push_back(body[begin->index]);
            i = begin->index + 1;
            continue;
        }
        AttachedFile& item = message.AttachedFiles.AddFile(
            attachmentName(message, "APPLICATION/OCTET-STREAM", toUtf8(begin->fileName)));
        item.SetBody(std::move(bytes));
        i = end;
    }
    return text;
}

void parsePlainText(MailMessage& message, LineSpan body, const PartInfo& info, Walk& walk) {
    const std::vector<std::string_view> text = extractUUBlocks(message, body);
    std::string bytes;
    if (info.encoding == "QUOTED-PRINTABLE") {
        bytes = DecodeQuotedPrintable(joinLines(text, true), QpForm::Body);
    } else if (info.encoding == "BASE64") {
        Base64Decoder decoder;
        for (const auto line : text)
            decoder.decode(line, bytes);
        decoder.finish(bytes);
    } else {
        bytes = joinLines(text, true);
    }
    if (appendTextLines(message, toUtf8(bytes, info.charset)))
        walk.plainTextShown = true;
}

void walkPart(MailMessage& message, LineSpan lines, int depth, Walk& walk) {
    const PartInfo info = partInfo(lines);
    const LineSpan body = lines.subspan(HeaderBlockEnd(lines));
    const std::string& type = info.contentType;
    if (!contains(type, "TEXT")) {
        if (contains(type, "MULTIPART")) {
            // Too deep, or without a boundary to split at: kept as it stands.
            if (depth >= kMaxMimeDepth || info.boundary.empty()) {
                appendRawLines(message, body);
                return;
            }
            std::vector<MimePart> parts;
            SplitMultipart(lines, parts, depth);
            for (const MimePart& part : parts)
                walkPart(message, part.lines, part.depth, walk);
        } else if (info.encoding == "X-UUENCODE" || !info.fileName.empty()) {
            AddAttachmentFromPart(message, body, type, info.fileName, info.encoding, walk.source);
        } else if (type == "MESSAGE/RFC822") {
            if (depth >= kMaxMimeDepth)
                appendRawLines(message, body);
            else
                walkPart(message, body, depth + 1, walk);
        } else if (info.encoding != "BASE64" && info.encoding != "QUOTED-PRINTABLE") {
            appendRawLines(message, body);
        } else {
            AddAttachmentFromPart(message, body, type, info.fileName, info.encoding, walk.source);
        }
        return;
    }
    if (!info.fileName.empty() || type == "TEXT/HTML") {
        AddAttachmentFromPart(message, body, type, info.fileName, info.encoding, walk.source);
        if (info.fileName.empty())
            walk.htmlBodies.push_back({message.AttachedFiles.Count() - 1, info.charset});
    } else {
        parsePlainText(message, body, info, walk);
    }
}

// The HTML bodies as text, an empty line between two; the pages stay attached as they came.
void appendHtmlBodies(MailMessage& message, const std::vector<Walk::HtmlBody>& bodies) {
    bool any = false;
    for (const Walk::HtmlBody& body : bodies) {
        const std::string& html = message.AttachedFiles.Items(body.attachment).Body();
        const std::string text =
            htmlToText(toUtf8(html, body.charset.empty() ? htmlMetaCharset(html) : body.charset));
        if (text.empty())
            continue;
        if (any)
            message.Text.emplace_back();
        any = appendTextLines(message, text) || any;
    }
}

enum class Delimiter { None, Next, Close };

// Transport pads a delimiter line with a few blanks, not with more.
constexpr std::size_t kMaxPadding = 8;

// What a line is in a multipart body: a delimiter, perhaps followed by "--" when it closes the
// body, then perhaps blanks that transport added (RFC 2046 5.1.1); or content.
Delimiter delimiterOfLine(std::string_view line, std::string_view delimiter) {
    if (!line.starts_with(delimiter))
        return Delimiter::None;
    line.remove_prefix(delimiter.size());
    const bool close = line.starts_with("--");
    if (close)
        line.remove_prefix(2);
    if (!std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; }))
        return Delimiter::None;
    return close ? Delimiter::Close : Delimiter::Next;
}

Delimiter delimiterOf(std::string_view line, std::string_view delimiter) {
    // The length alone turns nearly every line away, without reading it and small enough to be
    // inlined: most lines of a large message are base64 data, which only the decoder should read.
    if (line.size() < delimiter.size() || line.size() > delimiter.size() + 2 + kMaxPadding)
        return Delimiter::None;
    return delimiterOfLine(line, delimiter);
}

} // namespace

void ParsePart(MailMessage& message, LineSpan lines, std::shared_ptr<const LinedText> source) {
    Walk walk;
    walk.source = std::move(source);
    walkPart(message, lines, 0, walk);
    if (!walk.plainTextShown)
        appendHtmlBodies(message, walk.htmlBodies);
}

void SplitMultipart(LineSpan lines, std::vector<MimePart>& parts, int depth) {
    const PartInfo info = partInfo(lines);
    if (!contains(info.contentType, "MULTIPART") || info.boundary.empty() ||
        depth >= kMaxMimeDepth) {
        parts.push_back({lines, depth});
        return;
    }
    const LineSpan body = lines.subspan(HeaderBlockEnd(lines));
    const std::string& delimiter = info.boundary;
    std::size_t i = 0;
    while (i < body.size() && delimiterOf(body[i], delimiter) != Delimiter::Next)
        ++i;
    if (i == body.size())
        return;
    auto emit = [&](std::size_t from, std::size_t to) {
        if (to > from)
            SplitMultipart(body.subspan(from, to - from), parts, depth + 1);
    };
    std::size_t start = i + 1;
    std::size_t j = start;
    while (j < body.size()) {
        const Delimiter kind = delimiterOf(body[j], delimiter);
        if (kind == Delimiter::Close)
            break;
        if (kind == Delimiter::Next) {
            emit(start, j);
            start = j + 1;
            // The line after a delimiter always belongs to the new part.
            j += 2;
            continue;
        }
        ++j;
    }
    emit(start, std::min(j, body.size()));
}

std::optional<UUBegin> FindUUBegin(LineSpan lines, std::size_t from) {
    for (std::size_t i = from; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.size() <= 10)
            continue;
        bool begin = true;
        for (std::size_t k = 0; k < 5; ++k)
            begin = begin && (line[k] | 0x20) == "begin"[k];
        if (!begin)
            continue;
        int mode = 0;
        for (std::size_t k = 6; k < 9; ++k) {
            if (line[k] < '0' || line[k] > '9') {
                mode = 0;
                break;
            }
            mode = mode * 10 + (line[k] - '0');
        }
        if (mode >= 1 && mode <= 776)
            return UUBegin{i, std::string(Trim(line.substr(10, 64)))};
    }
    return std::nullopt;
}

void AddAttachmentFromPart(MailMessage& message, LineSpan lines, std::string_view contentType,
                           std::string fileName, std::string_view encoding,
                           std::shared_ptr<const LinedText> source) {
    AttachedFile& item =
        message.AttachedFiles.AddFile(attachmentName(message, contentType, std::move(fileName)));
    if (encoding == "BASE64" && source) {
        item.decodeBase64Later(lines, std::move(source));
    } else if (encoding == "BASE64") {
        item.decodeBase64From(lines);
    } else if (encoding == "X-UUENCODE") {
        // What decodes before a damaged line is kept; the rest of the message still parses.
        item.uuDecodeFrom(lines);
    } else if (encoding == "QUOTED-PRINTABLE") {
        const std::string decoded = DecodeQuotedPrintable(joinLines(lines, true), QpForm::Body);
        item.SetBody(joinLines(splitLineViews(decoded), false));
    } else {
        item.SetBody(joinLines(lines, false));
    }
}

} // namespace pv::message
