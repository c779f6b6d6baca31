#pragma once
// Lists whose entries are read whole: as wide as their texts where the window allows it,
// and every entry's text in its tooltip for where it does not.
class QListWidget;
class QTreeWidget;

namespace ui {

// Each column at least as wide as its header and its widest entry, up to maxColumnWidth;
// every cell's text as its tooltip.
void showTextsWhole(QTreeWidget& tree, int maxColumnWidth);

// The list at least as wide as its widest entry, up to maxWidth; every entry's text as its
// tooltip.
void showTextsWhole(QListWidget& list, int maxWidth);

} // namespace ui
