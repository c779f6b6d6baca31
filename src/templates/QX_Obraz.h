#pragma once
// "Tło dokumentu": the scanned picture of a pre-printed form that a printing-house
// layout page shows behind its fields in the designer, with its width and height in mm.
// The picture is never printed: the form itself is the paper.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QToolButton;

inline const QString kBackgroundCaption = QStringLiteral("Tło dokumentu");
inline const QString kBadBackgroundWidth = QStringLiteral("Szerokość podana niepoprawnie!");
inline const QString kBadBackgroundHeight = QStringLiteral("Wysokość podana niepoprawnie!");
inline const QString kBackgroundPictureFilter = QStringLiteral("Wszystkie (*.jpg *.jpeg *.bmp)");

class TObrazFORM : public QDialog {
    Q_OBJECT
public:
    // What closed the dialog.
    enum Result : int { Set = 1, Cancelled = 2, Remove = 5 };

    explicit TObrazFORM(QWidget* parent = nullptr);

    // Shows the three values and lets the user change them. Only on Set are the edited
    // texts copied back; Remove and Cancelled leave them as they were.
    int EditBackground(QString& path, QString& width, QString& height);
    // Lets the user pick the picture; the chosen path replaces the text of PlikE.
    void ModyfikujAdresSBClick();

    QLineEdit* PlikE = nullptr;
    QLineEdit* SzerokoscE = nullptr;
    QLineEdit* WysokoscE = nullptr;
    QToolButton* ModyfikujAdresSB = nullptr;
    QPushButton* OkBB = nullptr;
    QPushButton* AnulujBB = nullptr;
    QPushButton* UsunB = nullptr;

private:
    // Both "Ok" and "Usuń tło" close the dialog only with a valid width and height.
    void OkBBClick(int result);

    int closedWith_ = Cancelled;
};

// The single background dialog of the program, made on first use.
TObrazFORM& ObrazFORM();
