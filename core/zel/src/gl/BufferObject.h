#pragma once

#include "gl/Bindable.h"

#include <QObject>
#include <QVector>

namespace Oberline {
namespace Zel {

// One GL buffer object with strict bookkeeping of where it is bound. Failed
// preconditions are reported and make the operation return its failure value.
class BufferObject : public QObject, public Bindable
{
    Q_OBJECT
    Q_INTERFACES(Oberline::Zel::Bindable)

public:
    // Managed: generates a GL name and deletes it on destruction.
    explicit BufferObject(QObject *parent = nullptr);
    // Wraps an existing GL name, never deleted here.
    BufferObject(unsigned bo, QObject *parent);
    ~BufferObject() override;

    unsigned getBO() const { return _bo; }
    void setTarget(unsigned target);
    void setIndexedTarget(unsigned target, unsigned index, long long offset, long long size);
    unsigned target() const { return _target; }

    bool bind() override;
    bool unbind() override;
    // Takes the binding over from another buffer bound to the same target.
    bool rebind(BufferObject *bufferObjectBound, bool force = false);

    bool isBindNeededForUpload() const;

    bool upload(const float *values, int valueCount, unsigned usage);
    bool upload(const QVector<float> &values, unsigned usage);
    bool uploadGLuintData(const unsigned *values, int valueCount, unsigned usage);
    bool uploadGLushortData(const unsigned short *values, int valueCount, unsigned usage);
    bool uploadArbitraryData(const void *data, int valueCount, unsigned usage, unsigned long long valueSize);
    // Offset and count are in floats.
    bool subUpload(const float *values, int valueCount, int offset);
    bool subUpload(const QVector<float> &values, int offset);

    void *map(unsigned access);
    void unmap();

    int valueCount() const { return _valueCount; }
    unsigned long long valueSize() const { return _valueSize; }
    unsigned long long memoryEstimateCPU() const;
    unsigned long long memoryEstimateGPU() const;

    static int NumAlive();
    static int NumAliveManaged();

private:
    bool create();
    bool destroy();
    bool uploadBytes(const void *data, int valueCount, unsigned usage, unsigned long long valueSize);
    static void initializeIndexedBufferObjecttargets();

    unsigned _bo = 0;
    unsigned _boBountTarget = 0;
    unsigned _target = 0;
    bool _useBindBufferRange = false;
    unsigned _index = 0;
    long long _offset = 0;
    long long _size = 0;
    int _valueCount = 0;
    unsigned long long _valueSize = 0;
    bool _managed = false;
};

} // namespace Zel
} // namespace Oberline
