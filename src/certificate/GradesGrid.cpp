#include "certificate/GradesGrid.h"

#include "certificate/GradeStrings.h"
#include "certificate/PupilSummary.h"
#include "certificate/QN_Blad.h"
#include "certificate/QN_Crtv.h"
#include "certificate/QN_NoweZajecia.h"
#include "certificate/QN_Wyroznienie.h"
#include "certificate/SubjectList.h"
#include "core/QN_Uzytkowe.h"
#include "core/StartupObjects.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor kAdditionalColour(0xFF, 0xDD, 0xDD);
const QColor kVocationalColour(0xDD, 0xDD, 0xFF);
const QColor kSupplementaryColour(0xDD, 0xFF, 0xDD);
const QColor kMismatchColour(0xFF, 0xFF, 0xAA);

const QString kAverageCaption = QStringLiteral("Średnia");
const QString kPromotionCaption = QStringLiteral("Promocja");
const QString kCertificateCaption = QStringLiteral("Świadectwo");

// The cell colour of a SubjectKind; invalid for a kind drawn in the grid's own colour.
QColor kindColour(QChar kind)
{
    switch (kind.unicode()) {
    case 'N':
    case 'M': return kAdditionalColour;
    case 'Z':
    case 'X': return kVocationalColour;
    case 'U':
    case 'F': return kSupplementaryColour;
    default: return QColor();
    }
}

bool notCounted(QChar kind)
{
    return kind == QLatin1Char('M') || kind == QLatin1Char('X') || kind == QLatin1Char('F');
}

// The header of the grid: the split corner of names and subjects, and the subjects'
// names turned upwards.
class GradesHeader final : public QHeaderView {
public:
    GradesHeader(GradesGridPane& pane, QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent), pane_(pane)
    {
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = logicalIndex;
        painter->save();
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
        painter->restore();

        const TCrtvFORM& w = pane_.window();
        const bool enabled = pane_.ZajeciaSG->isEnabled();
        if (enabled && logicalIndex == pane_.ZajeciaSG->currentColumn())
            painter->fillRect(rect.adjusted(1, 1, -1, -1), w.FHighlightColor);
        const QString text = model()->headerData(logicalIndex, Qt::Horizontal).toString();
        painter->save();
        painter->setPen(palette().color(QPalette::ButtonText));
        if (logicalIndex == 0) {
            painter->drawText(rect, Qt::AlignCenter, text);
        } else if (logicalIndex == 1) {
            if (enabled)
                paintCorner(painter, rect);
        } else {
            const int columns = pane_.ColCount();
            const bool summary = logicalIndex >= columns - 3;
            painter->setFont(w.FRotatedFont);
            painter->translate(rect.center().x() + 1, rect.bottom());
            painter->rotate(-90);
            const QRect turned(summary ? 0 : 6, -rect.width() / 2, rect.height() - (summary ? 0 : 6), rect.width());
            painter->drawText(turned, (summary ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter, text);
        }
        painter->restore();
    }

private:
    // "Zajęcia" above the diagonal, "Imiona i nazwisko" below it, the diagonal engraved.
    void paintCorner(QPainter* painter, const QRect& rect) const
    {
        const QFontMetrics metrics(painter->font());
        const QString subjects = QStringLiteral("Zajęcia");
        const QString names = QStringLiteral("Imiona i nazwisko");
        painter->drawText(QPoint(rect.right() - metrics.horizontalAdvance(subjects) - 26,
                                 rect.top() + (rect.height() - metrics.height()) / 4 + metrics.ascent()),
                          subjects);
        painter->drawText(QPoint(rect.left() + 6, rect.bottom() - metrics.descent() - 4), names);
        const QLine diagonal(rect.topLeft(), rect.bottomRight());
        painter->drawLine(diagonal.translated(0, -1));
        painter->setPen(palette().color(QPalette::Base));
        painter->drawLine(diagonal.translated(0, 1));
        painter->setPen(Qt::black);
        painter->drawLine(diagonal);
    }

    GradesGridPane& pane_;
};

// Cells: the subject and descriptive cells show only their second character (the
// GradeCode, or "t" / "x"); the name columns of the current row are highlighted; the
// focused cell keeps its kind colour.
class GradeCellDelegate final : public QStyledItemDelegate {
public:
    GradeCellDelegate(GradesGridPane& pane, QObject* parent)
        : QStyledItemDelegate(parent), pane_(pane)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int column = index.column();
        if (column >= 2 && column <= pane_.lastSubjectColumn())
            option->text = option->text.mid(1);
        if (column < 2 && index.row() == pane_.ZajeciaSG->currentRow() && pane_.ZajeciaSG->isEnabled())
            option->backgroundBrush = pane_.window().FHighlightColor;
        if (index == pane_.ZajeciaSG->currentIndex())
            option->state &= ~QStyle::State_Selected;
    }

private:
    GradesGridPane& pane_;
};

int scaled(const QWidget* w, int pixels)
{
    return qRound(pixels * w->logicalDpiX() / 96.0);
}

} // namespace

GradesGridPane::GradesGridPane(TCrtvFORM& window)
    : window_(window)
{
    buildControls();
    showEmptyGrid();
}

GradesGridPane::~GradesGridPane()
{
    delete page_.data(); // its widgets draw with this pane's help
}

void GradesGridPane::buildControls()
{
    page_ = new QWidget(window_.PrzedmiotyTS);
    page_->setObjectName(QStringLiteral("OcenyPage"));
    window_.PrzedmiotyTS->layout()->addWidget(page_);

    ZajeciaSG = new QTableWidget(page_);
    ZajeciaSG->setObjectName(QStringLiteral("ZajeciaSG"));
    ZajeciaSG->setHorizontalHeader(new GradesHeader(*this, ZajeciaSG));
    ZajeciaSG->setItemDelegate(new GradeCellDelegate(*this, ZajeciaSG));
    ZajeciaSG->verticalHeader()->hide();
    ZajeciaSG->verticalHeader()->setMinimumSectionSize(1);
    ZajeciaSG->verticalHeader()->setDefaultSectionSize(scaled(&window_, 16));
    ZajeciaSG->horizontalHeader()->setMinimumSectionSize(1);
    ZajeciaSG->horizontalHeader()->setDefaultSectionSize(scaled(&window_, 16));
    ZajeciaSG->horizontalHeader()->setFixedHeight(scaled(&window_, 150));
    ZajeciaSG->horizontalHeader()->setHighlightSections(false);
    ZajeciaSG->setSelectionMode(QAbstractItemView::ContiguousSelection);
    ZajeciaSG->setSelectionBehavior(QAbstractItemView::SelectItems);
    ZajeciaSG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ZajeciaSG->setTabKeyNavigation(false);
    ZajeciaSG->installEventFilter(this);
    ZajeciaSG->viewport()->installEventFilter(this);
    ZajeciaSG->horizontalHeader()->viewport()->installEventFilter(this);
    connect(ZajeciaSG, &QTableWidget::currentCellChanged, this, &GradesGridPane::currentCellChanged);
    connect(ZajeciaSG, &QTableWidget::itemSelectionChanged, this, &GradesGridPane::limitSelection);

    NazwE = new QLineEdit(page_);
    NazwE->setObjectName(QStringLiteral("NazwE"));
    NazwE->setReadOnly(true);
    NazwE->setFocusPolicy(Qt::NoFocus);

    WgZajecSB = new QToolButton(page_);
    WgZajecSB->setObjectName(QStringLiteral("WgZajecSB"));
    WgZajecSB->setText(QStringLiteral("wg zajęć"));
    WgUczniowSB = new QToolButton(page_);
    WgUczniowSB->setObjectName(QStringLiteral("WgUczniowSB"));
    WgUczniowSB->setText(QStringLiteral("wg uczniów"));
    auto* direction = new QButtonGroup(page_);
    for (QToolButton* b : {WgZajecSB, WgUczniowSB}) {
        b->setCheckable(true);
        b->setFocusPolicy(Qt::NoFocus);
        direction->addButton(b);
    }
    WgZajecSB->setChecked(true);

    SkalaZwyklaGB = makeScaleBox("SkalaZwyklaGB", QStringLiteral("Oceny"),
                                 {{QStringLiteral("celujący"), 6}, {QStringLiteral("bardzo dobry"), 5},
                                  {QStringLiteral("dobry"), 4}, {QStringLiteral("dostateczny"), 3},
                                  {QStringLiteral("dopuszczający"), 2}, {QStringLiteral("niedostateczny"), 1},
                                  {QStringLiteral("zwolniono"), 11}, {QStringLiteral("nie oceniano"), 10}});
    SkalaZwyklaNGB = makeScaleBox("SkalaZwyklaNGB", QStringLiteral("Oceny"),
                                  {{QStringLiteral("celujący"), 6}, {QStringLiteral("bardzo dobry"), 5},
                                   {QStringLiteral("dobry"), 4}, {QStringLiteral("dostateczny"), 3},
                                   {QStringLiteral("dopuszczający"), 2}, {QStringLiteral("niedostateczny"), 1},
                                   {QStringLiteral("zwolniono"), 11}, {QStringLiteral("uczęszczał/a"), 12},
                                   {QStringLiteral("nie klasyfikowano"), 13}, {QStringLiteral("nie oceniano"), 10}});
    SkalaZachowanieGB = makeScaleBox("SkalaZachowanieGB", QStringLiteral("Zachowanie"),
                                     {{QStringLiteral("wzorowe"), 5}, {QStringLiteral("dobre"), 4},
                                      {QStringLiteral("poprawne"), 3}, {QStringLiteral("nieodpowiednie"), 2},
                                      {QStringLiteral("nie oceniano"), 10}});
    SkalaZachowanieNGB = makeScaleBox("SkalaZachowanieNGB", QStringLiteral("Zachowanie"),
                                      {{QStringLiteral("wzorowe"), 6}, {QStringLiteral("bardzo dobre"), 5},
                                       {QStringLiteral("dobre"), 4}, {QStringLiteral("poprawne"), 3},
                                       {QStringLiteral("nieodpowiednie"), 2}, {QStringLiteral("naganne"), 1},
                                       {QStringLiteral("nie oceniano"), 10}});
    OcenaOpisowaGB = new QGroupBox(QStringLiteral("Ocena opisowa"), page_);
    OcenaOpisowaGB->setObjectName(QStringLiteral("OcenaOpisowaGB"));
    OcenaM = new QPlainTextEdit(OcenaOpisowaGB);
    OcenaM->setObjectName(QStringLiteral("OcenaM"));
    OcenaM->setReadOnly(true);
    (new QVBoxLayout(OcenaOpisowaGB))->addWidget(OcenaM);

    ZajeciaLB = new QListWidget(page_);
    ZajeciaLB->setObjectName(QStringLiteral("ZajeciaLB"));
    ZajeciaLB->setContextMenuPolicy(Qt::CustomContextMenu);
    SpeedButton18 = new QToolButton(page_);
    SpeedButton18->setObjectName(QStringLiteral("SpeedButton18"));
    SpeedButton18->setText(QStringLiteral("Nowe zajęcia"));
    SpeedButton18->setToolTip(QStringLiteral("Nowe zajęcia"));

    auto* side = new QVBoxLayout;
    side->addWidget(NazwE);
    auto* directions = new QHBoxLayout;
    directions->addWidget(WgZajecSB);
    directions->addWidget(WgUczniowSB);
    side->addLayout(directions);
    for (QGroupBox* box : {SkalaZwyklaGB, SkalaZwyklaNGB, SkalaZachowanieGB, SkalaZachowanieNGB, OcenaOpisowaGB}) {
        side->addWidget(box);
        box->hide();
    }
    side->addWidget(new QLabel(QStringLiteral("Zajęcia:"), page_));
    side->addWidget(ZajeciaLB, 1);
    side->addWidget(SpeedButton18);
    auto* layout = new QHBoxLayout(page_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ZajeciaSG, 1);
    layout->addLayout(side);

    // Menus.
    ZajeciaPM = new QMenu(page_);
    ZajeciaPM->setObjectName(QStringLiteral("ZajeciaPM"));
    const QPair<QString, int> marks[] = {
        {QStringLiteral("Oznacz jako obowiązkowe"), 1}, {QStringLiteral("Oznacz jako dodatkowe"), 2},
        {QStringLiteral("Oznacz jako zawodowe"), 3},    {QStringLiteral("Oznacz jako uzupełniające"), 6},
        {QStringLiteral("Wliczaj do średniej"), 4},     {QStringLiteral("Nie wliczaj do średniej"), 5},
    };
    for (const auto& [caption, tag] : marks) {
        if (tag == 4)
            ZajeciaPM->addSeparator();
        MarkItems[tag] = ZajeciaPM->addAction(caption);
        connect(MarkItems[tag], &QAction::triggered, this, [this, tag = tag] { Oznacz(tag); });
    }

    ZajeciaLBPM = new QMenu(page_);
    ZajeciaLBPM->setObjectName(QStringLiteral("ZajeciaLBPM"));
    ZmienNazweMI = ZajeciaLBPM->addAction(QStringLiteral("Zmień nazwę"));
    GoraMI = ZajeciaLBPM->addAction(QStringLiteral("Do góry"));
    DolMI = ZajeciaLBPM->addAction(QStringLiteral("W dół"));
    ZajeciaLBPM->addSeparator();
    UsunMI = ZajeciaLBPM->addAction(QStringLiteral("Usuń"));
    connect(ZmienNazweMI, &QAction::triggered, this, &GradesGridPane::ZajeciaLBDblClick);
    connect(GoraMI, &QAction::triggered, this, &GradesGridPane::GoraMIClick);
    connect(DolMI, &QAction::triggered, this, &GradesGridPane::DolMIClick);
    connect(UsunMI, &QAction::triggered, this, &GradesGridPane::UsunMIClick);

    TakNiePM = new QMenu(page_);
    TakNiePM->setObjectName(QStringLiteral("TakNiePM"));
    takMI = TakNiePM->addAction(QStringLiteral("tak"));
    nieMI = TakNiePM->addAction(QStringLiteral("nie"));
    connect(takMI, &QAction::triggered, this, [this] { nieMIClick(1); });
    connect(nieMI, &QAction::triggered, this, [this] { nieMIClick(2); });

    WyroznieniePM = new QMenu(page_);
    WyroznieniePM->setObjectName(QStringLiteral("WyroznieniePM"));
    Warunkiwyrnienia1 = WyroznieniePM->addAction(QStringLiteral("Warunki wyróżnienia"));
    connect(Warunkiwyrnienia1, &QAction::triggered, this, &GradesGridPane::Warunkiwyrnienia1Click);

    connect(SpeedButton18, &QToolButton::clicked, this, &GradesGridPane::SpeedButton18Click);
    connect(ZajeciaLB, &QListWidget::itemClicked, this, &GradesGridPane::ZajeciaLBClick);
    connect(ZajeciaLB, &QListWidget::itemDoubleClicked, this, &GradesGridPane::ZajeciaLBDblClick);
    connect(ZajeciaLB, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        ZajeciaLB->setCurrentItem(ZajeciaLB->itemAt(pos)); // none below the last entry
        ZajeciaLBPMPopup();
        ZajeciaLBPM->popup(ZajeciaLB->viewport()->mapToGlobal(pos));
    });
}

QGroupBox* GradesGridPane::makeScaleBox(const char* name, const QString& title,
                                        const QList<QPair<QString, int>>& buttons)
{
    auto* box = new QGroupBox(title, page_);
    box->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(2);
    for (const auto& [caption, tag] : buttons) {
        auto* b = new QToolButton(box);
        b->setObjectName(QStringLiteral("OcenaSB%1").arg(tag));
        b->setText(caption);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, tag = tag] { OcenaSBClick(tag); });
    }
    auto* back = new QToolButton(box);
    back->setObjectName(QStringLiteral("SpeedButton34"));
    back->setText(QStringLiteral("cofnij"));
    back->setFocusPolicy(Qt::NoFocus);
    back->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(back);
    connect(back, &QToolButton::clicked, this, &GradesGridPane::SpeedButton34Click);
    return box;
}

// --- Shape and coordinates ------------------------------------------------------------

int GradesGridPane::ColCount() const
{
    return ZajeciaSG->columnCount();
}

int GradesGridPane::RowCount() const
{
    return ZajeciaSG->rowCount() + 1;
}

int GradesGridPane::Col() const
{
    return qMax(0, ZajeciaSG->currentColumn());
}

int GradesGridPane::Row() const
{
    return qMax(0, ZajeciaSG->currentRow()) + 1;
}

void GradesGridPane::SetCurrentCell(int column, int row)
{
    if (column < 0 || column >= ColCount() || row < 1 || row >= RowCount())
        return;
    ZajeciaSG->setCurrentCell(row - 1, column);
}

QString GradesGridPane::CellText(int column, int row) const
{
    if (row == 0) {
        const QTableWidgetItem* header = ZajeciaSG->horizontalHeaderItem(column);
        return header ? header->text() : QString();
    }
    const QTableWidgetItem* item = ZajeciaSG->item(row - 1, column);
    return item ? item->text() : QString();
}

FillDirection GradesGridPane::Direction() const
{
    return WgUczniowSB->isChecked() ? FillDirection::ByPupil : FillDirection::BySubject;
}

int GradesGridPane::firstSubjectColumn() const
{
    return window_.FDescColumnCount + 2;
}

int GradesGridPane::lastSubjectColumn() const
{
    return ZajeciaSG->isEnabled() ? ColCount() - 4 : -1;
}

GridShape GradesGridPane::shape() const
{
    return {firstSubjectColumn(), lastSubjectColumn(), RowCount() - 1};
}

int GradesGridPane::subjectOfColumn(int column) const
{
    const int subject = column - firstSubjectColumn();
    return ZajeciaSG->isEnabled() && subject >= 0 && column <= lastSubjectColumn() ? subject : -1;
}

int GradesGridPane::currentEntrySubject() const
{
    const int entry = ZajeciaLB->currentRow();
    return entry < 0 ? -1 : entry - window_.FDescColumnCount;
}

void GradesGridPane::beep()
{
    ++beeps_;
    QApplication::beep();
}

// --- Filling --------------------------------------------------------------------------

void GradesGridPane::showEmptyGrid()
{
    const QSignalBlocker quiet(ZajeciaSG);
    ZajeciaSG->clear();
    ZajeciaSG->setRowCount(1);
    ZajeciaSG->setColumnCount(4);
    ZajeciaSG->setHorizontalHeaderLabels({QString(), QString(), QString(), QString()});
    ZajeciaSG->setEnabled(false);
    NazwE->clear();
    for (QGroupBox* box : {SkalaZwyklaGB, SkalaZwyklaNGB, SkalaZachowanieGB, SkalaZachowanieNGB, OcenaOpisowaGB})
        box->hide();
}

void GradesGridPane::FillGradesGrid()
{
    const CertificateDocument& doc = window_.Document();
    ZajeciaLB->clear();
    ZajeciaLB->addItems(SubjectListEntries(doc, window_.FConductDescColumn, window_.FSubjectsDescColumn));

    const int pupils = doc.PupilCount();
    const int subjects = doc.SubjectCount();
    const int desc = window_.FDescColumnCount;
    if (pupils == 0 || (subjects == 0 && desc == 0)) {
        showEmptyGrid();
        return;
    }

    const int keepRow = ZajeciaSG->isEnabled() ? Row() : 1;
    const int keepColumn = ZajeciaSG->isEnabled() ? Col() : 2;
    {
        const QSignalBlocker quiet(ZajeciaSG);
        ZajeciaSG->clear();
        ZajeciaSG->setEnabled(true);
        ZajeciaSG->setRowCount(pupils);
        ZajeciaSG->setColumnCount(subjects + desc + 5);

        QStringList headers{QStringLiteral("Nr"), QStringLiteral("Imiona i nazwisko")};
        for (int i = 0; i < desc; ++i)
            headers << (i == window_.FConductDescColumn ? kConductDescCaption
                        : i == window_.FSubjectsDescColumn ? kSubjectsDescCaption
                                                           : QString());
        for (int s = 0; s < subjects; ++s)
            headers << doc.SubjectName(s);
        headers << kAverageCaption << kPromotionCaption << kCertificateCaption;
        ZajeciaSG->setHorizontalHeaderLabels(headers);

        const int columns = ColCount();
        ZajeciaSG->setColumnWidth(0, scaled(&window_, 30));
        ZajeciaSG->setColumnWidth(1, scaled(&window_, 150));
        for (int c = 2; c < columns - 3; ++c)
            ZajeciaSG->setColumnWidth(c, scaled(&window_, 16));
        // The summary columns are at least as wide as their longest usual text.
        const QFontMetrics metrics(ZajeciaSG->font());
        auto fitting = [&](int pixels, const QString& text) {
            return qMax(scaled(&window_, pixels), metrics.horizontalAdvance(text) + 8);
        };
        ZajeciaSG->setColumnWidth(columns - 3, fitting(30, QStringLiteral("0,00")));
        ZajeciaSG->setColumnWidth(columns - 2, fitting(30, QStringLiteral("tak")));
        ZajeciaSG->setColumnWidth(columns - 1, scaled(&window_, 80));

        for (int p = 0; p < pupils; ++p) {
            for (int c = 0; c < columns; ++c) {
                auto* item = new QTableWidgetItem;
                // The register number and the name stand beside the grades; only grade
                // and summary cells are picked.
                item->setFlags(c < 2 ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                ZajeciaSG->setItem(p, c, item);
            }
            ZajeciaSG->item(p, 0)->setText(doc.PersonValue(p, PersonNr));
            ZajeciaSG->item(p, 1)->setText(doc.PersonValue(p, PersonDesc));
            ZajeciaSG->item(p, 1)->setToolTip(doc.PersonValue(p, PersonDesc));
            fitColumnTo(0, doc.PersonValue(p, PersonNr));
            fitColumnTo(1, doc.PersonValue(p, PersonDesc));
            for (int c = 2; c <= lastSubjectColumn(); ++c)
                refreshCell(c, p + 1);
            refreshSummary(p);
        }
    }
    SetCurrentCell(qBound(2, keepColumn, ColCount() - 1), qBound(1, keepRow, RowCount() - 1));
    ZajeciaSG2Click();
}

void GradesGridPane::refreshCell(int column, int row)
{
    QTableWidgetItem* item = ZajeciaSG->item(row - 1, column);
    if (!item)
        return;
    const CertificateDocument& doc = window_.Document();
    const int pupil = row - 1;
    const int subject = subjectOfColumn(column);
    if (subject < 0) {
        // A descriptive column: " t" when the pupil has the assessment, " x" without.
        const int code = column - 2 == window_.FConductDescColumn    ? 90
                       : column - 2 == window_.FSubjectsDescColumn ? 91
                                                                   : 0;
        const bool filled = code != 0 && !StripHtmlParagraphs(doc.GetFieldValue(pupil, code)).trimmed().isEmpty();
        item->setText(filled ? QStringLiteral(" t") : QStringLiteral(" x"));
        return;
    }
    const QString slot = GetSlotText(doc, pupil, subject);
    item->setText(slot);
    const QColor colour = kindColour(slot.at(0));
    item->setData(Qt::BackgroundRole, colour.isValid() ? QVariant(QBrush(colour)) : QVariant());
    if (notCounted(slot.at(0))) {
        QFont italic = ZajeciaSG->font();
        italic.setItalic(true);
        item->setData(Qt::FontRole, italic);
    } else {
        item->setData(Qt::FontRole, QVariant());
    }
}

void GradesGridPane::refreshSummary(int pupil)
{
    const int columns = ColCount();
    QTableWidgetItem* average = ZajeciaSG->item(pupil, columns - 3);
    QTableWidgetItem* promotion = ZajeciaSG->item(pupil, columns - 2);
    QTableWidgetItem* certificate = ZajeciaSG->item(pupil, columns - 1);
    if (!average || !promotion || !certificate)
        return;
    const CertificateDocument& doc = window_.Document();
    average->setText(AverageText(doc, pupil));
    promotion->setText(PromotionCellText(doc, pupil));
    certificate->setText(CertificateCellText(doc, pupil));
    // The whole text, also where a narrow window cuts the column.
    certificate->setToolTip(certificate->text());
    fitColumnTo(columns - 1, certificate->text());
    // The stored decisions stay visible when they no longer match the computed ones.
    auto mark = [](QTableWidgetItem* item, bool on) {
        item->setData(Qt::BackgroundRole, on ? QVariant(QBrush(kMismatchColour)) : QVariant());
    };
    mark(certificate, CertificateKindDiffers(doc, pupil, CurrentThresholds()));
    mark(promotion, PromotionDiffers(doc, pupil));
}

void GradesGridPane::fitColumnTo(int column, const QString& text)
{
    const int margin = ZajeciaSG->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ZajeciaSG);
    const int needed = ZajeciaSG->fontMetrics().horizontalAdvance(text) + 2 * margin + 8;
    if (ZajeciaSG->columnWidth(column) < needed)
        ZajeciaSG->setColumnWidth(column, needed);
}

// --- GradesPane -----------------------------------------------------------------------

void GradesGridPane::TransferAllGrades()
{
    window_.TransferAllGrades();
}

bool GradesGridPane::GradesGridEnabled() const
{
    return ZajeciaSG->isEnabled();
}

int GradesGridPane::GradesGridPupil() const
{
    return ZajeciaSG->isEnabled() ? Row() - 1 : -1;
}

void GradesGridPane::SelectGradesGridPupil(int pupil)
{
    if (ZajeciaSG->isEnabled())
        SetCurrentCell(qMax(2, Col()), pupil + 1);
}

void GradesGridPane::PupilSummaryChanged(int pupil)
{
    if (ZajeciaSG->isEnabled() && pupil >= 0 && pupil < ZajeciaSG->rowCount()) {
        refreshSummary(pupil);
        ZajeciaSG->viewport()->update();
    }
}

// --- The cell-click logic -------------------------------------------------------------

void GradesGridPane::currentCellChanged(int row, int column, int, int previousColumn)
{
    if (adjusting_)
        return;
    if (column >= 0 && column < 2 && ColCount() > 2) {
        // The register number and the name are never the current cell: the row moves,
        // the column stays.
        adjusting_ = true;
        ZajeciaSG->setCurrentCell(row, previousColumn >= 2 ? previousColumn : 2);
        adjusting_ = false;
    }
    ZajeciaSG2Click();
}

void GradesGridPane::ZajeciaSG2Click()
{
    ZajeciaSG->viewport()->update();
    ZajeciaSG->horizontalHeader()->viewport()->update();
    if (!ZajeciaSG->isEnabled())
        return;
    const CertificateDocument& doc = window_.Document();
    const int column = Col();
    const int row = Row();
    // The panel names the pupil under the cursor in every column, the summary columns
    // too (where Ctrl+End lands), and shows that pupil's descriptive assessment.
    NazwE->setText(CellText(0, row) + QStringLiteral(". ") + CellText(1, row));
    if (column < ColCount() - 3 && column >= 2) {
        const int subject = subjectOfColumn(column);
        const int type = subject >= 0 ? SubjectTypeOf(doc, subject) : -1;
        QGroupBox* shown = nullptr;
        if (type == -1) {
            shown = OcenaOpisowaGB;
            descriptiveCode_ = column - 2 == window_.FConductDescColumn    ? 90
                             : column - 2 == window_.FSubjectsDescColumn ? 91
                                                                         : 0;
        } else if (UsesConductScale(type)) {
            shown = doc.NewScales() ? SkalaZachowanieNGB : SkalaZachowanieGB;
        } else {
            shown = doc.NewScales() ? SkalaZwyklaNGB : SkalaZwyklaGB;
        }
        for (QGroupBox* box : {SkalaZwyklaGB, SkalaZwyklaNGB, SkalaZachowanieGB, SkalaZachowanieNGB, OcenaOpisowaGB})
            box->setVisible(box == shown);
        ZajeciaLB->setCurrentRow(column - 2);
    }
    if (!OcenaOpisowaGB->isHidden())
        OcenaM->setPlainText(descriptiveCode_ ? StripHtmlParagraphs(doc.GetFieldValue(row - 1, descriptiveCode_))
                                              : QString());
    limitSelection();
}

void GradesGridPane::limitSelection()
{
    if (adjusting_ || !ZajeciaSG->isEnabled())
        return;
    const QList<QTableWidgetSelectionRange> ranges = ZajeciaSG->selectedRanges();
    if (ranges.isEmpty())
        return;
    const QTableWidgetSelectionRange r = ranges.first();
    if (ranges.size() == 1 && r.rowCount() * r.columnCount() <= 1)
        return;
    const int last = lastSubjectColumn();
    adjusting_ = true;
    if (r.leftColumn() > last) {
        ZajeciaSG->clearSelection();
        ZajeciaSG->setRangeSelected(QTableWidgetSelectionRange(r.bottomRow(), r.leftColumn(), r.bottomRow(), r.leftColumn()),
                                    true);
    } else if (r.rightColumn() > last) {
        ZajeciaSG->clearSelection();
        ZajeciaSG->setRangeSelected(QTableWidgetSelectionRange(r.topRow(), r.leftColumn(), r.bottomRow(), last), true);
    }
    adjusting_ = false;
}

// --- Entering grades ------------------------------------------------------------------

void GradesGridPane::ZajeciaSG2KeyPress(QChar key)
{
    if (!ZajeciaSG->isEnabled())
        return;
    const int column = Col();
    const int row = Row();
    const int subject = subjectOfColumn(column);
    if (subject < 0)
        return;
    CertificateDocument& doc = window_.Document();
    const QChar code = GradeCodeForKey(key, ScaleOf(SubjectTypeOf(doc, subject), doc.NewScales()));
    if (code.isNull())
        return;
    window_.SetGradeChar(row - 1, subject, code);
    refreshCell(column, row);
    window_.UpdatePupilSummary(row - 1, true);
    const CellMove move = AdvanceAfterGrade(shape(), Direction(), column, row);
    if (move.beep)
        beep();
    SetCurrentCell(move.column, move.row);
}

void GradesGridPane::OcenaSBClick(int tag)
{
    ZajeciaSG2KeyPress(KeyOfGradeButton(tag));
    ZajeciaSG->setFocus();
}

void GradesGridPane::SpeedButton34Click()
{
    if (!ZajeciaSG->isEnabled())
        return;
    const CellMove move = StepBack(shape(), Direction(), Col(), Row());
    if (move.beep)
        beep();
    SetCurrentCell(move.column, move.row);
    ZajeciaSG->setFocus();
}

// --- Mouse and menus ------------------------------------------------------------------

bool GradesGridPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ZajeciaSG && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        QChar c;
        switch (key->key()) {
        case Qt::Key_Backspace: c = QLatin1Char('\b'); break;
        case Qt::Key_Return:
        case Qt::Key_Enter: c = QLatin1Char('\r'); break;
        case Qt::Key_Space: c = QLatin1Char(' '); break;
        default:
            if (key->text().size() == 1 && key->text().at(0).isPrint())
                c = key->text().at(0);
        }
        if (c.isNull())
            return false; // moving about the grid
        ZajeciaSG2KeyPress(c);
        return true;
    }
    if (event->type() != QEvent::MouseButtonPress || !ZajeciaSG->isEnabled())
        return QObject::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint pos = mouse->position().toPoint();
    if (watched == ZajeciaSG->horizontalHeader()->viewport()) {
        const int column = ZajeciaSG->horizontalHeader()->logicalIndexAt(pos);
        if (column < 0)
            return false;
        ZajeciaSG2MouseDown(mouse->button(), column, 0, mouse->globalPosition().toPoint());
        return true;
    }
    if (watched == ZajeciaSG->viewport()) {
        const QModelIndex index = ZajeciaSG->indexAt(pos);
        if (!index.isValid())
            return false;
        if (mouse->button() == Qt::LeftButton && index.column() >= 2)
            return false; // the grid picks the cell or starts a range itself
        return ZajeciaSG2MouseDown(mouse->button(), index.column(), index.row() + 1, mouse->globalPosition().toPoint());
    }
    return QObject::eventFilter(watched, event);
}

bool GradesGridPane::ZajeciaSG2MouseDown(Qt::MouseButton button, int column, int row, const QPoint& globalPos)
{
    if (!ZajeciaSG->isEnabled())
        return false;
    const bool right = button == Qt::RightButton;
    if (row == 0 && column > 1) {
        SetCurrentCell(column, Row());
    } else if (column < 2 && row > 0) {
        SetCurrentCell(Col(), row);
    } else if (column > 1 && row > 0) {
        QTableWidgetItem* item = ZajeciaSG->item(row - 1, column);
        if (!(right && item && item->isSelected()))
            SetCurrentCell(column, row);
    }
    if (!right)
        return true;

    const int last = ColCount() - 1;
    const bool kinds = !window_.DrukiPM->actions().isEmpty();
    if (kinds && column == last && row > 0)
        window_.DrukiPM->popup(globalPos);
    else if (kinds && column == last - 1 && row > 0)
        TakNiePM->popup(globalPos);
    else if (kinds && column == last && row == 0)
        WyroznieniePM->popup(globalPos);
    else if (column > 1 && column < ColCount() - 3)
        openMarkMenu(column, row == 0, globalPos);
    return true;
}

void GradesGridPane::openMarkMenu(int column, bool columnMode, const QPoint& globalPos)
{
    const CertificateDocument& doc = window_.Document();
    auto typeOf = [this, &doc](int c) {
        const int subject = subjectOfColumn(c);
        return subject < 0 ? -1 : SubjectTypeOf(doc, subject);
    };
    QString kinds;
    QList<int> types;
    bool singleColumn = true;
    if (columnMode) {
        for (int r = 1; r < RowCount(); ++r)
            kinds += CellText(column, r).left(1);
        types << typeOf(column);
    } else {
        const QList<QTableWidgetSelectionRange> ranges = ZajeciaSG->selectedRanges();
        const QTableWidgetSelectionRange range = ranges.isEmpty()
            ? QTableWidgetSelectionRange(Row() - 1, Col(), Row() - 1, Col())
            : ranges.first();
        const int right = qMin(range.rightColumn(), lastSubjectColumn());
        for (int c = range.leftColumn(); c <= right; ++c) {
            types << typeOf(c);
            for (int r = range.topRow(); r <= range.bottomRow(); ++r)
                kinds += CellText(c, r + 1).left(1);
        }
        singleColumn = range.leftColumn() >= right;
    }
    const MarkMenuState state = MarkMenuFor(kinds, types, typeOf(column), !columnMode, singleColumn);
    if (!state.opens)
        return;
    for (int tag : {1, 2, 3, 4, 5, 6})
        MarkItems[tag]->setEnabled(state.enabled[tag]);
    markMode_ = columnMode ? 1 : 2;
    markColumn_ = column;
    ZajeciaPM->popup(globalPos);
}

void GradesGridPane::Oznacz(int tag)
{
    CertificateDocument& doc = window_.Document();
    auto mark = [&](int column, int row) {
        const int subject = subjectOfColumn(column);
        if (subject < 0 || SubjectTypeOf(doc, subject) == ConductSubject)
            return;
        window_.SetSubjectKindChar(row - 1, subject, MarkedKind(GetSubjectKindChar(doc, row - 1, subject), tag));
        refreshCell(column, row);
    };
    if (markMode_ == 1) {
        for (int r = 1; r < RowCount(); ++r) {
            mark(markColumn_, r);
            window_.UpdatePupilSummary(r - 1, true);
        }
    } else if (markMode_ == 2) {
        const QList<QTableWidgetSelectionRange> ranges = ZajeciaSG->selectedRanges();
        const QTableWidgetSelectionRange range = ranges.isEmpty()
            ? QTableWidgetSelectionRange(Row() - 1, Col(), Row() - 1, Col())
            : ranges.first();
        if (range.leftColumn() < ColCount() - 3) {
            for (int r = range.topRow() + 1; r <= range.bottomRow() + 1; ++r) {
                for (int c = range.leftColumn(); c <= qMin(range.rightColumn(), lastSubjectColumn()); ++c)
                    mark(c, r);
                window_.UpdatePupilSummary(r - 1, true);
            }
            SetCurrentCell(Col(), Row()); // the selection shrinks to the current cell
        }
    }
    markMode_ = 0;
    ZajeciaSG->viewport()->update();
}

// --- Certificate kind, promotion, thresholds ------------------------------------------

void GradesGridPane::CertificateKindItemClick(int layoutPosition)
{
    const int pupil = GradesGridPupil();
    if (pupil < 0)
        return;
    ChooseCertificateKind(window_.Document(), pupil, layoutPosition);
    PupilSummaryChanged(pupil);
}

void GradesGridPane::nieMIClick(int tag)
{
    const int pupil = GradesGridPupil();
    if (pupil < 0)
        return;
    ChoosePromotion(window_.Document(), pupil, tag == 1);
    PupilSummaryChanged(pupil);
}

void GradesGridPane::Warunkiwyrnienia1Click()
{
    if (!EditDistinctionConditions(window_.FNewScales()))
        return;
    for (int p = 0; p < window_.Document().PupilCount(); ++p)
        window_.UpdatePupilSummary(p, true);
}

// --- The subject list -----------------------------------------------------------------

void GradesGridPane::ZajeciaLBClick()
{
    const int entry = ZajeciaLB->currentRow();
    if (entry >= 0)
        SetCurrentCell(entry + 2, Row());
}

void GradesGridPane::ZajeciaLBPMPopup()
{
    const CertificateDocument& doc = window_.Document();
    const int subject = currentEntrySubject();
    const bool own = subject >= 0 && IsUserSubject(doc, subject);
    ZmienNazweMI->setEnabled(own);
    UsunMI->setEnabled(own);
    GoraMI->setEnabled(subject >= 0 && CanMoveSubjectUp(doc, subject));
    DolMI->setEnabled(subject >= 0 && CanMoveSubjectDown(doc, subject));
}

void GradesGridPane::SpeedButton18Click()
{
    QString name;
    bool languageLine = false;
    if (!AskSubjectName(name, languageLine))
        return;
    CertificateDocument& doc = window_.Document();
    if (SubjectNameTaken(SubjectListEntries(doc, window_.FConductDescColumn, window_.FSubjectsDescColumn), name))
        ui::showMessage(&window_, ui::Icon::Warning, kSubjectNameTaken); // the user may want both
    AddSubject(doc, name, languageLine);
    FillGradesGrid();
}

void GradesGridPane::ZajeciaLBDblClick()
{
    CertificateDocument& doc = window_.Document();
    const int entry = ZajeciaLB->currentRow();
    const int subject = currentEntrySubject();
    if (subject < 0 || !IsUserSubject(doc, subject))
        return;
    QString name = doc.SubjectName(subject);
    bool languageLine = SubjectTypeOf(doc, subject) == UserLanguageSubject;
    if (!AskSubjectName(name, languageLine))
        return;
    const QStringList entries = SubjectListEntries(doc, window_.FConductDescColumn, window_.FSubjectsDescColumn);
    if (SubjectNameTaken(entries, name, entry)) {
        ShowError(kSubjectNameTaken);
        return;
    }
    RenameSubject(doc, subject, name, languageLine);
    FillGradesGrid();
    ZajeciaLB->setCurrentRow(entry);
    ZajeciaSG2Click();
}

void GradesGridPane::UsunMIClick()
{
    CertificateDocument& doc = window_.Document();
    const int subject = currentEntrySubject();
    if (subject < 0 || !IsUserSubject(doc, subject))
        return;
    const QString question = QStringLiteral("Czy na pewno usunąć zajęcia \"%1\"?").arg(doc.SubjectName(subject));
    if (ui::showMessage(&window_, ui::Icon::Question, question, ui::Yes | ui::No, ui::No) != ui::Yes)
        return;
    DeleteSubject(doc, subject);
    FillGradesGrid();
}

void GradesGridPane::GoraMIClick()
{
    const int entry = ZajeciaLB->currentRow();
    if (!MoveSubjectUp(window_.Document(), currentEntrySubject()))
        return;
    FillGradesGrid();
    ZajeciaLB->setCurrentRow(entry - 1);
}

void GradesGridPane::DolMIClick()
{
    const int entry = ZajeciaLB->currentRow();
    if (!MoveSubjectDown(window_.Document(), currentEntrySubject()))
        return;
    FillGradesGrid();
    ZajeciaLB->setCurrentRow(entry + 1);
}

// --- Installation ---------------------------------------------------------------------

GradesGridPane* GradesPaneOf(TCrtvFORM& window)
{
    return dynamic_cast<GradesGridPane*>(window.Parts().grades());
}

void RegisterGradesPane()
{
    SetGradesPaneFactory([](TCrtvFORM& window) -> std::unique_ptr<GradesPane> {
        return std::make_unique<GradesGridPane>(window);
    });
    RegisterStartupObject(6, QStringLiteral("TNoweZajeciaFORM"), [] { return &NoweZajeciaFORM(); });
    RegisterStartupObject(10, QStringLiteral("TWyroznienieFORM"), [] { return &WyroznienieFORM(); });
    RegisterStartupObject(23, QStringLiteral("TBladFORM"), [] { return &BladFORM(); });
}
