#pragma once
// `TOsiagniecieFORM` ("Osiągnięcie"): one achievement: kind, description, date.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class TOsiagniecieFORM : public QDialog {
    Q_OBJECT
public:
    explicit TOsiagniecieFORM(QWidget* parent = nullptr);

    // True with the three texts written back (not trimmed); false, nothing written.
    // A confirmed kind joins the kind list for the rest of the run.
    bool EditAchievement(QString& kind, QString& description, QString& date);
    void SpeedButton6Click();
    // The date check, run when the focus leaves the date field for another control of the
    // dialog but the two buttons (OK runs it itself, cancel needs no date) and by OK: an
    // impossible date is refused with "Nieprawidłowa data!" and the field gets the focus
    // back. False when refused.
    bool DataEExit();

    QComboBox* RodzajCB = nullptr;
    QPlainTextEdit* OpisM = nullptr;
    QLineEdit* DataE = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QPushButton* OkBB = nullptr;
    QPushButton* AnulujBB = nullptr;

private:
    void OkBBClick();
};

TOsiagniecieFORM& OsiagniecieFORM();
bool EditAchievement(QString& kind, QString& description, QString& date);
