/*
 * Tells from the text alone whether a host means this machine, after lower-casing, dropping one
 * trailing dot and removing IPv6 brackets.
 */
#include "platform/ThisMachine.h"

#include <QHostAddress>
#include <QString>

namespace pv::platform {

bool isThisMachine(std::string_view host) {
    QString name = QString::fromUtf8(host.data(), static_cast<qsizetype>(host.size())).toLower();
    if (name.endsWith('.')) // the fully qualified form of the same name
        name.chop(1);
    if (name == "localhost" || name.endsWith(".localhost"))
        return true;
    // A bracketed literal such as "[::1]" loses its brackets so that QHostAddress can parse it.
    if (name.startsWith('[') && name.endsWith(']'))
        name = name.mid(1, name.size() - 2);
    const QHostAddress address(name);
    // Text that is no address gives a null QHostAddress, so any other name counts as remote.
    return !address.isNull() && address.isLoopback();
}

} // namespace pv::platform
