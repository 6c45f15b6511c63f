#pragma once

#include "lang/Language.h"
#include "platform/Transport.h"

#include <QObject>
#include <cstdint>

class QComboBox;
class QGridLayout;
class QLabel;
class QSpinBox;
class QWidget;

namespace pv::accounts::ui {

// The security choice of the account and quick connect dialogs: "SSL/TLS" (port 995),
// "STARTTLS" (110) or none (110), and the port. Choosing another security moves a standard port
// along with it; a port the user typed stays.
class SecurityChoice : public QObject {
    Q_OBJECT

public:
    // Adds its two rows to the grid at `row` (labels in column 0, fields in column 1).
    SecurityChoice(QWidget* parent, QGridLayout* grid, int row);

    platform::Security security() const;
    std::uint16_t port() const;
    void show(platform::Security security, std::uint16_t port);
    void setLanguage(lang::Language language);

    QLabel* lbl_security;
    QComboBox* box_security;
    QLabel* lbl_port;
    QSpinBox* edit_port;

private:
    platform::Security shown_ = platform::Security::ImplicitTls;
};

} // namespace pv::accounts::ui
