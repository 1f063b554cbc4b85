/*
 * Makes the smaller mipmap levels of textures on a worker thread, or on the caller's thread when
 * they are needed at once. Scheduled textures wait in a queue; run() takes one, publishes it as
 * currentJob and generates its levels in createMipmaps(). Other threads withdraw a queued texture
 * by removing it, and deal with a running one through jobMutex, cancelRequested and the
 * jobFinished condition. Where both locks are needed, the queue's mutex is taken before jobMutex.
 * A failed or cancelled generation puts the texture back to MipmapStateNone.
 */
#include "renderer/opengl/MipmapProvider.h"

#include "model/base/ObjectMutex.h"

#include "renderer/imageutils/ImageScaler.h"
#include "renderer/opengl/ContextProvider.h"
#include "renderer/opengl/GLFunctions.h"
#include "renderer/opengl/ScopedGLContext.h"

#include "base/Logging.h"

#include <QImage>

namespace OpenGL {

namespace {

const log4cplus::Logger &logger()
{
    static log4cplus::Logger const instance = log4cplus::Logger::getInstance("OpenGL.MipmapProvider");
    return instance;
}

// Accepts null because the trace lines run before the null checks.
QString nameOf(const TextureDataSP &texture)
{
    return texture ? texture->name() : QString();
}

} // namespace

// A texture is queued at most once, so a single remove() withdraws it completely. Entries are weak
// pointers: one whose texture is destroyed while waiting reads as null. The destructor adds a null
// entry on purpose, to wake the worker.
void MipmapProvider::JobQueue::add(TextureData *texture)
{
    {
        QMutexLocker locker(&mutex);
        for (const QPointer<TextureData> &item : qAsConst(items)) {
            if (item.data() == texture)
                return;
        }
        items.append(QPointer<TextureData>(texture));
        // The taker wakes inside Qt, which the sanitizer does not see.
        HUELOOM_TSAN_RELEASE(&mutex);
    }
    notEmpty.wakeOne();
}

// Blocks until there is an entry. The result can be null, for the entry that wakes the worker at
// shutdown, so run() checks it.
TextureDataSP MipmapProvider::JobQueue::take(MipmapProvider &provider)
{
    QMutexLocker locker(&mutex);
    while (items.isEmpty())
        notEmpty.wait(&mutex);
    // Qt's mutex is invisible to the sanitizer: what add() released under it
    // is taken over here, whether or not this thread had to wait.
    HUELOOM_TSAN_ACQUIRE(&mutex);
    TextureData *texture = items.takeFirst().data();
    TextureDataSP job = TextureData::fromLiving(texture);
    // Published before the queue's mutex goes, so an unschedule that misses
    // the queue finds the job.
    std::lock_guard<std::mutex> jobLocker(provider.jobMutex);
    provider.currentJob = job;
    return job;
}

// True means the caller has won the job: the worker can no longer take this entry.
bool MipmapProvider::JobQueue::remove(TextureData *texture)
{
    QMutexLocker locker(&mutex);
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).data() == texture) {
            items.removeAt(i);
            return true;
        }
    }
    return false;
}

bool MipmapProvider::JobQueue::contains(TextureData *texture)
{
    QMutexLocker locker(&mutex);
    for (const QPointer<TextureData> &item : qAsConst(items)) {
        if (item.data() == texture)
            return true;
    }
    return false;
}

MipmapProvider::MipmapProvider()
{
    qRegisterMetaType<OpenGL::TextureDataSP>("OpenGL::TextureDataSP");
    // The worker's context is created before start(), so it is there when run() begins.
    if (ContextProvider *provider = ContextProvider::InstancePtr())
        provider->createContext(this);
    setObjectName(QStringLiteral("MipmapProvider"));
    start(QThread::InheritPriority);
}

MipmapProvider::~MipmapProvider()
{
    // The order matters. The flag is set before the null entry wakes the worker; the other way
    // round, the worker could consume the entry, find no interruption and wait in take() for good.
    requestInterruption();
    queue.add(nullptr);
    wait();
    std::unique_lock<std::mutex> locker(jobMutex);
    currentJob.reset();
}

void MipmapProvider::scheduleCreateMipmap(const TextureDataSP &texture)
{
    LOG4CPLUS_TRACE(logger(), "OpenGL::MipmapProvider::scheduleCreateMipmap( " << nameOf(texture) << " )");
    if (!texture)
        return;
    queue.add(texture.data());
}

// Once this returns, the worker is no longer busy with the texture, so its content may change. A
// queued job is simply dropped; a running one is asked to stop and waited for. Must not be called
// on the worker for its own job, which would wait for itself.
void MipmapProvider::unscheduleCreateMipmap(const TextureDataSP &texture)
{
    LOG4CPLUS_TRACE(logger(), "OpenGL::MipmapProvider::unscheduleCreateMipmap( " << nameOf(texture) << " )");
    if (!texture)
        return;
    if (queue.remove(texture.data())) {
        texture->setMipmapState(MipmapStateNone);
        return;
    }
    std::unique_lock<std::mutex> locker(jobMutex);
    if (currentJob == texture) {
        // Only a request: a job that is past its last check still completes and ends as
        // MipmapStateReady.
        cancelRequested = true;
        while (currentJob == texture)
            jobFinished.wait(locker);
    }
}

// A job still in the queue is taken over and done on the calling thread, which therefore needs a
// current GL context. A running job is waited for instead of being done twice. A texture that is
// neither queued nor running is left as it is.
void MipmapProvider::ensureMipmapReady(const TextureDataSP &texture)
{
    LOG4CPLUS_TRACE(logger(), "OpenGL::MipmapProvider::ensureMipmapReady( " << nameOf(texture) << " )");
    if (!texture)
        return;
    if (queue.remove(texture.data())) {
        if (!createMipmaps(texture))
            texture->setMipmapState(MipmapStateNone); // may be asked again
        return;
    }
    // Generation waits until the lock below is gone, because createMipmaps() locks jobMutex itself
    // through stopRequested() and a std::mutex cannot be locked twice by one thread.
    bool generateHere = false;
    {
        std::unique_lock<std::mutex> locker(jobMutex);
        if (currentJob == texture) {
            while (currentJob == texture)
                jobFinished.wait(locker);
            // run() resets the state before it clears currentJob, so None here reliably means that
            // the worker's attempt failed or was cancelled.
            generateHere = texture->mipmapState() == MipmapStateNone;
        }
    }
    if (generateHere && !createMipmaps(texture))
        texture->setMipmapState(MipmapStateNone);
}

void MipmapProvider::run()
{
    ScopedGLContext scope;
    while (!isInterruptionRequested()) {
        const TextureDataSP job = queue.take(*this);
        if (job) {
            if (!createMipmaps(job)) {
                // Not left generating: the next request may try again.
                job->setMipmapState(MipmapStateNone);
                LOG4CPLUS_TRACE(logger(),
                                "OpenGL::MipmapProvider::run( " << job->name() << " ) - generation interrupted");
            }
        }
        // The job and the cancel flag are cleared under one lock, so a cancel meant for this
        // texture cannot stop the next one. Null jobs pass through here too.
        std::unique_lock<std::mutex> locker(jobMutex);
        currentJob.reset();
        cancelRequested = false;
        jobFinished.notify_all();
    }
}

bool MipmapProvider::isCancelRequested(void *provider)
{
    MipmapProvider *self = static_cast<MipmapProvider *>(provider);
    std::lock_guard<std::mutex> locker(self->jobMutex);
    return self->cancelRequested || self->isInterruptionRequested();
}

bool MipmapProvider::stopRequested(const TextureDataSP &texture)
{
    std::unique_lock<std::mutex> locker(jobMutex);
    // The worker holds two references of its own (the current job and its
    // local one): with no other holder left the levels are not worth making.
    if (QThread::currentThread() == this)
        return cancelRequested || isInterruptionRequested() || texture->numReferences() <= 2;
    // On other threads cancelRequested is ignored, as it is aimed at the worker's job. One
    // reference means that only the caller still holds the texture; the worker, with its two, goes
    // on from a count of 3.
    return isInterruptionRequested() || texture->numReferences() == 1;
}

// Returns false without a context, for an empty size, on a GL error or when stopped; resetting the
// state is then up to the caller. On success it sets MipmapStateReady itself.
bool MipmapProvider::createMipmaps(const TextureDataSP &texture)
{
    const QString name = texture->name();
    LOG4CPLUS_TRACE(logger(), "OpenGL::MipmapProvider::createMipmaps( " << name << " )");
    QOpenGLFunctions_3_2_Core *gl = glFunctions();
    if (!gl)
        return false;
    // Read without the texture's mutex: its owner may hold it while waiting
    // for this job, and changes of the content cancel the job first.
    const TextureData &data = *texture;
    const int width = data.width;
    const int height = data.height;
    const GLuint textureId = data.textureId;
    const GLenum internalFormat = data.internalFormat;
    const GLenum format = data.format;
    const GLenum type = data.type;
    const int bytesPerPixel = data.bytesPerPixel;
    if (width <= 0 || height <= 0)
        return false;

    gl->glBindTexture(GL_TEXTURE_2D, textureId);
    // Sampling is confined to the full-size level while the others are missing, so the texture
    // stays usable during generation.
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_LOD, 0.0f);
    gl->glFlush();
    texture->setMipmapState(MipmapStateGenerating);

    // Counts the halvings down to 1x1, with a side that reaches 1 staying there: 8x2 gives 4x1,
    // 2x1 and 1x1, so 3 levels. A side that starts at 1 halves to 0 and ends the loop at once, so
    // 1x8 gets no further levels.
    int levels = 0;
    for (int w = width / 2, h = height / 2; w >= 1 && h >= 1; w = w > 1 ? w / 2 : 1, h = h > 1 ? h / 2 : 1) {
        ++levels;
        if (w == 1 && h == 1)
            break;
    }

    bool interrupted = false;
    if (bytesPerPixel != 4 || type != GL_UNSIGNED_BYTE) {
        // The scaler handles four 8-bit channels only; other formats (16-bit,
        // half float, one or two channels) get their levels from the driver
        // in their own pixel size.
        if (levels > 0) {
            // glGenerateMipmap fills levels only up to this limit, so it is raised first.
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels);
            gl->glGenerateMipmap(GL_TEXTURE_2D);
            gl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_LOD, float(levels));
            gl->glFinish();
            const GLenum error = gl->glGetError();
            if (error != GL_NO_ERROR) {
                LOG4CPLUS_ERROR(logger(), "OpenGL::MipmapProvider::createMipmaps( " << name << " ) - mipmap " << 1
                                                                                    << " error: " << int(error));
                interrupted = true;
            }
        }
    } else {
        // Every level is scaled from this full-size copy rather than from the level before, so
        // rounding losses do not add up. At 4 bytes a pixel the rows have no padding, in GL or in
        // the image.
        QImage level0(width, height, QImage::Format_ARGB32);
        gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
        gl->glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, level0.bits());
        GLuint buffer = 0;
        gl->glGenBuffers(1, &buffer);
        gl->glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer);
        gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        int level = 1;
        for (int w = width / 2, h = height / 2; w >= 1 && h >= 1; ++level) {
            if (stopRequested(texture)) {
                interrupted = true;
                break;
            }
            // Only the worker passes the cancel callback, which lets a long scaling step end early
            // with a null image; other threads check between steps.
            const QImage scaled = ImageUtils::ImageScaler::scaleQImageLanczos(
                level0, w, h, QThread::currentThread() == this ? &isCancelRequested : nullptr, this);
            if (scaled.isNull() || stopRequested(texture)) {
                interrupted = true;
                break;
            }
            gl->glBufferData(GL_PIXEL_UNPACK_BUFFER, GLsizeiptr(w) * h * 4, scaled.constBits(), GL_STATIC_DRAW);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
            // With an unpack buffer bound, the null pointer means offset 0 in that buffer, so the
            // pixels come from the upload just above.
            gl->glTexImage2D(GL_TEXTURE_2D, level, GLint(internalFormat), w, h, 0, format, GL_UNSIGNED_BYTE, nullptr);
            gl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_LOD, float(level));
            // Waits for GL to finish the level before it is announced to receivers that may use
            // another context.
            gl->glFinish();
            const GLenum error = gl->glGetError();
            if (error != GL_NO_ERROR) {
                LOG4CPLUS_ERROR(logger(), "OpenGL::MipmapProvider::createMipmaps( " << name << " ) - mipmap " << level
                                                                                    << " error: " << int(error));
                interrupted = true;
                break;
            }
            LOG4CPLUS_TRACE(logger(), "OpenGL::MipmapProvider::createMipmaps( " << name << " ) - mipmap " << level
                                                                                << " ready, size: " << w << "x" << h);
            emit mipmapLevelUploaded(texture, level);
            if (w == 1 && h == 1)
                break;
            w = w > 1 ? w / 2 : 1;
            h = h > 1 ? h / 2 : 1;
        }
        // Stops leave the loop by break, not return, so this clean-up still runs. A buffer left
        // bound would make later uploads treat their pixel pointers as offsets.
        gl->glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        gl->glDeleteBuffers(1, &buffer);
    }
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    if (interrupted)
        return false;
    texture->setMipmapState(MipmapStateReady);
    LOG4CPLUS_TRACE(logger(), "OpenGL::MipmapProvider::createMipmaps( " << name << " ) - mipmaps are ready");
    emit mipmapReady(texture);
    return true;
}

} // namespace OpenGL
