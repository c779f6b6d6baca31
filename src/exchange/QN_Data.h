#pragma once
// `TDataFORM`: the borderless month calendar the date fields of the export open.
#include <QDialog>

class QCalendarWidget;
class QLineEdit;
class QPushButton;

// The text of an empty date field ("    -  -  " as the field shows it blank).
inline const QString kEmptyDateText = QStringLiteral("    -  -  ");

// A date field: "0000-00-00" with the hyphens part of the text.
QLineEdit* NewDateEdit(QWidget* parent, const QString& objectName);
// The field's text with the blanks of the mask: "    -  -  " when nothing is typed.
QString DateEditText(const QLineEdit* edit);

class TDataFORM : public QDialog {
    Q_OBJECT
public:
    explicit TDataFORM(QWidget* parent = nullptr);

    // Shows the calendar at the screen point (moved in where it would reach past the
    // screen's edge) with the date of the text (today for an empty or invalid one), the
    // keyboard on its days. True with the chosen date as "YYYY-MM-DD"; false, the text
    // unchanged, when cancelled.
    bool PickDate(QString& text, int left, int top);

    QCalendarWidget* Kalendarz = nullptr;
    QPushButton* OkBB = nullptr;
    QPushButton* AnulujBB = nullptr;
};

TDataFORM& DataFORM();
bool PickDate(QString& text, int left, int top);
// The calendar button of a date field: the calendar just below the field, 5 pixels in
// from its left edge (kept on the screen), showing the field's date or today; the date
// chosen goes into the field. False when the calendar was cancelled.
bool PickDateFor(QLineEdit* dateEdit);
