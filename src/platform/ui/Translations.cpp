#include "platform/ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {

bool installPolishTranslations(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    bool installed = false;
    if (translator->load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installed = QCoreApplication::installTranslator(translator);
    else
        delete translator;
    // The texts Qt's translation lacks (parts of the print dialog), and the program's own
    // words where Qt's differ from them ("Zapisz", not "Zachowaj"). Installed after Qt's
    // own, so it is asked first.
    auto* own = new QTranslator(&app);
    if (own->load(QStringLiteral(":/translations/certivo_qt_pl.qm")))
        QCoreApplication::installTranslator(own);
    else
        delete own;
    return installed;
}

} // namespace ui
