/*
 * Checks the parts CPrinterList is built from: reading printer models out of the registry, opening
 * a single printer through CPrinterHandle, finding the default printer and enumerating the
 * installed ones. Registry and spooler contents are written first, then the object under test
 * reads them, sometimes with a fault or a late printer injected between its calls. The results of
 * enumeration and of the default printer depend on the Windows version, so those tests call Detect
 * before they ask.
 */
#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform/registry/Testing.h"
#include "platform/spooler/Spooler.h"
#include "platform/spooler/Testing.h"
#include "reprint/PrinterHandle.h"
#include "reprint/PrinterList.h"
#include "reprint/tests/VellumFixture.h"

namespace vellum::testing {
namespace {

class PrinterModelsTest : public VellumTest {
protected:
    // Sets the system and reads it into m_version. It may be called again within a test to move to
    // another system. A failed ASSERT here leaves this helper but not the test that called it.
    void Detect(quillon::KnownWindows which = quillon::KnownWindows::Nt5) {
        ASSERT_TRUE(quillon::SetWindowsVersion(which));
        m_version.DetectWindows();
    }
    COsVersion m_version;
};

TEST_F(PrinterModelsTest, NoModelKeyOrNoSubkeysGivesAnEmptyTable) {
    CPrinterList list(m_version);
    EXPECT_TRUE(list.LoadPrinterModels());
    EXPECT_TRUE(list.GetModels().IsEmpty());
    // Writing a value creates the key without any subkey. A missing key and a key without models
    // both count as success with an empty table.
    WriteDword(HKEY_LOCAL_MACHINE, "Software\\Qor\\Quillon\\Printers", "Stray", 1);
    EXPECT_TRUE(list.LoadPrinterModels());
    EXPECT_TRUE(list.GetModels().IsEmpty());
}

TEST_F(PrinterModelsTest, ModelFlagsFollowTheValuesPresent) {
    struct Case {
        const char* subkey;
        std::optional<DWORD> vaultSupport;
        std::optional<DWORD> vaultSupportCJ;
        PrinterCaps expected;
    };
    // The expected fields are the flags, the standard value, the job combine value and two
    // reserved ones. The flags start at 1, and the first optional value adds 2 and the second adds
    // 4. Without them the standard value is 1 and the job combine value 0, so M5 gives 1 + 4 = 5
    // with values 1 and 2.
    const Case cases[] = {
        {"M1", std::nullopt, std::nullopt, {1, 1, 0, 0, 0}},
        {"M3", 6, std::nullopt, {3, 6, 0, 0, 0}},
        {"M5", std::nullopt, 2, {5, 1, 2, 0, 0}},
        {"M7", 7, 3, {7, 7, 3, 0, 0}},
    };
    // A subkey without "VSPOOL" between the models: the scan goes on past it.
    for (const Case& c : cases) {
        AddModel(c.subkey, true, c.vaultSupport, c.vaultSupportCJ);
        if (std::string(c.subkey) == "M3")
            AddModel("NoSpool", false, 1, 1);
    }
    CPrinterList list(m_version);
    ASSERT_TRUE(list.LoadPrinterModels());
    EXPECT_EQ(list.GetModels().GetCount(), 4);
    EXPECT_EQ(list.GetModels().Lookup("Qor NoSpool"), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subkey);
        // The table is keyed by "Qor " and the subkey, the same text that a printer's driver name
        // is compared with.
        const CPrinterModel* model = list.GetModels().Lookup(CString("Qor ") + c.subkey);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->GetName(), CString("Qor ") + c.subkey);
        const PrinterCaps& caps = model->GetCaps();
        EXPECT_EQ(caps.modelFlags, c.expected.modelFlags);
        EXPECT_EQ(caps.standardValue, c.expected.standardValue);
        EXPECT_EQ(caps.jobCombineValue, c.expected.jobCombineValue);
        EXPECT_EQ(caps.reserved1, 0u);
        EXPECT_EQ(caps.reserved2, 0u);
    }
}

TEST_F(PrinterModelsTest, AnEnumerationErrorEndsTheScanAndALongNameIsSkipped) {
    AddModel("A");
    AddModel("B");
    struct Case {
        const char* what;
        LONG error;
        std::vector<CString> models;
    };
    // A name that is too long costs just that subkey, so B is still found. The other errors stop
    // the scan before any model is read, yet loading reports success.
    const Case cases[] = {
        {"name too long", static_cast<LONG>(ERROR_MORE_DATA), {"Qor B"}},
        {"access denied", static_cast<LONG>(ERROR_ACCESS_DENIED), {}},
        {"bad handle", static_cast<LONG>(ERROR_INVALID_HANDLE), {}},
    };
    CPrinterList list(m_version);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fault hits the next enumeration call, which is the one for A. It has to be set again
        // for each case.
        quillon::registry::testing::FailNextEnumKey("Software\\Qor\\Quillon\\Printers", c.error);
        EXPECT_TRUE(list.LoadPrinterModels());
        EXPECT_EQ(list.GetModels().GetCount(), static_cast<int>(c.models.size()));
        for (const CString& name : c.models)
            EXPECT_NE(list.GetModels().Lookup(name), nullptr) << name.Str();
    }
    quillon::registry::testing::ClearFaults();
    // With the faults gone, the same list finds both models, so a scan cut short leaves nothing
    // behind.
    ASSERT_TRUE(list.LoadPrinterModels());
    EXPECT_EQ(list.GetModels().GetCount(), 2);
}

TEST_F(PrinterModelsTest, AModelThatListsButCannotBeOpenedEndsTheScan) {
    AddModel("A");
    AddModel("B");
    AddModel("C");
    // A is already in the table when opening B fails. The scan stops there with success, keeps A
    // and never gets to C.
    quillon::registry::testing::FailNextOpenKey("Quillon\\Printers\\B", ERROR_ACCESS_DENIED);
    CPrinterList list(m_version);
    EXPECT_TRUE(list.LoadPrinterModels());
    EXPECT_EQ(list.GetModels().GetCount(), 1);
    EXPECT_NE(list.GetModels().Lookup("Qor A"), nullptr);
    EXPECT_EQ(list.GetModels().Lookup("Qor C"), nullptr);
}

TEST_F(PrinterModelsTest, AValueLongerThanFourBytesCountsAsAbsent) {
    // The eight bytes don't fit a DWORD, so the model is treated as if it had no such value: flag
    // 2 is missing and the standard value is the default 1.
    AddModel("Wide");
    WriteString(HKEY_LOCAL_MACHINE, "Software\\Qor\\Quillon\\Printers\\Wide", "VaultSupport",
                std::string(8, '\x01'), REG_BINARY);
    CPrinterList list(m_version);
    ASSERT_TRUE(list.LoadPrinterModels());
    const CPrinterModel* model = list.GetModels().Lookup("Qor Wide");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetCaps().modelFlags, 1u);
    EXPECT_EQ(model->GetCaps().standardValue, 1u);
}

TEST_F(PrinterModelsTest, ReloadingReplacesTheTable) {
    AddModel("A");
    CPrinterList list(m_version);
    ASSERT_TRUE(list.LoadPrinterModels());
    // The second load reads A again along with B. The table must then hold two models, with A not
    // counted twice.
    AddModel("B");
    ASSERT_TRUE(list.LoadPrinterModels());
    EXPECT_EQ(list.GetModels().GetCount(), 2);
}

TEST_F(PrinterModelsTest, PrintProcessorQordrvIsExcludedInAnyCase) {
    struct Case {
        const char* processor;
        BOOL excluded;
    };
    // The last entry shows that the whole name is compared: "QORDRV2" begins with the excluded
    // name but is let through.
    const Case cases[] = {{"QORDRV", TRUE},
                          {"qordrv", TRUE},
                          {"QorDrv", TRUE},
                          {"WinPrint", FALSE},
                          {"QORDRV2", FALSE}};
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.processor);
        // Gives each case its own printer, P0 to P4, because they all stay installed until the
        // test ends.
        std::string name = "P" + std::to_string(index++);
        AddPrinter(name, "Qor X", c.processor, false);
        CPrinterHandle handle;
        ASSERT_TRUE(handle.Open(name.c_str()));
        EXPECT_EQ(handle.HasExcludedPrintProcessor(), c.excluded);
    }
}

TEST_F(PrinterModelsTest, DriverNameIsReadOrEmptiedOnFailure) {
    AddPrinter("Desk", "Qor LX-10", "WinPrint", false);
    CPrinterHandle handle;
    // Nothing has been opened yet, so there is no printer to ask.
    EXPECT_FALSE(handle.ReadDriverName());
    ASSERT_TRUE(handle.Open("Desk"));
    EXPECT_TRUE(handle.ReadDriverName());
    EXPECT_EQ(handle.GetDriverName(), CString("Qor LX-10"));
    // A failed Open does not leave the handle on Desk, so the driver name can't be read
    // afterwards. Close still succeeds.
    EXPECT_FALSE(handle.Open("Nowhere"));
    EXPECT_FALSE(handle.ReadDriverName());
    EXPECT_TRUE(handle.Close());
}

TEST_F(PrinterModelsTest, DefaultPrinterEntryForms) {
    Detect();
    struct Case {
        const char* what;
        std::string entry;
        BOOL found;
        const char* name;
    };
    // The name is the text before the first comma, or the whole entry if there is none; a leading
    // comma gives an empty name that still counts as found. An entry of 510 characters is taken
    // whole and one of 511 is refused. A null name means that the entire entry is expected.
    const Case cases[] = {
        {"name, driver and port", "Front Desk,Qor LX-10,LPT1:", TRUE, "Front Desk"},
        {"no comma", "Lonely", TRUE, "Lonely"},
        {"leading comma", ",Qor LX-10,LPT1:", TRUE, ""},
        {"511 characters", std::string(511, 'a'), FALSE, ""},
        {"510 characters", std::string(510, 'b'), TRUE, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetDeviceEntry(c.entry);
        CPrinterHandle handle;
        EXPECT_EQ(handle.FindDefaultPrinter(m_version), c.found);
        if (c.found) {
            EXPECT_EQ(std::string(handle.GetDefaultPrinterName()),
                      c.name != nullptr ? std::string(c.name) : c.entry);
        }
    }
}

TEST_F(PrinterModelsTest, NoDeviceEntryFallsBackToTheFirstPrinterOnlyOnThe95Family) {
    AddPrinter("First", "Qor A", "WinPrint", false);
    AddPrinter("Second", "Qor A", "WinPrint", false);
    Detect(quillon::KnownWindows::Nt5);
    CPrinterHandle nt;
    // On NT a missing entry means no default, even with two printers installed. The same spooler
    // contents give the first printer on Windows 98 below.
    EXPECT_FALSE(nt.FindDefaultPrinter(m_version));

    Detect(quillon::KnownWindows::Win98);
    CPrinterHandle win98;
    EXPECT_TRUE(win98.FindDefaultPrinter(m_version));
    EXPECT_EQ(win98.GetDefaultPrinterName(), CString("First"));
}

TEST_F(PrinterModelsTest, The95FamilyFallbackAsksAgainWhenAPrinterArrivesAfterTheSizeQuery) {
    AddPrinter("First", "Qor A", "WinPrint", false);
    Detect(quillon::KnownWindows::Win98);
    bool arrived = false;
    // The hook adds a printer between the query for the buffer size and the call that fills the
    // buffer, so the size is out of date and has to be asked for again.
    quillon::spooler::testing::RunAfterNextSizeQuery([&] {
        AddPrinter("Late", "Qor A", "WinPrint", false);
        arrived = true;
    });
    CPrinterHandle handle;
    EXPECT_TRUE(handle.FindDefaultPrinter(m_version));
    // Proves that the hook ran; without it the test would pass on the ordinary path.
    EXPECT_TRUE(arrived);
    EXPECT_EQ(handle.GetDefaultPrinterName(), CString("First"));
}

TEST_F(PrinterModelsTest, NoDeviceEntryAndNoPrinterOnThe95FamilyIsNoDefault) {
    Detect(quillon::KnownWindows::Win95);
    CPrinterHandle handle;
    EXPECT_FALSE(handle.FindDefaultPrinter(m_version));
}

TEST_F(PrinterModelsTest, EnumerationListsPrintersInSpoolerOrder) {
    for (auto which : {quillon::KnownWindows::Nt5, quillon::KnownWindows::Win98}) {
        Detect(which);
        CPrinterList list(m_version);
        CStringArray names;
        // The entry already in the array and the count of -1 show what an empty enumeration
        // writes: the count becomes 0 and the array is left alone.
        names.Add("untouched");
        int count = -1;
        EXPECT_TRUE(list.EnumLocalPrinters(&names, &count));
        EXPECT_EQ(count, 0);
        EXPECT_EQ(names.GetSize(), 1);
    }
    AddPrinter("Zeta", "Qor A", "WinPrint", false);
    AddPrinter("Alpha", "Qor A", "WinPrint", false);
    // A local printer on a network port, and a printer connected from a print server.
    AddPrinterAt("Office", "Qor A", "IP_10.0.0.7", PRINTER_ATTRIBUTE_LOCAL);
    AddPrinterAt("Annex", "Qor A", "Ne00:", PRINTER_ATTRIBUTE_NETWORK);
    Detect();
    CPrinterList list(m_version);
    CStringArray names;
    int count = 0;
    ASSERT_TRUE(list.EnumLocalPrinters(&names, &count));
    ASSERT_EQ(count, 4);
    ASSERT_EQ(names.GetSize(), 4);
    // The order is that of installation, not of the alphabet: Zeta was added before Alpha.
    EXPECT_EQ(names[0], CString("Zeta"));
    EXPECT_EQ(names[1], CString("Alpha"));
    EXPECT_EQ(names[2], CString("Office"));
    EXPECT_EQ(names[3], CString("Annex")) << "NT lists printer connections too";
    // A null array is refused, and the count left from the call before, 4, is set back to 0.
    EXPECT_FALSE(list.EnumLocalPrinters(nullptr, &count));
    EXPECT_EQ(count, 0);
}

TEST_F(PrinterModelsTest, EnumerationAsksAgainWhenAPrinterArrivesAfterTheSizeQuery) {
    AddPrinter("First", "Qor A", "WinPrint", false);
    // Printers stay installed from one round to the next. The first round adds Late0 and lists 2
    // printers; the second adds Late1 and lists 3.
    int added = 0;
    for (auto which : {quillon::KnownWindows::Nt5, quillon::KnownWindows::Win98}) {
        Detect(which);
        const std::string arriving = "Late" + std::to_string(added);
        quillon::spooler::testing::RunAfterNextSizeQuery([&] {
            AddPrinter(arriving, "Qor A", "WinPrint", false);
            ++added;
        });
        CPrinterList list(m_version);
        CStringArray names;
        int count = 0;
        ASSERT_TRUE(list.EnumLocalPrinters(&names, &count));
        // Checks that the hook ran once in this round, so the size query really was outdated.
        ASSERT_EQ(added, which == quillon::KnownWindows::Nt5 ? 1 : 2);
        ASSERT_EQ(count, added + 1);
        ASSERT_EQ(names.GetSize(), count);
        EXPECT_EQ(names[0], CString("First"));
        EXPECT_EQ(names[count - 1], CString(arriving.c_str()));
    }
}

TEST_F(PrinterModelsTest, EnumerationRefusesUnsupportedSystems) {
    Detect(quillon::KnownWindows::Win32s);
    CPrinterList list(m_version);
    CStringArray names;
    // Starts at a value other than 0 to show that a refusal resets the count too.
    int count = 5;
    EXPECT_FALSE(list.EnumLocalPrinters(&names, &count));
    EXPECT_EQ(count, 0);
}

TEST_F(PrinterModelsTest, CapsOfAnUnknownNameAreOnesWithReservedKept) {
    CPrinterList list(m_version);
    // The reserved fields start at 8 and 9 to show that they are left untouched. The other three
    // become 1, unlike a model without optional values, whose job combine value is 0.
    PrinterCaps caps{0, 0, 0, 8, 9};
    list.GetPrinterCaps("Nobody", &caps);
    EXPECT_EQ(caps.modelFlags, 1u);
    EXPECT_EQ(caps.standardValue, 1u);
    EXPECT_EQ(caps.jobCombineValue, 1u);
    EXPECT_EQ(caps.reserved1, 8u);
    EXPECT_EQ(caps.reserved2, 9u);
    EXPECT_FALSE(list.SetDefaultPrinterCaps(nullptr));
    // A null target must be tolerated. There is no result to compare, so the call just has to
    // return.
    list.GetPrinterCaps("Nobody", nullptr);
}

} // namespace
} // namespace vellum::testing
