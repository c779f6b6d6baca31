#pragma once
// What the system itself says of the processor: the answer on a processor that has no
// identification instruction to ask.
#include "platform/sysinfo/SystemServices.h"

#include <QString>
#include <optional>

namespace sysapi {

class ProcessorInfo {
public:
    virtual ~ProcessorInfo() = default;
    // The processor's name as the system gives it; nothing when it gives none.
    virtual std::optional<QString> modelName() = 0;
    // The clock of the first processor now, in megahertz; nothing when unknown.
    virtual std::optional<double> currentMegahertz() = 0;
};

template <>
ProcessorInfo& realService<ProcessorInfo>();
inline ProcessorInfo& processorInfo() { return service<ProcessorInfo>(); }

} // namespace sysapi
