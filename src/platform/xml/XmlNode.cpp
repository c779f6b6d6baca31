/*
 * Gives reading, editing and XPath access to a libxml2 tree through handles that hold only a raw
 * node pointer. Lookups check the node's type and answer with an empty value or null handle where
 * it does not fit. Structural edits share one route: prepareInsert checks, copies or unlinks the
 * node, the owning XmlDocument, found through the libxml2 document's _private, is told of the
 * change by touch, and only then is the node linked. A node taken out is handed to that owner by
 * adoptDetached rather than freed, and forgetDetached takes it back just before it is linked
 * again.
 */
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlInternal.h"

#include <QAnyStringView>
#include <QUtf8StringView>

#include <libxml/tree.h>
#include <libxml/xpath.h>

namespace xml {

using namespace detail;

namespace {

// An attribute is left out although libxml2 gives it children too: those are the text nodes of its
// value, which are reached as a value and not as child nodes.
bool isContainer(const xmlNode* n)
{
    return n && (n->type == XML_ELEMENT_NODE || n->type == XML_DOCUMENT_NODE
                 || n->type == XML_DOCUMENT_FRAG_NODE);
}

// Attributes of an element, as stored (namespace declarations are not attributes here).
xmlAttrPtr attributeAt(const xmlNode* n, int index)
{
    // The type is checked before properties is read, because an attribute or document node is a
    // different struct that only shares its leading fields with xmlNode.
    if (!n || n->type != XML_ELEMENT_NODE || index < 0)
        return nullptr;
    xmlAttrPtr a = n->properties;
    // An index past the end runs the list out: with two attributes and index 2, the second step
    // leaves a null and the loop stops there.
    for (int i = 0; a && i < index; ++i)
        a = a->next;
    return a;
}

QString qualifiedName(const xmlChar* name, const xmlNs* ns)
{
    const QString local = fromXml(name);
    if (ns && ns->prefix)
        return fromXml(ns->prefix) + QLatin1Char(':') + local;
    return local;
}

// Whether the stored UTF-8 name spells text. Names are nearly always plain ASCII, read
// byte by byte; any other character takes the full comparison.
bool spells(const xmlChar* name, QStringView text)
{
    const char* bytes = reinterpret_cast<const char*>(name);
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A zero in the text must leave the fast path: it would equal the terminator of the name,
        // and the loop would then read on past its end.
        if (c == 0 || c >= 0x80)
            return QAnyStringView::equal(text, QUtf8StringView(bytes));
        if (static_cast<unsigned char>(bytes[i]) != c)
            return false;
    }
    // Rejects a name that merely starts with the text: "id" against a stored "idx" stops at 'x',
    // not at the terminator.
    return bytes[i] == '\0';
}

xmlAttrPtr attributeNamed(const xmlNode* n, const QString& name)
{
    if (!n || n->type != XML_ELEMENT_NODE || !n->properties)
        return nullptr;
    // The name is compared with the stored UTF-8 bytes in place: neither it nor any
    // attribute's name is converted or copied, a lookup allocates nothing.
    const QStringView wanted(name);
    // Only the first colon splits the name. For "xlink:href" it is at 5, so the prefix compared is
    // first(5), "xlink", and the local name is sliced(6), "href".
    qsizetype colon = -1;
    for (qsizetype i = 0; i < wanted.size() && colon < 0; ++i)
        if (wanted[i] == QLatin1Char(':'))
            colon = i;
    for (xmlAttrPtr a = n->properties; a; a = a->next) {
        if (a->ns && a->ns->prefix) {
            // Matching is by prefix as written, not by namespace URI, so the same namespace bound
            // to another prefix is not found.
            if (colon >= 0 && spells(a->ns->prefix, wanted.first(colon)) && spells(a->name, wanted.sliced(colon + 1)))
                return a;
        } else if (spells(a->name, wanted)) {
            // An attribute without a namespace prefix is compared with the whole wanted name,
            // colon included. This finds an attribute that setAttribute added as "p:x", since
            // xmlNewProp stores that name undivided.
            return a;
        }
    }
    return nullptr;
}

// The one text a value usually is, read in place instead of through a copy.
const xmlChar* onlyText(const xmlNode* children)
{
    // Null sends the caller to xmlNodeGetContent, which puts the value together: there is no
    // child, more than one, or a single one that is not plain text, such as an entity reference.
    return children && !children->next && children->type == XML_TEXT_NODE ? children->content : nullptr;
}

QString attributeText(xmlAttrPtr a)
{
    if (!a)
        return {};
    if (const xmlChar* text = onlyText(a->children))
        return fromXml(text);
    return takeXml(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a)));
}

// Declared ahead of its definition because touchOwner calls it.
XmlDocument* ownerOf(const xmlNode* n);

// What callers keep of the tree stays good only while the revision stays.
void touchOwner(const xmlNode* n)
{
    if (XmlDocument* owner = ownerOf(n))
        owner->touch();
}

void setAttributeText(xmlAttrPtr a, const QString& value)
{
    touchOwner(reinterpret_cast<xmlNodePtr>(a));
    const QByteArray v = value.toUtf8();
    if (a->parent) {
        xmlSetNsProp(a->parent, a->ns, a->name, asXml(v)); // replaces the value in place
        return;
    }
    // A detached attribute: its content is parsed for references, so escape it first.
    XmlString escaped(xmlEncodeSpecialChars(a->doc, asXml(v)));
    // A value a&b is passed as a&amp;b and stored as a&b again; unescaped, its ampersand would be
    // read as the start of a reference. The attached case above needs no escaping, as xmlSetNsProp
    // takes the value literally.
    xmlNodeSetContent(reinterpret_cast<xmlNodePtr>(a), escaped.get());
}

XmlDocument* ownerOf(const xmlNode* n)
{
    // The cast relies on _private of the libxml2 document holding an XmlDocument pointer or null.
    // It works for the document node too, whose doc field points to itself.
    return n && n->doc ? static_cast<XmlDocument*>(n->doc->_private) : nullptr;
}

// Set on the XPath context so that a bad expression does not reach libxml2's default error output.
void ignoreXPathError(void*, xmlErrorPtr) {}

bool isAncestorOrSelf(const xmlNode* candidate, const xmlNode* node)
{
    for (const xmlNode* n = node; n; n = n->parent)
        if (n == candidate)
            return true;
    return false;
}

} // namespace

NodeType XmlNode::type() const
{
    if (!node_)
        return NodeType::Null;
    switch (node_->type) {
    case XML_ELEMENT_NODE: return NodeType::Element;
    case XML_ATTRIBUTE_NODE: return NodeType::Attribute;
    case XML_TEXT_NODE: return NodeType::Text;
    case XML_CDATA_SECTION_NODE: return NodeType::CData;
    case XML_COMMENT_NODE: return NodeType::Comment;
    case XML_PI_NODE: return NodeType::ProcessingInstruction;
    case XML_DOCUMENT_NODE: return NodeType::Document;
    // Entity references and document fragments, among others, end here, although a fragment does
    // count as a container for the child methods.
    default: return NodeType::Other;
    }
}

QString XmlNode::nodeName() const
{
    if (!node_)
        return {};
    switch (node_->type) {
    case XML_ELEMENT_NODE:
        return qualifiedName(node_->name, node_->ns);
    case XML_ATTRIBUTE_NODE: {
        auto* a = reinterpret_cast<xmlAttrPtr>(node_);
        return qualifiedName(a->name, a->ns);
    }
    case XML_TEXT_NODE: return QStringLiteral("#text");
    case XML_CDATA_SECTION_NODE: return QStringLiteral("#cdata-section");
    case XML_COMMENT_NODE: return QStringLiteral("#comment");
    case XML_DOCUMENT_NODE: return QStringLiteral("#document");
    // For a processing instruction the name is its target.
    default: return fromXml(node_->name);
    }
}

QString XmlNode::text() const
{
    if (!node_ || node_->type == XML_NAMESPACE_DECL)
        return {};
    if (node_->type == XML_ELEMENT_NODE) {
        if (!node_->children)
            return fromXml(reinterpret_cast<const xmlChar*>(""));
        if (const xmlChar* text = onlyText(node_->children))
            return fromXml(text);
    }
    return takeXml(xmlNodeGetContent(node_));
}

void XmlNode::setText(const QString& text)
{
    if (!node_)
        return;
    switch (node_->type) {
    case XML_ELEMENT_NODE: {
        // A value written again and again (a field) keeps its one text node.
        xmlNodePtr only = node_->children;
        // An empty text does not take this path, so that the element ends up with no child instead
        // of an empty text node. This write does not touch the owner, as no node comes or goes.
        if (!text.isEmpty() && only && only == node_->last && only->type == XML_TEXT_NODE) {
            xmlNodeSetContent(only, asXml(text.toUtf8())); // taken literally for text
            break;
        }
        // With mixed content such as x<b/>y all three children are detached, and one new text node
        // takes their place.
        removeAllChildren();
        if (!text.isEmpty())
            xmlAddChild(node_, xmlNewDocText(node_->doc, asXml(text.toUtf8())));
        break;
    }
    case XML_ATTRIBUTE_NODE:
        setAttributeText(reinterpret_cast<xmlAttrPtr>(node_), text);
        break;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        xmlNodeSetContent(node_, asXml(text.toUtf8())); // taken literally for these kinds
        break;
    default:
        break;
    }
}

int XmlNode::attributeCount() const
{
    if (!node_ || node_->type != XML_ELEMENT_NODE)
        return 0;
    int count = 0;
    for (xmlAttrPtr a = node_->properties; a; a = a->next)
        ++count;
    return count;
}

QString XmlNode::attributeName(int index) const
{
    const xmlAttrPtr a = attributeAt(node_, index);
    return a ? qualifiedName(a->name, a->ns) : QString();
}

QString XmlNode::attributeValue(int index) const
{
    return attributeText(attributeAt(node_, index));
}

bool XmlNode::setAttributeValue(int index, const QString& value)
{
    xmlAttrPtr a = attributeAt(node_, index);
    if (!a)
        return false;
    setAttributeText(a, value);
    return true;
}

bool XmlNode::hasAttribute(const QString& name) const
{
    return attributeNamed(node_, name) != nullptr;
}

// A missing attribute gives a default QString, so use hasAttribute to tell it from one whose value
// is empty.
QString XmlNode::attribute(const QString& name) const
{
    return attributeText(attributeNamed(node_, name));
}

void XmlNode::setAttribute(const QString& name, const QString& value)
{
    if (!node_ || node_->type != XML_ELEMENT_NODE)
        return;
    // An existing attribute keeps its place and its namespace; only the value changes.
    if (xmlAttrPtr a = attributeNamed(node_, name)) {
        setAttributeText(a, value);
        return;
    }
    const QByteArray n = name.toUtf8();
    // A name that is not a valid XML name, such as "1a" or one with a space, is dropped silently:
    // the caller gets no sign that nothing was set.
    if (xmlValidateName(asXml(n), 0) != 0)
        return;
    touchOwner(node_);
    xmlNewProp(node_, asXml(n), asXml(value.toUtf8())); // appended after the others
}

void XmlNode::removeAttribute(const QString& name)
{
    xmlAttrPtr a = attributeNamed(node_, name);
    if (!a)
        return;
    touchOwner(node_);
    // Unlinked first, so that the element no longer reaches the attribute when the owner takes it
    // over. Without an owner it is freed, and other handles to it are then invalid.
    xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(a));
    if (XmlDocument* owner = ownerOf(node_))
        owner->adoptDetached(reinterpret_cast<xmlNodePtr>(a));
    else
        xmlFreeProp(a);
}

int XmlNode::childCount() const
{
    if (!isContainer(node_))
        return 0;
    int count = 0;
    for (xmlNodePtr c = node_->children; c; c = c->next)
        ++count;
    return count;
}

// Walks from the first child on each call, so a loop over indexes costs quadratic time; children()
// or nextSibling() makes one pass.
XmlNode XmlNode::child(int index) const
{
    if (!isContainer(node_) || index < 0)
        return {};
    xmlNodePtr c = node_->children;
    for (int i = 0; c && i < index; ++i)
        c = c->next;
    return XmlNode(c);
}

// The list is built before the caller sees it, so nodes may be removed from the tree while going
// through it.
XmlNodeList XmlNode::children() const
{
    XmlNodeList list;
    if (isContainer(node_))
        for (xmlNodePtr c = node_->children; c; c = c->next)
            list.append(XmlNode(c));
    return list;
}

XmlNodeList XmlNode::childElements() const
{
    XmlNodeList list;
    if (isContainer(node_))
        for (xmlNodePtr c = node_->children; c; c = c->next)
            if (c->type == XML_ELEMENT_NODE)
                list.append(XmlNode(c));
    return list;
}

XmlNode XmlNode::firstChild() const
{
    return XmlNode(isContainer(node_) ? node_->children : nullptr);
}

XmlNode XmlNode::lastChild() const
{
    return XmlNode(isContainer(node_) ? node_->last : nullptr);
}

XmlNode XmlNode::nextSibling() const
{
    // Attributes are linked through the same field, so from an attribute this leads to the next
    // attribute of the element.
    return XmlNode(node_ && node_->type != XML_DOCUMENT_NODE ? node_->next : nullptr);
}

XmlNode XmlNode::previousSibling() const
{
    return XmlNode(node_ && node_->type != XML_DOCUMENT_NODE ? node_->prev : nullptr);
}

XmlNode XmlNode::parent() const
{
    return XmlNode(node_ && node_->type != XML_DOCUMENT_NODE ? node_->parent : nullptr);
}

// Makes newChild ready to go under this node: a node of another document is copied in,
// a node in the tree is unlinked (a move). Null when it cannot go there.
static xmlNodePtr prepareInsert(xmlNodePtr parent, xmlNodePtr child)
{
    if (!isContainer(parent) || !child)
        return nullptr;
    switch (child->type) {
    case XML_ELEMENT_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        break;
    default:
        return nullptr;
    }
    // Besides elements this also turns away text and CDATA, which may not stand at the top level
    // of a document.
    if (parent->type == XML_DOCUMENT_NODE && child->type != XML_COMMENT_NODE && child->type != XML_PI_NODE)
        return nullptr; // the root element goes through setDocumentElement
    XmlDocument* owner = ownerOf(parent);
    if (child->doc != parent->doc) {
        // The original stays in its own document, and the caller's handle still means the
        // original; the copy is what gets inserted.
        child = xmlDocCopyNode(child, parent->doc, 1);
        if (!child)
            return nullptr;
        if (owner)
            owner->adoptDetached(child); // until it is linked
        return child;
    }
    // Checked before the unlink below, so a refused move leaves the tree as it was. A copy from
    // another document cannot form such a cycle.
    if (isAncestorOrSelf(child, parent))
        return nullptr; // a node cannot go inside itself
    if (child->parent)
        xmlUnlinkNode(child);
    return child;
}

XmlNode XmlNode::appendChild(const XmlNode& newChild)
{
    // A child already in the tree is unlinked here, so node_->last below is never the child
    // itself: appending the last text node again joins it to the one before it, if that is text.
    xmlNodePtr child = prepareInsert(node_, newChild.raw());
    if (!child)
        return {};
    XmlDocument* owner = ownerOf(node_);
    if (owner)
        owner->touch();
    // libxml2 joins a text node to a text node before it and frees the one inserted;
    // the join is made here instead, so the handle the caller holds stays valid.
    if (child->type == XML_TEXT_NODE && node_->last && node_->last->type == XML_TEXT_NODE) {
        // Last text "ab" and new text "cd" become "abcd" in the existing node. The handle returned
        // is that node, not the one passed in, which is left detached.
        xmlNodeAddContent(node_->last, child->content);
        if (owner)
            owner->adoptDetached(child);
        return XmlNode(node_->last);
    }
    // From here on the tree owns the child, so the owner must give it up before it is linked, or
    // both would hold it.
    if (owner)
        owner->forgetDetached(child);
    return XmlNode(xmlAddChild(node_, child));
}

XmlNode XmlNode::insertBefore(const XmlNode& newChild, const XmlNode& refChild)
{
    xmlNodePtr ref = refChild.raw();
    if (!ref)
        return appendChild(newChild);
    // An attribute's parent is the element as well, so the parent test alone would let one through
    // as a reference node.
    if (!node_ || ref->parent != node_ || ref->type == XML_ATTRIBUTE_NODE)
        return {};
    if (newChild.raw() == ref)
        return newChild;
    xmlNodePtr child = prepareInsert(node_, newChild.raw());
    if (!child)
        return {};
    XmlDocument* owner = ownerOf(node_);
    if (owner)
        owner->touch();
    if (child->type == XML_TEXT_NODE) {
        // As in appendChild: joins with neighbouring text are made here, without freeing.
        if (ref->type == XML_TEXT_NODE) {
            // The new text comes before the reference, so it has to lead: "ab" put before "cd"
            // makes "abcd" in ref.
            XmlString joined(xmlStrdup(child->content));
            // xmlStrcat may move the buffer as it grows, so the wrapper lets go of the old pointer
            // first and then takes the one returned.
            joined.reset(xmlStrcat(joined.release(), ref->content));
            xmlNodeSetContent(ref, joined.get());
            if (owner)
                owner->adoptDetached(child);
            return XmlNode(ref);
        }
        // Read after prepareInsert has unlinked the child, so a text node that already stood right
        // before ref is not joined to itself.
        if (ref->prev && ref->prev->type == XML_TEXT_NODE) {
            xmlNodeAddContent(ref->prev, child->content);
            if (owner)
                owner->adoptDetached(child);
            return XmlNode(ref->prev);
        }
    }
    if (owner)
        owner->forgetDetached(child);
    return XmlNode(xmlAddPrevSibling(ref, child));
}

XmlNode XmlNode::replaceChild(const XmlNode& newChild, const XmlNode& oldChild)
{
    xmlNodePtr old = oldChild.raw();
    if (!node_ || !old || old->parent != node_ || old->type == XML_ATTRIBUTE_NODE)
        return {};
    if (newChild.raw() == old)
        return oldChild;
    // Replacing directly under the document is refused for every kind of node, comments included.
    if (node_->type == XML_DOCUMENT_NODE)
        return {};
    xmlNodePtr child = prepareInsert(node_, newChild.raw());
    if (!child)
        return {};
    XmlDocument* owner = ownerOf(node_);
    if (owner) {
        owner->touch();
        owner->forgetDetached(child);
    }
    // The two nodes swap roles: the child was given up by the owner before this, and the old node
    // is handed over after it. No text is joined here, so a text node can end up beside another.
    xmlReplaceNode(old, child);
    if (owner)
        owner->adoptDetached(old);
    // As in the DOM, the result is the node taken out; a child copied in from another document has
    // to be looked up under the parent.
    return oldChild;
}

XmlNode XmlNode::removeChild(const XmlNode& child)
{
    xmlNodePtr c = child.raw();
    if (!node_ || !c || c->parent != node_ || c->type == XML_ATTRIBUTE_NODE)
        return {};
    touchOwner(node_);
    xmlUnlinkNode(c);
    if (XmlDocument* owner = ownerOf(node_))
        owner->adoptDetached(c);
    // The handle stays usable and can be inserted again, here or elsewhere.
    return child;
}

void XmlNode::removeAllChildren()
{
    if (!isContainer(node_))
        return;
    XmlDocument* owner = ownerOf(node_);
    // A value written over another (text only) leaves the structure as it was.
    for (xmlNodePtr c = node_->children; c && owner; c = c->next)
        if (c->type == XML_ELEMENT_NODE) {
            owner->touch();
            break;
        }
    // Each unlink moves node_->children on to the next node, so taking the first until none is
    // left empties the list.
    while (xmlNodePtr c = node_->children) {
        xmlUnlinkNode(c);
        if (owner)
            owner->adoptDetached(c);
        else
            xmlFreeNode(c);
    }
}

XmlNode XmlNode::cloneNode(bool deep) const
{
    if (!node_ || node_->type == XML_DOCUMENT_NODE || node_->type == XML_NAMESPACE_DECL)
        return {};
    // In libxml2, 1 copies the whole subtree and 2 only the node with its attributes and
    // namespaces, so a shallow clone of an element still has its attributes.
    xmlNodePtr copy = xmlDocCopyNode(node_, node_->doc, deep ? 1 : 2);
    if (XmlDocument* owner = ownerOf(node_))
        owner->adoptDetached(copy);
    return XmlNode(copy);
}

XmlNodeList XmlNode::selectNodes(const QString& xpath) const
{
    XmlNodeList result;
    if (!node_ || (!node_->doc && node_->type != XML_DOCUMENT_NODE))
        return result;
    xmlDocPtr doc = node_->type == XML_DOCUMENT_NODE ? reinterpret_cast<xmlDocPtr>(node_) : node_->doc;
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
    if (!ctx)
        return result;
    // Relative expressions start at this node, while one beginning with / starts at the document,
    // even when this node is detached. No prefixes are registered, so a name such as p:item
    // selects nothing.
    ctx->node = node_;
    ctx->error = ignoreXPathError; // an invalid expression simply selects nothing
    const QByteArray expr = xpath.toUtf8();
    xmlXPathObjectPtr obj = xmlXPathEvalExpression(asXml(expr), ctx);
    // An expression that yields a number, string or boolean, such as count(item), gives an empty
    // list.
    if (obj && obj->type == XPATH_NODESET && obj->nodesetval) {
        const xmlNodeSetPtr set = obj->nodesetval;
        for (int i = 0; i < set->nodeNr; ++i) {
            xmlNodePtr n = set->nodeTab[i];
            if (n && n->type != XML_NAMESPACE_DECL) // namespace nodes are the result's own copies
                result.append(XmlNode(n));
        }
    }
    // Frees the result set but not the tree nodes it points to, so the handles in the list remain
    // good.
    xmlXPathFreeObject(obj);
    xmlXPathFreeContext(ctx);
    return result;
}

XmlNode XmlNode::selectSingleNode(const QString& xpath) const
{
    const XmlNodeList nodes = selectNodes(xpath);
    // The whole expression is evaluated and listed before the first node is taken, so this is no
    // cheaper than selectNodes.
    return nodes.isEmpty() ? XmlNode() : nodes.first();
}

QString XmlNode::xml() const
{
    if (!node_ || node_->type == XML_NAMESPACE_DECL)
        return {};
    // A document node is itself the libxml2 document, hence the cast; a detached node still knows
    // its document and can be serialized.
    xmlDocPtr doc = node_->type == XML_DOCUMENT_NODE ? reinterpret_cast<xmlDocPtr>(node_) : node_->doc;
    return QString::fromUtf8(serializeNode(doc, node_));
}

XmlDocument* XmlNode::ownerDocument() const
{
    return ownerOf(node_);
}

} // namespace xml
