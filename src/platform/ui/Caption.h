#pragma once
// A window as wide as its caption: the window manager writes the caption in the title
// bar beside the window's icon and buttons, and a small dialog sized by its controls
// alone would show it cut.
class QDialog;
class QString;

namespace ui {

// The width a title bar needs for caption: the caption in bold, the icon and the buttons.
int captionWidth(const QString& caption);

// Makes dialog, laid out by a vertical box, at least as wide as its present caption
// needs. Call it again after the caption changes to a longer one.
void keepCaptionWhole(QDialog& dialog);

} // namespace ui
