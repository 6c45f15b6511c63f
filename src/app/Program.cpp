/*
 * Owns the settings-backed stores, the POP3 client and every window, and wires them together. The
 * constructor runs in a fixed order: the members first, then the TLS policy, createWindows,
 * connectCommands and setLanguage. Each step relies on the earlier ones; for example,
 * connectCommands needs the session that createWindows makes through InitializeMainWindow.
 * Callbacks given to the stores and windows capture this and read members at call time. Closing
 * runs through closeMainWindow: it waits for a busy session, then saves the preferences and ends
 * the event loop.
 */
#include "app/Program.h"

#include "accounts/AccountStore.h"
#include "accounts/RememberedPasswords.h"
#include "accounts/ui/AccountCommands.h"
#include "accounts/ui/AccountTree.h"
#include "accounts/ui/CertificateDialog.h"
#include "accounts/ui/Form_Ssettings.h"
#include "accounts/ui/Form_password.h"
#include "accounts/ui/Form_quickconnect.h"
#include "app/AppException.h"
#include "app/CommandRouter.h"
#include "app/Form_main.h"
#include "app/InfoWindows.h"
#include "app/KeyringLog.h"
#include "app/LanguageSwitch.h"
#include "app/MainWindowLayout.h"
#include "app/ShellCommands.h"
#include "app/TrayController.h"
#include "app/TreeEvents.h"
#include "app/WindowNames.h"
#include "filters/FilterRuleStore.h"
#include "filters/ui/FilterCommands.h"
#include "filters/ui/Form_filter.h"
#include "filters/ui/Form_filterdefinition.h"
#include "lang/MainWindowNames.h"
#include "mail/pop3/Pop3Client.h"
#include "platform/CertificateTrust.h"
#include "platform/PasswordVault.h"
#include "platform/SettingsStore.h"
#include "platform/gui/RoutedDialog.h"
#include "reply/ReplyDraft.h"
#include "reply/SmtpServerStore.h"
#include "reply/ui/Form_email.h"
#include "reply/ui/Form_reply.h"
#include "reply/ui/Form_smtp_settings.h"
#include "session/UiStateTable.h"
#include "session/ui/MailboxSession.h"
#include "windows/ui/Form_log.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMovie>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <iterator>

namespace pv::app {

namespace main_window = lang::main_window;

// The certificate question reads window_ and language_ when it is asked, not when the lambda is
// made, because neither is set at this point.
Program::Program(platform::SettingsStore& settings, Options options)
    : settings_(settings), preferences_(settings),
      certificateAuthorities_(options.certificateAuthorities),
      certificateTrust_(std::make_unique<platform::CertificateTrust>(
          settings,
          [this](const platform::CertificateProblem& problem, bool changed) {
              return accounts::ui::askToTrustCertificate(window_.get(), problem, changed,
                                                         language_);
          })),
      pop_(std::make_unique<pop3::Pop3Client>()),
      passwordVault_(options.passwordVault ? options.passwordVault
                                           : std::make_shared<platform::NoPasswordVault>()),
      passwords_(std::make_unique<accounts::RememberedPasswords>(
          *passwordVault_,
          [this](const accounts::VaultTrouble& trouble) {
              // A vault problem can arrive before InitializeMainWindow has made the session;
              // without this check it would be dereferenced while still empty.
              if (session_)
                  session_->log().append(keyringLogLine(language_, trouble));
          })),
      accounts_(std::make_unique<accounts::AccountStore>(settings, *passwords_)),
      filters_(std::make_unique<filters::FilterRuleStore>(settings)),
      smtpServers_(std::make_unique<reply::SmtpServerStore>(settings, *passwords_)) {
    // Set before any window exists; the reply window copies the same policy when it is built.
    pop_->SetTlsPolicy(tlsPolicy());
    createWindows(options);
    connectCommands();
    setLanguage(language_);
}

void Program::createWindows(const Options& options) {
    // One row per window, in the start-up order. The main window comes first; every other window
    // is its child, and a routed dialog's buttons reach DispatchCommand (connectCommands).
    using Create = void (*)(Program&, const Options&);
    // Lambdas without captures convert to plain function pointers, so the table can be a static
    // constexpr array.
    static constexpr Create kWindows[] = {
        [](Program& p, const Options& o) {
            p.window_ = std::make_unique<Form_main>();
            p.InitializeMainWindow(o);
        },
        [](Program& p, const Options&) {
            p.logWindow_ = std::make_unique<windows::ui::Form_log>(p.window_.get());
        },
        [](Program& p, const Options&) {
            p.accountSettings_ = std::make_unique<accounts::ui::Form_Ssettings>(p.window_.get());
        },
        [](Program& p, const Options&) {
            p.password_ = std::make_unique<accounts::ui::Form_password>(p.window_.get());
        },
        [](Program& p, const Options&) {
            p.emailWindow_ = std::make_unique<reply::ui::Form_email>(
                p.window_.get(),
                reply::ui::ViewerActions{
                    // Guarded like every routed command: an error reaches the error handler.
                    .deleteOnServer =
                        [&p] { runGuarded([&p] { p.session().DeleteShownMessage(); }); },
                    .canReply = [&p] { return p.smtpServers_->hasServers(); },
                    .reply =
                        [&p](const reply::ReplyDraft& draft) { p.replyWindow_->showDraft(draft); },
                });
        },
        [](Program& p, const Options&) {
            p.replyWindow_ = std::make_unique<reply::ui::Form_reply>(
                p.window_.get(),
                reply::ui::Form_reply::Program{
                    .servers = [&p] { return p.smtpServers_->SmtpServerList(); },
                    .log = [&p](std::string_view line) { p.session().log().append(line); },
                    .generalError = [] { AppException(); },
                    .askPassword = [&p] { return p.askPassword(); },
                    .rememberedPassword =
                        [&p](const std::string& record) {
                            return p.smtpServers_->rememberedPassword(record);
                        },
                    .rememberPassword =
                        [&p](const std::string& description, const std::string& password) {
                            p.smtpServers_->RememberPassword(description, password);
                        },
                    .rememberedPasswordTaken =
                        [&p](const std::string& description) {
                            p.smtpServers_->movePasswordToVault(description);
                        },
                    .forgetPassword =
                        [&p](const std::string& description) {
                            p.smtpServers_->ForgetPassword(description);
                        },
                    .tlsPolicy = p.tlsPolicy(),
                });
        },
        [](Program& p, const Options&) {
            p.smtpSettings_ =
                std::make_unique<reply::ui::Form_smtp_settings>(p.window_.get(), *p.smtpServers_);
        },
        [](Program& p, const Options&) {
            p.quickConnect_ = std::make_unique<accounts::ui::Form_quickconnect>(p.window_.get());
        },
        [](Program& p, const Options&) { p.about_ = makeAboutBox(p.window_.get()); },
        [](Program& p, const Options&) {
            p.filterList_ = std::make_unique<filters::ui::Form_filter>(p.window_.get());
        },
        [](Program& p, const Options&) {
            p.filterDefinition_ =
                std::make_unique<filters::ui::Form_filterdefinition>(p.window_.get());
        },
        [](Program& p, const Options&) { p.support_ = makeSupportWindow(p.window_.get()); },
    };
    // Makes the table and windowCount agree at compile time.
    static_assert(std::size(kWindows) == windowCount);
    int created = 0;
    // The progress callback gets a count starting at 1 before each window is made: 1 for the main
    // window, up to 12 for the support window.
    for (const Create create : kWindows) {
        if (options.windowCreated)
            options.windowCreated(++created);
        create(*this, options);
    }
}

void Program::connectCommands() {
    accountCommands_ = std::make_unique<accounts::ui::AccountCommands>(
        *accounts_, accounts::ui::AccountWindows{
                        window_.get(), window_->findChild<QTreeWidget*>(main_window::kTreePOP),
                        accountSettings_.get(), quickConnect_.get(), password_.get()});
    // A quick connection stores its data on the session and then dispatches Connect, just as a
    // click on the Connect button would.
    accountCommands_->setQuickConnectStarter([this](const accounts::ui::QuickConnection& data) {
        session_->setQuickConnection({data.host.toStdString(), data.user.toStdString(),
                                      data.password.toStdString(), data.security, data.port});
        DispatchCommand(*this, main_window::kBtnConnect);
    });
    // Runs at each connect, so the check box and menu states in effect at that moment are used.
    session_->setChoices({
        .options =
            [this] {
                const session::MainControls controls(window_.get());
                return session::SessionOptions{
                    controls.get<QCheckBox>(main_window::kHeaderNein)->isChecked(),
                    controls.get<QAction>(main_window::kMenDisconnect)->isChecked(),
                    controls.get<QAction>(main_window::kMenShowHeader)->isChecked(),
                    preferences_.pipelining(),
                };
            },
        .selectedAccount =
            [this] {
                const QTreeWidgetItem* selected =
                    window_->findChild<QTreeWidget*>(main_window::kTreePOP)->currentItem();
                // An empty name when no account is selected.
                return selected ? selected->text(0).toStdString() : std::string();
            },
        .askPassword = [this] { return askPassword(); },
    });
    session_->setMessageViewer(
        [this](const message::MailMessage& message) { emailWindow_->showMessage(message); });
    filterCommands_ =
        std::make_unique<filters::ui::FilterCommands>(*filters_, *filterList_, *filterDefinition_);
    // Every dialog of the program hands the names of its clicked buttons to DispatchCommand, but
    // the SMTP window: its Add, Remove and Modify would run the account tree's commands there.
    using platform::gui::RoutedDialog;
    // Only dialogs parented directly to the main window are routed; every window from
    // createWindows has that parent.
    for (RoutedDialog* dialog : window_->findChildren<RoutedDialog*>(Qt::FindDirectChildrenOnly))
        if (dialog != smtpSettings_.get())
            connect(dialog, &RoutedDialog::componentClick, this, &Program::routeComponent);

    shell_ = std::make_unique<ShellCommands>(*this);
    wireMainWindow(*this);
}

// Clears the error-exit handler first, because it captures this.
Program::~Program() {
    setBeforeErrorExit({});
    // The session detaches itself from the client before the windows go.
    session_.reset();
}

platform::TlsPolicy Program::tlsPolicy() {
    return certificateTrust_->policy(certificateAuthorities_);
}

std::optional<std::string> Program::askPassword() {
    std::optional<QString> typed = accountCommands_->askPassword();
    // No password when the question was not answered.
    if (!typed)
        return std::nullopt;
    return typed->toStdString();
}

void Program::routeComponent(const QString& name) {
    DispatchCommand(*this, name);
}

void Program::InitializeMainWindow(const Options& options) {
    Form_main& window = *window_;
    const session::MainControls controls(&window);

    const QString animationFile = options.programDir + "/connection.gif";
    // Without a program folder or the file, the animation label stays without a movie.
    if (!options.programDir.isEmpty() && QFileInfo::exists(animationFile)) {
        auto* movie = new QMovie(animationFile, {}, &window);
        movie->setObjectName(main_window::kConnectionMovie);
        controls.get<QLabel>(main_window::kConnectionAnimation)->setMovie(movie);
    }

    // The keyboard layout's language applies unless one is stored. The English item is checked for
    // any language other than German.
    language_ = preferences_.language(defaultLanguage(options.desktop));
    controls.get<QAction>(main_window::kMenLangGer)->setChecked(language_ == lang::Language::Ger);
    controls.get<QAction>(main_window::kMenLangEng)->setChecked(language_ != lang::Language::Ger);

    // The session is created before the account tree is wired and before connectCommands runs,
    // both of which use session_.
    session_ =
        std::make_unique<session::MailboxSession>(&window, *pop_, *accounts_, *filters_, language_);
    session_->SetUiState(session::ui_state::Idle);
    wireAccountTree(controls, [this] { DispatchCommand(*this, main_window::kBtnConnect); });

    const Preferences::WindowBounds bounds = preferences_.windowBounds();
    window.move(bounds.x, bounds.y);
    controls.get<QAction>(main_window::kMenLog)->setChecked(bounds.showLog);
    controls.get<QWidget>(main_window::kPanelMainRight)->setVisible(bounds.showLog);
    window.setMinimumWidth(bounds.showLog ? minimumWidthWithLog : minimumWidthWithoutLog);
    // The stored size can't go below the minimum; for example, the default height 114 becomes
    // max(114, 501) = 501.
    window.resize(std::max(bounds.width, window.minimumWidth()),
                  std::max(bounds.height, window.minimumHeight()));

    mailClientPath_ = QString::fromStdString(preferences_.mailClientPath());
    // The Mail Client button is enabled only when a client path is stored.
    if (!mailClientPath_.isEmpty())
        controls.setEnabled(main_window::kBtnStartClient, true);

    accounts_->LoadAccounts();
    auto* tree = controls.get<QTreeWidget>(main_window::kTreePOP);
    accounts::ui::fillAccountTree(tree, accounts_->AccountList(), language_);
    // With at least one account, the first one is selected and focused, so Connect has a target
    // right away.
    if (tree->topLevelItemCount() > 0) {
        tree->setCurrentItem(tree->topLevelItem(0));
        tree->setFocus();
    }
    smtpServers_->LoadSmtpServers();
    filters_->LoadFilterRules();

    controls.get<QAction>(main_window::kMenDisconnect)
        ->setChecked(preferences_.disconnectAfterDeleting());
    controls.get<QAction>(main_window::kMenShowHeader)->setChecked(preferences_.showHeader());
    session_->SetUiState(session::ui_state::Idle);

    tray_ =
        std::make_unique<TrayController>(window, controls.get<QMenu>(main_window::kPopupTrayIcon),
                                         QSystemTrayIcon::isSystemTrayAvailable());
    connect(&window, &Form_main::minimized, tray_.get(), &TrayController::MinimizeProgramm);
    window.setCloseHandler([this] { return closeMainWindow(); });
    // Runs before the program exits after an error.
    setBeforeErrorExit([this] {
        // A command the error cut short must not be committed; an idle connection ends as usual.
        if (!session_->busy())
            session_->closeConnection();
    });
}

void Program::setLanguage(lang::Language language) {
    language_ = language;
    // The ten windows whose captions follow the language, in the order they are visited; the
    // main window, the log window and the two filter windows keep their titles.
    const CaptionedWindow captioned[] = {
        {window_.get(), kMenuItems | kLabels | kGroupBoxes | kCheckBoxes | kButtons, {}},
        {accountSettings_.get(), kLabels | kGroupBoxes | kButtons | kCheckBoxes, "form_ssettings"},
        {emailWindow_.get(), kMenuItems | kLabels | kGroupBoxes | kButtons, "form_email"},
        {password_.get(), kGroupBoxes | kButtons, "form_password"},
        {replyWindow_.get(), kLabels | kButtons, "form_reply"},
        {smtpSettings_.get(), kLabels | kGroupBoxes | kButtons | kCheckBoxes, "form_smtp_settings"},
        {logWindow_.get(), kMenuItems, {}},
        {quickConnect_.get(), kLabels | kGroupBoxes | kButtons, "form_quickconnect"},
        {filterList_.get(), kGroupBoxes | kButtons, {}},
        {filterDefinition_.get(), kLabels | kGroupBoxes | kButtons, {}},
    };
    applyCaptions(captioned, language);
    session_->setLanguage(language);
    accountCommands_->setLanguage(language);
    smtpSettings_->setLanguage(language);
    replyWindow_->setLanguage(language);
    filterDefinition_->applyLanguage(language);
    setSupportLanguage(*support_, language);
}

// Returning false keeps the window open. whenIdle closes it again later, and that second call
// finds the session idle and goes on to save.
bool Program::closeMainWindow() {
    // A command waiting on the server finishes first (a fetch is cancelled); the window closes
    // after it.
    if (session_->busy()) {
        session_->whenIdle([this] { window_->close(); });
        return false;
    }
    SavePreferences();
    // The window may be closed from the tray menu while it is hidden, when closing it would not
    // end the window loop by itself.
    QCoreApplication::quit();
    return true;
}

// Ends the connection first, then stores the window's position, its size and whether the log is
// shown.
void Program::SavePreferences() {
    session_->closeConnection();
    const session::MainControls controls(window_.get());
    preferences_.writeWindowBounds({window_->x(), window_->y(), window_->width(), window_->height(),
                                    controls.get<QAction>(main_window::kMenLog)->isChecked()});
}

} // namespace pv::app
