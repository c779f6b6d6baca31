#pragma once
// The processes of the web engine below this program (its zygotes and the processes they
// start, which lay pages out), read from /proc: for the tests that a page given up takes
// its process with it, and for the benchmarks of a print's memory.
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QString>
#include <unistd.h>

namespace testing_support {

struct EngineProcess {
    int pid = 0;
    bool laysOutPages = false; // started by a zygote, not by this program itself
};

inline QList<EngineProcess> engineProcesses()
{
    QHash<int, int> parent;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // "pid (name) state ppid ...": the name may hold blanks.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            parent.insert(pid, fields.at(1).toInt());
    }
    const int self = int(getpid());
    QList<EngineProcess> below;
    for (auto it = parent.constBegin(); it != parent.constEnd(); ++it) {
        int depth = 0;
        for (int p = it.value(); p > 1 && depth < 8; p = parent.value(p, 0)) {
            ++depth;
            if (p == self) {
                below.append({it.key(), depth >= 2});
                break;
            }
        }
    }
    return below;
}

// A value of /proc/<pid>/status in kB ("VmRSS:", "VmHWM:"); 0 when the process is gone.
// pid 0 is this program.
inline long statusKb(int pid, const char* key)
{
    QFile status(pid ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    return 0;
}

} // namespace testing_support
