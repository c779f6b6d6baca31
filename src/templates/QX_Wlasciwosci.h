#pragma once
// "Właściwości": font, size, condensation, styles, first-line indent and line height of
// the data fields selected in the designer, whether a field's value is common to the
// whole class, and the deletion of a free-text field.
//
// Each property has a known flag. On entry it says that every selected field has the
// same value (the control shows it; otherwise the list has no selection, the box is
// empty or the check box grayed). On OK it says that the value is to be applied: it was
// shared on entry, or the user changed it. Only the user's own changes count, never
// the values filled in on entry.
#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

// Values and flags of the properties, as the dialog takes and gives them.
struct FieldProperties {
    QString font;
    QString size;       // "12", or "12|3" with a condensation
    QString indent;     // mm, "." as the separator; empty: none
    QString lineHeight; // mm; empty: none
    bool bold = false, italic = false, underline = false;
    bool knownFont = true, knownSize = true, knownBold = true, knownItalic = true, knownUnderline = true,
         knownIndent = true, knownLineHeight = true;
};

inline const QString kNoFontChosen = QStringLiteral("Nie wybrano żadnej czcionki!");
inline const QString kSizeNotANumber = QStringLiteral("Rozmiar czcionki nie jest liczbą!");
inline const QString kIndentNotANumber = QStringLiteral("Wartość wcięcia pierwszej linii musi być liczbą!");
inline const QString kLineHeightNotANumber = QStringLiteral("Wysokość linii musi być liczbą!");

class TWlasciwosciFORM : public QDialog {
    Q_OBJECT
public:
    explicit TWlasciwosciFORM(QWidget* parent = nullptr);

    // Shows the values; after OK writes them back and returns 1, after "Usuń pole" -1,
    // after cancel 0 (values untouched).
    int EditFieldProperties(FieldProperties& values, bool showCommon, bool& perPupil, bool showDelete);
    void UpdateFontPreview();

    // Fills the font list: the installed families and the names that the templates use
    // and the font system resolves (such as "Arial", "Times New Roman", "Courier New").
    void FillFontList(const QStringList& templateFonts = {});

    QListWidget* CzcionkiLB = nullptr;
    QLineEdit* RozmiarE = nullptr;
    QCheckBox* BoldCB = nullptr;
    QCheckBox* ItalicCB = nullptr;
    QCheckBox* UnderlineCB = nullptr;
    QGroupBox* PodgladGB = nullptr;
    QLabel* PodgladL = nullptr;
    QLineEdit* IndentE = nullptr;
    QLineEdit* LHE = nullptr;
    QLineEdit* ZTE = nullptr;
    // The arrows of each box: [0] takes, [1] adds.
    QToolButton* UpDown1[2] = {};
    QToolButton* UpDown2[2] = {};
    QToolButton* UpDown3[2] = {};
    QToolButton* UpDown4[2] = {};
    QCheckBox* WspolnaCB = nullptr;
    QPushButton* OkBB = nullptr;
    QPushButton* AnulujBB = nullptr;
    QPushButton* UsunPoleB = nullptr;

    // The flags as they stand (for tests).
    const FieldProperties& flags() const { return values_; }

private:
    void CzcionkiLBClick();
    void RozmiarEChange(bool user);
    void StyleBoxClick(QCheckBox* box);
    void IndentEChange(bool user);
    void LHEChange(bool user);
    void UpDown1Click(int direction);
    void UpDown2Click(int direction);
    void UpDown3Click(int direction);
    void UpDown4Click(int direction);
    void OkBBClick(int result);

    FieldProperties values_;
    int closedWith_ = 0;
    bool filling_ = false;
};

TWlasciwosciFORM& WlasciwosciFORM();

// A number typed with "," or "." as the separator; fallback when it is none.
double ReadTypedNumber(const QString& text, double fallback);
// The families offered: installed ones plus the resolvable template names, sorted.
QStringList AvailableFontNames(const QStringList& templateFonts);
