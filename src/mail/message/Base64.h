#pragma once

#include "mail/message/OutputStream.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pv::message {

// Incremental base64 encoder (RFC 2045 alphabet). Output lines are exactly 76 characters, each
// followed by CR LF; the final padded quartet comes from finish() and has no line break after it.
class Base64Encoder {
public:
    // Appends the characters for `bytes` to `out`; up to two bytes wait for the next call.
    void encode(std::string_view bytes, std::string& out);
    // Appends the padded quartet of the bytes still waiting, if any.
    void finish(std::string& out);

    std::uint64_t inputTotal() const { return inputTotal_; }
    // Characters output so far, line breaks not counted.
    std::uint64_t charsOutput() const { return charsOutput_; }

private:
    unsigned char pending_[2] = {};
    int pendingCount_ = 0;
    int column_ = 0;
    std::uint64_t inputTotal_ = 0;
    std::uint64_t charsOutput_ = 0;
};

// Incremental base64 decoder. Quartets may span calls. CR, LF and every byte outside the alphabet
// and "=" are skipped (RFC 2045 6.8). A quartet padded in third place yields one byte, padded only
// in fourth place two; a quartet that starts with padding yields none.
class Base64Decoder {
public:
    // Appends the decoded bytes to `out` and returns how many it appended.
    std::size_t decode(std::string_view chars, std::string& out);
    // Decodes into `out`, which must have room for chars.size() / 4 * 3 + 3 bytes; returns the
    // number of bytes written. The fast path behind decode().
    std::size_t decodeInto(std::string_view chars, char* out);
    // Ends the input: a last group of two or three characters, whose padding the sender left
    // out, yields one or two bytes. Appends them to `out` and returns how many.
    std::size_t finish(std::string& out);

private:
    unsigned char quartet_[4] = {};
    int fill_ = 0;
};

// A write-only stream that base64-encodes into an output it does not own. Write returns the
// characters output so far; an output failure resets that count to 0 and ends the write quietly.
// Destruction writes the final padded quartet.
class Base64EncodingStream {
public:
    explicit Base64EncodingStream(OutputStream& output) : output_(output) {}
    ~Base64EncodingStream();
    Base64EncodingStream(const Base64EncodingStream&) = delete;
    Base64EncodingStream& operator=(const Base64EncodingStream&) = delete;

    std::int32_t Write(const void* buffer, std::int32_t count);
    [[noreturn]] std::int32_t Read(void* buffer, std::int32_t count);
    // Only position queries are answered (they return the characters output so far).
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin);

private:
    OutputStream& output_;
    Base64Encoder encoder_;
    std::int32_t charsOutput_ = 0;
    std::string scratch_;
};

// A write-only stream that base64-decodes into an output it does not own. Write returns the bytes
// output by that call (0 when the output failed). Destruction writes the bytes of a last group
// that came without its padding.
class Base64DecodingStream {
public:
    explicit Base64DecodingStream(OutputStream& output) : output_(output) {}
    ~Base64DecodingStream();
    Base64DecodingStream(const Base64DecodingStream&) = delete;
    Base64DecodingStream& operator=(const Base64DecodingStream&) = delete;

    std::int32_t Write(const void* buffer, std::int32_t count);
    [[noreturn]] std::int32_t Read(void* buffer, std::int32_t count);
    [[noreturn]] std::int64_t Seek(std::int64_t offset, SeekOrigin origin);

private:
    OutputStream& output_;
    Base64Decoder decoder_;
    std::string scratch_;
};

// Whole-buffer conveniences over the incremental coders.
std::string encodeBase64(std::string_view bytes);
std::string decodeBase64(std::string_view chars);

} // namespace pv::message
