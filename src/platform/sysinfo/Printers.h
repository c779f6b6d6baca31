#pragma once
// The printers the computer can print to: its own queues and those it reaches on the
// network.
#include "platform/sysinfo/SystemServices.h"

#include <QString>
#include <vector>

namespace sysapi {

struct PrinterEntry {
    QString name;
    QString makeAndModel; // empty when the printing system does not say
};

struct PrinterEnumeration {
    enum class Outcome {
        Complete,  // the printing system answered; printers may still be empty
        Failed,    // the printing system could not be asked
        BrokenOff, // it began to answer but failed before the list was complete
        NotRunning, // the printing service does not run: there was nobody to ask
    };
    Outcome outcome = Outcome::Failed;
    std::vector<PrinterEntry> printers; // in the printing system's order
};

class Printers {
public:
    virtual ~Printers() = default;
    virtual PrinterEnumeration enumerate() = 0;
};

template <>
Printers& realService<Printers>();
inline Printers& printers() { return service<Printers>(); }

} // namespace sysapi
