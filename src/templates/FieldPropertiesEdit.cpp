#include "templates/FieldPropertiesEdit.h"

#include "certificate/CertificateDocument.h"
#include "certificate/pages/PageMarkup.h"
#include "core/QN_Uzytkowe.h"
#include "platform/measure/TextMeasurer.h"
#include "platform/xml/XmlDocument.h"
#include "templates/DesignerWriteBack.h"

#include <QRegularExpression>
#include <cstdlib>

namespace templates {

namespace {

QString css(const StyleText& style, const char* name)
{
    return style.value(QLatin1String(name));
}

// A family name as a CSS value: quoted when it is more than one plain word.
QString cssFamily(const QString& family)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_-][A-Za-z0-9_-]*$"));
    if (plain.match(family).hasMatch())
        return family;
    QString quoted = family;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

struct ElementFont {
    double ascent = 0; // mm
    double height = 0; // mm
};

// The element's font at its measuring size: the size rounded plus the letter spacing.
ElementFont measureElement(const StyleText& style)
{
    measure::FontSpec font;
    font.family = FirstFontFamily(css(style, "font-family"));
    const double size = StrToFloatDefault(StripPtSuffix(css(style, "font-size")), 0);
    const double spacing = StrToFloatDefault(StripPxSuffix(css(style, "letter-spacing")), 0);
    font.points = pages::RoundHalfEven(size) + pages::RoundHalfEven(spacing);
    const measure::TextMetrics m = measure::textMeasurer().measure(font);
    return {measure::pixelsToMm(m.ascent), measure::pixelsToMm(m.height)};
}

double mmValue(const StyleText& style, const char* name)
{
    return StrToFloatDefault(StripMmSuffix(css(style, name)), 0);
}

} // namespace

FieldProperties PropertiesOfStyle(const StyleText& style)
{
    FieldProperties p;
    p.indent = StripMmSuffix(css(style, "text-indent"));
    p.lineHeight = StripMmSuffix(css(style, "line-height"));
    p.font = FirstFontFamily(css(style, "font-family"));
    p.size = StripPtSuffix(css(style, "font-size"));
    const QString spacing = css(style, "letter-spacing");
    if (!spacing.isEmpty())
        p.size += QLatin1Char('|')
            + QString::number(-pages::RoundHalfEven(StrToFloatDefault(StripPxSuffix(spacing), 0)) + 0);
    const QString weight = css(style, "font-weight");
    p.bold = weight == QLatin1String("bold") || weight == QLatin1String("700");
    p.italic = css(style, "font-style") == QLatin1String("italic");
    p.underline = css(style, "text-decoration").contains(QLatin1String("underline"));
    return p;
}

FieldProperties PropertiesOfSelection(const QList<StyleText>& styles)
{
    FieldProperties first = styles.isEmpty() ? FieldProperties{} : PropertiesOfStyle(styles.first());
    for (qsizetype i = 1; i < styles.size(); ++i) {
        const FieldProperties p = PropertiesOfStyle(styles.at(i));
        first.knownIndent &= p.indent == first.indent;
        first.knownLineHeight &= p.lineHeight == first.lineHeight;
        first.knownFont &= p.font == first.font;
        first.knownSize &= p.size == first.size;
        first.knownBold &= p.bold == first.bold;
        first.knownItalic &= p.italic == first.italic;
        first.knownUnderline &= p.underline == first.underline;
    }
    return first;
}

bool HasCommonPair(int type)
{
    switch (std::abs(type)) {
    case 29:
    case 30:
    case 31:
        return true;
    default:
        return type == 2 || type == 3 || type == 5 || type == 6 || type == 8 || type == 9;
    }
}

bool IsPerPupilType(int type)
{
    return type == 3 || type == 6 || type == 9 || type == -29 || type == -30 || type == -31;
}

int PairedType(int type, bool perPupil)
{
    switch (type) {
    case 2:
    case 3:
        return perPupil ? 3 : 2;
    case 5:
    case 6:
        return perPupil ? 6 : 5;
    case 8:
    case 9:
        return perPupil ? 9 : 8;
    default:
        if (std::abs(type) >= 29 && std::abs(type) <= 31)
            return perPupil ? -std::abs(type) : std::abs(type);
        return type;
    }
}

AppliedProperties ApplyProperties(const StyleText& original, const FieldProperties& v)
{
    StyleText style = original;
    const ElementFont before = measureElement(style);
    if (v.knownFont)
        style.set(QStringLiteral("font-family"), cssFamily(v.font));
    if (v.knownSize) {
        style.set(QStringLiteral("font-size"), v.size.section(QLatin1Char('|'), 0, 0) + QStringLiteral("pt"));
        QString n = v.size.contains(QLatin1Char('|')) ? v.size.section(QLatin1Char('|'), 1) : QStringLiteral("0");
        style.set(QStringLiteral("letter-spacing"),
                  n.startsWith(QLatin1Char('-')) ? QString(n.mid(1) + QStringLiteral("px")) : QString(QStringLiteral("-") + n + QStringLiteral("px")));
    }
    // A style shown mixed (grey) and left so keeps each field's own: only a style shared
    // by the selection, or set or cleared by the user, is applied.
    const auto styleFlag = [&](const char* name, const char* value, bool known, bool on) {
        if (!known)
            return;
        if (on)
            style.set(QLatin1String(name), QLatin1String(value));
        else
            style.remove(QLatin1String(name));
    };
    styleFlag("font-weight", "bold", v.knownBold, v.bold);
    styleFlag("font-style", "italic", v.knownItalic, v.italic);
    styleFlag("text-decoration", "underline", v.knownUnderline, v.underline);
    const ElementFont after = measureElement(style);

    if (v.knownIndent) {
        if (v.indent.isEmpty())
            style.remove(QStringLiteral("text-indent"));
        else
            style.set(QStringLiteral("text-indent"), v.indent + QStringLiteral("mm"));
    }
    const auto margin = [&](double lineHeight) -> QString {
        return FloatToXmlText(-(lineHeight - after.height) / 2) + QStringLiteral("mm");
    };
    if (v.knownLineHeight) {
        if (v.lineHeight.isEmpty()) {
            style.remove(QStringLiteral("line-height"));
            style.remove(QStringLiteral("margin-top"));
        } else {
            style.set(QStringLiteral("line-height"), v.lineHeight + QStringLiteral("mm"));
            style.set(QStringLiteral("margin-top"), margin(StrToFloatDefault(v.lineHeight, 0)));
        }
    }
    AppliedProperties result;
    if (v.knownSize && style.has(QStringLiteral("line-height")))
        style.set(QStringLiteral("margin-top"), margin(mmValue(style, "line-height")));
    // The field's height is the user's (set on the page with Shift+Up/Down, or stored):
    // it becomes one line of the font only when the user gave the field another size.
    if (v.knownSize && !SameFontSize(PropertiesOfStyle(original).size, v.size)) {
        if (!style.has(QStringLiteral("line-height")))
            style.set(QStringLiteral("height"), FloatToXmlText(after.height) + QStringLiteral("mm"));
        style.set(QStringLiteral("clip"), QStringLiteral("rect(0mm, ") + StripMmSuffix(css(style, "width"))
                      + QStringLiteral("mm, ") + StripMmSuffix(css(style, "height")) + QStringLiteral("mm, 0mm)"));
        result.he = StripMmSuffix(css(style, "height"));
    }
    // The first baseline stays where it was.
    result.wy = FloatToXmlText(mmValue(style, "top") + before.ascent - after.ascent);
    style.set(QStringLiteral("top"), result.wy + QStringLiteral("mm"));
    result.style = style;
    return result;
}

bool DeleteDataField(CertificateDocument& document, int page, int k)
{
    if (page < 0 || page >= document.PageCount())
        return false;
    xml::XmlNode variable = document.Page(page).child(2);
    const xml::XmlNode field = variable.child(k);
    if (field.isNull())
        return false;
    for (int pupil = 0; pupil < document.PupilCount(); ++pupil) {
        xml::XmlNode values = document.Person(pupil).child(page);
        const xml::XmlNode value = values.child(k);
        if (!value.isNull())
            values.removeChild(value);
    }
    variable.removeChild(field);
    return true;
}

} // namespace templates
