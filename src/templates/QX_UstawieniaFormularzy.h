#pragma once
// "Właściwości szablonu": the template designer. One page of one layout of the open
// certificate's template is shown as an editable page; the user selects the data
// fields, moves and sizes them, aligns and retypes them there, and edits their fonts
// through the context menu. What the page shows is written back into the layout's
// LAYF elements before another page or layout is shown, before a test print, and when
// the dialog closes ("Zapisz" or the close box alike: the dialog has no cancel).
//
// One instance lives from start-up to the end of the program.
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QButtonGroup;
class QMenu;
class QPoint;
class QListWidget;
class QPushButton;
class QTextBrowser;
class QToolButton;
class QVBoxLayout;
class TCrtvFORM;
class TWydrukFORM;
class CertificateDocument;

namespace web {
class PageHost;
struct PageOptions;
}

inline const QString kDesignerCaption = QStringLiteral("Właściwości szablonu");
inline const QString kGeneratingDocument = QStringLiteral("Generowanie dokumentu...");
inline const QString kBuildingPageImage = QStringLiteral("Budowanie obrazu strony ...");
// The designer page could not be shown: the designer closes, the program and its
// documents stay.
inline const QString kPrintingHouseCaption = QStringLiteral("Nazwa drukarni");
inline const QString kDeleteSetQuestion = QStringLiteral("Czy na pewno usunąć wszystkie formularze z drukarni %1?");
inline const QString kExportTemplateQuestion = QStringLiteral(
    "Uwaga! Eksport kompletnych formularzy jest eksportem do nowego szablonu. Czy kontynuować?");
inline const QString kDesignerPageFailed =
    QStringLiteral("Błąd wewnętrzny (281).\r\nOkno \"Właściwości szablonu\" zostanie zamknięte.");

class TUstawieniaFormularzyFORM : public QDialog {
    Q_OBJECT
public:
    explicit TUstawieniaFormularzyFORM(QWidget* parent = nullptr);
    ~TUstawieniaFormularzyFORM() override;

    // Opens the designer for the window and returns when it has closed and its edits
    // are written back.
    void EditTemplateLayouts(TCrtvFORM& window);
    // Refills the layout list; selects the first layout and builds its page.
    void FillLayoutList();
    // Builds and shows the page of the selected layout and the page whose button is down.
    void BuildDesignerPage();
    // The shown page as the printer places it, with the captions standing for the data.
    void BuildTestPrintPage();
    // Writes the shown page back into the template; nothing while no page is shown.
    void CommitDesignerEdits();
    // The context-menu command: the properties of the selected data fields.
    void EditSelectedFieldsProperties();

    // Handlers.
    void DrukiLBClick();
    void Str1Click();
    void DrukujBClick();
    // "Nowe pole tekstowe": a free-text field on the page shown.
    void SpeedButton38Click();
    // "Nowy formularz": a printing-house set, named by the user.
    void DodajFormularzClick();
    // The list's menu (rename, delete: printing-house sets only) for the row at a point
    // of the list; the highlighted row stays.
    void FormularzePMPopup(const QPoint& position);
    void DrukZmienNazweMIClick();
    void DrukUsunMIClick();
    // "Eksportuj": the selected set as "*.formularz", or the base layouts as a template.
    void EksportujClick();
    // "Importuj": a "*.formularz" file as a new set.
    void ImportujBClick();
    // "Zmiana tła": the background picture of the shown printing-house layout page.
    void ModyfikujObrazSBClick();
    void PodpowiedzBBClick();

    // The page host of the designer page (null before the first opening).
    web::PageHost* Host() const { return host_.get(); }
    TCrtvFORM* FCertificateWindow() const;

    int FShownLayout = -1;
    int FShownPage = -1;
    bool FKeyHelpLoaded = false;

    QToolButton* Str[4] = {};
    QButtonGroup* StrGroup = nullptr;
    QListWidget* DrukiLB = nullptr;
    QPushButton* AdvGlowButton3 = nullptr; // "Nowy formularz"
    QPushButton* ImportujB = nullptr;
    QPushButton* EksportujB = nullptr;
    QMenu* FormularzePM = nullptr;
    QAction* DrukZmienNazweMI = nullptr;
    QAction* DrukUsunMI = nullptr;
    QTextBrowser* HelpWB = nullptr;
    QWidget* PagePanel = nullptr;
    QPushButton* ModyfikujObrazSB = nullptr; // "Zmiana tła"
    QPushButton* SpeedButton38 = nullptr;    // "Nowe pole tekstowe"
    QPushButton* DrukujB = nullptr;
    QPushButton* PodpowiedzBB = nullptr;
    QPushButton* Ok2BB = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CertificateDocument* document() const;
    web::PageHost& ensureHost();
    int pageOfButtons() const;
    // Refills DrukiLB from LAYOUTLIST without building, selecting `select`.
    void fillItems(int select);
    // The picture files of printing-house layouts that the page may show.
    QStringList setPictures(int layout, int page) const;

    QPointer<TCrtvFORM> window_;
    std::unique_ptr<web::PageHost> host_;
    QVBoxLayout* pageLayout_ = nullptr;
    bool failed_ = false;   // the page could not be shown: the opening ends
    int menuRow_ = -1;      // the row the list's menu was opened on (-1: none)
    bool inModal_ = false;
};

TUstawieniaFormularzyFORM& UstawieniaFormularzyFORM();

// Makes the designer's page host, its view a child of viewParent. Tests install a maker
// of fake hosts; an empty function restores the real one.
using DesignerPageHostFactory = std::function<std::unique_ptr<web::PageHost>(QWidget* viewParent)>;
void SetDesignerPageHostFactory(DesignerPageHostFactory factory);

// Where the test print goes: the page's print text and the pictures it may show.
// "Drukuj" stays disabled while none is installed.
using DesignerTestPrint = std::function<void(const QString& html, const web::PageOptions& options)>;
void SetDesignerTestPrint(DesignerTestPrint print);
// The test print installed at start-up: the print window's preview, from where it can be
// printed, showing the files options names (a set's scanned form) beside the gallery.
bool ShowTestPrint(TWydrukFORM& printWindow, const QString& html, const web::PageOptions& options);

// Installs the designer as the certificate window's "Właściwości szablonu ..." and
// registers the designer and the field-properties dialog as start-up objects.
void RegisterTemplateDesigner();
