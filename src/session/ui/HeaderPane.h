#pragma once

#include <string_view>

class QLabel;
class QPlainTextEdit;

namespace pv::session {

class MainControls;

// The header pane of grp_header: the logo and the memo memo_header share one place and exactly
// one of them is visible.
class HeaderPane {
public:
    explicit HeaderPane(const MainControls& controls);

    void showLogo();
    void showMemo();
    // Replaces the memo's text with a raw header, shown from its first line; whether the memo is
    // visible does not change.
    void setHeader(std::string_view rawHeader);
    void clear();

private:
    QLabel* logo_;
    QPlainTextEdit* memo_;
};

} // namespace pv::session
