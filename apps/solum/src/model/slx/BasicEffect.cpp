/*
 * Turns a list of parameters and shader passes into an effect that can be drawn. The definition
 * holds both; compile() builds one program per pass from it, and execute() later draws the single
 * pass named by the context, using the values stored as properties on the effect. codeKey() adds
 * the shader text and hash() the parameter values. hash() and execute() convert values by the same
 * parameter types, so a new type belongs in both. Images loaded for parameters stay in one texture
 * cache that the effects share.
 */
#include "model/slx/BasicEffect.h"

#include "base/QtHash.h"
#include "model/base/ObjectMutex.h"
#include "model/slx/EffectValues.h"
#include "model/slx/Project.h"
#include "renderer/imageutils/PictureLimits.h"
#include "renderer/opengl/GLFunctions.h"
#include "renderer/opengl/Shader.h"
#include "renderer/opengl/ShaderProgram.h"

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QPair>

namespace Hueloom {
namespace Solum {

namespace {

using Oberline::PropertyUI::Property;

log4cplus::Logger &logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("Solum.BasicEffect");
    return instance;
}

bool isType(const Property *parameter, const char *type)
{
    return parameter->type() == QLatin1String(type);
}

// Images named by parameters, decoded once and kept on the GPU. Bounded:
// the least recently used entry goes when it is full.
class FileTextureCache
{
public:
    static constexpr int kCapacity = 64;

    // A hit moves the entry to the front, which marks it as most recently used. Both lists must
    // make the same move, or keys would point at the wrong textures.
    bool find(const QString &key, OpenGL::Texture &texture)
    {
        const int index = m_keys.indexOf(key);
        if (index < 0)
            return false;
        m_keys.move(index, 0);
        m_textures.move(index, 0);
        texture = m_textures.first();
        return true;
    }

    // The key must not be present yet, as no check is made here; imageTexture() looks it up first.
    // With 64 entries stored, a new one makes 65 and the last, least recently used one is dropped.
    void insert(const QString &key, const OpenGL::Texture &texture)
    {
        m_keys.prepend(key);
        m_textures.prepend(texture);
        while (m_keys.size() > kCapacity) {
            m_keys.removeLast();
            m_textures.removeLast();
        }
    }

private:
    // Most recently used first; the texture for a key sits at the same index in the second list.
    QStringList m_keys;
    QList<OpenGL::Texture> m_textures;
};

FileTextureCache &fileTextures()
{
    static FileTextureCache cache;
    return cache;
}

QString projectFilePath(const EffectContext &context)
{
    return context.project ? context.project->projectFilePath() : QString();
}

// A parameter may name an image by a path relative to the project's folder;
// an absolute path or one that climbs out of the folder is refused.
QString resolveImagePath(const EffectContext &context, const QString &value)
{
    // Cleaning resolves inner dots before the test, so a climb hidden in the middle shows up at
    // the front: "img/../../x.png" becomes "../x.png" and is refused, while "img/../x.png" becomes
    // "x.png" and passes. The slash in the prefix test lets through a file whose name merely
    // begins with two dots.
    const QString cleaned = QDir::cleanPath(value);
    if (value.isEmpty() || QDir::isAbsolutePath(value) || cleaned == QLatin1String("..")
        || cleaned.startsWith(QLatin1String("../"))) {
        LOG4CPLUS_WARN(logger(),
                       "BasicEffect::execute: refused image path outside the project: " << value.toStdString());
        return QString();
    }
    const QString path = projectFilePath(context);
    // A project without a file path has no folder to resolve against, so the result is empty, as
    // for a refused path.
    const QString folder = path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(cleaned);
}

// The picture a parameter names, within the limit every picture has; a
// refused one draws as no picture and the log says why.
QImage effectImage(const QString &path)
{
    QString refusal;
    QImage image = ImageUtils::readPictureWithinLimit(path, &refusal);
    if (!refusal.isEmpty() && logger().isEnabledFor(log4cplus::WARN_LOG_LEVEL))
        LOG4CPLUS_WARN(logger(), "Not loading " << path.toStdString() << ": " << refusal.toStdString());
    return image;
}

// The cache is asked first, so on a hit the image passed in is ignored. A null image gives a null
// texture that is not stored, which means a later draw tries again.
OpenGL::Texture imageTexture(const QString &key, const QImage &image)
{
    OpenGL::Texture texture;
    if (fileTextures().find(key, texture))
        return texture;
    if (image.isNull())
        return OpenGL::Texture();
    texture = OpenGL::Texture(key, image, true);
    fileTextures().insert(key, texture);
    return texture;
}

// Gives the sampler something to read when no picture could be had, so it does not sample an
// unrelated texture.
OpenGL::Texture orTransparent(const OpenGL::Texture &texture)
{
    return texture.isNull() ? OpenGL::Texture::TransparentTexture() : texture;
}

// Maps a uniform name to the matching texture of the context. The result points into the context
// and must not outlive it; an unknown name gives null. The main input is missing from the table
// because execute() binds it itself as uTexture.
const OpenGL::Texture *passImage(const EffectContext &context, const QString &name)
{
    static const QVector<QPair<QString, OpenGL::Texture EffectContext::*>> images = {
        {QStringLiteral("uInputTexture"), &EffectContext::inputTexture},
        {QStringLiteral("uAlphaTexture"), &EffectContext::alphaTexture},
        {QStringLiteral("uDepthTexture"), &EffectContext::depthTexture},
        {QStringLiteral("uNormalTexture"), &EffectContext::normalTexture},
        {QStringLiteral("uFullLightTexture"), &EffectContext::fullLightTexture},
        {QStringLiteral("uUnaffectedLightTexture"), &EffectContext::unaffectedLightTexture},
        {QStringLiteral("uDiffuseTexture"), &EffectContext::diffuseTexture},
        {QStringLiteral("uReflectionTexture"), &EffectContext::reflectionTexture},
        {QStringLiteral("uObjectIDTexture"), &EffectContext::objectIDTexture},
    };
    for (const auto &image : images) {
        if (image.first == name)
            return &(context.*image.second);
    }
    return nullptr;
}

} // namespace

BasicEffectDefinition::BasicEffectDefinition(Brookhold::Resource *resource)
    : Asset(resource)
{
    // Each definition starts with this parameter, so it is hashed and passed to the shaders like
    // the others.
    auto *enabled = new Property(QStringLiteral("isEnabled"), QStringLiteral("Enabled"),
                                 QString::fromLatin1(Oberline::PropertyUI::kPropertyTypeBoolean));
    enabled->setHint(QString::fromLatin1(Oberline::PropertyUI::kPropertyHintFullWidth), true);
    m_parameters.append(enabled);
}

BasicEffectDefinition::~BasicEffectDefinition()
{
    qDeleteAll(m_passes);
}

// Covers the passes in order. The two counts separate vertex from fragment entries, so moving a
// source from one stage to the other changes the hash.
Oberline::Base::Hash BasicEffectDefinition::codeHash() const
{
    Oberline::Base::Hash hash;
    const auto feed = [&hash](const QString &text) {
        const QByteArray bytes = text.toUtf8();
        // The byte length goes in before the text so that neighbouring entries cannot run
        // together: "ab", "c" feeds 2 and 1, while "a", "bc" feeds 1 and 2.
        hash << std::int32_t(bytes.size());
        hash.appendBytes(bytes.constData(), bytes.size());
    };
    for (const Pass *pass : m_passes) {
        hash << std::int32_t(pass->vertexShaders.size()) << std::int32_t(pass->fragmentShaders.size());
        for (const QString &entry : pass->vertexShaders)
            feed(entry);
        for (const QString &entry : pass->fragmentShaders) {
            feed(entry);
            // The entry holds just a name, so the text behind it is hashed as well; otherwise an
            // edit to that shared source would leave the hash unchanged.
            if (entry.startsWith(QLatin1Char('@')))
                feed(shaderSource(entry.mid(1)));
        }
    }
    return hash;
}

// The effect must have a definition, which compile() checks before it comes here.
BasicCompiledEffect::BasicCompiledEffect(BasicEffect *effect)
    : m_effect(effect)
{
    BasicEffectDefinition *definition = effect->definition();
    int passIndex = 0;
    for (const BasicEffectDefinition::Pass *pass : definition->passes()) {
        auto *program = new OpenGL::ShaderProgram();
        QStringList failures;
        // Failures are gathered instead of ending the build, so one attempt reports the errors of
        // all shaders and passes.
        const auto add = [&](OpenGL::Shader::ShaderType stage, const QString &source) {
            if (!program->addShaderFromSourceCode(stage, source))
                failures.append(program->log());
        };
        if (pass->vertexShaders.isEmpty()) {
            program->addDefaultVertexShader();
        } else {
            for (const QString &source : pass->vertexShaders)
                add(OpenGL::Shader::Vertex, source);
        }
        if (pass->fragmentShaders.isEmpty()) {
            program->addDefaultFragmentShader();
        } else {
            for (const QString &entry : pass->fragmentShaders) {
                // An entry is either shader source or "@" followed by a name. Three names select
                // shaders built into the program class, so "@hsv" adds the HSV conversion; other
                // names are looked up in the definition.
                if (!entry.startsWith(QLatin1Char('@'))) {
                    add(OpenGL::Shader::Fragment, entry);
                    continue;
                }
                const QString name = entry.mid(1);
                if (name == QLatin1String("premultiply"))
                    program->addPremultiplicationFragmentShader();
                else if (name == QLatin1String("hsv"))
                    program->addHSVConversionFragmentShader();
                else if (name == QLatin1String("luma"))
                    program->addRec709LumaFragmentShader();
                else
                    add(OpenGL::Shader::Fragment, definition->shaderSource(name));
            }
        }
        if (!program->link())
            failures.append(program->log());
        if (!failures.isEmpty()) {
            // Passes count from 1 in the message but from 0 in the code.
            m_errorLog += QStringLiteral("Pass %1: %2\n").arg(passIndex + 1).arg(failures.join(QLatin1Char('\n')));
        }
        // A failed program is appended too, which keeps the index in this list equal to the pass
        // number.
        m_programs.append(program);
        ++passIndex;
    }
}

BasicCompiledEffect::~BasicCompiledEffect()
{
    qDeleteAll(m_programs);
}

BasicEffect::BasicEffect(BasicEffectDefinition *definition)
    : m_definition(definition)
{
    setName(QStringLiteral("Basic"));
}

// The definition is shared with the original, and only the parameter values are copied.
BasicEffect::BasicEffect(const BasicEffect &other, Brookhold::Resource *owner)
    : Effect(other, owner)
    , m_definition(other.definition())
{
    // The definition is already set by the initializer list, so this loop sees the same parameters
    // as the original has.
    for (const Property *parameter : properties()) {
        const QVariant value = other.Object::property(parameter->internalName());
        // An unset parameter stays unset in the copy.
        if (value.isNull())
            continue;
        ObjectMutexLocker locker(mutex());
        QObject::setProperty(parameter->internalName().toLocal8Bit().constData(), value);
    }
}

BasicEffect::~BasicEffect() = default;

BasicEffect *BasicEffect::clone(Brookhold::Resource *owner) const
{
    return new BasicEffect(*this, owner);
}

// Without a definition the list is empty, so hash() adds nothing of its own and execute() sets no
// parameters.
QVector<Property *> BasicEffect::properties() const
{
    return m_definition ? m_definition->parameters() : QVector<Property *>();
}

int BasicEffect::numPasses() const
{
    return m_definition ? m_definition->numPasses() : 0;
}

// The caller receives a new object, or null when there is no definition or a pass failed.
CompiledEffect *BasicEffect::compile()
{
    if (!m_definition)
        return nullptr;
    auto *compiled = new BasicCompiledEffect(this);
    // Taken before the validity test, so the text outlives the deletion below and a later
    // successful build replaces an old message.
    m_compileError = compiled->errorLog();
    if (compiled->isValid())
        return compiled;
    // A program that does not link would draw nothing (or garbage): the
    // effect is reported as failed instead of as compiled.
    LOG4CPLUS_ERROR(logger(), "BasicEffect::compile: " << name().toStdString() << ": " << m_compileError.toStdString());
    delete compiled;
    return nullptr;
}

QString BasicEffect::compileError() const
{
    return m_compileError;
}

// Parameter values are left out of what is added here, so changing one does not alter this part of
// the key; shader edits do.
Oberline::Base::Hash BasicEffect::codeKey() const
{
    Oberline::Base::Hash key = Effect::codeKey();
    key << (m_definition ? m_definition->codeHash() : Oberline::Base::Hash());
    return key;
}

// Values are converted before hashing, so two stored forms that convert to the same number count
// as equal. Parameter types without a branch, "pass" among them, contribute nothing.
Oberline::Base::Hash BasicEffect::hash() const
{
    Oberline::Base::Hash result = Effect::hash();
    for (const Property *parameter : properties()) {
        const QVariant value = Object::property(parameter->internalName());
        using namespace Oberline::PropertyUI;
        if (isType(parameter, kPropertyTypeFloat) || isType(parameter, kPropertyTypePercent)) {
            result << EffectValues::toFloat(value);
        } else if (isType(parameter, kPropertyTypeInteger) || isType(parameter, kPropertyTypeEnumeration)) {
            result << std::int32_t(EffectValues::toInt(value));
        } else if (isType(parameter, kPropertyTypeBoolean)) {
            result << EffectValues::toBool(value);
        } else if (isType(parameter, kPropertyTypeVec2)) {
            result << EffectValues::toVector2D(value);
        } else if (isType(parameter, kPropertyTypeVec3)) {
            result << EffectValues::toVector3D(value);
        } else if (isType(parameter, kPropertyTypeVec4)) {
            result << EffectValues::toVector4D(value);
        } else if (isType(parameter, kPropertyTypeColor)) {
            result << EffectValues::toColor(value);
        } else if (isType(parameter, kPropertyTypeTransform2D)) {
            const QMatrix3x3 matrix = EffectValues::toMatrix3x3(value);
            // The matrix is fed as nine floats, row by row.
            for (int row = 0; row < 3; ++row) {
                for (int column = 0; column < 3; ++column)
                    result << float(matrix(row, column));
            }
        } else if (isType(parameter, kPropertyTypeString)) {
            result << value.toString();
        } else if (isType(parameter, kPropertyTypeTexture)) {
            // Only the file name counts; the image held in the choice does not affect the hash.
            result << EffectValues::toTextureChoice(value).fileName;
        }
    }
    return result;
}

void BasicEffect::execute(const EffectContext &context, CompiledEffect *compiled)
{
    auto *basic = dynamic_cast<BasicCompiledEffect *>(compiled);
    QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions();
    // The pass counts from 0, so two programs accept 0 and 1. A null or foreign compiled effect
    // fails the cast and nothing is drawn.
    if (!basic || !gl || context.pass < 0 || context.pass >= basic->programs().size())
        return;
    OpenGL::ShaderProgram *program = basic->programs().at(context.pass);
    // Must precede the uniform calls, since OpenGL sets uniforms on the program in use.
    program->bind();
    LOG4CPLUS_TRACE(logger(), "BasicEffect::execute( " << name().toStdString() << ", " << context.pass << " )");

    using namespace Oberline::PropertyUI;
    // Textures are gathered here first and bound after the loop, where the position in this list
    // decides the texture unit.
    QList<QPair<QByteArray, OpenGL::Texture>> bound;
    const QString projectPath = projectFilePath(context);
    for (const Property *parameter : properties()) {
        const QString parameterName = parameter->internalName();
        const QByteArray uniform = parameterName.toUtf8();
        const QVariant value = Object::property(parameterName);
        LOG4CPLUS_TRACE(logger(), "  setUniformValue: " << parameterName.toStdString() << " = "
                                                        << value.toString().toStdString());
        if (isType(parameter, kPropertyTypeFloat) || isType(parameter, kPropertyTypePercent)) {
            program->setUniformValue(uniform.constData(), GLfloat(EffectValues::toFloat(value)));
        } else if (isType(parameter, kPropertyTypeInteger) || isType(parameter, kPropertyTypeEnumeration)) {
            program->setUniformValue(uniform.constData(), GLint(EffectValues::toInt(value)));
        } else if (isType(parameter, kPropertyTypeBoolean)) {
            // GLSL takes a boolean uniform as an integer, hence 1 or 0.
            program->setUniformValue(uniform.constData(), GLint(EffectValues::toBool(value) ? 1 : 0));
        } else if (isType(parameter, kPropertyTypeVec2)) {
            program->setUniformValue(uniform.constData(), EffectValues::toVector2D(value));
        } else if (isType(parameter, kPropertyTypeVec3)) {
            program->setUniformValue(uniform.constData(), EffectValues::toVector3D(value));
        } else if (isType(parameter, kPropertyTypeVec4)) {
            program->setUniformValue(uniform.constData(), EffectValues::toVector4D(value));
        } else if (isType(parameter, kPropertyTypeColor)) {
            program->setUniformValue(uniform.constData(), EffectValues::toColor(value));
        } else if (isType(parameter, kPropertyTypeTransform2D)) {
            program->setUniformValue(uniform.constData(), EffectValues::toMatrix3x3(value));
        } else if (isType(parameter, kPropertyTypeString)) {
            // The project path in front keeps equal relative names of two projects apart. The
            // joined text serves only as a cache key and is not opened as a path.
            const QString key = projectPath + value.toString();
            OpenGL::Texture texture;
            // Path check and decoding happen only on a miss. A refused path becomes a null image
            // and ends up as the transparent texture.
            if (!fileTextures().find(key, texture)) {
                const QString path = resolveImagePath(context, value.toString());
                texture = imageTexture(key, path.isEmpty() ? QImage() : effectImage(path));
            }
            bound.append({uniform, orTransparent(texture)});
        } else if (isType(parameter, kPropertyTypeTexture)) {
            const TextureChoice choice = EffectValues::toTextureChoice(value);
            const QString key = projectPath + choice.fileName;
            OpenGL::Texture texture;
            if (!fileTextures().find(key, texture)) {
                // A choice without an image of its own refers to a texture of the project, and the
                // first one with that file name is used. It is not put into the cache, so the
                // project is searched again at the next draw.
                if (choice.image.isNull()) {
                    if (context.project) {
                        for (const TextureSP &candidate : context.project->textures()) {
                            if (candidate && candidate->filename() == choice.fileName) {
                                texture = candidate->texture();
                                break;
                            }
                        }
                    }
                } else {
                    texture = imageTexture(key, choice.image);
                }
            }
            // Replaced before the size is read, so a missing picture reports the size of the
            // transparent texture.
            texture = orTransparent(texture);
            bound.append({uniform, texture});
            // The hint names a second uniform that receives the size in pixels; a 512 by 256
            // picture sets it to (512, 256).
            const QVariant sizeUniform = parameter->hint(QStringLiteral("hint_uniform_size"));
            if (sizeUniform.isValid())
                program->setUniformValue(sizeUniform.toString().toLocal8Bit().constData(),
                                         QVector2D(float(texture.width()), float(texture.height())));
        } else if (parameter->type() == QLatin1String("pass")) {
            const OpenGL::Texture *image = passImage(context, parameterName);
            // A pass image that is absent gets no unit and no fallback, unlike the file textures
            // above.
            if (image && !image->isNull())
                bound.append({uniform, *image});
        }
    }

    for (int i = 0; i < bound.size(); ++i) {
        const OpenGL::Texture &texture = bound.at(i).second;
        // Unit 0 is kept for the main input; three gathered textures take units 4, 5 and 6, and
        // each sampler is given the same number.
        texture.bind(4 + i, GL_LINEAR);
        program->setUniformValue(bound.at(i).first.constData(), GLint(4 + i));
        // These calls act on the texture bound to the active unit, so they have to follow its
        // bind.
        gl->glTexParameteri(texture.target(), GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl->glTexParameteri(texture.target(), GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl->glTexParameteri(texture.target(), GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl->glTexParameteri(texture.target(), GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // Set after the parameters, so a parameter that happens to be called uTexture, uSize or
    // uRenderScale is overridden here.
    context.texture.bind(0, GL_LINEAR);
    program->setUniformValue("uTexture", GLint(0));
    program->setUniformValue("uSize", QVector2D(float(context.texture.width()), float(context.texture.height())));
    program->setUniformValue("uRenderScale", context.renderScale);
    // The location is negative when the program does not use the uniform, and the depth is then
    // not calculated.
    if (context.project && program->uniformLocation("uMaxDepth") >= 0)
        program->setUniformValue("uMaxDepth", GLfloat(context.project->calculateMaxDepth()));
    if (context.project && program->uniformLocation("uDepthInvert") >= 0)
        program->setUniformValue("uDepthInvert", GLint(context.project->isDepthInverted() ? 1 : 0));
    program->drawQuad(context.texture.width(), context.texture.height(), QSize());
    context.texture.unbind(0, false);
    // Uses the same numbering as the binding loop; a change to the first unit must be made in
    // both.
    for (int i = 0; i < bound.size(); ++i)
        bound.at(i).second.unbind(4 + i, false);
    program->release();
}

} // namespace Solum
} // namespace Hueloom
