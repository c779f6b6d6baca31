#pragma once
// Which help topic each screen of the program opens.
#include <QString>
#include <QStringList>

// The topics of the screens that have their own help: the certificate window's tabs (the main
// window's help command) and the "Podpowiedz" buttons of the dialogs.
inline const QString kHelpTopicPupils = QStringLiteral("Ewidencja_osob/lista_osob.htm");
inline const QString kHelpTopicGrades = QStringLiteral("Oceny_z_zajec/wpisywanie_ocen.htm");
inline const QString kHelpTopicFirstPage = QStringLiteral("Uzupelnianie_stron/strona_1.htm");
inline const QString kHelpTopicFurtherPages = QStringLiteral("Uzupelnianie_stron/kolejne_strony.htm");
inline const QString kHelpTopicPrintDialog = QStringLiteral("::/Drukowanie/postac_wydruku.htm");
inline const QString kHelpTopicPlaceNames = QStringLiteral("::/Przystosowywanie_formularzy/slownik_miejscowosci.html");
inline const QString kHelpTopicShortWords = QStringLiteral("::/Przystosowywanie_formularzy/wyrazy_koniec_wiersza.htm");
inline const QString kHelpTopicDesigner = QStringLiteral("::/Przystosowywanie_formularzy/zmiana_cech.htm");

// The topic for the active certificate window's tab (0 "Osoby", 1 "Oceny", 2 "Strona 1",
// 3..5 "Strona 2".."Strona 4"); the help's start page (empty topic) for -1, no window,
// and for any other tab.
QString HelpTopicForTab(int tabIndex);

// Every topic the program can ask the help for, the start page (empty) first.
QStringList AllHelpTopics();
