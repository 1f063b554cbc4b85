#pragma once

// What the parts of the bound type share: PyQType.cpp (the type, its
// wrappers and registries), PyQTypeAttributes.cpp (reading and writing
// attributes), PyQTypeCall.cpp (the call path) and PyQTypeHelp.cpp (help and
// Python's names of types).
#include "python/base/PyQType.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>

#include <cstring>

namespace Hueloom {
namespace Python {
namespace BoundType {

// The bound types by class, the registered classes by name and the hooks
// run after a script wrote a property.
QMap<const QMetaObject *, PyQType *> &typeRegistry();
QMap<QByteArray, const QMetaObject *> &metaObjectRegistry();
QList<PropertyWrittenHook> &propertyWrittenHooks();

const char *pythonTypeName(PyObject *object);
// A model object's own lock, taken only when it is free or already this
// thread's (see PyQType.cpp).
bool tryOwnLock(QObject *object);
void releaseOwnLock(QObject *object);
// The hash a str keeps once it was hashed.
Py_hash_t nameHash(PyObject *nameObject);
// A Qt type name in Python's words.
QByteArray pythonTypeOf(QByteArray type);

// Look-ups by class and name are made once per class, name and argument
// count: scanning the meta-object on every access cost most of a call from a
// script. Only what was found is kept, so the tables grow with the names of
// declared properties and methods alone. Filled and read with the interpreter
// lock held, which every caller of the access functions holds.
struct MemberKey
{
    const QMetaObject *meta;
    // For a look-up the caller's text; in the tables a copy of their own.
    const char *name;
    int count;
};

inline bool operator==(const MemberKey &a, const MemberKey &b)
{
    return a.meta == b.meta && a.count == b.count && std::strcmp(a.name, b.name) == 0;
}

inline uint qHash(const MemberKey &key, uint seed)
{
    return qHashBits(key.name, std::strlen(key.name), seed) ^ ::qHash(key.meta, seed) ^ uint(key.count);
}

// A key for looking up that borrows the name, made without allocating.
inline MemberKey borrowedKey(const QMetaObject *meta, const char *name, int count)
{
    return MemberKey{meta, name, count};
}

// A key for keeping: the tables are never emptied, nor are their names.
inline MemberKey ownedKey(const QMetaObject *meta, const char *name, int count)
{
    return MemberKey{meta, qstrdup(name), count};
}

// One slot of a small cache that finds again what a look-up by class, name
// and argument count reached last, by the name's hash; a miss is kept as
// well as a find. The slot keeps its str, so the same str object is known
// without comparing its text. Read and refilled with the interpreter lock
// held.
template <typename Info>
struct NameSite
{
    const QMetaObject *meta = nullptr;
    PyObject *nameObject = nullptr;
    Py_hash_t hash = 0;
    int count = -1;
    char *name = nullptr;
    Info info{};

    bool holds(const QMetaObject *wantedMeta, PyObject *wantedObject, Py_hash_t wantedHash, const char *wantedName,
               int wantedCount) const
    {
        return meta == wantedMeta && count == wantedCount
               && (nameObject == wantedObject || (hash == wantedHash && std::strcmp(name, wantedName) == 0));
    }

    void refill(const QMetaObject *newMeta, PyObject *newObject, Py_hash_t newHash, const char *newName, int newCount,
                const Info &newInfo)
    {
        delete[] name;
        name = qstrdup(newName);
        Py_INCREF(newObject);
        Py_XSETREF(nameObject, newObject);
        meta = newMeta;
        hash = newHash;
        count = newCount;
        info = newInfo;
    }
};

// The slot of a table of 256 for a class, a name's hash and a count.
inline size_t nameSiteSlot(const QMetaObject *meta, Py_hash_t hash, int count)
{
    return (size_t(hash) ^ (quintptr(meta) >> 4) ^ size_t(count)) & 255;
}

} // namespace BoundType
} // namespace Python
} // namespace Hueloom
