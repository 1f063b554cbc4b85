#pragma once

#include "gl/Bindable.h"
#include "gl/TextureToken.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSharedPointer>
#include <QString>

namespace Oberline {
namespace Zel {

class InstanceData;
class InstanceDataPlan;
class ShaderProgram;
class Texture;
class TextureManager;
class UniformBufferObject;

// The records of many instances of one plan, back to back in one byte array and
// mirrored in one GPU buffer. The GPU copy is refreshed as a whole at the next
// bind after a change; the plan's layout already is the GPU layout.
class InstanceDataCollection : public QObject, public Bindable
{
    Q_OBJECT
    Q_INTERFACES(Oberline::Zel::Bindable)

public:
    InstanceDataCollection(const QString &planName, const QList<InstanceData> &instanceDataDataList);
    InstanceDataCollection(InstanceDataPlan *plan, const void *data, quint64 numBytes);
    InstanceDataCollection(InstanceDataPlan *plan, quint64 numItems);
    ~InstanceDataCollection() override;

    void update(const QList<InstanceData> &instanceDataDataList);
    void update(const void *data, quint64 numBytes);

    bool bind(ShaderProgram *program, TextureManager *textureManager);
    bool unbind(ShaderProgram *program, TextureManager *textureManager);
    // With the current shader program.
    bool bind(TextureManager *textureManager);
    bool unbind(TextureManager *textureManager);
    // With the current shader program and the engine's texture manager.
    bool bind() override;
    bool unbind() override;

    // The tokens the records' texture members hold, gathered once per change.
    const QSet<TextureToken> &textureTokens();

    int size() const;
    void get(int index, const QString &dataName, void *data) const;
    void set(int index, const QString &dataName, const void *data, quint64 bytes);

    // Creates the GPU objects in the current context once, and uploads when dirty.
    QSharedPointer<UniformBufferObject> getUniformBufferObject();
    InstanceDataPlan *plan() const { return _plan; }

    quint64 memoryEstimateCPU() const;
    quint64 memoryEstimateGPU() const;

private:
    Q_DISABLE_COPY(InstanceDataCollection)

    void assign(const QList<InstanceData> &instanceDataDataList);
    void checkRecordCount(quint64 numBytes) const;
    // Where a record's member lies, or -1 when the call reaches outside the records.
    qint64 memberOffset(int index, const QString &dataName, quint64 bytes) const;
    void bindBufferTexture(ShaderProgram *program, Texture *texture, const QString &sampler, unsigned format);

    bool _dirty = true;
    InstanceDataPlan *_plan = nullptr;
    QByteArray _dataArray;
    QSet<TextureToken> _textureTokens;
    bool _textureTokensStale = false;
    QSet<TextureToken> _boundTextureTokens;
    QSharedPointer<UniformBufferObject> _uniformBufferObject;
    QSharedPointer<Texture> _intTextureBuffer;
    QSharedPointer<Texture> _floatTextureBuffer;
};

} // namespace Zel
} // namespace Oberline
