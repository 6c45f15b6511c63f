#pragma once

#include <QString>

class QPushButton;

namespace pv::filters {

// A push button named for command routing. Enter never presses it unasked: the windows run their
// commands only for the button the user chose.
QPushButton* routedButton(const char* name, const QString& caption);

} // namespace pv::filters
