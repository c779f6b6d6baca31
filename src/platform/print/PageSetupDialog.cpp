#include "platform/print/PageSetupDialog.h"

#include "platform/ui/Buttons.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSizeF>
#include <QVBoxLayout>
#include <cmath>

namespace print {

namespace {

constexpr double kA4WidthMm = 210;
constexpr double kA4HeightMm = 297;
// Margins are typed to a tenth of a millimetre: what is left of their sums is no room.
constexpr double kSlackMm = 1e-6;

// The report's text area inside the margins.
QSizeF textRoom(const QMarginsF& m, double bottomRoomMm)
{
    return {kA4WidthMm - m.left() - m.right(), kA4HeightMm - m.top() - qMax(m.bottom(), bottomRoomMm)};
}

QDoubleSpinBox* marginBox(QWidget* parent, const char* name)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // One decimal, as the settings keep a margin.
    box->setDecimals(1);
    box->setRange(0, PageSetupDialog::MaxMarginMm);
    box->setSingleStep(1);
    box->setSuffix(QStringLiteral(" mm"));
    box->setAlignment(Qt::AlignRight);
    return box;
}

} // namespace

PageSetupDialog::PageSetupDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("UstawieniaStronyFORM"));
    setWindowTitle(QStringLiteral("Ustawienia strony"));
    auto* group = new QGroupBox(QStringLiteral("Marginesy (A4, pionowo)"), this);
    // Made in the order they stand on screen, the order Tab walks them.
    LewySE = marginBox(group, "LewySE");
    PrawySE = marginBox(group, "PrawySE");
    GornySE = marginBox(group, "GornySE");
    DolnySE = marginBox(group, "DolnySE");
    auto* grid = new QGridLayout(group);
    const struct {
        const char* text;
        QDoubleSpinBox* box;
        int row, column;
    } sides[] = {{"&Lewy:", LewySE, 0, 0}, {"&Prawy:", PrawySE, 0, 2}, {"&Górny:", GornySE, 1, 0},
                 {"&Dolny:", DolnySE, 1, 2}};
    for (const auto& side : sides) {
        auto* label = new QLabel(QString::fromUtf8(side.text), group);
        label->setBuddy(side.box);
        grid->addWidget(label, side.row, side.column);
        grid->addWidget(side.box, side.row, side.column + 1);
    }

    ui::makeOkCancel(this, OkBB, AnulujBB);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkBB);
    buttons->addWidget(AnulujBB);
    auto* all = new QVBoxLayout(this);
    all->addWidget(group);
    all->addLayout(buttons);

    connect(OkBB, &QPushButton::clicked, this, &PageSetupDialog::OkBBClick);
    connect(AnulujBB, &QPushButton::clicked, this, &QDialog::reject);
}

void PageSetupDialog::OkBBClick()
{
    const QMarginsF chosen = margins();
    const QString problem = TooLittleRoomText(chosen, bottomRoom_);
    if (problem.isEmpty()) {
        accept();
        return;
    }
    ui::showMessage(this, ui::Icon::Error, problem);
    // Back to the first side of the dimension that lacks room.
    QDoubleSpinBox* box = textRoom(chosen, bottomRoom_).width() < MinTextWidthMm - kSlackMm ? LewySE : GornySE;
    box->setFocus();
    box->selectAll();
}

void PageSetupDialog::setMargins(const QMarginsF& margins)
{
    given_ = margins;
    const qreal values[4] = {margins.left(), margins.top(), margins.right(), margins.bottom()};
    QDoubleSpinBox* const boxes[4] = {LewySE, GornySE, PrawySE, DolnySE};
    for (int i = 0; i < 4; ++i) {
        boxes[i]->setValue(values[i]);
        shown_[i] = boxes[i]->value();
    }
    LewySE->setFocus();
    LewySE->selectAll();
}

QMarginsF PageSetupDialog::margins() const
{
    const qreal given[4] = {given_.left(), given_.top(), given_.right(), given_.bottom()};
    const QDoubleSpinBox* const boxes[4] = {LewySE, GornySE, PrawySE, DolnySE};
    qreal out[4];
    for (int i = 0; i < 4; ++i)
        out[i] = boxes[i]->value() == shown_[i] ? given[i] : boxes[i]->value();
    return QMarginsF(out[0], out[1], out[2], out[3]);
}

QString TooLittleRoomText(const QMarginsF& margins, double bottomRoomMm)
{
    const QSizeF room = textRoom(margins, bottomRoomMm);
    if (room.width() >= PageSetupDialog::MinTextWidthMm - kSlackMm
        && room.height() >= PageSetupDialog::MinTextHeightMm - kSlackMm)
        return QString();
    // Whole millimetres, rounded down: a room that is too small never reads as enough.
    const auto mm = [](double v) { return QString::number(qMax(0.0, std::floor(v + kSlackMm)), 'f', 0); };
    return QStringLiteral("Przy tych marginesach na tekst raportu zostaje tylko %1 × %2 mm.\r\n"
                          "Raport potrzebuje co najmniej %3 mm szerokości i %4 mm wysokości "
                          "(arkusz A4 ma %5 × %6 mm): zmniejsz marginesy.")
        .arg(mm(room.width()), mm(room.height()), mm(PageSetupDialog::MinTextWidthMm),
             mm(PageSetupDialog::MinTextHeightMm), mm(kA4WidthMm), mm(kA4HeightMm));
}

bool RunPageSetup(QWidget* parent, QMarginsF& margins, double bottomRoomMm)
{
    PageSetupDialog dialog(parent);
    dialog.setBottomRoom(bottomRoomMm);
    dialog.setMargins(margins);
    if (ui::runModal(dialog) != QDialog::Accepted)
        return false;
    margins = dialog.margins();
    return true;
}

} // namespace print
