#include "app/certivo/CertificateProgram.h"

#include "certificate/CertificateHooks.h"
#include "certificate/GradesGrid.h"
#include "certificate/QN_Crtv.h"
#include "certificate/QN_DaneOs.h"
#include "certificate/QN_ListaSzablonow.h"
#include "certificate/QN_NowyPlik.h"
#include "certificate/QN_SlowMiejsc.h"
#include "certificate/pages/PageView.h"
#include "certificate/pages/QX_ListaSlow.h"
#include "core/ShellHooks.h"
#include "core/StartupObjects.h"
#include "core/protection/PasswordProtection.h"
#include "core/protection/ProtectionStartup.h"
#include "core/storage/XMLStale.h"
#include "platform/help/Help.h"

namespace {

void installCoreHooks()
{
    ShellHooks& hooks = Hooks();
    hooks.loadXmlPrototypes = [] { LoadXmlPrototypes(); };
    hooks.chooseTemplate = [](QWidget*, QString& path, bool newDocument) {
        return ChooseTemplate(path, !newDocument);
    };
    hooks.editPlaceDictionary = [](QWidget*) { EditPlaceDictionary(); };
}

void installCertificateWindows()
{
    RegisterCertificateWindows();
    CertificateServices().ShowHelpTopic = [](const QString& topic) { help::showHelpTopic(nullptr, topic); };
    RegisterStartupObject(25, QStringLiteral("TNowyPlikFORM"), [] { return &NowyPlikFORM(); });
    RegisterStartupObject(26, QStringLiteral("TListaSzablonowFORM"), [] { return &ListaSzablonowFORM(); });
    RegisterStartupObject(34, QStringLiteral("TSlownikMiejscowosciFORM"), [] { return &SlownikMiejscowosciFORM(); });
    // The tab "Oceny" and the personal-data dialog (with the subject, distinction and
    // error-details dialogs); the page tabs "Strona 1" to "Strona 4".
    RegisterGradesPane();
    RegisterPageViews();
    RegisterShortWordsDialog();
    RegisterPersonalDataDialog();
}

void installPasswordProtection()
{
    CertificateServices().EnablePasswordProtection = [](TCrtvFORM& window) { EnablePasswordProtection(window); };
    RegisterPasswordDialogs();
}

} // namespace

void InstallCertificateProgram()
{
    installCoreHooks();
    installCertificateWindows();
    installPasswordProtection();
}
