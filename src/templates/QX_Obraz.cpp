#include "templates/QX_Obraz.h"

#include "core/FolderSet.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"
#include "templates/LayoutSets.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TObrazFORM::TObrazFORM(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ObrazFORM"));
    setWindowTitle(kBackgroundCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    PlikE = new QLineEdit(this);
    PlikE->setObjectName(QStringLiteral("PlikE"));
    PlikE->setMinimumWidth(320);
    ModyfikujAdresSB = new QToolButton(this);
    ModyfikujAdresSB->setObjectName(QStringLiteral("ModyfikujAdresSB"));
    ModyfikujAdresSB->setText(QStringLiteral("..."));
    ModyfikujAdresSB->setToolTip(QStringLiteral("Zmiana pliku tła"));
    SzerokoscE = new QLineEdit(this);
    SzerokoscE->setObjectName(QStringLiteral("SzerokoscE"));
    WysokoscE = new QLineEdit(this);
    WysokoscE->setObjectName(QStringLiteral("WysokoscE"));

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(PlikE, 1);
    pathRow->addWidget(ModyfikujAdresSB);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Obraz tła:"), pathRow);
    form->addRow(QStringLiteral("Szerokość [mm]:"), SzerokoscE);
    form->addRow(QStringLiteral("Wysokość [mm]:"), WysokoscE);

    OkBB = new QPushButton(QStringLiteral("Ok"), this);
    OkBB->setObjectName(QStringLiteral("OkBB"));
    OkBB->setToolTip(QStringLiteral("Ok"));
    OkBB->setDefault(true);
    AnulujBB = new QPushButton(QStringLiteral("Anuluj"), this);
    AnulujBB->setObjectName(QStringLiteral("AnulujBB"));
    AnulujBB->setAutoDefault(false);
    UsunB = new QPushButton(QStringLiteral("Usuń tło"), this);
    UsunB->setObjectName(QStringLiteral("UsunB"));
    UsunB->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(UsunB);
    buttons->addStretch(1);
    buttons->addWidget(OkBB);
    buttons->addWidget(AnulujBB);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(ModyfikujAdresSB, &QToolButton::clicked, this, &TObrazFORM::ModyfikujAdresSBClick);
    connect(OkBB, &QPushButton::clicked, this, [this] { OkBBClick(Set); });
    connect(UsunB, &QPushButton::clicked, this, [this] { OkBBClick(Remove); });
    connect(AnulujBB, &QPushButton::clicked, this, &QDialog::reject);
}

int TObrazFORM::EditBackground(QString& path, QString& width, QString& height)
{
    PlikE->setText(path);
    SzerokoscE->setText(width);
    WysokoscE->setText(height);
    closedWith_ = Cancelled;
    if (ui::runModal(*this) != QDialog::Accepted)
        return Cancelled;
    if (closedWith_ == Set) {
        path = PlikE->text();
        width = SzerokoscE->text();
        height = WysokoscE->text();
    }
    return closedWith_;
}

void TObrazFORM::ModyfikujAdresSBClick()
{
    ui::FileDialogRequest request;
    request.caption = kBackgroundCaption;
    request.directory = Folders().MyPicturesFolder;
    request.fileName = PlikE->text();
    request.filter = kBackgroundPictureFilter;
    request.confirmOverwrite = false;
    const QString chosen = ui::fileDialogs().openFile(this, request);
    if (!chosen.isEmpty() && QFileInfo(chosen).isFile())
        PlikE->setText(chosen);
}

void TObrazFORM::OkBBClick(int result)
{
    if (!templates::IsValidBackgroundSize(SzerokoscE->text())) {
        ui::showMessage(this, ui::Icon::Error, kBadBackgroundWidth);
        SzerokoscE->setFocus();
        return;
    }
    if (!templates::IsValidBackgroundSize(WysokoscE->text())) {
        ui::showMessage(this, ui::Icon::Error, kBadBackgroundHeight);
        WysokoscE->setFocus();
        return;
    }
    closedWith_ = result;
    accept();
}

TObrazFORM& ObrazFORM()
{
    static QPointer<TObrazFORM> instance;
    if (!instance)
        instance = new TObrazFORM; // lives until the program ends
    return *instance;
}
