// The tree of an XmlDocument: its life, its detached nodes, its root, new nodes, XPath
// from the document, the document type it may drop, and its bytes as they are saved.
// Reading a text into it is the load's (XmlLoad.cpp).
#include "platform/xml/XmlDocument.h"

#include "platform/files/WholeFile.h"
#include "platform/xml/XmlInternal.h"

#include <atomic>

#include <libxml/entities.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <unordered_set>
#include <vector>

namespace xml {

struct DetachedNodes {
    std::unordered_set<xmlNodePtr> nodes;
};

using namespace detail;

XmlDocument::XmlDocument() : detached_(std::make_unique<DetachedNodes>())
{
    ensureDoc();
    touch();
}

void XmlDocument::touch()
{
    static std::atomic<quint64> last{0};
    revision_ = ++last;
}

XmlDocument::~XmlDocument()
{
    freeAll();
}

XmlDocument::XmlDocument(XmlDocument&& other) noexcept
    : doc_(other.doc_)
    , detached_(std::move(other.detached_))
    , error_(std::move(other.error_))
    , entityUse_(std::move(other.entityUse_))
{
    other.doc_ = nullptr;
    if (doc_)
        doc_->_private = this;
    touch();
    other.touch();
}

XmlDocument& XmlDocument::operator=(XmlDocument&& other) noexcept
{
    if (this != &other) {
        freeAll();
        doc_ = other.doc_;
        detached_ = std::move(other.detached_);
        error_ = std::move(other.error_);
        entityUse_ = std::move(other.entityUse_);
        other.doc_ = nullptr;
        if (doc_)
            doc_->_private = this;
        touch();
        other.touch();
    }
    return *this;
}

void XmlDocument::ensureDoc()
{
    if (!detached_)
        detached_ = std::make_unique<DetachedNodes>();
    if (doc_)
        return;
    ensureSafeParsing();
    doc_ = xmlNewDoc(BAD_CAST "1.0");
    if (doc_)
        doc_->_private = this;
}

void XmlDocument::freeAll()
{
    touch();
    if (detached_) {
        // Decide first, free afterwards: freeing one subtree may free another listed node.
        std::vector<xmlNodePtr> roots;
        for (xmlNodePtr n : detached_->nodes)
            if (n->parent == nullptr && n->doc == doc_)
                roots.push_back(n);
        detached_->nodes.clear();
        for (xmlNodePtr n : roots)
            xmlFreeNode(n); // names may live in the document's dictionary: before the document
    }
    if (doc_) {
        xmlFreeDoc(doc_);
        doc_ = nullptr;
    }
}

void XmlDocument::adoptDetached(_xmlNode* node)
{
    if (!node)
        return;
    if (!detached_)
        detached_ = std::make_unique<DetachedNodes>();
    detached_->nodes.insert(node);
}

void XmlDocument::forgetDetached(_xmlNode* node)
{
    if (detached_)
        detached_->nodes.erase(node);
}

namespace {

bool refersToEntities(xmlNodePtr node)
{
    for (xmlNodePtr n = node; n; n = n->next) {
        if (n->type == XML_ENTITY_REF_NODE)
            return true;
        if (n->type == XML_ELEMENT_NODE) {
            for (xmlAttrPtr a = n->properties; a; a = a->next)
                if (refersToEntities(a->children))
                    return true;
            if (refersToEntities(n->children))
                return true;
        }
    }
    return false;
}

} // namespace

bool XmlDocument::dropDocumentType()
{
    if (!doc_ || (!doc_->intSubset && !doc_->extSubset))
        return true;
    if (refersToEntities(doc_->children)) {
        error_ = entityUse_;
        if (error_.ok) {
            error_.ok = false;
            error_.reason
                = QStringLiteral("Plik odwołuje się do encji zadeklarowanej w jego deklaracji typu dokumentu.");
        }
        return false;
    }
    xmlDtdPtr external = doc_->extSubset;
    xmlDtdPtr internal = doc_->intSubset;
    for (xmlDtdPtr dtd : {external != internal ? external : nullptr, internal}) {
        if (!dtd)
            continue;
        xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(dtd));
        xmlFreeDtd(dtd);
    }
    doc_->intSubset = doc_->extSubset = nullptr;
    return true;
}

namespace detail {

QByteArray serializeNode(xmlDocPtr doc, xmlNodePtr node)
{
    if (!node)
        return {};
    // Without a declared encoding libxml2 writes every non-ASCII character of an attribute
    // as a character reference; the markup is UTF-8 here, so it may say so while writing.
    static xmlChar utf8Name[] = "UTF-8";
    xmlChar* savedEncoding = doc ? const_cast<xmlChar*>(doc->encoding) : nullptr;
    if (doc && !doc->encoding)
        doc->encoding = utf8Name;
    xmlOutputBufferPtr out = xmlAllocOutputBuffer(nullptr);
    QByteArray result;
    if (out) {
        xmlNodeDumpOutput(out, doc, node, 0, 0, "UTF-8");
        xmlOutputBufferFlush(out);
        result = QByteArray(reinterpret_cast<const char*>(xmlOutputBufferGetContent(out)),
                            qsizetype(xmlOutputBufferGetSize(out)));
        xmlOutputBufferClose(out);
    }
    if (doc && doc->encoding == utf8Name)
        doc->encoding = savedEncoding;
    return result;
}

} // namespace detail

QByteArray XmlDocument::toBytes() const
{
    if (!doc_)
        return {};
    const char* encoding = doc_->encoding ? reinterpret_cast<const char*>(doc_->encoding) : "UTF-8";
    xmlChar* mem = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(doc_, &mem, &size, encoding, 0);
    QByteArray result;
    if (mem) {
        result = QByteArray(reinterpret_cast<const char*>(mem), size);
        xmlFree(mem);
    }
    return result;
}

bool XmlDocument::save(const QString& path) const
{
    const QByteArray bytes = toBytes();
    if (bytes.isEmpty())
        return false;
    return files::writeWhole(path, bytes);
}

bool XmlDocument::isEmpty() const
{
    return !doc_ || !xmlDocGetRootElement(doc_);
}

XmlNode XmlDocument::documentElement() const
{
    return XmlNode(doc_ ? xmlDocGetRootElement(doc_) : nullptr);
}

void XmlDocument::setDocumentElement(const XmlNode& element)
{
    ensureDoc();
    xmlNodePtr node = element.raw();
    if (!doc_ || !node || node->type != XML_ELEMENT_NODE)
        return;
    if (node->doc != doc_) {
        node = xmlDocCopyNode(node, doc_, 1);
        if (!node)
            return;
    } else if (node == xmlDocGetRootElement(doc_)) {
        return;
    } else {
        xmlUnlinkNode(node);
    }
    forgetDetached(node);
    touch();
    xmlNodePtr old = xmlDocSetRootElement(doc_, node);
    if (old)
        adoptDetached(old);
}

XmlNode XmlDocument::createElement(const QString& name)
{
    ensureDoc();
    const QByteArray n = name.toUtf8();
    if (!doc_ || xmlValidateName(asXml(n), 0) != 0)
        return {};
    xmlNodePtr node = xmlNewDocNode(doc_, nullptr, asXml(n), nullptr);
    adoptDetached(node);
    return XmlNode(node);
}

XmlNode XmlDocument::createTextNode(const QString& text)
{
    ensureDoc();
    if (!doc_)
        return {};
    xmlNodePtr node = xmlNewDocText(doc_, asXml(text.toUtf8()));
    adoptDetached(node);
    return XmlNode(node);
}

XmlNode XmlDocument::importNode(const XmlNode& node, bool deep)
{
    ensureDoc();
    xmlNodePtr source = node.raw();
    if (!doc_ || !source || source->type == XML_DOCUMENT_NODE || source->type == XML_NAMESPACE_DECL)
        return {};
    xmlNodePtr copy = xmlDocCopyNode(source, doc_, deep ? 1 : 2);
    adoptDetached(copy);
    return XmlNode(copy);
}

XmlNodeList XmlDocument::selectNodes(const QString& xpath) const
{
    return XmlNode(reinterpret_cast<xmlNodePtr>(doc_)).selectNodes(xpath);
}

XmlNode XmlDocument::selectSingleNode(const QString& xpath) const
{
    return XmlNode(reinterpret_cast<xmlNodePtr>(doc_)).selectSingleNode(xpath);
}

QString XmlDocument::declaredEncoding() const
{
    return doc_ ? fromXml(doc_->encoding) : QString();
}

void XmlDocument::setDeclaredEncoding(const QString& encoding)
{
    ensureDoc();
    if (!doc_)
        return;
    if (doc_->encoding)
        xmlFree(const_cast<xmlChar*>(doc_->encoding));
    doc_->encoding = encoding.isEmpty() ? nullptr : xmlStrdup(asXml(encoding.toUtf8()));
}

void XmlDocument::clear()
{
    freeAll();
    error_ = XmlParseError{};
    entityUse_ = XmlParseError{};
    ensureDoc();
}

QString escapeText(const QString& text)
{
    return takeXml(xmlEncodeSpecialChars(nullptr, asXml(text.toUtf8())));
}

} // namespace xml
