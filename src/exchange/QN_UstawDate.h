#pragma once
// `TUstawDateFORM` ("Data rady pedagogicznej"): the council date for every exported pupil
// when the certificate has no council-date fields.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QToolButton;

class TUstawDateFORM : public QDialog {
    Q_OBJECT
public:
    explicit TUstawDateFORM(QWidget* parent = nullptr);

    // True with the date typed ("YYYY-MM-DD"); false when cancelled.
    bool AskCouncilDate(QString& date);
    // Opens the calendar below the field, kept on the screen.
    void SpeedButton41Click();

    QLineEdit* DataE = nullptr;
    QToolButton* SpeedButton41 = nullptr;
    QPushButton* OkBB = nullptr;
    QPushButton* AnulujBB = nullptr;

private:
    void OkBBClick();
};

TUstawDateFORM& UstawDateFORM();
bool AskCouncilDate(QString& date);
