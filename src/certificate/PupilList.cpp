#include "certificate/PupilList.h"

#include "certificate/CertificateDocument.h"
#include "core/QN_Uzytkowe.h"
#include "platform/env/Environment.h"

#include <QCollator>
#include <algorithm>
#include <numeric>

PersonColumnSetup ConfigurePersonColumns(const CertificateDocument& document)
{
    PersonColumnSetup s;
    auto has = [&document](int code) { return document.HasFieldType(code); };
    s.hasNominativePlace = has(71);
    s.hasFullBirthDate = has(73);
    if (s.hasFullBirthDate) {
        s.codes << QStringLiteral("73");
    } else {
        if (has(12))
            s.codes << QStringLiteral("12");
        if (has(13))
            s.codes << QStringLiteral("13");
    }
    if (s.hasNominativePlace)
        s.codes << QStringLiteral("71");
    else if (has(14))
        s.codes << QStringLiteral("14");
    for (int code : {15, 17, 61})
        if (has(code))
            s.codes << QString::number(code);

    s.hasGradeFields =
        !document.dom().selectNodes(QStringLiteral("/XML/DOCUMENT/PAGES/PAGE/VARIABLE/FIELD[@type >= 100 and @type <= 155]"))
             .isEmpty();
    s.hasDayMonth = s.codes.contains(QStringLiteral("12")) || s.hasFullBirthDate;
    s.hasBirthYear = s.codes.contains(QStringLiteral("13")) || s.hasFullBirthDate;
    s.hasBirthPlace = s.codes.contains(s.hasNominativePlace ? QStringLiteral("71") : QStringLiteral("14"));
    s.hasVoivodeship = s.codes.contains(QStringLiteral("15"));
    s.hasCertificateNumber = s.codes.contains(QStringLiteral("17"));

    const int conduct = int(document.FieldsOfType(90).size());
    const int subjects = int(document.FieldsOfType(91).size());
    s.descColumnCount = conduct + subjects;
    s.conductDescColumn = conduct > 0 ? 0 : -1;
    s.subjectsDescColumn = subjects > 0 ? s.conductDescColumn + 1 : -1;
    return s;
}

QString PersonListCaption(int column)
{
    return column == 0 ? QStringLiteral("Płeć    Nr w dzienniku") : QStringLiteral("Imiona i nazwisko");
}

QString PersonColumnCaption(const QString& code)
{
    switch (code.toInt()) {
    case 73: return QStringLiteral("Data urodzenia");
    case 12: return QStringLiteral("Dzień i miesiąc urodzenia");
    case 13: return QStringLiteral("Rok urodzenia (rrrr)");
    case 71: return QStringLiteral("Miejsce urodzenia");
    case 14: return QStringLiteral("Urodzon[a/y] w[e]");
    case 15: return QStringLiteral("Województwo urodzenia");
    case 17: return QStringLiteral("Nr świadectwa");
    case 61: return QStringLiteral("Adnotacja");
    case 70: return QStringLiteral("PESEL");
    default: return code;
    }
}

QString PersonColumnText(const CertificateDocument& document, int pupil, const QString& code)
{
    if (code == QLatin1String("70"))
        return document.PersonValue(pupil, PersonPesel);
    const xml::XmlNodeList fields = document.FieldsOfType(code.toInt());
    const QString value = fields.isEmpty() ? QString() : document.FieldValueNode(pupil, fields.first()).text();
    if (code == QLatin1String("61"))
        return value.isEmpty() ? QStringLiteral("-") : QStringLiteral("tak");
    if (code == QLatin1String("14"))
        return LocativeWithoutWe(value);
    return value;
}

QString SurnameFirstKey(const QString& name)
{
    const int blank = int(name.lastIndexOf(QLatin1Char(' ')));
    if (blank < 1)
        return name;
    return name.mid(blank + 1) + QLatin1Char(' ') + name.left(blank);
}

bool SortPupilsByColumn(CertificateDocument& document, const QStringList& codes, int column, int direction)
{
    const int n = document.PupilCount();
    if (n == 0 || column < 0 || column >= codes.size() + 2)
        return false;
    QList<int> numbers(n);
    QStringList texts;
    for (int p = 0; p < n; ++p) {
        if (column == 0)
            numbers[p] = StrToIntDefault(document.PersonValue(p, PersonNr), 0);
        else if (column == 1)
            texts << SurnameFirstKey(document.PersonValue(p, PersonDesc));
        else
            texts << PersonColumnText(document, p, codes.at(column - 2));
    }
    QCollator collator(env::userLocale());
    collator.setCaseSensitivity(Qt::CaseSensitive);
    auto compare = [&](int a, int b) {
        if (column == 0)
            return numbers.at(a) < numbers.at(b) ? -1 : numbers.at(a) > numbers.at(b) ? 1 : 0;
        return collator.compare(texts.at(a), texts.at(b));
    };
    QList<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(a, b) * direction < 0; });
    bool changed = false;
    for (int i = 0; i < n; ++i)
        changed = changed || order.at(i) != i;
    if (changed)
        document.ReorderPupils(order);
    return changed;
}

QString NextRegisterNumber(const CertificateDocument& document, int sortColumn)
{
    const int n = document.PupilCount();
    if (sortColumn != 0)
        return QString::number(n + 1);
    if (n == 0)
        return QStringLiteral("1");
    return QString::number(StrToIntDefault(document.PersonValue(n - 1, PersonNr), 0) + 1);
}

QStringList KnownBirthPlaces(const CertificateDocument& document, const QStringList& codes)
{
    return KnownBirthPlaceList(document, codes).places();
}

KnownBirthPlaceList::KnownBirthPlaceList(const CertificateDocument& document, const QStringList& codes)
{
    if (codes.contains(QStringLiteral("71")))
        code_ = QStringLiteral("71");
    else if (codes.contains(QStringLiteral("14")))
        code_ = QStringLiteral("14");
    for (int p = 0; p < document.PupilCount(); ++p)
        addPupil(document, p);
}

void KnownBirthPlaceList::addPupil(const CertificateDocument& document, int pupil)
{
    if (code_.isEmpty())
        return;
    const QString place = PersonColumnText(document, pupil, code_);
    // Qt folds letter by letter, as its comparison ignoring letter case does: two places
    // get the same key exactly when they compare equal that way.
    const QString folded = place.toCaseFolded();
    if (folded_.contains(folded))
        return;
    folded_.insert(folded);
    places_ << place;
}
