/*
 * Builds the main window's widget tree by hand and gives every widget an object name from
 * lang::main_window, so other code can find controls by name, as Program does with findChild.
 * Small helpers make each kind of widget: panels, framed groups, bevels, tool buttons, read-only
 * memos and message lists. They share one colour scheme: the window is painted in the form colour,
 * panels and groups are filled with the button face, and text is navy. buildMainWindowLayout
 * stacks the tool bar, a bevel, and a body of the left column (server and header groups over the
 * mail lists) beside the log pane, then adds the status bar and sets the window size. Several
 * widgets start hidden or disabled.
 */
#include "app/MainWindowLayout.h"

#include "app/Pictures.h"
#include "lang/MainWindowNames.h"
#include "platform/gui/LogView.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace pv::app {

namespace main_window = lang::main_window;

namespace {

// The window's own background colour (buildMainWindowLayout). It shows only where no button-face
// widget covers it.
const QColor formColour(0x58, 0x62, 0x7F);
const QColor navy(0, 0, 0x80);

// The tool bar and the groups sit on the button face; the slate-blue form colour shows in the
// narrow gaps between them and frames them.
void fillWithButtonFace(QWidget* widget) {
    // Qt paints a child widget's Window role only when auto-fill is on; without it the widget
    // stays transparent and the parent's form colour shows through.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    widget->setPalette(palette);
}

// A plain container that is only named, so it can be looked up later; Program finds
// kPanelMainRight this way to show or hide the log pane.
QWidget* panel(QWidget* parent, const char* name) {
    auto* widget = new QWidget(parent);
    widget->setObjectName(name);
    return widget;
}

// Callers pad the caption with spaces, as in " Server data ", so the title keeps a gap from the
// frame line.
QGroupBox* group(QWidget* parent, const char* name, const char* caption) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    fillWithButtonFace(box);
    return box;
}

QFrame* bevel(QWidget* parent, const char* name, QFrame::Shape shape) {
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// The default 73 x 38 size fills the tool bar's fixed 38-pixel height. With no picture name the
// button shows text only; the server group's buttons and the quick-connect arrow are made this
// way.
QToolButton* toolButton(QWidget* parent, const char* name, const char* caption,
                        const char* pictureName, QSize size = {73, 38}) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setFixedSize(size);
    button->setAutoRaise(true);
    // Icon under the text at 18 x 18, which fits inside the 38-pixel button height together with
    // its caption.
    if (pictureName) {
        button->setIcon(picture(pictureName));
        button->setIconSize({18, 18});
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    } else {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    return button;
}

// A read-only, non-wrapping text pane with both scroll bars always shown and navy text; the header
// group uses it for the message header.
QPlainTextEdit* memo(QWidget* parent, const char* name) {
    auto* text = new QPlainTextEdit(parent);
    text->setObjectName(name);
    text->setReadOnly(true);
    // Nothing can be undone in a read-only memo; the history would hold a copy of every line.
    text->setUndoRedoEnabled(false);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = text->palette();
    palette.setColor(QPalette::Text, navy);
    text->setPalette(palette);
    return text;
}

// One list for the mail group; background is set per list so the two lists can be told apart. Rows
// are selected whole, several at once with Shift or Ctrl, and can't be edited in place.
QTreeView* messageList(QWidget* parent, const char* name, const QColor& background) {
    auto* list = new QTreeView(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true); // keeps 100,000 rows cheap to lay out
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setSectionsMovable(false);
    list->header()->setStretchLastSection(true);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Text, navy);
    list->setPalette(palette);
    return list;
}

// The tool bar: margins and spacing are zero, so only the explicit spacings separate the buttons,
// and the closing stretch keeps them packed to the left. Its fixed height of 38 matches the
// buttons.
QWidget* buildTopPanel(QWidget* parent) {
    QWidget* top = panel(parent, main_window::kPanelMainTop);
    fillWithButtonFace(top);
    top->setFixedHeight(38);
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The gaps reproduce the tool bar's fixed positions: 0, 73, 96, 176 | 272, 352, 432, 512.
    row->addWidget(toolButton(top, main_window::kBtnConnect, "Connect", "connect.svg"));
    // The quick-connect drop-down: 12 pixels wide, with no caption and no picture, so it shows
    // only the arrow.
    QToolButton* arrow = toolButton(top, main_window::kBtnQuickConnect, "", nullptr, {12, 38});
    arrow->setArrowType(Qt::DownArrow);
    row->addWidget(arrow);
    row->addSpacing(11);
    row->addWidget(toolButton(top, main_window::kBtnDisconnect, "Disconnect", "disconnect.svg"));
    row->addSpacing(7);
    row->addWidget(toolButton(top, main_window::kBtnCancel, "Cancel", "cancel.svg"));
    row->addSpacing(10);
    row->addWidget(bevel(top, main_window::kBevel3, QFrame::VLine));
    row->addSpacing(11);
    row->addWidget(toolButton(top, main_window::kBtnMarkAll, "Mark All", "markall.svg"));
    row->addSpacing(7);
    row->addWidget(toolButton(top, main_window::kBtnMailDelete, "Delete", "delete.svg"));
    row->addSpacing(7);
    row->addWidget(toolButton(top, main_window::kBtnRestore, "Restore", "restore.svg"));
    row->addSpacing(7);
    QToolButton* client =
        toolButton(top, main_window::kBtnStartClient, "Mail Client", "mailclient.svg");
    // Disabled at first; Program enables it when a mail client path is stored.
    client->setEnabled(false);
    row->addWidget(client);
    row->addStretch();
    return top;
}

// The account group: the tree takes all free height (stretch 1) inside the 177-pixel row, with the
// account line and a 33-pixel button row below it. Remove and Modify start disabled.
QGroupBox* buildServerGroup(QWidget* parent) {
    QGroupBox* server = group(parent, main_window::kGrpServer, " Server data ");
    auto* column = new QVBoxLayout(server);
    column->setContentsMargins(8, 4, 8, 0);
    column->setSpacing(3);

    auto* tree = new QTreeWidget(server);
    tree->setObjectName(main_window::kTreePOP);
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setMinimumHeight(40);
    QPalette palette = tree->palette();
    palette.setColor(QPalette::Text, navy);
    tree->setPalette(palette);
    column->addWidget(tree, 1);

    auto* account = new QHBoxLayout;
    auto* label = new QLabel("Account:", server);
    label->setObjectName(main_window::kLblAccount);
    // Shows the account in use; it is both read-only and disabled, so it can be neither typed into
    // nor focused.
    auto* used = new QLineEdit(server);
    used->setObjectName(main_window::kEditAccountUsed);
    used->setReadOnly(true);
    used->setEnabled(false);
    QFont bold = used->font();
    bold.setBold(true);
    used->setFont(bold);
    account->addWidget(label);
    account->addWidget(used, 1);
    column->addLayout(account);

    auto* buttons = new QWidget(server);
    buttons->setObjectName(main_window::kPanelServer);
    buttons->setFixedHeight(33);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(toolButton(buttons, main_window::kBtnTreeAdd, "Add", nullptr, {57, 33}));
    QToolButton* remove =
        toolButton(buttons, main_window::kBtnTreeDelete, "Remove", nullptr, {65, 33});
    remove->setEnabled(false);
    row->addWidget(remove);
    row->addSpacing(4);
    row->addWidget(bevel(buttons, main_window::kBevel2, QFrame::VLine));
    row->addSpacing(4);
    QToolButton* modify =
        toolButton(buttons, main_window::kBtnTreeModify, "Modify", nullptr, {57, 33});
    modify->setEnabled(false);
    row->addWidget(modify);
    row->addStretch();
    column->addWidget(buttons);
    return server;
}

// Fixed at 366 wide, so the server group beside it (stretch 1) takes any extra width. The 337-wide
// logo plus 6 + 6 margins uses 349 of it.
QGroupBox* buildHeaderGroup(QWidget* parent) {
    QGroupBox* header = group(parent, main_window::kGrpHeader, " Header ");
    header->setFixedWidth(366);
    auto* grid = new QGridLayout(header);
    // Narrow margins leave the check box room for its German caption.
    grid->setContentsMargins(6, 4, 6, 2);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(2);

    // The logo and the header memo share one place; exactly one of them is visible.
    auto* logo = new QLabel(header);
    logo->setObjectName(main_window::kLogo);
    logo->setFixedSize(337, 122);
    logo->setPixmap(pictureAt("logo.svg", {337, 122}, header->devicePixelRatioF()));
    // Row 0 spans both grid columns, so the logo and the memo are centred over the animation
    // column and the check box.
    grid->addWidget(logo, 0, 0, 1, 2, Qt::AlignCenter);
    QPlainTextEdit* text = memo(header, main_window::kMemoHeader);
    text->setFixedSize(337, 122);
    text->hide();
    grid->addWidget(text, 0, 0, 1, 2, Qt::AlignCenter);

    // Hidden, with no movie; Program attaches a QMovie to it only when connection.gif exists in
    // the program folder.
    auto* animation = new QLabel(header);
    animation->setObjectName(main_window::kConnectionAnimation);
    animation->setFixedSize(20, 10);
    animation->setScaledContents(true);
    animation->hide();
    grid->addWidget(animation, 1, 0);
    // Program reads this check box when a session starts, as the first field of SessionOptions.
    auto* countOnly = new QCheckBox("Don't show Sender / Subject / Size / Date", header);
    countOnly->setObjectName(main_window::kHeaderNein);
    grid->addWidget(countOnly, 1, 1);
    // Column 0 stays at least 20 wide, the animation's width, even while the animation is hidden,
    // so the check box doesn't shift when it appears.
    grid->setColumnMinimumWidth(0, 20);
    grid->setColumnStretch(1, 1);
    return header;
}

// The mail group fills all height left below the 177-pixel row.
QGroupBox* buildMailGroup(QWidget* parent) {
    QGroupBox* mails = group(parent, main_window::kGrpEmails, " eMails ");
    auto* grid = new QGridLayout(mails);
    grid->setContentsMargins(8, 4, 8, 8);
    // Only one of the two lists is visible at a time, in the same place.
    grid->addWidget(
        messageList(mails, main_window::kEmailList, mails->palette().color(QPalette::Base)), 0, 0);
    // The deleted-message list uses its own fixed background; the main list passes the group's
    // normal Base colour.
    QTreeView* deleted =
        messageList(mails, main_window::kEmailListDeleted, QColor(0xEF, 0x98, 0x98));
    deleted->hide();
    grid->addWidget(deleted, 0, 0);
    return mails;
}

// The log pane has the fixed width logPaneWidth (194) and 3-pixel margins on all sides but the
// left, where the left column's margin already gives the gap.
QWidget* buildLogPane(QWidget* parent) {
    QWidget* right = panel(parent, main_window::kPanelMainRight);
    right->setFixedWidth(logPaneWidth);
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 3, 3, 3);
    QGroupBox* log = group(right, main_window::kGrpLog, " Log ");
    auto* inside = new QVBoxLayout(log);
    inside->setContentsMargins(4, 4, 4, 4);
    auto* text = new platform::gui::LogView(log);
    text->setObjectName(main_window::kMemoLog);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setFrameShape(QFrame::NoFrame);
    // An arrow cursor over the text area instead of the text I-beam.
    text->viewport()->setCursor(Qt::ArrowCursor);
    QPalette palette = text->palette();
    // The log's background takes the button colour, so it blends with the group around it.
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    palette.setColor(QPalette::Text, navy);
    text->setPalette(palette);
    // With a custom policy Qt sends customContextMenuRequested instead of showing the standard
    // edit menu.
    text->setContextMenuPolicy(Qt::CustomContextMenu);
    text->appendLine("Tarnhold");
    text->appendLine("Pruneview 3.1.0.1");
    inside->addWidget(text);
    column->addWidget(log);
    return right;
}

// Five framed labels named from kStatusPanels. Panels 0 to 3 have fixed widths (33 + 70 + 70 + 20
// = 193 pixels); panel 4 is at least 50 wide and, with stretch 1, takes the rest of the bar.
void buildStatusBar(QMainWindow& window) {
    auto* status = new QStatusBar(&window);
    status->setObjectName(main_window::kStatusLeiste);
    status->setSizeGripEnabled(false);
    fillWithButtonFace(status);
    const int widths[] = {33, 70, 70, 20, 50};
    for (int index = 0; index < 5; ++index) {
        auto* label = new QLabel(status);
        label->setObjectName(main_window::kStatusPanels.at(static_cast<std::size_t>(index)));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setMinimumWidth(widths[index]);
        // Only the last panel may grow.
        if (index != 4)
            label->setFixedWidth(widths[index]);
        // Panels 0 and 3 centre their text; the others are left-aligned and vertically centred.
        label->setAlignment(index == 0 || index == 3 ? Qt::AlignCenter
                                                     : Qt::AlignLeft | Qt::AlignVCenter);
        status->addWidget(label, index == 4 ? 1 : 0);
    }
    // The main window takes over the status bar and replaces any earlier one.
    window.setStatusBar(status);
}

} // namespace

void buildMainWindowLayout(QMainWindow& window) {
    window.setObjectName(main_window::kFormMain);
    window.setWindowTitle("Pruneview");
    window.setWindowIcon(picture("pruneview.svg"));
    // The flags name only the minimize and close buttons, so no maximize button is requested.
    window.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, formColour);
    window.setPalette(palette);
    // Group titles and tool button captions are bold navy; a disabled button's caption turns grey.
    window.setStyleSheet("QGroupBox { font-weight: bold; color: #000080; }"
                         "QToolButton { font-weight: bold; font-size: 8pt; color: #000080; }"
                         "QToolButton:disabled { color: #8088a0; }");

    auto* central = new QWidget(&window);
    central->setObjectName(main_window::kFormMainClient);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTopPanel(central));
    column->addWidget(bevel(central, main_window::kBevel1, QFrame::HLine));

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    QWidget* left = panel(central, main_window::kPanelMainLeft);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(3, 3, 3, 3);
    leftColumn->setSpacing(3);
    QWidget* subTop = panel(left, main_window::kPanelSubTop);
    // The server and header groups share this 177-pixel row; the mail group below gets the
    // remaining height.
    subTop->setFixedHeight(177);
    auto* subRow = new QHBoxLayout(subTop);
    subRow->setContentsMargins(0, 0, 0, 0);
    subRow->setSpacing(3);
    subRow->addWidget(buildServerGroup(subTop), 1);
    subRow->addWidget(buildHeaderGroup(subTop));
    leftColumn->addWidget(subTop);
    leftColumn->addWidget(buildMailGroup(left), 1);
    // The left column takes all spare width, since the log pane beside it has a fixed width.
    body->addWidget(left, 1);
    body->addWidget(buildLogPane(central));
    column->addLayout(body, 1);

    window.setCentralWidget(central);
    buildStatusBar(window);
    // Starts at the minimum with the log shown, 787 x 501; Program later lowers the minimum width
    // to 593 when the log is hidden.
    window.setMinimumSize(minimumWidthWithLog, minimumHeight);
    window.resize(minimumWidthWithLog, minimumHeight);
}

} // namespace pv::app
