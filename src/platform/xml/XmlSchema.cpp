/*
 * Turns schema text into a reusable libxml2 schema, checks parsed documents against it, and
 * separately reads what a document's DOCTYPE declares. Compiling and validating both hand libxml2
 * a FirstError on the stack, which keepFirstError fills during the call and the caller reads
 * afterwards. Failures come back as a null pointer or an invalid SchemaCheck with a reason, not as
 * exceptions.
 */
#include "platform/xml/XmlSchema.h"

#include "platform/xml/XmlDocument.h"

#include <libxml/hash.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <climits>

namespace xml {

namespace {

struct FirstError {
    bool have = false;
    QString reason;
    int line = 0;
};

void keepFirstError(void* data, xmlErrorPtr error)
{
    auto* first = static_cast<FirstError*>(data);
    // Warnings don't count, and later errors are ignored because they often just follow from the
    // first.
    if (!first || !error || first->have || error->level < XML_ERR_ERROR)
        return;
    first->have = true;
    // libxml2 messages end in a newline; simplified() makes them one line. The QString is a copy,
    // so it outlives the context that reported the error.
    first->reason = QString::fromUtf8(error->message ? error->message : "").simplified();
    first->line = error->line;
}

} // namespace

std::shared_ptr<const XmlSchema> XmlSchema::compile(const QByteArray& text, QString* error)
{
    ensureSafeParsing();
    FirstError first;
    if (text.isEmpty() || text.size() > INT_MAX) {
        if (error)
            *error = QStringLiteral("Schemat jest pusty.");
        return {};
    }
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewMemParserCtxt(text.constData(), int(text.size()));
    if (!parser) {
        if (error)
            *error = QStringLiteral("Brak pamięci.");
        return {};
    }
    xmlSchemaSetParserStructuredErrors(parser, keepFirstError, &first);
    xmlSchemaPtr schema = xmlSchemaParse(parser);
    xmlSchemaFreeParserCtxt(parser);
    // A schema returned along with a recorded error is refused too, and freed here because no
    // XmlSchema owns it yet.
    if (!schema || first.have) {
        if (schema)
            xmlSchemaFree(schema);
        if (error)
            *error = first.have ? first.reason : QStringLiteral("Schemat jest niepoprawny.");
        return {};
    }
    // The constructor is private, so std::make_shared could not call it. From here the destructor
    // frees the schema.
    return std::shared_ptr<const XmlSchema>(new XmlSchema(schema));
}

XmlSchema::~XmlSchema()
{
    xmlSchemaFree(schema_);
}

SchemaCheck XmlSchema::validate(const XmlDocument& document) const
{
    SchemaCheck check;
    if (document.isEmpty()) {
        check.reason = QStringLiteral("Dokument jest pusty.");
        return check;
    }
    xmlSchemaValidCtxtPtr ctxt = xmlSchemaNewValidCtxt(schema_);
    if (!ctxt) {
        check.reason = QStringLiteral("Brak pamięci.");
        return check;
    }
    FirstError first;
    xmlSchemaSetValidStructuredErrors(ctxt, keepFirstError, &first);
    const int result = xmlSchemaValidateDoc(ctxt, document.raw());
    xmlSchemaFreeValidCtxt(ctxt);
    // 0 is valid; a positive code is the first validity error; -1 is an internal error,
    // which libxml2 returns for content it cannot check (an entity reference, say).
    check.valid = result == 0 && !first.have;
    if (!check.valid) {
        check.line = first.line;
        if (first.have)
            check.reason = first.reason;
        else if (result < 0)
            check.reason = QStringLiteral("Nie można sprawdzić zawartości dokumentu (błąd wewnętrzny walidatora).");
        else
            check.reason = QStringLiteral("Dokument nie jest zgodny ze schematem.");
    }
    return check;
}

DoctypeRisks doctypeRisks(const XmlDocument& document)
{
    DoctypeRisks risks;
    xmlDocPtr doc = document.raw();
    if (!doc)
        return risks;
    for (xmlDtdPtr dtd : {doc->intSubset, doc->extSubset}) {
        if (!dtd)
            continue;
        risks.hasDoctype = true;
        // For <!DOCTYPE a SYSTEM "a.dtd"> the internal subset carries the system id, so the
        // reference shows even if the external subset was never loaded.
        if (dtd->ExternalID || dtd->SystemID || dtd == doc->extSubset)
            risks.namesExternalSubset = true;
        if ((dtd->entities && xmlHashSize(static_cast<xmlHashTablePtr>(dtd->entities)) > 0)
            || (dtd->pentities && xmlHashSize(static_cast<xmlHashTablePtr>(dtd->pentities)) > 0))
            risks.declaresEntities = true;
    }
    return risks;
}

} // namespace xml
