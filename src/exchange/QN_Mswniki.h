#pragma once
// `TMswnikiFORM` ("Uzupełnij odpowiednie formy"): a SOU file records a birth place in the
// nominative and in the locative; the certificate has one of them. The user types the
// other form of each place the place-name dictionary does not know.
#include "exchange/QN_EksportDialog.h"

#include <QStringList>

class QPushButton;
class QTableWidget;

class TMswnikiFORM : public ConfirmCancelDialog {
    Q_OBJECT
public:
    explicit TMswnikiFORM(QWidget* parent = nullptr);

    // locatives and nominatives are parallel, one entry per place. Rows are shown only
    // for places whose missing form is empty; the typed forms are written back as typed.
    // False when cancelled (the lists unchanged); true otherwise, also without a dialog.
    bool CompleteNameForms(QStringList& locatives, QStringList& nominatives, bool nominativeKnown, bool step);

    QTableWidget* NazwySG = nullptr;
    QPushButton* OkBB = nullptr;
    QPushButton* Ok2BB = nullptr;
    QPushButton* AnulujBB = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OkBBClick();
    bool nominativeKnown_ = true;
};

TMswnikiFORM& MswnikiFORM();
bool CompleteNameForms(QStringList& locatives, QStringList& nominatives, bool nominativeKnown, bool step);
