/*
 * Keeps a texture's pixels on the GPU, in a byte array in RAM or in a paging file, and moves them
 * between these places while process-wide counters follow each change. relocateToRam() reads the
 * pixels back and shrinks the GL storage, releaseRam() can then page them out to disk, and
 * relocateToGpu() loads and uploads them again under the same texture name. Methods call one
 * another with the data's mutex held, so that mutex has to be recursive. Where the list mutex is
 * needed too, it is taken second. Without GL functions neither relocation starts.
 */
#include "renderer/opengl/TextureData.h"

#include "renderer/opengl/GLFunctions.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/opengl/TextureGlobals.h"
#include "renderer/opengl/TextureServices.h"

#include "base/Logging.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <climits>
#include <mutex>

namespace OpenGL {

namespace {

const log4cplus::Logger &logger()
{
    static log4cplus::Logger const instance = log4cplus::Logger::getInstance("OpenGL.Texture");
    return instance;
}

// The largest RAM copy a QByteArray can hold; bigger textures stay on the GPU.
constexpr quint64 kMaxRamCopyBytes = quint64(INT_MAX) - 64u;

// Derives the client-side layout from the internal format. The results size the RAM copy and are
// passed to the GL transfer calls, so the byte count has to agree with format and type: GL_RGBA16
// gives 4 channels of 2 bytes, hence 8. Formats not listed are treated as 8-bit RGBA.
void pixelFormatOf(GLenum internalFormat, int &bytesPerPixel, GLenum &format, GLenum &type)
{
    switch (internalFormat) {
    case GL_RGB8:
        bytesPerPixel = 3;
        format = GL_RGB;
        type = GL_UNSIGNED_BYTE;
        break;
    case GL_RGB16:
        bytesPerPixel = 6;
        format = GL_RGB;
        type = GL_UNSIGNED_SHORT;
        break;
    case GL_RGBA16:
        bytesPerPixel = 8;
        format = GL_RGBA;
        type = GL_UNSIGNED_SHORT;
        break;
    case GL_DEPTH_COMPONENT24:
    case GL_DEPTH_COMPONENT32:
        bytesPerPixel = 4;
        format = GL_DEPTH_COMPONENT;
        type = GL_UNSIGNED_BYTE;
        break;
    case GL_R8:
        bytesPerPixel = 1;
        format = GL_RED;
        type = GL_UNSIGNED_BYTE;
        break;
    case GL_R16:
        bytesPerPixel = 2;
        format = GL_RED;
        type = GL_UNSIGNED_SHORT;
        break;
    case GL_RG8:
        bytesPerPixel = 2;
        format = GL_RG;
        type = GL_UNSIGNED_BYTE;
        break;
    case GL_RG16:
        bytesPerPixel = 4;
        format = GL_RG;
        type = GL_UNSIGNED_SHORT;
        break;
    case GL_RGBA16F:
        bytesPerPixel = 8;
        format = GL_RGBA;
        type = GL_HALF_FLOAT;
        break;
    case GL_DEPTH24_STENCIL8:
        bytesPerPixel = 4;
        format = GL_DEPTH_STENCIL;
        type = GL_UNSIGNED_INT_24_8;
        break;
    default:
        bytesPerPixel = 4;
        format = GL_RGBA;
        type = GL_UNSIGNED_BYTE;
        break;
    }
}

// Remembers the texture bound to GL_TEXTURE_2D on the active unit, binds
// another to the target and puts the first back at the end of the scope.
class TextureBindingKeeper
{
public:
    TextureBindingKeeper(QOpenGLFunctions_3_2_Core *gl, GLenum target, GLuint texture)
        : m_gl(gl)
        , m_target(target)
        , m_texture(texture)
    {
        GLint bound = 0;
        m_gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        m_previous = GLuint(bound);
        // A 2D texture that is already bound needs no GL call here or in the destructor. For
        // another target the 2D binding says nothing about what is bound there, so the bind always
        // happens.
        m_changed = m_previous != texture || target != GL_TEXTURE_2D;
        if (m_changed)
            m_gl->glBindTexture(target, texture);
    }
    ~TextureBindingKeeper()
    {
        if (!m_changed)
            return;
        // The previous binding of a target other than GL_TEXTURE_2D was not recorded, so that
        // target ends up with nothing bound.
        if (m_target != GL_TEXTURE_2D)
            m_gl->glBindTexture(m_target, 0);
        m_gl->glBindTexture(GL_TEXTURE_2D, m_previous);
    }

    // A copy would restore the binding a second time, possibly after other code has bound
    // something else.
    TextureBindingKeeper(const TextureBindingKeeper &) = delete;
    TextureBindingKeeper &operator=(const TextureBindingKeeper &) = delete;

private:
    QOpenGLFunctions_3_2_Core *m_gl;
    GLenum m_target;
    GLuint m_texture;
    GLuint m_previous = 0;
    bool m_changed = false;
};

QString swapFolderPath()
{
    // One private folder per process; QTemporaryDir makes it 0700 and removes
    // it with its content when the process exits.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/hueloom-textures-XXXXXX"));
    // createSwapFile() turns the empty path into a null file, and releaseRam() then keeps its RAM
    // copy.
    if (!folder.isValid())
        return QString();
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder.path();
}

} // namespace

namespace detail {

TextureGlobals &textureGlobals()
{
    // Allocated once and not deleted, so textures destroyed during static destruction still find
    // the counters, lists and mutex.
    static TextureGlobals *globals = new TextureGlobals();
    return *globals;
}

// Subtracts without wrapping below zero: 100 minus 30 stores 70, while 100 minus 130 stores 0 and
// not a huge unsigned number. A failed exchange reloads current, so the result is computed again
// from the value another thread has just stored.
void subtractSaturating(std::atomic<quint64> &counter, quint64 amount)
{
    quint64 current = counter.load();
    while (!counter.compare_exchange_weak(current, current > amount ? current - amount : 0)) { }
}

// The returned file stays open for reading and writing, so the handle that releaseRam() writes
// through later serves loadDataToRam(). Destroying the object also removes the file from disk.
// Null means that the folder or the file could not be created.
std::unique_ptr<QTemporaryFile> createSwapFile()
{
    const QString folder = swapFolderPath();
    if (folder.isEmpty())
        return nullptr;
    auto file = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/page-XXXXXX"));
    if (!file->open())
        return nullptr;
    file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file;
}

QImage imageForUpload(const QImage &image, GLenum &format)
{
    // On little-endian machines the 32-bit ARGB formats lie in memory as B, G, R, A, which GL_BGRA
    // describes directly, so no channel conversion is needed. The vertical flip puts the bottom
    // row first, as OpenGL expects.
    if (image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_ARGB32_Premultiplied) {
        format = GL_BGRA;
        return image.mirrored(false, true);
    }
    format = GL_RGBA;
    return image.convertToFormat(QImage::Format_RGBA8888).mirrored(false, true);
}

} // namespace detail

using detail::textureGlobals;

void logTextureStatistics(int level, const char *tag, const TextureData *data)
{
    // Checked first, so a disabled level costs neither the list lock nor the formatting.
    if (!logger().isEnabledFor(level))
        return;
    detail::TextureGlobals &globals = textureGlobals();
    int evictable = 0;
    int locked = 0;
    {
        // The lock covers just the two list sizes. The counters are read one by one afterwards, so
        // a line logged while other threads work may mix slightly different moments.
        QMutexLocker locker(&globals.listMutex);
        evictable = int(globals.evictableTextures->size());
        locked = int(globals.lockedTextures->size());
    }
    const quint32 sequence = ++globals.statisticsSequence;
    // Byte counters are shifted by 20 to whole MiB, rounding down: 1572864 bytes print as 1. A
    // null data prints 0 for the texture and its locks and adds no name.
    const QString line = QString::asprintf(
        "%s: Textures: count: %2llu (R: %2llu G: %2llu caches: %2d/%2d) size: %lluMB (R: %lluMB G: %lluMB S: %lluMB "
        "O: %lluMB) (TID: %3u locks: %d) : %u ",
        tag, (unsigned long long)globals.textureCount.load(), (unsigned long long)globals.ramCopyCount.load(),
        (unsigned long long)globals.gpuResidentCount.load(), evictable, locked,
        (unsigned long long)(globals.totalBytes.load() >> 20), (unsigned long long)(globals.ramBytes.load() >> 20),
        (unsigned long long)(globals.gpuBytes.load() >> 20), (unsigned long long)(globals.swapBytes.load() >> 20),
        (unsigned long long)(globals.gpuReservedBytes.load() >> 20), data ? unsigned(data->textureId) : 0u,
        data ? data->gpuLockCount : 0, unsigned(sequence));
    logger().forcedLog(level, (line + (data ? data->textureName : QString())).toLocal8Bit().constData());
}

TextureData::TextureData(const QString &name, GLuint textureId, GLenum target, int width, int height, int depth,
                         GLenum internalFormat, GLenum type)
    : textureName(name)
    , width(width)
    , height(height)
    , depth(depth)
    , dataWindow(0, 0, width, height)
    , textureTarget(target)
    , textureId(textureId)
    , internalFormat(internalFormat)
{
    setCountedSelf(this);
    pixelFormatOf(internalFormat, bytesPerPixel, format, this->type);
    // A non-zero type replaces the one from the table, but bytesPerPixel stays as the internal
    // format set it. The type passed therefore has to need the same number of bytes per pixel.
    if (type != 0)
        this->type = type;

    if (QOpenGLFunctions_3_2_Core *gl = glFunctions()) {
        gl->glBindTexture(target, textureId);
        // GL's default minification filter expects mipmaps, and a texture without them would be
        // incomplete; GL_LINEAR reads level 0 alone.
        gl->glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl->glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl->glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl->glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl->glBindTexture(target, 0);
    }

    detail::TextureGlobals &globals = textureGlobals();
    // A new texture counts as resident on the GPU, even before any storage is allocated.
    // updateMemoryFootprint() then adds its whole size, since footprint has still to be raised to
    // the computed value.
    ++globals.textureCount;
    ++globals.gpuResidentCount;
    updateMemoryFootprint();
    logTextureStatistics(log4cplus::DEBUG_LOG_LEVEL, "C", this);

    // Registration comes last, so code walking the list meets an initialised object. The log call
    // above has to precede this lock because it takes listMutex itself.
    QMutexLocker locker(&globals.listMutex);
    globals.allTextureData.append(this);
}

TextureData::~TextureData()
{
    ScopedGLContext scope;
    detail::releaseScaledTexture(textureId);

    QMutexLocker locker(&mutex);
    // From here on memoryFootprintGpu() and memoryFootprintRam() report 0, which has to hold
    // before the base class updates its figures.
    destroying = true;
    Hueloom::ManagedObject::updateMemoryFootprint();
    detail::TextureGlobals &globals = textureGlobals();
    {
        // This block ends before the final log call, which locks listMutex again.
        QMutexLocker listLocker(&globals.listMutex);
        leaveResidencyList();
        globals.allTextureData.removeAll(this);
    }
    dropRamCopy();
    dropSwapFile();
    --globals.textureCount;
    detail::subtractSaturating(globals.totalBytes, footprint);
    // A relocated texture was already taken off both GPU counters by relocateToRam(), so
    // subtracting here again would count it twice.
    if (!relocated) {
        --globals.gpuResidentCount;
        detail::subtractSaturating(globals.gpuBytes, footprint);
    }
    // Without a current context (after shut-down) the name cannot be deleted;
    // the context that held it is gone with its objects.
    if (QOpenGLFunctions_3_2_Core *gl = glFunctions()) {
        if (textureId != 0)
            gl->glDeleteTextures(1, &textureId);
    }
    logTextureStatistics(log4cplus::DEBUG_LOG_LEVEL, "D", this);
    textureId = 0;
}

// Turns a raw pointer into an owning one, or into null if no reference can be added any more. The
// temporary reference is dropped only after the pointer has its own: with one other owner the
// count goes 1, 2, 3, 2. The raw pointer must still be valid; for entries of allTextureData
// holding listMutex ensures that, as the destructor removes them under it.
TextureDataSP TextureData::fromLiving(TextureData *data)
{
    if (!data || !data->tryAddReference())
        return TextureDataSP();
    TextureDataSP pointer(data);
    data->decReferences(); // the pointer holds the reference now
    return pointer;
}

quint64 TextureData::memoryFootprintLevel0() const
{
    // 64-bit products: a large texture passes 2 GiB.
    return quint64(qMax(0, dataWindow.width())) * quint64(qMax(0, dataWindow.height())) * quint64(bytesPerPixel);
}

// Adds an allowance for the mipmap levels from the moment generation starts. A 1024 x 1024 texture
// with 4 bytes per pixel counts 4194304 bytes without mipmaps and 6987710 with them. A scheduled
// mipmap does not count yet.
quint64 TextureData::memoryFootprintTotal() const
{
    const quint64 level0 = memoryFootprintLevel0();
    if (mipmapStateValue == MipmapStateGenerating || mipmapStateValue == MipmapStateReady)
        return quint64(double(level0) * 1.666);
    return level0;
}

quint64 TextureData::memoryFootprintGpu() const
{
    QMutexLocker locker(&mutex);
    return (relocated || destroying) ? 0 : memoryFootprintTotal();
}

quint64 TextureData::memoryFootprintRam() const
{
    QMutexLocker locker(&mutex);
    return destroying ? 0 : quint64(ramData.size());
}

bool TextureData::isRelocated() const
{
    QMutexLocker locker(&mutex);
    return relocated;
}

int TextureData::gpuLocks() const
{
    QMutexLocker locker(&mutex);
    return gpuLockCount;
}

bool TextureData::hasSwapFile() const
{
    QMutexLocker locker(&mutex);
    return swapFile != nullptr;
}

QString TextureData::swapFileName() const
{
    QMutexLocker locker(&mutex);
    return swapFile ? swapFile->fileName() : QString();
}

// Applies the difference between the stored and the newly computed size to the counters, so
// repeated calls with an unchanged size add nothing. If another thread holds the mutex the call
// does not wait but leaves a mark, which updateFootprintIfNeeded() picks up later.
void TextureData::updateMemoryFootprint()
{
    std::unique_lock<QMutex> locker(mutex, std::try_to_lock);
    if (!locker.owns_lock()) {
        footprintPending = true;
        return;
    }
    footprintPending = false;
    detail::TextureGlobals &globals = textureGlobals();
    const quint64 newFootprint = memoryFootprintTotal();
    if (newFootprint >= footprint) {
        globals.totalBytes += newFootprint - footprint;
        // While the pixels are off the GPU only the total changes; relocateToGpu() adds the whole
        // footprint to gpuBytes on their return.
        if (!relocated)
            globals.gpuBytes += newFootprint - footprint;
    } else {
        detail::subtractSaturating(globals.totalBytes, footprint - newFootprint);
        if (!relocated)
            detail::subtractSaturating(globals.gpuBytes, footprint - newFootprint);
    }
    footprint = newFootprint;
    Hueloom::ManagedObject::updateMemoryFootprint();
}

void TextureData::updateFootprintIfNeeded()
{
    if (footprintPending)
        updateMemoryFootprint();
}

void TextureData::setMipmapState(MipmapState state)
{
    mipmapStateValue = state;
    updateMemoryFootprint();
}

// Acts only in state None, so repeated calls do not queue the texture twice. For a relocated
// texture, Ready merely records that mipmaps are wanted; relocateToGpu() resets it to None and
// calls here again. Without a provider the state stays None.
void TextureData::scheduleMipmapGeneration()
{
    QMutexLocker locker(&mutex);
    if (mipmapStateValue == MipmapStateNone) {
        if (relocated)
            mipmapStateValue = MipmapStateReady; // rebuilt when the pixels return
        else if (detail::mipmapProviderAvailable()) {
            mipmapStateValue = MipmapStateScheduled;
            detail::scheduleCreateMipmap(TextureDataSP(this));
        }
    }
    updateFootprintIfNeeded();
}

// Takes the texture out of the queue but assigns no state itself; invalidateMipmap() and
// relocateToRam() set the state they need afterwards.
void TextureData::cancelMipmapGeneration()
{
    QMutexLocker locker(&mutex);
    if (mipmapStateValue == MipmapStateScheduled || mipmapStateValue == MipmapStateGenerating)
        detail::unscheduleCreateMipmap(TextureDataSP(this));
    updateFootprintIfNeeded();
}

void TextureData::invalidateMipmap()
{
    QMutexLocker locker(&mutex);
    // Has to run before the state is reset, because it looks at the state to decide whether there
    // is anything to unschedule.
    cancelMipmapGeneration();
    mipmapStateValue = MipmapStateNone;
    updateMemoryFootprint();
}

void TextureData::ensureBestQuality()
{
    QMutexLocker locker(&mutex);
    if (mipmapStateValue == MipmapStateScheduled || mipmapStateValue == MipmapStateGenerating)
        detail::ensureMipmapReady(TextureDataSP(this));
    updateFootprintIfNeeded();
}

// residencyPosition means something only while residencyList is set, so the two change together.
// The stored position allows erasing without a search.
void TextureData::leaveResidencyList()
{
    // The caller holds the list mutex.
    if (residencyList) {
        residencyList->erase(residencyPosition);
        residencyList.reset();
    }
}

void TextureData::appendToResidencyList(const std::shared_ptr<TextureResidencyList> &list)
{
    // The caller holds the list mutex.
    leaveResidencyList();
    residencyPosition = list->insert(list->end(), this);
    residencyList = list;
}

// Callers hold the data's mutex. The size is subtracted before the array is cleared, since it is
// gone afterwards. The pixels are lost unless the GPU or a paging file has them.
void TextureData::dropRamCopy()
{
    if (ramData.isEmpty())
        return;
    detail::TextureGlobals &globals = textureGlobals();
    detail::subtractSaturating(globals.ramCopyCount, 1);
    detail::subtractSaturating(globals.ramBytes, quint64(ramData.size()));
    ramData = QByteArray();
    footprintPending = true;
}

void TextureData::dropSwapFile()
{
    if (!swapFile)
        return;
    // The size has to be read before reset(), which closes and deletes the file.
    detail::subtractSaturating(textureGlobals().swapBytes, quint64(swapFile->size()));
    swapFile.reset();
    footprintPending = true;
}

void TextureData::setRamCopy(const QByteArray &bytes)
{
    // Dropping the old copy first keeps ramCopyCount at one per texture and takes the old size off
    // ramBytes. Passing an empty array therefore just removes the copy.
    dropRamCopy();
    if (bytes.isEmpty())
        return;
    ramData = bytes;
    detail::TextureGlobals &globals = textureGlobals();
    ++globals.ramCopyCount;
    globals.ramBytes += quint64(ramData.size());
}

// Returns true only if the pixels have left the GPU. A texture that is locked, already relocated
// or impossible to read back is left there and gives false.
bool TextureData::relocateToRam()
{
    QMutexLocker locker(&mutex);
    if (relocated || gpuLockCount >= 1)
        return false;
    QOpenGLFunctions_3_2_Core *gl = glFunctions();
    if (!gl)
        return false;
    // The pixels must reach RAM before the GPU copy goes; a texture too
    // large for a RAM copy stays where it is.
    loadDataToRam(false);
    // A texture with an empty data window has no bytes to save and may still be relocated.
    if (ramData.isEmpty() && memoryFootprintLevel0() > 0)
        return false;

    detail::TextureGlobals &globals = textureGlobals();
    {
        QMutexLocker listLocker(&globals.listMutex);
        leaveResidencyList();
    }
    if (mipmapStateValue != MipmapStateNone) {
        // Cancelled while the old state still stands. Ready then makes relocateToGpu() schedule
        // the mipmaps anew, even if they were only queued before.
        cancelMipmapGeneration();
        mipmapStateValue = MipmapStateReady;
    }
    {
        TextureBindingKeeper binding(gl, textureTarget, textureId);
        relocated = true;
        // Redefining level 0 as a single texel without data lets the driver release the large
        // storage, while the texture name stays valid for the later upload.
        if (textureTarget == GL_TEXTURE_1D)
            gl->glTexImage1D(textureTarget, 0, GLint(internalFormat), 1, 0, format, type, nullptr);
        else
            gl->glTexImage2D(textureTarget, 0, GLint(internalFormat), 1, 1, 0, format, type, nullptr);
    }
    detail::subtractSaturating(globals.gpuResidentCount, 1);
    // Uses the footprint that was added to gpuBytes earlier. Since relocated is already set, the
    // update that follows adjusts only the total.
    detail::subtractSaturating(globals.gpuBytes, footprint);
    updateMemoryFootprint();
    logTextureStatistics(log4cplus::DEBUG_LOG_LEVEL, "R", this);
    return true;
}

void TextureData::relocateToGpu()
{
    QMutexLocker locker(&mutex);
    if (!relocated)
        return;
    QOpenGLFunctions_3_2_Core *gl = glFunctions();
    if (!gl)
        return;
    // Not published yet: the memory manager could take the copy away again
    // before it is uploaded. The local copy keeps the bytes either way.
    loadDataToRam(false);
    const QByteArray pixels = ramData;
    relocated = false;
    if (!pixels.isEmpty()) {
        TextureBindingKeeper binding(gl, textureTarget, textureId);
        // Rows in the RAM copy are tightly packed. With GL's default alignment of 4, a GL_RGB8 row
        // of 5 pixels would be read as 16 bytes instead of 15, skewing the image.
        gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (textureTarget == GL_TEXTURE_1D)
            gl->glTexImage1D(textureTarget, 0, GLint(internalFormat), dataWindow.width(), 0, format, type,
                             pixels.constData());
        else
            gl->glTexImage2D(textureTarget, 0, GLint(internalFormat), dataWindow.width(), dataWindow.height(), 0,
                             format, type, pixels.constData());
        gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    detail::TextureGlobals &globals = textureGlobals();
    ++globals.gpuResidentCount;
    // Adds the footprint as it stood while relocated; updateMemoryFootprint() below then corrects
    // it by any difference, for example when the mipmap state has changed.
    globals.gpuBytes += footprint;
    if (!pixels.isEmpty())
        gl->glFinish();
    if (mipmapStateValue == MipmapStateReady) {
        // scheduleMipmapGeneration() ignores any state but None, and it needs relocated to be
        // false already to queue real work.
        mipmapStateValue = MipmapStateNone;
        scheduleMipmapGeneration();
    }
    updateMemoryFootprint();
    logTextureStatistics(log4cplus::DEBUG_LOG_LEVEL, "G", this);
}

// Fills ramData from the paging file if the texture is relocated, otherwise from the GPU. Failures
// are not returned: ramData stays empty, which callers have to check. With publish false the
// caller updates the footprint itself.
void TextureData::loadDataToRam(bool publish)
{
    QMutexLocker locker(&mutex);
    if (!ramData.isEmpty())
        return;
    const quint64 bytes = memoryFootprintLevel0();
    if (bytes == 0)
        return;
    // Also keeps the int conversion in resize() below from overflowing. A 16384 x 16384 texture
    // with 8 bytes per pixel needs 2147483648 bytes and is refused, while one with 4 bytes per
    // pixel needs half of that and passes.
    if (bytes > kMaxRamCopyBytes) {
        LOG4CPLUS_WARN(logger(), "OpenGL::TextureData::loadDataToRam: "
                                     << textureName << " is too large for a RAM copy (" << bytes << " bytes)");
        return;
    }
    QByteArray copy;
    if (relocated) {
        if (!swapFile)
            return;
        // The file position is wherever the last write or read left it, so reading has to start
        // over from the beginning.
        if (!swapFile->seek(0))
            return;
        copy = swapFile->readAll();
        if (quint64(copy.size()) != bytes) {
            LOG4CPLUS_ERROR(logger(), "OpenGL::TextureData::loadDataToRam: the paging file of " << textureName
                                                                                                << " is incomplete");
            return;
        }
    } else {
        QOpenGLFunctions_3_2_Core *gl = glFunctions();
        if (!gl)
            return;
        copy.resize(int(bytes));
        TextureBindingKeeper binding(gl, textureTarget, textureId);
        // Makes GL write rows without padding, matching the buffer size computed above; padded
        // rows could run past its end.
        gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
        gl->glGetTexImage(textureTarget, 0, format, type, copy.data());
        gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    }
    setRamCopy(copy);
    if (publish) {
        updateMemoryFootprint();
        logTextureStatistics(log4cplus::DEBUG_LOG_LEVEL, "R", this);
    }
}

// Frees the RAM copy. A texture that is on the GPU just loses it, while a relocated one is paged
// out first. An existing paging file is reused without being rewritten, so it has to hold the
// current pixels.
void TextureData::releaseRam()
{
    QMutexLocker locker(&mutex);
    if (ramData.isEmpty())
        return;
    if (relocated && !swapFile) {
        // Without a complete paging file the RAM copy is all there is: keep it.
        std::unique_ptr<QTemporaryFile> file = detail::createSwapFile();
        if (!file) {
            LOG4CPLUS_WARN(logger(),
                           "OpenGL::TextureData::releaseRam: cannot create a paging file for " << textureName);
            return;
        }
        // Flushing brings buffered write errors to light before the RAM copy is given up. On
        // failure the local pointer removes the partial file, and neither swapFile nor swapBytes
        // has changed.
        if (file->write(ramData) != ramData.size() || !file->flush()) {
            LOG4CPLUS_WARN(logger(),
                           "OpenGL::TextureData::releaseRam: cannot write the paging file of " << textureName);
            return;
        }
        textureGlobals().swapBytes += quint64(file->size());
        swapFile = std::move(file);
    }
    dropRamCopy();
    updateMemoryFootprint();
    logTextureStatistics(log4cplus::DEBUG_LOG_LEVEL, "F", this);
}

} // namespace OpenGL
