/*
 * Checks which POP3 replies isTemporaryRefusal counts as temporary: a bracketed IN-USE,
 * LOGIN-DELAY or SYS/TEMP code (or one below SYS/TEMP) right after an optional "-ERR", ignoring
 * case and leading spaces. A lookalike or unclosed code, one later in the text, or an empty reply
 * is not.
 */
#include "accounts/LoginRefusal.h"

#include <gtest/gtest.h>

namespace pv::accounts {
namespace {

TEST(LoginRefusal, OnlyLockAndTemporaryCodesKeepThePassword) {
    const struct {
        const char* reply;
        bool temporary;
    } cases[] = {
        {"-ERR [IN-USE] Mailbox is locked by another session", true},
        {"-ERR [LOGIN-DELAY] Wait a minute", true},
        {"-ERR [SYS/TEMP] Try again later", true},
        {"[IN-USE] Mailbox locked", true},
        {"  -err [in-use] locked", true},
        {"-ERR [SYS/TEMP/QUOTA] busy", true},
        {"-ERR [AUTH] Authentication failed.", false},
        {"-ERR Authentication failed.", false},
        {"-ERR [SYS/PERM] Account disabled", false},
        {"-ERR [IN-USED] no such code", false},
        {"-ERR [IN-USE", false},
        {"-ERR Mailbox [IN-USE] mentioned later", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isTemporaryRefusal(c.reply), c.temporary) << c.reply;
}

} // namespace
} // namespace pv::accounts
