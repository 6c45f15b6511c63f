#include "lang/SupportText.h"

#include <gtest/gtest.h>

namespace pv::lang {
namespace {

TEST(SupportText, FollowsTheLanguage) {
    EXPECT_TRUE(supportText(Language::Eng).starts_with("Pruneview is free. "));
    EXPECT_TRUE(supportText(Language::Ger).starts_with("Pruneview ist kostenlos. "));
    // Its umlauts are UTF-8, as the window reads them.
    EXPECT_NE(supportText(Language::Ger).find("erz\xC3\xA4hlen"), std::string_view::npos);
    EXPECT_TRUE(supportText(Language::Ger)
                    .ends_with("k\xC3\xB6nnte, oder schicken Sie dem "
                               "Autor eine Postkarte."));
}

} // namespace
} // namespace pv::lang
