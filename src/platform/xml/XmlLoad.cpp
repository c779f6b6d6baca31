// The load of a text into an XmlDocument: its XML declaration read as the parser reads
// it, the text decoded where the parser would decode it, the shape pass (XmlShape.cpp)
// run over it, then the parse itself, and the reason of a refusal in the user's words or
// the parser's. The check of what would load, which builds no tree, is in
// XmlWouldLoad.cpp; the tree's own operations are in XmlDocument.cpp.
#include "platform/xml/XmlDocument.h"

#include "platform/xml/XmlInternal.h"
#include "platform/xml/XmlLoad.h"
#include "platform/xml/XmlShape.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <mutex>
#include <vector>

namespace xml {

using namespace detail;

namespace detail {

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
    report->code = error->code;
    // These reasons name the line where the element's start tag began, which the parser
    // passes along as its first number.
    if (error->code == XML_ERR_TAG_NOT_FINISHED || error->code == XML_ERR_TAG_NAME_MISMATCH
        || error->code == XML_ERR_GT_REQUIRED)
        report->elementLine = error->int1;
    if (ctxt->input && ctxt->input->buf && ctxt->input->buf->encoder) {
        const QByteArray name(ctxt->input->buf->encoder->name ? ctxt->input->buf->encoder->name : "");
        report->singleByteInput = !name.toUpper().startsWith("UTF");
    }
}

} // namespace detail

namespace {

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
// column as the parser counts them (a column is a character, whatever its size), and its
// character position in UTF-16 units (two for a character outside the Basic
// Multilingual Plane).
XmlParseError errorAt(QByteArrayView text, qsizetype offset, const QString& reason, bool singleByte)
{
    XmlParseError e;
    e.ok = false;
    e.reason = reason;
    offset = qBound<qsizetype>(0, offset, text.size());
    int line = 1;
    qint64 chars = 0;
    qint64 units = 0;
    qint64 charsAtLineStart = 0;
    for (qsizetype k = 0; k < offset; ++k) {
        const auto c = uchar(text[k]);
        if (singleByte || (c & 0xC0) != 0x80) {
            ++chars;
            units += (!singleByte && c >= 0xF0) ? 2 : 1;
        }
        if (c == '\n' || (c == '\r' && (k + 1 >= text.size() || text[k + 1] != '\n'))) {
            ++line;
            charsAtLineStart = chars;
        }
    }
    e.line = line;
    e.column = int(chars - charsAtLineStart) + 1;
    e.filePos = units;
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
        e.elementLine = report.elementLine;
        e.at = report.code == XML_ERR_TAG_NOT_FINISHED   ? XmlParseError::At::EndOfText
               : report.code == XML_ERR_TAG_NAME_MISMATCH ? XmlParseError::At::EndTag
                                                          : XmlParseError::At::Error;
    } else if (!report.refusedUrl.isEmpty()) {
        e.reason = QStringLiteral("Odwołanie do zewnętrznego zasobu zostało zablokowane: %1").arg(report.refusedUrl);
    } else {
        e.reason = QStringLiteral("Dokument jest pusty lub niepoprawny.");
    }
    return e;
}

} // namespace

// The text's declaration read, the text decoded where the parser would decode it, and
// the shape pass run over it; for a text it stops at, why.
ShapeCheck detail::checkShape(const QByteArray& bytes, bool validate, const char* forcedEncoding, bool explain)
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
    // A name of the text, as the text's own code page writes it, quoted for a reason.
    const auto quotedName = [&](QByteArrayView bytesOfName) {
        Decoded subject;
        QString name;
        if (!singleByte)
            name = QString::fromUtf8(bytesOfName);
        else if (decode(bytesOfName, prolog.encoding, subject))
            name = QString::fromUtf8(subject.text());
        else
            name = QString::fromLatin1(bytesOfName);
        return QStringLiteral("„%1”").arg(name);
    };
    ShapeFinding found = scanShape(text, singleByte);
    if (found.kind == ShapeFinding::None) {
        if (found.entityUse >= 0)
            check.entityUse = errorAt(text, found.entityUse,
                                      QStringLiteral("Plik odwołuje się do encji %1 zadeklarowanej w jego deklaracji "
                                                     "typu dokumentu.")
                                          .arg(quotedName(found.entityName)),
                                      singleByte);
        return check;
    }
    check.ok = false;
    check.overLimit = found.kind == ShapeFinding::OverLimit;
    if (found.reason.contains(QLatin1String("%1")))
        found.reason = found.reason.arg(quotedName(found.subject));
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

QString reasonWithLine(const QString& reason, int line)
{
    return line > 0 ? reason + QStringLiteral(" (wiersz %1)").arg(line) : reason;
}

QString reasonWithLine(const XmlParseError& error)
{
    using At = XmlParseError::At;
    if (error.elementLine <= 0 && error.at == At::Error)
        return reasonWithLine(error.reason, error.line);
    // The parser's reason names the element's line with a word of its own ("line 15"):
    // the two lines are told apart by what stands on each.
    QStringList places;
    if (error.elementLine > 0)
        places << QStringLiteral("element zaczyna się w wierszu %1").arg(error.elementLine);
    if (error.line > 0) {
        switch (error.at) {
        case At::EndOfText: places << QStringLiteral("plik kończy się w wierszu %1").arg(error.line); break;
        case At::EndTag: places << QStringLiteral("znacznik zamykający jest w wierszu %1").arg(error.line); break;
        case At::Error: places << QStringLiteral("odczyt przerwano w wierszu %1").arg(error.line); break;
        }
    }
    if (places.isEmpty())
        return error.reason;
    return error.reason + QStringLiteral(" (") + places.join(QStringLiteral(", ")) + u')';
}

void ensureSafeParsing()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(refuseExternalEntity);
    });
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
    entityUse_ = shape.entityUse;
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

bool XmlDocument::loadXmlValidating(const QByteArray& bytes)
{
    if (parse(bytes, true, nullptr))
        return true;
    const XmlParseError error = error_;
    clear();
    error_ = error;
    return false;
}

} // namespace xml
