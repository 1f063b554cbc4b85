#pragma once

#include "renderer/opengl/TextureData.h"

#include "model/base/Singleton.h"

#include "NonCopyable.h"

#include <QList>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QWaitCondition>

#include <condition_variable>
#include <mutex>

namespace OpenGL {

// Builds the smaller levels of textures on a thread of its own, each level
// from the full-resolution pixels, and uploads them one after the other so
// each is usable as soon as it is on the GPU.
class MipmapProvider : public QThread, public Hueloom::Singleton<MipmapProvider>, public Oberline::Base::NonCopyable
{
    Q_OBJECT

public:
    MipmapProvider();
    ~MipmapProvider() override;

    void scheduleCreateMipmap(const TextureDataSP &texture);
    // Takes the texture out of the queue, or stops its generation and waits
    // until the worker has let it go.
    void unscheduleCreateMipmap(const TextureDataSP &texture);
    // Returns once the texture's levels are complete; needs a current context.
    void ensureMipmapReady(const TextureDataSP &texture);

signals:
    void mipmapLevelUploaded(const OpenGL::TextureDataSP &texture, int level);
    void mipmapReady(const OpenGL::TextureDataSP &texture);

protected:
    void run() override;

private:
    // Weak entries: a texture destroyed while queued is skipped.
    class JobQueue
    {
    public:
        void add(TextureData *texture);
        TextureDataSP take(MipmapProvider &provider);
        bool remove(TextureData *texture);
        bool contains(TextureData *texture);

    private:
        QList<QPointer<TextureData>> items;
        QMutex mutex;
        QWaitCondition notEmpty;
    };

    bool createMipmaps(const TextureDataSP &texture);
    bool stopRequested(const TextureDataSP &texture);
    static bool isCancelRequested(void *provider);

    JobQueue queue;
    // A standard mutex, which the sanitizer sees: the job is handed between
    // the worker and its callers under it.
    TextureDataSP currentJob;
    std::mutex jobMutex;
    std::condition_variable jobFinished;
    bool cancelRequested = false;
};

} // namespace OpenGL
