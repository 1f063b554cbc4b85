#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <string>

struct sqlite3;

namespace Hueloom {
namespace Solum {

// The 64-byte header as held in memory: raw bytes where the file holds raw
// bytes, host-order values where it holds big-endian ones.
struct ContainerHeader
{
    char magic[4];
    quint32 filler4;
    quint32 version;
    char filler12[4];
    char keySalt[32];
    char filler48[16];
};

class BaseIOPrivateImpl
{
public:
    explicit BaseIOPrivateImpl(const std::string &path);
    virtual ~BaseIOPrivateImpl();

    virtual bool create(std::string &error);
    virtual bool open(std::string &error, bool readOnly);
    virtual bool upgrade(std::string &error, const std::string &targetPath);
    virtual void close();
    virtual std::string cipherName() const;
    virtual quint32 magic() const = 0;
    virtual quint32 currentVersion() const;
    virtual bool isReadOnly() const;
    virtual bool canReadVersion(quint32 version) const;
    // Whether the class's magic enters the key derivation.
    virtual bool magicInKey() const;

    // The base create: header and an empty database, no tables.
    bool createEmpty(std::string &error);
    // The 32 bytes handed to the cipher; empty for an unencrypted class.
    QByteArray containerKey() const;
    bool isEncrypted() const { return !cipherName().empty(); }

    static quint32 magicFromLetters(const char *letters);

    ContainerHeader header;
    std::string path;
    sqlite3 *db = nullptr;
    // Why the database last failed, kept when a failed create or open closes
    // it, so that the caller can still tell a full disk from other faults.
    std::string closedFailure;

    // The failure of the latest call on db in the system's words where it
    // knows them; empty when it succeeded.
    static std::string failureText(sqlite3 *db);

protected:
    // Opens the database behind the header through the shifted file layer.
    bool openDatabase(int flags);
    // Whether the opened database's schema is one this class can use safely;
    // locked is set when another connection's lock kept it from looking.
    virtual bool checkSchema(bool readOnly, bool &locked);
    bool setUpCipher(std::string &error);
};

// The header fields in front of the key salt, as read by open and upgrade.
enum class HeaderStart
{
    Read,
    CannotOpen,
    WrongMagic,
    Short
};
// With expectedMagic null any magic is read.
HeaderStart readHeaderStart(const std::string &path, const quint32 *expectedMagic, ContainerHeader &header);

} // namespace Solum
} // namespace Hueloom
