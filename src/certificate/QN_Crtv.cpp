#include "certificate/QN_Crtv.h"

#include "core/EnvironmentChecks.h"

#include "certificate/CertificateFile.h"
#include "certificate/FieldChecks.h"
#include "certificate/GradeStrings.h"
#include "certificate/GradeTransfer.h"
#include "certificate/GradeWords.h"
#include "certificate/PupilList.h"
#include "certificate/PupilSummary.h"
#include "certificate/QN_SlowMiejsc.h"
#include "core/storage/DocumentContainer.h"
#include "core/FolderSet.h"
#include "core/ProgramState.h"
#include "core/QN_Uzytkowe.h"
#include "platform/crypto/Crypt.h"
#include "platform/env/Environment.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Messages.h"

#include <QEvent>
#include <QFileInfo>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kDamagedFile = QStringLiteral("Wybrany plik jest uszkodzony lub niewłaściwy!");
const QString kBadContent = QStringLiteral("Błędna zawartość pliku!");
const QString kEmptyTemplate = QStringLiteral("Szablon jest pusty!");
const QString kDamagedTemplate = QStringLiteral("Wybrany szablon jest uszkodzony lub niewłaściwy!");
const QString kTooManyPages = QStringLiteral("Program nie obsługuje szablonów o tej liczbie stron!");
const QString kNoCrypto =
    kCryptoLibraryMissing + QStringLiteral("\r\nObsługa szyfrowania została wyłączona i otwarcie pliku nie jest możliwe.");
const QString kOlderVersion = QStringLiteral("Ten plik został zapisany przez starszą wersję Świadectw Zentira\r\n"
                                             "i zostanie skonwertowany do aktualnej wersji.");
const QString kNoPupils = QStringLiteral("Nie podano danych żadnych osób!");
const QString kSaveQuestion = QStringLiteral("Czy zapisać dane przed zamknięciem okna?");
const QString kChangedOnDisk = QStringLiteral(
    "Plik \"%1\" został zmieniony na dysku po otwarciu go w tym oknie (na przykład przez inny "
    "program lub na innym komputerze).\r\n\r\n"
    "Czy zastąpić go danymi z tego okna? Zmiany zapisane w nim w międzyczasie zostaną utracone.\r\n\r\n"
    "Wybierz \"Nie\", aby zapisać dane z tego okna w innym pliku (\"Zapisz jako ...\"), "
    "lub \"Anuluj\", aby niczego nie zapisywać.");

constexpr int kPageTabs = 4;

// Rows in two alternating shades, the selected one in a third; the register number is
// the only cell edited in place.
const QColor kStripeEven(185, 209, 246);
const QColor kStripeOdd(215, 232, 252);

class PupilRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return index.column() == 0 ? QStyledItemDelegate::createEditor(parent, option, index) : nullptr;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->backgroundBrush = index.row() % 2 == 0 ? kStripeEven : kStripeOdd;
    }
};

// The sex pictures of the pupil list: 0 a boy, 1 a girl.
QIcon sexIcon(int index)
{
    static QIcon icons[2];
    if (icons[index].isNull()) {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(index == 0 ? QColor(40, 90, 200) : QColor(210, 50, 110));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(1, 1, 14, 14));
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPixelSize(10);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, index == 0 ? QStringLiteral("M") : QStringLiteral("K"));
        painter.end();
        icons[index] = QIcon(pixmap);
    }
    return icons[index];
}

// Counts a command of the window that hands it to another part of the program, which may
// run dialogs and event loops of its own: the window must outlive the command.
class HandlerScope {
public:
    explicit HandlerScope(int& running) : running_(running) { ++running_; }
    ~HandlerScope() { --running_; }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    int& running_;
};

bool isPageTab(int tab)
{
    return tab >= TCrtvFORM::FirstPageTab && tab < TCrtvFORM::FirstPageTab + kPageTabs;
}

} // namespace

QColor DarkenColor(const QColor& colour)
{
    auto darken = [](int value) {
        const int scaled = value * 9;
        int result = scaled / 10;
        const int rest = scaled % 10;
        if (rest > 5 || (rest == 5 && result % 2 != 0))
            ++result;
        return result;
    };
    return QColor(darken(colour.red()), darken(colour.green()), darken(colour.blue()));
}

// --- Creation ------------------------------------------------------------------------

TCrtvFORM::TCrtvFORM(QWidget* owner)
    : QWidget(nullptr)
    , document_(std::make_unique<CertificateDocument>())
{
    setObjectName(QStringLiteral("CrtvFORM"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("o"));
    buildControls();
    parts_ = MakeCertificateWindowParts(*this);

    FHighlightColor = DarkenColor(palette().color(QPalette::Button));
    FRotatedFont = QFont(QStringLiteral("Arial"), 8);

    if (MainWindowLink* link = MainLink())
        link->EnableDocumentCommands();

    QMdiArea* area = MainLink() ? MainLink()->mdiArea() : nullptr;
    if (area) {
        QMdiSubWindow* sub = area->addSubWindow(this);
        // Deleting the window also takes its frame in the MDI area.
        QPointer<QMdiSubWindow> frame(sub);
        connect(this, &QObject::destroyed, [frame] {
            QTimer::singleShot(0, [frame] { delete frame.data(); });
        });
        // Shown by the main window once its document is open: a password prompt or an
        // error about the file never stands over an empty, half-built window.
    } else {
        if (owner)
            setParent(owner, Qt::Window);
        showMaximized();
    }
}

TCrtvFORM::~TCrtvFORM()
{
    // The controls go after this part of the window: nothing they signal while they are
    // torn down may reach it.
    StronyPC->blockSignals(true);
    OsobyLV->blockSignals(true);
    OsobyLV->header()->blockSignals(true);
    parts_.reset(); // the parts may still look at the window's controls
}

void TCrtvFORM::buildControls()
{
    StronyPC = new QTabWidget(this);
    StronyPC->setObjectName(QStringLiteral("StronyPC"));

    OsobyTS = new QWidget;
    OsobyTS->setObjectName(QStringLiteral("OsobyTS"));
    OsobyLV = new QTreeWidget(OsobyTS);
    OsobyLV->setObjectName(QStringLiteral("OsobyLV"));
    OsobyLV->setRootIsDecorated(false);
    OsobyLV->setUniformRowHeights(true);
    OsobyLV->setAllColumnsShowFocus(true);
    OsobyLV->setSelectionMode(QAbstractItemView::SingleSelection);
    OsobyLV->setSelectionBehavior(QAbstractItemView::SelectRows);
    OsobyLV->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    OsobyLV->setItemDelegate(new PupilRowDelegate(OsobyLV));
    OsobyLV->setContextMenuPolicy(Qt::CustomContextMenu);
    // The selected row in the palette's highlight: a pale blue among the pale blue
    // stripes would hardly show which pupil is chosen.
    OsobyLV->header()->setSectionsClickable(true);
    OsobyLV->header()->setSortIndicatorShown(false);

    SpeedButton1 = new QToolButton(OsobyTS);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("Nowa osoba"));
    SpeedButton1->setIcon(QIcon::fromTheme(QStringLiteral("list-add")));
    if (SpeedButton1->icon().isNull())
        SpeedButton1->setText(QStringLiteral("+"));
    SpeedButton1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto* osobyLayout = new QHBoxLayout(OsobyTS);
    osobyLayout->addWidget(SpeedButton1);
    osobyLayout->addWidget(OsobyLV, 1);
    // The hidden "Importuj" of the pupils tab runs the same import as the main window's command.
    ImportOsobB = new QPushButton(QStringLiteral("Importuj"), OsobyTS);
    ImportOsobB->setObjectName(QStringLiteral("ImportOsobB"));
    ImportOsobB->hide();
    connect(ImportOsobB, &QPushButton::clicked, this, [this] {
        const HandlerScope running(runningHandlers_);
        if (CertificateServices().ImportPupils)
            CertificateServices().ImportPupils(*this);
    });

    PrzedmiotyTS = new QWidget;
    PrzedmiotyTS->setObjectName(QStringLiteral("PrzedmiotyTS"));
    new QVBoxLayout(PrzedmiotyTS);
    StronyPC->addTab(OsobyTS, QStringLiteral("Osoby"));
    StronyPC->addTab(PrzedmiotyTS, QStringLiteral("Oceny"));
    QWidget** pages[kPageTabs] = {&Strona1TS, &Strona2TS, &Strona3TS, &Strona4TS};
    for (int k = 0; k < kPageTabs; ++k) {
        *pages[k] = new QWidget;
        (*pages[k])->setObjectName(QStringLiteral("Strona%1TS").arg(k + 1));
        new QVBoxLayout(*pages[k]); // the page view goes here
        StronyPC->addTab(*pages[k], QStringLiteral("Strona %1").arg(k + 1));
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(StronyPC);

    OsobyPM = new QMenu(this);
    OsobyPM->setObjectName(QStringLiteral("OsobyPM"));
    Dodaj1 = OsobyPM->addAction(QStringLiteral("Dodaj"));
    Dodaj1->setObjectName(QStringLiteral("Dodaj1"));
    Modyfikuj1 = OsobyPM->addAction(QStringLiteral("Modyfikuj"));
    Modyfikuj1->setObjectName(QStringLiteral("Modyfikuj1"));
    OsobyPM->setDefaultAction(Modyfikuj1);
    OsobyPM->addSeparator();
    Usu1 = OsobyPM->addAction(QStringLiteral("Usuń"));
    Usu1->setObjectName(QStringLiteral("Usu1"));
    DrukiPM = new QMenu(this);
    DrukiPM->setObjectName(QStringLiteral("DrukiPM"));

    NarzedziaMM = new QMenu(QStringLiteral("&Narzędzia"), this);
    NarzedziaMM->setObjectName(QStringLiteral("NarzedziaMM"));
    Waciwociformularza1 = NarzedziaMM->addAction(QStringLiteral("&Właściwości szablonu ..."));
    Waciwociformularza1->setObjectName(QStringLiteral("Waciwociformularza1"));
    Sownikmiejscowoci1 = NarzedziaMM->addAction(QStringLiteral("&Słownik miejscowości ..."));
    Sownikmiejscowoci1->setObjectName(QStringLiteral("Sownikmiejscowoci1"));
    DodajPESELMI = NarzedziaMM->addAction(QStringLiteral("Dodaj numer &PESEL"));
    DodajPESELMI->setObjectName(QStringLiteral("DodajPESELMI"));
    DodajPESELMI->setCheckable(true);

    connect(StronyPC, &QTabWidget::currentChanged, this, &TCrtvFORM::tabChanged);
    connect(OsobyLV->header(), &QHeaderView::sectionClicked, this, &TCrtvFORM::OsobyLV2ColumnClick);
    connect(OsobyLV, &QTreeWidget::itemDoubleClicked, this, [this] { Modyfikuj1Click(); });
    connect(OsobyLV, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* row, int column) {
        if (column == 0 && !filling_)
            TntListView1Edited(row);
    });
    connect(OsobyLV, &QWidget::customContextMenuRequested, this, &TCrtvFORM::OsobyLV2MouseDown);
    connect(SpeedButton1, &QToolButton::clicked, this, &TCrtvFORM::DodajOsobeClick);
    connect(Dodaj1, &QAction::triggered, this, &TCrtvFORM::DodajOsobeClick);
    connect(Modyfikuj1, &QAction::triggered, this, &TCrtvFORM::Modyfikuj1Click);
    connect(Usu1, &QAction::triggered, this, &TCrtvFORM::Usu1Click);
    connect(Waciwociformularza1, &QAction::triggered, this, &TCrtvFORM::Waciwociformularza1Click);
    connect(Sownikmiejscowoci1, &QAction::triggered, this, &TCrtvFORM::Sownikmiejscowoci1Click);
    connect(DodajPESELMI, &QAction::triggered, this, &TCrtvFORM::DodajPESELMIClick);

    StronyPC->setCurrentIndex(OsobyTab);
    updateCommandStates();
}

// Commands whose dialog is not installed stay off rather than doing nothing when clicked.
void TCrtvFORM::updateCommandStates()
{
    const CertificateWindowServices& s = CertificateServices();
    SpeedButton1->setEnabled(bool(s.EditNewPerson));
    Dodaj1->setEnabled(bool(s.EditNewPerson));
    Modyfikuj1->setEnabled(bool(s.EditDocumentPerson));
    Waciwociformularza1->setEnabled(bool(s.EditTemplateLayouts));
}

QMenu* TCrtvFORM::toolsMenu()
{
    return NarzedziaMM;
}

int TCrtvFORM::activeTabIndex() const
{
    return StronyPC->currentIndex();
}

bool TCrtvFORM::offers(Command command) const
{
    const CertificateWindowServices& s = CertificateServices();
    switch (command) {
    case Command::Protect: return crypto::CryptAvailable() && bool(s.EnablePasswordProtection);
    case Command::Print: return bool(s.PrintActiveTab);
    case Command::Import: return bool(s.ImportPupils);
    case Command::Export: return bool(s.ExportPupils);
    }
    return false;
}

void TCrtvFORM::run(Command command)
{
    if (!offers(command))
        return;
    const HandlerScope running(runningHandlers_);
    const CertificateWindowServices& s = CertificateServices();
    switch (command) {
    case Command::Protect: s.EnablePasswordProtection(*this); break;
    case Command::Print: s.PrintActiveTab(*this); break;
    case Command::Import: s.ImportPupils(*this); break;
    case Command::Export: s.ExportPupils(*this); break;
    }
}

// --- New, open -----------------------------------------------------------------------

bool TCrtvFORM::NewFromTemplate(const QString& templatePath, bool importSou, const QString& souPath)
{
    QString refusal;
    switch (LoadTemplateFile(*document_, templatePath, &refusal)) {
    case TemplateOutcome::Ok: break;
    case TemplateOutcome::Unreadable: ShowError(WithReason(kDamagedTemplate, refusal)); return failOpen();
    case TemplateOutcome::Invalid: ShowError(kDamagedTemplate); return failOpen();
    case TemplateOutcome::NoLayouts: ShowError(kEmptyTemplate); return failOpen();
    case TemplateOutcome::TooLarge: ShowError(kDocumentTooLarge); return failOpen();
    }
    ConfigurePersonColumns();
    DodajPESELMI->setChecked(AppState().settings.ShowPesel);
    if (DodajPESELMI->isChecked())
        TogglePeselColumn();
    const int pages = document_->PageCount();
    if (pages == 0 || pages > kPageTabs) {
        ShowError(pages == 0 ? kEmptyTemplate : kTooManyPages);
        return failOpen();
    }
    applyPageTabs();
    UpdateStatusText();
    if (importSou) {
        if (CertificateServices().ImportSou)
            CertificateServices().ImportSou(*this, souPath);
    } else {
        DodajOsobeClick(); // asks for the first pupil at once
    }
    return true;
}

bool TCrtvFORM::failOpen()
{
    document_->SetModified(false);
    if (MainWindowLink* link = MainLink())
        link->DisableDocumentCommands();
    return false;
}

bool TCrtvFORM::OpenDocument(const QString& path)
{
    const OpenResult r = LoadCertificateFile(*document_, path);
    switch (r.outcome) {
    case OpenOutcome::Opened: break;
    case OpenOutcome::NotAContainer: ShowError(kDamagedFile); return failOpen();
    case OpenOutcome::Damaged: ShowError(WithReason(kDamagedFile, r.refusal)); return failOpen();
    case OpenOutcome::TooLarge: ShowError(kDocumentTooLarge); return failOpen();
    case OpenOutcome::CryptUnavailable: ShowError(kNoCrypto); return failOpen();
    case OpenOutcome::InvalidContent: ShowError(kBadContent); return failOpen();
    case OpenOutcome::Cancelled:
    case OpenOutcome::Reported: return failOpen();
    }
    FProtected = r.isProtected;
    FRecoveryEmail = r.recoveryEmail;
    fileStamp_ = r.stamp;
    FKeyCode = r.unlockCode;
    if (r.version < 3) {
        ui::showMessage(this, ui::Icon::Information, kOlderVersion);
        document_->ConvertToCurrent(r.version, env::today(), AppState().UserName);
        document_->Bind();
    }
    FFileName = path;
    setWindowTitle(path);
    if (MainWindowLink* link = MainLink())
        link->AddRecentFile(path);
    ConfigurePersonColumns();
    DodajPESELMI->setChecked(AppState().settings.ShowPesel);
    if (DodajPESELMI->isChecked())
        TogglePeselColumn();
    RefreshPersonList();
    applyPageTabs();
    UpdateStatusText();
    FormActivate();
    return true;
}

// Tabs of the pages the template has, captioned "Strona " and the page's name or number.
void TCrtvFORM::applyPageTabs()
{
    const int pages = document_->PageCount();
    for (int k = 0; k < kPageTabs; ++k) {
        const int tab = FirstPageTab + k;
        StronyPC->setTabVisible(tab, k < pages);
        const QString name = k < pages ? document_->PageName(k) : QString();
        StronyPC->setTabText(tab, QStringLiteral("Strona ") + (name.isEmpty() ? QString::number(k + 1) : name));
    }
}

// --- Save ----------------------------------------------------------------------------

bool TCrtvFORM::SaveDocument()
{
    StronyPCChanging(true);
    if (document_->PupilCount() == 0)
        return false; // a document without pupils is never written
    if (FFileName.isEmpty())
        return saveAs();
    if (changedOnDisk()) {
        switch (ui::showMessage(this, ui::Icon::Question, kChangedOnDisk.arg(FFileName), ui::Yes | ui::No | ui::Cancel,
                                ui::No)) {
        case ui::Yes: break;
        case ui::No: return saveAs();
        default: return false;
        }
    }
    if (!SaveCertificateFile(*document_, FFileName, FProtected, FKeyCode, FRecoveryEmail))
        return false;
    fileStamp_ = StampOfFile(FFileName);
    document_->SetModified(false);
    return true;
}

bool TCrtvFORM::changedOnDisk() const
{
    // A file that is gone holds nothing another program wrote: saving puts it back.
    if (!fileStamp_.known || !QFileInfo::exists(FFileName))
        return false;
    return StampOfFile(FFileName) != fileStamp_;
}

void TCrtvFORM::SetProtection(const QByteArray& keyCode, const QString& recoveryEmail)
{
    FProtected = true;
    FKeyCode = keyCode;
    FRecoveryEmail = recoveryEmail;
    document_->SetModified(true);
}

bool TCrtvFORM::SaveDocumentAs()
{
    StronyPCChanging(true);
    return saveAs();
}

bool TCrtvFORM::saveAs()
{
    if (document_->PupilCount() == 0)
        return false;
    ui::FileDialogRequest request;
    request.directory = Folders().DocumentsFolder;
    request.fileName = FFileName;
    request.filter = QStringLiteral("Świadectwa (*.crtv)");
    request.defaultSuffix = QStringLiteral("crtv");
    request.confirmOverwrite = true;
    const QString path = ui::fileDialogs().saveFile(this, request);
    if (path.isEmpty())
        return false;
    if (!SaveCertificateFile(*document_, path, FProtected, FKeyCode, FRecoveryEmail))
        return false;
    FFileName = path;
    fileStamp_ = StampOfFile(FFileName);
    setWindowTitle(FFileName);
    if (MainWindowLink* link = MainLink())
        link->AddRecentFile(FFileName);
    document_->SetModified(false);
    return true;
}

// --- Closing -------------------------------------------------------------------------

bool TCrtvFORM::ConfirmSaveChanges()
{
    StronyPCChanging(false);
    if (!document_->IsModified() || document_->PupilCount() == 0)
        return true;
    // The question names no file: with several files open, the one it asks about comes to
    // the front first, its name in the main window's title.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        if (QMdiArea* area = frame->mdiArea())
            area->setActiveSubWindow(frame);
    switch (ui::showMessage(this, ui::Icon::Question, kSaveQuestion, ui::Yes | ui::No | ui::Cancel, ui::Yes)) {
    case ui::Cancel: return false;
    case ui::Yes: return SaveDocument();
    default: return true;
    }
}

bool TCrtvFORM::FormCloseQuery()
{
    // The program's dialogs are modal: while one is open, the window it serves stays.
    // Nor does the window go while one of its own commands still runs: the command would
    // go on in a freed window once its dialog closed.
    if (QApplication::activeModalWidget() || FBuildingPage || runningHandlers_ > 0)
        return false;
    return ConfirmSaveChanges();
}

void TCrtvFORM::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    if (MainWindowLink* link = MainLink())
        link->DisableDocumentCommands(); // leaves them on while other windows remain
    event->accept();
}

// --- Tabs ----------------------------------------------------------------------------

bool TCrtvFORM::StronyPCChanging(bool withMessages)
{
    return commitTab(StronyPC->currentIndex(), withMessages);
}

bool TCrtvFORM::commitTab(int tab, bool withMessages)
{
    if (document_->PupilCount() == 0) {
        if (withMessages)
            ShowError(kNoPupils);
        const QSignalBlocker block(StronyPC);
        StronyPC->setCurrentIndex(OsobyTab);
        shownTab_ = OsobyTab;
        return false;
    }
    if (SelectedPupil() < 0)
        SelectPupil(0);
    if (tab == OsobyTab) {
        parts_->FillPersonLists();
    } else if (tab == OcenyTab) {
        parts_->TransferAllGrades();
        if (parts_->GradesGridEnabled()) {
            SelectPupil(parts_->GradesGridPupil());
            parts_->SyncPersonSelection();
        }
    } else if (isPageTab(tab)) {
        parts_->CommitEditedField(true);
    }
    return true;
}

void TCrtvFORM::tabChanged(int index)
{
    if (index == shownTab_)
        return;
    if (!commitTab(shownTab_, true))
        return; // back on "Osoby"
    shownTab_ = index;
    StronyPCChange();
}

void TCrtvFORM::StronyPCChange()
{
    const int tab = StronyPC->currentIndex();
    if (tab == OsobyTab) {
        RefreshPersonList();
    } else if (tab == OcenyTab) {
        parts_->FillGradesGrid();
        if (SelectedPupil() >= 0)
            parts_->SelectGradesGridPupil(SelectedPupil());
    } else if (isPageTab(tab)) {
        parts_->RefreshPageView();
    }
    UpdateStatusText();
}

void TCrtvFORM::ShowTab(int tab)
{
    StronyPC->setCurrentIndex(tab);
}

int TCrtvFORM::ActiveTabTag() const
{
    const int tab = StronyPC->currentIndex();
    return isPageTab(tab) ? tab - FirstPageTab + 1 : 0;
}

int TCrtvFORM::ShownTabTag() const
{
    return isPageTab(shownTab_) ? shownTab_ - FirstPageTab + 1 : 0;
}

void TCrtvFORM::UpdateStatusText()
{
    if (!document_->DocumentNode())
        return;
    const int tab = StronyPC->currentIndex();
    QString text;
    if (tab == OsobyTab || tab == OcenyTab)
        text = document_->DocumentType();
    else if (FCurrentLayoutIndex >= 0)
        text = document_->DocumentType() + QStringLiteral(", ") + document_->LayoutName(FCurrentLayoutIndex);
    if (MainWindowLink* link = MainLink())
        link->SetDocumentStatusText(text);
}

void TCrtvFORM::FormActivate()
{
    updateCommandStates();
    if (MainWindowLink* link = MainLink())
        link->SetPasswordCommand(offers(Command::Protect), PasswordCommandCaption(FProtected));
    UpdateStatusText();
}

// --- Pupil list ----------------------------------------------------------------------

void TCrtvFORM::ConfigurePersonColumns()
{
    const PersonColumnSetup s = ::ConfigurePersonColumns(*document_);
    FPersonColumns = s.codes;
    FHasNominativePlace = s.hasNominativePlace;
    FHasFullBirthDate = s.hasFullBirthDate;
    FHasDayMonth = s.hasDayMonth;
    FHasBirthYear = s.hasBirthYear;
    FHasBirthPlace = s.hasBirthPlace;
    FHasVoivodeship = s.hasVoivodeship;
    FHasCertificateNumber = s.hasCertificateNumber;
    FDescColumnCount = s.descColumnCount;
    FConductDescColumn = s.conductDescColumn;
    FSubjectsDescColumn = s.subjectsDescColumn;
    StronyPC->setTabVisible(OcenyTab, s.hasGradeFields);

    DrukiPM->clear();
    int position = 0;
    for (const xml::XmlNode& layout : document_->BaseLayouts()) {
        QAction* item = DrukiPM->addAction(layout.text());
        const int tag = position++;
        connect(item, &QAction::triggered, this, [this, tag] { parts_->CertificateKindItemClick(tag); });
    }
    buildListColumns();
}

void TCrtvFORM::buildListColumns()
{
    QStringList captions{PersonListCaption(0), PersonListCaption(1)};
    for (const QString& code : FPersonColumns)
        captions << PersonColumnCaption(code);
    OsobyLV->setColumnCount(int(captions.size()));
    OsobyLV->setHeaderLabels(captions);
}

void TCrtvFORM::TogglePeselColumn()
{
    const bool hasColumn = !FPersonColumns.isEmpty() && FPersonColumns.first() == QLatin1String("70");
    if (DodajPESELMI->isChecked() && !hasColumn) {
        FPersonColumns.prepend(QStringLiteral("70"));
    } else if (!DodajPESELMI->isChecked() && hasColumn) {
        OsobyLV->clear();
        FPersonColumns.removeFirst();
    }
    buildListColumns();
    shareListColumns();
    RefreshPersonList();
}

void TCrtvFORM::shareListColumns()
{
    if (!OsobyLV->isVisible()) {
        shareColumnsWhenSized_ = true;
        OsobyLV->viewport()->installEventFilter(this);
        return;
    }
    const int columns = OsobyLV->columnCount();
    const int width = OsobyLV->viewport()->width() / columns;
    for (int c = 0; c < columns; ++c)
        OsobyLV->setColumnWidth(c, width);
}

bool TCrtvFORM::eventFilter(QObject* watched, QEvent* event)
{
    // The list takes its final width in steps while the window is laid out: the share
    // follows each of them until the list is first drawn.
    if (shareColumnsWhenSized_ && watched == OsobyLV->viewport()) {
        if (event->type() == QEvent::Resize && OsobyLV->isVisible() && OsobyLV->viewport()->width() > 0) {
            shareListColumns();
        } else if (event->type() == QEvent::Paint) {
            shareColumnsWhenSized_ = false;
            OsobyLV->viewport()->removeEventFilter(this);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TCrtvFORM::FillPersonRow(int pupil, QTreeWidgetItem* row)
{
    const bool wasFilling = filling_;
    filling_ = true;
    for (int c = 1; c < row->columnCount(); ++c)
        row->setText(c, QString());
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    row->setText(0, document_->PersonValue(pupil, PersonNr));
    const QString sex = document_->PersonValue(pupil, PersonSex);
    row->setIcon(0, sex == QLatin1String("M") ? sexIcon(0) : sex == QLatin1String("K") ? sexIcon(1) : QIcon());
    row->setText(1, document_->PersonValue(pupil, PersonDesc));
    for (int j = 0; j < FPersonColumns.size(); ++j)
        row->setText(j + 2, PersonColumnText(*document_, pupil, FPersonColumns.at(j)));
    filling_ = wasFilling;
}

void TCrtvFORM::RefreshPersonList()
{
    const int pupils = document_->PupilCount();
    const int selected = SelectedPupil();
    filling_ = true;
    if (OsobyLV->topLevelItemCount() != pupils) {
        OsobyLV->clear();
        for (int p = 0; p < pupils; ++p)
            OsobyLV->addTopLevelItem(new QTreeWidgetItem);
    }
    for (int p = 0; p < pupils; ++p)
        FillPersonRow(p, OsobyLV->topLevelItem(p));
    filling_ = false;
    if (selected >= 0 && selected < pupils)
        SelectPupil(selected);
}

int TCrtvFORM::StoreNewPersonData(const PersonData& data)
{
    const int pupil = document_->StoreNewPersonData(data);
    if (pupil < 0)
        return pupil;
    // Filled before it joins the list: a row filled in place tells the list of every
    // cell, and the list lays all its rows out again for each.
    auto* row = new QTreeWidgetItem;
    FillPersonRow(pupil, row);
    filling_ = true;
    OsobyLV->addTopLevelItem(row);
    filling_ = false;
    return pupil;
}

QString TCrtvFORM::GetFieldValue(int pupil, int code) const
{
    return document_->GetFieldValue(pupil, code);
}

void TCrtvFORM::SetFieldValue(int pupil, int code, const QString& value)
{
    document_->SetFieldValue(pupil, code, value);
}

int TCrtvFORM::SelectedPupil() const
{
    const QList<QTreeWidgetItem*> rows = OsobyLV->selectedItems();
    return rows.isEmpty() ? -1 : OsobyLV->indexOfTopLevelItem(rows.first());
}

void TCrtvFORM::SelectPupil(int pupil)
{
    QTreeWidgetItem* row = OsobyLV->topLevelItem(pupil);
    if (!row)
        return;
    OsobyLV->setCurrentItem(row);
    row->setSelected(true);
}

// --- Grades --------------------------------------------------------------------------

QChar TCrtvFORM::GetGradeChar(int pupil, int subject) const
{
    return ::GetGradeChar(*document_, pupil, subject);
}

void TCrtvFORM::SetGradeChar(int pupil, int subject, QChar code)
{
    ::SetGradeChar(*document_, pupil, subject, code);
}

void TCrtvFORM::SetSubjectKindFromFlags(int pupil, int subject, bool mandatory, bool vocational)
{
    ::SetSubjectKindFromFlags(*document_, pupil, subject, mandatory, vocational);
}

void TCrtvFORM::SetSubjectKindChar(int pupil, int subject, QChar kind)
{
    ::SetSubjectKindChar(*document_, pupil, subject, kind);
}

bool TCrtvFORM::IsMandatorySubject(int pupil, int subject) const
{
    return ::IsMandatorySubject(*document_, pupil, subject);
}

bool TCrtvFORM::IsVocationalSubject(int pupil, int subject) const
{
    return ::IsVocationalSubject(*document_, pupil, subject);
}

bool TCrtvFORM::IsSupplementarySubject(int pupil, int subject) const
{
    return ::IsSupplementarySubject(*document_, pupil, subject);
}

bool TCrtvFORM::CountsInAverage(int pupil, int subject) const
{
    return ::CountsInAverage(*document_, pupil, subject);
}

void TCrtvFORM::AppendSubjectSlot()
{
    ::AppendSubjectSlot(*document_);
}

void TCrtvFORM::DeleteSubjectSlot(int subject)
{
    ::DeleteSubjectSlot(*document_, subject);
}

void TCrtvFORM::SwapSubjectSlots(int a, int b)
{
    ::SwapSubjectSlots(*document_, a, b);
}

void TCrtvFORM::UpdatePupilSummary(int pupil, bool updateDecisions)
{
    if (pupil < 0 || pupil >= document_->PupilCount())
        return;
    if (updateDecisions)
        DecidePupilSummary(*document_, pupil, CurrentThresholds());
    parts_->PupilSummaryChanged(pupil);
}

bool TCrtvFORM::IsPromoted(int pupil) const
{
    return ::IsPromoted(*document_, pupil);
}

bool TCrtvFORM::QualifiesForDistinction(int pupil) const
{
    return ::QualifiesForDistinction(*document_, pupil, CurrentThresholds());
}

void TCrtvFORM::TransferAllGrades()
{
    ::TransferAllGrades(*document_, this);
}

void TCrtvFORM::TransferGradesToCertificate(int pupil, QString& errors, QStringList& longNames)
{
    ::TransferGradesToCertificate(*document_, pupil, errors, longNames, this);
}

QString TCrtvFORM::GradeWordForPupil(QChar code, int pupil)
{
    return ::GradeWordForPupil(*document_, code, pupil, this);
}

bool TCrtvFORM::CheckFieldValue(int type, QString& value, const QString& stored, bool* passed)
{
    return ::CheckFieldValue(*document_, FCurrentPerson, type, value, stored, this, passed);
}

double TCrtvFORM::TextWidthMm(const QString& text, const QString& fontName, int size, bool bold, bool italic,
                              bool underline) const
{
    return ::TextWidthMm(text, fontName, size, bold, italic, underline);
}

// --- Pupil commands ------------------------------------------------------------------

void TCrtvFORM::DodajOsobeClick()
{
    const auto& editor = CertificateServices().EditNewPerson;
    if (!editor)
        return;
    const HandlerScope running(runningHandlers_);
    // Nothing else changes the pupils while the dialog asks: the places are gathered
    // once and grow with each pupil added.
    KnownBirthPlaceList places(*document_, FPersonColumns);
    for (;;) {
        PersonData values;
        values.registerNumber = NextRegisterNumber(*document_, FSortColumn);
        const QDate today = env::today();
        values.entryDate = EncodeIsoDate(today.year(), today.month(), today.day());
        values.user = AppState().UserName;
        if (!editor(*this, values, places.places()))
            break;
        const int pupil = StoreNewPersonData(values);
        if (pupil >= 0)
            places.addPupil(*document_, pupil);
    }
    parts_->FillGradesGrid();
}

void TCrtvFORM::Modyfikuj1Click()
{
    const HandlerScope running(runningHandlers_);
    if (SelectedPupil() >= 0 && CertificateServices().EditDocumentPerson)
        CertificateServices().EditDocumentPerson(*this);
}

void TCrtvFORM::Usu1Click()
{
    const int pupil = SelectedPupil();
    if (pupil < 0 || document_->PupilCount() == 0)
        return;
    const QString question = QStringLiteral("Czy na pewno usunąć ucznia \"%1\" z listy?")
                                 .arg(document_->PersonValue(pupil, PersonDesc));
    if (ui::showMessage(this, ui::Icon::Question, question, ui::Yes | ui::No, ui::No) != ui::Yes)
        return;
    document_->DeletePupil(pupil);
    RefreshPersonList();
}

void TCrtvFORM::OsobyLV2ColumnClick(int column)
{
    if (document_->PupilCount() == 0)
        return;
    if (column == FSortColumn)
        FSortDirection = -FSortDirection;
    FSortColumn = column;
    // The selected pupil stays selected wherever the sort puts him.
    const xml::XmlNode selected = document_->Person(SelectedPupil());
    SortPupilsByColumn(*document_, FPersonColumns, FSortColumn, FSortDirection);
    RefreshPersonList();
    if (selected)
        SelectPupil(NodeSiblingIndex(selected));
}

void TCrtvFORM::TntListView1Edited(QTreeWidgetItem* row)
{
    const int pupil = OsobyLV->indexOfTopLevelItem(row);
    if (pupil >= 0)
        document_->SetPersonValue(pupil, PersonNr, row->text(0));
}

void TCrtvFORM::OsobyLV2MouseDown(const QPoint& pos)
{
    if (QTreeWidgetItem* row = OsobyLV->itemAt(pos))
        SelectPupil(OsobyLV->indexOfTopLevelItem(row));
    if (SelectedPupil() >= 0 && !DrukiPM->actions().isEmpty()) {
        updateCommandStates();
        OsobyPM->popup(OsobyLV->viewport()->mapToGlobal(pos));
    }
}

void TCrtvFORM::DodajPESELMIClick()
{
    AppState().settings.ShowPesel = DodajPESELMI->isChecked();
    TogglePeselColumn();
}

void TCrtvFORM::Sownikmiejscowoci1Click()
{
    EditPlaceDictionary();
}

void TCrtvFORM::Waciwociformularza1Click()
{
    const auto& designer = CertificateServices().EditTemplateLayouts;
    if (!designer)
        return;
    const HandlerScope running(runningHandlers_);
    const bool onPage = isPageTab(StronyPC->currentIndex());
    if (onPage) {
        parts_->CommitEditedField(true);
        parts_->CommitEditedField(false);
    }
    designer(*this);
    if (onPage)
        parts_->RefreshPageView();
}

void RegisterCertificateWindows()
{
    SetDocumentWindowFactory([](QWidget* parent) -> DocumentWindow* { return new TCrtvFORM(parent); });
}
