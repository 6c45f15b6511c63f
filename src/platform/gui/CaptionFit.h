#pragma once

class QAbstractButton;

namespace pv::platform::gui {

// Room a caption keeps from the edges of its button, in pixels on each side.
inline constexpr int kCaptionMargin = 2;

// A button of fixed width shows its caption in its designed font, or in a smaller one (down to 6
// points) when the caption is wider than the button: a longer word of another language must not
// lose its first and last letters. Call it after each change of the caption.
void fitCaptionToWidth(QAbstractButton& button);

} // namespace pv::platform::gui
