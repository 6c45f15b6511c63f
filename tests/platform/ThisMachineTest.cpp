#include "platform/ThisMachine.h"

#include <gtest/gtest.h>
#include <string>

// Which hosts a password may reach in plain text: only this machine, told from the text alone.
namespace pv::platform {
namespace {

struct HostCase {
    std::string host;
    bool thisMachine;
};

const HostCase kHosts[] = {
    {"localhost", true},
    {"LocalHost", true},
    {"localhost.", true},
    {"mail.localhost", true},
    {"127.0.0.1", true},
    {"127.10.20.30", true},
    {"::1", true},
    {"[::1]", true},
    {"", false},
    {"localhost.example.org", false},
    {"notlocalhost", false},
    {"mylocalhost", false},
    {"128.0.0.1", false},
    {"10.0.0.1", false},
    {"192.168.1.1", false},
    {"::2", false},
    {"smtp.example.org", false},
    {"127.0.0.1.example.org", false},
};

TEST(ThisMachine, IsToldFromTheHostText) {
    for (const HostCase& c : kHosts)
        EXPECT_EQ(isThisMachine(c.host), c.thisMachine) << "\"" << c.host << "\"";
}

} // namespace
} // namespace pv::platform
