// Print fidelity: the shipped four-page template with two pupils whose every data field
// holds a token of its own (a field of several lines: its token, then words enough to
// wrap), printed through the print window and the real web engine, and through an
// office printer's queue; the PDF's word boxes (pdftotext -bbox) show where each token
// landed.
#include "certificate/CertificateDocument.h"
#include "certificate/pages/PageMarkup.h"
#include "core/QN_Uzytkowe.h"
#include "core/storage/DocumentContainer.h"
#include "platform/print/PdfPreview.h"
#include "platform/print/PrintOutput.h"
#include "printing/PrintJob.h"
#include "printing/QN_Wydruk.h"
#include "support/PrivateCups.h"
#include "support/UiDoubles.h"

#include <QDir>
#include <QFont>
#include <QRawFont>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace {

constexpr double kMmPerPt = 25.4 / 72;

struct Word {
    int sheet;
    double x, yMax; // millimetres
};

struct PdfWords {
    QList<QSizeF> pages; // points
    QMultiMap<QString, Word> words;
};

// The words of a PDF with their boxes, by pdftotext. A landscape sheet that a printer
// queue turned onto portrait paper is turned back, so that its words are where they were.
std::optional<PdfWords> wordsOf(const QByteArray& pdf, QString& problem, bool turnedOntoPortrait = false)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        problem = QStringLiteral("pdftotext is not installed (package poppler-utils)");
        return std::nullopt;
    }
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("in.pdf")));
    f.open(QIODevice::WriteOnly);
    f.write(pdf);
    f.close();
    QProcess p;
    p.start(tool, {QStringLiteral("-bbox"), f.fileName(), QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        problem = QStringLiteral("pdftotext failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return std::nullopt;
    }
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    PdfWords result;
    static const QRegularExpression page(QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">)re"));
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    const QStringList pages = out.split(QStringLiteral("</page>"));
    for (const QString& chunk : pages) {
        const auto pm = page.match(chunk);
        if (!pm.hasMatch())
            continue;
        const int sheet = int(result.pages.size());
        const QSizeF size(pm.captured(1).toDouble(), pm.captured(2).toDouble());
        result.pages << (turnedOntoPortrait ? size.transposed() : size);
        auto it = word.globalMatch(chunk);
        while (it.hasNext()) {
            const auto m = it.next();
            const double xMin = m.captured(1).toDouble(), yMin = m.captured(2).toDouble();
            const double yMax = m.captured(4).toDouble();
            // Turned a quarter anticlockwise: the sheet's x runs down the paper, its y
            // from the paper's right edge.
            if (turnedOntoPortrait)
                result.words.insert(m.captured(5), {sheet, yMin * kMmPerPt, (size.width() - xMin) * kMmPerPt});
            else
                result.words.insert(m.captured(5), {sheet, xMin * kMmPerPt, yMax * kMmPerPt});
        }
    }
    return result;
}

struct FieldPlace {
    int pupil;
    int page;     // 0-based
    double l, t, i;
    bool leftAligned;
    double lineHeight; // 0: one line
    double descentMm; // how far the word box reaches below the baseline
};

// The descent of a font at a size in millimetres, as the PDF's word boxes have it (the
// font resolves through fontconfig to the same Liberation font the engine uses).
double descentMm(const QString& family, double points)
{
    QFont font(family);
    font.setPixelSize(1000);
    const QRawFont raw = QRawFont::fromFont(font);
    return raw.isValid() ? raw.descent() / 1000.0 * points / 72.0 * 25.4 : 0;
}

// "Q" + pupil letter + page digit + field letter(s) + "Z": letters only, one word.
QString token(int pupil, int page, int k)
{
    return QStringLiteral("Q%1%2%3%4Z").arg(QChar(u'a' + pupil)).arg(page + 1).arg(QChar(u'a' + k / 26)).arg(QChar(u'a' + k % 26));
}

// What a field of several lines holds: its token first, then words enough to wrap it.
QString wrappingValue(const QString& token)
{
    return token + QString(QStringLiteral(" wiersz")).repeated(40);
}

struct Case {
    const char* name;
    bool a3;
    int right, down, middle;
    bool throughQueue = false; // also printed through an office printer's queue
};

class PrintFidelity : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        const QString file = QStringLiteral(SHIPPED_DATA "/Szablony/MENiS-I-2-2.szablon");
        ASSERT_TRUE(LoadDocumentFile(doc.dom(), file)) << file.toStdString();
        ASSERT_EQ(doc.MakeFromTemplate(), CertificateDocument::TemplateResult::Ok);
        ASSERT_EQ(doc.PageCount(), 4);
        for (int u = 0; u < 2; ++u) {
            ASSERT_TRUE(doc.AppendPerson());
            doc.SetPersonValue(u, PersonId, QStringLiteral("1"));
        }
        for (int page = 0; page < 4; ++page) {
            const xml::XmlNodeList fields = doc.Page(page).child(2).childElements();
            for (int k = 0; k < fields.size(); ++k) {
                const xml::XmlNode field = fields.at(k);
                if (field.attribute(QStringLiteral("type")) == QLatin1String("60"))
                    continue;
                const xml::XmlNode layf = field.child(0);
                if (layf.attribute(QStringLiteral("vis")) != QLatin1String("1"))
                    continue;
                const double lineHeight = StrToFloatDefault(layf.attribute(QStringLiteral("lh")), 0);
                for (int u = 0; u < 2; ++u) {
                    const QString value = lineHeight > 0 ? wrappingValue(token(u, page, k)) : token(u, page, k);
                    doc.SetFieldValueAt(u, field, value);
                    places[token(u, page, k)] = {
                        u, page, StrToFloatDefault(layf.attribute(QStringLiteral("l")), 0),
                        StrToFloatDefault(layf.attribute(QStringLiteral("t")), 0),
                        StrToFloatDefault(layf.attribute(QStringLiteral("i")), 0),
                        layf.attribute(QStringLiteral("al")) == QLatin1String("left"), lineHeight,
                        descentMm(layf.attribute(QStringLiteral("f")),
                                  StrToFloatDefault(layf.attribute(QStringLiteral("s")).section(u'|', 0, 0), 10))};
                }
            }
        }
        ASSERT_GT(places.size(), 50u);
    }

    // Every token on the sheet the layout gives it, where it gives it.
    void checkPlaces(const PdfWords& words, const Case& c, int sheets, const char* where);

    CertificateDocument doc;
    std::map<QString, FieldPlace> places;
};

TEST_P(PrintFidelity, TokensLandWhereTheLayoutPutsThem)
{
    const Case& c = GetParam();
    printing::PrintSettings s;
    s.layoutIndex = 0;
    s.selected = {true, true};
    s.a3 = c.a3;
    s.from = 1;
    s.to = c.a3 ? 2 : 4;
    s.right = c.right;
    s.down = c.down;
    s.middle = c.middle;
    const pages::RenderOptions options;
    const quint64 revision = doc.dom().revision();
    const printing::PrintJobText job = printing::BuildPrintJobText(
        doc, s, [&](int person, int page, int layout, int left, int top) {
            return pages::RenderPageHtml(doc, person, page, layout, left, top, options);
        });
    ASSERT_TRUE(job.error.isEmpty());
    // Printing only reads the document: an edit of its tree, even one put back, would
    // make every pupil's lookups be gathered again and a class's print grow with the
    // square of its pupils.
    EXPECT_EQ(doc.dom().revision(), revision);

    // The PDF the print window makes and the preview shows.
    testing_support::MessageRecorder messages;
    TWydrukFORM form;
    ASSERT_TRUE(form.PrintHtml(QString::fromUtf8(job.html), true, c.a3 ? SheetPaper::A3Landscape : SheetPaper::A4Portrait))
        << messages.texts().join(QLatin1Char('|')).toStdString();
    const QByteArray pdf = form.LastPdf();
    ASSERT_FALSE(pdf.isEmpty());

    QString problem;
    const std::optional<PdfWords> engine = wordsOf(pdf, problem);
    if (!engine)
        GTEST_SKIP() << problem.toStdString();
    checkPlaces(*engine, c, job.sheets, "engine");

    if (!c.throughQueue) {
        form.Preview()->close();
        return;
    }
    // What an office printer gets: its queue (A4 and A3, A4 default) runs the PDF through
    // pdftopdf; the job names the sheets' paper, so nothing is turned onto A4 and cut.
    testing_support::PrivateCups cups;
    ASSERT_TRUE(cups.running()) << cups.problem().toStdString();
    const QString out = cups.addFileQueue(QStringLiteral("biuro"), testing_support::PrivateCups::Kind::Office);
    ASSERT_FALSE(out.isEmpty()) << cups.problem().toStdString();
    print::installPrinterChooser([](QWidget*, int) {
        print::PrinterChoice choice;
        choice.printer = QStringLiteral("biuro");
        return std::optional<print::PrinterChoice>(choice);
    });
    form.PrintFromPreview();
    print::installPrinterChooser({});
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(cups.waitForJob(1)) << cups.log().toStdString();
    QFile received(out);
    ASSERT_TRUE(received.open(QIODevice::ReadOnly));
    const std::optional<PdfWords> printed = wordsOf(received.readAll(), problem, c.a3);
    ASSERT_TRUE(printed) << problem.toStdString();
    checkPlaces(*printed, c, job.sheets, "queue");
}

void PrintFidelity::checkPlaces(const PdfWords& words, const Case& c, int sheets, const char* where)
{
    SCOPED_TRACE(where);

    // One PDF page per sheet, exactly the paper as the printer names it: a queue then has
    // nothing to centre or fit, and every field stays where the program put it.
    ASSERT_EQ(words.pages.size(), sheets);
    for (const QSizeF& size : words.pages) {
        EXPECT_NEAR(size.width(), c.a3 ? 1191 : 595, 0.01);
        EXPECT_NEAR(size.height(), 842, 0.01);
    }

    const int W = 210;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int n = 0;
    std::map<int, double> leftOfPage[2];                 // booklet side 1: page -> smallest x
    int found = 0;
    int wrappedFields = 0;
    for (auto it = words.words.constBegin(); it != words.words.constEnd(); ++it) {
        const QString text = it.key().left(6);
        const auto place = places.find(text);
        if (place == places.end())
            continue;
        ++found;
        const FieldPlace& f = place->second;
        const Word w = it.value();
        // The sheet the token belongs on: nothing prints on another sheet.
        int sheet;
        double offset = c.right;
        if (!c.a3) {
            sheet = f.page * 2 + f.pupil;
        } else {
            const bool outer = f.page == 3 || f.page == 0;
            sheet = (outer ? 0 : 2) + f.pupil;
            if (f.page == 0 || f.page == 2)
                offset += W + c.middle;
        }
        EXPECT_EQ(w.sheet, sheet) << text.toStdString();
        if (c.a3 && sheet == f.pupil) {
            auto& lp = leftOfPage[f.pupil][f.page];
            lp = lp == 0 ? w.x : qMin(lp, w.x);
        }
        // The first baseline at t, of one line or of several, within 0.2 mm; the left
        // edge within 0.1 mm, on either half of a booklet's sheet.
        EXPECT_NEAR(w.yMax - f.descentMm, f.t + c.down, 0.2)
            << text.toStdString() << (f.lineHeight > 0 ? " (several lines)" : "");
        if (!f.leftAligned)
            continue;
        const double expected = f.l + offset + f.i;
        EXPECT_NEAR(w.x, expected, 0.1) << text.toStdString();
        // A field of several lines did wrap: its second line starts at its left edge,
        // one line height below the first.
        if (f.lineHeight > 0) {
            bool wrapped = false;
            for (auto next = words.words.constBegin(); next != words.words.constEnd(); ++next)
                wrapped = wrapped
                    || (next.key().startsWith(QLatin1String("wiersz")) && next->sheet == w.sheet
                        && std::abs(next->x - (f.l + offset)) < 0.1
                        && std::abs(next->yMax - (w.yMax + f.lineHeight)) < 0.2);
            EXPECT_TRUE(wrapped) << text.toStdString();
            ++wrappedFields;
        }
        sx += expected;
        sy += w.x;
        sxx += expected * expected;
        sxy += expected * w.x;
        ++n;
    }
    // Every token on the paper was found (with +50 mm some leave it at the bottom), the
    // fields of several lines among them.
    EXPECT_GT(found, int(places.size()) * (c.down > 0 ? 2 : 3) / 4);
    EXPECT_GT(wrappedFields, 0);

    // No scaling: x against the layout has slope 1 (on a page off the engine's grids the
    // sheet comes out stretched by 0.01 to 0.04 %).
    ASSERT_GT(n, 10);
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    EXPECT_NEAR(slope, 1.0, 0.00002);

    // Booklet side 1: page 4 on the left half, page 1 on the right.
    if (c.a3)
        for (int u = 0; u < 2; ++u) {
            ASSERT_TRUE(leftOfPage[u].count(3) && leftOfPage[u].count(0)) << "pupil " << u;
            EXPECT_LT(leftOfPage[u][3], W + c.right);
            EXPECT_GT(leftOfPage[u][0], W + c.middle);
        }
}

INSTANTIATE_TEST_SUITE_P(Sheets, PrintFidelity, ::testing::Values(
    Case{"A4", false, 0, 0, 0, true},
    Case{"A3", true, 0, 0, 0, true},
    // A millimetre down moves a field by 3.78 CSS pixels: each of these lands on another
    // fraction of the engine's pixel.
    Case{"A4_down1", false, 0, 1, 0},
    Case{"A4_down2", false, 0, 2, 0},
    Case{"A4_down3", false, 0, 3, 0},
    Case{"A4_down4", false, 0, 4, 0},
    Case{"A4_down5", false, 0, 5, 0},
    Case{"A4_down6", false, 0, 6, 0},
    Case{"A4_down50", false, 0, 50, 0},
    Case{"A4_right12", false, 12, 0, 0},
    Case{"A3_middle5_right15", true, 15, 0, 5}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
