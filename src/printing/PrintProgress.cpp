#include "printing/PrintProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QPushButton>

namespace printing {

namespace {

const QString kTitle = QStringLiteral("Przygotowywanie wydruku ...");
// The window is brought up to date at most this often: a class of sheets is made in a
// few milliseconds each, and redrawing the window for every one would cost more.
constexpr qint64 kUpdateMs = 50;

} // namespace

PrintProgress::PrintProgress() = default;

PrintProgress::~PrintProgress()
{
    delete dialog_.data();
}

QProgressDialog* PrintProgress::dialog()
{
    if (!dialog_) {
        dialog_ = new QProgressDialog;
        dialog_->setObjectName(QStringLiteral("PostepWydrukuFORM"));
        dialog_->setWindowTitle(QStringLiteral("Świadectwa Zentira"));
        dialog_->setWindowModality(Qt::ApplicationModal);
        dialog_->setAutoReset(false);
        dialog_->setAutoClose(false);
        dialog_->setMinimumDuration(0);
        dialog_->setMinimumWidth(360);
        // The dialog's own button, renamed: a button of ours in its place would leave the
        // dialog two Escape shortcuts, which cancel each other out.
        dialog_->setCancelButtonText(QStringLiteral("Anuluj"));
        auto* button = dialog_->findChild<QPushButton*>();
        button->setObjectName(QStringLiteral("AnulujBB"));
        // Not the default button, though it has the focus: the Enter that confirmed the
        // print dialog is easily pressed twice, and the second must not throw the print
        // away. Escape and the title bar's close cancel, as in every dialog.
        button->setAutoDefault(false);
        connect(dialog_, &QProgressDialog::canceled, this, &PrintProgress::cancel);
        // Shown by begin() only: reset() also stops the dialog's own timer that would
        // bring it up by itself.
        dialog_->reset();
        dialog_->hide();
    }
    return dialog_;
}

void PrintProgress::begin(int sheets, const QString& counted)
{
    QProgressDialog* d = dialog();
    cancelled_ = false;
    sheets_ = qMax(0, sheets);
    made_ = 0;
    counted_ = counted;
    stage_ = Stage::Sheets;
    lastUpdate_ = -1;
    d->setRange(0, qMax(1, sheets_));
    d->setValue(0);
    d->setLabelText(sheets_ ? madeText() : kTitle);
    d->show();
    d->raise();
    shown_.start();
    // Drawn at the first sheet made or when the print first waits for the engine: no
    // events are taken here, before the print has started anything to wait for.
}

bool PrintProgress::sheetDone(int done)
{
    if (cancelled_)
        return false;
    made_ = qBound(0, done, sheets_);
    const qint64 now = shown_.elapsed();
    if (done < sheets_ && lastUpdate_ >= 0 && now - lastUpdate_ < kUpdateMs)
        return true;
    lastUpdate_ = now;
    if (sheets_) {
        dialog_->setLabelText(madeText());
        dialog_->setValue(made_);
    }
    // Lets "Anuluj" be clicked while the sheets are made.
    QCoreApplication::processEvents();
    return !cancelled_;
}

void PrintProgress::sheetsStage()
{
    stage_ = Stage::Sheets;
    lastUpdate_ = -1;
    if (!dialog_ || !sheets_)
        return;
    dialog_->setRange(0, sheets_);
    dialog_->setValue(made_);
    dialog_->setLabelText(madeText());
}

void PrintProgress::engineStage()
{
    stage_ = Stage::Engine;
    if (!dialog_)
        return;
    dialog_->setLabelText(sheets_ ? madeText() + QStringLiteral(", układanie stron wydruku ...")
                                  : QStringLiteral("%1\nUkładanie stron wydruku ...").arg(kTitle));
    if (sheets_ && made_ < sheets_) {
        // Parts are still to come: the bar stays at what is made.
        dialog_->setRange(0, sheets_);
        dialog_->setValue(made_);
    } else {
        // The engine reports no progress of its own: on the last part the bar shows
        // that it works.
        dialog_->setRange(0, 0);
        dialog_->setValue(0);
    }
}

QString PrintProgress::madeText() const
{
    return QStringLiteral("%1\n%2: %3 z %4").arg(kTitle, counted_).arg(made_).arg(sheets_);
}

void PrintProgress::end()
{
    stage_ = Stage::Idle;
    if (dialog_) {
        dialog_->hide();
        dialog_->reset();
    }
}

void PrintProgress::cancel()
{
    if (stage_ == Stage::Idle || cancelled_)
        return;
    cancelled_ = true;
    emit cancelRequested();
}

} // namespace printing
