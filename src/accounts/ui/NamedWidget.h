#pragma once

namespace pv::accounts::ui {

// Gives a new widget its component name; commands and language switching find it by that name.
template <typename Widget> Widget* named(Widget* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

} // namespace pv::accounts::ui
