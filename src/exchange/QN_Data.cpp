/*
 * Provides a masked date field and a popup calendar that fills it. PickDateFor takes the field's
 * text, opens the shared TDataFORM just below the field and writes the chosen day back only on
 * acceptance. Dates travel between the two as ISO text, with an empty or all-zero date standing
 * for no date.
 */
#include "exchange/QN_Data.h"

#include "core/QN_Uzytkowe.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowPlacement.h"

#include <QCalendarWidget>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

QLineEdit* NewDateEdit(QWidget* parent, const QString& objectName)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    // In the mask 0 allows a digit without requiring it, so a half-typed date can stay in the
    // field and readers must check it.
    edit->setInputMask(QStringLiteral("0000-00-00;_"));
    return edit;
}

// Uses displayText because text() leaves the blanks out, which would lose the fixed positions of
// the digits.
QString DateEditText(const QLineEdit* edit)
{
    // The mask's blanks read as spaces, so an empty field is "    -  -  ".
    QString t = edit->displayText();
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    return t;
}

TDataFORM::TDataFORM(QWidget* parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("DataFORM"));
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(3);
    frame->setStyleSheet(QStringLiteral("QFrame#ramka { border: 3px solid palette(highlight); }"));
    // The style sheet's selector matches this name, which keeps the border off other frames
    // inside.
    frame->setObjectName(QStringLiteral("ramka"));
    Kalendarz = new QCalendarWidget(frame);
    Kalendarz->setObjectName(QStringLiteral("Kalendarz"));
    Kalendarz->setSelectedDate(QDate::currentDate());
    ui::makeOkCancel(frame, OkBB, AnulujBB);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkBB);
    buttons->addWidget(AnulujBB);
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(Kalendarz);
    inner->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    connect(OkBB, &QPushButton::clicked, this, &QDialog::accept);
    connect(AnulujBB, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click or Enter on a day accepts at once, without OK.
    connect(Kalendarz, &QCalendarWidget::activated, this, &QDialog::accept);
}

// An impossible date such as "2024-02-30" fails isValid, so the calendar opens on today. text
// changes only on acceptance.
bool TDataFORM::PickDate(QString& text, int left, int top)
{
    // The popup gets its size before it is placed.
    adjustSize();
    ui::placeWindow(*this, QPoint(left, top));
    QDate shown = QDate::currentDate();
    if (text != kEmptyDateText && text != QLatin1String("0000-00-00")) {
        int y = 0, m = 0, d = 0;
        DecodeIsoDate(text, y, m, d);
        if (QDate::isValid(y, m, d))
            shown = QDate(y, m, d);
    }
    Kalendarz->setSelectedDate(shown);
    // The days take the keys at once: the arrows move the day, Enter takes it.
    Kalendarz->setFocus();
    if (ui::runModal(*this) != QDialog::Accepted)
        return false;
    const QDate chosen = Kalendarz->selectedDate();
    text = EncodeIsoDate(chosen.year(), chosen.month(), chosen.day());
    return true;
}

TDataFORM& DataFORM()
{
    static QPointer<TDataFORM> instance;
    if (!instance)
        instance = new TDataFORM;
    return *instance;
}

bool PickDate(QString& text, int left, int top)
{
    return DataFORM().PickDate(text, left, top);
}

bool PickDateFor(QLineEdit* dateEdit)
{
    // A point 5 pixels in from the field's left edge and level with its bottom, in screen
    // coordinates.
    const QPoint at = dateEdit->mapToGlobal(QPoint(5, dateEdit->height()));
    QString text = DateEditText(dateEdit);
    // PickDate takes this value as no date and starts from today. It is a local copy, so
    // cancelling leaves even an incomplete entry in the field as it was.
    if (!IsValidIsoDate(text))
        text = QStringLiteral("0000-00-00");
    if (!PickDate(text, at.x(), at.y()))
        return false;
    dateEdit->setText(text);
    return true;
}
