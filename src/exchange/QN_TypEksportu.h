#pragma once
// `TTypEksportuFORM` ("Typ eksportu"): a new SOU file or completing an existing one.
#include <QDialog>

class QRadioButton;
class QPushButton;

class TTypEksportuFORM : public QDialog {
    Q_OBJECT
public:
    explicit TTypEksportuFORM(QWidget* parent = nullptr);

    // True when confirmed, with kind 0 (new file) or 1 (complete an existing file);
    // false when cancelled, kind unchanged.
    bool AskExportKind(int& kind);

    QRadioButton* NowyRB = nullptr;
    QRadioButton* IstniejacyRB = nullptr;
    QPushButton* OkBB = nullptr;
    QPushButton* AnulujBB = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OkBBClick();
};

TTypEksportuFORM& TypEksportuFORM();
bool AskExportKind(int& kind);
