#pragma once

#include "gl/DrawBuffers.h"
#include "gl/InstanceData.h"
#include "model/ModelDataStream.h"

#include <QHash>
#include <QSharedPointer>
#include <QString>
#include <QVector>

namespace Oberline {
namespace Zel {

class GPUModel;

// Turns a polygon mesh described the way OBJ files describe it (per-attribute
// indices per face corner, faces grouped by material) into drawables of a GPU
// model: one shared index per corner, triangles per material group, one
// indirect multi-draw per feature key.
class ModelBuilder
{
public:
    static constexpr unsigned kIndexType = 0x1405; // GL_UNSIGNED_INT
    static constexpr unsigned kIndexStride = 4;

    struct MaterialGroup
    {
        InstanceData material;
        int id = 0;
        QSharedPointer<ModelDataStream> faces;
        quint64 flags = 0;
        QString objectName;
    };

    struct VertexAttribute
    {
        QSharedPointer<ModelDataStream> values;
        QSharedPointer<ModelDataStream> indices;
        QSharedPointer<ModelDataStream> gpuValues;
        QSharedPointer<ModelDataStream> gpuIndices;
        int components = 0;
    };

    // The corner of one index tuple; equal keys select the same value in every attribute.
    struct IndexTupleKey
    {
        const QVector<const quint32 *> *arrays = nullptr;
        quint32 corner = 0;
        quint32 hash = 0;
        bool operator==(const IndexTupleKey &other) const;
    };

    ModelBuilder();
    // A null allocator gives the builder a ModelDataArrayAllocator of its own.
    ModelBuilder(QSharedPointer<ModelDataStreamAllocator> allocator, quint64 featureMask);
    ~ModelBuilder();

    void clear();
    bool isValid() const;

    bool hasMaterialGroup(const QString &name) const;
    // A negative id becomes the number of groups that exist before the call.
    void createMaterialGroup(const QString &name, const InstanceData &material, int id, quint64 flags);
    int materialGroupId(const QString &name) const;
    quint64 materialGroupFlags(const QString &name) const;
    bool addFacesToMaterialGroup(const QString &name, quint64 count, const quint32 *faces, const QString &objectName);

    bool hasVertexAttribute(const QString &name) const;
    void createVertexAttribute(const QString &name, int components, unsigned int type, quint64 valueCount,
                               quint64 indexCount);
    void addValuesToVertexAttribute(const QString &name, quint64 count, const void *data, unsigned int type);
    void addIndicesToVertexAttribute(const QString &name, quint64 count, const quint32 *indices);
    void addVertexCountsToFaces(quint64 count, const quint32 *counts);
    // The normals are computed at upload.
    void generateNormals(const QString &name);
    void removeUnusedVertices();
    void removeDuplicateVertices();

    void upload(GPUModel *model, const InstanceData &instanceData, const QString &positionAttribute,
                const QString &materialIdMember, unsigned int usage, unsigned int primitiveType);

private:
    // Tests and fuzz targets look at the prepared streams through this.
    friend class ModelBuilderInspector;

    void buildGPUFriendlyStreams(bool indexTuples);
    void optimizeGPUStreams();
    // The GL-free half of the first upload: GPU streams, triangles, commands, normals.
    bool prepareUpload(const QString &positionAttribute);
    void prepareMaterialGroupForUpload(const QString &name, const MaterialGroup &group,
                                       const QSharedPointer<ModelDataStream> &positions,
                                       const QSharedPointer<ModelDataStream> &cornerVertices,
                                       const QVector<unsigned int> &faceStart);
    void generateNormalValues(const ModelDataStream &positions, ModelDataStream &normals, quint64 vertexCount) const;
    QSharedPointer<ModelDataStream> newStream(unsigned type, quint64 count) const;

    QSharedPointer<ModelDataStreamAllocator> _allocator;
    QHash<QString, MaterialGroup> _materialGroups;
    QSharedPointer<ModelDataStream> _verticesPerFace;
    QHash<QString, VertexAttribute> _vertexAttributes;
    QString _normalsAttributeName;
    QSharedPointer<ModelDataStream> _drawIndices;
    QHash<quint64, QVector<DrawElementsIndirectCommand>> _drawCommands;
    QHash<quint64, QVector<QString>> _drawGroupNames;
    quint64 _featureMask = 0;
};

// The library's material for faces outside any library material: an
// "OBJMaterial" record with Kd 0.7, Ks 1, Ns 10, d 1 and white textures.
InstanceData makeDefaultMaterial();

} // namespace Zel
} // namespace Oberline
