#pragma once
// The maker's programs installed on this computer, where the system keeps no register
// of them: this program's own installation, found beside the support tool.
#include "platform/sysinfo/SystemServices.h"

#include <QString>
#include <vector>

namespace sysapi {

struct MakerApplication {
    QString name;
    QString version;
    QString folder; // where its program file is
};

class MakerProducts {
public:
    virtual ~MakerProducts() = default;
    virtual std::vector<MakerApplication> applications() = 0;
    // The folders the installed programs keep their settings and their users' files
    // in; empty when there is none.
    virtual QString localSettingsFolder() = 0;
    virtual QString logsFolder() = 0;
};

template <>
MakerProducts& realService<MakerProducts>();
inline MakerProducts& makerProducts() { return service<MakerProducts>(); }

} // namespace sysapi
