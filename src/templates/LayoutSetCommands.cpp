// The designer's commands for printing-house layout sets, their files, the background
// of a set layout page and the free-text field. The work on the document is done by
// LayoutSets; here the dialog asks, commits its page and keeps its list in step.
#include "templates/QX_UstawieniaFormularzy.h"

#include "certificate/CertificateDocument.h"
#include "certificate/QN_Crtv.h"
#include "core/FolderSet.h"
#include "core/QN_Tekst.h"
#include "core/QN_Uzytkowe.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Messages.h"
#include "templates/LayoutSets.h"
#include "templates/QX_Obraz.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

// The window is asked for its document at each call, and the result is null while there is no
// certificate window. Callers therefore test the pointer, or turn it into b = 0, before they use
// it.
CertificateDocument* documentOf(const TUstawieniaFormularzyFORM& dialog)
{
    TCrtvFORM* window = dialog.FCertificateWindow();
    return window ? &window->Document() : nullptr;
}

} // namespace

// Has to run once per dialog, after the buttons and DrukiLB exist. Qt does not merge repeated
// connections, so a second run would make one click call its handler twice and would create a
// second menu.
void TUstawieniaFormularzyFORM::InstallLayoutSetCommands()
{
    AdvGlowButton3->setToolTip(QStringLiteral("Nowy formularz"));
    ImportujB->setToolTip(QStringLiteral("Importuj"));
    EksportujB->setToolTip(QStringLiteral("Eksportuj"));
    ModyfikujObrazSB->setToolTip(QStringLiteral("Zmiana tła"));
    SpeedButton38->setToolTip(QStringLiteral("Nowe pole tekstowe"));
    connect(AdvGlowButton3, &QPushButton::clicked, this, &TUstawieniaFormularzyFORM::DodajFormularzClick);
    connect(ImportujB, &QPushButton::clicked, this, &TUstawieniaFormularzyFORM::ImportujBClick);
    connect(EksportujB, &QPushButton::clicked, this, &TUstawieniaFormularzyFORM::EksportujClick);
    connect(ModyfikujObrazSB, &QPushButton::clicked, this, &TUstawieniaFormularzyFORM::ModyfikujObrazSBClick);
    connect(SpeedButton38, &QPushButton::clicked, this, &TUstawieniaFormularzyFORM::SpeedButton38Click);

    // The dialog, as the menu's parent, deletes it; the menu owns the actions that addAction
    // returns.
    FormularzePM = new QMenu(this);
    FormularzePM->setObjectName(QStringLiteral("FormularzePM"));
    DrukZmienNazweMI = FormularzePM->addAction(QStringLiteral("Zmień nazwę"));
    DrukZmienNazweMI->setObjectName(QStringLiteral("DrukZmienNazweMI"));
    DrukUsunMI = FormularzePM->addAction(QStringLiteral("Usuń"));
    DrukUsunMI->setObjectName(QStringLiteral("DrukUsunMI"));
    connect(DrukZmienNazweMI, &QAction::triggered, this, &TUstawieniaFormularzyFORM::DrukZmienNazweMIClick);
    connect(DrukUsunMI, &QAction::triggered, this, &TUstawieniaFormularzyFORM::DrukUsunMIClick);
    DrukiLB->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DrukiLB, &QListWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The order matters: the first call moves the current row to the item under the pointer,
        // the second enables the actions by that row, then the menu opens. Swapped, the menu would
        // show the state of the previously selected row.
        DrukiLBMouseDown(pos);
        FormularzePMPopup();
        // A scroll area such as QListWidget reports this position in viewport coordinates, so the
        // viewport does the mapping to the screen.
        FormularzePM->popup(DrukiLB->viewport()->mapToGlobal(pos));
    });
}

// The button states depend on the document, the current row and the shown layout, so they are
// right only until one of these changes and this runs again.
void TUstawieniaFormularzyFORM::UpdateLayoutSetCommands()
{
    CertificateDocument* doc = documentOf(*this);
    // Without a base layout a set has nothing to be made of.
    const bool sets = doc && templates::BaseLayoutCount(*doc) > 0;
    AdvGlowButton3->setEnabled(sets);
    ImportujB->setEnabled(sets);
    EksportujB->setEnabled(sets);
    // The background can be changed on a shown set layout alone; for a base layout the button
    // stays disabled.
    ModyfikujObrazSB->setEnabled(doc && FShownLayout >= 0 && templates::IsSetPosition(*doc, FShownLayout));
    SpeedButton38->setEnabled(doc && DrukiLB->currentRow() >= 0 && FShownLayout >= 0);
}

void TUstawieniaFormularzyFORM::DrukiLBMouseDown(const QPoint& pos)
{
    // The item under the pointer becomes the selected one; the page is not rebuilt.
    QListWidgetItem* item = DrukiLB->itemAt(pos);
    const QSignalBlocker block(DrukiLB);
    // Row -1 leaves no current row, so a right click on empty space gives a menu with both actions
    // disabled.
    DrukiLB->setCurrentRow(item ? DrukiLB->row(item) : -1);
}

void TUstawieniaFormularzyFORM::FormularzePMPopup()
{
    CertificateDocument* doc = documentOf(*this);
    const int b = doc ? templates::BaseLayoutCount(*doc) : 0;
    const int p = DrukiLB->currentRow();
    // Base layouts stand first in the list, so rows from b on belong to sets. With b = 3, row 2
    // gives false and row 3 gives true. A missing document gives b = 0 and so false for every row.
    const bool onSet = b > 0 && p >= b;
    DrukZmienNazweMI->setEnabled(onSet);
    DrukUsunMI->setEnabled(onSet);
}

void TUstawieniaFormularzyFORM::DodajFormularzClick()
{
    CertificateDocument* doc = documentOf(*this);
    if (!doc)
        return;
    // Comes before AddLayoutSet because the new set's data fields are cloned from the base
    // layouts; edits still held by the page would be missing from the copies.
    CommitDesignerEdits();
    if (templates::BaseLayoutCount(*doc) == 0)
        return;
    QString name;
    if (!AskText(templates::kPrintingHouseCaption, name, true))
        return;
    // New layouts are appended at the end of LAYOUTLIST, so the old size is the position of the
    // first new one. With 3 layouts before and 6 after, rows 3, 4 and 5 are added to the list.
    const int first = doc->LayoutList().childElements().size();
    if (templates::AddLayoutSet(*doc, name) < 0)
        return;
    const int count = doc->LayoutList().childElements().size();
    for (int p = first; p < count; ++p)
        DrukiLB->addItem(templates::LayoutListItemText(*doc, p));
    // The last row is the last layout of the new set; DrukiLBClick then handles it like a click by
    // the user.
    DrukiLB->setCurrentRow(DrukiLB->count() - 1);
    DrukiLBClick();
}

void TUstawieniaFormularzyFORM::DrukZmienNazweMIClick()
{
    CertificateDocument* doc = documentOf(*this);
    const int p = DrukiLB->currentRow();
    const int b = doc ? templates::BaseLayoutCount(*doc) : 0;
    // b == 0 is refused here also because p is divided by b further down.
    if (p < 0 || b == 0 || p < b)
        return;
    QString name = templates::LayoutSetName(*doc, p);
    if (!AskText(templates::kPrintingHouseCaption, name, true))
        return;
    templates::RenameLayoutSet(*doc, p, name);
    // Integer division rounds down to the set's first row: with b = 3, row 7 gives 7 / 3 * 3 = 6,
    // and rows 6, 7 and 8 get new texts.
    const int first = p / b * b;
    // The check against count() keeps item() from returning null should the list be shorter than
    // the set.
    for (int j = 0; j < b && first + j < DrukiLB->count(); ++j)
        DrukiLB->item(first + j)->setText(templates::LayoutListItemText(*doc, first + j));
}

void TUstawieniaFormularzyFORM::DrukUsunMIClick()
{
    CertificateDocument* doc = documentOf(*this);
    const int p = DrukiLB->currentRow();
    const int b = doc ? templates::BaseLayoutCount(*doc) : 0;
    if (p < 0 || b == 0 || p < b)
        return;
    const QString name = templates::LayoutSetName(*doc, p);
    // No is the preselected button, and every answer other than Yes leaves the set in place.
    if (ui::showMessage(this, ui::Icon::Question, templates::DeleteSetQuestion(name), ui::Yes | ui::No, ui::No)
        != ui::Yes)
        return;
    // The shown page may belong to another set: its edits are kept before positions move.
    CommitDesignerEdits();
    const int first = p / b * b;
    templates::DeleteLayoutSet(*doc, p);
    // The same row is taken b times, since the following rows move up after each removal. takeItem
    // hands the item over to the caller, hence the delete.
    for (int j = 0; j < b && first < DrukiLB->count(); ++j)
        delete DrukiLB->takeItem(first);
    // After the deletion the remembered position could name another layout or none, so nothing
    // counts as shown until a row is opened again.
    FShownLayout = -1;
    FShownPage = -1;
    DrukiLB->setCurrentRow(0);
    DrukiLBClick();
}

// The current row decides what is written: a set layout exports its whole set, a base layout
// exports the template after a question.
void TUstawieniaFormularzyFORM::EksportujClick()
{
    CertificateDocument* doc = documentOf(*this);
    const int p = DrukiLB->currentRow();
    if (!doc || p < 0 || templates::BaseLayoutCount(*doc) == 0)
        return;
    // What the page shows is what is exported.
    CommitDesignerEdits();
    ui::FileDialogRequest request;
    request.directory = Folders().DocumentsFolder;
    request.confirmOverwrite = true;
    if (templates::IsSetPosition(*doc, p)) {
        request.caption = QStringLiteral("Eksport formularzy");
        request.filter = QStringLiteral("Pliki formularzy (*.formularz)");
        request.defaultSuffix = QStringLiteral("formularz");
        request.fileName = templates::ProposedSetFileName(*doc, p);
        const QString path = ui::fileDialogs().saveFile(this, request);
        // An empty path means that no file was chosen, and nothing is written.
        if (!path.isEmpty())
            templates::ExportLayoutSet(*doc, p, path);
        return;
    }
    if (ui::showMessage(this, ui::Icon::Question, templates::kTemplateExportQuestion, ui::Yes | ui::No, ui::No)
        != ui::Yes)
        return;
    request.caption = QStringLiteral("Eksport szablonu");
    request.filter = QStringLiteral("Plik szablonu (*.szablon)");
    request.defaultSuffix = QStringLiteral("szablon");
    const QString path = ui::fileDialogs().saveFile(this, request);
    if (!path.isEmpty())
        templates::ExportTemplate(*doc, path);
}

// Same pattern as DodajFormularzClick: the size of LAYOUTLIST before and after gives the rows to
// append, and the last one is opened.
void TUstawieniaFormularzyFORM::ImportujBClick()
{
    CertificateDocument* doc = documentOf(*this);
    if (!doc || templates::BaseLayoutCount(*doc) == 0)
        return;
    CommitDesignerEdits();
    ui::FileDialogRequest request;
    request.caption = QStringLiteral("Import formularzy");
    request.filter = QStringLiteral("Pliki formularzy (*.formularz)");
    request.defaultSuffix = QStringLiteral("formularz");
    request.confirmOverwrite = false;
    const QString path = ui::fileDialogs().openFile(this, request);
    if (path.isEmpty())
        return;
    const int first = doc->LayoutList().childElements().size();
    if (templates::ImportLayoutSet(*doc, path) != templates::ImportOutcome::Imported)
        return;
    const int count = doc->LayoutList().childElements().size();
    for (int p = first; p < count; ++p)
        DrukiLB->addItem(templates::LayoutListItemText(*doc, p));
    DrukiLB->setCurrentRow(DrukiLB->count() - 1);
    DrukiLBClick();
}

void TUstawieniaFormularzyFORM::ModyfikujObrazSBClick()
{
    CertificateDocument* doc = documentOf(*this);
    if (!doc || FShownLayout < 0 || FShownPage < 0)
        return;
    // Both positions are taken before the dialog opens, so reading the old background and writing
    // the new one concern the same layout and page.
    const int layout = FShownLayout;
    const int page = FShownPage;
    templates::Background values = templates::CurrentBackground(*doc, layout, page);
    const int result = ObrazFORM().EditBackground(values.path, values.width, values.height);
    // A result other than Set or Remove leaves the document as it was.
    if (result == TObrazFORM::Set)
        templates::SetBackground(*doc, layout, page, values);
    else if (result == TObrazFORM::Remove)
        templates::RemoveBackground(*doc, layout, page);
    DrukiLBClick();
}

void TUstawieniaFormularzyFORM::SpeedButton38Click()
{
    CertificateDocument* doc = documentOf(*this);
    if (!doc || DrukiLB->currentRow() < 0)
        return;
    CommitDesignerEdits();
    // -1 stands for no shown layout, which is how UpdateLayoutSetCommands and
    // ModyfikujObrazSBClick test it.
    FShownLayout = -1;
    int page = 0;
    // The page is the 0-based index of the checked button among the four in Str: Str[2] gives page
    // 2. With none checked it stays 0.
    for (int i = 0; i < 4; ++i)
        if (Str[i]->isChecked())
            page = i;
    if (!templates::AddFreeTextField(*doc, page))
        return;
    FillLayoutList();
}
