#pragma once
// The window shown while a print is prepared: how many sheets of how many are made, and
// when the web engine lays them out (a large print goes to it in parts, so the two take
// turns), with "Anuluj" that stops the print at once.
// It is modal for the whole program, so that nothing else starts meanwhile, but takes
// the user's click on "Anuluj" while the print waits for the engine.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

class QProgressDialog;

namespace printing {

class PrintProgress : public QObject {
    Q_OBJECT
public:
    enum class Stage { Idle, Sheets, Engine };

    PrintProgress();
    ~PrintProgress() override;

    // Shows the window for a print of `sheets` sheets (0: a print whose sheets the
    // engine alone counts, such as a report), or of as many other things named by
    // `counted` ("Osoby": the reports of so many pupils).
    void begin(int sheets, const QString& counted = QStringLiteral("Arkusze"));
    // `done` sheets of the print's are made; false once the user chose "Anuluj".
    bool sheetDone(int done);
    // The next sheets are made (the engine has laid out the ones before).
    void sheetsStage();
    // The sheets made are with the web engine, which tells nothing until it has
    // finished them.
    void engineStage();
    // Hides the window; the next print begins afresh.
    void end();

    bool cancelled() const { return cancelled_; }
    // What the window counts ("Arkusze").
    QString counted() const { return counted_; }
    Stage stage() const { return stage_; }
    // The window (made on first use), for tests.
    QProgressDialog* dialog();

signals:
    // "Anuluj" was chosen: a wait for the engine ends at once.
    void cancelRequested();

private:
    void cancel();
    QString madeText() const;

    QPointer<QProgressDialog> dialog_;
    Stage stage_ = Stage::Idle;
    int sheets_ = 0;
    int made_ = 0;
    QString counted_;
    bool cancelled_ = false;
    QElapsedTimer shown_;
    qint64 lastUpdate_ = -1;
};

} // namespace printing
