/*
 * Keeps a project's decoded textures as rows of one SQLite table, in a cache file named after a
 * hash of the project's path. open() accepts only a cache whose schema version is 1, while
 * create() builds a new one aside and ends by calling open(). The texture methods return false
 * until one of the two has succeeded. They share a process-wide lock: look-ups hold it together, a
 * write holds it alone.
 */
#include "io/slx/ProjectCacheFile.h"

#include "io/slx/CacheFile.h"
#include "io/slx/SqlCipher.h"

#include "Hash.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QReadWriteLock>
#include <QStandardPaths>

namespace Hueloom {
namespace Solum {

namespace {

// One lock for the texture operations of every cache in the process.
QReadWriteLock &cacheLock()
{
    // Built on first use, and only once even when several threads arrive together.
    static QReadWriteLock lock;
    return lock;
}

// Needs a fresh database: there is no IF NOT EXISTS, so a table already present makes it fail. The
// version row goes in last, so a database left half built does not pass the version check in
// open().
bool createTables(sqlite3 *db)
{
    for (const char *sql :
         {"CREATE TABLE TextureCache (id INTEGER NOT NULL,width INTEGER,height INTEGER,minX INTEGER,maxX INTEGER,minY "
          "INTEGER,maxY INTEGER,format INTEGER,bitsPerPixel INTEGER,rowBytes INTEGER,data BLOB,PRIMARY KEY(id));",
          "CREATE TABLE Schema (key TEXT,value TEXT);"}) {
        Statement statement(db, sql);
        if (!statement.isValid() || statement.step() != SQLITE_DONE)
            return false;
    }
    Statement version(db, "INSERT OR REPLACE INTO Schema(key, value) VALUES('version', ?);");
    // The value column is TEXT, so the bound 1 is stored as '1'; open() reads it through
    // sqlite3_column_int, which turns it back into 1.
    return version.isValid() && sqlite3_bind_int(version.get(), 1, 1) == SQLITE_OK && version.step() == SQLITE_DONE;
}

} // namespace

QString ProjectCacheFile::cacheFolder()
{
    // Decoded textures of encrypted projects: a folder of the user's own,
    // never the shared temporary folder.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QLatin1Char('/')
                           + QCoreApplication::organizationDomain() + QLatin1Char('.')
                           + QCoreApplication::applicationName();
    // mkpath succeeds on a folder that is already there, and the rights are set on every call, so
    // an older folder with wider rights is narrowed too.
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

ProjectCacheFile::ProjectCacheFile(const QString &projectPath, QObject *parent)
    : QObject(parent)
{
    const QByteArray utf8 = projectPath.toUtf8();
    // The path is hashed as given, so two spellings of one path get two caches. The hash is
    // written in hex without padding: 255 would give "ff.cache".
    const quint64 hash = Oberline::Base::Hash::foldBytes(utf8.constData(), 0, utf8.size());
    m_path = cacheFolder() + QLatin1Char('/') + QString::number(hash, 16) + QStringLiteral(".cache");
    // m_cache is set from here on, which is why the other methods ask isOpen() and never test for
    // null.
    m_cache = std::make_unique<CacheFile>(m_path.toStdString());
}

ProjectCacheFile::~ProjectCacheFile() = default;

QString ProjectCacheFile::path() const
{
    return m_path;
}
bool ProjectCacheFile::isOpen() const
{
    return m_cache->isOpen();
}

bool ProjectCacheFile::open()
{
    std::string error;
    if (!m_cache->open(error, false))
        return false;
    Statement statement(m_cache->database(), "SELECT value FROM Schema WHERE key = 'version';");
    // A missing version row, a missing table and any version but 1 end the same way: the cache is
    // closed again and the caller may go on to create().
    if (!statement.isValid() || statement.step() != SQLITE_ROW || sqlite3_column_int(statement.get(), 0) != 1) {
        m_cache->close();
        return false;
    }
    return true;
}

bool ProjectCacheFile::create()
{
    // Replacing the file under an open connection would leave that connection on a file no longer
    // reachable by its name.
    if (m_cache->isOpen())
        return false;
    // The new cache is built beside the old one and then takes its place, so
    // a failure never leaves the user with neither.
    const QString building = m_path + QStringLiteral(".new");
    // Clears what an interrupted earlier run may have left, which would otherwise make the build
    // start on an existing file.
    QFile::remove(building);
    {
        // The inner block ends the life of this object before the file it built is renamed.
        CacheFile fresh(building.toStdString());
        std::string error;
        if (!fresh.create(error))
            return false;
        if (!createTables(fresh.database())) {
            fresh.close();
            QFile::remove(building);
            return false;
        }
    }
    QFile::remove(m_path);
    if (!QFile::rename(building, m_path)) {
        QFile::remove(building);
        return false;
    }
    // Going through open() puts m_cache on the final path and checks the version just written.
    return open();
}

bool ProjectCacheFile::textureExists(quint64 key) const
{
    if (!m_cache->isOpen())
        return false;
    QReadLocker locker(&cacheLock());
    Statement statement(m_cache->database(), "SELECT id FROM TextureCache WHERE id = ? LIMIT 1;");
    // SQLite integers are signed, so the key's 64 bits are stored as they are: the highest key
    // becomes -1. Reading and writing use the same cast, so they meet on the same row.
    return statement.isValid() && sqlite3_bind_int64(statement.get(), 1, sqlite3_int64(key)) == SQLITE_OK
           && statement.step() == SQLITE_ROW;
}

bool ProjectCacheFile::readTextureCache(quint64 key, int &width, int &height, int &minX, int &maxX, int &minY,
                                        int &maxY, int &format, int &bitsPerPixel, quint64 &rowBytes, bool &noData,
                                        QByteArray &data) const
{
    if (!m_cache->isOpen())
        return false;
    QReadLocker locker(&cacheLock());
    // The numbers 1 to 10 below follow the column order in createTables(), with id at 0; changing
    // that order means changing them.
    Statement statement(m_cache->database(), "SELECT * FROM TextureCache WHERE id = ?;");
    if (!statement.isValid() || sqlite3_bind_int64(statement.get(), 1, sqlite3_int64(key)) != SQLITE_OK
        || statement.step() != SQLITE_ROW)
        return false;
    sqlite3_stmt *row = statement.get();
    width = sqlite3_column_int(row, 1);
    height = sqlite3_column_int(row, 2);
    minX = sqlite3_column_int(row, 3);
    maxX = sqlite3_column_int(row, 4);
    minY = sqlite3_column_int(row, 5);
    maxY = sqlite3_column_int(row, 6);
    format = sqlite3_column_int(row, 7);
    bitsPerPixel = sqlite3_column_int(row, 8);
    rowBytes = quint64(sqlite3_column_int64(row, 9));
    // The pointer belongs to the statement and dies with it, so the bytes are copied into data
    // below. The length is asked for after the blob, as SQLite advises.
    const void *bytes = sqlite3_column_blob(row, 10);
    const int count = sqlite3_column_bytes(row, 10);
    // NULL and an empty blob both count as no data. The sizes and format are still filled in and
    // the call succeeds, but data keeps what the caller had in it, so noData must be looked at
    // first.
    noData = !bytes || count == 0;
    if (!noData)
        data = QByteArray(static_cast<const char *>(bytes), count);
    return true;
}

bool ProjectCacheFile::writeTextureCache(quint64 key, int width, int height, int minX, int maxX, int minY, int maxY,
                                         int format, int bitsPerPixel, quint64 rowBytes, bool noData,
                                         const QByteArray &data)
{
    if (!m_cache->isOpen())
        return false;
    QWriteLocker locker(&cacheLock());
    Statement statement(m_cache->database(),
                        "INSERT OR REPLACE INTO TextureCache(id, width, height, minX, maxX, minY, maxY, format, "
                        "bitsPerPixel, rowBytes, data) VALUES( ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? );");
    if (!statement.isValid())
        return false;
    sqlite3_stmt *row = statement.get();
    bool bound = sqlite3_bind_int64(row, 1, sqlite3_int64(key)) == SQLITE_OK;
    // The eight int values take parameters 2 to 9, in the order of the column list above; rowBytes
    // and data follow at 10 and 11.
    int index = 2;
    for (int value : {width, height, minX, maxX, minY, maxY, format, bitsPerPixel})
        bound = bound && sqlite3_bind_int(row, index++, value) == SQLITE_OK;
    bound = bound && sqlite3_bind_int64(row, 10, sqlite3_int64(rowBytes)) == SQLITE_OK;
    // A parameter left unbound is NULL, which readTextureCache() reports as noData. SQLITE_STATIC
    // makes no copy, which holds because data outlives the step below.
    if (!noData)
        bound = bound && sqlite3_bind_blob(row, 11, data.constData(), data.size(), SQLITE_STATIC) == SQLITE_OK;
    return bound && statement.step() == SQLITE_DONE;
}

} // namespace Solum
} // namespace Hueloom
