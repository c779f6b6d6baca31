/*
 * Builds the print dialog, keeps its controls consistent with each other and turns them into the
 * `PrintSettings` that the print job reads. An opening runs in a fixed order: `FillFrom` loads the
 * document's layouts and page count, the dialog runs modally, and `Settings` reads the controls
 * once it has closed. In between, the signal handlers carry one choice over to the next: the
 * layout decides the pupil list, the paper decides the page limits. Rows in both lists stand for
 * positions that the print job counts in the same way, so neither list may be sorted or filtered
 * here.
 */
#include "printing/QN_Drukowanie.h"

#include "certificate/CertificateDocument.h"
#include "certificate/CertificateHooks.h"
#include "certificate/QN_Crtv.h"
#include "core/QN_Uzytkowe.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/TabOrder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

namespace {

// Turns null by itself if the dialog is destroyed, so that `DrukowanieFORM` makes a new one
// instead of returning a dead object.
QPointer<TDrukowanieFORM> g_form;

// A correction in whole millimetres that also takes a decimal number as Polish users
// type it ("1,5", or "1.5"): it is rounded to the nearest millimetre, half away from
// zero. A plain spin box would read the comma as a thousands separator (15 mm).
class MillimetreBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    // Judges the text by the value it would round to, not by the number typed: with a limit of 50,
    // "50,4" is accepted as 50, while "50,5" would become 51 and is refused.
    QValidator::State validate(QString& input, int&) const override
    {
        const QString t = number(input);
        // An optional sign, digits and at most one separator, every part of it optional, so that a
        // number can be typed character by character; "1,5,2" does not match.
        static const QRegularExpression partial(QStringLiteral(R"(^[+-]?\d*([.,]\d*)?$)"));
        if (!partial.match(t).hasMatch())
            return QValidator::Invalid;
        const std::optional<int> value = rounded(t);
        if (!value)
            return QValidator::Intermediate; // "", "-", ",": being typed
        if (*value < minimum() || *value > maximum())
            return QValidator::Invalid;
        return QValidator::Acceptable;
    }

    // Text that holds no number yet, such as a lone "-", leaves the box at the value it already
    // has.
    int valueFromText(const QString& text) const override
    {
        return rounded(number(text)).value_or(value());
    }

private:
    // The spin box passes its whole text, suffix included: "5 mm" gives "5". The trim drops the
    // spaces left around the number.
    QString number(const QString& text) const
    {
        QString t = text;
        if (!suffix().isEmpty() && t.endsWith(suffix()))
            t.chop(suffix().size());
        return t.trimmed();
    }

    static std::optional<int> rounded(QString t)
    {
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (!ok || !std::isfinite(v) || std::fabs(v) > 1e6)
            return std::nullopt;
        return int(std::lround(v));
    }
};

QSpinBox* correction(QWidget* parent, const char* name)
{
    auto* box = new MillimetreBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(-50, 50);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

} // namespace

// Made on first use and without a parent, then kept, which is how the user's choices last from one
// print to the next.
TDrukowanieFORM& DrukowanieFORM()
{
    if (!g_form)
        g_form = new TDrukowanieFORM;
    return *g_form;
}

// The controls get their starting states before any signal is connected, so no handler runs on a
// half-built dialog; the handlers are called once at the end instead.
TDrukowanieFORM::TDrukowanieFORM(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DrukowanieFORM"));
    setWindowTitle(QStringLiteral("Drukowanie świadectw"));

    DrukiLB = new QListWidget(this);
    DrukiLB->setObjectName(QStringLiteral("DrukiLB"));
    UczniowieLB = new QListWidget(this);
    UczniowieLB->setObjectName(QStringLiteral("UczniowieLB"));
    UczniowieLB->setSelectionMode(QAbstractItemView::MultiSelection);

    // Radio buttons exclude each other among those with the same parent: the two group boxes keep
    // the paper and the order as independent pairs.
    auto* paper = new QGroupBox(QStringLiteral("Papier"), this);
    A4RB = new QRadioButton(QStringLiteral("A4"), paper);
    A4RB->setObjectName(QStringLiteral("A4RB"));
    A3RB = new QRadioButton(QStringLiteral("A3"), paper);
    A3RB->setObjectName(QStringLiteral("A3RB"));
    A4RB->setChecked(true);
    FormatI = new QLabel(paper);
    FormatI->setObjectName(QStringLiteral("FormatI"));
    auto* paperRow = new QGridLayout(paper);
    paperRow->addWidget(A4RB, 0, 0);
    paperRow->addWidget(A3RB, 1, 0);
    paperRow->addWidget(FormatI, 0, 1, 2, 1);

    auto* order = new QGroupBox(QStringLiteral("Kolejność"), this);
    StronRB = new QRadioButton(QStringLiteral("stron"), order);
    StronRB->setObjectName(QStringLiteral("StronRB"));
    CrtvectwRB = new QRadioButton(QStringLiteral("świadectw"), order);
    CrtvectwRB->setObjectName(QStringLiteral("CrtvectwRB"));
    StronRB->setChecked(true);
    SortowanieI = new QLabel(order);
    SortowanieI->setObjectName(QStringLiteral("SortowanieI"));
    auto* orderRow = new QGridLayout(order);
    orderRow->addWidget(StronRB, 0, 0);
    orderRow->addWidget(CrtvectwRB, 1, 0);
    orderRow->addWidget(SortowanieI, 0, 1, 2, 1);

    auto* range = new QGroupBox(QStringLiteral("Strony:"), this);
    StrOdSE = new QSpinBox(range);
    StrOdSE->setObjectName(QStringLiteral("StrOdSE"));
    StrDoSE = new QSpinBox(range);
    StrDoSE->setObjectName(QStringLiteral("StrDoSE"));
    // Only page 1 can be chosen until `A4RBClick` sets the limits from the document's page count.
    for (QSpinBox* b : {StrOdSE, StrDoSE}) {
        b->setRange(1, 1);
        b->setValue(1);
    }
    auto* rangeRow = new QHBoxLayout(range);
    rangeRow->addWidget(new QLabel(QStringLiteral("od"), range));
    rangeRow->addWidget(StrOdSE);
    rangeRow->addWidget(new QLabel(QStringLiteral("do"), range));
    rangeRow->addWidget(StrDoSE);

    auto* corrections = new QGroupBox(QStringLiteral("Przesunięcie wydruku"), this);
    MLSE = correction(corrections, "MLSE");
    MTSE = correction(corrections, "MTSE");
    MMSE = correction(corrections, "MMSE");
    MML = new QLabel(QStringLiteral("pomiędzy:"), corrections);
    MML->setObjectName(QStringLiteral("MML"));
    auto* grid = new QGridLayout(corrections);
    grid->addWidget(new QLabel(QStringLiteral("w prawo:"), corrections), 0, 0);
    grid->addWidget(MLSE, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("w dół:"), corrections), 1, 0);
    grid->addWidget(MTSE, 1, 1);
    grid->addWidget(MML, 2, 0);
    grid->addWidget(MMSE, 2, 1);

    DuplikatyCB = new QCheckBox(QStringLiteral("Oznacz jako duplikaty"), this);
    DuplikatyCB->setObjectName(QStringLiteral("DuplikatyCB"));

    OkBB = new QPushButton(QStringLiteral("Drukuj"), this);
    OkBB->setObjectName(QStringLiteral("OkBB"));
    OkBB->setToolTip(QStringLiteral("Drukuj"));
    OkBB->setDefault(true);
    AnulujBB = new QPushButton(QStringLiteral("Anuluj"), this);
    AnulujBB->setObjectName(QStringLiteral("AnulujBB"));
    AnulujBB->setToolTip(QStringLiteral("Anuluj"));
    PodpowiedzBB = new QPushButton(QStringLiteral("Pomoc"), this);
    PodpowiedzBB->setObjectName(QStringLiteral("PodpowiedzBB"));
    PodpowiedzBB->setToolTip(QStringLiteral("Podpowiedz"));
    // A button with auto-default takes over Enter while it has the focus. With it off on these
    // two, Enter stays with "Drukuj".
    PodpowiedzBB->setAutoDefault(false);
    AnulujBB->setAutoDefault(false);

    auto* lists = new QVBoxLayout;
    lists->addWidget(new QLabel(QStringLiteral("Druk:"), this));
    lists->addWidget(DrukiLB, 1);
    lists->addWidget(new QLabel(QStringLiteral("Uczniowie:"), this));
    lists->addWidget(UczniowieLB, 2);
    auto* options = new QVBoxLayout;
    options->addWidget(paper);
    options->addWidget(order);
    options->addWidget(range);
    options->addWidget(corrections);
    options->addWidget(DuplikatyCB);
    options->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(PodpowiedzBB);
    buttons->addStretch(1);
    buttons->addWidget(OkBB);
    buttons->addWidget(AnulujBB);
    auto* top = new QHBoxLayout;
    top->addLayout(lists, 1);
    top->addLayout(options);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addLayout(buttons);

    // One button of each pair is enough: choosing the other one unchecks it, which also emits
    // `toggled`. Connecting both would run the handler twice for a change.
    connect(A4RB, &QRadioButton::toggled, this, [this] { A4RBClick(); });
    connect(StronRB, &QRadioButton::toggled, this, [this] { StronyPosortowaneCBClick(); });
    connect(DrukiLB, &QListWidget::currentRowChanged, this, [this] { FillPrintPupilList(); });
    connect(StrOdSE, &QSpinBox::valueChanged, this, [this] { StrDoSEChange(); });
    connect(StrDoSE, &QSpinBox::valueChanged, this, [this] { StrDoSEChange(); });
    // Closes with the dialog's own code, not with `accept`. Escape gives neither of the two codes,
    // and `ShowPrintDialog` counts it as a cancel.
    connect(OkBB, &QPushButton::clicked, this, [this] { done(ResultPrint); });
    connect(AnulujBB, &QPushButton::clicked, this, [this] { done(ResultCancel); });
    connect(PodpowiedzBB, &QPushButton::clicked, this, [this] { PodpowiedzBBClick(); });
    // The help button stands left of the other two: Tab reaches it first.
    ui::setTabOrder({DuplikatyCB, PodpowiedzBB, OkBB, AnulujBB});
    A4RBClick();
    StronyPosortowaneCBClick();
    resize(640, 480);
}

void TDrukowanieFORM::FillFrom(const CertificateDocument& document)
{
    // Only the address is kept, and each later change of layout reads through it: the document
    // must live until the next filling or the last such change.
    document_ = &document;
    pages_ = document.PageCount();
    // Up to two pages fit the two sides of one A4 sheet; from the third page on, the booklet's
    // inner side has something to show.
    const bool a3Possible = pages_ > 2;

    DuplikatyCB->setVisible(document.HasFieldType(60));
    DuplikatyCB->setChecked(false);

    A3RB->setEnabled(a3Possible);
    if (!a3Possible)
        A4RB->setChecked(true);
    // Called even if the paper did not change, since the page count may have: `toggled` comes only
    // when a button changes its state.
    A4RBClick();

    // Clearing the list changes its current row, which would refill the pupils from a list that is
    // only half built.
    DrukiLB->blockSignals(true);
    DrukiLB->clear();
    const xml::XmlNode list = document.LayoutList();
    const int layouts = document.LayoutCount();
    // Every entry gets a row, even one without a readable id, so that the row number remains the
    // layout's position in LAYOUTLIST.
    for (int i = 0; i < layouts; ++i) {
        const xml::XmlNode layl = list.child(i);
        const int id = StrToIntDefault(layl.attribute(QStringLiteral("id")), 0);
        QString text;
        if (CertificateDocument::IsBaseLayoutId(id)) {
            text = QStringLiteral("Kompletne, ") + layl.text();
        } else {
            // A layout that is not a base one is shown with the name of its base after its own.
            // The first entry with the base's id gives the name; an entry without a readable id
            // counts as -1 here, so it is not taken for id 0.
            QString base;
            for (int j = 0; j < layouts; ++j)
                if (StrToIntDefault(list.child(j).attribute(QStringLiteral("id")), -1) == CertificateDocument::BaseLayoutOfId(id)) {
                    base = list.child(j).text();
                    break;
                }
            text = layl.text() + QStringLiteral(", ") + base;
        }
        DrukiLB->addItem(text);
    }
    DrukiLB->blockSignals(false);
    if (layouts > 0)
        DrukiLB->setCurrentRow(0);
    // Fills the pupils even when setting the row brought no signal.
    FillPrintPupilList();
}

int TDrukowanieFORM::ShowPrintDialog(TCrtvFORM& window)
{
    FillFrom(window.Document());
    OkBB->setFocus();
    // Clears the result of the previous opening: a "Drukuj" left from then would pass the test of
    // `result()` below and print after a cancel.
    setResult(ResultCancel);
    const int result = ui::runModal(*this);
    // "Drukuj" ends the dialog with its own result; a runner may report it as accepted.
    if (result == ResultPrint || this->result() == ResultPrint || result == QDialog::Accepted)
        return ResultPrint;
    return ResultCancel;
}

// Runs at each change of layout as well as at each filling, and selects all pupils again, so a
// selection made by hand lasts only as long as the layout. Does nothing without a current row or
// before the first filling.
void TDrukowanieFORM::FillPrintPupilList()
{
    const int layout = DrukiLB->currentRow();
    if (layout < 0 || !document_)
        return;
    UczniowieLB->clear();
    for (int pupil : printing::PupilsOfLayout(*document_, layout))
        UczniowieLB->addItem(document_->PersonValue(pupil, PersonDesc));
    UczniowieLB->selectAll();
}

QPixmap TDrukowanieFORM::Picture(int index)
{
    QPixmap pixmap(72, 48);
    // A new pixmap's contents are undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    QFont font = p.font();
    // Sized in pixels like the page frames, so that the numbers fit them at any screen resolution.
    font.setPixelSize(9);
    p.setFont(font);
    // A small page with its number.
    const auto page = [&p](const QRectF& r, const QString& number, const QColor& fill) {
        p.setBrush(fill);
        p.drawRect(r);
        p.drawText(r, Qt::AlignCenter, number);
    };
    const QColor white(Qt::white);
    const QColor tint(225, 235, 250);
    switch (index) {
    case 0: // A4: one page a sheet
        // The half coordinates centre the one-pixel pen on whole pixels, which keeps the frames
        // sharp under antialiasing.
        page(QRectF(26.5, 4.5, 28, 39), QStringLiteral("A4"), white);
        break;
    case 1: // A3: pages 4 and 1 side by side on one sheet
        page(QRectF(8.5, 8.5, 27, 32), QStringLiteral("4"), white);
        // Starts at 35.5, where page 4 ends (8.5 + 27): the shared edge is the fold.
        page(QRectF(35.5, 8.5, 27, 32), QStringLiteral("1"), tint);
        break;
    case 2: // certificate by certificate: 1 2 of one pupil, then 1 2 of the next
        // Here and in the next picture the tint marks one pupil and white the other. The gap in
        // the middle is 3 pixels against 2 elsewhere, which sets the two pairs apart.
        page(QRectF(2.5, 10.5, 15, 22), QStringLiteral("1"), tint);
        page(QRectF(19.5, 10.5, 15, 22), QStringLiteral("2"), tint);
        page(QRectF(37.5, 10.5, 15, 22), QStringLiteral("1"), white);
        page(QRectF(54.5, 10.5, 15, 22), QStringLiteral("2"), white);
        break;
    default: // page by page: every pupil's page 1, then every pupil's page 2
        page(QRectF(2.5, 10.5, 15, 22), QStringLiteral("1"), tint);
        page(QRectF(19.5, 10.5, 15, 22), QStringLiteral("1"), white);
        page(QRectF(37.5, 10.5, 15, 22), QStringLiteral("2"), tint);
        page(QRectF(54.5, 10.5, 15, 22), QStringLiteral("2"), white);
        break;
    }
    return pixmap;
}

void TDrukowanieFORM::StronyPosortowaneCBClick()
{
    SortowanieI->setPixmap(Picture(StronRB->isChecked() ? 3 : 2));
}

// Sets all that depends on the paper: the picture, the "pomiędzy" box, which only matters with two
// pages side by side, and the limits of the range. With pages 3 to 4 chosen on A4, a change to A3
// makes both ends 2, the inner side; going back to A4 raises the limits but leaves the values at
// 2.
void TDrukowanieFORM::A4RBClick()
{
    const bool a3 = A3RB->isChecked();
    FormatI->setPixmap(Picture(a3 ? 1 : 0));
    MML->setEnabled(a3);
    MMSE->setEnabled(a3);
    // At least 1, because the page count is 0 before the first filling.
    const int maximum = a3 ? 2 : qMax(1, pages_);
    // A lowered maximum can change a box's value and emit `valueChanged`; the flag keeps
    // `StrDoSEChange` out until both boxes have their new limit.
    adjusting_ = true;
    // Lowering the maximum lowers "do", and "od" follows it.
    StrDoSE->setMaximum(maximum);
    StrOdSE->setMaximum(maximum);
    if (StrOdSE->value() > StrDoSE->value())
        StrOdSE->setValue(StrDoSE->value());
    adjusting_ = false;
}

// Keeps "od" no greater than "do" whichever box changed, with "od" deciding: if "od" is 3 and "do"
// is lowered to 2, "do" goes back to 3. The flag stops the handler's own `setValue` calls from
// entering it again.
void TDrukowanieFORM::StrDoSEChange()
{
    if (adjusting_)
        return;
    adjusting_ = true;
    // Raising "od" above "do" raises "do" with it.
    if (StrOdSE->value() > StrDoSE->value())
        StrDoSE->setValue(StrOdSE->value());
    // Matters only when the maximum of "do" stopped the raise above.
    if (StrOdSE->value() > StrDoSE->value())
        StrOdSE->setValue(StrDoSE->value());
    adjusting_ = false;
}

// Without a help service installed, the button does nothing.
void TDrukowanieFORM::PodpowiedzBBClick()
{
    if (CertificateServices().ShowHelpTopic)
        CertificateServices().ShowHelpTopic(QStringLiteral("::/Drukowanie/postac_wydruku.htm"));
}

// Changes nothing, so it can be called at any time, also after the dialog has closed.
printing::PrintSettings TDrukowanieFORM::Settings() const
{
    printing::PrintSettings s;
    s.layoutIndex = DrukiLB->currentRow();
    // One entry for each row, selected or not: entry i belongs to pupil i of `PupilsOfLayout` for
    // the chosen layout.
    for (int i = 0; i < UczniowieLB->count(); ++i)
        s.selected << UczniowieLB->item(i)->isSelected();
    s.a3 = A3RB->isChecked();
    s.byCertificate = CrtvectwRB->isChecked();
    s.from = StrOdSE->value();
    s.to = StrDoSE->value();
    s.right = MLSE->value();
    s.down = MTSE->value();
    // The disabled box keeps its A3 value while A4 is chosen, and that value must not shift single
    // pages.
    s.middle = s.a3 ? MMSE->value() : 0;
    // Asks whether the box would show if the dialog did. Plain `isVisible` is false for everything
    // in a closed dialog, and the duplicate mark would be lost.
    s.markDuplicates = DuplikatyCB->isVisibleTo(const_cast<TDrukowanieFORM*>(this)) && DuplikatyCB->isChecked();
    return s;
}
