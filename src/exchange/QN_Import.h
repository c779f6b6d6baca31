#pragma once
// The import command of a certificate window: pupils from a SOU file (with their
// personal data, class data, descriptive grades and grades, written as words onto the
// certificates) or from the other program's exchange file (personal data only).
//
// Every operation takes the window and a path and runs its dialogs through the modal
// and message seams, so tests and other units can run it without a user.
#include "exchange/DmrkXSD.h"

#include <QChar>
#include <QString>

class TCrtvFORM;

inline const QString kSouFileFilter = QStringLiteral("Pliki SOU (*.sou)");
inline const QString kBadSouFile = QStringLiteral("Błędny plik SOU!");
inline const QString kUnknownFileFormat = QStringLiteral("Nieznany format pliku!");
inline const QString kGradesFitted = QStringLiteral("Niektóre oceny zostały dopasowane do skali ocen świadectwa.");
inline const QString kSouImportSource = QStringLiteral("Import z SOU");
inline const QString kOtherProgramSource = QStringLiteral("Import z innego programu");
// Shown when the template cannot take one more pupil (it has no base layout).
inline const QString kPupilNotAdded =
    QStringLiteral("Nie można dodać ucznia: szablon świadectwa nie ma układu podstawowego.\r\nImport przerwano.");

// The question for a descriptive general subject whose kind cannot be told; the name
// is shown as it stands in the file.
QString MandatorySubjectQuestion(const QString& subjectName);

// The import command: the tab "Osoby", the open dialog, then the SOU import for a path
// ending in ".sou" (any letter case), otherwise the other program's exchange file.
void ImportOsobBClick(TCrtvFORM& window);
// Imports the pupils of a SOU file into the window's document. Every outcome is shown.
void ImportSou(TCrtvFORM& window, const QString& path);
// Imports the other program's exchange file; false (nothing changed, nothing shown) when
// the file is not XML or not of that grammar. When the XML load refused the file, or the
// file refers to entities of its own type declaration, *refusal (when given) says why,
// with its line.
bool ImportOtherProgramXml(TCrtvFORM& window, const QString& path, QString* refusal = nullptr);

// Lookups in a grade sheet (none: null).
IXMLOCENA FindGradeBySubject(IXMLARKUSZ_OCEN sheet, const QString& name);
IXMLOCENA FindBehaviourGrade(IXMLARKUSZ_OCEN sheet);
IXMLOCENA FindReligionEthicsGrade(IXMLARKUSZ_OCEN sheet);

// "2010-05-07" gives "7 maja" and "2010"; parts that do not fit are empty.
void SplitIsoDate(const QString& text, QString& dayMonth, QString& year);
// A foreign-language subject's name: "J. angielski", "J angielski", "JĘZYK angielski"
// all become "język angielski"; the rest keeps its letter case.
QString NormaliseLanguageName(const QString& name);

// The grade `wartosc` stands for, read as the number the schema makes of it.
struct SouGradeValue {
    enum Kind { Grade, Zero, Unfit } kind = Unfit;
    QChar digit; // "1" to "6" for Grade
};
SouGradeValue ReadGradeValue(const QString& wartosc);

// The grade character of a paired subject, a conduct row and a religion row; fitted is
// set when the grade had to be fitted to the document's scale.
QChar PairedSubjectGrade(TXMLOCENA& grade, bool newScales, bool& fitted);
QChar ConductRowGrade(TXMLOCENA& grade, bool newScales, bool& fitted);
QChar ReligionRowGrade(TXMLOCENA& grade, bool newScales, bool& fitted);

// Installs the window's import services and registers the import dialogs.
void RegisterPupilImport();
