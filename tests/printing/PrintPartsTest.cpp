// A print in parts through the print window and the real web engine: the parts joined
// into the one PDF the preview shows, a report split only where it breaks to a new sheet
// and printed exactly as in one part, "Anuluj" and Escape between parts and during one,
// a part that fails told once, and a print given up taking the engine's page with it.
#include "platform/print/PdfPreview.h"
#include "platform/web/FakePageHost.h"
#include "printing/QN_Wydruk.h"
#include "printing/Reports.h"
#include "support/EngineProcesses.h"
#include "support/PdfInMemory.h"
#include "support/UiDoubles.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

QString labelledSheet(const QString& label, int number, bool last, int filler)
{
    return QStringLiteral("<DIV STYLE=\"%1position: relative; left: 0mm; top: 0mm; width:210mm; height:292mm\">"
                          "<p>%2 %3 %4</p></DIV>")
        .arg(last ? QString() : QStringLiteral("page-break-after: always; "), label)
        .arg(number)
        .arg(QString(filler, QLatin1Char('x')));
}

// The sheets "label 1" to "label n" as one document, each with filler characters after
// its label, so that many of them keep the engine at work a while.
QString labelledSheets(const QString& label, int n, int filler = 0)
{
    QString html = QStringLiteral("<html><body>");
    for (int i = 1; i <= n; ++i)
        html += labelledSheet(label, i, i == n, filler);
    return html + QStringLiteral("</body></html>");
}

// The same sheets in the parts the window asks for; beforePart(p) runs as part p (from
// 1) is asked for, and *asked counts the parts asked for.
TWydrukFORM::PartBuilder labelledParts(const QString& label, int sheets, const std::function<void(int)>& beforePart,
                                       int* asked)
{
    return [=, first = 0, part = 0](int most, const TWydrukFORM::SheetDone& done) mutable {
        TWydrukFORM::Part p;
        if (first >= sheets)
            return p;
        ++part;
        if (asked)
            *asked = part;
        if (beforePart)
            beforePart(part);
        const int count = qMin(most, sheets - first);
        QString html = QStringLiteral("<html><body>");
        for (int i = 1; i <= count; ++i) {
            if (!done(first + i))
                return TWydrukFORM::Part();
            html += labelledSheet(label, first + i, i == count, 0);
        }
        first += count;
        p.html = (html + QStringLiteral("</body></html>")).toUtf8();
        p.count = count;
        return p;
    };
}

QStringList textsOf(const QByteArray& bytes)
{
    PdfInMemory pdf(bytes);
    QStringList texts;
    for (int i = 0; i < pdf.doc.pageCount(); ++i)
        texts << pdf.doc.getAllText(i).text().simplified();
    return texts;
}

QStringList labels(const QString& label, int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QStringLiteral("%1 %2").arg(label).arg(i);
    return out;
}

QPushButton* cancelButton(QProgressDialog& dialog)
{
    return dialog.findChild<QPushButton*>(QStringLiteral("AnulujBB"));
}

// How the user stops a print: "Anuluj", or Escape as the keys reach the window.
void stop(QProgressDialog& dialog, bool escape)
{
    if (!escape) {
        cancelButton(dialog)->click();
        return;
    }
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
}

class PrintParts : public ::testing::Test {
protected:
    MessageRecorder messages;
};

// "Anuluj" and Escape stop a print in parts between two parts and while the engine lays
// one out: nothing is shown, nothing is said, no further part is made, and the next
// print shows its own sheets.
TEST_F(PrintParts, AnulujAndEscapeStopBetweenPartsAndDuringOne)
{
    const struct {
        const char* name;
        bool escape;
        bool duringPart; // else as the second part is made
    } cases[] = {
        {"Anuluj between parts", false, false},
        {"Escape between parts", true, false},
        {"Anuluj during the second part", false, true},
        {"Escape during the second part", true, true},
    };
    for (const auto& c : cases) {
        messages.clear();
        TWydrukFORM form;
        form.SetPartSize(2);
        QProgressDialog& dialog = *form.Progress().dialog();
        int asked = 0;
        bool stopped = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &form, [&] {
            if (c.duringPart && !stopped && asked == 2 && form.Progress().stage() == printing::PrintProgress::Stage::Engine) {
                stopped = true;
                stop(dialog, c.escape);
            }
        });
        poll.start(1);
        const auto beforePart = [&](int part) {
            if (!c.duringPart && part == 2) {
                stopped = true;
                stop(dialog, c.escape);
            }
        };
        EXPECT_FALSE(form.PrintSheets(6, labelledParts(QStringLiteral("Arkusz"), 6, beforePart, &asked), true)) << c.name;
        poll.stop();
        EXPECT_TRUE(stopped) << c.name;
        EXPECT_EQ(asked, 2) << c.name;
        EXPECT_TRUE(messages.texts().isEmpty()) << c.name << ": " << messages.texts().join('|').toStdString();
        EXPECT_TRUE(!form.Preview() || !form.Preview()->isVisible()) << c.name;
        EXPECT_FALSE(dialog.isVisible()) << c.name;
        EXPECT_FALSE(form.Busy()) << c.name;

        ASSERT_TRUE(form.PrintSheets(6, labelledParts(QStringLiteral("Nowy"), 6, {}, nullptr), true)) << c.name;
        EXPECT_EQ(textsOf(form.LastPdf()), labels(QStringLiteral("Nowy"), 1, 6)) << c.name;
        form.Preview()->close();
    }
}

// A PDF of n A4 pages (for a page host that makes no PDF of its own).
QByteArray a4Pages(int n)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    for (int i = 1; i <= n; ++i) {
        if (i > 1)
            writer.newPage();
        painter.drawText(100, 100, QStringLiteral("Strona %1").arg(i));
    }
    painter.end();
    return bytes;
}

// A part the engine fails at is named in the one message the print shows; the parts
// before it are not shown. A print of one part says what failed alone.
TEST_F(PrintParts, APartThatFailsIsNamedInTheOneMessage)
{
    const QString noPdf = QStringLiteral("Nie udało się przygotować wydruku: nie powstał żaden dokument do druku.");
    const QString damaged = QStringLiteral("Nie udało się przygotować wydruku: dokument do druku jest uszkodzony.");
    const struct {
        const char* name;
        int sheets;
        int failingPart;
        QByteArray failure; // what the engine gives for that part
        QString message;
    } cases[] = {
        {"second of three parts, no PDF", 6, 2, QByteArray(), noPdf + QStringLiteral("\r\n(część wydruku: arkusze 3–4 z 6)")},
        {"last part, damaged", 5, 3, QByteArray("%PDF-1.4 nic"),
         damaged + QStringLiteral("\r\n(część wydruku: arkusze 5–5 z 5)")},
        {"the only part", 2, 1, QByteArray(), noPdf},
    };
    for (const auto& c : cases) {
        messages.clear();
        TWydrukFORM form;
        form.SetPartSize(2);
        auto host = std::make_unique<web::FakePageHost>();
        web::FakePageHost* fake = host.get();
        fake->setPdf(a4Pages(2));
        form.SetHost(std::move(host));
        const auto beforePart = [&](int part) {
            if (part == c.failingPart)
                fake->setPdf(c.failure);
        };
        EXPECT_FALSE(form.PrintSheets(c.sheets, labelledParts(QStringLiteral("Arkusz"), c.sheets, beforePart, nullptr),
                                      true))
            << c.name;
        EXPECT_EQ(messages.texts(), QStringList{c.message}) << c.name;
        EXPECT_EQ(messages.count(ui::Icon::Error), 1) << c.name;
        EXPECT_EQ(fake->printedLayouts().size(), c.failingPart) << c.name;
        EXPECT_TRUE(!form.Preview() || !form.Preview()->isVisible()) << c.name;
        EXPECT_FALSE(form.Progress().dialog()->isVisible()) << c.name;
        EXPECT_FALSE(form.Busy()) << c.name;
    }
}

// The bar as the engine gets each part: while parts are still to come it stands at the
// sheets made; on the last part, with every sheet counted, the engine's own work is all
// that is left, and the bar shows it at work (the busy bar), not full and standing still.
TEST_F(PrintParts, WhileTheEngineLaysOutTheLastPartTheBarShowsItAtWork)
{
    TWydrukFORM form;
    form.SetPartSize(2);
    auto host = std::make_unique<web::FakePageHost>();
    host->setPdf(a4Pages(2));
    host->setPdfDelay(50); // the engine takes its time, as the real one does
    form.SetHost(std::move(host));
    QProgressDialog& dialog = *form.Progress().dialog();
    auto* bar = dialog.findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    // The bar each time the engine has a part: "minimum-maximum value", and whether the
    // window shows it.
    QStringList seen;
    bool engine = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &form, [&] {
        const bool now = form.Progress().stage() == printing::PrintProgress::Stage::Engine;
        if (now && !engine)
            seen << QStringLiteral("%1-%2 %3%4")
                        .arg(bar->minimum())
                        .arg(bar->maximum())
                        .arg(bar->value())
                        .arg(bar->isVisible() ? QString() : QStringLiteral(" hidden"));
        engine = now;
    });
    watch.start(0);
    ASSERT_TRUE(form.PrintSheets(5, labelledParts(QStringLiteral("Arkusz"), 5, {}, nullptr), true))
        << messages.texts().join('|').toStdString();
    watch.stop();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("0-5 2"), QStringLiteral("0-5 4"), QStringLiteral("0-0 0")}));
    form.Preview()->close();
}

// The time limit holds for each part, not for the print: parts that each come in time
// make a print that may take many times the limit; a part that does not is given up,
// named in the message.
TEST_F(PrintParts, TheTimeLimitHoldsForEachPartNotForThePrint)
{
    constexpr int limitMs = 600;
    const struct {
        const char* name;
        int slowPart; // 0: none
        QString message;
    } cases[] = {
        {"every part in time", 0, QString()},
        {"the third part too slow", 3,
         QStringLiteral("Nie udało się przygotować wydruku: przekroczono czas oczekiwania.\r\n"
                        "(część wydruku: arkusze 5–6 z 10)")},
    };
    for (const auto& c : cases) {
        messages.clear();
        TWydrukFORM form;
        form.SetPartSize(2);
        form.SetPartTimeLimit(limitMs);
        auto host = std::make_unique<web::FakePageHost>();
        web::FakePageHost* fake = host.get();
        fake->setPdf(a4Pages(2));
        form.SetHost(std::move(host));
        const auto beforePart = [&](int part) { fake->setPdfDelay(part == c.slowPart ? 3 * limitMs : limitMs / 3); };
        QElapsedTimer timer;
        timer.start();
        const bool shown =
            form.PrintSheets(10, labelledParts(QStringLiteral("Arkusz"), 10, beforePart, nullptr), true);
        if (c.slowPart == 0) {
            EXPECT_TRUE(shown) << c.name;
            // Five parts of a third of the limit each: the print took longer than the limit.
            EXPECT_GT(timer.elapsed(), limitMs) << c.name;
            EXPECT_EQ(form.Preview()->pageCount(), 10) << c.name;
            EXPECT_TRUE(messages.texts().isEmpty()) << c.name;
            form.Preview()->close();
        } else {
            EXPECT_FALSE(shown) << c.name;
            EXPECT_EQ(messages.texts(), QStringList{c.message}) << c.name;
            EXPECT_TRUE(!form.Preview() || !form.Preview()->isVisible()) << c.name;
        }
        EXPECT_FALSE(form.Busy()) << c.name;
    }
}

// A piece of a report of so many lines of text (each "<who> wiersz <k>").
QString reportPiece(const QString& who, int lines)
{
    QString piece;
    for (int k = 0; k < lines; ++k)
        piece += QStringLiteral("<P>%1 wiersz %2</P>").arg(who).arg(k);
    return piece;
}

struct PageLook {
    QString text;
    QRectF box; // where the text lies, millimetres
};

QList<PageLook> looksOf(const QByteArray& bytes)
{
    PdfInMemory pdf(bytes);
    QList<PageLook> pages;
    for (int i = 0; i < pdf.doc.pageCount(); ++i) {
        const QPdfSelection all = pdf.doc.getAllText(i);
        const QRectF box = all.boundingRectangle();
        pages.append({all.text(), QRectF(box.topLeft() * 25.4 / 72, box.size() * 25.4 / 72)});
    }
    return pages;
}

// A report of several pupils' pieces goes to the engine in parts of whole pieces and
// comes out exactly as in one part: the same sheets with the same text in the same
// places, the same footers, a piece that runs over a sheet and one that leaves the next
// sheet holding only its footer as they were, and no sheet holding only its footer at
// the end. The progress window counts the pieces.
TEST_F(PrintParts, AReportInPartsPrintsAsInOnePart)
{
    // Lines of the pieces: 72 fill a sheet, 73 leave the page break's own line to a sheet
    // of its own (its footer alone), 100 run over a sheet. The parts of two pieces end
    // after a full sheet, after a sheet holding its footer alone, after a short piece.
    const QList<int> lines = {10, 72, 73, 73, 100, 12, 5};
    QStringList pieces;
    for (int i = 0; i < lines.size(); ++i)
        pieces << reportPiece(QStringLiteral("Osoba%1").arg(i + 1), lines.at(i));

    TWydrukFORM form;
    form.SetPartSize(100);
    ASSERT_TRUE(form.PrintTextAsHtml(pieces, QStringLiteral("Osoby"))) << messages.texts().join('|').toStdString();
    const QList<PageLook> whole = looksOf(form.LastPdf());

    form.SetPartSize(2);
    QList<QString> atEngine;
    QTimer watch;
    bool engine = false;
    QObject::connect(&watch, &QTimer::timeout, &form, [&] {
        const bool now = form.Progress().stage() == printing::PrintProgress::Stage::Engine;
        if (now && !engine)
            atEngine << form.Progress().dialog()->labelText().section(QLatin1Char('\n'), 1);
        engine = now;
    });
    watch.start(0);
    ASSERT_TRUE(form.PrintTextAsHtml(pieces, QStringLiteral("Osoby"))) << messages.texts().join('|').toStdString();
    watch.stop();
    const QList<PageLook> parts = looksOf(form.LastPdf());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(atEngine, (QList<QString>{QStringLiteral("Osoby: 2 z 7, układanie stron wydruku ..."),
                                        QStringLiteral("Osoby: 4 z 7, układanie stron wydruku ..."),
                                        QStringLiteral("Osoby: 6 z 7, układanie stron wydruku ..."),
                                        QStringLiteral("Osoby: 7 z 7, układanie stron wydruku ...")}));

    // One sheet for each piece, and one more after each piece of 73 or 100 lines.
    EXPECT_EQ(whole.size(), 10);
    ASSERT_EQ(parts.size(), whole.size());
    const QString footer = printing::ReportFooterText();
    for (int i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(parts[i].text, whole[i].text) << "sheet " << i + 1;
        EXPECT_TRUE(parts[i].text.contains(footer)) << "sheet " << i + 1;
        EXPECT_NEAR(parts[i].box.left(), whole[i].box.left(), 0.01) << "sheet " << i + 1;
        EXPECT_NEAR(parts[i].box.top(), whole[i].box.top(), 0.01) << "sheet " << i + 1;
        EXPECT_NEAR(parts[i].box.bottom(), whole[i].box.bottom(), 0.01) << "sheet " << i + 1;
    }
    form.Preview()->close();
}

// The engine's processes now: which of them lay pages out, and their resident memory.
struct EngineState {
    QSet<int> pagesProcesses;
    qint64 residentKb = 0;
};

EngineState engineState()
{
    EngineState state;
    for (const EngineProcess& p : engineProcesses()) {
        if (p.laysOutPages)
            state.pagesProcesses.insert(p.pid);
        state.residentKb += statusKb(p.pid, "VmRSS:");
    }
    return state;
}

// "Anuluj" while the engine lays out a print stops its work with the part in hand and
// gives its memory back: the process that laid the print out ends, the next print starts
// at once in a fresh one and shows its own sheets, and the engine's processes do not
// grow with each print given up.
TEST_F(PrintParts, ACancelledPrintTakesTheEnginesPageWithIt)
{
    TWydrukFORM form;
    const EngineState before = engineState();
    QList<EngineState> after;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QSet<int> laidOutBy;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &form, [&] {
            if (form.Progress().stage() != printing::PrintProgress::Stage::Engine)
                return;
            poll.stop();
            laidOutBy = engineState().pagesProcesses - before.pagesProcesses;
            cancelButton(*form.Progress().dialog())->click();
        });
        poll.start(5);
        EXPECT_FALSE(form.PrintHtml(labelledSheets(QStringLiteral("Porzucony"), 120, 200), true));
        poll.stop();
        ASSERT_FALSE(laidOutBy.isEmpty());
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();

        ASSERT_TRUE(form.PrintHtml(labelledSheets(QStringLiteral("Nowy"), 2), true))
            << messages.texts().join('|').toStdString();
        EXPECT_EQ(textsOf(form.LastPdf()), labels(QStringLiteral("Nowy"), 1, 2));
        EXPECT_TRUE(QTest::qWaitFor([&] { return (engineState().pagesProcesses & laidOutBy).isEmpty(); }, 60000))
            << "the page of the print given up is still laid out";
        // The answer of the page given up, which came meanwhile, went nowhere.
        EXPECT_EQ(form.Preview()->pdf(), form.LastPdf());
        EXPECT_EQ(textsOf(form.LastPdf()), labels(QStringLiteral("Nowy"), 1, 2));
        form.Preview()->close();
        after << engineState();
    }
    EXPECT_EQ(after[2].pagesProcesses.size(), after[0].pagesProcesses.size());
    EXPECT_LT(after[2].residentKb, after[0].residentKb + 50 * 1024)
        << after[0].residentKb << " kB after the first, " << after[2].residentKb << " kB after the third";
}

} // namespace
