/*
 * Checks the base64 encoding and decoding streams and their one-shot functions. Helpers feed data
 * in chunks of each test size through a stream that writes into a string, then let the stream go
 * out of scope so its destructor flushes the last partial group before the string is returned.
 * Tests cover golden files, padding and 76-character lines, lenient decoding, the counts Write
 * returns, the refused read and seek operations, and output failures that are absorbed.
 */
#include "mail/message/Base64.h"

#include "TestData.h"

#include <gtest/gtest.h>

namespace pv::message {
namespace {

using test::kChunkSizes;
using test::readData;

// An output that refuses every write, as a full disk would.
class FailingOutput : public OutputStream {
public:
    bool write(std::string_view) override { return false; }
};

std::string encodeInChunks(const std::string& data, std::size_t chunk) {
    std::string out;
    {
        StringOutput output(out);
        Base64EncodingStream stream(output);
        for (std::size_t at = 0; at < data.size(); at += chunk)
            stream.Write(data.data() + at, std::int32_t(std::min(chunk, data.size() - at)));
    }
    return out;
}

std::string decodeInChunks(const std::string& text, std::size_t chunk) {
    std::string out;
    {
        StringOutput output(out);
        Base64DecodingStream stream(output);
        for (std::size_t at = 0; at < text.size(); at += chunk)
            stream.Write(text.data() + at, std::int32_t(std::min(chunk, text.size() - at)));
    }
    return out;
}

struct GoldenPair {
    const char* binary;
    const char* encoded;
};

const GoldenPair kGoldenPairs[] = {
    {"codecs/photo.bin", "codecs/photo.b64"},
    {"codecs/exact.bin", "codecs/exact.b64"}, // ends on a line boundary: a CR LF closes it
};

TEST(Base64, GoldenPairsBothWaysAtEveryChunkSize) {
    for (const auto& pair : kGoldenPairs) {
        const std::string binary = readData(pair.binary);
        const std::string encoded = readData(pair.encoded);
        for (const std::size_t chunk : kChunkSizes) {
            EXPECT_EQ(encodeInChunks(binary, chunk), encoded) << pair.binary << " at " << chunk;
            EXPECT_EQ(decodeInChunks(encoded, chunk), binary) << pair.encoded << " at " << chunk;
        }
    }
}

std::string repeat(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

struct EncodeCase {
    const char* name;
    std::string input;
    std::string expected;
};

// 57 input bytes make 19 groups of four, exactly 76 characters, so the line break follows at once;
// one, two or three bytes show the padding of a last group.
const EncodeCase kEncodeCases[] = {
    {"one byte pads twice", "M", "TQ=="},
    {"two bytes pad once", "Ma", "TWE="},
    {"three bytes need no padding", "Man", "TWFu"},
    {"57 bytes fill one line and break it", std::string(57, 'a'), repeat("YWFh", 19) + "\r\n"},
    {"nothing gives nothing", "", ""},
};

TEST(Base64, EncodesWithPaddingAndLinesOf76) {
    for (const auto& c : kEncodeCases)
        EXPECT_EQ(encodeBase64(c.input), c.expected) << c.name;
    const std::string line = encodeBase64(std::string(58, 'a'));
    // With 58 bytes the 58th byte starts a new line after the break and is padded to YQ==.
    EXPECT_EQ(line, repeat("YWFh", 19) + "\r\nYQ==");
}

struct DecodeCase {
    const char* name;
    std::string input;
    std::string expected;
};

const DecodeCase kDecodeCases[] = {
    {"padding in third place gives one byte", "TQ==", "M"},
    {"padding only in fourth place gives two", "TWE=", "Ma"},
    {"full quartet", "TWFu", "Man"},
    {"line breaks are skipped", "TW\r\nFu", "Man"},
    {"bytes outside the alphabet are skipped", "T W*F\tu!", "Man"},
    {"padding first outputs nothing", "====TWFu", "Man"},
    {"a last group of two characters without padding gives one byte", "TWFuTW", "ManM"},
    {"a last group of three characters without padding gives two bytes", "TWFuTWE", "ManMa"},
    {"a last group of three split by a line break", "TWFuT\r\nWE\r\n", "ManMa"},
    {"a lone last character gives nothing", "TWFuT", "Man"},
    {"padding in second place outputs nothing", "T===", ""},
    {"data after padding goes on decoding", "TQ==TWFu", "MMan"},
};

TEST(Base64, DecodesQuartets) {
    for (const auto& c : kDecodeCases) {
        // Each case runs through the stream at every chunk size, so a quartet split across writes
        // must decode the same, and also through the one-shot function.
        for (const std::size_t chunk : kChunkSizes)
            EXPECT_EQ(decodeInChunks(c.input, chunk), c.expected) << c.name << " at " << chunk;
        EXPECT_EQ(decodeBase64(c.input), c.expected) << c.name;
    }
}

TEST(Base64, DecoderWriteReturnsBytesOfThatCall) {
    std::string out;
    StringOutput output(out);
    Base64DecodingStream stream(output);
    // Two characters finish no quartet, so nothing is written yet; the next call completes that
    // quartet and one more, and reports those six bytes.
    EXPECT_EQ(stream.Write("TW", 2), 0);
    EXPECT_EQ(stream.Write("FuTWFu", 6), 6);
}

TEST(Base64, EncoderWriteReturnsCharactersSoFar) {
    std::string out;
    StringOutput output(out);
    Base64EncodingStream stream(output);
    EXPECT_EQ(stream.Write("Ma", 2), 0);
    // The earlier two bytes and these 58 make 60, or 20 groups of four characters, so 80; the CR
    // LF after the 76th character is not included.
    EXPECT_EQ(stream.Write(std::string(58, 'a').data(), 58), 80);
    EXPECT_EQ(out.substr(76, 2), "\r\n"); // line breaks are not counted
}

TEST(Base64, StreamsAreWriteOnly) {
    std::string out;
    StringOutput output(out);
    Base64EncodingStream encoder(output);
    Base64DecodingStream decoder(output);
    char buffer[4];
    EXPECT_THROW(encoder.Read(buffer, 4), StreamError);
    EXPECT_THROW(decoder.Read(buffer, 4), StreamError);
    EXPECT_THROW(decoder.Seek(0, SeekOrigin::Current), StreamError);
    // A refused operation throws StreamError carrying the message pinned below.
    try {
        decoder.Read(buffer, 4);
    } catch (const StreamError& error) {
        EXPECT_STREQ(error.what(), "Invalid stream operation");
    }
}

TEST(Base64, EncoderAnswersOnlyPositionQueries) {
    std::string out;
    StringOutput output(out);
    Base64EncodingStream stream(output);
    stream.Write("Man!", 4);
    // The position counts input bytes, 4 here, not encoded characters; each query that names the
    // current position is answered with it.
    EXPECT_EQ(stream.Seek(0, SeekOrigin::Current), 4);
    EXPECT_EQ(stream.Seek(0, SeekOrigin::End), 4);
    EXPECT_EQ(stream.Seek(4, SeekOrigin::Beginning), 4);
    // A seek that would move the position away from 4 throws.
    EXPECT_THROW(stream.Seek(0, SeekOrigin::Beginning), StreamError);
    EXPECT_THROW(stream.Seek(1, SeekOrigin::Current), StreamError);
}

TEST(Base64, OutputFailuresAreAbsorbedAndZeroTheCounts) {
    FailingOutput output;
    {
        Base64EncodingStream encoder(output);
        // A refused write leaves both the returned count and the position at 0, and no exception
        // escapes.
        EXPECT_EQ(encoder.Write("Man", 3), 0);
        EXPECT_EQ(encoder.Seek(0, SeekOrigin::Current), 0);
        encoder.Write("M", 1); // the failing flush at destruction must not throw either
    }
    Base64DecodingStream decoder(output);
    EXPECT_EQ(decoder.Write("TWFu", 4), 0);
}

} // namespace
} // namespace pv::message
