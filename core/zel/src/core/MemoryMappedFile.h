#pragma once

#include "core/Memory.h"

#include <QString>

namespace Oberline {
namespace Zel {

// Serves a file through memory mapping; every get makes its own mapping, given back with release.
class MemoryMappedFile : public Memory
{
public:
    explicit MemoryMappedFile(const QString &path);
    MemoryMappedFile(const MemoryMappedFile &) = delete;
    MemoryMappedFile &operator=(const MemoryMappedFile &) = delete;
    ~MemoryMappedFile() override;

    quint64 size() const override;
    uchar *get(quint64 offset, quint64 length) override;
    void release(uchar *pointer) override;

private:
    struct Private;
    Private *d;
};

} // namespace Zel
} // namespace Oberline
