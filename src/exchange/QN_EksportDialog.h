#pragma once
// What the dialogs of the pupil export share: cancelling asks "Czy na pewno przerwać
// operację?" before the dialog closes (the cancel button, Escape or the close box), and
// every dialog is shown through the modal seam so tests can drive it.
#include <QDialog>
#include <QString>

inline const QString kExportAbortQuestion = QStringLiteral("Czy na pewno przerwać operację?");

class ConfirmCancelDialog : public QDialog {
    Q_OBJECT
public:
    explicit ConfirmCancelDialog(QWidget* parent = nullptr) : QDialog(parent) {}

    // Closing without OK asks first; No keeps the dialog open.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
};
