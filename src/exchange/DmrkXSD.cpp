#include "exchange/DmrkXSD.h"

#include <libxml/tree.h>

#include <QFile>

#include <cstring>
#include <stdexcept>

namespace {

using Factory = std::unique_ptr<TXMLNode> (*)(SouDocument*, xmlNodePtr);

template <class T>
std::unique_ptr<TXMLNode> make(SouDocument* document, xmlNodePtr element)
{
    return std::make_unique<T>(document, element);
}

// Every element name of the schema is bound to one type wherever it stands.
struct Binding {
    const char* name;
    Factory factory;
};
const Binding kBindings[] = {
    {"DANE", make<TXMLDANE>},
    {"ZRODLO_DANYCH", make<TXMLZRODLO_DANYCH>},
    {"UCZEN", make<TXMLUCZEN>},
    {"ADRES_U", make<TXMLT_ADRES>},
    {"ADRES_O", make<TXMLT_ADRES>},
    {"ADRES_S", make<TXMLT_ADRES>},
    {"ADRES_OB", make<TXMLT_ADRES>},
    {"ADRES_DO", make<TXMLT_ADRES>},
    {"SRODOWISKO", make<TXMLSRODOWISKO>},
    {"OPIEKUN", make<TXMLOPIEKUN>},
    {"SZKOLA", make<TXMLSZKOLA>},
    {"OBWOD", make<TXMLOBWOD>},
    {"SZKOLA_DO", make<TXMLSZKOLA_DO>},
    {"MIEJSCE", make<TXMLT_MIEJSCE>},
    {"MIEJSCE_DO", make<TXMLT_MIEJSCE>},
    {"ARKUSZ_OCEN", make<TXMLARKUSZ_OCEN>},
    {"OCENA", make<TXMLOCENA>},
    {"EGZAMIN_ZEWN", make<TXMLEGZAMIN_ZEWN>},
    {"OSIAGNIECIE", make<TXMLOSIAGNIECIE>},
    {"ORZECZENIE", make<TXMLORZECZENIE>},
    {"EXTENDEDPROPERTIES", make<TXMLDICTIONARY>},
    {"ITEM", make<TXMLITEMTYPE>},
};

Factory factoryFor(const xmlNode* element)
{
    // A namespaced element is not one of the schema's, whatever its local name.
    if (element->ns == nullptr) {
        const char* name = reinterpret_cast<const char*>(element->name);
        for (const Binding& b : kBindings)
            if (std::strcmp(b.name, name) == 0)
                return b.factory;
    }
    return make<TXMLNode>;
}

bool isElementNamed(const xmlNode* n, const char* name)
{
    return n->type == XML_ELEMENT_NODE && n->ns == nullptr
           && std::strcmp(reinterpret_cast<const char*>(n->name), name) == 0;
}

const xmlChar* asXml(const char* s)
{
    return reinterpret_cast<const xmlChar*>(s);
}

// XML 1.0 cannot carry these characters in any form; they would make the file unreadable.
QString withoutUnwritable(const QString& value)
{
    auto writable = [](char32_t c) {
        return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
               || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
    };
    // Looked at in place first: nearly every value is clean, and no copy is made of it.
    // Anything unusual (a control, a surrogate, a non-character) takes the careful way.
    bool plain = true;
    for (QChar q : value) {
        const char16_t u = q.unicode();
        if ((u < 0x20 && u != 0x9 && u != 0xA && u != 0xD) || (u >= 0xD800 && u <= 0xDFFF) || u >= 0xFFFE) {
            plain = false;
            break;
        }
    }
    if (plain)
        return value;
    bool clean = true;
    for (char32_t c : value.toUcs4())
        if (!writable(c)) {
            clean = false;
            break;
        }
    if (clean)
        return value;
    QString result;
    result.reserve(value.size());
    for (char32_t c : value.toUcs4())
        if (writable(c))
            result.append(QString::fromUcs4(&c, 1));
    return result;
}

} // namespace

// --- SouDocument -------------------------------------------------------------------------

SouDocument::SouDocument() = default;

SouDocument::~SouDocument()
{
    nodes_.clear();
}

TXMLNode* SouDocument::NodeFor(_xmlNode* element)
{
    if (!element || element->type != XML_ELEMENT_NODE)
        return nullptr;
    auto it = nodes_.find(element);
    if (it != nodes_.end())
        return it->second.get();
    auto node = factoryFor(element)(this, element);
    TXMLNode* result = node.get();
    nodes_.emplace(element, std::move(node));
    return result;
}

quint64 SouDocument::ChildListVersion(const _xmlNode* element) const
{
    auto it = versions_.find(element);
    return it == versions_.end() ? 0 : it->second;
}

void SouDocument::ChildListChanged(const _xmlNode* element)
{
    ++versions_[element];
}

// --- TXMLNode ----------------------------------------------------------------------------

QString TXMLNode::NodeName() const
{
    return DOMNode().nodeName();
}

TXMLNode* TXMLNode::ParentNode() const
{
    xmlNodePtr parent = element_->parent;
    return parent && parent->type == XML_ELEMENT_NODE ? document_->NodeFor(parent) : nullptr;
}

QString TXMLNode::GetAttribute(const char* name)
{
    xmlAttrPtr attr = xmlHasNsProp(element_, asXml(name), nullptr);
    if (!attr) {
        xmlNewNsProp(element_, nullptr, asXml(name), asXml(""));
        return QString();
    }
    // The one text node a value usually is, read in place instead of through a copy.
    const xmlNode* only = attr->children;
    if (only && !only->next && only->type == XML_TEXT_NODE)
        return QString::fromUtf8(reinterpret_cast<const char*>(only->content));
    xmlChar* value = xmlNodeListGetString(element_->doc, attr->children, 1);
    QString result = value ? QString::fromUtf8(reinterpret_cast<const char*>(value)) : QString();
    xmlFree(value);
    return result;
}

void TXMLNode::SetAttribute(const char* name, const QString& value)
{
    // Taken literally: xmlSetNsProp makes a text node of the value, no references parsed.
    const QByteArray utf8 = withoutUnwritable(value).toUtf8();
    xmlSetNsProp(element_, nullptr, asXml(name), reinterpret_cast<const xmlChar*>(utf8.constData()));
}

bool TXMLNode::HasAttribute(const char* name) const
{
    return xmlHasNsProp(element_, asXml(name), nullptr) != nullptr;
}

int TXMLNode::ChildCount() const
{
    return DOMNode().childCount();
}

TXMLNode* TXMLNode::ChildNode(int index)
{
    if (index < 0)
        return nullptr;
    xmlNodePtr c = element_->children;
    for (int i = 0; c && i < index; ++i)
        c = c->next;
    return c ? document_->NodeFor(c) : nullptr;
}

TXMLNode* TXMLNode::ChildNode(const QString& name)
{
    const QByteArray n = name.toUtf8();
    xmlNodePtr found = findFirst(n.constData());
    return document_->NodeFor(found ? found : append(n.constData()));
}

TXMLNode* TXMLNode::FindChild(const QString& name)
{
    const QByteArray n = name.toUtf8();
    xmlNodePtr found = findFirst(n.constData());
    return found ? document_->NodeFor(found) : nullptr;
}

TXMLNode* TXMLNode::AppendChild(const xml::XmlNode& node)
{
    // A node of this document moves: the list it leaves changes too.
    xmlNodePtr oldParent = node.raw() && node.raw()->doc == element_->doc ? node.raw()->parent : nullptr;
    const xml::XmlNode added = DOMNode().appendChild(node);
    if (added.isNull())
        return nullptr;
    document_->ChildListChanged(element_);
    if (oldParent)
        document_->ChildListChanged(oldParent);
    return document_->NodeFor(added.raw());
}

void TXMLNode::RemoveChild(TXMLNode* child)
{
    if (!child || child->element_->parent != element_)
        return;
    DOMNode().removeChild(child->DOMNode());
    document_->ChildListChanged(element_);
}

xml::XmlNode TXMLNode::CloneNode(bool deep) const
{
    return DOMNode().cloneNode(deep);
}

template <class T>
T* TXMLNode::single(const char* name)
{
    xmlNodePtr found = findFirst(name);
    return static_cast<T*>(document_->NodeFor(found ? found : append(name)));
}

bool TXMLNode::has(const char* name) const
{
    return findFirst(name) != nullptr;
}

_xmlNode* TXMLNode::findFirst(const char* name) const
{
    for (xmlNodePtr c = element_->children; c; c = c->next)
        if (isElementNamed(c, name))
            return c;
    return nullptr;
}

_xmlNode* TXMLNode::append(const char* name)
{
    xmlNodePtr created = xmlNewDocNode(element_->doc, nullptr, asXml(name), nullptr);
    if (!created || !xmlAddChild(element_, created))
        throw std::bad_alloc();
    document_->ChildListChanged(element_);
    return created;
}

// Explicit instantiations for the single-child getters of the header.
template TXMLZRODLO_DANYCH* TXMLNode::single<TXMLZRODLO_DANYCH>(const char*);
template TXMLSRODOWISKO* TXMLNode::single<TXMLSRODOWISKO>(const char*);
template TXMLSZKOLA* TXMLNode::single<TXMLSZKOLA>(const char*);
template TXMLOBWOD* TXMLNode::single<TXMLOBWOD>(const char*);
template TXMLT_ADRES* TXMLNode::single<TXMLT_ADRES>(const char*);
template TXMLT_MIEJSCE* TXMLNode::single<TXMLT_MIEJSCE>(const char*);
template TXMLARKUSZ_OCEN* TXMLNode::single<TXMLARKUSZ_OCEN>(const char*);
template TXMLDICTIONARY* TXMLNode::single<TXMLDICTIONARY>(const char*);

// --- TXMLNodeCollection ------------------------------------------------------------------

const std::vector<_xmlNode*>& TXMLNodeCollection::items() const
{
    SouDocument* doc = owner_->document_;
    const quint64 version = doc->ChildListVersion(owner_->element_);
    if (version != version_) {
        items_.clear();
        for (xmlNodePtr c = owner_->element_->children; c; c = c->next)
            if (isElementNamed(c, itemName_))
                items_.push_back(c);
        version_ = version;
    }
    return items_;
}

int TXMLNodeCollection::Count() const
{
    return int(items().size());
}

TXMLNode* TXMLNodeCollection::Node(int index) const
{
    const auto& list = items();
    if (index < 0 || size_t(index) >= list.size())
        throw std::out_of_range("SOU list index out of bounds (" + std::to_string(index) + ")");
    return owner_->document_->NodeFor(list[size_t(index)]);
}

void TXMLNodeCollection::Clear()
{
    const std::vector<_xmlNode*> list = items();
    for (xmlNodePtr n : list)
        owner_->DOMNode().removeChild(xml::XmlNode(n));
    owner_->document_->ChildListChanged(owner_->element_);
}

void TXMLNodeCollection::Delete(int index)
{
    const auto& list = items();
    if (index < 0 || size_t(index) >= list.size())
        return;
    owner_->DOMNode().removeChild(xml::XmlNode(list[size_t(index)]));
    owner_->document_->ChildListChanged(owner_->element_);
}

int TXMLNodeCollection::Remove(TXMLNode* item)
{
    if (!item)
        return -1;
    const auto& list = items();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == item->element_) {
            Delete(int(i));
            return int(i);
        }
    return -1;
}

TXMLNode* TXMLNodeCollection::addNode()
{
    // Keep the item list when it is current: a new item appended last is also the last item.
    SouDocument* doc = owner_->document_;
    const bool current = doc->ChildListVersion(owner_->element_) == version_;
    xmlNodePtr created = owner_->append(itemName_);
    if (current) {
        items_.push_back(created);
        version_ = doc->ChildListVersion(owner_->element_);
    }
    return doc->NodeFor(created);
}

TXMLNode* TXMLNodeCollection::insertNode(int index)
{
    xmlNodePtr before = nullptr;
    if (index >= 0) {
        before = owner_->element_->children;
        for (int i = 0; before && i < index; ++i)
            before = before->next;
    }
    if (!before)
        return addNode();
    xmlNodePtr created = xmlNewDocNode(owner_->element_->doc, nullptr, asXml(itemName_), nullptr);
    if (!created || !xmlAddPrevSibling(before, created))
        throw std::bad_alloc();
    owner_->document_->ChildListChanged(owner_->element_);
    return owner_->document_->NodeFor(created);
}

// --- Documents ---------------------------------------------------------------------------

namespace {

IXMLDANE rootOf(std::shared_ptr<SouDocument> document)
{
    xmlNodePtr root = document->DOM().documentElement().raw();
    auto* dane = dynamic_cast<TXMLDANE*>(document->NodeFor(root));
    if (!dane)
        return {};
    // The root shares the document's ownership: holding it keeps every node alive.
    return IXMLDANE(std::move(document), dane);
}

} // namespace

IXMLDANE NewDANE()
{
    auto document = std::make_shared<SouDocument>();
    document->DOM().setDocumentElement(document->DOM().createElement(QStringLiteral("DANE")));
    return rootOf(std::move(document));
}

IXMLDANE BindDANE(xml::XmlDocument&& dom, const QString& fileName)
{
    const xml::XmlNode root = dom.documentElement();
    if (root.isNull() || !isElementNamed(root.raw(), "DANE"))
        return {};
    auto document = std::make_shared<SouDocument>();
    document->DOM() = std::move(dom);
    document->SetFileName(fileName);
    return rootOf(std::move(document));
}

IXMLDANE LoadDANE(const QString& path, QString* reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (reason)
            *reason = QStringLiteral("Nie można odczytać pliku: %1").arg(path);
        return {};
    }
    const QByteArray bytes = file.readAll();
    xml::XmlDocument dom;
    if (!dom.loadXml(bytes)) {
        if (reason)
            *reason = dom.parseError().reason;
        return {};
    }
    IXMLDANE dane = BindDANE(std::move(dom), path);
    if (!dane) {
        if (reason)
            *reason = QStringLiteral("Głównym elementem pliku nie jest DANE.");
        return {};
    }
    dane->OwnerDocument().SetLoadedStamp(SouDocument::StampOf(bytes));
    return dane;
}
