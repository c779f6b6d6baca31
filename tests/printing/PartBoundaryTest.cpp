// A class printed in parts: the shipped four-page template with three pupils whose every
// data field holds a token of its own, printed through the print command's job and the
// print window with parts of a few sheets, against the same class printed as one part.
// The last sheet of each part and the first of the next, and every other sheet, come out
// with the same words in the same places, on the same paper, in the same order.
#include "certificate/CertificateDocument.h"
#include "certificate/CertificateFile.h"
#include "certificate/pages/PageMarkup.h"
#include "printing/PrintCommand.h"
#include "printing/PrintJob.h"
#include "printing/QN_Wydruk.h"
#include "support/PdfInMemory.h"
#include "support/UiDoubles.h"

#include <QPdfDocument>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

constexpr double kMmPerPt = 25.4 / 72;

// "Q" + pupil letter + page digit + two field letters + "Z": one word.
QString token(int pupil, int page, int k)
{
    return QStringLiteral("Q%1%2%3%4Z")
        .arg(QChar(u'a' + pupil))
        .arg(page + 1)
        .arg(QChar(u'a' + k / 26))
        .arg(QChar(u'a' + k % 26));
}

struct Sheet {
    QSizeF paper;                    // points
    QMap<QString, QPointF> tokens;   // each token's top-left corner, millimetres
};

QList<Sheet> sheetsOf(const QByteArray& bytes)
{
    testing_support::PdfInMemory pdf(bytes);
    static const QRegularExpression word(QStringLiteral("Q[a-c][1-4][a-z]{2}Z"));
    QList<Sheet> sheets;
    for (int i = 0; i < pdf.doc.pageCount(); ++i) {
        Sheet sheet;
        sheet.paper = pdf.doc.pagePointSize(i);
        const QString text = pdf.doc.getAllText(i).text();
        for (auto it = word.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QRectF box =
                pdf.doc.getSelectionAtIndex(i, int(m.capturedStart()), int(m.capturedLength())).boundingRectangle();
            sheet.tokens.insert(m.captured(), box.topLeft() * kMmPerPt);
        }
        sheets << sheet;
    }
    return sheets;
}

struct Case {
    const char* name;
    bool a3;
    bool byCertificate;
    int partSize;
    QList<int> engineAt; // the sheets made whenever the engine took a part
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class PartBoundary : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(LoadTemplateFile(doc, QStringLiteral(SHIPPED_DATA "/Szablony/MENiS-I-2-2.szablon")),
                  TemplateOutcome::Ok);
        ASSERT_EQ(doc.PageCount(), 4);
        for (int u = 0; u < 3; ++u) {
            ASSERT_TRUE(doc.AppendPerson());
            doc.SetPersonValue(u, PersonId, QStringLiteral("1"));
        }
        for (int page = 0; page < 4; ++page) {
            const xml::XmlNodeList fields = doc.Page(page).child(2).childElements();
            for (int k = 0; k < fields.size(); ++k)
                if (fields.at(k).attribute(QStringLiteral("type")) != QLatin1String("60"))
                    for (int u = 0; u < 3; ++u)
                        doc.SetFieldValueAt(u, fields.at(k), token(u, page, k));
        }
    }
    void TearDown() override
    {
        WydrukFORM().SetPartSize(savedPartSize);
        if (WydrukFORM().Preview())
            WydrukFORM().Preview()->close();
    }

    // The class printed with parts of partSize sheets; engineAt gets the count of sheets
    // made each time the engine took a part.
    QByteArray print(const Case& c, int partSize, QList<int>* engineAt = nullptr)
    {
        printing::PrintSettings s;
        s.layoutIndex = 0;
        s.selected = {true, true, true};
        s.a3 = c.a3;
        s.byCertificate = c.byCertificate;
        s.from = 1;
        s.to = c.a3 ? 2 : 4;
        TWydrukFORM& form = WydrukFORM();
        form.SetPartSize(partSize);
        const QRegularExpression made(QStringLiteral("Arkusze: (\\d+) z \\d+, układanie"));
        bool atEngine = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const bool now = form.Progress().stage() == printing::PrintProgress::Stage::Engine;
            if (now && !atEngine && engineAt) {
                const QRegularExpressionMatch m = made.match(form.Progress().dialog()->labelText());
                *engineAt << (m.hasMatch() ? m.captured(1).toInt() : -1);
            }
            atEngine = now;
        });
        watch.start(0);
        const bool shown = printing::PrintCertificates(doc, s, pages::RenderOptions(), true);
        watch.stop();
        EXPECT_TRUE(shown) << messages.texts().join(QLatin1Char('|')).toStdString();
        return shown ? form.LastPdf() : QByteArray();
    }

    CertificateDocument doc;
    testing_support::MessageRecorder messages;
    const int savedPartSize = WydrukFORM().PartSize();
};

TEST_P(PartBoundary, SheetsOnBothSidesOfEveryPartBoundaryAreAsInOnePart)
{
    const Case& c = GetParam();
    const int sheets = c.a3 ? 6 : 12;
    const QList<Sheet> whole = sheetsOf(print(c, 1000));
    QList<int> engineAt;
    const QList<Sheet> parts = sheetsOf(print(c, c.partSize, &engineAt));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();

    // The engine took the sheets part by part, a booklet's sides together.
    EXPECT_EQ(engineAt, c.engineAt);
    ASSERT_EQ(whole.size(), sheets);
    ASSERT_EQ(parts.size(), sheets);
    for (int i = 0; i < sheets; ++i) {
        SCOPED_TRACE(QStringLiteral("sheet %1").arg(i + 1).toStdString());
        // Each sheet exactly its paper.
        EXPECT_NEAR(parts[i].paper.width(), c.a3 ? 1191 : 595, 0.01);
        EXPECT_NEAR(parts[i].paper.height(), 842, 0.01);
        EXPECT_EQ(parts[i].paper, whole[i].paper);
        // A sheet holds a page's fields (a side two pages'), each where it was.
        ASSERT_GE(whole[i].tokens.size(), c.a3 ? 10 : 5);
        ASSERT_EQ(parts[i].tokens.keys(), whole[i].tokens.keys());
        for (auto it = whole[i].tokens.constBegin(); it != whole[i].tokens.constEnd(); ++it) {
            const QPointF at = parts[i].tokens.value(it.key());
            EXPECT_NEAR(at.x(), it.value().x(), 0.01) << it.key().toStdString();
            EXPECT_NEAR(at.y(), it.value().y(), 0.01) << it.key().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Parts, PartBoundary,
    ::testing::Values(Case{"A4_by_page_parts_of_3", false, false, 3, {3, 6, 9, 12}},
                      Case{"A4_by_certificate_parts_of_5", false, true, 5, {4, 8, 12}},
                      Case{"A3_by_certificate_parts_of_3", true, true, 3, {2, 4, 6}},
                      Case{"A3_by_page_parts_of_2", true, false, 2, {2, 4, 6}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
