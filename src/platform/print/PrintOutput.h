#pragma once
// Where a finished PDF goes: the printer dialog chooses the printer, the copies and their
// order, the page range and the odd or even pages, or a file; the range is checked against
// the document, and its pages alone, cut out of the PDF as they are, go to the CUPS queue
// on the paper of their sheets, or are written to the file. The dialog offers nothing that the job would
// not carry out.
#include "platform/print/CupsJob.h"

#include <QByteArray>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace print {

inline QPageLayout A4Sheet()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
}

struct PrinterChoice {
    QString printer;    // the CUPS queue
    int copies = 1;
    bool collate = true;  // with copies: each copy whole before the next
    bool reverse = false; // the last page first
    PageSet pageSet = PageSet::All; // counted from the document's first page
    Sides sides = Sides::PrinterDefault;
    int fromPage = 0;   // the range the user chose (1-based); 0: every page
    int toPage = 0;
    QString outputFile; // "print to file": the file the PDF is written to
};

// The printer dialog, through a seam so that tests can answer it. nullopt: cancelled.
using PrinterChooser = std::function<std::optional<PrinterChoice>(QWidget* parent, int pages)>;
void installPrinterChooser(PrinterChooser chooser); // empty: the real QPrintDialog
// The dialog opens on the paper and orientation of the sheets. The paper is not taken back
// from it: its printer properties put the printer's default paper in place whenever they
// are shown, and the sheets are made for their own paper anyway.
std::optional<PrinterChoice> ChoosePrinter(QWidget* parent, int pages,
                                           const QPageLayout& sheet = A4Sheet());

// Prints pdf (pages pages of the paper of sheet) with the job name title: asks for the
// printer, checks the range (its alerts shown as message boxes) and that the printer has
// the paper, then sends or writes. A printer and a file get the chosen pages alone, cut
// out of pdf. True only when the queue accepted the job or the file was written; every
// failure is shown with its reason.
bool PrintPdf(QWidget* parent, const QByteArray& pdf, int pages, const QString& title,
              const QPageLayout& sheet = A4Sheet());

} // namespace print
