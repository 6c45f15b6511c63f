/*
 * Builds a parentless push button, named and captioned, that Enter never presses by default; the
 * caller owns it.
 */
#include "filters/ui/RoutedButton.h"

#include <QPushButton>

namespace pv::filters {

QPushButton* routedButton(const char* name, const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace pv::filters
