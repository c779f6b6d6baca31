#pragma once
// `TSzkolaIOddzialFORM` "Wybór szkoły i oddziału": before a pupil import from a file that
// holds several schools, classes or school years, the user picks one group; only its
// pupils are imported. With one group no dialog is shown.
#include "exchange/DmrkXSD.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QPushButton;
class QTreeWidget;

// The four texts that tell a pupil's group: school name, short name, class, school year.
struct SouGroupKey {
    QString school;
    QString shortName;
    QString klass;
    QString year;
};
// The group of a pupil: from its SZKOLA and MIEJSCE, each text trimmed; all empty
// without a SZKOLA. Creates nothing in the document.
SouGroupKey GroupKeyOf(TXMLUCZEN& pupil);
// Two keys are one group when each of the four texts is equal ignoring letter case.
bool SameGroup(const SouGroupKey& a, const SouGroupKey& b);

// The text itself, or "brak" when it is empty (cells of the list only).
QString TextOrBrak(const QString& text);

inline const QString kNoGroupChosen = QStringLiteral("Nie wybrano żadnego oddziału!");

class TSzkolaIOddzialFORM : public QDialog {
    Q_OBJECT
public:
    explicit TSzkolaIOddzialFORM(QWidget* parent = nullptr);

    // Fills chosen with the positions (0-based, decimal text, file order) of the pupils
    // of the chosen group. True when a group was chosen or there was nothing to choose;
    // false when the user cancelled.
    bool ChooseSchoolAndClass(TXMLDANE& dane, QStringList& chosen);

    // The OK check: without a selected row the error box, and the dialog stays open.
    void OkBBClick();
    // A double-click on a row confirms the choice of that row.
    void SzkolyLVDblClick();

    QTreeWidget* SzkolyLV = nullptr;
    QPushButton* OkBB = nullptr;
    QPushButton* AnulujBB = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

TSzkolaIOddzialFORM& SzkolaIOddzialFORM();
bool ChooseSchoolAndClass(TXMLDANE& dane, QStringList& chosen);
