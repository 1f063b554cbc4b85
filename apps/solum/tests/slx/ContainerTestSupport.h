#pragma once

#include "io/slx/ShiftedFileLayer.h"
#include "io/slx/SqlCipher.h"

#include "base/SettingsNames.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <openssl/evp.h>

#include <string>

namespace ContainerTest {

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// Overwrites bytes of a file in place.
inline void patch(const QString &path, int offset, const QByteArray &bytes)
{
    QByteArray all = readAll(path);
    all.replace(offset, bytes.size(), bytes);
    writeAll(path, all);
}

inline QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (24 - 8 * i)) & 0xff);
    return bytes;
}

// The container key, derived here from the header independently of the
// library: PBKDF2-HMAC-SHA1 over the key salt, the built-in text (and the
// magic) as salt, 8 rounds, 32 bytes.
inline QByteArray expectedKey(const QByteArray &file, bool withMagic)
{
    QByteArray salt(Hueloom::SettingsNamesIO::kContainerKeyConstantDefault);
    if (withMagic)
        salt += file.left(4);
    QByteArray key(32, '\0');
    PKCS5_PBKDF2_HMAC_SHA1(file.constData() + 16, 32, reinterpret_cast<const unsigned char *>(salt.constData()),
                           salt.size(), 8, 32, reinterpret_cast<unsigned char *>(key.data()));
    return key;
}

// Opens a container's database directly, through the shifted layer, with the
// given key (none for a plain one). Null when the first page does not read.
inline sqlite3 *openDirect(const QString &path, const QByteArray &key, int flags = SQLITE_OPEN_READONLY)
{
    sqlite3 *db = nullptr;
    const QByteArray name = path.toUtf8();
    if (sqlite3_open_v2(name.constData(), &db, flags, Hueloom::Solum::shiftedFileLayerName()) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    if (!key.isEmpty())
        sqlite3_key(db, key.constData(), key.size());
    if (sqlite3_exec(db, "SELECT COUNT(*) FROM sqlite_master;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// Runs statements on a 3D project container's database behind the
// container's back (its key has no magic in it); false when one fails.
inline bool editProjectDatabase(const QString &path, const char *sql)
{
    sqlite3 *db = openDirect(path, expectedKey(readAll(path), false), SQLITE_OPEN_READWRITE);
    if (!db)
        return false;
    const bool done = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
}

} // namespace ContainerTest
