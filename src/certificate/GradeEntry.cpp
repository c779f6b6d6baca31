#include "certificate/GradeEntry.h"

#include "certificate/GradeStrings.h"

GradeScale ScaleOf(int subjectType, bool newScales)
{
    if (UsesConductScale(subjectType))
        return newScales ? GradeScale::ConductNew : GradeScale::Conduct;
    return newScales ? GradeScale::OrdinaryNew : GradeScale::Ordinary;
}

QChar GradeCodeForKey(QChar key, GradeScale scale)
{
    const QChar upper = key.toUpper();
    QString refused;
    switch (scale) {
    case GradeScale::Conduct: refused = QStringLiteral("16ZNM"); break;
    case GradeScale::ConductNew: refused = QStringLiteral("ZNM"); break;
    case GradeScale::Ordinary: refused = QStringLiteral("NM"); break;
    case GradeScale::OrdinaryNew: break;
    }
    if (refused.contains(upper))
        return QChar();
    if (key == QLatin1Char('\b') || key == QLatin1Char('\r') || key == QLatin1Char('\n') || key == QLatin1Char(' '))
        return QLatin1Char('x');
    if (upper == QLatin1Char('X'))
        return QLatin1Char('x');
    if (QStringLiteral("123456NUZ").contains(upper))
        return upper;
    return QChar();
}

QChar KeyOfGradeButton(int tag)
{
    if (tag >= 1 && tag <= 6)
        return QChar(u'0' + tag);
    switch (tag) {
    case 10: return QLatin1Char('x');
    case 11: return QLatin1Char('Z');
    case 12: return QLatin1Char('U');
    case 13: return QLatin1Char('N');
    default: return QChar();
    }
}

CellMove AdvanceAfterGrade(const GridShape& g, FillDirection direction, int column, int row)
{
    CellMove m{column, row, false};
    if (direction == FillDirection::BySubject) {
        if (row < g.lastRow) {
            m.row = row + 1;
        } else {
            m.beep = true;
            if (column < g.lastSubject) {
                m.column = column + 1;
                m.row = 1;
            }
        }
    } else {
        if (column < g.lastSubject) {
            m.column = column + 1;
        } else {
            m.beep = true;
            if (row < g.lastRow) {
                m.row = row + 1;
                m.column = kFirstDataColumn; // the next pupil's first column, descriptive ones included
            }
        }
    }
    return m;
}

CellMove StepBack(const GridShape& g, FillDirection direction, int column, int row)
{
    CellMove m{column, row, false};
    if (direction == FillDirection::BySubject) {
        if (row > 1) {
            m.row = row - 1;
        } else {
            m.beep = true;
            if (column > kFirstDataColumn) {
                m.column = column - 1;
                m.row = g.lastRow;
            }
        }
    } else {
        if (column > kFirstDataColumn) {
            m.column = column - 1;
        } else {
            m.beep = true;
            if (row > 1) {
                m.row = row - 1;
                m.column = g.lastSubject;
            }
        }
    }
    return m;
}

MarkMenuState MarkMenuFor(const QString& kinds, const QList<int>& columnTypes, int clickedType, bool selectionMode,
                          bool singleColumn)
{
    MarkMenuState s;
    auto some = [&kinds](const char* of) {
        for (QChar k : kinds)
            if (QLatin1String(of).contains(k))
                return true;
        return false;
    };
    s.enabled[1] = some("NMZXUF");
    s.enabled[2] = some("OZXUF");
    s.enabled[3] = some("ONMUF");
    s.enabled[6] = some("ONMZX");
    s.enabled[4] = some("MXF");
    s.enabled[5] = some("NZU");
    auto fixed = [](int type) { return type < 200 && type != ReligionSubject; }; // descriptive (-1) included
    if (selectionMode) {
        for (int type : columnTypes) {
            if (fixed(type)) {
                for (bool& e : s.enabled)
                    e = false;
            } else if (type == ReligionSubject) {
                s.enabled[3] = s.enabled[6] = false;
            }
        }
    }
    if (clickedType == ReligionSubject)
        s.enabled[3] = false;
    if (fixed(clickedType) && singleColumn)
        s.opens = false;
    return s;
}

QChar MarkedKind(QChar kind, int tag)
{
    switch (tag) {
    case 1: return QLatin1Char('O');
    case 2: return QLatin1Char('N');
    case 3: return QLatin1Char('Z');
    case 6: return QLatin1Char('U');
    case 4: {
        const int i = int(QStringLiteral("MXF").indexOf(kind));
        return i >= 0 ? QStringLiteral("NZU").at(i) : kind;
    }
    case 5: {
        const int i = int(QStringLiteral("NZU").indexOf(kind));
        return i >= 0 ? QStringLiteral("MXF").at(i) : kind;
    }
    default: return kind;
    }
}
