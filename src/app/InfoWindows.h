#pragma once

#include "lang/Language.h"

#include <QString>
#include <memory>

class QDialog;
class QWidget;

namespace pv::app {

// TAboutBox "Info": the product, its version and the maker's links.
std::unique_ptr<QDialog> makeAboutBox(QWidget* parent);
// TForm_support "Support": how to support the author, in English or German.
std::unique_ptr<QDialog> makeSupportWindow(QWidget* parent);
void setSupportLanguage(QDialog& support, lang::Language language);
// A window whose content comes with a later piece of work: created at start-up like the others,
// under its class name and title.
std::unique_ptr<QDialog> makeReservedWindow(QWidget* parent, const char* name,
                                            const QString& title);

} // namespace pv::app
