#pragma once
// The exchange file's schema compiled by libxml2 alone, for the floors of the import and
// the export: parsed once, outside every timed part.
#include "exchange/QN_Walidacja.h"

#include <QByteArray>
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

namespace bench_support {

struct RawSouSchema {
    xmlSchemaPtr schema = nullptr;
    RawSouSchema()
    {
        const QByteArray text = SouSchemaText();
        xmlSchemaParserCtxtPtr parser = xmlSchemaNewMemParserCtxt(text.constData(), int(text.size()));
        schema = xmlSchemaParse(parser);
        xmlSchemaFreeParserCtxt(parser);
    }
    ~RawSouSchema() { xmlSchemaFree(schema); }
    RawSouSchema(const RawSouSchema&) = delete;
    RawSouSchema& operator=(const RawSouSchema&) = delete;

    // Parses and validates; the benchmark is marked failed when the text does not parse
    // (then null) or is not valid.
    xmlDocPtr parseValid(benchmark::State& state, const QByteArray& bytes) const
    {
        xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
        xmlSchemaValidCtxtPtr v = xmlSchemaNewValidCtxt(schema);
        if (!doc || xmlSchemaValidateDoc(v, doc) != 0)
            state.SkipWithError("not valid");
        xmlSchemaFreeValidCtxt(v);
        return doc;
    }
};

} // namespace bench_support
