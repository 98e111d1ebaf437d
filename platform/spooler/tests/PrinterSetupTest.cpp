/*
 * Drives the spooler's setup calls (add, set default, rename, remove) and reads back what they did
 * through the Windows calls a program would use. Names() gives the printer list and Device() the
 * default printer entry, so a test can check both the returned Result and the state left behind.
 * GoogleTest builds a new fixture, and with it a new m_root, for each test, and the tests count on
 * starting with no printers.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform/spooler/Spooler.h"
#include "platform/testing/TempRoot.h"

namespace {

using namespace quillon::spooler;

class PrinterSetupTest : public ::testing::Test {
protected:
    quillon::testing::TempRoot m_root;

    // Asks for the size first, then fills a buffer of that size. No printers and a failed call
    // both give an empty list.
    static std::vector<std::string> Names() {
        DWORD needed = 0, returned = 0;
        EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0,
                      &needed, &returned);
        std::vector<BYTE> buffer(needed);
        std::vector<std::string> names;
        if (needed == 0 || !EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4,
                                          buffer.data(), needed, &needed, &returned))
            return names;
        for (DWORD i = 0; i < returned; ++i)
            names.emplace_back(reinterpret_cast<PRINTER_INFO_4A*>(buffer.data())[i].pPrinterName);
        return names;
    }

    // Without a default printer the empty fallback comes back; otherwise the text is name, driver
    // and port joined by commas.
    static std::string Device() {
        char text[512];
        GetProfileStringA("windows", "device", "", text, sizeof text);
        return text;
    }
};

TEST_F(PrinterSetupTest, AddRefusesMalformedAndDuplicateNames) {
    ASSERT_EQ(AddPrinter("Alpha", "D", "LPT1:", "QORDRV", ""), Result::Ok);
    struct Case {
        std::string name;
        Result expected;
    };
    // The cases share one store and run in order. replace() swaps two bytes for one two-byte
    // character, so 256 bytes make 1 + 254 = 255 characters and fit, while 256 single-byte ones do
    // not. The trail byte 0x5C must not count as a backslash.
    const Case cases[] = {
        {"", Result::InvalidName},
        {"a\\b", Result::InvalidName},
        {"a/b", Result::InvalidName},
        {"a,b", Result::InvalidName},
        {std::string(260, 'p'), Result::InvalidName},
        {"ALPHA", Result::AlreadyExists},
        // A printer is a key, whose name is at most 255 characters.
        {std::string(256, 'p'), Result::InvalidName},
        {std::string(255, 'p'), Result::Ok},
        {std::string(256, 'p').replace(0, 2, "\x83\x41"), Result::Ok},
        {"\x83\x5C", Result::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The driver differs from Alpha's "D", so an overwrite by the refused "ALPHA" would show
        // in the read below.
        EXPECT_EQ(AddPrinter(c.name, "Other", "LPT2:", "WinPrint", "There"), c.expected);
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", std::string(255, 'p'),
                                                 std::string(256, 'p').replace(0, 2, "\x83\x41"),
                                                 "\x83\x5C"}));
    // The refused duplicate left the first printer's values alone.
    HANDLE printer = nullptr;
    char name[] = "Alpha";
    ASSERT_TRUE(OpenPrinterA(name, &printer, nullptr));
    BYTE buffer[256];
    DWORD needed = 0;
    ASSERT_TRUE(GetPrinterDriverA(printer, nullptr, 1, buffer, sizeof buffer, &needed));
    EXPECT_STREQ(reinterpret_cast<DRIVER_INFO_1A*>(buffer)->pName, "D");
    ClosePrinter(printer);
}

TEST_F(PrinterSetupTest, DefaultPrinterFollowsRenameAndRemove) {
    ASSERT_EQ(AddPrinter("Alpha", "Alpha Driver", "LPT1:", "QORDRV", ""), Result::Ok);
    ASSERT_EQ(AddPrinter("Beta", "Beta Driver", "LPT2:", "QORDRV", ""), Result::Ok);
    EXPECT_EQ(SetDefaultPrinter("Missing"), Result::NotFound);
    EXPECT_EQ(SetDefaultPrinter("a\\b"), Result::InvalidName);
    EXPECT_EQ(Device(), "");
    // Lookup ignores case, but the entry takes the spelling the printer was added with.
    ASSERT_EQ(SetDefaultPrinter("ALPHA"), Result::Ok);
    EXPECT_EQ(Device(), "Alpha,Alpha Driver,LPT1:");

    EXPECT_EQ(RenamePrinter("Alpha", "beta"), Result::AlreadyExists);
    EXPECT_EQ(RenamePrinter("Missing", "Gamma"), Result::NotFound);
    EXPECT_EQ(RenamePrinter("Alpha", "Ga,mma"), Result::InvalidName);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(Device(), "Alpha,Alpha Driver,LPT1:");

    ASSERT_EQ(RenamePrinter("alpha", "Gamma"), Result::Ok);
    // A renamed printer keeps its place in the list, and the default entry follows it with driver
    // and port unchanged.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Gamma", "Beta"}));
    EXPECT_EQ(Device(), "Gamma,Alpha Driver,LPT1:");

    // Removing another printer leaves the default alone; removing the default clears it.
    ASSERT_EQ(RemovePrinter("Beta"), Result::Ok);
    EXPECT_EQ(Device(), "Gamma,Alpha Driver,LPT1:");
    EXPECT_EQ(RemovePrinter("Beta"), Result::NotFound);
    ASSERT_EQ(RemovePrinter("gamma"), Result::Ok);
    EXPECT_EQ(Device(), "");
    EXPECT_TRUE(Names().empty());
}

TEST_F(PrinterSetupTest, RemoveTakesSubkeysOfThePrinterWithIt) {
    ASSERT_EQ(AddPrinter("Alpha", "D", "LPT1:", "QORDRV", ""), Result::Ok);
    HKEY extra = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE,
                            "System\\CurrentControlSet\\control\\Print\\Printers\\Alpha\\Data",
                            &extra),
              static_cast<LONG>(ERROR_SUCCESS));
    RegCloseKey(extra);
    // A Data key that outlived its printer would turn up again under the new Alpha, since both use
    // the same path.
    ASSERT_EQ(RemovePrinter("Alpha"), Result::Ok);
    ASSERT_EQ(AddPrinter("Alpha", "D", "LPT1:", "QORDRV", ""), Result::Ok);
    EXPECT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE,
                          "System\\CurrentControlSet\\control\\Print\\Printers\\Alpha\\Data",
                          &extra),
              static_cast<LONG>(ERROR_FILE_NOT_FOUND));
}

TEST_F(PrinterSetupTest, StoreFailureIsReportedAndNothingIsHalfDone) {
    // A directory where the store file belongs keeps the store from opening, so it must be made
    // before the first registry call. SetDefaultPrinter then has to report the store, not a
    // missing printer.
    ASSERT_EQ(mkdir((m_root.Path() + "/registry.db").c_str(), 0700), 0);
    EXPECT_EQ(AddPrinter("Alpha", "D", "LPT1:", "QORDRV", ""), Result::StoreFailed);
    EXPECT_EQ(SetDefaultPrinter("Alpha"), Result::StoreFailed);
    EXPECT_STRNE(ResultText(Result::StoreFailed), ResultText(Result::Ok));
}

} // namespace
