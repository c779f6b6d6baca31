#pragma once
// The page setup of reports: the four margins of the A4 sheet a report is laid out on.
//
// Reports always go onto A4 portrait, so the dialog offers the margins alone: a paper or
// orientation the report would not be laid out on is not offered. It opens on the
// margins in force and gives back each side as it was unless the user changed that side.
// Margins that leave a report too little room are refused with a message, and the
// dialog stays open.
#include <QDialog>
#include <QMarginsF>
#include <QString>

class QDoubleSpinBox;
class QPushButton;

namespace print {

class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    // The most a margin may take (millimetres), as the settings accept it.
    static constexpr double MaxMarginMm = 100;
    // The least room a report's text needs inside the margins (millimetres): the table of
    // grades of a class with fourteen subjects is about 150 mm wide at its narrowest, and
    // 200 mm of a sheet hold its title, its 4 cm column heads and a few dozen pupils.
    static constexpr double MinTextWidthMm = 150;
    static constexpr double MinTextHeightMm = 200;

    explicit PageSetupDialog(QWidget* parent = nullptr);

    // The least the bottom of the sheet takes whatever its margin (the footer's room).
    void setBottomRoom(double mm) { bottomRoom_ = mm; }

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
    void OkBBClick();

    QMarginsF given_;
    double shown_[4] = {};
    double bottomRoom_ = 0;
};

// Why margins (millimetres) leave a report too little room on its A4 sheet, the bottom
// taking at least bottomRoomMm: the message the dialog shows; empty when they leave enough.
QString TooLittleRoomText(const QMarginsF& margins, double bottomRoomMm);

// The page setup of reports, run through the modal-dialog seam: margins (millimetres)
// in and out; true when confirmed with margins that leave a report its room.
bool RunPageSetup(QWidget* parent, QMarginsF& margins, double bottomRoomMm);

} // namespace print
