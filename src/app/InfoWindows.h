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

} // namespace pv::app
