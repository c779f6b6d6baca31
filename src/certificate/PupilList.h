#pragma once
// What the pupil list shows of a certificate document, worked out without a widget: the
// columns the template calls for, the text of every cell, the order of a sort by a
// column, and the proposals the add command makes.
#include <QSet>
#include <QString>
#include <QStringList>

class CertificateDocument;

// The columns of the pupil list and what the template asks of a pupil.
struct PersonColumnSetup {
    // The FieldTypeCode of every column from the third on ("70" is the PESEL column).
    QStringList codes;
    bool hasNominativePlace = false;   // a field of type 71
    bool hasFullBirthDate = false;     // a field of type 73
    bool hasDayMonth = false;
    bool hasBirthYear = false;
    bool hasBirthPlace = false;
    bool hasVoivodeship = false;
    bool hasCertificateNumber = false;
    bool hasGradeFields = false;       // a field of type 100-155: the grades tab is shown
    int descColumnCount = 0;           // descriptive-grade columns of the grades grid
    int conductDescColumn = -1;
    int subjectsDescColumn = -1;
};

// Works out the columns from the template part of the document.
PersonColumnSetup ConfigurePersonColumns(const CertificateDocument& document);

// The caption of the first two columns and of a column by its code.
QString PersonListCaption(int column);
QString PersonColumnCaption(const QString& code);

// The text of pupil p's cell of a column code: the `pesel` attribute for "70", the
// pupil's value of the first field of the code otherwise; "tak" / "-" for the
// annotation (61), the locative birth place (14) without its leading "e ".
QString PersonColumnText(const CertificateDocument& document, int pupil, const QString& code);

// The key by which names are sorted: the last word first ("Jan Maria Kowalski" gives
// "Kowalski Jan Maria"); a single word is its own key.
QString SurnameFirstKey(const QString& name);

// Sorts the pupils by a list column (0 register number, 1 name, 2 on the column of
// codes[column - 2]) in a direction (+1 or -1); pupils that compare equal keep their
// order. Texts compare in the user's locale, letter case counting. True when the order
// of the pupils changed.
bool SortPupilsByColumn(CertificateDocument& document, const QStringList& codes, int column, int direction);

// The register number the add command proposes: after a sort by another column than
// the register number, the number of pupils + 1; otherwise the last pupil's number + 1
// (a number that is not one counts as 0); "1" for the first pupil.
QString NextRegisterNumber(const CertificateDocument& document, int sortColumn);

// The birth places already in the list (column "71", else "14"), in pupil order,
// without repeats (letter case ignored).
QStringList KnownBirthPlaces(const CertificateDocument& document, const QStringList& codes);

// The same list kept while the new-pupil dialog adds pupils one by one: made once from
// every pupil, then each pupil added puts his place at the end when it is new, so the
// dialog for the last of a large class costs what it costs for the first.
class KnownBirthPlaceList {
public:
    KnownBirthPlaceList(const CertificateDocument& document, const QStringList& codes);
    void addPupil(const CertificateDocument& document, int pupil);
    const QStringList& places() const { return places_; }

private:
    QString code_;
    QStringList places_;
    QSet<QString> folded_; // the places' case-folded texts
};
