/*
 * Wraps a ModelBuilder and hands out copies of its internal containers, looked up by attribute
 * name, group name or feature key. build() and prepare() run the builder's own steps, and the
 * other methods just read, so what those steps produce is visible only after they have run. The
 * builder must outlive the inspector, which keeps a reference to it.
 */
#pragma once

// Read access to a model builder's streams for tests, fuzz targets and
// benchmarks: what the builder prepares for upload, without GL.
#include "model/ModelBuilder.h"

#include <QStringList>

#include <vector>

namespace Oberline {
namespace Zel {

class ModelBuilderInspector
{
public:
    explicit ModelBuilderInspector(ModelBuilder &builder)
        : _b(builder)
    {
    }

    void build(bool indexTuples) { _b.buildGPUFriendlyStreams(indexTuples); }
    bool prepare(const QString &positionAttribute) { return _b.prepareUpload(positionAttribute); }

    template <typename T = float>
    std::vector<T> values(const QString &attribute) const
    {
        // value() gives a default attribute for an unknown name and inserts nothing, so an empty
        // result does not tell a missing attribute from one without values.
        return copy<T>(_b._vertexAttributes.value(attribute).values);
    }
    std::vector<quint32> indices(const QString &attribute) const
    {
        return copy<quint32>(_b._vertexAttributes.value(attribute).indices);
    }
    template <typename T = float>
    std::vector<T> gpuValues(const QString &attribute) const
    {
        return copy<T>(_b._vertexAttributes.value(attribute).gpuValues);
    }
    std::vector<quint32> gpuIndices(const QString &attribute) const
    {
        return copy<quint32>(_b._vertexAttributes.value(attribute).gpuIndices);
    }
    bool hasGpuStreams(const QString &attribute) const
    {
        const ModelBuilder::VertexAttribute a = _b._vertexAttributes.value(attribute);
        // Looks at the pointers alone: streams that exist but are empty count as present.
        return a.gpuValues && a.gpuIndices;
    }
    std::vector<quint32> faceCounts() const { return copy<quint32>(_b._verticesPerFace); }
    std::vector<quint32> groupFaces(const QString &group) const
    {
        return copy<quint32>(_b._materialGroups.value(group).faces);
    }
    InstanceData groupMaterial(const QString &group) const { return _b._materialGroups.value(group).material; }
    QStringList groups() const { return _b._materialGroups.keys(); }
    std::vector<quint32> drawIndices() const { return copy<quint32>(_b._drawIndices); }
    QVector<DrawElementsIndirectCommand> commands(quint64 key) const { return _b._drawCommands.value(key); }
    QVector<QString> commandGroups(quint64 key) const { return _b._drawGroupNames.value(key); }
    QList<quint64> featureKeys() const { return _b._drawCommands.keys(); }
    QString normalsAttribute() const { return _b._normalsAttributeName; }

private:
    // Reads the bytes as T without converting them, so T has to be the element type the stream was
    // filled with. The division drops an incomplete last element: 14 bytes read as float give 3
    // values.
    template <typename T>
    static std::vector<T> copy(const QSharedPointer<ModelDataStream> &stream)
    {
        if (!stream || stream->isEmpty())
            return {};
        const T *data = static_cast<const T *>(stream->data(0));
        return std::vector<T>(data, data + stream->byteCount() / sizeof(T));
    }

    ModelBuilder &_b;
};

} // namespace Zel
} // namespace Oberline
