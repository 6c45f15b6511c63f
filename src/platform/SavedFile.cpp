/*
 * Writes user-chosen files through QSaveFile, and prepares file names and line endings for them.
 */
#include "platform/SavedFile.h"

#include <QSaveFile>
#include <QString>

namespace pv::platform {

std::string saveFileReplacing(const std::string& path, std::string_view bytes) {
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString().toStdString();
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size) {
        const std::string reason = file.errorString().toStdString();
        // Drops the temporary file, so a short write never reaches commit and the target stays
        // untouched.
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString().toStdString();
    return {};
}

std::string safeFileName(std::string_view name) {
    std::string safe;
    for (const char c : name) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 32 || code == 127)
            continue;
        safe += (c == '/' || c == '\\') ? '_' : c;
    }
    // "../x" becomes ".._x" and then "_x"; a name of only dots and blanks becomes empty.
    safe.erase(0, safe.find_first_not_of(". "));
    return safe;
}

std::string crlfText(std::string_view text) {
    std::string lines;
    lines.reserve(text.size() + text.size() / 32 + 2);
    for (const char c : text) {
        if (c == '\n')
            lines += '\r';
        lines += c;
    }
    // Every result ends with CR LF: "a\nb" gives "a\r\nb\r\n".
    return lines.append("\r\n");
}

} // namespace pv::platform
