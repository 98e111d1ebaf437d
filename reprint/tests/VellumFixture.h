#pragma once
// A machine of the test's own for vellum: registry, spooler and status store under a fresh
// machine root, with helpers that set them up as the suite's installer and statmon would.

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "platform/statmon/StatusStore.h"
#include "platform/testing/TempRoot.h"
#include "shared/StatusItems.h"

namespace vellum::testing {

using quillon::status::SpoolInfoEntry;

class VellumTest : public ::testing::Test {
protected:
    void SetUp() override;

    // A model subkey under the installer's key, with the values given.
    void AddModel(const std::string& subkey, bool vspool = true,
                  std::optional<DWORD> vaultSupport = std::nullopt,
                  std::optional<DWORD> vaultSupportCJ = std::nullopt);
    // An installed printer; with status, statmon knows it as well, with that PrinterExtStatus.
    void AddPrinter(const std::string& name, const std::string& driver,
                    const std::string& processor = "WinPrint", bool status = true,
                    DWORD extStatus = 0);
    // An installed printer on the given port with the given spooler attributes (a connection
    // from a print server has PRINTER_ATTRIBUTE_NETWORK); statmon knows it, PrinterExtStatus 0.
    void AddPrinterAt(const std::string& name, const std::string& driver, const std::string& port,
                      DWORD attributes);
    // A printer statmon knows, without a spooler entry.
    void AddStatusPrinter(const std::string& name);
    // The profile's "device" entry, as text.
    void SetDeviceEntry(const std::string& text);

    void SetItem(const std::string& printer, const char* item, const std::string& value);
    void SetDword(const std::string& printer, const char* item, DWORD value);
    void SetDocuments(const std::string& printer, const std::vector<SpoolInfoEntry>& documents);

    static void WriteString(HKEY root, const std::string& key, const std::string& name,
                            const std::string& bytes, DWORD type = 1);
    static void WriteDword(HKEY root, const std::string& key, const std::string& name, DWORD value);
    // The raw bytes of a value; nullopt when it is missing.
    static std::optional<std::string> ReadValue(HKEY root, const std::string& key,
                                                const std::string& name);
    static bool KeyExists(HKEY root, const std::string& key);

    static SpoolInfoEntry Document(DWORD id, const std::string& owner,
                                   DWORD flags = quillon::status::kDocumentListed);
    // The OS user of this process, as statmon and the status client see it.
    static std::string Me();

    quillon::testing::TempRoot m_root;
    quillon::statmon::StatusStore m_store;
};

// Points the module folder at one of the stand-in status managers for the rest of the process.
void UseFakeStatusManager(const char* variant);
// Sets an item the scripted stand-in answers with; it must be loaded first.
void FakeItem(const char* name, const std::string& bytes);
// An entry point of the stand-in loaded from the folder UseFakeStatusManager chose, found by
// that path (never by the module name, which may find the real statmon an earlier test loaded);
// NULL, with a test failure, when it is not loaded or lacks the entry.
void* FakeEntryPoint(const char* name);

} // namespace vellum::testing

namespace vellum::testing {
// The scripted stand-in's log of opens, closes, requests and collections.
std::string FakeCallLog();
} // namespace vellum::testing
