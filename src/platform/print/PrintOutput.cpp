#include "platform/print/PrintOutput.h"

#include "platform/files/WholeFile.h"
#include "platform/print/CupsJob.h"
#include "platform/print/PdfPages.h"
#include "platform/print/PrintRules.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolButton>

namespace print {

namespace {

PrinterChooser& chooser()
{
    static PrinterChooser c;
    return c;
}

// Runs its work each time the object it watches is shown.
class WhenShown : public QObject {
public:
    WhenShown(std::function<void()> work, QObject* parent)
        : QObject(parent)
        , work_(std::move(work))
    {
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            work_();
        return false;
    }

private:
    std::function<void()> work_;
};

// The parts of the printer dialog whose choices a job of ours cannot carry out are not
// offered: its printer properties (paper, orientation and margins are the sheets' own,
// and several pages on a sheet would shrink the certificates off their forms), the free
// list of pages and, for a file, which holds the document once as the engine made it,
// the copies, their order and the colour.
void offerOnlyWhatTheJobDoes(QPrintDialog& dialog)
{
    dialog.setOption(QAbstractPrintDialog::PrintShowPageSize, false);
    for (const char* name : {"pagesRadioButton", "pagesLineEdit"})
        if (QWidget* w = dialog.findChild<QWidget*>(QLatin1String(name)))
            w->hide();
    auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
    auto* fileName = dialog.findChild<QWidget*>(QStringLiteral("filename"));
    if (!printers || !fileName)
        return;
    const auto forOutput = [&dialog, fileName] {
        // The dialog lets the file name be typed only when the output is a file.
        const bool toFile = fileName->isEnabled();
        for (const char* name : {"copies", "collate", "reverse"})
            if (QWidget* w = dialog.findChild<QWidget*>(QLatin1String(name)))
                w->setEnabled(!toFile);
        // The dialog itself enables the page set again for a printer.
        if (QWidget* set = dialog.findChild<QWidget*>(QStringLiteral("pageSetCombo")); set && toFile)
            set->setEnabled(false);
        if (QWidget* colour = dialog.findChild<QWidget*>(QStringLiteral("colorMode")))
            colour->hide();
    };
    // After the dialog's own handler, which shows and enables its controls anew; and once
    // it is shown, when it has added its file entry (the output at once where there is
    // no printer).
    QObject::connect(printers, &QComboBox::currentIndexChanged, &dialog, forOutput);
    dialog.installEventFilter(new WhenShown(forOutput, &dialog));
}

// The file of "print to file" is chosen in the program's own save dialog, as every file
// is (its columns shown whole, on the screen), not in the one Qt's dialog opens itself.
// As Qt's, it opens on the name in the box, asks nothing of a file that exists (the
// printer dialog does on OK), and a file chosen makes the output the file.
void chooseOutputFileAsTheProgramDoes(QPrintDialog& dialog)
{
    auto* browse = dialog.findChild<QToolButton*>(QStringLiteral("fileBrowser"));
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
    if (!browse || !name || !printers)
        return;
    QObject::disconnect(browse, SIGNAL(clicked()), nullptr, nullptr);
    QObject::connect(browse, &QToolButton::clicked, &dialog, [&dialog, name, printers] {
        ui::FileDialogRequest request;
        request.caption = QCoreApplication::translate("QPrintDialog", "Print To File ...");
        request.fileName = name->text();
        request.confirmOverwrite = false;
        const QString path = ui::fileDialogs().saveFile(&dialog, request);
        if (path.isEmpty())
            return;
        name->setText(path);
        printers->setCurrentIndex(printers->count() - 1); // the file's entry
    });
}

Sides sidesOf(QPrinter::DuplexMode duplex)
{
    switch (duplex) {
    case QPrinter::DuplexNone:
        return Sides::OneSided;
    case QPrinter::DuplexLongSide:
        return Sides::LongEdge;
    case QPrinter::DuplexShortSide:
        return Sides::ShortEdge;
    case QPrinter::DuplexAuto:
        break;
    }
    return Sides::PrinterDefault;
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
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    offerOnlyWhatTheJobDoes(dialog);
    chooseOutputFileAsTheProgramDoes(dialog);
    if (ui::runModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    PrinterChoice choice;
    choice.printer = printer.printerName();
    choice.copies = printer.copyCount();
    choice.collate = printer.collateCopies();
    choice.reverse = printer.pageOrder() == QPrinter::LastPageFirst;
    choice.sides = sidesOf(printer.duplex());
    // The page set is no property of QPrinter: it is read from the dialog's list (all,
    // odd, even), which the dialog disables where it does not apply.
    if (auto* set = dialog.findChild<QComboBox*>(QStringLiteral("pageSetCombo")); set && set->isEnabled())
        choice.pageSet = set->currentIndex() == 1 ? PageSet::Odd : set->currentIndex() == 2 ? PageSet::Even
                                                                                            : PageSet::All;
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

bool PrintPdf(QWidget* parent, const QByteArray& pdf, int pages, const QString& title, const QPageLayout& sheet)
{
    if (pdf.isEmpty() || pages <= 0) {
        ui::showMessage(parent, ui::Icon::Error, QStringLiteral("Nie ma nic do wydrukowania."));
        return false;
    }
    const std::optional<PrinterChoice> choice = ChoosePrinter(parent, pages, sheet);
    if (!choice)
        return false;

    int from = 1;
    int to = pages;
    if (choice->fromPage > 0 || choice->toPage > 0) {
        const RangeCheck range = CheckPageRange(choice->fromPage, choice->toPage, pages);
        if (!range.alert.isEmpty())
            ui::showMessage(parent, range.print ? ui::Icon::Warning : ui::Icon::Error, range.alert);
        if (!range.print)
            return false;
        from = range.from;
        to = range.to;
    }
    // From here on the program works and the user waits until the file or the job is
    // there: cutting a range out of a school's preview takes a while. Whatever is said
    // afterwards is read with the usual cursor.
    ui::BusyCursor busy;
    const auto failed = [&busy, parent](const QString& text) {
        busy.end();
        ui::showMessage(parent, ui::Icon::Error, text);
        return false;
    };
    // The chosen pages alone, as the preview showed them: a raw queue applies no range,
    // and a file holds what was chosen.
    const bool part = from > 1 || to < pages;
    const auto chosenPages = [&] { return part ? PdfPageRange(pdf, from, to) : pdf; };

    if (!choice->outputFile.isEmpty()) {
        const QByteArray bytes = chosenPages();
        if (bytes.isEmpty())
            return failed(QStringLiteral("Nie udało się przygotować wybranych stron do zapisania w pliku."));
        if (!files::writeWhole(choice->outputFile, bytes))
            return failed(QStringLiteral("Nie można zapisać wydruku do pliku:\r\n%1").arg(choice->outputFile));
        return true;
    }
    CupsJobRequest request;
    request.printer = choice->printer;
    request.title = title;
    request.copies = choice->copies;
    request.collate = choice->collate;
    request.reverse = choice->reverse;
    request.sides = choice->sides;
    // The queue counts odd and even from the first page it gets: when that is an even
    // page of the document, the document's odd pages are its even ones.
    request.pageSet = choice->pageSet;
    if (from % 2 == 0 && request.pageSet != PageSet::All)
        request.pageSet = request.pageSet == PageSet::Odd ? PageSet::Even : PageSet::Odd;
    // The sheets go on the paper they are made for: a printer without it would cut them,
    // so that is said before anything is sent.
    request.paper = sheet.pageSize();
    if (PrinterOffersPaper(request.printer, request.paper) == false)
        return failed(QStringLiteral("Drukarka \"%1\" nie ma papieru %2, na którym jest przygotowany wydruk.\r\n"
                                     "Wybierz drukarkę, która drukuje na papierze %2.")
                          .arg(request.printer, request.paper.name()));
    const QByteArray bytes = chosenPages();
    if (bytes.isEmpty())
        return failed(QStringLiteral("Nie udało się przygotować wybranych stron do druku."));
    const CupsJobResult sent = SendPdfToCups(bytes, request);
    if (!sent.ok)
        return failed(sent.error);
    return true;
}

} // namespace print
