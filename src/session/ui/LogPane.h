#pragma once

#include <QString>
#include <cstdint>
#include <string_view>

namespace pv::platform::gui {
class LogView;
}

namespace pv::session {

class MainControls;

// The log pane memo_log: one line per progress step, protocol error and result. It is never
// cleared while the program runs.
class LogPane {
public:
    explicit LogPane(const MainControls& controls);

    void append(const QString& line);
    void append(std::string_view line);
    // A text followed directly by a number ("-- Retrieving header #" 7).
    void append(std::string_view text, std::uint32_t number);

    // While held, the pane shows new lines at flush() and when the hold ends (a fetch flushes
    // before each of its throttled repaints).
    void hold(bool on);
    void flush();

private:
    platform::gui::LogView* view_;
};

} // namespace pv::session
