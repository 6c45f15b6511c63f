#pragma once

#include "platform/gui/NamedComponents.h"

#include <QDialog>
#include <QString>

class QAbstractButton;
class QPushButton;

namespace pv::platform::gui {

namespace names {
// The Alt+F4 catcher of a dialog that is left only through its buttons: a pop-up menu and its one
// item.
inline constexpr char kPopupF4[] = "popup_f4";
inline constexpr char kN1[] = "N1";
} // namespace names

// A dialog window of the program. It is built under its component names (named, namedChild),
// hands every click of a routed button on as componentClick with the button's name (the
// program runs the command of that name), and shows its message boxes and itself through
// platform::prompts. It has a title bar without buttons.
class RoutedDialog : public QDialog {
    Q_OBJECT

public:
    // OnlyByButtons: Alt+F4 and the window system's close request are refused as well (the popup
    // menu popup_f4 holds an item N1 that takes Alt+F4), so the dialog is left only through its
    // buttons.
    enum class Closing { Allowed, OnlyByButtons };

    RoutedDialog(QWidget* parent, const char* name, Closing closing);

    // A message box over this dialog with one OK button.
    void message(const QString& text, const QString& title = {});
    // Shows the dialog modally: QDialog::Accepted or Rejected.
    int showModal();

signals:
    // A routed button was clicked; the receiver runs the command of its name.
    void componentClick(const QString& name);

protected:
    // A command button under its component name, routed through componentClick.
    QPushButton* routedButton(const char* name, const QString& caption);
    // The button whose command Enter runs, anywhere in the dialog; Escape then does nothing. A
    // dialog without one (the default) keeps the standard keys: Escape closes it and Enter
    // presses only a default button.
    virtual QAbstractButton* acceptingButton() const { return nullptr; }

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Closing closing_;
};

} // namespace pv::platform::gui
