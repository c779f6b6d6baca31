#include "core/QN_Tekst.h"

#include "platform/ui/Buttons.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TTekstFORM::TTekstFORM(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TekstFORM"));
    TekstE = new QLineEdit(this);
    TekstE->setObjectName(QStringLiteral("TekstE"));
    TekstE->setMinimumWidth(320);

    ui::makeOkCancel(this, OkBB, AnulujBB);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkBB);
    buttons->addWidget(AnulujBB);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TekstE);
    layout->addLayout(buttons);
    setSizeGripEnabled(false);

    connect(OkBB, &QPushButton::clicked, this, &TTekstFORM::OkBBClick);
    connect(AnulujBB, &QPushButton::clicked, this, &QDialog::reject);
}

void TTekstFORM::OkBBClick()
{
    if (required_ && TekstE->text().trimmed().isEmpty()) {
        ui::showMessage(this, ui::Icon::Error, QStringLiteral("Nie wprowadzono żadnej wartości!"));
        TekstE->setFocus();
        return;
    }
    accept();
}

bool TTekstFORM::AskText(const QString& caption, QString& text, bool required)
{
    setWindowTitle(caption);
    TekstE->setText(text);
    TekstE->selectAll();
    required_ = required;
    TekstE->setFocus();
    const int result = ui::runModal(*this);
    text = TekstE->text().trimmed();
    return result == QDialog::Accepted;
}

TTekstFORM& TekstFORM()
{
    static QPointer<TTekstFORM> instance;
    if (!instance)
        instance = new TTekstFORM; // lives until the program ends
    return *instance;
}

bool AskText(const QString& caption, QString& text, bool required)
{
    return TekstFORM().AskText(caption, text, required);
}
