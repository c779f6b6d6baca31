#pragma once
// The printer list from CUPS. The enumeration function is a parameter so that tests
// can answer in place of the scheduler.
#include "platform/sysinfo/Printers.h"

#include <cups/cups.h>

namespace sysapi {

class CupsPrinters final : public Printers {
public:
    using EnumerateFn = int (*)(unsigned flags, int msec, int* cancel, cups_ptype_t type, cups_ptype_t mask,
                                cups_dest_cb_t cb, void* userData);

    // Whether the scheduler answers at all.
    using RunningFn = bool (*)();
    static bool schedulerRunning();

    // timeLimitMs bounds the search for network printers, which blocks the caller.
    explicit CupsPrinters(EnumerateFn enumerate = &cupsEnumDests, int timeLimitMs = 3000,
                          RunningFn running = &CupsPrinters::schedulerRunning);

    PrinterEnumeration enumerate() override;

private:
    EnumerateFn enumerate_;
    int timeLimitMs_;
    RunningFn running_;
};

} // namespace sysapi
