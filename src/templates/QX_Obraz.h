#pragma once
// "Tło dokumentu": the scanned form behind a printing-house layout's page, with its
// width and height in millimetres.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QToolButton;

inline const QString kWidthInvalid = QStringLiteral("Szerokość podana niepoprawnie!");
inline const QString kHeightInvalid = QStringLiteral("Wysokość podana niepoprawnie!");
// A file that the page cannot show as a picture.
inline const QString kNotAPicture = QStringLiteral("Wybrany plik jest uszkodzony lub niewłaściwy!");

class TObrazFORM : public QDialog {
    Q_OBJECT
public:
    explicit TObrazFORM(QWidget* parent = nullptr);

    // Shows the three texts; returns 1 (OK: the edited texts are copied back), 5 ("Usuń
    // tło") or 2 (cancelled).
    int EditBackground(QString& path, QString& width, QString& height);

    QLineEdit* PlikE = nullptr;
    QLineEdit* SzerokoscE = nullptr;
    QLineEdit* WysokoscE = nullptr;
    QToolButton* ModyfikujAdresSB = nullptr;
    QPushButton* OkBB = nullptr;
    QPushButton* AnulujBB = nullptr;
    QPushButton* UsunB = nullptr;

private:
    void ModyfikujAdresSBClick();
    void OkBBClick(int result);

    int closedWith_ = 2;
};

TObrazFORM& ObrazFORM();
