#pragma once
// statmon.db in the machine root: the printers statmon knows, their items, their simulation
// settings and the log of accepted spool requests. Every thread uses one connection of its
// own, opened on first use and kept for the thread's life, so that a session costs no open.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Types.h"
#include "platform/statmon/ItemCatalog.h"
#include "shared/StatusItems.h"

namespace quillon::statmon {

// Documented numbers the base set does not hold.
inline constexpr DWORD kErrorBusy = 170;     // the store is locked by another writer
inline constexpr DWORD kErrorTimeout = 1460; // the printer did not answer

// The longest printer name, in bytes without the terminator, as the spooler allows.
inline constexpr size_t kMaxPrinterName = 259;

// <machine root>/statmon.db
std::string StorePath();

// How long a write waits for another writer before it gives up with kErrorBusy.
inline constexpr int kDefaultBusyTimeoutMs = 1000;
void SetBusyTimeout(int milliseconds);

struct PrinterSettings {
    DWORD answerDelayMs = 5; // how long the simulated printer takes to answer a refresh
    bool answers = true;     // false: refresh requests are never answered
    std::int64_t refreshes = 0;
    std::int64_t refreshedAtMs = 0; // Unix time of the last refresh
};

struct ItemChange {
    std::string printer;
    std::string item;
    std::int64_t sequence = 0;
};

struct UserValue {
    std::string user;
    std::string value;
};

// One accepted "VaultRequest".
struct RequestRecord {
    std::int64_t id = 0;
    std::string printer;
    std::int64_t atMs = 0; // Unix time
    std::string osUser;
    std::string sessionUser;
    status::ReprintRequest request{};
    std::string documentName;
    DWORD jobId = 0; // the job a reprint added, 0 for a delete
};

struct Connection;

class StatusStore {
public:
    // The calling thread's connection. Without create, a missing store is an error
    // (ERROR_CANTOPEN); with it, the file and its tables are made when missing. While the thread
    // holds a connection to the store, the look at the file is one fstat.
    static DWORD Open(StatusStore* store, bool create = false);
    // The same, trusting a connection the thread already holds to the store: no look at the
    // file. For the calls inside a session, whose open has looked.
    static DWORD OpenKept(StatusStore* store);

    // Writes of one transaction; nested transactions join the outermost one.
    DWORD Begin();
    DWORD Commit();
    void Rollback();

    DWORD PrinterExists(std::string_view printer, bool* exists);
    DWORD ListPrinters(std::vector<std::string>* printers);
    // ERROR_ALREADY_EXISTS for a printer the store holds.
    DWORD AddPrinter(std::string_view printer);
    // ERROR_INVALID_PRINTER_NAME for a printer the store does not hold.
    DWORD RemovePrinter(std::string_view printer);

    // The same answers as PrinterExists and ReadItem, from what the thread keeps of the printer
    // while no process has changed it since: no lock and no system call then. The value stays
    // valid until the thread's next call of the store.
    DWORD KeptPrinterExists(std::string_view printer, bool* exists);
    DWORD KeptReadItem(std::string_view printer, const ItemInfo& item, std::string_view user,
                       std::string_view* value);

    // The value of a readable item; the user's own row where one exists (for "UserAuthority"),
    // else the printer's row, else the default. ERROR_INVALID_PRINTER_NAME for an unknown
    // printer.
    DWORD ReadItem(std::string_view printer, const ItemInfo& item, std::string_view user,
                   std::string* value);
    // Stores a value (an empty user: the printer's own row). A value equal to the current one
    // changes nothing and is no change for watchers.
    DWORD WriteItem(std::string_view printer, const ItemInfo& item, std::string_view user,
                    std::string_view value);
    // Drops a user's row, or resets the printer's row to the default.
    DWORD ClearItem(std::string_view printer, const ItemInfo& item, std::string_view user);
    // The rows of one item that belong to single users.
    DWORD UserValues(std::string_view printer, const ItemInfo& item, std::vector<UserValue>* rows);

    DWORD ReadSettings(std::string_view printer, PrinterSettings* settings);
    DWORD WriteSettings(std::string_view printer, const PrinterSettings& settings);
    DWORD MarkRefreshed(std::string_view printer);

    // Every item change gets the next number of one sequence.
    DWORD CurrentSequence(std::int64_t* sequence);
    DWORD ChangesSince(std::int64_t sequence, std::vector<ItemChange>* changes);

    // A job id above every id handed out before and above `atLeast`.
    DWORD NextJobId(DWORD atLeast, DWORD* jobId);

    DWORD AppendRequest(const RequestRecord& record);
    // All printers' requests when printer is empty; oldest first.
    DWORD ListRequests(std::string_view printer, std::vector<RequestRecord>* records);

private:
    Connection* m_connection = nullptr;
};

// Begins on construction, rolls back on destruction unless committed.
class StoreTransaction {
public:
    explicit StoreTransaction(StatusStore& store) : m_store(store), m_begin(store.Begin()) {}
    ~StoreTransaction() {
        if (m_begin == 0 && !m_done)
            m_store.Rollback();
    }
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;

    DWORD BeginResult() const { return m_begin; }
    DWORD Commit() {
        m_done = true;
        return m_store.Commit();
    }

private:
    StatusStore& m_store;
    DWORD m_begin;
    bool m_done = false;
};

} // namespace quillon::statmon
