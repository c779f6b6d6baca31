/*
 * Carries text properties between the caller and a modal dialog shared by the whole program.
 * EditFieldProperties copies the caller's values, fills the controls from them while filling_ is
 * up, and runs the dialog. Meanwhile the edit handlers only raise known flags in values_, and the
 * preview follows the controls. OkBBClick checks the boxes whose flag is up and keeps the dialog
 * open on bad input. After acceptance the flags come from values_ and the values from the controls
 * themselves, with closedWith_ telling OK from deletion.
 */
#include "templates/QX_Wlasciwosci.h"

#include "core/QN_Uzytkowe.h"
#include "platform/measure/TextMeasurer.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/TabOrder.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace {

const QString kPreviewText = QStringLiteral("Aa Ąą Bb Cc Ćć Zz");
// ReadTypedNumber lets only finite numbers through, so as a fallback this can't be mistaken for
// anything typed.
constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

// Zero is a real value and is shown; only empty or unreadable text leaves the box empty.
QString displayNumber(const QString& stored)
{
    const double value = ReadTypedNumber(stored, NotANumber);
    return std::isnan(value) ? QString() : FloatToDisplayText(value);
}

// A known value gets a plain two-state box, so clicking can't bring the gray state back.
void setTristate(QCheckBox* box, bool known, bool checked)
{
    box->setTristate(!known);
    box->setCheckState(!known ? Qt::PartiallyChecked : checked ? Qt::Checked : Qt::Unchecked);
}

// A horizontal pair of arrows beside a box.
QWidget* arrows(QWidget* parent, QToolButton* (&pair)[2], const char* name)
{
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < 2; ++i) {
        pair[i] = new QToolButton(w);
        // The base name "UpDown3" gives "UpDown3Down" for index 0 and "UpDown3Up" for index 1.
        pair[i]->setObjectName(QLatin1String(name) + (i ? QStringLiteral("Up") : QStringLiteral("Down")));
        pair[i]->setArrowType(i ? Qt::RightArrow : Qt::LeftArrow);
        // Holding an arrow repeats its clicked signal and so its step; without focus of its own it
        // leaves the cursor in the box being edited.
        pair[i]->setAutoRepeat(true);
        pair[i]->setFocusPolicy(Qt::NoFocus);
        row->addWidget(pair[i]);
    }
    return w;
}

// Text that is no number counts as the fallback: an empty box stepped by 0.25 becomes 0.25. No
// limit is applied, so 0 stepped down goes negative.
QString stepped(const QString& text, double step, double fallback = 0)
{
    return FloatToDisplayText(ReadTypedNumber(text, fallback) + step);
}

} // namespace

// The conversion ignores the system's locale: "12,5" and "12.5" both give 12.5. A thousands
// separator makes the text no number, as "1,234.5" turns into "1.234.5". Qt also reads "inf" and
// "nan", which the finite check sends to the fallback.
double ReadTypedNumber(const QString& text, double fallback)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = t.toDouble(&ok);
    return ok && std::isfinite(value) ? value : fallback;
}

QStringList AvailableFontNames(const QStringList& templateFonts)
{
    // A family installed from more than one foundry is listed as "C059 [URW]": the page
    // and the template know only the family's name.
    QStringList names;
    for (const QString& family : QFontDatabase::families()) {
        const qsizetype foundry = family.endsWith(QLatin1Char(']')) ? family.lastIndexOf(QLatin1String(" [")) : -1;
        names << (foundry > 0 ? family.left(foundry) : family);
    }
    // A deliberately unknown name shows what the font system substitutes for a missing family; a
    // wanted name that resolves to the same family is then taken as missing.
    const QString fallback = measure::FontMeasurer::resolvedFamily(QStringLiteral("Certivo-No-Such-Font"));
    QStringList wanted = {QStringLiteral("Arial"), QStringLiteral("Times New Roman"), QStringLiteral("Courier New")};
    wanted += templateFonts;
    for (const QString& name : std::as_const(wanted)) {
        if (name.isEmpty() || names.contains(name, Qt::CaseInsensitive))
            continue;
        // Names the font system maps onto an installed family (the metric-compatible
        // Liberation fonts for the common Windows names) are as good as installed.
        const QString resolved = measure::FontMeasurer::resolvedFamily(name);
        // The Liberation test has to stand beside the comparison: where the general substitute is
        // itself a Liberation font, Arial would otherwise look missing.
        if (resolved.startsWith(QLatin1String("Liberation")) || resolved != fallback)
            names << name;
    }
    // Cutting off the foundry can leave the same family name twice.
    names.removeDuplicates();
    names.sort(Qt::CaseInsensitive);
    return names;
}

// The controls are made before the layouts, connections and tab order, all of which use their
// pointers.
TWlasciwosciFORM::TWlasciwosciFORM(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("WlasciwosciFORM"));
    setWindowTitle(QStringLiteral("Właściwości"));

    CzcionkiLB = new QListWidget(this);
    CzcionkiLB->setObjectName(QStringLiteral("CzcionkiLB"));
    CzcionkiLB->setMinimumWidth(220);
    RozmiarE = new QLineEdit(this);
    RozmiarE->setObjectName(QStringLiteral("RozmiarE"));
    BoldCB = new QCheckBox(QStringLiteral("pogrubienie"), this);
    BoldCB->setObjectName(QStringLiteral("BoldCB"));
    ItalicCB = new QCheckBox(QStringLiteral("kursywa"), this);
    ItalicCB->setObjectName(QStringLiteral("ItalicCB"));
    UnderlineCB = new QCheckBox(QStringLiteral("podkreślenie"), this);
    UnderlineCB->setObjectName(QStringLiteral("UnderlineCB"));
    PodgladGB = new QGroupBox(QStringLiteral("Podgląd"), this);
    PodgladL = new QLabel(kPreviewText, PodgladGB);
    PodgladL->setObjectName(QStringLiteral("PodgladL"));
    PodgladL->setMinimumHeight(60);
    (new QVBoxLayout(PodgladGB))->addWidget(PodgladL);
    IndentE = new QLineEdit(this);
    IndentE->setObjectName(QStringLiteral("IndentE"));
    LHE = new QLineEdit(this);
    LHE->setObjectName(QStringLiteral("LHE"));
    ZTE = new QLineEdit(this);
    ZTE->setObjectName(QStringLiteral("ZTE"));
    WspolnaCB = new QCheckBox(QStringLiteral("Wartość wspólna dla wszystkich"), this);
    WspolnaCB->setObjectName(QStringLiteral("WspolnaCB"));
    ui::makeOkCancel(this, OkBB, AnulujBB);
    UsunPoleB = new QPushButton(QStringLiteral("Usuń pole"), this);
    UsunPoleB->setObjectName(QStringLiteral("UsunPoleB"));
    UsunPoleB->setToolTip(QStringLiteral("Usuń pole"));

    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    auto* grid = new QGridLayout;
    grid->addWidget(label(QStringLiteral("&Rozmiar:"), RozmiarE), 0, 0);
    grid->addWidget(RozmiarE, 0, 1);
    grid->addWidget(arrows(this, UpDown3, "UpDown3"), 0, 2);
    grid->addWidget(label(QStringLiteral("&Zagęszczenie tekstu:"), ZTE), 1, 0);
    grid->addWidget(ZTE, 1, 1);
    grid->addWidget(arrows(this, UpDown4, "UpDown4"), 1, 2);
    grid->addWidget(label(QStringLiteral("&Wcięcie pierwszego wiersza [mm]:"), IndentE), 2, 0);
    grid->addWidget(IndentE, 2, 1);
    grid->addWidget(arrows(this, UpDown1, "UpDown1"), 2, 2);
    grid->addWidget(label(QStringLiteral("&Odległość między wierszami [mm]:"), LHE), 3, 0);
    grid->addWidget(LHE, 3, 1);
    grid->addWidget(arrows(this, UpDown2, "UpDown2"), 3, 2);

    auto* styles = new QVBoxLayout;
    styles->addWidget(new QLabel(QStringLiteral("Atrybuty:"), this));
    styles->addWidget(BoldCB);
    styles->addWidget(ItalicCB);
    styles->addWidget(UnderlineCB);

    auto* right = new QVBoxLayout;
    right->addLayout(grid);
    right->addLayout(styles);
    right->addWidget(PodgladGB);
    right->addWidget(WspolnaCB);
    right->addStretch(1);

    auto* left = new QVBoxLayout;
    left->addWidget(label(QStringLiteral("&Nazwa czcionki:"), CzcionkiLB));
    left->addWidget(CzcionkiLB, 1);

    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(UsunPoleB);
    buttons->addStretch(1);
    buttons->addWidget(OkBB);
    buttons->addWidget(AnulujBB);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    // Follows the selection, not the current row, because only a selected entry counts as a chosen
    // font.
    connect(CzcionkiLB, &QListWidget::itemSelectionChanged, this, [this] { CzcionkiLBClick(); });
    // textEdited comes from typing only, not from setText, so filling the boxes raises no flag;
    // the arrow handlers, which use setText, call the change handlers themselves.
    connect(RozmiarE, &QLineEdit::textEdited, this, [this] { RozmiarEChange(true); });
    connect(IndentE, &QLineEdit::textEdited, this, [this] { IndentEChange(true); });
    connect(LHE, &QLineEdit::textEdited, this, [this] { LHEChange(true); });
    // Condensation has no flag of its own: it is handed back as part of the size text.
    connect(ZTE, &QLineEdit::textEdited, this, [this] { UpdateFontPreview(); });
    for (QCheckBox* box : {BoldCB, ItalicCB, UnderlineCB})
        connect(box, &QCheckBox::clicked, this, [this, box] { StyleBoxClick(box); });
    for (int i = 0; i < 2; ++i) {
        // Index 0 is the left arrow, hence -1; this must match the order in which arrows() fills
        // the pair.
        const int direction = i ? 1 : -1;
        connect(UpDown1[i], &QToolButton::clicked, this, [this, direction] { UpDown1Click(direction); });
        connect(UpDown2[i], &QToolButton::clicked, this, [this, direction] { UpDown2Click(direction); });
        connect(UpDown3[i], &QToolButton::clicked, this, [this, direction] { UpDown3Click(direction); });
        connect(UpDown4[i], &QToolButton::clicked, this, [this, direction] { UpDown4Click(direction); });
    }
    connect(OkBB, &QPushButton::clicked, this, [this] { OkBBClick(1); });
    // Deleting the field needs none of the other boxes: what they hold is not checked.
    connect(UsunPoleB, &QPushButton::clicked, this, [this] {
        closedWith_ = 3;
        accept();
    });
    connect(AnulujBB, &QPushButton::clicked, this, &QDialog::reject);

    ui::setTabOrder({CzcionkiLB, RozmiarE, ZTE, IndentE, LHE, BoldCB, ItalicCB, UnderlineCB, WspolnaCB, UsunPoleB, OkBB,
                     AnulujBB});
    // Gives the list its first content; a later call can add the names used by templates.
    FillFontList();
}

// Refilling drops the selection, so it belongs before EditFieldProperties, which looks up the
// field's font among the entries present.
void TWlasciwosciFORM::FillFontList(const QStringList& templateFonts)
{
    // Rebuilding the list must not pass for a choice made by the user.
    const QSignalBlocker quiet(CzcionkiLB);
    CzcionkiLB->clear();
    CzcionkiLB->addItems(AvailableFontNames(templateFonts));
}

// The font chosen is the selected entry: the list's current row alone (which the list
// moves by itself when it takes the focus) chooses nothing.
static QListWidgetItem* chosenFont(QListWidget* list)
{
    const QList<QListWidgetItem*> items = list->selectedItems();
    return items.isEmpty() ? nullptr : items.first();
}

void TWlasciwosciFORM::CzcionkiLBClick()
{
    // The list also signals selections made by code, so filling_ keeps the entry chosen on opening
    // from raising the flag. A cleared selection doesn't raise it either.
    if (!filling_ && chosenFont(CzcionkiLB))
        values_.knownFont = true;
    UpdateFontPreview();
}

void TWlasciwosciFORM::RozmiarEChange(bool user)
{
    // The flag only ever goes up here. Typing "1" raises it, and erasing the text again leaves it
    // up, so OkBBClick then refuses the empty size.
    if (user && !filling_ && ReadTypedNumber(RozmiarE->text(), 0) > 0)
        values_.knownSize = true;
    UpdateFontPreview();
}

void TWlasciwosciFORM::StyleBoxClick(QCheckBox* box)
{
    if (filling_)
        return;
    // Once the user has chosen, the box has two states again.
    box->setTristate(false);
    // Switching off the third state doesn't change the state the box is in. A gray left here would
    // hide the preview and be handed back as unchecked although its flag is up.
    if (box->checkState() == Qt::PartiallyChecked)
        box->setCheckState(Qt::Checked);
    if (box == BoldCB)
        values_.knownBold = true;
    else if (box == ItalicCB)
        values_.knownItalic = true;
    else
        values_.knownUnderline = true;
    UpdateFontPreview();
}

void TWlasciwosciFORM::IndentEChange(bool user)
{
    // The comparison is strict so that the fallback of -1, for empty or unreadable text, leaves
    // the flag alone, while an indent of 0 raises it.
    if (user && !filling_ && ReadTypedNumber(IndentE->text(), -1) > -1)
        values_.knownIndent = true;
}

void TWlasciwosciFORM::LHEChange(bool user)
{
    // Unlike the indent, a zero does not raise the flag.
    if (user && !filling_ && ReadTypedNumber(LHE->text(), 0) > 0)
        values_.knownLineHeight = true;
}

void TWlasciwosciFORM::UpDown1Click(int direction)
{
    IndentE->setText(stepped(IndentE->text(), 0.25 * direction));
    IndentEChange(true);
}

void TWlasciwosciFORM::UpDown2Click(int direction)
{
    LHE->setText(stepped(LHE->text(), 0.05 * direction));
    LHEChange(true);
}

void TWlasciwosciFORM::UpDown3Click(int direction)
{
    // An empty box counts as 0: the left arrow then does nothing and the right one gives 0.5.
    // Stepping down stops at 3 or below, so 3.5 goes to 3 and stays there.
    const double size = ReadTypedNumber(RozmiarE->text(), 0);
    if (direction < 0 && size <= 3)
        return;
    QString text = QString::number(size + 0.5 * direction);
    // QString::number writes a point; the box shows the locale's separator, and ReadTypedNumber
    // takes a comma or a point back.
    text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    RozmiarE->setText(text);
    RozmiarEChange(true);
}

void TWlasciwosciFORM::UpDown4Click(int direction)
{
    // Keeps to whole numbers, since only a whole condensation is taken over on OK.
    ZTE->setText(QString::number(qRound(ReadTypedNumber(ZTE->text(), 0)) + direction));
    UpdateFontPreview();
}

// The sample is shown only when font, size and all three styles are definite; with mixed values
// across the fields it is hidden, as no single look would be true.
void TWlasciwosciFORM::UpdateFontPreview()
{
    const double size = ReadTypedNumber(RozmiarE->text(), 0);
    const bool grayed = BoldCB->checkState() == Qt::PartiallyChecked
        || ItalicCB->checkState() == Qt::PartiallyChecked || UnderlineCB->checkState() == Qt::PartiallyChecked;
    QListWidgetItem* item = chosenFont(CzcionkiLB);
    if (!item || size <= 0 || grayed) {
        PodgladL->hide();
        return;
    }
    QFont font(item->text());
    // QFont takes whole points above zero. Halves round to the even number, so 12.5 shows as 12
    // and 13.5 as 14, and 0.4 is lifted to 1.
    font.setPointSize(qMax(1, int(std::nearbyint(size))));
    font.setBold(BoldCB->isChecked());
    font.setItalic(ItalicCB->isChecked());
    font.setUnderline(UnderlineCB->isChecked());
    PodgladL->setFont(font);
    PodgladL->show();
}

// Checks only properties whose flag is up, since the others are not applied. The first failure
// shows its message, moves the focus to the control and leaves the dialog open.
void TWlasciwosciFORM::OkBBClick(int result)
{
    const auto refuse = [this](const QString& text, QWidget* focus) {
        ui::showMessage(this, ui::Icon::Error, text);
        focus->setFocus();
    };
    // Can happen without any action of the user: the fields share a font that the list doesn't
    // contain, so nothing was selected on opening.
    if (values_.knownFont && !chosenFont(CzcionkiLB))
        return refuse(kNoFontChosen, CzcionkiLB);
    // A size of zero or below would print nothing or fail in the page: refused as well.
    if (values_.knownSize && ReadTypedNumber(RozmiarE->text(), 0) <= 0)
        return refuse(kSizeNotANumber, RozmiarE);
    const QString indent = IndentE->text().trimmed();
    // An empty box means no indent and passes, as does a negative number.
    if (values_.knownIndent && !indent.isEmpty() && std::isnan(ReadTypedNumber(indent, NotANumber)))
        return refuse(kIndentNotANumber, IndentE);
    const QString lh = LHE->text().trimmed();
    // The fallback of -1 joins both refusals, unreadable text and negative numbers, in one
    // comparison; 0 passes.
    if (values_.knownLineHeight && !lh.isEmpty() && ReadTypedNumber(lh, -1) < 0)
        return refuse(kLineHeightNotANumber, LHE);
    // Must be set before the dialog closes, because EditFieldProperties reads it as soon as the
    // modal run returns.
    closedWith_ = result;
    accept();
}

// The caller's values and perPupil change only on the way that returns 1. The flags are then the
// caller's guide to what may be applied.
int TWlasciwosciFORM::EditFieldProperties(FieldProperties& values, bool showCommon, bool& perPupil, bool showDelete)
{
    filling_ = true;
    values_ = values;
    // The same dialog object serves every opening, so the code of the previous one must be
    // cleared.
    closedWith_ = 0;
    WspolnaCB->setVisible(showCommon);
    // The box says the opposite of perPupil. It is set even when hidden, so perPupil then comes
    // back unchanged.
    WspolnaCB->setChecked(!perPupil);
    UsunPoleB->setVisible(showDelete);

    CzcionkiLB->clearSelection();
    // This match ignores case, so a stored "arial" finds "Arial".
    const QList<QListWidgetItem*> found =
        values.knownFont ? CzcionkiLB->findItems(values.font, Qt::MatchFixedString) : QList<QListWidgetItem*>();
    if (!found.isEmpty()) {
        CzcionkiLB->setCurrentItem(found.first());
        CzcionkiLB->scrollToItem(found.first());
    } else if (CzcionkiLB->count() > 0) {
        // A current row without a selection, so taking the focus chooses nothing.
        CzcionkiLB->selectionModel()->setCurrentIndex(CzcionkiLB->model()->index(0, 0), QItemSelectionModel::NoUpdate);
        CzcionkiLB->scrollToTop();
    }
    // "12|3" splits into size 12 and condensation 3; "12" leaves the condensation empty.
    const QString size = values.size.section(QLatin1Char('|'), 0, 0);
    const QString condensation = values.size.contains(QLatin1Char('|')) ? values.size.section(QLatin1Char('|'), 1) : QString();
    RozmiarE->setText(values.knownSize ? QString(size).replace(QLatin1Char('.'), QLocale().decimalPoint()) : QString());
    ZTE->setText(values.knownSize ? condensation : QString());
    setTristate(BoldCB, values.knownBold, values.bold);
    setTristate(ItalicCB, values.knownItalic, values.italic);
    setTristate(UnderlineCB, values.knownUnderline, values.underline);
    IndentE->setText(values.knownIndent ? displayNumber(values.indent) : QString());
    LHE->setText(values.knownLineHeight ? displayNumber(values.lineHeight) : QString());
    // Lowered only after the last control is filled; the single preview update that follows sees
    // the complete set.
    filling_ = false;
    UpdateFontPreview();
    CzcionkiLB->setFocus();

    // An acceptance that left no code counts as a cancel.
    if (ui::runModal(*this) != QDialog::Accepted || closedWith_ == 0)
        return 0;
    // Returns before anything is copied, so a deletion carries no edits with it.
    if (closedWith_ == 3)
        return -1;

    values.knownFont = values_.knownFont;
    values.knownSize = values_.knownSize;
    values.knownBold = values_.knownBold;
    values.knownItalic = values_.knownItalic;
    values.knownUnderline = values_.knownUnderline;
    values.knownIndent = values_.knownIndent;
    values.knownLineHeight = values_.knownLineHeight;
    perPupil = !WspolnaCB->isChecked();
    // With nothing selected the old name stays; its flag is down in that case, as OkBBClick
    // refuses a raised flag without a font.
    if (const QListWidgetItem* item = chosenFont(CzcionkiLB))
        values.font = item->text();
    values.size = RozmiarE->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    bool whole = false;
    const int n = ZTE->text().trimmed().toInt(&whole);
    // Only whole numbers from -19 to 19 except 0 are attached: size "12" with "3" gives "12|3",
    // while "0", "25" or "2,5" leaves plain "12".
    if (whole && n != 0 && std::abs(n) < 20)
        values.size += QLatin1Char('|') + QString::number(n);
    // Written whatever the flags say: a box left empty because the fields differ gives empty text
    // here, so the caller must look at the flag first.
    values.indent = IndentE->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    values.lineHeight = LHE->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    // A box still gray gives false, and its flag is then down.
    values.bold = BoldCB->checkState() == Qt::Checked;
    values.italic = ItalicCB->checkState() == Qt::Checked;
    values.underline = UnderlineCB->checkState() == Qt::Checked;
    return 1;
}

// Made on the first call, so a QApplication must exist by then. The QPointer turns null if the
// dialog is ever deleted, and the next call makes a new one.
TWlasciwosciFORM& WlasciwosciFORM()
{
    static QPointer<TWlasciwosciFORM> instance;
    if (!instance)
        instance = new TWlasciwosciFORM; // lives until the program ends
    return *instance;
}
