/*
 * Checks the personal data entered for a pupil and carries it between a certificate document and a
 * PersonData. CheckPersonalData runs the entry tests in a fixed order and stops at the first
 * refusal, while LoadPersonData and StorePersonData are counterparts: both address document fields
 * by the same type numbers, so a change to one needs the matching change in the other. The
 * remaining functions split, suggest or compose the texts used along the way.
 */
#include "certificate/PersonalData.h"

#include "certificate/FieldChecks.h"
#include "core/QN_Uzytkowe.h"
#include "core/WordLists.h"
#include "platform/ui/Messages.h"

namespace {

bool onList(const QStringList& list, const QString& text)
{
    for (const QString& item : list)
        if (item.compare(text, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool confirmed(QWidget* parent, const QString& question)
{
    return ui::showMessage(parent, ui::Icon::Question, question, ui::Yes | ui::No, ui::No) == ui::Yes;
}

} // namespace

// An empty text passes. Otherwise the text is cut at its first blank, so "5 maja" gives day 5 and
// "maja", which must be on the month list in any letter case.
bool IsValidDayMonthEntry(const QString& text)
{
    if (text.isEmpty())
        return true;
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return false;
    // Text that is no number becomes 0, which the range test below refuses.
    const int day = StrToIntDefault(text.left(blank), 0);
    return day >= 1 && day <= 31 && onList(MonthNamesGenitive(), text.mid(blank + 1));
}

bool IsValidYearEntry(const QString& text)
{
    if (text.isEmpty())
        return true;
    const int year = StrToIntDefault(text, 0);
    return year >= 1 && year <= 2100;
}

bool IsValidRegisterNumber(const QString& text)
{
    // Since -1 marks text that is no number, an entered "-1" is refused too.
    return text.isEmpty() || StrToIntDefault(text, -1) != -1;
}

// Returns the first field refused, or F::None. Errors refuse outright; an unlisted voivodeship or
// a failing PESEL only raises a question, and answering Yes lets the checks go on.
PersonalDataField CheckPersonalData(const PersonalDataEntry& e, QWidget* parent)
{
    using F = PersonalDataField;
    auto error = [](const QString& message, F field) {
        ShowError(message);
        return field;
    };
    if (e.name.isEmpty())
        return error(kNameMissing, F::Name);
    if (e.sexIndex < 0)
        return error(kSexMissing, F::Sex);
    if (!IsValidDayMonthEntry(e.dayMonth))
        return error(kDayMonthWrong, F::DayMonth);
    if (!IsValidYearEntry(e.year))
        return error(kYearWrong, F::Year);
    if (!e.voivodeship.isEmpty() && !onList(Voivodeships(), e.voivodeship) && !confirmed(parent, kVoivodeshipQuestion))
        return F::Voivodeship;
    if (!IsValidRegisterNumber(e.registerNumber))
        return error(kRegisterNumberWrong, F::RegisterNumber);
    // A PESEL equal to the loaded one is not tested, so a failing number already stored raises no
    // question until it is edited.
    if (e.pesel != e.loadedPesel && !IsValidPesel(e.pesel) && !confirmed(parent, kPeselQuestion))
        return F::Pesel;
    return F::None;
}

// Has three outcomes: an empty list while there is no blank, the month list when the first blank
// ends the text after a number ("5 " gives "5 " plus each month), and nullopt for anything else,
// such as "5 m".
std::optional<QStringList> DayMonthSuggestions(const QString& text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return QStringList();
    if (blank != text.size() - 1 || StrToIntDefault(text.left(blank), -1) < 0)
        return std::nullopt;
    QStringList items;
    for (const QString& month : MonthNamesGenitive())
        items << text + month;
    return items;
}

// Newest entries go first. A text already listed in any letter case keeps its old place and
// spelling.
void AddRecentEntry(QStringList& list, const QString& text)
{
    if (text.trimmed().isEmpty() || onList(list, text))
        return;
    list.prepend(text);
}

void SplitFullBirthDate(const QString& text, QString& dayMonth, QString& year)
{
    SplitPolishDateText(text, dayMonth, year);
    if (!dayMonth.isEmpty() || !year.isEmpty())
        return;
    // Only one part was given: the other was empty when the date was stored.
    QString t = text.trimmed();
    // Strips the year's suffix: "1990 r." and "1990 roku" both become "1990".
    for (QLatin1String suffix : {QLatin1String("r"), QLatin1String("r."), QLatin1String("roku")})
        if (t.endsWith(suffix, Qt::CaseInsensitive))
            t = t.chopped(suffix.size()).trimmed();
    if (t.isEmpty())
        return;
    // A lone number counts as the year; "5 maja" contains a blank and goes to dayMonth.
    if (!t.contains(QLatin1Char(' ')) && StrToIntDefault(t, -1) >= 0)
        year = t;
    else
        dayMonth = t;
}

QString EditedAnnotationText(const QString& sex)
{
    return AnnotationText(sex) + QStringLiteral(".....");
}

PersonData LoadPersonData(const CertificateDocument& document, int pupil, const PersonFieldFlags& flags)
{
    PersonData d;
    d.name = document.PersonValue(pupil, PersonDesc);
    d.registerNumber = document.PersonValue(pupil, PersonNr);
    d.sex = document.PersonValue(pupil, PersonSex);
    // The combined date field takes precedence; fields 12 and 13 are then not read.
    if (flags.hasFullBirthDate) {
        SplitFullBirthDate(document.GetFieldValue(pupil, 73).trimmed(), d.dayMonth, d.year);
    } else {
        if (flags.hasDayMonth)
            d.dayMonth = document.GetFieldValue(pupil, 12);
        if (flags.hasBirthYear)
            d.year = document.GetFieldValue(pupil, 13);
    }
    if (flags.hasBirthPlace)
        d.birthPlace = flags.hasNominativePlace ? document.GetFieldValue(pupil, 71)
                                                : LocativeWithoutWe(document.GetFieldValue(pupil, 14));
    if (flags.hasVoivodeship)
        d.voivodeship = document.GetFieldValue(pupil, 15);
    if (flags.hasCertificateNumber)
        d.certificateNumber = document.GetFieldValue(pupil, 17);
    // Only whether the annotation has text is kept, not the text itself.
    d.annotation = !document.GetFieldValue(pupil, 61).isEmpty();
    d.pesel = document.PersonValue(pupil, PersonPesel);
    d.entryDate = document.PersonValue(pupil, PersonDw);
    d.user = document.PersonValue(pupil, PersonUz);
    d.source = document.PersonValue(pupil, PersonZr);
    d.recipients = document.PersonValue(pupil, PersonOd);
    d.objection = document.PersonValue(pupil, PersonSp);
    return d;
}

// Of the flags only hasNominativePlace is consulted, to choose the birthplace field and its form;
// the other values are written whatever the flags say.
void StorePersonData(CertificateDocument& document, int pupil, const PersonData& d, const PersonFieldFlags& flags)
{
    const bool boy = d.sex == QLatin1String("M");
    const bool girl = d.sex == QLatin1String("K");
    document.SetPersonValue(pupil, PersonNr, d.registerNumber);
    document.SetPersonValue(pupil, PersonDesc, d.name);
    document.SetFieldsOfType(pupil, 10, d.name);
    document.SetPersonValue(pupil, PersonPesel, d.pesel);
    document.SetFieldsOfType(pupil, 70, d.pesel);
    document.SetPersonValue(pupil, PersonSex, d.sex);
    // A sex other than "M" or "K" empties both of these fields.
    document.SetFieldsOfType(pupil, 11, boy ? QStringLiteral("y") : girl ? QStringLiteral("a") : QString());
    document.SetFieldsOfType(pupil, 16, boy ? QStringLiteral("-") : girl ? QStringLiteral("a") : QString());
    document.SetFieldsOfType(pupil, 12, d.dayMonth);
    document.SetFieldsOfType(pupil, 13, d.year);
    // Built from the same parts as fields 12 and 13, so the combined date agrees with them.
    document.SetFieldsOfType(pupil, 73, FullBirthDateText(d.dayMonth, d.year));
    if (flags.hasNominativePlace)
        document.SetFieldsOfType(pupil, 71, d.birthPlace);
    else
        document.SetFieldsOfType(pupil, 14, LocativeWithWe(d.birthPlace));
    document.SetFieldsOfType(pupil, 15, d.voivodeship);
    document.SetFieldsOfType(pupil, 17, d.certificateNumber);

    // Once one field's filled state differs from d.annotation, that field and all later ones are
    // rewritten. With the annotation on and fields filled, empty, filled, the first keeps its text
    // and the other two get the standard one. If every field already agrees, edited texts survive.
    bool rewriting = false;
    for (const xml::XmlNode& field : document.FieldsOfType(61)) {
        const bool filled = !document.FieldValueNode(pupil, field).text().isEmpty();
        rewriting = rewriting || filled != d.annotation;
        if (rewriting)
            document.SetFieldValueAt(pupil, field, d.annotation ? EditedAnnotationText(d.sex) : QString());
    }

    document.SetPersonValue(pupil, PersonDw, d.entryDate);
    document.SetPersonValue(pupil, PersonUz, d.user);
    document.SetPersonValue(pupil, PersonZr, d.source);
    document.SetPersonValue(pupil, PersonOd, d.recipients);
    document.SetPersonValue(pupil, PersonSp, d.objection);
}
