#pragma once

#include "core/Memory.h"

namespace Oberline {
namespace Zel {

// Serves a buffer in memory; owns it (it must come from new[]).
class RawMemory : public Memory
{
public:
    RawMemory(uchar *data, quint64 size);
    RawMemory(const RawMemory &) = delete;
    RawMemory &operator=(const RawMemory &) = delete;
    ~RawMemory() override;

    quint64 size() const override;
    uchar *get(quint64 offset, quint64 length) override;
    void release(uchar *pointer) override;

private:
    uchar *_data;
    quint64 _size;
};

} // namespace Zel
} // namespace Oberline
