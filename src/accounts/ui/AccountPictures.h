#pragma once

#include <QIcon>

namespace pv::accounts::ui {

// The pictures of an account's tree nodes and of the account dialog's hint buttons, by their
// image index: 0 the account, 1 its server, 2 its user name. Vector drawings, crisp at any scale.
enum class AccountPicture { Account = 0, Server = 1, User = 2 };

// The same icon object every time, so that a node's picture can be recognised.
const QIcon& accountPicture(AccountPicture picture);

} // namespace pv::accounts::ui
