#pragma once
// `TUzgadnianieZajecFORM` "Uzgadnianie nazw zajęć": pairs the subject names of a pupil
// file with the subjects of the certificate. Names equal to a subject's name ignoring
// letter case pair by themselves; the rest the user pairs by double click or by dragging
// a name onto a subject row, and takes back by dragging it to the pool. Names left in the
// pool become new subjects.
//
// Rows of both grids count from 1: row 0 is the header. Subject row r stands for
// CLASS r - 1, pool row r for pool entry r - 1.
#include "platform/xml/XmlDocument.h"

#include <QDialog>
#include <QPoint>
#include <QStringList>

class QTableWidget;
class QPushButton;

inline const QString kPoolLeftQuestion = QStringLiteral(
    "Nieprzyporządkowane zajęcia zostaną dopisane do listy zajęć w pliku świadectw.\r\nCzy kontynuować?");
inline const QString kAbortQuestion = QStringLiteral("Czy na pewno przerwać operację?");

class TUzgadnianieZajecFORM : public QDialog {
    Q_OBJECT
public:
    explicit TUzgadnianieZajecFORM(QWidget* parent = nullptr);

    // subjects: the CLASS elements; names: the file's names; pairing: one entry per
    // subject (empty, or the pool value paired with it); pool: the values not paired.
    // True when confirmed or when nothing had to be shown; false when cancelled.
    bool MatchSubjects(const xml::XmlNodeList& subjects, const QStringList& names, QStringList& pairing,
                       QStringList& pool);

    // Pairing operations on the current rows.
    void DodajBClick(bool byControl = false); // pair the current pool row with the current subject row
    void UsunBClick();                        // unpair the current subject row
    void PulaSGDblClick() { DodajBClick(true); }
    void ZajeciaSGDblClick() { UsunBClick(); }
    // Drops: a pool name (fromPool) or a subject row's pair onto subject row r; a subject
    // row's pair onto the pool.
    bool ZajeciaSGDragOver(int row, int column) const;
    void ZajeciaSGDragDrop(int row, int column, bool fromPool);
    void PulaSGDragDrop();
    // Whether a drag may start from that cell of the subject grid or the pool grid.
    bool CanDragFromSubject(int row, int column) const;
    bool CanDragFromPool(int row) const;

    void OkBBClick();
    void reject() override; // asks first; Yes closes with Cancel

    // Pool grid upkeep.
    void ResizeSubjectPool(int count);
    void RemoveSubjectPoolRow(int index);
    void AppendSubjectPoolRow(const QString& name);
    bool PoolEmptyFlag() const { return poolEmpty_; }

    QTableWidget* ZajeciaSG = nullptr;
    QTableWidget* PulaSG = nullptr;
    QPushButton* OkBB = nullptr;
    QPushButton* AnulujBB = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isLocked(int row) const;
    bool isPaired(int row) const;
    QString subjectType(int row) const;
    void setCell(QTableWidget* grid, int row, int column, const QString& text);
    QString cell(const QTableWidget* grid, int row, int column) const;
    void paintRow(int row);
    void paintPoolRows();

    xml::XmlNodeList subjects_;
    QStringList* pairing_ = nullptr;
    QStringList* pool_ = nullptr;
    bool poolEmpty_ = true;
    // Drag by mouse: where the left button went down, and the grid a drag started from.
    QTableWidget* pressGrid_ = nullptr;
    QPoint pressPos_;
    QTableWidget* dragGrid_ = nullptr;
};

TUzgadnianieZajecFORM& UzgadnianieZajecFORM();
bool MatchSubjects(const xml::XmlNodeList& subjects, const QStringList& names, QStringList& pairing, QStringList& pool);
