#pragma once
// `TListaOsiagniecFORM` ("Osiągnięcia"): the achievements text of a pupil's certificate
// turned into the list of achievements written into his SOU record.
#include "exchange/QN_EksportDialog.h"

#include <QStringList>

class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// One line of the list: kind, ": ", description, " (", date, ")".
QString AchievementLine(const QString& kind, const QString& description, const QString& date);

class TListaOsiagniecFORM : public ConfirmCancelDialog {
    Q_OBJECT
public:
    explicit TListaOsiagniecFORM(QWidget* parent = nullptr);

    // Edits the three parallel lists in place; true when confirmed.
    bool EditAchievements(const QString& person, const QString& text, const QString& defaultDate,
                          QStringList& kinds, QStringList& dates, QStringList& descriptions);

    void PlusSBClick();       // "Skopiuj do SOU"
    void ModyfikujMIClick();  // "Modyfikuj"
    void UsunMIClick();       // "Usuń"

    QLineEdit* OsobaE = nullptr;
    QPlainTextEdit* OsiagnieciaM = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QListWidget* OsiagnieciaLB = nullptr;
    QMenu* OsiagnieciaPM = nullptr;
    QAction* ModyfikujMI = nullptr;
    QAction* UsunMI = nullptr;
    QPushButton* OkBB = nullptr;
    QPushButton* AnulujBB = nullptr;

private:
    void OkBBClick();
    void addLine(const QString& line);
    QStringList* kinds_ = nullptr;
    QStringList* dates_ = nullptr;
    QStringList* descriptions_ = nullptr;
    QString defaultDate_;
};

TListaOsiagniecFORM& ListaOsiagniecFORM();
bool EditAchievements(const QString& person, const QString& text, const QString& defaultDate, QStringList& kinds,
                      QStringList& dates, QStringList& descriptions);
