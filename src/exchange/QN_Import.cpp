/*
 * Brings pupils from an exchange file into the open certificate document, either from a SOU file
 * or from another program's XML, chosen by the file's extension. The SOU import goes over the
 * chosen pupils in passes: personal data, class data, descriptive grades together with the
 * collecting of subject names, then a dialog that pairs those names with the certificate's
 * subjects, and last the grades. The passes share one SouRun and find their target by position:
 * source j is the document's pupil firstNew + j. A pupil that cannot be stored, or a pairing that
 * is given up, removes the pupils added so far. The XML import needs a single pass, with names and
 * places looked up in the file's own dictionaries.
 */
#include "exchange/QN_Import.h"

#include "certificate/PupilList.h"
#include "certificate/QN_Crtv.h"
#include "certificate/SubjectList.h"
#include "core/ProgramState.h"
#include "core/QN_TypyPol.h"
#include "core/QN_Uzytkowe.h"
#include "core/StartupObjects.h"
#include "core/WordLists.h"
#include "core/storage/QN_DTD.h"
#include "exchange/QN_ImportTeksty.h"
#include "exchange/QN_Miejscownik.h"
#include "exchange/QN_UzgadnianieZajec.h"
#include "exchange/QN_Walidacja.h"
#include "exchange/QN_WyborOddzialu.h"
#include "exchange/SouFieldText.h"
#include "platform/env/Environment.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Messages.h"

#include <QDate>
#include <QLocale>
#include <QSet>
#include <QTabWidget>
#include <cmath>

namespace {

// Words of the file's grade fields, matched whole and with case. A grade whose category or way of
// grading differs by one letter fits no branch below and is passed over.
const QString kBehaviourCategory = QStringLiteral("zachowanie");
const QString kReligionCategory = QStringLiteral("religia/etyka");
const QString kLanguageCategory = QStringLiteral("język obcy");
const QString kGeneralCategory = QStringLiteral("przedmiot ogólnokształcący");
const QString kVocationalCategory = QStringLiteral("przedmiot zawodowy");
const QString kScaleGrade = QStringLiteral("ocena ze skali");
const QString kBehaviourGrade = QStringLiteral("ocena zachowania");
const QString kDescriptiveGrade = QStringLiteral("ocena opisowa");
const QString kNotGraded = QStringLiteral("nie oceniano");

QString todayIso()
{
    const QDate today = env::today();
    return EncodeIsoDate(today.year(), today.month(), today.day());
}

bool containsIgnoringCase(const QStringList& list, const QString& text)
{
    for (const QString& entry : list)
        if (SameTextIgnoringCase(entry, text))
            return true;
    return false;
}

// Gives the first match, or -1. The position matters to the caller, which uses it to read the
// parallel list of place forms.
int indexIgnoringCase(const QStringList& list, const QString& text)
{
    for (int i = 0; i < list.size(); ++i)
        if (SameTextIgnoringCase(list.at(i), text))
            return i;
    return -1;
}

// The older scale has no conduct words for 1 and 6, and reads "5" as "wzorowe".
QChar ConductScaleRule(QChar d, const QString& gradeName, bool newScales, bool& fitted)
{
    // On the older scale a 1 becomes 2 and a 6 becomes 5. A 5 named "bardzo dobre" keeps its digit
    // but still counts as fitted, because on this scale 5 reads "wzorowe". The flag is only ever
    // raised here, so one adjusted grade marks the whole run.
    if (!newScales) {
        if (d == QLatin1Char('1')) {
            fitted = true;
            return QLatin1Char('2');
        }
        if (d == QLatin1Char('6')) {
            fitted = true;
            return QLatin1Char('5');
        }
        if (d == QLatin1Char('5') && gradeName == QLatin1String("bardzo dobre"))
            fitted = true;
        return d;
    }
    // On the newer scales the digit passes through unchanged. A 5 that the file calls "wzorowe"
    // only raises the flag, since the word and the digit no longer agree.
    if (d == QLatin1Char('5') && gradeName == QLatin1String("wzorowe"))
        fitted = true;
    return d;
}

// The grade of a subject whose value is 0: told by the grade's name.
QChar ZeroGrade(const QString& gradeName, bool newScales, bool& fitted)
{
    // An empty name and "nie oceniano" both mean no grade, so they give 'x' without raising the
    // flag.
    if (gradeName.isEmpty() || gradeName == kNotGraded)
        return QLatin1Char('x');
    // Only the newer scales have 'N'. The older one falls back to 'x', and that loss is reported
    // through fitted.
    if (gradeName == QLatin1String("nieklasyfikowany")) {
        if (newScales)
            return QLatin1Char('N');
        fitted = true;
        return QLatin1Char('x');
    }
    if (gradeName == QLatin1String("zwolniony"))
        return QLatin1Char('Z');
    // Every name not recognised above ends here, so a new special name needs its own test before
    // this line.
    return QLatin1Char('U');
}

// Takes an import back: the pupils from firstNew on go, the modified mark is what it was
// before, and the list and grades show the document again.
void RemovePupilsFrom(TCrtvFORM& window, int firstNew, bool wasModified)
{
    CertificateDocument& doc = window.Document();
    // Runs from the last pupil down, so that a deletion does not shift the numbers of those still
    // to be deleted.
    for (int p = doc.PupilCount() - 1; p >= firstNew; --p)
        doc.DeletePupil(p);
    // Set after the deletions, so that a mark left by storing or deleting pupils does not remain.
    doc.SetModified(wasModified);
    window.RefreshPersonList();
    window.Parts().FillGradesGrid();
}

// Learns a place pair from the file when neither form is known yet.
void LearnPlaceNames(const QString& nominative, const QString& locative)
{
    // The two lists run in parallel: entry i of one is the same place as entry i of the other.
    // Both get an entry or neither does, otherwise the later pairs would shift against each other.
    QStringList& nom = AppState().places.nominative.items;
    QStringList& loc = AppState().places.locative.items;
    if (containsIgnoringCase(nom, nominative) || containsIgnoringCase(loc, locative))
        return;
    const QString n = TrimBlanksAndControls(nominative);
    const QString l = TrimBlanksAndControls(locative);
    if (n.isEmpty() || l.isEmpty())
        return;
    nom << n;
    loc << l;
}

// Builds the record for one pupil of the file without touching the document. The two numbers start
// as "0" and are replaced only when the pupil has a school with a MIEJSCE element.
PersonData SouPersonData(TCrtvFORM& window, TXMLUCZEN& u)
{
    PersonData d;
    const QString first = u.Get_imie();
    const QString second = u.Get_imie2();
    // A second name of blanks only is no second name: it would leave a double space.
    d.name = TrimBlanksAndControls(second).isEmpty() ? first + QLatin1Char(' ') + u.Get_nazwisko()
                                                     : first + QLatin1Char(' ') + second + QLatin1Char(' ') + u.Get_nazwisko();
    // Only "męska" gives "M"; every other text gives "K".
    d.sex = CollapseBlanks(u.Get_plec()) == QStringLiteral("męska") ? QStringLiteral("M") : QStringLiteral("K");
    // The blanks go first because SplitIsoDate finds the parts by their position in the text.
    SplitIsoDate(CollapseBlanks(u.Get_data_ur()), d.dayMonth, d.year);
    // The window tells which grammatical form of the birth place it holds, and the file carries
    // both.
    d.birthPlace = window.FHasNominativePlace ? u.Get_msc_ur() : u.Get_msc_ur_m();
    d.voivodeship = u.Get_woj_ur();
    d.registerNumber = QStringLiteral("0");
    d.certificateNumber = QStringLiteral("0");
    if (u.Has_SZKOLA() && u.Get_SZKOLA()->Has_MIEJSCE()) {
        TXMLT_MIEJSCE* place = u.Get_SZKOLA()->Get_MIEJSCE();
        d.registerNumber = CollapseBlanks(place->Get_nr_dz());
        d.certificateNumber = place->Get_nr_ku();
    }
    d.pesel = u.Get_pesel();
    d.entryDate = todayIso();
    d.user = AppState().UserName;
    d.source = kSouImportSource;
    d.annotation = false;
    return d;
}

// A text of the file into a field, in the form the field keeps (SouFieldText.h): the
// export reads it back the same way.
void SetFileText(TCrtvFORM& window, int pupil, int code, const QString& text)
{
    window.SetFieldValue(pupil, code, FieldValueFromSou(code, text));
}

// Needs a pupil with a SZKOLA element, which the caller checks. Each optional element below is
// tested before it is read, so a missing one leaves its fields untouched.
void WriteClassData(TCrtvFORM& window, int pupil, TXMLUCZEN& u)
{
    TXMLSZKOLA* school = u.Get_SZKOLA();
    SetFileText(window, pupil, 26, school->Get_numer());
    if (school->Has_ADRES_S()) {
        TXMLT_ADRES* address = school->Get_ADRES_S();
        SetFileText(window, pupil, 24, address->Get_msc_m());
        SetFileText(window, pupil, 25, address->Get_woj());
        SetFileText(window, pupil, 23, school->Get_patron());
    }
    if (school->Has_MIEJSCE()) {
        TXMLT_MIEJSCE* place = school->Get_MIEJSCE();
        const QStringList& ordinals = OrdinalsGenitive();
        // An unreadable level becomes 0 and fills neither field. Level "3" puts ordinals.at(2)
        // into field 28 and ordinals.at(3), the following level, into field 29. Level 8 fills
        // field 28 only, as the second range ends at 7.
        const int level = StrToIntDefault(CollapseBlanks(place->Get_poziom()), 0);
        if (level >= 1 && level <= 8 && level <= ordinals.size())
            window.SetFieldValue(pupil, 28, ordinals.at(level - 1));
        if (level >= 1 && level <= 7 && level + 1 <= ordinals.size())
            window.SetFieldValue(pupil, 29, ordinals.at(level));
        // "2004" becomes "2004  2005" with two blanks between the years. Text that is no number
        // gives 0, which falls outside the range and leaves the field as it is.
        const int year = StrToIntDefault(CollapseBlanks(place->Get_rok_szk_o()), 0);
        if (year > 1900 && year < 2100)
            window.SetFieldValue(pupil, 20, QStringLiteral("%1  %2").arg(year).arg(year + 1));
    }
    if (school->Has_ARKUSZ_OCEN()) {
        QString dayMonth, year;
        // A date that cannot be read comes back as two empty texts, and these are then written to
        // both fields.
        SplitIsoDate(CollapseBlanks(school->Get_ARKUSZ_OCEN()->Get_data_rady()), dayMonth, year);
        window.SetFieldValue(pupil, 30, dayMonth);
        window.SetFieldValue(pupil, 31, year);
    }
    if (u.Has_EXTENDEDPROPERTIES()) {
        TXMLITEMLista* items = u.Get_EXTENDEDPROPERTIES()->Get_ITEM();
        for (int i = 0; i < items->Count(); ++i) {
            TXMLITEMTYPE* item = items->Items(i);
            // Keys other than these two are passed over.
            const QString key = item->Get_key();
            if (key == QLatin1String("ProjektEdukacyjnyNazwa"))
                SetFileText(window, pupil, 96, item->Get_value());
            else if (key == QLatin1String("ProjektEdukacyjnyRok"))
                SetFileText(window, pupil, 95, item->Get_value());
        }
    }
    // All achievements go into one field as sentences: "Finalista" and "Laureat!" are joined as
    // "Finalista. Laureat! ", the full stop added only where neither '.' nor '!' closes the text.
    // Without any achievement the field is not written.
    TXMLOSIAGNIECIELista* achievements = u.Get_OSIAGNIECIE();
    if (achievements->Count() > 0) {
        QString text;
        for (int i = 0; i < achievements->Count(); ++i) {
            QString one = achievements->Items(i)->Get_opis().trimmed();
            if (!one.endsWith(QLatin1Char('.')) && !one.endsWith(QLatin1Char('!')))
                one += QLatin1Char('.');
            text += one + QLatin1Char(' ');
        }
        SetFileText(window, pupil, 92, text);
    }
}

// Null when the pupil has no school or the school has no grade sheet. Both grade passes of
// ImportSou skip such a pupil.
IXMLARKUSZ_OCEN GradeSheetOf(TXMLUCZEN& u)
{
    if (!u.Has_SZKOLA() || !u.Get_SZKOLA()->Has_ARKUSZ_OCEN())
        return nullptr;
    return u.Get_SZKOLA()->Get_ARKUSZ_OCEN();
}

// The state of one run of the SOU import.
struct SouRun {
    TCrtvFORM& window;
    // A name's number is its position plus 1, and pool and the pairing refer to names by that
    // number. Names may therefore only be appended, never removed or reordered, during a run.
    QStringList names;   // subject names to pair, first met first
    QStringList pool;    // their numbers (negative: a foreign language)
    QString mandatory;   // the descriptive subject accepted as mandatory
    // Stays true once a grade had to be adjusted, and makes ImportSou show its message at the end.
    bool fitted = false;
    // Names as the file spells them, each known to be among names already: pupils of one
    // class repeat the same names, which are then not compared again.
    QSet<QString> met;
    // The sheet names of the pupil last stored, and for each certificate subject the
    // position of its grade among them (-1: none): the next pupil whose sheet names the
    // same subjects in the same order pairs them alike, without a search.
    QStringList sheetNames;
    // Holds only together with sheetNames and for an unchanged pairing; StoreGrades rebuilds both
    // at once.
    QList<int> gradeAt;
};

// Stores the descriptive grades at once, but of the scale grades collects only the names. It has
// to run for every pupil before the pairing, since the dialog needs the complete list of names.
void ReadDescriptiveGradesAndNames(SouRun& run, int pupil, TXMLARKUSZ_OCEN& sheet)
{
    TXMLOCENALista* grades = sheet.Get_OCENA();
    const QString mandatoryCaption = FieldCodeCaption(91);
    for (int i = 0; i < grades->Count(); ++i) {
        TXMLOCENA* g = grades->Items(i);
        const QString way = CollapseBlanks(g->Get_sposob_klas());
        const QString category = CollapseBlanks(g->Get_ktg_zaj());
        if (way == kDescriptiveGrade) {
            const QString text = g->Get_nazwa_oceny();
            if (text.isEmpty() || text == kNotGraded)
                continue;
            if (category == kBehaviourCategory) {
                SetFileText(run.window, pupil, 90, text);
            } else if (category == kGeneralCategory) {
                const QString subject = g->Get_nazwa_zajec();
                bool isMandatory = false;
                // The question comes up only while no subject has been accepted, and not at all
                // for a subject named like the caption of field 91. After that, the accepted name
                // alone decides: its text goes to field 91, that of other subjects to field 93.
                if (!run.mandatory.isEmpty()) {
                    isMandatory = subject == run.mandatory;
                } else if (subject == mandatoryCaption
                           || ui::showMessage(&run.window, ui::Icon::Question, MandatorySubjectQuestion(subject),
                                              ui::Yes | ui::No, ui::Yes)
                               == ui::Yes) {
                    isMandatory = true;
                    run.mandatory = subject;
                }
                SetFileText(run.window, pupil, isMandatory ? 91 : 93, text);
            }
        } else if (way == kScaleGrade && category != kReligionCategory) {
            QString name = g->Get_nazwa_zajec();
            const bool language = category == kLanguageCategory;
            if (language) {
                name = NormaliseLanguageName(name);
                g->Set_nazwa_zajec(name); // so that the grade lookup finds it under its new name
            }
            // A quick test for the exact spelling. A name differing only in case gets past it, but
            // the slower comparison below then finds it, so it receives no second number.
            if (run.met.contains(name))
                continue;
            if (!containsIgnoringCase(run.names, name)) {
                run.names << name;
                // Taken after the name is appended, so the numbers start at 1. Zero could not
                // carry the sign that marks a foreign language: a third name that is a language
                // goes in as "-3".
                const int n = int(run.names.size());
                run.pool << QString::number(language ? -n : n);
            }
            run.met.insert(name);
        }
    }
}

void StoreGrades(SouRun& run, int pupil, TXMLARKUSZ_OCEN* sheet, const QStringList& pairing)
{
    TCrtvFORM& w = run.window;
    const bool newScales = w.FNewScales();
    const int subjects = w.Document().SubjectCount();
    // The sheet's subject names, read once for all the certificate's subjects; a subject
    // takes the first grade of its name, as FindGradeBySubject finds it.
    TXMLOCENALista* grades = sheet ? sheet->Get_OCENA() : nullptr;
    QStringList names;
    for (int i = 0; grades && i < grades->Count(); ++i)
        names << grades->Items(i)->Get_nazwa_zajec();
    // The size test also covers the first call: a first sheet without grades equals the still
    // empty sheetNames, and only the differing count then forces the positions to be worked out.
    if (names != run.sheetNames || run.gradeAt.size() != subjects) {
        auto positionOf = [&names](const QString& name) {
            for (int i = 0; i < names.size(); ++i)
                if (SameTextIgnoringCase(names.at(i), name))
                    return i;
            return -1;
        };
        run.gradeAt.clear();
        for (int c = 0; c < subjects; ++c) {
            const QString entry = c < pairing.size() ? pairing.at(c) : QString();
            // The sign is dropped, so "3" and "-3" both lead to run.names.at(2). An empty entry,
            // one that is no number and one out of range all give -1.
            const int number = qAbs(entry.toInt());
            run.gradeAt << (entry.isEmpty() || number < 1 || number > run.names.size()
                                ? -1
                                : positionOf(run.names.at(number - 1)));
        }
        run.sheetNames = names;
    }
    for (int c = 0; c < subjects; ++c) {
        // grades cannot be null when a position is 0 or more, because without a sheet names is
        // empty and each search gives -1.
        TXMLOCENA* grade = run.gradeAt.at(c) < 0 ? nullptr : grades->Items(run.gradeAt.at(c));
        // An unpaired subject, or one missing from this pupil's sheet, gets 'x' and keeps its
        // subject kind.
        if (!grade) {
            w.SetGradeChar(pupil, c, QLatin1Char('x'));
            continue;
        }
        w.SetGradeChar(pupil, c, PairedSubjectGrade(*grade, newScales, run.fitted));
        w.SetSubjectKindFromFlags(pupil, c, CollapseBlanks(grade->Get_obowiazkowe()) == QLatin1String("tak"),
                                  CollapseBlanks(grade->Get_ktg_zaj()) == kVocationalCategory);
    }
    // The conduct row is known by "100" in column 1, and its row number serves as the subject
    // number. The loop above has already put a character there, so this block must follow it for
    // the conduct grade to stand.
    const xml::XmlNodeList classes = w.FClasses().children();
    const int conduct = FindRowByColumnText(classes, 1, QStringLiteral("100"));
    if (conduct >= 0) {
        if (TXMLOCENA* g = FindBehaviourGrade(sheet)) {
            w.SetGradeChar(pupil, conduct, ConductRowGrade(*g, newScales, run.fitted));
            w.SetSubjectKindFromFlags(pupil, conduct, CollapseBlanks(g->Get_obowiazkowe()) == QLatin1String("tak"),
                                      CollapseBlanks(g->Get_ktg_zaj()) == kVocationalCategory);
        } else {
            w.SetGradeChar(pupil, conduct, QLatin1Char('x'));
        }
    }
    // The same for the row with "101". Its grade is found by category, not by name, which is why
    // the pairing can do without the religion names.
    const int religion = FindRowByColumnText(classes, 1, QStringLiteral("101"));
    if (religion >= 0) {
        if (TXMLOCENA* g = FindReligionEthicsGrade(sheet)) {
            w.SetGradeChar(pupil, religion, ReligionRowGrade(*g, newScales, run.fitted));
            w.SetSubjectKindFromFlags(pupil, religion, CollapseBlanks(g->Get_obowiazkowe()) == QLatin1String("tak"),
                                      CollapseBlanks(g->Get_ktg_zaj()) == kVocationalCategory);
        } else {
            w.SetGradeChar(pupil, religion, QLatin1Char('x'));
        }
    }
    // Comes last, when all of the pupil's grades are in place.
    w.UpdatePupilSummary(pupil, true);
}

} // namespace

QString MandatorySubjectQuestion(const QString& subjectName)
{
    return QStringLiteral("Czy zajęcia \"") + subjectName + QStringLiteral("\" są obowiązkowe?");
}

// Gives the first grade whose name matches regardless of case, or null when there is none or no
// sheet.
IXMLOCENA FindGradeBySubject(IXMLARKUSZ_OCEN sheet, const QString& name)
{
    if (!sheet)
        return nullptr;
    TXMLOCENALista* grades = sheet->Get_OCENA();
    for (int i = 0; i < grades->Count(); ++i) {
        TXMLOCENA* g = grades->Items(i);
        if (SameTextIgnoringCase(g->Get_nazwa_zajec(), name))
            return g;
    }
    return nullptr;
}

// Both the category and the way of grading must fit. A descriptive conduct grade is not found
// here; its text has already gone into field 90.
IXMLOCENA FindBehaviourGrade(IXMLARKUSZ_OCEN sheet)
{
    if (!sheet)
        return nullptr;
    TXMLOCENALista* grades = sheet->Get_OCENA();
    for (int i = 0; i < grades->Count(); ++i) {
        TXMLOCENA* g = grades->Items(i);
        if (CollapseBlanks(g->Get_ktg_zaj()) == kBehaviourCategory && CollapseBlanks(g->Get_sposob_klas()) == kBehaviourGrade)
            return g;
    }
    return nullptr;
}

// Takes only a grade on the scale. As with conduct, the first fitting one counts, and null means
// none.
IXMLOCENA FindReligionEthicsGrade(IXMLARKUSZ_OCEN sheet)
{
    if (!sheet)
        return nullptr;
    TXMLOCENALista* grades = sheet->Get_OCENA();
    for (int i = 0; i < grades->Count(); ++i) {
        TXMLOCENA* g = grades->Items(i);
        if (CollapseBlanks(g->Get_ktg_zaj()) == kReligionCategory && CollapseBlanks(g->Get_sposob_klas()) == kScaleGrade)
            return g;
    }
    return nullptr;
}

namespace {

// The common part of "yyyy-mm-dd" and "yyyy.mm.dd": year, then the day and month.
void SplitDate(QString text, QChar separator, QString& dayMonth, QString& year)
{
    // Cleared first, so that text of another shape leaves both results empty instead of with old
    // values.
    dayMonth.clear();
    year.clear();
    // For "1998-04-07" the separator at position 4 gives the year "1998" and leaves "04-07", from
    // which month 4 and day 7 are read. Text without a year, such as "04-07", still gives day and
    // month, and a good year is kept when the rest is unusable.
    if (text.indexOf(separator) == 4) {
        year = text.left(4);
        text = text.mid(5);
    }
    if (text.indexOf(separator) != 2)
        return;
    const int month = StrToIntDefault(text.left(2), 0);
    const int day = StrToIntDefault(text.mid(3, 2), 0);
    // The month test also keeps the index into the twelve month names within range. The day is
    // checked against 31 only, not against the length of the month.
    if (month >= 1 && month <= 12 && day >= 1 && day <= 31)
        dayMonth = QString::number(day) + QLatin1Char(' ') + MonthNamesGenitive().at(month - 1);
}

} // namespace

void SplitIsoDate(const QString& text, QString& dayMonth, QString& year)
{
    SplitDate(text, QLatin1Char('-'), dayMonth, year);
}

QString NormaliseLanguageName(const QString& name)
{
    // The cut counts characters, not the bytes of the prefix, so "JĘZYK " counts 6. "J. " has to
    // stand before "J.": otherwise "J. angielski" would lose two characters and keep a double
    // blank. Once a rule has applied, the text begins with "język " and no later prefix fits it.
    static const struct {
        const char* prefix;
        int cut;
    } rules[] = {{"JĘZYK ", 6}, {"J ", 2}, {"J. ", 3}, {"J.", 2}};
    QString result = name;
    for (const auto& rule : rules) {
        // Only the copy used for the test is in capitals; what follows the prefix keeps its case,
        // so "JĘZYK ANGIELSKI" becomes "język ANGIELSKI".
        if (QLocale().toUpper(result).startsWith(QString::fromUtf8(rule.prefix)))
            result = QStringLiteral("język ") + result.mid(rule.cut);
    }
    return result;
}

SouGradeValue ReadGradeValue(const QString& wartosc)
{
    SouGradeValue v;
    bool ok = false;
    // Read with the C locale, so the decimal sign is a point whatever the system's settings:
    // "4.00" is accepted as 4.
    const double number = QLocale::c().toDouble(CollapseBlanks(wartosc), &ok);
    if (!ok || !std::isfinite(number))
        return v;
    if (number == 0.0) {
        v.kind = SouGradeValue::Zero;
        return v;
    }
    // Only whole numbers from 1 to 6 are grades. Others, such as "4.5" or "7", return the value
    // with the kind it was created with, as does text that is no number.
    if (number >= 1 && number <= 6 && number == std::floor(number)) {
        v.kind = SouGradeValue::Grade;
        v.digit = QChar(u'0' + int(number));
    }
    return v;
}

QChar PairedSubjectGrade(TXMLOCENA& grade, bool newScales, bool& fitted)
{
    const SouGradeValue v = ReadGradeValue(grade.Get_wartosc());
    switch (v.kind) {
    case SouGradeValue::Zero: return ZeroGrade(grade.Get_nazwa_oceny(), newScales, fitted);
    case SouGradeValue::Unfit: fitted = true; return QLatin1Char('x');
    case SouGradeValue::Grade: break;
    }
    // A grade marked as conduct follows the conduct scale even when it is paired with an ordinary
    // subject; other digits are the same on both scales.
    if (CollapseBlanks(grade.Get_sposob_klas()) == kBehaviourGrade)
        return ConductScaleRule(v.digit, grade.Get_nazwa_oceny(), newScales, fitted);
    return v.digit;
}

QChar ConductRowGrade(TXMLOCENA& grade, bool newScales, bool& fitted)
{
    const SouGradeValue v = ReadGradeValue(grade.Get_wartosc());
    switch (v.kind) {
    // Unlike the other rows, conduct does not look at the grade's name for a 0: it is simply no
    // grade, and the flag stays as it was.
    case SouGradeValue::Zero: return QLatin1Char('x');
    case SouGradeValue::Unfit: fitted = true; return QLatin1Char('x');
    case SouGradeValue::Grade: break;
    }
    return ConductScaleRule(v.digit, grade.Get_nazwa_oceny(), newScales, fitted);
}

QChar ReligionRowGrade(TXMLOCENA& grade, bool newScales, bool& fitted)
{
    const SouGradeValue v = ReadGradeValue(grade.Get_wartosc());
    switch (v.kind) {
    // A 0 is told by its name, as for an ordinary subject, but the conduct scale is never applied
    // to this row.
    case SouGradeValue::Zero: return ZeroGrade(grade.Get_nazwa_oceny(), newScales, fitted);
    case SouGradeValue::Unfit: fitted = true; return QLatin1Char('x');
    case SouGradeValue::Grade: break;
    }
    return v.digit;
}

void ImportSou(TCrtvFORM& window, const QString& path)
{
    // One parse: the tree that passed the schema is the one that is read.
    IXMLDANE dane = ValidateAndLoadDANE(path, &window);
    if (!dane) {
        ShowError(kBadSouFile);
        return;
    }
    QStringList chosen;
    // Leaving the dialog here needs no undoing, as the document has not been touched yet.
    if (!ChooseSchoolAndClass(*dane, chosen))
        return;

    CertificateDocument& doc = window.Document();
    // The modified mark and the pupil count must be taken before the first pupil is stored, as
    // RemovePupilsFrom restores the document from them.
    const bool wasModified = doc.IsModified();
    const int firstNew = doc.PupilCount();
    TXMLUCZENLista* pupils = dane->Get_UCZEN();
    // These point into the tree held by dane, which therefore has to live until the last pass is
    // over. Their order fixes the pupil numbers: new pupils are expected at the end of the
    // document, in this order.
    QList<TXMLUCZEN*> sources;
    sources.reserve(chosen.size());
    for (const QString& position : chosen)
        sources << pupils->Items(position.toInt());

    for (TXMLUCZEN* u : sources) {
        LearnPlaceNames(u->Get_msc_ur(), u->Get_msc_ur_m());
        // A negative result means the pupil was not stored. The pupils before it are then removed
        // too, so that the file comes in whole or not at all.
        if (window.StoreNewPersonData(SouPersonData(window, *u)) < 0) {
            RemovePupilsFrom(window, firstNew, wasModified);
            ShowError(kPupilNotAdded);
            return;
        }
    }
    for (int j = 0; j < sources.size(); ++j)
        if (sources.at(j)->Has_SZKOLA())
            WriteClassData(window, firstNew + j, *sources.at(j));

    // The values are given by position, so a field added to SouRun in the middle needs its value
    // at the same place here.
    SouRun run{window, {}, {}, {}, false, {}, {}, {}};
    for (int j = 0; j < sources.size(); ++j)
        if (TXMLARKUSZ_OCEN* sheet = GradeSheetOf(*sources.at(j)))
            ReadDescriptiveGradesAndNames(run, firstNew + j, *sheet);

    // One empty entry for each certificate subject, meaning nothing is paired yet.
    QStringList pairing;
    for (int c = 0; c < doc.SubjectCount(); ++c)
        pairing << QString();
    // False ends the import without an error box; the pupils already stored with their class data
    // are taken back.
    if (!MatchSubjects(window.FClasses().children(), run.names, pairing, run.pool)) {
        RemovePupilsFrom(window, firstNew, wasModified);
        return;
    }

    // Names whose numbers the pool holds after the pairing become new subjects. Each adds one
    // entry to pairing, keeping it level with the document: with 12 subjects and "-3" in the pool,
    // names.at(2) is added as a language and pairing.at(12) becomes "3". This must come before
    // StoreGrades, which goes by the new subject count.
    for (const QString& value : std::as_const(run.pool)) {
        const int v = value.toInt();
        const int number = qAbs(v);
        if (number < 1 || number > run.names.size())
            continue;
        AddSubject(doc, run.names.at(number - 1), v < 0);
        pairing << QString::number(number);
    }
    for (int j = 0; j < sources.size(); ++j)
        if (TXMLARKUSZ_OCEN* sheet = GradeSheetOf(*sources.at(j)))
            StoreGrades(run, firstNew + j, sheet, pairing);

    window.Parts().FillGradesGrid();
    window.TransferAllGrades();
    // One message for the whole import, however many grades were adjusted.
    if (run.fitted)
        ui::showMessage(&window, ui::Icon::Information, kGradesFitted);
}

// False means the file is not of this kind, and is returned only before the document is changed.
// refusal may be null; it is filled only when the text cannot be read or its type declaration
// cannot be dropped, and stays as it was for the other refusals.
bool ImportOtherProgramXml(TCrtvFORM& window, const QString& path, QString* refusal)
{
    xml::XmlDocument file;
    // A text that refers to entities of its own type declaration is refused here, with
    // the reason: the grammar check would refuse it without one.
    if (!file.load(path) || !file.dropDocumentType()) {
        if (refusal)
            *refusal = xml::reasonWithLine(file.parseError());
        return false;
    }
    if (!ValidateAgainstDtd(file, DtdKind::ExchangeFile, true))
        return false;
    const xml::XmlNode root = file.documentElement();
    const xml::XmlNodeList parts = root.childElements();
    // The second and third parts are read below, the people and the dictionaries, so fewer than
    // three cannot be used.
    if (parts.size() < 3)
        return false;
    const xml::XmlNodeList people = parts.at(1).childElements();
    const xml::XmlNodeList dictionaries = parts.at(2).childElements();
    const xml::XmlNodeList firstNames = dictionaries.value(0).childElements();
    const xml::XmlNodeList places = dictionaries.value(1).childElements();

    // Dictionary entries by their ID; the first entry of an ID counts.
    auto lookup = [](const xml::XmlNodeList& entries, const QString& id) -> xml::XmlNode {
        for (const xml::XmlNode& e : entries)
            if (e.attribute(QStringLiteral("ID")) == id)
                return e;
        return {};
    };

    CertificateDocument& doc = window.Document();
    const bool wasModified = doc.IsModified();
    const int firstNew = doc.PupilCount();
    for (const xml::XmlNode& person : people) {
        const xml::XmlNodeList f = person.childElements();
        // A person with fewer elements than expected yields empty texts instead of reading past
        // the end.
        auto field = [&f](int i) { return i < f.size() ? f.at(i).text() : QString(); };
        PersonData d;
        // Worked out inside the loop, because each person stored before changes the document from
        // which the next number is taken.
        d.registerNumber = NextRegisterNumber(doc, window.FSortColumn);
        const xml::XmlNode first = lookup(firstNames, field(0));
        const xml::XmlNode second = lookup(firstNames, field(1));
        const QString firstName = first ? first.attribute(QStringLiteral("IM")) : QString();
        const QString secondName = second ? second.attribute(QStringLiteral("IM")) : QString();
        d.name = secondName.isEmpty() ? firstName + QLatin1Char(' ') + field(2)
                                      : firstName + QLatin1Char(' ') + secondName + QLatin1Char(' ') + field(2);
        d.sex = field(3);
        // Here the parts are separated by points, as in "1998.04.07".
        SplitDate(field(4), QLatin1Char('.'), d.dayMonth, d.year);

        const xml::XmlNode place = lookup(places, field(5));
        const QString nominative = place ? place.attribute(QStringLiteral("MSC")) : QString();
        const QString voivodeshipNumber = place ? place.attribute(QStringLiteral("WOJ")) : QString();
        if (nominative.isEmpty()) {
            d.birthPlace.clear();
        } else if (window.FHasNominativePlace) {
            d.birthPlace = nominative;
        } else {
            QStringList& nom = AppState().places.nominative.items;
            QStringList& loc = AppState().places.locative.items;
            // The nominative's position gives the locative from the parallel list. The second
            // bound guards against a locative list that is shorter.
            const int known = indexIgnoringCase(nom, nominative);
            QString locative;
            if (known >= 0 && known < loc.size()) {
                // The user is asked only for a place not yet known. The answer is added to both
                // lists, so later people from the same place bring no further question. If the
                // dialog is refused, the birth place stays empty.
                d.birthPlace = loc.at(known);
            } else if (AskLocativeForm(nominative, locative)) {
                d.birthPlace = locative;
                const QString n = TrimBlanksAndControls(nominative);
                if (!n.isEmpty() && !TrimBlanksAndControls(locative).isEmpty()) {
                    nom << n;
                    loc << locative;
                }
            }
        }
        // The number counts from 1, so "1" takes voivodeships.at(0). Missing, unreadable or too
        // large numbers leave the field empty.
        const int n = StrToIntDefault(voivodeshipNumber, 0);
        const QStringList& voivodeships = Voivodeships();
        d.voivodeship = n >= 1 && n <= voivodeships.size() ? voivodeships.at(n - 1) : QString();
        d.certificateNumber = field(6);
        d.entryDate = todayIso();
        d.user = AppState().UserName;
        d.source = kOtherProgramSource;
        if (window.StoreNewPersonData(d) < 0) {
            // All of the file or none of it, as the SOU import.
            RemovePupilsFrom(window, firstNew, wasModified);
            ShowError(kPupilNotAdded);
            // True although nothing was added: the file was recognised and the error already
            // shown, and false would make the caller report an unknown format as well.
            return true;
        }
    }
    window.Parts().FillGradesGrid();
    return true;
}

void ImportOsobBClick(TCrtvFORM& window)
{
    window.ShowTab(TCrtvFORM::OsobyTab);
    ui::FileDialogRequest request;
    request.filter = kSouFileFilter;
    const QString path = ui::fileDialogs().openFile(&window, request);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // The extension alone decides, in either case of letters. Any other file is tried as the other
    // program's XML, and refusal adds the reason to the error when there is one.
    if (path.right(4).toUpper() == QLatin1String(".SOU"))
        ImportSou(window, path);
    else if (QString refusal; !ImportOtherProgramXml(window, path, &refusal))
        ShowError(WithReason(kUnknownFileFormat, refusal));
}

// Hands the import to the rest of the program through the two service hooks. The forms are given
// as functions, so a form is fetched only when its function is called, not during registration.
void RegisterPupilImport()
{
    CertificateServices().ImportPupils = [](TCrtvFORM& window) { ImportOsobBClick(window); };
    CertificateServices().ImportSou = [](TCrtvFORM& window, const QString& path) { ImportSou(window, path); };
    RegisterStartupObject(9, QStringLiteral("TMiejscownikFORM"), [] { return &MiejscownikFORM(); });
    RegisterStartupObject(17, QStringLiteral("TUzgadnianieZajecFORM"), [] { return &UzgadnianieZajecFORM(); });
    RegisterStartupObject(21, QStringLiteral("TSzkolaIOddzialFORM"), [] { return &SzkolaIOddzialFORM(); });
}
