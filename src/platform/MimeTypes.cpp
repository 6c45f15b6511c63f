#include "platform/MimeTypes.h"

#include <QMimeDatabase>

namespace pv::platform {

std::string mimeTypeForFileName(std::string_view fileName) {
    static const QMimeDatabase database;
    const QString name = QString::fromUtf8(fileName.data(), qsizetype(fileName.size()));
    // Judged by the name alone, as a file-type registry would: the file need not exist.
    const QMimeType type = database.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return "application/octet-stream";
    return type.name().toStdString();
}

} // namespace pv::platform
