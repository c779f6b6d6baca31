#pragma once
// The standard dialogs and buttons Qt draws itself (file dialogs, context menus of edit
// boxes) speak Polish, like the rest of the programs.
class QCoreApplication;

namespace ui {

// Loads Qt's own Polish translations into the application, then the program's own for
// the texts Qt's lack (its print dialog); false when Qt's are not installed (Qt's English
// texts then stay, but for those the program translates itself).
bool installPolishTranslations(QCoreApplication& app);

} // namespace ui
