#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace pv::platform {

// What opening a target through the desktop comes down to.
struct DesktopRequest {
    enum class Kind { StartProgram, OpenUrl };
    Kind kind;
    QString program; // StartProgram: the program file, as an absolute path
    QUrl url;        // OpenUrl: a web or mail address, or a local document or folder as file URL
};

// How a target would be opened: a web or mail address ("scheme://...", "mailto:") goes to the
// desktop's handler; a local program file (executable, and a binary or a script with "#!") is
// started, as is a bare name found on PATH; anything else local is a document for the desktop to
// open. Nothing for an empty target.
std::optional<DesktopRequest> desktopRequestFor(const QString& target);

// Opens a program, document or web address through the desktop: no verb, no parameters, the
// program started detached in the current folder. The result is not checked: the desktop reports
// its own failures. An empty target does nothing.
void openWithDesktop(const QString& target);

// Test seam: a handler receives every request in place of the desktop, so that nothing is
// started. An empty handler restores the desktop.
using DesktopHandler = std::function<void(const DesktopRequest&)>;
void setDesktopHandler(DesktopHandler handler);

} // namespace pv::platform
