#include "templates/DesignerWriteBack.h"

#include "certificate/CertificateDocument.h"
#include "certificate/pages/PageMarkup.h"
#include "core/QN_Uzytkowe.h"
#include "platform/measure/TextMeasurer.h"
#include "platform/web/PageCompat.h"
#include "platform/web/PageHost.h"
#include "platform/xml/XmlDocument.h"
#include "templates/StyleText.h"

#include <QSet>
#include <cmath>

namespace templates {

namespace {

enum LayfAttribute { Vis = 0, L, T, W, H, I, Lh, Al, F, S, At };
enum FieldAttribute { FieldId = 0, FieldType, FieldTo, FieldContent };

bool sameNumber(const QString& a, const QString& b)
{
    return std::fabs(StrToFloatDefault(a, 0) - StrToFloatDefault(b, 0)) < 0.0005;
}

QSet<QChar> styleLetters(const QString& at)
{
    QSet<QChar> letters;
    for (const QChar c : at)
        if (c == QLatin1Char('B') || c == QLatin1Char('I') || c == QLatin1Char('U'))
            letters.insert(c);
    return letters;
}

QString stripPx(const QString& value)
{
    return StripPxSuffix(value.trimmed());
}

} // namespace

bool SameFontSize(const QString& a, const QString& b)
{
    return sameNumber(a.section(QLatin1Char('|'), 0, 0), b.section(QLatin1Char('|'), 0, 0))
        && StrToIntDefault(a.section(QLatin1Char('|'), 1, 1), 0) == StrToIntDefault(b.section(QLatin1Char('|'), 1, 1), 0);
}

FieldFromPage ReadFieldElement(const web::PageElement& element)
{
    const StyleText style(element.attributes.value(QStringLiteral("style")));
    FieldFromPage f;
    f.l = StripMmSuffix(style.value(QStringLiteral("left")));
    f.top = StrToFloatDefault(StripMmSuffix(style.value(QStringLiteral("top"))), 0);
    f.w = StripMmSuffix(style.value(QStringLiteral("width")));
    f.h = StripMmSuffix(style.value(QStringLiteral("height")));
    const QString weight = style.value(QStringLiteral("font-weight"));
    if (weight == QLatin1String("bold") || weight == QLatin1String("700"))
        f.at += QLatin1Char('B');
    if (style.value(QStringLiteral("font-style")) == QLatin1String("italic"))
        f.at += QLatin1Char('I');
    if (style.value(QStringLiteral("text-decoration")).contains(QLatin1String("underline")))
        f.at += QLatin1Char('U');
    f.al = style.value(QStringLiteral("text-align"));
    f.f = FirstFontFamily(style.value(QStringLiteral("font-family")));
    f.s = StripPtSuffix(style.value(QStringLiteral("font-size")));
    // The condensation is shown as a negative letter spacing; none and "-0px" alike are 0.
    const QString spacing = style.value(QStringLiteral("letter-spacing"));
    if (!spacing.isEmpty()) {
        const int n = -pages::RoundHalfEven(StrToFloatDefault(stripPx(spacing), 0));
        if (n != 0)
            f.s += QLatin1Char('|') + QString::number(n);
    }
    if (style.has(QStringLiteral("text-indent")))
        f.i = FloatToXmlText(StrToFloatDefault(StripMmSuffix(style.value(QStringLiteral("text-indent"))), 0));
    if (style.has(QStringLiteral("line-height")))
        f.lh = FloatToXmlText(StrToFloatDefault(StripMmSuffix(style.value(QStringLiteral("line-height"))), 0));
    f.contentEdited = element.userEdits > 0;
    if (f.contentEdited)
        f.content = web::reduceToOwnMarkup(element.html);
    return f;
}

int ElementMeasuringPoints(const QString& s)
{
    return pages::MeasuringPoints(s);
}

double AscentMm(const QString& f, const QString& s)
{
    measure::FontSpec font;
    font.family = f;
    font.points = ElementMeasuringPoints(s);
    return measure::pixelsToMm(measure::textMeasurer().measure(font).ascent);
}

bool SameAsStored(const FieldFromPage& page, const xml::XmlNode& field, const xml::XmlNode& layf)
{
    const double baseline = page.top + RoundTo2(AscentMm(layf.attributeValue(F), layf.attributeValue(S)));
    return sameNumber(page.l, layf.attributeValue(L))
        && std::fabs(baseline - StrToFloatDefault(layf.attributeValue(T), 0)) < 0.0005
        && sameNumber(page.w, layf.attributeValue(W)) && sameNumber(page.h, layf.attributeValue(H))
        && styleLetters(page.at) == styleLetters(layf.attributeValue(At)) && page.al == layf.attributeValue(Al)
        && (!page.contentEdited || page.content == field.attributeValue(FieldContent))
        && page.f == layf.attributeValue(F) && SameFontSize(page.s, layf.attributeValue(S))
        && sameNumber(page.i, layf.attributeValue(I)) && sameNumber(page.lh, layf.attributeValue(Lh));
}

namespace {

// Writes what the element says; a value that means what is stored keeps its stored text.
void writeField(const FieldFromPage& page, xml::XmlNode field, xml::XmlNode layf)
{
    const auto number = [&](int index, const QString& value) {
        if (!sameNumber(value, layf.attributeValue(index)))
            layf.setAttributeValue(index, value);
    };
    number(L, page.l);
    // The baseline: the top plus the ascent rounded as the page took it off, so a field
    // written again and again does not creep.
    const double baseline = page.top + RoundTo2(AscentMm(page.f, page.s));
    if (std::fabs(baseline - StrToFloatDefault(layf.attributeValue(T), 0)) >= 0.0005)
        layf.setAttributeValue(T, FloatToXmlText(baseline));
    number(W, page.w);
    number(H, page.h);
    if (styleLetters(page.at) != styleLetters(layf.attributeValue(At)))
        layf.setAttributeValue(At, page.at);
    layf.setAttributeValue(Al, page.al);
    if (page.contentEdited)
        field.setAttributeValue(FieldContent, page.content);
    layf.setAttributeValue(F, page.f);
    if (!SameFontSize(page.s, layf.attributeValue(S)))
        layf.setAttributeValue(S, page.s);
    number(I, page.i);
    if (page.lh.isEmpty() != layf.attributeValue(Lh).isEmpty() || !sameNumber(page.lh, layf.attributeValue(Lh)))
        layf.setAttributeValue(Lh, page.lh);
}

} // namespace

bool CommitDesignerEdits(web::PageHost& host, CertificateDocument& document, int layout, int page)
{
    if (layout < 0 || page < 0 || page >= document.PageCount() || layout >= document.LayoutCount())
        return false;
    // Only a current picture of the page may be written: a page that did not answer
    // (still loading, gone, hung) leaves the template as it is.
    if (!host.flush())
        return false;

    struct Shown {
        xml::XmlNode field, layf;
        FieldFromPage values;
    };
    QList<Shown> shown;
    bool changed = false;
    const xml::XmlNodeList fields = document.Page(page).child(2).children();
    for (int k = 0; k < fields.size(); ++k) {
        const xml::XmlNode& field = fields.at(k);
        const xml::XmlNode layf = field.child(layout);
        if (!field.isElement() || layf.attributeValue(Vis) != QLatin1String("1"))
            continue;
        const std::optional<web::PageElement> element = host.element(pages::FieldElementId(k));
        if (!element)
            continue;
        Shown item{field, layf, ReadFieldElement(*element)};
        if (!changed && !SameAsStored(item.values, field, layf))
            changed = true;
        shown.append(item);
    }
    if (!changed)
        return false;
    for (const Shown& item : shown)
        writeField(item.values, item.field, item.layf);
    document.SetModified(true);
    return true;
}

} // namespace templates
