#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace Oberline {
namespace Zel {

class InstanceDataRegistry;
class ShaderProgram;

// A named layout of per-instance shader data: typed members laid out without
// alignment gaps, the record padded to 16 bytes, and the GLSL texts that read
// the records. The layout and texts are generated once, when the plan is
// registered, and only read afterwards.
class InstanceDataPlan
{
public:
    enum DataType : quint32
    {
        eTexture = 0,
        eBool,
        eBVec2,
        eBVec3,
        eBVec4,
        eInt,
        eIVec2,
        eIVec3,
        eIVec4,
        eUInt,
        eUVec2,
        eUVec3,
        eUVec4,
        eFloat,
        eVec2,
        eVec3,
        eVec4,
        eMat4,
    };

    enum MechanismType : quint32
    {
        eUniformBuffer = 0,
        eTextureBuffer = 1,
    };

    explicit InstanceDataPlan(const QString &name);

    void addMember(DataType type, const QString &name);
    bool contains(const QString &name) const;

    QString name() const;
    // Header text that replaces an "#instancedata" line; empty before registration.
    QString glslh() const;
    // Stage text with the storage and accessor definitions; empty before registration.
    QString glslc() const;

    const QList<int> &textureTokenOffsets() const { return _textureTokenOffsets; }
    quint64 totalDataSize() const { return _totalDataSize; }
    quint64 arraySize() const { return _arraySize; }
    quint64 arraySizeMax() const { return _arraySizeMax; }
    MechanismType mechanism() const { return _mechanism; }

    quint64 dataSize(const QString &name) const;
    DataType dataType(const QString &name) const;
    int offset(const QString &name) const;
    QStringList memberNames() const;

    void setArraySize(quint64 size);
    void setMechanism(MechanismType mechanism);

    QString samplerIName() const { return _samplerIName; }
    QString samplerFName() const { return _samplerFName; }

    // Compares a linked program's uniform block with the record layout; logs
    // a failed assertion when the two disagree.
    void assertShaderProgram(const ShaderProgram *program) const;

private:
    friend class InstanceDataRegistry;

    // Called once by InstanceDataRegistry::registerPlan.
    void finalise();
    void readLimits();

    bool _finalised = false;
    QString _name;
    QMap<quint64, QMap<quint32, QStringList>> _membersBySize;
    QMap<QString, quint64> _dataSizes;
    QString _glslh;
    QString _glslc;
    QMap<QString, int> _offsets;
    QMap<QString, quint32> _dataTypes;
    QList<int> _textureTokenOffsets;
    quint64 _totalDataSize = 0;
    quint64 _arraySize = 150;
    quint64 _arraySizeMax = 150;
    MechanismType _mechanism = eUniformBuffer;
    QString _samplerIName;
    QString _samplerFName;
};

} // namespace Zel
} // namespace Oberline
