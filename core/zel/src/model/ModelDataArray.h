#pragma once

#include "model/ModelDataStream.h"

#include <QByteArray>

namespace Oberline {
namespace Zel {

// A model data stream over an implicitly shared byte array: copies share the
// bytes until one of them writes.
class ModelDataArray : public ModelDataStream
{
public:
    explicit ModelDataArray(unsigned type = 0x1406 /* GL_FLOAT */, quint64 count = 0);
    ModelDataArray(const ModelDataArray &other);
    ModelDataArray &operator=(const ModelDataArray &other);
    ~ModelDataArray() override;

    unsigned type() const override { return _type; }
    // Keeps the element count; the bytes stay as they are from the start.
    void setType(unsigned type) override;
    bool isEmpty() const override { return _data.isEmpty(); }
    // An element type without a size holds no elements.
    quint64 size() const override;
    // Requests beyond the byte array's 2 GB limit leave the array unchanged.
    void resize(quint64 count) override;
    quint64 byteCount() const override { return quint64(_data.size()); }
    void *data(quint64 first) override;
    void setData(quint64 first, quint64 count, const void *source) override;
    void append(quint64 count, const void *source) override;

private:
    unsigned _type;
    QByteArray _data;
};

class ModelDataArrayAllocator : public ModelDataStreamAllocator
{
public:
    ModelDataArrayAllocator() = default;
    ModelDataArrayAllocator(const ModelDataArrayAllocator &) = default;
    ModelDataArrayAllocator &operator=(const ModelDataArrayAllocator &) = default;
    ~ModelDataArrayAllocator() override;

    ModelDataStream *alloc(unsigned type, quint64 count) override;
};

} // namespace Zel
} // namespace Oberline
