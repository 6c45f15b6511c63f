#pragma once

#include "mail/message/MimeHeaders.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pv::message {

class LinedText;

// One attachment: its name, its decoded content and the encoded lines the coders read or write.
class AttachedFile {
public:
    std::string FileName; // without directory, as listed in the viewer
    std::string PathName; // the name the item was added with
    std::vector<std::string> EncodedLines;
    std::string ContentType; // looked up from the file name's extension

    // The decoded content. A file still to be decoded (decodeBase64Later) is decoded here, the
    // first time it is asked for.
    const std::string& Body() const;
    void SetBody(std::string bytes);

    // Writes the whole Body to the file, replacing it; throws std::runtime_error when the file
    // cannot be written.
    void SaveToFile(const std::string& fileName) const;
    // Body (or, when Body is empty, the file at PathName, which then also fills Body) to
    // EncodedLines in base64 lines of 76 characters.
    void EncodeBase64();
    // EncodedLines, base64, to Body.
    void DecodeBase64();
    // EncodedLines, whose first line is the begin line, uudecoded to Body. Returns false when a
    // line holds a character outside the uuencode table; Body then holds the bytes decoded from
    // the lines before it.
    bool UUDecode();

    // The same decoders straight from lines the caller keeps (the message walk decodes from the
    // raw message without copying it into EncodedLines).
    void decodeBase64From(LineSpan lines);
    bool uuDecodeFrom(LineSpan lines);
    // Decodes the base64 lines, views into `source`, only when Body is first asked for: a message
    // opened to be read need not decode a file of megabytes that nobody saves. Keeps `source`
    // until then.
    void decodeBase64Later(LineSpan lines, std::shared_ptr<const LinedText> source);

private:
    struct Encoded {
        LineSpan lines;
        std::shared_ptr<const LinedText> source;
    };

    // Filled on demand by the const Body(): a cache of what the attachment holds.
    mutable std::string body_;
    mutable std::optional<Encoded> encoded_;
};

// The attachments of a message, in the order added; references stay valid as items are added.
class AttachedFiles {
public:
    // A new item: FileName is the name after its last "\", "/" or ":", PathName the name, and
    // ContentType the platform's MIME type for its extension.
    AttachedFile& AddFile(std::string_view name);
    AttachedFile& Items(std::size_t index) { return items_.at(index); }
    const AttachedFile& Items(std::size_t index) const { return items_.at(index); }
    std::size_t Count() const { return items_.size(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::deque<AttachedFile> items_;
};

} // namespace pv::message
