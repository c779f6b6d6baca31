#pragma once
// `TDaneSzkolyWyborFORM` ("Dane szkoły i oddziału" when completing an existing SOU file):
// either a school that pupils of the file already have, or another school typed in.
#include "exchange/DmrkXSD.h"
#include "exchange/QN_DaneSzkoly.h"

#include <QList>
#include <QPair>

// Whether pupils a and b of the document (both with a SZKOLA) have the same school: the
// nine school attributes and, when both have one, the fourteen address attributes, as
// exact strings; one with an address and one without differ. Creates nothing.
bool IsSameSouSchool(const IXMLDANE& dane, int a, int b);
// One entry per distinct school of the file: "skrot: nazwa" and the index of the first
// pupil with it, sorted by the text.
QList<QPair<QString, int>> SouSchoolList(const IXMLDANE& dane);

class TDaneSzkolyWyborFORM : public TDaneSzkolyFORM {
    Q_OBJECT
public:
    explicit TDaneSzkolyWyborFORM(QWidget* parent = nullptr);

    // Confirmed: schoolPupil is the chosen entry's pupil and the six school texts are
    // left as they were, or -1 with the six texts of the school typed in; class level,
    // branch and school year are written back in both cases. Cancelled: nothing written.
    bool EditSchoolDataWithChoice(const IXMLDANE& dane, int& schoolPupil, QString& name, QString& shortName,
                                  QString& number, QString& type, QString& rights, QString& category,
                                  QString& level, QString& branch, QString& year);

    bool IsSameSouSchool(int a, int b) const { return ::IsSameSouSchool(dane_, a, b); }
    void UseSchoolFromFile();
    void UseOtherSchool();
    void NazwaCBChange(int index);

protected:
    void OkBBClick() override;

private:
    void enableSchoolFields(bool enabled);
    IXMLDANE dane_;
    QList<QPair<QString, int>> schools_;
};

TDaneSzkolyWyborFORM& DaneSzkolyWyborFORM();
bool EditSchoolDataWithChoice(const IXMLDANE& dane, int& schoolPupil, QString& name, QString& shortName,
                              QString& number, QString& type, QString& rights, QString& category, QString& level,
                              QString& branch, QString& year);
