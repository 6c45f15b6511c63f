/*
 * Turns a target typed by the user into a request either to open an address or file URL or to
 * start a program. Addresses are recognized by their scheme, bare command names are looked up on
 * PATH, and only files that begin like a binary or a script are started. openWithDesktop passes
 * the request to the installed handler, or otherwise to Qt.
 */
#include "platform/gui/Desktop.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace pv::platform {
namespace {

// A function-local static, so the handler exists on first use; it stays empty until
// setDesktopHandler is called.
DesktopHandler& handler() {
    static DesktopHandler instance;
    return instance;
}

bool isAddress(const QString& target) {
    // A scheme name followed by "://"; "mailto:" has no slashes, so it is checked separately.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme.match(target).hasMatch() ||
           target.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
}

// Only a binary or a script is started. Any other file with an execute bit (common on files
// copied from other systems) is a document: starting it would hand it to the shell.
bool isProgramFile(const QFileInfo& info) {
    if (!info.isFile() || !info.isExecutable())
        return false;
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    static const QByteArray elfMagic = QByteArrayLiteral("\x7F\x45\x4C\x46"); // 0x7F "ELF"
    // A file shorter than four bytes reads fewer and matches neither test.
    const QByteArray start = file.read(4);
    return start == elfMagic || start.startsWith("#!");
}

} // namespace

std::optional<DesktopRequest> desktopRequestFor(const QString& target) {
    const QString trimmed = target.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (isAddress(trimmed))
        return DesktopRequest{DesktopRequest::Kind::OpenUrl, {}, QUrl(trimmed)};

    const QFileInfo info(trimmed);
    // Only a bare name that is not a file here is searched on PATH; a name with a slash is always
    // taken as a path.
    if (!info.exists() && !trimmed.contains(QLatin1Char('/'))) {
        const QString onPath = QStandardPaths::findExecutable(trimmed);
        if (!onPath.isEmpty())
            return DesktopRequest{DesktopRequest::Kind::StartProgram, onPath, {}};
    }
    if (isProgramFile(info))
        return DesktopRequest{DesktopRequest::Kind::StartProgram, info.absoluteFilePath(), {}};
    // Every other target becomes a file URL of its absolute path, even one that does not exist.
    return DesktopRequest{
        DesktopRequest::Kind::OpenUrl, {}, QUrl::fromLocalFile(info.absoluteFilePath())};
}

void openWithDesktop(const QString& target) {
    const std::optional<DesktopRequest> request = desktopRequestFor(target);
    if (!request)
        return;
    // An installed handler replaces the desktop action completely.
    if (handler()) {
        handler()(*request);
        return;
    }
    if (request->kind == DesktopRequest::Kind::StartProgram)
        QProcess::startDetached(request->program, {});
    else
        QDesktopServices::openUrl(request->url);
}

void setDesktopHandler(DesktopHandler newHandler) {
    handler() = std::move(newHandler);
}

} // namespace pv::platform
