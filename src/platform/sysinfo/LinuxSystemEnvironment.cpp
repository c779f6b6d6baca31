#include "platform/sysinfo/SystemEnvironment.h"

#include <QDir>

namespace sysapi {

namespace {

class ProcessEnvironment final : public SystemEnvironment {
public:
    std::optional<QString> tempPath() override
    {
        // TMPDIR when it is set, else the system's temporary folder.
        const QString dir = QDir::tempPath();
        if (dir.isEmpty())
            return std::nullopt;
        return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
    }

    std::optional<QString> variable(const QString& name) override
    {
        const QByteArray key = name.toLocal8Bit();
        if (key.isEmpty())
            return std::nullopt;
        if (qEnvironmentVariableIsSet(key.constData()))
            return qEnvironmentVariable(key.constData());
        // TEMP and TMP name the temporary folder elsewhere; here TMPDIR does, and without
        // it the system's own folder is used.
        if (name.compare(QLatin1String("TEMP"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("TMP"), Qt::CaseInsensitive) == 0) {
            const QString dir = QDir::tempPath();
            if (!dir.isEmpty())
                return dir;
        }
        return std::nullopt;
    }
};

} // namespace

template <>
SystemEnvironment& realService<SystemEnvironment>()
{
    static ProcessEnvironment environment;
    return environment;
}

} // namespace sysapi
