#pragma once
// `CertificateDocument`: the XML document of one certificate file, held in memory for the
// whole life of its window. Root `XML` (`ver`) with `DOCUMENT` (the template part:
// `LAYOUTLIST`, `PAGES`), `CLASSES` (the subjects), `PEOPLE` (the pupils) and `NOTES`
// (the pupils' grade strings), in this order.
//
// Everything is read and written by position, as the rest of the program expects:
// children by index, attributes in their stored order. New elements are copies of the
// element prototypes, so every attribute is at its place; no white space stands between
// elements.
//
// Binding rules kept here:
// - the k-th FIELD of the VARIABLE of the p-th PAGE is bound to the k-th FIELDV of the
//   p-th PG of every PERSON;
// - the k-th PERN of NOTES belongs to the k-th PERSON of PEOPLE; the two are appended,
//   removed and reordered together;
// - the k-th slot (two characters) of every grade string belongs to the k-th CLASS.
//
// The document marks itself modified on every stored change and says so through
// modifiedChanged().
//
// What it looks up per pupil (the PERSON and PERN nodes, the data fields by type with
// their page slots, the subjects, the base layouts) is kept between calls, so that a lookup costs the
// same for the last pupil as for the first; it is looked up again whenever the tree's
// structure or an attribute changed since (the DOM's revision), so edits made directly
// on dom() are seen too.
#include "platform/xml/XmlDocument.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <vector>

// The value of `ver` in every document the program makes or converts.
inline const QString kCurrentDocumentVersion = QStringLiteral("2.07.0004");
// What a converted pupil's data source says.
inline const QString kConvertedDataSource = QStringLiteral("Dane z wcześniejszej wersji programu");

// The positions of the attributes of a PERSON.
enum PersonAttribute : int {
    PersonId = 0, // the base layout of the pupil's certificate
    PersonDesc,   // first names and surname
    PersonNr,     // number in the class register
    PersonSex,    // "M", "K" or empty
    PersonProm,   // "tak", "nie" or "-"
    PersonPesel,
    PersonDw,     // date the data were entered, YYYY-MM-DD
    PersonUz,     // user who entered them
    PersonZr,     // source of the data
    PersonOd,     // recipients of the data
    PersonSp,     // information on an objection
    PersonAttributeCount
};

// The names of the PERSON attributes in their stored order.
const QStringList& PersonAttributeNames();

// A pupil's personal data as the personal-data dialog and the pupil import hand them over.
struct PersonData {
    QString name;              // first names and surname
    QString sex;               // "M", "K" or empty
    QString dayMonth;          // "5 marca"
    QString year;              // "2001"
    QString birthPlace;        // nominative or locative, as the template asks
    QString voivodeship;
    QString registerNumber;
    QString certificateNumber;
    QString pesel;
    QString entryDate;         // YYYY-MM-DD
    QString user;
    QString source;
    QString recipients;
    QString objection;
    bool annotation = false;
};

// The birth place in the locative as stored in a field of type 14: "e " in front stands
// for the longer preposition "we" ("Wrocławiu" becomes "e Wrocławiu", "Warszawie" stays).
QString LocativeWithWe(const QString& place);
// The place without that leading "e ", as lists and dialogs show it.
QString LocativeWithoutWe(const QString& place);
// The full birth date of a field of type 73: "5 marca 2001 r."; only the parts given.
QString FullBirthDateText(const QString& dayMonth, const QString& year);
// The annotation text of a field of type 61 for a boy ("M") or anyone else.
QString AnnotationText(const QString& sex);

class CertificateDocument : public QObject {
    Q_OBJECT
public:
    explicit CertificateDocument(QObject* parent = nullptr);
    ~CertificateDocument() override;

    // The DOM (`FDocument`). Code that edits it directly marks the document itself.
    xml::XmlDocument& dom() { return dom_; }
    const xml::XmlDocument& dom() const { return dom_; }

    // --- Making and reading -------------------------------------------------------

    enum class TemplateResult { Ok, Invalid, NoLayouts };
    // Turns the template held by dom() into an empty certificate document: checks it
    // against the template grammar, refuses a template without layouts, then appends the
    // empty PEOPLE and NOTES and sets `ver`. Nothing is changed on failure.
    TemplateResult MakeFromTemplate();

    // The version (1 to 3) of the certificate document held by dom(), 0 when no version's
    // grammar accepts it.
    int DetectVersion() const;
    // Brings a version-1 or version-2 document to the current version: `ver` for
    // version 1, the six further PERSON attributes for both, after `prom` in their order.
    // The document is not marked modified.
    void ConvertToCurrent(int version, const QDate& today, const QString& userName);

    // Caches the nodes of the held document. False when the tree lacks one of them.
    bool Bind();
    // Whether what is looked up per pupil is kept between calls (the default). Off, every
    // lookup reads the tree afresh: the slow way the kept lookups must always agree with,
    // which tests compare them against.
    void SetLookupsKept(bool kept);
    // Empty when the pupils' values are bound to the template as the binding rules say;
    // otherwise what is wrong (for the log; the user sees the content message).
    QString BindingProblem() const;

    // --- The cached nodes ---------------------------------------------------------

    xml::XmlNode DocumentNode() const { return document_; }
    xml::XmlNode LayoutList() const { return layoutList_; }
    xml::XmlNode Pages() const { return pages_; }
    xml::XmlNode Classes() const { return classes_; }
    xml::XmlNode People() const { return people_; }
    xml::XmlNode Notes() const { return notes_; }

    // `numpages` equals "2": the newer grading scales.
    bool NewScales() const;
    // The designation of the certificate form (`DOCUMENT` `type`).
    QString DocumentType() const;
    int PageCount() const;
    xml::XmlNode Page(int index) const;
    // The `pgname` of a page, empty when it has none.
    QString PageName(int index) const;

    // --- Layouts ------------------------------------------------------------------

    // A layout id below 10 is a base layout, printed wholly on blank paper; a printing
    // house's layout carries its set number followed by the base id.
    static bool IsBaseLayoutId(int id) { return id < 10; }
    static int BaseLayoutOfId(int id) { return id % 10; }
    // The base layouts, in LAYOUTLIST order.
    xml::XmlNodeList BaseLayouts() const;
    int LayoutCount() const;
    QString LayoutName(int index) const;
    // The layout index a pupil is shown in: his layout id - 1 when that names a base
    // layout of the document, the first layout otherwise.
    int PupilLayoutIndex(int pupil) const;

    // --- Modified mark ------------------------------------------------------------

    bool IsModified() const { return modified_; }
    void SetModified(bool modified);

    // --- Pupils -------------------------------------------------------------------

    int PupilCount() const;
    xml::XmlNode Person(int pupil) const;
    xml::XmlNode Pern(int pupil) const;
    QString PersonValue(int pupil, PersonAttribute attribute) const;
    // Writes one attribute; marks the document when the text changes.
    void SetPersonValue(int pupil, PersonAttribute attribute, const QString& value);

    // The data fields of a code, exactly that code, in document order.
    xml::XmlNodeList FieldsOfType(int code) const;
    bool HasFieldType(int code) const;
    // The pupil's FIELDV bound to a FIELD of the template; null when there is none.
    xml::XmlNode FieldValueNode(int pupil, const xml::XmlNode& field) const;
    // Writes value into the pupil's FIELDV of every field of the code; marks the document
    // when a stored text changes.
    void SetFieldsOfType(int pupil, int code, const QString& value);
    // Writes value into the pupil's FIELDV bound to one field; marks the document when the
    // stored text changes.
    void SetFieldValueAt(int pupil, const xml::XmlNode& field, const QString& value);

    // Appends an empty pupil: a PERSON with one PG per page and one FIELDV per data field
    // (class-wide values copied from the first pupil) and its PERN with one "O " slot per
    // subject. False, with nothing changed, when the template has no base layout.
    bool AppendPerson();
    // Appends a pupil and writes his personal data; returns his index, -1 when no pupil
    // could be appended (nothing is written then).
    int StoreNewPersonData(const PersonData& data);
    // Removes a pupil with his grade string.
    bool DeletePupil(int pupil);
    // Puts the pupils in a new order: position i takes the pupil that stood at order[i].
    // PERSON and PERN move together. False when order is not a permutation of the pupils.
    bool ReorderPupils(const QList<int>& order);

    // The pupil's value of the first field of the code or of its per-pupil variant (-T),
    // in document order; empty when the template has neither.
    QString GetFieldValue(int pupil, int code) const;
    // Writes the value into every field of exactly the code (not -T).
    void SetFieldValue(int pupil, int code, const QString& value);

    // --- Subjects ------------------------------------------------------------------
    // The grade strings themselves are read and written only through GradeStrings.h.

    int SubjectCount() const;
    // The `type` of a CLASS as stored (its SubjectType).
    QString SubjectType(int subject) const;
    // The subject's name (the CLASS text).
    QString SubjectName(int subject) const;

signals:
    void modifiedChanged(bool modified);

private:
    void writeText(xml::XmlNode node, const QString& value);

    // A data field and where its values sit: the k-th FIELDV of the p-th PG.
    struct FieldSlot {
        xml::XmlNode field;
        int page = 0;
        int index = 0;
        bool classWide = false; // a new pupil copies its value from the first pupil
    };
    // Brings the kept lookups up to the DOM's revision.
    void refreshLookups() const;
    // After an edit of this class that kept the lookups right itself.
    void lookupsKept() const { lookupsRevision_ = keepLookups_ ? dom_.revision() : 0; }
    const FieldSlot* slotOf(const xml::XmlNode& field) const;
    xml::XmlNode valueAt(int pupil, FieldSlot slot) const;
    xml::XmlNode subjectNode(int subject) const;
    // The slots of the fields whose type equals the code as a number, in document order.
    const QList<int>& slotsOfType(int code) const;

    xml::XmlDocument dom_;
    xml::XmlNode root_, document_, layoutList_, pages_, classes_, people_, notes_;
    bool modified_ = false;

    bool keepLookups_ = true;
    mutable quint64 lookupsRevision_ = 0;
    mutable std::vector<xml::XmlNode> persons_, perns_, subjects_;
    mutable std::vector<FieldSlot> slots_;           // every data field, in document order
    mutable QHash<const void*, int> slotOfField_;     // FIELD node to its slot
    mutable QHash<double, QList<int>> slotsByType_;  // the type read as XPath reads a number
    mutable xml::XmlNodeList baseLayouts_;
};
