#include "certificate/CertificateDocument.h"

#include "certificate/DocumentGrammar.h"
#include "certificate/FieldTypes.h"
#include "certificate/GradeStrings.h"
#include "core/QN_Uzytkowe.h"
#include "core/storage/XMLStale.h"

#include <QSet>

#include <libxml/xpath.h>

namespace {

const QString kBaseLayoutsQuery = QStringLiteral("/XML/DOCUMENT/LAYOUTLIST/LAYL[@id < 10]");

// The data fields of a page (its VARIABLE, the page's third child).
xml::XmlNode variableOf(const xml::XmlNode& page)
{
    return page.child(2);
}

bool isNamed(const xml::XmlNode& node, const char* name)
{
    return node && node.isElement() && node.nodeName() == QLatin1String(name);
}

// The element children of a name, as a step of a location path selects them.
xml::XmlNodeList childrenNamed(const xml::XmlNode& parent, const char* name)
{
    xml::XmlNodeList list;
    for (xml::XmlNode n = parent.firstChild(); n; n = n.nextSibling())
        if (isNamed(n, name))
            list << n;
    return list;
}

bool classWideType(const xml::XmlNode& field)
{
    return IsClassWideField(StrToIntDefault(field.attribute(QStringLiteral("type")), 0));
}

// A field's type as a number, exactly as a comparison like [@type=10] reads it: blanks
// around it allowed, anything else not a number (never equal to a code).
double typeNumber(const xml::XmlNode& field)
{
    if (!field.hasAttribute(QStringLiteral("type")))
        return qQNaN();
    const QByteArray text = field.attribute(QStringLiteral("type")).toUtf8();
    return xmlXPathCastStringToNumber(reinterpret_cast<const xmlChar*>(text.constData()));
}

} // namespace

const QStringList& PersonAttributeNames()
{
    static const QStringList names{
        QStringLiteral("id"), QStringLiteral("desc"), QStringLiteral("nr"), QStringLiteral("sex"),
        QStringLiteral("prom"), QStringLiteral("pesel"), QStringLiteral("dw"), QStringLiteral("uz"),
        QStringLiteral("zr"), QStringLiteral("od"), QStringLiteral("sp"),
    };
    return names;
}

QString LocativeWithWe(const QString& place)
{
    if (place.startsWith(QLatin1String("e ")) || place.size() < 2)
        return place;
    const QChar first = place.at(0).toUpper();
    const QChar second = place.at(1).toUpper();
    static const QString vowels = QStringLiteral("AEIOUYĄĘÓ");
    if ((first == QLatin1Char('F') || first == QLatin1Char('W')) && !vowels.contains(second))
        return QStringLiteral("e ") + place;
    return place;
}

QString LocativeWithoutWe(const QString& place)
{
    return place.startsWith(QLatin1String("e ")) ? place.mid(2) : place;
}

QString FullBirthDateText(const QString& dayMonth, const QString& year)
{
    QString text;
    if (!dayMonth.isEmpty())
        text = dayMonth + QLatin1Char(' ');
    if (!year.isEmpty())
        text = (text + year + QStringLiteral(" r.")).trimmed();
    return text;
}

QString AnnotationText(const QString& sex)
{
    if (sex == QLatin1String("M"))
        return QStringLiteral("Uczeń realizował program nauczania dostosowany do indywidualnych możliwości i "
                              "potrzeb na podstawie orzeczenia wydanego przez zespół orzekający działający w ");
    return QStringLiteral("Uczennica realizowała program nauczania dostosowany do indywidualnych możliwości i "
                          "potrzeb na podstawie orzeczenia wydanego przez zespół orzekający działający w ");
}

CertificateDocument::CertificateDocument(QObject* parent)
    : QObject(parent)
{
    LoadXmlPrototypes(); // once per process; new pupils are copies of the prototypes
}

CertificateDocument::~CertificateDocument() = default;

// --- Making and reading --------------------------------------------------------------

CertificateDocument::TemplateResult CertificateDocument::MakeFromTemplate()
{
    if (!MatchesDtd(dom_, DtdKind::Template))
        return TemplateResult::Invalid;
    const xml::XmlNode root = dom_.documentElement();
    const xml::XmlNode layouts = root.child(0).child(0);
    if (layouts.childElements().isEmpty())
        return TemplateResult::NoLayouts;

    xml::XmlDocument parts;
    parts.loadXml(QStringLiteral("<XML><PEOPLE/><NOTES/></XML>"));
    xml::XmlNode target = dom_.documentElement();
    target.setAttribute(QStringLiteral("ver"), kCurrentDocumentVersion);
    for (const xml::XmlNode& part : parts.documentElement().children())
        target.appendChild(dom_.importNode(part, true));
    Bind();
    return TemplateResult::Ok;
}

int CertificateDocument::DetectVersion() const
{
    return DetectCertificateVersion(dom_);
}

void CertificateDocument::ConvertToCurrent(int version, const QDate& today, const QString& userName)
{
    if (version != 1 && version != 2)
        return;
    xml::XmlNode root = dom_.documentElement();
    if (version == 1)
        root.setAttribute(QStringLiteral("ver"), kCurrentDocumentVersion);

    const QString date = EncodeIsoDate(today.year(), today.month(), today.day());
    const QStringList& names = PersonAttributeNames();
    const xml::XmlNode people = root.child(2);
    for (xml::XmlNode person : people.childElements()) {
        // The old attributes keep their values; all eleven are written again in their
        // stored order, whatever order the old file had them in.
        QStringList values;
        for (const QString& name : names)
            values << person.attribute(name);
        values[PersonPesel].clear();
        values[PersonDw] = date;
        values[PersonUz] = userName;
        values[PersonZr] = kConvertedDataSource;
        values[PersonOd].clear();
        values[PersonSp].clear();
        while (person.attributeCount() > 0)
            person.removeAttribute(person.attributeName(0));
        for (int i = 0; i < names.size(); ++i)
            person.setAttribute(names.at(i), values.at(i));
    }
}

bool CertificateDocument::Bind()
{
    root_ = dom_.documentElement();
    document_ = root_.child(0);
    layoutList_ = document_.child(0);
    pages_ = document_.child(1);
    classes_ = root_.child(1);
    people_ = root_.child(2);
    notes_ = root_.child(3);
    lookupsRevision_ = 0; // looked up again on first use
    const bool ok = isNamed(root_, "XML") && isNamed(document_, "DOCUMENT") && isNamed(layoutList_, "LAYOUTLIST")
        && isNamed(pages_, "PAGES") && isNamed(classes_, "CLASSES") && isNamed(people_, "PEOPLE")
        && isNamed(notes_, "NOTES");
    if (!ok)
        root_ = document_ = layoutList_ = pages_ = classes_ = people_ = notes_ = xml::XmlNode();
    return ok;
}

QString CertificateDocument::BindingProblem() const
{
    if (!people_ || !notes_)
        return QStringLiteral("no PEOPLE or NOTES");
    const int pupils = people_.childCount();
    if (notes_.childCount() != pupils)
        return QStringLiteral("%1 pupils, %2 grade strings").arg(pupils).arg(notes_.childCount());
    QList<int> fieldCounts;
    for (const xml::XmlNode& page : pages_.children())
        fieldCounts << variableOf(page).childCount();
    int p = 0;
    for (xml::XmlNode person = people_.firstChild(); person; person = person.nextSibling(), ++p) {
        if (person.childCount() != fieldCounts.size())
            return QStringLiteral("pupil %1: %2 pages of values for %3 pages")
                .arg(p).arg(person.childCount()).arg(fieldCounts.size());
        int k = 0;
        for (xml::XmlNode pg = person.firstChild(); pg; pg = pg.nextSibling(), ++k)
            if (pg.childCount() != fieldCounts.at(k))
                return QStringLiteral("pupil %1, page %2: %3 values for %4 fields")
                    .arg(p).arg(k + 1).arg(pg.childCount()).arg(fieldCounts.at(k));
    }
    return {};
}

// --- What is kept per pupil ---------------------------------------------------------

void CertificateDocument::SetLookupsKept(bool kept)
{
    keepLookups_ = kept;
    lookupsRevision_ = 0;
}

void CertificateDocument::refreshLookups() const
{
    if (keepLookups_ && lookupsRevision_ == dom_.revision())
        return;
    persons_.clear();
    perns_.clear();
    slots_.clear();
    slotOfField_.clear();
    slotsByType_.clear();
    for (xml::XmlNode n = people_.firstChild(); n; n = n.nextSibling())
        persons_.push_back(n);
    for (xml::XmlNode n = notes_.firstChild(); n; n = n.nextSibling())
        perns_.push_back(n);
    subjects_.clear();
    for (xml::XmlNode n = classes_.firstChild(); n; n = n.nextSibling())
        subjects_.push_back(n);
    // The data fields as /XML/DOCUMENT/PAGES/PAGE/VARIABLE/FIELD selects them, each with
    // the positions of its page and of itself among their siblings.
    const xml::XmlNode root = dom_.documentElement();
    if (isNamed(root, "XML"))
        for (const xml::XmlNode& document : childrenNamed(root, "DOCUMENT"))
            for (const xml::XmlNode& pages : childrenNamed(document, "PAGES")) {
                int page = 0;
                for (xml::XmlNode p = pages.firstChild(); p; p = p.nextSibling(), ++page) {
                    if (!isNamed(p, "PAGE"))
                        continue;
                    for (const xml::XmlNode& variable : childrenNamed(p, "VARIABLE")) {
                        int index = 0;
                        for (xml::XmlNode f = variable.firstChild(); f; f = f.nextSibling(), ++index) {
                            if (!isNamed(f, "FIELD"))
                                continue;
                            const int slot = int(slots_.size());
                            slots_.push_back({f, page, index, classWideType(f)});
                            slotOfField_.insert(f.raw(), slot);
                            const double type = typeNumber(f);
                            if (!qIsNaN(type))
                                slotsByType_[type].append(slot);
                        }
                    }
                }
            }
    baseLayouts_ = dom_.selectNodes(kBaseLayoutsQuery);
    lookupsKept();
}

const CertificateDocument::FieldSlot* CertificateDocument::slotOf(const xml::XmlNode& field) const
{
    refreshLookups();
    const auto it = slotOfField_.constFind(field.raw());
    return it == slotOfField_.cend() ? nullptr : &slots_[size_t(*it)];
}

xml::XmlNode CertificateDocument::valueAt(int pupil, FieldSlot slot) const
{
    return Person(pupil).child(slot.page).child(slot.index);
}

const QList<int>& CertificateDocument::slotsOfType(int code) const
{
    static const QList<int> none;
    refreshLookups();
    const auto it = slotsByType_.constFind(double(code));
    return it == slotsByType_.cend() ? none : *it;
}

// --- The cached nodes ----------------------------------------------------------------

bool CertificateDocument::NewScales() const
{
    return document_.attribute(QStringLiteral("numpages")) == QLatin1String("2");
}

QString CertificateDocument::DocumentType() const
{
    return document_.attribute(QStringLiteral("type"));
}

int CertificateDocument::PageCount() const
{
    return pages_.childCount();
}

xml::XmlNode CertificateDocument::Page(int index) const
{
    return pages_.child(index);
}

QString CertificateDocument::PageName(int index) const
{
    return Page(index).attribute(QStringLiteral("pgname"));
}

// --- Layouts -------------------------------------------------------------------------

xml::XmlNodeList CertificateDocument::BaseLayouts() const
{
    refreshLookups();
    return baseLayouts_;
}

int CertificateDocument::LayoutCount() const
{
    return layoutList_.childCount();
}

QString CertificateDocument::LayoutName(int index) const
{
    return layoutList_.child(index).text();
}

int CertificateDocument::PupilLayoutIndex(int pupil) const
{
    const int index = StrToIntDefault(PersonValue(pupil, PersonId), 0) - 1;
    const xml::XmlNode layout = layoutList_.child(index);
    if (index >= 0 && layout && IsBaseLayoutId(StrToIntDefault(layout.attribute(QStringLiteral("id")), 10)))
        return index;
    // An id that names no base layout of this document (a damaged or foreign value):
    // the pupil is shown in the first base layout.
    const xml::XmlNodeList bases = BaseLayouts();
    if (!bases.isEmpty())
        return NodeSiblingIndex(bases.first());
    return LayoutCount() > 0 ? 0 : -1;
}

// --- Modified mark -------------------------------------------------------------------

void CertificateDocument::SetModified(bool modified)
{
    if (modified_ == modified)
        return;
    modified_ = modified;
    emit modifiedChanged(modified_);
}

void CertificateDocument::writeText(xml::XmlNode node, const QString& value)
{
    if (!node || node.text() == value)
        return;
    node.setText(value);
    SetModified(true);
}

// --- Pupils --------------------------------------------------------------------------

int CertificateDocument::PupilCount() const
{
    refreshLookups();
    return int(persons_.size());
}

xml::XmlNode CertificateDocument::Person(int pupil) const
{
    refreshLookups();
    return pupil >= 0 && size_t(pupil) < persons_.size() ? persons_[size_t(pupil)] : xml::XmlNode();
}

xml::XmlNode CertificateDocument::Pern(int pupil) const
{
    refreshLookups();
    return pupil >= 0 && size_t(pupil) < perns_.size() ? perns_[size_t(pupil)] : xml::XmlNode();
}

QString CertificateDocument::PersonValue(int pupil, PersonAttribute attribute) const
{
    return Person(pupil).attributeValue(attribute);
}

void CertificateDocument::SetPersonValue(int pupil, PersonAttribute attribute, const QString& value)
{
    xml::XmlNode person = Person(pupil);
    if (!person || person.attributeValue(attribute) == value)
        return;
    const bool written = person.setAttributeValue(attribute, value);
    lookupsKept(); // a pupil's attribute is none of the things looked up
    if (written)
        SetModified(true);
}

xml::XmlNodeList CertificateDocument::FieldsOfType(int code) const
{
    xml::XmlNodeList fields;
    for (int slot : slotsOfType(code))
        fields << slots_[size_t(slot)].field;
    return fields;
}

bool CertificateDocument::HasFieldType(int code) const
{
    return !slotsOfType(code).isEmpty();
}

xml::XmlNode CertificateDocument::FieldValueNode(int pupil, const xml::XmlNode& field) const
{
    if (const FieldSlot* slot = slotOf(field))
        return valueAt(pupil, *slot);
    // A field outside the template's pages: found by its own position.
    const xml::XmlNode variable = field.parent();
    if (!isNamed(variable, "VARIABLE"))
        return {};
    const int page = NodeSiblingIndex(variable.parent());
    return Person(pupil).child(page).child(NodeSiblingIndex(field));
}

void CertificateDocument::SetFieldsOfType(int pupil, int code, const QString& value)
{
    const QList<int> bound = slotsOfType(code); // a copy: a write may look the fields up again
    for (int slot : bound) {
        refreshLookups();
        if (size_t(slot) < slots_.size())
            writeText(valueAt(pupil, slots_[size_t(slot)]), value);
    }
}

void CertificateDocument::SetFieldValueAt(int pupil, const xml::XmlNode& field, const QString& value)
{
    writeText(FieldValueNode(pupil, field), value);
}

bool CertificateDocument::AppendPerson()
{
    const xml::XmlNodeList bases = BaseLayouts();
    if (bases.isEmpty() || !people_ || !notes_)
        return false;

    // Pupil 0 is taken before the new one is appended: the lookups are brought up to
    // date once at the end instead of after every element.
    const xml::XmlNode first = PupilCount() >= 1 ? Person(0) : xml::XmlNode();
    const int subjects = SubjectCount();
    xml::XmlNode person = people_.appendChild(ClonePrototype(dom_, QStringLiteral("PERSON")));
    const int n = int(persons_.size()) + (person ? 1 : 0);
    person.setAttributeValue(PersonId, bases.first().attribute(QStringLiteral("id")));
    person.setAttributeValue(PersonDesc, QStringLiteral("Osoba %1").arg(n));
    person.setAttributeValue(PersonProm, QStringLiteral("tak"));

    int k = 0;
    for (xml::XmlNode page = pages_.firstChild(); page; page = page.nextSibling(), ++k) {
        xml::XmlNode pg = person.appendChild(ClonePrototype(dom_, QStringLiteral("PG")));
        pg.setAttributeValue(0, QString::number(k + 1));
        xml::XmlNode source = first.child(k).firstChild();
        for (xml::XmlNode field = variableOf(page).firstChild(); field; field = field.nextSibling()) {
            xml::XmlNode value = pg.appendChild(ClonePrototype(dom_, QStringLiteral("FIELDV")));
            // Class-wide values are the same for the whole class: copied from pupil 0.
            // The lookups are not brought up to date here (see above): the template
            // part they describe has not changed.
            const auto slot = slotOfField_.constFind(field.raw());
            const bool classWide = slot != slotOfField_.cend() ? slots_[size_t(*slot)].classWide : classWideType(field);
            if (source && classWide)
                value.setText(source.text());
            source = source.nextSibling();
        }
    }

    xml::XmlNode pern = notes_.appendChild(ClonePrototype(dom_, QStringLiteral("PERN")));
    pern.setText(NewGradeString(subjects));
    // Only the two lists grew; the template part is as it was.
    if (person)
        persons_.push_back(person);
    if (pern)
        perns_.push_back(pern);
    lookupsKept();
    SetModified(true);

    // Religion or ethics: the first pupil starts as not mandatory, every later one takes
    // the first pupil's choice.
    int subject = 0;
    for (xml::XmlNode c = classes_.firstChild(); c; c = c.nextSibling(), ++subject) {
        if (c.attribute(QStringLiteral("type")) != QLatin1String("101"))
            continue;
        if (n == 1)
            ::SetSubjectKindFromFlags(*this, n - 1, subject, false, false);
        else
            ::SetSubjectKindFromFlags(*this, n - 1, subject, ::IsMandatorySubject(*this, 0, subject),
                                      ::IsVocationalSubject(*this, 0, subject));
        break;
    }
    return true;
}

int CertificateDocument::StoreNewPersonData(const PersonData& d)
{
    if (!AppendPerson())
        return -1;
    const int p = PupilCount() - 1;

    SetPersonValue(p, PersonNr, d.registerNumber);
    SetPersonValue(p, PersonDesc, d.name);
    SetFieldsOfType(p, 10, d.name);
    SetPersonValue(p, PersonSex, d.sex);
    const bool boy = d.sex == QLatin1String("M");
    const bool girl = d.sex == QLatin1String("K");
    SetFieldsOfType(p, 11, boy ? QStringLiteral("y") : girl ? QStringLiteral("a") : QString());
    SetFieldsOfType(p, 16, boy ? QStringLiteral("-") : girl ? QStringLiteral("a") : QString());
    SetFieldsOfType(p, 12, d.dayMonth);
    SetFieldsOfType(p, 13, d.year);
    SetFieldsOfType(p, 73, FullBirthDateText(d.dayMonth, d.year));
    if (HasFieldType(71))
        SetFieldsOfType(p, 71, d.birthPlace);
    else
        SetFieldsOfType(p, 14, LocativeWithWe(d.birthPlace));
    SetFieldsOfType(p, 15, d.voivodeship);
    SetFieldsOfType(p, 17, d.certificateNumber);
    SetFieldsOfType(p, 61, d.annotation ? AnnotationText(d.sex) : QString());
    SetPersonValue(p, PersonPesel, d.pesel);
    SetFieldsOfType(p, 70, d.pesel);
    SetPersonValue(p, PersonDw, d.entryDate);
    SetPersonValue(p, PersonUz, d.user);
    SetPersonValue(p, PersonZr, d.source);
    SetPersonValue(p, PersonOd, d.recipients);
    SetPersonValue(p, PersonSp, d.objection);
    return p;
}

bool CertificateDocument::DeletePupil(int pupil)
{
    xml::XmlNode person = Person(pupil);
    if (!person)
        return false;
    const xml::XmlNode pern = Pern(pupil);
    people_.removeChild(person);
    persons_.erase(persons_.begin() + pupil);
    if (pern) {
        notes_.removeChild(pern);
        perns_.erase(perns_.begin() + pupil);
    }
    lookupsKept();
    SetModified(true);
    return true;
}

bool CertificateDocument::ReorderPupils(const QList<int>& order)
{
    const int n = PupilCount();
    if (order.size() != n || notes_.childCount() != n)
        return false;
    QSet<int> seen;
    bool identity = true;
    for (int i = 0; i < n; ++i) {
        const int from = order.at(i);
        if (from < 0 || from >= n || seen.contains(from))
            return false;
        seen.insert(from);
        identity = identity && from == i;
    }
    if (identity)
        return true;
    const std::vector<xml::XmlNode> persons = persons_;
    const std::vector<xml::XmlNode> perns = perns_;
    for (int i = 0; i < n; ++i) {
        const size_t from = size_t(order.at(i));
        people_.appendChild(persons.at(from)); // moves the node to the end
        notes_.appendChild(perns.at(from));
        persons_[size_t(i)] = persons.at(from);
        perns_[size_t(i)] = perns.at(from);
    }
    lookupsKept();
    SetModified(true);
    return true;
}

QString CertificateDocument::GetFieldValue(int pupil, int code) const
{
    // The first in document order of the code's fields and its variant's.
    const QList<int> exact = slotsOfType(code);
    const QList<int> variant = slotsOfType(-code);
    int first = -1;
    if (!exact.isEmpty())
        first = exact.first();
    if (!variant.isEmpty() && (first < 0 || variant.first() < first))
        first = variant.first();
    return first < 0 ? QString() : valueAt(pupil, slots_[size_t(first)]).text();
}

void CertificateDocument::SetFieldValue(int pupil, int code, const QString& value)
{
    SetFieldsOfType(pupil, code, value);
}

// --- Subjects -------------------------------------------------------------------

int CertificateDocument::SubjectCount() const
{
    refreshLookups();
    return int(subjects_.size());
}

xml::XmlNode CertificateDocument::subjectNode(int subject) const
{
    refreshLookups();
    return subject >= 0 && size_t(subject) < subjects_.size() ? subjects_[size_t(subject)] : xml::XmlNode();
}

QString CertificateDocument::SubjectType(int subject) const
{
    return subjectNode(subject).attribute(QStringLiteral("type"));
}

QString CertificateDocument::SubjectName(int subject) const
{
    return subjectNode(subject).text();
}
