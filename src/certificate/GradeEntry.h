#pragma once
// The rules of entering grades in the grades grid, kept apart from the widget: which
// keys each scale takes, where the cursor goes after a grade or a step back, and which
// items of the mark menu apply to the cells in scope. Cells are named by grid column and
// row, row 0 being the header and row k + 1 pupil k.
#include <QChar>
#include <QList>
#include <QString>

// The four scales of the grade buttons: ordinary or conduct, older or newer.
enum class GradeScale { Ordinary, OrdinaryNew, Conduct, ConductNew };
GradeScale ScaleOf(int subjectType, bool newScales);

// The GradeCode a key enters on a scale, or a null character when the key enters
// nothing. Backspace, Enter and Space enter "x"; "1" to "6", N, U, X and Z (either case)
// enter themselves (X as "x"); the older conduct scale refuses 1, 6, Z, N and M, the newer
// conduct scale Z, N and M, the older ordinary scale N and M.
QChar GradeCodeForKey(QChar key, GradeScale scale);
// The key of a scale button's tag: 1-6 the digits, 10 "x", 11 "Z", 12 "U", 13 "N".
QChar KeyOfGradeButton(int tag);

// The grid's shape: columns 2 .. firstSubject-1 descriptive, firstSubject .. lastSubject
// the subjects; rows 1 .. lastRow the pupils. The cursor moves over every column from
// kFirstDataColumn on, the descriptive ones included.
inline constexpr int kFirstDataColumn = 2;
struct GridShape {
    int firstSubject = 2;
    int lastSubject = 2;
    int lastRow = 1;
};

enum class FillDirection { BySubject, ByPupil }; // "wg zajęć" down a column, "wg uczniów" along a row

struct CellMove {
    int column = 0;
    int row = 0;
    bool beep = false;
};
// Where the cursor goes after a grade was entered at (column, row).
CellMove AdvanceAfterGrade(const GridShape& grid, FillDirection direction, int column, int row);
// Where "cofnij" takes the cursor from (column, row).
CellMove StepBack(const GridShape& grid, FillDirection direction, int column, int row);

// The mark menu: its items by tag (1 mandatory, 2 additional, 3 vocational,
// 6 supplementary, 4 counted in the average, 5 not counted).
struct MarkMenuState {
    bool opens = true;
    bool enabled[7] = {}; // by tag; entry 0 unused
};
// kinds: the first character of every cell in scope; columnTypes: the SubjectType of
// every column of the selection, left to right (-1 for a descriptive column); clickedType
// the type of the column clicked (-1 descriptive); selectionMode for a selection of
// cells rather than a whole column; singleColumn whether the scope is one column.
MarkMenuState MarkMenuFor(const QString& kinds, const QList<int>& columnTypes, int clickedType, bool selectionMode,
                          bool singleColumn);
// The kind a cell gets from a mark menu item; kinds the item does not change stay.
QChar MarkedKind(QChar kind, int tag);
