#include "certificate/FieldChecks.h"

#include "certificate/GradeWords.h"
#include "core/QN_Uzytkowe.h"
#include "core/WordLists.h"
#include "platform/ui/Messages.h"

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isMonthName(const QString& text)
{
    for (const QString& month : MonthNamesGenitive())
        if (month.compare(text, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// "12 marca": a day 1-31 before the first blank, a month name after it.
bool dayAndMonthValid(const QString& text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return false;
    const int day = StrToIntDefault(text.left(blank), 0);
    return day >= 1 && day <= 31 && isMonthName(text.mid(blank + 1));
}

} // namespace

bool CheckPeselChecksum(const QString& text)
{
    static const int weights[10] = {1, 3, 7, 9, 1, 3, 7, 9, 1, 3};
    if (text.size() < 11)
        return false;
    int sum = 0;
    for (int k = 0; k < 10; ++k) {
        const QChar c = text.at(k);
        sum += (weights[k] * (isDigit(c) ? c.unicode() - '0' : 0)) % 10;
    }
    const QChar check = text.at(10);
    return isDigit(check) && check.unicode() - '0' == (10 - sum % 10) % 10;
}

bool IsValidPesel(const QString& text)
{
    if (text.size() != 11)
        return false;
    for (QChar c : text)
        if (!isDigit(c))
            return false;
    return CheckPeselChecksum(text);
}

bool IsValidDayMonthField(const QString& text)
{
    return !text.contains(QLatin1Char(' ')) || dayAndMonthValid(text);
}

bool IsValidBirthDateField(const QString& text)
{
    if (!text.contains(QLatin1Char(' ')))
        return true;
    QString dayMonth, year;
    SplitPolishDateText(text, dayMonth, year);
    return dayAndMonthValid(dayMonth) && StrToIntDefault(year, 0) > 0 && text.endsWith(QStringLiteral(" r."));
}

bool IsValidYearField(const QString& text)
{
    return text.isEmpty() || StrToIntDefault(text, 0) != 0;
}

bool IsKnownVoivodeship(const QString& text)
{
    for (const QString& v : Voivodeships())
        if (v.compare(text, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString NormalizeFullBirthDate(const QString& text)
{
    QString t = text.trimmed();
    if (t.endsWith(QLatin1Char('r'), Qt::CaseInsensitive))
        t = t.chopped(1).trimmed();
    if (t.endsWith(QLatin1String("r."), Qt::CaseInsensitive))
        t = t.chopped(2).trimmed();
    if (t.endsWith(QLatin1String("roku"), Qt::CaseInsensitive))
        t = t.chopped(4).trimmed();
    // A cleared date stays empty: a lone " r." would be printed on the certificate.
    if (t.isEmpty())
        return QString();
    return t + QStringLiteral(" r.");
}

FieldCheckResult CheckFieldValueText(int type, QString& value, const QString& stored, const PupilGradeWord& pupilWord)
{
    const QString trimmed = value.trimmed();
    auto fails = [](bool ok, const QString& message) { return ok ? FieldCheckResult{} : FieldCheckResult{message}; };
    switch (type) {
    case 4: {
        static const QStringList fixed{
            QString(), QStringLiteral("-"), QStringLiteral("niedostateczny"), QStringLiteral("dopuszczający"),
            QStringLiteral("dostateczny"), QStringLiteral("dobry"), QStringLiteral("bardzo dobry"),
            QStringLiteral("celujący"),
        };
        if (fixed.contains(value))
            return {};
        for (QChar code : {QLatin1Char('Z'), QLatin1Char('N'), QLatin1Char('U')})
            if (pupilWord && pupilWord(code) == value)
                return {};
        return {kBadGrade};
    }
    case 11: return fails(value == QLatin1String("y") || value == QLatin1String("a"), kBadGenderEnding);
    case 16:
        return fails(value.isEmpty() || value == QLatin1String("-") || value == QLatin1String("a"), kBadGenderEnding);
    case 18:
        return fails(value.isEmpty() || value == QLatin1String("nie") || value == QLatin1String("-"), kBadPromotionMark);
    case 19: return fails(value == QLatin1String("i") || value == QStringLiteral("ę"), kBadPromotionMark);
    case 12: return fails(IsValidDayMonthField(trimmed), kBadDayMonth);
    case 13: return fails(IsValidYearField(trimmed), kBadYear);
    case 15:
    case 25:
        if (value == stored || IsKnownVoivodeship(trimmed))
            return {};
        return {kUnknownVoivodeship, true};
    case 70: return fails(IsValidPesel(trimmed), kBadPesel);
    case 73:
        value = NormalizeFullBirthDate(value);
        return fails(IsValidBirthDateField(value.trimmed()), kBadBirthDate);
    default: return {};
    }
}

bool CheckFieldValue(CertificateDocument& document, int pupil, int type, QString& value, const QString& stored,
                     QWidget* parent, bool* passed)
{
    const QString before = value;
    PupilGradeWord word = [&](QChar code) -> QString {
        if (pupil >= 0)
            return GradeWordForPupil(document, code, pupil, parent);
        // No pupil to ask about: either form is a word of the grade.
        const QString boy = GradeWordForSex(code, true);
        return value == boy ? boy : GradeWordForSex(code, false);
    };
    const FieldCheckResult result = CheckFieldValueText(type, value, stored, word);
    if (passed)
        *passed = result.message.isEmpty();
    if (!result.message.isEmpty()) {
        if (result.information)
            ui::showMessage(parent, ui::Icon::Information, result.message);
        else
            ShowError(result.message);
    }
    return value != before;
}
