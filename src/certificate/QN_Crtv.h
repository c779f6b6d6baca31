#pragma once
// `TCrtvFORM`: the MDI child window of one certificate file. It owns one
// CertificateDocument for its whole life and offers the document operations the main
// window and the other units call: new from a template, open, save, save as, the close
// question, the pupil list and the per-pupil field accessors.
//
// Tabs: "Osoby" (the pupil list), "Oceny" (the grades grid) and "Strona 1" to "Strona 4"
// (the page views). The grades grid and the page views come with their own units through
// CertificateWindowParts; until they are installed those tabs are empty.
#include "certificate/CertificateDocument.h"
#include "certificate/CertificateHooks.h"
#include "core/DocumentWindows.h"
#include "core/protection/PasswordProtection.h"
#include "platform/files/FileStamp.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>
#include <memory>

class QAction;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The face colour darkened for highlights: each of red, green and blue times 0.9,
// rounded to the nearest whole number with halves to the even one.
QColor DarkenColor(const QColor& colour);

class TCrtvFORM : public QWidget, public DocumentWindow, public ProtectableWindow {
    Q_OBJECT
public:
    // Tab positions of StronyPC; the page tabs are 2 to 5 ("Strona 1" to "Strona 4").
    enum Tab { OsobyTab = 0, OcenyTab = 1, FirstPageTab = 2 };

    // A visible, empty window: in the main window's MDI area when there is one,
    // otherwise a window of its own owned by owner. Switches the document commands on.
    explicit TCrtvFORM(QWidget* owner = nullptr);
    ~TCrtvFORM() override;

    // --- DocumentWindow ---------------------------------------------------------
    QWidget* widget() override { return this; }
    bool NewFromTemplate(const QString& templatePath, bool importSou, const QString& souPath) override;
    bool OpenDocument(const QString& path) override;
    bool SaveDocument() override;
    bool SaveDocumentAs() override;
    QString fileName() const override { return FFileName; }
    QMenu* toolsMenu() override;
    int activeTabIndex() const override;
    bool offers(Command command) const override;
    void run(Command command) override;
    void activated() override { FormActivate(); }

    // --- ProtectableWindow (the password command) -------------------------------
    bool IsProtected() const override { return FProtected; }
    QString RecoveryEmail() const override { return FRecoveryEmail; }
    void SetProtection(const QByteArray& keyCode, const QString& recoveryEmail) override;

    // --- The window's operations -----------------------------------------------
    // True when the window may close: asks "Czy zapisać dane przed zamknięciem okna?"
    // for a modified document with pupils.
    bool ConfirmSaveChanges();
    // Whether the window may close now (no dialog of the program open, no page being
    // built) and the user agreed.
    bool FormCloseQuery();
    // Commits what the visible tab holds before it is left (or the document saved,
    // printed, closed). False, after showing "Osoby", when the document has no pupil;
    // withMessages says so in an error box.
    bool StronyPCChanging(bool withMessages);
    void UpdateStatusText();
    void FormActivate();
    void TogglePeselColumn();
    // Shows a tab as if the user had picked it.
    void ShowTab(int tab);
    // The tag of the active tab: 1 to 4 for the page tabs, 0 for "Osoby" and "Oceny".
    int ActiveTabTag() const;
    // The same for the tab whose content is in force: while a tab change commits, the
    // tab being left (the tab bar already shows the new one); otherwise the active tab.
    int ShownTabTag() const;

    // --- Pupils -------------------------------------------------------------------
    void ConfigurePersonColumns();
    // Appends a pupil with his personal data and his row; his index, -1 when the
    // template has no base layout.
    int StoreNewPersonData(const PersonData& data);
    void FillPersonRow(int pupil, QTreeWidgetItem* row);
    void RefreshPersonList();
    QString GetFieldValue(int pupil, int code) const;
    void SetFieldValue(int pupil, int code, const QString& value);
    // The pupil of the selected row of OsobyLV, -1 none; selecting a pupil's row.
    int SelectedPupil() const;
    void SelectPupil(int pupil);

    // --- Grades: the grade strings are read and written only through these ---------
    QChar GetGradeChar(int pupil, int subject) const;
    void SetGradeChar(int pupil, int subject, QChar code);
    void SetSubjectKindFromFlags(int pupil, int subject, bool mandatory, bool vocational);
    void SetSubjectKindChar(int pupil, int subject, QChar kind);
    bool IsMandatorySubject(int pupil, int subject) const;
    bool IsVocationalSubject(int pupil, int subject) const;
    bool IsSupplementarySubject(int pupil, int subject) const;
    bool CountsInAverage(int pupil, int subject) const;
    void AppendSubjectSlot();
    void DeleteSubjectSlot(int subject);
    void SwapSubjectSlots(int a, int b);

    // Average, promotion, distinction. With updateDecisions the pupil's certificate kind
    // and promotion are decided again and stored; the grades grid follows either way.
    void UpdatePupilSummary(int pupil, bool updateDecisions);
    bool IsPromoted(int pupil) const;
    bool QualifiesForDistinction(int pupil) const;

    // Writes every pupil's grades as words onto the certificate fields, showing the wait
    // window and, when some could not be written, the error-details window.
    void TransferAllGrades();
    void TransferGradesToCertificate(int pupil, QString& errors, QStringList& longNames);
    // The word of a grade for a pupil's certificate; may ask for his sex.
    QString GradeWordForPupil(QChar code, int pupil);
    // The check of a value typed into a page field of the current pupil (FCurrentPerson);
    // shows its message. True when the value was normalised (a full birth date), so
    // that the page shows the stored form.
    bool CheckFieldValue(int type, QString& value, const QString& stored, bool* passed = nullptr);
    double TextWidthMm(const QString& text, const QString& fontName, int size, bool bold, bool italic,
                       bool underline) const;

    // Handlers.
    void DodajOsobeClick();
    void Modyfikuj1Click();
    void Usu1Click();
    void OsobyLV2ColumnClick(int column);
    void TntListView1Edited(QTreeWidgetItem* row);
    void DodajPESELMIClick();
    void Sownikmiejscowoci1Click();
    void Waciwociformularza1Click();

    // --- What the other units read ---------------------------------------------
    CertificateDocument& Document() { return *document_; }
    const CertificateDocument& Document() const { return *document_; }
    CertificateWindowParts& Parts() { return *parts_; }
    xml::XmlDocument& FDocument() { return document_->dom(); }
    xml::XmlNode FDocumentNode() const { return document_->DocumentNode(); }
    xml::XmlNode FLayoutList() const { return document_->LayoutList(); }
    xml::XmlNode FPages() const { return document_->Pages(); }
    xml::XmlNode FClasses() const { return document_->Classes(); }
    xml::XmlNode FPeople() const { return document_->People(); }
    xml::XmlNode FNotes() const { return document_->Notes(); }
    bool FNewScales() const { return document_->NewScales(); }
    bool FModified() const { return document_->IsModified(); }
    void SetModified(bool modified) { document_->SetModified(modified); }

    QString FFileName;            // empty until the document is opened or saved
    bool FProtected = false;      // saved in the protected container
    QString FRecoveryEmail;       // of a protected document
    QByteArray FKeyCode;          // UnlockCode of a protected document
    int FCurrentPerson = -1;      // pupil shown in the page view
    int FCurrentLayoutIndex = -1; // layout he is shown in
    bool FBuildingPage = false;   // a page view is being built: closing is refused
    int FSortColumn = 0;
    int FSortDirection = 1;
    QStringList FPersonColumns;   // FieldTypeCode of each list column from the third on
    bool FHasDayMonth = false;
    bool FHasBirthYear = false;
    bool FHasBirthPlace = false;
    bool FHasVoivodeship = false;
    bool FHasCertificateNumber = false;
    bool FHasNominativePlace = false;
    bool FHasFullBirthDate = false;
    int FDescColumnCount = 0;
    int FSubjectsDescColumn = -1;
    int FConductDescColumn = -1;
    QColor FHighlightColor;
    QFont FRotatedFont;           // header font of the grades grid, drawn turned by 90 degrees

    // Controls.
    QTabWidget* StronyPC = nullptr;
    QWidget* OsobyTS = nullptr;
    QWidget* PrzedmiotyTS = nullptr;
    QWidget* Strona1TS = nullptr;
    QWidget* Strona2TS = nullptr;
    QWidget* Strona3TS = nullptr;
    QWidget* Strona4TS = nullptr;
    QTreeWidget* OsobyLV = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QPushButton* ImportOsobB = nullptr; // hidden "Importuj"
    QMenu* OsobyPM = nullptr;
    QAction* Dodaj1 = nullptr;
    QAction* Modyfikuj1 = nullptr;
    QAction* Usu1 = nullptr;
    QMenu* DrukiPM = nullptr;
    QMenu* NarzedziaMM = nullptr;
    QAction* Waciwociformularza1 = nullptr;
    QAction* Sownikmiejscowoci1 = nullptr;
    QAction* DodajPESELMI = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void StronyPCChange();
    void tabChanged(int index);
    bool commitTab(int tab, bool withMessages);
    void applyPageTabs();
    void buildListColumns();
    // Gives every column of the pupil list an equal share of its width; while the list
    // has no width yet (the window is shown only once its file is open), when it gets one.
    void shareListColumns();
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool shareColumnsWhenSized_ = false;
    void OsobyLV2MouseDown(const QPoint& pos);
    bool failOpen();
    bool saveAs(); // save as, the visible tab already committed
    // Whether the file no longer holds what was read from it (or last written to it).
    bool changedOnDisk() const;
    void updateCommandStates();

    std::unique_ptr<CertificateDocument> document_;
    std::unique_ptr<CertificateWindowParts> parts_;
    FileStamp fileStamp_; // of FFileName as read or last saved
    int shownTab_ = OsobyTab;
    int runningHandlers_ = 0; // commands of the window under way: closing is refused
    bool filling_ = false;
};

// Installs the maker of certificate windows for the main window.
void RegisterCertificateWindows();
