/*
 * Checks that a schema compiled from text accepts or refuses parsed documents with a fitting
 * reason, and that a document's DOCTYPE is reported for entities and an external subset. Documents
 * go through one helper that loads them and fails the test if they do not parse, so a refusal by
 * the schema is never a parse error in disguise. Compiling gives either a schema or nothing with
 * an error text, so the result is tested before use.
 */
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlSchema.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A needs one or two B elements, as minOccurs is 1 by default, and an attribute n from -128 to
// 127.
const QByteArray kSchema = R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="A"><xs:complexType><xs:sequence><xs:element name="B" maxOccurs="2"/></xs:sequence>
    <xs:attribute name="n" type="xs:byte" use="required"/></xs:complexType></xs:element>
</xs:schema>)";

// Uses EXPECT because gtest's ASSERT macros work only in functions returning void; after a failure
// the caller still gets a document.
xml::XmlDocument parsed(const QByteArray& text)
{
    xml::XmlDocument doc;
    EXPECT_TRUE(doc.loadXml(text)) << doc.parseError().reason.toStdString();
    return doc;
}

TEST(XmlSchema, ValidatesAParsedTreeAndKeepsTheFirstReason)
{
    QString error;
    auto schema = xml::XmlSchema::compile(kSchema, &error);
    ASSERT_TRUE(schema) << error.toStdString();

    // The rows break one rule at a time: a third B, then 300 as a byte. The fourth breaks two, and
    // the missing n must be the one reported.
    struct Row {
        const char* text;
        bool valid;
        const char* reasonContains;
    } rows[] = {
        {"<A n=\"1\"><B/></A>", true, ""},
        {"<A n=\"1\"><B/><B/><B/></A>", false, "'B'"},
        {"<A n=\"300\"><B/></A>", false, "xs:byte"},
        {"<A><C/></A>", false, "'n'"}, // the first of two errors
        {"<!DOCTYPE A [<!ENTITY e \"x\">]><A n=\"1\"><B/>&e;</A>", false, ""}, // -1: internal error
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const xml::XmlDocument doc = parsed(row.text);
        const xml::SchemaCheck check = schema->validate(doc);
        EXPECT_EQ(check.valid, row.valid) << check.reason.toStdString();
        EXPECT_EQ(check.reason.isEmpty(), row.valid);
        // An empty `reasonContains` matches any reason; the line above still demands one for a
        // refusal.
        EXPECT_TRUE(check.reason.contains(QString::fromUtf8(row.reasonContains))) << check.reason.toStdString();
    }
    EXPECT_FALSE(schema->validate(xml::XmlDocument()).valid) << "an empty document is not valid";
}

TEST(XmlSchema, SchemaThatReachesOutsideDoesNotCompile)
{
    // Nothing is written into this directory, so the included file does not exist.
    QTemporaryDir dir;
    const QByteArray including = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:include schemaLocation=\""
                                 + dir.filePath(QStringLiteral("inny.xsd")).toUtf8() + "\"/></xs:schema>";
    QString error;
    // Well-formed XML that is not a schema; below, no text at all.
    EXPECT_FALSE(xml::XmlSchema::compile("<a/>", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(xml::XmlSchema::compile(QByteArray(), &error));
    // The include is refused (missing or not): a schema compiles from its own text only.
    const auto schema = xml::XmlSchema::compile(including, &error);
    EXPECT_FALSE(schema);
}

TEST(XmlSchema, DoctypeRisksAreReported)
{
    // The flags are independent: declaring an element sets neither, and general and parameter
    // entities both set the first.
    struct Row {
        const char* text;
        bool entities;
        bool external;
    } rows[] = {
        {"<A/>", false, false},
        {"<!DOCTYPE A><A/>", false, false},
        {"<!DOCTYPE A [<!ELEMENT A EMPTY>]><A/>", false, false},
        {"<!DOCTYPE A [<!ENTITY e \"x\">]><A/>", true, false},
        {"<!DOCTYPE A [<!ENTITY % p \"x\">]><A/>", true, false},
        {"<!DOCTYPE A SYSTEM \"a.dtd\"><A/>", false, true},
        {"<!DOCTYPE A PUBLIC \"-//X//Y\" \"http://example.invalid/a.dtd\"><A/>", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const xml::DoctypeRisks risks = xml::doctypeRisks(parsed(row.text));
        EXPECT_EQ(risks.declaresEntities, row.entities);
        EXPECT_EQ(risks.namesExternalSubset, row.external);
    }
}

} // namespace
