// The measuring and the style pieces that the printed page and the page view share:
// both forms are built from these, so a field looks the same on screen and on paper.
#include "certificate/pages/PageMarkup.h"

#include "core/QN_Uzytkowe.h"
#include "platform/xml/XmlDocument.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace pages {

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Texts taken from the template go into attribute values; a quote or a tag in them must
// stay text. Numbers, font names and alignment words come out unchanged.
QString attr(const QString& text)
{
    return text.toHtmlEscaped();
}

enum LayfAttribute { Vis = 0, L, T, W, H, I, Lh, Al, F, S, At };

} // namespace

// Kept inside a range no size of a page comes near, so a wild template value cannot
// overflow.
int RoundHalfEven(double value)
{
    if (!std::isfinite(value))
        return 0;
    return int(std::nearbyint(std::clamp(value, -100000.0, 100000.0)));
}

int MeasuringPoints(const QString& s)
{
    const qsizetype bar = s.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return RoundHalfEven(StrToFloatDefault(s, 0));
    return RoundHalfEven(StrToFloatDefault(s.left(bar), 0)) - StrToIntDefault(s.mid(bar + 1), 0);
}

measure::TextMetrics MeasureFieldFont(const xml::XmlNode& layf, const QString& text)
{
    // Measured without the style, as the layouts were made.
    measure::FontSpec font;
    font.family = layf.attributeValue(F);
    font.points = MeasuringPoints(layf.attributeValue(S));
    return measure::textMeasurer().measure(font, text);
}

double TextTop(const xml::XmlNode& layf, int ascentPx, double offset)
{
    return StrToFloatDefault(layf.attributeValue(T), 0) - measure::pixelsToMm(ascentPx) + offset;
}

QString FontSizePiece(const QString& s, PageForm form)
{
    const QString size = s.section(QLatin1Char('|'), 0, 0);
    return (form == PageForm::Print ? QStringLiteral("font-size:") : QStringLiteral("font-size: ")) + attr(size)
        + QStringLiteral("pt; ");
}

QString LetterSpacingPiece(const QString& s)
{
    const qsizetype bar = s.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return QStringLiteral("letter-spacing: 0px; ");
    // A negative condense value spreads the letters: its minus sign is dropped.
    if (s.contains(QLatin1Char('-')))
        return QStringLiteral("letter-spacing: ") + attr(s.mid(bar + 2)) + QStringLiteral("px; ");
    return QStringLiteral("letter-spacing: -") + attr(s.mid(bar + 1)) + QStringLiteral("px; ");
}

QString FontStylePiece(const QString& at)
{
    QString piece;
    if (at.contains(QLatin1Char('I')))
        piece += QStringLiteral("font-style: italic;") + CrLf;
    if (at.contains(QLatin1Char('B')))
        piece += QStringLiteral("font-weight: bold;") + CrLf;
    if (at.contains(QLatin1Char('U')))
        piece += QStringLiteral("text-decoration: underline;") + CrLf;
    return piece;
}

QString LineHeightPiece(const QString& lh, int fontHeightPx)
{
    if (lh.isEmpty())
        return {};
    // Half the extra room of a line goes above the first line, so the first baseline
    // stays where the layout puts it: negative when the line is taller than the font.
    const double margin = -(StrToFloatDefault(lh, 0) - measure::pixelsToMm(fontHeightPx)) / 2;
    return QStringLiteral("line-height: ") + attr(lh) + QStringLiteral("mm; ") + CrLf + QStringLiteral("margin-top: ")
        + FloatToXmlText(margin) + QStringLiteral("mm; ") + CrLf;
}

QString IndentPiece(const QString& i)
{
    if (i.isEmpty())
        return {};
    return QStringLiteral("text-indent: ") + attr(i) + QStringLiteral("mm; ") + CrLf;
}

QString GeometryPiece(const QString& left, const QString& top, const QString& w, const QString& h)
{
    return QStringLiteral("left:") + attr(left) + QStringLiteral("mm; ") + CrLf + QStringLiteral("top:") + attr(top)
        + QStringLiteral("mm; ") + CrLf + QStringLiteral("width:") + attr(w) + QStringLiteral("mm; ") + CrLf
        + QStringLiteral("height:") + attr(h) + QStringLiteral("mm; ") + CrLf;
}

QString FrameBorderPiece(const QString& content)
{
    return QStringLiteral("border: ") + attr(content) + QStringLiteral("px solid black; ") + CrLf;
}

QString PictureClipPiece(const QString& w, const QString& h)
{
    return QStringLiteral("clip: rect (0mm ") + attr(w) + QStringLiteral("mm ") + attr(h) + QStringLiteral("mm 0mm);\"")
        + CrLf;
}

QString TextClipPiece(const QString& w, const QString& h, const QString& al)
{
    return QStringLiteral("clip: rect (0mm ") + attr(w) + QStringLiteral("mm ") + attr(h) + QStringLiteral("mm 0mm); ")
        + CrLf + QStringLiteral("text-align: ") + attr(al) + QStringLiteral(" \" ") + CrLf;
}

QString TextStylePiece(const xml::XmlNode& layf, int fontHeightPx, bool dataField, PageForm form)
{
    const QString s = layf.attributeValue(S);
    QString piece = QStringLiteral("font-family:") + attr(layf.attributeValue(F)) + QStringLiteral("; ") + CrLf;
    if (dataField)
        piece += FontSizePiece(s, form) + CrLf + FontStylePiece(layf.attributeValue(At))
            + LineHeightPiece(layf.attributeValue(Lh), fontHeightPx) + IndentPiece(layf.attributeValue(I))
            + LetterSpacingPiece(s);
    else
        piece += FontSizePiece(s, form) + LetterSpacingPiece(s) + CrLf + FontStylePiece(layf.attributeValue(At));
    return piece + TextClipPiece(layf.attributeValue(W), layf.attributeValue(H), layf.attributeValue(Al));
}

QString PictureImagePiece(const QString& path)
{
    return QStringLiteral("><img src=\"file://") + attr(path) + QStringLiteral("\" height=\"100%\" width=\"100%\"/>");
}

QString GalleryPicturePath(const QString& galleryFolder, const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(u'/')
        || name.contains(u'\\') || name.contains(QChar(0)))
        return {};
    const QString path = galleryFolder + name;
    return QFileInfo(path).isFile() ? path : QString();
}

} // namespace pages
