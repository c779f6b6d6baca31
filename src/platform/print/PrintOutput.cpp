#include "platform/print/PrintOutput.h"

#include "platform/files/WholeFile.h"
#include "platform/print/CupsJob.h"
#include "platform/print/PrintRules.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace print {

namespace {

PrinterChooser& chooser()
{
    static PrinterChooser c;
    return c;
}

std::optional<PrinterChoice> realChooser(QWidget* parent, int pages, const QPageLayout& sheet)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Świadectwa Zentira"));
    // The dialog shows the paper the sheets are made for; it finds it in the printer's
    // list only as the printer itself names it.
    printer.setFullPage(true);
    QPageSize paper = sheet.pageSize();
    for (const QPageSize& offered : QPrinterInfo(printer).supportedPageSizes())
        if (offered.isEquivalentTo(paper)) {
            paper = offered;
            break;
        }
    printer.setPageSize(paper);
    printer.setPageOrientation(sheet.orientation());
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Drukowanie"));
    // The range is checked by our own rule, with its messages, once the dialog closed.
    dialog.setMinMax(1, qMax(pages, 9999));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (ui::runModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    PrinterChoice choice;
    choice.printer = printer.printerName();
    choice.copies = printer.copyCount();
    if (printer.printRange() == QPrinter::PageRange) {
        choice.fromPage = printer.fromPage();
        choice.toPage = printer.toPage();
    }
    if (printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty())
        choice.outputFile = printer.outputFileName();
    return choice;
}

} // namespace

void installPrinterChooser(PrinterChooser c)
{
    chooser() = std::move(c);
}

std::optional<PrinterChoice> ChoosePrinter(QWidget* parent, int pages, const QPageLayout& sheet)
{
    return chooser() ? chooser()(parent, pages) : realChooser(parent, pages, sheet);
}

bool PrintPdf(QWidget* parent, const QByteArray& pdf, int pages, const QString& title, const QPageLayout& sheet,
              const PageSubset& subset)
{
    if (pdf.isEmpty() || pages <= 0) {
        ui::showMessage(parent, ui::Icon::Error, QStringLiteral("Nie ma nic do wydrukowania."));
        return false;
    }
    const std::optional<PrinterChoice> choice = ChoosePrinter(parent, pages, sheet);
    if (!choice)
        return false;

    CupsJobRequest request;
    request.printer = choice->printer;
    request.title = title;
    request.copies = choice->copies;
    if (choice->fromPage > 0 || choice->toPage > 0) {
        const RangeCheck range = CheckPageRange(choice->fromPage, choice->toPage, pages);
        if (!range.alert.isEmpty())
            ui::showMessage(parent, range.print ? ui::Icon::Warning : ui::Icon::Error, range.alert);
        if (!range.print)
            return false;
        if (range.from > 1 || range.to < pages) {
            request.fromPage = range.from;
            request.toPage = range.to;
        }
    }

    if (!choice->outputFile.isEmpty()) {
        // A file gets the chosen pages, as the preview showed them.
        QByteArray bytes = pdf;
        if (request.fromPage > 0) {
            const std::optional<QByteArray> pages = subset ? subset(request.fromPage, request.toPage) : QByteArray();
            if (!pages)
                return false; // cancelled by the user: nothing to tell
            bytes = *pages;
            if (bytes.isEmpty()) {
                ui::showMessage(parent, ui::Icon::Error,
                                QStringLiteral("Nie udało się przygotować wybranych stron do zapisania w pliku."));
                return false;
            }
        }
        if (!files::writeWhole(choice->outputFile, bytes)) {
            ui::showMessage(parent, ui::Icon::Error,
                            QStringLiteral("Nie można zapisać wydruku do pliku:\r\n%1").arg(choice->outputFile));
            return false;
        }
        return true;
    }
    // The sheets go on the paper they are made for: a printer without it would cut them,
    // so that is said before anything is sent.
    request.paper = sheet.pageSize();
    if (PrinterOffersPaper(request.printer, request.paper) == false) {
        ui::showMessage(parent, ui::Icon::Error,
                        QStringLiteral("Drukarka \"%1\" nie ma papieru %2, na którym jest przygotowany wydruk.\r\n"
                                       "Wybierz drukarkę, która drukuje na papierze %2.")
                            .arg(request.printer, request.paper.name()));
        return false;
    }
    const CupsJobResult sent = SendPdfToCups(pdf, request);
    if (!sent.ok) {
        ui::showMessage(parent, ui::Icon::Error, sent.error);
        return false;
    }
    return true;
}

} // namespace print
