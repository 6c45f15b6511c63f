/*
 * Sets language-dependent captions by walking each window's object tree depth-first and looking up
 * every component's object name in the caption table. Only the component kinds allowed by the
 * window's bit mask are changed, and dialogs below a window are skipped along with their whole
 * subtree. Buttons are refitted after their text changes.
 */
#include "app/LanguageSwitch.h"

#include "lang/CaptionTable.h"
#include "platform/gui/CaptionFit.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

namespace pv::app {

namespace {

// A caption's "\r" is where the component shows a second line.
QString shown(std::string_view caption) {
    return QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()))
        .replace('\r', '\n');
}

// Sets the caption of one component when it is of a visited kind and the table holds its name.
void applyCaption(QObject& component, unsigned kinds, lang::Language language) {
    const std::optional<std::string_view> caption =
        lang::CaptionFor(language, component.objectName().toStdString());
    if (!caption)
        return;
    // The order of the checks matters: QCheckBox is also a QAbstractButton, so check boxes are
    // tested first, and the last branch excludes them so a check box whose kind is off is never
    // treated as a plain button.
    if (auto* menu = qobject_cast<QMenu*>(&component); menu && (kinds & kMenuItems))
        menu->setTitle(shown(*caption));
    else if (auto* item = qobject_cast<QAction*>(&component);
             item && !item->isSeparator() && (kinds & kMenuItems))
        item->setText(shown(*caption));
    else if (auto* label = qobject_cast<QLabel*>(&component); label && (kinds & kLabels))
        label->setText(shown(*caption));
    else if (auto* group = qobject_cast<QGroupBox*>(&component); group && (kinds & kGroupBoxes))
        group->setTitle(shown(*caption));
    else if (auto* check = qobject_cast<QCheckBox*>(&component); check && (kinds & kCheckBoxes))
        check->setText(shown(*caption));
    else if (auto* button = qobject_cast<QAbstractButton*>(&component);
             button && !qobject_cast<QCheckBox*>(button) && (kinds & kButtons)) {
        button->setText(shown(*caption));
        // Refitted after each change because captions differ in width between languages.
        platform::gui::fitCaptionToWidth(*button);
    }
}

void applyBelow(QObject& parent, unsigned kinds, lang::Language language) {
    for (QObject* child : parent.children()) {
        // A dialog and everything below it is skipped here.
        if (qobject_cast<QDialog*>(child))
            continue;
        applyCaption(*child, kinds, language);
        applyBelow(*child, kinds, language);
    }
}

} // namespace

void applyCaptions(std::span<const CaptionedWindow> windows, lang::Language language) {
    for (const CaptionedWindow& captioned : windows) {
        applyBelow(*captioned.window, captioned.kinds, language);
        if (captioned.titleKey)
            captioned.window->setWindowTitle(
                shown(*lang::CaptionFor(language, *captioned.titleKey)));
    }
}

} // namespace pv::app
