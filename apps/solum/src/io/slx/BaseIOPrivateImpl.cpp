/*
 * Creates and opens container files: a 64-byte header in front of an SQLite database, which is
 * encrypted unless the class names no cipher. Opening goes in a fixed order: check the header,
 * copy it into the member, open the database through the shifted file layer, set the key, then
 * read the schema. The key is derived from header bytes, so the member must be filled before
 * setUpCipher runs. Failures after the database is open go through close(), which saves its error
 * text first.
 */
#include "io/slx/BaseIOPrivateImpl.h"

#include "io/slx/CipherProvider.h"
#include "io/slx/ShiftedFileLayer.h"
#include "io/slx/SqlCipher.h"

#include "base/SettingsNames.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QtEndian>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace Hueloom {
namespace Solum {

namespace {

QString qPath(const std::string &path)
{
    return QString::fromStdString(path);
}

bool readBigEndian(QFile &file, quint32 &value)
{
    uchar bytes[4];
    if (file.read(reinterpret_cast<char *>(bytes), 4) != 4)
        return false;
    value = qFromBigEndian<quint32>(bytes);
    return true;
}

bool readRaw(QFile &file, char *out, int size)
{
    return file.read(out, size) == size;
}

void appendBigEndian(QByteArray &out, quint32 value)
{
    uchar bytes[4];
    qToBigEndian(value, bytes);
    out.append(reinterpret_cast<const char *>(bytes), 4);
}

int busyTimeoutMs()
{
    return QSettings()
        .value(QLatin1String(SettingsNamesIO::kContainerBusyTimeout), SettingsNamesIO::kContainerBusyTimeoutDefaultMs)
        .toInt();
}

const char *const kLocked = "The file is locked by another process.";
const char *const kBadSchema = "Failed to open data chunk";

// The first column of every row of a statement, as text.
std::vector<std::string> textColumn(sqlite3 *db, const char *sql, int &rc)
{
    std::vector<std::string> values;
    Statement statement(db, sql);
    if (!statement.isValid()) {
        rc = sqlite3_errcode(db);
        return values;
    }
    // The code of the last step goes out through rc: SQLITE_DONE means that all rows were fetched,
    // anything else that the list may be cut short.
    while ((rc = statement.step()) == SQLITE_ROW) {
        const unsigned char *text = sqlite3_column_text(statement.get(), 0);
        values.emplace_back(text ? reinterpret_cast<const char *>(text) : "");
    }
    return values;
}

} // namespace

void setBusyTimeout(sqlite3 *db)
{
    sqlite3_busy_timeout(db, std::max(busyTimeoutMs(), 0));
}

int backupAll(sqlite3_backup *backup)
{
    QElapsedTimer waited;
    waited.start();
    const int bound = std::max(busyTimeoutMs(), 0);
    int rc;
    // The time is checked after the step, so a bound of 0 still gives one attempt. SQLite's own
    // busy timeout does not cover SQLITE_LOCKED, hence the retry here. Success comes back as
    // SQLITE_DONE, not SQLITE_OK.
    while (((rc = sqlite3_backup_step(backup, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) && waited.elapsed() < bound)
        sqlite3_sleep(10);
    return rc;
}

// Fills magic, filler4 and version and leaves the other fields as they were. A file of 3 bytes
// gives WrongMagic, one of 10 gives Short: magic takes bytes 0 to 3, filler4 bytes 4 to 7, and
// version finds only two.
HeaderStart readHeaderStart(const std::string &path, const quint32 *expectedMagic, ContainerHeader &header)
{
    // The header is a few small reads: no buffer for them (see open()).
    QFile file(qPath(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return HeaderStart::CannotOpen;
    if (!readRaw(file, header.magic, 4))
        return HeaderStart::WrongMagic;
    quint32 magic;
    std::memcpy(&magic, header.magic, 4);
    if (expectedMagic && magic != *expectedMagic)
        return HeaderStart::WrongMagic;
    if (!readBigEndian(file, header.filler4) || !readBigEndian(file, header.version))
        return HeaderStart::Short;
    return HeaderStart::Read;
}

BaseIOPrivateImpl::BaseIOPrivateImpl(const std::string &filePath)
    : path(filePath)
{
    std::memset(&header, 0, sizeof header);
}

BaseIOPrivateImpl::~BaseIOPrivateImpl()
{
    close();
}

// Copies the four bytes as they lie in memory. The number depends on the machine's byte order
// ("CQVP" is 0x50565143 on a little-endian one), but copying it back gives the same letters.
quint32 BaseIOPrivateImpl::magicFromLetters(const char *letters)
{
    quint32 value;
    std::memcpy(&value, letters, 4);
    return value;
}

std::string BaseIOPrivateImpl::cipherName() const
{
    return "aes-256-cbc";
}
quint32 BaseIOPrivateImpl::currentVersion() const
{
    return 5;
}
// The base class refuses version 1 alone; 0 and numbers above currentVersion() pass.
bool BaseIOPrivateImpl::canReadVersion(quint32 version) const
{
    return version != 1;
}
bool BaseIOPrivateImpl::magicInKey() const
{
    return true;
}

bool BaseIOPrivateImpl::isReadOnly() const
{
    // SQLite can fall back to read-only access when a file opened for writing is write-protected,
    // so the connection is asked, not the flags. Without an open database the answer is false.
    return db && sqlite3_db_readonly(db, "main") == 1;
}

bool BaseIOPrivateImpl::upgrade(std::string &error, const std::string &)
{
    error = "Failed to upgrade file";
    return false;
}

std::string BaseIOPrivateImpl::failureText(sqlite3 *db)
{
    // Extended codes keep the primary code in the low byte: SQLITE_IOERR_WRITE is 778, and 778 &
    // 0xff is 10, SQLITE_IOERR.
    const int code = sqlite3_errcode(db) & 0xff;
    if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE)
        return std::string();
    // SQLite says "database or disk is full" for what the system calls a
    // full disk, and "disk I/O error" for any failed write.
    if (code == SQLITE_FULL)
        return std::strerror(ENOSPC);
    const int number = sqlite3_system_errno(db);
    if (code == SQLITE_IOERR && number != 0)
        return std::strerror(number);
    return sqlite3_errmsg(db);
}

void BaseIOPrivateImpl::close()
{
    if (db) {
        // Must come before the handle is closed. A second close() finds db null and leaves the
        // saved text alone.
        closedFailure = failureText(db);
        sqlite3_close_v2(db);
    }
    db = nullptr;
    std::memset(&header, 0, sizeof header);
}

bool BaseIOPrivateImpl::openDatabase(int flags)
{
    closedFailure.clear();
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags, shiftedFileLayerName());
    if (rc != SQLITE_OK) {
        // The library hands out a handle even when it fails; it must go.
        sqlite3_close_v2(db);
        db = nullptr;
        return false;
    }
    setBusyTimeout(db);
    return true;
}

QByteArray BaseIOPrivateImpl::containerKey() const
{
    if (!isEncrypted())
        return QByteArray();
    // A setting, so that the built-in text lives in one place; never logged.
    QByteArray salt = QSettings()
                          .value(QLatin1String(SettingsNamesIO::kContainerKeyConstant),
                                 QLatin1String(SettingsNamesIO::kContainerKeyConstantDefault))
                          .toString()
                          .toUtf8();
    if (magicInKey())
        salt.append(header.magic, 4);
    QByteArray key(32, '\0');
    // The header's 32 key salt bytes go in as the password, and the setting's text, with the magic
    // appended if magicInKey(), as the salt. Changing the setting, the order of the parts or the 8
    // rounds gives another key, and existing containers no longer decrypt.
    PKCS5_PBKDF2_HMAC_SHA1(header.keySalt, int(sizeof header.keySalt),
                           reinterpret_cast<const unsigned char *>(salt.constData()), salt.size(), 8, key.size(),
                           reinterpret_cast<unsigned char *>(key.data()));
    return key;
}

// On failure the database is already closed and the header zeroed, so callers just return.
bool BaseIOPrivateImpl::setUpCipher(std::string &error)
{
    const std::string cipher = cipherName();
    if (cipher.empty())
        return true;
    // Has to run before sqlite3_key, which sets up the connection's codec with the provider
    // registered at that moment.
    installContainerCipher();
    if (cipher != "aes-256-cbc") {
        const std::string statement = "PRAGMA cipher = '" + cipher + "';";
        if (execStatements(db, statement.c_str()) != SQLITE_OK) {
            error = "Failed to set cipher type!";
            close();
            return false;
        }
    }
    const QByteArray key = containerKey();
    sqlite3_key(db, key.constData(), key.size());
    return true;
}

bool BaseIOPrivateImpl::create(std::string &error)
{
    return createEmpty(error);
}

bool BaseIOPrivateImpl::createEmpty(std::string &error)
{
    if (path.empty()) {
        error = "No file specified!";
        return false;
    }
    if (QFile::exists(qPath(path))) {
        error = "Cannot create file when one exists! Path: " + path;
        close();
        return false;
    }

    // The header is filled before the database opens, because containerKey() takes the key salt
    // and the magic from it.
    const quint32 ownMagic = magic();
    std::memcpy(header.magic, &ownMagic, 4);
    header.version = currentVersion();
    unsigned char random[4];
    if (RAND_bytes(random, 4) != 1 || RAND_bytes(reinterpret_cast<unsigned char *>(header.filler12), 4) != 1
        || RAND_bytes(reinterpret_cast<unsigned char *>(header.keySalt), 32) != 1
        || RAND_bytes(reinterpret_cast<unsigned char *>(header.filler48), 16) != 1) {
        error = "Failed to create files table";
        close();
        return false;
    }
    header.filler4 = qFromBigEndian<quint32>(random);

    if (!openDatabase(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) {
        std::memset(&header, 0, sizeof header);
        return false;
    }
    if (!setUpCipher(error))
        return false;
    // SQLite writes nothing to a new file until the first change. Creating and dropping a table
    // forces pages out, under the key just set if there is one, and leaves the schema empty.
    if (execStatements(db, "CREATE TABLE tmp(field1 int); DROP TABLE tmp;") != SQLITE_OK) {
        error = "Failed to create files table";
        close();
        return false;
    }

    QFile file(qPath(path));
    // ReadWrite keeps the contents; WriteOnly alone would truncate the file and lose the database
    // just written.
    if (!file.open(QIODevice::ReadWrite)) {
        error = "Couldn't finalize new file " + path;
        close();
        return false;
    }
    // The order and widths must match what open() reads: 4 + 4 + 4 + 4 + 32 + 16 = 64 bytes.
    QByteArray bytes;
    bytes.append(header.magic, 4);
    appendBigEndian(bytes, header.filler4);
    appendBigEndian(bytes, header.version);
    bytes.append(header.filler12, 4);
    bytes.append(header.keySalt, 32);
    bytes.append(header.filler48, 16);
    if (!file.seek(0) || file.write(bytes) != bytes.size() || !file.flush()) {
        error = "Write Failed.";
        close();
        // Set after close(), which overwrites closedFailure with the database's own state; the
        // failure here is the file's.
        closedFailure = file.errorString().toStdString();
        return false;
    }
    return true;
}

bool BaseIOPrivateImpl::open(std::string &error, bool readOnly)
{
    if (path.empty()) {
        error = "No file specified!";
        return false;
    }
    // Unbuffered: a buffered QFile's 16 KB buffer for the header's 64 bytes
    // makes the heap consolidate when a large project was just freed.
    QFile file(qPath(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        error = "Failed to open file " + path;
        return false;
    }
    // Read into a local copy, so that the member never holds a half-read header.
    ContainerHeader read;
    std::memset(&read, 0, sizeof read);
    quint32 readMagic = 0;
    if (!readRaw(file, read.magic, 4) || (std::memcpy(&readMagic, read.magic, 4), readMagic != magic())) {
        error = "Wrong Magic Number read.";
        close();
        return false;
    }
    if (!readBigEndian(file, read.filler4) || !readBigEndian(file, read.version)) {
        error = "Read Failed.";
        close();
        return false;
    }
    if (!canReadVersion(read.version)) {
        error = "Loaded file is not readable by this version of the application.";
        close();
        return false;
    }
    if (!readRaw(file, read.filler12, 4) || !readRaw(file, read.keySalt, 32) || !readRaw(file, read.filler48, 16)) {
        error = "Read Failed.";
        close();
        return false;
    }
    file.close();

    header = read;
    if (!openDatabase(readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE)) {
        error = "Failed to open data chunk";
        close();
        return false;
    }
    if (!setUpCipher(error))
        return false;
    // A wrong key shows here: the first page does not decrypt.
    const int rc = execStatements(db, "SELECT COUNT(*) FROM sqlite_master;");
    // SQLITE_BUSY says nothing about the key, so it gets its own message; every other failure is
    // reported as a failed decryption, for an unencrypted class too.
    if (rc != SQLITE_OK) {
        error = rc == SQLITE_BUSY ? kLocked : "Failed to decrypt data";
        close();
        return false;
    }
    bool locked = false;
    if (!checkSchema(readOnly, locked)) {
        error = locked ? kLocked : kBadSchema;
        close();
        return false;
    }
    return true;
}

bool BaseIOPrivateImpl::checkSchema(bool readOnly, bool &locked)
{
    // The library trusts the schema: a table or index whose root page is 0 or
    // past the end crashes it on the first write, and quick_check does not
    // look at root pages of 0.
    int rc = SQLITE_OK;
    Statement count(db, "PRAGMA page_count;");
    if (!count.isValid() || (rc = count.step()) != SQLITE_ROW) {
        locked = rc == SQLITE_BUSY;
        return false;
    }
    const qint64 pages = sqlite3_column_int64(count.get(), 0);
    // Views and triggers own no pages, so only tables and indexes are counted. With 12 pages a
    // root of 12 passes, while 0 and 13 are refused. A virtual table has type 'table' and root
    // page 0, so a container holding one is refused as well.
    Statement roots(db, "SELECT COUNT(*) FROM sqlite_master WHERE type IN ('table', 'index') "
                        "AND (rootpage IS NULL OR rootpage < 1 OR rootpage > ?);");
    if (!roots.isValid() || sqlite3_bind_int64(roots.get(), 1, pages) != SQLITE_OK || (rc = roots.step()) != SQLITE_ROW
        || sqlite3_column_int64(roots.get(), 0) != 0) {
        locked = rc == SQLITE_BUSY;
        return false;
    }
    // Writing into damaged pages spreads the damage; reading them answers
    // SQLITE_CORRUPT. quick_check reads every page (about a second for 200 MB
    // encrypted), so only a container opened for writing pays for it.
    if (readOnly)
        return true;
    const std::vector<std::string> answer = textColumn(db, "PRAGMA quick_check;", rc);
    locked = rc == SQLITE_BUSY;
    // A healthy database answers with the single row ok, a damaged one lists its problems.
    // Requiring SQLITE_DONE keeps a check that broke off from passing.
    return rc == SQLITE_DONE && answer.size() == 1 && answer.front() == "ok";
}

} // namespace Solum
} // namespace Hueloom
