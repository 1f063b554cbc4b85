/*
 * Holds the surface settings of a material and draws its thumbnail. The colour shown comes from a
 * linked swatch or the material's own colour, with a colour from the settings standing in when the
 * one consulted is invalid. Changes to any of these meet in one effective colour signal, which
 * marks the asset as modified. The hash gathers what the picture depends on, and the thumbnail is
 * redrawn with OpenGL only when that hash differs from the stored one.
 */
#include "model/slx/Material.h"

#include "base/QtHash.h"
#include "base/Settings.h"
#include "model/base/AssetHelpers.h"
#include "model/base/ObjectMutex.h"
#include "model/slx/Project.h"
#include "renderer/opengl/FramebufferObject.h"
#include "renderer/opengl/GLFunctions.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/opengl/ShaderProgram.h"

#include <QFont>
#include <QMutex>
#include <QPainter>

namespace Hueloom {
namespace Solum {

namespace {

// Falls back to white when there is no settings object.
QColor unassignedColor()
{
    Settings *settings = Settings::InstancePtr();
    return settings ? settings->unassignedMaterialColor() : QColor(Qt::white);
}

Colors::ColorSpace displayColorSpace()
{
    Settings *settings = Settings::InstancePtr();
    return settings ? settings->displayColorSpace() : Colors::sRGB;
}

// Built by the first thread that draws a material thumbnail, kept for the
// life of the process.
OpenGL::ShaderProgram *thumbnailProgram()
{
    static QMutex mutex;
    static OpenGL::ShaderProgram *program = nullptr;
    // Held through linking, so a second thread waits and never receives a half-built program.
    QMutexLocker locker(&mutex);
    if (!program) {
        program = new OpenGL::ShaderProgram();
        program->addShaderFromSourceFile(OpenGL::Shader::Vertex, QStringLiteral(":/Shaders/Default.vsh"));
        // All four sources go into the one fragment stage, where linking resolves calls between
        // them.
        for (const char *stage : {":/Shaders/ColorSpaceFromLinear.fsh", ":/Shaders/ColorSpaceToLinear.fsh",
                                  ":/Shaders/SurfaceColor.fsh", ":/Shaders/MaterialThumbnail.fsh"})
            program->addShaderFromSourceFile(OpenGL::Shader::Fragment, QString::fromLatin1(stage));
        program->link();
    }
    return program;
}

// Tests the pointer first, then for a null texture, then for a valid GL texture; each test needs
// the one before it.
bool hasUsableTexture(const TextureSetup &setup)
{
    const TextureSP texture = setup.texture();
    return texture && !texture->isNullTexture() && texture->texture().isValid();
}

// The layer name is the prefix of all uniforms: "uTexture" leads to "uTextureSampler" and
// "uTexture._opacity". The program must already be bound.
void setLayerUniforms(QOpenGLFunctions_3_2_Core *gl, OpenGL::ShaderProgram *program, const QString &layer, int unit,
                      const TextureSetup &setup, const OpenGL::Texture &texture)
{
    // Has to come first, because glTexParameteri changes whichever texture is bound at that
    // moment.
    texture.bind(unit, GL_LINEAR);
    gl->glTexParameteri(texture.target(), GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->glTexParameteri(texture.target(), GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const auto wrap = [](TextureSetup::WrappingMode mode) {
        // Every mode other than WrappingNone repeats; WrappingNone stretches the edge pixels.
        return mode != TextureSetup::WrappingNone ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    };
    gl->glTexParameteri(texture.target(), GL_TEXTURE_WRAP_S, wrap(setup.wrappingModeS()));
    gl->glTexParameteri(texture.target(), GL_TEXTURE_WRAP_T, wrap(setup.wrappingModeT()));
    // Returns a temporary byte array that lives until the end of the calling statement, which is
    // why constData can be passed on directly but must not be stored.
    const auto uniform = [&](const char *field) { return (layer + QLatin1String(field)).toLatin1(); };
    program->setUniformValue(uniform("Sampler").constData(), GLint(unit));
    if (hasUsableTexture(setup)) {
        program->setUniformValue(uniform("._unpremultiplied").constData(), GLint(setup.unpremultiplied()));
        program->setUniformValue(uniform("._invert").constData(), GLint(setup.invert()));
        program->setUniformValue(uniform("._opacity").constData(), GLfloat(setup.opacity()));
        program->setUniformValue(uniform("._blendingMode").constData(), GLint(setup.blendingMode()));
        program->setUniformValue(uniform("._tint").constData(), setup.tint());
        program->setUniformValue(uniform("._veshColorBase").constData(), setup.veshColorBase());
    } else {
        // Uniforms keep their values between draws and the program is shared, so a layer without a
        // texture needs its own neutral values. Otherwise the opacity of the last material drawn
        // would still apply; zero opacity switches the layer off.
        program->setUniformValue(uniform("._unpremultiplied").constData(), GLint(1));
        program->setUniformValue(uniform("._invert").constData(), GLint(0));
        program->setUniformValue(uniform("._opacity").constData(), GLfloat(0.0f));
        program->setUniformValue(uniform("._blendingMode").constData(), GLint(0));
        program->setUniformValue(uniform("._tint").constData(), QColor(Qt::white));
    }
    QMatrix4x4 matrix;
    setup.fillMatrix(matrix);
    program->setUniformValue(uniform("._matrix").constData(), matrix);
    program->setUniformValue(uniform("._wrappingMode").constData(),
                             QVector2D(setup.wrappingModeS() != TextureSetup::WrappingNone ? 1.0f : 0.0f,
                                       setup.wrappingModeT() != TextureSetup::WrappingNone ? 1.0f : 0.0f));
}

} // namespace

// The texture multiplies the colour and repeats, while the decal lies on top once without
// wrapping. setUp comes last, so these initial settings are not reported as modifications.
Material::Material()
    : m_textureSetup(new TextureSetup())
    , m_decalSetup(new TextureSetup())
{
    m_textureSetup->setBlendingMode(TextureSetup::BlendingMultiplied);
    m_textureSetup->setWrappingModeS(TextureSetup::WrappingRepeat);
    m_textureSetup->setWrappingModeT(TextureSetup::WrappingRepeat);
    m_decalSetup->setBlendingMode(TextureSetup::BlendingNormal);
    m_decalSetup->setWrappingModeS(TextureSetup::WrappingNone);
    m_decalSetup->setWrappingModeT(TextureSetup::WrappingNone);
    setUp();
}

// Both setups are copied as new objects, so editing the copy's texture or decal leaves the source
// untouched. The swatch is handled separately at the end.
Material::Material(const Material &other, Brookhold::Resource *resource)
    : Asset(other, resource)
    , m_textureSetup(new TextureSetup(*other.textureSetup()))
    , m_decalSetup(new TextureSetup(*other.decalSetup()))
{
    {
        // The other material's lock ends with this block and is not held while setSwatch runs.
        ObjectMutexLocker locker(other.mutex());
        m_clonedFromID = other.m_clonedFromID;
        m_diffuse = other.m_diffuse;
        m_color = other.m_color;
        m_swatchEditable = other.m_swatchEditable;
        m_reflectivity = other.m_reflectivity;
        m_overrideReflectivity = other.m_overrideReflectivity;
    }
    setUp();
    // Goes through the setter so that the copy is connected to the swatch's colour signal. The
    // temporary pointer from swatch() keeps the swatch alive during the call.
    setSwatch(other.swatch().data());
}

Material::~Material()
{
    m_decalSetup = TextureSetupSP();
    m_textureSetup = TextureSetupSP();
    m_swatch = SwatchSP();
}

// Called once by each constructor, after the setups exist, since their signals are connected here.
// Direct connections run the slots at once in the emitting thread, without waiting for an event
// loop.
void Material::setUp()
{
    addDependentProperties(QStringLiteral("swatch"), {QStringLiteral("swatchPtr")});
    if (Settings *settings = Settings::InstancePtr())
        connect(settings, &Settings::unassignedMaterialColorChanged, this, &Material::onUnassignedMaterialColorChanged,
                Qt::DirectConnection);
    // Own colour and swatch changes both lead through notifyEffectiveColorChanged to
    // effectiveColorChanged, and from there to assetModified.
    connect(this, &Material::colorChanged, this, &Material::notifyEffectiveColorChanged, Qt::DirectConnection);
    connect(this, &Material::swatchChanged, this, &Material::notifyEffectiveColorChanged, Qt::DirectConnection);
    connect(this, &Material::effectiveColorChanged, this, &Object::assetModified, Qt::DirectConnection);
    connect(m_textureSetup.data(), &Object::assetModified, this, &Object::assetModified, Qt::DirectConnection);
    connect(m_decalSetup.data(), &Object::assetModified, this, &Object::assetModified, Qt::DirectConnection);
}

Material *Material::clone(Brookhold::Resource *resource) const
{
    return new Material(*this, resource);
}

// The raw colour, which may be invalid to mean unassigned; effectiveColor gives the one to show.
QColor Material::color() const
{
    return m_color;
}

SwatchSP Material::swatch() const
{
    return lockedProperty(m_swatch);
}

// A bare pointer that does not keep the swatch alive; use swatch() to hold on to it.
Swatch *Material::swatchPtr() const
{
    ObjectMutexLocker locker(mutex());
    return m_swatch.data();
}

void Material::setClonedFromID(int id)
{
    updateProperty(m_clonedFromID, id, &Material::clonedFromIDChanged, QStringLiteral("clonedFromID"));
}

void Material::setDiffuse(float diffuse)
{
    updateProperty(m_diffuse, diffuse, &Material::diffuseChanged, QStringLiteral("diffuse"));
}

// An invalid colour makes the material unassigned. While a swatch is linked the value is stored
// but does not affect effectiveColor.
void Material::setColor(const QColor &color)
{
    updateProperty(m_color, color, &Material::colorChanged, QStringLiteral("color"));
}

void Material::setSwatchEditable(bool editable)
{
    updateProperty(m_swatchEditable, editable, &Material::swatchEditableChanged, QStringLiteral("swatchEditable"));
}

void Material::setReflectivity(float reflectivity)
{
    updateProperty(m_reflectivity, reflectivity, &Material::reflectivityChanged, QStringLiteral("reflectivity"));
}

void Material::setOverrideReflectivity(bool override)
{
    updateProperty(m_overrideReflectivity, override, &Material::overrideReflectivityChanged,
                   QStringLiteral("overrideReflectivity"));
}

// Links the material to a swatch, or unlinks it when null is passed; the material's own colour is
// kept and counts again after unlinking.
void Material::setSwatch(Swatch *swatch)
{
    // Declared outside the locked block, so it is destroyed only after the mutex has been
    // released.
    const SwatchTakeOver handed(swatch, this);
    {
        ObjectMutexLocker locker(mutex());
        // Setting the same swatch again, or null when there is none, ends here without any signal.
        if (m_swatch.data() == swatch)
            return;
        // Without this the old swatch would go on reporting colour changes for a material that no
        // longer uses it.
        if (m_swatch)
            disconnect(m_swatch.data(), &Swatch::colorChanged, this, &Material::effectiveColorChanged);
        if (swatch) {
            m_swatch = SwatchSP(handed.toStore());
            // Connects the object that was stored, which is the one the disconnect above will name
            // next time.
            connect(m_swatch.data(), &Swatch::colorChanged, this, &Material::effectiveColorChanged,
                    Qt::DirectConnection);
        } else {
            m_swatch = SwatchSP();
        }
    }
    // Emitted after the lock is released, because directly connected listeners run inside this
    // call and may read the material.
    emit swatchChanged();
    notifyPropertyChanged(QStringLiteral("_swatch"));
}

// A linked swatch decides alone: if its colour is invalid the unassigned colour is used, even when
// the material's own colour is a valid red.
QColor Material::effectiveColor() const
{
    ObjectMutexLocker locker(mutex());
    if (m_swatch) {
        const QColor swatchColor = m_swatch->color();
        return swatchColor.isValid() ? swatchColor : unassignedColor();
    }
    return m_color.isValid() ? m_color : unassignedColor();
}

// Must follow the same choice as effectiveColor, or a changed setting would be announced to the
// wrong materials.
bool Material::usesUnassignedColor() const
{
    ObjectMutexLocker locker(mutex());
    return m_swatch ? !m_swatch->color().isValid() : !m_color.isValid();
}

void Material::notifyEffectiveColorChanged()
{
    emit effectiveColorChanged();
    notifyPropertyChanged(QStringLiteral("_effectiveColor"));
}

void Material::onUnassignedMaterialColorChanged()
{
    // Materials with a colour of their own look the same after the setting changes, so they stay
    // silent.
    if (usesUnassignedColor())
        notifyEffectiveColorChanged();
}

MaterialSP Material::duplicate(Project *project, const QString &nameTemplate) const
{
    MaterialSP copy(new Material(*this, nullptr));
    QStringList names;
    QSet<int> identifiers;
    if (project) {
        for (const MaterialSP &material : project->materials()) {
            names.append(material->name());
            identifiers.insert(material->identifier());
        }
    }
    copy->setName(AssetHelpers::duplicateName(names, name(), nameTemplate));
    copy->setIdentifier(AssetHelpers::uniqueReferenceIdentifier(identifiers));
    copy->setStringIdentifier(QString());
    copy->setGeneratedFrom(QString());
    // Replaces the value taken over by the copy constructor, so the copy names its direct source:
    // duplicating material 7, itself cloned from 3, gives 7.
    copy->setClonedFromID(identifier());
    return copy;
}

Oberline::Base::Hash Material::hash() const
{
    Oberline::Base::Hash result;
    // Both setups are fetched before this material's mutex is taken.
    const TextureSetupSP textureLayer = textureSetup();
    const TextureSetupSP decalLayer = decalSetup();
    ObjectMutexLocker locker(mutex());
    result << m_overrideReflectivity << m_reflectivity << m_diffuse;
    // The thumbnail shader receives the display colour space, so a change of it has to lead to a
    // new picture.
    result << std::int32_t(displayColorSpace());
    result << textureLayer->hash() << decalLayer->hash();
    // The trailing number tells the three cases apart. A red swatch and an own red colour must not
    // hash alike, since the linked material's thumbnail bears an extra mark. The unassigned colour
    // is included so that a new setting changes the hash.
    if (m_swatch) {
        result << m_swatch->hash() << std::int32_t(1);
    } else if (m_color.isValid()) {
        result << m_color << std::int32_t(0);
    } else {
        result << unassignedColor() << std::int32_t(2);
    }
    return result;
}

QIcon Material::thumbnail() const
{
    const Oberline::Base::Hash pictureHash = hash();
    // A matching hash is not enough: the stored icon must also exist.
    if (pictureHash == thumbnailHash() && !Object::thumbnail().isNull())
        return Object::thumbnail();

    OpenGL::ScopedGLContext scope;
    QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions();
    // Nothing is stored in this case, so a later call tries to draw again.
    if (!gl)
        return QIcon();
    const QSize size(64, 64);
    OpenGL::ShaderProgram *program = thumbnailProgram();
    OpenGL::FramebufferObject target(QStringLiteral("material thumbnail"), size,
                                     OpenGL::FramebufferObject::NoAttachment, GL_TEXTURE_2D, GL_RGBA8);
    target.bind();
    gl->glViewport(0, 0, size.width(), size.height());
    gl->glClearColor(0, 0, 0, 0);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    // Without blending the shader's output, alpha included, replaces the cleared pixels directly.
    gl->glDisable(GL_BLEND);

    const TextureSetupSP textureLayer = textureSetup();
    const TextureSetupSP decalLayer = decalSetup();
    // A layer without a usable texture still needs something bound to its sampler: white, which is
    // neutral when multiplied, for the texture, and transparent for the decal.
    const OpenGL::Texture texture
        = hasUsableTexture(*textureLayer) ? textureLayer->texture()->texture() : OpenGL::Texture::WhiteTexture();
    const OpenGL::Texture decal
        = hasUsableTexture(*decalLayer) ? decalLayer->texture()->texture() : OpenGL::Texture::TransparentTexture();

    // Must precede the uniforms, which are set on the bound program.
    program->bind();
    program->setUniformValue("uDiffuse", GLfloat(diffuse()));
    program->setUniformValue("uColor", effectiveColor());
    program->setUniformValue("uColorSpace", GLint(displayColorSpace()));
    // Units 0 and 1 keep the two samplers apart and have to match the unbind calls below.
    setLayerUniforms(gl, program, QStringLiteral("uTexture"), 0, *textureLayer, texture);
    setLayerUniforms(gl, program, QStringLiteral("uDecal"), 1, *decalLayer, decal);
    program->drawQuad(size, QSize(-1, -1));
    texture.unbind(0, false);
    decal.unbind(1, false);
    program->release();
    target.release();

    QPixmap pixmap = QPixmap::fromImage(target.toImage(false));
    if (swatch()) {
        // Marks a material whose colour is linked to a swatch.
        QPainter painter(&pixmap);
        QFont font;
        font.setWeight(75);
        font.setPixelSize(48);
        painter.setFont(font);
        // The white letter is drawn first and the red one a pixel up and to the left over it,
        // which leaves a white edge that keeps the mark readable on red materials.
        painter.setPen(Qt::white);
        painter.drawText(QPoint(3, 62), QStringLiteral("L"));
        painter.setPen(Qt::red);
        painter.drawText(QPoint(2, 61), QStringLiteral("L"));
    }
    // Stored under the hash taken before drawing. If the material changed meanwhile, its new hash
    // differs and the next call draws again.
    return storeDrawnThumbnail(pixmap, pictureHash);
}

} // namespace Solum
} // namespace Hueloom
