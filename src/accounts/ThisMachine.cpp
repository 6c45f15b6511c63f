/*
 * Names are trimmed and lowercased first, so " LocalHost " counts. Any other name fails setAddress
 * and gives false.
 */
#include "accounts/ThisMachine.h"

#include <QHostAddress>
#include <QString>

namespace pv::accounts {

bool isThisMachine(std::string_view host) {
    const QString text =
        QString::fromUtf8(host.data(), static_cast<qsizetype>(host.size())).trimmed().toLower();
    if (text == "localhost" || text == "localhost." || text.endsWith(".localhost"))
        return true;
    QHostAddress address;
    return address.setAddress(text) && address.isLoopback();
}

} // namespace pv::accounts
