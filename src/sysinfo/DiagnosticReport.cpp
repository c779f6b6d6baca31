#include "sysinfo/DiagnosticReport.h"

#include "platform/codepage/Cp1250.h"
#include "platform/files/WholeFile.h"
#include "sysinfo/GathererHelpers.h"

#include <QStandardItem>
#include <QStandardItemModel>

namespace {

constexpr int kWidth = 72;

QString starLine() { return QString(kWidth, QLatin1Char('*')); }

const QStandardItem* nextSibling(const QStandardItem* node)
{
    const QStandardItem* parent = node->parent();
    if (!parent && node->model())
        parent = node->model()->invisibleRootItem();
    if (!parent)
        return nullptr;
    return parent->child(node->row() + 1);
}

QString centred(const QString& text, int width)
{
    const int left = qMax(0, (width - int(text.size())) / 2);
    return QString(left, QLatin1Char(' ')) + text.leftJustified(width - left, QLatin1Char(' '), true);
}

} // namespace

QString TreeToText(int depth, const QStandardItem* node)
{
    QString out;
    for (const QStandardItem* n = node; n; n = nextSibling(n)) {
        out += QString(depth, QLatin1Char(' '));
        if (depth == 0) {
            const QString rule(kWidth, QLatin1Char('_'));
            out += rule + QLatin1Char('\n') + n->text() + QLatin1Char('\n') + rule + QLatin1Char('\n');
        } else if (depth == 1) {
            out += n->text() + QLatin1Char('\n');
        } else {
            out += QStringLiteral(" - ") + n->text() + QLatin1Char('\n');
        }
        if (n->hasChildren())
            out += TreeToText(depth + 1, n->child(0)) + QLatin1Char('\n');
    }
    return out;
}

QString MakerNotice()
{
    return QStringLiteral("© Zespół Certivo");
}

QString BuildReportText(const QStandardItemModel& tree, const QString& programVersion, const QDateTime& now,
                        const QLocale& locale)
{
    const QString stars = starLine();
    QString t;
    t += stars + QLatin1Char('\n');
    t += (QStringLiteral("***") + QString(12, QLatin1Char(' ')) + QStringLiteral("Raport diagnostyczny programu Skanovik"))
             .leftJustified(69, QLatin1Char(' '))
         + QStringLiteral("***\n");
    // The closing stars stand in the box's last three columns whatever the lengths of the
    // version and of the locale's date; a line too long for the box keeps one blank.
    const QString created = QStringLiteral("***         utworzony wersją ") + programVersion + QStringLiteral(" dnia ")
                            + locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                            + LongTimeText(now.time(), locale) + QLatin1Char(' ');
    t += created.leftJustified(69, QLatin1Char(' ')) + QStringLiteral("***\n");
    t += QStringLiteral("***") + centred(MakerNotice(), 66) + QStringLiteral("***\n");
    t += stars + QLatin1Char('\n');
    t += QLatin1Char('\n');
    if (const QStandardItem* first = tree.item(0))
        t += TreeToText(0, first);
    t += QLatin1Char('\n');
    t += stars + QLatin1Char('\n');
    t += QStringLiteral("***") + QString(26, QLatin1Char(' ')) + QStringLiteral("koniec raportu")
         + QString(26, QLatin1Char(' ')) + QStringLiteral("***\n");
    t += stars + QLatin1Char('\n');
    return t;
}

QByteArray ReportFileBytes(const QString& text)
{
    // A node text may hold line breaks of its own (CR LF, or either alone): each
    // becomes one line end, so no line ever ends in a stray CR.
    QString lf = text;
    lf.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lf.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = lf.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return codepage::writeCp1250Lines(lines);
}

bool WriteReportFile(const QString& path, const QString& text)
{
    return files::writeWhole(path, ReportFileBytes(text));
}

QString DefaultReportName(const QDate& date, const QLocale& locale)
{
    QString shortDate = locale.toString(date, QLocale::ShortFormat);
    shortDate.replace(QLatin1Char('/'), QLatin1Char('-'));
    return QStringLiteral("Raport_") + shortDate + QStringLiteral(".tqr");
}
