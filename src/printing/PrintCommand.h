#pragma once
// The print command of a certificate window: on "Osoby" a report about the pupils, on
// "Oceny" the table of grades, on a page tab the certificates through the print dialog
// and the print job.
#include "certificate/pages/PageMarkup.h"
#include "printing/PrintJob.h"
#include "printing/QN_Wydruk.h"

#include <QString>
#include <functional>

class CertificateDocument;
class TCrtvFORM;

namespace printing {

// Told when the print dialog was confirmed without a layout or a pupil chosen.
inline QString NothingChosenText()
{
    return QStringLiteral("Nie wybrano żadnego ucznia do wydruku.");
}

// The certificates the print dialog chose, from its choices to the preview (or the
// printer): the sheets are made with the progress window counting them, then laid out
// by the print window. False when nothing was shown (a failure is told, a cancel not).
bool PrintCertificates(const CertificateDocument& document, const PrintSettings& settings,
                       const pages::RenderOptions& options, bool preview);

// The print command (the main window's "Drukuj").
void PrintActiveTab(TCrtvFORM& window);

// The reports, handed to the print window.
void PrintPersonalDataList(TCrtvFORM& window);
void PrintGradesTable(TCrtvFORM& window);
// The texts of the two reports, from the window.
QString PersonalDataListOf(TCrtvFORM& window);
QString GradesTableOf(TCrtvFORM& window);

// Where finished documents go: the print window, unless a test installed a recorder.
struct PrintSinks {
    std::function<void(const QString& html, bool preview, SheetPaper paper)> sheets;
    std::function<void(const QString& body)> report;
};
void InstallPrintSinks(PrintSinks sinks); // empty members: the print window

// Installs the print command for every certificate window and registers the print
// dialog (5), the print window (19) and the report-kind dialog (29) as start-up objects.
void RegisterPrinting();

} // namespace printing
