#pragma once

#include "gl/Bindable.h"

#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVector>

namespace Oberline {
namespace Zel {

class BufferObject;
class OpenGLDeviceContext;
class ShaderProgram;

// One GL vertex array object whose attributes are matched to programs by name:
// every input a program declares is pointed at the buffer registered under that
// name, or reads a constant zero when there is none. Made through
// OpenGLDeviceContext; the GL name is created by the first bind.
class VertexArrayObject : public QObject, public Bindable
{
public:
    ~VertexArrayObject() override;

    bool bind() override;
    bool unbind() override;
    // flag: true exactly when the GL binding changed.
    bool rebind(VertexArrayObject *vertexArrayObjectBound, bool &flag);
    bool isBound() const;
    unsigned getVAO() const { return _vao; }

    static bool isTypeSupported(unsigned type);

    void registerBO(const QString &name, QSharedPointer<BufferObject> bufferObj, int valuesPerVertex, unsigned type);
    void registerBO(const QString &name, QSharedPointer<BufferObject> bufferObj, int valuesPerVertex, unsigned type,
                    bool normalized, unsigned stride, unsigned offset);

    bool upload(const QString &name, QSharedPointer<BufferObject> bufferObj, int valuesPerVertex, unsigned type);
    bool upload(const QString &name, QSharedPointer<BufferObject> bufferObj, const float *data, int valueCount,
                int valuesPerVertex, unsigned usage);
    bool upload(const QString &name, QSharedPointer<BufferObject> bufferObj, const QVector<float> &data,
                int valuesPerVertex, unsigned usage);
    // The offset counts floats.
    bool subUpload(const QString &name, const float *data, int valueCount, int valuesPerVertex, int offset);
    bool subUpload(const QString &name, const QVector<float> &data, int valuesPerVertex, int offset);

    QSharedPointer<BufferObject> bo(const QString &name) const;
    void *mapBO(const QString &name);
    void unmapBO(const QString &name);

    bool enableShaderProgramArrays(const ShaderProgram *program);

    unsigned long long memoryEstimateCPU() const;
    unsigned long long memoryEstimateGPU() const;

    static int NumAlive();

private:
    friend class OpenGLDeviceContext;
    explicit VertexArrayObject(QObject *parent = nullptr);

    struct AttributeData
    {
        int _valuesPerVertex = 0;
        unsigned _type = 0;
        bool _normalized = false;
        unsigned _stride = 0;
        unsigned _offset = 0;
        QSharedPointer<BufferObject> _bufferObject;
    };

    bool create();
    bool destroy();
    void dirtyAttributeName(const QString &name);
    bool enableArray(const QString &name, int attributeIndex);

    unsigned _vao = 0;
    bool _vaoBound = false;
    QMap<QString, AttributeData> _attributesData;
    QVector<QString> _locations;
};

} // namespace Zel
} // namespace Oberline
