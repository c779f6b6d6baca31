#include "platform/print/PrintOutput.h"

#include "platform/files/WholeFile.h"
#include "platform/print/CupsJob.h"
#include "platform/print/PrintRules.h"
#include "platform/ui/Messages.h"

#include <QPrintDialog>
#include <QPrinter>

namespace print {

namespace {

PrinterChooser& chooser()
{
    static PrinterChooser c;
    return c;
}

std::optional<PrinterChoice> realChooser(QWidget* parent, int pages)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Świadectwa Zentira"));
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Drukowanie"));
    // The range is checked by our own rule, with its messages, once the dialog closed.
    dialog.setMinMax(1, qMax(pages, 9999));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (dialog.exec() != QDialog::Accepted)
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

std::optional<PrinterChoice> ChoosePrinter(QWidget* parent, int pages)
{
    return chooser() ? chooser()(parent, pages) : realChooser(parent, pages);
}

bool PrintPdf(QWidget* parent, const QByteArray& pdf, int pages, const QString& title)
{
    if (pdf.isEmpty() || pages <= 0) {
        ui::showMessage(parent, ui::Icon::Error, QStringLiteral("Nie ma nic do wydrukowania."));
        return false;
    }
    const std::optional<PrinterChoice> choice = ChoosePrinter(parent, pages);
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
        // A file gets the whole document, as the preview showed it.
        if (!files::writeWhole(choice->outputFile, pdf)) {
            ui::showMessage(parent, ui::Icon::Error,
                            QStringLiteral("Nie można zapisać wydruku do pliku:\r\n%1").arg(choice->outputFile));
            return false;
        }
        return true;
    }
    const CupsJobResult sent = SendPdfToCups(pdf, request);
    if (!sent.ok) {
        ui::showMessage(parent, ui::Icon::Error, sent.error);
        return false;
    }
    return true;
}

} // namespace print
