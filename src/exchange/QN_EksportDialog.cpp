#include "exchange/QN_EksportDialog.h"

#include "platform/ui/Messages.h"

#include <QCloseEvent>

void ConfirmCancelDialog::reject()
{
    if (ui::showMessage(this, ui::Icon::Question, kExportAbortQuestion, ui::Yes | ui::No, ui::No) == ui::Yes)
        QDialog::reject();
}

void ConfirmCancelDialog::closeEvent(QCloseEvent* event)
{
    // The close box is a cancel: reject() asks and closes; the event itself is refused
    // so that a "No" keeps the dialog open.
    event->ignore();
    reject();
}
