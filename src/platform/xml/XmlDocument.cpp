#include "platform/xml/XmlDocument.h"

#include "platform/files/WholeFile.h"
#include "platform/xml/XmlInternal.h"
#include "platform/xml/XmlShape.h"

#include <atomic>

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <libxml/encoding.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/SAX2.h>
#include <libxml/valid.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include <climits>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace xml {

struct DetachedNodes {
    std::unordered_set<xmlNodePtr> nodes;
};

using namespace detail;

namespace {

// What one parse reports: its first error, and whether an external resource was asked for.
struct ParseReport {
    bool haveError = false;
    xmlErrorLevel level = XML_ERR_NONE;
    QString reason;
    int line = 0;
    int column = 0;
    bool singleByteInput = false; // the input was decoded from a one-byte code page
    QString refusedUrl;
};

// Every external entity, external DTD subset or parameter entity is refused: a document
// is read from the bytes it consists of and from nothing else.
xmlParserInputPtr refuseExternalEntity(const char* url, const char*, xmlParserCtxtPtr ctxt)
{
    if (ctxt && ctxt->_private) {
        auto* report = static_cast<ParseReport*>(ctxt->_private);
        if (report->refusedUrl.isEmpty())
            report->refusedUrl = url ? QString::fromUtf8(url) : QStringLiteral("?");
    }
    return nullptr;
}

// No network, no entity substitution, no external subset, the parser's size limits.
// The tree keeps its texts and names itself rather than in the parser's dictionary of
// names: that dictionary stops growing at a fixed size, and a text of many different
// short values (each of which the tree builder would put there) would make every
// further look-up walk long lists. Loading and the check of what would load use
// exactly these.
int loadOptions(bool validate, bool ignoreEncoding)
{
    int options = XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES | XML_PARSE_NODICT;
    if (validate)
        options |= XML_PARSE_DTDVALID;
    if (ignoreEncoding)
        options |= XML_PARSE_IGNORE_ENC;
    return options;
}

// The tree builder of a load, made to forget what it has finished: when an element ends,
// its children and the siblings before it are freed. Each open element so keeps only
// its last child, an element, and text that follows is gathered (and held to the
// parser's limit of a text) exactly as the load gathers it.
void endElementForgetting(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri)
{
    auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
    xmlNodePtr ended = ctxt->node;
    xmlSAX2EndElementNs(context, localName, prefix, uri);
    if (!ended)
        return;
    auto drop = [](xmlNodePtr node) {
        xmlUnlinkNode(node);
        xmlFreeNode(node);
    };
    while (ended->children)
        drop(ended->children);
    while (ended->prev)
        drop(ended->prev);
}

// The check of what would load, for a document without a document type declaration,
// builds nothing at all. Without a declaration no entity but the five predefined ones
// and character references can appear, and those arrive as text; what the tree builder
// adds to the parser's checks is kept here by counting:
// - The text it gathers into a node: a node is made from the first piece of text whole,
//   and each further piece of the same node may not take it past the parser's limit of
//   a text. CDATA sections are gathered the same way: a section right after a section
//   joins it (the serialiser writes "]]>" in a section as two sections), while text and
//   sections never join each other. Any other node (an element's start or end, a
//   comment, a processing instruction, an entity reference) ends what is gathered.
// - The values it registers as IDs (see registerIds).
// A document that declares a type goes to the forgetting tree builder from its
// declaration on, before any element. The check is a parse report too: the refusal of
// an external resource and every error the parser reports are written there.
enum class Gathered { Nothing, Text, CData };

struct StreamingCheck : ParseReport {
    xmlSAXHandler tree; // the handlers of a load, as the parser set them up
    int depth = 0;
    Gathered gathered = Gathered::Nothing;
    size_t gatheredLength = 0;
    bool textTooLong = false;
    bool sawRoot = false;
    QSet<QByteArray> ids;
};

StreamingCheck* streamingCheck(void* context)
{
    return static_cast<StreamingCheck*>(static_cast<ParseReport*>(static_cast<xmlParserCtxtPtr>(context)->_private));
}

void endOfText(void* context)
{
    streamingCheck(context)->gathered = Gathered::Nothing;
}

// Whether the document's type declaration makes this attribute of this element an ID,
// found by their prefixed names as the tree builder looks them up.
bool declaredId(xmlParserCtxtPtr ctxt, const xmlChar* element, const xmlChar* elementPrefix, const xmlChar* attribute,
                const xmlChar* attributePrefix)
{
    const xmlDtdPtr dtd = ctxt->myDoc ? ctxt->myDoc->intSubset : nullptr;
    if (!dtd)
        return false;
    auto qualified = [](const xmlChar* prefix, const xmlChar* name) {
        QByteArray q;
        if (prefix)
            q.append(reinterpret_cast<const char*>(prefix)).append(':');
        return q.append(reinterpret_cast<const char*>(name));
    };
    const QByteArray e = qualified(elementPrefix, element);
    const QByteArray a = qualified(attributePrefix, attribute);
    const xmlAttributePtr declaration = xmlGetDtdAttrDesc(dtd, asXml(e), asXml(a));
    return declaration && declaration->atype == XML_ATTRIBUTE_ID;
}

// The tree builder registers the value of every xml:id attribute, and of every attribute
// that the type declaration makes an ID, and reports an error for an xml:id that is no
// name and for a value registered before (an empty value is not registered). The check
// builds no attributes, so it keeps the values itself.
void registerIds(void* context, const xmlChar* localName, const xmlChar* prefix, int attributeCount,
                 const xmlChar** attributes)
{
    auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
    StreamingCheck* check = streamingCheck(context);
    for (int i = 0; i < attributeCount && !check->haveError; ++i) {
        // Local name, prefix, namespace, and the value from its start to its end.
        const xmlChar** attribute = attributes + 5 * i;
        const bool xmlId = attribute[1] && xmlStrEqual(attribute[1], BAD_CAST "xml")
            && xmlStrEqual(attribute[0], BAD_CAST "id");
        if (!xmlId && !declaredId(ctxt, localName, prefix, attribute[0], attribute[1]))
            continue;
        const QByteArray value(reinterpret_cast<const char*>(attribute[3]), attribute[4] - attribute[3]);
        if (xmlId && xmlValidateNCName(asXml(value), 1) != 0)
            check->haveError = true;
        if (value.isEmpty())
            continue;
        if (check->ids.contains(value))
            check->haveError = true;
        check->ids.insert(value);
    }
}

void streamStartElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar*, int,
                        const xmlChar**, int attributeCount, int, const xmlChar** attributes)
{
    registerIds(context, localName, prefix, attributeCount, attributes);
    StreamingCheck* check = streamingCheck(context);
    ++check->depth;
    check->sawRoot = true;
    check->gathered = Gathered::Nothing;
}

// An element as the load starts it, without its attributes: the parser has held their
// values to its limits already, and what the tree builder adds on them (the IDs) is kept
// by the check.
void startElementBare(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                      int namespaceCount, const xmlChar** namespaces, int attributeCount, int,
                      const xmlChar** attributes)
{
    registerIds(context, localName, prefix, attributeCount, attributes);
    xmlSAX2StartElementNs(context, localName, prefix, uri, namespaceCount, namespaces, 0, 0, nullptr);
}

void streamEndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    StreamingCheck* check = streamingCheck(context);
    --check->depth;
    check->gathered = Gathered::Nothing;
}

void gather(void* context, Gathered kind, int len)
{
    StreamingCheck* check = streamingCheck(context);
    if (check->depth <= 0 || len < 0)
        return; // outside the root the tree builder keeps no text
    if (check->gathered != kind) {
        check->gathered = kind;
        check->gatheredLength = size_t(len);
        return;
    }
    auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
    if (check->gatheredLength + size_t(len) > XML_MAX_TEXT_LENGTH && (ctxt->options & XML_PARSE_HUGE) == 0) {
        check->textTooLong = true;
        xmlStopParser(ctxt);
        return;
    }
    check->gatheredLength += size_t(len);
}

void streamText(void* context, const xmlChar*, int len)
{
    gather(context, Gathered::Text, len);
}

void streamCData(void* context, const xmlChar*, int len)
{
    gather(context, Gathered::CData, len);
}

void streamComment(void* context, const xmlChar*)
{
    endOfText(context);
}

void streamInstruction(void* context, const xmlChar*, const xmlChar*)
{
    endOfText(context);
}

void streamReference(void* context, const xmlChar*)
{
    endOfText(context);
}

// A declared document type may declare entities whose replacement text the parser
// checks through the tree builder: from here on the load's own handlers run.
void streamDocumentType(void* context, const xmlChar* name, const xmlChar* externalId, const xmlChar* systemId)
{
    auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
    const StreamingCheck* check = streamingCheck(context);
    xmlSAXHandler* sax = ctxt->sax;
    sax->startElementNs = startElementBare;
    sax->endElementNs = endElementForgetting;
    sax->characters = check->tree.characters;
    sax->ignorableWhitespace = check->tree.ignorableWhitespace;
    sax->comment = check->tree.comment;
    sax->processingInstruction = check->tree.processingInstruction;
    sax->reference = check->tree.reference;
    sax->cdataBlock = check->tree.cdataBlock;
    sax->internalSubset = check->tree.internalSubset;
    if (sax->internalSubset)
        sax->internalSubset(context, name, externalId, systemId);
}

void collectParseError(void* data, xmlErrorPtr error)
{
    if (!data || !error || error->level < XML_ERR_ERROR)
        return;
    auto* ctxt = static_cast<xmlParserCtxtPtr>(data);
    auto* report = static_cast<ParseReport*>(ctxt->_private);
    if (!report || report->haveError)
        return;
    report->haveError = true;
    report->level = error->level;
    report->reason = QString::fromUtf8(error->message ? error->message : "").simplified();
    report->line = error->line;
    report->column = error->int2;
    if (ctxt->input && ctxt->input->buf && ctxt->input->buf->encoder) {
        const QByteArray name(ctxt->input->buf->encoder->name ? ctxt->input->buf->encoder->name : "");
        report->singleByteInput = !name.toUpper().startsWith("UTF");
    }
}

// The character position (0-based, in UTF-16 units for UTF-8 input) of a line and a
// column as the parser counts them, clamped to the text.
qint64 characterPosition(const QByteArray& bytes, int line, int column, bool singleByte)
{
    if (line <= 0)
        return -1;
    qint64 chars = 0;
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    auto step = [&]() {
        const auto c = static_cast<unsigned char>(bytes.at(i));
        if (singleByte || c < 0x80) {
            ++i;
            ++chars;
            return;
        }
        const int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        i = qMin(n, i + len);
        chars += len == 4 ? 2 : 1;
    };
    for (int l = 1; l < line && i < n;) {
        if (bytes.at(i) == '\n')
            ++l;
        step();
    }
    for (int c = 1; c < column && i < n && bytes.at(i) != '\n'; ++c)
        step();
    return chars;
}

// An indented file passes a DTD but would shift every child index: white-space-only text
// between the elements of element-only content is dropped. Text of an element without
// element children (a value of blanks) and any mixed content are kept as they are.
void dropLayoutWhiteSpace(xmlNodePtr root)
{
    std::vector<xmlNodePtr> pending{root};
    while (!pending.empty()) {
        xmlNodePtr node = pending.back();
        pending.pop_back();
        bool hasElements = false;
        bool mixed = false;
        for (xmlNodePtr c = node->children; c; c = c->next) {
            switch (c->type) {
            case XML_ELEMENT_NODE:
                hasElements = true;
                pending.push_back(c);
                break;
            case XML_TEXT_NODE:
                if (!xmlIsBlankNode(c))
                    mixed = true;
                break;
            case XML_CDATA_SECTION_NODE:
            case XML_ENTITY_REF_NODE:
                mixed = true;
                break;
            default:
                break;
            }
        }
        if (!hasElements || mixed)
            continue;
        for (xmlNodePtr c = node->children; c;) {
            xmlNodePtr next = c->next;
            if (c->type == XML_TEXT_NODE && xmlIsBlankNode(c)) {
                xmlUnlinkNode(c);
                xmlFreeNode(c);
            }
            c = next;
        }
    }
}

// --- The look at a text before it is parsed (XmlShape.cpp) -----------------------------

// The XML declaration, which names the encoding, stands at the very start; the parser
// is given no more than this to read it.
constexpr qsizetype kPrologBytes = 4096;
// What the parser is given past the place where a text stops being well formed, so that
// it sees the error there as it would in the whole text.
constexpr qsizetype kPastMalformed = 256;

// Where the parser's reading of a text's XML declaration ends: the decoder it chose.
struct Prolog : ParseReport {
    bool reached = false;
    QByteArray encoding; // empty for UTF-8
};

void prologRead(void* context)
{
    auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
    auto* prolog = static_cast<Prolog*>(static_cast<ParseReport*>(ctxt->_private));
    prolog->reached = true;
    const xmlCharEncodingHandler* decoder = ctxt->input && ctxt->input->buf ? ctxt->input->buf->encoder : nullptr;
    const QByteArray name = decoder && decoder->name ? QByteArray(decoder->name) : QByteArray();
    if (name.compare("UTF-8", Qt::CaseInsensitive) != 0 && name.compare("UTF8", Qt::CaseInsensitive) != 0)
        prolog->encoding = name;
    xmlStopParser(ctxt);
}

// The parser's own start of the text, up to the end of its XML declaration.
Prolog readProlog(const QByteArray& bytes, const char* forcedEncoding, int options)
{
    Prolog prolog;
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) {
        prolog.haveError = true;
        prolog.reason = QStringLiteral("Brak pamięci.");
        return prolog;
    }
    ctxt->_private = static_cast<ParseReport*>(&prolog);
    ctxt->sax->startDocument = prologRead;
    ctxt->sax->serror = collectParseError;
    const int size = int(qMin<qsizetype>(bytes.size(), kPrologBytes));
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, bytes.constData(), size, nullptr, forcedEncoding, options);
    if (doc)
        xmlFreeDoc(doc);
    xmlFreeParserCtxt(ctxt);
    return prolog;
}

// An XML text as the parser reads it, in UTF-8, owned by libxml2's buffer.
struct Decoded {
    xmlBufferPtr buffer = nullptr;
    Decoded() = default;
    Decoded(const Decoded&) = delete;
    Decoded& operator=(const Decoded&) = delete;
    ~Decoded()
    {
        if (buffer)
            xmlBufferFree(buffer);
    }
    QByteArrayView text() const
    {
        return buffer ? QByteArrayView(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer))
                      : QByteArrayView();
    }
};

// While it lives, libxml2 prints nothing on this thread: a decoder that meets a byte it
// cannot take says so on the error output, and here that is an answer, not an error.
class QuietLibxml {
public:
    QuietLibxml() : channel_(xmlGenericError), context_(xmlGenericErrorContext)
    {
        xmlSetGenericErrorFunc(nullptr, quiet);
    }
    ~QuietLibxml() { xmlSetGenericErrorFunc(context_, channel_); }
    QuietLibxml(const QuietLibxml&) = delete;
    QuietLibxml& operator=(const QuietLibxml&) = delete;

private:
    static void quiet(void*, const char*, ...) {}
    xmlGenericErrorFunc channel_;
    void* context_;
};

// Decodes bytes with the decoder of that name, as far as it can: the parser reads no
// further either.
bool decode(QByteArrayView bytes, const QByteArray& encoding, Decoded& decoded)
{
    const QuietLibxml quiet;
    xmlCharEncodingHandlerPtr decoder = xmlFindCharEncodingHandler(encoding.constData());
    if (!decoder)
        return false;
    xmlBufferPtr in = xmlBufferCreateSize(size_t(bytes.size()) + 1);
    decoded.buffer = xmlBufferCreateSize(size_t(bytes.size()) + 64);
    bool ok = in && decoded.buffer
        && xmlBufferAdd(in, reinterpret_cast<const xmlChar*>(bytes.data()), int(bytes.size())) == 0;
    while (ok && xmlBufferLength(in) > 0) {
        const int left = xmlBufferLength(in);
        if (xmlCharEncInFunc(decoder, decoded.buffer, in) < 0 || xmlBufferLength(in) == left)
            break;
    }
    if (in)
        xmlBufferFree(in);
    xmlCharEncCloseFunc(decoder);
    return ok;
}

// Whether a decoder keeps ASCII as it is and makes one character of every other byte
// (or stops at it): then the bytes themselves may be looked at. Asked once per name.
bool keepsAscii(const QByteArray& encoding)
{
    static std::mutex guard;
    static QHash<QByteArray, bool> known;
    const std::lock_guard<std::mutex> lock(guard);
    const auto found = known.constFind(encoding);
    if (found != known.constEnd())
        return found.value();
    QByteArray ascii;
    for (char c = 1; c < 0x7F; ++c)
        ascii.append(c);
    Decoded decoded;
    bool keeps = decode(ascii, encoding, decoded) && decoded.text() == QByteArrayView(ascii);
    for (int b = 0x80; keeps && b <= 0xFF; ++b) {
        const char pair[2] = {char(b), 'A'};
        Decoded one;
        keeps = decode(QByteArrayView(pair, 2), encoding, one);
        const QByteArrayView t = one.text();
        // Nothing: the decoder stops at this byte, and so does the parser.
        keeps = keeps && (t.isEmpty() || (t.size() >= 3 && uchar(t.front()) >= 0xC2 && t.back() == 'A'
                                          && QString::fromUtf8(t).size() == 2));
    }
    known.insert(encoding, keeps);
    return keeps;
}

// An error at an offset of a text in UTF-8 (or a one-byte code page): its line and
// column as the parser counts them, and its character position.
XmlParseError errorAt(QByteArrayView text, qsizetype offset, const QString& reason, bool singleByte)
{
    XmlParseError e;
    e.ok = false;
    e.reason = reason;
    offset = qBound<qsizetype>(0, offset, text.size());
    int line = 1;
    qint64 chars = 0;
    qint64 charsAtLineStart = 0;
    for (qsizetype k = 0; k < offset; ++k) {
        const auto c = uchar(text[k]);
        if (singleByte || (c & 0xC0) != 0x80)
            chars += (!singleByte && c >= 0xF0) ? 2 : 1;
        if (c == '\n' || (c == '\r' && (k + 1 >= text.size() || text[k + 1] != '\n'))) {
            ++line;
            charsAtLineStart = chars;
        }
    }
    e.line = line;
    e.column = int(chars - charsAtLineStart) + 1;
    e.filePos = chars;
    return e;
}

// One parse with the load's options: the document it made (or null) and what it reported.
struct Parsed {
    xmlDocPtr doc = nullptr;
    bool ok = false;
    bool noMemory = false;
    ParseReport report;
};

Parsed runParser(const QByteArray& bytes, bool validate, const char* forcedEncoding)
{
    Parsed parsed;
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) {
        parsed.noMemory = true;
        return parsed;
    }
    ctxt->_private = &parsed.report;
    ctxt->sax->serror = collectParseError;
    parsed.doc = xmlCtxtReadMemory(ctxt, bytes.constData(), int(bytes.size()), nullptr, forcedEncoding,
                                   loadOptions(validate, forcedEncoding != nullptr));
    // Not every error the parser reports marks the text as not well formed: the tree
    // builder reports a text past the parser's limit and stops with the text cut, and
    // the document looks whole. Whatever error was reported, the text is refused.
    parsed.ok = parsed.doc != nullptr && ctxt->wellFormed && !parsed.report.haveError;
    if (parsed.ok && validate && !ctxt->valid)
        parsed.ok = false;
    if (parsed.ok && !parsed.report.refusedUrl.isEmpty() && validate)
        parsed.ok = false; // a grammar that could not be read completely was not checked
    xmlFreeParserCtxt(ctxt);
    if (parsed.ok && xmlDocGetRootElement(parsed.doc) == nullptr)
        parsed.ok = false;
    return parsed;
}

// Why the parser refused the bytes.
XmlParseError refusalOf(const Parsed& parsed, const QByteArray& bytes)
{
    XmlParseError e;
    e.ok = false;
    const ParseReport& report = parsed.report;
    if (parsed.noMemory) {
        e.reason = QStringLiteral("Brak pamięci.");
    } else if (report.haveError) {
        e.reason = report.reason;
        e.line = report.line;
        e.column = report.column;
        e.filePos = characterPosition(bytes, report.line, report.column, report.singleByteInput);
    } else if (!report.refusedUrl.isEmpty()) {
        e.reason = QStringLiteral("Odwołanie do zewnętrznego zasobu zostało zablokowane: %1").arg(report.refusedUrl);
    } else {
        e.reason = QStringLiteral("Dokument jest pusty lub niepoprawny.");
    }
    return e;
}

// What the look before the parse found: nothing (ok), a text over the limits, or a text
// refused for its form (with the parser's reason when `explain`, at some cost).
struct ShapeCheck {
    bool ok = true;
    bool overLimit = false;
    XmlParseError error;
};

ShapeCheck checkShape(const QByteArray& bytes, bool validate, const char* forcedEncoding, bool explain)
{
    ShapeCheck check;
    const Prolog prolog = readProlog(bytes, forcedEncoding, loadOptions(validate, forcedEncoding != nullptr));
    if (!prolog.reached) {
        // The parser stops reading a text whose declaration it cannot read, or reads on
        // with a decoding this look cannot know: either way the text is refused here.
        check.ok = false;
        Parsed failed;
        failed.report = prolog;
        check.error = refusalOf(failed, bytes.left(kPrologBytes));
        return check;
    }
    Decoded decoded;
    const bool asBytes = prolog.encoding.isEmpty() || keepsAscii(prolog.encoding);
    const bool singleByte = !prolog.encoding.isEmpty() && asBytes;
    if (!asBytes && !decode(bytes, prolog.encoding, decoded)) {
        check.ok = false;
        const QString name = QString::fromLatin1(prolog.encoding);
        check.error = errorAt({}, 0, QStringLiteral("Nieznane kodowanie znaków: %1").arg(name), false);
        return check;
    }
    const QByteArrayView text = asBytes ? QByteArrayView(bytes) : decoded.text();
    ShapeFinding found = scanShape(text, singleByte);
    if (found.kind == ShapeFinding::None)
        return check;
    check.ok = false;
    check.overLimit = found.kind == ShapeFinding::OverLimit;
    if (found.reason.contains(QLatin1String("%1"))) {
        // The name the reason gives, as the text's own code page writes it.
        Decoded subject;
        QString name;
        if (!singleByte)
            name = QString::fromUtf8(found.subject);
        else if (decode(found.subject, prolog.encoding, subject))
            name = QString::fromUtf8(subject.text());
        else
            name = QString::fromLatin1(found.subject);
        found.reason = found.reason.arg(QStringLiteral("„%1”").arg(name));
    }
    if (check.overLimit || !explain) {
        check.error = errorAt(text, found.offset, found.reason, singleByte);
        return check;
    }
    // Not well formed from there on: the parser's own reason, from the text up to there
    // (the parser reads on past its errors, in ways this look does not follow).
    qsizetype cut = qMin(text.size(), found.offset + kPastMalformed);
    while (!singleByte && cut < text.size() && (uchar(text[cut]) & 0xC0) == 0x80)
        ++cut;
    const QByteArray head = text.first(cut).toByteArray();
    const Parsed parsed = runParser(head, validate, asBytes ? forcedEncoding : "UTF-8");
    if (parsed.doc)
        xmlFreeDoc(parsed.doc);
    check.error = parsed.ok || !parsed.report.haveError ? errorAt(text, found.offset, found.reason, singleByte)
                                                       : refusalOf(parsed, head);
    return check;
}

} // namespace

void ensureSafeParsing()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(refuseExternalEntity);
    });
}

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
    : doc_(other.doc_), detached_(std::move(other.detached_)), error_(std::move(other.error_))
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

bool XmlDocument::parse(const QByteArray& bytes, bool validate, const char* forcedEncoding)
{
    ensureSafeParsing();
    error_ = XmlParseError{};
    if (bytes.size() > INT_MAX) {
        error_.ok = false;
        error_.reason = QStringLiteral("Plik jest zbyt duży.");
        return false;
    }
    const ShapeCheck shape = checkShape(bytes, validate, forcedEncoding, true);
    if (!shape.ok) {
        error_ = shape.error;
        return false;
    }

    Parsed parsed = runParser(bytes, validate, forcedEncoding);
    if (!parsed.ok) {
        if (parsed.doc)
            xmlFreeDoc(parsed.doc);
        error_ = refusalOf(parsed, bytes);
        return false;
    }

    dropLayoutWhiteSpace(xmlDocGetRootElement(parsed.doc));
    freeAll();
    doc_ = parsed.doc;
    doc_->_private = this;
    return true;
}

bool XmlDocument::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error_ = XmlParseError{};
        error_.ok = false;
        error_.reason = QStringLiteral("Nie można otworzyć pliku: %1").arg(path);
        return false;
    }
    return parse(file.readAll(), false, nullptr);
}

bool XmlDocument::loadXml(const QByteArray& bytes)
{
    return parse(bytes, false, nullptr);
}

bool XmlDocument::loadXml(const QString& text)
{
    // The text is already decoded: a declared encoding says how to save, not how to read.
    if (!parse(text.toUtf8(), false, "UTF-8"))
        return false;
    // The parser was told to ignore the declaration; the document still declares it.
    static const QRegularExpression declaration(
        QStringLiteral("^\\x{FEFF}?<\\?xml\\s[^>]*?\\bencoding\\s*=\\s*([\"'])([A-Za-z][A-Za-z0-9._-]*)\\1"));
    const QRegularExpressionMatch m = declaration.match(text);
    setDeclaredEncoding(m.hasMatch() ? m.captured(2) : QString());
    return true;
}

bool XmlDocument::wouldLoad(const QByteArray& bytes, QString* limitReason)
{
    ensureSafeParsing();
    if (bytes.size() > INT_MAX)
        return false;
    const ShapeCheck shape = checkShape(bytes, false, nullptr, false);
    if (!shape.ok) {
        if (limitReason && shape.overLimit)
            *limitReason = shape.error.reason;
        return false;
    }
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt)
        return false;
    StreamingCheck check;
    check.tree = *ctxt->sax;
    ctxt->_private = static_cast<ParseReport*>(&check);
    xmlSAXHandler* sax = ctxt->sax;
    sax->startElementNs = streamStartElement;
    sax->endElementNs = streamEndElement;
    sax->characters = streamText;
    sax->ignorableWhitespace = streamText;
    sax->comment = streamComment;
    sax->processingInstruction = streamInstruction;
    sax->reference = streamReference;
    sax->cdataBlock = streamCData;
    sax->internalSubset = streamDocumentType;
    sax->serror = collectParseError; // any error refuses the text, as it does the load
    xmlDocPtr parsed = xmlCtxtReadMemory(ctxt, bytes.constData(), int(bytes.size()), nullptr, nullptr,
                                         loadOptions(false, false) | XML_PARSE_NOERROR);
    const bool ok = parsed && ctxt->wellFormed && !check.haveError && !check.textTooLong
        && (check.sawRoot || xmlDocGetRootElement(parsed));
    xmlFreeParserCtxt(ctxt);
    if (parsed)
        xmlFreeDoc(parsed);
    return ok;
}

bool XmlDocument::loadXmlValidating(const QByteArray& bytes)
{
    if (parse(bytes, true, nullptr))
        return true;
    const XmlParseError error = error_;
    clear();
    error_ = error;
    return false;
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
    if (refersToEntities(doc_->children))
        return false;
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
    ensureDoc();
}

QString escapeText(const QString& text)
{
    return takeXml(xmlEncodeSpecialChars(nullptr, asXml(text.toUtf8())));
}

} // namespace xml
