#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pv::message {

// One mail message. (Grows to the whole message object; the POP3 client relies on SetRawMail,
// Size and UIDL.)
class MailMessage {
public:
    void SetRawMail(const std::vector<std::string>& lines) { RawMail = lines; }

    std::vector<std::string> RawMail;
    std::int32_t Size = 0;
    std::string UIDL;
};

} // namespace pv::message
