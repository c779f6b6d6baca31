#include "certificate/QN_ListaSzablonow.h"

#include "certificate/TemplateInfo.h"
#include "core/FolderSet.h"
#include "core/QN_Czekaj.h"
#include "core/QN_Uzytkowe.h"
#include "platform/env/Environment.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/TabOrder.h"
#include "platform/ui/WholeTexts.h"
#include "platform/ui/WindowPlacement.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kTemplateMask = QStringLiteral("*.szablon");
// The window's width where its columns need no more.
constexpr int kDesignWidth = 900;
constexpr int kExtensionLength = 8; // ".szablon"

void addSubFolders(QTreeWidgetItem* parent, const QString& folder)
{
    const QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& name : names) {
        auto* node = new QTreeWidgetItem(parent, QStringList{name});
        addSubFolders(node, folder + name + QLatin1Char('/'));
    }
}

} // namespace

TListaSzablonowFORM::TListaSzablonowFORM(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ListaSzablonowFORM"));
    setWindowTitle(QStringLiteral("Wybór szablonu:"));
    FolderyTV = new QTreeWidget(this);
    FolderyTV->setObjectName(QStringLiteral("FolderyTV"));
    FolderyTV->setHeaderHidden(true);
    FolderyTV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SzablonyLV = new QTreeWidget(this);
    SzablonyLV->setObjectName(QStringLiteral("SzablonyLV"));
    SzablonyLV->setRootIsDecorated(false);
    SzablonyLV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SzablonyLV->setSelectionBehavior(QAbstractItemView::SelectRows);
    SzablonyLV->setSelectionMode(QAbstractItemView::SingleSelection);
    SzablonyLV->setHeaderLabels({QStringLiteral("Symbol"), QStringLiteral("System szkół"), QStringLiteral("Typ szkoły"),
                                 QStringLiteral("Kat. uczniów"), QStringLiteral("Rodzaj"), QStringLiteral("Zakres klas")});
    // Each column at least as wide as its header's caption.
    const int widths[] = {80, 80, 240, 100, 100, 90};
    for (int c = 0; c < 6; ++c)
        SzablonyLV->setColumnWidth(c, std::max(widths[c], SzablonyLV->header()->sectionSizeHint(c)));
    SzablonyLV->header()->setSectionsClickable(true);
    // Each column as wide as it is set (a report list): the window is made as wide as
    // all of them.
    SzablonyLV->header()->setStretchLastSection(false);

    OkBB = new QPushButton(QStringLiteral("OK"), this);
    OkBB->setObjectName(QStringLiteral("OkBB"));
    OkBB->setDefault(true);
    AnulujBB = new QPushButton(QStringLiteral("Anuluj"), this);
    AnulujBB->setObjectName(QStringLiteral("AnulujBB"));
    ZmienB = new QPushButton(QStringLiteral("..."), this);
    ZmienB->setObjectName(QStringLiteral("ZmienB"));
    ZmienB->setToolTip(QStringLiteral("Wybierz plik szablonu ..."));

    auto* lists = new QHBoxLayout;
    lists->addWidget(FolderyTV);
    lists->addWidget(SzablonyLV, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ZmienB);
    buttons->addStretch(1);
    buttons->addWidget(OkBB);
    buttons->addWidget(AnulujBB);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(buttons);
    resize(kDesignWidth, 420);
    ui::setTabOrder({FolderyTV, SzablonyLV, ZmienB, OkBB, AnulujBB});

    connect(FolderyTV, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { FolderyTVClick(node); });
    connect(SzablonyLV, &QTreeWidget::itemSelectionChanged, this,
            [this] { OkBB->setEnabled(!SzablonyLV->selectedItems().isEmpty()); });
    connect(SzablonyLV, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (!SzablonyLV->selectedItems().isEmpty())
            OkBBClick();
    });
    connect(SzablonyLV->header(), &QHeaderView::sectionClicked, this, &TListaSzablonowFORM::SzablonyLVColumnClick);
    connect(OkBB, &QPushButton::clicked, this, &TListaSzablonowFORM::OkBBClick);
    connect(AnulujBB, &QPushButton::clicked, this, &QDialog::reject);
    connect(ZmienB, &QPushButton::clicked, this, &TListaSzablonowFORM::ZmienBClick);

    BuildFolderTree();
}

void TListaSzablonowFORM::BuildFolderTree()
{
    FolderyTV->clear();
    currentFolder_ = Folders().TemplatesFolder;
    auto* root = new QTreeWidgetItem(FolderyTV, QStringList{QStringLiteral("Szablony")});
    if (!currentFolder_.isEmpty())
        addSubFolders(root, currentFolder_);
    FolderyTV->expandAll();
    FolderyTV->setCurrentItem(root);
}

void TListaSzablonowFORM::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FolderyTV->setFocus();
}

void TListaSzablonowFORM::FolderyTVClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    QStringList names;
    for (QTreeWidgetItem* n = node; n && n->parent(); n = n->parent())
        names.prepend(n->text(0));
    QString folder = Folders().TemplatesFolder;
    for (const QString& name : names)
        folder += name + QLatin1Char('/');
    currentFolder_ = folder;
    FillTemplateList();
}

void TListaSzablonowFORM::FillTemplateList()
{
    ShowWait(QStringLiteral("Wyszukiwanie plików ..."));
    SzablonyLV->clear();
    const QDir dir(currentFolder_);
    if (currentFolder_.isEmpty() || !dir.exists()) {
        ShowError(QStringLiteral("Nie znaleziono folderu z szablonami. Program nie został zainstalowany poprawnie!"));
        OkBB->setEnabled(false);
        return;
    }
    // Letter case does not matter to the mask: "X.SZABLON" is a template too.
    const QFileInfoList files = dir.entryInfoList({kTemplateMask}, QDir::Files, QDir::Name);
    for (int i = 0; i < files.size(); ++i) {
        const QFileInfo& file = files.at(i);
        SetWaitProgress(int(i * 100 / files.size()));
        QStringList descriptors;
        ReadTemplateInfo(file.filePath(), descriptors);
        auto* item = new QTreeWidgetItem(SzablonyLV, QStringList{file.fileName().chopped(kExtensionLength)} + descriptors);
        item->setData(0, PathRole, file.filePath());
    }
    sortList();
    // "Zakres klas", "świadectwo ukończenia szkoły" and the like are read whole.
    ui::showTextsWhole(*SzablonyLV, 360);
    fitToColumns();
    SzablonyLV->clearSelection();
    OkBB->setEnabled(false);
}

void TListaSzablonowFORM::fitToColumns()
{
    // The folder tree as wide as its names, within bounds; the list takes the rest.
    FolderyTV->resizeColumnToContents(0);
    const int treeWidth =
        FolderyTV->columnWidth(0) + 2 * FolderyTV->frameWidth() + FolderyTV->verticalScrollBar()->sizeHint().width();
    FolderyTV->setFixedWidth(std::clamp(treeWidth, 160, 280));
    // The window as wide as the list's columns, so that the last of them does not start
    // past its right edge; no wider than the screen (the list scrolls there).
    const QMargins margins = layout()->contentsMargins();
    const int needed = margins.left() + FolderyTV->width() + layout()->spacing() + 2 * SzablonyLV->frameWidth()
        + SzablonyLV->header()->length() + SzablonyLV->verticalScrollBar()->sizeHint().width() + margins.right();
    const QScreen* screen = ui::screenFor(this);
    const QMargins frame = ui::windowFrameMargins(*this);
    const int widest = screen ? screen->availableGeometry().width() - frame.left() - frame.right() : needed;
    const int wanted = std::clamp(needed, kDesignWidth, std::max(widest, kDesignWidth));
    if (wanted == width())
        return;
    resize(wanted, height());
    if (isVisible())
        ui::placeWindow(*this, frameGeometry().topLeft());
}

void TListaSzablonowFORM::sortList()
{
    QList<QTreeWidgetItem*> items;
    while (SzablonyLV->topLevelItemCount() > 0)
        items << SzablonyLV->takeTopLevelItem(0);
    QCollator collator(env::userLocale());
    collator.setCaseSensitivity(Qt::CaseSensitive);
    const int column = sortColumn_;
    auto compare = [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        int r = collator.compare(a->text(column), b->text(column));
        if (r == 0 && column > 0)
            r = collator.compare(a->text(0), b->text(0));
        return r * sortDirection_ < 0;
    };
    std::stable_sort(items.begin(), items.end(), compare);
    SzablonyLV->addTopLevelItems(items);
}

void TListaSzablonowFORM::SzablonyLVColumnClick(int column)
{
    if (column == sortColumn_)
        sortDirection_ = -sortDirection_;
    sortColumn_ = column;
    sortList();
}

void TListaSzablonowFORM::ZmienBClick()
{
    ui::FileDialogRequest request;
    request.directory = Folders().DocumentsFolder;
    request.filter = QStringLiteral("Plik szablonu (*.szablon)");
    request.defaultSuffix = QStringLiteral("szablon");
    const QString path = ui::fileDialogs().openFile(this, request);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    chosenPath_ = path;
    accept();
}

void TListaSzablonowFORM::OkBBClick()
{
    const QList<QTreeWidgetItem*> selected = SzablonyLV->selectedItems();
    if (selected.isEmpty())
        return;
    chosenPath_ = selected.first()->data(0, PathRole).toString();
    accept();
}

bool TListaSzablonowFORM::ChooseTemplateFile(QString& path)
{
    FillTemplateList();
    chosenPath_.clear();
    if (ui::runModal(*this) != QDialog::Accepted || chosenPath_.isEmpty())
        return false;
    path = chosenPath_;
    return true;
}

TListaSzablonowFORM& ListaSzablonowFORM()
{
    static QPointer<TListaSzablonowFORM> instance;
    if (!instance)
        instance = new TListaSzablonowFORM; // lives until the program ends
    return *instance;
}

bool ChooseTemplateFile(QString& path)
{
    return ListaSzablonowFORM().ChooseTemplateFile(path);
}
