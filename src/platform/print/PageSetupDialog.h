#pragma once
// The page setup of reports: the four margins of the A4 sheet a report is laid out on.
//
// Reports always go onto A4 portrait, so the dialog offers the margins alone: a paper or
// orientation the report would not be laid out on is not offered. It opens on the
// margins in force and gives back each side as it was unless the user changed that side.
#include <QDialog>
#include <QMarginsF>

class QDoubleSpinBox;
class QPushButton;

namespace print {

class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    // The most a margin may take (millimetres), as the settings accept it.
    static constexpr double MaxMarginMm = 100;

    explicit PageSetupDialog(QWidget* parent = nullptr);

    // Shows margins (millimetres) in the boxes.
    void setMargins(const QMarginsF& margins);
    // What the boxes hold: a side the user left alone keeps the margin it was given,
    // even where the box shows it rounded to its one decimal.
    QMarginsF margins() const;

    QDoubleSpinBox* LewySE = nullptr;
    QDoubleSpinBox* GornySE = nullptr;
    QDoubleSpinBox* PrawySE = nullptr;
    QDoubleSpinBox* DolnySE = nullptr;
    QPushButton* OkBB = nullptr;
    QPushButton* AnulujBB = nullptr;

private:
    QMarginsF given_;
    double shown_[4] = {};
};

// The page setup of reports, run through the modal-dialog seam: margins (millimetres)
// in and out; true when confirmed.
bool RunPageSetup(QWidget* parent, QMarginsF& margins);

} // namespace print
