/*
 * Lets the user choose a page's background picture and its size, all three values held as plain
 * text. EditBackground fills the boxes from the caller's strings, runs the dialog modally and
 * returns a code that says how it was closed. OK and the remove button share one handler, which
 * checks the input, stores the code and accepts; a failed check leaves the dialog open. The
 * caller's strings change on OK alone. ObrazFORM hands out one shared dialog, so each run first
 * overwrites the boxes and the code left by the run before.
 */
#include "templates/QX_Obraz.h"

#include "core/QN_Uzytkowe.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/TabOrder.h"
#include "templates/DesignerPage.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

TObrazFORM::TObrazFORM(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ObrazFORM"));
    setWindowTitle(QStringLiteral("Tło dokumentu"));
    PlikE = new QLineEdit(this);
    PlikE->setObjectName(QStringLiteral("PlikE"));
    PlikE->setMinimumWidth(360);
    ModyfikujAdresSB = new QToolButton(this);
    ModyfikujAdresSB->setObjectName(QStringLiteral("ModyfikujAdresSB"));
    ModyfikujAdresSB->setText(QStringLiteral("..."));
    ModyfikujAdresSB->setToolTip(QStringLiteral("Zmiana pliku tła"));
    SzerokoscE = new QLineEdit(this);
    SzerokoscE->setObjectName(QStringLiteral("SzerokoscE"));
    WysokoscE = new QLineEdit(this);
    WysokoscE->setObjectName(QStringLiteral("WysokoscE"));
    OkBB = new QPushButton(QStringLiteral("OK"), this);
    OkBB->setObjectName(QStringLiteral("OkBB"));
    OkBB->setToolTip(QStringLiteral("Ok"));
    OkBB->setDefault(true);
    AnulujBB = new QPushButton(QStringLiteral("Anuluj"), this);
    AnulujBB->setObjectName(QStringLiteral("AnulujBB"));
    UsunB = new QPushButton(QStringLiteral("Usuń tło"), this);
    UsunB->setObjectName(QStringLiteral("UsunB"));
    // A push button in a dialog is auto-default unless told otherwise, so with the focus here
    // Enter would remove the background. Switched off, Enter falls through to the default button,
    // OK.
    UsunB->setAutoDefault(false);

    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        // The buddy gives the letter after & its effect: Alt+S moves the focus to the width box.
        l->setBuddy(buddy);
        return l;
    };
    auto* grid = new QGridLayout;
    grid->addWidget(label(QStringLiteral("&Obraz tła:"), PlikE), 0, 0);
    grid->addWidget(PlikE, 0, 1);
    grid->addWidget(ModyfikujAdresSB, 0, 2);
    grid->addWidget(label(QStringLiteral("&Szerokość [mm]:"), SzerokoscE), 1, 0);
    grid->addWidget(SzerokoscE, 1, 1);
    grid->addWidget(label(QStringLiteral("&Wysokość [mm]:"), WysokoscE), 2, 0);
    grid->addWidget(WysokoscE, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(UsunB);
    buttons->addStretch(1);
    buttons->addWidget(OkBB);
    buttons->addWidget(AnulujBB);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    ui::setTabOrder({PlikE, ModyfikujAdresSB, SzerokoscE, WysokoscE, UsunB, OkBB, AnulujBB});

    connect(ModyfikujAdresSB, &QToolButton::clicked, this, &TObrazFORM::ModyfikujAdresSBClick);
    connect(OkBB, &QPushButton::clicked, this, [this] { OkBBClick(1); });
    connect(UsunB, &QPushButton::clicked, this, [this] { OkBBClick(5); });
    connect(AnulujBB, &QPushButton::clicked, this, &QDialog::reject);
}

void TObrazFORM::ModyfikujAdresSBClick()
{
    ui::FileDialogRequest request;
    request.caption = QStringLiteral("Obraz tła");
    request.directory = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    request.fileName = PlikE->text();
    request.filter = QStringLiteral("Wszystkie (*.jpg *.jpeg *.bmp)");
    const QString path = ui::fileDialogs().openFile(this, request);
    // An empty answer keeps the path already in the box.
    if (!path.isEmpty())
        PlikE->setText(path);
}

namespace {

// Whether the file is a picture that a page shows: the page is served files of an image
// type alone, and shows the formats it reads (JPEG, PNG, BMP, GIF) when the header reads
// as one.
bool isShowablePicture(const QString& path)
{
    if (!QMimeDatabase().mimeTypeForFile(path).name().startsWith(QLatin1String("image/")))
        return false;
    QImageReader reader(path);
    // The content decides, not the suffix: a PNG saved under a .jpg name is reported as "png" and
    // still passes the list below.
    reader.setDecideFormatFromContent(true);
    static const QList<QByteArray> shown = {"jpeg", "png", "bmp", "gif"};
    // A quick look at the data, with no pixels decoded, so a large scan costs little here.
    return reader.canRead() && shown.contains(reader.format()) && reader.size().isValid();
}

} // namespace

// OK takes a picture file only (a file that is none would stand on the page as a broken
// picture; one that does not exist is left out of the page); both OK and "Usuń tło"
// check the sizes: whole millimetres from 0 to 1000.
void TObrazFORM::OkBBClick(int result)
{
    // The designer passes its page pictures through the same function, so the file tested here is
    // found the same way as the one the page shows. An empty path skips the test and is accepted.
    const QString picture = templates::PrintingHousePicturePath(PlikE->text());
    if (result == 1 && !picture.isEmpty() && QFileInfo(picture).isFile() && !isShowablePicture(picture)) {
        ui::showMessage(this, ui::Icon::Error, kNotAPicture);
        PlikE->setFocus();
        PlikE->selectAll();
        return;
    }
    const auto valid = [](const QLineEdit* box) {
        // The fallback -1 lies outside the range, so text that is no number fails together with
        // numbers that are too small or too large: "210" passes, "abc" and "1001" do not.
        const int value = StrToIntDefault(box->text(), -1);
        return value >= 0 && value <= 1000;
    };
    if (!valid(SzerokoscE)) {
        ui::showMessage(this, ui::Icon::Error, kWidthInvalid);
        SzerokoscE->setFocus();
        return;
    }
    if (!valid(WysokoscE)) {
        ui::showMessage(this, ui::Icon::Error, kHeightInvalid);
        WysokoscE->setFocus();
        return;
    }
    // Stored after the last check, so a refused click never leaves a code behind.
    closedWith_ = result;
    accept();
}

int TObrazFORM::EditBackground(QString& path, QString& width, QString& height)
{
    PlikE->setText(path);
    SzerokoscE->setText(width);
    WysokoscE->setText(height);
    // Clears the code of the previous run, since the dialog is reused.
    closedWith_ = 2;
    PlikE->setFocus();
    if (ui::runModal(*this) != QDialog::Accepted)
        return 2;
    if (closedWith_ == 1) {
        path = PlikE->text();
        width = SzerokoscE->text();
        height = WysokoscE->text();
    }
    return closedWith_;
}

TObrazFORM& ObrazFORM()
{
    // The pointer turns null if the dialog is ever destroyed, and the next call then makes a new
    // one instead of returning a dead reference.
    static QPointer<TObrazFORM> instance;
    if (!instance)
        instance = new TObrazFORM; // lives until the program ends
    return *instance;
}
