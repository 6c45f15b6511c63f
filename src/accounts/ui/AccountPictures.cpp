#include "accounts/ui/AccountPictures.h"

#include <array>

// Resources of a static library must be registered by hand, outside any namespace.
static void registerAccountPictures() {
    Q_INIT_RESOURCE(accountpictures);
}

namespace pv::accounts::ui {

const QIcon& accountPicture(AccountPicture picture) {
    static const std::array<QIcon, 3> pictures = [] {
        registerAccountPictures();
        return std::array<QIcon, 3>{QIcon(":/accounts/account.svg"), QIcon(":/accounts/server.svg"),
                                    QIcon(":/accounts/user.svg")};
    }();
    return pictures[static_cast<std::size_t>(picture)];
}

} // namespace pv::accounts::ui
