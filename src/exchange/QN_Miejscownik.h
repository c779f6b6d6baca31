#pragma once
// `TMiejscownikFORM` "Podaj odpowiednią formę ...": asks for the locative of a birth
// place ("w Gdańsku") that the place-name dictionary does not know yet.
#include <QDialog>

class QLineEdit;
class QPushButton;

inline const QString kNoLocativeGiven = QStringLiteral("Nie podano odpowiedniej formy nazwy miejscowości!");

class TMiejscownikFORM : public QDialog {
    Q_OBJECT
public:
    explicit TMiejscownikFORM(QWidget* parent = nullptr);

    // True with the locative typed when the user confirmed; false when cancelled.
    bool AskLocativeForm(const QString& nominative, QString& locative);
    // The OK check: the locative trimmed; an empty one is refused with a message.
    void OkBBClick();

    QLineEdit* MianE = nullptr;
    QLineEdit* MiejscE = nullptr;
    QPushButton* OkBB = nullptr;
    QPushButton* AnulujBB = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

TMiejscownikFORM& MiejscownikFORM();
bool AskLocativeForm(const QString& nominative, QString& locative);
