#pragma once
// `TTypWydruku5FORM` "Typ wydruku": which report of the pupils tab to print: the
// personal-data protection report of every pupil or of one pupil, or the list of pupils.
// The choice and the list's enabled state carry over from one use to the next.
#include <QDialog>

class QComboBox;
class QPushButton;
class QRadioButton;
class TCrtvFORM;

class TTypWydruku5FORM : public QDialog {
    Q_OBJECT
public:
    static constexpr int AllPupils = -1;
    static constexpr int PupilList = -2;

    explicit TTypWydruku5FORM(QWidget* parent = nullptr);

    // Fills the pupils from the window's list and shows the dialog; true on OK with
    // scope -1 (reports of all pupils), -2 (the list of pupils) or a pupil's index.
    bool ChoosePrintScope(TCrtvFORM& window, int& scope);
    // The same with the pupils' names given and the pupil to select (-1: the first).
    bool ChoosePrintScope(const QStringList& names, int selected, int& scope);

    void OkBBClick();

    QRadioButton* GrupaRG = nullptr;
    QRadioButton* OsobaRG = nullptr;
    QRadioButton* ListaRB = nullptr;
    QComboBox* OsobyCB = nullptr;
    QPushButton* OkBB = nullptr;
    QPushButton* AnulujBB = nullptr;
};

// The single dialog (start-up object 29).
TTypWydruku5FORM& TypWydruku5FORM();
