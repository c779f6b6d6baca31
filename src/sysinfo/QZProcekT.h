#pragma once
// Identification of the processor the tool runs on: vendor, decoded signature,
// the name stored in the processor, and its clock measured by the time-stamp counter.
#include <QString>
#include <QtGlobal>

class QZProcekT {
public:
    QZProcekT();

    bool ReadCpuSignature();
    // Time-stamp-counter ticks per second over the given measuring time, or 0.
    qint64 MeasureCpuClock(quint32 milliseconds);

    QString GetCpuFamilyText();
    QString GetCpuModelText();
    QString GetCpuBrandText();
    QString GetCpuBuiltInName();
    QString GetCpuTypeText();
    QString GetCpuClockText(qint32 milliseconds);

    QString DecodeIntelFamily();
    QString DecodeAmdFamily();
    QString DecodeIntelModel();
    QString DecodeAmdModel();
    QString DecodeIntelType();
    QString DecodeAmdType();
    QString DecodeIntelBrand();
    QString DecodeAmdBrand();
    QString ReadIntelBrandString();
    QString ReadAmdBrandString();

    bool cpuidSupported = false;
    quint32 stepping = 0;
    quint32 model = 0;
    quint32 family = 0;
    quint32 processorType = 0;
    quint32 extendedModel = 0;
    quint32 extendedFamily = 0;
    quint32 brandIndex = 0;
    quint32 featureFlags = 0;
    quint32 signature = 0;
    quint32 maxStandardLeaf = 0;
    quint32 maxExtendedLeaf = 0;
    QString vendorId;
    qint32 vendorCode = 0;

private:
    QString readBrandString();
    QString systemModelName();
    quint32 effectiveFamily() const;
    quint32 effectiveModel() const;
    // The line of a processor newer than the tables.
    QString newerFamilyText(const char* vendor) const;
    QString newerModelText() const;
};

// Vendor codes.
enum : qint32 {
    VendorUnknown = 0,
    VendorIntel = 10,
    VendorAmd = 20,
    VendorCyrix = 30,
    VendorCentaur = 31,
    VendorNexGen = 32,
    VendorTransmeta = 33,
    VendorRise = 34,
    VendorUmc = 35,
    VendorSis = 36,
    VendorGeode = 37,
};

// The vendor code of a 12-character vendor identification.
qint32 VendorCodeOf(const QString& vendorId);
