#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/Types.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quillon::registry {

// The calling thread's connection to the machine root's registry.db, opened on first use and
// kept for the thread's life (reopened when the machine root changes). Null when the database
// cannot be opened; *error then holds the registry error code.
sqlite3* ThreadConnection(LONG* error);

// The registry error code for an SQLite result.
LONG ErrorFromSqlite(int code);

struct CachedStatement;

// A prepared statement with bound parameters. On the thread's connection it is prepared once
// and kept (keyed by the SQL text, which must not change under its address); scope exit resets
// it, which ends its implicit read transaction, so the next use sees what others committed
// meanwhile. On any other connection, or while the kept one is in use, it is prepared for this
// use and finalized on scope exit.
class Statement {
public:
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, const std::string& text);
    Statement& BindBlob(int index, const void* data, size_t size);
    // SQLITE_ROW, SQLITE_DONE or an error.
    int Step();
    std::int64_t ColumnInt(int column);
    std::string ColumnBlob(int column);

private:
    sqlite3_stmt* m_stmt = nullptr;
    CachedStatement* m_cached = nullptr;
    int m_prepareResult = 0;
};

// Runs one statement without parameters or rows (transaction control), through the cache.
int Execute(sqlite3* db, const char* sql);

// A write transaction (BEGIN IMMEDIATE, waiting out other writers) on the thread's connection.
// A nested one is a savepoint of the outermost: its failure undoes only its own changes, and
// only the outermost commits.
class WriteTransaction {
public:
    explicit WriteTransaction(sqlite3* db);
    ~WriteTransaction(); // rolls back unless committed
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    // ERROR_SUCCESS when the transaction began (or is joined).
    LONG BeginResult() const { return m_beginResult; }
    LONG Commit();

private:
    sqlite3* m_db;
    bool m_outermost = false;
    bool m_done = false;
    LONG m_beginResult = ERROR_SUCCESS;
};

// Runs body in a write transaction on the thread's connection and commits when it returns
// ERROR_SUCCESS; any other result is returned with the body's own changes undone.
LONG WithWriteTransaction(const std::function<LONG(sqlite3*)>& body);

// Marks the thread's outermost transaction for rollback, whatever its later steps do.
void FailOutermostTransaction();

} // namespace quillon::registry
