// The certificate program. Here the libraries that build on the core meet it: they
// install the certificate-window factory and the hooks of the main window's commands
// (core/DocumentWindows.h, core/ShellHooks.h) and register their single-instance dialogs
// by number (core/StartupObjects.h) before the start-up runs.
#include "certificate/CertificateHooks.h"
#include "certificate/GradesGrid.h"
#include "certificate/QN_DaneOs.h"
#include "certificate/QN_Crtv.h"
#include "certificate/QN_ListaSzablonow.h"
#include "certificate/QN_NowyPlik.h"
#include "certificate/QN_SlowMiejsc.h"
#include "certificate/pages/PageView.h"
#include "certificate/pages/QX_ListaSlow.h"
#include "core/ProgramStartup.h"
#include "core/ShellHooks.h"
#include "core/StartupObjects.h"
#include "core/protection/PasswordProtection.h"
#include "core/protection/ProtectionStartup.h"
#include "core/storage/XMLStale.h"
#include "exchange/QN_EksportSou.h"
#include "exchange/QN_Import.h"
#include "platform/help/Help.h"
#include "printing/PrintCommand.h"
#include "templates/QX_UstawieniaFormularzy.h"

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
    // The template designer ("Właściwości szablonu ...") with its field properties.
    RegisterTemplateDesigner();
    // "Importuj" and a pupil file named on the command line.
    RegisterPupilImport();
}

void installPasswordProtection()
{
    CertificateServices().EnablePasswordProtection = [](TCrtvFORM& window) { EnablePasswordProtection(window); };
    RegisterPasswordDialogs();
}

} // namespace

int main(int argc, char* argv[])
{
    installCoreHooks();
    installCertificateWindows();
    installPasswordProtection();
    printing::RegisterPrinting();
    // The pupil export ("Eksportuj") with its dialogs.
    RegisterPupilExport();
    return ProgramStartup(argc, argv);
}
