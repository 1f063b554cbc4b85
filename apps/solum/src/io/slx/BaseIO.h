#pragma once

#include <QtGlobal>

#include <string>

struct sqlite3;

namespace Hueloom {
namespace Solum {

class BaseIOPrivateImpl;

// One container file: a 64-byte header in front of an SQLite database,
// encrypted for every class but the texture cache. Failures are false with a
// plain UTF-8 message in the error text; nothing throws.
class BaseIO
{
public:
    virtual ~BaseIO();

    BaseIO(const BaseIO &) = delete;
    BaseIO &operator=(const BaseIO &) = delete;

    bool create(std::string &error);
    bool open(std::string &error, bool readOnly);
    bool upgrade(std::string &error, const std::string &targetPath);
    void close();

    bool isOpen() const;
    bool isReadOnly() const;
    quint32 magic() const;
    std::string path() const;
    sqlite3 *database() const;
    // The header's version; read from the file while closed, all bits set
    // when the file cannot be read.
    quint32 version() const;

    // One transaction around several writes: either all of them reach the
    // file or, after a failure or a kill, none does.
    bool beginTransaction(std::string &error);
    bool commitTransaction(std::string &error);
    void rollbackTransaction();
    // Why the latest call on the database failed, in the system's words
    // where it knows them ("No space left on device"); empty after a success.
    std::string lastFailure() const;

    // Copies this container's database into the new container target.
    bool convertTo(std::string &error, BaseIO &target);

protected:
    explicit BaseIO(BaseIOPrivateImpl *impl);

    BaseIOPrivateImpl *const m_impl;
};

} // namespace Solum
} // namespace Hueloom
