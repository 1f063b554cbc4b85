#pragma once

#include "model/base/ManagedObject.h"
#include "model/base/ObjectPointer.h"
#include "model/base/RefCountedObject.h"

#include <QByteArray>
#include <QMutex>
#include <QRect>
#include <QString>
#include <qopengl.h>

#include <atomic>
#include <list>
#include <memory>

class QTemporaryFile;

namespace OpenGL {

enum MipmapState
{
    MipmapStateNone = 0,
    MipmapStateScheduled = 1,
    MipmapStateGenerating = 2,
    MipmapStateReady = 3
};

class Texture;
class TextureData;

using TextureDataSP = Hueloom::ObjectPointer<TextureData>;
using TextureResidencyList = std::list<TextureData *>;

// The counted payload behind every Texture: one GL texture name and where its
// pixels are (GPU, a RAM copy, a paging file). The recursive mutex serialises
// all work on the data, GL calls included; the lock order is a data's mutex
// first, then the process-wide texture list mutex.
class TextureData : public Hueloom::RefCountedObject, public Hueloom::ManagedObject
{
    Q_OBJECT

public:
    // The caller generates the GL name; the data deletes it. A type of 0 takes
    // the internal format's default.
    TextureData(const QString &name, GLuint textureId, GLenum target, int width, int height, int depth,
                GLenum internalFormat, GLenum type);
    ~TextureData() override;

    quint64 memoryFootprintLevel0() const;
    quint64 memoryFootprintTotal() const;
    quint64 memoryFootprintGpu() const override;
    quint64 memoryFootprintRam() const override;

    // Republishes the footprint to the counters and the memory manager; only
    // tries the data's mutex and defers when another thread holds it.
    void updateMemoryFootprint();
    void updateFootprintIfNeeded();

    void scheduleMipmapGeneration();
    void cancelMipmapGeneration();
    void invalidateMipmap();
    void ensureBestQuality();
    bool hasMipmap() const { return mipmapStateValue >= MipmapStateGenerating; }
    MipmapState mipmapState() const { return mipmapStateValue.load(); }
    void setMipmapState(MipmapState state);

    // Returns whether the pixels left the GPU.
    bool relocateToRam();
    void relocateToGpu();
    void loadDataToRam(bool publish);
    void releaseRam() override;

    bool tryLock() const override { return mutex.tryLock(0); }
    void lock() const override { mutex.lock(); }
    void unlock() const override { mutex.unlock(); }
    QString name() const override { return textureName; }

    // Read without the data's mutex: fixed at creation.
    GLenum target() const { return textureTarget; }
    GLuint textureID() const { return textureId; }

    // Adds a reference only while the data is alive; for code that reaches
    // the data through the residency lists rather than through a handle.
    bool tryAddReference() { return tryIncReferences(); }
    // A counting pointer to a data that is still alive, else null.
    static TextureDataSP fromLiving(TextureData *data);

    bool isRelocated() const;
    int gpuLocks() const;
    bool hasSwapFile() const;
    // The pixels' paging file, empty when there is none.
    QString swapFileName() const;

private:
    friend class Texture;
    friend class MipmapProvider;
    friend void logTextureStatistics(int level, const char *tag, const TextureData *data);

    void dropRamCopy();
    void dropSwapFile();
    void setRamCopy(const QByteArray &bytes);
    void leaveResidencyList();
    void appendToResidencyList(const std::shared_ptr<TextureResidencyList> &list);

    mutable QMutex mutex{QMutex::Recursive};
    QString textureName;
    int width = 0;
    int height = 0;
    int bytesPerPixel = 4;
    int depth = 1;
    QRect dataWindow;
    GLenum textureTarget = 0;
    GLuint textureId = 0;
    GLenum internalFormat = 0;
    GLenum format = 0;
    GLenum type = 0;
    // Written on the mipmap worker and read by callers without the mutex.
    std::atomic<MipmapState> mipmapStateValue{MipmapStateNone};
    quint64 footprint = 0;
    // Set by a thread that found the mutex taken, read by its holder.
    std::atomic<bool> footprintPending{false};
    int gpuLockCount = 0;
    bool relocated = false;
    // Set while the data is destroyed: it then reports no footprint, so the
    // memory manager lets go of it before its members are gone.
    bool destroying = false;
    QByteArray ramData;
    std::unique_ptr<QTemporaryFile> swapFile;
    std::shared_ptr<TextureResidencyList> residencyList;
    TextureResidencyList::iterator residencyPosition;
};

// Logs one statistics line of the texture counters on "OpenGL.Texture"; data
// may be null for lines that concern no texture.
void logTextureStatistics(int level, const char *tag, const TextureData *data);

} // namespace OpenGL

Q_DECLARE_METATYPE(OpenGL::TextureDataSP)
