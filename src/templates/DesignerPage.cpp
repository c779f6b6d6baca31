// The designer page and the test print page of one page of one layout.
#include "templates/DesignerPage.h"

#include "certificate/CertificateDocument.h"
#include "certificate/pages/PageMarkup.h"
#include "core/QN_Uzytkowe.h"
#include "platform/web/PageCompat.h"
#include "platform/xml/XmlDocument.h"
#include "printing/PrintJob.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace templates {

namespace {

const QString CrLf = QStringLiteral("\r\n");

enum LayoutAttribute { Vis = 0, L, T, W, H };
enum GraphAttribute { GraphId = 0, GraphType, GraphContent };
enum FieldAttribute { FieldId = 0, FieldType, FieldTo, FieldContent };

QString attr(const QString& text)
{
    return text.toHtmlEscaped();
}

bool shown(const xml::XmlNode& layoutNode)
{
    return layoutNode.attributeValue(Vis) == QLatin1String("1");
}

QString open(const char* kind, int n)
{
    const QString id = QLatin1String(kind) + QString::number(n);
    return QStringLiteral("<div id=\"") + id + QStringLiteral("\" name=\"") + id + QStringLiteral("\" ") + CrLf;
}

QString place(const xml::XmlNode& layout, const QString& top)
{
    return QStringLiteral("wx=\"") + attr(layout.attributeValue(L)) + QStringLiteral("\" wy=\"") + attr(top)
        + QStringLiteral("\" ") + CrLf + QStringLiteral("wi=\"") + attr(layout.attributeValue(W))
        + QStringLiteral("\" he=\"") + attr(layout.attributeValue(H)) + QStringLiteral("\" ") + CrLf;
}

QString flags()
{
    return QStringLiteral("dragged=\"0\" scaled=\"0\" selected=\"false\" ") + CrLf
        + QStringLiteral("style=\"position:absolute; ") + CrLf;
}

QString box(const xml::XmlNode& layout, const QString& top)
{
    return pages::GeometryPiece(layout.attributeValue(L), top, layout.attributeValue(W), layout.attributeValue(H));
}

// The clip of frames and pictures; it closes the style attribute.
QString graphicClip(const xml::XmlNode& layout)
{
    return QStringLiteral("clip: rect (0mm ") + attr(layout.attributeValue(W)) + QStringLiteral("mm ")
        + attr(layout.attributeValue(H)) + QStringLiteral("mm 0mm); \"") + CrLf;
}

QString eventLine(const char* event, const char* function, int n, bool blank)
{
    return QLatin1String(event) + QStringLiteral("=\"") + QLatin1String(function) + QStringLiteral("(itemv")
        + QString::number(n) + QStringLiteral(")\"") + (blank ? QStringLiteral(" ") : QString()) + CrLf;
}

QString frame(int n, const xml::XmlNode& graph, const xml::XmlNode& layg)
{
    const QString top = layg.attributeValue(T);
    return open("itemg", n) + place(layg, top) + flags() + pages::FrameBorderPiece(graph.attributeValue(GraphContent))
        + box(layg, top) + graphicClip(layg) + QStringLiteral("></div>") + CrLf;
}

// A picture keeps the fraction of its top, as the printed page does, so the designer
// shows what prints. A press on a base layout's picture starts no rubber band.
QString picture(int n, const xml::XmlNode& layg, const QString& path, bool baseLayout, DesignerForm form)
{
    QString hook;
    if (form == DesignerForm::Designer)
        hook = (baseLayout ? QStringLiteral("onMouseDown=\"CancelAction()\"") : QString()) + CrLf;
    return open("itemg", n) + place(layg, layg.attributeValue(T)) + flags()
        + box(layg, FloatToXmlText(StrToFloatDefault(layg.attributeValue(T), 0))) + graphicClip(layg) + hook
        + pages::PictureImagePiece(path) + QStringLiteral("</div>") + CrLf;
}

QString fixedText(int n, const xml::XmlNode& field, const xml::XmlNode& layf, DesignerForm form)
{
    const measure::TextMetrics font = pages::MeasureFieldFont(layf);
    const QString top = FloatToXmlText(pages::TextTop(layf, font.ascent));
    QString text = open("itemp", n) + place(layf, top) + flags() + box(layf, top)
        + pages::TextStylePiece(layf, font.height, false, pages::PageForm::Print);
    if (form == DesignerForm::Designer)
        text += QStringLiteral("onMouseDown=\"CancelAction()\"") + CrLf;
    return text + QStringLiteral(">") + web::reduceToOwnMarkup(field.attributeValue(FieldContent))
        + QStringLiteral("</div>") + CrLf;
}

// The top of a data field takes the ascent rounded to hundredths, so the write-back can
// tell an unmoved field from a moved one exactly.
QString dataField(int n, const xml::XmlNode& field, const xml::XmlNode& layf, DesignerForm form)
{
    const measure::TextMetrics font = pages::MeasureFieldFont(layf);
    const QString top = FloatToXmlText(StrToFloatDefault(layf.attributeValue(T), 0)
                                       - RoundTo2(measure::pixelsToMm(font.ascent)));
    QString text = open("itemv", n) + QStringLiteral("class=\"mydiv\"; ") + CrLf + place(layf, top) + flags()
        + box(layf, top) + pages::TextStylePiece(layf, font.height, true, pages::PageForm::Print)
        + eventLine("onclick", "SelectObject", n, true) + eventLine("onKeyDown", "ReactOnKey", n, false);
    if (form == DesignerForm::Designer)
        text += eventLine("onMouseDown", "ItemMouseDown", n, false);
    text += eventLine("ondblclick", "DblClick", n, true) + eventLine("ondeactivate", "FieldExit", n, true)
        + QStringLiteral("contenteditable=\"false\" ") + CrLf + QStringLiteral(">");
    const QString caption = web::reduceToOwnMarkup(field.attributeValue(FieldContent));
    text += form == DesignerForm::Designer ? caption : pages::FillFieldWithDashes(layf, caption);
    return text + QStringLiteral("</div>") + CrLf;
}

QString readResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString withCrLf(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), CrLf);
    return text;
}

const char DesignerHeadText[] = R"(<html>

<head>
<meta http-equiv="Content-Language" content="pl">
<meta http-equiv="Content-Type" content="text/html; charset=UTF-8">
</head>
<style type="text/css">
<!--
.selection { position: absolute; left: 2cm; top: 2cm; width: 10cm; height: 5mm; visibility: hidden; z-index: 100; background-color: #EEEEFF; filter: alpha(opacity=60); border: solid 1px #6666FF; }
.mydiv { background-color: #EEEEEE; filter: alpha(opacity=60); }
.mydivsel { background-color: #FFAA77; filter: alpha(opacity=60); }
p { margin-top: 0mm; margin-bottom: 0mm; }
-->
</style>
<body id="mainwindow" onselectstart="return false" ondragstart="return false" oncontextmenu="return false" ondragover="return false">
<div id="selection" name="selection" class="selection" wx="20" wy="20" wi="100" he="5" scaled="0"></div>
<script type="text/javascript">
)";

} // namespace

QString PrintingHousePicturePath(const QString& content)
{
    QString path = content;
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString DesignerHead()
{
    // The script is the page's own; it is kept as a resource beside the page library.
    static const QString head = withCrLf(QString::fromUtf8(DesignerHeadText)
                                         + readResource(QStringLiteral(":/web/designer.js"))
                                         + QStringLiteral("</script>\n"));
    return head;
}

QString DesignerElements(const CertificateDocument& document, int layout, int page, const QString& galleryFolder,
                         DesignerForm form)
{
    if (page < 0 || page >= document.PageCount() || layout < 0 || layout >= document.LayoutCount())
        return {};
    const xml::XmlNode pageNode = document.Page(page);
    const int layoutId =
        StrToIntDefault(document.LayoutList().child(layout).attribute(QStringLiteral("id")), 0);
    const bool baseLayout = CertificateDocument::IsBaseLayoutId(layoutId);
    QString graphics, fixed, fields;

    const xml::XmlNodeList graphs = pageNode.child(1).children();
    for (int k = 0; k < graphs.size(); ++k) {
        const xml::XmlNode& graph = graphs.at(k);
        const xml::XmlNode layg = graph.child(layout);
        if (!graph.isElement() || !shown(layg))
            continue;
        if (graph.attributeValue(GraphType) != QLatin1String("0")) {
            graphics += frame(k + 1, graph, layg);
            continue;
        }
        // A base layout's picture is a file of the gallery; a printing-house layout's
        // background is the full path the user chose for it.
        const QString content = graph.attributeValue(GraphContent);
        const QString path = baseLayout ? pages::GalleryPicturePath(galleryFolder, content)
                                        : PrintingHousePicturePath(content);
        if (!content.isEmpty() && !path.isEmpty() && QFileInfo(path).isFile())
            graphics += picture(k + 1, layg, path, baseLayout, form);
    }

    const xml::XmlNodeList permanent = pageNode.child(0).children();
    for (int k = 0; k < permanent.size(); ++k) {
        const xml::XmlNode& field = permanent.at(k);
        const xml::XmlNode layf = field.child(layout);
        if (field.isElement() && shown(layf))
            fixed += fixedText(k + 1, field, layf, form);
    }

    const xml::XmlNodeList variable = pageNode.child(2).children();
    for (int k = 0; k < variable.size(); ++k) {
        const xml::XmlNode& field = variable.at(k);
        const xml::XmlNode layf = field.child(layout);
        if (field.isElement() && shown(layf))
            fields += dataField(k + 1, field, layf, form);
    }
    return graphics + fixed + fields;
}

QString BuildDesignerPageText(const CertificateDocument& document, int layout, int page, const QString& galleryFolder)
{
    return DesignerHead() + DesignerElements(document, layout, page, galleryFolder, DesignerForm::Designer)
        + QStringLiteral("</BODY></HTML>");
}

QString BuildTestPrintPageText(const CertificateDocument& document, int layout, int page,
                               const QString& galleryFolder)
{
    // One sheet as the print job makes it, so the test page prints where a certificate
    // would: the sheet's size from the template (an A4 page when it gives none).
    const auto size = [&](const char* name, int fallback) {
        const double mm = StrToFloatDefault(document.DocumentNode().attribute(QLatin1String(name)), 0);
        return mm > 0 && mm <= 10000 ? int(std::lround(mm)) : fallback;
    };
    return printing::PrintHead() + QStringLiteral("<DIV style=\"position: relative; left: 0mm; top: 0mm; width:")
        + QString::number(size("width", 210)) + QStringLiteral("mm; height:") + QString::number(size("height", 297) - 5)
        + QStringLiteral("mm\">") + DesignerElements(document, layout, page, galleryFolder, DesignerForm::TestPrint)
        + QStringLiteral("</DIV></BODY></HTML>");
}

} // namespace templates
