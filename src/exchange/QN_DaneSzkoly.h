#pragma once
// `TDaneSzkolyFORM` ("Dane szkoły i oddziału"): the school and class of the pupils written
// into a new SOU file. The choice dialog of an existing file (QN_DaneSzkolyWybor) is the
// same form with the schools of the file above the fields.
#include "exchange/QN_EksportDialog.h"

#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TWheelSpinEdit;

// The fixed lists of the school's type, rights and pupil category, as the SOU schema
// enumerates them.
const QStringList& SouSchoolTypes();
const QStringList& SouSchoolRights();
const QStringList& SouPupilCategories();

// The label after the school year: "/ " and the next year for a four-digit year from
// 1901 to 2099, otherwise "/".
QString SchoolYearLabel(const QString& yearText);

class TDaneSzkolyFORM : public ConfirmCancelDialog {
    Q_OBJECT
public:
    explicit TDaneSzkolyFORM(QWidget* parent = nullptr) : TDaneSzkolyFORM(false, parent) {}

    // Ten values by reference; written back only when confirmed.
    bool EditSchoolData(QString& name, QString& shortName, QString& number, QString& type, QString& rights,
                        QString& category, QString& level, QString& branch, QString& year, QString& profile);

    QGroupBox* SzkolaRG = nullptr;
    QRadioButton* WSOURB = nullptr; // the choice dialog only
    QComboBox* NazwaCB = nullptr;   // the choice dialog only
    QRadioButton* InnaRB = nullptr; // the choice dialog only
    QLineEdit* NazwaE = nullptr;
    QLineEdit* SkrotE = nullptr;
    QLineEdit* NumerE = nullptr;
    QComboBox* TypCB = nullptr;
    QComboBox* UprawnieniaCB = nullptr;
    QComboBox* KtgUczniowCB = nullptr;
    QGroupBox* OddzialRG = nullptr;
    TWheelSpinEdit* KlasaSE = nullptr;
    QLineEdit* OddzialE = nullptr;
    QLineEdit* ProfilE = nullptr; // the new-file dialog only
    QLineEdit* RokSzkOE = nullptr;
    QLabel* RokSzkOL = nullptr;
    QPushButton* OkBB = nullptr;
    QPushButton* AnulujBB = nullptr;

protected:
    TDaneSzkolyFORM(bool withChoice, QWidget* parent);
    virtual void OkBBClick();
    // The checks of OK, each showing its message and focusing its field; false at the
    // first that fails.
    bool checkNames();
    bool checkCombos();
    bool checkYear();
    static void setCombo(QComboBox* combo, const QString& text);

private:
    bool checkCombo(QComboBox* combo, const QString& message);
};

TDaneSzkolyFORM& DaneSzkolyFORM();
bool EditSchoolData(QString& name, QString& shortName, QString& number, QString& type, QString& rights,
                    QString& category, QString& level, QString& branch, QString& year, QString& profile);
