#include "certificate/pages/PageView.h"

#include "certificate/CertificateDocument.h"
#include "certificate/FieldChecks.h"
#include "certificate/QN_Crtv.h"
#include "certificate/pages/PageMarkup.h"
#include "core/FolderSet.h"
#include "core/ProgramState.h"
#include "core/QN_Czekaj.h"
#include "core/QN_Uzytkowe.h"
#include "platform/web/PageCompat.h"
#include "platform/web/WebPageHost.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>

namespace {

const QString kBuildingPage = QStringLiteral("Budowanie obrazu strony ...");
const QString kEdited = QStringLiteral("edited");
const QString kChanged = QStringLiteral("changed");

// Children of a PAGE by position.
constexpr int kVariable = 2;

PageHostFactory& hostFactory()
{
    static PageHostFactory factory;
    return factory;
}

// Values typed on one pupil's page that every pupil of the class shares.
bool isClassWide(int type)
{
    return type == 2 || type == 5 || type == 8 || (type >= 20 && type <= 31);
}

// Values of the pupil that stand in several fields (on several pages).
bool isPupilWide(int type)
{
    return type == 10 || type == 12 || type == 13 || type == 14 || type == 15 || type == 70;
}

// Sets a flag for the time of a scope, and clears it on every way out.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

} // namespace

struct PageViewPane::PageTab {
    QPointer<QWidget> content;   // everything the pane put on the tab sheet
    QSplitter* splitter = nullptr;
    QWidget* panel = nullptr;    // PSn
    QListWidget* list = nullptr; // CrtvnLB
    QToolButton* buttons[4] = {};
    QWidget* viewBox = nullptr;  // where the page host's view goes
    std::unique_ptr<web::PageHost> host;
    bool hasPage = false;        // a page was built into the host
    bool commitQueued = false;   // a report of the page asked for a commit
    bool changedPending = false; // ... while another commit waited for the page
    // The field the page reported left because the focus went to another window: a
    // message box or dialog of the program (a check's message, a command's dialog) or
    // another program. The user has not left it: it is stored if he changed it, but its
    // check waits until he leaves it, and the page naming it entered again when the focus
    // comes back is no new entry.
    QString awayField;
    // The fields whose check's message the user answered, each with its edit count then:
    // until he changes the field, leaving it does not show the message again.
    QHash<QString, int> answeredEdits;
    // The user's edit count of each field when it was last stored (or the page built):
    // a field whose count has not moved was not changed by the user.
    QHash<QString, int> storedEdits;
};

PageViewPane::PageViewPane(TCrtvFORM& window)
    : window_(window)
{
    for (int tag = 1; tag <= kPageTabs; ++tag)
        buildControls(tag);
}

PageViewPane::~PageViewPane()
{
    for (auto& t : tabs_) {
        if (!t)
            continue;
        if (t->host) {
            t->host->disconnect(this);
            t->host.reset(); // takes its view along
        }
        delete t->content.data();
    }
}

void PageViewPane::buildControls(int tag)
{
    QWidget* sheets[kPageTabs] = {window_.Strona1TS, window_.Strona2TS, window_.Strona3TS, window_.Strona4TS};
    QWidget* sheet = sheets[tag - 1];
    auto t = std::make_unique<PageTab>();

    t->splitter = new QSplitter(Qt::Horizontal, sheet);
    t->splitter->setObjectName(QStringLiteral("Splitter%1").arg(tag));
    t->splitter->setChildrenCollapsible(false);
    t->content = t->splitter;
    sheet->layout()->setContentsMargins(0, 0, 0, 0);
    sheet->layout()->addWidget(t->splitter);

    t->panel = new QWidget(t->splitter);
    t->panel->setObjectName(QStringLiteral("PS%1").arg(tag));
    auto* panelLayout = new QVBoxLayout(t->panel);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    auto* buttonRow = new QHBoxLayout;
    panelLayout->addLayout(buttonRow);

    static const char* const names[kPageTabs][4] = {
        {"PierwszyBB", "PoprzedniBB", "NastepnyBB", "OstatniBB"},
        {"AdvGlowButton1", "AdvGlowButton2", "AdvGlowButton4", "AdvGlowButton3"},
        {"AdvGlowButton5", "AdvGlowButton6", "AdvGlowButton7", "AdvGlowButton8"},
        {"AdvGlowButton9", "AdvGlowButton10", "AdvGlowButton11", "AdvGlowButton12"},
    };
    const QString hints[4] = {QStringLiteral("Pierwsza osoba"), QStringLiteral("Poprzednia osoba"),
                              QStringLiteral("Następna osoba"), QStringLiteral("Ostatnia osoba")};
    const QStyle::StandardPixmap icons[4] = {QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward,
                                             QStyle::SP_MediaSeekForward, QStyle::SP_MediaSkipForward};
    const QString texts[4] = {QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">|")};
    void (PageViewPane::*handlers[4])() = {&PageViewPane::PierwszyClick, &PageViewPane::PoprzedniClick,
                                           &PageViewPane::NastepnyClick, &PageViewPane::OstatniClick};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QToolButton(t->panel);
        button->setObjectName(QLatin1String(names[tag - 1][i]));
        button->setToolTip(hints[i]);
        button->setIcon(t->panel->style()->standardIcon(icons[i]));
        if (button->icon().isNull())
            button->setText(texts[i]);
        button->setAutoRaise(true);
        buttonRow->addWidget(button);
        connect(button, &QToolButton::clicked, this, handlers[i]);
        t->buttons[i] = button;
    }
    buttonRow->addStretch(1);

    t->list = new QListWidget(t->panel);
    t->list->setObjectName(QStringLiteral("Crtv%1LB").arg(tag));
    t->list->setSelectionMode(QAbstractItemView::SingleSelection);
    panelLayout->addWidget(t->list, 1);
    connect(t->list, &QListWidget::currentRowChanged, this, [this, tag](int row) {
        if (!syncingLists_ && row >= 0)
            Crtv1LBClick(tag);
    });

    t->viewBox = new QWidget(t->splitter);
    t->viewBox->setObjectName(QStringLiteral("WebBrowser%1Box").arg(tag));
    auto* viewLayout = new QVBoxLayout(t->viewBox);
    viewLayout->setContentsMargins(0, 0, 0, 0);

    t->splitter->addWidget(t->panel);
    t->splitter->addWidget(t->viewBox);
    // The side panel keeps its width when the window is resized; the page takes the rest.
    t->splitter->setStretchFactor(0, 0);
    t->splitter->setStretchFactor(1, 1);
    t->splitter->setSizes({180, 600});
    connect(t->splitter, &QSplitter::splitterMoved, this, [this, tag] { Splitter1Moved(tag); });

    tabs_[tag - 1] = std::move(t);
}

PageViewPane::PageTab* PageViewPane::tab(int tag) const
{
    return tag >= 1 && tag <= kPageTabs ? tabs_[tag - 1].get() : nullptr;
}

web::PageHost* PageViewPane::Host(int tag) const
{
    const PageTab* t = tab(tag);
    return t ? t->host.get() : nullptr;
}

QWidget* PageViewPane::SidePanel(int tag) const
{
    const PageTab* t = tab(tag);
    return t ? t->panel : nullptr;
}

QListWidget* PageViewPane::PersonList(int tag) const
{
    const PageTab* t = tab(tag);
    return t ? t->list : nullptr;
}

QSplitter* PageViewPane::Splitter(int tag) const
{
    const PageTab* t = tab(tag);
    return t ? t->splitter : nullptr;
}

QToolButton* PageViewPane::NavigationButton(int tag, int index) const
{
    const PageTab* t = tab(tag);
    return t && index >= 0 && index < 4 ? t->buttons[index] : nullptr;
}

// The view is made when its tab first shows a page: a window whose pages are never
// looked at costs no browser.
web::PageHost* PageViewPane::ensureHost(int tag)
{
    PageTab* t = tab(tag);
    if (!t)
        return nullptr;
    if (t->host)
        return t->host.get();
    if (hostFactory())
        t->host = hostFactory()(t->viewBox);
    if (!t->host)
        t->host = std::make_unique<web::WebPageHost>(t->viewBox);
    if (QWidget* view = t->host->view()) {
        view->setObjectName(QStringLiteral("WebBrowser%1").arg(tag));
        t->viewBox->layout()->addWidget(view);
    }
    web::PageHost* host = t->host.get();
    // A click in the page (the page script clicks its body when a field is entered)
    // commits the field left last.
    connect(host, &web::PageHost::pageEvent, this, [this, tag](const web::PageEvent& event) {
        if (event.kind == web::PageEvent::Kind::Click)
            onPageSignal(tag);
    });
    // A field entered, and a field left without a click in the page (focus to another
    // widget or window).
    connect(host, &web::PageHost::bodyAttributeChanged, this, [this, tag](const QString& name, const QString& value) {
        PageTab* t = tab(tag);
        if (name == kEdited && !value.isEmpty() && value != t->awayField)
            t->awayField.clear();
        if (name != kChanged || value.isEmpty())
            return;
        const QWidget* view = t->host->view();
        t->awayField = view && !view->isActiveWindow() ? value : QString();
        onPageSignal(tag);
    });
    return host;
}

void PageViewPane::onPageSignal(int tag)
{
    // Taken up from the event queue, once for what arrives together (the page reports
    // the field left and then clicks): the commit waits for the page, which it should
    // not do inside the handling of the page's own report.
    PageTab* t = tab(tag);
    if (!t || t->commitQueued || window_.FBuildingPage)
        return; // a page being built reports its first state
    t->commitQueued = true;
    QTimer::singleShot(0, this, [this, tag] {
        PageTab* t = tab(tag);
        t->commitQueued = false;
        if (flushing_) {
            // A commit is waiting for this page: it takes this one up when it is done.
            t->changedPending = true;
            return;
        }
        commitLeftField(tag);
    });
}

void PageViewPane::commitLeftField(int tag)
{
    // Reports of a page being built, of a tab no longer shown (its field was committed
    // when it was left) or arriving while a commit waits for the user are not commits.
    if (window_.FBuildingPage || committing_ || window_.ShownTabTag() != tag)
        return;
    commitField(tag, kChanged, false);
}

// --- Building ------------------------------------------------------------------------

void PageViewPane::RefreshPageView()
{
    if (window_.FBuildingPage)
        return;
    const int tag = window_.ShownTabTag();
    if (tag >= 1) {
        applySplitterSizes(tag);
        BuildPageHtml(tag);
    }
    window_.UpdateStatusText();
}

void PageViewPane::BuildPageHtml(int page)
{
    PageTab* t = tab(page);
    if (!t || window_.FBuildingPage)
        return;
    const FlagScope building(window_.FBuildingPage);
    CertificateDocument& document = window_.Document();
    const int pupil = tabs_[0]->list->currentRow();
    if (pupil < 0 || pupil >= document.PupilCount())
        return;
    const int layout = document.PupilLayoutIndex(pupil);
    if (layout < 0)
        return; // a document without layouts has no page to show

    ShowWait(kBuildingPage);
    web::PageHost* host = ensureHost(page);
    const QPoint scroll = t->hasPage ? host->scrollPosition() : QPoint();
    window_.FCurrentLayoutIndex = layout;
    window_.FCurrentPerson = pupil;

    const QString text = pages::BuildPageViewText(document, pupil, page, layout, Folders().GalleryFolder);
    web::PageOptions options;
    options.scripted = true;
    options.pictureFolders = {Folders().GalleryFolder};
    t->storedEdits.clear();
    t->awayField.clear();
    t->answeredEdits.clear();
    t->hasPage = true;
    host->load(text, options);
    CloseWait();
    ShowWaitForBrowser(kBuildingPage, host->loadState());
    if (!scroll.isNull())
        host->setScrollPosition(scroll);
}

// --- Pupil lists and navigation --------------------------------------------------------

void PageViewPane::FillPersonLists()
{
    const CertificateDocument& document = window_.Document();
    {
        const FlagScope syncing(syncingLists_);
        QStringList names;
        for (int s = 0; s < document.PupilCount(); ++s)
            names << document.PersonValue(s, PersonDesc);
        for (auto& t : tabs_) {
            t->list->clear();
            t->list->addItems(names);
        }
    }
    if (window_.OsobyLV->topLevelItemCount() > 0 && window_.SelectedPupil() < 0)
        window_.SelectPupil(0);
    selectInLists(window_.SelectedPupil());
}

void PageViewPane::selectInLists(int row)
{
    const FlagScope syncing(syncingLists_);
    for (auto& t : tabs_)
        t->list->setCurrentRow(row);
}

void PageViewPane::SyncPersonSelection()
{
    // Pupils added or removed while no page tab was left: the lists follow first.
    if (tabs_[0]->list->count() != window_.Document().PupilCount())
        FillPersonLists();
    else
        selectInLists(window_.SelectedPupil());
    RefreshPageView();
}

void PageViewPane::Crtv1LBClick(int tag)
{
    // The pupil clicked is taken before the commit: a committed name or PESEL refills the
    // lists, which then show the pupil of the page until he is moved from.
    const PageTab* t = tab(tag);
    const int row = t ? t->list->currentRow() : -1;
    CommitEditedField(true);
    if (row >= 0)
        window_.SelectPupil(row);
    SyncPersonSelection();
}

void PageViewPane::PierwszyClick()
{
    CommitEditedField(true);
    if (window_.SelectedPupil() <= 0) {
        beep();
        return;
    }
    window_.SelectPupil(0);
    SyncPersonSelection();
}

void PageViewPane::PoprzedniClick()
{
    CommitEditedField(true);
    const int selected = window_.SelectedPupil();
    if (selected <= 0) {
        beep();
        return;
    }
    window_.SelectPupil(selected - 1);
    SyncPersonSelection();
}

void PageViewPane::NastepnyClick()
{
    CommitEditedField(true);
    const int selected = window_.SelectedPupil();
    if (selected >= window_.OsobyLV->topLevelItemCount() - 1) {
        beep();
        return;
    }
    window_.SelectPupil(selected + 1);
    SyncPersonSelection();
}

void PageViewPane::OstatniClick()
{
    CommitEditedField(true);
    const int last = window_.OsobyLV->topLevelItemCount() - 1;
    if (window_.SelectedPupil() >= last) {
        beep();
        return;
    }
    window_.SelectPupil(last);
    SyncPersonSelection();
}

void PageViewPane::beep()
{
    ++beeps_;
    QApplication::beep();
}

// --- The common splitter -------------------------------------------------------------

void PageViewPane::Splitter1Moved(int tag)
{
    const PageTab* moved = tab(tag);
    if (!moved)
        return;
    splitterSizes_ = moved->splitter->sizes();
    for (int other = 1; other <= kPageTabs; ++other)
        if (other != tag)
            applySplitterSizes(other);
}

// A tab not shown has no room of its own yet: it takes the shared position again when
// it is shown.
void PageViewPane::applySplitterSizes(int tag)
{
    PageTab* t = tab(tag);
    if (!t || splitterSizes_.size() != 2)
        return;
    const QSignalBlocker block(t->splitter);
    t->splitter->setSizes(splitterSizes_);
}

// --- Committing a field ----------------------------------------------------------------

void PageViewPane::CommitEditedField(bool edited)
{
    const int tag = window_.ShownTabTag();
    if (tag < 1)
        return;
    commitField(tag, edited ? kEdited : kChanged, false);
    if (!edited)
        return;
    // Before the page goes away, a field the user changed and left is stored too, even
    // when the page's report of it has not been taken up yet, and so is any other field
    // whose changes a page that answered late kept from being stored.
    commitField(tag, kChanged, true);
    PageTab* t = tab(tag);
    if (!t || !t->host || !t->hasPage || window_.FBuildingPage || committing_)
        return;
    const FlagScope committing(committing_);
    for (const QString& id : t->host->elementIds()) {
        const int k = pages::FieldIndexOfElementId(id);
        if (k >= 0)
            commitValue(tag, k, id, true);
    }
}

void PageViewPane::commitField(int tag, const QString& attribute, bool onlyUserChanged)
{
    PageTab* t = tab(tag);
    if (!t || !t->host || !t->hasPage || window_.FBuildingPage || flushing_ || committing_)
        return;
    // The keys typed last may still be on their way to the page.
    {
        const FlagScope flushing(flushing_);
        t->host->flush();
    }
    commitAttribute(tag, attribute, onlyUserChanged);
    // The field the page named as left while this commit waited for it.
    if (t->changedPending) {
        t->changedPending = false;
        commitLeftField(tag);
    }
}

void PageViewPane::commitAttribute(int tag, const QString& attribute, bool onlyUserChanged)
{
    PageTab& t = *tab(tag);
    web::PageHost& host = *t.host;
    const QString id = host.bodyAttribute(attribute);
    if (id.isEmpty())
        return;
    if (attribute == kChanged && id == t.awayField)
        onlyUserChanged = true;
    {
        const FlagScope committing(committing_);
        const int k = pages::FieldIndexOfElementId(id);
        if (k >= 0)
            commitValue(tag, k, id, onlyUserChanged);
    }
    // A newer field the page named while the check's message was up stays to be committed.
    if (host.bodyAttribute(attribute) == id)
        host.setBodyAttribute(attribute, QString());
}

void PageViewPane::commitValue(int tag, int k, const QString& id, bool onlyUserChanged)
{
    PageTab& t = *tab(tag);
    CertificateDocument& document = window_.Document();
    const xml::XmlNode field = document.Page(tag - 1).child(kVariable).child(k);
    const int pupil = window_.FCurrentPerson;
    const xml::XmlNode stored = field ? document.FieldValueNode(pupil, field) : xml::XmlNode();
    const std::optional<web::PageElement> element = t.host->element(id);
    if (!stored || !element)
        return; // not a field of this page, or not drawn
    const int type = StrToIntDefault(field.attribute(QStringLiteral("type")), -1);
    const QString lh = field.child(window_.FCurrentLayoutIndex).attribute(QStringLiteral("lh"));
    const QString storedValue = stored.text();

    // Only the user's own changes are read back: the browser's rendering of a stored
    // value (its markup, entities, line ends) is not a change.
    const int edits = element->userEdits;
    const bool changedByUser = edits != t.storedEdits.value(id, 0);
    if (!changedByUser && (onlyUserChanged || t.answeredEdits.value(id, -1) == edits))
        return;
    QString value = storedValue;
    if (changedByUser)
        value = !lh.isEmpty() || type == 61 ? ReadFieldAsHtml(tag - 1, k) : ReadFieldAsText(tag - 1, k);
    if (changedByUser && value.size() > kMaxFieldValueChars) {
        // Stored, it would make a file the program could not open again.
        t.storedEdits.insert(id, edits);
        ShowError(kValueTooLong);
        ShowFieldValue(tag - 1, k, storedValue, web::WhileTyping::Replace);
        return;
    }
    bool passed = true;
    const bool normalised = window_.CheckFieldValue(type, value, storedValue, &passed);
    if (passed)
        t.answeredEdits.remove(id);
    else
        t.answeredEdits.insert(id, edits);
    if (!changedByUser)
        return;
    t.storedEdits.insert(id, edits);
    if (!passed && IsRefusedWhenInvalid(type)) {
        // The field shows its stored value again; the pupil's sex or promotion stays.
        ShowFieldValue(tag - 1, k, storedValue, web::WhileTyping::Replace);
        return;
    }
    if (normalised)
        WriteFieldText(tag - 1, k, value);
    if (value == storedValue)
        return;
    window_.SetModified(true);
    document.SetFieldValueAt(pupil, field, value);
    propagate(tag, k, type, value);
    refreshPupilRow(pupil);
}

void PageViewPane::propagate(int tag, int k, int type, const QString& value)
{
    CertificateDocument& document = window_.Document();
    const int pupil = window_.FCurrentPerson;
    const xml::XmlNode field = document.Page(tag - 1).child(kVariable).child(k);

    if (isClassWide(type)) {
        for (int s = 0; s < document.PupilCount(); ++s)
            document.SetFieldValueAt(s, field, value);
        return;
    }
    if (isPupilWide(type)) {
        setPupilFieldsOfType(tag, type, value);
        if (type == 10) {
            document.SetPersonValue(pupil, PersonDesc,
                                    value.isEmpty() ? QStringLiteral("Osoba ") + document.PersonValue(pupil, PersonNr)
                                                    : value);
            FillPersonLists();
        } else if (type == 70) {
            document.SetPersonValue(pupil, PersonPesel, value);
            FillPersonLists();
        }
        return;
    }
    if (type == 11 || type == 16) {
        QString t11, t16, sex;
        const bool boy = type == 11 ? value == QLatin1String("y")
                                    : value == QLatin1String("-") || value.isEmpty();
        if (boy) {
            t11 = QStringLiteral("y");
            t16 = QStringLiteral("-");
            sex = QStringLiteral("M");
        } else if (value == QLatin1String("a")) {
            t11 = t16 = QStringLiteral("a");
            sex = QStringLiteral("K");
        }
        document.SetPersonValue(pupil, PersonSex, sex);
        setPupilFieldsOfType(tag, 11, t11);
        setPupilFieldsOfType(tag, 16, t16);
        return;
    }
    if (type == 18 || type == 19) {
        QString t18, t19, prom;
        const bool notPromoted = type == 18 ? value == QLatin1String("nie") : value == QLatin1String("i");
        const bool promoted = type == 18 ? value.isEmpty() || value == QLatin1String("-") : value == QStringLiteral("ę");
        if (notPromoted) {
            t18 = prom = QStringLiteral("nie");
            t19 = QStringLiteral("i");
        } else if (promoted) {
            t18 = QStringLiteral("-");
            t19 = QStringLiteral("ę");
            prom = QStringLiteral("tak");
        }
        document.SetPersonValue(pupil, PersonProm, prom);
        setPupilFieldsOfType(tag, 18, t18);
        setPupilFieldsOfType(tag, 19, t19);
    }
}

// Every data field of the current pupil of code `type`, on every page; the fields of the
// page shown are redrawn.
void PageViewPane::setPupilFieldsOfType(int tag, int type, const QString& value)
{
    CertificateDocument& document = window_.Document();
    document.SetFieldsOfType(window_.FCurrentPerson, type, value);
    for (const xml::XmlNode& field : document.FieldsOfType(type))
        if (NodeSiblingIndex(field.parent().parent()) == tag - 1)
            ShowFieldValue(tag - 1, NodeSiblingIndex(field), value);
}

void PageViewPane::refreshPupilRow(int pupil)
{
    if (QTreeWidgetItem* row = window_.OsobyLV->topLevelItem(pupil))
        window_.FillPersonRow(pupil, row);
}

// --- Field elements ------------------------------------------------------------------

void PageViewPane::ShowFieldValue(int b, int k, const QString& markup, web::WhileTyping whileTyping)
{
    web::PageHost* host = Host(b + 1);
    const QString id = pages::FieldElementId(k);
    if (!host || !host->hasElement(id))
        return;
    host->setElementHtml(id, web::reduceToOwnMarkup(markup),
                         markup.isEmpty() ? QStringLiteral("fieldEmpty") : QStringLiteral("field"), whileTyping);
}

QString PageViewPane::ReadFieldAsHtml(int b, int k)
{
    web::PageHost* host = Host(b + 1);
    const QString id = pages::FieldElementId(k);
    if (!host || !host->hasElement(id))
        return {};
    // Each carriage return becomes the line break of the page and of print; the line
    // feed after it stays, so a stored line break is "<br/>" and LF, as the format has it.
    QString result = web::escapeText(web::toCrLf(host->innerText(id)));
    result.replace(QLatin1String("\r\n"), QLatin1String("<br/>\n"));
    result = pages::BindShortWords(result, AppState().shortWords.items);
    host->setElementHtml(id, web::reduceToOwnMarkup(result));
    return result.isEmpty() ? QString() : QStringLiteral("<p>") + result + QStringLiteral("</p>");
}

QString PageViewPane::ReadFieldAsText(int b, int k) const
{
    const web::PageHost* host = Host(b + 1);
    if (!host)
        return {};
    // Stored as text, so blanks as the user typed them, not as the engine shows them.
    QString text = web::blanksAsTyped(host->innerText(pages::FieldElementId(k))).trimmed();
    text.replace(u'\r', u' ');
    text.remove(u'\n');
    return text;
}

void PageViewPane::WriteFieldText(int b, int k, const QString& text)
{
    web::PageHost* host = Host(b + 1);
    const QString id = pages::FieldElementId(k);
    if (host && host->hasElement(id))
        host->setElementText(id, text);
}

// --- Installation ----------------------------------------------------------------------

PageViewPane* PageViewsOf(TCrtvFORM& window)
{
    return dynamic_cast<PageViewPane*>(window.Parts().pages());
}

void SetPageHostFactory(PageHostFactory factory)
{
    hostFactory() = std::move(factory);
}

void RegisterPageViews()
{
    SetPageViewsFactory([](TCrtvFORM& window) -> std::unique_ptr<PageViews> {
        return std::make_unique<PageViewPane>(window);
    });
}
