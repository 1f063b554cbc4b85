/*
 * Stores named files as rows of a container's SQLite database, and copies that whole database to
 * or from a plain one. SolumtintIO only forwards; the work is done in SolumtintIOPrivateImpl,
 * whose methods share the connection db, null while no container is open. Paths are stored with
 * forward slashes, and findRow is the common look-up behind existence, size, reading and
 * extraction. Content is then read through SQLite's blob handles by row id.
 */
#include "io/slx/SolumtintIO.h"

#include "base/SaveFile.h"

#include "io/slx/ShiftedFileLayer.h"
#include "io/slx/SolumtintIOPrivateImpl.h"
#include "io/slx/SqlCipher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <mutex>

namespace Hueloom {
namespace Solum {

namespace {

const char *const kNotOpen = "No Hueloom file open!";
// IF NOT EXISTS lets both create() and each opening for writing run it. The index is not unique,
// so the table itself does not stop two rows with one path; addFile() does.
const char *const kCreatePathIndex = "CREATE INDEX IF NOT EXISTS files_path ON files(path)";
// 10 MiB, that is 10 * 1024 * 1024 bytes.
constexpr qint64 kExtractChunk = 10485760;

// Turns "maps\wood.png" into "maps/wood.png", so both spellings reach the same row. Adding,
// removing, updating and looking up all go through it.
std::string normalised(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// SQLITE_TRANSIENT makes SQLite copy the text at once, which callers rely on when they pass a
// temporary such as normalised(path).
bool bindText(sqlite3_stmt *statement, int index, const std::string &text)
{
    return sqlite3_bind_text(statement, index, text.c_str(), int(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

// An archive path that stays inside the destination: relative, no "." or ".."
// segment, no empty name.
bool isSafeArchivePath(const QString &path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || QDir::isAbsolutePath(path))
        return false;
    // Whole segments are compared, so "a..b" is accepted while "a/../b" is not. "a/" ends in an
    // empty segment and is refused by the last line; the path is not empty here, so there is
    // always a last segment.
    const QStringList segments = path.split(QLatin1Char('/'));
    for (const QString &segment : segments) {
        if (segment == QLatin1String("..") || segment == QLatin1String("."))
            return false;
    }
    return !segments.last().isEmpty();
}

// The one extraction buffer of the process; the lock keeps two extractions
// from sharing it at once.
std::mutex g_extractMutex;
char *extractBuffer()
{
    // Allocated by the first extraction and kept for the life of the process. Callers hold
    // g_extractMutex for as long as they use it.
    static char *buffer = new char[kExtractChunk];
    return buffer;
}

// Builds the name under which a container is attached. Everything but the slashes is
// percent-encoded, so a file called "a?b" becomes "a%3Fb" and its question mark does not begin the
// parameters. Asking for the layer's name also registers it, before SQLite has to find it.
QString uriOf(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(absolute, "/"))
           + QStringLiteral("?vfs=") + QString::fromLatin1(shiftedFileLayerName());
}

} // namespace

bool SolumtintIOPrivateImpl::create(std::string &error)
{
    // The container is empty and open after this, so a failure further down has to close it again.
    if (!createEmpty(error))
        return false;
    if (execStatements(db, "CREATE TABLE files (id INTEGER PRIMARY KEY AUTOINCREMENT,path VARCHAR(256),data BLOB)")
            != SQLITE_OK
        || execStatements(db, kCreatePathIndex) != SQLITE_OK) {
        error = "Failed to create files table";
        close();
        return false;
    }
    return true;
}

bool SolumtintIOPrivateImpl::checkSchema(bool readOnly, bool &locked)
{
    // The inherited check comes first; the column test below only runs on a database that passed
    // it.
    if (!BaseIOPrivateImpl::checkSchema(readOnly, locked))
        return false;
    // Exactly the columns this class reads and writes, in their order.
    Statement columns(db, "PRAGMA table_info(files);");
    if (!columns.isValid())
        return false;
    std::vector<std::string> names;
    int rc;
    while ((rc = columns.step()) == SQLITE_ROW) {
        // Column 1 of table_info is the column's name. A null is turned into an empty text, since
        // a std::string cannot be built from a null pointer.
        const unsigned char *name = sqlite3_column_text(columns.get(), 1);
        names.emplace_back(name ? reinterpret_cast<const char *>(name) : "");
    }
    // Lets the caller tell a database that is merely busy from one with the wrong tables; both
    // return false.
    locked = rc == SQLITE_BUSY;
    // A database without the table yields no rows and so an empty list, which fails here just as
    // an extra, missing or reordered column does.
    if (rc != SQLITE_DONE || names != std::vector<std::string>{"id", "path", "data"})
        return false;
    // Containers written before the path index get it when opened for
    // writing; read-only they work without it.
    if (!readOnly) {
        // A container that cannot take the index is not accepted for writing.
        rc = execStatements(db, kCreatePathIndex);
        locked = rc == SQLITE_BUSY;
        return rc == SQLITE_OK;
    }
    return true;
}

// The message and the failed flag are dropped, so a look-up that fails counts as not found.
bool SolumtintIOPrivateImpl::fileExists(const std::string &path) const
{
    if (!db || path.empty())
        return false;
    std::string error;
    bool failed = false;
    qint64 row = 0;
    return findRow(error, path, row, failed);
}

// Adds a new entry and never replaces one; updateFile() is for that. The condition inside the
// INSERT makes the test and the write one step, so no other connection can add the same path in
// between.
bool SolumtintIOPrivateImpl::addFile(std::string &error, const std::string &path, const char *data, qint32 size)
{
    if (!db) {
        error = kNotOpen;
        return false;
    }
    const std::string stored = normalised(path);
    // One statement: the path look-up and the insert.
    Statement statement(
        db, "INSERT INTO files(path, data) SELECT ?1, ?2 WHERE NOT EXISTS (SELECT 1 FROM files WHERE path = ?1)");
    if (!statement.isValid()) {
        error = "Failed to add file (Step 1). Archive path: " + stored;
        return false;
    }
    if (!bindText(statement.get(), 1, stored)) {
        error = "Failed to add file (Step 2). Archive path: " + stored;
        return false;
    }
    // A null pointer would bind SQL NULL, which sqlite3_blob_open cannot open later; the empty
    // text stores a blob of length 0 instead, so null data goes with size 0. SQLITE_STATIC makes
    // no copy: data must stay valid until the step is done.
    if (sqlite3_bind_blob(statement.get(), 2, data ? data : "", size, SQLITE_STATIC) != SQLITE_OK) {
        error = "Failed to add file (Step 3). Archive path: " + stored;
        return false;
    }
    if (statement.step() != SQLITE_DONE) {
        error = "Failed to add file (Step 4). Archive path: " + stored;
        return false;
    }
    // The statement also ends in SQLITE_DONE when its condition inserted nothing; only the count
    // of changed rows shows that the path was taken.
    if (sqlite3_changes(db) == 0) {
        error = "Archive path already exists in Hueloom file! " + path;
        return false;
    }
    return true;
}

bool SolumtintIOPrivateImpl::addFileFromDisk(std::string &error, const std::string &diskPath,
                                             const std::string &archivePath)
{
    if (!db) {
        error = kNotOpen;
        return false;
    }
    // Spares reading a file that addFile() would refuse; addFile() still makes the deciding test
    // itself.
    if (fileExists(archivePath)) {
        error = "archive path already exists in Hueloom file! " + archivePath;
        return false;
    }
    QFile file(QString::fromStdString(diskPath));
    if (!file.open(QIODevice::ReadOnly)) {
        error = "Failed to open file " + diskPath;
        return false;
    }
    // The content is held in memory as a whole. An empty file becomes an entry of size 0.
    const QByteArray bytes = file.readAll();
    return addFile(error, archivePath, bytes.constData(), bytes.size());
}

bool SolumtintIOPrivateImpl::removeFile(std::string &error, const std::string &path)
{
    if (!db) {
        error = kNotOpen;
        return false;
    }
    const std::string stored = normalised(path);
    Statement statement(db, "DELETE FROM files WHERE path = ?");
    if (!statement.isValid()) {
        error = "Failed to remove file (Step 1). Archive path: " + stored;
        return false;
    }
    if (!bindText(statement.get(), 1, stored)) {
        error = "Failed to remove file (Step 2). Archive path: " + stored;
        return false;
    }
    if (statement.step() != SQLITE_DONE) {
        error = "Failed to remove file (Step 3). Archive path: " + stored;
        return false;
    }
    // Deleting nothing is no error for SQLite, so the count tells whether the path was there.
    // Should several rows carry the path, they all go.
    if (sqlite3_changes(db) == 0) {
        error = "Archive path does not exist! " + path;
        return false;
    }
    return true;
}

// Replaces the content of an existing entry and keeps its row id. It does not add a missing one.
bool SolumtintIOPrivateImpl::updateFile(std::string &error, const std::string &path, const char *data, qint32 size)
{
    if (!db) {
        error = kNotOpen;
        return false;
    }
    Statement statement(db, "UPDATE files SET data=? WHERE path = ?");
    if (!statement.isValid()) {
        error = "Failed to update file (Step 1). Archive path: " + path;
        return false;
    }
    if (sqlite3_bind_blob(statement.get(), 1, data ? data : "", size, SQLITE_STATIC) != SQLITE_OK) {
        error = "Failed to update file (Step 2). Archive path: " + path;
        return false;
    }
    if (!bindText(statement.get(), 2, normalised(path))) {
        error = "Failed to update file (Step 3). Archive path: " + path;
        return false;
    }
    if (statement.step() != SQLITE_DONE) {
        error = "Failed to update file (Step 4). Archive path: " + path;
        return false;
    }
    // SQLite counts matched rows even when the new bytes equal the old ones, so 0 can only mean
    // that no row has this path.
    if (sqlite3_changes(db) == 0) {
        error = "Archive path does not exist! " + path;
        return false;
    }
    return true;
}

// Asks the blob handle for its length, without loading the content. The result is 0 for an empty
// entry, a missing one, a closed container and a failure alike; fileExists() tells an empty entry
// from a missing one.
qint64 SolumtintIOPrivateImpl::fileSize(const std::string &path) const
{
    if (!db || path.empty())
        return 0;
    std::string error;
    bool failed = false;
    qint64 row = 0;
    if (!findRow(error, path, row, failed))
        return 0;
    sqlite3_blob *blob = nullptr;
    if (sqlite3_blob_open(db, "main", "files", "data", row, 0, &blob) != SQLITE_OK) {
        // Closing a null handle does nothing, so this is right whether or not the failed call left
        // one.
        sqlite3_blob_close(blob);
        return 0;
    }
    const qint64 size = sqlite3_blob_bytes(blob);
    sqlite3_blob_close(blob);
    return size;
}

// The result says whether a row was found, and failed says whether the search itself broke down. A
// path that is not stored ends in SQLITE_DONE: false, with failed false. A locked database ends in
// SQLITE_BUSY: false, with failed true. row is written only on success.
bool SolumtintIOPrivateImpl::findRow(std::string &error, const std::string &path, qint64 &row, bool &failed) const
{
    // Assumed until the step has run, so the early returns below count as failures.
    failed = true;
    // The id column is an INTEGER PRIMARY KEY and therefore the row id itself, the number
    // sqlite3_blob_open asks for.
    Statement statement(db, "SELECT rowid FROM files WHERE path = ?");
    if (!statement.isValid()) {
        error = "Error finding file";
        return false;
    }
    if (!bindText(statement.get(), 1, normalised(path))) {
        error = "Error finding file (Step 1): " + path;
        return false;
    }
    const int rc = statement.step();
    failed = rc != SQLITE_ROW && rc != SQLITE_DONE;
    if (rc != SQLITE_ROW)
        return false;
    // Any row id counts, 0 included.
    row = sqlite3_column_int64(statement.get(), 0);
    return true;
}

// Copies at most capacity bytes and returns how many: an entry of 100 bytes read with a capacity
// of 40 gives 40 and no error. Callers wanting all of it compare the result with fileSize() or use
// readWholeFile(). A result of 0 can mean an empty entry as well as a failure.
qint64 SolumtintIOPrivateImpl::readFile(std::string &error, const std::string &path, char *buffer,
                                        qint64 capacity) const
{
    if (!db) {
        error = kNotOpen;
        return 0;
    }
    bool failed = false;
    qint64 row = 0;
    // An empty path skips the look-up and is reported like a missing one. After a failed look-up
    // the message is left to findRow().
    if (path.empty() || !findRow(error, path, row, failed)) {
        if (!failed)
            error = "Hueloom file not open or archive path does not exist!";
        return 0;
    }
    sqlite3_blob *blob = nullptr;
    if (sqlite3_blob_open(db, "main", "files", "data", row, 0, &blob) != SQLITE_OK) {
        sqlite3_blob_close(blob);
        error = "Error finding file (Step 2): " + path;
        return 0;
    }
    // A negative capacity counts as 0, and then the buffer is not touched.
    const qint64 count = std::min<qint64>(sqlite3_blob_bytes(blob), std::max<qint64>(capacity, 0));
    qint64 copied = count;
    if (count > 0 && sqlite3_blob_read(blob, buffer, int(count), 0) != SQLITE_OK)
        copied = 0;
    sqlite3_blob_close(blob);
    return copied;
}

// Unlike readFile() it tells the two cases apart: an empty entry returns true with empty data, a
// failed read returns false.
bool SolumtintIOPrivateImpl::readWholeFile(std::string &error, const std::string &path, QByteArray &data) const
{
    // Emptied first, so that no failure leaves the caller with bytes from an earlier read.
    data.clear();
    if (!db) {
        error = kNotOpen;
        return false;
    }
    bool failed = false;
    qint64 row = 0;
    if (path.empty() || !findRow(error, path, row, failed)) {
        if (!failed)
            error = "Hueloom file not open or archive path does not exist!";
        return false;
    }
    sqlite3_blob *blob = nullptr;
    if (sqlite3_blob_open(db, "main", "files", "data", row, 0, &blob) != SQLITE_OK) {
        sqlite3_blob_close(blob);
        error = "Error finding file (Step 2): " + path;
        return false;
    }
    const int size = sqlite3_blob_bytes(blob);
    data.resize(size);
    // An entry of size 0 has nothing to read and counts as read.
    const bool read = size == 0 || sqlite3_blob_read(blob, data.data(), size, 0) == SQLITE_OK;
    sqlite3_blob_close(blob);
    if (!read) {
        data.clear();
        error = "Error reading file: " + path;
    }
    return read;
}

// Looks up the row, checks the name, makes the folders and then copies the blob in chunks. The row
// is looked up before anything is created, so an unknown path leaves no trace on disk.
bool SolumtintIOPrivateImpl::extractFile(std::string &error, const std::string &path, const std::string &folder) const
{
    if (!db)
        return false;
    bool failed = false;
    qint64 row = 0;
    if (!findRow(error, path, row, failed))
        return false;

    // Stored names come from the file: they may not leave the destination.
    const QString archivePath = QString::fromStdString(path);
    if (!isSafeArchivePath(archivePath)) {
        error = "Archive path is not a relative path inside the destination: " + path;
        return false;
    }
    const QDir root(QString::fromStdString(folder));
    // Tests the resolved path as well as the name. The slash added to the root matters: for a
    // destination "/out" a result such as "/outside/a" shares the first letters but does not pass.
    const QString outputPath = QDir::cleanPath(root.absoluteFilePath(archivePath));
    const QString rootPath = QDir::cleanPath(root.absolutePath());
    if (!outputPath.startsWith(rootPath + QLatin1Char('/'))) {
        error = "Archive path is not a relative path inside the destination: " + path;
        return false;
    }
    QDir().mkpath(QFileInfo(outputPath).absolutePath());

    sqlite3_blob *blob = nullptr;
    if (sqlite3_blob_open(db, "main", "files", "data", row, 0, &blob) != SQLITE_OK) {
        sqlite3_blob_close(blob);
        error = "Error finding file (Step 2): " + path;
        return false;
    }
    // Written aside and renamed into place, so a failed extraction never
    // leaves a cut file under the target's name.
    bool opened = false;
    // Together with opened this sorts the outcomes after saveFile(): the function below never ran,
    // the blob could not be read, or the output could not be written.
    bool read = true;
    QString writeError;
    const bool saved = saveFile(
        outputPath,
        [&](QIODevice &output) {
            opened = true;
            std::lock_guard<std::mutex> guard(g_extractMutex);
            char *buffer = extractBuffer();
            const qint64 total = sqlite3_blob_bytes(blob);
            // An entry of 26214400 bytes goes out as two chunks of 10485760 and one of 5242880. An
            // empty entry skips the loop and still gives an empty file.
            for (qint64 offset = 0; offset < total; offset += kExtractChunk) {
                const int chunk = int(std::min(kExtractChunk, total - offset));
                if (sqlite3_blob_read(blob, buffer, chunk, int(offset)) != SQLITE_OK) {
                    read = false;
                    return false;
                }
                // A short write counts as a failure, and returning false tells saveFile() so.
                if (output.write(buffer, chunk) != chunk)
                    return false;
            }
            return true;
        },
        &writeError);
    // The handle has to outlive saveFile(), whose function reads from it, and is closed here
    // before any of the returns below.
    sqlite3_blob_close(blob);
    if (!opened) {
        error = "Couldn't open file for writing: " + outputPath.toStdString();
        return false;
    }
    // A blob that cannot be read fails without a message; a file that could not
    // be written says why.
    if (!saved && read)
        error = "Couldn't write file: " + outputPath.toStdString() + ": " + writeError.toStdString();
    return saved;
}

// Appends to the list without clearing it, in whatever order SQLite returns the rows. If the
// reading breaks off, the result is false and the names read so far stay in the list.
bool SolumtintIOPrivateImpl::listFiles(std::string &error, std::vector<std::string> &list) const
{
    if (!db) {
        error = "File not open!";
        return false;
    }
    Statement statement(db, "SELECT path FROM files");
    if (!statement.isValid()) {
        error = "Error listing all files";
        return false;
    }
    int rc;
    while ((rc = statement.step()) == SQLITE_ROW) {
        const unsigned char *text = sqlite3_column_text(statement.get(), 0);
        list.emplace_back(text ? reinterpret_cast<const char *>(text) : "");
    }
    return rc == SQLITE_DONE;
}

// Collects the names first, so the listing statement is finished before extraction starts. It
// stops at the first entry that fails; files extracted before it stay where they are.
bool SolumtintIOPrivateImpl::extractAll(std::string &error, const std::string &folder) const
{
    if (!db) {
        error = "file not open!";
        return false;
    }
    std::vector<std::string> files;
    if (!listFiles(error, files))
        return false;
    for (const std::string &file : files) {
        if (!extractFile(error, file, folder))
            return false;
    }
    return true;
}

// Copies the database page by page, with SQLite's backup, from the keyed connection into a new one
// that has no key. An existing output is refused rather than overwritten, which is also why the
// failures below may delete the file: it was made here.
bool SolumtintIOPrivateImpl::decryptToFile(std::string &error, const std::string &outputPath) const
{
    if (!db) {
        error = "Hueloom file not open!";
        return false;
    }
    if (QFile::exists(QString::fromStdString(outputPath))) {
        error = "File already exists! " + outputPath;
        return false;
    }
    // The output is a plain database on the default file layer, so it needs
    // no header stripped afterwards.
    sqlite3 *output = nullptr;
    if (sqlite3_open_v2(outputPath.c_str(), &output, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails, and it has to be closed
        // all the same; for null this does nothing.
        sqlite3_close_v2(output);
        error = "Failed to create output file";
        return false;
    }
    setBusyTimeout(output);
    sqlite3_backup *backup = sqlite3_backup_init(output, "main", db, "main");
    if (!backup) {
        error = "Failed to decrypt to output file (Step 1)";
        sqlite3_close_v2(output);
        QFile::remove(QString::fromStdString(outputPath));
        return false;
    }
    const int rc = backupAll(backup);
    // Finishing releases the backup's hold on both connections and leaves its error, if there was
    // one, on the output. So it comes before the error code is read and before the output is
    // closed.
    sqlite3_backup_finish(backup);
    const bool failed = rc != SQLITE_DONE || sqlite3_errcode(output) != SQLITE_OK;
    sqlite3_close_v2(output);
    if (failed) {
        error = "Failed to decrypt to output file (Step 2)";
        QFile::remove(QString::fromStdString(outputPath));
        return false;
    }
    return true;
}

// Fills a new container from a plain database: create an empty container, close it, attach it to
// the input's connection, export into it, then open and check the result. On success the container
// stays open; on a failure after its creation it is deleted.
bool SolumtintIOPrivateImpl::encryptFromFile(std::string &error, const std::string &inputPath)
{
    if (db) {
        error = "Hueloom file already open!";
        return false;
    }
    const QString input = QString::fromStdString(inputPath);
    {
        // Opened only to see that the input can be read before a container is created; the block
        // closes it again.
        QFile file(input);
        if (!file.open(QIODevice::ReadOnly)) {
            error = "Failed to open file " + inputPath;
            return false;
        }
    }
    // Header and an empty database; the tables come from the input.
    if (!createEmpty(error))
        return false;
    const QByteArray key = containerKey();
    // The export reaches the container through another connection, so this one is given up first.
    // db is set to null so that nothing uses the closed handle.
    sqlite3_close_v2(db);
    db = nullptr;

    const QString containerPath = QString::fromStdString(path);
    // For use only once the container has been created here, since it deletes the file. Its return
    // value lets each failing step end in one line.
    auto fail = [&](const char *message) {
        error = message;
        close();
        QFile::remove(containerPath);
        return false;
    };

    // Pages of a plain database cannot be copied into an encrypted one, so
    // the content moves through the library's export, from the plain input
    // into the container attached with its key. The input is opened for
    // writing only because an attachment inherits its connection's mode;
    // the export never writes to it.
    sqlite3 *plain = nullptr;
    const QByteArray inputName = QFileInfo(input).absoluteFilePath().toUtf8();
    // Without SQLITE_OPEN_URI the attachment below would take its "file:" name literally and miss
    // the layer. The input's absolute path cannot be mistaken for such a name. SQLITE_OPEN_CREATE
    // is left out, so a missing input is an error instead of a new empty database.
    if (sqlite3_open_v2(inputName.constData(), &plain, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(plain);
        return fail("Failed to open input file");
    }
    setBusyTimeout(plain);
    bool exported = false;
    {
        // Name and key are bound as values, so neither needs quoting in the statement. The block
        // finishes the statement before the export starts.
        Statement attach(plain, "ATTACH DATABASE ? AS target KEY ?");
        const QByteArray uri = uriOf(containerPath).toUtf8();
        exported = attach.isValid()
                   && sqlite3_bind_text(attach.get(), 1, uri.constData(), uri.size(), SQLITE_TRANSIENT) == SQLITE_OK
                   && sqlite3_bind_blob(attach.get(), 2, key.constData(), key.size(), SQLITE_TRANSIENT) == SQLITE_OK
                   && attach.step() == SQLITE_DONE;
    }
    if (!exported) {
        sqlite3_close_v2(plain);
        return fail("Failed to encrypt to output file (Step 1)");
    }
    // Copies tables, indexes and rows from the main database into the attached one.
    exported = execStatements(plain, "SELECT sqlcipher_export('target');") == SQLITE_OK;
    // Run whether or not the export worked; its result does not matter, as the connection is
    // closed next.
    execStatements(plain, "DETACH DATABASE target;");
    sqlite3_close_v2(plain);
    if (!exported)
        return fail("Failed to encrypt to output file (Step 2)");

    // The result counts only once it opens and checks out.
    std::string openError;
    if (!open(openError, false))
        return fail("Failed to encrypt to output file (Step 2)");
    bool intact = false;
    {
        // A sound database answers with the single row "ok", a damaged one with descriptions of
        // what is wrong. The block finishes the statement before fail() can close db.
        Statement check(db, "PRAGMA quick_check;");
        if (check.isValid() && check.step() == SQLITE_ROW) {
            const unsigned char *answer = sqlite3_column_text(check.get(), 0);
            intact = answer && std::string(reinterpret_cast<const char *>(answer)) == "ok";
        }
    }
    if (!intact)
        return fail("Failed to encrypt to output file (Step 2)");
    return true;
}

// Takes the derived type rather than the base's, which is what makes the static_cast in impl()
// valid.
SolumtintIO::SolumtintIO(SolumtintIOPrivateImpl *impl)
    : BaseIO(impl)
{
}

SolumtintIO::~SolumtintIO() = default;

SolumtintIOPrivateImpl *SolumtintIO::impl() const
{
    return static_cast<SolumtintIOPrivateImpl *>(m_impl);
}

// This and the methods below add no checks of their own: a closed container is noticed in the
// implementation, where db is null.
bool SolumtintIO::addFile(std::string &error, const std::string &path, const char *data, qint32 size)
{
    return impl()->addFile(error, path, data, size);
}
bool SolumtintIO::addFileFromDisk(std::string &error, const std::string &diskPath, const std::string &archivePath)
{
    return impl()->addFileFromDisk(error, diskPath, archivePath);
}
bool SolumtintIO::removeFile(std::string &error, const std::string &path)
{
    return impl()->removeFile(error, path);
}
bool SolumtintIO::updateFile(std::string &error, const std::string &path, const char *data, qint32 size)
{
    return impl()->updateFile(error, path, data, size);
}
bool SolumtintIO::fileExists(const std::string &path) const
{
    return impl()->fileExists(path);
}
qint64 SolumtintIO::fileSize(const std::string &path) const
{
    return impl()->fileSize(path);
}
qint64 SolumtintIO::readFile(std::string &error, const std::string &path, char *buffer, qint64 capacity) const
{
    return impl()->readFile(error, path, buffer, capacity);
}
bool SolumtintIO::readWholeFile(std::string &error, const std::string &path, QByteArray &data) const
{
    return impl()->readWholeFile(error, path, data);
}
bool SolumtintIO::extractFile(std::string &error, const std::string &path, const std::string &folder) const
{
    return impl()->extractFile(error, path, folder);
}
bool SolumtintIO::listFiles(std::string &error, std::vector<std::string> &list) const
{
    return impl()->listFiles(error, list);
}
bool SolumtintIO::extractAll(std::string &error, const std::string &folder) const
{
    return impl()->extractAll(error, folder);
}
bool SolumtintIO::decryptToFile(std::string &error, const std::string &outputPath) const
{
    return impl()->decryptToFile(error, outputPath);
}
bool SolumtintIO::encryptFromFile(std::string &error, const std::string &inputPath)
{
    return impl()->encryptFromFile(error, inputPath);
}

} // namespace Solum
} // namespace Hueloom
