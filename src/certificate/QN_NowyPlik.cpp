#include "certificate/QN_NowyPlik.h"

#include "certificate/QN_ListaSzablonow.h"
#include "certificate/TemplateInfo.h"
#include "platform/ui/ModalRunner.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TNowyPlikFORM::TNowyPlikFORM(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("NowyPlikFORM"));
    setWindowTitle(QStringLiteral("Nowy dokument")); // "Domyślny szablon" while it sets the default
    TekstL = new QLabel(this);
    TekstL->setObjectName(QStringLiteral("TekstL"));
    NazwaSzablonuE = new QPlainTextEdit(this);
    NazwaSzablonuE->setObjectName(QStringLiteral("NazwaSzablonuE"));
    NazwaSzablonuE->setReadOnly(true);
    NazwaSzablonuE->setMaximumHeight(72);
    ZmienB = new QPushButton(QStringLiteral("Zmień ..."), this);
    ZmienB->setObjectName(QStringLiteral("ZmienB"));
    // Enter means OK, also right after the chooser came back to the focused "Zmień ...".
    ZmienB->setAutoDefault(false);
    OkBB = new QPushButton(QStringLiteral("OK"), this);
    OkBB->setObjectName(QStringLiteral("OkBB"));
    OkBB->setDefault(true);
    AnulujBB = new QPushButton(QStringLiteral("Anuluj"), this);
    AnulujBB->setObjectName(QStringLiteral("AnulujBB"));

    auto* row = new QHBoxLayout;
    row->addWidget(NazwaSzablonuE, 1);
    row->addWidget(ZmienB, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkBB);
    buttons->addWidget(AnulujBB);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TekstL);
    layout->addLayout(row);
    layout->addLayout(buttons);
    resize(520, 160);

    connect(ZmienB, &QPushButton::clicked, this, &TNowyPlikFORM::ZmienBClick);
    connect(OkBB, &QPushButton::clicked, this, &QDialog::accept);
    connect(AnulujBB, &QPushButton::clicked, this, &QDialog::reject);
}

void TNowyPlikFORM::showTemplate(const QString& text)
{
    NazwaSzablonuE->setPlainText(text);
    NazwaSzablonuE->setToolTip(text);
    OkBB->setEnabled(!path_.isEmpty());
}

bool TNowyPlikFORM::ChooseTemplate(QString& path, bool defaultMode)
{
    setWindowTitle(defaultMode ? QStringLiteral("Domyślny szablon") : QStringLiteral("Nowy dokument"));
    TekstL->setText(defaultMode ? QStringLiteral("Nowe dokumenty będą tworzone w oparciu o następujący szablon:")
                                : QStringLiteral("Dokument zostanie utworzony w oparciu o następujący szablon:"));
    path_ = QFileInfo(path).isFile() ? path : QString();
    QString text;
    if (!path_.isEmpty()) {
        text = QFileInfo(path_).completeBaseName();
        QStringList p;
        if (ReadTemplateInfo(path_, p))
            text += QStringLiteral(" (system szkół: %1, typ szkoły: %2, %3, %4, %5)").arg(p[0], p[1], p[2], p[3], p[4]);
    }
    showTemplate(text);
    if (ui::runModal(*this) != QDialog::Accepted || path_.isEmpty())
        return false;
    path = path_;
    return true;
}

void TNowyPlikFORM::ZmienBClick()
{
    QString chosen;
    if (!::ChooseTemplateFile(chosen))
        return;
    path_ = chosen;
    QString text = QFileInfo(path_).completeBaseName();
    QStringList p;
    if (ReadTemplateInfo(path_, p))
        text += QStringLiteral(" (%1, %2, %3, %4, %5)").arg(p[0], p[1], p[2], p[3], p[4]);
    showTemplate(text);
    OkBB->setFocus();
}

TNowyPlikFORM& NowyPlikFORM()
{
    static QPointer<TNowyPlikFORM> instance;
    if (!instance)
        instance = new TNowyPlikFORM; // lives until the program ends
    return *instance;
}

bool ChooseTemplate(QString& path, bool defaultMode)
{
    return NowyPlikFORM().ChooseTemplate(path, defaultMode);
}
