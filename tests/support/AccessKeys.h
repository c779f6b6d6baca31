#pragma once
// Access keys of menus: Alt and a letter opens one menu of a menu bar, and a letter in an
// open menu runs one item, only when every caption has a key of its own.
#include <QList>
#include <QStringList>

class QAction;

namespace testing_support {

// What is wrong with the keys of the shown menus and items among actions and in their
// menus: a caption without a key, two in one menu with the same key (letter case aside).
// where names the place in the messages ("menu bar").
QStringList accessKeyFaults(const QList<QAction*>& actions, const QString& where);

} // namespace testing_support
