#pragma once
// An XML Schema compiled once from text held in memory, and the validation of a parsed
// XmlDocument against it. The schema may include or import nothing: the external-entity
// loader refuses every file and URL, so a schema that names one does not compile.
#include <QByteArray>
#include <QString>

#include <memory>

struct _xmlSchema;

namespace xml {

class XmlDocument;

struct SchemaCheck {
    bool valid = false;
    QString reason; // the first error, one line; empty when valid
    int line = 0;   // of the first error in the validated document, 0 when unknown
};

class XmlSchema {
public:
    // Compiles schema text (its bytes as stored, encoding from its declaration). Null,
    // with the reason in *error, when the text is not a schema libxml2 accepts.
    static std::shared_ptr<const XmlSchema> compile(const QByteArray& text, QString* error = nullptr);
    ~XmlSchema();
    XmlSchema(const XmlSchema&) = delete;
    XmlSchema& operator=(const XmlSchema&) = delete;

    // Validates the document's tree in place; it is not changed. Only libxml2's "valid"
    // counts as valid: an internal error (an entity reference left in the tree, say)
    // is a failure with a reason of its own.
    SchemaCheck validate(const XmlDocument& document) const;

private:
    explicit XmlSchema(_xmlSchema* schema) : schema_(schema) {}
    _xmlSchema* schema_;
};

// What a document's type declaration asks for: entity declarations (general or
// parameter) in its internal subset, or an external subset (a public or system id).
struct DoctypeRisks {
    bool hasDoctype = false;
    bool declaresEntities = false;
    bool namesExternalSubset = false;
    bool any() const { return declaresEntities || namesExternalSubset; }
};
DoctypeRisks doctypeRisks(const XmlDocument& document);

} // namespace xml
