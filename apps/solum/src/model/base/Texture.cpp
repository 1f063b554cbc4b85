/*
 * Manages an image asset: its file names and state flags, the frames that are drawn, and the raw
 * file bytes, whose size is reported to the memory manager. Size, first texture and thumbnail are
 * all obtained through the virtual frames() overload, so a subclass that supplies frames changes
 * them too. A counter raised with each new list of frames feeds the hash, and the hash decides
 * whether the cached thumbnail can be used. Thumbnails are rendered with OpenGL into an offscreen
 * target, or replaced by a grey cross where that is not possible.
 */
#include "model/base/Texture.h"

#include "base/Settings.h"
#include "model/base/MemoryManager.h"
#include "model/base/ObjectMutex.h"
#include "renderer/opengl/FramebufferObject.h"
#include "renderer/opengl/GLFunctions.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/opengl/ShaderProgram.h"

#include <QMutex>
#include <QPainter>
#include <QPixmap>

namespace Hueloom {

namespace {

// Takes a signed change: positive when bytes are added, negative when they are given back. Nothing
// is booked while there is no memory manager.
void reserve(const Texture &texture, qint64 bytes)
{
    if (bytes == 0)
        return;
    if (MemoryManager *manager = MemoryManager::InstancePtr())
        manager->reserveRam(texture, bytes);
}

Colors::ColorSpace displayColorSpace()
{
    Settings *settings = Settings::InstancePtr();
    // sRGB stands in while no settings object exists.
    return settings ? settings->displayColorSpace() : Colors::sRGB;
}

// Compiled once, by the first thread that draws a texture thumbnail.
OpenGL::ShaderProgram *thumbnailProgram()
{
    static QMutex mutex;
    static OpenGL::ShaderProgram *program = nullptr;
    // Held through compiling and linking, so a second thread waits and gets the linked program.
    // The first call does the GL work, so it needs a current context.
    QMutexLocker locker(&mutex);
    if (!program) {
        program = new OpenGL::ShaderProgram();
        program->addShaderFromSourceFile(OpenGL::Shader::Vertex, QStringLiteral(":/Shaders/Default.vsh"));
        program->addShaderFromSourceFile(OpenGL::Shader::Fragment,
                                         QStringLiteral(":/Shaders/ColorSpaceFromLinear.fsh"));
        program->addShaderFromSourceFile(OpenGL::Shader::Fragment, QStringLiteral(":/Shaders/ColorSpaceToLinear.fsh"));
        program->addShaderFromSourceFile(OpenGL::Shader::Fragment, QStringLiteral(":/Shaders/TextureThumbnail.fsh"));
        program->link();
    }
    return program;
}

QIcon placeholderIcon()
{
    // Drawn on the first call only; the language makes this initialisation thread-safe, and later
    // calls share the pixmap.
    static const QPixmap pixmap = []() {
        QPixmap cross(48, 48);
        cross.fill(Qt::black);
        QPainter painter(&cross);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::gray, 3, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
        painter.drawLine(6, 6, 42, 42);
        painter.drawLine(6, 42, 42, 6);
        return cross;
    }();
    return QIcon(pixmap);
}

} // namespace

Texture::Texture(Brookhold::Resource *owningResource)
    : Asset(owningResource)
{
}

Texture::Texture(const Texture &other, Brookhold::Resource *owningResource)
    : Asset(other, owningResource)
{
    {
        ObjectMutexLocker locker(other.mutex());
        m_filename = other.m_filename;
        m_fullFilePath = other.m_fullFilePath;
        m_frames = other.m_frames;
        m_referenced = other.m_referenced;
        m_referencingState = other.m_referencingState;
        m_rawData = other.m_rawData;
    }
    // The copy books the full size for itself, even though QByteArray shares the bytes, because
    // its destructor will give the same amount back.
    reserve(*this, m_rawData.size());
}

Texture::~Texture()
{
    // Matches what the copy constructor and setRawData have booked for this object.
    reserve(*this, -qint64(m_rawData.size()));
}

QString Texture::filename() const
{
    return lockedProperty(m_filename);
}

QString Texture::fullFilePath() const
{
    return lockedProperty(m_fullFilePath);
}

bool Texture::isReferenced() const
{
    return lockedProperty(m_referenced);
}

ReferencingState Texture::referenceState() const
{
    return lockedProperty(m_referencingState);
}

bool Texture::isSaved() const
{
    return lockedProperty(m_saved);
}

QByteArray Texture::rawData() const
{
    return lockedProperty(m_rawData);
}

void Texture::setFilename(const QString &filename)
{
    updateProperty(m_filename, filename, &Texture::filenameChanged, QStringLiteral("filename"));
}

void Texture::setFullFilePath(const QString &fullFilePath)
{
    updateProperty(m_fullFilePath, fullFilePath, &Texture::fullFilePathChanged, QStringLiteral("fullFilePath"));
}

void Texture::setReferenced(bool referenced)
{
    updateProperty(m_referenced, referenced, &Texture::referencedChanged, QStringLiteral("referenced"));
}

void Texture::setReferencingState(ReferencingState state)
{
    updateProperty(m_referencingState, state, &Texture::referencingStateChanged, QStringLiteral("referenceState"));
}

void Texture::setSaved(bool saved)
{
    ObjectMutexLocker locker(mutex());
    m_saved = saved;
}

void Texture::setRawData(const QByteArray &data)
{
    qint64 difference = 0;
    {
        ObjectMutexLocker locker(mutex());
        // Taken under the same lock as the replacement, so that the bookings of concurrent calls
        // add up. Going from 0 to 1000 and then to 400 bytes books 1000 and -600, which leaves 400
        // in either order of arrival.
        difference = qint64(data.size()) - qint64(m_rawData.size());
        m_rawData = data;
    }
    reserve(*this, difference);
}

QList<TextureFrameSP> Texture::frames() const
{
    QMatrix4x4 matrix;
    QMatrix4x4 textureMatrix;
    // Default matrices are identities, so this asks for the natural size. A correction that a
    // subclass writes into textureMatrix is dropped here.
    return frames(matrix, textureMatrix);
}

QList<TextureFrameSP> Texture::frames(const QMatrix4x4 &, QMatrix4x4 &) const
{
    // Textures of 3D projects get their frames from the project, which is
    // not part of the library yet: they stay without frames here.
    ObjectMutexLocker locker(mutex());
    return m_frames;
}

void Texture::setFrames(const QList<TextureFrameSP> &frames)
{
    {
        ObjectMutexLocker locker(mutex());
        m_frames = frames;
        // The hash does not look at pixels; this counter is what tells it that the frames are new.
        // Even setting the same list again changes the hash, whereas drawing into an existing
        // texture does not.
        ++m_framesVersion;
    }
    notifyPropertyChanged(QStringLiteral("_frames"));
    notifyThumbnailChanged();
}

void Texture::setTexture(OpenGL::Texture texture)
{
    // Wraps the texture as a single frame with delay 0, a still image, and replaces the former
    // frames.
    setFrames({TextureFrameSP(new TextureFrame(texture, 0))});
}

OpenGL::Texture Texture::texture() const
{
    const QList<TextureFrameSP> list = frames();
    return list.isEmpty() ? OpenGL::Texture() : list.first()->texture();
}

int Texture::width() const
{
    return texture().width();
}

int Texture::height() const
{
    return texture().height();
}

QSize Texture::size() const
{
    // Calls the virtual width() and height(), so overrides in subclasses count here as well.
    return QSize(width(), height());
}

Oberline::Base::Hash Texture::hash() const
{
    ObjectMutexLocker locker(mutex());
    Oberline::Base::Hash result = Asset::hash();
    const QByteArray name = m_filename.toUtf8();
    result.appendBytes(name.constData(), -1);
    result << std::int32_t(m_framesVersion);
    // The thumbnail is drawn for the display's colour space, so changing that setting must make
    // the cached one outdated.
    result << std::int32_t(displayColorSpace());
    return result;
}

QSize Texture::thumbnailSize(int width, int height)
{
    // Without pixels there is no aspect to keep: no division by zero.
    if (width <= 0 || height <= 0)
        return QSize();
    const float aspect = float(width) / float(height);
    // The longer side becomes 128 and the other is rounded down: 4000 by 1000 gives 128 by 32, and
    // 1000 by 4000 gives 32 by 128. A very flat image of 1000 by 2 ends up with height 0, which
    // thumbnail() catches with its check for an empty size.
    if (aspect >= 1.0f)
        return QSize(128, int(128.0f / aspect));
    return QSize(int(128.0f * aspect), 128);
}

QIcon Texture::thumbnail() const
{
    ObjectMutexLocker locker(mutex());
    // Opened before texture(), as a subclass may render its frames there. Being declared before
    // the framebuffer, it is also destroyed after it, so the GL objects go while the context is
    // still current.
    OpenGL::ScopedGLContext scope;
    const OpenGL::Texture source = texture();
    // The placeholder is returned without being stored, so a later call tries again once there is
    // a texture.
    if (source.isNull())
        return placeholderIcon();
    const Oberline::Base::Hash textureHash = hash();
    if (textureHash == thumbnailHash())
        return Object::thumbnail();
    const QSize size = thumbnailSize(source.width(), source.height());
    QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions();
    if (!size.isValid() || size.isEmpty() || !gl)
        return placeholderIcon();

    OpenGL::ShaderProgram *program = thumbnailProgram();
    OpenGL::FramebufferObject target(QStringLiteral("texture thumbnail"), size, GL_TEXTURE_2D);
    target.bind();
    gl->glViewport(0, 0, size.width(), size.height());
    gl->glClearColor(0, 0, 0, 0);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    // Without blending, the source's own alpha lands in the target instead of being mixed with the
    // cleared background.
    gl->glDisable(GL_BLEND);
    program->bind();
    source.bind(0, GL_LINEAR);
    // These calls act on the texture bound at the moment, so they must follow source.bind.
    // Clamping stops linear filtering at the border from mixing in the opposite edge.
    gl->glTexParameteri(source.target(), GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl->glTexParameteri(source.target(), GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->glTexParameteri(source.target(), GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(source.target(), GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampler value 0 is the texture unit the source was bound to. The uniforms are set while the
    // program is bound.
    program->setUniformValue("uTexture", GLint(0));
    program->setUniformValue("uTextureMatrix", QMatrix4x4());
    program->setUniformValue("uColorSpace", GLint(displayColorSpace()));
    program->drawQuad(size, QSize(-1, -1));
    source.unbind(0, false);
    program->release();
    target.release();

    const QPixmap pixmap = QPixmap::fromImage(target.toImage(false));
    // Stored under the hash computed before drawing; the lock held since the start keeps setFrames
    // and setFilename from changing it in between.
    return storeDrawnThumbnail(pixmap, textureHash);
}

Texture *Texture::clone(Brookhold::Resource *owningResource) const
{
    ObjectMutexLocker locker(mutex());
    return new Texture(*this, owningResource);
}

} // namespace Hueloom
