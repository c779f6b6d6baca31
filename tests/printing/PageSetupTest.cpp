// The page setup of reports leaves a report its room: margins that leave too little text
// width or height are refused in the dialog, which stays open, and are never kept; margins
// of that kind found in the settings are not taken.
#include "core/FolderSet.h"
#include "core/ProgramSettings.h"
#include "platform/print/PageSetupDialog.h"
#include "printing/QN_Wydruk.h"
#include "printing/Reports.h"
#include "support/PdfInMemory.h"
#include "support/UiDoubles.h"

#include <QDoubleSpinBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

const QMarginsF kDefaults(10, 10, 10, 15);

// A temporary user data folder, where Ustawienia.ini is kept, for one test.
class PageSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        FolderSet folders;
        folders.UserDataFolder = dir.path() + QLatin1Char('/');
        SetFolders(folders);
    }
    void TearDown() override { SetFolders(FolderSet{}); }
    QByteArray settingsBytes() const
    {
        QFile f(dir.filePath(QStringLiteral("Ustawienia.ini")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    MessageRecorder messages;
};

// A report whose lines fill the text width: it shows where the margins put the text.
QString fullLines()
{
    QString body;
    for (int i = 0; i < 40; ++i)
        body += QStringLiteral("<P>Raport sporządzony na podstawie rozporządzenia w sprawie dokumentacji przetwarzania "
                               "danych osobowych oraz warunków technicznych i organizacyjnych.</P>");
    return body;
}

// Types the four margins into the dialog (left, top, right, bottom) and presses OK.
void typeAndConfirm(QDialog& d, const QMarginsF& m)
{
    const char* const names[4] = {"LewySE", "GornySE", "PrawySE", "DolnySE"};
    const qreal values[4] = {m.left(), m.top(), m.right(), m.bottom()};
    for (int i = 0; i < 4; ++i) {
        auto* box = d.findChild<QDoubleSpinBox*>(QString::fromLatin1(names[i]));
        ASSERT_NE(box, nullptr) << names[i];
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::number(values[i], 'f', 1).replace(QLatin1Char('.'), box->locale().decimalPoint()));
    }
    clickButton(d, "OkBB");
}

TEST_F(PageSetupTest, MarginsThatLeaveAReportTooLittleRoomAreRefusedAndTheDialogStaysOpen)
{
    ModalScript dialogs;
    TWydrukFORM form;
    ASSERT_TRUE(form.PrintTextAsHtml(fullLines())) << messages.texts().join('|').toStdString();
    const QByteArray shownPdf = form.LastPdf();
    const QByteArray storedBefore = settingsBytes();
    // Tried one after another in one opening of the dialog. The text room is the sheet
    // (210 x 297 mm) less the margins; at the bottom the footer takes 12.6 mm at least.
    const struct {
        const char* what;
        QMarginsF margins;
        const char* room; // as the message gives it; null: accepted
        const char* focus;
    } rows[] = {
        {"100 mm on each side", QMarginsF(100, 100, 100, 100), "10 × 97", "LewySE"},
        {"too narrow by a tenth", QMarginsF(30.1, 10, 30, 15), "149 × 272", "LewySE"},
        {"too low by a tenth", QMarginsF(10, 82.1, 10, 15), "190 × 199", "GornySE"},
        {"a small bottom margin still leaves the footer its room", QMarginsF(10, 87.5, 10, 5), "190 × 196",
         "GornySE"},
        {"just enough", QMarginsF(30, 10, 30, 87), nullptr, nullptr},
    };
    int accepted = 0;
    dialogs.then([&](QDialog& d) {
        for (const auto& row : rows) {
            messages.clear();
            typeAndConfirm(d, row.margins);
            QApplication::processEvents();
            if (!row.room) {
                EXPECT_EQ(d.result(), QDialog::Accepted) << row.what;
                EXPECT_TRUE(messages.texts().isEmpty()) << row.what;
                ++accepted;
                break;
            }
            EXPECT_NE(d.result(), QDialog::Accepted) << row.what;
            EXPECT_TRUE(d.isVisible()) << row.what;
            ASSERT_EQ(messages.shown().size(), 1u) << row.what;
            EXPECT_EQ(messages.shown().front().icon, ui::Icon::Error);
            EXPECT_EQ(messages.shown().front().text,
                      QStringLiteral("Przy tych marginesach na tekst raportu zostaje tylko %1 mm.\r\n"
                                     "Raport potrzebuje co najmniej 150 mm szerokości i 200 mm wysokości "
                                     "(arkusz A4 ma 210 × 297 mm): zmniejsz marginesy.")
                          .arg(QString::fromUtf8(row.room)))
                << row.what;
            EXPECT_EQ(d.focusWidget() ? d.focusWidget()->objectName() : QString(), QString::fromLatin1(row.focus))
                << row.what;
            // Nothing of it was taken meanwhile.
            EXPECT_EQ(form.ReportMargins(), kDefaults) << row.what;
            EXPECT_EQ(settingsBytes(), storedBefore) << row.what;
            EXPECT_EQ(form.LastPdf(), shownPdf) << row.what;
        }
    });
    form.Preview()->pageSetupButton()->click();
    EXPECT_EQ(dialogs.pending(), 0);
    ASSERT_EQ(accepted, 1);
    EXPECT_EQ(form.ReportMargins(), QMarginsF(30, 10, 30, 87));
    EXPECT_TRUE(settingsBytes().contains("MarginesLewy=30.0"));
    // Laid out again in the room left: the lines fill the width between the side margins.
    PdfInMemory pdf(form.LastPdf());
    ASSERT_GE(pdf.doc.pageCount(), 1);
    const QRectF text = pdf.doc.getAllText(0).boundingRectangle();
    EXPECT_GE(text.left(), 30 / 25.4 * 72 - 1);
    EXPECT_LE(text.right(), (210 - 30) / 25.4 * 72 + 1);
    EXPECT_GT(text.width(), 130 / 25.4 * 72);
    form.Preview()->close();
}

// The page setup of a certificates' preview shown after a report's sets the margins of
// reports for later and nothing more: the certificates stay in the preview as they were,
// and the report shown before does not come back.
TEST_F(PageSetupTest, PageSetupInACertificatePreviewAfterAReportKeepsTheCertificates)
{
    ModalScript dialogs;
    TWydrukFORM form;
    ASSERT_TRUE(form.PrintTextAsHtml(QStringLiteral("<P>Raport klasy 3a</P>"))) << messages.texts().join('|').toStdString();
    const QString sheets = QStringLiteral(
        "<html><body>"
        "<DIV STYLE=\"page-break-after: always; position: relative; width:210mm; height:292mm\"><p>Świadectwo Ali</p></DIV>"
        "<DIV STYLE=\"position: relative; width:210mm; height:292mm\"><p>Świadectwo Bartka</p></DIV>"
        "</body></html>");
    ASSERT_TRUE(form.PrintHtml(sheets, true)) << messages.texts().join('|').toStdString();
    const QByteArray certificates = form.LastPdf();
    dialogs.then([](QDialog& d) { typeAndConfirm(d, QMarginsF(20, 10, 10, 15)); });
    form.Preview()->pageSetupButton()->click();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(form.ReportMargins(), QMarginsF(20, 10, 10, 15));
    EXPECT_EQ(form.LastPdf(), certificates);
    EXPECT_EQ(form.Preview()->pdf(), certificates);
    EXPECT_TRUE(form.Preview()->isVisible());
    PdfInMemory shown(form.Preview()->pdf());
    ASSERT_EQ(shown.doc.pageCount(), 2);
    EXPECT_EQ(shown.doc.getAllText(0).text().simplified(), QStringLiteral("Świadectwo Ali"));
    EXPECT_EQ(shown.doc.getAllText(1).text().simplified(), QStringLiteral("Świadectwo Bartka"));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    form.Preview()->close();
}

// Margins kept in Ustawienia.ini that leave a report too little room are not taken: the
// page setup starts from its defaults; margins that leave the room are taken as kept.
TEST_F(PageSetupTest, StoredMarginsThatLeaveTooLittleRoomAreNotTaken)
{
    const struct {
        QMarginsF stored;
        QMarginsF taken;
    } rows[] = {
        {QMarginsF(100, 100, 100, 100), kDefaults},
        {QMarginsF(40, 90, 15, 5), kDefaults},
        {QMarginsF(30.1, 10, 30, 15), kDefaults},
        {QMarginsF(40, 25, 15, 20), QMarginsF(40, 25, 15, 20)},
        {QMarginsF(30, 10, 30, 87), QMarginsF(30, 10, 30, 87)},
    };
    // The settings as an earlier version could leave them.
    const auto store = [this](const QMarginsF& m) {
        SettingsFile settings;
        ASSERT_TRUE(settings.open(dir.path() + QLatin1Char('/')));
        const qreal values[4] = {m.left(), m.top(), m.right(), m.bottom()};
        const char* const keys[4] = {"MarginesLewy", "MarginesGorny", "MarginesPrawy", "MarginesDolny"};
        for (int i = 0; i < 4; ++i)
            settings.ini().writeString(QStringLiteral("Wydruk"), QString::fromLatin1(keys[i]),
                                       QString::number(values[i], 'f', 1));
        ASSERT_TRUE(settings.save());
    };
    for (const auto& row : rows) {
        store(row.stored);
        TWydrukFORM form;
        EXPECT_EQ(form.ReportMargins(), row.taken) << row.stored.left() << " " << row.stored.top();
    }
    // A report then prints on the whole width the defaults leave, footer included.
    store(QMarginsF(100, 100, 100, 100));
    TWydrukFORM form;
    ASSERT_TRUE(form.PrintTextAsHtml(fullLines()));
    PdfInMemory pdf(form.LastPdf());
    const QString all = pdf.doc.getAllText(0).text();
    EXPECT_TRUE(all.contains(printing::ReportFooterText()));
    const QRectF text = pdf.doc.getAllText(0).boundingRectangle();
    EXPECT_GT(text.width(), 150 / 25.4 * 72);
    form.Preview()->close();
}

} // namespace
