#include "sysinfo/Skanovik_okno_gl.h"

#include "platform/env/Environment.h"
#include "platform/sysinfo/ShellFolders.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowPlacement.h"
#include "sysinfo/DiagnosticReport.h"
#include "sysinfo/GathererHelpers.h"
#include "sysinfo/InfoTree.h"
#include "sysinfo/Skanovik_okno_info.h"
#include "sysinfo/Skanovik_okno_kom.h"
#include "sysinfo/ToolPictures.h"
#include "sysinfo/TreeLayout.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeView>
#include <exception>
#include <memory>

TZOkno_gl::TZOkno_gl(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                              | Qt::WindowCloseButtonHint),
      model_(new InfoTreeModel(this))
{
    setObjectName(QStringLiteral("ZOkno_gl"));
    setWindowTitle(QStringLiteral("Skanovik"));
    setWindowIcon(ToolIcon());

    const QList<QIcon> buttons = ToolButtonImages();
    auto makeAction = [this](const char* name, const QString& text, const QIcon& icon, void (TZOkno_gl::*slot)()) {
        auto* a = new QAction(icon, text, this);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };

    menuOperacje = menuBar()->addMenu(QStringLiteral("&Operacje"));
    menuOperacje->setObjectName(QStringLiteral("menuOperacje"));
    menuOdswiez = makeAction("menuOdswiez", QStringLiteral("Odśwież &informacje"), QIcon(), &TZOkno_gl::menuOdswiezClick);
    menuDoPliku = makeAction("menuDoPliku", QStringLiteral("Zapisz do &pliku"), QIcon(), &TZOkno_gl::menuDoPlikuClick);
    menuZakoncz = makeAction("menuZakoncz", QStringLiteral("&Zakończ pracę"), QIcon(), &TZOkno_gl::menuZakonczClick);
    menuOperacje->addAction(menuOdswiez);
    menuOperacje->addAction(menuDoPliku);
    menuSeparator1 = menuOperacje->addSeparator();
    menuSeparator1->setObjectName(QStringLiteral("menuSeparator1"));
    menuOperacje->addAction(menuZakoncz);
    menuInformacje = menuBar()->addMenu(QStringLiteral("&Informacje"));
    menuInformacje->setObjectName(QStringLiteral("menuInformacje"));
    menuOprogramie = makeAction("menuOprogramie", QStringLiteral("&O programie"), QIcon(), &TZOkno_gl::menuOprogramieClick);
    menuInformacje->addAction(menuOprogramie);

    Przyciski = addToolBar(QStringLiteral("Przyciski"));
    Przyciski->setObjectName(QStringLiteral("Przyciski"));
    Przyciski->setMovable(false);
    Przyciski->setFloatable(false);
    Przyciski->setIconSize(QSize(16, 16));
    Przyciski->toggleViewAction()->setEnabled(false);
    przyKoniec = makeAction("przyKoniec", QStringLiteral("Zakończ pracę"), buttons.value(0), &TZOkno_gl::przyKoniecClick);
    przyOdswiez = makeAction("przyOdswiez", QStringLiteral("Odśwież informacje"), buttons.value(1), &TZOkno_gl::przyOdswiezClick);
    przyDoPliku = makeAction("przyDoPliku", QStringLiteral("Zapisz informacje do pliku"), buttons.value(2),
                             &TZOkno_gl::przyDoPlikuClick);
    for (QAction* a : {przyKoniec, przyOdswiez, przyDoPliku}) {
        a->setToolTip(a->text());
        Przyciski->addAction(a);
    }

    treeInfo = new QTreeView(this);
    treeInfo->setObjectName(QStringLiteral("treeInfo"));
    treeInfo->setModel(model_);
    treeInfo->setHeaderHidden(true);
    treeInfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    treeInfo->setIndentation(19);
    treeInfo->setUniformRowHeights(false);
    treeInfo->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    treeInfo->header()->setStretchLastSection(false);
    QFont treeFont = treeInfo->font();
    treeFont.setPixelSize(12);
    treeFont.setBold(true);
    treeInfo->setFont(treeFont);
    model_->setImages(TreeImages());
    setCentralWidget(treeInfo);

    statusPanel0 = new QLabel(MakerNotice(), this);
    statusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    statusPanel0->setFixedWidth(140);
    statusPanel0->setAlignment(Qt::AlignCenter);
    statusPanel1 = new QLabel(this);
    statusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    statusPanel1->setFixedWidth(200);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(statusPanel0);
    statusBar()->addWidget(statusPanel1);

    setFixedSize(592, 355 + menuBar()->sizeHint().height());
    ui::centreWindow(*this);

    FormCreate();
}

TZOkno_gl::~TZOkno_gl() = default;

void TZOkno_gl::FormCreate()
{
    SetSystemFolderPath(sysapi::shellFolders().systemDirectory());
    statusPanel1->setText(QStringLiteral(" Wersja programu: ") + OwnVersionText());
    RefreshInfo();
}

void TZOkno_gl::RefreshInfo()
{
    // The box goes away with this function, also when a gatherer fails.
    auto wait = std::make_unique<TZOkno_Kom>(this);
    wait->showAndPaint();

    QString failure;
    try {
        FillInfoTree(*model_);
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        failure = QStringLiteral("nieznany błąd");
    }
    wait->hide();
    wait.reset();

    if (!failure.isNull())
        ui::showMessage(this, ui::Icon::Error,
                        QStringLiteral("Zbieranie informacji zostało przerwane przez błąd: %1\n"
                                       "Drzewo zawiera informacje zebrane do tej chwili.")
                            .arg(failure),
                        ui::Ok, ui::Ok, QStringLiteral("Skanovik"));
}

QString TZOkno_gl::BuildReportText() const
{
    return ::BuildReportText(*model_, OwnVersionText(), env::now(), env::userLocale());
}

void TZOkno_gl::SaveReport()
{
    ui::FileDialogRequest request;
    request.caption = QStringLiteral("Zapisz informacje do pliku");
    request.fileName = DefaultReportName(env::today(), env::userLocale());
    request.filter = QStringLiteral("Raporty Skanovika (*.tqr);;Pliki tekstowe (*.txt);;Wszystkie pliki (*)");
    request.confirmOverwrite = true;
    const QString path = ui::fileDialogs().saveFile(this, request);
    if (path.isEmpty())
        return;

    if (WriteReportFile(path, BuildReportText()))
        ui::showMessage(this, ui::Icon::Information, QStringLiteral("Utworzono raport: %1.").arg(path), ui::Ok, ui::Ok,
                        QStringLiteral("Skanovik"));
    else
        ui::showMessage(this, ui::Icon::Warning, QStringLiteral("Utworzenie raportu nie powiodło się."), ui::Ok, ui::Ok,
                        QStringLiteral("Błąd"));
}

void TZOkno_gl::przyKoniecClick() { menuZakonczClick(); }
void TZOkno_gl::przyOdswiezClick() { RefreshInfo(); }
void TZOkno_gl::przyDoPlikuClick() { SaveReport(); }
void TZOkno_gl::menuOdswiezClick() { RefreshInfo(); }
void TZOkno_gl::menuDoPlikuClick() { SaveReport(); }

void TZOkno_gl::menuZakonczClick()
{
    QCoreApplication::exit(0);
}

void TZOkno_gl::menuOprogramieClick()
{
    if (!aboutBox_)
        aboutBox_ = new TZOkno_info(this);
    ui::runModal(*aboutBox_);
}
