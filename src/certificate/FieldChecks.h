#pragma once
// The test of a value typed into a data field of a certificate page, by the field's
// FieldTypeCode. A test only warns: the value is stored afterwards whatever it says,
// except in the ending and promotion fields (IsRefusedWhenInvalid), whose value also sets
// the pupil's record. The full birth date (type 73) is brought to its written form
// before it is tested.
#include <QChar>
#include <QString>
#include <functional>

class CertificateDocument;
class QWidget;

inline const QString kBadGrade = QStringLiteral("Niepoprawny stopień.");
inline const QString kBadGenderEnding = QStringLiteral("Niepoprawna końcówka rodzajowa.");
inline const QString kBadPromotionMark = QStringLiteral("Niepoprawny wskaźnik promocji.");
inline const QString kBadDayMonth = QStringLiteral("Wartość podana nieprawidłowo (DD miesiąca).");
inline const QString kBadBirthDate = QStringLiteral("Wartość podana nieprawidłowo (DD miesiąca RRRR r.).");
inline const QString kBadYear = QStringLiteral("Rok podany nieprawidłowo!");
inline const QString kUnknownVoivodeship = QStringLiteral("Wprowadzono województwo spoza listy województw.");
inline const QString kBadPesel = QStringLiteral("Błędny numer PESEL!");

// Whether the eleventh character is the PESEL check digit of the first ten (weights
// 1 3 7 9 1 3 7 9 1 3; a character that is not a digit counts as 0 among the ten and
// never matches as the eleventh).
bool CheckPeselChecksum(const QString& text);
// A PESEL number: exactly eleven digits whose last is the check digit.
bool IsValidPesel(const QString& text);

// The tests of single texts, each given trimmed. A day and month "12 marca" (a text
// without a blank passes untested); a full date "12 marca 2001 r."; a year (empty, or a
// whole number but 0); a voivodeship of the list (letter case ignored, empty included).
bool IsValidDayMonthField(const QString& text);
bool IsValidBirthDateField(const QString& text);
bool IsValidYearField(const QString& text);
bool IsKnownVoivodeship(const QString& text);

// The written form of a full birth date: a final "r", "r." or "roku" (any case) dropped,
// then " r." appended ("12 marca 2001 roku" gives "12 marca 2001 r.").
QString NormalizeFullBirthDate(const QString& text);

// What a field check found: the message and whether it is an information rather than an
// error; an empty text when the value passed.
struct FieldCheckResult {
    QString message;
    bool information = false;
};

// The current pupil's word for an exempt, not classified or attended grade ("Z", "N",
// "U"); asked only when a grade word (type 4) matched nothing else.
using PupilGradeWord = std::function<QString(QChar code)>;

// The test by type. value is replaced by its normalised form for type 73; stored is the
// value the field held so far (types 15 and 25 test only a changed value).
FieldCheckResult CheckFieldValueText(int type, QString& value, const QString& stored, const PupilGradeWord& pupilWord);

// CheckFieldValueText for a pupil of the document, showing its message (the shared error
// box, or an information box for the voivodeship). The pupil's words come from
// GradeWordForPupil, which may ask for his sex; pupil -1 accepts either form. Returns
// true when value was normalised, so that the caller writes it back into the page;
// passed, when given, tells whether the value passed the test.
bool CheckFieldValue(CertificateDocument& document, int pupil, int type, QString& value, const QString& stored,
                     QWidget* parent = nullptr, bool* passed = nullptr);

// The field types whose value also sets the pupil's sex (11, 16) or promotion (18, 19)
// and the same field on every page: a value their test refuses is not stored, so that a
// mistyped letter cannot erase what the pupil's record holds.
inline bool IsRefusedWhenInvalid(int type) { return type == 11 || type == 16 || type == 18 || type == 19; }

// The longest value a field takes (characters). Far beyond any certificate text, and
// well below the XML parser's limit of a single text even when every character has to
// be written as a character reference, so a file holding it can always be read back.
inline constexpr int kMaxFieldValueChars = 1000000;
inline const QString kValueTooLong =
    QStringLiteral("Wartość jest zbyt długa: pole może zawierać najwyżej 1 000 000 znaków. Nie zapisano jej.");
