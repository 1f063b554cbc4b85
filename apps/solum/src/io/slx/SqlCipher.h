#pragma once

// The database library with its encryption calls declared.
#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC 1
#endif
#include <sqlite3.h>

namespace Hueloom {
namespace Solum {

// Steps a statement, again at once for as long as the database is busy.
inline int stepStatement(sqlite3_stmt *statement)
{
    int rc;
    do {
        rc = sqlite3_step(statement);
    } while (rc == SQLITE_BUSY);
    return rc;
}

// Runs statements, again at once for as long as the database is busy.
inline int execStatements(sqlite3 *db, const char *sql)
{
    int rc;
    do {
        rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    } while (rc == SQLITE_BUSY);
    return rc;
}

// A prepared statement finalised when it goes out of scope.
class Statement
{
public:
    Statement(sqlite3 *db, const char *sql)
    {
        int rc;
        do {
            rc = sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr);
        } while (rc == SQLITE_BUSY);
        if (rc != SQLITE_OK) {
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
