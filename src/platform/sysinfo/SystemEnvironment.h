#pragma once
// The process's environment variables and the folder for temporary files.
#include "platform/sysinfo/SystemServices.h"

#include <QString>
#include <optional>

namespace sysapi {

class SystemEnvironment {
public:
    virtual ~SystemEnvironment() = default;
    // The folder programs are to put temporary files in, with its closing separator;
    // nothing when there is none.
    virtual std::optional<QString> tempPath() = 0;
    // The variable's value, whole however long; nothing when it is not set. TEMP and TMP,
    // when not set, give the temporary folder as TMPDIR or the system names it.
    virtual std::optional<QString> variable(const QString& name) = 0;
};

template <>
SystemEnvironment& realService<SystemEnvironment>();
inline SystemEnvironment& systemEnvironment() { return service<SystemEnvironment>(); }

} // namespace sysapi
