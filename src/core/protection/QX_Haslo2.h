#pragma once
// The password prompt of a protected certificate file, with the way to password recovery.
#include <QByteArray>
#include <QDialog>

class LinkLabel;
class QLabel;
class QLineEdit;
class QPushButton;

class THaslo2Form : public QDialog {
    Q_OBJECT
public:
    explicit THaslo2Form(QWidget* parent = nullptr);

    // Clears the password field and shows the prompt. True when the user confirmed a
    // password (unlockCode is the key text of the password exactly as typed) or brought
    // an unlock code from the recovery dialog (unlockCode is that code as typed there).
    bool AskFilePassword(QByteArray& unlockCode, const QString& recoveryEmail, const QByteArray& recoveryBlock,
                         const QString& path);

    QLabel* PlikL = nullptr; // the name of the file asked for
    QLineEdit* HasloE = nullptr;
    LinkLabel* Label2 = nullptr;
    QPushButton* OkBB = nullptr;
    QPushButton* AnulujBB = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OkBBClick();
    void Label2Click();
    void FormShow();

    // What the recovery link needs, kept while the prompt is shown.
    QString recoveryEmail_;
    QByteArray recoveryBlock_;
    QString path_;
    QByteArray unlockCode_;
};

THaslo2Form& Haslo2Form();

// Makes the prompt of this dialog the one the document container asks protected files'
// passwords with (see FilePasswordPrompt.h); the program's start-up calls it once.
void InstallFilePasswordDialog();
