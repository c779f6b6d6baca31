// The print window: the print document through the real web engine into the PDF the
// preview shows, failures reported instead of an empty preview, and the same PDF to a
// file or a real CUPS queue.
#include "platform/print/ExactPaper.h"
#include "platform/print/PdfPreview.h"
#include "platform/print/PrintOutput.h"
#include "platform/web/FakePageHost.h"
#include "platform/web/PageCompat.h"
#include "printing/QN_Wydruk.h"
#include "core/FolderSet.h"
#include "printing/Reports.h"
#include "support/PdfInMemory.h"
#include "support/PrivateCups.h"
#include "support/UiDoubles.h"

#include <QApplication>
#include <QBuffer>
#include <QDoubleSpinBox>
#include <QPageLayout>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace testing_support;

namespace {

// Two whole A4 sheets, each with its own text.
QString twoSheets()
{
    return QStringLiteral(
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"></head><body>"
        "<DIV STYLE=\"page-break-after: always; position: relative; left: 0mm; top: 0mm; width:210mm; height:292mm\">"
        "<div style=\"position:absolute; left: 30mm; top: 40mm\">Arkusz pierwszy</div></DIV>"
        "<DIV style=\"position: relative; left: 0mm; top: 0mm; width:210mm; height:292mm\">"
        "<div style=\"position:absolute; left: 30mm; top: 40mm\">Arkusz drugi</div></DIV></BODY></HTML>");
}

// Sheet i of n (from 1), with the text "Arkusz i" and filler characters after it, so that
// a document of many sheets keeps the engine at work for a while.
QString numberedSheet(int i, int n, int filler = 0)
{
    return QStringLiteral("<DIV STYLE=\"%1position: relative; left: 0mm; top: 0mm; width:210mm; height:292mm\">"
                          "<p>Arkusz %2 %3</p></DIV>")
        .arg(i < n ? QStringLiteral("page-break-after: always; ") : QString())
        .arg(i)
        .arg(QString(filler, QLatin1Char('x')));
}

QString numberedSheets(int n, int filler = 0)
{
    QString html = QStringLiteral("<html><body>");
    for (int i = 1; i <= n; ++i)
        html += numberedSheet(i, n, filler);
    return html + QStringLiteral("</body></html>");
}

using Pdf = testing_support::PdfInMemory;

// The table of grades of a class as the grid gives it: numbered pupils with long names,
// every grade a 5, the average and the promotion filled in.
printing::GradesTableInput classGrades(int pupils, const QStringList& subjects)
{
    const QStringList header = QStringList{QStringLiteral("Nr dz."), QStringLiteral("Imiona i nazwisko")} + subjects
        + QStringList{QStringLiteral("Średnia"), QStringLiteral("Promocja"), QStringLiteral("Świadectwo")};
    printing::GradesTableInput in;
    in.caption = QStringLiteral("Klasa 3a.crtv");
    in.formType = QStringLiteral("MEN-I/2");
    in.columns = int(header.size());
    in.pupils = pupils;
    const int columns = in.columns;
    in.cell = [header, columns](int c, int r) {
        if (r == 0)
            return header.at(c);
        if (c == 0)
            return QString::number(r);
        if (c == 1)
            return QStringLiteral("Zofia Wróblewska-Łęcka %1").arg(r);
        return c == columns - 3 ? QStringLiteral("4,75") : c == columns - 2 ? QStringLiteral("tak") : QString();
    };
    in.subjects = int(subjects.size());
    in.grade = [](int, int) { return QLatin1Char('5'); };
    return in;
}

// Where the report's own text lies on page `page`: everything but the footer.
QRectF reportTextBox(QPdfDocument& doc, int page, const QString& footer)
{
    const QString text = doc.getAllText(page).text();
    const int at = int(text.indexOf(footer));
    if (at < 0)
        return doc.getAllText(page).boundingRectangle();
    QRectF box;
    const int end = at + int(footer.size());
    if (at > 0)
        box = doc.getSelectionAtIndex(page, 0, at).boundingRectangle();
    if (end < text.size())
        box = box.united(doc.getSelectionAtIndex(page, end, int(text.size()) - end).boundingRectangle());
    return box;
}

class PrintWindowTest : public ::testing::Test {
protected:
    void TearDown() override { print::installPrinterChooser({}); }
    MessageRecorder messages;
};

TEST_F(PrintWindowTest, SheetsBecomeThePreviewedPdf)
{
    TWydrukFORM form;
    ASSERT_TRUE(form.PrintHtml(twoSheets(), true, SheetPaper::A4Portrait)) << messages.texts().join('|').toStdString();
    ASSERT_NE(form.Preview(), nullptr);
    EXPECT_TRUE(form.Preview()->isVisible());
    EXPECT_EQ(form.Preview()->windowTitle(), QStringLiteral("Świadectwa Zentira"));
    EXPECT_EQ(form.Preview()->pageCount(), 2);
    EXPECT_EQ(form.Preview()->pdf(), form.LastPdf());
    Pdf pdf(form.LastPdf());
    ASSERT_EQ(pdf.doc.pageCount(), 2);
    // Exactly the paper, as a printer names it: its queue has nothing to centre or fit.
    EXPECT_NEAR(pdf.doc.pagePointSize(0).width(), 595.0, 0.01);
    EXPECT_NEAR(pdf.doc.pagePointSize(0).height(), 842.0, 0.01);
    EXPECT_TRUE(pdf.doc.getAllText(1).text().contains(QStringLiteral("Arkusz drugi")));
    // No body margin: the text starts 30 mm from the paper's edge.
    EXPECT_NEAR(pdf.doc.getAllText(0).boundingRectangle().left(), 30 / 25.4 * 72, 1.0);
    EXPECT_TRUE(messages.texts().isEmpty());

    // A3 landscape for booklet sides.
    ASSERT_TRUE(form.PrintHtml(twoSheets(), true, SheetPaper::A3Landscape));
    Pdf a3(form.LastPdf());
    EXPECT_NEAR(a3.doc.pagePointSize(0).width(), 1191.0, 0.01);
    EXPECT_NEAR(a3.doc.pagePointSize(0).height(), 842.0, 0.01);
    form.Preview()->close();
}

TEST_F(PrintWindowTest, PrintToFileWritesThePreviewedPdfWhole)
{
    TWydrukFORM form;
    ASSERT_TRUE(form.ShowSheetPreview(twoSheets()));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("świadectwa.pdf"));
    int pagesAsked = 0;
    print::installPrinterChooser([&](QWidget*, int pages) {
        pagesAsked = pages;
        print::PrinterChoice c;
        c.outputFile = file;
        return std::optional<print::PrinterChoice>(c);
    });
    form.Preview()->printButton()->click();
    EXPECT_EQ(pagesAsked, 2);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), form.LastPdf());
    // A certificate preview closes once printed.
    EXPECT_FALSE(form.Preview()->isVisible());
}

// A page range chosen in the printer dialog: the file gets those pages alone, as text,
// every one of them.
TEST_F(PrintWindowTest, PrintToFileWritesOnlyTheChosenPages)
{
    const struct {
        int from, to;
        QStringList texts;
    } cases[] = {
        {2, 2, {QStringLiteral("Arkusz 2")}},
        {2, 3, {QStringLiteral("Arkusz 2"), QStringLiteral("Arkusz 3")}},
        {1, 3, {QStringLiteral("Arkusz 1"), QStringLiteral("Arkusz 2"), QStringLiteral("Arkusz 3")}},
    };
    QTemporaryDir dir;
    TWydrukFORM form;
    for (const auto& c : cases) {
        messages.clear();
        ASSERT_TRUE(form.ShowSheetPreview(numberedSheets(4)));
        const QString file = dir.filePath(QStringLiteral("strony %1-%2.pdf").arg(c.from).arg(c.to));
        print::installPrinterChooser([&](QWidget*, int) {
            print::PrinterChoice choice;
            choice.outputFile = file;
            choice.fromPage = c.from;
            choice.toPage = c.to;
            return std::optional<print::PrinterChoice>(choice);
        });
        form.Preview()->printButton()->click();
        EXPECT_TRUE(messages.texts().isEmpty()) << c.to << ": " << messages.texts().join('|').toStdString();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.to;
        Pdf pdf(f.readAll());
        QStringList texts;
        for (int i = 0; i < pdf.doc.pageCount(); ++i) {
            texts << pdf.doc.getAllText(i).text().simplified();
            EXPECT_NEAR(pdf.doc.pagePointSize(i).height(), 842.0, 0.5) << c.to;
        }
        EXPECT_EQ(texts, c.texts) << c.from << "-" << c.to;
    }
}

TEST_F(PrintWindowTest, CupsReceivesThePreviewedPdf)
{
    PrivateCups cups;
    if (!cups.running())
        GTEST_SKIP() << "private CUPS scheduler not available: " << cups.problem().toStdString();
    const QString out = cups.addFileQueue(QStringLiteral("sekretariat"));
    ASSERT_FALSE(out.isEmpty()) << cups.problem().toStdString();
    TWydrukFORM form;
    ASSERT_TRUE(form.ShowSheetPreview(twoSheets()));
    print::installPrinterChooser([](QWidget*, int) {
        print::PrinterChoice c;
        c.printer = QStringLiteral("sekretariat");
        return std::optional<print::PrinterChoice>(c);
    });
    form.Preview()->printButton()->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    const QByteArray received = cups.waitForFile(out, form.LastPdf().size());
    EXPECT_EQ(received, form.LastPdf()) << cups.log().toStdString();
    Pdf pdf(received);
    EXPECT_EQ(pdf.doc.pageCount(), 2);

    // A range: the raw queue applies none, so it gets the chosen sheet alone.
    ASSERT_TRUE(cups.waitForJob(1)) << cups.log().toStdString();
    QFile::remove(out);
    ASSERT_TRUE(form.ShowSheetPreview(twoSheets()));
    print::installPrinterChooser([](QWidget*, int) {
        print::PrinterChoice c;
        c.printer = QStringLiteral("sekretariat");
        c.fromPage = 2;
        c.toPage = 2;
        return std::optional<print::PrinterChoice>(c);
    });
    form.Preview()->printButton()->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    ASSERT_TRUE(cups.waitForJob(2)) << cups.log().toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    Pdf second(f.readAll());
    ASSERT_EQ(second.doc.pageCount(), 1);
    EXPECT_EQ(second.doc.getAllText(0).text().simplified(), QStringLiteral("Arkusz drugi"));
}

// Reports print as text: the footer is part of each page the engine made, the report's
// text keeps clear of it, and the text comes out of the printed PDF whole.
TEST_F(PrintWindowTest, ReportsPrintAsTextWithTheirFooterOnEveryPage)
{
    TWydrukFORM form;
    QString body;
    for (int i = 0; i < 3; ++i)
        body += QStringLiteral("<P>Raport %1 zażółć gęślą jaźń ŻÓŁĆ</P>").arg(i) + printing::ReportPageBreak();
    // A report running over pages of its own accord.
    for (int i = 0; i < 90; ++i)
        body += QStringLiteral("<P>Wiersz%1 źródło danych</P>").arg(i);
    ASSERT_TRUE(form.PrintTextAsHtml(body));
    const QString footer = printing::ReportFooterText();
    ASSERT_FALSE(footer.isEmpty());
    // The preview shows the PDF's own footer, it draws none over it.
    EXPECT_TRUE(form.Preview()->pageView()->footer().isEmpty());

    // What the printer gets, through print to file.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("raport.pdf"));
    print::installPrinterChooser([&](QWidget*, int) {
        print::PrinterChoice c;
        c.outputFile = file;
        return std::optional<print::PrinterChoice>(c);
    });
    form.PrintFromPreview();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray printed = f.readAll();
    EXPECT_EQ(printed, form.LastPdf());
    Pdf pdf(printed);
    const int pages = pdf.doc.pageCount();
    EXPECT_GE(pages, 5);
    for (int i = 0; i < pages; ++i) {
        const QString text = pdf.doc.getAllText(i).text();
        const int at = int(text.indexOf(footer));
        ASSERT_GE(at, 0) << "page " << i << ": " << text.toStdString();
        EXPECT_EQ(text.count(footer), 1) << "page " << i;
        // Its bottom 0.30 inch above the paper's bottom edge, centred.
        const QRectF box = pdf.doc.getSelectionAtIndex(i, at, int(footer.size())).boundingRectangle();
        EXPECT_NEAR(box.bottom(), 842 - 0.30 * 72, 4.0) << "page " << i;
        EXPECT_NEAR(box.center().x(), 595 / 2.0, 3.0) << "page " << i;
        // The report's own text ends above the footer.
        const QRectF all = pdf.doc.getSelectionAtIndex(i, 0, at).boundingRectangle();
        EXPECT_LT(all.bottom(), box.top()) << "page " << i;
    }

    // The text is text: pdftotext reads it whole, Polish letters and all, and nothing on
    // the pages is a picture.
    const auto run = [&](const QString& tool, const QStringList& args) -> std::optional<QString> {
        const QString path = QStandardPaths::findExecutable(tool);
        if (path.isEmpty())
            return std::nullopt;
        QProcess p;
        p.start(path, args);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const std::optional<QString> text = run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    if (!text)
        GTEST_SKIP() << "pdftotext is not installed (package poppler-utils)";
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(text->contains(QStringLiteral("Raport %1 zażółć gęślą jaźń ŻÓŁĆ").arg(i))) << text->toStdString();
    for (int i = 0; i < 90; ++i)
        EXPECT_TRUE(text->contains(QStringLiteral("Wiersz%1 źródło danych").arg(i))) << i;
    const std::optional<QString> images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
    ASSERT_TRUE(images.has_value());
    EXPECT_EQ(images->trimmed().split(QLatin1Char('\n')).size(), 2) << images->toStdString(); // the heading lines
    form.Preview()->close();
}

// Where the report has nothing, the printed page is white paper: no outline of the part
// the engine painted shows around the text.
TEST_F(PrintWindowTest, PrintedReportPagesAreBlankWhereTheReportIsEmpty)
{
    TWydrukFORM form;
    const QString body = QStringLiteral("<P>Raport</P>") + printing::ReportPageBreak() + QStringLiteral("<P>Drugi</P>");
    ASSERT_TRUE(form.PrintTextAsHtml(body));
    Pdf pdf(form.LastPdf());
    ASSERT_EQ(pdf.doc.pageCount(), 2);
    for (int i = 0; i < pdf.doc.pageCount(); ++i) {
        // Paper is white: the page is laid on it as a printer lays it.
        const QImage rendered = pdf.doc.render(i, QSize(595, 842));
        ASSERT_FALSE(rendered.isNull());
        QImage page(rendered.size(), QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter(&page).drawImage(0, 0, rendered);
        // Below the one line of text and above the footer.
        int marked = 0;
        for (int y = 150; y < 760; ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 235)
                    ++marked;
        EXPECT_EQ(marked, 0) << "page " << i;
    }
    form.Preview()->close();
}

// The grades report's header names the subjects in vertical writing, as the grid does:
// each name runs down its narrow column instead of widening it.
TEST_F(PrintWindowTest, GradesReportHeadersStandUpright)
{
    const QStringList header = {QStringLiteral("Nr"), QStringLiteral("Imiona"), QStringLiteral("matematyka"),
                                QStringLiteral("wychowaniefizyczne"), QStringLiteral("Średnia"),
                                QStringLiteral("Promocja"), QStringLiteral("Świadectwo")};
    printing::GradesTableInput in;
    in.caption = QStringLiteral("klasa");
    in.formType = QStringLiteral("MEN-I/1");
    in.columns = int(header.size());
    in.pupils = 1;
    in.cell = [&](int c, int r) { return r == 0 ? header.at(c) : QStringLiteral("1"); };
    in.subjects = 2;
    in.grade = [](int, int) { return QLatin1Char('5'); };

    TWydrukFORM form;
    ASSERT_TRUE(form.PrintTextAsHtml(printing::GradesTableText(in))) << messages.texts().join('|').toStdString();
    Pdf pdf(form.LastPdf());
    ASSERT_GE(pdf.doc.pageCount(), 1);
    const QString text = pdf.doc.getAllText(0).text();
    for (const QString& word : {QStringLiteral("matematyka"), QStringLiteral("wychowaniefizyczne"),
                                QStringLiteral("Zajęcia")}) {
        const int at = int(text.indexOf(word));
        ASSERT_GE(at, 0) << word.toStdString() << " in " << text.toStdString();
        const QRectF box = pdf.doc.getSelectionAtIndex(0, at, int(word.size())).boundingRectangle();
        EXPECT_GT(box.height(), 2 * box.width()) << word.toStdString() << ": " << box.width() << " x "
                                                 << box.height();
    }
    form.Preview()->close();
}

// A class's table of grades ends wherever its last pupil does, at the bottom of the
// printed area too: no sheet comes out empty (only its footer).
TEST_F(PrintWindowTest, GradesTableOfAClassPrintsNoEmptySheet)
{
    QStringList subjects;
    for (int s = 0; s < 14; ++s)
        subjects << QStringLiteral("przedmiot %1").arg(s + 1);
    TWydrukFORM form;
    // 45 pupils nearly fill a sheet: the top margin moves the table's end past the bottom
    // of the printed area in steps much finer than a row.
    const printing::GradesTableInput in = classGrades(45, subjects);
    for (int step = 0; step < 32; ++step) {
        form.SetReportMargins(QMarginsF(10, 10 + step * 0.15, 10, 15));
        ASSERT_TRUE(form.PrintTextAsHtml(printing::GradesTableText(in))) << step;
        Pdf pdf(form.LastPdf());
        const QString footer = printing::ReportFooterText();
        for (int i = 0; i < pdf.doc.pageCount(); ++i) {
            const QString text = pdf.doc.getAllText(i).text();
            EXPECT_FALSE(QString(text).remove(footer).trimmed().isEmpty())
                << "top margin " << 10 + step * 0.15 << " mm: sheet " << i + 1 << " of " << pdf.doc.pageCount()
                << " is empty";
        }
    }
    form.Preview()->close();
}

// A class's table of grades that runs over several sheets names its columns at the top of
// every sheet, above that sheet's first pupil, not on the first sheet alone.
TEST_F(PrintWindowTest, GradesTableRepeatsItsColumnHeadsOnEverySheet)
{
    const QStringList subjects = {QStringLiteral("polski"),    QStringLiteral("angielski"), QStringLiteral("niemiecki"),
                                  QStringLiteral("historia"),  QStringLiteral("geografia"), QStringLiteral("biologia"),
                                  QStringLiteral("chemia"),    QStringLiteral("fizyka"),    QStringLiteral("matematyka"),
                                  QStringLiteral("informatyka"), QStringLiteral("muzyka"),  QStringLiteral("plastyka")};
    const QStringList heads = QStringList{QStringLiteral("Nr dz."), QStringLiteral("Imiona i nazwisko"),
                                          QStringLiteral("Zajęcia")}
        + subjects + QStringList{QStringLiteral("Średnia"), QStringLiteral("Promocja"), QStringLiteral("Świadectwo")};
    // The PDF's text breaks a word wherever its line or its vertical run breaks, and
    // sometimes between letters: words are looked for with any blanks between letters.
    const auto loose = [](const QString& words) {
        QStringList letters;
        for (const QChar c : words)
            if (!c.isSpace())
                letters << QRegularExpression::escape(QString(c));
        return QRegularExpression(letters.join(QStringLiteral("\\s*")));
    };
    const QRegularExpression pupil = loose(QStringLiteral("Zofia Wróblewska-Łęcka"));
    TWydrukFORM form;
    ASSERT_TRUE(form.PrintTextAsHtml(printing::GradesTableText(classGrades(300, subjects))))
        << messages.texts().join('|').toStdString();
    Pdf pdf(form.LastPdf());
    const int pages = pdf.doc.pageCount();
    EXPECT_GE(pages, 5);
    const auto boxOf = [&pdf](int page, const QRegularExpressionMatch& match) {
        return pdf.doc.getSelectionAtIndex(page, int(match.capturedStart()), int(match.capturedLength()))
            .boundingRectangle();
    };
    int pupils = 0;
    for (int i = 0; i < pages; ++i) {
        const QString text = pdf.doc.getAllText(i).text();
        const QRegularExpressionMatch first = pupil.match(text);
        ASSERT_TRUE(first.hasMatch()) << "sheet " << i + 1 << " has no pupil";
        pupils += int(text.count(pupil));
        const QRectF firstPupil = boxOf(i, first);
        for (const QString& head : heads) {
            const QRegularExpressionMatch match = loose(head).match(text);
            ASSERT_TRUE(match.hasMatch()) << "sheet " << i + 1 << " of " << pages << " lacks " << head.toStdString();
            EXPECT_EQ(text.count(loose(head)), 1) << "sheet " << i + 1 << ": " << head.toStdString();
            EXPECT_LT(boxOf(i, match).bottom(), firstPupil.top()) << "sheet " << i + 1 << ": " << head.toStdString();
        }
    }
    // The repeated heads push no pupil off the table.
    EXPECT_EQ(pupils, 300);
    form.Preview()->close();
}

TEST_F(PrintWindowTest, FailuresAreShownAndLeaveNoPreview)
{
    const struct {
        const char* name;
        bool loads;
        QByteArray pdf;
    } cases[] = {
        {"page not loaded", false, QByteArray("%PDF")},
        {"no bytes", true, QByteArray()},
        {"damaged PDF", true, QByteArray("%PDF-1.4 nic")},
    };
    for (const auto& c : cases) {
        messages.clear();
        TWydrukFORM form;
        auto host = std::make_unique<web::FakePageHost>();
        host->setCompleteOnLoad(false);
        host->setPdf(c.pdf);
        web::FakePageHost* fake = host.get();
        form.SetHost(std::move(host));
        bool secondRefused = false;
        QTimer::singleShot(0, fake, [&, fake] {
            // While one print is being made, a second request is refused.
            secondRefused = !form.PrintHtml(twoSheets(), true);
            fake->completeLoad(c.loads);
        });
        EXPECT_FALSE(form.PrintHtml(twoSheets(), true)) << c.name;
        EXPECT_TRUE(secondRefused) << c.name;
        EXPECT_EQ(messages.count(ui::Icon::Error), 1) << c.name;
        EXPECT_EQ(messages.count(BusyText()), 1) << c.name;
        EXPECT_TRUE(!form.Preview() || !form.Preview()->isVisible()) << c.name;
        EXPECT_FALSE(form.Busy());
        if (c.loads) {
            ASSERT_EQ(fake->printedLayouts().size(), 1) << c.name;
            const QPageLayout layout = fake->printedLayouts().first();
            // Whole sheets, laid out magnified: the engine gets the A4 sheet's page for it.
            EXPECT_EQ(layout.margins(), QMarginsF());
            const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
            EXPECT_EQ(layout, print::EnginePage(a4, web::SheetMagnification));
            EXPECT_TRUE(fake->loadedOptions().wholeSheets);
            EXPECT_FALSE(fake->loadedOptions().scripted);
        }
    }
}

enum class Stage { Sheets, Load, Engine };

QPushButton* cancelButton(QProgressDialog& dialog)
{
    return dialog.findChild<QPushButton*>(QStringLiteral("AnulujBB"));
}

// A print through the window, during which act is done to the progress window once the
// print has reached stage: while its sheets are made (the third of ten), while the page
// is loaded (a page host that never finishes loading) or while the real engine lays out
// `sheets` sheets. True when the preview was shown.
bool printActingAt(TWydrukFORM& form, Stage stage, const std::function<void(QProgressDialog&)>& act,
                   int* made = nullptr, int sheets = 200)
{
    QProgressDialog& dialog = *form.Progress().dialog();
    bool acted = false;
    const auto actNow = [&] {
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.labelText().startsWith(QStringLiteral("Przygotowywanie wydruku ...")));
        acted = true;
        act(dialog);
    };
    const auto printed = [&](bool shown) {
        EXPECT_TRUE(acted) << "the print ended before it reached the stage";
        return shown;
    };
    if (stage == Stage::Sheets) {
        return printed(form.PrintSheets(10, [&, given = false](int, const TWydrukFORM::SheetDone& done) mutable {
            TWydrukFORM::Part part;
            if (given)
                return part;
            given = true;
            QString html;
            for (int k = 1; k <= 10; ++k) {
                if (made)
                    ++*made;
                if (k == 3) {
                    EXPECT_TRUE(dialog.labelText().contains(QStringLiteral(" z 10")));
                    actNow();
                }
                if (!done(k))
                    break;
                html += numberedSheet(k, 10);
            }
            part.html = html.toUtf8();
            part.count = 10;
            return part;
        }, true));
    }
    if (stage == Stage::Load) {
        auto host = std::make_unique<web::FakePageHost>();
        host->setCompleteOnLoad(false);
        form.SetHost(std::move(host));
        QTimer::singleShot(0, &form, actNow);
        return printed(form.PrintHtml(twoSheets(), true));
    }
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &form, [&] {
        if (form.Progress().stage() == printing::PrintProgress::Stage::Engine) {
            poll.stop();
            actNow();
        }
    });
    poll.start(5);
    // Enough sheets that the engine takes a while to lay them out.
    return printed(form.PrintHtml(numberedSheets(sheets, 200), true));
}

// "Anuluj" in the progress window stops a print at whatever stage it is: while its sheets
// are made, while the engine loads them and while it lays them out. Nothing is shown, no
// message, and the next print works at once.
TEST_F(PrintWindowTest, CancelStopsThePrintCleanlyAtEveryStage)
{
    const struct {
        const char* name;
        Stage stage;
    } cases[] = {{"sheets", Stage::Sheets}, {"load", Stage::Load}, {"engine", Stage::Engine}};

    for (const auto& c : cases) {
        messages.clear();
        TWydrukFORM form;
        int made = 0;
        const bool printed =
            printActingAt(form, c.stage, [](QProgressDialog& dialog) { cancelButton(dialog)->click(); }, &made);
        if (c.stage == Stage::Sheets) {
            EXPECT_EQ(made, 3) << c.name;
        }
        EXPECT_FALSE(printed) << c.name;
        EXPECT_TRUE(messages.texts().isEmpty()) << c.name << ": " << messages.texts().join('|').toStdString();
        EXPECT_TRUE(!form.Preview() || !form.Preview()->isVisible()) << c.name;
        EXPECT_FALSE(form.Progress().dialog()->isVisible()) << c.name;
        EXPECT_FALSE(form.Busy()) << c.name;

        // The window is usable again: the next print shows its own sheets.
        form.SetHost(nullptr);
        ASSERT_TRUE(form.PrintHtml(twoSheets(), true)) << c.name << ": " << messages.texts().join('|').toStdString();
        EXPECT_EQ(form.Preview()->pageCount(), 2) << c.name;
        EXPECT_FALSE(form.Progress().dialog()->isVisible()) << c.name;
        form.Preview()->close();
    }
}

// The keyboard in the progress window, as the user's keys reach it: Enter, pressed again
// after the one that confirmed the print dialog, leaves the print alone although
// "Anuluj" has the focus; Escape and the title bar's close stop it as "Anuluj" does.
TEST_F(PrintWindowTest, EnterLeavesThePrintAloneEscapeAndCloseCancelIt)
{
    const auto keys = [](const QList<Qt::Key>& pressed) {
        return [pressed](QProgressDialog& dialog) {
            // The keys reach the window once it is the active one, as the user's do.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            EXPECT_EQ(QApplication::focusWidget(), cancelButton(dialog));
            for (const Qt::Key key : pressed)
                QTest::keyClick(dialog.windowHandle(), key);
        };
    };
    const struct {
        const char* name;
        Stage stage;
        std::function<void(QProgressDialog&)> act;
        bool printed;
        int pages;
    } cases[] = {
        {"Enter while the sheets are made", Stage::Sheets, keys({Qt::Key_Return, Qt::Key_Enter, Qt::Key_Return}), true, 10},
        {"Enter while the engine works", Stage::Engine, keys({Qt::Key_Return, Qt::Key_Enter, Qt::Key_Return}), true, 40},
        {"Escape while the sheets are made", Stage::Sheets, keys({Qt::Key_Escape}), false, 0},
        {"Escape while the page loads", Stage::Load, keys({Qt::Key_Escape}), false, 0},
        {"Escape while the engine works", Stage::Engine, keys({Qt::Key_Escape}), false, 0},
        {"close while the engine works", Stage::Engine, [](QProgressDialog& dialog) { dialog.close(); }, false, 0},
    };
    for (const auto& c : cases) {
        messages.clear();
        TWydrukFORM form;
        EXPECT_EQ(printActingAt(form, c.stage, c.act, nullptr, c.printed ? c.pages : 200), c.printed) << c.name;
        EXPECT_TRUE(messages.texts().isEmpty()) << c.name << ": " << messages.texts().join('|').toStdString();
        EXPECT_FALSE(form.Progress().dialog()->isVisible()) << c.name;
        EXPECT_FALSE(form.Busy()) << c.name;
        if (c.printed) {
            if (!form.Preview()) {
                ADD_FAILURE() << c.name << ": no preview";
                continue;
            }
            EXPECT_TRUE(form.Preview()->isVisible()) << c.name;
            EXPECT_EQ(form.Preview()->pageCount(), c.pages) << c.name;
            form.Preview()->close();
        } else {
            EXPECT_TRUE(!form.Preview() || !form.Preview()->isVisible()) << c.name;
        }
    }
}

// The sheets "label from" to "label to" in the parts the window asks for; cancelPart: the
// part (from 1) during whose making the user chooses "Anuluj" in the progress window,
// as the part is asked for (between parts) or while the engine lays it out.
TWydrukFORM::PartBuilder partsOf(const QString& label, int sheets, int cancelPart = 0, bool duringPart = false)
{
    return [=, first = 0, part = 0](int most, const TWydrukFORM::SheetDone& done) mutable {
        TWydrukFORM::Part p;
        if (first >= sheets)
            return p;
        TWydrukFORM& form = WydrukFORM();
        if (++part == cancelPart) {
            if (!duringPart) {
                cancelButton(*form.Progress().dialog())->click();
            } else {
                auto* poll = new QTimer(&form);
                QObject::connect(poll, &QTimer::timeout, &form, [poll, &form] {
                    if (form.Progress().stage() == printing::PrintProgress::Stage::Engine) {
                        poll->deleteLater();
                        poll->stop();
                        cancelButton(*form.Progress().dialog())->click();
                    }
                });
                poll->start(1);
            }
        }
        const int count = qMin(most, sheets - first);
        QString html = QStringLiteral("<html><body>");
        for (int i = 1; i <= count; ++i) {
            if (!done(first + i))
                return TWydrukFORM::Part();
            html += numberedSheet(first + i, first + count).replace(QStringLiteral("Arkusz"), label);
        }
        first += count;
        p.html = (html + QStringLiteral("</body></html>")).toUtf8();
        p.count = count;
        return p;
    };
}

// The pages of a range go out exactly as the preview shows them, cut out of its PDF:
// text by text, where the text lies and on the sheet's paper, A4 sheets or A3 booklet
// sides, to a file and to a printer. So also after another print was given up meanwhile
// (between its parts or during one): nothing of that print gets into the range, nothing
// is said, and the engine lays nothing out for it.
TEST_F(PrintWindowTest, ARangeIsThePreviewsPagesAlsoAfterACancelledPrint)
{
    PrivateCups cups;
    if (!cups.running())
        GTEST_SKIP() << "private CUPS scheduler not available: " << cups.problem().toStdString();
    const QString queueFile = cups.addFileQueue(QStringLiteral("sekretariat"));
    ASSERT_FALSE(queueFile.isEmpty()) << cups.problem().toStdString();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("strony.pdf"));
    const auto looks = [](const QByteArray& bytes, int from, int to) {
        Pdf pdf(bytes);
        QStringList out;
        for (int i = from - 1; i < to && i < pdf.doc.pageCount(); ++i) {
            const QRectF box = pdf.doc.getAllText(i).boundingRectangle();
            out << QStringLiteral("%1x%2 %3 at %4,%5")
                       .arg(pdf.doc.pagePointSize(i).width())
                       .arg(pdf.doc.pagePointSize(i).height())
                       .arg(pdf.doc.getAllText(i).text().simplified())
                       .arg(box.left(), 0, 'f', 2)
                       .arg(box.top(), 0, 'f', 2);
        }
        return out;
    };
    const struct {
        const char* name;
        int cancelPart; // 0: no print given up
        bool duringPart;
    } cancels[] = {{"no print given up", 0, false}, {"a print given up between parts", 2, false},
                   {"a print given up during a part", 2, true}};
    TWydrukFORM& form = WydrukFORM();
    const int partSize = form.PartSize();
    form.SetPartSize(2);
    int jobs = 0;
    for (const SheetPaper paper : {SheetPaper::A4Portrait, SheetPaper::A3Landscape}) {
        for (const auto& c : cancels) {
            const std::string name = std::string(paper == SheetPaper::A3Landscape ? "A3, " : "A4, ") + c.name;
            messages.clear();
            form.SetHost(nullptr);
            ASSERT_TRUE(form.PrintSheets(5, partsOf(QStringLiteral("Podgląd"), 5), true, paper)) << name;
            const QByteArray shown = form.Preview()->pdf();
            ASSERT_EQ(Pdf(shown).doc.pageCount(), 5) << name;
            if (c.cancelPart) {
                EXPECT_FALSE(form.PrintSheets(6, partsOf(QStringLiteral("Porzucony"), 6, c.cancelPart, c.duringPart),
                                              true, SheetPaper::A4Portrait))
                    << name;
                EXPECT_TRUE(form.Preview()->isVisible()) << name;
            }
            // The engine's page from here on: whatever it would lay out is seen.
            auto host = std::make_unique<web::FakePageHost>();
            web::FakePageHost* fake = host.get();
            form.SetHost(std::move(host));

            for (const bool toQueue : {false, true}) {
                form.Preview()->show();
                QFile::remove(file);
                QFile::remove(queueFile);
                print::installPrinterChooser([&](QWidget*, int) {
                    print::PrinterChoice choice;
                    if (toQueue)
                        choice.printer = QStringLiteral("sekretariat");
                    else
                        choice.outputFile = file;
                    choice.fromPage = 2;
                    choice.toPage = 3;
                    return std::optional<print::PrinterChoice>(choice);
                });
                form.Preview()->printButton()->click();
                EXPECT_TRUE(messages.texts().isEmpty()) << name << ": " << messages.texts().join('|').toStdString();
                if (toQueue) {
                    ASSERT_TRUE(cups.waitForJob(++jobs)) << name << cups.log().toStdString();
                }
                QFile f(toQueue ? queueFile : file);
                ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name << (toQueue ? " to the queue" : " to a file");
                const QStringList sent = looks(f.readAll(), 1, 99);
                EXPECT_EQ(sent, looks(shown, 2, 3)) << name << (toQueue ? " to the queue" : " to a file");
                EXPECT_TRUE(sent.value(0).contains(QStringLiteral("Podgląd 2"))) << name;
                EXPECT_FALSE(form.Preview()->isVisible()) << name;
            }
            EXPECT_EQ(fake->loadCount(), 0) << name;
            EXPECT_TRUE(fake->printedLayouts().isEmpty()) << name;
        }
    }
    form.SetHost(nullptr);
    form.SetPartSize(partSize);
}

// Whichever kind of print is being made, no second one of either kind starts meanwhile,
// and the window is free again once the first has ended.
TEST_F(PrintWindowTest, NoSecondPrintOfEitherKindWhileOneIsMade)
{
    const struct {
        const char* name;
        std::function<bool(TWydrukFORM&)> print;
    } kinds[] = {
        {"sheets", [](TWydrukFORM& form) { return form.PrintHtml(twoSheets(), true); }},
        {"report", [](TWydrukFORM& form) { return form.PrintTextAsHtml(QStringLiteral("<p>Zestawienie</p>")); }},
    };
    for (const auto& first : kinds) {
        for (const auto& second : kinds) {
            const std::string name = std::string(first.name) + " then " + second.name;
            messages.clear();
            TWydrukFORM form;
            auto host = std::make_unique<web::FakePageHost>();
            host->setCompleteOnLoad(false);
            web::FakePageHost* fake = host.get();
            form.SetHost(std::move(host));
            bool busyMeanwhile = false;
            bool secondRefused = false;
            QTimer::singleShot(0, fake, [&, fake] {
                busyMeanwhile = form.Busy();
                secondRefused = !second.print(form);
                fake->completeLoad(false);
            });
            EXPECT_FALSE(first.print(form)) << name;
            EXPECT_TRUE(busyMeanwhile) << name;
            EXPECT_TRUE(secondRefused) << name;
            // The first print's failure is told, and the second's refusal: neither ends
            // without a word.
            EXPECT_EQ(messages.count(ui::Icon::Error), 1) << name;
            EXPECT_EQ(messages.count(BusyText()), 1) << name;
            EXPECT_FALSE(form.Busy()) << name;
            EXPECT_TRUE(fake->printedLayouts().isEmpty()) << name;
        }
    }
}

} // namespace

namespace {

// The page-setup margins of reports are kept in the settings and lay the report out.
TEST_F(PrintWindowTest, ReportMarginsAreRememberedAndUsed)
{
    QTemporaryDir dir;
    FolderSet folders;
    folders.UserDataFolder = dir.path() + QLatin1Char('/');
    SetFolders(folders);
    {
        TWydrukFORM form;
        EXPECT_EQ(form.ReportMargins(), QMarginsF(10, 10, 10, 15));
        form.SetReportMargins(QMarginsF(40, 25, 15, 20));
    }
    TWydrukFORM form;
    EXPECT_EQ(form.ReportMargins(), QMarginsF(40, 25, 15, 20));
    ASSERT_TRUE(form.PrintTextAsHtml(QStringLiteral("<P>Lewy margines</P>")));
    Pdf pdf(form.LastPdf());
    ASSERT_EQ(pdf.doc.pageCount(), 1);
    const QRectF text = pdf.doc.getAllText(0).boundingRectangle();
    // Inside the 40 mm margin, by the body's own margin of 8 CSS pixels (2.1 mm).
    EXPECT_NEAR(text.left(), (40 + 2.1) / 25.4 * 72, 1.0);
    EXPECT_GT(text.top(), 25 / 25.4 * 72 - 1);
    form.Preview()->close();
    SetFolders(FolderSet{});
}

// The preview's page setup opens on the margins in force; a change of one side is kept
// with the other sides as they were, and the report is laid out again with it;
// "Anuluj" changes nothing.
TEST_F(PrintWindowTest, PageSetupOpensOnTheMarginsInForceAndKeepsASingleChange)
{
    ModalScript dialogs;
    TWydrukFORM form;
    ASSERT_TRUE(form.PrintTextAsHtml(QStringLiteral("<P>Lewy margines</P>")));
    const QRectF before = Pdf(form.LastPdf()).doc.getAllText(0).boundingRectangle();

    // What each opening shows, and the one side the user types into.
    const auto step = [&](QMarginsF& shown, const char* side, const QString& typed, const char* button) {
        dialogs.then([&shown, side, typed, button](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Ustawienia strony"));
            QDoubleSpinBox* boxes[4] = {};
            const char* const names[4] = {"LewySE", "GornySE", "PrawySE", "DolnySE"};
            for (int i = 0; i < 4; ++i) {
                boxes[i] = d.findChild<QDoubleSpinBox*>(QString::fromLatin1(names[i]));
                ASSERT_NE(boxes[i], nullptr) << names[i];
            }
            shown = QMarginsF(boxes[0]->value(), boxes[1]->value(), boxes[2]->value(), boxes[3]->value());
            auto* box = d.findChild<QDoubleSpinBox*>(QString::fromLatin1(side));
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, typed);
            clickButton(d, button);
        });
    };

    QMarginsF shown;
    step(shown, "LewySE", QStringLiteral("20"), "OkBB");
    form.Preview()->pageSetupButton()->click();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(shown, QMarginsF(10, 10, 10, 15));
    EXPECT_EQ(form.ReportMargins(), QMarginsF(20, 10, 10, 15));
    // Laid out again: the text moved right by the 10 mm added, and no further down.
    {
        Pdf pdf(form.LastPdf());
        EXPECT_EQ(form.Preview()->pdf(), form.LastPdf());
        const QRectF after = pdf.doc.getAllText(0).boundingRectangle();
        // The engine takes margins in whole points.
        EXPECT_NEAR(after.left(), (20 + 2.1) / 25.4 * 72, 1.5);
        EXPECT_NEAR(after.left() - before.left(), 10 / 25.4 * 72, 1.0);
        EXPECT_NEAR(after.top(), before.top(), 0.5);
    }

    // A margin finer than the box shows stays as it was when its side is left alone.
    form.SetReportMargins(QMarginsF(20, 10, 12.25, 15));
    step(shown, "GornySE", QStringLiteral("30"), "OkBB");
    form.Preview()->pageSetupButton()->click();
    EXPECT_EQ(shown.left(), 20);
    EXPECT_NEAR(shown.right(), 12.25, 0.051);
    EXPECT_EQ(form.ReportMargins(), QMarginsF(20, 30, 12.25, 15));

    const QByteArray shownPdf = form.LastPdf();
    step(shown, "DolnySE", QStringLiteral("50"), "AnulujBB");
    form.Preview()->pageSetupButton()->click();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(shown.top(), 30);
    EXPECT_EQ(form.ReportMargins(), QMarginsF(20, 30, 12.25, 15));
    EXPECT_EQ(form.LastPdf(), shownPdf);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    form.Preview()->close();
}

// A report long enough to reach the bottom margin of the page setup runs down to it on
// every sheet it fills, and no further; the footer keeps its place below.
TEST_F(PrintWindowTest, ReportTextRunsDownToTheBottomMarginOfThePageSetup)
{
    ModalScript dialogs;
    TWydrukFORM form;
    QString body;
    for (int i = 0; i < 200; ++i)
        body += QStringLiteral("<P>Wiersz%1 źródło danych</P>").arg(i);
    ASSERT_TRUE(form.PrintTextAsHtml(body));
    const QString footer = printing::ReportFooterText();
    for (const int bottom : {15, 40, 25}) {
        if (bottom != form.ReportMargins().bottom()) {
            dialogs.then([bottom](QDialog& d) {
                auto* box = d.findChild<QDoubleSpinBox*>(QStringLiteral("DolnySE"));
                ASSERT_NE(box, nullptr);
                box->setFocus();
                box->selectAll();
                QTest::keyClicks(box, QString::number(bottom));
                clickButton(d, "OkBB");
            });
            form.Preview()->pageSetupButton()->click();
        }
        ASSERT_EQ(form.ReportMargins(), QMarginsF(10, 10, 10, bottom));
        Pdf pdf(form.LastPdf());
        const int pages = pdf.doc.pageCount();
        ASSERT_GE(pages, 3) << bottom;
        // One line's pitch, from the first two lines.
        const QString first = pdf.doc.getAllText(0).text();
        const int line0 = int(first.indexOf(QStringLiteral("Wiersz0 ")));
        const int line1 = int(first.indexOf(QStringLiteral("Wiersz1 ")));
        ASSERT_TRUE(line0 >= 0 && line1 >= 0);
        const double pitch = pdf.doc.getSelectionAtIndex(0, line1, 7).boundingRectangle().top()
            - pdf.doc.getSelectionAtIndex(0, line0, 7).boundingRectangle().top();
        ASSERT_GT(pitch, 5.0);
        const double limit = 842 - bottom / 25.4 * 72;
        for (int i = 0; i + 1 < pages; ++i) {
            const QRectF text = reportTextBox(pdf.doc, i, footer);
            EXPECT_LE(text.bottom(), limit + 0.5) << bottom << " mm, sheet " << i + 1;
            EXPECT_GT(text.bottom(), limit - 1.5 * pitch) << bottom << " mm, sheet " << i + 1;
            const QString all = pdf.doc.getAllText(i).text();
            const int at = int(all.indexOf(footer));
            ASSERT_GE(at, 0) << bottom << " mm, sheet " << i + 1;
            EXPECT_NEAR(pdf.doc.getSelectionAtIndex(i, at, int(footer.size())).boundingRectangle().bottom(),
                        842 - 0.30 * 72, 4.0)
                << bottom << " mm, sheet " << i + 1;
        }
    }
    EXPECT_EQ(dialogs.pending(), 0);
    form.Preview()->close();
}

} // namespace
