/*
 * Checks properties of the message decoders on one arbitrary input and aborts when one fails,
 * which is how a fuzzer registers a finding. Base64 decoded through the stream in pieces must
 * equal decoding the whole text, and base64 must round-trip. Quoted-printable decoding in body and
 * header form must not grow the text, and both forms must give the same length. The charset,
 * header-word, HTML and parameter routines must return valid UTF-8. The remaining header and
 * attachment routines are run only so that a crash surfaces.
 */
#include "DecoderChecks.h"

#include "mail/message/AttachedFiles.h"
#include "mail/message/Base64.h"
#include "mail/message/Charset.h"
#include "mail/message/HeaderWords.h"
#include "mail/message/HtmlText.h"
#include "mail/message/Lines.h"
#include "mail/message/MimeHeaders.h"
#include "mail/message/MimeParams.h"
#include "mail/message/MimeParts.h"
#include "mail/message/QuotedPrintable.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace pv::fuzz {
namespace {

// std::abort fires in every build, unlike assert, which NDEBUG removes.
void require(bool condition) {
    if (!condition)
        std::abort();
}

// Splits the text into pieces of `chunk` bytes, with a shorter last piece: 10 bytes with chunk 4
// go in as 4, 4 and 2.
std::string decodeInChunks(std::string_view text, std::size_t chunk) {
    std::string out;
    message::StringOutput output(out);
    {
        // Its destruction writes what a last group without padding holds.
        message::Base64DecodingStream stream(output);
        for (std::size_t at = 0; at < text.size(); at += chunk) {
            const auto part = text.substr(at, chunk);
            stream.Write(part.data(), std::int32_t(part.size()));
        }
    }
    return out;
}

} // namespace

void checkDecoders(std::string_view input) {
    using namespace pv::message;
    // The first byte picks the piece size, from 1 to 97, so the fuzzer varies the split. A first
    // byte of 65 gives 1 + 65 % 97 = 66. An empty input uses 1.
    const std::size_t chunk = input.empty() ? 1 : 1 + static_cast<unsigned char>(input[0]) % 97;

    require(decodeInChunks(input, chunk) == decodeBase64(input));
    require(decodeBase64(encodeBase64(input)) == input);

    const std::string body = DecodeQuotedPrintable(input, QpForm::Body);
    const std::string header = DecodeQuotedPrintable(input, QpForm::Header);
    // Both forms must decode to the same number of bytes; they may differ only in which bytes come
    // out.
    require(body.size() <= input.size() && header.size() == body.size());

    require(isValidUtf8(DecodeHeaderWords(input)));
    const std::string utf8 = toUtf8(input);
    require(isValidUtf8(utf8));
    require(isValidUtf8(htmlToText(utf8)));
    require(isValidUtf8(ParamText(input, "filename")));
    (void)NormalizeAddressList(input);
    (void)ExtractDisplayName(input, true);
    (void)ExtractAddress(input, true);
    (void)GetBoundary(input);
    (void)ExtractParam("NAME", input);

    const std::vector<std::string_view> lines = splitLineViews(input);
    (void)FindHeader("SUBJECT:", lines);
    (void)FindUUBegin(lines);
    // An attachment built from the input's lines and decoded both as uuencode and as base64, only
    // to catch crashes.
    AttachedFile item;
    item.EncodedLines.assign(lines.begin(), lines.end());
    item.UUDecode();
    item.DecodeBase64();
}

} // namespace pv::fuzz
