// The check of what would load: XmlDocument::wouldLoad, which runs the load's parser over
// a text and keeps by counting what the tree builder would add to its checks, without
// building the tree.
#include "platform/xml/XmlDocument.h"

#include "platform/xml/XmlInternal.h"
#include "platform/xml/XmlLoad.h"

#include <QSet>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/SAX2.h>
#include <libxml/valid.h>

#include <climits>

namespace xml {

using namespace detail;

namespace {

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

} // namespace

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

} // namespace xml
