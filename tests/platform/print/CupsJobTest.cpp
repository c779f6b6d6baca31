// Printing a PDF through a real CUPS scheduler of the test's own.
#include "platform/print/CupsJob.h"
#include "platform/print/PrintOutput.h"
#include "support/PrivateCups.h"
#include "support/UiDoubles.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <gtest/gtest.h>

namespace {

QByteArray twoPages()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    painter.drawText(100, 100, QStringLiteral("Strona 1"));
    writer.newPage();
    painter.drawText(100, 100, QStringLiteral("Strona 2"));
    painter.end();
    return bytes;
}

int pagesOf(const QByteArray& pdf)
{
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument doc;
    doc.load(&buffer);
    return doc.pageCount();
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

} // namespace
