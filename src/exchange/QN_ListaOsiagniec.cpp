/*
 * Turns the free text of a pupil's certificate into a list of achievements, each with a kind, a
 * description and a date. EditAchievements lends the dialog pointers to the caller's three
 * parallel lists for one modal run, and the add, modify and delete handlers change those lists
 * together with the visible rows. Row i of the list widget therefore stands for element i of each
 * list, and any new handler must keep that match. Edits reach the caller's lists before the dialog
 * is confirmed, so a caller that wants to discard them on cancel has to pass copies.
 */
#include "exchange/QN_ListaOsiagniec.h"

#include "exchange/QN_Osiagniecie.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// The line is for display only: the handlers read the parts from the three lists and never from
// this text. Kind "A", description "B" and date "2010-05-07" give "A: B (2010-05-07)".
QString AchievementLine(const QString& kind, const QString& description, const QString& date)
{
    return kind + QStringLiteral(": ") + description + QStringLiteral(" (") + date + QLatin1Char(')');
}

TListaOsiagniecFORM::TListaOsiagniecFORM(QWidget* parent)
    : ConfirmCancelDialog(parent)
{
    setObjectName(QStringLiteral("ListaOsiagniecFORM"));
    setWindowTitle(QStringLiteral("Osiągnięcia"));
    OsobaE = new QLineEdit(this);
    OsobaE->setObjectName(QStringLiteral("OsobaE"));
    OsobaE->setReadOnly(true);
    // Together with the read-only state and the button colour this makes the name read as a label:
    // neither Tab nor a click stops here.
    OsobaE->setFocusPolicy(Qt::NoFocus);
    OsobaE->setStyleSheet(QStringLiteral("background: palette(button);"));
    OsiagnieciaM = new QPlainTextEdit(this);
    OsiagnieciaM->setObjectName(QStringLiteral("OsiagnieciaM"));
    OsiagnieciaM->setReadOnly(true);
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("Skopiuj do SOU"));
    SpeedButton2->setAutoRaise(true);
    // Flat, but with an arrow down to the list so it reads as a button.
    SpeedButton2->setArrowType(Qt::DownArrow);
    SpeedButton2->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    OsiagnieciaLB = new QListWidget(this);
    OsiagnieciaLB->setObjectName(QStringLiteral("OsiagnieciaLB"));
    // Without this policy the list would not emit customContextMenuRequested, and the menu below
    // would never open.
    OsiagnieciaLB->setContextMenuPolicy(Qt::CustomContextMenu);
    // An achievement is read whole: a line wider than the list goes on over more rows,
    // and the shading tells where the next achievement begins.
    OsiagnieciaLB->setWordWrap(true);
    OsiagnieciaLB->setAlternatingRowColors(true);
    // Wrapped rows change height with the width of the list, so they are laid out again when the
    // dialog is resized.
    OsiagnieciaLB->setResizeMode(QListView::Adjust);
    OsiagnieciaLB->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    OsiagnieciaPM = new QMenu(this);
    ModyfikujMI = OsiagnieciaPM->addAction(QStringLiteral("Modyfikuj"));
    UsunMI = OsiagnieciaPM->addAction(QStringLiteral("Usuń"));
    // The default entry is drawn in bold, matching the double click, which is connected to the
    // same handler below.
    OsiagnieciaPM->setDefaultAction(ModyfikujMI);
    OkBB = new QPushButton(QStringLiteral("Dalej"), this);
    OkBB->setObjectName(QStringLiteral("OkBB"));
    OkBB->setToolTip(QStringLiteral("Dalej"));
    AnulujBB = new QPushButton(QStringLiteral("Anuluj"), this);
    AnulujBB->setObjectName(QStringLiteral("AnulujBB"));
    AnulujBB->setToolTip(QStringLiteral("Anuluj"));

    auto* person = new QHBoxLayout;
    person->addWidget(new QLabel(QStringLiteral("Osoba:"), this));
    person->addWidget(OsobaE, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkBB);
    buttons->addWidget(AnulujBB);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(person);
    layout->addWidget(new QLabel(QStringLiteral("Na świadectwie:"), this));
    layout->addWidget(OsiagnieciaM);
    layout->addWidget(SpeedButton2, 0, Qt::AlignLeft);
    layout->addWidget(new QLabel(QStringLiteral("W pliku SOU:"), this));
    layout->addWidget(OsiagnieciaLB);
    layout->addLayout(buttons);
    resize(560, 460);

    connect(SpeedButton2, &QToolButton::clicked, this, &TListaOsiagniecFORM::PlusSBClick);
    connect(ModyfikujMI, &QAction::triggered, this, &TListaOsiagniecFORM::ModyfikujMIClick);
    connect(UsunMI, &QAction::triggered, this, &TListaOsiagniecFORM::UsunMIClick);
    connect(OsiagnieciaLB, &QListWidget::itemDoubleClicked, this, &TListaOsiagniecFORM::ModyfikujMIClick);
    connect(OsiagnieciaLB, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The test is on the current row, not on the place clicked, because both handlers act on
        // the current row too.
        const bool selected = OsiagnieciaLB->currentRow() >= 0;
        ModyfikujMI->setEnabled(selected);
        UsunMI->setEnabled(selected);
        // A scroll area reports the position in the coordinates of its viewport, so the viewport
        // has to map it to the screen.
        OsiagnieciaPM->popup(OsiagnieciaLB->viewport()->mapToGlobal(at));
    });
    connect(OkBB, &QPushButton::clicked, this, &TListaOsiagniecFORM::OkBBClick);
    connect(AnulujBB, &QPushButton::clicked, this, &TListaOsiagniecFORM::reject);
}

// Adds the visible row only; the caller keeps the three lists in step. Constructing the item with
// the list widget as parent also appends it and gives the widget ownership.
void TListaOsiagniecFORM::addLine(const QString& line)
{
    // A line wider than the list shows whole in its hint.
    auto* item = new QListWidgetItem(line, OsiagnieciaLB);
    item->setToolTip(line);
}

// Uses the text selected in the certificate box as the description of a new achievement. It writes
// through the borrowed list pointers, so it may run only while EditAchievements is running.
void TListaOsiagniecFORM::PlusSBClick()
{
    // Qt separates the paragraphs of a selection with U+2029 instead of a line feed, so two
    // selected lines "a" and "b" would otherwise reach the record joined by that character. After
    // trimming, a selection of blank lines counts as none.
    const QString selection = OsiagnieciaM->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')).trimmed();
    if (selection.isEmpty()) {
        ui::showMessage(this, ui::Icon::Error, QStringLiteral("Nie zaznaczono żadnego fragmentu osiągnięć ze świadectwa!"));
        return;
    }
    // The kind starts empty and the date starts as the default passed in for this pupil.
    QString kind, description = selection, date = defaultDate_;
    if (!EditAchievement(kind, description, date))
        return;
    // Lists and row are extended only after the editor was confirmed, all at the end, so the
    // indexes stay equal.
    kinds_->append(kind);
    dates_->append(date);
    descriptions_->append(description);
    addLine(AchievementLine(kind, description, date));
}

void TListaOsiagniecFORM::ModyfikujMIClick()
{
    const int i = OsiagnieciaLB->currentRow();
    if (i < 0 || i >= kinds_->size())
        return;
    // The editor works on copies; when it is cancelled the stored values and the row stay as they
    // were.
    QString kind = kinds_->at(i), description = descriptions_->at(i), date = dates_->at(i);
    if (!EditAchievement(kind, description, date))
        return;
    (*kinds_)[i] = kind;
    (*dates_)[i] = date;
    (*descriptions_)[i] = description;
    OsiagnieciaLB->item(i)->setText(AchievementLine(kind, description, date));
    // The hint repeats the whole line, so it has to follow every change of the text.
    OsiagnieciaLB->item(i)->setToolTip(OsiagnieciaLB->item(i)->text());
}

void TListaOsiagniecFORM::UsunMIClick()
{
    const int i = OsiagnieciaLB->currentRow();
    // With no current row the index is -1. The bound is checked against the kinds alone, which
    // relies on the three lists having equal length.
    if (i < 0 || i >= kinds_->size())
        return;
    kinds_->removeAt(i);
    dates_->removeAt(i);
    descriptions_->removeAt(i);
    // takeItem hands ownership back to the caller, so the item must be deleted here.
    delete OsiagnieciaLB->takeItem(i);
}

void TListaOsiagniecFORM::OkBBClick()
{
    // An empty list is a valid result, but it needs an explicit yes; with any other answer the
    // dialog stays open.
    if (OsiagnieciaLB->count() == 0
        && ui::showMessage(this, ui::Icon::Question,
                           QStringLiteral("Żadne osiągnięcie nie zostanie przeniesione do pliku SOU.\r\nCzy kontynuować?"),
                           ui::Yes | ui::No, ui::No) != ui::Yes)
        return;
    accept();
}

bool TListaOsiagniecFORM::EditAchievements(const QString& person, const QString& text, const QString& defaultDate,
                                           QStringList& kinds, QStringList& dates, QStringList& descriptions)
{
    // The dialog is reused between calls, so the rows of the previous pupil go first.
    OsiagnieciaLB->clear();
    OsobaE->setText(person);
    OsiagnieciaM->setPlainText(text);
    // With everything selected, the copy button can take the whole text at once without a
    // selection by hand.
    OsiagnieciaM->selectAll();
    // Set before the modal run, because the handlers use these pointers without a null check.
    kinds_ = &kinds;
    dates_ = &dates;
    descriptions_ = &descriptions;
    // Stops at the shortest list, so that at() stays within range in all three.
    for (int i = 0; i < kinds.size() && i < dates.size() && i < descriptions.size(); ++i)
        addLine(AchievementLine(kinds.at(i), descriptions.at(i), dates.at(i)));
    defaultDate_ = defaultDate;
    const bool confirmed = ui::runModal(*this) == QDialog::Accepted;
    // The lists belong to the caller and may be gone after the return, so no pointer to them is
    // kept.
    kinds_ = dates_ = descriptions_ = nullptr;
    return confirmed;
}

TListaOsiagniecFORM& ListaOsiagniecFORM()
{
    // The guarded pointer turns null if the dialog is destroyed elsewhere, and the next call then
    // builds a new one.
    static QPointer<TListaOsiagniecFORM> instance;
    if (!instance)
        instance = new TListaOsiagniecFORM;
    return *instance;
}

bool EditAchievements(const QString& person, const QString& text, const QString& defaultDate, QStringList& kinds,
                      QStringList& dates, QStringList& descriptions)
{
    return ListaOsiagniecFORM().EditAchievements(person, text, defaultDate, kinds, dates, descriptions);
}
