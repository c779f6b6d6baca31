// Printed pages: the elements of one page of one pupil in one layout, and the dash fill
// that closes the free room of a printed data field.
#include "certificate/CertificateDocument.h"
#include "certificate/pages/PageMarkup.h"
#include "core/QN_Uzytkowe.h"
#include "platform/web/PageCompat.h"
#include "platform/xml/XmlDocument.h"

#include <QFileInfo>

namespace pages {

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Start = QStringLiteral("<div style=\"position:absolute; \r\n");

enum LayfAttribute { Vis = 0, L, T, W, H, I, Lh };
enum FieldAttribute { FieldId = 0, FieldType, FieldTo, FieldContent };

// Whatever a damaged layout says, the fill stays of the size a page can show: no line
// is counted shorter than a millimetre, no line gets more dashes than the widest sheet
// holds at the smallest font, and no field more than a page of them.
constexpr int MaxDashesPerLine = 2000;
constexpr int MaxDashes = 20000;

bool shown(const xml::XmlNode& layoutNode)
{
    return layoutNode.attributeValue(Vis) == QLatin1String("1");
}

QString number(const QString& stored, int offset)
{
    return FloatToXmlText(StrToFloatDefault(stored, 0) + offset);
}

// The value a data field prints, by its type.
QString printedValue(int type, const xml::XmlNode& layf, const QString& stored, const RenderOptions& options)
{
    switch (type) {
    case 60:
        return options.markDuplicates ? QStringLiteral("DUPLIKAT") : QString();
    case 5:
    case 6:
    case 8:
    case 9:
    case 61:
        return web::reduceToOwnMarkup(stored);
    default:
        return FillFieldWithDashes(layf, web::reduceToOwnMarkup(stored));
    }
}

} // namespace

QString FillFieldWithDashes(const xml::XmlNode& layf, const QString& text)
{
    const QString lh = layf.attributeValue(Lh);
    const int n = RoundHalfEven(StrToFloatDefault(layf.attributeValue(H), 0));
    // A field less than a millimetre high has no room for a line: it prints as it is.
    if (n < 1)
        return text;

    QString value = text;
    int lines = 1;
    if (!lh.isEmpty()) {
        if (value.toUpper() == QLatin1String("<P>-</P>"))
            value.clear();
        if (value.right(4).toUpper() == QLatin1String("</P>"))
            value = value.left(value.size() - 4) + QStringLiteral("<BR>");
        // A line height of zero (or one that is not a positive number) counts as one
        // line; a tiny one gives no more lines than the field has millimetres.
        const double lineHeight = StrToFloatDefault(lh, 0);
        if (lineHeight > 0)
            lines = qMin(RoundHalfEven(n / lineHeight), n);
    } else if (value.trimmed() == QLatin1String("-")) {
        value.clear();
    }

    if (lines == 1 && !value.isEmpty() && value != QLatin1String("-"))
        return value;

    // Dashes per line from the width of twenty dashes in the field's font; a font that
    // measures no width, or a field without width, gets none.
    const double dashWidth =
        measure::pixelsToMm(MeasureFieldFont(layf, QString(20, QLatin1Char('-'))).width) / 20;
    const double width = StrToFloatDefault(layf.attributeValue(W), 0);
    int perLine = 0;
    if (dashWidth > 0 && width > 0)
        perLine = qBound(0, RoundHalfEven(width * 1.1 / dashWidth), MaxDashesPerLine);
    const QString fill(qMin(qsizetype(qMax(lines, 0)) * perLine, qsizetype(MaxDashes)), QLatin1Char('-'));
    if (lh.isEmpty())
        return value + fill;
    return value + fill + QStringLiteral("</p>");
}

QString RenderPageHtml(const CertificateDocument& document, int person, int page, int layout, int leftOffset,
                       int topOffset, const RenderOptions& options)
{
    if (page < 0 || page >= document.PageCount())
        return {};
    const xml::XmlNode pageNode = document.Page(page);
    const int layoutId = StrToIntDefault(document.LayoutList().child(layout).attribute(QStringLiteral("id")), 0);
    QString html;

    // A printing house's layout goes onto its own pre-printed form: its background
    // picture and frames serve the designer only.
    if (CertificateDocument::IsBaseLayoutId(layoutId)) {
        for (const xml::XmlNode& graph : pageNode.child(1).childElements()) {
            const xml::XmlNode layg = graph.child(layout);
            if (!shown(layg))
                continue;
            const QString w = layg.attributeValue(W);
            const QString h = layg.attributeValue(H);
            const QString geometry = GeometryPiece(number(layg.attributeValue(L), leftOffset),
                                                   number(layg.attributeValue(T), topOffset), w, h);
            if (graph.attributeValue(1) == QLatin1String("0")) {
                const QString path = GalleryPicturePath(options.galleryFolder, graph.attributeValue(2));
                if (!path.isEmpty())
                    html += Start + geometry + PictureClipPiece(w, h) + PictureImagePiece(path)
                        + QStringLiteral("</div>") + CrLf;
            } else {
                html += Start + FrameBorderPiece(graph.attributeValue(2)) + geometry + PictureClipPiece(w, h)
                    + QStringLiteral("></div>") + CrLf;
            }
        }
    }

    for (const xml::XmlNode& field : pageNode.child(0).childElements()) {
        const xml::XmlNode layf = field.child(layout);
        if (!shown(layf))
            continue;
        const measure::TextMetrics font = MeasureFieldFont(layf);
        html += Start
            + GeometryPiece(number(layf.attributeValue(L), leftOffset),
                            FloatToXmlText(TextTop(layf, font.ascent, topOffset)), layf.attributeValue(W),
                            layf.attributeValue(H))
            + TextStylePiece(layf, font.height, false, PageForm::Print) + QStringLiteral(">")
            + web::reduceToOwnMarkup(field.attributeValue(FieldContent)) + QStringLiteral("</div>") + CrLf;
    }

    const xml::XmlNodeList fields = pageNode.child(2).children();
    const xml::XmlNodeList values = document.Person(person).child(page).children();
    for (int k = 0; k < fields.size(); ++k) {
        const xml::XmlNode& field = fields.at(k);
        if (!field.isElement())
            continue;
        const xml::XmlNode layf = field.child(layout);
        if (!shown(layf))
            continue;
        const measure::TextMetrics font = MeasureFieldFont(layf);
        const QString stored = k < values.size() ? values.at(k).text() : QString();
        QString value =
            printedValue(StrToIntDefault(field.attributeValue(FieldType), 0), layf, stored, options);
        // A line break typed into a field arrives as the text "<br>"; on paper it breaks the line.
        value = RegexReplace(value, QStringLiteral("&lt;br&gt;"), QStringLiteral("<BR/>"), ReplaceAll);
        value = BindShortWords(value, options.shortWords);
        html += QStringLiteral("<div ") + CrLf + QStringLiteral("style=\"position:absolute; ") + CrLf
            + GeometryPiece(number(layf.attributeValue(L), leftOffset),
                            FloatToXmlText(TextTop(layf, font.ascent, topOffset)), layf.attributeValue(W),
                            layf.attributeValue(H))
            + TextStylePiece(layf, font.height, true, PageForm::Print) + QStringLiteral(">") + value
            + QStringLiteral("</div>") + CrLf;
    }
    return html;
}

} // namespace pages
