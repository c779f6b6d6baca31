#pragma once
// `TWyodrebnianieFORM` ("Wyodrębnianie imion i nazwisk"): the certificate keeps a pupil's
// names in one text, a SOU file in three (first name, second names, surname). One row per
// pupil with a first guess; the arrow cells move single words between the parts.
#include "exchange/QN_EksportDialog.h"

#include <QStringList>

class QPushButton;
class QTableWidget;

// The first guess of a split: first name before the first blank (empty without one),
// surname after the last blank (the whole text without one), second names between.
void GuessNameSplit(const QString& full, QString& first, QString& second, QString& last);

class TWyodrebnianieFORM : public ConfirmCancelDialog {
    Q_OBJECT
public:
    enum Column { FullCol = 0, FirstCol = 1, ToFirstCol = 2, ToSecondFromFirstCol = 3, SecondCol = 4,
                  ToSecondCol = 5, ToLastCol = 6, LastCol = 7 };

    explicit TWyodrebnianieFORM(QWidget* parent = nullptr);

    // Confirmed: the three output lists are replaced by one entry per full name (as
    // shown, not trimmed). Cancelled: false, the lists untouched.
    bool SplitNames(const QStringList& full, QStringList& first, QStringList& second, QStringList& last);

    // Fills columns 1, 4 and 7 of a data row from its column 0.
    void GuessNameSplit(int row);
    // A left-button press on a data row's arrow cell; other columns move nothing.
    void MoveWord(int row, int column);
    // Whether the arrow of that cell can be used now.
    bool ArrowUsable(int row, int column) const;
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);

    QTableWidget* ListaSG = nullptr;
    QPushButton* OkBB = nullptr;
    QPushButton* AnulujBB = nullptr;

private:
    void OkBBClick();
    void refreshArrows();
    bool filling_ = false;
};

TWyodrebnianieFORM& WyodrebnianieFORM();
bool SplitNames(const QStringList& full, QStringList& first, QStringList& second, QStringList& last);
