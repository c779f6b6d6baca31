// PDFs joined and cut into pages without the engine: every page keeps its paper, its text,
// where the text lies and the fonts it is drawn in.
#include "platform/print/PdfPages.h"
#include "support/PdfInMemory.h"

#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Pages first to last on the paper of sheet, page k saying "Strona k" in a font of its
// own (Liberation Serif on odd pages, Sans on even ones), further down the higher k is.
QByteArray pages(int first, int last, const QPageLayout& sheet)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageLayout(sheet);
    writer.setTitle(QStringLiteral("Świadectwa klasy %1").arg(first));
    writer.setCreator(QStringLiteral("Test"));
    QPainter painter(&writer);
    for (int k = first; k <= last; ++k) {
        if (k > first)
            writer.newPage();
        painter.setFont(QFont(k % 2 ? QStringLiteral("Liberation Serif") : QStringLiteral("Liberation Sans"), 12));
        painter.drawText(100, 100 + 10 * k, QStringLiteral("Strona %1 zażółć").arg(k));
    }
    painter.end();
    return bytes;
}

QPageLayout a4()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
}

QPageLayout a3Landscape()
{
    return QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Landscape, QMarginsF());
}

// Each page: its size in points, its text, where the text starts and how wide it is (which
// its font decides).
QStringList looks(const QByteArray& pdf)
{
    testing_support::PdfInMemory opened(pdf);
    QStringList out;
    for (int i = 0; i < opened.doc.pageCount(); ++i) {
        const QPdfSelection text = opened.doc.getAllText(i);
        out << QStringLiteral("%1x%2 %3 at %4,%5 wide %6")
                   .arg(qRound(opened.doc.pagePointSize(i).width()))
                   .arg(qRound(opened.doc.pagePointSize(i).height()))
                   .arg(text.text().simplified())
                   .arg(text.boundingRectangle().left(), 0, 'f', 2)
                   .arg(text.boundingRectangle().top(), 0, 'f', 2)
                   .arg(text.boundingRectangle().width(), 0, 'f', 2);
    }
    return out;
}

// The document's details as a reader shows them.
QStringList details(const QByteArray& pdf)
{
    testing_support::PdfInMemory opened(pdf);
    QStringList out;
    for (const QPdfDocument::MetaDataField field :
         {QPdfDocument::MetaDataField::Title, QPdfDocument::MetaDataField::Creator,
          QPdfDocument::MetaDataField::Producer, QPdfDocument::MetaDataField::CreationDate})
        out << opened.doc.metaData(field).toString();
    return out;
}

// A PDF written object by object, as other programs than Qt's writer make them: objects
// 1, 2, ... in turn, object 1 the catalog and the last one the document's details. Its
// version is one that neither Qt's writer nor qpdf's new documents give.
QByteArray pdfOfObjects(const QList<QByteArray>& objects)
{
    QByteArray out = "%PDF-1.6\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R /Info "
        + QByteArray::number(objects.size()) + " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

QByteArray textStream(const QByteArray& text)
{
    const QByteArray content = "BT /F1 20 Tf 60 300 Td (" + text + ") Tj ET";
    return "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream";
}

// Five pages in a tree of nodes, as a writer that balances its tree makes them: pages 1
// and 2 take their paper (A3 across), the part of it shown and their turn (a quarter) from
// the node above them; page 3 lies a node deeper and takes its font (Courier, the others
// Helvetica) from there and the part shown from two nodes up, but has its own paper and
// turn; pages 4 and 5 hang from the root, page 4 on the root's A4. rootKids may replace
// the root's kids and count.
QByteArray nestedPages(const QByteArray& rootKids = "[3 0 R 8 0 R 9 0 R] /Count 5")
{
    return pdfOfObjects({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids " + rootKids
            + " /MediaBox [0 0 595 842] /Resources << /Font << /F1 10 0 R >> >> >>",
        "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R 6 0 R] /Count 3 /MediaBox [0 0 1191 842]"
        " /CropBox [0 0 800 560] /Rotate 90 >>",
        "<< /Type /Page /Parent 3 0 R /Contents 11 0 R >>",
        "<< /Type /Page /Parent 3 0 R /Contents 12 0 R >>",
        "<< /Type /Pages /Parent 3 0 R /Kids [7 0 R] /Count 1 /Resources << /Font << /F1 16 0 R >> >> >>",
        "<< /Type /Page /Parent 6 0 R /Contents 13 0 R /MediaBox [0 0 842 595] /Rotate 0 >>",
        "<< /Type /Page /Parent 2 0 R /Contents 14 0 R >>",
        "<< /Type /Page /Parent 2 0 R /Contents 15 0 R /MediaBox [0 0 420 595] >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        textStream("Strona 1"),
        textStream("Strona 2"),
        textStream("Strona 3"),
        textStream("Strona 4"),
        textStream("Strona 5"),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>",
        "<< /Title (Swiadectwa klasy 3a) /Creator (Drzewo) /Producer (Test) /CreationDate (D:20240621120000) >>",
    });
}

// How many font programs a PDF embeds (its font descriptors name them; the writer keeps
// no objects in compressed streams).
int embeddedFonts(const QByteArray& pdf)
{
    return int(pdf.count("/FontFile"));
}

TEST(PdfPages, JoinedPartsKeepEveryPageAsItWas)
{
    const QList<QByteArray> parts = {pages(1, 2, a4()), pages(3, 3, a3Landscape()), pages(4, 6, a4())};
    QStringList expected;
    for (const QByteArray& part : parts)
        expected += looks(part);
    const QByteArray joined = print::JoinPdfs(parts);
    ASSERT_FALSE(joined.isEmpty());
    EXPECT_EQ(looks(joined), expected);
    EXPECT_EQ(looks(joined).size(), 6);
    EXPECT_TRUE(looks(joined).at(2).startsWith(QStringLiteral("1191x842 Strona 3 zażółć")));
    // Every part's fonts come along, embedded.
    int fonts = 0;
    for (const QByteArray& part : parts)
        fonts += embeddedFonts(part);
    EXPECT_EQ(fonts, 5); // two faces in a part of several pages, one in the part of one
    EXPECT_EQ(embeddedFonts(joined), fonts);
}

TEST(PdfPages, APartIsNotNeededOnceItsPagesAreIn)
{
    // A print joins its parts as they come and keeps none of them: what is written in
    // the end must not be read from a part's bytes, which are gone (here: overwritten).
    const QList<QByteArray> made = {pages(1, 2, a4()), pages(3, 3, a3Landscape()), pages(4, 5, a4())};
    QStringList expected;
    for (const QByteArray& part : made)
        expected += looks(part);
    print::PdfJoiner joiner;
    for (const QByteArray& original : made) {
        QByteArray part(original.constData(), original.size()); // a buffer of its own
        ASSERT_TRUE(joiner.add(part));
        part.fill('x');
    }
    EXPECT_EQ(looks(joiner.finish()), expected);
    // The joiner starts afresh after its result.
    EXPECT_TRUE(joiner.finish().isEmpty());
    ASSERT_TRUE(joiner.add(made.at(1)));
    EXPECT_EQ(looks(joiner.finish()), looks(made.at(1)));
}

TEST(PdfPages, APartThatIsNoPdfSpoilsTheJoin)
{
    const QByteArray good = pages(1, 2, a4());
    for (const QList<QByteArray>& parts : {QList<QByteArray>{}, QList<QByteArray>{good, QByteArray("%PDF-1.4 nic")},
                                           QList<QByteArray>{QByteArray(), good}, QList<QByteArray>{good, good.left(300)}})
        EXPECT_TRUE(print::JoinPdfs(parts).isEmpty()) << parts.size();
}

TEST(PdfPages, ARangeIsThosePagesAsTheyWere)
{
    const QByteArray pdf = print::JoinPdfs({pages(1, 2, a4()), pages(3, 4, a3Landscape())});
    const QStringList all = looks(pdf);
    ASSERT_EQ(all.size(), 4);
    const struct {
        int from, to;
    } ranges[] = {{1, 4}, {2, 3}, {4, 4}, {1, 1}};
    for (const auto& r : ranges)
        EXPECT_EQ(looks(print::PdfPageRange(pdf, r.from, r.to)), all.mid(r.from - 1, r.to - r.from + 1))
            << r.from << "-" << r.to;
    // A range the document lacks, or no PDF: nothing.
    const struct {
        int from, to;
    } wrong[] = {{0, 2}, {3, 2}, {4, 5}, {5, 5}};
    for (const auto& r : wrong)
        EXPECT_TRUE(print::PdfPageRange(pdf, r.from, r.to).isEmpty()) << r.from << "-" << r.to;
    EXPECT_TRUE(print::PdfPageRange(pdf.left(500), 1, 1).isEmpty());
    EXPECT_TRUE(print::PdfPageRange(QByteArray(), 1, 1).isEmpty());
}

// The version a PDF says it is of, as its first line gives it.
QByteArray versionOf(const QByteArray& pdf)
{
    return pdf.startsWith("%PDF-") ? pdf.mid(5, pdf.indexOf('\n') - 5).trimmed() : QByteArray();
}

// Only the range is read of a document, found by the counts of its page tree: each page
// still gets the paper, the part of it shown, its turn and its fonts as it inherits them
// from the nodes above it, wherever it lies, and the range is of the document's version.
TEST(PdfPages, ARangeOutOfATreeOfPagesIsThosePagesAsTheyWere)
{
    const QByteArray pdf = nestedPages();
    const QStringList all = looks(pdf);
    ASSERT_EQ(all.size(), 5);
    // Pages 1 and 2 are the part of A3 shown, turned upright; page 3 that part of its own
    // paper, not turned.
    QStringList sizes;
    for (const QString& page : all)
        sizes << page.section(QLatin1Char(' '), 0, 2);
    ASSERT_EQ(sizes.join(QLatin1Char('|')), QStringLiteral("560x800 Strona 1|560x800 Strona 2|800x560 Strona 3|"
                                                           "595x842 Strona 4|420x595 Strona 5"));
    ASSERT_NE(all.at(2).section(QStringLiteral(" wide "), 1), all.at(3).section(QStringLiteral(" wide "), 1));
    ASSERT_EQ(versionOf(pdf), QByteArray("1.6"));
    const struct {
        int from, to;
    } ranges[] = {{1, 5}, {1, 1}, {2, 3}, {3, 3}, {3, 4}, {4, 5}, {5, 5}};
    for (const auto& r : ranges) {
        const QByteArray range = print::PdfPageRange(pdf, r.from, r.to);
        EXPECT_EQ(looks(range), all.mid(r.from - 1, r.to - r.from + 1)) << r.from << "-" << r.to;
        EXPECT_EQ(details(range), details(pdf)) << r.from << "-" << r.to;
        EXPECT_EQ(versionOf(range), versionOf(pdf)) << r.from << "-" << r.to;
    }
    // A tree whose counts promise pages it lacks, or that holds itself: nothing. Each is
    // cut in a process of its own, so that a walk that never ends (a tree that holds
    // itself, walked without a guard, overflows the stack) fails its own check instead of
    // ending the test program and every result after it. The child starts afresh, as the
    // test program has threads.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* name;
        QByteArray pdf;
        int from, to;
    } wrong[] = {{"counted too many", nestedPages("[3 0 R 8 0 R 9 0 R] /Count 7"), 6, 7},
                 {"holds itself", nestedPages("[2 0 R 3 0 R] /Count 5"), 2, 3}};
    for (const auto& w : wrong)
        EXPECT_EXIT(std::_Exit(print::PdfPageRange(w.pdf, w.from, w.to).isEmpty() ? 0 : 1),
                    ::testing::ExitedWithCode(0), "")
            << w.name;
    GTEST_FLAG_SET(death_test_style, style);
}

// The range keeps the document's details (its title, who made it and when), and takes
// the fonts its pages use, embedded, and no other.
TEST(PdfPages, ARangeKeepsTheDocumentsDetailsAndTheFontsOfItsPages)
{
    const QByteArray pdf = print::JoinPdfs({pages(1, 2, a4()), pages(3, 4, a3Landscape())});
    ASSERT_EQ(details(pdf).first(), QStringLiteral("Świadectwa klasy 1"));
    const struct {
        int from, to;
        int fonts; // each part embeds the faces it uses once
    } ranges[] = {{1, 4, 4}, {2, 3, 2}, {1, 2, 2}, {4, 4, 1}};
    for (const auto& r : ranges) {
        const QByteArray range = print::PdfPageRange(pdf, r.from, r.to);
        EXPECT_EQ(details(range), details(pdf)) << r.from << "-" << r.to;
        EXPECT_EQ(embeddedFonts(range), r.fonts) << r.from << "-" << r.to;
    }
}

} // namespace
