#pragma once
// Help topics, shown in the program's own help window, and web pages, shown by the
// desktop's default browser.
//
// The help is a folder of HTML pages installed with the program ("help" beside the
// program file, or share/certivo/help of an installed program); a topic is a page's
// path inside that folder. Web pages are opened only for http and https addresses.
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace help {

// Hands an address to the desktop (QDesktopServices). Tests install their own opener
// and see what would have been opened; an empty function restores the desktop's.
using UrlOpener = std::function<bool(const QUrl&)>;
void installUrlOpener(UrlOpener opener);
bool openUrl(const QUrl& url);

// The help folder: the one set with setHelpFolder(), else the first existing of
// <program folder>/help and <program folder>/../share/certivo/help, else the first of
// them (which does not exist). Ends without "/".
QString helpFolder();
void setHelpFolder(const QString& folder); // empty: back to the installed folder

// The page of a topic inside the help folder ("Oceny_z_zajec/wpisywanie_ocen.htm", also
// written "::/Oceny_z_zajec/wpisywanie_ocen.htm"); the start page for an empty topic.
// Empty when the topic would lead out of the folder.
inline const QString kHelpStartPage = QStringLiteral("index.htm");
QString helpPagePath(const QString& topic);

// Opens the topic's page in the help window (HelpWindow.h). When the help is not installed
// (the page does not exist) the user is told so instead. True when the page is shown.
bool showHelpTopic(QWidget* parent, const QString& topic);

// Opens a web page in the default browser. An address that is not an absolute http or
// https address is refused with a message and not handed to the desktop.
bool openWebPage(QWidget* parent, const QString& address);
bool isWebAddress(const QString& address);

} // namespace help
