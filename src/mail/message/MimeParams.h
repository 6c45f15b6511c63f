#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pv::message {

// One parameter of a structured header such as Content-Type or Content-Disposition
// ("type/subtype; attribute=value; ..."): its bytes with quotes and backslash escapes resolved,
// RFC 2231 sections ("name*0=", "name*1*=") joined in order and percent escapes decoded.
struct MimeParam {
    std::string bytes;
    std::string charset; // named by the extended form ("name*=UTF-8'en'%E2%82%AC")
    bool extended = false;
};

// The parameter of that attribute (any letter case) in an unfolded header line, the header name
// and its colon included. The extended form wins over a plain one of the same attribute, since
// mailers send both for older readers.
std::optional<MimeParam> FindParam(std::string_view headerLine, std::string_view attribute);

// The parameter as UTF-8 text, empty when absent: an extended value read in its charset, a plain
// one with its encoded words decoded (mailers write file names so, though RFC 2047 forbids it).
std::string ParamText(std::string_view headerLine, std::string_view attribute);

} // namespace pv::message
