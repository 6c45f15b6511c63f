#pragma once

#include "lang/Language.h"

#include <optional>
#include <span>
#include <string_view>

class QWidget;

namespace pv::app {

// The kinds of component whose captions a language sets, one bit each.
enum CaptionKind : unsigned {
    kMenuItems = 1u << 0,
    kLabels = 1u << 1,
    kGroupBoxes = 1u << 2,
    kCheckBoxes = 1u << 3,
    kButtons = 1u << 4,
};

// A window whose captions follow the language: which kinds of its components take their captions
// from the caption table, and the table key of its title, if the title follows too.
struct CaptionedWindow {
    QWidget* window;
    unsigned kinds;
    std::optional<std::string_view> titleKey;
};

// Sets every caption the table holds for the components of the given kinds, window by window in
// the given order and each window's components in creation order. The dialogs below a window are
// windows of their own and are not visited with it.
void applyCaptions(std::span<const CaptionedWindow> windows, lang::Language language);

} // namespace pv::app
