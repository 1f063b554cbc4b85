/*
 * Registers a SQLite file layer that hands its calls to the default layer, but moves reads, writes
 * and truncations past the container header and takes the header off the reported size.
 * shiftedFileLayerName() registers it once; from then on SQLite calls layerOpen for each file, and
 * the file functions find the default layer's record through realOf. Journals opened through the
 * layer are moved in the same way. The layer and method tables are globals because SQLite keeps
 * pointers to them.
 */
#include "io/slx/ShiftedFileLayer.h"
#include "io/slx/SqlCipher.h"

#include <cstring>
#include <mutex>

namespace Hueloom {
namespace Solum {

namespace {

// SQLite keeps this pointer as the layer's name, so the text has to live as long as the process.
const char *const kLayerName = "hueloom-shift64";

// Null until registerLayer() has run; the functions below use it without a test.
sqlite3_vfs *g_base = nullptr;
sqlite3_vfs g_layer;
sqlite3_io_methods g_methods;

// Our file record; the default layer's own record follows it in the same block.
struct ShiftedFile
{
    // Has to stay the first member: SQLite knows only this part, and the casts between the two
    // types rely on both starting at the same address.
    sqlite3_file base;
    // Points into the same block, so it is never freed by itself.
    sqlite3_file *real;
};

sqlite3_file *realOf(sqlite3_file *file)
{
    return reinterpret_cast<ShiftedFile *>(file)->real;
}

int fileClose(sqlite3_file *file)
{
    sqlite3_file *real = realOf(file);
    // Null methods mean that the default layer has nothing open to close.
    const int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    file->pMethods = nullptr;
    return rc;
}

int fileRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    sqlite3_file *real = realOf(file);
    // A read at offset 4096 takes place at byte 4160 of the real file. The result code comes back
    // unchanged, so SQLite still sees a short read as such.
    return real->pMethods->xRead(real, buffer, amount, offset + kContainerHeaderSize);
}

int fileWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xWrite(real, buffer, amount, offset + kContainerHeaderSize);
}

int fileTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    sqlite3_file *real = realOf(file);
    // Truncating to 0 leaves a file of 64 bytes, so the header survives.
    return real->pMethods->xTruncate(real, size + kContainerHeaderSize);
}

int fileSync(sqlite3_file *file, int flags)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xSync(real, flags);
}

// The library sees the database behind the header; a file of the header
// alone (or less) is an empty database.
int fileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    sqlite3_file *real = realOf(file);
    const int rc = real->pMethods->xFileSize(real, size);
    // A real size of 4160 is reported as 4096; 64 and 10 both give 0, never a negative size.
    if (rc == SQLITE_OK)
        *size = *size > kContainerHeaderSize ? *size - kContainerHeaderSize : 0;
    return rc;
}

int fileLock(sqlite3_file *file, int level)
{
    sqlite3_file *real = realOf(file);
    // Locks need no shift: the default layer picks the bytes it locks by itself, and SQLite passes
    // only a level.
    return real->pMethods->xLock(real, level);
}

int fileUnlock(sqlite3_file *file, int level)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xUnlock(real, level);
}

int fileCheckReservedLock(sqlite3_file *file, int *out)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xCheckReservedLock(real, out);
}

int fileControl(sqlite3_file *file, int op, void *arg)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xFileControl(real, op, arg);
}

int fileSectorSize(sqlite3_file *file)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xSectorSize(real);
}

int fileDeviceCharacteristics(sqlite3_file *file)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xDeviceCharacteristics(real);
}

// SQLite provides a block of szOsFile bytes, which holds our record and then the default layer's.
// If the default open fails but has set its methods, ours are set too, so SQLite calls fileClose
// and the inner record is closed.
int layerOpen(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *shifted = reinterpret_cast<ShiftedFile *>(file);
    shifted->real = reinterpret_cast<sqlite3_file *>(shifted + 1);
    // Zeroed first, so that null methods after the call reliably mean that nothing was opened.
    std::memset(shifted->real, 0, size_t(g_base->szOsFile));
    const int rc = g_base->xOpen(g_base, name, shifted->real, flags, outFlags);
    // Version 1 of the methods: no shared memory and no memory mapping, both
    // of which would bypass the moved offsets.
    file->pMethods = shifted->real->pMethods ? &g_methods : nullptr;
    return rc;
}

// From here on the calls concern names, libraries, time or randomness. They carry no file offset
// and pass through unchanged, with the default layer's own record as first argument instead of
// ours.
int layerDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    return g_base->xDelete(g_base, name, syncDir);
}
int layerAccess(sqlite3_vfs *, const char *name, int flags, int *out)
{
    return g_base->xAccess(g_base, name, flags, out);
}
int layerFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return g_base->xFullPathname(g_base, name, size, out);
}
void *layerDlOpen(sqlite3_vfs *, const char *name)
{
    return g_base->xDlOpen(g_base, name);
}
void layerDlError(sqlite3_vfs *, int size, char *out)
{
    g_base->xDlError(g_base, size, out);
}
void (*layerDlSym(sqlite3_vfs *, void *handle, const char *symbol))(void)
{
    return g_base->xDlSym(g_base, handle, symbol);
}
void layerDlClose(sqlite3_vfs *, void *handle)
{
    g_base->xDlClose(g_base, handle);
}
int layerRandomness(sqlite3_vfs *, int size, char *out)
{
    return g_base->xRandomness(g_base, size, out);
}
int layerSleep(sqlite3_vfs *, int micro)
{
    return g_base->xSleep(g_base, micro);
}
int layerCurrentTime(sqlite3_vfs *, double *out)
{
    return g_base->xCurrentTime(g_base, out);
}
int layerGetLastError(sqlite3_vfs *, int size, char *out)
{
    // A layer may leave this entry empty; 0 then stands for no error to report.
    return g_base->xGetLastError ? g_base->xGetLastError(g_base, size, out) : 0;
}
int layerCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *out)
{
    return g_base->xCurrentTimeInt64(g_base, out);
}

void registerLayer()
{
    // A null name asks for the current default layer. It is looked up once, so a default set later
    // has no effect here.
    g_base = sqlite3_vfs_find(nullptr);
    std::memset(&g_methods, 0, sizeof g_methods);
    // Without shared memory SQLite can use write-ahead logging on these files only in exclusive
    // locking mode.
    g_methods.iVersion = 1;
    g_methods.xClose = fileClose;
    g_methods.xRead = fileRead;
    g_methods.xWrite = fileWrite;
    g_methods.xTruncate = fileTruncate;
    g_methods.xSync = fileSync;
    g_methods.xFileSize = fileSize;
    g_methods.xLock = fileLock;
    g_methods.xUnlock = fileUnlock;
    g_methods.xCheckReservedLock = fileCheckReservedLock;
    g_methods.xFileControl = fileControl;
    g_methods.xSectorSize = fileSectorSize;
    g_methods.xDeviceCharacteristics = fileDeviceCharacteristics;

    std::memset(&g_layer, 0, sizeof g_layer);
    // Version 2 is the first with xCurrentTimeInt64; version 3 would announce system call entries,
    // which stay null here.
    g_layer.iVersion = 2;
    // Room for both records: with 16 bytes of ours and, say, 120 of the default layer's, SQLite
    // allocates 136.
    g_layer.szOsFile = int(sizeof(ShiftedFile)) + g_base->szOsFile;
    g_layer.mxPathname = g_base->mxPathname;
    g_layer.zName = kLayerName;
    g_layer.xOpen = layerOpen;
    g_layer.xDelete = layerDelete;
    g_layer.xAccess = layerAccess;
    g_layer.xFullPathname = layerFullPathname;
    g_layer.xDlOpen = layerDlOpen;
    g_layer.xDlError = layerDlError;
    g_layer.xDlSym = layerDlSym;
    g_layer.xDlClose = layerDlClose;
    g_layer.xRandomness = layerRandomness;
    g_layer.xSleep = layerSleep;
    g_layer.xCurrentTime = layerCurrentTime;
    g_layer.xGetLastError = layerGetLastError;
    g_layer.xCurrentTimeInt64 = layerCurrentTimeInt64;
    // The 0 keeps the default layer as default; this one is used only where it is asked for by
    // name.
    sqlite3_vfs_register(&g_layer, 0);
}

} // namespace

const char *shiftedFileLayerName()
{
    // Callers arriving during the registration wait for it, so the name is never returned before
    // SQLite knows the layer.
    static std::once_flag once;
    std::call_once(once, registerLayer);
    return kLayerName;
}

} // namespace Solum
} // namespace Hueloom
