// Printing a PDF through a real CUPS scheduler of the test's own.
#include "platform/print/CupsJob.h"
#include "platform/print/PrintOutput.h"
#include "support/PrivateCups.h"
#include "support/UiDoubles.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QApplication>
#include <QComboBox>
#include <QPdfWriter>
#include <QRadioButton>
#include <QSpinBox>
#include <QPrintDialog>
#include <QPrinter>
#include <gtest/gtest.h>

namespace {

QByteArray twoPages(const QPageLayout& sheet = print::A4Sheet())
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(sheet);
    QPainter painter(&writer);
    painter.drawText(100, 100, QStringLiteral("Strona 1"));
    writer.newPage();
    painter.drawText(100, 100, QStringLiteral("Strona 2"));
    painter.end();
    return bytes;
}

// The size of every page of a PDF in whole points, with the text of each page.
QStringList pagesAndTexts(const QByteArray& pdf)
{
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument doc;
    doc.load(&buffer);
    QStringList out;
    for (int i = 0; i < doc.pageCount(); ++i) {
        const QSizeF s = doc.pagePointSize(i);
        out << QStringLiteral("%1x%2 %3")
                   .arg(qRound(s.width()))
                   .arg(qRound(s.height()))
                   .arg(doc.getAllText(i).text().simplified());
    }
    return out;
}

int pagesOf(const QByteArray& pdf)
{
    return int(pagesAndTexts(pdf).size());
}

QPageLayout a3Landscape()
{
    return QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Landscape, QMarginsF());
}

// The printer dialog answered by the test: its choices, the paper it opened on kept.
print::PrinterChooser answer(const QString& printer, int copies = 1, int from = 0, int to = 0)
{
    return [=](QWidget*, int) {
        print::PrinterChoice c;
        c.printer = printer;
        c.copies = copies;
        c.fromPage = from;
        c.toPage = to;
        return std::optional<print::PrinterChoice>(c);
    };
}

class CupsJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!cups.running())
            GTEST_SKIP() << "private CUPS scheduler not available: " << cups.problem().toStdString();
    }
    testing_support::PrivateCups cups;
};

TEST_F(CupsJobTest, ThePdfReachesTheQueueAsItIs)
{
    const QString out = cups.addFileQueue(QStringLiteral("swiadectwa"));
    ASSERT_FALSE(out.isEmpty()) << cups.problem().toStdString();
    const QByteArray pdf = twoPages();
    print::CupsJobRequest request;
    request.printer = QStringLiteral("swiadectwa");
    request.title = QStringLiteral("Świadectwa Zentira");
    const print::CupsJobResult sent = print::SendPdfToCups(pdf, request);
    ASSERT_TRUE(sent.ok) << sent.error.toStdString();
    EXPECT_GT(sent.jobId, 0);
    const QByteArray received = cups.waitForFile(out, pdf.size());
    EXPECT_EQ(received, pdf) << cups.log().toStdString();
    EXPECT_EQ(pagesOf(received), 2);
}

TEST_F(CupsJobTest, RefusalsAreReportedWithTheirReason)
{
    testing_support::MessageRecorder messages;
    print::CupsJobRequest request;
    request.printer = QStringLiteral("nie-ma-takiej");
    print::CupsJobResult r = print::SendPdfToCups(twoPages(), request);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QLatin1String("nie-ma-takiej"))) << r.error.toStdString();

    ASSERT_FALSE(cups.addFileQueue(QStringLiteral("odrzuca")).isEmpty());
    ASSERT_TRUE(cups.run(QStringLiteral("cupsreject"), QStringLiteral("odrzuca")));
    request.printer = QStringLiteral("odrzuca");
    r = print::SendPdfToCups(twoPages(), request);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("nie przyjęła"))) << r.error.toStdString();

    // Through the print path: the refusal is shown, nothing counts as printed.
    print::installPrinterChooser([](QWidget*, int) {
        print::PrinterChoice c;
        c.printer = QStringLiteral("odrzuca");
        return std::optional<print::PrinterChoice>(c);
    });
    EXPECT_FALSE(print::PrintPdf(nullptr, twoPages(), 2, QStringLiteral("Świadectwa Zentira")));
    print::installPrinterChooser({});
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown().front().icon, ui::Icon::Error);
}

// What reaches the queue is what the printer dialog chose: the copies, the page range,
// no scaling, and the paper of the sheets.
TEST_F(CupsJobTest, TheJobCarriesTheDialogsChoicesAndThePaper)
{
    ASSERT_FALSE(cups.addFileQueue(QStringLiteral("biuro"), testing_support::PrivateCups::Kind::Office).isEmpty())
        << cups.problem().toStdString();
    const struct {
        const char* name;
        int copies, from, to;
        bool a3;
        const char* copiesSent;
        const char* rangeSent; // "": none
        const char* media;
    } cases[] = {
        {"three copies of page 2", 3, 2, 2, false, "3", "2-2", "iso_a4_210x297mm"},
        {"one copy of all", 1, 0, 0, false, "1", "", "iso_a4_210x297mm"},
        {"A3 sides 1 to 2 of 3 pages", 2, 1, 2, true, "2", "1-2", "iso_a3_297x420mm"},
    };
    testing_support::MessageRecorder messages;
    int jobId = 0;
    for (const auto& c : cases) {
        print::installPrinterChooser(answer(QStringLiteral("biuro"), c.copies, c.from, c.to));
        const QByteArray pdf = twoPages(c.a3 ? a3Landscape() : print::A4Sheet());
        const int pages = c.a3 ? 3 : 2; // more pages than the range, so that it is sent
        ASSERT_TRUE(print::PrintPdf(nullptr, pdf, pages, QStringLiteral("Świadectwa Zentira"),
                                    c.a3 ? a3Landscape() : print::A4Sheet()))
            << c.name << messages.texts().join(QLatin1Char('|')).toStdString();
        ++jobId; // the scheduler is the test's own: its jobs are numbered from 1
        const QMap<QString, QString> job = cups.jobAttributes(jobId);
        EXPECT_EQ(job.value(QStringLiteral("copies")), QString::fromLatin1(c.copiesSent)) << c.name;
        EXPECT_EQ(job.value(QStringLiteral("print-scaling")), QStringLiteral("none")) << c.name;
        EXPECT_EQ(job.value(QStringLiteral("page-ranges")), QString::fromLatin1(c.rangeSent)) << c.name;
        EXPECT_EQ(job.value(QStringLiteral("media")), QString::fromLatin1(c.media)) << c.name;
    }
    print::installPrinterChooser({});
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
}

// A printer that has not the paper of the sheets is named before anything is sent.
TEST_F(CupsJobTest, APrinterWithoutTheSheetsPaperIsRefusedBeforeSending)
{
    ASSERT_FALSE(cups.addFileQueue(QStringLiteral("tylkoa4"), testing_support::PrivateCups::Kind::A4Only).isEmpty())
        << cups.problem().toStdString();
    testing_support::MessageRecorder messages;
    print::installPrinterChooser(answer(QStringLiteral("tylkoa4")));
    EXPECT_FALSE(print::PrintPdf(nullptr, twoPages(a3Landscape()), 2, QStringLiteral("x"), a3Landscape()));
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("Drukarka \"tylkoa4\" nie ma papieru A3, na którym jest przygotowany wydruk.\r\n"
                                         "Wybierz drukarkę, która drukuje na papierze A3.")});
    EXPECT_TRUE(cups.jobAttributes(1).value(QStringLiteral("job-state")).isEmpty());
    // A4 sheets print on it.
    messages.clear();
    EXPECT_TRUE(print::PrintPdf(nullptr, twoPages(), 2, QStringLiteral("x")));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    print::installPrinterChooser({});
}

// An office queue fits a document to the paper the job names: A3 sides come out on A3
// (turned onto the portrait sheet), whole; without the paper they were cut onto A4.
TEST_F(CupsJobTest, AFilteringQueuePrintsTheSheetsOnTheirPaper)
{
    const QString out = cups.addFileQueue(QStringLiteral("biuro"), testing_support::PrivateCups::Kind::Office);
    ASSERT_FALSE(out.isEmpty()) << cups.problem().toStdString();
    const struct {
        QPageLayout sheet;
        const char* sizes;
    } cases[] = {
        {print::A4Sheet(), "595x842"},
        {a3Landscape(), "842x1191"},
    };
    for (const auto& c : cases) {
        QFile::remove(out);
        print::CupsJobRequest request;
        request.printer = QStringLiteral("biuro");
        request.title = QStringLiteral("Świadectwa Zentira");
        request.paper = c.sheet.pageSize();
        const print::CupsJobResult sent = print::SendPdfToCups(twoPages(c.sheet), request);
        ASSERT_TRUE(sent.ok) << sent.error.toStdString();
        ASSERT_TRUE(cups.waitForJob(sent.jobId)) << cups.log().toStdString();
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString size = QString::fromLatin1(c.sizes);
        EXPECT_EQ(pagesAndTexts(f.readAll()),
                  (QStringList{size + QStringLiteral(" Strona 1"), size + QStringLiteral(" Strona 2")}));
    }
}

// The real printer dialog: it opens on the sheets' paper and orientation, and the copies
// and the page range chosen in it are what the job gets.
TEST_F(CupsJobTest, ThePrinterDialogOpensOnTheSheetsPaperAndPassesItsChoicesOn)
{
    ASSERT_FALSE(cups.addFileQueue(QStringLiteral("biuro"), testing_support::PrivateCups::Kind::Office).isEmpty())
        << cups.problem().toStdString();
    ASSERT_TRUE(cups.makeDefault(QStringLiteral("biuro")));
    testing_support::ModalScript dialogs;
    QString paperShown;
    dialogs.then([&](QDialog& d) {
        auto* dialog = qobject_cast<QPrintDialog*>(&d);
        ASSERT_TRUE(dialog);
        const QPageLayout shown = dialog->printer()->pageLayout();
        paperShown = shown.pageSize().key() + (shown.orientation() == QPageLayout::Landscape ? " poziomo" : "");
        auto* printers = d.findChild<QComboBox*>(QStringLiteral("printers"));
        ASSERT_TRUE(printers);
        EXPECT_EQ(printers->currentText(), QStringLiteral("biuro"));
        d.findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(3);
        d.findChild<QRadioButton*>(QStringLiteral("printRange"))->setChecked(true);
        d.findChild<QSpinBox*>(QStringLiteral("to"))->setValue(3);
        d.findChild<QSpinBox*>(QStringLiteral("from"))->setValue(2);
        d.accept();
    });
    const std::optional<print::PrinterChoice> choice = print::ChoosePrinter(nullptr, 3, a3Landscape());
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(paperShown, QStringLiteral("A3 poziomo"));
    EXPECT_EQ(choice->printer, QStringLiteral("biuro"));
    EXPECT_EQ(choice->copies, 3);
    EXPECT_EQ(choice->fromPage, 2);
    EXPECT_EQ(choice->toPage, 3);
    EXPECT_TRUE(choice->outputFile.isEmpty());
}

TEST(PrintOutput, RangeAlertsComeBeforeAnythingIsSentAndFilesGetThePdfWhole)
{
    testing_support::MessageRecorder messages;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("wydruk.pdf"));
    const struct {
        int from, to;
        bool printed;
        const char* alert;
    } cases[] = {
        {2, 1, false, "Błąd: podano niewłaściwy przedział stron"},
        {3, 3, false, "Błąd: podano niewłaściwy przedział stron."},
        {1, 5, true, "Uwaga: podano niewłaściwy przedział stron."},
        {0, 0, true, ""},
    };
    const QByteArray pdf = twoPages();
    for (const auto& c : cases) {
        QFile::remove(file);
        messages.clear();
        print::installPrinterChooser([&](QWidget*, int) {
            print::PrinterChoice choice;
            choice.fromPage = c.from;
            choice.toPage = c.to;
            choice.outputFile = file;
            return std::optional<print::PrinterChoice>(choice);
        });
        EXPECT_EQ(print::PrintPdf(nullptr, pdf, 2, QStringLiteral("Świadectwa Zentira")), c.printed) << c.from;
        EXPECT_EQ(messages.texts().join(QLatin1Char('|')), QString::fromUtf8(c.alert)) << c.from;
        QFile f(file);
        EXPECT_EQ(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), c.printed ? pdf : QByteArray()) << c.from;
    }
    // A file that cannot be written is an error, not a print.
    messages.clear();
    print::installPrinterChooser([](QWidget*, int) {
        print::PrinterChoice choice;
        choice.outputFile = QStringLiteral("/proc/nie/wolno.pdf");
        return std::optional<print::PrinterChoice>(choice);
    });
    EXPECT_FALSE(print::PrintPdf(nullptr, pdf, 2, QStringLiteral("x")));
    EXPECT_EQ(messages.count(ui::Icon::Error), 1);
    print::installPrinterChooser({});
}

// A file of chosen pages gets what the page subset made; a subset the user gave up says
// nothing and writes nothing, one that could not be made is told.
TEST(PrintOutput, AFileOfChosenPagesGetsTheSubsetAndACancelIsNotTold)
{
    testing_support::MessageRecorder messages;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("strony.pdf"));
    const QByteArray subsetPdf = twoPages(a3Landscape());
    const struct {
        const char* name;
        std::optional<QByteArray> made;
        bool printed;
        const char* message;
    } cases[] = {
        {"made", subsetPdf, true, ""},
        {"cancelled", std::nullopt, false, ""},
        {"failed", QByteArray(), false, "Nie udało się przygotować wybranych stron do zapisania w pliku."},
    };
    print::installPrinterChooser([&](QWidget*, int) {
        print::PrinterChoice choice;
        choice.fromPage = 2;
        choice.toPage = 3;
        choice.outputFile = file;
        return std::optional<print::PrinterChoice>(choice);
    });
    for (const auto& c : cases) {
        QFile::remove(file);
        messages.clear();
        QList<QPair<int, int>> asked;
        const auto subset = [&](int from, int to) {
            asked << qMakePair(from, to);
            return c.made;
        };
        EXPECT_EQ(print::PrintPdf(nullptr, twoPages(), 3, QStringLiteral("x"), print::A4Sheet(), subset), c.printed)
            << c.name;
        EXPECT_EQ(asked, (QList<QPair<int, int>>{{2, 3}})) << c.name;
        EXPECT_EQ(messages.texts().join(QLatin1Char('|')), QString::fromUtf8(c.message)) << c.name;
        QFile f(file);
        EXPECT_EQ(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), c.printed ? subsetPdf : QByteArray())
            << c.name;
    }
    print::installPrinterChooser({});
}

} // namespace
