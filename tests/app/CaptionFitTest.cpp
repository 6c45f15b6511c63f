// In either language every caption fits its component at the window's own size: the German words
// are longer, and the windows keep their sizes. ctest runs this at 100 % and at 200 % scale.

#include "platform/gui/CaptionFit.h"

#include "lang/CaptionTable.h"
#include "session/ui/ProgramHarness.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QToolButton>

namespace pv::test {
namespace {

// Every component that shows a caption of the program's: from the caption table or from the
// other text tables (security choices, ...). Labels that show data (a sender, a subject) are
// not captions.
bool showsACaption(const QWidget& component) {
    const std::string name = component.objectName().toStdString();
    if (lang::CaptionFor(lang::Language::Eng, name))
        return true;
    return (qobject_cast<const QLabel*>(&component) && name.starts_with("lbl_") &&
            !name.starts_with("lbl_show_") && name != "lbl_send_to") ||
           (qobject_cast<const QAbstractButton*>(&component) && !name.empty());
}

// The width and height a component needs to show its whole caption.
QSize neededFor(const QWidget& component) {
    if (auto* group = qobject_cast<const QGroupBox*>(&component)) {
        // Only the title line is the caption's; the contents have their own layout.
        const QFontMetrics metrics(group->font());
        return {metrics.horizontalAdvance(group->title()) + 2 * metrics.averageCharWidth(), 0};
    }
    if (auto* tool = qobject_cast<const QToolButton*>(&component)) {
        // A tool button of fixed size: its caption's line must fit between its edges.
        const QSize text = tool->fontMetrics().size(Qt::TextShowMnemonic, tool->text());
        return {text.width() + 2 * platform::gui::kCaptionMargin, 0};
    }
    if (auto* label = qobject_cast<const QLabel*>(&component); label && label->wordWrap())
        return {0, label->heightForWidth(label->width())}; // it breaks its lines to its width
    return component.sizeHint();
}

// The captioned components of a window (not of the dialogs below it) whose caption is cut.
QStringList clippedCaptions(QWidget& window) {
    QStringList clipped;
    for (QWidget* component : window.findChildren<QWidget*>()) {
        if (!showsACaption(*component) || !component->isVisibleTo(&window) ||
            component->window() != &window)
            continue;
        const QSize needed = neededFor(*component);
        if (component->width() < needed.width() || component->height() < needed.height())
            clipped << QString("%1 is %2x%3, needs %4x%5")
                           .arg(component->objectName())
                           .arg(component->width())
                           .arg(component->height())
                           .arg(needed.width())
                           .arg(needed.height());
    }
    return clipped;
}

TEST(CaptionFit, EveryCaptionFitsInBothLanguages) {
    ProgramHarness harness;
    harness.start();
    for (const char* language : {"men_lang_eng", "men_lang_ger"}) {
        harness.trigger(language);
        std::vector<QWidget*> windows = {&harness.window()};
        for (QDialog* dialog : harness.window().findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
            windows.push_back(dialog);
        for (QWidget* window : windows) {
            window->show();
            QApplication::processEvents();
            EXPECT_EQ(clippedCaptions(*window), QStringList())
                << language << " in " << window->objectName().toStdString();
            if (window != &harness.window())
                window->hide();
        }
    }
}

} // namespace
} // namespace pv::test
