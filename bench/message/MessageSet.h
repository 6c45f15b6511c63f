#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pv::bench {

// A reproducible set of raw messages as a mailbox holds them: a quoted-printable text part and
// one or two base64 attachments of 100 KB to 5 MB each, CR LF line ends.
struct MessageSet {
    std::vector<std::string> messages;
    std::size_t totalBytes = 0;
};

MessageSet generateMessageSet(int count);

} // namespace pv::bench
