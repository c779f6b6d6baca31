#pragma once
// The computer's memory in bytes.
#include "platform/sysinfo/SystemServices.h"

#include <QtGlobal>

namespace sysapi {

struct MemoryStatus {
    quint64 totalPhysical = 0;    // installed memory
    quint64 totalVirtual = 0;     // what programs may use at most: memory plus swap
    quint64 availableVirtual = 0; // of that, what the system can give a program now
};

class Memory {
public:
    virtual ~Memory() = default;
    virtual MemoryStatus status() = 0;
};

template <>
Memory& realService<Memory>();
inline Memory& memory() { return service<Memory>(); }

} // namespace sysapi
