#pragma once
// The XML document object of the program: an owning XmlDocument and non-owning XmlNode
// handles over libxml2. Every XML file the program reads or writes goes through it.
//
// Parsing is safe by construction: no network, no entity substitution, no external DTD
// or entity is ever loaded. Positional access (children and attributes by index) counts
// nodes exactly as stored; white-space-only text between elements of element-only
// content is dropped on load, so an indented file reads like one the program wrote.
#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

struct _xmlDoc;
struct _xmlNode;

namespace xml {

// What no file of the program holds, and so no text it reads may hold: libxml2's time
// grows with the square of each of these, so that a small crafted file could keep a
// load busy for minutes. A text over one of them is refused before anything is built,
// with the reason. The grammars of the program's formats give an element at most 14
// attributes (a pupil or an address in a pupil exchange file; 11 in certificate files),
// use a few namespaces at most, under two hundred names, no IDs, and no declarations of
// their own in a document; the limits leave a wide margin.
namespace limits {
inline constexpr int AttributesPerElement = 64; // namespace declarations included
inline constexpr int NamespacesInScope = 64;    // declarations in force at one element
inline constexpr int DifferentNames = 4096;     // of elements, attributes, entities, targets, namespaces
inline constexpr int IdAttributes = 4096;       // xml:id, and attributes a type declaration makes IDs
inline constexpr int Declarations = 4096;       // in a document's own type declaration
inline constexpr int DefaultedAttributes = 16;  // default values that declaration gives one element
inline constexpr int EnumeratedValues = 64;     // values one declared attribute lists
} // namespace limits

class XmlDocument;
class XmlNode;
using XmlNodeList = QList<XmlNode>;

struct XmlParseError {
    bool ok = true;
    QString reason;   // the parser's message, one line
    int line = 0;     // 1-based, 0 when unknown
    int column = 0;   // 1-based, in characters (an emoji is one), 0 when unknown
    qint64 filePos = -1; // position of the error in the parsed text in UTF-16 units (as a
                         // QString of it counts), -1 when unknown
    // Some reasons of the parser name a second line, where the start tag of the element
    // they speak of began ("Premature end of data in tag A line 2"): that line, and what
    // stands at `line` then (the end of the text, the end tag that does not match it, or
    // the place where the parser gave up on the start tag).
    enum class At { Error, EndOfText, EndTag };
    int elementLine = 0; // 0 when the reason names no such line
    At at = At::Error;
};

// A refusal's reason as the user is shown it: the reason, then the line it was found on
// when that is known ("... (wiersz 2)"). A reason that names the line an element began
// on as well says which line is which ("... line 15 (element zaczyna się w wierszu 15,
// plik kończy się w wierszu 18)"). An unknown line is not named.
QString reasonWithLine(const QString& reason, int line);
QString reasonWithLine(const XmlParseError& error);

enum class NodeType { Null, Element, Attribute, Text, CData, Comment, ProcessingInstruction, Document, Other };

// A handle on a node of some XmlDocument. It does not own the node: it stays valid as
// long as the document lives (nodes removed from the tree are kept until then).
class XmlNode {
public:
    XmlNode() = default;
    explicit XmlNode(_xmlNode* node) : node_(node) {}

    bool isNull() const { return node_ == nullptr; }
    explicit operator bool() const { return node_ != nullptr; }
    bool operator==(const XmlNode& other) const { return node_ == other.node_; }
    bool operator!=(const XmlNode& other) const { return node_ != other.node_; }

    NodeType type() const;
    bool isElement() const { return type() == NodeType::Element; }
    QString nodeName() const;  // element or attribute name, "#text" for text

    // All text of the node and its descendants, concatenated (element), or the node's own value.
    QString text() const;
    // Replaces all children by one text node (element), or sets the value (text, attribute).
    void setText(const QString& text);

    // Attributes, in stored order.
    int attributeCount() const;
    QString attributeName(int index) const;     // empty when out of range
    QString attributeValue(int index) const;    // empty when out of range
    bool setAttributeValue(int index, const QString& value); // false when out of range
    bool hasAttribute(const QString& name) const;
    QString attribute(const QString& name) const; // empty when missing
    // Sets an existing attribute in place, or appends a new one after the others.
    void setAttribute(const QString& name, const QString& value);
    void removeAttribute(const QString& name);

    // Children of every kind, in stored order.
    int childCount() const;
    XmlNode child(int index) const; // null when out of range
    XmlNodeList children() const;
    XmlNodeList childElements() const;
    XmlNode firstChild() const;
    XmlNode lastChild() const;
    XmlNode nextSibling() const;
    XmlNode previousSibling() const;
    XmlNode parent() const; // null for the root element's document and for detached nodes

    // Tree edits. A node of another document is deep-copied into this node's document
    // first; the node actually inserted is returned. Inserting a node that is already in
    // the tree moves it. A text node put beside a text node is joined into that one,
    // which is returned (the node given stays valid, detached). Null when the node
    // cannot go there (into itself, an attribute, a second root).
    XmlNode appendChild(const XmlNode& newChild);
    XmlNode insertBefore(const XmlNode& newChild, const XmlNode& refChild); // null ref appends
    XmlNode replaceChild(const XmlNode& newChild, const XmlNode& oldChild); // returns oldChild
    // Detaches child from this node and returns it; it can be inserted again.
    XmlNode removeChild(const XmlNode& child);
    void removeAllChildren();

    // A detached copy in the same document; deep copies attributes and descendants.
    XmlNode cloneNode(bool deep) const;

    // XPath 1.0 from this node as the context ("/XML/PEOPLE/PERSON[@id='1']", "LAYF").
    // An invalid expression selects nothing.
    XmlNodeList selectNodes(const QString& xpath) const;
    XmlNode selectSingleNode(const QString& xpath) const;

    // The node's markup as the document would write it, without added white space.
    QString xml() const;

    XmlDocument* ownerDocument() const;
    _xmlNode* raw() const { return node_; }

private:
    _xmlNode* node_ = nullptr;
};

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;
    XmlDocument(XmlDocument&& other) noexcept;
    XmlDocument& operator=(XmlDocument&& other) noexcept;

    // Parse a file or bytes (encoding from the declaration, else UTF-8) or a text.
    // Every error the parser reports refuses the text, also one after which it would
    // hand over a document (a text cut at the parser's limit looks whole), and so does a
    // text over the limits above. On failure the previous content is kept and
    // parseError() says why.
    bool load(const QString& path);
    bool loadXml(const QByteArray& bytes);
    bool loadXml(const QString& text);

    // Whether loadXml(bytes) would accept bytes, found without building the tree: the
    // same parser, options and limits, and what the tree builder adds kept by counting
    // (its limit of a text, on text and on neighbouring CDATA sections it joins, and the
    // IDs it registers); a document with a type declaration gets a tree builder that
    // frees each element's content as it ends. When the text is refused for being over
    // the limits above, *limitReason (when given) says which.
    static bool wouldLoad(const QByteArray& bytes, QString* limitReason = nullptr);

    // Parse with validation against the document's own inline DTD; false when the text
    // is not well formed or not valid. The document then holds nothing.
    bool loadXmlValidating(const QByteArray& bytes);

    const XmlParseError& parseError() const { return error_; }

    // Removes the document type declaration, so that saving the document does not pass
    // on a grammar or an external reference the program did not write. False, with the
    // document unchanged, when the tree refers to entities the declaration defines; then
    // parseError() says which entity the loaded text first refers to, and where.
    bool dropDocumentType();

    // The document as bytes: its XML declaration on a line of its own, then the tree
    // without added white space and a final line end, in UTF-8 unless the document
    // declares another encoding.
    QByteArray toBytes() const;
    // Writes toBytes() to path; false when the file cannot be written.
    bool save(const QString& path) const;

    bool isEmpty() const;
    XmlNode documentElement() const;
    // Replaces the root element (or sets it in an empty document).
    void setDocumentElement(const XmlNode& element);
    XmlNode createElement(const QString& name);
    XmlNode createTextNode(const QString& text);
    // A deep (or shallow) copy of a node of any document, detached, owned by this document.
    XmlNode importNode(const XmlNode& node, bool deep);

    XmlNodeList selectNodes(const QString& xpath) const;
    XmlNode selectSingleNode(const QString& xpath) const;

    // The encoding named in the XML declaration, empty when none.
    QString declaredEncoding() const;
    void setDeclaredEncoding(const QString& encoding);

    void clear();
    _xmlDoc* raw() const { return doc_; }

    // Changes whenever the document's element structure or an attribute changes through
    // these classes (an element added, moved or removed, an attribute set, added or
    // removed, a new content loaded or moved in); text values leave it as it is. No two
    // states of any documents share a value, so callers may keep what they looked up in
    // the tree for as long as it stays the same.
    quint64 revision() const { return revision_; }
    // Marks such a change; the tree edits of XmlNode call it.
    void touch();

    // Nodes detached from the tree stay alive until the document goes (handles to them
    // remain valid); the document frees them.
    void adoptDetached(_xmlNode* node);

private:
    friend class XmlNode;
    bool parse(const QByteArray& bytes, bool validate, const char* forcedEncoding);
    void freeAll();
    void ensureDoc();
    // A node that went back into a tree is no longer the document's to free on its own.
    void forgetDetached(_xmlNode* node);

    _xmlDoc* doc_ = nullptr;
    std::unique_ptr<struct DetachedNodes> detached_;
    XmlParseError error_;
    XmlParseError entityUse_; // where the loaded text first refers to an entity it declares
    quint64 revision_ = 0;
};

// Escapes text for use inside element content or an attribute value.
QString escapeText(const QString& text);

// Installs, once per process, the parser set-up every use of libxml2 relies on: an
// external-entity loader that refuses everything, so no file or URL is ever read while
// parsing. Every XmlDocument parse calls it; code that uses libxml2 directly (schemas)
// calls it before its first parse.
void ensureSafeParsing();

} // namespace xml
