/*
 * Guards and forwards the operations on one container. A non-null database handle in the
 * implementation object is what counts as open: creating, opening and upgrading need it null,
 * transactions need it set.
 */
#include "io/slx/BaseIO.h"

#include "io/slx/BaseIOPrivateImpl.h"
#include "io/slx/SqlCipher.h"

#include <cerrno>
#include <cstring>

namespace Hueloom {
namespace Solum {

BaseIO::BaseIO(BaseIOPrivateImpl *impl)
    : m_impl(impl)
{
}

// The implementation object belongs to this one and goes with it.
BaseIO::~BaseIO()
{
    delete m_impl;
}

bool BaseIO::create(std::string &error)
{
    if (m_impl->db) {
        error = "Already have file open!";
        return false;
    }
    return m_impl->create(error);
}

bool BaseIO::open(std::string &error, bool readOnly)
{
    if (m_impl->db) {
        error = "Already have file open!";
        return false;
    }
    return m_impl->open(error, readOnly);
}

bool BaseIO::upgrade(std::string &error, const std::string &targetPath)
{
    if (m_impl->db) {
        error = "Already have file open!";
        return false;
    }
    return m_impl->upgrade(error, targetPath);
}

void BaseIO::close()
{
    if (m_impl->db)
        m_impl->close();
}

bool BaseIO::isOpen() const
{
    return m_impl->db != nullptr;
}
bool BaseIO::isReadOnly() const
{
    return m_impl->isReadOnly();
}
quint32 BaseIO::magic() const
{
    return m_impl->magic();
}
std::string BaseIO::path() const
{
    return m_impl->path;
}
sqlite3 *BaseIO::database() const
{
    return m_impl->db;
}

// While closed, each call reads the header from the file again.
quint32 BaseIO::version() const
{
    if (m_impl->db)
        return m_impl->header.version;
    ContainerHeader header;
    if (readHeaderStart(m_impl->path, nullptr, header) != HeaderStart::Read)
        return 0xffffffffu;
    return header.version;
}

std::string BaseIO::lastFailure() const
{
    return m_impl->db ? BaseIOPrivateImpl::failureText(m_impl->db) : m_impl->closedFailure;
}

// SQLite doesn't nest transactions, so a second begin before commit or rollback fails.
bool BaseIO::beginTransaction(std::string &error)
{
    if (!m_impl->db) {
        error = "No Hueloom file open!";
        return false;
    }
    // Immediate: the write lock is taken now, not at the first write.
    if (execStatements(m_impl->db, "BEGIN IMMEDIATE;") != SQLITE_OK) {
        error = BaseIOPrivateImpl::failureText(m_impl->db);
        return false;
    }
    return true;
}

bool BaseIO::commitTransaction(std::string &error)
{
    if (!m_impl->db) {
        error = "No Hueloom file open!";
        return false;
    }
    if (execStatements(m_impl->db, "COMMIT;") != SQLITE_OK) {
        // The text is taken before the rollback, whose own result would replace the connection's
        // last error.
        error = BaseIOPrivateImpl::failureText(m_impl->db);
        rollbackTransaction();
        return false;
    }
    return true;
}

void BaseIO::rollbackTransaction()
{
    // SQLite ends a transaction by itself after some errors, such as a full disk; autocommit is
    // then on again and ROLLBACK would fail.
    if (m_impl->db && !sqlite3_get_autocommit(m_impl->db))
        execStatements(m_impl->db, "ROLLBACK;");
}

// Opens this container for writing if it is closed and leaves it open. The target must be closed;
// it stays open after a success and is closed again if the copy fails.
bool BaseIO::convertTo(std::string &error, BaseIO &target)
{
    if (!m_impl->db && !open(error, false))
        return false;
    if (target.isOpen()) {
        error = "Cannot convert file when already open!";
        return false;
    }
    if (!target.create(error))
        return false;
    sqlite3_backup *backup = sqlite3_backup_init(target.database(), "main", m_impl->db, "main");
    if (!backup) {
        error = "Failed to convert to output file (Step 1)";
        target.close();
        return false;
    }
    const int rc = backupAll(backup);
    sqlite3_backup_finish(backup);
    // SQLite reports backup errors on the destination connection, so that one is checked once the
    // backup is finished.
    if (rc != SQLITE_DONE || sqlite3_errcode(target.database()) != SQLITE_OK) {
        error = "Failed to convert to output file (Step 2)";
        target.close();
        return false;
    }
    return true;
}

} // namespace Solum
} // namespace Hueloom
