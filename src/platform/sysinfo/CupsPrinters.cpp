#include "platform/sysinfo/CupsPrinters.h"

#include <algorithm>

namespace sysapi {
namespace {

struct Collected {
    std::vector<PrinterEntry> printers;
    bool errorReported = false;
};

QString destinationName(const cups_dest_t* dest)
{
    QString name = QString::fromUtf8(dest->name ? dest->name : "");
    if (dest->instance && *dest->instance)
        name += QLatin1Char('/') + QString::fromUtf8(dest->instance);
    return name;
}

int collect(void* userData, unsigned flags, cups_dest_t* dest)
{
    auto* c = static_cast<Collected*>(userData);
    if (flags & CUPS_DEST_FLAGS_ERROR)
        c->errorReported = true;
    if (!dest || !dest->name)
        return 1;
    const QString name = destinationName(dest);
    auto it = std::find_if(c->printers.begin(), c->printers.end(),
                           [&](const PrinterEntry& p) { return p.name == name; });
    if (flags & CUPS_DEST_FLAGS_REMOVED) {
        if (it != c->printers.end())
            c->printers.erase(it);
        return 1;
    }
    const char* model = cupsGetOption("printer-make-and-model", dest->num_options, dest->options);
    PrinterEntry entry{name, QString::fromUtf8(model ? model : "")};
    // The same printer may be reported more than once while it is being resolved.
    if (it != c->printers.end()) {
        if (!entry.makeAndModel.isEmpty())
            it->makeAndModel = entry.makeAndModel;
    } else {
        c->printers.push_back(entry);
    }
    return 1;
}

} // namespace

CupsPrinters::CupsPrinters(EnumerateFn enumerate, int timeLimitMs, RunningFn running)
    : enumerate_(enumerate), timeLimitMs_(timeLimitMs), running_(running)
{
}

bool CupsPrinters::schedulerRunning()
{
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 3000, nullptr);
    if (!http)
        return false;
    httpClose(http);
    return true;
}

PrinterEnumeration CupsPrinters::enumerate()
{
    Collected c;
    const int ok = enumerate_(CUPS_DEST_FLAGS_NONE, timeLimitMs_, nullptr, 0, 0, &collect, &c);
    PrinterEnumeration result;
    if (ok && !c.errorReported) {
        result.outcome = PrinterEnumeration::Outcome::Complete;
        result.printers = std::move(c.printers);
    } else {
        result.outcome = c.printers.empty() ? PrinterEnumeration::Outcome::Failed
                                            : PrinterEnumeration::Outcome::BrokenOff;
    }
    // With no scheduler to ask, an empty or failed list says nothing of the printers.
    if (result.printers.empty() && result.outcome != PrinterEnumeration::Outcome::BrokenOff && !running_())
        result.outcome = PrinterEnumeration::Outcome::NotRunning;
    return result;
}

template <>
Printers& realService<Printers>()
{
    static CupsPrinters printers;
    return printers;
}

} // namespace sysapi
