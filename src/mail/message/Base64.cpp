/*
 * Encodes bytes to base64 in 76-character CRLF lines and decodes base64 text back, both
 * incrementally. The encoder carries up to two leftover bytes and its line column between calls,
 * and the decoder carries a partly filled quartet. A call to finish ends each side, emitting the
 * final padded quartet or the bytes of an unpadded last group. The two stream classes wrap the
 * coders for writers to an OutputStream and finish in their destructors. Decoding takes a
 * table-driven fast path over whole quartets and falls back to a per-character state machine
 * around skipped characters and padding.
 */
#include "mail/message/Base64.h"

#include <array>

namespace pv::message {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kLineLength = 76;
// These two markers sit outside the 0..63 data values: kPad marks "=" and kSkip marks every other
// byte that is not in the alphabet.
constexpr unsigned char kPad = 64;
constexpr unsigned char kSkip = 255;

constexpr std::array<unsigned char, 256> makeDecodeTable() {
    std::array<unsigned char, 256> table{};
    for (auto& entry : table)
        entry = kSkip;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<unsigned char>(i);
    table['='] = kPad;
    return table;
}
constexpr std::array<unsigned char, 256> kDecode = makeDecodeTable();

// The fast path looks each character of a quartet up already shifted into place; anything that is
// not an alphabet character sets a bit above the 24 data bits.
constexpr std::uint32_t kNotData = 0x01000000;
// Each table holds the 6-bit value already shifted for its place in the quartet, so OR-ing four
// lookups gives the 24-bit group in one step.
constexpr std::array<std::uint32_t, 256> makeShiftedTable(int shift) {
    std::array<std::uint32_t, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[std::size_t(c)] = kDecode[std::size_t(c)] < 64
                                    ? std::uint32_t(kDecode[std::size_t(c)]) << shift
                                    : kNotData;
    return table;
}
constexpr auto kShift18 = makeShiftedTable(18);
constexpr auto kShift12 = makeShiftedTable(12);
constexpr auto kShift6 = makeShiftedTable(6);
constexpr auto kShift0 = makeShiftedTable(0);

// The bytes of one collected quartet; padding ends the data early.
int emitQuartet(const unsigned char* q, char* out) {
    // Padding in first or second place leaves no whole byte to output.
    if (q[0] == kPad || q[1] == kPad)
        return 0;
    // The quartet values are 0..63. For example, q = {19, 22, 4, 64} gives out[0] = 76 | 1 = 77
    // and out[1] = 96 | 1 = 97, then stops at the padding and returns 2.
    out[0] = static_cast<char>((q[0] << 2) | (q[1] >> 4));
    if (q[2] == kPad)
        return 1;
    out[1] = static_cast<char>(((q[1] & 0x0F) << 4) | (q[2] >> 2));
    if (q[3] == kPad)
        return 2;
    out[2] = static_cast<char>(((q[2] & 0x03) << 6) | q[3]);
    return 3;
}

} // namespace

void Base64Encoder::encode(std::string_view bytes, std::string& out) {
    inputTotal_ += bytes.size();
    auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = in + bytes.size();
    // With fewer than three bytes in all, nothing is output and the bytes just wait in pending_.
    if (pendingCount_ + bytes.size() < 3) {
        while (in != end)
            pending_[pendingCount_++] = *in++;
        return;
    }
    const std::size_t triples = (pendingCount_ + bytes.size()) / 3;
    const std::size_t start = out.size();
    // Sized for the characters plus a CR LF for each line they could finish, with one spare break
    // because column_ may already be partway through a line. For example, 57 bytes from column 0
    // give 76 characters and one break; 80 bytes are reserved and the string is trimmed to 78.
    out.resize(start + triples * 4 + (triples * 4 / kLineLength + 1) * 2);
    char* o = out.data() + start;
    auto emit = [&](unsigned a, unsigned b, unsigned c) {
        const unsigned v = (a << 16) | (b << 8) | c;
        o[0] = kAlphabet[v >> 18];
        o[1] = kAlphabet[(v >> 12) & 63];
        o[2] = kAlphabet[(v >> 6) & 63];
        o[3] = kAlphabet[v & 63];
        o += 4;
        column_ += 4;
        // A break goes only after a full line. A partial last line ends without CR LF, and
        // finish() adds its characters after it.
        if (column_ == kLineLength) {
            o[0] = '\r';
            o[1] = '\n';
            o += 2;
            column_ = 0;
        }
    };
    // The waiting bytes complete the first triple. The guard above ensures the input supplies the
    // one or two bytes this needs.
    if (pendingCount_ == 1) {
        emit(pending_[0], in[0], in[1]);
        in += 2;
    } else if (pendingCount_ == 2) {
        emit(pending_[0], pending_[1], in[0]);
        in += 1;
    }
    while (end - in >= 3) {
        emit(in[0], in[1], in[2]);
        in += 3;
    }
    // Only data characters are counted, so the Base64EncodingStream count leaves out the CR LF
    // pairs.
    charsOutput_ += triples * 4;
    pendingCount_ = 0;
    while (in != end)
        pending_[pendingCount_++] = *in++;
    // The resize trims the reserved room down to what was actually written.
    out.resize(static_cast<std::size_t>(o - out.data()));
}

void Base64Encoder::finish(std::string& out) {
    if (pendingCount_ == 0)
        return;
    const unsigned a = pending_[0];
    // One waiting byte gives two characters and "=="; two waiting bytes give three characters and
    // "=".
    const unsigned b = pendingCount_ == 2 ? pending_[1] : 0;
    const unsigned v = (a << 16) | (b << 8);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += pendingCount_ == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
    charsOutput_ += 4;
    pendingCount_ = 0;
}

// Reads the input through the fast path while no quartet is partly filled; otherwise it goes one
// character at a time, skipping bytes outside the alphabet. The output grows by at most 3 bytes
// per 4 characters, plus up to 3 for a quartet begun in an earlier call, hence the required room.
std::size_t Base64Decoder::decodeInto(std::string_view chars, char* out) {
    auto* p = reinterpret_cast<const unsigned char*>(chars.data());
    const auto* end = p + chars.size();
    char* o = out;
    while (p != end) {
        if (fill_ == 0) {
            // Whole quartets of alphabet characters, the common case, without the state machine.
            while (end - p >= 4) {
                const std::uint32_t v =
                    kShift18[p[0]] | kShift12[p[1]] | kShift6[p[2]] | kShift0[p[3]];
                // A CR, LF, "=" or other stray byte anywhere in the four breaks to the slow path.
                // The fast path resumes once the slow path completes a quartet.
                if (v & kNotData)
                    break;
                o[0] = static_cast<char>(v >> 16);
                o[1] = static_cast<char>(v >> 8);
                o[2] = static_cast<char>(v);
                o += 3;
                p += 4;
            }
            if (p == end)
                break;
        }
        const unsigned char value = kDecode[*p++];
        if (value == kSkip)
            continue;
        quartet_[fill_++] = value;
        if (fill_ == 4) {
            // A padded quartet writes fewer bytes, but the decoding goes on afterwards, so data
            // that follows padding is still decoded.
            o += emitQuartet(quartet_, o);
            fill_ = 0;
        }
    }
    return static_cast<std::size_t>(o - out);
}

std::size_t Base64Decoder::finish(std::string& out) {
    // A single leftover character carries only 6 bits, not a whole byte, so it is dropped.
    if (fill_ < 2) {
        fill_ = 0;
        return 0;
    }
    // The missing places are padded so that emitQuartet gives 1 byte for two characters and 2
    // bytes for three.
    for (int i = fill_; i < 4; ++i)
        quartet_[i] = kPad;
    fill_ = 0;
    char bytes[3];
    const int count = emitQuartet(quartet_, bytes);
    out.append(bytes, std::size_t(count));
    return std::size_t(count);
}

std::size_t Base64Decoder::decode(std::string_view chars, std::string& out) {
    const std::size_t start = out.size();
    // The string is over-allocated for decodeInto, then cut back to the bytes written.
    out.resize(start + chars.size() / 4 * 3 + 3);
    const std::size_t written = decodeInto(chars, out.data() + start);
    out.resize(start + written);
    return written;
}

Base64EncodingStream::~Base64EncodingStream() {
    scratch_.clear();
    // The output is written only if bytes were still waiting; an even ending of triples writes
    // nothing here.
    encoder_.finish(scratch_);
    if (!scratch_.empty())
        output_.write(scratch_);
}

// The running count is returned as 32 bits, and a zero or negative count leaves everything
// unchanged.
std::int32_t Base64EncodingStream::Write(const void* buffer, std::int32_t count) {
    if (count <= 0)
        return charsOutput_;
    scratch_.clear();
    const std::uint64_t before = encoder_.charsOutput();
    encoder_.encode(std::string_view(static_cast<const char*>(buffer), std::size_t(count)),
                    scratch_);
    if (!scratch_.empty() && !output_.write(scratch_)) {
        charsOutput_ = 0;
        return charsOutput_;
    }
    // The count is taken from the encoder's difference, so the two bytes held back are not counted
    // until a later call emits them.
    charsOutput_ = static_cast<std::int32_t>(charsOutput_ + (encoder_.charsOutput() - before));
    return charsOutput_;
}

std::int32_t Base64EncodingStream::Read(void*, std::int32_t) {
    throw StreamError("Invalid stream operation");
}

std::int64_t Base64EncodingStream::Seek(std::int64_t offset, SeekOrigin origin) {
    // Only a no-op is allowed: Beginning with the current position, or offset 0 from any other
    // origin. Either one answers the position.
    const bool unchanged = origin == SeekOrigin::Beginning ? offset == charsOutput_ : offset == 0;
    if (!unchanged)
        throw StreamError("Invalid stream operation");
    return charsOutput_;
}

Base64DecodingStream::~Base64DecodingStream() {
    scratch_.clear();
    // Unlike the encoding stream, this reports nothing if the write fails, since it runs in a
    // destructor.
    if (decoder_.finish(scratch_) > 0)
        output_.write(scratch_);
}

std::int32_t Base64DecodingStream::Write(const void* buffer, std::int32_t count) {
    if (count <= 0)
        return 0;
    scratch_.clear();
    decoder_.decode(std::string_view(static_cast<const char*>(buffer), std::size_t(count)),
                    scratch_);
    if (!scratch_.empty() && !output_.write(scratch_))
        return 0;
    // The return counts decoded bytes of this call only, not a running total.
    return static_cast<std::int32_t>(scratch_.size());
}

std::int32_t Base64DecodingStream::Read(void*, std::int32_t) {
    throw StreamError("Invalid stream operation");
}

std::int64_t Base64DecodingStream::Seek(std::int64_t, SeekOrigin) {
    throw StreamError("Invalid stream operation");
}

// The result ends in CR LF only when the last line is full and no bytes were left for finish.
std::string encodeBase64(std::string_view bytes) {
    std::string out;
    Base64Encoder encoder;
    encoder.encode(bytes, out);
    encoder.finish(out);
    return out;
}

std::string decodeBase64(std::string_view chars) {
    std::string out;
    Base64Decoder decoder;
    decoder.decode(chars, out);
    decoder.finish(out);
    return out;
}

} // namespace pv::message
