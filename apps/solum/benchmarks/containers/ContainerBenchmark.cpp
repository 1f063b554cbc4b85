// Stored-file throughput of an encrypted project container against plain
// SQLite with the container's page size, journal mode and sync level: 200 MB
// in 10 MiB entries, then many small entries where the path look-ups count.
// The peer is the same library used without a key on the default file layer
// (SQLCipher without a key is SQLite; a second SQLite cannot share the
// process with it), also in alternating rounds beside the container. The
// same code without the cipher is measured too, so the cipher's share shows.
#include "../common/AlternatedRounds.h"
#include "io/slx/SolumtintFile.h"
#include "io/slx/SolumtintIOPrivateImpl.h"
#include "io/slx/SqlCipher.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

using namespace Hueloom::Solum;

namespace {

// 20 entries of 10,485,760 bytes make 209,715,200 bytes, the "200MB" of the names below. The small
// run stores 2000 times 512, about 1 MB, so there the cost per entry outweighs the bytes.
constexpr int kChunk = 10 * 1024 * 1024;
constexpr int kChunks = 20;
constexpr int kSmall = 512;
constexpr int kSmallCount = 2000;

// The container classes' own code with the cipher left out.
class PlainContainerImpl : public SolumtintIOPrivateImpl
{
public:
    using SolumtintIOPrivateImpl::SolumtintIOPrivateImpl;
    std::string cipherName() const override { return std::string(); }
    quint32 magic() const override { return magicFromLetters("PLNC"); }
};

// Passes the other implementation to the common base class, so create, open, addFile and readFile
// are the same calls as on the encrypted container.
class PlainContainer : public SolumtintIO
{
public:
    explicit PlainContainer(const std::string &path)
        : SolumtintIO(new PlainContainerImpl(path))
    {
    }
};

// Made once from a fixed seed, so every run and every store gets the same bytes. Each entry is
// filled from the start of this block; the small ones use its first 512 bytes.
const QByteArray &chunk()
{
    static const QByteArray bytes = [] {
        QByteArray b(kChunk, '\0');
        std::mt19937 random(7);
        // The cast keeps the low 8 bits of each 32-bit random number.
        for (char &c : b)
            c = char(random());
        return b;
    }();
    return bytes;
}

// All names share one prefix, "Textures/0", "Textures/1" and so on, so an index comparison has to
// go past it before two paths differ.
std::string entryName(int i)
{
    return "Textures/" + std::to_string(i);
}

// The settings a new container runs with, for the peer to copy.
struct DatabaseSettings
{
    // 0 and -1 stand for "not read"; the reading code below relies on the 0.
    int pageSize = 0;
    std::string journalMode;
    int synchronous = -1;
};

// Asks a real container instead of repeating its settings here, so the peer follows when they
// change. The probe runs once, and its answer is kept for the whole process.
const DatabaseSettings &containerSettings()
{
    static const DatabaseSettings settings = [] {
        DatabaseSettings read;
        QTemporaryDir dir;
        // Declared after the directory and so destroyed before it: the database is closed by the
        // time its file is deleted.
        SolumtintFile container(dir.filePath(QStringLiteral("probe")).toStdString());
        std::string error;
        if (!container.create(error))
            return read;
        // The encrypted page size is what the cipher pages at.
        for (const char *sql : {"PRAGMA cipher_page_size;", "PRAGMA page_size;"}) {
            Statement statement(container.database(), sql);
            if (read.pageSize <= 0 && statement.isValid() && statement.step() == SQLITE_ROW)
                read.pageSize = sqlite3_column_int(statement.get(), 0);
        }
        Statement journal(container.database(), "PRAGMA journal_mode;");
        // The text belongs to the statement, so it is copied into a string while the statement
        // still exists.
        if (journal.isValid() && journal.step() == SQLITE_ROW)
            read.journalMode = reinterpret_cast<const char *>(sqlite3_column_text(journal.get(), 0));
        Statement sync(container.database(), "PRAGMA synchronous;");
        if (sync.isValid() && sync.step() == SQLITE_ROW)
            read.synchronous = sqlite3_column_int(sync.get(), 0);
        return read;
    }();
    return settings;
}

// Plain SQLite doing what the container does: a files table with an index
// on the path, one insert per entry, a look-up and a blob read per read.
class PlainSqlite
{
public:
    explicit PlainSqlite(const std::string &path)
        : m_path(path)
    {
    }
    ~PlainSqlite() { close(); }

    // The order matters. SQLite fixes the page size when the database is first written and cannot
    // change it in WAL mode, so the size comes first, then the journal mode, and the table only
    // after both.
    bool create()
    {
        if (!open(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
            return false;
        const DatabaseSettings &settings = containerSettings();
        const std::string pragmas = "PRAGMA page_size=" + std::to_string(settings.pageSize)
                                    + "; PRAGMA journal_mode=" + settings.journalMode
                                    + "; PRAGMA synchronous=" + std::to_string(settings.synchronous) + ";";
        return execStatements(m_db, pragmas.c_str()) == SQLITE_OK
               && execStatements(m_db, "CREATE TABLE files (id INTEGER PRIMARY KEY AUTOINCREMENT,path VARCHAR(256),"
                                       "data BLOB); CREATE INDEX files_path ON files(path);")
                      == SQLITE_OK;
    }
    // Closes an open connection first, so it also serves for reopening. The sync level belongs to
    // the connection and is not stored in the file, so it is set at every open; the page size is
    // stored and needs no repeat.
    bool open(int flags)
    {
        close();
        // SQLite usually supplies a handle even when opening fails. It stays in m_db, and the next
        // close() releases it.
        if (sqlite3_open_v2(m_path.c_str(), &m_db, flags, nullptr) != SQLITE_OK)
            return false;
        const std::string sync = "PRAGMA synchronous=" + std::to_string(containerSettings().synchronous) + ";";
        return execStatements(m_db, sync.c_str()) == SQLITE_OK;
    }
    // May be called repeatedly: SQLite ignores a null handle, and the pointer is cleared after
    // each close.
    void close()
    {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    sqlite3 *database() const { return m_db; }

    // The name is copied by SQLite, the data is not, so the data has to stay unchanged until
    // step() returns. Outside a BEGIN each call is a transaction of its own.
    bool addFile(const std::string &name, const char *data, int size)
    {
        Statement insert(m_db, "INSERT INTO files(path, data) VALUES(?, ?)");
        return insert.isValid()
               && sqlite3_bind_text(insert.get(), 1, name.c_str(), int(name.size()), SQLITE_TRANSIENT) == SQLITE_OK
               && sqlite3_bind_blob(insert.get(), 2, data, size, SQLITE_STATIC) == SQLITE_OK
               && insert.step() == SQLITE_DONE;
    }
    // Returns the number of bytes read, and 0 for a missing path or any error. An empty entry also
    // gives 0, so the two cannot be told apart.
    qint64 readFile(const std::string &name, char *buffer, qint64 capacity)
    {
        Statement find(m_db, "SELECT rowid FROM files WHERE path = ?");
        if (!find.isValid()
            || sqlite3_bind_text(find.get(), 1, name.c_str(), int(name.size()), SQLITE_TRANSIENT) != SQLITE_OK
            || find.step() != SQLITE_ROW)
            return 0;
        sqlite3_blob *blob = nullptr;
        // The row id found through the path index opens the blob directly; the 0 before the handle
        // asks for read access only.
        if (sqlite3_blob_open(m_db, "main", "files", "data", sqlite3_column_int64(find.get(), 0), 0, &blob)
            != SQLITE_OK) {
            sqlite3_blob_close(blob);
            return 0;
        }
        // Never reads past the buffer: an entry of 512 bytes with room for 100 gives its first 100
        // bytes and returns 100.
        const int count = int(std::min<qint64>(sqlite3_blob_bytes(blob), capacity));
        const bool read = sqlite3_blob_read(blob, buffer, count, 0) == SQLITE_OK;
        sqlite3_blob_close(blob);
        return read ? count : 0;
    }

private:
    std::string m_path;
    sqlite3 *m_db = nullptr;
};

// The same calls on either kind.
bool createStore(SolumtintIO &container, std::string &error)
{
    return container.create(error);
}
// The peer has no message of its own, so a general one is set beforehand. It matters only when
// create() returns false.
bool createStore(PlainSqlite &peer, std::string &error)
{
    error = "peer database failed";
    return peer.create();
}
// Gives no result. If the container does not open again, the first read comes up short and the
// round ends with "a read failed".
void reopenForReading(SolumtintIO &container)
{
    std::string error;
    container.close();
    container.open(error, true);
}
void reopenForReading(PlainSqlite &peer)
{
    // No close() is needed here, since open() starts with one.
    peer.open(SQLITE_OPEN_READONLY);
}
bool add(SolumtintIO &container, const std::string &name, const char *data, int size)
{
    std::string error;
    return container.addFile(error, name, data, size);
}
bool add(PlainSqlite &peer, const std::string &name, const char *data, int size)
{
    return peer.addFile(name, data, size);
}
qint64 read(SolumtintIO &container, const std::string &name, char *buffer, qint64 capacity)
{
    std::string error;
    return container.readFile(error, name, buffer, capacity);
}
qint64 read(PlainSqlite &peer, const std::string &name, char *buffer, qint64 capacity)
{
    return peer.readFile(name, buffer, capacity);
}

// count entries of size bytes written (in one transaction when batched),
// then read back after reopening read-only; the seconds it took, or a
// negative time with the error.
template <typename Store>
double writeThenReadOnce(const QString &path, int count, int size, bool batched, QByteArray &buffer, std::string &error)
{
    // The time covers creating, writing, reopening, reading and closing. The inner block ends
    // before the clock is read, so the store's destructor is still inside it.
    QElapsedTimer timer;
    timer.start();
    {
        Store store(path.toStdString());
        if (!createStore(store, error))
            return -1;
        // One transaction for all entries; without it, the 2000 small ones would mean 2000
        // commits, and these would hide the cost of the look-ups.
        if (batched)
            execStatements(store.database(), "BEGIN;");
        for (int i = 0; i < count; ++i) {
            if (!add(store, entryName(i), chunk().constData(), size)) {
                error = "a write failed";
                return -1;
            }
        }
        if (batched)
            execStatements(store.database(), "COMMIT;");
        reopenForReading(store);
        for (int i = 0; i < count; ++i) {
            // Anything but the full size counts as a failure, a short read included. The buffer
            // must hold at least size bytes.
            if (read(store, entryName(i), buffer.data(), size) != size) {
                error = "a read failed";
                return -1;
            }
        }
    }
    const double seconds = double(timer.nsecsElapsed()) * 1e-9;
    // Deleted after the clock is read, so the deletion is not timed and the directory does not
    // grow by some 200 MB with every round.
    QFile::remove(path);
    return seconds;
}

template <typename Store>
void writeThenRead(benchmark::State &state, int count, int size, bool batched)
{
    QTemporaryDir dir;
    int round = 0;
    QByteArray buffer(size, '\0');
    for (auto _ : state) {
        // Starts empty in every iteration and is filled only by a failing round, which ends the
        // benchmark.
        std::string error;
        if (writeThenReadOnce<Store>(dir.filePath(QStringLiteral("c%1").arg(round++)), count, size, batched, buffer,
                                     error)
            < 0) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    // The factor 2 counts each byte as written and read: 3 iterations of the large run give
    // 1,258,291,200. The cast comes first because from 6 iterations on the product would no longer
    // fit into a 32-bit int.
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * count * size);
    state.counters["page_size"] = containerSettings().pageSize;
    state.counters["synchronous"] = containerSettings().synchronous;
}

// The container against plain SQLite in alternated rounds. The benchmark's
// time is the container's; the counters give the medians of the rounds and
// plain SQLite's time over the container's (its relative speed).
void largeBlobsBesidePlain(benchmark::State &state)
{
    QTemporaryDir dir;
    int round = 0;
    QByteArray buffer(kChunk, '\0');
    BenchmarkSupport::AlternatedRounds rounds;
    for (auto _ : state) {
        std::string error;
        // Both paths carry the same round number, c0 and p0, then c1 and p1; the counter moves on
        // only after the second.
        const QString containerPath = dir.filePath(QStringLiteral("c%1").arg(round));
        const QString plainPath = dir.filePath(QStringLiteral("p%1").arg(round++));
        // The container goes first in round 0, plain SQLite in round 1, so with 4 iterations each
        // side starts twice. Both share one buffer, as they never run at the same time.
        const bool recorded = rounds.run(
            [&] { return writeThenReadOnce<SolumtintFile>(containerPath, kChunks, kChunk, false, buffer, error); },
            [&] { return writeThenReadOnce<PlainSqlite>(plainPath, kChunks, kChunk, false, buffer, error); });
        if (!recorded) {
            state.SkipWithError(error.c_str());
            return;
        }
        // Only the container's seconds are reported, which is why the benchmark is registered with
        // manual time; otherwise the peer's share would be counted too.
        state.SetIterationTime(rounds.lastSubject());
    }
    // For the 4 recorded rounds the median helper takes the third smallest time, not the mean of
    // the middle two.
    const double container = rounds.subjectMedian();
    const double plain = rounds.peerMedian();
    state.counters["container_ms"] = container * 1e3;
    state.counters["plain_ms"] = plain * 1e3;
    // Above 1 the container is faster. With 300 ms for plain SQLite and 400 ms for the container
    // it is 0.75.
    state.counters["speed_x_plain"] = container > 0 ? plain / container : 0;
    state.counters["page_size"] = containerSettings().pageSize;
}

template <typename Store>
void largeBlobs(benchmark::State &state)
{
    writeThenRead<Store>(state, kChunks, kChunk, false);
}

template <typename Store>
void smallFiles(benchmark::State &state)
{
    writeThenRead<Store>(state, kSmallCount, kSmall, true);
}

// Opening a 200 MB container read-only (the schema checks read every page).
template <typename Container>
void openLarge(benchmark::State &state)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("c")).toStdString();
    std::string error;
    {
        // The block closes the filled container before the loop opens the same file again. None of
        // this is timed.
        Container container(path);
        if (!container.create(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        for (int i = 0; i < kChunks; ++i)
            container.addFile(error, entryName(i), chunk().constData(), kChunk);
    }
    for (auto _ : state) {
        // A new object per iteration, destroyed at its end, so the figure includes closing as well
        // as opening.
        Container container(path);
        if (!container.open(error, true)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
}

} // namespace

BENCHMARK(largeBlobsBesidePlain)
    ->Name("EncryptedBesidePlainSQLite/write+read 200MB")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(4);
// The three stores run the same steps. Encrypted against no cipher shows what encryption costs,
// and no cipher against plain SQLite what the container code adds.
BENCHMARK_TEMPLATE(largeBlobs, SolumtintFile)
    ->Name("Encrypted/write+read 200MB")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_TEMPLATE(largeBlobs, PlainContainer)
    ->Name("ContainerNoCipher/write+read 200MB")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_TEMPLATE(largeBlobs, PlainSqlite)
    ->Name("PlainSQLite/write+read 200MB")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
// These run batched, so writing is one transaction and the figures mostly show inserts, path
// look-ups and small blob reads.
BENCHMARK_TEMPLATE(smallFiles, SolumtintFile)
    ->Name("Encrypted/2000 x 512 B")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_TEMPLATE(smallFiles, PlainContainer)
    ->Name("ContainerNoCipher/2000 x 512 B")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_TEMPLATE(smallFiles, PlainSqlite)
    ->Name("PlainSQLite/2000 x 512 B")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
// Only the two container kinds appear here: openLarge() calls open() with an error string and a
// flag, which PlainSqlite does not offer.
BENCHMARK_TEMPLATE(openLarge, SolumtintFile)
    ->Name("Encrypted/open 200MB")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_TEMPLATE(openLarge, PlainContainer)
    ->Name("ContainerNoCipher/open 200MB")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
