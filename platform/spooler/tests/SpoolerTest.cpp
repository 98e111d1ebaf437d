/*
 * Checks the reading side of the spooler: enumeration, printer handles, driver queries and the
 * default printer entry, all through the Windows calls. Install() puts printers in place with
 * predictable values, Enumerate() runs the size query and the fill, and the tests compare the
 * records with those values. The later tests change the registry by SetLocation(), by other
 * threads, by a transaction or by a second process, and then enumerate again, since a list kept
 * from an earlier call must not outlive a change. The last one replaces the store with a directory
 * to see failures reported.
 */
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryTree.h"
#include "platform/spooler/Spooler.h"
#include "platform/testing/TempRoot.h"

namespace {

using quillon::spooler::AddPrinter;
using quillon::spooler::Result;

// Fixture with a machine root of its own for each test. The helpers use GoogleTest assertions, so
// a fault inside them counts against the test that called them.
class SpoolerTest : public ::testing::Test {
protected:
    quillon::testing::TempRoot m_root;

    // Derives driver and location from the name: "Alpha" gets "Alpha Driver" and "Room Alpha",
    // which the tests below spell out again. A failed ASSERT_EQ returns from this helper only; the
    // calling test goes on.
    void Install(const std::string& name, const std::string& port,
                 DWORD attributes = PRINTER_ATTRIBUTE_LOCAL) {
        ASSERT_EQ(AddPrinter(name, name + " Driver", port, "QORDRV", "Room " + name, attributes),
                  Result::Ok);
    }

    // The size query, then the fill into a buffer of exactly that size.
    std::vector<BYTE> Enumerate(DWORD flags, DWORD level, DWORD* count) {
        // The odd start value shows that a failing size query sets the count to 0 itself.
        DWORD needed = 0, returned = 99;
        SetLastError(0);
        BOOL ok = EnumPrintersA(flags, nullptr, level, nullptr, 0, &needed, &returned);
        *count = 0;
        // Nothing to list is a success with size 0, so there is no second call and the count stays
        // 0.
        if (needed == 0) {
            EXPECT_TRUE(ok);
            return {};
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
        EXPECT_EQ(returned, 0u);
        std::vector<BYTE> buffer(needed, 0);
        DWORD again = 0;
        EXPECT_TRUE(EnumPrintersA(flags, nullptr, level, buffer.data(), needed, &again, count));
        // The fill must report the same size as the query, as nothing changed between the two.
        EXPECT_EQ(again, needed);
        return buffer;
    }

    // True when the string and its terminator both lie in the buffer. In a buffer of 10 bytes, 3
    // characters at offset 6 end with the terminator at 9 and pass; 4 characters would put it at
    // 10 and fail.
    static bool Inside(const std::vector<BYTE>& buffer, const char* p) {
        auto* b = reinterpret_cast<const char*>(buffer.data());
        return p >= b && p + std::strlen(p) < b + buffer.size();
    }
};

TEST_F(SpoolerTest, EnumeratesEachLevelWithTheFieldsCallersRead) {
    Install("Alpha", "LPT1:");
    // Beta has a network path as its port but the local attribute. The cases below list it as
    // local, so the attribute decides and not the port.
    Install("Beta", "\\\\server\\beta");
    Install("Remote", "\\\\server\\remote", PRINTER_ATTRIBUTE_NETWORK);

    struct Case {
        DWORD flags;
        DWORD level;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {PRINTER_ENUM_LOCAL, 2, {"Alpha", "Beta"}},
        {PRINTER_ENUM_LOCAL, 4, {"Alpha", "Beta"}},
        {PRINTER_ENUM_LOCAL, 5, {"Alpha", "Beta"}},
        {PRINTER_ENUM_CONNECTIONS, 4, {"Remote"}},
        {PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, 4, {"Alpha", "Beta", "Remote"}},
        {PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, 2, {"Alpha", "Beta", "Remote"}},
        {PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, 5, {"Alpha", "Beta", "Remote"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("flags " + std::to_string(c.flags) + " level " + std::to_string(c.level));
        DWORD count = 0;
        std::vector<BYTE> buffer = Enumerate(c.flags, c.level, &count);
        // Stops the test on a wrong count, because the loop indexes c.names by the count the call
        // returned.
        ASSERT_EQ(count, c.names.size());
        for (DWORD i = 0; i < count; ++i) {
            const std::string& name = c.names[i];
            // Rebuilds the port each printer was installed with: LPT1: for Alpha, a path on the
            // server for the other two.
            std::string port =
                name == "Alpha" ? "LPT1:"
                                : "\\\\server\\" + std::string(name == "Beta" ? "beta" : "remote");
            DWORD attributes =
                name == "Remote" ? PRINTER_ATTRIBUTE_NETWORK : PRINTER_ATTRIBUTE_LOCAL;
            if (c.level == 2) {
                auto& info = reinterpret_cast<PRINTER_INFO_2A*>(buffer.data())[i];
                EXPECT_STREQ(info.pPrinterName, name.c_str());
                EXPECT_STREQ(info.pPortName, port.c_str());
                EXPECT_STREQ(info.pDriverName, (name + " Driver").c_str());
                EXPECT_STREQ(info.pLocation, ("Room " + name).c_str());
                EXPECT_STREQ(info.pPrintProcessor, "QORDRV");
                EXPECT_EQ(info.Attributes, attributes);
                // These fields are not set by AddPrinter here and come back as null pointers,
                // unlike a missing port, which reads as an empty string.
                EXPECT_EQ(info.pServerName, nullptr);
                EXPECT_EQ(info.pShareName, nullptr);
                EXPECT_EQ(info.pComment, nullptr);
                EXPECT_EQ(info.pDevMode, nullptr);
                EXPECT_EQ(info.Status, 0u);
                // The strings must live in the caller's buffer behind the records, so that they
                // last exactly as long as it does.
                for (const char* p : {info.pPrinterName, info.pPortName, info.pDriverName,
                                      info.pLocation, info.pPrintProcessor})
                    EXPECT_TRUE(Inside(buffer, p));
            } else if (c.level == 4) {
                auto& info = reinterpret_cast<PRINTER_INFO_4A*>(buffer.data())[i];
                EXPECT_STREQ(info.pPrinterName, name.c_str());
                EXPECT_EQ(info.pServerName, nullptr);
                EXPECT_EQ(info.Attributes, attributes);
                EXPECT_TRUE(Inside(buffer, info.pPrinterName));
            } else {
                auto& info = reinterpret_cast<PRINTER_INFO_5A*>(buffer.data())[i];
                EXPECT_STREQ(info.pPrinterName, name.c_str());
                EXPECT_STREQ(info.pPortName, port.c_str());
                EXPECT_EQ(info.Attributes, attributes);
                EXPECT_EQ(info.DeviceNotSelectedTimeout, 0u);
                EXPECT_EQ(info.TransmissionRetryTimeout, 0u);
                EXPECT_TRUE(Inside(buffer, info.pPortName));
            }
        }
    }
}

TEST_F(SpoolerTest, NoPrintersIsAnEmptySuccess) {
    // Both start above 0, so the zeros below prove that the call wrote them.
    DWORD needed = 5, returned = 5;
    EXPECT_TRUE(EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned));
    EXPECT_EQ(needed, 0u);
    EXPECT_EQ(returned, 0u);
}

TEST_F(SpoolerTest, TooSmallBufferReportsTheSizeAndWritesNothing) {
    Install("Alpha", "LPT1:");
    DWORD needed = 0, returned = 0;
    EXPECT_FALSE(EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned));
    // The size covers the record and the strings it points to, so it exceeds the bare structure.
    ASSERT_GT(needed, sizeof(PRINTER_INFO_2A));
    // The filler byte makes a write by the refused call visible at the start of the buffer, where
    // the first record would go.
    std::vector<BYTE> buffer(needed, 0xEE);
    DWORD second = 0;
    SetLastError(0);
    // One byte short is already too short: the call reports the full size again instead of filling
    // in what fits.
    EXPECT_FALSE(EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed - 1, &second,
                               &returned));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(second, needed);
    EXPECT_EQ(returned, 0u);
    EXPECT_EQ(buffer[0], 0xEE);
}

TEST_F(SpoolerTest, PrinterAddedBetweenTheTwoCallsFailsTheFillWithTheNewSize) {
    Install("Alpha", "LPT1:");
    DWORD needed = 0, returned = 0;
    EXPECT_FALSE(EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 5, nullptr, 0, &needed, &returned));
    // The size in needed was taken for Alpha alone. With Beta added it no longer suffices, and the
    // fill must fail with a count of 0 rather than return one printer of two.
    Install("Beta", "LPT2:");
    std::vector<BYTE> buffer(needed, 0);
    DWORD grown = 0;
    SetLastError(0);
    EXPECT_FALSE(
        EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 5, buffer.data(), needed, &grown, &returned));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_GT(grown, needed);
    EXPECT_EQ(returned, 0u);
    buffer.assign(grown, 0);
    EXPECT_TRUE(
        EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 5, buffer.data(), grown, &grown, &returned));
    EXPECT_EQ(returned, 2u);
}

TEST_F(SpoolerTest, UnknownLevelIsRefused) {
    Install("Alpha", "LPT1:");
    // One printer is installed, so the call cannot pass as an empty success. The level is checked
    // already in the size query, which would otherwise fail with ERROR_INSUFFICIENT_BUFFER.
    for (DWORD level : {0u, 1u, 3u, 6u}) {
        SCOPED_TRACE(level);
        DWORD needed = 0, returned = 0;
        SetLastError(0);
        EXPECT_FALSE(
            EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, level, nullptr, 0, &needed, &returned));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
    }
}

TEST_F(SpoolerTest, OpenPrinterAcceptsOnlyInstalledWellFormedNames) {
    Install("Alpha", "LPT1:");
    // 0x83 0x5C: a katakana whose trail byte is a backslash; one key component all the same.
    Install("\x83\x5C", "LPT2:");
    struct Case {
        std::string name;
        bool opens;
    };
    // A name stands for one key directly below the printers key. "..\\Printers\\Alpha" would lead
    // back to Alpha if it were walked as a path, and it has to be refused like the other names
    // with separators.
    const Case cases[] = {
        {"Alpha", true},
        {"ALPHA", true},
        {"\x83\x5C", true},
        {"Missing", false},
        {"", false},
        {"Alpha\\", false},
        {"..\\Printers\\Alpha", false},
        {"Alpha/x", false},
        {"\\\\server\\Alpha", false},
        {std::string(260, 'n'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as a non-null value, so the null check after a refused name proves that the call
        // cleared it.
        HANDLE printer = reinterpret_cast<HANDLE>(1);
        SetLastError(0);
        // OpenPrinterA takes a pointer to writable characters, hence a copy of the const case.
        std::string name = c.name;
        BOOL ok = OpenPrinterA(name.data(), &printer, nullptr);
        EXPECT_EQ(ok, c.opens ? TRUE : FALSE);
        if (c.opens) {
            EXPECT_NE(printer, nullptr);
            EXPECT_TRUE(ClosePrinter(printer));
        } else {
            EXPECT_EQ(printer, nullptr);
            EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
        }
    }
    // Null for both the name and the place for the handle is a plain failure.
    EXPECT_FALSE(OpenPrinterA(nullptr, nullptr, nullptr));
}

TEST_F(SpoolerTest, GetPrinterAndItsDriverFollowTheTwoCallProtocol) {
    Install("Alpha", "LPT1:");
    HANDLE printer = nullptr;
    // Opened in lower case; the record further down still carries the stored spelling "Alpha".
    char name[] = "alpha";
    ASSERT_TRUE(OpenPrinterA(name, &printer, nullptr));

    DWORD needed = 0;
    SetLastError(0);
    EXPECT_FALSE(GetPrinterA(printer, 2, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    std::vector<BYTE> info(needed, 0);
    // The failed call writes the full size back into needed, and the next line relies on it.
    EXPECT_FALSE(GetPrinterA(printer, 2, info.data(), needed - 1, &needed));
    ASSERT_TRUE(GetPrinterA(printer, 2, info.data(), needed, &needed));
    auto* record = reinterpret_cast<PRINTER_INFO_2A*>(info.data());
    EXPECT_STREQ(record->pPrinterName, "Alpha");
    EXPECT_STREQ(record->pPrintProcessor, "QORDRV");
    EXPECT_STREQ(record->pPortName, "LPT1:");

    SetLastError(0);
    EXPECT_FALSE(GetPrinterDriverA(printer, nullptr, 1, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // The exact size is one structure plus 12 characters and the terminator, 13 bytes of text with
    // no padding.
    EXPECT_EQ(needed, sizeof(DRIVER_INFO_1A) + sizeof "Alpha Driver");
    std::vector<BYTE> driver(needed, 0);
    ASSERT_TRUE(GetPrinterDriverA(printer, nullptr, 1, driver.data(), needed, &needed));
    EXPECT_STREQ(reinterpret_cast<DRIVER_INFO_1A*>(driver.data())->pName, "Alpha Driver");
    EXPECT_FALSE(GetPrinterDriverA(printer, nullptr, 2, driver.data(), needed, &needed));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);

    // The handle outlives its printer. Queries then fail for the name, while closing still works;
    // after the close the same value is an invalid handle, both for a second close and for a
    // query.
    ASSERT_EQ(quillon::spooler::RemovePrinter("Alpha"), Result::Ok);
    SetLastError(0);
    EXPECT_FALSE(GetPrinterA(printer, 2, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
    EXPECT_TRUE(ClosePrinter(printer));
    SetLastError(0);
    EXPECT_FALSE(ClosePrinter(printer));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(GetPrinterA(printer, 2, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(SpoolerTest, ValuesWrittenWithoutTerminatorsAreBoundedAndMissingOnesEmpty) {
    HKEY key = nullptr;
    // Makes the printer key directly instead of through AddPrinter, so that values can be
    // malformed or absent.
    ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE,
                            "System\\CurrentControlSet\\control\\Print\\Printers\\Bare", &key),
              static_cast<LONG>(ERROR_SUCCESS));
    // Stores 3 of the 7 characters and no terminator. The reader must go by the stored length and
    // end the text itself, giving "DRV" and none of the x's.
    ASSERT_EQ(RegSetValueExA(key, "Printer Driver", 0, REG_SZ,
                             reinterpret_cast<const BYTE*>("DRVxxxx"), 3),
              static_cast<LONG>(ERROR_SUCCESS));
    RegCloseKey(key);
    DWORD count = 0;
    std::vector<BYTE> buffer = Enumerate(PRINTER_ENUM_LOCAL, 2, &count);
    ASSERT_EQ(count, 1u);
    auto* info = reinterpret_cast<PRINTER_INFO_2A*>(buffer.data());
    EXPECT_STREQ(info->pDriverName, "DRV");
    EXPECT_STREQ(info->pPortName, "");
    // No attributes value reads as 0, and such a printer is still listed under the local flag.
    EXPECT_EQ(info->Attributes, 0u);

    HANDLE printer = nullptr;
    char name[] = "Bare";
    ASSERT_TRUE(OpenPrinterA(name, &printer, nullptr));
    ASSERT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE,
                          "System\\CurrentControlSet\\control\\Print\\Printers\\Bare", &key),
              static_cast<LONG>(ERROR_SUCCESS));
    // The printer was opened while the value existed. The query must look at the present state and
    // fail, not return an empty driver name or the one from before.
    RegDeleteValueA(key, "Printer Driver");
    RegCloseKey(key);
    DWORD needed = 0;
    SetLastError(0);
    EXPECT_FALSE(GetPrinterDriverA(printer, nullptr, 1, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_PRINTER_DRIVER);
    ClosePrinter(printer);
}

TEST_F(SpoolerTest, ProfileGivesTheDefaultPrinterEntryAndDefaultsElsewhere) {
    Install("Alpha", "LPT1:");
    char text[512];
    // A printer is installed but none has been made the default, so the fallback is returned.
    EXPECT_EQ(GetProfileStringA("windows", "device", "", text, sizeof text), 0u);
    EXPECT_STREQ(text, "");
    ASSERT_EQ(quillon::spooler::SetDefaultPrinter("alpha"), Result::Ok);

    struct Case {
        const char* section;
        const char* key;
        const char* fallback;
        DWORD size;
        const char* expected;
    };
    // Section and key match without regard to case. Size 6 leaves room for 5 characters and the
    // terminator, so the entry is cut to "Alpha" and 5 is returned. A null fallback acts as an
    // empty one.
    const Case cases[] = {
        {"windows", "device", "", sizeof text, "Alpha,Alpha Driver,LPT1:"},
        {"WINDOWS", "Device", "", sizeof text, "Alpha,Alpha Driver,LPT1:"},
        {"windows", "device", "", 6, "Alpha"},
        {"windows", "other", "fallback", sizeof text, "fallback"},
        {"devices", "device", "", sizeof text, ""},
        {"windows", "spooler", nullptr, sizeof text, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        // Overwrites the previous case's text, so a call that wrote nothing could not pass on
        // leftovers.
        std::memset(text, 'z', sizeof text);
        DWORD copied = GetProfileStringA(c.section, c.key, c.fallback, text, c.size);
        EXPECT_STREQ(text, c.expected);
        EXPECT_EQ(copied, std::strlen(c.expected));
    }
}

// Name and location of each printer of a level 2 enumeration of them all.
std::vector<std::string> Listed(const std::vector<BYTE>& buffer, DWORD count) {
    std::vector<std::string> listed;
    for (DWORD i = 0; i < count; ++i) {
        auto& info = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data())[i];
        // pLocation must not be null here. A printer without a location has an empty string there
        // and is listed as "Bare@".
        listed.push_back(std::string(info.pPrinterName) + "@" + info.pLocation);
    }
    return listed;
}

// Parent key of the printers; each direct subkey is one printer, named by the key.
constexpr const char* kPrinters = "System\\CurrentControlSet\\control\\Print\\Printers";

// Writes the location straight into the registry, past the spooler, as another program might. The
// printer's key must exist already, since it is opened and not created.
void SetLocation(const std::string& printer, const std::string& location) {
    HKEY key = nullptr;
    ASSERT_EQ(
        RegOpenKeyA(HKEY_LOCAL_MACHINE, (std::string(kPrinters) + "\\" + printer).c_str(), &key),
        static_cast<LONG>(ERROR_SUCCESS));
    EXPECT_EQ(RegSetValueExA(key, "Location", 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(location.c_str()),
                             static_cast<DWORD>(location.size() + 1)),
              static_cast<LONG>(ERROR_SUCCESS));
    RegCloseKey(key);
}

TEST_F(SpoolerTest, EnumerationSeesEveryChangeOfThisProcess) {
    Install("Alpha", "LPT1:");
    const DWORD all = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> listed;
    };
    // The cases build on one another, so their order matters: each list shows all changes up to
    // that point. Omega stays first after the rename, as a renamed printer keeps its place.
    const Case cases[] = {
        {"nothing", [] {}, {"Alpha@Room Alpha"}},
        {"a value written through the registry",
         [] { SetLocation("Alpha", "Hall"); },
         {"Alpha@Hall"}},
        {"a key made through the registry",
         [] {
             HKEY key = nullptr;
             ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE,
                                     (std::string(kPrinters) + "\\Bare").c_str(), &key),
                       static_cast<LONG>(ERROR_SUCCESS));
             RegCloseKey(key);
         },
         {"Alpha@Hall", "Bare@"}},
        {"a printer added on another thread",
         [this] { std::thread([this] { Install("Gamma", "LPT3:"); }).join(); },
         {"Alpha@Hall", "Bare@", "Gamma@Room Gamma"}},
        {"a value written on another thread",
         [] { std::thread([] { SetLocation("Gamma", "Attic"); }).join(); },
         {"Alpha@Hall", "Bare@", "Gamma@Attic"}},
        {"a printer renamed",
         [] { EXPECT_EQ(quillon::spooler::RenamePrinter("Alpha", "Omega"), Result::Ok); },
         {"Omega@Hall", "Bare@", "Gamma@Attic"}},
        {"a key deleted through the registry",
         [] {
             EXPECT_EQ(
                 RegDeleteKeyA(HKEY_LOCAL_MACHINE, (std::string(kPrinters) + "\\Bare").c_str()),
                 static_cast<LONG>(ERROR_SUCCESS));
         },
         {"Omega@Hall", "Gamma@Attic"}},
        {"a printer removed",
         [] { EXPECT_EQ(quillon::spooler::RemovePrinter("Gamma"), Result::Ok); },
         {"Omega@Hall"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // Twice: the list as read afresh, then as kept.
        for (int i = 0; i < 2; ++i) {
            DWORD count = 0;
            std::vector<BYTE> buffer = Enumerate(all, 2, &count);
            EXPECT_EQ(Listed(buffer, count), c.listed);
        }
    }
}

// Inside a transaction the thread sees its own changes; once they are undone, no one does, not
// even after the registry has changed as many times again.
TEST_F(SpoolerTest, EnumerationInsideATransactionKeepsNothingOfIt) {
    Install("Alpha", "LPT1:");
    DWORD count = 0;
    // Enumerates once before the transaction, so a list without the change may already be kept
    // when it starts.
    Enumerate(PRINTER_ENUM_LOCAL, 2, &count);
    LONG rc = quillon::registry::RunInTransaction([&] {
        SetLocation("Alpha", "Ghost");
        std::vector<BYTE> buffer = Enumerate(PRINTER_ENUM_LOCAL, 2, &count);
        EXPECT_EQ(Listed(buffer, count), std::vector<std::string>{"Alpha@Ghost"});
        // A result other than ERROR_SUCCESS makes RunInTransaction undo the writes and hand the
        // same code back.
        return static_cast<LONG>(ERROR_INVALID_DATA);
    });
    ASSERT_EQ(rc, static_cast<LONG>(ERROR_INVALID_DATA));
    std::vector<BYTE> buffer = Enumerate(PRINTER_ENUM_LOCAL, 2, &count);
    EXPECT_EQ(Listed(buffer, count), std::vector<std::string>{"Alpha@Room Alpha"});
    // One write was undone and now one is made for good. If a list were kept under a bare count of
    // changes, say n + 1 for "Ghost", this write would reach n + 1 again and bring "Ghost" back.
    SetLocation("Alpha", "Hall");
    buffer = Enumerate(PRINTER_ENUM_LOCAL, 2, &count);
    EXPECT_EQ(Listed(buffer, count), std::vector<std::string>{"Alpha@Hall"});
}

// The child is forked before this test's first registry call, so that no connection to this
// root crosses the fork. The parent enumerates between the child's changes.
TEST_F(SpoolerTest, EnumerationSeesChangesOfAnotherProcess) {
    // One pipe each way keeps the two processes in step: a byte to the child asks for its next
    // change, a byte back says that the change is done.
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    pid_t pid = fork();
    ASSERT_NE(pid, -1);
    // The child leaves through _exit on every path; returning would make it run the rest of the
    // test program as a second copy. Each exit code, 10 to 15, names the step that failed.
    if (pid == 0) {
        char go = 0;
        if (read(toChild[0], &go, 1) != 1)
            _exit(10);
        if (AddPrinter("Child", "D", "LPT9:", "QORDRV", "Yard") != Result::Ok)
            _exit(11);
        // Reports the added printer, then waits, so that the parent can enumerate before the next
        // change.
        if (write(toParent[1], "x", 1) != 1 || read(toChild[0], &go, 1) != 1)
            _exit(12);
        SetLocation("Alpha", "Cellar");
        if (write(toParent[1], "x", 1) != 1 || read(toChild[0], &go, 1) != 1)
            _exit(13);
        if (quillon::spooler::RemovePrinter("Child") != Result::Ok)
            _exit(14);
        _exit(write(toParent[1], "x", 1) == 1 ? 0 : 15);
    }
    // The child is still waiting for its first byte, so Alpha is there before the child changes
    // its location.
    Install("Alpha", "LPT1:");
    // Step 0 is the list before the child acts. Steps 1 to 3 follow its three changes: a printer
    // added, a location written, a printer removed.
    const std::vector<std::string> expected[] = {
        {"Alpha@Room Alpha"},
        {"Alpha@Room Alpha", "Child@Yard"},
        {"Alpha@Cellar", "Child@Yard"},
        {"Alpha@Cellar"},
    };
    for (size_t step = 0; step < std::size(expected); ++step) {
        SCOPED_TRACE(step);
        char done = 0;
        if (step > 0) {
            ASSERT_EQ(write(toChild[1], "x", 1), 1);
            ASSERT_EQ(read(toParent[0], &done, 1), 1);
        }
        // The second pass may be answered from a kept list and must give the same printers as the
        // first.
        for (int i = 0; i < 2; ++i) {
            DWORD count = 0;
            std::vector<BYTE> buffer = Enumerate(PRINTER_ENUM_LOCAL, 2, &count);
            EXPECT_EQ(Listed(buffer, count), expected[step]);
        }
    }
    int status = 0;
    // Collects the child and its exit code; 0 means that all its changes and messages went
    // through.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]})
        close(fd);
}

// A writer moves two printers' locations together and publishes each step once committed. Every
// list a reader gets shows both at one step (never half a change), and at least the step
// published before it asked (never a list older than a change already made).
TEST_F(SpoolerTest, ThreadsEnumerateWhileAWriterChangesPrinters) {
    Install("Alpha", "LPT1:");
    Install("Beta", "LPT2:");
    // Both locations start at step 0, matching the initial value of published.
    SetLocation("Alpha", "0");
    SetLocation("Beta", "0");
    constexpr int kSteps = 150;
    constexpr int kReaders = 4;
    std::atomic<int> published{0};
    std::atomic<bool> writing{true};
    std::vector<std::thread> readers;
    // Readers only count what goes wrong; the main thread checks the total after joining them.
    std::atomic<int> faults{0};
    for (int r = 0; r < kReaders; ++r) {
        readers.emplace_back([&] {
            int last = 0;
            bool more = true;
            while (more) {
                // Read before enumerating. A reader that finds writing over still makes one more
                // round, and that round must show the final step.
                more = writing.load();
                // Taken before the size query, so the list obtained afterwards may be newer than
                // this step but never older.
                int floor = published.load();
                DWORD needed = 0, returned = 0;
                std::vector<BYTE> buffer;
                EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned);
                // A step between the two calls may lengthen a location: the fill then says so.
                BOOL filled = FALSE;
                // Going from 9 to 10 or from 99 to 100 makes each location one character longer,
                // so a size from before is too small. The loop grows the buffer and tries again,
                // but gives up if the call fails in another way or asks for no more room.
                do {
                    buffer.resize(needed);
                    filled = EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed,
                                           &needed, &returned);
                } while (!filled && GetLastError() == ERROR_INSUFFICIENT_BUFFER &&
                         needed > buffer.size());
                if (!filled || returned != 2) {
                    ++faults;
                    continue;
                }
                auto* info = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
                int alpha = std::atoi(info[0].pLocation), beta = std::atoi(info[1].pLocation);
                // Three faults are told apart from a good list: the two printers at different
                // steps, a step older than the one published before asking, and a step going back
                // from this reader's previous list.
                if (alpha != beta || alpha < floor || alpha < last)
                    ++faults;
                last = alpha;
            }
            // Catches a reader whose last round missed step 150, even if the steps it saw were in
            // order.
            if (last != kSteps)
                ++faults;
        });
    }
    for (int step = 1; step <= kSteps; ++step) {
        // Both writes commit together. Separate writes would let a reader see Alpha one step ahead
        // of Beta and count a fault.
        ASSERT_EQ(quillon::registry::RunInTransaction([step] {
                      SetLocation("Alpha", std::to_string(step));
                      SetLocation("Beta", std::to_string(step));
                      return static_cast<LONG>(ERROR_SUCCESS);
                  }),
                  static_cast<LONG>(ERROR_SUCCESS));
        // Set only after the commit has succeeded, since readers treat this number as the least
        // they must see.
        published = step;
    }
    // Cleared after the last step is published, so a reader that sees it cleared also reads 150 as
    // its floor.
    writing = false;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(faults.load(), 0);
}

TEST_F(SpoolerTest, UnusableRegistryFailsTheEnumeration) {
    // Clears the path first, because mkdir fails where something already exists. The directory
    // then keeps the store from being opened.
    quillon::testing::RemoveTree(m_root.Path() + "/registry.db");
    std::string db = m_root.Path() + "/registry.db";
    ASSERT_EQ(mkdir(db.c_str(), 0700), 0);
    DWORD needed = 0, returned = 0;
    SetLastError(0);
    // A store that cannot be opened must be an error, not the empty success that a machine without
    // printers gives.
    EXPECT_FALSE(EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned));
    EXPECT_EQ(GetLastError(), ERROR_CANTOPEN);
    char text[16];
    // The profile call has no error to return here: it falls back to "none" and returns its 4
    // characters.
    EXPECT_EQ(GetProfileStringA("windows", "device", "none", text, sizeof text), 4u);
    EXPECT_STREQ(text, "none");
}

} // namespace
