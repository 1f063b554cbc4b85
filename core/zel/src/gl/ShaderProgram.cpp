/*
 * Builds GL programs from shader stages or from a saved binary, and sets their uniforms and block
 * bindings. addShader() collects stages, linkPre() compiles them and starts the link,
 * linkPreWait() can wait for it, and linkPost() reads the outcome; link() runs the first and last
 * of these in one go. A successful link or binary load ends in cacheAfterLink(), which refills the
 * tables of uniforms, attributes and blocks that later calls read. bind() and unbind() also keep a
 * process-wide table of the program in use in each GL context, from which currentShaderProgram()
 * answers.
 */
#include "gl/ShaderProgram.h"

#include "core/Assert.h"
#include "core/EnginePaths.h"
#include "gl/GLContextTracker.h"
#include "gl/GLFunctions.h"
#include "gl/GLUtilities.h"
#include "gl/RangedValue.h"
#include "gl/Shader.h"

#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGenericMatrix>
#include <QImage>
#include <QMatrix4x4>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QThread>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

#include <algorithm>

namespace Oberline {
namespace Zel {

namespace {

// Shared by all programs and looked up by the constructor for as long as glGetProgramBinary is
// null.
PFNGLGETPROGRAMBINARYPROC s_glGetProgramBinary = nullptr;
PFNGLPROGRAMBINARYPROC s_glProgramBinary = nullptr;
PFNGLPROGRAMPARAMETERIPROC s_glProgramParameteri = nullptr;

// The programs in use, by GL context. The mutex is needed because contexts may be current on
// different threads. The program pointers are not owned: ~ShaderProgram() takes its own out,
// otherwise currentShaderProgram() could return a deleted object.
struct CurrentPrograms
{
    QHash<void *, ShaderProgram *> programs;
    // Contexts that already have a clean-up registered, so that repeated bind() calls do not add
    // another.
    QSet<void *> watched;
    QMutex mutex;
};

// Leaked on purpose: context clean-ups may run during process exit.
CurrentPrograms &currentPrograms()
{
    static CurrentPrograms *table = new CurrentPrograms;
    return *table;
}

const int kRangedFloatType = qRegisterMetaType<RangedFloat>("Oberline::Zel::RangedFloat");
const int kRangedDoubleType = qRegisterMetaType<RangedDouble>("Oberline::Zel::RangedDouble");

QString stageTag(int type)
{
    switch (type) {
    case GL_VERTEX_SHADER:
        return QStringLiteral("VS");
    case GL_FRAGMENT_SHADER:
        return QStringLiteral("FS");
    case GL_GEOMETRY_SHADER:
        return QStringLiteral("GS");
    case GL_TESS_CONTROL_SHADER:
        return QStringLiteral("TCS");
    case GL_TESS_EVALUATION_SHADER:
        return QStringLiteral("TES");
    default:
        return QString();
    }
}

bool isKnownStageType(int type)
{
    return !stageTag(type).isEmpty();
}

// Shader names come from callers and files: they must stay below the folder searched.
bool isSafeShaderName(const QString &name)
{
    if (name.isEmpty() || QDir::isAbsolutePath(name))
        return false;
    // Only a whole path part counts: "a/../b.glsl" is refused, "a..b.glsl" passes.
    return !name.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

template <int N, int M>
QGenericMatrix<N, M, float> identityOf()
{
    return QGenericMatrix<N, M, float>();
}

} // namespace

ShaderProgram::ShaderProgram(QObject *parent)
    : QObject(parent)
{
    _parallelCompile = hasGLExtension("GL_ARB_parallel_shader_compile");
    if (!s_glGetProgramBinary) {
        if (hasGLExtension("GL_ARB_get_program_binary")) {
            s_glGetProgramBinary
                = reinterpret_cast<PFNGLGETPROGRAMBINARYPROC>(getGLProcAddress("glGetProgramBinary", false));
            s_glProgramBinary = reinterpret_cast<PFNGLPROGRAMBINARYPROC>(getGLProcAddress("glProgramBinary", false));
            s_glProgramParameteri
                = reinterpret_cast<PFNGLPROGRAMPARAMETERIPROC>(getGLProcAddress("glProgramParameteri", false));
        } else if (hasGLExtension("GL_OES_get_program_binary")) {
            s_glGetProgramBinary
                = reinterpret_cast<PFNGLGETPROGRAMBINARYPROC>(getGLProcAddress("glGetProgramBinaryOES", false));
            s_glProgramBinary = reinterpret_cast<PFNGLPROGRAMBINARYPROC>(getGLProcAddress("glProgramBinaryOES", false));
        }
    }
}

ShaderProgram::~ShaderProgram()
{
    clear();
    // A later program with the recycled GL name must not be taken for this one.
    CurrentPrograms &table = currentPrograms();
    QMutexLocker locker(&table.mutex);
    // A program can be in use in several contexts, so the whole table is searched.
    for (auto it = table.programs.begin(); it != table.programs.end();) {
        if (it.value() == this)
            it = table.programs.erase(it);
        else
            ++it;
    }
}

void ShaderProgram::addShader(int type, const QString &source, const QString &dumpFileName)
{
    // The Shader constructor runs _macroProcessor over the source, so a processor set later does
    // not touch stages added before.
    auto *shader = new Shader(type, source, _macroProcessor);
    _shaders.insert(type, shader);
    if (!dumpFileName.isEmpty())
        shader->dumpSourceCode(dumpFileName);
}

void ShaderProgram::addShaderFromFile(int type, const QString &fileName)
{
    if (!isSafeShaderName(fileName)) {
        ZEL_LOG_WARNING("Refused shader source file name '%s'", fileName.toUtf8().constData());
        return;
    }
    // The folder on disk comes first and the built-in resources second, so a file on disk replaces
    // the built-in one of the same name. A file that cannot be opened in one folder is tried in
    // the next.
    const QStringList folders = {resourcesPath() + QStringLiteral("/GLSL/src"), QStringLiteral(":/GLSL/src")};
    for (const QString &folder : folders) {
        QDir dir(folder);
        if (!dir.exists())
            continue;
        QFile file(dir.filePath(fileName));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        addShader(type, QString::fromUtf8(file.readAll()), QString());
        return;
    }
    ZEL_LOG_WARNING("Couldn't find shader source file '%s'", fileName.toUtf8().constData());
}

void ShaderProgram::clear()
{
    if (_program != 0 && zgl::glDeleteProgram)
        zgl::glDeleteProgram(_program);
    _program = 0;
    qDeleteAll(_shaders);
    _shaders.clear();
}

void ShaderProgram::clearSource()
{
    for (Shader *shader : qAsConst(_shaders))
        shader->clearSource();
}

void ShaderProgram::dumpShaderSources(const QString &pattern) const
{
    QHash<int, int> numbers;
    for (auto it = _shaders.constBegin(); it != _shaders.constEnd(); ++it) {
        const int type = it.key();
        int number = 0;
        if (isKnownStageType(type))
            number = numbers[type]++;
        // The first arg() fills the lowest-numbered marker with the tag, the second fills the next
        // with a count per type: "%1_%2.txt" gives "FS_0.txt" for one fragment shader and
        // "FS_1.txt" for another. An unknown type has an empty tag and number 0.
        it.value()->dumpSourceCode(pattern.arg(stageTag(type)).arg(number));
    }
}

void ShaderProgram::logLines(const QString &message) const
{
    for (const QString &piece : message.split(QLatin1Char('\n')))
        qWarning("%s", piece.toUtf8().constData());
}

bool ShaderProgram::compile()
{
    // The next link always makes a new program object.
    if (_program != 0 && zgl::glDeleteProgram)
        zgl::glDeleteProgram(_program);
    _program = 0;
    // Stages that already have a shader object answer true at once, so compiling again after a
    // link costs only the program object. The first failing stage ends the loop and its log
    // becomes the program's.
    for (Shader *shader : qAsConst(_shaders)) {
        if (!shader->compile()) {
            _log = shader->log();
            return false;
        }
    }
    return true;
}

bool ShaderProgram::linkPre()
{
    // An existing program is kept, even if stages were added since; compile() drops it and so
    // makes way for a fresh link.
    if (_program != 0)
        return true;
    if (!zgl::glCreateProgram)
        return false;
    _program = zgl::glCreateProgram();
    for (Shader *shader : qAsConst(_shaders)) {
        if (!shader->compile()) {
            // No half-built program may stay: a non-zero _program would make the next linkPre()
            // report success.
            zgl::glDeleteProgram(_program);
            _program = 0;
            return false;
        }
        zgl::glAttachShader(_program, shader->shaderID());
    }

    PFNGLBINDFRAGDATALOCATIONINDEXEDPROC bindIndexed = nullptr;
    if (!_fragDataIndexes.isEmpty())
        bindIndexed = reinterpret_cast<PFNGLBINDFRAGDATALOCATIONINDEXEDPROC>(
            getGLProcAddress("glBindFragDataLocationIndexed", false));
    // Output locations take effect only at the link, so they are set before glLinkProgram.
    // Normally name i gets colour number i. With index names given, output 0 is replaced by the
    // first list, whose name k gets colour number 0 and index k, as dual-source blending needs:
    // two names give (0, 0) and (0, 1). Without the entry point, the plain name at 0 is used
    // instead.
    for (int i = 0; i < _fragDataLocations.size(); ++i) {
        if (i == 0 && !_fragDataIndexes.isEmpty()) {
            if (bindIndexed) {
                const QStringList &names = _fragDataIndexes.first();
                for (int k = 0; k < names.size(); ++k)
                    bindIndexed(_program, 0, GLuint(k), names.at(k).toLatin1().constData());
                continue;
            }
            qDebug("Trying to setup glBindFragDataLocationIndexed( %d, %d, , ). Func pointer is NULL, falling back to "
                   "glBindFragDataLocation()\n",
                   int(_program), 0);
        }
        zgl::glBindFragDataLocation(_program, GLuint(i), _fragDataLocations.at(i).toLatin1().constData());
    }
    zgl::glLinkProgram(_program);
    return true;
}

// Polls for the end of a link running in the driver. True is returned in every case, also after
// the timeout of 5000 ms: linkPost() then reads GL_LINK_STATUS, which waits for the driver by
// itself and gives the real outcome.
bool ShaderProgram::linkPreWait()
{
    if (!_parallelCompile || _program == 0)
        return true;
    QElapsedTimer timer;
    timer.start();
    qint64 lastReport = 0;
    const GLenum completionStatus = 0x91B1;
    for (;;) {
        // Set before each query, so a query that fails and writes nothing ends the wait instead of
        // running to the timeout.
        GLint value = GL_TRUE;
        zgl::glGetProgramiv(_program, completionStatus, &value);
        if (value == GL_TRUE)
            break;
        const qint64 now = timer.elapsed();
        if (now > 5000) {
            qDebug("%p TIMEOUT 0x%02X", static_cast<void *>(this), unsigned(value));
            return true;
        }
        // At most one report a second: after one at 1001 ms the next comes later than 2001 ms.
        if (now - lastReport > 1000) {
            qDebug("%p Sleep 0x%02X", static_cast<void *>(this), unsigned(value));
            lastReport = now;
        }
        QThread::yieldCurrentThread();
    }
    return true;
}

bool ShaderProgram::linkPost()
{
    if (_program == 0)
        return false;
    GLint status = GL_FALSE;
    zgl::glGetProgramiv(_program, GL_LINK_STATUS, &status);
    if (status == GL_TRUE) {
        cacheAfterLink();
        // The shader objects remain, so a later link does not need the text.
        clearSource();
        return true;
    }

    GLint logLength = 0;
    zgl::glGetProgramiv(_program, GL_INFO_LOG_LENGTH, &logLength);
    QByteArray logText(qMax(logLength, 1), '\0');
    zgl::glGetProgramInfoLog(_program, logText.size(), nullptr, logText.data());
    _log = QString::fromLatin1(logText.constData());

    QString message = QStringLiteral("Failed to link GL shader\n");
    message += QStringLiteral(" =======Log=========\n");
    message += _log;
    // The listing is read back from GL because the Shader objects may have lost their text to
    // clearSource(). Each stage is headed by its type in hex, 0x8b31 for a vertex shader.
    for (Shader *shader : qAsConst(_shaders)) {
        GLint type = 0;
        GLint sourceLength = 0;
        zgl::glGetShaderiv(shader->shaderID(), GL_SHADER_TYPE, &type);
        zgl::glGetShaderiv(shader->shaderID(), GL_SHADER_SOURCE_LENGTH, &sourceLength);
        QByteArray source(qMax(sourceLength, 1), '\0');
        zgl::glGetShaderSource(shader->shaderID(), source.size(), nullptr, source.data());
        message += QStringLiteral("########### 0x%1\n").arg(unsigned(type), 0, 16);
        message += Shader::numberedLines(QString::fromLatin1(source.constData()));
    }
    logLines(message);
    zgl::glDeleteProgram(_program);
    _program = 0;
    return false;
}

// linkPreWait() is not part of this path: reading the link status in linkPost() blocks until the
// driver is done.
bool ShaderProgram::link()
{
    if (!linkPre())
        return false;
    return linkPost();
}

bool ShaderProgram::validate()
{
    if (_program == 0)
        return false;
    GLint status = GL_FALSE;
    zgl::glGetProgramiv(_program, GL_LINK_STATUS, &status);
    if (status == GL_TRUE)
        return true;
    GLint logLength = 0;
    zgl::glGetProgramiv(_program, GL_INFO_LOG_LENGTH, &logLength);
    QByteArray logText(qMax(logLength, 1), '\0');
    zgl::glGetProgramInfoLog(_program, logText.size(), nullptr, logText.data());
    _log = QString::fromLatin1(logText.constData());
    logLines(QStringLiteral("Failed to validate GL shader") + QStringLiteral("========= Log =========\n") + _log);
    return false;
}

bool ShaderProgram::isProgramBinariesSupported() const
{
    // All three are needed: getProgramBinary() also calls glProgramParameteri.
    return s_glGetProgramBinary && s_glProgramBinary && s_glProgramParameteri;
}

bool ShaderProgram::getProgramBinary(QByteArray &data, unsigned int &format) const
{
    if (!isProgramBinariesSupported() || _program == 0)
        return false;
    s_glProgramParameteri(_program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    GLint length = 0;
    zgl::glGetProgramiv(_program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0)
        return false;
    // Up to here data and format are untouched, so a false return leaves the caller's values as
    // they were.
    data.resize(length);
    GLenum binaryFormat = 0;
    s_glGetProgramBinary(_program, length, nullptr, &binaryFormat, data.data());
    format = binaryFormat;
    return true;
}

// Replaces the current program with one made from a saved binary; no Shader is needed. The format
// must be the one getProgramBinary() gave with the data. A driver may refuse a binary, for example
// one saved under another driver version, and the former program is gone by then, so a caller must
// be ready to compile and link from source.
bool ShaderProgram::loadProgramFromRawData(const QByteArray &data, unsigned int format)
{
    if (!isProgramBinariesSupported())
        return false;
    if (_program != 0)
        zgl::glDeleteProgram(_program);
    _program = zgl::glCreateProgram();
    s_glProgramBinary(_program, format, data.constData(), GLsizei(data.size()));
    GLint status = GL_FALSE;
    zgl::glGetProgramiv(_program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        zgl::glDeleteProgram(_program);
        _program = 0;
        return false;
    }
    cacheAfterLink();
    return true;
}

// Identifies the set of stages by content. The digests are sorted before they are joined, so the
// order in which stages are stored does not change the result. Take the hash before linking:
// linkPost() empties the sources after success, and the hash would then be made from empty texts.
QString ShaderProgram::constructShaderHash()
{
    QStringList digests;
    for (Shader *shader : qAsConst(_shaders))
        digests << QString::fromLatin1(
            QCryptographicHash::hash(shader->sourceCode().toUtf8(), QCryptographicHash::Md5).toHex());
    std::sort(digests.begin(), digests.end());
    return QString::fromLatin1(
        QCryptographicHash::hash(digests.join(QString()).toUtf8(), QCryptographicHash::Md5).toHex());
}

bool ShaderProgram::bind()
{
    if (_program == 0) {
        ZEL_LOG_WARNING("%s", "Shader program is not linked");
        return false;
    }
    zgl::glUseProgram(_program);
    void *context = GLContextTracker::currentContext();
    CurrentPrograms &table = currentPrograms();
    QMutexLocker locker(&table.mutex);
    table.programs.insert(context, this);
    if (context && !table.watched.contains(context)) {
        table.watched.insert(context);
        // When the context goes, both entries go with it, so a new context at the same address
        // starts without a program and gets a clean-up of its own. A null context has no end to
        // watch for.
        GLContextTracker::whenContextDestroyed(context, [context]() {
            CurrentPrograms &t = currentPrograms();
            QMutexLocker lock(&t.mutex);
            t.programs.remove(context);
            t.watched.remove(context);
        });
    }
    return true;
}

bool ShaderProgram::unbind()
{
    if (zgl::glUseProgram)
        zgl::glUseProgram(0);
    void *context = GLContextTracker::currentContext();
    CurrentPrograms &table = currentPrograms();
    QMutexLocker locker(&table.mutex);
    table.programs.remove(context);
    return true;
}

ShaderProgram *ShaderProgram::currentShaderProgram()
{
    void *context = GLContextTracker::currentContext();
    CurrentPrograms &table = currentPrograms();
    QMutexLocker locker(&table.mutex);
    return table.programs.value(context, nullptr);
}

// Uniforms and attributes ---------------------------------------------------

void ShaderProgram::cacheAfterLink()
{
    // Locations asked for before this link (or under an earlier program object)
    // do not hold for the new one.
    _uniformLocations.clear();
    cacheVertexAttributes();
    cacheUniformLocations();
    cacheUniformBlockIndices();
}

int ShaderProgram::getUniformLocation(const QString &name) const
{
    auto it = _uniformLocations.constFind(name);
    if (it != _uniformLocations.constEnd())
        return it.value();
    // Without a program object there is nothing to ask, and nothing worth keeping.
    if (_program == 0 || !zgl::glGetUniformLocation)
        return -1;
    const int location = zgl::glGetUniformLocation(_program, name.toLocal8Bit().constData());
    // A -1 is kept too, so a name the shader lacks costs one GL query until the next link.
    _uniformLocations.insert(name, location);
    return location;
}

bool ShaderProgram::hasUniform(const QString &name) const
{
    return getUniformLocation(name) >= 0;
}

bool ShaderProgram::setUniform(const QString &name, const QVariant &value)
{
    const int location = getUniformLocation(name);
    if (location < 0)
        return false;
    return setUniform(location, value);
}

bool ShaderProgram::setUniform(int location, const QVariant &value)
{
    // type() gives the same UserType for all custom types, so the switch covers Qt's built-in ones
    // and userType() further down tells the rest apart.
    switch (int(value.type())) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::QImage:
        zgl::glUniform1i(location, value.toInt());
        return true;
    case QMetaType::UInt:
        zgl::glUniform1ui(location, value.toUInt());
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        zgl::glUniform1f(location, value.toFloat());
        return true;
    case QMetaType::QColor: {
        QColor color(0, 0, 0, 255);
        if (value.canConvert<QColor>())
            color = value.value<QColor>();
        // The components go from 0..255 to 0..1: QColor(255, 0, 51) becomes (1, 0, 0.2, 1).
        zgl::glUniform4f(location, float(color.redF()), float(color.greenF()), float(color.blueF()),
                         float(color.alphaF()));
        return true;
    }
    case QMetaType::QMatrix4x4: {
        const QMatrix4x4 matrix = value.canConvert<QMatrix4x4>() ? value.value<QMatrix4x4>() : QMatrix4x4();
        // constData() is column-major, the layout GL expects, hence no transpose.
        zgl::glUniformMatrix4fv(location, 1, GL_FALSE, matrix.constData());
        return true;
    }
    case QMetaType::QVector2D: {
        const QVector2D v = value.value<QVector2D>();
        zgl::glUniform2f(location, v.x(), v.y());
        return true;
    }
    case QMetaType::QVector3D: {
        const QVector3D v = value.value<QVector3D>();
        zgl::glUniform3f(location, v.x(), v.y(), v.z());
        return true;
    }
    case QMetaType::QVector4D: {
        const QVector4D v = value.value<QVector4D>();
        zgl::glUniform4f(location, v.x(), v.y(), v.z(), v.w());
        return true;
    }
    default:
        break;
    }

    const int type = value.userType();
    if (type == qMetaTypeId<QMatrix3x3>()) {
        const QMatrix3x3 matrix = value.canConvert<QMatrix3x3>() ? value.value<QMatrix3x3>() : identityOf<3, 3>();
        zgl::glUniformMatrix3fv(location, 1, GL_FALSE, matrix.constData());
    } else if (type == qMetaTypeId<QMatrix4x2>()) {
        const QMatrix4x2 matrix = value.canConvert<QMatrix4x2>() ? value.value<QMatrix4x2>() : identityOf<4, 2>();
        zgl::glUniformMatrix4x2fv(location, 1, GL_FALSE, matrix.constData());
    } else if (type == kRangedFloatType) {
        zgl::glUniform1f(location, value.value<RangedFloat>().value);
    } else if (type == kRangedDoubleType) {
        zgl::glUniform1f(location, float(value.value<RangedDouble>().value));
    } else {
        ZEL_LOG_CRITICAL("ZelShaderProgram::setUniform is not implemented for type : %s",
                         value.typeName() ? value.typeName() : "");
    }
    return true;
}

bool ShaderProgram::setUniform(int location, unsigned int value)
{
    zgl::glUniform1ui(location, value);
    return true;
}

bool ShaderProgram::setUniform(int location, int value)
{
    zgl::glUniform1i(location, value);
    return true;
}

bool ShaderProgram::setUniform(int location, const QVector<float> &values)
{
    if (location < 0)
        return false;
    zgl::glUniform1fv(location, values.size(), values.constData());
    return true;
}

bool ShaderProgram::setUniform(const QString &name, const QVector<float> &values)
{
    return setUniform(getUniformLocation(name), values);
}

int ShaderProgram::getUniformBlockIndex(const QString &name) const
{
    // A missing name gives -1. Passed on as an unsigned block index this is 0xFFFFFFFF, which
    // setUniformBlockBinding() does not find in its table and turns away before any GL call.
    return _uniformBlockIndices.value(name, -1);
}

void ShaderProgram::setUniformBlockBinding(unsigned int blockIndex, unsigned int binding)
{
    auto itFind = _uniformBlockBindingIndices.find(blockIndex);
    if (!ZEL_CHECK(itFind != this->_uniformBlockBindingIndices.end(),
                   "Trying to set uniformBlockIndex %u on shader %u. Does not exist.", blockIndex, _program))
        return;
    // Blocks start at 0xFFFFFFFF in the table, so the first binding, 0 included, goes to GL;
    // setting the same one again does not.
    if (itFind.value() == binding)
        return;
    zgl::glUniformBlockBinding(_program, blockIndex, binding);
    itFind.value() = binding;
}

// A result of 0xFFFFFFFF means either an unknown block or one that has had no binding set through
// setUniformBlockBinding() since the last link.
unsigned int ShaderProgram::getUniformBlockBinding(unsigned int blockIndex)
{
    auto itFind = _uniformBlockBindingIndices.find(blockIndex);
    if (!ZEL_CHECK(itFind != this->_uniformBlockBindingIndices.end(),
                   "Trying to get uniformBlockIndex %u on shader %u. Does not exist.", blockIndex, _program))
        return 0xFFFFFFFFu;
    return itFind.value();
}

void ShaderProgram::cacheVertexAttributes()
{
    _vertexAttributes.clear();
    if (_program == 0)
        return;
    GLint count = 0;
    zgl::glGetProgramiv(_program, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[200] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        zgl::glGetActiveAttrib(_program, GLuint(i), sizeof(name), &length, &size, &type, name);
        const QString attribute = QString::fromLatin1(name);
        if (attribute.length() > 2 && attribute.startsWith(QStringLiteral("gl_"))) {
            // gl_InstanceID and gl_VertexID can be listed as active attributes when a shader reads
            // them, so they pass quietly; being built in, they have no location to store.
            if (attribute != QStringLiteral("gl_InstanceID") && attribute != QStringLiteral("gl_VertexID"))
                ZEL_CHECK(false, "[ !! ] Shader Contains GL attribute '%s'. This is illigal", name);
            continue;
        }
        const int location = zgl::glGetAttribLocation(_program, name);
        if (location >= 0)
            _vertexAttributes.insert(attribute, location);
    }
}

void ShaderProgram::cacheUniformLocations()
{
    // Goes through the name cache, which cacheAfterLink() has emptied just before; an older entry
    // would give the previous program's location. The result is -1 in a shader without u_DrawID.
    _drawIDLocation = getUniformLocation(QStringLiteral("u_DrawID"));
}

void ShaderProgram::cacheUniformBlockIndices()
{
    // Block indices belong to one program object, so entries of the former one must go, even when
    // the new one has no blocks.
    _uniformBlockIndices.clear();
    _uniformBlockBindingIndices.clear();
    if (_program == 0)
        return;
    GLint count = 0;
    zgl::glGetProgramiv(_program, GL_ACTIVE_UNIFORM_BLOCKS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[1024] = {};
        GLsizei length = 0;
        zgl::glGetActiveUniformBlockName(_program, GLuint(i), sizeof(name), &length, name);
        const GLuint index = zgl::glGetUniformBlockIndex(_program, name);
        _uniformBlockIndices.insert(QString::fromLatin1(name), int(index));
        _uniformBlockBindingIndices.insert(index, 0xFFFFFFFFu);
    }
}

} // namespace Zel
} // namespace Oberline
