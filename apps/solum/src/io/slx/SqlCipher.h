#pragma once

// The database library with its encryption calls declared.
#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC 1
#endif
#include <sqlite3.h>

namespace Hueloom {
namespace Solum {

// Statements wait for another connection's lock through the connection's
// busy time-out (setBusyTimeout) and answer SQLITE_BUSY after it; retrying
// at once would spin at full CPU for as long as the other side holds it.
inline int stepStatement(sqlite3_stmt *statement)
{
    return sqlite3_step(statement);
}

inline int execStatements(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// The containers' busy time-out (a setting) on a connection.
void setBusyTimeout(sqlite3 *db);

// Copies all pages, waiting between tries while either side is locked, up to
// the busy time-out. The last step's result code.
int backupAll(sqlite3_backup *backup);

// A prepared statement finalised when it goes out of scope.
class Statement
{
public:
    Statement(sqlite3 *db, const char *sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(m_statement);
            m_statement = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool isValid() const { return m_statement != nullptr; }
    sqlite3_stmt *get() const { return m_statement; }
    int step() const { return stepStatement(m_statement); }

private:
    sqlite3_stmt *m_statement = nullptr;
};

} // namespace Solum
} // namespace Hueloom
