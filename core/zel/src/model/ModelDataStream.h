#pragma once

#include <QtGlobal>

namespace Oberline {
namespace Zel {

// A typed, growable array of scalar elements, addressed in elements. Streams
// hold raw bytes only; nothing converts between element types.
class ModelDataStream
{
public:
    ModelDataStream() = default;
    ModelDataStream(const ModelDataStream &) = default;
    ModelDataStream &operator=(const ModelDataStream &) = default;
    virtual ~ModelDataStream();

    // Bytes of one element of a GL data type; 0 for a type without a size.
    static quint64 typeSize(unsigned type);

    virtual unsigned type() const = 0;
    virtual void setType(unsigned type) = 0;
    virtual bool isEmpty() const;
    virtual quint64 size() const = 0;
    virtual void resize(quint64 count) = 0;
    virtual quint64 byteCount() const;
    // No bounds are checked: the caller keeps first + count within size().
    virtual void *data(quint64 first) = 0;
    virtual void setData(quint64 first, quint64 count, const void *source) = 0;
    virtual void append(quint64 count, const void *source);
};

// Makes the streams a model builder works with, so a caller can give the
// builder storage of its own.
class ModelDataStreamAllocator
{
public:
    ModelDataStreamAllocator() = default;
    ModelDataStreamAllocator(const ModelDataStreamAllocator &) = default;
    ModelDataStreamAllocator &operator=(const ModelDataStreamAllocator &) = default;
    virtual ~ModelDataStreamAllocator();

    // The caller owns the new stream.
    virtual ModelDataStream *alloc(unsigned type, quint64 count) = 0;
};

} // namespace Zel
} // namespace Oberline
