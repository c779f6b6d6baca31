// The certificate program. Here the libraries that build on the core meet it: they
// install the certificate-window factory and the hooks of the main window's commands
// (core/DocumentWindows.h, core/ShellHooks.h) and register their single-instance dialogs
// by number (core/StartupObjects.h) before the start-up runs.
#include "app/certivo/CertificateProgram.h"
#include "core/ProgramStartup.h"
#include "exchange/QN_EksportSou.h"
#include "exchange/QN_Import.h"
#include "printing/PrintCommand.h"
#include "templates/QX_UstawieniaFormularzy.h"

int main(int argc, char* argv[])
{
    InstallCertificateProgram();
    // The template designer ("Właściwości szablonu ...") with its field properties.
    RegisterTemplateDesigner();
    // "Importuj" and a pupil file named on the command line.
    RegisterPupilImport();
    printing::RegisterPrinting();
    // The pupil export ("Eksportuj") with its dialogs.
    RegisterPupilExport();
    return ProgramStartup(argc, argv);
}
