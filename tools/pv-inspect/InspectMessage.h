#pragma once

#include <string>
#include <string_view>

namespace pv::inspect {

struct Inspection {
    std::string json; // one JSON object, no line end
    bool ok = true;   // false when parsing raised an error ({"Error": ...})
};

// Splits a raw message into lines as a retrieval does (CR LF, CR or LF), parses it with
// MailMessage and describes the result as one JSON object. Never throws.
Inspection inspectMessage(std::string_view raw);

// A JSON string literal of the bytes, each byte written as the character of the same code
// (U+0000 to U+00FF), so that nothing is lost.
std::string jsonString(std::string_view bytes);

} // namespace pv::inspect
