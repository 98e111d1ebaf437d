/*
 * Stores printers, their item values, their settings and the request log in one SQLite file, and
 * lets several processes share it. Open places the calling thread's connection in a StatusStore,
 * which is only a handle on it; the later calls run cached statements through Query and turn
 * SQLite codes into DWORD errors. Changes to items run inside nested transactions that count depth
 * on the connection and note the printers they touch. The outermost Commit moves the change
 * counters of those printers, and the Kept calls compare these counters with a thread's snapshots
 * to decide whether to read the file again.
 */
#include "platform/statmon/StatusStore.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#include "platform/base/MachineRoot.h"
#include "platform/statmon/ChangeCounters.h"
#include "platform/statmon/PrinterSnapshot.h"

extern char** environ;

namespace quillon::statmon {

namespace {

// Shared by all threads, hence atomic. A connection copies it when it opens and again at an
// outermost Begin.
std::atomic<int> g_busyTimeoutMs{kDefaultBusyTimeoutMs};

// Can be run on a store that already has its tables: existing ones stay, and INSERT OR IGNORE
// leaves the two counters at their current values. An empty blob in items.user marks the printer's
// own row. The primary key of items is also the conflict target that the upserts in WriteItem and
// ClearItem depend on.
const char kSchema[] = R"sql(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value INTEGER NOT NULL);
INSERT OR IGNORE INTO meta(key, value) VALUES ('sequence', 0), ('job', 0);
CREATE TABLE IF NOT EXISTS printers(
    name BLOB PRIMARY KEY,
    answer_delay_ms INTEGER NOT NULL DEFAULT 5,
    answers INTEGER NOT NULL DEFAULT 1,
    refreshes INTEGER NOT NULL DEFAULT 0,
    refreshed_at_ms INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS items(
    printer BLOB NOT NULL,
    name TEXT NOT NULL,
    user BLOB NOT NULL,
    value BLOB NOT NULL,
    sequence INTEGER NOT NULL,
    PRIMARY KEY (printer, name, user));
CREATE INDEX IF NOT EXISTS items_by_sequence ON items(sequence);
CREATE TABLE IF NOT EXISTS requests(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    printer BLOB NOT NULL,
    at_ms INTEGER NOT NULL,
    os_user BLOB NOT NULL,
    session_user BLOB NOT NULL,
    record BLOB NOT NULL,
    document_name BLOB NOT NULL,
    job_id INTEGER NOT NULL);
)sql";

// Wall clock rather than a steady clock, because the times are stored and read by other processes.
std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Maps success codes to 0 as well, so a caller that treats SQLITE_DONE as a failure must handle it
// before calling. The writing flag only picks the fallback for codes without a case of their own.
DWORD ErrorFromSqlite(int code, bool writing) {
    // Extended result codes keep the primary code in the low byte: 517 (SQLITE_BUSY_SNAPSHOT) &
    // 0xFF is 5, SQLITE_BUSY.
    switch (code & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return 0;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return kErrorBusy;
    case SQLITE_CANTOPEN:
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return ERROR_CANTOPEN;
    case SQLITE_NOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return writing ? ERROR_CANTWRITE : ERROR_CANTREAD;
    }
}

// The root changes only between tests, so the path is worked out again only when the
// variables it comes from change. This runs in every session, and a pass over the
// environment costs a cache miss per variable; but glibc's setenv and unsetenv give a variable
// they change a new string or move it to another slot, so while QUILLON_ROOT's slot still holds
// the string seen last, the root is the same.
const std::string& CachedStorePath() {
    thread_local char** seenArray = nullptr;
    thread_local std::ptrdiff_t seenSlot = -1;
    thread_local const char* seenEntry = nullptr;
    thread_local std::string path;
    // Compares pointers only and reads no string. A slot of -1 means the variable was not found,
    // so the path is then worked out on each call.
    if (!path.empty() && seenSlot >= 0 && environ == seenArray && environ[seenSlot] == seenEntry)
        return path;
    static const char kRoot[] = "QUILLON_ROOT=";
    seenArray = environ;
    seenSlot = -1;
    seenEntry = nullptr;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        // sizeof kRoot is 14 with the terminator, so 13 characters are compared and index 13 is
        // the first character of the value. An empty value therefore counts as not set.
        if (std::strncmp(*entry, kRoot, sizeof kRoot - 1) == 0 && (*entry)[sizeof kRoot - 1]) {
            seenSlot = entry - environ;
            seenEntry = *entry;
            break;
        }
    }
    // Without QUILLON_ROOT the path comes from other variables: work it out each time.
    path = StorePath();
    // The reference is to this thread's own string, which a later call may overwrite.
    return path;
}

} // namespace

namespace {

// With std::equal_to<>, is_transparent lets the map be searched by string_view without building a
// std::string. This works because the standard gives a string and a view of the same text equal
// hashes.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>()(text);
    }
};

// Past this many printers a thread forgets what it keeps and starts again.
constexpr std::size_t kMaxKeptPrinters = 256;

} // namespace

// Everything tied to one open store on one thread. Dropping the connection drops its statements
// and snapshots with it, so nothing read from an old store outlives the move to another.
struct Connection {
    std::string path;
    sqlite3* db = nullptr;
    // Keyed by the address of the SQL, not by its text. A buffer reused for other SQL would get
    // back the statement prepared for its earlier content.
    std::unordered_map<const char*, sqlite3_stmt*> statements;
    // Open Begin calls. With one transaction inside another it goes 0, 1, 2, 1, 0, and SQL runs
    // only on the steps from 0 to 1 and from 1 to 0.
    int depth = 0;
    // Set when an inner transaction rolls back. SQLite has just the one real transaction here, so
    // the outermost Commit has to undo all of it.
    bool failed = false;
    // The timeout last given to SQLite, so that Begin sets it again only when the global value
    // differs.
    int busyTimeoutMs = 0;
    // The store's file as it was opened, to notice cheaply that it was removed or replaced.
    int watchFd = -1;
    ino_t inode = 0;
    dev_t device = 0;
    ChangeCounters* counters = nullptr;
    // Printers the open transaction changed, whose counters its commit moves on.
    std::vector<std::string> touched;
    std::unordered_map<std::string, std::unique_ptr<PrinterSnapshot>, TextHash, std::equal_to<>>
        kept;
    std::unique_ptr<PrinterSnapshot> unkept; // the last one read that could not be kept

    // Statements are finalized before the close; sqlite3_close_v2 would otherwise keep the
    // connection alive until the last of them is gone.
    ~Connection() {
        for (auto& [sql, stmt] : statements)
            sqlite3_finalize(stmt);
        if (db != nullptr)
            sqlite3_close_v2(db);
        if (watchFd >= 0)
            close(watchFd);
    }

    // Notes each printer once, so that Commit pairs one BeginWrite with one EndWrite even when a
    // transaction writes several items of it.
    void Touch(std::string_view printer) {
        for (const std::string& known : touched) {
            if (known == printer)
                return;
        }
        touched.emplace_back(printer);
    }

    // Statements are prepared once per connection; callers pass string literals.
    sqlite3_stmt* Prepare(const char* sql, int* error) {
        // On a hit the error argument is left alone; Query starts it at SQLITE_OK. A failed
        // prepare is not cached, so the next use tries again.
        auto found = statements.find(sql);
        if (found != statements.end())
            return found->second;
        sqlite3_stmt* stmt = nullptr;
        *error = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (*error != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return nullptr;
        }
        statements.emplace(sql, stmt);
        return stmt;
    }
};

namespace {

// One use of a cached statement: bound, stepped, reset on scope exit.
class Query {
public:
    Query(Connection* connection, const char* sql) { m_stmt = connection->Prepare(sql, &m_rc); }
    // The reset ends the read transaction a half-read SELECT holds and makes the statement ready
    // to be bound again. Clearing the bindings drops the copied blobs and the borrowed text
    // pointers.
    ~Query() {
        if (m_stmt != nullptr) {
            sqlite3_reset(m_stmt);
            sqlite3_clear_bindings(m_stmt);
        }
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    bool Ok() const { return m_stmt != nullptr; }
    int Error() const { return m_rc; }
    // The bind calls do nothing when preparing failed, so a caller can chain them and look only at
    // the result of Step.
    Query& Int(int index, std::int64_t value) {
        if (m_stmt)
            sqlite3_bind_int64(m_stmt, index, value);
        return *this;
    }
    // Printer and user names go in as blobs both when stored and when looked up. SQLite never
    // treats a TEXT and a BLOB value as equal, so binding a name as text would find nothing. The
    // bytes are copied, so the view may end after the call.
    Query& Blob(int index, std::string_view value) {
        // A zero-length blob, not NULL, for an empty text.
        static const char kEmpty = 0;
        if (m_stmt)
            sqlite3_bind_blob(m_stmt, index, value.empty() ? &kEmpty : value.data(),
                              static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // The text is not copied: it must be terminated and stay alive until this Query is destroyed.
    Query& Text(int index, const char* value) {
        if (m_stmt)
            sqlite3_bind_text(m_stmt, index, value, -1, SQLITE_STATIC);
        return *this;
    }
    // Returns the prepare error when there is no statement, so one check covers prepare and step.
    int Step() {
        if (!m_stmt)
            return m_rc;
        m_rc = sqlite3_step(m_stmt);
        return m_rc;
    }
    std::int64_t ColumnInt(int column) { return sqlite3_column_int64(m_stmt, column); }
    bool ColumnIsNull(int column) { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
    std::string ColumnBlob(int column) {
        // SQLite returns a null pointer for a zero-length blob as well as for NULL; both become an
        // empty string. Use ColumnIsNull where the difference matters.
        const void* data = sqlite3_column_blob(m_stmt, column);
        int size = sqlite3_column_bytes(m_stmt, column);
        return data ? std::string(static_cast<const char*>(data), size) : std::string();
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = SQLITE_OK;
};

DWORD RunScript(sqlite3* db, const char* sql) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return ErrorFromSqlite(rc, true);
}

// Makes the tables that are missing; the file becomes a WAL store for every later connection.
DWORD EnsureSchema(sqlite3* db) {
    // The journal mode cannot be switched to WAL inside a transaction, so this comes before BEGIN.
    DWORD error = RunScript(db, "PRAGMA journal_mode=WAL;");
    if (error == 0)
        error = RunScript(db, "BEGIN IMMEDIATE;");
    if (error != 0)
        return error;
    error = RunScript(db, kSchema);
    if (error != 0) {
        RunScript(db, "ROLLBACK;");
        return error;
    }
    return RunScript(db, "COMMIT;");
}

// Fills out only on success. On every error path the local pointer closes what was opened,
// including the handle SQLite hands back from a failed open.
DWORD OpenConnection(const std::string& path, bool create, std::unique_ptr<Connection>* out) {
    auto connection = std::make_unique<Connection>();
    connection->path = path;
    // SQLite's own mutexes are left out because a connection lives in a thread_local and is used
    // by that thread alone.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(path.c_str(), &connection->db, flags, nullptr);
    if (rc != SQLITE_OK)
        return ERROR_CANTOPEN;
    // Set before the first statement, so that the setup below also waits for another writer.
    sqlite3_busy_timeout(connection->db, g_busyTimeoutMs.load());
    connection->busyTimeoutMs = g_busyTimeoutMs.load();
    DWORD error = RunScript(connection->db, "PRAGMA synchronous=NORMAL;");
    if (error == 0 && create)
        error = EnsureSchema(connection->db);
    // Busy is kept apart because trying again can help; other setup errors are reported as a store
    // that cannot be opened.
    if (error != 0)
        return error == kErrorBusy ? kErrorBusy : ERROR_CANTOPEN;
    connection->watchFd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (connection->watchFd >= 0 && fstat(connection->watchFd, &info) == 0) {
        connection->inode = info.st_ino;
        connection->device = info.st_dev;
    }
    connection->counters = ChangeCounters::ForStore(path);
    *out = std::move(connection);
    return 0;
}

} // namespace

std::string StorePath() {
    return MachineRoot() + "/statmon.db";
}

// Reaches an existing connection at its next outermost Begin; until then, statements run outside a
// transaction keep the old wait.
void SetBusyTimeout(int milliseconds) {
    g_busyTimeoutMs = milliseconds;
}

namespace {
// Owns the connection. StatusStore objects hold a bare pointer to it, so replacing it leaves
// handles opened earlier on this thread unusable.
thread_local std::unique_ptr<Connection> t_connection;
thread_local bool t_created = false;
} // namespace

DWORD StatusStore::OpenKept(StatusStore* store) {
    // The path is still compared, so a changed root leads to a full Open even here.
    if (t_connection && t_connection->path == CachedStorePath()) {
        store->m_connection = t_connection.get();
        return 0;
    }
    return Open(store, false);
}

// Tries the cheap check first, then looks at the path, drops a connection to a file that is no
// longer there, and opens a new one only if none is left. The order matters: each step relies on
// the earlier ones having returned or reset t_connection.
DWORD StatusStore::Open(StatusStore* store, bool create) {
    const std::string& path = CachedStorePath();
    struct stat info {};
    // The link count of an open file falls to 0 when it is deleted or another file is renamed over
    // it, so the held descriptor shows this without a path lookup. A call with create skips this
    // shortcut, since the tables may still have to be made.
    if (!create && t_connection && t_connection->path == path && t_connection->watchFd >= 0 &&
        fstat(t_connection->watchFd, &info) == 0 && info.st_nlink > 0) {
        store->m_connection = t_connection.get();
        return 0;
    }
    bool exists = stat(path.c_str(), &info) == 0;
    if (!exists && !create) {
        // A store removed under a kept connection is gone for every caller.
        t_connection.reset();
        return ERROR_CANTOPEN;
    }
    // Both numbers are compared because an inode number is unique only within its device. A
    // connection with an open transaction is left in place.
    if (t_connection && t_connection->path == path && t_connection->depth == 0 &&
        (info.st_ino != t_connection->inode || info.st_dev != t_connection->device)) {
        // Another store now stands at the path: what the old connection sees is gone.
        t_connection.reset();
    }
    if (t_connection && t_connection->path == path && create && !t_created) {
        // A connection opened without create: its tables are made in place, so that stores
        // handed out before stay valid.
        DWORD error = t_connection->depth > 0 ? 0 : EnsureSchema(t_connection->db);
        if (error != 0)
            return error == kErrorBusy ? kErrorBusy : ERROR_CANTOPEN;
        t_created = true;
    }
    if (!t_connection || t_connection->path != path) {
        // The root changed in the middle of a transaction. Switching would destroy the connection
        // that the pending Commit or Rollback needs.
        if (t_connection && t_connection->depth > 0)
            return ERROR_CANTOPEN;
        // The old connection is closed first and the new one is stored only once it is complete,
        // so a failed open leaves the thread with none and the next call starts afresh.
        t_connection.reset();
        std::unique_ptr<Connection> fresh;
        DWORD error = OpenConnection(path, create, &fresh);
        if (error != 0)
            return error;
        t_connection = std::move(fresh);
        t_created = create;
    }
    store->m_connection = t_connection.get();
    return 0;
}

DWORD StatusStore::Begin() {
    // An inner Begin only counts; its writes join the transaction already open.
    if (m_connection->depth++ > 0)
        return 0;
    if (m_connection->busyTimeoutMs != g_busyTimeoutMs.load()) {
        m_connection->busyTimeoutMs = g_busyTimeoutMs.load();
        sqlite3_busy_timeout(m_connection->db, m_connection->busyTimeoutMs);
    }
    m_connection->failed = false;
    m_connection->touched.clear();
    // IMMEDIATE takes the write lock here, so waiting for another writer happens before any work.
    // A transaction that began as a reader could be refused later, when it first writes.
    Query begin(m_connection, "BEGIN IMMEDIATE");
    int rc = begin.Step();
    if (rc != SQLITE_DONE) {
        // A failed Begin leaves nothing open, so it must not be followed by Commit or Rollback;
        // StoreTransaction checks for this.
        m_connection->depth = 0;
        return ErrorFromSqlite(rc, true);
    }
    return 0;
}

DWORD StatusStore::Commit() {
    if (m_connection->depth == 0)
        return ERROR_INVALID_FUNCTION;
    // For an inner transaction, 0 means only that it joined the outer one. Nothing is stored yet,
    // and the outer one can still undo it.
    if (--m_connection->depth > 0)
        return 0;
    // Part of the work was given up by an inner transaction, so the rest must not be stored
    // without it.
    if (m_connection->failed) {
        m_connection->touched.clear();
        Query rollback(m_connection, "ROLLBACK");
        rollback.Step();
        return ERROR_CANTWRITE;
    }
    // Readers of other processes keep nothing of a printer while its write is in flight, and
    // read it again after.
    ChangeCounters* counters = m_connection->counters;
    std::vector<std::string> touched = std::move(m_connection->touched);
    m_connection->touched.clear();
    for (const std::string& printer : touched)
        if (counters != nullptr)
            counters->BeginWrite(printer);
    // EndWrite follows whether or not the commit succeeds; otherwise a failed commit would leave
    // its printers marked as being written.
    Query commit(m_connection, "COMMIT");
    int rc = commit.Step();
    for (const std::string& printer : touched)
        if (counters != nullptr)
            counters->EndWrite(printer);
    if (rc != SQLITE_DONE) {
        // A COMMIT refused as busy leaves the transaction open, and the next BEGIN on this
        // connection would then fail.
        Query rollback(m_connection, "ROLLBACK");
        rollback.Step();
        return ErrorFromSqlite(rc, true);
    }
    return 0;
}

void StatusStore::Rollback() {
    if (m_connection->depth == 0)
        return;
    // An inner rollback cannot undo just its own statements, so it marks the whole transaction.
    // The outermost Commit then returns ERROR_CANTWRITE.
    if (--m_connection->depth > 0) {
        m_connection->failed = true;
        return;
    }
    m_connection->touched.clear();
    Query rollback(m_connection, "ROLLBACK");
    rollback.Step();
}

DWORD StatusStore::PrinterExists(std::string_view printer, bool* exists) {
    Query query(m_connection, "SELECT 1 FROM printers WHERE name = ?1");
    int rc = query.Blob(1, printer).Step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return ErrorFromSqlite(rc, false);
    *exists = rc == SQLITE_ROW;
    return 0;
}

DWORD StatusStore::ListPrinters(std::vector<std::string>* printers) {
    printers->clear();
    // A new row gets a rowid above the highest one present, so this is the order in which the
    // printers were added.
    Query query(m_connection, "SELECT name FROM printers ORDER BY rowid");
    int rc;
    while ((rc = query.Step()) == SQLITE_ROW)
        printers->push_back(query.ColumnBlob(0));
    return rc == SQLITE_DONE ? 0 : ErrorFromSqlite(rc, false);
}

namespace {

// 0 when the store holds the printer, else ERROR_INVALID_PRINTER_NAME or the store's error.
DWORD RequirePrinter(StatusStore& store, std::string_view printer) {
    bool exists = false;
    DWORD error = store.PrinterExists(printer, &exists);
    if (error != 0)
        return error;
    return exists ? 0 : ERROR_INVALID_PRINTER_NAME;
}

} // namespace

DWORD StatusStore::AddPrinter(std::string_view printer) {
    // The check and the insert share one write lock, so no other process can add the name in
    // between. Each early return rolls back through the destructor; inside an outer transaction,
    // even ERROR_ALREADY_EXISTS thus makes the outer Commit fail.
    StoreTransaction transaction(*this);
    if (transaction.BeginResult() != 0)
        return transaction.BeginResult();
    bool exists = false;
    DWORD error = PrinterExists(printer, &exists);
    if (error != 0)
        return error;
    if (exists)
        return ERROR_ALREADY_EXISTS;
    Query insert(m_connection, "INSERT INTO printers(name) VALUES (?1)");
    int rc = insert.Blob(1, printer).Step();
    if (rc != SQLITE_DONE)
        return ErrorFromSqlite(rc, true);
    m_connection->Touch(printer);
    return transaction.Commit();
}

DWORD StatusStore::RemovePrinter(std::string_view printer) {
    StoreTransaction transaction(*this);
    if (transaction.BeginResult() != 0)
        return transaction.BeginResult();
    DWORD error = RequirePrinter(*this, printer);
    if (error != 0)
        return error;
    // The schema has no foreign keys, so the items are deleted explicitly; a printer added again
    // under the same name would otherwise inherit them. Logged requests stay.
    for (const char* sql :
         {"DELETE FROM printers WHERE name = ?1", "DELETE FROM items WHERE printer = ?1"}) {
        Query remove(m_connection, sql);
        int rc = remove.Blob(1, printer).Step();
        if (rc != SQLITE_DONE)
            return ErrorFromSqlite(rc, true);
    }
    m_connection->Touch(printer);
    return transaction.Commit();
}

DWORD StatusStore::ReadItem(std::string_view printer, const ItemInfo& item, std::string_view user,
                            std::string* value) {
    // One statement of key lookups: each statement is a read transaction of its own, whose
    // file locks cost more than the lookups, and a sort would cost more still.
    Query query(m_connection,
                "SELECT EXISTS(SELECT 1 FROM printers WHERE name = ?1),"
                " (SELECT value FROM items WHERE printer = ?1 AND name = ?2 AND user = ?3),"
                " (SELECT value FROM items WHERE printer = ?1 AND name = ?2 AND user = x'')");
    int rc = query.Blob(1, printer).Text(2, item.name).Blob(3, user).Step();
    if (rc != SQLITE_ROW)
        return ErrorFromSqlite(rc, false);
    if (query.ColumnInt(0) == 0)
        return ERROR_INVALID_PRINTER_NAME;
    // The value column is NOT NULL, so NULL here can only mean that the row is missing. A stored
    // empty value is not NULL and is returned as it is.
    if (!query.ColumnIsNull(1))
        *value = query.ColumnBlob(1);
    else if (!query.ColumnIsNull(2))
        *value = query.ColumnBlob(2);
    else
        *value = DefaultValue(item, printer);
    return 0;
}

namespace {

// Every row of the printer in one statement, and so in one read transaction: a snapshot of one
// moment. NULL with 0 for a printer the store does not hold.
DWORD LoadSnapshot(Connection* connection, std::string_view printer, std::uint64_t stamp,
                   std::unique_ptr<PrinterSnapshot>* snapshot) {
    // The first column tells the rows apart: a printer with two stored items gives 0, 1, 1. One
    // without stored items gives a single 0, which is why existence has its own flag instead of
    // being taken from the rows.
    Query query(connection, "SELECT 0, NULL, NULL, NULL FROM printers WHERE name = ?1"
                            " UNION ALL SELECT 1, name, user, value FROM items WHERE printer = ?1");
    query.Blob(1, printer);
    bool exists = false;
    std::vector<StoredItem> rows;
    int rc;
    while ((rc = query.Step()) == SQLITE_ROW) {
        if (query.ColumnInt(0) == 0)
            exists = true;
        else
            rows.push_back({query.ColumnBlob(1), query.ColumnBlob(2), query.ColumnBlob(3)});
    }
    if (rc != SQLITE_DONE)
        return ErrorFromSqlite(rc, false);
    snapshot->reset(exists ? new PrinterSnapshot(printer, std::move(rows), stamp) : nullptr);
    return 0;
}

// The printer as the thread keeps it when no process has changed it since, else read again.
DWORD KeptSnapshot(Connection* connection, std::string_view printer,
                   const PrinterSnapshot** snapshot) {
    // Taken before the rows are read. If a commit lands in between, the snapshot carries the older
    // stamp, fails the next comparison and is read again; a stamp taken afterwards could label old
    // rows as current.
    ChangeCounters::Stamp stamp;
    // Counters move only at the outermost Commit, so they cannot tell of this thread's own
    // uncommitted writes. Inside a transaction they are not asked.
    if (connection->counters != nullptr && connection->depth == 0)
        stamp = connection->counters->Current(printer);
    auto found = connection->kept.find(printer);
    if (stamp.settled && found != connection->kept.end() && found->second->Stamp() == stamp.ended) {
        *snapshot = found->second.get();
        return 0;
    }
    std::unique_ptr<PrinterSnapshot> fresh;
    DWORD error = LoadSnapshot(connection, printer, stamp.ended, &fresh);
    if (error != 0)
        return error;
    *snapshot = fresh.get();
    // The outdated entry has to go first, because emplace would leave an existing key unchanged.
    // Moving the new snapshot into the map does not move the object, so the pointer given to the
    // caller stays good.
    if (found != connection->kept.end())
        connection->kept.erase(found);
    // Only a printer the store holds is kept, so that names from outside cannot fill memory.
    if (fresh && stamp.settled) {
        // Clearing comes before the insert, so the snapshot being returned survives: with 256
        // kept, a further printer leaves just itself.
        if (connection->kept.size() >= kMaxKeptPrinters)
            connection->kept.clear();
        connection->kept.emplace(std::string(printer), std::move(fresh));
    } else {
        // Keeps the snapshot alive for the caller until the next one that cannot be kept. For an
        // unknown printer this stores null.
        connection->unkept = std::move(fresh);
    }
    return 0;
}

} // namespace

DWORD StatusStore::KeptPrinterExists(std::string_view printer, bool* exists) {
    const PrinterSnapshot* snapshot = nullptr;
    DWORD error = KeptSnapshot(m_connection, printer, &snapshot);
    if (error != 0)
        return error;
    *exists = snapshot != nullptr;
    return 0;
}

DWORD StatusStore::KeptReadItem(std::string_view printer, const ItemInfo& item,
                                std::string_view user, std::string_view* value) {
    if (!IsReadable(item))
        return ERROR_INVALID_PARAMETER;
    const PrinterSnapshot* snapshot = nullptr;
    DWORD error = KeptSnapshot(m_connection, printer, &snapshot);
    if (error != 0)
        return error;
    if (snapshot == nullptr)
        return ERROR_INVALID_PRINTER_NAME;
    *value = snapshot->Value(item, user);
    return 0;
}

namespace {

// Call it inside the transaction that writes the item. The write lock held until COMMIT makes
// numbers visible in rising order, so a watcher who has read up to one number cannot later miss a
// smaller one.
DWORD NextSequence(Connection* connection, std::int64_t* sequence) {
    Query next(connection,
               "UPDATE meta SET value = value + 1 WHERE key = 'sequence' RETURNING value");
    // The update is complete before RETURNING gives its row, so a single step is enough.
    int rc = next.Step();
    if (rc != SQLITE_ROW)
        return ErrorFromSqlite(rc, true);
    *sequence = next.ColumnInt(0);
    return 0;
}

} // namespace

DWORD StatusStore::WriteItem(std::string_view printer, const ItemInfo& item, std::string_view user,
                             std::string_view value) {
    // Checked before the transaction begins, so a malformed value takes no lock.
    if (!IsReadable(item) || !HasItemShape(item, value))
        return ERROR_INVALID_DATA;
    StoreTransaction transaction(*this);
    if (transaction.BeginResult() != 0)
        return transaction.BeginResult();
    DWORD error = RequirePrinter(*this, printer);
    if (error != 0)
        return error;
    {
        Query current(m_connection,
                      "SELECT value FROM items WHERE printer = ?1 AND name = ?2 AND user = ?3");
        int rc = current.Blob(1, printer).Text(2, item.name).Blob(3, user).Step();
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            return ErrorFromSqlite(rc, false);
        std::string old;
        // Without a row, the printer's current value is its default, so writing the default stores
        // nothing. A user without a row has no value to compare: even one equal to the printer's
        // is stored, and it then holds when the printer's row changes.
        if (rc == SQLITE_ROW)
            old = current.ColumnBlob(0);
        else if (user.empty())
            old = DefaultValue(item, printer);
        // Commits rather than just returning, since the destructor's rollback would mark an outer
        // transaction as failed. No printer is touched, so snapshots stay valid.
        if ((rc == SQLITE_ROW || user.empty()) && old == value)
            return transaction.Commit();
    }
    std::int64_t sequence = 0;
    error = NextSequence(m_connection, &sequence);
    if (error != 0)
        return error;
    Query upsert(m_connection,
                 "INSERT INTO items(printer, name, user, value, sequence)"
                 " VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT(printer, name, user)"
                 " DO UPDATE SET value = excluded.value, sequence = excluded.sequence");
    int rc = upsert.Blob(1, printer)
                 .Text(2, item.name)
                 .Blob(3, user)
                 .Blob(4, value)
                 .Int(5, sequence)
                 .Step();
    if (rc != SQLITE_DONE)
        return ErrorFromSqlite(rc, true);
    m_connection->Touch(printer);
    return transaction.Commit();
}

DWORD StatusStore::ClearItem(std::string_view printer, const ItemInfo& item,
                             std::string_view user) {
    // The printer's row is set to the default instead of deleted, because ChangesSince reads only
    // rows that exist and could not report a deleted one.
    if (user.empty())
        return WriteItem(printer, item, user, DefaultValue(item, printer));
    StoreTransaction transaction(*this);
    if (transaction.BeginResult() != 0)
        return transaction.BeginResult();
    Query remove(m_connection, "DELETE FROM items WHERE printer = ?1 AND name = ?2 AND user = ?3");
    int rc = remove.Blob(1, printer).Text(2, item.name).Blob(3, user).Step();
    if (rc != SQLITE_DONE)
        return ErrorFromSqlite(rc, true);
    // The count belongs to the DELETE, so it is read before another statement writes. A user
    // without a row is no error and uses no sequence number.
    if (sqlite3_changes(m_connection->db) > 0) {
        // The user now reads the printer's row: a change for whoever watches the item.
        std::string shared;
        DWORD error = ReadItem(printer, item, "", &shared);
        if (error != 0)
            return error;
        std::int64_t sequence = 0;
        error = NextSequence(m_connection, &sequence);
        if (error != 0)
            return error;
        // Carries the news of the deletion on the printer's row. If that row stands at sequence 12
        // and the counter at 20, it moves to 21 with its value unchanged; if there is none, one is
        // made with the default.
        Query touch(m_connection, "INSERT INTO items(printer, name, user, value, sequence)"
                                  " VALUES (?1, ?2, x'', ?3, ?4) ON CONFLICT(printer, name, user)"
                                  " DO UPDATE SET sequence = excluded.sequence");
        rc = touch.Blob(1, printer).Text(2, item.name).Blob(3, shared).Int(4, sequence).Step();
        if (rc != SQLITE_DONE)
            return ErrorFromSqlite(rc, true);
        m_connection->Touch(printer);
    }
    return transaction.Commit();
}

DWORD StatusStore::UserValues(std::string_view printer, const ItemInfo& item,
                              std::vector<UserValue>* rows) {
    rows->clear();
    // The condition on user leaves out the printer's own row.
    Query query(m_connection, "SELECT user, value FROM items WHERE printer = ?1 AND name = ?2"
                              " AND user <> x'' ORDER BY user");
    query.Blob(1, printer).Text(2, item.name);
    int rc;
    while ((rc = query.Step()) == SQLITE_ROW)
        rows->push_back({query.ColumnBlob(0), query.ColumnBlob(1)});
    return rc == SQLITE_DONE ? 0 : ErrorFromSqlite(rc, false);
}

DWORD StatusStore::ReadSettings(std::string_view printer, PrinterSettings* settings) {
    Query query(m_connection, "SELECT answer_delay_ms, answers, refreshes, refreshed_at_ms"
                              " FROM printers WHERE name = ?1");
    int rc = query.Blob(1, printer).Step();
    if (rc == SQLITE_DONE)
        return ERROR_INVALID_PRINTER_NAME;
    if (rc != SQLITE_ROW)
        return ErrorFromSqlite(rc, false);
    settings->answerDelayMs = static_cast<DWORD>(query.ColumnInt(0));
    settings->answers = query.ColumnInt(1) != 0;
    settings->refreshes = query.ColumnInt(2);
    settings->refreshedAtMs = query.ColumnInt(3);
    return 0;
}

// Stores only the delay and the answers flag; the refresh fields of the argument are ignored, as
// MarkRefreshed keeps them. The printer is not touched because snapshots hold no settings.
DWORD StatusStore::WriteSettings(std::string_view printer, const PrinterSettings& settings) {
    Query update(m_connection,
                 "UPDATE printers SET answer_delay_ms = ?2, answers = ?3 WHERE name = ?1");
    int rc = update.Blob(1, printer)
                 .Int(2, settings.answerDelayMs)
                 .Int(3, settings.answers ? 1 : 0)
                 .Step();
    if (rc != SQLITE_DONE)
        return ErrorFromSqlite(rc, true);
    // SQLite counts rows matched, even when the new values equal the old, so 0 means there is no
    // such printer.
    return sqlite3_changes(m_connection->db) > 0 ? 0 : ERROR_INVALID_PRINTER_NAME;
}

DWORD StatusStore::MarkRefreshed(std::string_view printer) {
    // The addition happens in SQL, so refreshes marked by several processes at once are all
    // counted.
    Query update(m_connection, "UPDATE printers SET refreshes = refreshes + 1,"
                               " refreshed_at_ms = ?2 WHERE name = ?1");
    int rc = update.Blob(1, printer).Int(2, NowMs()).Step();
    if (rc != SQLITE_DONE)
        return ErrorFromSqlite(rc, true);
    return sqlite3_changes(m_connection->db) > 0 ? 0 : ERROR_INVALID_PRINTER_NAME;
}

DWORD StatusStore::CurrentSequence(std::int64_t* sequence) {
    Query query(m_connection, "SELECT value FROM meta WHERE key = 'sequence'");
    int rc = query.Step();
    // ErrorFromSqlite would turn SQLITE_DONE into 0, so the missing counter row gets its own
    // error.
    if (rc != SQLITE_ROW)
        return rc == SQLITE_DONE ? ERROR_CANTREAD : ErrorFromSqlite(rc, false);
    *sequence = query.ColumnInt(0);
    return 0;
}

DWORD StatusStore::ChangesSince(std::int64_t sequence, std::vector<ItemChange>* changes) {
    changes->clear();
    // Strictly greater, so a watcher passes the last number it has seen. A row keeps only its
    // latest number: changed at 7 and again at 9, it appears once after 5, with 9. The index on
    // sequence supplies the order.
    Query query(m_connection, "SELECT printer, name, sequence FROM items WHERE sequence > ?1"
                              " ORDER BY sequence");
    query.Int(1, sequence);
    int rc;
    while ((rc = query.Step()) == SQLITE_ROW) {
        changes->push_back({query.ColumnBlob(0), query.ColumnBlob(1), query.ColumnInt(2)});
    }
    return rc == SQLITE_DONE ? 0 : ErrorFromSqlite(rc, false);
}

DWORD StatusStore::NextJobId(DWORD atLeast, DWORD* jobId) {
    // With 10 stored and atLeast 25 the id is 26; a following call with atLeast 3 gives 27. One
    // statement does it all, so two processes cannot get the same id.
    Query next(m_connection, "UPDATE meta SET value = max(value, ?1) + 1 WHERE key = 'job'"
                             " RETURNING value");
    int rc = next.Int(1, atLeast).Step();
    if (rc != SQLITE_ROW)
        return ErrorFromSqlite(rc, true);
    *jobId = static_cast<DWORD>(next.ColumnInt(0));
    return 0;
}

// The id of the argument is ignored: the table assigns it, and AUTOINCREMENT does not reuse the
// ids of deleted rows. A time of 0 is replaced by the present.
DWORD StatusStore::AppendRequest(const RequestRecord& record) {
    Query insert(m_connection, "INSERT INTO requests(printer, at_ms, os_user, session_user, record,"
                               " document_name, job_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    int rc = insert.Blob(1, record.printer)
                 .Int(2, record.atMs != 0 ? record.atMs : NowMs())
                 .Blob(3, record.osUser)
                 .Blob(4, record.sessionUser)
                 .Blob(5, std::string_view(reinterpret_cast<const char*>(&record.request),
                                           sizeof record.request))
                 .Blob(6, record.documentName)
                 .Int(7, record.jobId)
                 .Step();
    return rc == SQLITE_DONE ? 0 : ErrorFromSqlite(rc, true);
}

DWORD StatusStore::ListRequests(std::string_view printer, std::vector<RequestRecord>* records) {
    records->clear();
    Query query(m_connection,
                "SELECT id, printer, at_ms, os_user, session_user, record, document_name, job_id"
                " FROM requests WHERE ?1 = x'' OR printer = ?1 ORDER BY id");
    query.Blob(1, printer);
    int rc;
    while ((rc = query.Step()) == SQLITE_ROW) {
        RequestRecord record;
        record.id = query.ColumnInt(0);
        record.printer = query.ColumnBlob(1);
        record.atMs = query.ColumnInt(2);
        record.osUser = query.ColumnBlob(3);
        record.sessionUser = query.ColumnBlob(4);
        std::string raw = query.ColumnBlob(5);
        // Copies no more than either side holds. If the stored bytes are fewer than the struct,
        // the remaining fields keep the zeros they were initialized with.
        std::memcpy(&record.request, raw.data(), std::min(raw.size(), sizeof record.request));
        record.documentName = query.ColumnBlob(6);
        record.jobId = static_cast<DWORD>(query.ColumnInt(7));
        records->push_back(std::move(record));
    }
    return rc == SQLITE_DONE ? 0 : ErrorFromSqlite(rc, false);
}

} // namespace quillon::statmon
