#include "mail/message/DisplayText.h"

#include <QStringDecoder>
#include <algorithm>

namespace pv::message {

QString toDisplayText(std::string_view bytes) {
    const auto size = static_cast<qsizetype>(bytes.size());
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; }))
        return QString::fromLatin1(bytes.data(), size);
    // Stateless: a sequence cut off at the end counts as an error instead of awaiting more input.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8(QByteArrayView(bytes.data(), size));
    if (utf8.hasError())
        return QString::fromLatin1(bytes.data(), size);
    return text;
}

} // namespace pv::message
