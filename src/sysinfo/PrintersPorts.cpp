#include "sysinfo/PrintersPorts.h"

#include "platform/sysinfo/PortLibrary.h"
#include "platform/sysinfo/Printers.h"
#include "sysinfo/GathererHelpers.h"
#include "sysinfo/InfoTree.h"

#include <exception>

void CollectPrinters(std::vector<cPrinterInfo>& printers)
{
    using Outcome = sysapi::PrinterEnumeration::Outcome;
    const sysapi::PrinterEnumeration found = sysapi::printers().enumerate();
    if (found.outcome == Outcome::NotRunning) {
        printers.emplace_back(QStringLiteral("usługa CUPS nie działa"), QString());
        return;
    }
    if (found.outcome == Outcome::BrokenOff) {
        printers.emplace_back(QStringLiteral("test nieudany"), QString());
        return;
    }
    // A printing system that cannot be asked and one without printers look alike.
    if (found.outcome == Outcome::Failed || found.printers.empty()) {
        printers.emplace_back(QStringLiteral("błąd"), QString());
        return;
    }
    for (const sysapi::PrinterEntry& p : found.printers)
        printers.emplace_back(p.name, p.makeAndModel);
}

void AddPrinters(InfoTreeModel& tree, QStandardItem* parent)
{
    std::vector<cPrinterInfo> printers;
    CollectPrinters(printers);
    for (const cPrinterInfo& p : printers) {
        QStandardItem* node = tree.addNode(parent, p.printerName);
        tree.addNode(node, QStringLiteral("sterownik: ") + p.driverName);
    }
}

int TestPortOpen(const QString& portName)
{
    try {
        return sysapi::portLibrary().testOpen(portName);
    } catch (const std::exception&) {
        return -1;
    }
}

QString PortAddressText(qint32 address)
{
    // A negative address shows as its eight-digit two's complement.
    return QString::asprintf("%04X", quint32(address));
}

void CollectPorts(std::vector<cBraskoPortInfo>& ports, QString* noneReason)
{
    // A system that lists its parallel ports itself is asked instead of the maker's library.
    if (const std::optional<sysapi::SystemParallelPorts> own = sysapi::portLibrary().systemPorts()) {
        for (const sysapi::SystemParallelPort& p : own->ports)
            ports.emplace_back(p.name, p.address ? PortAddressText(qint32(*p.address)) : QStringLiteral("brak informacji"),
                               QString::number(TestPortOpen(p.device)));
        if (own->ports.empty() && noneReason)
            *noneReason = own->noneReason;
        return;
    }
    const QString commonFiles = ReadRegString(sysapi::RegistryRoot::LocalMachine,
                                              QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion"),
                                              QStringLiteral("CommonFilesDir"));
    if (commonFiles.isEmpty())
        return;
    std::unique_ptr<sysapi::PortLibraryModule> library =
        sysapi::portLibrary().load(JoinPath(JoinPath(commonFiles, QStringLiteral("Brasko")), QStringLiteral("ZelPorts.dll")));
    if (!library) {
        ports.emplace_back(QStringLiteral("test nieudany"), QString(), QString());
        return;
    }
    if (!library->hasAllFunctions())
        return;
    const qint32 count = library->portCount();
    for (qint32 i = 0; i < count; ++i) {
        const qint32 address = library->portAddress(i);
        const QString name = library->portName(i).left(19);
        ports.emplace_back(name, PortAddressText(address), QString::number(TestPortOpen(name)));
    }
}

void AddPorts(InfoTreeModel& tree, QStandardItem* parent)
{
    std::vector<cBraskoPortInfo> ports;
    QString noneReason;
    CollectPorts(ports, &noneReason);
    if (!noneReason.isEmpty())
        tree.addNode(parent, noneReason);
    for (const cBraskoPortInfo& p : ports) {
        QStandardItem* node = tree.addNode(parent, p.portName);
        tree.addNode(node, QStringLiteral("adres: ") + p.portAddress);
        tree.addNode(node, QStringLiteral("status: ") + p.portStatus);
    }
}
