#include "platform/registry/Database.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <vector>

#include "platform/base/MachineRoot.h"
#include "platform/registry/RegistryTree.h"

namespace quillon::registry {

namespace {

constexpr int kBusyTimeoutMs = 10000;

// Keys form a tree under one row per root; names keep their case, the folded form is what
// lookups compare. Rowids give creation order, which enumeration follows.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS keys (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    parent INTEGER NOT NULL,
    name BLOB NOT NULL,
    folded BLOB NOT NULL,
    UNIQUE (parent, folded));
CREATE TABLE IF NOT EXISTS key_values (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    key INTEGER NOT NULL,
    name BLOB NOT NULL,
    folded BLOB NOT NULL,
    type INTEGER NOT NULL,
    data BLOB NOT NULL,
    UNIQUE (key, folded));
)";

// The version of the stored state: the instance is the database's own, drawn when it is made,
// and the triggers move the count in the very transaction of each change of a key or value,
// whoever makes it; so a reader that keeps what it read tells with one lookup whether that still
// holds. Made in one transaction with its row, so a row found means the triggers stand.
constexpr const char* kVersionSchema = R"(
BEGIN IMMEDIATE;
CREATE TABLE IF NOT EXISTS store_version (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    instance INTEGER NOT NULL,
    changes INTEGER NOT NULL);
CREATE TRIGGER IF NOT EXISTS key_inserted AFTER INSERT ON keys
    BEGIN UPDATE store_version SET changes = changes + 1; END;
CREATE TRIGGER IF NOT EXISTS key_updated AFTER UPDATE ON keys
    BEGIN UPDATE store_version SET changes = changes + 1; END;
CREATE TRIGGER IF NOT EXISTS key_deleted AFTER DELETE ON keys
    BEGIN UPDATE store_version SET changes = changes + 1; END;
CREATE TRIGGER IF NOT EXISTS value_inserted AFTER INSERT ON key_values
    BEGIN UPDATE store_version SET changes = changes + 1; END;
CREATE TRIGGER IF NOT EXISTS value_updated AFTER UPDATE ON key_values
    BEGIN UPDATE store_version SET changes = changes + 1; END;
CREATE TRIGGER IF NOT EXISTS value_deleted AFTER DELETE ON key_values
    BEGIN UPDATE store_version SET changes = changes + 1; END;
INSERT INTO store_version (id, instance, changes) SELECT 1, random(), 0
    WHERE NOT EXISTS (SELECT 1 FROM store_version);
COMMIT;
)";

constexpr const char* kReadVersion = "SELECT instance, changes FROM store_version WHERE id = 1";

} // namespace

struct CachedStatement {
    const char* sql = nullptr;
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;
};

namespace {

struct Connection {
    std::string rootVariable;
    sqlite3* db = nullptr;
    int transactionDepth = 0;
    bool transactionFailed = false;
    // Inside ReadAtOneVersion; its read transaction is ended early by a write (a root's row made
    // on first use), and then names no version.
    bool reading = false;
    bool readEnded = false;
    // A few dozen texts at most, each kept at a stable address while borrowed.
    std::vector<std::unique_ptr<CachedStatement>> statements;
    int statementsInUse = 0;
    ~Connection() {
        for (const auto& cached : statements)
            sqlite3_finalize(cached->stmt);
        if (db)
            sqlite3_close_v2(db);
    }
    // The kept statement for this text, prepared on first use; null when it is in use already
    // (a nested use of the same text) or cannot be prepared (*result then holds the error).
    CachedStatement* Borrow(const char* sql, int* result);
    void Return(CachedStatement* cached);
};

thread_local std::unique_ptr<Connection> t_connection;

std::string RootVariable() {
    const char* value = std::getenv("QUILLON_ROOT");
    return value ? std::string(value) : std::string();
}

bool HasVersion(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    bool found = sqlite3_prepare_v2(db, kReadVersion, -1, &stmt, nullptr) == SQLITE_OK &&
                 sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    return found;
}

// Looked for first, so that opening a connection to a database that has its version takes no
// write lock. A database that cannot be given one (a file only readable, say) still opens; it
// only offers no version.
int MakeVersion(sqlite3* db) {
    if (HasVersion(db))
        return SQLITE_OK;
    int rc = sqlite3_exec(db, kVersionSchema, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        return SQLITE_OK;
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? rc : SQLITE_OK;
}

LONG Open(Connection& connection) {
    std::string path = MachineRoot() + "/registry.db";
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        return ErrorFromSqlite(rc);
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db, 0);
    // Switching a new database to WAL can meet a lock the busy handler does not wait for (two
    // processes making the database at once), so that step is retried.
    for (int attempt = 0;; ++attempt) {
        rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr,
                          nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = MakeVersion(db);
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || attempt * 10 >= kBusyTimeoutMs)
            break;
        sqlite3_sleep(10);
    }
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        return ErrorFromSqlite(rc);
    }
    connection.db = db;
    return ERROR_SUCCESS;
}

Connection* Current() {
    return t_connection.get();
}

CachedStatement* Connection::Borrow(const char* sql, int* result) {
    *result = SQLITE_OK;
    CachedStatement* slot = nullptr;
    for (const auto& cached : statements) {
        if (cached->sql != sql)
            continue;
        if (cached->inUse)
            return nullptr;
        // The same address may hold another text (a caller's buffer used again).
        if (std::strcmp(sqlite3_sql(cached->stmt), sql) != 0) {
            sqlite3_finalize(cached->stmt);
            cached->stmt = nullptr;
        }
        slot = cached.get();
        break;
    }
    if (!slot || !slot->stmt) {
        sqlite3_stmt* stmt = nullptr;
        *result = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (*result != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return nullptr;
        }
        if (!slot) {
            statements.push_back(std::make_unique<CachedStatement>());
            slot = statements.back().get();
            slot->sql = sql;
        }
        slot->stmt = stmt;
    }
    slot->inUse = true;
    ++statementsInUse;
    return slot;
}

void Connection::Return(CachedStatement* cached) {
    sqlite3_reset(cached->stmt);
    sqlite3_clear_bindings(cached->stmt);
    cached->inUse = false;
    --statementsInUse;
}

} // namespace

LONG ErrorFromSqlite(int code) {
    switch (code & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return ERROR_SUCCESS;
    case SQLITE_CANTOPEN:
        return ERROR_CANTOPEN;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return ERROR_BADDB;
    case SQLITE_NOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_REGISTRY_IO_FAILED;
    }
}

sqlite3* ThreadConnection(LONG* error) {
    std::string variable = RootVariable();
    if (t_connection && t_connection->rootVariable == variable && t_connection->db) {
        *error = ERROR_SUCCESS;
        return t_connection->db;
    }
    if (t_connection && (t_connection->transactionDepth > 0 || t_connection->statementsInUse > 0 ||
                         t_connection->reading)) {
        // The root may not change under a transaction or a statement in progress.
        *error = ERROR_REGISTRY_IO_FAILED;
        return nullptr;
    }
    auto connection = std::make_unique<Connection>();
    connection->rootVariable = variable;
    *error = Open(*connection);
    if (*error != ERROR_SUCCESS) {
        t_connection.reset();
        return nullptr;
    }
    t_connection = std::move(connection);
    return t_connection->db;
}

Statement::Statement(sqlite3* db, const char* sql) {
    Connection* connection = Current();
    if (connection && connection->db == db) {
        m_cached = connection->Borrow(sql, &m_prepareResult);
        if (m_cached) {
            m_stmt = m_cached->stmt;
            return;
        }
        if (m_prepareResult != SQLITE_OK)
            return;
    }
    m_prepareResult = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
    if (m_prepareResult != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

Statement::~Statement() {
    if (m_cached) {
        // The connection outlives every borrowed statement: it is not replaced while one is.
        Current()->Return(m_cached);
        return;
    }
    sqlite3_finalize(m_stmt);
}

Statement& Statement::Bind(int index, std::int64_t value) {
    if (m_stmt)
        sqlite3_bind_int64(m_stmt, index, value);
    return *this;
}

Statement& Statement::Bind(int index, const std::string& text) {
    return BindBlob(index, text.data(), text.size());
}

Statement& Statement::BindBlob(int index, const void* data, size_t size) {
    // A zero-length blob must still be a blob, never NULL, to satisfy NOT NULL.
    static const char empty = 0;
    if (m_stmt)
        sqlite3_bind_blob64(m_stmt, index, size ? data : &empty, size, SQLITE_TRANSIENT);
    return *this;
}

int Statement::Step() {
    return m_stmt ? sqlite3_step(m_stmt) : m_prepareResult;
}

std::int64_t Statement::ColumnInt(int column) {
    return sqlite3_column_int64(m_stmt, column);
}

std::string Statement::ColumnBlob(int column) {
    const void* data = sqlite3_column_blob(m_stmt, column);
    int size = sqlite3_column_bytes(m_stmt, column);
    return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size))
                : std::string();
}

int Execute(sqlite3* db, const char* sql) {
    Statement statement(db, sql);
    int rc = statement.Step();
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

WriteTransaction::WriteTransaction(sqlite3* db) : m_db(db) {
    Connection* connection = Current();
    if (connection && connection->reading && !connection->readEnded &&
        connection->transactionDepth == 0) {
        // A read transaction cannot become a write one without risking a conflict the writer
        // would not otherwise meet; the reading goes on as it would alone.
        connection->readEnded = true;
        Execute(db, "COMMIT");
    }
    if (connection && connection->transactionDepth > 0) {
        // Inside another transaction, a savepoint lets this step fail without undoing the rest.
        m_beginResult = ErrorFromSqlite(Execute(db, "SAVEPOINT step"));
        if (m_beginResult == ERROR_SUCCESS)
            ++connection->transactionDepth;
        else
            m_done = true;
        return;
    }
    int rc = Execute(db, "BEGIN IMMEDIATE");
    m_beginResult = ErrorFromSqlite(rc);
    if (m_beginResult == ERROR_SUCCESS && connection) {
        m_outermost = true;
        connection->transactionDepth = 1;
        connection->transactionFailed = false;
    } else {
        m_done = true;
    }
}

WriteTransaction::~WriteTransaction() {
    if (m_done)
        return;
    Connection* connection = Current();
    if (m_outermost) {
        Execute(m_db, "ROLLBACK");
        if (connection)
            connection->transactionDepth = 0;
        return;
    }
    if (Execute(m_db, "ROLLBACK TO step") == SQLITE_OK)
        Execute(m_db, "RELEASE step");
    if (connection)
        --connection->transactionDepth;
}

LONG WriteTransaction::Commit() {
    if (m_done)
        return m_beginResult == ERROR_SUCCESS ? ERROR_REGISTRY_IO_FAILED : m_beginResult;
    Connection* connection = Current();
    m_done = true;
    if (!m_outermost) {
        if (connection)
            --connection->transactionDepth;
        int rc = Execute(m_db, "RELEASE step");
        return ErrorFromSqlite(rc);
    }
    if (connection && connection->transactionFailed) {
        Execute(m_db, "ROLLBACK");
        connection->transactionDepth = 0;
        return ERROR_REGISTRY_IO_FAILED;
    }
    int rc = Execute(m_db, "COMMIT");
    if (rc != SQLITE_OK)
        Execute(m_db, "ROLLBACK");
    if (connection)
        connection->transactionDepth = 0;
    return ErrorFromSqlite(rc);
}

LONG WithWriteTransaction(const std::function<LONG(sqlite3*)>& body) {
    LONG error = ERROR_SUCCESS;
    sqlite3* db = ThreadConnection(&error);
    if (!db)
        return error;
    WriteTransaction transaction(db);
    if (transaction.BeginResult() != ERROR_SUCCESS)
        return transaction.BeginResult();
    error = body(db);
    if (error != ERROR_SUCCESS)
        return error;
    return transaction.Commit();
}

namespace {

// The version this connection sees, in its read transaction if it has one.
std::optional<Version> ReadVersion(sqlite3* db) {
    Statement query(db, kReadVersion);
    if (query.Step() != SQLITE_ROW)
        return std::nullopt;
    return Version{query.ColumnInt(0), query.ColumnInt(1)};
}

} // namespace

std::optional<Version> CurrentVersion() {
    LONG error = ERROR_SUCCESS;
    sqlite3* db = ThreadConnection(&error);
    // Inside a transaction the thread sees its own changes, which no version names yet.
    if (!db || !sqlite3_get_autocommit(db))
        return std::nullopt;
    return ReadVersion(db);
}

LONG ReadAtOneVersion(const std::function<LONG()>& body, std::optional<Version>* version) {
    version->reset();
    LONG error = ERROR_SUCCESS;
    sqlite3* db = ThreadConnection(&error);
    if (!db || !sqlite3_get_autocommit(db) || Execute(db, "BEGIN") != SQLITE_OK)
        return body();
    // Ended however body leaves, so that no snapshot outlives it.
    struct Reading {
        sqlite3* db;
        Connection* connection;
        ~Reading() {
            connection->reading = false;
            if (!connection->readEnded && Execute(db, "COMMIT") != SQLITE_OK)
                Execute(db, "ROLLBACK");
        }
    } reading{db, Current()};
    reading.connection->reading = true;
    reading.connection->readEnded = false;
    // The first read starts the transaction, so the version is that of everything body reads.
    *version = ReadVersion(db);
    LONG result = body();
    if (reading.connection->readEnded)
        version->reset();
    return result;
}

void FailOutermostTransaction() {
    if (Connection* connection = Current())
        connection->transactionFailed = true;
}

} // namespace quillon::registry
