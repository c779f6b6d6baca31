#pragma once
// The tab "Oceny" of a certificate window: the grades grid `ZajeciaSG` with one row per
// pupil and one narrow column per subject, the scale buttons, the descriptive
// assessment, the subject list `ZajeciaLB` with the user's own subjects, and the menus of
// marks, certificate kinds, promotion and the distinction thresholds.
//
// The grid is a view of the document: every grade and mark is written at once and the
// grid is rebuilt from the document whenever the tab is shown or the subjects change.
// The handlers name cells as the rules do: by column, and by row with row 0 the header
// and row k + 1 pupil k.
#include "certificate/CertificateHooks.h"
#include "certificate/GradeEntry.h"

#include <QObject>
#include <QPointer>

class QAction;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QTableWidget;
class QToolButton;
class TCrtvFORM;

class GradesGridPane : public QObject, public GradesPane {
    Q_OBJECT
public:
    explicit GradesGridPane(TCrtvFORM& window);
    ~GradesGridPane() override;

    // --- GradesPane -------------------------------------------------------------
    void FillGradesGrid() override;
    void TransferAllGrades() override;
    bool GradesGridEnabled() const override;
    int GradesGridPupil() const override;
    void SelectGradesGridPupil(int pupil) override;
    void CertificateKindItemClick(int layoutPosition) override;
    void PupilSummaryChanged(int pupil) override;

    // --- The grid in its own coordinates --------------------------------------------
    int ColCount() const;
    int RowCount() const;  // pupils + 1
    int Col() const;       // current column
    int Row() const;       // current row (1 for the first pupil)
    void SetCurrentCell(int column, int row);
    // A cell's text; row 0 gives the header's.
    QString CellText(int column, int row) const;
    FillDirection Direction() const;
    // How often the grid has beeped (the end of a column or row was reached).
    int Beeps() const { return beeps_; }

    // --- Handlers -------------------------------------------------------------------
    void ZajeciaSG2Click();
    void ZajeciaSG2KeyPress(QChar key); // '\b' Backspace, '\r' Enter
    // True when the press was handled here (the grid's own handling is then skipped).
    bool ZajeciaSG2MouseDown(Qt::MouseButton button, int column, int row, const QPoint& globalPos);
    void OcenaSBClick(int tag);
    void SpeedButton34Click();
    void Oznacz(int tag);
    void SpeedButton18Click();
    void ZajeciaLBClick();
    void ZajeciaLBDblClick();
    void ZajeciaLBPMPopup();
    void GoraMIClick();
    void DolMIClick();
    void UsunMIClick();
    void nieMIClick(int tag); // 1 "tak", 2 "nie"
    void Warunkiwyrnienia1Click();

    // --- Controls -------------------------------------------------------------------
    QTableWidget* ZajeciaSG = nullptr;
    QListWidget* ZajeciaLB = nullptr;
    QLineEdit* NazwE = nullptr;
    QToolButton* WgZajecSB = nullptr;
    QToolButton* WgUczniowSB = nullptr;
    QGroupBox* SkalaZwyklaGB = nullptr;
    QGroupBox* SkalaZwyklaNGB = nullptr;
    QGroupBox* SkalaZachowanieGB = nullptr;
    QGroupBox* SkalaZachowanieNGB = nullptr;
    QGroupBox* OcenaOpisowaGB = nullptr;
    QPlainTextEdit* OcenaM = nullptr;
    QToolButton* SpeedButton18 = nullptr; // "Nowe zajęcia"
    QMenu* ZajeciaPM = nullptr;           // marks; its items by tag in MarkItems[tag]
    QAction* MarkItems[7] = {};
    QMenu* ZajeciaLBPM = nullptr;
    QAction* ZmienNazweMI = nullptr;
    QAction* GoraMI = nullptr;
    QAction* DolMI = nullptr;
    QAction* UsunMI = nullptr;
    QMenu* TakNiePM = nullptr;
    QAction* takMI = nullptr;
    QAction* nieMI = nullptr;
    QMenu* WyroznieniePM = nullptr;
    QAction* Warunkiwyrnienia1 = nullptr;

    // The mode of the open mark menu: 1 a whole column, 2 the selected cells, 0 none.
    int MarkMenuMode() const { return markMode_; }

    // What the header and cell drawing read.
    TCrtvFORM& window() const { return window_; }
    int firstSubjectColumn() const;
    int lastSubjectColumn() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    QGroupBox* makeScaleBox(const char* name, const QString& title, const QList<QPair<QString, int>>& buttons);
    void showEmptyGrid();
    void refreshCell(int column, int row);
    void refreshSummary(int pupil);
    // Widens column (never narrows it) so that text fits whole.
    void fitColumnTo(int column, const QString& text);
    void currentCellChanged(int row, int column, int previousRow, int previousColumn);
    void limitSelection();
    void openMarkMenu(int column, bool columnMode, const QPoint& globalPos);
    void beep();
    GridShape shape() const;
    int subjectOfColumn(int column) const; // -1 for a column that is no subject
    int currentEntrySubject() const;       // subject of the subject list's entry, -1 none

    TCrtvFORM& window_;
    QPointer<QWidget> page_;
    int beeps_ = 0;
    int markMode_ = 0;
    int markColumn_ = -1;
    int descriptiveCode_ = 0; // field type of the assessment the memo shows (90, 91, 0 none)
    bool adjusting_ = false;
};

// The grades pane of a window, null when another is installed.
GradesGridPane* GradesPaneOf(TCrtvFORM& window);

// Installs the grades pane for every new certificate window and registers the dialogs
// it uses as start-up objects: 6 TNoweZajeciaFORM, 10 TWyroznienieFORM, 23 TBladFORM.
void RegisterGradesPane();
