// The page view's page: the fixed head with its style classes and script, and the
// elements of one page of one pupil, data fields editable in place.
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
const QString NoSelect = QStringLiteral("onselectstart=\"return false\" \r\n");
const QString Strip = QStringLiteral("pasek.bmp");

enum LayfAttribute { Vis = 0, L, T, W, H };
enum FieldAttribute { FieldId = 0, FieldType, FieldTo, FieldContent };

// The head as the page keeps it. Written with LF here and given out with CR LF.
//
// The script records the field being entered in the body's `edited` and the field left
// in `changed`, through setAttribute, so that the page library reports both with the
// field's text; entering a field also clicks the body, which makes the window store
// the field left before. The classes colour the fields: empty, common to the whole
// class, and filled beyond their box.
const char HeadText[] = R"(<html>
<head>
<meta http-equiv="Content-Language" content="pl">
<meta http-equiv="Content-Type" content="text/html; charset=utf-8">
</head>
<style type="text/css">
<!--
.field { background-color: transparent; }
.fieldempty { background-color: #FFAAAA; filter: progid:DXImageTransform.Microsoft.Alpha(opacity=60); }
.fieldcommon { background-color: #FFFFAA; filter: progid:DXImageTransform.Microsoft.Alpha(opacity=60); }
.overfilled { background-color: #FF88FF; filter: progid:DXImageTransform.Microsoft.Alpha(opacity=60); }
p { margin-top: 0; margin-bottom: 0; }
-->
</style>
<body id="mainwindow" ondragstart="return false" oncontextmenu="return false" edited="" changed="">
<script type="text/javascript">
window.onerror = function (msg, url, lineno) { return true; };
</script>
<script type="text/javascript">
// The editable fields of the page, in page order.
function EditableFields() {
    return document.querySelectorAll('[contenteditable="true"]');
}

// Puts the focus into a field with the caret after its last character.
function FocusAtEnd(element) {
    element.focus();
    var range = document.createRange();
    range.selectNodeContents(element);
    range.collapse(false);
    var selection = window.getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
}

// Enter moves on to the next field as Tab does (Shift+Enter still breaks the line); in
// the last field of the page it leaves the field, as Tab leaves the page, so what was
// typed there is taken too. Printing, a new window and reloading are not the page's to do.
function WindowKeyDown(event) {
    var edited = document.body.getAttribute('edited');
    if (edited && event.keyCode == 13 && !event.shiftKey) {
        event.preventDefault();
        var fields = EditableFields();
        for (var i = 0; i < fields.length; ++i) {
            if (fields[i].id == edited) {
                if (i + 1 < fields.length)
                    FocusAtEnd(fields[i + 1]);
                else
                    fields[i].blur();
                break;
            }
        }
        return false;
    }
    if (!event.altKey && (event.keyCode == 116 || (event.ctrlKey && (event.keyCode == 80 || event.keyCode == 78)))) {
        event.preventDefault();
        return false;
    }
    return true;
}
document.body.onkeydown = WindowKeyDown;

// Whether the text is taller than the field's box (its height is written in mm).
function IsOverFilled(element) {
    var box = parseFloat(element.style.height);
    if (isNaN(box))
        return false;
    var content = Math.max(element.clientHeight, element.scrollHeight);
    return Math.round(box * 96 / 25.4 + 1 - content) < 0;
}

function ReactOnKey(element) {
    element.className = IsOverFilled(element) ? 'overfilled' : 'field';
}

function FieldExit(element) {
    document.body.setAttribute('changed', element.id);
    document.body.setAttribute('edited', '');
    if (element.innerText == '')
        element.className = 'fieldEmpty';
    else if (IsOverFilled(element))
        element.className = 'overfilled';
    else if (element.getAttribute('common') == '1')
        element.className = 'fieldcommon';
    else
        element.className = 'field';
}

function FieldEnter(element) {
    element.className = IsOverFilled(element) ? 'overfilled' : 'field';
    document.body.setAttribute('edited', element.id);
    document.body.click();
}
</script>
)";

// Types whose value the whole class shares.
bool isCommonType(int type)
{
    return type == 2 || type == 5 || (type >= 20 && type <= 31);
}

QString stripElement(const QString& galleryFolder)
{
    return Start + GeometryPiece(QStringLiteral("46"), QStringLiteral("15"), QStringLiteral("12"), QStringLiteral("267"))
        + PictureClipPiece(QStringLiteral("12"), QStringLiteral("267")) + NoSelect
        + PictureImagePiece(galleryFolder + Strip) + QStringLiteral("</div>") + CrLf;
}

QString frameElement(const xml::XmlNode& graph, const xml::XmlNode& layg)
{
    const QString w = layg.attributeValue(W);
    const QString h = layg.attributeValue(H);
    return Start + FrameBorderPiece(graph.attributeValue(2)) + GeometryPiece(layg.attributeValue(L), layg.attributeValue(T), w, h) + PictureClipPiece(w, h) + NoSelect
        + QStringLiteral("></div>") + CrLf;
}

// The top of a picture is written as the frames' and the printed page's numbers are,
// with two decimals, so a picture and a frame at the same place meet.
QString pictureElement(const xml::XmlNode& layg, const QString& path)
{
    const QString w = layg.attributeValue(W);
    const QString h = layg.attributeValue(H);
    const QString top = FloatToXmlText(StrToFloatDefault(layg.attributeValue(T), 0));
    return Start + GeometryPiece(layg.attributeValue(L), top, w, h) + PictureClipPiece(w, h) + NoSelect
        + PictureImagePiece(path) + QStringLiteral("</div>") + CrLf;
}

QString fixedTextElement(const xml::XmlNode& field, const xml::XmlNode& layf)
{
    const measure::TextMetrics font = MeasureFieldFont(layf);
    return Start
        + GeometryPiece(layf.attributeValue(L), FloatToXmlText(TextTop(layf, font.ascent)), layf.attributeValue(W),
                        layf.attributeValue(H))
        + TextStylePiece(layf, font.height, false, PageForm::View) + NoSelect + QStringLiteral(">")
        + web::reduceToOwnMarkup(field.attributeValue(FieldContent)) + QStringLiteral("</div>") + CrLf;
}

// What makes a data field editable, or read-only for the grades the grid writes.
QString fieldAttributes(int type, const QString& id, bool empty)
{
    if (type >= 100 && type <= 199)
        return QStringLiteral("common=\"0\" contenteditable=\"false\" ");
    QString part = isCommonType(type) ? QStringLiteral("common=\"1\" ") : QStringLiteral("common=\"0\" ");
    if (empty)
        part += QStringLiteral("class=\"fieldEmpty\" ");
    else if (isCommonType(type))
        part += QStringLiteral("class=\"fieldcommon\" ");
    else
        part += QStringLiteral("class=\"field\" ");
    return part + QStringLiteral("onKeyUp=\"ReactOnKey(") + id + QStringLiteral(")\" ") + CrLf
        + QStringLiteral("onactivate=\"FieldEnter(") + id + QStringLiteral(")\" ") + CrLf
        + QStringLiteral("ondeactivate=\"FieldExit(") + id + QStringLiteral(")\" ") + CrLf
        + QStringLiteral("contenteditable=\"true\" ");
}

QString dataElement(int type, const QString& id, const xml::XmlNode& layf, const QString& value)
{
    const measure::TextMetrics font = MeasureFieldFont(layf);
    return QStringLiteral("<div id=\"") + id + QStringLiteral("\" name=\"") + id + QStringLiteral("\" ") + CrLf
        + QStringLiteral("selected=\"false\" ") + CrLf + QStringLiteral("style=\"position:absolute; ") + CrLf
        + GeometryPiece(layf.attributeValue(L), FloatToXmlText(TextTop(layf, font.ascent)), layf.attributeValue(W),
                        layf.attributeValue(H))
        + TextStylePiece(layf, font.height, true, PageForm::View) + fieldAttributes(type, id, value.isEmpty()) + CrLf
        + QStringLiteral(">") + web::reduceToOwnMarkup(value) + QStringLiteral("</div>") + CrLf;
}

bool shown(const xml::XmlNode& layoutNode)
{
    return layoutNode.attributeValue(Vis) == QLatin1String("1");
}

} // namespace

QString PageViewHead()
{
    QString head = QString::fromUtf8(HeadText);
    head.replace(QLatin1Char('\n'), CrLf);
    return head;
}

QString BuildPageViewText(const CertificateDocument& document, int person, int page, int layout,
                          const QString& galleryFolder)
{
    if (page < 1 || page > document.PageCount())
        return {};
    const xml::XmlNode pageNode = document.Page(page - 1);
    QString body;

    if (layout == 1 && page == 1 && QFileInfo(galleryFolder + Strip).isFile())
        body += stripElement(galleryFolder);

    for (const xml::XmlNode& graph : pageNode.child(1).childElements()) {
        const xml::XmlNode layg = graph.child(layout);
        if (!shown(layg))
            continue;
        if (graph.attributeValue(1) != QLatin1String("0")) {
            body += frameElement(graph, layg);
        } else {
            const QString path = GalleryPicturePath(galleryFolder, graph.attributeValue(2));
            if (!path.isEmpty())
                body += pictureElement(layg, path);
        }
    }

    for (const xml::XmlNode& field : pageNode.child(0).childElements()) {
        const xml::XmlNode layf = field.child(layout);
        if (shown(layf))
            body += fixedTextElement(field, layf);
    }

    // The k-th field of VARIABLE takes the k-th value of the pupil's page; fields not
    // drawn keep their number, so the ids follow the positions.
    QString closing;
    const xml::XmlNodeList fields = pageNode.child(2).children();
    const xml::XmlNodeList values = document.Person(person).child(page - 1).children();
    for (int k = 0; k < fields.size(); ++k) {
        const xml::XmlNode& field = fields.at(k);
        if (!field.isElement())
            continue;
        const int type = StrToIntDefault(field.attributeValue(FieldType), 0);
        const xml::XmlNode layf = field.child(layout);
        if (!shown(layf) || type == 60)
            continue;
        const QString id = FieldElementId(k);
        const QString value = k < values.size() ? values.at(k).text() : QString();
        body += dataElement(type, id, layf, value);
        closing += QStringLiteral("FieldExit(") + id + QStringLiteral(") ") + CrLf;
    }

    // The closing script gives every field its class from its content once the page is
    // parsed, and leaves `changed` on the last drawn field.
    return PageViewHead() + body + QStringLiteral("<script type=\"text/javascript\">") + CrLf + closing
        + QStringLiteral("</script></BODY></HTML>");
}

} // namespace pages
