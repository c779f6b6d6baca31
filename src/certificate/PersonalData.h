#pragma once
// The logic of the personal-data dialog that needs no widget: the checks of its entries,
// the month suggestions of the day-and-month box, the recently used entries, and reading
// and writing one pupil's personal data in the document.
#include "certificate/CertificateDocument.h"

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// Which personal-data fields the template has (the window's FHas... flags).
struct PersonFieldFlags {
    bool hasDayMonth = false;
    bool hasBirthYear = false;
    bool hasBirthPlace = false;
    bool hasVoivodeship = false;
    bool hasCertificateNumber = false;
    bool hasNominativePlace = false;
    bool hasFullBirthDate = false;
};

inline const QString kNameMissing = QStringLiteral("Należy podać imiona i nazwisko!");
inline const QString kSexMissing = QStringLiteral("Należy podać płeć!");
inline const QString kDayMonthWrong = QStringLiteral("Dzień i miesiąc urodzenia podane nieprawidłowo!");
inline const QString kYearWrong = QStringLiteral("Rok urodzenia podany nieprawidłowo!");
inline const QString kVoivodeshipQuestion =
    QStringLiteral("Wprowadzono województwo spoza listy województw.\r\nCzy zapisać wprowadzoną nazwę?");
inline const QString kRegisterNumberWrong = QStringLiteral("Numer w dzienniku podany nieprawidłowo!");
inline const QString kPeselQuestion = QStringLiteral("Niepoprawny numer PESEL. Czy kontynuować?");

// What the checks read of the dialog (texts already trimmed where the dialog trims them).
struct PersonalDataEntry {
    QString name;
    int sexIndex = -1; // 0 "M", 1 "K", -1 none chosen
    QString dayMonth;
    QString year;
    QString voivodeship;
    QString registerNumber;
    QString pesel;
    QString loadedPesel; // the PESEL the dialog was opened with
};

// The entry a failed check points at.
enum class PersonalDataField { None, Name, Sex, DayMonth, Year, Voivodeship, RegisterNumber, Pesel };

// Runs the checks in their order and stops at the first failure, which shows its error
// box, or asks its question (a voivodeship outside the list, an invalid changed PESEL)
// and fails when the user answers No. None when every check passed.
PersonalDataField CheckPersonalData(const PersonalDataEntry& entry, QWidget* parent = nullptr);

// "12 marca": a day 1-31, one blank, a month in the genitive (letter case ignored). Empty
// passes.
bool IsValidDayMonthEntry(const QString& text);
// A whole number from 1 to 2100; empty passes.
bool IsValidYearEntry(const QString& text);
// A whole number other than -1; empty passes.
bool IsValidRegisterNumber(const QString& text);

// The drop-down items of the day-and-month box after its text changed: none for a text
// without a blank; the number typed followed by each month ("7 " gives "7 stycznia" to
// "7 grudnia"); no change (nullopt) otherwise.
std::optional<QStringList> DayMonthSuggestions(const QString& text);

// Puts a confirmed text first in a recently used list, unless the list holds it already
// (letter case ignored) or it is blank.
void AddRecentEntry(QStringList& list, const QString& text);

// The day and month and the year of a stored full birth date ("12 marca 2001 r."). A
// date that holds only one of them ("12 marca ", "2001 r.") gives that one.
void SplitFullBirthDate(const QString& text, QString& dayMonth, QString& year);

// The annotation written when the user ticks it for a pupil in the editing dialog: it
// ends with "w ....." for the user to complete on the certificate page.
QString EditedAnnotationText(const QString& sex);

// A pupil's personal data as the editing dialog shows them.
PersonData LoadPersonData(const CertificateDocument& document, int pupil, const PersonFieldFlags& flags);
// Writes a pupil's personal data back, marking the document modified when anything
// stored changes. The annotation fields (type 61) are rewritten only where the flag
// and the field disagree, so text completed on the page stays.
void StorePersonData(CertificateDocument& document, int pupil, const PersonData& data, const PersonFieldFlags& flags);
