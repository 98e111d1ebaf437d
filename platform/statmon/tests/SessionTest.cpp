/*
 * Covers opening and closing sessions on a printer: which names, modes and users are taken, and
 * what a handle is worth before and after closing. Printers are put in the store by the fixture
 * first, since an open succeeds only for a name found there. SessionManager is one instance for
 * the process, so its session count shows whether a test left a session behind.
 */
#include "platform/statmon/tests/StatusFixture.h"

#include "platform/statmon/SessionManager.h"

namespace quillon::statmon::testing {
namespace {

class SessionTest : public StatmonTest {};

TEST_F(SessionTest, OpensKnownPrinterInBothModesAndCloses) {
    AddPrinter("LP1");
    // Mode 10 is opened with a user name and mode 11 without one.
    for (DWORD mode : {10u, 11u}) {
        SCOPED_TRACE(mode);
        DWORD handle = 0;
        ASSERT_EQ(OpenManagerExA("LP1", mode == 10 ? "someone" : nullptr, mode, &handle), 0u);
        EXPECT_NE(handle, 0u);
        EXPECT_EQ(CloseManager(handle), 0u);
        // A closed handle is dead for a second close as well as for reads.
        EXPECT_EQ(CloseManager(handle), ERROR_INVALID_HANDLE);
        DWORD needed = 0;
        DWORD value = 0;
        EXPECT_EQ(GetPrinterStatusA(handle, kLMStatus, reinterpret_cast<BYTE*>(&value), 4, &needed),
                  ERROR_INVALID_HANDLE);
    }
    EXPECT_EQ(SessionManager::Instance().SessionCount(), 0u);
}

TEST_F(SessionTest, SessionsOnOnePrinterGetDistinctHandles) {
    AddPrinter("LP1");
    DWORD first = Open("LP1");
    DWORD second = Open("LP1", 10);
    EXPECT_NE(first, second);
    EXPECT_EQ(CloseManager(first), 0u);
    DWORD value = 0, needed = 0;
    // Closing the first session must leave the second on the same printer working.
    EXPECT_EQ(GetPrinterStatusA(second, kLMStatus, reinterpret_cast<BYTE*>(&value), 4, &needed),
              0u);
    EXPECT_EQ(CloseManager(second), 0u);
}

TEST_F(SessionTest, RefusesPrintersItDoesNotKnowAndBadArguments) {
    AddPrinter("LP1");
    // A stored name of 259 bytes makes the 260-byte case strict: if the open cut the name to 259
    // bytes, it would find this printer and succeed.
    AddPrinter(std::string(259, 'P'));
    std::string tooLong(260, 'P');
    struct Case {
        const char* what;
        const char* printer;
        const char* user;
        DWORD mode;
        DWORD expected;
    } cases[] = {
        {"unknown printer", "LP2", nullptr, 11, ERROR_INVALID_PRINTER_NAME},
        {"other case", "lp1", nullptr, 11, ERROR_INVALID_PRINTER_NAME},
        {"empty name", "", nullptr, 11, ERROR_INVALID_PRINTER_NAME},
        {"no name", nullptr, nullptr, 11, ERROR_INVALID_PRINTER_NAME},
        {"name over 259 bytes", tooLong.c_str(), nullptr, 11, ERROR_INVALID_PRINTER_NAME},
        {"unknown mode", "LP1", nullptr, 0, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DWORD handle = 0xCCCC;
        EXPECT_EQ(OpenManagerExA(c.printer, c.user, c.mode, &handle), c.expected);
        EXPECT_EQ(handle, 0u);
    }
    EXPECT_EQ(OpenManagerExA("LP1", nullptr, 11, nullptr), ERROR_INVALID_PARAMETER);
    std::string longUser(300, 'u');
    DWORD handle = 0;
    // The printer and mode are good here, so the refusal comes from the 300-byte user name.
    EXPECT_EQ(OpenManagerExA("LP1", longUser.c_str(), 10, &handle), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(SessionManager::Instance().SessionCount(), 0u);
}

TEST_F(SessionTest, NameOfTheLongestLengthOpens) {
    AddPrinter(std::string(259, 'P'));
    DWORD handle = Open(std::string(259, 'P'));
    EXPECT_EQ(CloseManager(handle), 0u);
}

TEST_F(SessionTest, ShiftJisPrinterNameOpensByItsBytes) {
    // The name is given as raw Shift_JIS bytes, two for each of the three characters, and must
    // come back byte for byte.
    const std::string name = "\x8C\x6F\x97\x9D\x95\x94 LP"; // 経理部 LP
    AddPrinter(name);
    DWORD handle = Open(name);
    char stored[512] = {};
    DWORD needed = 0;
    ASSERT_EQ(GetPrinterStatusA(handle, kPrinterName, reinterpret_cast<BYTE*>(stored),
                                sizeof stored, &needed),
              0u);
    // The size reported is that of the whole fixed field, 512, not the 9 bytes of the name.
    EXPECT_EQ(needed, 512u);
    EXPECT_EQ(std::string(stored), name);
    CloseManager(handle);
}

TEST_F(SessionTest, OperationsOnUnknownHandlesFail) {
    BYTE buffer[4] = {};
    DWORD out = 0;
    EXPECT_EQ(GetPrinterStatusA(77, kLMStatus, buffer, 4, &out), ERROR_INVALID_HANDLE);
    // Four bytes is also a wrong size for a request, so this result shows that the handle is
    // checked before the data.
    EXPECT_EQ(UpdatePrinterStatusA(77, kVaultRequest, buffer, 4), ERROR_INVALID_HANDLE);
    EXPECT_EQ(KillNotificationMsg(77, 1), ERROR_INVALID_HANDLE);
    EXPECT_EQ(ResSetPrinterStatus(77, 1, &out), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetPrinterStatusDirectA(77, kRefreshStatus, "LMStatus", 8), ERROR_INVALID_HANDLE);
    EXPECT_EQ(CloseManager(0), ERROR_INVALID_HANDLE);
}

} // namespace
} // namespace quillon::statmon::testing
