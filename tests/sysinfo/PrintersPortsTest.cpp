/*
 * Checks the printer and port sections of the information tree by running AddPrinters and AddPorts
 * on a fresh tree and comparing its flattened lines. Printers come from a real CupsPrinters fed by
 * a scripted enumeration function, ports from the fake port library and registry of FakeSystem.
 * The enumeration function is a plain C function pointer, so its script lives in globals that have
 * to be set before each run. In the expected lines, 0 marks a printer or port and 1 its details.
 */
#include "SystemDoubles.h"
#include "platform/sysinfo/CupsPrinters.h"
#include "sysinfo/InfoTree.h"
#include "sysinfo/PrintersPorts.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sysdoubles;

namespace {

// What the fake scheduler reports: one callback per entry, then its result.
struct CupsAnswer {
    // A null instance means a plain queue; a null makeAndModel makes a destination without
    // options.
    struct Report {
        unsigned flags;
        const char* name;
        const char* instance;
        const char* makeAndModel;
    };
    std::vector<Report> reports;
    // Returned after the callbacks, as cupsEnumDests does: 1 for success, 0 for failure.
    int result = 1;
    // Set to 0 before each case, so a run that skips the enumeration fails the timeout check.
    int msecSeen = 0;
};
CupsAnswer g_cups;
bool g_schedulerRunning = true;
bool fakeRunning() { return g_schedulerRunning; }

// Stands in for cupsEnumDests. The flags, cancel pointer, type and mask are ignored, so filtering
// by printer type is not covered.
int fakeEnumDests(unsigned, int msec, int*, cups_ptype_t, cups_ptype_t, cups_dest_cb_t cb, void* userData)
{
    g_cups.msecSeen = msec;
    for (const CupsAnswer::Report& r : g_cups.reports) {
        // The option and destination live for one callback only, so the receiver has to copy what
        // it keeps. The casts are there because the CUPS structures hold non-const pointers; the
        // literals behind them must not be written to.
        cups_option_t option{const_cast<char*>("printer-make-and-model"), const_cast<char*>(r.makeAndModel)};
        cups_dest_t dest{const_cast<char*>(r.name), const_cast<char*>(r.instance), 0, r.makeAndModel ? 1 : 0,
                         r.makeAndModel ? &option : nullptr};
        // A callback returning 0 ends the listing, but the scripted result is still returned.
        if (!cb(userData, r.flags, &dest))
            break;
    }
    return g_cups.result;
}

// The tree dies on return, so only the flattened text leaves; the parent's own text is not in it.
QStringList nodesOf(void (*filler)(InfoTreeModel&, QStandardItem*))
{
    InfoTreeModel tree;
    QStandardItem* parent = tree.addRoot(QStringLiteral("węzeł"), ImgLine);
    filler(tree, parent);
    return flatten(parent);
}

const QString kCommonFilesKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion");

} // namespace

TEST(PrintersAndPorts, PrinterNodesFromTheSchedulersAnswers)
{
    // Declared before the installation, so it outlives it: AddPrinters takes no service argument
    // and reaches this object through the installation.
    sysapi::CupsPrinters cups(&fakeEnumDests, 1500, &fakeRunning);
    Installation<sysapi::Printers> installed(&cups);
    constexpr unsigned More = CUPS_DEST_FLAGS_MORE;
    // An empty list gives one placeholder node, whose text depends on whether the scheduler runs.
    // A failure after the first printer discards those already listed. Pokoj_nauczycielski is
    // reported twice, first without a model, and must give one node with the later driver, Brother
    // HL-L2350DW.
    struct Case {
        const char* name;
        std::vector<CupsAnswer::Report> reports;
        int result;
        QStringList expected;
        bool running = true;
    } cases[] = {
        {"scheduler answers with a failure", {}, 0, {"0|błąd", "1|sterownik: "}},
        {"no printers", {}, 1, {"0|błąd", "1|sterownik: "}},
        {"scheduler not running", {}, 0, {"0|usługa CUPS nie działa", "1|sterownik: "}, false},
        {"scheduler not running, nothing found", {}, 1, {"0|usługa CUPS nie działa", "1|sterownik: "}, false},
        {"scheduler not running, a network printer found",
         {{0, "Siec", nullptr, "Brother"}}, 1, {"0|Siec", "1|sterownik: Brother"}, false},
        {"local queue, instance and network printer in the scheduler's order",
         {{More, "Sekretariat", nullptr, "HP LaserJet 4250"},
          {More, "Sekretariat", "dwustronnie", "HP LaserJet 4250"},
          {More, "Pokoj_nauczycielski", nullptr, nullptr},
          {0, "Pokoj_nauczycielski", nullptr, "Brother HL-L2350DW"}},
         1,
         {"0|Sekretariat", "1|sterownik: HP LaserJet 4250", "0|Sekretariat/dwustronnie",
          "1|sterownik: HP LaserJet 4250", "0|Pokoj_nauczycielski", "1|sterownik: Brother HL-L2350DW"}},
        {"printer gone while listing",
         {{More, "Stara", nullptr, "Epson"}, {More, "Nowa", nullptr, "Canon"},
          {CUPS_DEST_FLAGS_REMOVED, "Stara", nullptr, nullptr}},
         1,
         {"0|Nowa", "1|sterownik: Canon"}},
        {"listing broken off", {{More, "Sekretariat", nullptr, "HP"}}, 0, {"0|test nieudany", "1|sterownik: "}},
        {"error reported on the way",
         {{More, "Sekretariat", nullptr, "HP"}, {CUPS_DEST_FLAGS_ERROR, "Sekretariat", nullptr, nullptr}},
         1,
         {"0|test nieudany", "1|sterownik: "}},
    };
    for (const Case& c : cases) {
        g_cups = {c.reports, c.result, 0};
        g_schedulerRunning = c.running;
        EXPECT_EQ(nodesOf(&AddPrinters), c.expected) << c.name;
        EXPECT_EQ(g_cups.msecSeen, 1500) << c.name;
    }
    // The flag is global, so later tests need it back at true.
    g_schedulerRunning = true;
}

TEST(PrintersAndPorts, SchedulerThatDoesNotRunIsToldApartFromOneWithoutPrinters)
{
    // The real client library, pointed at a socket no scheduler listens on.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder is new and empty, so nothing can be listening at this path.
    const QByteArray socket = QFile::encodeName(dir.filePath(QStringLiteral("brak.sock")));
    cupsSetServer(socket.constData());
    EXPECT_FALSE(sysapi::CupsPrinters::schedulerRunning());
    EXPECT_EQ(sysapi::CupsPrinters(&cupsEnumDests, 200).enumerate().outcome,
              sysapi::PrinterEnumeration::Outcome::NotRunning);
    // Returns the client library to its default server. The checks above are EXPECTs, so this runs
    // even when they fail.
    cupsSetServer(nullptr);
}

TEST(PrintersAndPorts, PortNodesFromThePortLibrary)
{
    using Port = FakePortLibrary::Port;
    // Addresses are upper-case hexadecimal with at least four digits: 0xBC gives 00BC, and -1
    // gives FFFFFFFF as 32 bits. The status is the result of opening the port.
    struct Case {
        const char* name;
        bool commonFiles;
        bool loadable;
        bool allFunctions;
        // When set, it overrides the length of the list: 0 and -5 give no nodes although LPT1 is
        // listed.
        std::optional<qint32> count;
        std::vector<Port> ports;
        QStringList expected;
    } cases[] = {
        {"no common-files folder", false, true, true, std::nullopt, {{QStringLiteral("LPT1"), 0x378}}, {}},
        {"library missing", true, false, true, std::nullopt, {}, {"0|test nieudany", "1|adres: ", "1|status: "}},
        {"a function missing", true, true, false, std::nullopt, {{QStringLiteral("LPT1"), 0x378}}, {}},
        {"no ports", true, true, true, 0, {{QStringLiteral("LPT1"), 0x378}}, {}},
        {"negative count", true, true, true, -5, {{QStringLiteral("LPT1"), 0x378}}, {}},
        {"two ports",
         true,
         true,
         true,
         std::nullopt,
         {{QStringLiteral("LPT1"), 0x378}, {QStringLiteral("LPT2"), 0xBC}},
         {"0|LPT1", "1|adres: 0378", "1|status: 0", "0|LPT2", "1|adres: 00BC", "1|status: 13"}},
        {"negative address", true, true, true, std::nullopt, {{QStringLiteral("LPT3"), -1}},
         {"0|LPT3", "1|adres: FFFFFFFF", "1|status: 0"}},
    };
    for (const Case& c : cases) {
        FakeSystem sys;
        if (c.commonFiles)
            sys.registry.setString(sysapi::RegistryRoot::LocalMachine, kCommonFilesKey, QStringLiteral("CommonFilesDir"),
                                   QStringLiteral("/opt/wspolne"));
        sys.ports.loadable = c.loadable;
        sys.ports.allFunctions = c.allFunctions;
        sys.ports.count = c.count;
        sys.ports.ports = c.ports;
        // Set for every case, but only "two ports" lists LPT2.
        sys.ports.openResults.insert(QStringLiteral("LPT2"), 13);
        EXPECT_EQ(nodesOf(&AddPorts), c.expected) << c.name;
        // Without the folder no load is attempted; with it there is exactly one, even when loading
        // fails.
        EXPECT_EQ(sys.ports.loadedPaths,
                  c.commonFiles ? QStringList{QStringLiteral("/opt/wspolne/Brasko/ZelPorts.dll")} : QStringList())
            << c.name;
    }
}

TEST(PrintersAndPorts, PortTestThatRaisesGivesMinusOne)
{
    FakeSystem sys;
    sys.registry.setString(sysapi::RegistryRoot::LocalMachine, kCommonFilesKey, QStringLiteral("CommonFilesDir"),
                           QStringLiteral("/opt/wspolne"));
    sys.ports.ports = {{QStringLiteral("LPT1"), 0x378}};
    sys.ports.openThrows = true;
    EXPECT_EQ(nodesOf(&AddPorts), (QStringList{"0|LPT1", "1|adres: 0378", "1|status: -1"}));
    // One entry: the port was tried once and not again after the exception.
    EXPECT_EQ(sys.ports.openedPorts, QStringList{QStringLiteral("LPT1")});
}
