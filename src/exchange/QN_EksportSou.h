#pragma once
// The export of a certificate window's pupils into a SOU file: a new file, or an existing
// one completed in place (each certificate pupil paired with a pupil of the file, whose
// school, class, grade sheet and achievements are rewritten; the rest of the file stays).
//
// The user is led through the dialogs of the export (council date, name splitting, place
// forms, school data, person matching, achievements); the file is written once, at the
// end, and only as a whole file that reads back valid. The certificate document is only
// read.
#include <QChar>
#include <QString>
#include <QStringList>

class TCrtvFORM;

inline const QString kSouDataSourceKind = QStringLiteral("Świadectwa Zentira");

// One OCENA of a graded subject, as the export writes it.
struct SouGrade {
    bool written = false;  // false: the subject has no OCENA ("x" or a blank)
    bool adjusted = false; // the code was brought to the older scale
    QString nazwaZajec, ktgZaj, sposobKlas, nazwaOceny, wartosc, obowiazkowe;
};
// The grade of a subject of the given SubjectType and name for a school year (its first
// calendar year as text; empty or unreadable counts as 2004, the newer scales).
SouGrade MapSouGrade(int subjectType, const QString& subjectName, QChar code, const QString& schoolYear,
                     bool mandatory, bool vocational);

// A pupil's birth date (ISO, empty when it cannot be read) and council date from the
// council-date fields (types 30 and 31).
QString PupilBirthDate(const TCrtvFORM& window, int pupil);
QString PupilCouncilDate(const TCrtvFORM& window, int pupil);
// The locative as a SOU file holds it: the type 14 value without a leading "e ", then
// without a leading "we ".
QString SouLocative(const QString& place);
// The certificate number as a SOU file's `nr_ku` holds it; empty when it is not a whole
// number (the usual "1/2005" is not).
QString SouCertificateNumber(const QString& number);
// The register number as a SOU file holds it ("0" for an empty one); empty when it is
// not a whole number from 0 to 127.
QString SouRegisterNumber(const QString& nr);

// The pre-check of the main window's export command: the template has the birth-date
// fields and some pupil has valid data. Shows one error box when not.
bool CheckExportablePupils(TCrtvFORM& window);
// Asks for a new file (EksportOsobZD) and exports into it; nothing without pupils.
void EksportOsobBClick(TCrtvFORM& window);
// Asks for an existing file (UzupelnianieSOUSD) and completes it.
void CompleteExistingSou(TCrtvFORM& window);
// The export run. True only when the file was written.
bool ExportSou(TCrtvFORM& window, const QString& path, bool completing);
// The main window's "Eksportuj": pre-check, kind, then one of the two above.
void ExportPupilsCommand(TCrtvFORM& window);

// Installs the export command and registers the export's dialogs with the start-up.
void RegisterPupilExport();
