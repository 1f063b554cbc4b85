/*
 * Collects a polygon mesh as growing streams (values and per-corner indices for each attribute,
 * corner counts for the faces, face numbers for each material group) and turns it into indexed
 * triangle draws. Callers fill the streams first; upload() then runs prepareUpload(), which gives
 * each corner one vertex index for all attributes, triangulates the groups into a common index
 * list with an indirect command per group, and computes normals if requested. The GL half creates
 * the buffers and adds one drawable per feature key. Once the index list holds triangles, later
 * uploads reuse the prepared data until clear() empties it, so input belongs before the first
 * upload.
 */
#include "model/ModelBuilder.h"

#include "core/Assert.h"
#include "gl/BufferObject.h"
#include "gl/DrawBuffers.h"
#include "gl/GLFunctions.h"
#include "gl/GPUModel.h"
#include "gl/InstanceDataCollection.h"
#include "gl/InstanceDataPlan.h"
#include "gl/InstanceDataRegistry.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/TextureManager.h"
#include "gl/VertexArrayObject.h"
#include "model/ModelDataArray.h"
#include "model/Triangulation.h"

#include <QColor>
#include <QVector3D>

#include <cstring>
#include <vector>

namespace Oberline {
namespace Zel {

namespace {

// Streams carry their element type as a GL enum, so the same value selects the element size in
// typeSize() and is passed on as index or attribute type when the drawables are set up.
constexpr unsigned kGLUnsignedShort = 0x1403;
constexpr unsigned kGLUnsignedInt = 0x1405;
constexpr unsigned kGLFloat = 0x1406;
constexpr unsigned kGLElementArrayBuffer = 0x8893;
constexpr unsigned kGLArrayBuffer = 0x8892;

// The per-object transform of every model the builder makes.
const bool s_instanceInfoRegistered = [] {
    // The lambda runs during static initialization, so the plan gets registered without a builder
    // having been constructed.
    auto *plan = new InstanceDataPlan(QStringLiteral("InstanceInfo"));
    plan->addMember(InstanceDataPlan::eMat4, QStringLiteral("ModelMatrix"));
    plan->addMember(InstanceDataPlan::eMat4, QStringLiteral("ModelNormalMatrix"));
    InstanceDataRegistry::Instance().registerPlan(plan);
    return true;
}();

// Mixing in the shifted running hash makes the result depend on the order of the indices. The
// added constant keeps a leading index 0 from leaving the hash at 0: combineHash(0, 0) gives
// 0x9E3779B9.
quint32 combineHash(quint32 h, quint32 i)
{
    return h ^ (i + 0x9E3779B9u + (h << 6) + (h >> 2));
}

} // namespace

// Compares the two corners in every index array and stops at the first difference. Both keys must
// refer to the same list of arrays, because only this key's list is walked.
bool ModelBuilder::IndexTupleKey::operator==(const IndexTupleKey &other) const
{
    for (const quint32 *array : *arrays)
        if (array[corner] != array[other.corner])
            return false;
    return true;
}

// The hash was folded from the same indices that operator== compares, so equal keys hash equally.
// A key only points at the index arrays, so a table of keys must not outlive them.
uint qHash(const ModelBuilder::IndexTupleKey &key, uint seed)
{
    return key.hash ^ seed;
}

// With a feature mask of 0 each group's key becomes 0, so the groups end up together in a single
// drawable.
ModelBuilder::ModelBuilder()
    : ModelBuilder(QSharedPointer<ModelDataStreamAllocator>(), 0)
{
}

ModelBuilder::ModelBuilder(QSharedPointer<ModelDataStreamAllocator> allocator, quint64 featureMask)
    : _allocator(allocator ? allocator : QSharedPointer<ModelDataStreamAllocator>(new ModelDataArrayAllocator))
    , _featureMask(featureMask)
{
    // These two streams exist from construction on and are replaced, not reset, by clear(); the
    // other methods dereference them without a null check.
    _verticesPerFace = newStream(kGLUnsignedInt, 0);
    _drawIndices = newStream(kGLUnsignedInt, 0);
}

ModelBuilder::~ModelBuilder() = default;

// Takes ownership of the raw pointer the allocator returns. The count is in scalar elements, not
// in vertices or bytes.
QSharedPointer<ModelDataStream> ModelBuilder::newStream(unsigned type, quint64 count) const
{
    return QSharedPointer<ModelDataStream>(_allocator->alloc(type, count));
}

// The allocator and the feature mask survive. Emptying the draw indices is what makes the next
// prepareUpload() build everything again.
void ModelBuilder::clear()
{
    _materialGroups.clear();
    _vertexAttributes.clear();
    _drawCommands.clear();
    _drawGroupNames.clear();
    _normalsAttributeName = QString();
    _verticesPerFace = newStream(kGLUnsignedInt, 0);
    _drawIndices = newStream(kGLUnsignedInt, 0);
}

bool ModelBuilder::isValid() const
{
    if (_materialGroups.isEmpty() || _verticesPerFace->isEmpty() || _vertexAttributes.isEmpty())
        return false;
    for (const VertexAttribute &attribute : _vertexAttributes) {
        // The attribute that prepareUpload() adds for generated normals has GPU streams but no
        // source values. Without this exception a second upload of the same builder would be
        // refused.
        if (!attribute.values)
            continue;
        if (attribute.values->isEmpty() || !attribute.indices || attribute.indices->isEmpty())
            return false;
    }
    return true;
}

bool ModelBuilder::hasMaterialGroup(const QString &name) const
{
    return _materialGroups.contains(name);
}

void ModelBuilder::createMaterialGroup(const QString &name, const InstanceData &material, int id, quint64 flags)
{
    // The size has to be read before operator[] below inserts the name, or the new group would
    // count itself: with two groups present, -1 gives id 2.
    if (id < 0)
        id = _materialGroups.size();
    MaterialGroup &group = _materialGroups[name];
    group.material = material;
    group.id = id;
    group.flags = flags;
    // Creating a group under an existing name starts it over: the faces gathered so far are
    // dropped along with the object name.
    group.faces = newStream(kGLUnsignedInt, 0);
    group.objectName = QString();
}

int ModelBuilder::materialGroupId(const QString &name) const
{
    auto it = _materialGroups.constFind(name);
    return it == _materialGroups.constEnd() ? -1 : it->id;
}

quint64 ModelBuilder::materialGroupFlags(const QString &name) const
{
    auto it = _materialGroups.constFind(name);
    return it == _materialGroups.constEnd() ? 0 : it->flags;
}

// Faces are numbers into the sequence built by addVertexCountsToFaces(), not corner or vertex
// indices. They are stored unchecked here; numbers out of range are skipped when the group is
// triangulated.
bool ModelBuilder::addFacesToMaterialGroup(const QString &name, quint64 count, const quint32 *faces,
                                           const QString &objectName)
{
    auto it = _materialGroups.find(name);
    if (it == _materialGroups.end())
        return false;
    // A null name means that no object has claimed the group yet, so the first non-null name
    // stays. A different name later only produces a warning, and its faces are still appended.
    if (it->objectName.isNull())
        it->objectName = objectName;
    if (it->objectName != objectName)
        qWarning("adding object '%s'' to material group for object '%s'", objectName.toLocal8Bit().constData(),
                 it->objectName.toLocal8Bit().constData());
    it->faces->append(count, faces);
    return true;
}

bool ModelBuilder::hasVertexAttribute(const QString &name) const
{
    return _vertexAttributes.contains(name);
}

// Creates the attribute or replaces an existing one. Counts are in elements, so four positions of
// three floats are 12 values. A ModelDataArray starts out with that many elements and appends
// behind them, so a caller that only appends passes 0.
void ModelBuilder::createVertexAttribute(const QString &name, int components, unsigned int type, quint64 valueCount,
                                         quint64 indexCount)
{
    VertexAttribute &attribute = _vertexAttributes[name];
    attribute.values = newStream(type, valueCount);
    attribute.indices = newStream(kGLUnsignedInt, indexCount);
    attribute.gpuValues.reset();
    attribute.gpuIndices.reset();
    attribute.components = components;
}

void ModelBuilder::addValuesToVertexAttribute(const QString &name, quint64 count, const void *data, unsigned int type)
{
    // Values are stored as raw bytes without conversion, so data of another type than the
    // attribute's is dropped silently, as is data for an unknown name.
    auto it = _vertexAttributes.find(name);
    if (it == _vertexAttributes.end() || !it->values || it->values->type() != type)
        return;
    it->values->append(count, data);
}

void ModelBuilder::addIndicesToVertexAttribute(const QString &name, quint64 count, const quint32 *indices)
{
    auto it = _vertexAttributes.find(name);
    if (it == _vertexAttributes.end() || !it->indices)
        return;
    it->indices->append(count, indices);
}

// The order of the counts defines the face numbers, and faces own consecutive runs of corners.
// Counts 4 and 3 give face 0 the corners 0 to 3 and face 1 the corners 4 to 6.
void ModelBuilder::addVertexCountsToFaces(quint64 count, const quint32 *counts)
{
    _verticesPerFace->append(count, counts);
}

// Only remembers the name; a null name means that no normals are generated.
void ModelBuilder::generateNormals(const QString &name)
{
    _normalsAttributeName = name;
}

void ModelBuilder::removeUnusedVertices()
{
}

void ModelBuilder::removeDuplicateVertices()
{
}

// Replaces the separate index list of each attribute by one that all attributes share, as GL
// fetches every attribute of a vertex with the same index. With indexTuples, corners with equal
// index tuples are joined first; without it each corner starts as its own vertex. Both ways finish
// in optimizeGPUStreams(), which joins vertices by value.
void ModelBuilder::buildGPUFriendlyStreams(bool indexTuples)
{
    if (_vertexAttributes.isEmpty())
        return;
    bool built = true;
    for (const VertexAttribute &attribute : _vertexAttributes)
        built = built && attribute.gpuValues && attribute.gpuIndices;
    if (built)
        return;

    quint32 corners = 0;
    {
        const quint32 *counts = static_cast<const quint32 *>(_verticesPerFace->data(0));
        for (quint64 f = 0, n = _verticesPerFace->size(); f < n; ++f)
            corners += counts[f];
    }
    const quint32 N = corners;

    // An index list shorter than the corners (a caller that broke the rule)
    // is read as padded with indices that select no value.
    std::vector<std::vector<quint32>> padded;
    // The list below keeps raw pointers to the padded rows; reserving one row per attribute means
    // the outer vector does not regrow meanwhile.
    padded.reserve(size_t(_vertexAttributes.size()));
    QVector<const quint32 *> arrays;
    // One pointer is appended per attribute in the hash's iteration order. The loops further down
    // pair them up again by counting a along the same order, so no attribute may be inserted or
    // removed in between.
    for (VertexAttribute &attribute : _vertexAttributes) {
        const quint64 have = attribute.indices ? attribute.indices->size() : 0;
        if (have >= N) {
            arrays.append(N ? static_cast<const quint32 *>(attribute.indices->data(0)) : nullptr);
            continue;
        }
        padded.emplace_back(size_t(N), 0xFFFFFFFFu);
        if (have)
            std::memcpy(padded.back().data(), attribute.indices->data(0), size_t(have) * sizeof(quint32));
        arrays.append(padded.back().data());
    }

    // Copies value `index` of the attribute, or zero elements for an index outside its values.
    auto copyValue = [](const VertexAttribute &attribute, quint32 index, char *target) {
        // For three-float positions a value is 12 bytes, so index 2 copies bytes 24 to 35. The
        // division drops an incomplete last value: 8 floats hold only two positions.
        const quint64 valueBytes = ModelDataStream::typeSize(attribute.values->type()) * quint64(attribute.components);
        const quint64 valueCount
            = attribute.components > 0 ? attribute.values->size() / quint64(attribute.components) : 0;
        if (index < valueCount)
            std::memcpy(target, static_cast<const char *>(attribute.values->data(0)) + valueBytes * index,
                        size_t(valueBytes));
        else if (valueBytes)
            std::memset(target, 0, size_t(valueBytes));
    };

    QSharedPointer<ModelDataStream> gpuIndices = newStream(kGLUnsignedInt, N);
    if (!indexTuples) {
        quint32 *out = N ? static_cast<quint32 *>(gpuIndices->data(0)) : nullptr;
        for (quint32 c = 0; c < N; ++c)
            out[c] = c;
        int a = 0;
        for (VertexAttribute &attribute : _vertexAttributes) {
            const quint32 *indices = arrays[a++];
            const int components = qMax(attribute.components, 0);
            const unsigned type = attribute.values ? attribute.values->type() : kGLFloat;
            // Every attribute gets the same stream object, not a copy; optimizeGPUStreams()
            // depends on this when it rewrites the indices in place.
            attribute.gpuIndices = gpuIndices;
            attribute.gpuValues = newStream(type, quint64(components) * N);
            if (!attribute.values || !N)
                continue;
            const quint64 valueBytes = ModelDataStream::typeSize(type) * quint64(components);
            char *target = static_cast<char *>(attribute.gpuValues->data(0));
            for (quint32 c = 0; c < N; ++c)
                copyValue(attribute, indices[c], target + valueBytes * c);
        }
    } else {
        std::vector<quint32> cornerMap(N, 0);
        std::vector<quint32> firstCorners;
        firstCorners.reserve(N / 2);
        QHash<IndexTupleKey, quint32> table;
        quint32 V = 0;
        // Numbers the distinct tuples in order of first appearance. Corners with the tuples (0,0),
        // (1,0), (0,0) give cornerMap 0, 1, 0, firstCorners 0, 1 and V = 2.
        for (quint32 c = 0; c < N; ++c) {
            quint32 h = 0;
            for (const quint32 *array : arrays)
                h = combineHash(h, array[c]);
            const IndexTupleKey key{&arrays, c, h};
            auto it = table.constFind(key);
            if (it != table.constEnd()) {
                cornerMap[c] = it.value();
            } else {
                table.insert(key, V);
                cornerMap[c] = V;
                firstCorners.push_back(c);
                ++V;
            }
        }
        if (N)
            gpuIndices->setData(0, N, cornerMap.data());
        int a = 0;
        for (VertexAttribute &attribute : _vertexAttributes) {
            const quint32 *indices = arrays[a++];
            const int components = qMax(attribute.components, 0);
            const unsigned type = attribute.values ? attribute.values->type() : kGLFloat;
            attribute.gpuIndices = gpuIndices;
            attribute.gpuValues = newStream(type, quint64(components) * V);
            if (!attribute.values || !V)
                continue;
            const quint64 valueBytes = ModelDataStream::typeSize(type) * quint64(components);
            char *target = static_cast<char *>(attribute.gpuValues->data(0));
            // Any corner with the tuple would select the same values, so the first one stands for
            // the vertex.
            for (quint32 v = 0; v < V; ++v)
                copyValue(attribute, indices[firstCorners[v]], target + valueBytes * v);
        }
    }
    optimizeGPUStreams();
}

// Merges vertices whose bytes agree in all attributes and renumbers the shared indices. It relies
// on what buildGPUFriendlyStreams() sets up: GPU streams in every attribute, one common index
// stream and equal vertex counts, which is why the loop may keep the figures of whichever
// attribute comes last. Comparison is bytewise, so 0.0 and -0.0 stay apart.
void ModelBuilder::optimizeGPUStreams()
{
    QSharedPointer<ModelDataStream> oldIndices;
    int vertexCount = 0;
    int vertexSize = 0;
    for (const VertexAttribute &attribute : _vertexAttributes) {
        oldIndices = attribute.gpuIndices;
        vertexCount = attribute.components > 0 ? int(attribute.gpuValues->size()) / attribute.components : 0;
        vertexSize += int(ModelDataStream::typeSize(attribute.gpuValues->type())) * attribute.components;
    }
    if (!oldIndices || vertexCount < 0)
        return;

    // One vertex packed without gaps: three position floats, three normal floats and two texture
    // floats make a 32 byte key.
    QByteArray key(vertexSize, '\0');
    QHash<QByteArray, quint32> table;
    table.reserve(vertexCount);
    std::vector<quint32> newToOld(size_t(vertexCount), 0xFFFFFFFFu);
    std::vector<quint32> oldToNew(size_t(vertexCount), 0xFFFFFFFFu);
    for (int i = 0; i < vertexCount; ++i) {
        // The table shares the buffer of a key it has stored. The non-const data() detaches first,
        // so overwriting the key for the next vertex leaves stored keys intact.
        char *k = key.data();
        for (const VertexAttribute &attribute : _vertexAttributes) {
            const int bytes = int(ModelDataStream::typeSize(attribute.gpuValues->type())) * attribute.components;
            if (bytes > 0)
                std::memcpy(k, static_cast<const char *>(attribute.gpuValues->data(0)) + qint64(bytes) * i,
                            size_t(bytes));
            k += qMax(bytes, 0);
        }
        auto it = table.constFind(key);
        quint32 u;
        if (it != table.constEnd()) {
            u = it.value();
        } else {
            // The size before the insertion is the next free number, which keeps the new vertices
            // dense.
            u = quint32(table.size());
            table.insert(key, u);
        }
        // A later duplicate overwrites the earlier entry, which is harmless because both hold the
        // same bytes. Vertices A, B, A, C give oldToNew 0, 1, 0, 2 and newToOld 2, 1, 3.
        newToOld[u] = quint32(i);
        oldToNew[size_t(i)] = u;
    }
    const int newVertexCount = table.size();
    ZEL_CHECK(newVertexCount <= vertexCount, "%d <= %d", newVertexCount, vertexCount);
    ZEL_CHECK(oldIndices->type() == GL_UNSIGNED_INT, "Index not uint32 0x%X", oldIndices->type());

    if (oldIndices->type() == kGLUnsignedInt) {
        // The stream is shared, so this single pass renumbers the indices of all attributes; doing
        // it once per attribute would map them repeatedly. An entry beyond the vertex count
        // becomes 0.
        quint32 *entries = oldIndices->isEmpty() ? nullptr : static_cast<quint32 *>(oldIndices->data(0));
        for (quint64 e = 0, n = oldIndices->size(); e < n; ++e)
            entries[e] = entries[e] < quint32(vertexCount) ? oldToNew[entries[e]] : 0;
    }
    for (VertexAttribute &attribute : _vertexAttributes) {
        attribute.gpuIndices = oldIndices;
        const int bytes = int(ModelDataStream::typeSize(attribute.gpuValues->type())) * attribute.components;
        QSharedPointer<ModelDataStream> values
            = newStream(attribute.gpuValues->type(), quint64(qMax(attribute.components, 0)) * quint64(newVertexCount));
        if (bytes > 0 && newVertexCount > 0) {
            char *target = static_cast<char *>(values->data(0));
            const char *source = static_cast<const char *>(attribute.gpuValues->data(0));
            for (int u = 0; u < newVertexCount; ++u)
                std::memcpy(target + qint64(bytes) * u, source + qint64(bytes) * newToOld[size_t(u)], size_t(bytes));
        }
        attribute.gpuValues = values;
    }
    // The product is formed in 64 bits because a count above about 21 million times 100 would
    // overflow an int. An empty mesh reports 100.
    const int percent = vertexCount ? int(qint64(newVertexCount) * 100 / vertexCount) : 100;
    ZEL_LOG_DEBUG("%p Vertices Map %8d -> %8d d %8d (%3d %%) %d", static_cast<const void *>(this), vertexCount,
                  newVertexCount, vertexCount - newVertexCount, percent,
                  int(ModelDataStream::typeSize(oldIndices->type())));
}

// Triangulates the faces of one group onto the end of the common index list and records the
// indirect command that draws that range. faceStart holds the first corner of each face and must
// have an entry for every face.
void ModelBuilder::prepareMaterialGroupForUpload(const QString &name, const MaterialGroup &group,
                                                 const QSharedPointer<ModelDataStream> &positions,
                                                 const QSharedPointer<ModelDataStream> &cornerVertices,
                                                 const QVector<unsigned int> &faceStart)
{
    ZEL_CHECK(GL_UNSIGNED_INT == _verticesPerFace->type(), "Wrong Face type 0x%X, needs to be 0x%X",
              _verticesPerFace->type(), kGLUnsignedInt);
    QVector<unsigned int> triangles;
    const quint32 *counts = static_cast<const quint32 *>(_verticesPerFace->data(0));
    const quint32 *faces = static_cast<const quint32 *>(group.faces->data(0));
    const quint64 faceCount = _verticesPerFace->size();
    const quint64 cornerCount = cornerVertices->size();
    const float *points = positions->isEmpty() ? nullptr : static_cast<const float *>(positions->data(0));
    const int *vertices = cornerCount ? static_cast<const int *>(cornerVertices->data(0)) : nullptr;
    for (quint64 i = 0, n = group.faces->size(); i < n; ++i) {
        const quint32 f = faces[i];
        // Face numbers and corner counts come from the caller: a face that
        // does not lie inside the corner list is left out, not read past.
        if (f >= faceCount || quint64(faceStart[int(f)]) + counts[f] > cornerCount || counts[f] > 0x7FFFFFFFu)
            continue;
        Triangulate3D(int(counts[f]), vertices ? vertices + faceStart[int(f)] : nullptr, points, triangles);
    }
    // Groups that differ only in flags outside the mask share a key and thereby a drawable: with
    // mask 1, flags 3 and 1 both give key 1.
    const quint64 key = group.flags & _featureMask;
    QVector<DrawElementsIndirectCommand> &commands = _drawCommands[key];
    QVector<QString> &names = _drawGroupNames[key];
    DrawElementsIndirectCommand command;
    command.count = quint32(triangles.size());
    command.instanceCount = 1;
    // Must be read before the append below. After a first group of 12 indices, a second one with 6
    // gets count 6 and firstIndex 12.
    command.firstIndex = quint32(_drawIndices->size());
    command.baseVertex = 0;
    command.baseInstance = 0;
    // Command and name are appended together, even for a group without triangles, so that upload()
    // can match command, instance data and names by position.
    commands.append(command);
    names.append(name);
    if (!triangles.isEmpty())
        _drawIndices->append(quint64(triangles.size()), triangles.constData());
}

// Adds up the triangle normals at each vertex and normalizes the sums. Faces are smoothed together
// only where they share a merged vertex, so corners that differ in another attribute keep separate
// normals.
void ModelBuilder::generateNormalValues(const ModelDataStream &positionsStream, ModelDataStream &normalsStream,
                                        quint64 vertexCount) const
{
    ModelDataStream &positionsRef = const_cast<ModelDataStream &>(positionsStream);
    float *normals = vertexCount ? static_cast<float *>(normalsStream.data(0)) : nullptr;
    const float *p = positionsRef.isEmpty() ? nullptr : static_cast<const float *>(positionsRef.data(0));
    for (quint64 i = 0; i < 3 * vertexCount; ++i)
        normals[i] = 0.0f;
    const quint32 *indices = _drawIndices->isEmpty() ? nullptr : static_cast<const quint32 *>(_drawIndices->data(0));
    auto point = [p](quint32 i) { return QVector3D(p[3 * quint64(i)], p[3 * quint64(i) + 1], p[3 * quint64(i) + 2]); };
    // Written as t + 2 < n because n - 2 would wrap for an empty list.
    for (quint64 t = 0, n = _drawIndices->size(); t + 2 < n; t += 3) {
        const quint32 i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
        if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount)
            continue;
        // Both edges have unit length, so the cross product weighs a triangle by the sine of its
        // angle at i0, not by its area. The factor order sets the direction: (0,0,0), (1,0,0),
        // (0,1,0) yields (0,0,-1).
        const QVector3D a = (point(i2) - point(i0)).normalized();
        const QVector3D b = (point(i1) - point(i0)).normalized();
        const QVector3D normal = QVector3D::crossProduct(a, b);
        for (quint32 i : {i0, i1, i2}) {
            normals[3 * quint64(i)] += normal.x();
            normals[3 * quint64(i) + 1] += normal.y();
            normals[3 * quint64(i) + 2] += normal.z();
        }
    }
    for (quint64 i = 0; i < vertexCount; ++i) {
        QVector3D n(normals[3 * i], normals[3 * i + 1], normals[3 * i + 2]);
        // A vertex that no triangle touched has a zero sum, and normalize() leaves it at zero.
        n.normalize();
        normals[3 * i] = n.x();
        normals[3 * i + 1] = n.y();
        normals[3 * i + 2] = n.z();
    }
}

// The steps build on each other: common indices, then face offsets, triangles and finally normals.
// Returns false if the builder is incomplete or the positions are not three floats each.
bool ModelBuilder::prepareUpload(const QString &positionAttribute)
{
    if (!isValid() || !_vertexAttributes.contains(positionAttribute))
        return false;
    // Existing draw indices mark the work as done; running it again would append every group's
    // triangles and commands a second time.
    if (!_drawIndices->isEmpty())
        return true;
    buildGPUFriendlyStreams(false);
    // A copy, so the position streams stay reachable while the normals entry is inserted into the
    // same hash below.
    const VertexAttribute position = _vertexAttributes.value(positionAttribute);
    // Triangulation reads three floats per vertex from the positions.
    if (!position.gpuValues || position.gpuValues->type() != kGLFloat || position.components != 3)
        return false;
    QVector<unsigned int> faceStart;
    faceStart.reserve(int(_verticesPerFace->size()));
    const quint32 *counts = static_cast<const quint32 *>(_verticesPerFace->data(0));
    unsigned int running = 0;
    for (quint64 f = 0, n = _verticesPerFace->size(); f < n; ++f) {
        // The offset is stored before the face's own corners are added: counts 4, 3, 3 give starts
        // 0, 4, 7.
        faceStart.append(running);
        running += counts[f];
    }
    for (auto it = _materialGroups.constBegin(); it != _materialGroups.constEnd(); ++it)
        if (!it->faces->isEmpty())
            prepareMaterialGroupForUpload(it.key(), it.value(), position.gpuValues, position.gpuIndices, faceStart);
    // This has to follow the triangulation, as the normals are computed from the draw indices.
    // They use the position's index stream, so they line up with the other attributes vertex by
    // vertex.
    if (!_normalsAttributeName.isNull()) {
        VertexAttribute &normals = _vertexAttributes[_normalsAttributeName];
        const quint64 vertexCount = position.gpuValues->size() / 3;
        normals.gpuValues = newStream(kGLFloat, vertexCount * 3);
        normals.gpuIndices = position.gpuIndices;
        normals.components = 3;
        generateNormalValues(*position.gpuValues, *normals.gpuValues, vertexCount);
    }
    return true;
}

// Needs a current GL context and otherwise returns without a change, as it does for a null model
// or incomplete input. The CPU streams are kept, so the same builder can be uploaded into further
// models.
void ModelBuilder::upload(GPUModel *model, const InstanceData &instanceData, const QString &positionAttribute,
                          const QString &materialIdMember, unsigned int usage, unsigned int primitiveType)
{
    if (!model || !isValid() || !_vertexAttributes.contains(positionAttribute))
        return;
    QSharedPointer<OpenGLDeviceContext> context = OpenGLDeviceContext::current();
    if (!context)
        return;
    if (!prepareUpload(positionAttribute))
        return;

    const VertexAttribute &position = _vertexAttributes[positionAttribute];
    const quint64 vertexCount = position.gpuValues->size() / quint64(position.components);

    QSharedPointer<BufferObject> indexBuffer = context->newBuffer();
    indexBuffer->setTarget(kGLElementArrayBuffer);
    indexBuffer->bind();
    unsigned indexType;
    const int indexCount = int(_drawIndices->size());
    const quint32 *drawIndices
        = _drawIndices->isEmpty() ? nullptr : static_cast<const quint32 *>(_drawIndices->data(0));
    // Below this limit the largest index is at most 65533, so it fits 16 bits and 0xFFFF, the
    // fixed primitive restart index for this type, does not occur. With 65535 vertices the 32 bit
    // list is used.
    if (qint32(vertexCount) < 65535) {
        QSharedPointer<ModelDataStream> shortIndices = newStream(kGLUnsignedShort, quint64(indexCount));
        unsigned short *target = indexCount ? static_cast<unsigned short *>(shortIndices->data(0)) : nullptr;
        for (int i = 0; i < indexCount; ++i)
            target[i] = static_cast<unsigned short>(drawIndices[i]);
        indexBuffer->uploadGLushortData(target, indexCount, usage);
        indexType = kGLUnsignedShort;
    } else {
        indexBuffer->uploadGLuintData(drawIndices, indexCount, usage);
        indexType = _drawIndices->type();
    }
    indexBuffer->unbind();

    QVector<QPair<QString, QSharedPointer<BufferObject>>> vertexBuffers;
    for (auto it = _vertexAttributes.begin(); it != _vertexAttributes.end(); ++it) {
        QSharedPointer<BufferObject> buffer = context->newBuffer();
        buffer->setTarget(kGLArrayBuffer);
        buffer->bind();
        ModelDataStream &values = *it->gpuValues;
        // The size is in scalars and goes with the size of one scalar: 100 float positions are
        // passed as 300 elements of 4 bytes.
        buffer->uploadArbitraryData(values.isEmpty() ? nullptr : values.data(0), int(values.size()), usage,
                                    ModelDataStream::typeSize(values.type()));
        buffer->unbind();
        vertexBuffers.append(qMakePair(it.key(), buffer));
    }

    // Each key gets a drawable with its own vertex array, while the index and vertex buffers are
    // shared; the commands select the ranges of the index list that belong to the key.
    for (auto it = _drawCommands.constBegin(); it != _drawCommands.constEnd(); ++it) {
        const quint64 key = it.key();
        auto *drawBuffers = new DrawBuffers(nullptr);
        drawBuffers->setVAO(context->newVAO());
        drawBuffers->setIndexedDraw(indexBuffer, indexCount, indexType);
        drawBuffers->setVertexCount(unsigned(vertexCount));
        drawBuffers->setPrimitiveType(primitiveType);
        drawBuffers->setDrawElementsIndirectCommands(it->constData(), it->size());
        for (const auto &entry : vertexBuffers) {
            const VertexAttribute &attribute = _vertexAttributes[entry.first];
            drawBuffers->VAO()->registerBO(entry.first, entry.second, attribute.components,
                                           attribute.gpuValues->type());
        }
        const QVector<QString> names = _drawGroupNames.value(key);
        QList<InstanceData> instances;
        QList<InstanceData> materials;
        for (const QString &name : names) {
            instances.append(instanceData);
            const MaterialGroup &group = _materialGroups[name];
            // Without a member name the full material of each group is handed over. With one, only
            // the group's id is written into its instance data, and the material list stays empty,
            // which yields a null collection below.
            if (materialIdMember.isNull()) {
                materials.append(group.material);
            } else {
                const qint32 id = group.id;
                instances.last().set(materialIdMember, &id, 4);
            }
        }
        InstanceDataCollection *materialData
            = materials.isEmpty() ? nullptr : new InstanceDataCollection(materials.first().name(), materials);
        InstanceDataCollection *objectData
            = instances.isEmpty() ? nullptr : new InstanceDataCollection(instanceData.name(), instances);
        const int drawIndex = model->add(drawBuffers, 1, materialData, objectData, key);
        // Names are registered under the same position i that the group has among the commands and
        // instances.
        for (int i = 0; i < names.size(); ++i) {
            model->addMaterialName(drawIndex, i, names[i]);
            model->addObjectName(drawIndex, i, _materialGroups[names[i]].objectName);
        }
    }
}

// The sizes given to set() are in bytes: 12 for the three-float colours, 4 for the single floats.
InstanceData makeDefaultMaterial()
{
    InstanceData material(QStringLiteral("OBJMaterial"));
    const float ka[3] = {0.0f, 0.0f, 0.0f};
    const float kd[3] = {0.7f, 0.7f, 0.7f};
    const float ks[3] = {1.0f, 1.0f, 1.0f};
    const float ns = 10.0f;
    const float d = 1.0f;
    material.set(QStringLiteral("Ka"), ka, sizeof(ka));
    material.set(QStringLiteral("Kd"), kd, sizeof(kd));
    material.set(QStringLiteral("Ks"), ks, sizeof(ks));
    material.set(QStringLiteral("Ns"), &ns, sizeof(ns));
    material.set(QStringLiteral("d"), &d, sizeof(d));
    // One white texture serves both maps; multiplying by white leaves Kd and Ks as they are.
    Texture *white = TextureManager::Instance().textureForColor(Qt::white);
    material.setTexture(QStringLiteral("map_Kd"), white);
    material.setTexture(QStringLiteral("map_Ks"), white);
    return material;
}

} // namespace Zel
} // namespace Oberline
