#pragma once
// Where a finished PDF goes: the printer dialog chooses the printer, the copies and the
// page range (or a file), the range is checked against the document, and the PDF goes to
// the CUPS queue as it is, or is written to the file whole.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace print {

struct PrinterChoice {
    QString printer;    // the CUPS queue
    int copies = 1;
    int fromPage = 0;   // the range the user chose (1-based); 0: every page
    int toPage = 0;
    QString outputFile; // "print to file": the file the PDF is written to
};

// The printer dialog, through a seam so that tests can answer it. nullopt: cancelled.
using PrinterChooser = std::function<std::optional<PrinterChoice>(QWidget* parent, int pages)>;
void installPrinterChooser(PrinterChooser chooser); // empty: the real QPrintDialog
std::optional<PrinterChoice> ChoosePrinter(QWidget* parent, int pages);

// Prints pdf (pages pages) with the job name title: asks for the printer, checks the
// range (its alerts shown as message boxes), then sends or writes. True only when the
// queue accepted the job or the file was written; every failure is shown with its reason.
bool PrintPdf(QWidget* parent, const QByteArray& pdf, int pages, const QString& title);

} // namespace print
