#include "platform/ui/Messages.h"

#include "platform/ui/WindowPlacement.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <climits>

namespace ui {
namespace {

// A text too tall for half the screen (a line for every pupil of a school, a long report
// of a file's errors) would make the box taller than the screen and put its buttons out
// of reach: it is shown whole in a scrolling pane of the box's own text place instead, so
// that the box keeps to the screen and every line can still be read and copied.
void fitTextToScreen(QMessageBox& box, const QString& text, const QScreen* screen)
{
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!label || !grid || !screen)
        return;
    const QRect area = screen->availableGeometry();
    const int maxWidth = qMin(area.width() / 2, 640);
    const int maxHeight = area.height() / 2;
    const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, maxWidth, INT_MAX),
                                                          int(Qt::AlignLeft | Qt::TextWordWrap), text);
    if (needed.height() <= maxHeight)
        return;

    auto* pane = new QScrollArea(&box);
    pane->setObjectName(QStringLiteral("CalyTekstSA"));
    pane->setWidgetResizable(true);
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* whole = new QLabel(pane);
    whole->setObjectName(QStringLiteral("CalyTekstL"));
    whole->setTextFormat(Qt::PlainText);
    whole->setWordWrap(true);
    whole->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    whole->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    whole->setContentsMargins(4, 4, 4, 4);
    whole->setText(text);
    pane->setWidget(whole);
    const int width = qMin(needed.width(), maxWidth) + whole->contentsMargins().left() + whole->contentsMargins().right()
        + pane->verticalScrollBar()->sizeHint().width() + 2 * pane->frameWidth();
    pane->setFixedSize(width, maxHeight);
    // The box still holds the text (QMessageBox::text()); its label gives its place up.
    delete grid->replaceWidget(label, pane);
    label->hide();
}

class RealMessages final : public MessageService {
public:
    Button show(QWidget* parent, const MessageRequest& r) override
    {
        QMessageBox box(parent ? parent : QApplication::activeWindow());
        switch (r.icon) {
        case Icon::Error: box.setIcon(QMessageBox::Critical); break;
        case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
        case Icon::Information: box.setIcon(QMessageBox::Information); break;
        case Icon::Question: box.setIcon(QMessageBox::Question); break;
        case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
        }
        box.setWindowTitle(r.caption.isEmpty() ? standardCaption(r.icon) : r.caption);
        // Texts often carry a name or a value from a file: shown as they are, never as
        // markup. They keep the CR LF line breaks of the program's messages; the box shows LF.
        box.setTextFormat(Qt::PlainText);
        const QString text = QString(r.text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
        box.setText(text);
        fitTextToScreen(box, text, screenFor(parent));

        struct Def { Button b; const char* text; QMessageBox::ButtonRole role; };
        static const Def defs[] = {
            {Yes, "&Tak", QMessageBox::YesRole},      {No, "&Nie", QMessageBox::NoRole},
            {Ok, "OK", QMessageBox::AcceptRole},      {Abort, "&Przerwij", QMessageBox::RejectRole},
            {Retry, "Ponów", QMessageBox::AcceptRole}, {Ignore, "&Ignoruj", QMessageBox::AcceptRole},
            {Cancel, "Anuluj", QMessageBox::RejectRole},
        };
        QHash<QAbstractButton*, Button> map;
        const Buttons buttons = r.buttons ? r.buttons : Ok;
        for (const Def& d : defs) {
            if (!(buttons & d.b))
                continue;
            QPushButton* pb = box.addButton(QString::fromUtf8(d.text), d.role);
            map.insert(pb, d.b);
            if (d.b == r.defaultButton)
                box.setDefaultButton(pb);
            if (d.b == Cancel || (d.b == No && !(buttons & Cancel)) || (d.b == Ok && !(buttons & ~Ok)))
                box.setEscapeButton(pb);
        }
        box.exec();
        auto it = map.find(box.clickedButton());
        if (it != map.end())
            return it.value();
        return (buttons & Cancel) ? Cancel : r.defaultButton;
    }
};

RealMessages g_real;
MessageService* g_current = nullptr;

} // namespace

MessageService& messages() { return g_current ? *g_current : g_real; }

void installMessages(MessageService* service) { g_current = service; }

QString standardCaption(Icon icon)
{
    switch (icon) {
    case Icon::Error: return QStringLiteral("Błąd");
    case Icon::Warning: return QStringLiteral("Ostrzeżenie");
    case Icon::Information: return QStringLiteral("Informacja");
    case Icon::Question: return QStringLiteral("Potwierdzenie");
    case Icon::None: break;
    }
    return QApplication::applicationDisplayName();
}

Button showMessage(QWidget* parent, Icon icon, const QString& text, Buttons buttons,
                   Button defaultButton, const QString& caption)
{
    MessageRequest r;
    r.icon = icon;
    r.caption = caption;
    r.text = text;
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    return messages().show(parent, r);
}

} // namespace ui
