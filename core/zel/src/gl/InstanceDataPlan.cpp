/*
 * Turns a list of named, typed members into a packed record layout and the GLSL that reads it.
 * addMember() sorts members by size and type; finalise() walks them once, giving each an offset
 * while writing its field, getters and prototypes, so C++ and shader agree by construction. The
 * array size and mechanism must be set before that, as the generated text depends on both. Later,
 * assertShaderProgram() compares the computed size with what GL reports for a linked program.
 */
#include "gl/InstanceDataPlan.h"

#include "core/Assert.h"
#include "gl/GLFunctions.h"
#include "gl/ShaderProgram.h"

#include <iterator>

namespace Oberline {
namespace Zel {

namespace {

struct TypeInfo
{
    // Size in the record and sort key for the layout. The int, uint and float 3-vectors count 16
    // because they are stored as 4-vectors.
    quint64 bytes;
    // Type of the struct field; it differs from the declared type only for 3-vectors.
    const char *storage;
    // Type the generated getter returns.
    const char *declared;
    // Selects the swizzle row; 16 marks the matrix, which is read as whole texels.
    int components;
    // Chooses between the float and integer buffer samplers, and also decides on the precision
    // prefix.
    bool floatSampler;
};

// Indexed by DataType. A 3-vector is stored as the 4-vector of its kind and
// read back through ".rgb".
const TypeInfo kTypes[] = {
    {8, "ZelTextureToken", "ZelTextureToken", 1, false},
    {1, "bool", "bool", 1, false},
    {2, "bvec2", "bvec2", 2, false},
    {4, "bvec4", "bvec3", 3, false},
    {4, "bvec4", "bvec4", 4, false},
    {4, "int", "int", 1, false},
    {8, "ivec2", "ivec2", 2, false},
    {16, "ivec4", "ivec3", 3, false},
    {16, "ivec4", "ivec4", 4, false},
    {4, "uint", "uint", 1, false},
    {8, "uvec2", "uvec2", 2, false},
    {16, "uvec4", "uvec3", 3, false},
    {16, "uvec4", "uvec4", 4, false},
    {4, "float", "float", 1, true},
    {8, "vec2", "vec2", 2, true},
    {16, "vec4", "vec3", 3, true},
    {16, "vec4", "vec4", 4, true},
    {64, "mat4", "mat4", 16, true},
};

constexpr quint32 kTypeCount = quint32(std::size(kTypes));

// These types are stored wider than they are declared, so their getters must cut the value down.
bool isVec3(quint32 type)
{
    return type == InstanceDataPlan::eBVec3 || type == InstanceDataPlan::eIVec3 || type == InstanceDataPlan::eUVec3
           || type == InstanceDataPlan::eVec3;
}

QString prefixOf(quint32 type)
{
    return kTypes[type].floatSampler ? QStringLiteral("mediump ") : QString();
}

// The row is the component count and the column the 4-byte slot where the member starts: a vec2 in
// slot 2 takes table[1][2], ".zw". ".ERROR" stands where a value would run past its texel; it is
// no valid swizzle, so the shader would fail to compile instead of reading wrong data.
QString swizzle(quint32 type, int component)
{
    if (isVec3(type))
        return QStringLiteral(".rgb");
    static const char *const table[4][4] = {{".x", ".y", ".z", ".w"},
                                            {".xy", ".yz", ".zw", ".ERROR"},
                                            {".xyz", ".yzw", ".ERROR", ".ERROR"},
                                            {".xyzw", ".ERROR", ".ERROR", ".ERROR"}};
    const int c = kTypes[type].components;
    if (c == 16)
        return QString();
    return QString::fromLatin1(table[c - 1][component]);
}

// "color" becomes "getColor". Only the first letter changes, so member names must differ in more
// than its case.
QString accessorName(const QString &member)
{
    QString name = member;
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return QStringLiteral("get") + name;
}

} // namespace

InstanceDataPlan::InstanceDataPlan(const QString &name)
    : _name(name)
{
}

// Members go into a bucket by size, then by type, and keep their order of adding within it. Names
// must be unique, since a repeated one is appended again. Add everything before finalise(), which
// hands out offsets only once.
void InstanceDataPlan::addMember(DataType type, const QString &name)
{
    // A type without a table row gets no size, so contains() stays false and writers skip the
    // member.
    if (quint32(type) < kTypeCount) {
        const quint64 bytes = kTypes[type].bytes;
        _membersBySize[bytes][quint32(type)].append(name);
        _dataSizes.insert(name, bytes);
    }
    _dataTypes.insert(name, quint32(type));
}

bool InstanceDataPlan::contains(const QString &name) const
{
    return _dataSizes.contains(name);
}
QString InstanceDataPlan::name() const
{
    return _name;
}
QString InstanceDataPlan::glslh() const
{
    return _glslh;
}
QString InstanceDataPlan::glslc() const
{
    return _glslc;
}
quint64 InstanceDataPlan::dataSize(const QString &name) const
{
    // 0 means an unknown name; callers take it as nothing to copy.
    return _dataSizes.value(name, 0);
}

InstanceDataPlan::DataType InstanceDataPlan::dataType(const QString &name) const
{
    // An unknown name answers eTexture, so ask contains() before trusting the type.
    return DataType(_dataTypes.value(name, eTexture));
}

int InstanceDataPlan::offset(const QString &name) const
{
    // 0 is both the answer for an unknown name and the real offset of the first member; tell them
    // apart with contains().
    return _offsets.value(name, 0);
}
QStringList InstanceDataPlan::memberNames() const
{
    return _offsets.keys();
}

void InstanceDataPlan::setArraySize(quint64 size)
{
    // The size is written into the GLSL text, so changing it after finalise() would leave C++ and
    // shader with different arrays.
    ZEL_CHECK(false == _finalised,
              "InstanceDataPlan::setArraySize() can only be called before the plan has been finalised");
    _arraySize = size;
}

void InstanceDataPlan::setMechanism(MechanismType mechanism)
{
    // The mechanism decides whether the getters read a uniform block or buffer textures, and that
    // text is not generated again.
    ZEL_CHECK(false == _finalised,
              "InstanceDataPlan::setMechanism() can only be called before the plan has been finalised");
    _mechanism = mechanism;
}

// Needs the padded record size, and must run before _arraySize is printed into the GLSL, because
// the uniform route may lower it.
void InstanceDataPlan::readLimits()
{
    const QByteArray name = _name.toUtf8();
    if (_mechanism == eUniformBuffer) {
        // A null function pointer means GL is not loaded; the requested array size then stands as
        // it is.
        if (!zgl::glGetIntegerv) {
            ZEL_LOG_WARNING(
                "OpenGL has not been initialised. No way it obtain correct maximum InstanceData table size for '%s'",
                name.constData());
            return;
        }
        GLint limit = 0;
        zgl::glGetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, &limit);
        // With a limit of 65536 bytes and 64-byte records at most 1024 fit, so a request for 2000
        // is lowered to 1024.
        if (limit > 0 && _totalDataSize != 0) {
            _arraySizeMax = quint64(limit) / _totalDataSize;
            _arraySize = qMin(_arraySize, _arraySizeMax);
        }
        ZEL_LOG_DEBUG("uni: size %4d max %4d plan '%s'", int(_arraySize), int(_arraySizeMax), name.constData());
        return;
    }
    // Used when GL cannot be asked. A texel holds 16 bytes, so 2048 texels carry 512 records of 64
    // bytes.
    GLint texels = 2048;
    if (zgl::glGetIntegerv)
        zgl::glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &texels);
    else
        ZEL_LOG_WARNING(
            "OpenGL has not been initialised. No way it obtain correct maximum InstanceData table size for '%s'",
            name.constData());
    if (_totalDataSize != 0)
        _arraySizeMax = quint64(texels) * 16 / _totalDataSize;
    ZEL_LOG_DEBUG("txt: size %4d max %4d plan '%s'", int(_arraySize), int(_arraySizeMax), name.constData());
}

void InstanceDataPlan::finalise()
{
    // A second walk would append the texture offsets again, so later calls do nothing.
    if (_finalised)
        return;
    const QString guard = QStringLiteral("ZEL_INSTANCEDATAPLAN_") + _name + QStringLiteral("_GLSLH");
    _samplerIName = QStringLiteral("u_i") + _name + QStringLiteral("Sampler");
    _samplerFName = QStringLiteral("u_f") + _name + QStringLiteral("Sampler");

    QString header = QStringLiteral("#ifndef ") + guard + QLatin1Char('\n');
    header += QStringLiteral("#define ") + guard + QLatin1Char('\n');
    const bool hasTextures = _membersBySize.value(kTypes[eTexture].bytes).contains(eTexture);
    const QString textureInclude = QStringLiteral("#include \"TextureManager.glslh\"\n");
    if (hasTextures)
        header += textureInclude;

    QString structBody;
    QString accessors;
    quint64 offset = 0;
    const bool uniform = _mechanism == eUniformBuffer;
    // Largest members first, then the higher type values, then order of adding:
    // no member then needs alignment padding.
    for (auto bySize = _membersBySize.constEnd(); bySize != _membersBySize.constBegin();) {
        // constEnd() stands past the last entry, so the iterator steps back before it is read; the
        // inner loop does the same.
        --bySize;
        const QMap<quint32, QStringList> &byType = bySize.value();
        for (auto it = byType.constEnd(); it != byType.constBegin();) {
            --it;
            const quint32 type = it.key();
            for (const QString &member : it.value()) {
                const quint64 bytes = kTypes[type].bytes;
                // A row is a 16-byte texel and a component a 4-byte slot in it. After one mat4,
                // two vec2 members land at 64 and 72: row 4 slot 0 and row 4 slot 2, read as ".xy"
                // and ".zw".
                const int row = int(offset / 16);
                const int component = int((offset / 4) % 4);
                const QString prefix = prefixOf(type);
                const QString declared = QString::fromLatin1(kTypes[type].declared);
                structBody += QStringLiteral("  ") + prefix + QString::fromLatin1(kTypes[type].storage)
                              + QLatin1Char(' ') + member + QStringLiteral(";\n");
                const QString getter = accessorName(member);

                QString body;
                if (uniform) {
                    body = QStringLiteral("return ") + _name + QStringLiteral("s[ Index].") + member
                           + (isVec3(type) ? QStringLiteral(".rgb") : QString()) + QLatin1Char(';');
                } else {
                    const QString sampler = kTypes[type].floatSampler ? _samplerFName : _samplerIName;
                    const QString w = swizzle(type, component);
                    // Index times texels per record, plus the row: in a record of 5 texels, row 4
                    // of record 3 is texel 3 * 5 + 4 = 19.
                    auto texel = [&](int r) {
                        return QStringLiteral(", int( (Index * TABLE_ENTRY_PIXEL_SIZE_%1) + uint(%2) )")
                            .arg(_name)
                            .arg(r);
                    };
                    auto matrixTexel = [&](int r) {
                        return QStringLiteral(", int( ((Index) * TABLE_ENTRY_PIXEL_SIZE_%1) + uint(%2) )")
                            .arg(_name)
                            .arg(r);
                    };
                    // A matrix fills four texels in a row, one for each column that the mat4
                    // constructor takes. As the largest type it comes first, so it starts on a
                    // texel boundary.
                    if (type == eMat4) {
                        body = QStringLiteral("return mat4(texelFetch( ") + sampler + matrixTexel(row)
                               + QLatin1Char(')') + w + QStringLiteral(",\n");
                        body += QStringLiteral("            texelFetch( ") + sampler + matrixTexel(row + 1)
                                + QLatin1Char(')') + w + QStringLiteral(",\n");
                        body += QStringLiteral("            texelFetch( ") + sampler + matrixTexel(row + 2)
                                + QLatin1Char(')') + w + QStringLiteral(",\n");
                        body += QStringLiteral("            texelFetch( ") + sampler + matrixTexel(row + 3)
                                + QLatin1Char(')') + w + QStringLiteral(");\n");
                    } else if (type == eTexture) {
                        body = QStringLiteral("return %1(texelFetch( ").arg(declared) + sampler + texel(row)
                               + QLatin1Char(')') + w + QStringLiteral(");");
                    } else {
                        body = QStringLiteral("return texelFetch( ") + sampler + texel(row) + QLatin1Char(')') + w
                               + QLatin1Char(';');
                    }
                }
                // The generated line ends in a GLSL comment with size, offset, row and slot, such
                // as "off 8 72 (4:2)". The newline must follow it, or the next getter would be
                // commented out.
                accessors += prefix + declared + QLatin1Char(' ') + getter + QStringLiteral("(uint Index) { ") + body
                             + QStringLiteral(" }")
                             + QStringLiteral(" // off %1 %2 (%3:%4)").arg(bytes).arg(offset).arg(row).arg(component)
                             + QLatin1Char('\n');
                // The form without an argument forwards to the indexed one with the current draw's
                // ID.
                accessors += prefix + declared + QLatin1Char(' ') + getter + QStringLiteral("(void)       { return ")
                             + getter + QStringLiteral("( uint(getDrawID())); }\n");
                accessors += QLatin1Char('\n');
                // The header gets prototypes only; the bodies are in the code text, so a shader
                // using the header must be linked with that code.
                header += prefix + declared + QLatin1Char(' ') + getter + QStringLiteral("(void);\n");
                header += prefix + declared + QLatin1Char(' ') + getter + QStringLiteral("( uint Index);\n");

                // InstanceDataCollection::textureTokens() uses these offsets to find tokens in raw
                // records without knowing member names.
                if (type == eTexture)
                    _textureTokenOffsets.append(int(offset));
                _offsets.insert(member, int(offset));
                offset += bytes;
            }
        }
    }

    // Boolean members can leave a size that is no multiple of 4: round up to 4
    // first so that the 4-byte padding below ends.
    _totalDataSize = offset;
    if (_totalDataSize % 4 != 0) {
        const QString pad = QStringLiteral("_dummy") + QString::number(_totalDataSize);
        structBody += QStringLiteral("  float ") + pad + QStringLiteral(";\n");
        _dataSizes.insert(pad, 4 - _totalDataSize % 4);
        _totalDataSize += 4 - _totalDataSize % 4;
    }
    // std140 rounds the stride of a struct array up to 16 bytes, and a buffer-texture record must
    // start on a texel. A mat4, a vec3 and a float make 64 + 16 + 4 = 84, so pads at 84, 88 and 92
    // bring it to 96. Using the offset in the name keeps the pads distinct.
    while (_totalDataSize % 16 != 0) {
        const QString pad = QStringLiteral("_dummy") + QString::number(_totalDataSize);
        structBody += QStringLiteral("  float ") + pad + QStringLiteral(";\n");
        _dataSizes.insert(pad, 4);
        _totalDataSize += 4;
    }

    readLimits();

    QString arrayName = _name.toUpper();
    arrayName.replace(QLatin1Char(' '), QLatin1Char('_'));
    header += QStringLiteral("#define ") + arrayName + QStringLiteral("_ARRAY_SIZE ") + QString::number(_arraySize)
              + QLatin1Char('\n');

    // GLSL wants the version directive ahead of everything but comments and blank space, so it
    // starts the text.
    QString code = QStringLiteral("#version 150\n\n");
    if (hasTextures)
        code += textureInclude;
    code += QStringLiteral("#include \"ZelUtilities.glslh\"\n\n\n");
    if (!uniform) {
        // Both samplers are declared even if the members need only one. GL may drop the unused
        // one, which is why binding looks up each location first.
        code += QStringLiteral("uniform  samplerBuffer ") + _samplerFName + QStringLiteral(";\n");
        code += QStringLiteral("uniform isamplerBuffer ") + _samplerIName + QStringLiteral(";\n");
        // The division is exact after the padding: 96 bytes are 6 texels.
        code += QStringLiteral("#define TABLE_ENTRY_PIXEL_SIZE_%1 uint(%2)\n").arg(_name).arg(_totalDataSize / 16);
        code += QLatin1Char('\n');
    } else if (!structBody.isEmpty()) {
        code += QStringLiteral("struct ") + _name + QStringLiteral("\n{\n") + structBody + QStringLiteral("\n};\n\n");
        // The block name must stay equal to the one InstanceDataCollection gives its uniform
        // buffer and the one assertShaderProgram() looks for.
        code += QStringLiteral("layout (std140) uniform u_") + _name + QStringLiteral("Uniform{\n");
        code += QStringLiteral("  ") + _name + QLatin1Char(' ') + _name + QStringLiteral("s[")
                + QString::number(_arraySize) + QStringLiteral("];\n};\n\n");
    }
    // The getters follow the declarations they use, as GLSL requires names to be declared first.
    code += accessors;
    header += QStringLiteral("#endif // ") + guard + QLatin1Char('\n');

    _glslh = header;
    _glslc = code;
    _finalised = true;
}

void InstanceDataPlan::assertShaderProgram(const ShaderProgram *program) const
{
    if (!program || !zgl::glGetProgramiv || !zgl::glGetActiveUniformBlockName || !zgl::glGetActiveUniformBlockiv)
        return;
    const GLuint id = program->shaderProgramID();
    GLint blocks = 0;
    zgl::glGetProgramiv(id, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
    const QByteArray wanted = (QStringLiteral("u_") + _name + QStringLiteral("Uniform")).toUtf8();
    for (GLint index = 0; index < blocks; ++index) {
        char name[256] = {0};
        GLsizei length = 0;
        zgl::glGetActiveUniformBlockName(id, GLuint(index), sizeof name, &length, name);
        // Other blocks of the program are passed over. If this plan's block is not active, nothing
        // is compared.
        if (wanted != QByteArray(name, length))
            continue;
        GLint blockSize = 0;
        zgl::glGetActiveUniformBlockiv(id, GLuint(index), GL_UNIFORM_BLOCK_DATA_SIZE, &blockSize);
        const int arraySize = int(_arraySize);
        const int totalDataSize = int(_totalDataSize);
        // GL reports the size of the whole array: 1024 records of 64 bytes must come out as 65536.
        // A difference means the shader reads members at other places than the C++ side writes
        // them.
        ZEL_CHECK(
            int(_arraySize * _totalDataSize) == blockSize,
            "CPP (%d * %d = %d) and GLSL (%d) disagree on the size of the instance data buffer. Check alignment code",
            arraySize, totalDataSize, arraySize * totalDataSize, blockSize);
    }
}

} // namespace Zel
} // namespace Oberline
