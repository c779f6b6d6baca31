#pragma once
// Printers and parallel ports of the computer section: each list is first collected
// into value objects, then turned into nodes under a parent node.
#include <QString>
#include <vector>

class InfoTreeModel;
class QStandardItem;

class cPrinterInfo {
public:
    cPrinterInfo(QString printerName, QString driverName)
        : printerName(std::move(printerName)), driverName(std::move(driverName)) {}
    QString printerName;
    QString driverName;
};

class cBraskoPortInfo {
public:
    cBraskoPortInfo(QString portName, QString portAddress, QString portStatus)
        : portName(std::move(portName)), portAddress(std::move(portAddress)), portStatus(std::move(portStatus)) {}
    QString portName;
    QString portAddress;
    QString portStatus;
};

// Appends the printers, or one error entry.
void CollectPrinters(std::vector<cPrinterInfo>& printers);
void AddPrinters(InfoTreeModel& tree, QStandardItem* parent);

// 0 when the port opens, the system's error code when it does not, -1 on an exception.
int TestPortOpen(const QString& portName);

// Appends the ports, one error entry, or nothing. Where the system lists its ports
// itself and lists none, noneReason (when given) receives why.
void CollectPorts(std::vector<cBraskoPortInfo>& ports, QString* noneReason = nullptr);
void AddPorts(InfoTreeModel& tree, QStandardItem* parent);

// A port's I/O address as at least four upper-case hexadecimal digits.
QString PortAddressText(qint32 address);
