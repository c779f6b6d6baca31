#pragma once
// `TDrukowanieFORM` "Drukowanie świadectw": the print dialog of the certificates. The user
// picks the layout (a complete form on blank paper, or a printing house's set for its
// pre-printed forms), the pupils, the paper (A4 sheets or folded A3 booklets), the pages,
// the order of the sheets, corrections in millimetres and the duplicate mark.
//
// One dialog for the program: the paper, order, corrections and range stay as the user
// left them; the layouts, the pupils (all selected) and the duplicate box are set afresh
// at every opening.
#include "printing/PrintJob.h"

#include <QDialog>
#include <QPixmap>

class CertificateDocument;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TCrtvFORM;

class TDrukowanieFORM : public QDialog {
    Q_OBJECT
public:
    // The modal results of the dialog.
    static constexpr int ResultPrint = 5;
    static constexpr int ResultCancel = 2;

    explicit TDrukowanieFORM(QWidget* parent = nullptr);

    // Fills the dialog from the window's document and shows it modally; ResultPrint
    // ("Drukuj") or ResultCancel.
    int ShowPrintDialog(TCrtvFORM& window);
    // The filling of ShowPrintDialog, without showing the dialog.
    void FillFrom(const CertificateDocument& document);
    // The choices as the print job reads them.
    printing::PrintSettings Settings() const;

    // The dialog's pictures by index: 0 an A4 sheet, 1 an A3 booklet, 2 the sheets
    // certificate by certificate, 3 page by page.
    static QPixmap Picture(int index);

    // Handlers.
    void FillPrintPupilList();
    void StronyPosortowaneCBClick();
    void A4RBClick();
    void StrDoSEChange();
    void PodpowiedzBBClick();

    QListWidget* DrukiLB = nullptr;
    QListWidget* UczniowieLB = nullptr;
    QRadioButton* A4RB = nullptr;
    QRadioButton* A3RB = nullptr;
    QRadioButton* StronRB = nullptr;
    QRadioButton* CrtvectwRB = nullptr;
    QSpinBox* StrOdSE = nullptr;
    QSpinBox* StrDoSE = nullptr;
    QSpinBox* MLSE = nullptr;
    QSpinBox* MTSE = nullptr;
    QSpinBox* MMSE = nullptr;
    QLabel* MML = nullptr;
    QLabel* FormatI = nullptr;     // the paper's picture: 0 A4, 1 A3
    QLabel* SortowanieI = nullptr; // the order's picture: 3 "stron", 2 "świadectw"
    QCheckBox* DuplikatyCB = nullptr;
    QPushButton* OkBB = nullptr;
    QPushButton* AnulujBB = nullptr;
    QPushButton* PodpowiedzBB = nullptr;

private:
    const CertificateDocument* document_ = nullptr;
    int pages_ = 0;
    bool adjusting_ = false;
};

// The single print dialog (start-up object 5).
TDrukowanieFORM& DrukowanieFORM();
