#include "templates/LayoutSets.h"

#include "certificate/CertificateDocument.h"
#include "core/QN_Uzytkowe.h"
#include "core/storage/DocumentContainer.h"
#include "core/storage/QN_DTD.h"
#include "core/storage/XMLStale.h"
#include "platform/xml/XmlDocument.h"

namespace templates {

namespace {

const QString kBaseLayoutsQuery = QStringLiteral("/XML/DOCUMENT/LAYOUTLIST/LAYL[@id < 10]");
const QString kFixedFieldsQuery = QStringLiteral("/XML/DOCUMENT/PAGES/PAGE/PERMANENT/FIELD");
const QString kGraphsQuery = QStringLiteral("/XML/DOCUMENT/PAGES/PAGE/GRAPHICS/GRAPH");
const QString kDataFieldsQuery = QStringLiteral("/XML/DOCUMENT/PAGES/PAGE/VARIABLE/FIELD");
// The skeleton of a layout-set file: its attributes must stand in this order.
const QString kLayoutSetSkeleton = QStringLiteral("<XML><DOCUMENT type=\"\" lname=\"\"/></XML>");
const QString kFreeTextField =
    QStringLiteral("<F><FIELD id=\"\" type=\"%1\" to=\"0\" content=\"Dopisek\"><LAYF vis=\"1\" l=\"10\" t=\"10.00\" "
                   "w=\"20\" h=\"4\" i=\"0\" lh=\"\" al=\"left\" f=\"Arial\" s=\"10\" at=\"\"/></FIELD></F>");
constexpr int kFreeTextType = 6;

enum LaygAttribute { LaygVis = 0, LaygL, LaygT, LaygW, LaygH };
enum GraphAttribute { GraphId = 0, GraphType, GraphContent };

const QString kVisible = QStringLiteral("1");
const QString kHidden = QStringLiteral("0");

xml::XmlNode layoutAt(const CertificateDocument& doc, int position)
{
    return doc.LayoutList().childElements().value(position);
}

// A new LAYF or LAYG with every attribute empty but vis "0".
xml::XmlNode hiddenCopy(CertificateDocument& doc, const QString& name)
{
    xml::XmlNode node = ClonePrototype(doc.dom(), name);
    node.setAttributeValue(0, kHidden);
    return node;
}

QString setLayoutId(int setNumber, const xml::XmlNode& base)
{
    return QString::number(setNumber) + base.attribute(QStringLiteral("id"));
}

void appendLayl(CertificateDocument& doc, const QString& id, const QString& name)
{
    xml::XmlNode layl = doc.LayoutList().appendChild(ClonePrototype(doc.dom(), QStringLiteral("LAYL")));
    layl.setAttributeValue(0, id);
    layl.setText(name);
}

} // namespace

QString DeleteSetQuestion(const QString& setName)
{
    return QStringLiteral("Czy na pewno usunąć wszystkie formularze z drukarni ") + setName + QLatin1Char('?');
}

int BaseLayoutCount(const CertificateDocument& doc)
{
    return doc.dom().selectNodes(kBaseLayoutsQuery).size();
}

QString LayoutListItemText(const CertificateDocument& doc, int position)
{
    const xml::XmlNode layl = layoutAt(doc, position);
    const int id = StrToIntDefault(layl.attribute(QStringLiteral("id")), 0);
    if (CertificateDocument::IsBaseLayoutId(id))
        return QStringLiteral("Kompletne, ") + layl.text();
    const xml::XmlNode base = doc.LayoutList().selectSingleNode(
        QStringLiteral("LAYL[@id=\"%1\"]").arg(CertificateDocument::BaseLayoutOfId(id)));
    // A template without its base layouts still lists its sets, by name alone.
    if (base.isNull())
        return layl.text();
    return layl.text() + QStringLiteral(", ") + base.text();
}

QStringList LayoutListItems(const CertificateDocument& doc)
{
    QStringList items;
    const int n = doc.LayoutList().childElements().size();
    for (int p = 0; p < n; ++p)
        items << LayoutListItemText(doc, p);
    return items;
}

int AddLayoutSet(CertificateDocument& doc, const QString& name)
{
    const int b = BaseLayoutCount(doc);
    if (b == 0)
        return -1;
    const xml::XmlNodeList layouts = doc.LayoutList().childElements();
    const int k = int(layouts.size()) / b;
    for (int j = 0; j < b; ++j)
        appendLayl(doc, setLayoutId(k, layouts.at(j)), name);
    for (xml::XmlNode field : doc.dom().selectNodes(kFixedFieldsQuery))
        for (int j = 0; j < b; ++j)
            field.appendChild(hiddenCopy(doc, QStringLiteral("LAYF")));
    for (xml::XmlNode graph : doc.dom().selectNodes(kGraphsQuery))
        for (int j = 0; j < b; ++j)
            graph.appendChild(hiddenCopy(doc, QStringLiteral("LAYG")));
    // Data fields start where they stand in their base layouts.
    for (xml::XmlNode field : doc.dom().selectNodes(kDataFieldsQuery)) {
        const xml::XmlNodeList own = field.childElements();
        for (int j = 0; j < b; ++j)
            field.appendChild(own.value(j).isNull() ? hiddenCopy(doc, QStringLiteral("LAYF")) : own.at(j).cloneNode(true));
    }
    return k;
}

bool IsSetPosition(const CertificateDocument& doc, int position)
{
    const xml::XmlNode layl = layoutAt(doc, position);
    return !layl.isNull() && !CertificateDocument::IsBaseLayoutId(StrToIntDefault(layl.attribute(QStringLiteral("id")), 0));
}

QString LayoutSetName(const CertificateDocument& doc, int position)
{
    return layoutAt(doc, position).text();
}

void RenameLayoutSet(CertificateDocument& doc, int position, const QString& name)
{
    const int b = BaseLayoutCount(doc);
    if (b == 0 || position < b)
        return;
    const xml::XmlNodeList layouts = doc.LayoutList().childElements();
    const int first = position / b * b;
    for (int j = 0; j < b && first + j < layouts.size(); ++j)
        xml::XmlNode(layouts.at(first + j)).setText(name);
}

void DeleteLayoutSet(CertificateDocument& doc, int position)
{
    const int b = BaseLayoutCount(doc);
    if (b == 0 || position < b)
        return;
    const int first = position / b * b;
    const auto removeAt = [first, b](xml::XmlNode parent) {
        for (int j = 0; j < b; ++j) {
            const xml::XmlNode child = parent.childElements().value(first);
            if (child.isNull())
                return;
            parent.removeChild(child);
        }
    };
    removeAt(doc.LayoutList());
    for (const QString& query : {kFixedFieldsQuery, kGraphsQuery, kDataFieldsQuery})
        for (const xml::XmlNode& node : doc.dom().selectNodes(query))
            removeAt(node);
}

QString SanitizeFileName(const QString& name)
{
    QString s = name;
    s.replace(QLatin1Char('/'), QLatin1Char('-'));
    s.replace(QLatin1Char('\\'), QLatin1Char('-'));
    s.replace(QLatin1Char(':'), QLatin1Char('-'));
    return s;
}

QString ProposedSetFileName(const CertificateDocument& doc, int position)
{
    const int b = BaseLayoutCount(doc);
    const int first = b > 0 ? position / b * b : position;
    return SanitizeFileName(doc.DocumentNode().attributeValue(0) + QStringLiteral(" - ") + LayoutSetName(doc, first));
}

bool BuildLayoutSetXml(const CertificateDocument& doc, int position, xml::XmlDocument& out)
{
    const int b = BaseLayoutCount(doc);
    if (b == 0 || !out.loadXml(kLayoutSetSkeleton))
        return false;
    const int first = position / b * b;
    xml::XmlNode document = out.documentElement().firstChild();
    document.setAttributeValue(0, doc.DocumentNode().attributeValue(0));
    document.setAttributeValue(1, LayoutSetName(doc, first));
    const xml::XmlNodeList fixed = doc.dom().selectNodes(kFixedFieldsQuery);
    const xml::XmlNodeList data = doc.dom().selectNodes(kDataFieldsQuery);
    for (int j = 0; j < b; ++j) {
        xml::XmlNode laye = document.appendChild(ClonePrototype(out, QStringLiteral("LAYE")));
        const xml::XmlNodeList parts = laye.childElements();
        xml::XmlNode perm = parts.at(0);
        xml::XmlNode var = parts.at(2);
        const auto copyOf = [&out, first, j](const xml::XmlNode& field) {
            const xml::XmlNode layf = field.childElements().value(first + j);
            return layf.isNull() ? ClonePrototype(out, QStringLiteral("LAYF")) : out.importNode(layf, true);
        };
        for (const xml::XmlNode& field : fixed)
            perm.appendChild(copyOf(field));
        for (const xml::XmlNode& field : data)
            var.appendChild(copyOf(field));
    }
    return true;
}

bool ExportLayoutSet(const CertificateDocument& doc, int position, const QString& path)
{
    xml::XmlDocument out;
    return BuildLayoutSetXml(doc, position, out) && SaveDocumentFile(out, path);
}

bool BuildTemplateXml(const CertificateDocument& doc, xml::XmlDocument& out)
{
    if (!out.loadXml(QStringLiteral("<XML></XML>")))
        return false;
    xml::XmlNode root = out.documentElement();
    const xml::XmlNodeList parts = doc.dom().documentElement().childElements();
    for (int i = 0; i < 2 && i < parts.size(); ++i)
        root.appendChild(out.importNode(parts.at(i), true));
    const int b = BaseLayoutCount(doc);
    for (const xml::XmlNode& page : out.selectNodes(QStringLiteral("/XML/DOCUMENT/PAGES/PAGE"))) {
        const xml::XmlNodeList graphs = page.selectNodes(QStringLiteral("GRAPHICS/GRAPH"));
        for (int g = int(graphs.size()) - 1; g >= 0; --g) {
            const xml::XmlNodeList laygs = graphs.at(g).childElements();
            bool shown = false;
            for (int j = 0; j < b && j < laygs.size() && !shown; ++j)
                shown = laygs.at(j).attributeValue(LaygVis) == kVisible;
            if (!shown)
                graphs.at(g).parent().removeChild(graphs.at(g));
        }
    }
    return true;
}

bool ExportTemplate(const CertificateDocument& doc, const QString& path)
{
    xml::XmlDocument out;
    return BuildTemplateXml(doc, out) && SaveDocumentFile(out, path);
}

ImportOutcome ImportLayoutSet(CertificateDocument& doc, const QString& path, int* setNumber)
{
    xml::XmlDocument file;
    if (!LoadDocumentFile(file, path)) {
        ShowError(kImportRefused);
        return ImportOutcome::Unreadable;
    }
    if (!ValidateAgainstDtd(file, DtdKind::LayoutSet, false))
        return ImportOutcome::Invalid;

    const xml::XmlNode document = file.documentElement().firstChild();
    const int b = BaseLayoutCount(doc);
    const xml::XmlNodeList fixed = doc.dom().selectNodes(kFixedFieldsQuery);
    const xml::XmlNodeList data = doc.dom().selectNodes(kDataFieldsQuery);
    const xml::XmlNodeList layes = document.childElements();
    bool fits = document.attributeValue(0) == doc.DocumentNode().attributeValue(0) && b > 0 && layes.size() == b;
    for (const xml::XmlNode& laye : layes) {
        if (!fits)
            break;
        const xml::XmlNodeList parts = laye.childElements();
        fits = parts.size() == 3 && parts.at(0).childElements().size() == fixed.size()
            && parts.at(2).childElements().size() == data.size();
    }
    if (!fits) {
        ShowError(kImportRefused);
        return ImportOutcome::Refused;
    }

    const xml::XmlNodeList layouts = doc.LayoutList().childElements();
    const int k = int(layouts.size()) / b;
    const QString name = document.attributeValue(1);
    const xml::XmlNodeList graphs = doc.dom().selectNodes(kGraphsQuery);
    for (int j = 0; j < b; ++j) {
        appendLayl(doc, setLayoutId(k, layouts.at(j)), name);
        const xml::XmlNodeList parts = layes.at(j).childElements();
        const xml::XmlNodeList perm = parts.at(0).childElements();
        const xml::XmlNodeList var = parts.at(2).childElements();
        for (int m = 0; m < fixed.size(); ++m)
            xml::XmlNode(fixed.at(m)).appendChild(doc.dom().importNode(perm.at(m), true));
        for (xml::XmlNode graph : graphs)
            graph.appendChild(hiddenCopy(doc, QStringLiteral("LAYG")));
        for (int m = 0; m < data.size(); ++m)
            xml::XmlNode(data.at(m)).appendChild(doc.dom().importNode(var.at(m), true));
    }
    if (setNumber)
        *setNumber = k;
    return ImportOutcome::Imported;
}

int ShownBackgroundIndex(const CertificateDocument& doc, int layout, int page)
{
    const xml::XmlNodeList graphs = doc.Page(page).selectNodes(QStringLiteral("GRAPHICS/GRAPH"));
    int e = -1;
    for (int g = 0; g < graphs.size(); ++g)
        if (graphs.at(g).childElements().value(layout).attributeValue(LaygVis) == kVisible)
            e = g;
    return e;
}

Background CurrentBackground(const CertificateDocument& doc, int layout, int page)
{
    const int e = ShownBackgroundIndex(doc, layout, page);
    if (e < 0)
        return {QString(), kDefaultBackgroundWidth, kDefaultBackgroundHeight};
    const xml::XmlNode graph = doc.Page(page).selectNodes(QStringLiteral("GRAPHICS/GRAPH")).at(e);
    const xml::XmlNode layg = graph.childElements().value(layout);
    return {graph.attributeValue(GraphContent), layg.attributeValue(LaygW), layg.attributeValue(LaygH)};
}

void SetBackground(CertificateDocument& doc, int layout, int page, const Background& background)
{
    const int e = ShownBackgroundIndex(doc, layout, page);
    xml::XmlNode graph;
    if (e < 0) {
        xml::XmlNode graphics = doc.Page(page).selectSingleNode(QStringLiteral("GRAPHICS"));
        graph = graphics.appendChild(ClonePrototype(doc.dom(), QStringLiteral("GRAPH")));
        const int layouts = doc.LayoutList().childElements().size();
        for (int l = 0; l < layouts; ++l) {
            xml::XmlNode layg = graph.appendChild(ClonePrototype(doc.dom(), QStringLiteral("LAYG")));
            layg.setAttributeValue(LaygVis, l == layout ? kVisible : kHidden);
            if (l == layout) {
                layg.setAttributeValue(LaygL, QStringLiteral("0"));
                layg.setAttributeValue(LaygT, QStringLiteral("0"));
            }
        }
        graph.setAttributeValue(GraphType, QStringLiteral("0"));
    } else {
        graph = doc.Page(page).selectNodes(QStringLiteral("GRAPHICS/GRAPH")).at(e);
    }
    graph.setAttributeValue(GraphContent, background.path);
    xml::XmlNode layg = graph.childElements().value(layout);
    layg.setAttributeValue(LaygW, background.width);
    layg.setAttributeValue(LaygH, background.height);
    doc.SetModified(true);
}

bool RemoveBackground(CertificateDocument& doc, int layout, int page)
{
    const int e = ShownBackgroundIndex(doc, layout, page);
    if (e < 0)
        return false;
    xml::XmlNode graph = doc.Page(page).selectNodes(QStringLiteral("GRAPHICS/GRAPH")).at(e);
    const xml::XmlNodeList laygs = graph.childElements();
    bool shownElsewhere = false;
    for (int l = 0; l < laygs.size() && !shownElsewhere; ++l)
        shownElsewhere = l != layout && laygs.at(l).attributeValue(LaygVis) == kVisible;
    if (shownElsewhere)
        xml::XmlNode(laygs.at(layout)).setAttributeValue(LaygVis, kHidden);
    else
        graph.parent().removeChild(graph);
    doc.SetModified(true);
    return true;
}

bool IsValidBackgroundSize(const QString& text)
{
    const int value = StrToIntDefault(text, -1);
    return value >= 0 && value <= 1000;
}

bool AddFreeTextField(CertificateDocument& doc, int page)
{
    xml::XmlNode variable = doc.Page(page).selectSingleNode(QStringLiteral("VARIABLE"));
    if (variable.isNull())
        return false;
    xml::XmlDocument scratch;
    if (!scratch.loadXml(kFreeTextField.arg(kFreeTextType)))
        return false;
    xml::XmlNode field = scratch.documentElement().firstChild();
    const xml::XmlNode layf = field.firstChild();
    const int layouts = doc.LayoutList().childElements().size();
    while (field.childElements().size() < layouts)
        field.appendChild(layf.cloneNode(true));
    variable.appendChild(doc.dom().importNode(field, true));
    // Values are bound to the page's fields by position: the value goes into each
    // pupil's page at the page's position, whatever its number says.
    for (const xml::XmlNode& person : doc.People().childElements()) {
        xml::XmlNode pg = person.childElements().value(page);
        if (!pg.isNull())
            pg.appendChild(ClonePrototype(doc.dom(), QStringLiteral("FIELDV")));
    }
    doc.SetModified(true);
    return true;
}

} // namespace templates
