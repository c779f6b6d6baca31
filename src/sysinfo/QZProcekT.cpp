#include "sysinfo/QZProcekT.h"

#include "platform/sysinfo/Cpuid.h"
#include "platform/sysinfo/CycleClock.h"
#include "platform/sysinfo/ProcessorInfo.h"
#include "sysinfo/GathererHelpers.h"

#include <QByteArray>
#include <cmath>
#include <limits>

namespace {

const QString kNoInformation = QStringLiteral("brak informacji");
const QString kNotChecked = QStringLiteral("nie sprawdzono");
const QString kTransmetaNotChecked = QStringLiteral("TRANSMETA - nie sprawdzono");

// The brand string with the blanks and control characters that pad it removed.
QString trimmedName(const QString& name)
{
    qsizetype first = 0, last = name.size();
    while (first < last && name.at(first).unicode() <= 32)
        ++first;
    while (last > first && name.at(last - 1).unicode() <= 32)
        --last;
    return name.mid(first, last - first);
}

void appendRegister(QByteArray& out, quint32 r)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((r >> (8 * i)) & 0xFF));
}

} // namespace

qint32 VendorCodeOf(const QString& vendorId)
{
    const QString first = vendorId.left(4);
    if (first == QLatin1String("Genu"))
        return vendorId.mid(4, 4) == QLatin1String("ineI") ? VendorIntel : VendorTransmeta;
    static const struct { const char* prefix; qint32 code; } table[] = {
        {"Auth", VendorAmd},     {"AMDi", VendorAmd},  {"Cyri", VendorCyrix}, {"Cent", VendorCentaur},
        {"NexG", VendorNexGen},  {"Tran", VendorTransmeta}, {"Rise", VendorRise}, {"UMC ", VendorUmc},
        {"SiS ", VendorSis},     {"Geod", VendorGeode},
    };
    for (const auto& row : table)
        if (first == QLatin1String(row.prefix))
            return row.code;
    return VendorUnknown;
}

QZProcekT::QZProcekT() : vendorId(QStringLiteral("nieznany"))
{
    sysapi::Cpuid& cpu = sysapi::cpuid();
    cpuidSupported = cpu.available();
    if (!cpuidSupported)
        return;
    const sysapi::CpuidRegisters leaf0 = cpu.query(0);
    maxStandardLeaf = leaf0.eax & 0xFFFF;
    QByteArray id;
    appendRegister(id, leaf0.ebx);
    appendRegister(id, leaf0.edx);
    appendRegister(id, leaf0.ecx);
    vendorId = QString::fromLatin1(id);
    maxExtendedLeaf = cpu.query(0x80000000u).eax;
    vendorCode = VendorCodeOf(vendorId);
}

bool QZProcekT::ReadCpuSignature()
{
    if (!cpuidSupported)
        return false;
    const sysapi::CpuidRegisters r = sysapi::cpuid().query(1);
    stepping = r.eax & 0xF;
    model = (r.eax >> 4) & 0xF;
    family = (r.eax >> 8) & 0xF;
    processorType = (r.eax >> 12) & 3;
    extendedModel = (r.eax >> 16) & 0xF;
    extendedFamily = (r.eax >> 20) & 0xFF;
    brandIndex = r.ebx & 0xFF;
    featureFlags = r.edx;
    signature = r.eax;
    return true;
}

QString QZProcekT::GetCpuFamilyText()
{
    switch (vendorCode) {
    case VendorIntel: return DecodeIntelFamily();
    case VendorAmd: return DecodeAmdFamily();
    case VendorTransmeta: return QStringLiteral("TRANSMETA");
    default: return kNotChecked;
    }
}

QString QZProcekT::GetCpuModelText()
{
    switch (vendorCode) {
    case VendorIntel: return DecodeIntelModel();
    case VendorAmd: return DecodeAmdModel();
    case VendorTransmeta: return kTransmetaNotChecked;
    default: return kNotChecked;
    }
}

QString QZProcekT::GetCpuTypeText()
{
    switch (vendorCode) {
    case VendorIntel: return DecodeIntelType();
    case VendorAmd: return DecodeAmdType();
    case VendorTransmeta: return kTransmetaNotChecked;
    default: return kNotChecked;
    }
}

QString QZProcekT::GetCpuBrandText()
{
    QString brand;
    switch (vendorCode) {
    case VendorIntel: brand = DecodeIntelBrand(); break;
    case VendorAmd: brand = DecodeAmdBrand(); break;
    case VendorTransmeta: return kTransmetaNotChecked;
    default: return cpuidSupported ? kNotChecked : systemModelName();
    }
    // Where the tables know no brand, the processor's own name says it.
    if (brand == kNoInformation) {
        const QString stored = trimmedName(readBrandString());
        if (!stored.isEmpty())
            return stored;
    }
    return brand;
}

QString QZProcekT::GetCpuBuiltInName()
{
    switch (vendorCode) {
    case VendorIntel: return ReadIntelBrandString();
    case VendorAmd: return ReadAmdBrandString();
    case VendorTransmeta: return kTransmetaNotChecked;
    default: return cpuidSupported ? kNotChecked : systemModelName();
    }
}

QString QZProcekT::systemModelName()
{
    // Without the instruction the system's own description names the processor.
    const std::optional<QString> name = sysapi::processorInfo().modelName();
    return name && !name->isEmpty() ? *name : kNotChecked;
}

quint32 QZProcekT::effectiveFamily() const { return family == 15 ? family + extendedFamily : family; }

quint32 QZProcekT::effectiveModel() const
{
    return family == 6 || family == 15 ? (extendedModel << 4) + model : model;
}

QString QZProcekT::newerFamilyText(const char* vendor) const
{
    return QStringLiteral("%1 (%2)").arg(effectiveFamily()).arg(QLatin1String(vendor));
}

QString QZProcekT::newerModelText() const { return QString::number(effectiveModel()); }

// The family tables end with the Pentium 4 and its extended families (Intel) and with
// the K8 (AMD). Later processors report base family 15 with an extended family on top,
// and family 6 processors a model beyond 15 through the extended model. Such a
// processor is not shown as an older one: its family and model lines give its
// effective numbers (family 15 + extended family; extended model * 16 + model) and
// its vendor.

QString QZProcekT::DecodeIntelFamily()
{
    if (!ReadCpuSignature())
        return kNoInformation;
    switch (family) {
    case 0:
    case 15:
        switch (extendedFamily) {
        case 0: return QStringLiteral("Intel Pentium 4");
        case 1: return QStringLiteral("Intel Itanium 2 (IA-64)");
        case 2: return QStringLiteral("Intel Itanium 2 DC (IA-64)");
        default: return newerFamilyText("Intel");
        }
    case 3: return QStringLiteral("Intel i386");
    case 4: return QStringLiteral("Intel i486");
    case 5: return QStringLiteral("Intel Pentium (P5)");
    case 6: return extendedModel == 0 ? QStringLiteral("Intel Pentium Pro (P6)") : newerFamilyText("Intel");
    case 7: return QStringLiteral("Intel Itanium (IA-64)");
    default: return kNoInformation;
    }
}

QString QZProcekT::DecodeAmdFamily()
{
    if (!ReadCpuSignature())
        return kNoInformation;
    switch (family) {
    case 0:
    case 15:
        if (extendedFamily != 0)
            return newerFamilyText("AMD");
        switch (extendedModel) {
        case 0: return QStringLiteral("AMD K8 (130 nm)");
        case 1: return QStringLiteral("AMD K8 (90 nm Rev D)");
        case 2: return QStringLiteral("AMD K8 (90 nm Rev E)");
        case 4:
        case 5: return QStringLiteral("AMD K8 (90 nm Rev F)");
        case 6: return QStringLiteral("AMD K8 (65 nm Rev G)");
        default: return QStringLiteral("nieznana AMD");
        }
    case 4:
        switch (model) {
        case 3: case 7: case 8: case 9: return QStringLiteral("Am486 (80486)");
        case 14: case 15: return QStringLiteral("Am5x86 (5x86)");
        default: return kNoInformation;
        }
    case 5:
        if (model <= 3)
            return QStringLiteral("AMD-K5");
        if ((model >= 6 && model <= 9) || model == 13)
            return QStringLiteral("AMD-K6");
        return kNoInformation;
    case 6: return QStringLiteral("AMD Athlon/Duron (K7)");
    default: return kNoInformation;
    }
}

QString QZProcekT::DecodeIntelModel()
{
    if (!ReadCpuSignature())
        return kNoInformation;
    switch (family) {
    case 4: {
        static const char* const names[16] = {
            "Intel i80486DX-25/33", "Intel i80486DX-50", "Intel i80486SX", "Intel 80486DX2",
            "Intel 80486SL", "Intel 80486SX2", nullptr, "Intel i80486DX2WB",
            "Intel i80486DX4", "Intel i80486DX4WB", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
        return names[model] ? QString::fromUtf8(names[model]) : QStringLiteral("Intel 486 (nieznany)");
    }
    case 5: {
        static const char* const names[16] = {
            "Intel Pentium A-step", "Intel Pentium 60/66", "Intel Pentium 75-200 (P54C)",
            "Intel Pentium for 486 system (P24T Overdrive)", "Intel Pentium MMX (P55C)", nullptr, nullptr,
            "Intel Pentium (P54C)", "Intel Pentium MMX (P55C - 0.25 µm)", nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr};
        return names[model] ? QString::fromUtf8(names[model]) : QStringLiteral("Intel Pentium (nieznany)");
    }
    case 6: {
        if (extendedModel != 0)
            return newerModelText();
        static const char* const names[16] = {
            "Intel Pentium Pro (A-step)",
            "Intel Pentium Pro",
            nullptr,
            "Intel Pentium II Model 3 (0.28 µm)",
            nullptr,
            "Intel Pentium II Model 5/Xeon/Celeron (0.25 µm)",
            "Intel Pentium II z wbudowanym cache L2",
            "Intel Pentium III/Pentium III Xeon - external L2 cache (0.25 µm)",
            "Intel Pentium III/Celeron/Pentium III Xeon (0.18 µm) z wbudowanym cache L2 256KB",
            "Intel Celeron Mobile (0.13 µm) z wbudowanym cache L2 1MB",
            "Intel Pentium III/Celeron/Pentium III Xeon (0.18 µm) z wbudowanym cache L2 2MB",
            "Intel Pentium III/Celeron/Pentium III Xeon (0.13 µm) z wbudowanym cache L2 512KB (rdzeń Tualatin)",
            nullptr,
            "Intel Pentium Mobile (0.09 µm) z wbudowanym cache L2 2MB (Centrino)",
            "Intel Pentium Mobile DC (65 nm) z wbudowanym cache L2 2MB",
            "Intel Core 2 DC (65 nm) z wbudowanym cache L2 4MB"};
        return names[model] ? QString::fromUtf8(names[model]) : QStringLiteral("Intel Pentium Pro (nieznany P6)");
    }
    case 0:
    case 15:
        switch (extendedFamily) {
        case 0:
            if (extendedModel != 0)
                return newerModelText();
            switch (model) {
            case 0:
                return brandIndex == 8 ? QStringLiteral("Intel Pentium 4 (A-Step, Willamette 0.18 µm)")
                                       : QStringLiteral("Intel Pentium 4 Xeon (A-Step, Willamette 0.18 µm)");
            case 1:
                return brandIndex == 8 ? QStringLiteral("Intel Pentium 4 (Willamette 0.18 µm)")
                                       : QStringLiteral("Intel Pentium 4 (Willamette Xeon 0.18 µm)");
            case 2:
                return brandIndex == 9 || brandIndex == 10 ? QStringLiteral("Intel Pentium 4 (Northwood 0.13 µm)")
                                                           : QStringLiteral("Intel Pentium 4 Xeon (Northwood 0.13 µm)");
            case 3:
            case 4: return QStringLiteral("Intel Pentium 4 (0.09 µm)");
            case 6: return QStringLiteral("Intel Pentium 4 (65 nm)");
            default: return QStringLiteral("Intel Pentium 4 (nieznany)");
            }
        case 1: return QStringLiteral("Intel Itanium (nieznany)");
        case 2: return QStringLiteral("Intel Itanium 2 (nieznany)");
        default: return newerModelText();
        }
    default: return kNoInformation;
    }
}

QString QZProcekT::DecodeAmdModel()
{
    if (!ReadCpuSignature())
        return kNoInformation;
    switch (family) {
    case 4:
        switch (model) {
        case 3: return QStringLiteral("Am486 80486DX2");
        case 7: return QStringLiteral("Am486 80486DX2WB");
        case 8: return QStringLiteral("Am486 80486DX4");
        case 9: return QStringLiteral("Am486 80486DX4WB");
        case 10: return QStringLiteral("AMD Elan SC400");
        case 14: return QStringLiteral("Am5x86 5x86");
        case 15: return QStringLiteral("Am5x86 5x86WB");
        default: return kNoInformation;
        }
    case 5:
        switch (model) {
        case 0: return QStringLiteral("AMD-K5 SSA5 (PR75, PR90, PR100)");
        case 1: return QStringLiteral("AMD-K5 5k86 (PR120, PR133)");
        case 2: return QStringLiteral("AMD-K5 5k86 (PR166)");
        case 3: return QStringLiteral("AMD-K5 5k86 (PR200)");
        case 6: return QStringLiteral("AMD-K6® (0.30 µm)");
        case 7: return QStringLiteral("AMD-K6 (0.25 µm)");
        case 8: return QStringLiteral("AMD-K6-2");
        case 9: return QStringLiteral("AMD-K6-III");
        case 13: return QStringLiteral("AMD-K6-2+ lub AMD-K6-III+ (0.18 µm)");
        default: return kNoInformation;
        }
    case 6:
        switch (model) {
        case 1: return QStringLiteral("AMD Athlon™ (0.25 µm)");
        case 2: return QStringLiteral("AMD Athlon (0.18 µm)");
        case 3: return QStringLiteral("AMD Duron™ lub Mobile AMD Duron (SF core)");
        case 4: return QStringLiteral("AMD Athlon (TB core)");
        case 6: return QStringLiteral("AMD Athlon MP/XP lub AMD Duron (PM core)");
        case 7: return QStringLiteral("AMD Duron lub Mobile AMD Duron (MG core)");
        case 8: return QStringLiteral("AMD Athlon XP/MP lub AMD Sempron™ (TH/AP core)");
        case 10: return QStringLiteral("AMD Athlon XP/MP/XP-M lub AMD Sempron (BT core)");
        default: return kNoInformation;
        }
    case 0:
    case 15: {
        if (extendedFamily != 0)
            return newerModelText();
        static const char* const sockets[4] = {"AMD K8 Socket 754 lub Socket S1", "AMD K8 Socket 940 lub Socket F1207",
                                               "AMD K8", "AMD K8 Socket 939 lub Socket AM2"};
        return QString::fromUtf8(sockets[model & 3]) + QStringLiteral("\r\n (Model ID: ") + QString::number(model)
               + QLatin1Char(')');
    }
    default: return kNoInformation;
    }
}

QString QZProcekT::DecodeIntelType()
{
    if (!ReadCpuSignature())
        return kNoInformation;
    switch (processorType) {
    case 0: return QStringLiteral("Original OEM processor");
    case 1: return QStringLiteral("OverDrive® processor");
    case 2: return QStringLiteral("Dual processor");
    default: return QStringLiteral("(reserved)");
    }
}

QString QZProcekT::DecodeAmdType()
{
    if (!ReadCpuSignature())
        return kNoInformation;
    switch (processorType) {
    case 0: return QStringLiteral("primary processor");
    case 1: return QStringLiteral("overdrive processor");
    case 2: return QStringLiteral("secondary processor");
    default: return QStringLiteral("(reserved)");
    }
}

QString QZProcekT::DecodeIntelBrand()
{
    if (!ReadCpuSignature())
        return kNoInformation;
    switch (brandIndex) {
    case 1: return QStringLiteral("Intel® Celeron®");
    case 2: return QStringLiteral("Intel® Pentium® III");
    case 3: return signature == 0x6B1 ? QStringLiteral("Intel® Celeron®") : QStringLiteral("Intel® Pentium® III Xeon®");
    case 4: return QStringLiteral("Intel® Pentium® III");
    case 6: return QStringLiteral("Mobile Intel® Pentium® III M");
    case 7: return QStringLiteral("Mobile Intel® Celeron® III");
    case 8: return signature < 0xF13 ? QStringLiteral("Intel® Pentium® 4") : QStringLiteral("Mobile Intel® Celeron® 4");
    case 9: return QStringLiteral("Intel® Pentium® 4");
    case 10: return QStringLiteral("Intel® Celeron® 4");
    case 11: return signature < 0xF13 ? QStringLiteral("Intel® Xeon® MP") : QStringLiteral("Intel® Xeon®");
    case 12: return QStringLiteral("Intel® Xeon MP");
    case 14: return signature < 0xF13 ? QStringLiteral("Intel® Xeon®") : QStringLiteral("Mobile Intel® Pentium® 4 M");
    case 15:
        return signature == 0xF27 ? QStringLiteral("Mobile Intel® Celeron®")
                                  : QStringLiteral("Mobile Intel® Pentium® 4 (sample)");
    case 17: return QStringLiteral("Mobile Genuine Intel®");
    case 18: return QStringLiteral("Intel® Celeron® M");
    case 19: return QStringLiteral("Mobile Intel® Celeron®");
    case 20: return QStringLiteral("Intel® Celeron®");
    case 21: return QStringLiteral("Mobile Genuine Intel®");
    case 22: return QStringLiteral("Intel® Pentium® M");
    case 23: return QStringLiteral("Mobile Intel® Celeron®");
    default: return kNoInformation;
    }
}

QString QZProcekT::DecodeAmdBrand()
{
    ReadCpuSignature();
    return kNoInformation;
}

QString QZProcekT::readBrandString()
{
    if (!ReadCpuSignature() || maxExtendedLeaf < 0x80000004u)
        return QString();
    QByteArray name;
    for (quint32 leaf = 0x80000002u; leaf <= 0x80000004u; ++leaf) {
        const sysapi::CpuidRegisters r = sysapi::cpuid().query(leaf);
        appendRegister(name, r.eax);
        appendRegister(name, r.ebx);
        appendRegister(name, r.ecx);
        appendRegister(name, r.edx);
    }
    const qsizetype end = name.indexOf('\0');
    return QString::fromLatin1(end < 0 ? name : name.left(end));
}

QString QZProcekT::ReadIntelBrandString()
{
    if (!cpuidSupported || maxExtendedLeaf < 0x80000004u)
        return kNoInformation;
    // Blanks and control characters at either end are padding.
    return trimmedName(readBrandString());
}

QString QZProcekT::ReadAmdBrandString()
{
    if (!cpuidSupported || maxExtendedLeaf < 0x80000004u)
        return kNoInformation;
    return readBrandString();
}

qint64 QZProcekT::MeasureCpuClock(quint32 milliseconds)
{
    if (milliseconds <= 1 || !ReadCpuSignature() || !(featureFlags & 0x10))
        return 0;
    sysapi::CycleClock& clock = sysapi::cycleClock();
    const std::optional<quint64> frequency = clock.referenceFrequency();
    if (!frequency || *frequency == 0)
        return 0;

    sysapi::cpuid().query(0); // lets earlier instructions finish before the counters are read
    const qint64 c0 = clock.referenceCounter();
    const quint64 t0 = clock.timeStampCounter();
    clock.sleep(milliseconds);
    const qint64 c1 = clock.referenceCounter();
    const quint64 t1 = clock.timeStampCounter();

    // A reference interval of zero or less, or a counter that ran backwards, gives no
    // measurement rather than a division by zero or a negative clock.
    if (c1 <= c0 || t1 < t0)
        return 0;
    const double seconds = double(quint64(c1 - c0)) / double(*frequency);
    const double ticksPerSecond = double(t1 - t0) / seconds;
    if (!std::isfinite(ticksPerSecond) || ticksPerSecond >= double(std::numeric_limits<qint64>::max()))
        return 0;
    return qint64(ticksPerSecond);
}

QString QZProcekT::GetCpuClockText(qint32 milliseconds)
{
    // A negative time would be a wait of weeks once taken as unsigned.
    const qint64 ticks = milliseconds > 1 ? MeasureCpuClock(quint32(milliseconds)) : 0;
    // A processor that cannot be measured (no instruction, no time-stamp counter) may
    // still have its clock reported by the system.
    if (ticks == 0 && milliseconds > 1) {
        if (const std::optional<double> mhz = sysapi::processorInfo().currentMegahertz())
            return FormatLocaleFixed(*mhz, 0, 1) + QStringLiteral(" MHz");
    }
    // With the user's decimal separator, as every other number of the tree.
    return FormatLocaleFixed(double(ticks) * 0.000001, 0, 1) + QStringLiteral(" MHz");
}
