#pragma once
// The parallel ports: the system's own list of them, or the maker's port library
// loaded from a file at run time; and the open test of a port.
#include "platform/sysinfo/SystemServices.h"

#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <vector>

namespace sysapi {

// A loaded port library. Indexes count from 0.
class PortLibraryModule {
public:
    virtual ~PortLibraryModule() = default;
    // Whether the library offers all three of its functions.
    virtual bool hasAllFunctions() = 0;
    virtual qint32 portCount() = 0;
    virtual qint32 portAddress(qint32 index) = 0;
    // At most 19 characters.
    virtual QString portName(qint32 index) = 0;
};

// The parallel ports a system lists itself, so that no library of the maker is asked.
struct SystemParallelPort {
    QString name;                   // "parport0"
    std::optional<quint32> address; // the I/O base address, when it can be read
    QString device;                 // the file the open test tries
};
struct SystemParallelPorts {
    std::vector<SystemParallelPort> ports;
    QString noneReason; // why there are none, when there are none
};

class PortLibrary {
public:
    virtual ~PortLibrary() = default;
    // The system's own list of parallel ports; nothing on a system that keeps none,
    // whose ports only the maker's library knows.
    virtual std::optional<SystemParallelPorts> systemPorts() = 0;
    // The library in the file, or nothing when it cannot be loaded.
    virtual std::unique_ptr<PortLibraryModule> load(const QString& path) = 0;
    // Opens the named port for reading and writing and closes it again: 0 when it
    // opened, else the system's error code.
    virtual int testOpen(const QString& portName) = 0;
};

template <>
PortLibrary& realService<PortLibrary>();
inline PortLibrary& portLibrary() { return service<PortLibrary>(); }

} // namespace sysapi
