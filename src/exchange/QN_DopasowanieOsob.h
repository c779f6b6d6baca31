#pragma once
// `TDopasowanieOsobFORM` ("Uzgadnianie danych osobowych"): pairs the pupils of an existing
// SOU file with the certificate's pupils before the file is completed. Equal names pair by
// themselves; the user pairs and unpairs by double-click and drag and drop.
#include "exchange/DmrkXSD.h"
#include "exchange/QN_EksportDialog.h"
#include "platform/xml/XmlDocument.h"

#include <QStringList>

class QPushButton;
class QTableWidget;

// The name text of a SOU pupil: imie, imie2 and nazwisko with single blanks (imie2 only
// when it is not empty), the values as they stand.
QString SouPupilNameText(IXMLUCZEN pupil);

class TDopasowanieOsobFORM : public ConfirmCancelDialog {
    Q_OBJECT
public:
    explicit TDopasowanieOsobFORM(QWidget* parent = nullptr);

    // pairing gets one entry per SOU pupil: the offered entry of the certificate pupil
    // paired with it, or empty. offered holds the certificate pupils that may be paired
    // (indexes among the PERSON nodes, as decimal texts). False when cancelled.
    bool MatchPersons(IXMLUCZENLista souPupils, const xml::XmlNodeList& persons, QStringList& pairing,
                      const QStringList& offered);

    void ResizePersonPool(int count);
    void RemovePersonPoolRow(int index);
    void AppendPersonPoolRow(const QString& text);
    // Pairs the pool's current row with the SOU list's current row; a double-click in the
    // pool moves the SOU list on to the next row.
    void DodajBClick(bool fromPoolDoubleClick = false);
    // Returns the SOU list's current pairing to the end of the pool.
    void UsunBClick();
    // Moves a pairing from one SOU row (from 1) to an unpaired one.
    void MovePairing(int fromRow, int toRow);

    bool PoolEmpty() const { return poolEmpty_; }
    QStringList PoolTexts() const;

    QTableWidget* OsobySG = nullptr;
    QTableWidget* PulaSG = nullptr;
    QPushButton* OkBB = nullptr;
    QPushButton* AnulujBB = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OkBBClick();
    QString souCell(int row, int column) const;
    void setSouCell(int row, int column, const QString& text);

    QStringList* pairing_ = nullptr;
    QStringList poolIndexes_;
    bool poolEmpty_ = true;
    int dragFrom_ = -1;        // SOU row a drag started from, -1 the pool
    bool dragging_ = false;
    QPoint pressAt_;
    QObject* pressIn_ = nullptr;
};

TDopasowanieOsobFORM& DopasowanieOsobFORM();
bool MatchPersons(IXMLUCZENLista souPupils, const xml::XmlNodeList& persons, QStringList& pairing,
                  const QStringList& offered);
