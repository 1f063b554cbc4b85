/*
 * Opens a file read-only and hands out mapped views of byte ranges. The size is read once, on
 * opening, and stays 0 when the file is missing or cannot be opened, so get then returns null for
 * any range.
 */
#include "core/MemoryMappedFile.h"

#include <QFile>

#include <limits>

namespace Oberline {
namespace Zel {

struct MemoryMappedFile::Private
{
    QFile file;
    qint64 size = 0;
};

MemoryMappedFile::MemoryMappedFile(const QString &path)
    : d(new Private)
{
    d->file.setFileName(path);
    if (d->file.exists() && d->file.open(QIODevice::ReadOnly))
        d->size = d->file.size();
}

MemoryMappedFile::~MemoryMappedFile()
{
    // Destroying the QFile also unmaps whatever was not released, so pointers from get end here.
    delete d;
}

quint64 MemoryMappedFile::size() const
{
    return quint64(d->size);
}

uchar *MemoryMappedFile::get(quint64 offset, quint64 length)
{
    const quint64 total = size();
    // Subtracting avoids overflow in offset + length: with 100 bytes, offset 90 and length 20, 20
    // > 10 gives null.
    if (offset >= total || length > total - offset)
        return nullptr;
    // Both fit in qint64 here because they lie within a file size.
    return d->file.map(qint64(offset), qint64(length), QFileDevice::NoOptions);
}

void MemoryMappedFile::release(uchar *pointer)
{
    if (pointer)
        d->file.unmap(pointer);
}

} // namespace Zel
} // namespace Oberline
