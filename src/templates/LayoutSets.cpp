/*
 * Adds, renames, deletes, exports and imports groups of layouts in a certificate template, and
 * manages the background picture of a layout page. The binding is by position: layout n of
 * LAYOUTLIST owns child n of every fixed text, picture and data field, so adding or deleting a set
 * changes the list and all these items by the same number of nodes. Set functions find the first
 * position of a set by rounding down to a multiple of the base layout count. Export copies nodes
 * into a separate XML document, and import checks the file's shape before it touches the template.
 */
#include "templates/LayoutSets.h"

#include "certificate/CertificateDocument.h"
#include "core/QN_Uzytkowe.h"
#include "core/storage/DocumentContainer.h"
#include "core/storage/QN_DTD.h"
#include "core/storage/XMLStale.h"
#include "platform/xml/XmlDocument.h"

namespace templates {

namespace {

// XPath compares the id as a number. Set ids are a set number of at least 1 followed by a base id,
// so "11" or "23" fall outside the condition.
xml::XmlNodeList baseLayouts(const CertificateDocument& document)
{
    return document.DocumentNode().selectNodes(QStringLiteral("LAYOUTLIST/LAYL[@id < 10]"));
}

// Every PERMANENT field, GRAPH and VARIABLE field of every page, in that order per page.
template <typename F>
void forEachItem(const CertificateDocument& document, F&& f)
{
    // A part is the index of a child of PAGE: 0 fixed texts, 1 pictures, 2 data fields. Callers
    // choose between LAYF and LAYG by this number, so it depends on the order of the page's
    // children.
    for (int p = 0; p < document.PageCount(); ++p) {
        const xml::XmlNode page = document.Page(p);
        for (int part : {0, 1, 2})
            for (const xml::XmlNode& item : page.child(part).childElements())
                f(part, item);
    }
}

// A hidden node still has to exist, because it holds the layout's place among its siblings;
// leaving it out would shift the nodes of later layouts.
xml::XmlNode emptyLayoutNode(CertificateDocument& document, const QString& name)
{
    xml::XmlNode node = ClonePrototype(document.dom(), name);
    node.setAttribute(QStringLiteral("vis"), QStringLiteral("0"));
    return node;
}

// The test for b > 0 also protects the callers, which divide by b right after it.
bool isSetPosition(const CertificateDocument& document, int position, int b)
{
    return b > 0 && position >= b && position < document.LayoutList().childElements().size();
}

} // namespace

int BaseLayoutCount(const CertificateDocument& document)
{
    return int(baseLayouts(document).size());
}

bool AddLayoutSet(CertificateDocument& document, const QString& name)
{
    const xml::XmlNodeList bases = baseLayouts(document);
    const int b = int(bases.size());
    if (b == 0)
        return false;
    xml::XmlNode list = document.LayoutList();
    // The list holds whole groups of b, so the quotient is the number of the next set. With b = 3
    // and 6 layouts, k is 2, and base id "1" becomes "21".
    const int k = int(list.childElements().size()) / b;
    QList<int> basePositions;
    for (const xml::XmlNode& base : bases) {
        // The base's own position is kept because it is also the index of its LAYF in every data
        // field, which the cloning below uses.
        basePositions << NodeSiblingIndex(base);
        xml::XmlNode layl = list.appendChild(ClonePrototype(document.dom(), QStringLiteral("LAYL")));
        layl.setAttribute(QStringLiteral("id"), QString::number(k) + base.attribute(QStringLiteral("id")));
        layl.setText(name);
    }
    forEachItem(document, [&](int part, xml::XmlNode item) {
        // Exactly b nodes go to the end of each item, in the order of the LAYL nodes above, which
        // keeps positions equal in both places.
        for (int j = 0; j < b; ++j) {
            if (part == 2)
                // Data fields start where they stand in the base layouts.
                item.appendChild(item.child(basePositions.at(j)).cloneNode(true));
            else
                item.appendChild(emptyLayoutNode(document, part == 0 ? QStringLiteral("LAYF") : QStringLiteral("LAYG")));
        }
    });
    document.SetModified(true);
    return true;
}

bool RenameLayoutSet(CertificateDocument& document, int position, const QString& name)
{
    const int b = BaseLayoutCount(document);
    if (!isSetPosition(document, position, b))
        return false;
    // With b = 3, position 7 gives 6, so the names at 6, 7 and 8 change together.
    const int first = position / b * b;
    for (int j = 0; j < b; ++j) {
        xml::XmlNode layl = document.LayoutList().child(first + j);
        // Entering the name a layout already has does not mark the document modified; the function
        // still returns true.
        if (layl.text() != name) {
            layl.setText(name);
            document.SetModified(true);
        }
    }
    return true;
}

bool DeleteLayoutSet(CertificateDocument& document, int position)
{
    const int b = BaseLayoutCount(document);
    if (!isSetPosition(document, position, b))
        return false;
    const int first = position / b * b;
    xml::XmlNode list = document.LayoutList();
    // Each removal moves the next layout down to index first, so the index must not advance. For
    // first = 6 and b = 3, child 6 is removed three times.
    for (int j = 0; j < b; ++j)
        list.removeChild(list.child(first));
    // The items lose the same positions as the list; otherwise later sets would read the nodes of
    // the deleted one.
    forEachItem(document, [&](int, xml::XmlNode item) {
        for (int j = 0; j < b; ++j)
            item.removeChild(item.child(first));
    });
    document.SetModified(true);
    return true;
}

namespace {

// Joins the fields of all pages into one list, page by page. Export writes in this order and
// import reads in it, so a field's index is its only link between file and template.
QList<xml::XmlNode> allFields(const CertificateDocument& document, int part)
{
    QList<xml::XmlNode> fields;
    for (int p = 0; p < document.PageCount(); ++p)
        for (const xml::XmlNode& f : document.Page(p).child(part).childElements())
            fields << f;
    return fields;
}

} // namespace

bool BuildLayoutSetFile(const CertificateDocument& document, int position, xml::XmlDocument& file)
{
    const int b = BaseLayoutCount(document);
    if (!isSetPosition(document, position, b))
        return false;
    const int first = position / b * b;
    if (!file.loadXml(QStringLiteral("<XML><DOCUMENT type=\"\" lname=\"\"/></XML>")))
        return false;
    xml::XmlNode root = file.documentElement().child(0);
    // Attributes are addressed by index, so type must stay before lname in the literal above.
    // ImportLayoutSet compares the first with its own document and takes the second as the set's
    // name.
    root.setAttributeValue(0, document.DocumentNode().attributeValue(0));
    root.setAttributeValue(1, document.LayoutList().child(first).text());
    const QList<xml::XmlNode> fixed = allFields(document, 0);
    const QList<xml::XmlNode> data = allFields(document, 2);
    for (int j = 0; j < b; ++j) {
        xml::XmlNode laye = root.appendChild(ClonePrototype(file, QStringLiteral("LAYE")));
        xml::XmlNode perm = laye.selectSingleNode(QStringLiteral("PERM"));
        xml::XmlNode var = laye.selectSingleNode(QStringLiteral("VAR"));
        // The nodes belong to the template's document, so importNode makes deep copies for the
        // file and the template stays unchanged.
        for (const xml::XmlNode& f : fixed)
            perm.appendChild(file.importNode(f.child(first + j), true));
        for (const xml::XmlNode& f : data)
            var.appendChild(file.importNode(f.child(first + j), true));
    }
    return true;
}

bool ExportLayoutSet(const CertificateDocument& document, int position, const QString& path)
{
    xml::XmlDocument file;
    return BuildLayoutSetFile(document, position, file) && SaveDocumentFile(file, path);
}

// Copies the first two children of the root, then drops pictures from the copy alone; the open
// document is only read.
bool BuildTemplateFile(const CertificateDocument& document, xml::XmlDocument& file)
{
    const int b = BaseLayoutCount(document);
    if (!file.loadXml(QStringLiteral("<XML></XML>")))
        return false;
    xml::XmlNode root = file.documentElement();
    const xml::XmlNode source = document.dom().documentElement();
    for (int i : {0, 1})
        if (!source.child(i).isNull())
            root.appendChild(file.importNode(source.child(i), true));
    for (const xml::XmlNode& page : root.selectNodes(QStringLiteral("DOCUMENT/PAGES/PAGE"))) {
        xml::XmlNode graphics = page.child(1);
        const xml::XmlNodeList graphs = graphics.childElements();
        for (qsizetype g = graphs.size() - 1; g >= 0; --g) {
            bool shown = false;
            // The first b children of a GRAPH are its base layouts' nodes. With b = 3, a picture
            // visible only at position 4 is removed, and one visible at 1 and 4 stays.
            for (int j = 0; j < b && !shown; ++j)
                shown = graphs.at(g).child(j).attribute(QStringLiteral("vis")) == QLatin1String("1");
            if (!shown)
                graphics.removeChild(graphs.at(g));
        }
    }
    return true;
}

bool ExportTemplate(const CertificateDocument& document, const QString& path)
{
    xml::XmlDocument file;
    return BuildTemplateFile(document, file) && SaveDocumentFile(file, path);
}

// Works in two phases: load, validate and compare everything first, then append. All refusals come
// before the first change, so there is nothing to undo.
bool ImportLayoutSet(CertificateDocument& document, const QString& path)
{
    xml::XmlDocument file;
    QString refusal;
    if (!LoadDocumentFile(file, path, &refusal)) {
        ShowError(WithReason(kImportNotPossible, refusal));
        return false;
    }
    if (!ValidateAgainstDtd(file, DtdKind::LayoutSet, false))
        return false;
    const xml::XmlNodeList bases = baseLayouts(document);
    const int b = int(bases.size());
    const xml::XmlNode root = file.documentElement().child(0);
    const xml::XmlNodeList layes = root.childElements();
    const QList<xml::XmlNode> fixed = allFields(document, 0);
    const QList<xml::XmlNode> data = allFields(document, 2);
    // The counts must match because nodes are paired by index alone: b LAYE nodes, and in each as
    // many PERM and VAR children as the template has fixed and data fields over all pages.
    bool fits = b > 0 && root.attributeValue(0) == document.DocumentNode().attributeValue(0) && layes.size() == b;
    for (const xml::XmlNode& laye : layes)
        fits = fits && laye.child(0).childElements().size() == fixed.size()
            && laye.child(2).childElements().size() == data.size();
    if (!fits) {
        ShowError(kImportNotPossible);
        return false;
    }
    xml::XmlNode list = document.LayoutList();
    // The division relies on the check above, which has refused b = 0.
    const int k = int(list.childElements().size()) / b;
    const QString name = root.attributeValue(1);
    // Each pass adds one complete layout: its LAYL, then one node for every fixed text, picture
    // and data field.
    for (int j = 0; j < b; ++j) {
        xml::XmlNode layl = list.appendChild(ClonePrototype(document.dom(), QStringLiteral("LAYL")));
        layl.setAttribute(QStringLiteral("id"), QString::number(k) + bases.at(j).attribute(QStringLiteral("id")));
        layl.setText(name);
        const xml::XmlNodeList perm = layes.at(j).child(0).childElements();
        const xml::XmlNodeList var = layes.at(j).child(2).childElements();
        // The temporary XmlNode is a handle to the same node, not a copy of it; it allows
        // appending through the const list.
        for (qsizetype m = 0; m < fixed.size(); ++m)
            xml::XmlNode(fixed.at(m)).appendChild(document.dom().importNode(perm.at(m), true));
        // Pictures are not taken from the file, so each existing GRAPH gets a hidden node for the
        // new layout.
        for (int p = 0; p < document.PageCount(); ++p)
            for (xml::XmlNode graph : document.Page(p).child(1).childElements())
                graph.appendChild(emptyLayoutNode(document, QStringLiteral("LAYG")));
        for (qsizetype m = 0; m < data.size(); ++m)
            xml::XmlNode(data.at(m)).appendChild(document.dom().importNode(var.at(m), true));
    }
    document.SetModified(true);
    return true;
}

int BackgroundIndex(const CertificateDocument& document, int layout, int page)
{
    if (page < 0 || page >= document.PageCount())
        return -1;
    const xml::XmlNodeList graphs = document.Page(page).child(1).childElements();
    // Searching from the end finds the last visible picture: if the layout shows graphs 0 and 2,
    // the result is 2.
    for (qsizetype g = graphs.size() - 1; g >= 0; --g)
        if (graphs.at(g).child(layout).attribute(QStringLiteral("vis")) == QLatin1String("1"))
            return int(g);
    return -1;
}

void SetBackground(CertificateDocument& document, int layout, int page, const QString& path, const QString& width,
                   const QString& height)
{
    xml::XmlNode graphics = document.Page(page).child(1);
    const int e = BackgroundIndex(document, layout, page);
    xml::XmlNode graph;
    if (e < 0) {
        graph = graphics.appendChild(ClonePrototype(document.dom(), QStringLiteral("GRAPH")));
        graph.setAttribute(QStringLiteral("type"), QStringLiteral("0"));
        // A new GRAPH needs a node for every layout, not just the shown one, because
        // graph.child(layout) is read by position.
        for (int j = 0; j < document.LayoutCount(); ++j) {
            xml::XmlNode layg = graph.appendChild(emptyLayoutNode(document, QStringLiteral("LAYG")));
            if (j == layout) {
                layg.setAttribute(QStringLiteral("vis"), QStringLiteral("1"));
                layg.setAttribute(QStringLiteral("l"), QStringLiteral("0"));
                layg.setAttribute(QStringLiteral("t"), QStringLiteral("0"));
            }
        }
    } else {
        // An existing background keeps its LAYG position and visibility; only the content and this
        // layout's size are replaced.
        graph = graphics.childElements().at(e);
    }
    graph.setAttribute(QStringLiteral("content"), path);
    xml::XmlNode layg = graph.child(layout);
    layg.setAttribute(QStringLiteral("w"), width);
    layg.setAttribute(QStringLiteral("h"), height);
    document.SetModified(true);
}

bool RemoveBackground(CertificateDocument& document, int layout, int page)
{
    const int e = BackgroundIndex(document, layout, page);
    if (e < 0)
        return false;
    xml::XmlNode graphics = document.Page(page).child(1);
    xml::XmlNode graph = graphics.childElements().at(e);
    // Looks for another layout that has the picture visible. If layouts 3 and 4 show it, removing
    // it from 3 sets vis to 0 there; a later removal from 4 finds no other and deletes the GRAPH.
    bool elsewhere = false;
    for (int j = 0; j < graph.childCount() && !elsewhere; ++j)
        elsewhere = j != layout && graph.child(j).attribute(QStringLiteral("vis")) == QLatin1String("1");
    if (elsewhere)
        graph.child(layout).setAttribute(QStringLiteral("vis"), QStringLiteral("0"));
    else
        graphics.removeChild(graph);
    document.SetModified(true);
    return true;
}

// Works on a copy, since replace changes the string in place. "A/B:C" becomes "A-B-C"; other
// characters stay as they are.
QString SanitizeFileName(const QString& name)
{
    QString text = name;
    return text.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('\\'), QLatin1Char('-')).replace(QLatin1Char(':'), QLatin1Char('-'));
}

} // namespace templates
