/*
 * Checks makeReplyDraft. The sender becomes the recipient, the subject gains "FW: ", and the
 * message id becomes inReplyTo. The body is a blank line, an attribution line, three blank lines,
 * and then each text line quoted with " > ".
 */
#include "reply/ReplyDraft.h"

#include <gtest/gtest.h>

namespace pv::reply {
namespace {

TEST(ReplyDraft, QuotesEveryLineBelowRoomToTypeIn) {
    struct Case {
        const char* name;
        std::vector<std::string> text;
        std::vector<std::string> lines;
    };
    // An empty text line quotes as " > " with its trailing space, and no text at all leaves only
    // the five-line head.
    const Case cases[] = {
        {"text with an empty line",
         {"Hello,", "", "bye"},
         {"", "Ann <ann@example.org> wrote:", "", "", "", " > Hello,", " > ", " > bye"}},
        {"no text at all", {}, {"", "Ann <ann@example.org> wrote:", "", "", ""}},
    };
    for (const Case& c : cases) {
        const ReplyDraft draft =
            makeReplyDraft("Ann <ann@example.org>", "Lunch?", c.text, "<1@example.org>");
        EXPECT_EQ(draft.to, "Ann <ann@example.org>") << c.name;
        EXPECT_EQ(draft.subject, "FW: Lunch?") << c.name;
        EXPECT_EQ(draft.lines, c.lines) << c.name;
        EXPECT_EQ(draft.inReplyTo, "<1@example.org>") << c.name;
    }
}

} // namespace
} // namespace pv::reply
