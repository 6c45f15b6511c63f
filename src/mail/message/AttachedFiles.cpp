/*
 * Holds a message's attachments and moves each one between its decoded bytes and its base64 or
 * uuencoded lines. A body can be set directly or decoded at once from lines. It can also be left
 * as views into a shared message text, which the const Body() decodes on first request and then
 * caches in mutable members. Long reads, encodes and decodes call processPendingEvents at
 * intervals, so the window stays responsive and may call back into the same attachment while the
 * work runs. AddFile appends to a deque, so items added earlier keep their addresses.
 */
#include "mail/message/AttachedFiles.h"

#include "mail/message/Base64.h"
#include "mail/message/Lines.h"
#include "mail/message/UUDecode.h"
#include "platform/EventPump.h"
#include "platform/MimeTypes.h"

#include <fstream>
#include <stdexcept>

namespace pv::message {
namespace {

// The coders let the window breathe this often; once per line would cost more than the decoding.
constexpr std::size_t kEventInterval = 256 * 1024;
// Stack buffer size per read. Events are pumped once per block, so a 1 MiB file gives the window
// 16 turns.
constexpr std::size_t kReadBlock = 64 * 1024;

std::string readWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("Cannot open file \"" + path + "\"");
    std::string content;
    char block[kReadBlock];
    // A final short block fails read() but still sets gcount(), so it is appended before the loop
    // ends at end of file.
    while (file.read(block, sizeof block) || file.gcount() > 0) {
        content.append(block, std::size_t(file.gcount()));
        pv::platform::processPendingEvents();
    }
    // eof and fail are the normal end of the loop; only bad() marks a real read error.
    if (file.bad())
        throw std::runtime_error("Read error on \"" + path + "\"");
    return content;
}

// Decodes the lines as one stream, so a quartet may be split across two lines.
std::string decodeBase64Lines(LineSpan lines) {
    std::size_t total = 0;
    for (const auto line : lines)
        total += line.size();
    std::string body;
    // This is the room decodeInto needs. For example, two 76-character lines give a total of 152
    // and 152 / 4 * 3 + 3 = 117 bytes, of which 114 get written.
    body.resize(total / 4 * 3 + 3);
    Base64Decoder decoder;
    std::size_t written = 0;
    std::size_t sinceEvents = 0;
    for (const auto line : lines) {
        written += decoder.decodeInto(line, body.data() + written);
        sinceEvents += line.size();
        if (sinceEvents >= kEventInterval) {
            pv::platform::processPendingEvents();
            sinceEvents = 0;
        }
    }
    body.resize(written);
    // Added after the trim because finish appends the bytes of an unpadded last group to the end
    // of the string.
    decoder.finish(body);
    return body;
}

} // namespace

const std::string& AttachedFile::Body() const {
    if (encoded_) {
        // Decoding lets the window handle its events, which may ask again: until it is done, the
        // encoded lines stay where such a call finds them.
        const Encoded encoded = *encoded_;
        std::string body = decodeBase64Lines(encoded.lines);
        // The local copy holds its own share of source, so the lines it views outlive a nested
        // call that decodes and resets encoded_ first.
        encoded_.reset();
        body_ = std::move(body);
    }
    return body_;
}

void AttachedFile::SetBody(std::string bytes) {
    // Dropping a pending decode keeps a later Body() from replacing these bytes with the older
    // encoded content.
    encoded_.reset();
    body_ = std::move(bytes);
}

void AttachedFile::decodeBase64Later(LineSpan lines, std::shared_ptr<const LinedText> source) {
    body_.clear();
    encoded_ = Encoded{lines, std::move(source)};
}

void AttachedFile::SaveToFile(const std::string& fileName) const {
    std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
    if (!file)
        throw std::runtime_error("Cannot create file \"" + fileName + "\"");
    const std::string& body = Body();
    file.write(body.data(), std::streamsize(body.size()));
    // Closing flushes the stream, so a write that fails only at the flush is still caught by the
    // check below.
    file.close();
    if (!file)
        throw std::runtime_error("Write error on \"" + fileName + "\"");
}

void AttachedFile::EncodeBase64() {
    // An empty body, even one set on purpose, makes the file at PathName the source.
    const bool fromFile = Body().empty();
    const std::string source = fromFile ? readWholeFile(PathName) : std::string();
    const std::string_view data = fromFile ? std::string_view(source) : std::string_view(body_);
    std::string encoded;
    // Each 57 input bytes become one 76-character line plus CR LF, which is 78 characters; the 80
    // covers the last, partial line.
    encoded.reserve(data.size() / 57 * 78 + 80);
    Base64Encoder encoder;
    // Chunks of 262144 bytes are not whole triples, because 262144 = 3 × 87381 + 1. The encoder
    // keeps the one leftover byte and joins it to the next chunk, so the output equals a single
    // encode of the whole data.
    for (std::size_t at = 0; at < data.size(); at += kEventInterval) {
        pv::platform::processPendingEvents();
        encoder.encode(data.substr(at, kEventInterval), encoded);
    }
    encoder.finish(encoded);
    EncodedLines = splitLines(encoded);
    // The file's bytes become Body, so the next call encodes them without reading the file again.
    if (fromFile)
        body_ = source;
}

void AttachedFile::decodeBase64From(LineSpan lines) {
    SetBody(decodeBase64Lines(lines));
}

void AttachedFile::DecodeBase64() {
    // The views point into EncodedLines, which must stay unchanged until decoding returns.
    const std::vector<std::string_view> views(EncodedLines.begin(), EncodedLines.end());
    decodeBase64From(views);
}

bool AttachedFile::uuDecodeFrom(LineSpan lines) {
    std::string body;
    const bool complete = uuDecodeBlock(lines, body);
    SetBody(std::move(body));
    return complete;
}

bool AttachedFile::UUDecode() {
    const std::vector<std::string_view> views(EncodedLines.begin(), EncodedLines.end());
    return uuDecodeFrom(views);
}

AttachedFile& AttachedFiles::AddFile(std::string_view name) {
    AttachedFile& item = items_.emplace_back();
    // The cut falls after the last path separator or drive colon: "C:\dir\a.txt" and "C:a.txt"
    // both give "a.txt", and a name without any of them is used whole.
    const std::size_t cut = name.find_last_of("\\/:");
    item.FileName = std::string(cut == std::string_view::npos ? name : name.substr(cut + 1));
    item.PathName = std::string(name);
    item.ContentType = pv::platform::mimeTypeForFileName(name);
    return item;
}

} // namespace pv::message
