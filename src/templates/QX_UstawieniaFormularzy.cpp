/*
 * Runs the window in which a template's layouts are edited on a live page. EditTemplateLayouts
 * ties it to a certificate window, fills the layout list and runs the dialog; choosing a layout or
 * a page number leads to BuildDesignerPage, which writes the old page back into the template and
 * then loads the new one. FShownLayout and FShownPage name what the page holds, and -1 in either
 * one turns write-back off. Adding, importing or deleting a layout or field therefore goes in a
 * fixed order: write back, change the template, rebuild the page.
 */
#include "templates/QX_UstawieniaFormularzy.h"

#include "certificate/CertificateDocument.h"
#include "certificate/CertificateHooks.h"
#include "certificate/QN_Crtv.h"
#include "certificate/pages/PageMarkup.h"
#include "core/FolderSet.h"
#include "core/HelpTopics.h"
#include "core/QN_Czekaj.h"
#include "core/QN_Uzytkowe.h"
#include "core/StartupObjects.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/TabOrder.h"
#include "platform/ui/WholeTexts.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/web/WebPageHost.h"
#include "platform/xml/XmlDocument.h"
#include "printing/QN_Wydruk.h"
#include "templates/DesignerPage.h"
#include "templates/DesignerWriteBack.h"
#include "templates/FieldPropertiesEdit.h"
#include "templates/FreeTextField.h"
#include "templates/LayoutSets.h"
#include "core/QN_Tekst.h"
#include "templates/QX_Obraz.h"
#include "templates/QX_Wlasciwosci.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Held inside a function so that it exists from the first call on, whatever order the program's
// static objects are set up in. While it is empty, ensureHost makes the ordinary web host.
DesignerPageHostFactory& hostFactory()
{
    static DesignerPageHostFactory factory;
    return factory;
}

// Empty until SetDesignerTestPrint is called; the print button is off for a session that starts
// without it.
DesignerTestPrint& testPrint()
{
    static DesignerTestPrint print;
    return print;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Keeps Enter for the one button marked as default, wherever the focus is.
    b->setAutoDefault(false);
    return b;
}

// Attributes are read by position, not by name, so these numbers hold only while the template's
// XML keeps its attribute order.
enum LayfAttribute { Vis = 0 };
enum FieldAttribute { FieldId = 0, FieldType };

} // namespace

// Builds the widgets and their connections, but not the browser: ensureHost adds that once a
// session needs it. No document is known here, so the list stays empty too.
TUstawieniaFormularzyFORM::TUstawieniaFormularzyFORM(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("UstawieniaFormularzyFORM"));
    setWindowTitle(kDesignerCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setMinimumSize(745, 619);
    // Modal from the moment it shows, while its first page is still being built: the
    // certificate window it edits, and the main window, take no input (no closing
    // either) until it is closed. Made modal only once shown, it would never be.
    setWindowModality(Qt::ApplicationModal);

    auto* left = new QWidget(this);
    left->setObjectName(QStringLiteral("LeftPanel"));
    left->setMinimumWidth(200);
    auto* leftLayout = new QVBoxLayout(left);
    auto* pages = new QHBoxLayout;
    pages->addWidget(new QLabel(QStringLiteral("Strona:"), left));
    StrGroup = new QButtonGroup(this);
    StrGroup->setExclusive(true);
    for (int i = 0; i < 4; ++i) {
        Str[i] = new QToolButton(left);
        Str[i]->setObjectName(QStringLiteral("Str%1").arg(i + 1));
        Str[i]->setText(QString::number(i + 1));
        Str[i]->setCheckable(true);
        StrGroup->addButton(Str[i], i + 1);
        pages->addWidget(Str[i]);
        // The group has already moved the check mark when clicked arrives, so the handler can ask
        // the buttons which page is wanted.
        connect(Str[i], &QToolButton::clicked, this, &TUstawieniaFormularzyFORM::Str1Click);
    }
    pages->addStretch(1);
    leftLayout->addLayout(pages);
    auto* listLabel = new QLabel(QStringLiteral("&Rodzaj formularza:"), left);
    DrukiLB = new QListWidget(left);
    DrukiLB->setObjectName(QStringLiteral("DrukiLB"));
    listLabel->setBuddy(DrukiLB);
    leftLayout->addWidget(listLabel);
    leftLayout->addWidget(DrukiLB, 1);
    // The layout-set operations; they stay off until their commands are installed.
    AdvGlowButton3 = button(left, "AdvGlowButton3", QStringLiteral("Nowy formularz"));
    ImportujB = button(left, "ImportujB", QStringLiteral("Importuj"));
    EksportujB = button(left, "EksportujB", QStringLiteral("Eksportuj"));
    auto* setButtons = new QVBoxLayout;
    AdvGlowButton3->setToolTip(QStringLiteral("Nowy formularz"));
    for (QPushButton* b : {AdvGlowButton3, ImportujB, EksportujB}) {
        b->setEnabled(false);
        setButtons->addWidget(b);
    }
    leftLayout->addLayout(setButtons);
    HelpWB = new QTextBrowser(left);
    HelpWB->setObjectName(QStringLiteral("HelpWB"));
    // A click on a link must not replace the key help with another text.
    HelpWB->setOpenLinks(false);
    HelpWB->setContextMenuPolicy(Qt::NoContextMenu);
    HelpWB->setFocusPolicy(Qt::NoFocus);
    leftLayout->addWidget(HelpWB, 1);

    PagePanel = new QWidget(this);
    PagePanel->setObjectName(QStringLiteral("PagePanel"));
    auto* pageRow = new QHBoxLayout(PagePanel);
    pageRow->setContentsMargins(0, 0, 0, 0);
    // Empty until ensureHost puts the browser's view into pageLayout_. It takes all the stretch,
    // so the buttons beside it keep their width.
    auto* viewBox = new QWidget(PagePanel);
    pageLayout_ = new QVBoxLayout(viewBox);
    pageLayout_->setContentsMargins(0, 0, 0, 0);
    pageRow->addWidget(viewBox, 1);
    auto* side = new QVBoxLayout;
    ModyfikujObrazSB = button(PagePanel, "ModyfikujObrazSB", QStringLiteral("Zmiana\ntła"));
    ModyfikujObrazSB->setFlat(true);
    ModyfikujObrazSB->setMinimumHeight(120);
    ModyfikujObrazSB->setEnabled(false);
    ModyfikujObrazSB->setToolTip(QStringLiteral("Zmiana tła"));
    SpeedButton38 = button(PagePanel, "SpeedButton38", QStringLiteral("Nowe pole\ntekstowe"));
    SpeedButton38->setFlat(true);
    SpeedButton38->setToolTip(QStringLiteral("Nowe pole tekstowe"));
    side->addWidget(ModyfikujObrazSB);
    side->addWidget(SpeedButton38);
    side->addStretch(1);
    pageRow->addLayout(side);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(left);
    splitter->addWidget(PagePanel);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 485});
    splitter->setChildrenCollapsible(false);

    DrukujB = button(this, "DrukujB", QStringLiteral("Drukuj"));
    DrukujB->setDefault(true);
    PodpowiedzBB = button(this, "PodpowiedzBB", QStringLiteral("Pomoc"));
    PodpowiedzBB->setToolTip(QStringLiteral("Podpowiedz"));
    Ok2BB = button(this, "Ok2BB", QStringLiteral("Zapisz"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(PodpowiedzBB);
    buttons->addStretch(1);
    buttons->addWidget(DrukujB);
    buttons->addWidget(Ok2BB);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    // A click or a key that chooses another layout shows it. The highlighted layout is
    // always the one shown: only these change it, and every change builds its page (the
    // right button opens the list's menu on the row under it without choosing it).
    connect(DrukiLB, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 means that nothing is highlighted, and a row equal to FShownLayout already has
        // its page, so neither needs a build.
        if (row >= 0 && row != FShownLayout && isVisible())
            DrukiLBClick();
    });
    // Mouse events of a list arrive at its viewport, so a filter on the list itself would miss
    // them.
    DrukiLB->viewport()->installEventFilter(this);
    FormularzePM = new QMenu(DrukiLB);
    FormularzePM->setObjectName(QStringLiteral("FormularzePM"));
    DrukZmienNazweMI = FormularzePM->addAction(QStringLiteral("Zmień nazwę"));
    DrukZmienNazweMI->setObjectName(QStringLiteral("DrukZmienNazweMI"));
    DrukUsunMI = FormularzePM->addAction(QStringLiteral("Usuń"));
    DrukUsunMI->setObjectName(QStringLiteral("DrukUsunMI"));
    DrukiLB->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DrukiLB, &QWidget::customContextMenuRequested, this, &TUstawieniaFormularzyFORM::FormularzePMPopup);
    connect(DrukZmienNazweMI, &QAction::triggered, this, &TUstawieniaFormularzyFORM::DrukZmienNazweMIClick);
    connect(DrukUsunMI, &QAction::triggered, this, &TUstawieniaFormularzyFORM::DrukUsunMIClick);
    connect(ModyfikujObrazSB, &QPushButton::clicked, this, &TUstawieniaFormularzyFORM::ModyfikujObrazSBClick);
    connect(EksportujB, &QPushButton::clicked, this, &TUstawieniaFormularzyFORM::EksportujClick);
    connect(ImportujB, &QPushButton::clicked, this, &TUstawieniaFormularzyFORM::ImportujBClick);
    connect(AdvGlowButton3, &QPushButton::clicked, this, &TUstawieniaFormularzyFORM::DodajFormularzClick);
    connect(SpeedButton38, &QPushButton::clicked, this, &TUstawieniaFormularzyFORM::SpeedButton38Click);
    connect(DrukujB, &QPushButton::clicked, this, &TUstawieniaFormularzyFORM::DrukujBClick);
    connect(PodpowiedzBB, &QPushButton::clicked, this, &TUstawieniaFormularzyFORM::PodpowiedzBBClick);
    // Nothing is written back here: EditTemplateLayouts does that after the dialog ends, whichever
    // way it was closed.
    connect(Ok2BB, &QPushButton::clicked, this, &QDialog::accept);
    ui::setTabOrder({Str[0], Str[1], Str[2], Str[3], DrukiLB, AdvGlowButton3, ImportujB, EksportujB, ModyfikujObrazSB,
                     SpeedButton38, PodpowiedzBB, DrukujB, Ok2BB});
}

TUstawieniaFormularzyFORM::~TUstawieniaFormularzyFORM() = default;

TCrtvFORM* TUstawieniaFormularzyFORM::FCertificateWindow() const
{
    return window_.data();
}

// Null without a certificate window. Callers test for that before they touch the template;
// setPictures does not, and relies on its own callers having done so.
CertificateDocument* TUstawieniaFormularzyFORM::document() const
{
    return window_ ? &window_->Document() : nullptr;
}

// Makes the page host on the first call and returns the same one afterwards. The view is added to
// the layout and the event connected just once, so a right click is answered once however many
// sessions have run.
web::PageHost& TUstawieniaFormularzyFORM::ensureHost()
{
    if (host_)
        return *host_;
    QWidget* parent = pageLayout_->parentWidget();
    if (hostFactory())
        host_ = hostFactory()(parent);
    // Reached when no factory is set, and also when the factory returned nothing.
    if (!host_)
        host_ = std::make_unique<web::WebPageHost>(parent);
    if (QWidget* view = host_->view()) {
        view->setObjectName(QStringLiteral("DostosowanieWB"));
        pageLayout_->addWidget(view);
    }
    connect(host_.get(), &web::PageHost::pageEvent, this, [this](const web::PageEvent& event) {
        // From the program's own loop, once the browser has finished with the mouse:
        // the command waits for the page and opens a dialog.
        if (event.kind == web::PageEvent::Kind::ContextMenu)
            QTimer::singleShot(0, this, &TUstawieniaFormularzyFORM::EditSelectedFieldsProperties);
    });
    return *host_;
}

// Gives the page counted from 0: with the button "3" checked, Str[2] matches and the answer is 2.
// The first button is not tested, since page 0 is the answer when none of the others is checked.
int TUstawieniaFormularzyFORM::pageOfButtons() const
{
    for (int i = 1; i < 4; ++i)
        if (Str[i]->isChecked())
            return i;
    return 0;
}

// Runs one editing session and returns when the designer is closed. The same window serves every
// session, so state left by the previous one is reset before the list is filled and the first page
// is built.
void TUstawieniaFormularzyFORM::EditTemplateLayouts(TCrtvFORM& window)
{
    window_ = &window;
    // A page that failed to load in an earlier session must not block this one, as
    // BuildDesignerPage does nothing while the flag is set.
    failed_ = false;
    const int pageCount = window.Document().PageCount();
    Str[0]->setEnabled(true);
    // A template of two pages leaves "1" and "2" enabled; "3" and "4" are off.
    for (int i = 1; i < 4; ++i)
        Str[i]->setEnabled(pageCount > i);
    Str[0]->setChecked(true);
    // The host may still hold the page of an earlier session. Without this reset the first build
    // would write that page back into the template now being opened.
    FShownLayout = -1;
    DrukujB->setEnabled(bool(testPrint()));
    PodpowiedzBB->setEnabled(bool(CertificateServices().ShowHelpTopic));

    // The page wants room: most of the screen, centred.
    if (QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Nine tenths of the free screen area, held between the minimum size and 1400 by 1000. An
        // area of 1920 by 1040 gives 1728 by 936, so the width is cut to 1400 and the height stays
        // 936. A window already on screen keeps its size.
        if (!isVisible())
            resize(qBound(minimumWidth(), area.width() * 9 / 10, 1400), qBound(minimumHeight(), area.height() * 9 / 10, 1000));
        ui::centreWindow(*this, screen);
    }
    show();
    ensureHost();
    FillLayoutList();
    if (!FKeyHelpLoaded) {
        // Set before the file is opened, so a help text that cannot be read is not tried again in
        // later sessions.
        FKeyHelpLoaded = true;
        QFile help(QStringLiteral(":/templates/klawisze.html"));
        if (help.open(QIODevice::ReadOnly))
            HelpWB->setHtml(QString::fromUtf8(help.readAll()));
    }
    // The first page is built before the modal loop starts, so a failure there cannot end the loop
    // by reject; the run is skipped here instead and the window is hidden.
    if (!failed_) {
        // The web view, once it first draws a page, has the window system's window made
        // anew, and the new one is not modal: shown again, it is.
        if (QApplication::activeModalWidget() != this) {
            hide();
            show();
        }
        // Tells BuildDesignerPage that there is a modal run to end if a later page fails. After
        // such a failure FShownLayout is -1, so the write-back below stores nothing.
        inModal_ = true;
        ui::runModal(*this);
        inModal_ = false;
        // Closing by "Zapisz" or by the close box alike keeps the edits.
        CommitDesignerEdits();
    }
    hide();
}

// Rebuilds the names in the list and highlights the given row without building a page. Each layout
// gets one row, in template order, which lets the other methods use a row number as a layout
// index. It also switches the three set buttons to suit the template.
void TUstawieniaFormularzyFORM::fillItems(int select)
{
    // Filled quietly: the caller builds the page once.
    const QSignalBlocker quiet(DrukiLB);
    DrukiLB->clear();
    CertificateDocument* doc = document();
    if (!doc)
        return;
    for (const xml::XmlNode& layl : doc->LayoutList().childElements()) {
        const int id = StrToIntDefault(layl.attribute(QStringLiteral("id")), 0);
        QString name;
        // Ids above 9 belong to layout sets, and their rows name both the set and the base layout:
        // a layout "A" over a base "B" reads "A, B". A base layout "B" reads "Kompletne, B". A
        // missing id counts as 0 and so falls on the base side.
        if (id > 9) {
            const xml::XmlNode base = doc->LayoutList().selectSingleNode(
                QStringLiteral("LAYL[@id=\"%1\"]").arg(CertificateDocument::BaseLayoutOfId(id)));
            // A template without base layouts names its sets alone.
            name = base.isNull() ? layl.text() : layl.text() + QStringLiteral(", ") + base.text();
        } else {
            name = QStringLiteral("Kompletne, ") + layl.text();
        }
        DrukiLB->addItem(name);
    }
    // The panel widens to the longest name; past that, a name is read whole in its hint.
    ui::showTextsWhole(*DrukiLB, 420);
    if (select >= 0 && select < DrukiLB->count())
        DrukiLB->setCurrentRow(select);
    // Without base layouts there are no sets to make, import or export.
    const bool sets = templates::BaseLayoutCount(*doc) > 0;
    AdvGlowButton3->setEnabled(sets);
    ImportujB->setEnabled(sets);
    EksportujB->setEnabled(sets);
}

// Refills the list and goes back to its first layout. The signals are blocked while the row is
// set, so the page has to be built from here.
void TUstawieniaFormularzyFORM::FillLayoutList()
{
    fillItems(0);
    if (DrukiLB->count() > 0)
        BuildDesignerPage();
}

// Collects the picture files that the given layout shows on the given page. Each picture node has
// one child per layout, so child(layout) tells whether it is visible there. The result goes to the
// page host beside the gallery folder, as these pictures can lie elsewhere on the disk.
QStringList TUstawieniaFormularzyFORM::setPictures(int layout, int page) const
{
    QStringList files;
    const CertificateDocument* doc = document();
    for (const xml::XmlNode& graph : doc->Page(page).child(1).childElements())
        if (graph.attributeValue(1) == QLatin1String("0") && graph.child(layout).attributeValue(Vis) == QLatin1String("1"))
            files << templates::PrintingHousePicturePath(graph.attributeValue(2));
    return files;
}

// Shows the page for the highlighted row and the checked page button. It stores the page being
// left, notes its scroll position, loads the new text and waits for the browser, then records what
// is shown. It also serves to refresh the same page after the template has changed.
void TUstawieniaFormularzyFORM::BuildDesignerPage()
{
    CertificateDocument* doc = document();
    const int k = DrukiLB->currentRow();
    if (!doc || k < 0 || failed_)
        return;
    const int id = StrToIntDefault(doc->LayoutList().child(k).attribute(QStringLiteral("id")), 0);
    const bool baseLayout = CertificateDocument::IsBaseLayoutId(id);
    // The background can be changed in layout sets, not in base layouts.
    ModyfikujObrazSB->setEnabled(!baseLayout);
    const int p = pageOfButtons();

    ShowWait(kGeneratingDocument);
    web::PageHost& host = ensureHost();
    // The page being left is written back first; its answer brings the scroll position.
    CommitDesignerEdits();
    // Must be read before the load, which replaces the page. The condition groups as "a layout is
    // shown, or the host is ready"; a host with neither has no position worth asking for, and the
    // null point stands in.
    const QPoint scroll = FShownLayout >= 0 || host.isReady() ? host.scrollPosition() : QPoint();

    web::PageOptions options;
    options.scripted = true;
    options.pictureFolders = {Folders().GalleryFolder};
    if (!baseLayout)
        options.pictureFiles = setPictures(k, p);
    // Nothing counts as shown from here until the browser is done, so a write-back that came in
    // between would not store a half-built page over the layout.
    FShownLayout = -1;
    FShownPage = -1;
    host.load(templates::BuildDesignerPageText(*doc, k, p, Folders().GalleryFolder), options);
    CloseWait();
    ShowWaitForBrowser(kBuildingPageImage, host.loadState());

    if (!host.isReady()) {
        // Without its page the designer cannot work; the program and its unsaved
        // documents stay, the template as it was.
        ui::showMessage(this, ui::Icon::Error, kDesignerPageFailed);
        // Stops further builds in this session. The reject below is for a failure inside the modal
        // run; before it, EditTemplateLayouts sees the flag and does not start the run.
        failed_ = true;
        if (inModal_)
            reject();
        return;
    }
    // A null point is the top left corner, where a new page starts anyway.
    if (!scroll.isNull())
        host.setScrollPosition(scroll);
    // Recorded only after a successful load, which turns write-back on again for this page.
    FShownLayout = k;
    FShownPage = p;
}

// Stores the edits made on the page in the template. It goes by the indexes of the shown page, not
// by the list or the page buttons, because these already point at the new choice when
// BuildDesignerPage calls it. With no page shown it does nothing, so handlers call it freely.
void TUstawieniaFormularzyFORM::CommitDesignerEdits()
{
    CertificateDocument* doc = document();
    if (!doc || !host_ || FShownLayout < 0 || FShownPage < 0)
        return;
    templates::CommitDesignerEdits(*host_, *doc, FShownLayout, FShownPage);
}

// Builds the printed version of the shown page and hands it to the installed print function. The
// text comes from the template, not from the live page, so edits must be written back beforehand,
// as DrukujBClick does.
void TUstawieniaFormularzyFORM::BuildTestPrintPage()
{
    CertificateDocument* doc = document();
    if (!doc || FShownLayout < 0 || FShownPage < 0 || !testPrint())
        return;
    ShowWait(kGeneratingDocument);
    web::PageOptions options;
    options.scripted = false;
    options.pictureFolders = {Folders().GalleryFolder};
    const int id = StrToIntDefault(doc->LayoutList().child(FShownLayout).attribute(QStringLiteral("id")), 0);
    if (!CertificateDocument::IsBaseLayoutId(id))
        options.pictureFiles = setPictures(FShownLayout, FShownPage);
    const QString text =
        templates::BuildTestPrintPageText(*doc, FShownLayout, FShownPage, Folders().GalleryFolder);
    testPrint()(text, options);
    CloseWait();
}

// Opens the properties dialog for the fields selected on the page and applies the answer to each
// of them. The selection is read from the live elements, while types and sizes are kept in the
// template. New styles are set on the page and reach the template with the next write-back.
void TUstawieniaFormularzyFORM::EditSelectedFieldsProperties()
{
    CertificateDocument* doc = document();
    if (!doc || !host_ || FShownLayout < 0 || FShownPage < 0)
        return;
    // The page reports every change of its fields (selection, keys that move, size or
    // align them) as it happens, so its report is current here: no wait, the right click
    // may still be on its way through the browser and would hold a flush up.
    struct Selected {
        int k;
        QString id;
        templates::StyleText style;
    };
    QList<Selected> selected;
    int type = 0;
    QStringList templateFonts;
    // Runs over all child nodes, not just elements, so that k stays the position from which the
    // page's element ids are made.
    const xml::XmlNodeList fields = doc->Page(FShownPage).child(2).children();
    for (int k = 0; k < fields.size(); ++k) {
        const xml::XmlNode& field = fields.at(k);
        const xml::XmlNode layf = field.child(FShownLayout);
        // Taken before the visibility test, so the dialog also offers fonts of fields that are
        // hidden in this layout.
        templateFonts << layf.attribute(QStringLiteral("f"));
        if (!field.isElement() || layf.attributeValue(Vis) != QLatin1String("1"))
            continue;
        const QString id = pages::FieldElementId(k);
        if (host_->elementAttribute(id, QStringLiteral("selected")) != QLatin1String("true"))
            continue;
        selected.append({k, id, templates::StyleText(host_->elementAttribute(id, QStringLiteral("style")))});
        // With several fields selected the last type wins, which does no harm: the options that
        // depend on it are offered for a single field only.
        type = StrToIntDefault(field.attributeValue(FieldType), 0);
    }
    if (selected.isEmpty())
        return;

    QList<templates::StyleText> styles;
    for (const Selected& s : std::as_const(selected))
        styles << s.style;
    FieldProperties values = templates::PropertiesOfSelection(styles);
    const bool showCommon = selected.size() == 1 && templates::HasCommonPair(type);
    // When the choice between common and per pupil is not offered, the flag simply starts as true
    // and the answer is not used.
    const bool perPupilBefore = templates::IsPerPupilType(type) || !showCommon;
    bool perPupil = perPupilBefore;
    const bool showDelete = selected.size() == 1 && (type == 5 || type == 6);

    templateFonts.removeDuplicates();
    TWlasciwosciFORM& dialog = WlasciwosciFORM();
    dialog.FillFontList(templateFonts);
    const int result = dialog.EditFieldProperties(values, showCommon, perPupil, showDelete);

    if (result == -1) {
        // Written back while the page's element ids still match the positions of the fields; the
        // deletion moves the later fields down by one.
        CommitDesignerEdits();
        templates::DeleteDataField(*doc, FShownPage, selected.first().k);
        doc->SetModified(true);
        // The page in the browser still has the deleted field. Left marked as shown, it would be
        // written back by the rebuild onto fields that have moved.
        FShownLayout = -1;
        FillLayoutList();
        return;
    }
    if (result != 1)
        return;

    // Starts from the document's own flag, so changes made earlier are never forgotten. A change
    // of style alone does not set it here.
    bool modified = doc->IsModified() || (showCommon && (perPupil != perPupilBefore || type == 3 || type == 6));
    for (const Selected& s : std::as_const(selected)) {
        xml::XmlNode field = fields.at(s.k);
        if (showCommon) {
            // The type is swapped for its partner in the pair according to the answer, and written
            // only if it differs.
            const QString newType = QString::number(templates::PairedType(type, perPupil));
            if (field.attributeValue(FieldType) != newType)
                field.setAttributeValue(FieldType, newType);
        }
        // Without a size in the answer, each field keeps the one stored for it.
        if (values.knownSize) {
            // A new size is stored at once: the template changed.
            xml::XmlNode layf = field.child(FShownLayout);
            if (layf.attribute(QStringLiteral("s")) != values.size) {
                layf.setAttribute(QStringLiteral("s"), values.size);
                modified = true;
            }
        }
        const templates::AppliedProperties applied = templates::ApplyProperties(s.style, values);
        host_->setElementAttribute(s.id, QStringLiteral("style"), applied.style.toString());
        // An empty value leaves the element's attribute as it is, while wy is set every time.
        if (!applied.he.isEmpty())
            host_->setElementAttribute(s.id, QStringLiteral("he"), applied.he);
        host_->setElementAttribute(s.id, QStringLiteral("wy"), applied.wy);
    }
    if (modified)
        doc->SetModified(true);
}

// Builds the page even if the row has not changed, which the list's own signal would skip;
// ModyfikujObrazSBClick relies on that to refresh the picture.
void TUstawieniaFormularzyFORM::DrukiLBClick()
{
    if (DrukiLB->currentRow() >= 0)
        BuildDesignerPage();
}

// One handler serves all four buttons, since the build asks pageOfButtons which one is checked.
void TUstawieniaFormularzyFORM::Str1Click()
{
    BuildDesignerPage();
}

// Adds a layout set under a name the user gives and shows it. Sets rest on the base layouts, so a
// template without any gets none, and a refused name dialog leaves the template as it was.
void TUstawieniaFormularzyFORM::DodajFormularzClick()
{
    CertificateDocument* doc = document();
    if (!doc)
        return;
    CommitDesignerEdits();
    if (templates::BaseLayoutCount(*doc) == 0)
        return;
    QString name;
    if (!AskText(kPrintingHouseCaption, name, true))
        return;
    templates::AddLayoutSet(*doc, name);
    // Highlights the last row: with six layouts after the addition, row 5. The signals are blocked
    // inside, so the build follows as a separate call.
    fillItems(doc->LayoutCount() - 1);
    BuildDesignerPage();
}

bool TUstawieniaFormularzyFORM::eventFilter(QObject* watched, QEvent* event)
{
    // The right button leaves the highlighted layout (the one shown) as it is: it only
    // opens the menu, for the row under it.
    if (watched == DrukiLB->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            // Returning true keeps the click from the list, so no row gets highlighted. The
            // request for a context menu is a separate event and still reaches FormularzePMPopup.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
                return true;
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TUstawieniaFormularzyFORM::FormularzePMPopup(const QPoint& position)
{
    // The menu acts on the row under the pointer (none: nothing to rename or delete);
    // the highlighted row and its page stay.
    QListWidgetItem* item = DrukiLB->itemAt(position);
    // Kept in a member because popup returns at once, and the chosen action runs later, when the
    // pointer is elsewhere.
    menuRow_ = item ? DrukiLB->row(item) : -1;
    const CertificateDocument* doc = document();
    const int b = doc ? templates::BaseLayoutCount(*doc) : 0;
    // Base layouts take the first b rows and cannot be renamed or deleted. With b = 3, rows 0 to 2
    // switch both actions off and row 3 onwards switches them on; -1 for an empty spot is below b
    // as well.
    const bool set = b > 0 && menuRow_ >= b;
    DrukZmienNazweMI->setEnabled(set);
    DrukUsunMI->setEnabled(set);
    // The position is relative to the viewport, which suits both itemAt above and this conversion
    // to screen coordinates.
    FormularzePM->popup(DrukiLB->viewport()->mapToGlobal(position));
}

void TUstawieniaFormularzyFORM::DrukZmienNazweMIClick()
{
    CertificateDocument* doc = document();
    const int p = menuRow_;
    // The row was noted when the menu opened, so its limits are tested again against the document
    // as it is now.
    if (!doc || templates::BaseLayoutCount(*doc) == 0 || p < templates::BaseLayoutCount(*doc) || p >= doc->LayoutCount())
        return;
    // The dialog starts from the present name, and refusing it changes nothing.
    QString name = doc->LayoutList().child(p).text();
    if (!AskText(kPrintingHouseCaption, name, true))
        return;
    templates::RenameLayoutSet(*doc, p, name);
    // Only the names change: the highlighted layout, and the page, stay.
    fillItems(DrukiLB->currentRow());
}

void TUstawieniaFormularzyFORM::DrukUsunMIClick()
{
    CertificateDocument* doc = document();
    const int p = menuRow_;
    if (!doc || templates::BaseLayoutCount(*doc) == 0 || p < templates::BaseLayoutCount(*doc) || p >= doc->LayoutCount())
        return;
    const QString name = doc->LayoutList().child(p).text();
    // "No" is the preselected answer, so a hasty Enter keeps the set.
    if (ui::showMessage(this, ui::Icon::Question, kDeleteSetQuestion.arg(name), ui::Yes | ui::No, ui::No) != ui::Yes)
        return;
    // What the page shows is stored first, so deleting another set never drops it.
    CommitDesignerEdits();
    templates::DeleteLayoutSet(*doc, p);
    // Deleting a set moves the layouts behind it to lower positions. With the old index still in
    // place, the rebuild would write the page into a different layout, or into one that is gone.
    FShownLayout = -1;
    FShownPage = -1;
    FillLayoutList();
}

void TUstawieniaFormularzyFORM::EksportujClick()
{
    CertificateDocument* doc = document();
    const int p = DrukiLB->currentRow();
    if (!doc || p < 0 || p >= doc->LayoutCount())
        return;
    // The file holds what the page shows.
    CommitDesignerEdits();
    const int id = StrToIntDefault(doc->LayoutList().child(p).attribute(QStringLiteral("id")), 0);
    ui::FileDialogRequest request;
    request.directory = Folders().DocumentsFolder;
    if (id > 9) {
        const int b = templates::BaseLayoutCount(*doc);
        request.caption = QStringLiteral("Eksport formularzy");
        request.filter = QStringLiteral("Pliki formularzy (*.formularz)");
        request.defaultSuffix = QStringLiteral("formularz");
        // Integer division finds the first layout of the set that p belongs to: with b = 3 and p =
        // 7, 7 / 3 * 3 is 6. Any row of a set thus suggests the same file name. The divisor is not
        // 0, because fillItems enables the button only when there are base layouts.
        request.fileName = templates::SanitizeFileName(doc->DocumentNode().attributeValue(0) + QStringLiteral(" - ")
                                                       + doc->LayoutList().child(p / b * b).text());
        const QString path = ui::fileDialogs().saveFile(this, request);
        if (!path.isEmpty())
            templates::ExportLayoutSet(*doc, p, path);
        return;
    }
    // Base layouts are not exported one by one, so the user is asked first whether the whole
    // template is wanted.
    if (ui::showMessage(this, ui::Icon::Question, kExportTemplateQuestion, ui::Yes | ui::No, ui::Yes) != ui::Yes)
        return;
    request.caption = QStringLiteral("Eksport szablonu");
    request.filter = QStringLiteral("Plik szablonu (*.szablon)");
    request.defaultSuffix = QStringLiteral("szablon");
    const QString path = ui::fileDialogs().saveFile(this, request);
    if (!path.isEmpty())
        templates::ExportTemplate(*doc, path);
}

void TUstawieniaFormularzyFORM::ImportujBClick()
{
    CertificateDocument* doc = document();
    if (!doc || templates::BaseLayoutCount(*doc) == 0)
        return;
    CommitDesignerEdits();
    ui::FileDialogRequest request;
    request.caption = QStringLiteral("Import formularzy");
    request.filter = QStringLiteral("Pliki formularzy (*.formularz)");
    request.defaultSuffix = QStringLiteral("formularz");
    const QString path = ui::fileDialogs().openFile(this, request);
    // A failed import is treated like a dialog closed without a file: the list and the page stay
    // as they are.
    if (path.isEmpty() || !templates::ImportLayoutSet(*doc, path))
        return;
    // Moves to the last row, as after adding a set by hand.
    fillItems(doc->LayoutCount() - 1);
    BuildDesignerPage();
}

void TUstawieniaFormularzyFORM::ModyfikujObrazSBClick()
{
    CertificateDocument* doc = document();
    if (!doc || FShownLayout < 0 || FShownPage < 0)
        return;
    // The picture belongs to the layout on the page, so the indexes come from what is shown and
    // not from the list.
    const int layout = FShownLayout;
    const int page = FShownPage;
    // A negative index means that this layout has no background on the page. The dialog then opens
    // with an empty path and 210 by 297 mm, a portrait A4 sheet.
    const int e = templates::BackgroundIndex(*doc, layout, page);
    QString path, width = QStringLiteral("210"), height = QStringLiteral("297");
    if (e >= 0) {
        const xml::XmlNode graph = doc->Page(page).child(1).childElements().at(e);
        path = graph.attribute(QStringLiteral("content"));
        width = graph.child(layout).attribute(QStringLiteral("w"));
        height = graph.child(layout).attribute(QStringLiteral("h"));
    }
    // The strings change only when the answer is 1. A cancelled dialog (2) matches neither branch
    // below, and the page is just built again.
    const int result = ObrazFORM().EditBackground(path, width, height);
    // The page shown so far goes into the template before the picture changes.
    CommitDesignerEdits();
    if (result == 1)
        templates::SetBackground(*doc, layout, page, path, width, height);
    else if (result == 5)
        templates::RemoveBackground(*doc, layout, page);
    DrukiLBClick();
}

void TUstawieniaFormularzyFORM::SpeedButton38Click()
{
    CertificateDocument* doc = document();
    if (!doc || DrukiLB->currentRow() < 0)
        return;
    CommitDesignerEdits();
    // Turns write-back off for the rebuild: the page in the browser was made before the new field
    // existed, and its edits have been stored one line above.
    FShownLayout = -1;
    if (templates::AddFreeTextField(*doc, pageOfButtons()))
        FillLayoutList();
}

void TUstawieniaFormularzyFORM::DrukujBClick()
{
    // The order matters, as the print text is made from the template: without the write-back
    // first, the sheet would lack the latest edits.
    CommitDesignerEdits();
    BuildTestPrintPage();
}

void TUstawieniaFormularzyFORM::PodpowiedzBBClick()
{
    if (CertificateServices().ShowHelpTopic)
        CertificateServices().ShowHelpTopic(kHelpTopicDesigner);
}

// One designer for the whole program, made on the first call. A destroyed window clears the
// pointer, so the next call makes another.
TUstawieniaFormularzyFORM& UstawieniaFormularzyFORM()
{
    static QPointer<TUstawieniaFormularzyFORM> instance;
    if (!instance)
        instance = new TUstawieniaFormularzyFORM; // lives until the program ends
    return *instance;
}

// Has to be called before the designer first needs its page host; ensureHost keeps the host it has
// made and does not ask the factory again.
void SetDesignerPageHostFactory(DesignerPageHostFactory factory)
{
    hostFactory() = std::move(factory);
}

// EditTemplateLayouts looks at this when a session starts, so a function set during a session does
// not enable the print button until the next one.
void SetDesignerTestPrint(DesignerTestPrint print)
{
    testPrint() = std::move(print);
}

// Passes on the single picture files alone; the other page options are not used by the preview.
bool ShowTestPrint(TWydrukFORM& printWindow, const QString& html, const web::PageOptions& options)
{
    return printWindow.ShowSheetPreview(html, options.pictureFiles);
}

// Connects the designer to the rest of the program: the test print, the hook through which a
// certificate window opens it, and the startup list. Nothing is created by the call itself, since
// the lambdas fetch the windows when they run.
void RegisterTemplateDesigner()
{
    SetDesignerTestPrint([](const QString& html, const web::PageOptions& options) {
        ShowTestPrint(WydrukFORM(), html, options);
    });
    CertificateServices().EditTemplateLayouts = [](TCrtvFORM& window) {
        UstawieniaFormularzyFORM().EditTemplateLayouts(window);
    };
    // Each entry returns the address of the shared window, so the object made through the startup
    // list is the same one the designer uses later.
    RegisterStartupObject(7, QStringLiteral("TObrazFORM"), [] { return &ObrazFORM(); });
    RegisterStartupObject(4, QStringLiteral("TWlasciwosciFORM"), [] { return &WlasciwosciFORM(); });
    RegisterStartupObject(33, QStringLiteral("TUstawieniaFormularzyFORM"), [] { return &UstawieniaFormularzyFORM(); });
}
