/*
 * Feeds recorded or constructed CPUID registers and scripted counters to QZProcekT and compares
 * the texts it gives for vendor, family, model, brand, name, type and clock. Each case fills a new
 * FakeSystem first and only then creates the QZProcekT, because vendorId is read with no call
 * before it and so has to be set during construction. The texts are Polish display strings, so a
 * change of wording in the tables shows up here.
 */
#include "SystemDoubles.h"
#include "platform/env/Environment.h"
#include "sysinfo/QZProcekT.h"

#include <gtest/gtest.h>

using namespace sysdoubles;
using Leaves = std::map<quint32, sysapi::CpuidRegisters>;

namespace {

// The fields are EAX, EBX, ECX, EDX, but the vendor text is read in the order EBX, EDX, ECX, low
// byte first: 0x756E6547 is "Genu", 0x49656E69 "ineI" and 0x6C65746E "ntel".
constexpr sysapi::CpuidRegisters kIntel{0, 0x756E6547, 0x6C65746E, 0x49656E69}; // GenuineIntel
constexpr sysapi::CpuidRegisters kAmd{0, 0x68747541, 0x444D4163, 0x69746E65};   // AuthenticAMD

// EAX of leaf 0 holds the highest basic leaf. The vendor registers are taken by value, so the
// shared constants stay unchanged.
sysapi::CpuidRegisters leaf0(sysapi::CpuidRegisters vendor, quint32 maxLeaf)
{
    vendor.eax = maxLeaf;
    return vendor;
}

// Filled by position in textsOf and in the tables below, so a reordering of these fields has to be
// repeated there; all are QString and the compiler would not notice.
struct Texts {
    QString vendor, family, model, brand, name, type;
};

Texts textsOf(QZProcekT& cpu)
{
    return {cpu.vendorId, cpu.GetCpuFamilyText(), cpu.GetCpuModelText(), cpu.GetCpuBrandText(), cpu.GetCpuBuiltInName(),
            cpu.GetCpuTypeText()};
}

// Compares field by field, so a failure shows which text differs and in which case.
void expectTexts(const Texts& got, const Texts& want, const char* name)
{
    EXPECT_EQ(got.vendor, want.vendor) << name;
    EXPECT_EQ(got.family, want.family) << name;
    EXPECT_EQ(got.model, want.model) << name;
    EXPECT_EQ(got.brand, want.brand) << name;
    EXPECT_EQ(got.name, want.name) << name;
    EXPECT_EQ(got.type, want.type) << name;
}

} // namespace

// Several identifications can share one code, as GenuineTMx86 and TransmetaCPU do. The closing
// blank of "UMC UMC UMC " and "SiS SiS SiS " belongs to the twelve characters. An identification
// not in the table and an empty one both give VendorUnknown.
TEST(Processor, VendorCodesFromTheVendorIdentification)
{
    struct Case {
        const char* id;
        qint32 code;
    } cases[] = {
        {"GenuineIntel", VendorIntel}, {"GenuineTMx86", VendorTransmeta}, {"TransmetaCPU", VendorTransmeta},
        {"AuthenticAMD", VendorAmd},   {"AMDisbetter!", VendorAmd},       {"Geode by NSC", VendorGeode},
        {"CyrixInstead", VendorCyrix}, {"CentaurHauls", VendorCentaur},   {"NexGenDriven", VendorNexGen},
        {"RiseRiseRise", VendorRise},  {"UMC UMC UMC ", VendorUmc},       {"SiS SiS SiS ", VendorSis},
        {"HygonGenuine", VendorUnknown}, {"", VendorUnknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VendorCodeOf(QString::fromLatin1(c.id)), c.code) << c.id;
}

// Register sets recorded from processors old and new.
TEST(Processor, RecordedProcessorsAreNamedByTheTables)
{
    // Family and model come from EAX of leaf 1. For the Ryzen 5 5600X, 0x00A20F10 has family 15
    // plus extended family 10, giving 25, and extended model 2 with model 1, giving 0x21 or 33.
    // Numbers such as "25 (AMD)" are the expected text where the tables have no name.
    struct Case {
        const char* name;
        Leaves leaves;
        // The name is spelled by leaves 0x80000002 to 0x80000004, low byte first, up to a zero
        // byte. Blanks in front are dropped, 14 of them for the Pentium 4, but those at the end
        // stay in the name and are cut only from the brand, as both Ryzen cases show. The Pentium
        // 4 has brand index 9 in EBX, and its brand text comes from that index instead of the
        // name.
        Texts expected;
    } cases[] = {
        {"Intel Pentium MMX 166",
         {{0, leaf0(kIntel, 1)}, {1, {0x00000543, 0, 0, 0x008001BF}}},
         {"GenuineIntel", "Intel Pentium (P5)", "Intel Pentium MMX (P55C)", "brak informacji", "brak informacji",
          "Original OEM processor"}},
        {"Intel Pentium 4 2.80 GHz (Northwood)",
         {{0, leaf0(kIntel, 2)},
          {1, {0x00000F29, 0x00010809, 0, 0xBFEBFBFF}},
          {0x80000000, {0x80000004, 0, 0, 0}},
          {0x80000002, {0x20202020, 0x20202020, 0x20202020, 0x6E492020}},
          {0x80000003, {0x286C6574, 0x50202952, 0x69746E65, 0x52286D75}},
          {0x80000004, {0x20342029, 0x20555043, 0x30382E32, 0x007A4847}}},
         {"GenuineIntel", "Intel Pentium 4", "Intel Pentium 4 (Northwood 0.13 µm)", "Intel® Pentium® 4",
          "Intel(R) Pentium(R) 4 CPU 2.80GHz", "Original OEM processor"}},
        {"Intel Core 2 Duo E6600", core2DuoLeaves(),
         {"GenuineIntel", "Intel Pentium Pro (P6)", "Intel Core 2 DC (65 nm) z wbudowanym cache L2 4MB",
          "Intel(R) Core(TM)2 CPU          6600  @ 2.40GHz", "Intel(R) Core(TM)2 CPU          6600  @ 2.40GHz",
          "Original OEM processor"}},
        {"Intel Core i7-8700",
         {{0, leaf0(kIntel, 0x16)},
          {1, {0x000906EA, 0x00100800, 0x7FFAFBFF, 0xBFEBFBFF}},
          {0x80000000, {0x80000008, 0, 0, 0}},
          {0x80000002, {0x65746E49, 0x2952286C, 0x726F4320, 0x4D542865}},
          {0x80000003, {0x37692029, 0x3037382D, 0x50432030, 0x20402055}},
          {0x80000004, {0x30322E33, 0x007A4847, 0, 0}}},
         {"GenuineIntel", "6 (Intel)", "158", "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz",
          "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz", "Original OEM processor"}},
        {"Intel Core i7-12700 (Alder Lake), name padded in front",
         {{0, leaf0(kIntel, 0x20)},
          {1, {0x00090672, 0x00800800, 0x7FFAFBFF, 0xBFEBFBFF}},
          {0x80000000, {0x80000008, 0, 0, 0}},
          {0x80000002, {0x31202020, 0x20687432, 0x206E6547, 0x65746E49}},
          {0x80000003, {0x2952286C, 0x726F4320, 0x4D542865, 0x37692029}},
          {0x80000004, {0x3732312D, 0x00003030, 0, 0}}},
         {"GenuineIntel", "6 (Intel)", "151", "12th Gen Intel(R) Core(TM) i7-12700",
          "12th Gen Intel(R) Core(TM) i7-12700", "Original OEM processor"}},
        {"AMD Ryzen 5 5600X (Zen 3)",
         {{0, leaf0(kAmd, 0x10)},
          {1, {0x00A20F10, 0x000C0800, 0x7ED8320B, 0x178BFBFF}},
          {0x80000000, {0x80000020, 0, 0, 0}},
          {0x80000002, {0x20444D41, 0x657A7952, 0x2035206E, 0x30303635}},
          {0x80000003, {0x2D362058, 0x65726F43, 0x6F725020, 0x73736563}},
          {0x80000004, {0x2020726F, 0x20202020, 0x20202020, 0x00202020}}},
         {"AuthenticAMD", "25 (AMD)", "33", "AMD Ryzen 5 5600X 6-Core Processor",
          "AMD Ryzen 5 5600X 6-Core Processor             ", "primary processor"}},
        {"AMD Athlon XP 2400+",
         {{0, leaf0(kAmd, 1)},
          {1, {0x00000681, 0, 0, 0x0383FBFF}},
          {0x80000000, {0x80000008, 0, 0, 0}},
          {0x80000002, {0x20444D41, 0x6C687441, 0x74286E6F, 0x5820296D}},
          {0x80000003, {0x34322050, 0x002B3030, 0, 0}}},
         {"AuthenticAMD", "AMD Athlon/Duron (K7)", "AMD Athlon XP/MP lub AMD Sempron™ (TH/AP core)",
          "AMD Athlon(tm) XP 2400+", "AMD Athlon(tm) XP 2400+", "primary processor"}},
        {"AMD Athlon 64 3200+ (Venice)",
         {{0, leaf0(kAmd, 1)},
          {1, {0x00020FF0, 0x00000800, 0, 0x078BFBFF}},
          {0x80000000, {0x80000018, 0, 0, 0}},
          {0x80000002, {0x20444D41, 0x6C687441, 0x74286E6F, 0x3620296D}},
          {0x80000003, {0x72502034, 0x7365636F, 0x20726F73, 0x30303233}},
          {0x80000004, {0x0000002B, 0, 0, 0}}},
         {"AuthenticAMD", "AMD K8 (90 nm Rev E)", "AMD K8 Socket 939 lub Socket AM2\r\n (Model ID: 15)",
          "AMD Athlon(tm) 64 Processor 3200+", "AMD Athlon(tm) 64 Processor 3200+", "primary processor"}},
        {"AMD Ryzen 7 1700",
         {{0, leaf0(kAmd, 0xD)},
          {1, {0x00800F11, 0x00100800, 0x7ED8320B, 0x178BFBFF}},
          {0x80000000, {0x8000001F, 0, 0, 0}},
          {0x80000002, {0x20444D41, 0x657A7952, 0x2037206E, 0x30303731}},
          {0x80000003, {0x67694520, 0x432D7468, 0x2065726F, 0x636F7250}},
          {0x80000004, {0x6F737365, 0x20202072, 0x20202020, 0x00202020}}},
         {"AuthenticAMD", "23 (AMD)", "1", "AMD Ryzen 7 1700 Eight-Core Processor",
          "AMD Ryzen 7 1700 Eight-Core Processor          ", "primary processor"}},
        {"AMD EPYC (virtual machine)",
         {{0, {0x00000010, 0x68747541, 0x444D4163, 0x69746E65}},
          {1, {0x00A00F11, 0x07080800, 0xFFFA3203, 0x178BFBFD}},
          {0x80000000, {0x80000022, 0x68747541, 0x444D4163, 0x69746E65}},
          {0x80000002, {0x20444D41, 0x43595045, 0, 0}}},
         {"AuthenticAMD", "25 (AMD)", "1", "AMD EPYC", "AMD EPYC", "primary processor"}},
        {"AMD K7 without the extended leaves: no name to show",
         {{0, leaf0(kAmd, 1)}, {1, {0x00000621, 0, 0, 0x0183F9FF}}, {0x80000000, {0x80000001, 0, 0, 0}}},
         {"AuthenticAMD", "AMD Athlon/Duron (K7)", "AMD Athlon (0.18 µm)", "brak informacji", "brak informacji",
          "primary processor"}},
        {"Transmeta Crusoe",
         {{0, {1, 0x756E6547, 0x3638784D, 0x54656E69}}, {1, {0x00000543, 0, 0, 0x0080893F}}},
         {"GenuineTMx86", "TRANSMETA", "TRANSMETA - nie sprawdzono", "TRANSMETA - nie sprawdzono",
          "TRANSMETA - nie sprawdzono", "TRANSMETA - nie sprawdzono"}},
        {"unrecognised vendor",
         {{0, {0xD, 0x6F677948, 0x656E6975, 0x6E65476E}}, {1, {0x00900F01, 0, 0, 0x178BFBFF}}},
         {"HygonGenuine", "nie sprawdzono", "nie sprawdzono", "nie sprawdzono", "nie sprawdzono", "nie sprawdzono"}},
    };
    for (const Case& c : cases) {
        FakeSystem sys;
        // Has to come before the QZProcekT below, which reads the leaves when it is created.
        sys.cpu.leaves = c.leaves;
        QZProcekT cpu;
        expectTexts(textsOf(cpu), c.expected, c.name);
    }
}

// A processor without CPUID gets fixed texts, and no clock measurement is begun.
TEST(Processor, WithoutTheInstructionNothingIsChecked)
{
    FakeSystem sys;
    sys.cpu.hasCpuid = false;
    QZProcekT cpu;
    expectTexts(textsOf(cpu),
                {"nieznany", "nie sprawdzono", "nie sprawdzono", "nie sprawdzono", "nie sprawdzono", "nie sprawdzono"},
                "no CPUID");
    EXPECT_EQ(cpu.vendorCode, VendorUnknown);
    // No locale is set here and the text has a decimal point; the clock test sets Polish and
    // expects a comma.
    EXPECT_EQ(cpu.GetCpuClockText(50), QStringLiteral("0.0 MHz"));
    // No sleep on record means the measurement was refused before its waiting period.
    EXPECT_TRUE(sys.clock.sleeps.empty());
}

// EAX of leaf 1 holds the stepping in bits 0-3, model in 4-7, family in 8-11, type in 12-13,
// extended model in 16-19 and extended family in 20-27. 0x300F00 is thus family 15 + 3 = 18, and
// 0x1067A is extended model 1 with model 7, 0x17 or 23. The AMD K8 texts show the base model
// alone: 0x30F00 gives Model ID 0.
TEST(Processor, SignatureDecoding)
{
    struct Case {
        const char* name;
        sysapi::CpuidRegisters vendor;
        // The low byte of ebx is the brand index. It does not settle the brand alone: index 3 is a
        // Celeron with signature 0x6B1 but a Pentium III Xeon with 0x6B4, and index 8 a Pentium 4
        // with 0xF12 but a mobile Celeron with 0xF13.
        quint32 eax, ebx;
        const char* family;
        const char* model;
        const char* brand;
        // The same type bits read differently by vendor: type 2 is "Dual processor" for Intel
        // (0x2F29) and "secondary processor" for AMD (0x2622).
        const char* type;
    } cases[] = {
        {"Intel P6 model 12", kIntel, 0x6C0, 0, "Intel Pentium Pro (P6)", "Intel Pentium Pro (nieznany P6)",
         "brak informacji", "Original OEM processor"},
        {"Intel family 15, extended family 3", kIntel, 0x300F00, 0, "18 (Intel)", "0",
         "brak informacji", "Original OEM processor"},
        {"Intel Itanium 2", kIntel, 0x100F00, 0, "Intel Itanium 2 (IA-64)", "Intel Itanium (nieznany)",
         "brak informacji", "Original OEM processor"},
        {"Intel Core 2 (Penryn), a model beyond the table", kIntel, 0x1067A, 0, "6 (Intel)", "23",
         "brak informacji", "Original OEM processor"},
        {"Intel OverDrive", kIntel, 0x1532, 0, "Intel Pentium (P5)", "Intel Pentium for 486 system (P24T Overdrive)",
         "brak informacji", "OverDrive® processor"},
        {"Intel Celeron (Tualatin)", kIntel, 0x6B1, 3, "Intel Pentium Pro (P6)",
         "Intel Pentium III/Celeron/Pentium III Xeon (0.13 µm) z wbudowanym cache L2 512KB (rdzeń Tualatin)",
         "Intel® Celeron®", "Original OEM processor"},
        {"Intel Pentium III Xeon", kIntel, 0x6B4, 3, "Intel Pentium Pro (P6)",
         "Intel Pentium III/Celeron/Pentium III Xeon (0.13 µm) z wbudowanym cache L2 512KB (rdzeń Tualatin)",
         "Intel® Pentium® III Xeon®", "Original OEM processor"},
        {"Intel Willamette", kIntel, 0xF12, 8, "Intel Pentium 4", "Intel Pentium 4 (Willamette 0.18 µm)",
         "Intel® Pentium® 4", "Original OEM processor"},
        {"Intel mobile Celeron 4", kIntel, 0xF13, 8, "Intel Pentium 4", "Intel Pentium 4 (Willamette 0.18 µm)",
         "Mobile Intel® Celeron® 4", "Original OEM processor"},
        {"Intel dual processor", kIntel, 0x2F29, 0x0E, "Intel Pentium 4", "Intel Pentium 4 Xeon (Northwood 0.13 µm)",
         "Mobile Intel® Pentium® 4 M", "Dual processor"},
        {"AMD K8 model 7", kAmd, 0xF70, 0, "AMD K8 (130 nm)", "AMD K8 Socket 939 lub Socket AM2\r\n (Model ID: 7)",
         "brak informacji", "primary processor"},
        {"AMD K8 model 14", kAmd, 0xFE0, 0, "AMD K8 (130 nm)", "AMD K8\r\n (Model ID: 14)", "brak informacji",
         "primary processor"},
        {"AMD K8 extended model 3", kAmd, 0x30F00, 0, "nieznana AMD", "AMD K8 Socket 754 lub Socket S1\r\n (Model ID: 0)",
         "brak informacji", "primary processor"},
        {"AMD K8 revision F", kAmd, 0x50F01, 0, "AMD K8 (90 nm Rev F)",
         "AMD K8 Socket 754 lub Socket S1\r\n (Model ID: 0)", "brak informacji", "primary processor"},
        {"AMD Phenom, a family beyond the tables", kAmd, 0x100F22, 0, "16 (AMD)", "2", "brak informacji",
         "primary processor"},
        {"AMD K6-III", kAmd, 0x591, 0, "AMD-K6", "AMD-K6-III", "brak informacji", "primary processor"},
        {"AMD 486 model not listed", kAmd, 0x450, 0, "brak informacji", "brak informacji", "brak informacji",
         "primary processor"},
        {"AMD secondary processor", kAmd, 0x2622, 0, "AMD Athlon/Duron (K7)", "AMD Athlon (0.18 µm)", "brak informacji",
         "secondary processor"},
        {"AMD reserved type", kAmd, 0x3622, 0, "AMD Athlon/Duron (K7)", "AMD Athlon (0.18 µm)", "brak informacji",
         "(reserved)"},
    };
    for (const Case& c : cases) {
        FakeSystem sys;
        // Only leaves 0 and 1 are given, so there is no name string to fall back on: with index 0
        // the brand is "brak informacji".
        sys.cpu.leaves = {{0, leaf0(c.vendor, 1)}, {1, {c.eax, c.ebx, 0, 0}}};
        QZProcekT cpu;
        // The expected texts hold signs such as ® and µ, so they are decoded as UTF-8.
        EXPECT_EQ(cpu.GetCpuFamilyText(), QString::fromUtf8(c.family)) << c.name;
        EXPECT_EQ(cpu.GetCpuModelText(), QString::fromUtf8(c.model)) << c.name;
        EXPECT_EQ(cpu.GetCpuBrandText(), QString::fromUtf8(c.brand)) << c.name;
        EXPECT_EQ(cpu.GetCpuTypeText(), QString::fromUtf8(c.type)) << c.name;
    }
}

// The clock is the time-stamp difference divided by the reference time. In the first case 50000000
// ticks at 1000000000 per second are 0.05 s, and 120000000 / 0.05 gives 2400 MHz. The slow counter
// measures 178977 / 3579545 s, just under 0.05 s, and still rounds to 2400,0.
TEST(Processor, ClockIsTimeStampTicksPerReferenceSecond)
{
    struct Case {
        const char* name;
        // The requested measuring time in milliseconds. 1, 0 and negative values are refused
        // without sleeping.
        qint32 ms;
        bool tscFlag;
        // No value stands for a system without a reference counter; a frequency of 0 is refused
        // just the same, before it could become a divisor.
        std::optional<quint64> frequency;
        // Readings handed out in order, one before the sleep and one after it. The queues are
        // empty where the measurement must not start.
        std::deque<qint64> reference;
        std::deque<quint64> tsc;
        const char* expected;
        // Separates the two kinds of "0,0 MHz": an empty list means refused in advance, {50} means
        // measured and then rejected because a counter stood still or ran backwards.
        std::vector<quint32> sleeps;
    } cases[] = {
        {"2.4 GHz over 50 ms", 50, true, 1000000000ull, {1000000, 51000000}, {5000000000ull, 5120000000ull},
         "2400,0 MHz", {50}},
        {"slow reference counter", 50, true, 3579545ull, {1000, 1000 + 178977}, {0, 120000000}, "2400,0 MHz", {50}},
        {"1 ms", 1, true, 1000000000ull, {}, {}, "0,0 MHz", {}},
        {"0 ms", 0, true, 1000000000ull, {}, {}, "0,0 MHz", {}},
        {"negative time", -50, true, 1000000000ull, {}, {}, "0,0 MHz", {}},
        {"no time-stamp counter", 50, false, 1000000000ull, {}, {}, "0,0 MHz", {}},
        {"no reference counter", 50, true, std::nullopt, {}, {}, "0,0 MHz", {}},
        {"reference frequency 0", 50, true, 0ull, {}, {}, "0,0 MHz", {}},
        {"reference stands still", 50, true, 1000000000ull, {7000, 7000}, {0, 120000000}, "0,0 MHz", {50}},
        {"reference runs backwards", 50, true, 1000000000ull, {9000, 7000}, {0, 120000000}, "0,0 MHz", {50}},
        {"time-stamp counter runs backwards", 50, true, 1000000000ull, {0, 50000000}, {120000000, 5}, "0,0 MHz", {50}},
    };
    // The decimal comma in the expected texts depends on this setting.
    env::setUserLocale(QLocale(QLocale::Polish, QLocale::Poland));
    for (const Case& c : cases) {
        FakeSystem sys;
        // Clears bit 4 of EDX in leaf 1, the flag for the time-stamp counter. The other cases keep
        // the default leaves, where it has to be set.
        if (!c.tscFlag)
            sys.cpu.leaves[1].edx &= ~0x10u;
        sys.clock.frequency = c.frequency;
        sys.clock.reference = c.reference;
        sys.clock.tsc = c.tsc;
        QZProcekT cpu;
        EXPECT_EQ(cpu.GetCpuClockText(c.ms), QString::fromLatin1(c.expected)) << c.name;
        EXPECT_EQ(sys.clock.sleeps, c.sleeps) << c.name;
    }
    // The user locale is shared by the whole process, so it is put back for the tests that follow.
    env::resetUserLocale();
}
