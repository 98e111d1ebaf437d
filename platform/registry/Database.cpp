#include "platform/registry/Database.h"

#include <cstdlib>
#include <memory>
#include <sqlite3.h>

#include "platform/base/MachineRoot.h"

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

struct Connection {
    std::string rootVariable;
    sqlite3* db = nullptr;
    int transactionDepth = 0;
    bool transactionFailed = false;
    ~Connection() {
        if (db)
            sqlite3_close_v2(db);
    }
};

thread_local std::unique_ptr<Connection> t_connection;

std::string RootVariable() {
    const char* value = std::getenv("QUILLON_ROOT");
    return value ? std::string(value) : std::string();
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
    if (t_connection && t_connection->transactionDepth > 0) {
        // The root may not change under a transaction in progress.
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
    m_prepareResult = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
    if (m_prepareResult != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

Statement::~Statement() {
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

WriteTransaction::WriteTransaction(sqlite3* db) : m_db(db) {
    Connection* connection = Current();
    if (connection && connection->transactionDepth > 0) {
        // Inside another transaction, a savepoint lets this step fail without undoing the rest.
        m_beginResult =
            ErrorFromSqlite(sqlite3_exec(db, "SAVEPOINT step", nullptr, nullptr, nullptr));
        if (m_beginResult == ERROR_SUCCESS)
            ++connection->transactionDepth;
        else
            m_done = true;
        return;
    }
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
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
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (connection)
            connection->transactionDepth = 0;
        return;
    }
    sqlite3_exec(m_db, "ROLLBACK TO step; RELEASE step", nullptr, nullptr, nullptr);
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
        int rc = sqlite3_exec(m_db, "RELEASE step", nullptr, nullptr, nullptr);
        return ErrorFromSqlite(rc);
    }
    if (connection && connection->transactionFailed) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        connection->transactionDepth = 0;
        return ERROR_REGISTRY_IO_FAILED;
    }
    int rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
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

void FailOutermostTransaction() {
    if (Connection* connection = Current())
        connection->transactionFailed = true;
}

} // namespace quillon::registry
