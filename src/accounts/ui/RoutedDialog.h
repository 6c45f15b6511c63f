#pragma once

#include <QDialog>

class QAbstractButton;
class QMenu;
class QPushButton;

namespace pv::accounts::ui {

// What the three account dialogs share: their buttons are routed by component name to the
// program's command routine (componentClick), Enter anywhere in the dialog runs the accepting
// command, Escape does nothing, the border is fixed and the title bar has no buttons.
class RoutedDialog : public QDialog {
    Q_OBJECT

public:
    // OnlyByButtons: Alt+F4 and the window system's close request are refused as well (the popup
    // menu popup_f4 holds an item N1 that takes Alt+F4), so the dialog is left only through its
    // buttons.
    enum class Closing { Allowed, OnlyByButtons };

    RoutedDialog(QWidget* parent, Closing closing);

    QMenu* popup_f4 = nullptr; // OnlyByButtons only

signals:
    // A routed button was clicked; the receiver runs the command named by its objectName.
    void componentClick(QObject* sender);

protected:
    // A command button under its component name, routed through componentClick.
    QPushButton* routedButton(const char* name, const QString& caption);
    // The button whose command Enter runs.
    virtual QAbstractButton* acceptingButton() const = 0;

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Closing closing_;
};

} // namespace pv::accounts::ui
