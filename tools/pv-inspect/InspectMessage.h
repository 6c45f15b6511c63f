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

// A JSON string literal of UTF-8 text (what the parser gives), written as UTF-8 with quotes,
// backslashes and control characters escaped. A byte that is no part of valid UTF-8 is written
// as U+FFFD, so the output is always valid JSON in UTF-8.
std::string jsonString(std::string_view bytes);

} // namespace pv::inspect
