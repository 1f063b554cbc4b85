#pragma once

#include "gl/Bindable.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>

namespace Oberline {
namespace Zel {

class BufferObject;
class OpenGLDeviceContext;
class ShaderProgram;

// Connects a buffer holding one named uniform block to the programs declaring
// it. Binding points are handed out per GL context and per GL buffer name, so
// every wrapper over one buffer shares a point; nested binds are counted and the
// point is released by the last unbind. Made through OpenGLDeviceContext.
class UniformBufferObject : public QObject, public Bindable
{
    Q_OBJECT
    Q_INTERFACES(Oberline::Zel::Bindable)

public:
    ~UniformBufferObject() override;

    // For the current shader program.
    bool bind() override;
    bool unbind() override;
    bool bind(ShaderProgram *program);
    bool unbind(ShaderProgram *program);

    QSharedPointer<BufferObject> bufferObject() const { return _bufferObject; }
    QString uniformBlockName() const { return _uniformBlockName; }
    int uniformBlockBinding() const;

    // Between the two, new binding points are recorded and then bound in one call.
    static void bindBatchStart();
    static void bindBatchFlush();

    unsigned long long memoryEstimateCPU() const;
    unsigned long long memoryEstimateGPU() const;

    static int NumAlive();

private:
    friend class OpenGLDeviceContext;
    UniformBufferObject(const QString &name, QSharedPointer<BufferObject> bufferObject, QObject *parent = nullptr);

    static int maxUniformBlockBindings();

    QSharedPointer<BufferObject> _bufferObject;
    QString _uniformBlockName;
};

} // namespace Zel
} // namespace Oberline
