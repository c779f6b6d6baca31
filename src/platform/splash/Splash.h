#pragma once
// The program's splash window, its about box and the table of its own texts.
#include <QDialog>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <functional>

class QLabel;

namespace splash {

// Texts of the program for titles of printed pages and reports: 0 the program's name,
// 1 the maker's line, 2 the version. The empty text for any other index.
QString SplashString(int index);
// The version shown by the splash and the about box ("26.01.0001"); set at start-up.
void setVersionText(const QString& version);
QString versionText();

// The program's own icon (a certificate with its seal), for the application, its windows,
// the splash and the about box.
QIcon ProgramIcon();

// The splash picture, drawn here: the program's name, what it is for, the version.
QPixmap SplashPicture();

// Shows the splash window for the given time, then closes it. The user-interface thread
// waits meanwhile; the window is painted, user input is held back. whileShown, when
// given, runs once the window is up, within the time it is shown (work that should be
// under way when the splash goes).
void ShowStartupSplash(int milliseconds, const std::function<void()>& whileShown = {});

// The about box: the picture, the version and the credits text (one line per role,
// "role: names"; the role is shown in bold).
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(const QString& credits, QWidget* parent = nullptr);
    QLabel* CreditsL = nullptr;
};

// Shows the about box modally (through the modal-dialog seam).
void ShowAbout(QWidget* parent, const QString& credits);

} // namespace splash
