/*
 * Exports the pupils of a class to a new SOU file or completes an existing one.
 * ExportPupilsCommand checks that some pupil qualifies and asks for the kind of export; the
 * command for that kind gets a path and calls ExportSou. That function collects pupils, names,
 * places and school data in an ExportRun, mostly through dialogs, then fills the DANE tree pupil
 * by pupil and saves it at the very end, so a cancelled dialog leaves the file untouched. The
 * pupil lists of ExportRun are parallel: position j means the same pupil in each, so they must be
 * filled in one order.
 */
#include "exchange/QN_EksportSou.h"

#include "certificate/CertificateDocument.h"
#include "certificate/CertificateHooks.h"
#include "certificate/GradeWords.h"
#include "certificate/QN_Blad.h"
#include "certificate/QN_Crtv.h"
#include "core/ProgramState.h"
#include "core/QN_TypyPol.h"
#include "core/QN_Uzytkowe.h"
#include "core/StartupObjects.h"
#include "core/WordLists.h"
#include "exchange/QN_Data.h"
#include "exchange/QN_DaneSzkoly.h"
#include "exchange/QN_DaneSzkolyWybor.h"
#include "exchange/QN_DopasowanieOsob.h"
#include "exchange/QN_ListaOsiagniec.h"
#include "exchange/QN_Mswniki.h"
#include "exchange/QN_Osiagniecie.h"
#include "exchange/QN_TypEksportu.h"
#include "exchange/QN_UstawDate.h"
#include "exchange/QN_Walidacja.h"
#include "exchange/QN_Wyodrebnianie.h"
#include "exchange/SouFieldText.h"
#include "platform/env/Environment.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Messages.h"

#include <QDateTime>

namespace {

const QString kNoBirthDate = QStringLiteral("Świadectwo nie zawiera daty urodzenia!\r\nEksport nie jest możliwy.");
const QString kSouFilter = QStringLiteral("Pliki SOU (*.sou)");

// Position of the first entry equal to the text regardless of case, or -1. Callers use it to read
// the entry at the same position of a parallel list.
int indexOfCi(const QStringList& list, const QString& text)
{
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// One field of type 73 or the two fields 12 and 13 together, chosen by the same switch as in
// PupilBirthDate, so this asks for just the fields that are read later.
bool hasBirthDateFields(const TCrtvFORM& w)
{
    const CertificateDocument& d = w.Document();
    return w.FHasFullBirthDate ? d.HasFieldType(73) : d.HasFieldType(12) && d.HasFieldType(13);
}

// Both fields are needed, as PupilCouncilDate builds its date from the two. With one of them
// alone, ExportSou asks for a common date instead.
bool hasCouncilFields(const TCrtvFORM& w)
{
    return w.Document().HasFieldType(30) && w.Document().HasFieldType(31);
}

// Trimmed for the test in exportProblems, so that a place made of blanks counts as missing.
// writePupil reads the field itself.
QString birthPlace(const TCrtvFORM& w, int p)
{
    return w.GetFieldValue(p, w.FHasNominativePlace ? 71 : 14).trimmed();
}

// Why a pupil cannot be written into a SOU file, in the order the messages name them;
// empty when he can be. The file needs a name to split, a birth date and a council date
// that are dates, a place of birth, a register number its byte field holds and, in a new
// file, the sex. The pre-check and the export judge with this one rule, so a class the
// pre-check lets through is not refused once the file is chosen, nor the other way round.
QStringList exportProblems(const TCrtvFORM& w, int p, bool councilFields, bool needSex)
{
    // The reasons are gathered instead of stopping at the first, so that one message names
    // everything the pupil lacks.
    QStringList reasons;
    if (w.GetFieldValue(p, 10).trimmed().isEmpty())
        reasons << QStringLiteral("brak imion i nazwiska");
    const QString birth = PupilBirthDate(w, p);
    if (birth.isEmpty() || !IsValidIsoDate(birth))
        reasons << QStringLiteral("niepoprawna data urodzenia");
    if (birthPlace(w, p).isEmpty())
        reasons << QStringLiteral("brak miejsca urodzenia");
    // A template without these fields gets one date for the whole class from AskCouncilDate, so no
    // pupil is left out for lacking it.
    if (councilFields) {
        const QString council = PupilCouncilDate(w, p);
        if (council.isEmpty() || !IsValidIsoDate(council))
            reasons << QStringLiteral("niepoprawna data rady");
    }
    // The file keeps the register number as a byte; a number it cannot hold would make
    // the whole file unreadable.
    if (SouRegisterNumber(w.Document().PersonValue(p, PersonNr)).isEmpty())
        reasons << QStringLiteral("niepoprawny numer w dzienniku");
    // A pupil whose sex is not recorded must not be written as a girl.
    const QString sex = w.Document().PersonValue(p, PersonSex);
    // Not needed when completing, because writePupil sets plec in a newly added UCZEN and leaves
    // an existing one as it is.
    if (needSex && sex != QLatin1String("M") && sex != QLatin1String("K"))
        reasons << QStringLiteral("nie określono płci");
    return reasons;
}

// "Jan Kowalski: brak miejsca urodzenia;", or "Osoba 3: brak imion i nazwiska, ...;".
QString problemLine(const TCrtvFORM& w, int p, const QStringList& reasons)
{
    const QString name = w.GetFieldValue(p, 10).trimmed();
    const QString head = name.isEmpty() ? QStringLiteral("Osoba %1: ").arg(p + 1) : name + QStringLiteral(": ");
    return head + reasons.join(QStringLiteral(", ")) + QLatin1Char(';');
}

// The one message of a class none of whose pupils can be exported, naming each pupil and
// what he lacks.
QString noExportablePupilMessage(bool councilFields, const QStringList& lines)
{
    const QString head = councilFields ? QStringLiteral("Żadna osoba nie ma wprowadzonych poprawnych danych\r\n(imiona i "
                                                        "nazwisko, data urodzenia, miejsce urodzenia, data rady)!")
                                       : QStringLiteral("Żadna osoba nie ma wprowadzonych poprawnych danych\r\n(imiona i "
                                                        "nazwisko, data urodzenia, miejsce urodzenia)!");
    return head + QStringLiteral("\r\n\r\n") + lines.join(QStringLiteral("\r\n"));
}

// The check before an export: the template has the birth-date fields and some pupil can
// be written. Shows one error box when not.
bool someoneExportable(TCrtvFORM& w, bool needSex)
{
    const bool council = hasCouncilFields(w);
    if (!hasBirthDateFields(w)) {
        ShowError(kNoBirthDate);
        return false;
    }
    // The lines are shown when no pupil qualifies; the first one who does ends the check and they
    // are dropped. ExportSou reports the pupils it leaves out on its own.
    QStringList lines;
    for (int p = 0; p < w.Document().PupilCount(); ++p) {
        const QStringList reasons = exportProblems(w, p, council, needSex);
        if (reasons.isEmpty())
            return true;
        lines << problemLine(w, p, reasons);
    }
    ShowError(noExportablePupilMessage(council, lines));
    return false;
}

void information(QWidget* parent, const QString& text)
{
    ui::showMessage(parent, ui::Icon::Information, text);
}

// What one export keeps from its start to its end.
struct ExportRun {
    explicit ExportRun(TCrtvFORM& window) : w(window) {}
    // A reference, so the run must not outlive the window; ExportSou keeps it as a local object.
    TCrtvFORM& w;
    bool completing = false;
    // The tree that is filled. Nothing of it reaches the disk before SaveSouFile, so returning
    // early from ExportSou simply discards the work.
    IXMLDANE dane;
    bool councilFields = false;
    // Used when councilFields is false: the one date the user gave for the whole class.
    QString councilDate;
    QStringList pupils;       // pupil indexes in export order
    QStringList souPupils;    // completing: the UCZEN paired with each
    QStringList registerNumbers;
    QString errors;
    // These four are parallel to pupils. SplitNames fills the last three from fullNames.
    QStringList fullNames, firstNames, secondNames, surnames;
    // Parallel to each other but not to pupils: one pair for each distinct place of birth, found
    // again by its text in writePupil.
    QStringList nominatives, locatives;
    QString name, shortName, number, type, rights, category, level, branch, year, profile;
    // When completing, the position of the UCZEN whose school data is copied to the others; -1
    // means that the data from the dialog is written.
    int schoolPupil = -1;
    // Set as soon as one grade had to be changed to fit the scale of its year, and read once at
    // the end for the closing message.
    bool adjusted = false;

    CertificateDocument& doc() { return w.Document(); }
    // A pupil's value of a field the import fills too, as the file holds it.
    QString souText(int p, int code) const { return SouTextOfField(code, w.GetFieldValue(p, code)); }
    void writePupil(int j);
    void writeGrades(int p, IXMLARKUSZ_OCEN sheet);
    bool writeAchievements(int j, int p, IXMLUCZEN u);
};

// Adds to the sheet without looking for earlier entries. That works because writePupil removes the
// old sheet first, so completing a file twice does not double the grades.
void ExportRun::writeGrades(int p, IXMLARKUSZ_OCEN sheet)
{
    for (int k = 0; k < doc().SubjectCount(); ++k) {
        const SouGrade g = MapSouGrade(StrToIntDefault(doc().SubjectType(k), 0), doc().SubjectName(k),
                                       w.GetGradeChar(p, k), year, w.IsMandatorySubject(p, k),
                                       w.IsVocationalSubject(p, k));
        // A subject without a grade gets no OCENA at all, rather than one with an empty value.
        if (!g.written)
            continue;
        adjusted = adjusted || g.adjusted;
        IXMLOCENA o = sheet->Get_OCENA()->Add();
        o->Set_nazwa_zajec(g.nazwaZajec);
        o->Set_ktg_zaj(g.ktgZaj);
        o->Set_sposob_klas(g.sposobKlas);
        o->Set_nazwa_oceny(g.nazwaOceny);
        o->Set_wartosc(g.wartosc);
        o->Set_obowiazkowe(g.obowiazkowe);
        o->Set_indyw_prog(QStringLiteral("nie"));
    }
    // The descriptive grades: conduct first, then the mandatory subjects. The additional
    // subjects' descriptive grade (type 93) has no place in the file.
    const struct { int type; const char* subject; const char* category; } descriptive[] = {
        {90, "zachowanie", "zachowanie"},
        {91, "ocena opisowa zajęć", "przedmiot ogólnokształcący"},
    };
    for (const auto& d : descriptive) {
        const QString text = souText(p, d.type);
        // Blank text counts as no grade, though a text that is written keeps its own leading and
        // trailing blanks.
        if (text.trimmed().isEmpty())
            continue;
        IXMLOCENA o = sheet->Get_OCENA()->Add();
        // The table holds narrow strings with Polish letters, so they have to be decoded as UTF-8.
        o->Set_nazwa_zajec(QString::fromUtf8(d.subject));
        o->Set_ktg_zaj(QString::fromUtf8(d.category));
        o->Set_obowiazkowe(QStringLiteral("tak"));
        o->Set_sposob_klas(QStringLiteral("ocena opisowa"));
        // A descriptive grade has no number: the text itself goes into nazwa_oceny and the value
        // stays 0.
        o->Set_wartosc(QStringLiteral("0"));
        o->Set_nazwa_oceny(text);
        o->Set_indyw_prog(QStringLiteral("nie"));
    }
}

// Lets the user split the text of field 92 into achievements and writes them to the pupil. False
// means that the editing was cancelled, which ends the whole export. With no text there is nothing
// to ask: it returns true and the entries already in the file stay.
bool ExportRun::writeAchievements(int j, int p, IXMLUCZEN u)
{
    QStringList kinds, dates, descriptions;
    IXMLOSIAGNIECIELista existing = u->Get_OSIAGNIECIE();
    // The entries of the file are put before the user together with the new text, because the list
    // that comes back replaces them as a whole.
    if (completing) {
        for (int i = 0; i < existing->Count(); ++i) {
            kinds << existing->Items(i)->Get_rodzaj();
            dates << existing->Items(i)->Get_data();
            descriptions << existing->Items(i)->Get_opis();
        }
    }
    const QString text = souText(p, 92).trimmed();
    if (text.isEmpty())
        return true;
    const QString date = councilFields ? PupilCouncilDate(w, p) : councilDate;
    if (!EditAchievements(fullNames.at(j), text, date, kinds, dates, descriptions))
        return false;
    // Cleared after the dialog was confirmed and its lists are complete; from here on kinds, dates
    // and descriptions hold the sole copy of the old entries.
    if (completing)
        existing->Clear();
    // The shortest of the three lists sets the end, so an entry lacking one of its parts is not
    // written.
    for (int e = 0; e < kinds.size() && e < dates.size() && e < descriptions.size(); ++e) {
        bool known = false;
        for (int i = 0; i < existing->Count() && !known; ++i) {
            IXMLOSIAGNIECIE o = existing->Items(i);
            // An entry equal in all three parts to one already in the tree is skipped. As existing
            // grows with the loop, this also catches repeats within the lists: two identical rows
            // give one element.
            known = o->Get_data() == dates.at(e) && o->Get_rodzaj() == kinds.at(e) && o->Get_opis() == descriptions.at(e);
        }
        if (known)
            continue;
        IXMLOSIAGNIECIE o = existing->Add();
        o->Set_data(dates.at(e));
        o->Set_rodzaj(kinds.at(e));
        o->Set_opis(descriptions.at(e));
    }
    return true;
}

void ExportRun::writePupil(int j)
{
    // j is a position in the lists of the run and p the pupil's index in the document. With pupils
    // "0", "2" and "5", j = 1 gives p = 2. Mixing them up would write one pupil's data under
    // another's name.
    const int p = pupils.at(j).toInt();
    const QString birthDate = PupilBirthDate(w, p);
    IXMLUCZEN u = nullptr;
    if (completing) {
        // When completing, the personal data in the file stands as it is; just the school part
        // below is written.
        u = dane->Get_UCZEN()->Items(souPupils.at(j).toInt());
    } else {
        u = dane->Get_UCZEN()->Add();
        u->Set_imie(firstNames.at(j));
        u->Set_imie2(secondNames.at(j));
        u->Set_nazwisko(surnames.at(j));
        u->Set_data_ur(birthDate);
        u->Set_pesel(w.GetFieldValue(p, 70));
        if (w.FHasNominativePlace) {
            const QString nominative = w.GetFieldValue(p, 71);
            u->Set_msc_ur(nominative);
            // The other form of the place comes from the pair lists, which ExportSou has filled
            // and let the user complete. A place not found there gives an empty text.
            const int at = indexOfCi(nominatives, nominative);
            u->Set_msc_ur_m(at >= 0 ? locatives.at(at) : QString());
        } else {
            // Has to pass through SouLocative just as when ExportSou built the list, or the search
            // below would miss the entry.
            const QString locative = SouLocative(w.GetFieldValue(p, 14));
            u->Set_msc_ur_m(locative);
            const int at = indexOfCi(locatives, locative);
            u->Set_msc_ur(at >= 0 ? nominatives.at(at) : QString());
        }
        u->Set_woj_ur(w.GetFieldValue(p, 15));
        u->Set_plec(doc().PersonValue(p, PersonSex) == QLatin1String("M") ? QStringLiteral("męska")
                                                                           : QStringLiteral("żeńska"));
        u->Set_nazwisko_rodowe(QString());
        u->Set_kraj_ur(QString());
        u->Set_id_osw(QString());
        u->Set_ob_polskie(QStringLiteral("tak"));
        u->Set_ob_ue(QStringLiteral("nie"));

        const QString projectName = souText(p, 96);
        const QString projectYear = souText(p, 95);
        // One of the two values is enough for both items to be written; the other is then stored
        // empty.
        if (!projectName.isEmpty() || !projectYear.isEmpty()) {
            IXMLITEMLista items = u->Get_EXTENDEDPROPERTIES()->Get_ITEM();
            // Runs backwards because a deletion moves the later items down. Going forwards with
            // matches at 1 and 2, deleting 1 would move the second match to 1 and step over it.
            for (int i = items->Count() - 1; i >= 0; --i) {
                const QString key = items->Items(i)->Get_key();
                if (key == QLatin1String("ProjektEdukacyjnyNazwa") || key == QLatin1String("ProjektEdukacyjnyRok"))
                    items->Delete(i);
            }
            IXMLITEMTYPE name = items->Add();
            name->Set_key(QStringLiteral("ProjektEdukacyjnyNazwa"));
            name->Set_value(projectName);
            IXMLITEMTYPE yearItem = items->Add();
            yearItem->Set_key(QStringLiteral("ProjektEdukacyjnyRok"));
            yearItem->Set_value(projectYear);
        }
    }

    IXMLSZKOLA school = u->Get_SZKOLA();
    // Two sources for the school: the values from the dialog, or the SZKOLA of a pupil already in
    // the file. The dialog's values also apply when completing if no such pupil was chosen.
    if (!completing || schoolPupil < 0) {
        school->Set_skrot(shortName);
        school->Set_nazwa(name);
        school->Set_numer(number);
        school->Set_typ(type);
        school->Set_uprawnienia(rights);
        school->Set_ktg_uczniow(category);
        school->Set_regon(QString());
        school->Set_id_osw(QString());
        school->Set_patron(QString());
        // The dialog gives no address, and one left from before would belong to other school data.
        if (school->Has_ADRES_S())
            school->RemoveChild(school->Get_ADRES_S());
    } else {
        // The chosen pupil may be the very one being written. Copying its attributes onto
        // themselves changes nothing, so the order of the pupils does not matter.
        IXMLSZKOLA from = dane->Get_UCZEN()->Items(schoolPupil)->Get_SZKOLA();
        for (const char* a : {"skrot", "typ", "nazwa", "numer", "patron", "regon", "id_osw", "ktg_uczniow", "uprawnienia"})
            school->SetAttribute(a, from->GetAttribute(a));
        if (from->Has_ADRES_S()) {
            IXMLT_ADRES source = from->Get_ADRES_S();
            IXMLT_ADRES target = school->Get_ADRES_S();
            for (const char* a : {"ktg", "miejscowosc", "msc_m", "ulica", "nr_domu", "nr_lok", "kod", "poczta", "gmina",
                                  "powiat", "woj", "kraj", "tel", "e_mail"})
                target->SetAttribute(a, source->GetAttribute(a));
        } else if (school->Has_ADRES_S()) {
            // The source has no address, so the target must not keep its own: the two schools have
            // to come out alike.
            school->RemoveChild(school->Get_ADRES_S());
        }
    }
    // Removed so that Get_ARKUSZ_OCEN below starts an empty sheet; otherwise the new grades would
    // be added to the old ones.
    if (school->Has_ARKUSZ_OCEN())
        school->RemoveChild(school->Get_ARKUSZ_OCEN());

    // Asked before Get_MIEJSCE, which supplies the element when it is missing; afterwards the two
    // cases could not be told apart.
    const bool hadPlace = school->Has_MIEJSCE();
    IXMLT_MIEJSCE place = school->Get_MIEJSCE();
    if (!hadPlace) {
        place->Set_nr_dz(QStringLiteral("0"));
        // The profile is asked for by EditSchoolData alone, which is used for a new file. An
        // existing MIEJSCE keeps its own profil and status.
        place->Set_profil(completing ? QString() : profile);
        place->Set_status(QStringLiteral("uczeń"));
        place->Set_nr_ku(QStringLiteral("0"));
    }
    place->Set_nr_dz(registerNumbers.at(j));
    // The certificate number is usually written "1/2005", which the file's whole-number
    // field cannot hold: reading it as 0 would wipe the number the file already has.
    const QString certificateNumber = SouCertificateNumber(w.GetFieldValue(p, 17));
    if (!certificateNumber.isEmpty())
        place->Set_nr_ku(certificateNumber);
    place->Set_poziom(level);
    place->Set_symbol(branch);
    place->Set_rok_szk_o(year);

    IXMLARKUSZ_OCEN sheet = school->Get_ARKUSZ_OCEN();
    sheet->Set_rok_szk(year);
    sheet->Set_data_rady(councilFields ? PupilCouncilDate(w, p) : councilDate);
    sheet->Set_klasa(level);
    // The order of the tests decides: the value 2 gives "!" even where field 18 says "nie".
    // Otherwise "nie" gives "-", and anything else, an empty field included, gives "+".
    QString promotion = QStringLiteral("+");
    if (StrToIntDefault(doc().PersonValue(p, PersonId), 0) == 2)
        promotion = QStringLiteral("!");
    else if (w.GetFieldValue(p, 18) == QLatin1String("nie"))
        promotion = QStringLiteral("-");
    sheet->Set_wskaznik_prom(promotion);
    sheet->Set_indyw_tok(QStringLiteral("nie"));
    writeGrades(p, sheet);
}

// An empty path means that the user cancelled, and both callers then stop without a message.
// Overwriting is confirmed for a new file, while completing is meant to open one that exists.
QString souPath(TCrtvFORM& w, bool existing)
{
    ui::FileDialogRequest request;
    request.caption = existing ? QStringLiteral("Uzupełnij istniejący plik SOU") : QStringLiteral("Eksport do pliku SOU");
    request.filter = kSouFilter;
    request.defaultSuffix = QStringLiteral("sou");
    request.confirmOverwrite = !existing;
    return existing ? ui::fileDialogs().openFile(&w, request) : ui::fileDialogs().saveFile(&w, request);
}

} // namespace

// Turns one grade character into the texts of an OCENA element. A null, blank or "x" code returns
// before written is set, and writeGrades skips the subject. The category depends on the subject
// type, and grades foreign to the scale before 2004 are replaced and marked as adjusted.
SouGrade MapSouGrade(int subjectType, const QString& subjectName, QChar code, const QString& schoolYear,
                     bool mandatory, bool vocational)
{
    SouGrade g;
    if (code.isNull() || code.isSpace() || code == QLatin1Char('x'))
        return g;
    g.written = true;
    // A year that cannot be read as a number falls back on 2004 and so gets the new scale.
    const bool newScale = StrToIntDefault(schoolYear, 2004) >= 2004;
    QString value(code);
    g.sposobKlas = QStringLiteral("ocena ze skali");
    if (subjectType == 100) {
        g.nazwaZajec = FieldCodeCaption(100);
        g.ktgZaj = QStringLiteral("zachowanie");
        g.sposobKlas = QStringLiteral("ocena zachowania");
        // On the old scale "1" becomes "2", and both "5" and "6" become "5"; the codes between
        // stay. A "5" is marked as adjusted too, although its number remains.
        if (!newScale && (code == QLatin1Char('1') || code == QLatin1Char('6') || code == QLatin1Char('5'))) {
            value = code == QLatin1Char('1') ? QStringLiteral("2") : QStringLiteral("5");
            g.adjusted = true;
        }
        // The word is taken from the adjusted value, not from the code, so that it agrees with
        // wartosc: an old "6" gets the word of "5".
        g.nazwaOceny = BehaviourGradeWord(value.at(0), newScale);
    } else {
        if (subjectType == 101) {
            g.nazwaZajec = FieldCodeCaption(101);
            g.ktgZaj = QStringLiteral("religia/etyka");
        } else {
            g.nazwaZajec = subjectName;
            g.ktgZaj = subjectType == 201 ? QStringLiteral("język obcy") : QStringLiteral("przedmiot ogólnokształcący");
        }
        // An "N" from before 2004 is written as the value 0 with words of its own; from 2004 on it
        // goes to GradeWord like other codes.
        if (!newScale && code == QLatin1Char('N')) {
            value = QStringLiteral("0");
            g.adjusted = true;
            g.nazwaOceny = QStringLiteral("nie oceniano");
        } else {
            g.nazwaOceny = GradeWord(code);
        }
    }
    // A code that is no digit gives "0": "4" stays "4", while "N" on the new scale becomes "0".
    g.wartosc = QString::number(StrToIntDefault(value, 0));
    // Comes last because it overrides the category chosen above, and such a subject counts as
    // mandatory whatever the argument mandatory says.
    if (vocational) {
        g.ktgZaj = QStringLiteral("przedmiot zawodowy");
        g.obowiazkowe = QStringLiteral("tak");
    } else {
        g.obowiazkowe = mandatory ? QStringLiteral("tak") : QStringLiteral("nie");
    }
    return g;
}

// The birth date in ISO form, from field 73 split into its two parts or from fields 12 and 13.
// exportProblems judges and writePupil writes the result of this one function, so the date tested
// is the date stored.
QString PupilBirthDate(const TCrtvFORM& w, int pupil)
{
    QString dayMonth, year;
    if (w.FHasFullBirthDate) {
        SplitPolishDateText(w.GetFieldValue(pupil, 73), dayMonth, year);
    } else {
        dayMonth = w.GetFieldValue(pupil, 12);
        year = w.GetFieldValue(pupil, 13);
    }
    return PolishDateToIso(dayMonth, year);
}

QString PupilCouncilDate(const TCrtvFORM& w, int pupil)
{
    return PolishDateToIso(w.GetFieldValue(pupil, 30), w.GetFieldValue(pupil, 31));
}

// Takes the preposition off a place: "e Wrocławiu" and "we Wrocławiu" both give "Wrocławiu", and
// "Krakowie" stays. The test is case-sensitive and needs the blank, so a name that merely begins
// with these letters is left alone.
QString SouLocative(const QString& place)
{
    QString t = place;
    if (t.startsWith(QLatin1String("e ")))
        t = t.mid(2);
    if (t.startsWith(QLatin1String("we ")))
        t = t.mid(3);
    return t;
}

QString SouCertificateNumber(const QString& number)
{
    // StrToIntDefault falls back on its default only for text that is no whole number,
    // so two different defaults tell the two apart.
    const int n = StrToIntDefault(number, 0);
    // "17" gives 17 both times and is kept. "1/2005" gives 0 and then 1, so the result is empty. A
    // real "0" gives 0 twice and comes back as "0", not as empty.
    return n == StrToIntDefault(number, 1) ? QString::number(n) : QString();
}

// The register number as plain decimal text. No number at all becomes "0", "007" becomes "7", and
// "128", "-1" or "12a" give an empty text, which exportProblems takes as a reason to leave the
// pupil out.
QString SouRegisterNumber(const QString& nr)
{
    const QString t = nr.trimmed();
    if (t.isEmpty())
        return QStringLiteral("0");
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 127)
            return QString();
    bool ok = false;
    const int n = t.toInt(&ok);
    // ok is false when the digits overflow an int, so a very long number is refused like one above
    // 127.
    return ok && n >= 0 && n <= 127 ? QString::number(n) : QString();
}

bool CheckExportablePupils(TCrtvFORM& w)
{
    // The kind of export is not known yet: the sex, which only a new file needs, is
    // judged once it is.
    return someoneExportable(w, false);
}

void EksportOsobBClick(TCrtvFORM& w)
{
    if (w.Document().PupilCount() == 0)
        return;
    // Before the file is chosen, so that it is not chosen in vain.
    if (!someoneExportable(w, true))
        return;
    const QString path = souPath(w, false);
    if (!path.isEmpty())
        ExportSou(w, path, false);
}

// Unlike the new file there is no second check here: the one in ExportPupilsCommand already judged
// the pupils without the sex, which is all that completing needs.
void CompleteExistingSou(TCrtvFORM& w)
{
    if (w.Document().PupilCount() == 0)
        return;
    const QString path = souPath(w, true);
    if (!path.isEmpty())
        ExportSou(w, path, true);
}

// True when the file was saved; false after an error or a cancelled dialog. The steps depend on
// each other: the pupils must be settled before the lists built from them, and those lists must be
// complete before writePupil reads them.
bool ExportSou(TCrtvFORM& w, const QString& path, bool completing)
{
    ExportRun run(w);
    run.completing = completing;
    w.ShowTab(TCrtvFORM::OsobyTab);

    if (completing) {
        run.dane = ValidateAndLoadDANE(path, &w);
        if (!run.dane) {
            ShowError(QStringLiteral("Nieprawidłowy plik SOU!"));
            return false;
        }
    } else {
        run.dane = NewDANE();
        run.dane->OwnerDocument().SetEncoding(QStringLiteral("Windows-1250"));
    }
    IXMLZRODLO_DANYCH source = run.dane->Get_ZRODLO_DANYCH();
    // Taken once, so that date and time belong to the same moment even around midnight.
    const QDateTime now = env::now();
    source->Set_ktg(kSouDataSourceKind);
    source->Set_data(EncodeIsoDate(now.date().year(), now.date().month(), now.date().day()));
    // The clock time alone: the other programs that read the file take no time zone.
    source->Set_czas(env::LongTimeText(now.time(), env::userLocale()));
    source->Set_wersja_xsd(QStringLiteral("1.00"));

    run.councilFields = hasCouncilFields(w);
    // Settled before the pupils are judged, because exportProblems tests the council date just
    // when the template has its fields.
    if (!run.councilFields) {
        information(&w, QStringLiteral("Świadectwo nie zawiera daty rady."));
        if (!AskCouncilDate(run.councilDate)) {
            ShowError(QStringLiteral("Eksport został przerwany!"));
            return false;
        }
    }
    if (!hasBirthDateFields(w)) {
        ShowError(kNoBirthDate);
        return false;
    }

    // Who can be exported; every pupil left out gets one line saying why.
    QStringList errorLines;
    CertificateDocument& doc = w.Document();
    for (int i = 0; i < doc.PupilCount(); ++i) {
        const QStringList reasons = exportProblems(w, i, run.councilFields, !completing);
        if (reasons.isEmpty())
            run.pupils << QString::number(i);
        else
            errorLines << problemLine(w, i, reasons);
    }
    run.errors = errorLines.join(QStringLiteral("\r\n"));
    if (run.pupils.isEmpty()) {
        ShowError(noExportablePupilMessage(run.councilFields, errorLines));
        return false;
    }
    // The pupils left out are reported, but the export goes on with the others.
    if (run.pupils.size() < doc.PupilCount())
        ShowErrorDetails(QStringLiteral("Błędne dane u niektórych osób. Osoby te zostaną pominięte przy eksporcie."),
                         run.errors);

    if (completing) {
        // Takes the whole class, not just the exportable pupils, because the entries of run.pupils
        // are indexes among all of them.
        xml::XmlNodeList persons;
        for (int i = 0; i < doc.PupilCount(); ++i)
            persons << doc.Person(i);
        QStringList pairing;
        if (!MatchPersons(run.dane->Get_UCZEN(), persons, pairing, run.pupils))
            return false;
        // Rebuilt in the order of the file: a pairing of "2", "" and "0" gives pupils "2", "0" and
        // souPupils "0", "2". The dialog cannot be confirmed without a pairing, so the list is not
        // empty and first() below is valid.
        run.pupils.clear();
        for (int u = 0; u < pairing.size(); ++u) {
            if (pairing.at(u).isEmpty())
                continue;
            run.pupils << pairing.at(u);
            run.souPupils << QString::number(u);
        }
    }
    // Built after the pairing, as it has to follow the final order of pupils. The numbers passed
    // exportProblems, so none of them is empty.
    for (const QString& pupil : run.pupils)
        run.registerNumbers << SouRegisterNumber(doc.PersonValue(pupil.toInt(), PersonNr));

    // Names and birth places.
    ProgramState& state = AppState();
    // References to the program's own word lists, so the pairs appended further down go straight
    // into the dictionary.
    QStringList& dictionaryNominative = state.places.nominative.items;
    QStringList& dictionaryLocative = state.places.locative.items;
    for (const QString& pupil : run.pupils) {
        const int p = pupil.toInt();
        run.fullNames << w.GetFieldValue(p, 10);
        if (w.FHasNominativePlace) {
            const QString nominative = w.GetFieldValue(p, 71);
            // One pair for each place whatever its case: pupils born in "Gdynia" and "GDYNIA"
            // share the entry made for the first. The dictionary gives the other form; where it
            // has none, an empty text marks it for CompleteNameForms.
            if (indexOfCi(run.nominatives, nominative) < 0) {
                const int at = indexOfCi(dictionaryNominative, nominative);
                run.nominatives << nominative;
                run.locatives << (at >= 0 && at < dictionaryLocative.size() ? dictionaryLocative.at(at) : QString());
            }
        } else {
            const QString locative = SouLocative(w.GetFieldValue(p, 14));
            if (indexOfCi(run.locatives, locative) < 0) {
                const int at = indexOfCi(dictionaryLocative, locative);
                run.locatives << locative;
                run.nominatives << (at >= 0 && at < dictionaryNominative.size() ? dictionaryNominative.at(at) : QString());
            }
        }
    }

    // The school dialog starts from the first exported pupil's certificate.
    const int first = run.pupils.first().toInt();
    run.number = run.souText(first, 26);
    const QString schoolYear = w.GetFieldValue(first, 20);
    const int space = schoolYear.indexOf(QLatin1Char(' '));
    // The year is what stands before the first blank: "2005 / 2006" gives "2005", while
    // "2005/2006" has no blank and gives an empty text.
    run.year = space < 0 ? QString() : schoolYear.left(space);
    // The position in the list counted from 1: the third ordinal gives "3", and a word not in the
    // list gives -1 + 1 = "0".
    run.level = QString::number(indexOfCi(OrdinalsGenitive(), w.GetFieldValue(first, 28)) + 1);

    if (!SplitNames(run.fullNames, run.firstNames, run.secondNames, run.surnames))
        return false;
    // The form the certificates supply needs no search; just the one looked up in the dictionary
    // can be missing, and which that is depends on the template.
    const bool formMissing = w.FHasNominativePlace ? run.locatives.contains(QString()) : run.nominatives.contains(QString());
    if (formMissing && !CompleteNameForms(run.locatives, run.nominatives, w.FHasNominativePlace, true))
        return false;

    if (completing) {
        if (!EditSchoolDataWithChoice(run.dane, run.schoolPupil, run.name, run.shortName, run.number, run.type,
                                      run.rights, run.category, run.level, run.branch, run.year))
            return false;
    } else if (!EditSchoolData(run.name, run.shortName, run.number, run.type, run.rights, run.category, run.level,
                               run.branch, run.year, run.profile)) {
        return false;
    }

    // New place pairs join the dictionary, even if the export is cancelled later.
    for (int i = 0; i < run.nominatives.size() && i < run.locatives.size(); ++i) {
        const QString nominative = run.nominatives.at(i).trimmed();
        const QString locative = run.locatives.at(i).trimmed();
        if (nominative.isEmpty() || locative.isEmpty())
            continue;
        // A pair is added when neither of its forms is known, and then to both lists at once: the
        // same position has to mean the same place in each.
        if (indexOfCi(dictionaryNominative, run.nominatives.at(i)) >= 0
            || indexOfCi(dictionaryLocative, run.locatives.at(i)) >= 0)
            continue;
        dictionaryNominative << nominative;
        dictionaryLocative << locative;
    }

    for (int j = 0; j < run.pupils.size(); ++j) {
        run.writePupil(j);
        // writePupil adds a new pupil at the end of the list, so the last UCZEN is the one just
        // written. This has to follow that call directly, before another pupil is added.
        IXMLUCZEN u = completing ? run.dane->Get_UCZEN()->Items(run.souPupils.at(j).toInt())
                                 : run.dane->Get_UCZEN()->Items(run.dane->Get_UCZEN()->Count() - 1);
        // Cancelling here drops the whole tree, including the pupils already written to it; the
        // file is not touched.
        if (!run.writeAchievements(j, run.pupils.at(j).toInt(), u))
            return false;
    }

    // Written once, as a whole, and only when the bytes read back valid; a completed file
    // is replaced only while it still holds what was read.
    ReorderSouElements(run.dane);
    QString reason;
    if (!SaveSouFile(run.dane, path, &reason)) {
        // The bytes are checked again to tell the two kinds of failure apart: invalid content gets
        // the validation message, while valid content that could not be stored gets the reason
        // reported by SaveSouFile.
        const SouCheck check = CheckSouBytes(SouFileBytes(run.dane));
        if (!check.valid)
            ui::showMessage(&w, ui::Icon::Error, SouValidationMessage(check.reason));
        ShowError(QStringLiteral("Plik SOU nie został zapisany.\r\n") + (check.valid ? reason : QString()));
        return false;
    }
    information(&w, QStringLiteral("Operacja eksportu zakończona."));
    if (run.adjusted)
        information(&w, QStringLiteral("Niektóre oceny zostały dopasowane do skali ocen obowiązującej w roku ") + run.year
                            + QLatin1Char('.'));
    return true;
}

void ExportPupilsCommand(TCrtvFORM& w)
{
    if (!CheckExportablePupils(w))
        return;
    // 0 starts a new file and any other value completes an existing one. Cancelling the question
    // ends the command before a file is chosen.
    int kind = 0;
    if (!AskExportKind(kind))
        return;
    if (kind == 0)
        EksportOsobBClick(w);
    else
        CompleteExistingSou(w);
}

// Connects the export to the rest of the program: the command goes into the ExportPupils hook, and
// the dialogs are registered with functions that return the shared objects. The form registered
// for the matching is thus the same one that MatchPersons shows.
void RegisterPupilExport()
{
    CertificateServices().ExportPupils = [](TCrtvFORM& window) { ExportPupilsCommand(window); };
    RegisterStartupObject(11, QStringLiteral("TWyodrebnianieFORM"), [] { return &WyodrebnianieFORM(); });
    RegisterStartupObject(12, QStringLiteral("TMswnikiFORM"), [] { return &MswnikiFORM(); });
    RegisterStartupObject(13, QStringLiteral("TDaneSzkolyWyborFORM"), [] { return &DaneSzkolyWyborFORM(); });
    RegisterStartupObject(14, QStringLiteral("TDataFORM"), [] { return &DataFORM(); });
    RegisterStartupObject(15, QStringLiteral("TListaOsiagniecFORM"), [] { return &ListaOsiagniecFORM(); });
    RegisterStartupObject(16, QStringLiteral("TOsiagniecieFORM"), [] { return &OsiagniecieFORM(); });
    RegisterStartupObject(18, QStringLiteral("TDopasowanieOsobFORM"), [] { return &DopasowanieOsobFORM(); });
    RegisterStartupObject(20, QStringLiteral("TTypEksportuFORM"), [] { return &TypEksportuFORM(); });
    RegisterStartupObject(22, QStringLiteral("TDaneSzkolyFORM"), [] { return &DaneSzkolyFORM(); });
    RegisterStartupObject(24, QStringLiteral("TUstawDateFORM"), [] { return &UstawDateFORM(); });
}
