#include "templates/LayoutSets.h"

#include "certificate/CertificateDocument.h"
#include "core/QN_Uzytkowe.h"
#include "core/storage/XMLStale.h"
#include "platform/xml/XmlDocument.h"

namespace templates {

namespace {

xml::XmlNodeList baseLayouts(const CertificateDocument& document)
{
    return document.DocumentNode().selectNodes(QStringLiteral("LAYOUTLIST/LAYL[@id < 10]"));
}

// Every PERMANENT field, GRAPH and VARIABLE field of every page, in that order per page.
template <typename F>
void forEachItem(const CertificateDocument& document, F&& f)
{
    for (int p = 0; p < document.PageCount(); ++p) {
        const xml::XmlNode page = document.Page(p);
        for (int part : {0, 1, 2})
            for (const xml::XmlNode& item : page.child(part).childElements())
                f(part, item);
    }
}

xml::XmlNode emptyLayoutNode(CertificateDocument& document, const QString& name)
{
    xml::XmlNode node = ClonePrototype(document.dom(), name);
    node.setAttribute(QStringLiteral("vis"), QStringLiteral("0"));
    return node;
}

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
    const int k = int(list.childElements().size()) / b;
    QList<int> basePositions;
    for (const xml::XmlNode& base : bases) {
        basePositions << NodeSiblingIndex(base);
        xml::XmlNode layl = list.appendChild(ClonePrototype(document.dom(), QStringLiteral("LAYL")));
        layl.setAttribute(QStringLiteral("id"), QString::number(k) + base.attribute(QStringLiteral("id")));
        layl.setText(name);
    }
    forEachItem(document, [&](int part, xml::XmlNode item) {
        for (int j = 0; j < b; ++j) {
            if (part == 2)
                // Data fields start where they stand in the base layouts.
                item.appendChild(item.child(basePositions.at(j)).cloneNode(true));
            else
                item.appendChild(emptyLayoutNode(document, part == 0 ? QStringLiteral("LAYF") : QStringLiteral("LAYG")));
        }
    });
    return true;
}

bool RenameLayoutSet(CertificateDocument& document, int position, const QString& name)
{
    const int b = BaseLayoutCount(document);
    if (!isSetPosition(document, position, b))
        return false;
    const int first = position / b * b;
    for (int j = 0; j < b; ++j)
        document.LayoutList().child(first + j).setText(name);
    return true;
}

bool DeleteLayoutSet(CertificateDocument& document, int position)
{
    const int b = BaseLayoutCount(document);
    if (!isSetPosition(document, position, b))
        return false;
    const int first = position / b * b;
    xml::XmlNode list = document.LayoutList();
    for (int j = 0; j < b; ++j)
        list.removeChild(list.child(first));
    forEachItem(document, [&](int, xml::XmlNode item) {
        for (int j = 0; j < b; ++j)
            item.removeChild(item.child(first));
    });
    return true;
}

} // namespace templates
