/*
 * Follows texture pixels between GPU storage, a RAM copy and a private swap file, and checks that
 * they come back unchanged from each. Calling ensureMemoryLimitsFullfiled(0) evicts the unlocked
 * textures to RAM, releaseRam() on an evicted texture writes the swap file, and binding or drawing
 * brings the pixels back to the GPU. Budgets, statistics and reservations are shared by the whole
 * process, so the tests compare differences and put back the limits they change. Where a
 * MemoryManager is used, it is destroyed after the textures it counted.
 */
#include "GLTestSupport.h"

#include "renderer/opengl/DrawTexturedQuadProgram.h"
#include "renderer/opengl/FramebufferObject.h"
#include "renderer/opengl/Texture.h"

#include "model/base/MemoryManager.h"

#include "LogRecorder.h"

#include <QDir>
#include <QFileInfo>
#include <QMatrix4x4>
#include <QRegularExpression>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

using OpenGL::FramebufferObject;
using OpenGL::Texture;

namespace {

class TextureTest : public GLTest::GLFixture
{
protected:
    // Dereferences without a check, so it must not be given a null texture. The reference is good
    // for as long as a handle to the texture exists.
    static OpenGL::TextureData &dataOf(const Texture &texture) { return *texture.textureData(); }

    // What the GPU holds, drawn through the textured quad program into a
    // framebuffer and read back: binding brings a relocated texture back.
    QImage drawnPixels(const Texture &texture)
    {
        // As large as the texture, so one texel lands on one pixel and the result can be compared
        // exactly.
        FramebufferObject target(QStringLiteral("readback"), texture.size(), GL_TEXTURE_2D);
        OpenGL::DrawTexturedQuadProgram program;
        target.bind();
        gl()->glViewport(0, 0, texture.width(), texture.height());
        // With blending on, translucent texels would mix with the framebuffer instead of arriving
        // with their stored alpha.
        gl()->glDisable(GL_BLEND);
        QMatrix4x4 projection;
        // One unit equals one pixel, so a quad of the texture's size fills the target.
        projection.ortho(0, float(texture.width()), 0, float(texture.height()), -1, 1);
        program.execute(texture, projection, texture.size());
        const QImage image = target.toImage(false);
        target.release();
        return image;
    }
};

} // namespace

TEST_F(TextureTest, NullTextureAnswersWithoutData)
{
    const Texture texture;
    EXPECT_TRUE(texture.isNull());
    EXPECT_FALSE(texture.isValid());
    EXPECT_EQ(texture.width(), 0);
    EXPECT_EQ(texture.height(), 0);
    // The size is the invalid QSize, although width and height read singly give 0.
    EXPECT_EQ(texture.size(), QSize(-1, -1));
    EXPECT_TRUE(texture.toImage(false).isNull());
    EXPECT_FALSE(texture.samplePixel(0, 0, false).isValid());
    EXPECT_EQ(texture, Texture());
}

TEST_F(TextureTest, HandlesShareOneCountedData)
{
    Texture first(QStringLiteral("shared"), 4, 4);
    OpenGL::TextureData *data = first.textureData().data();
    // The handle itself and the pointer returned above.
    const auto base = data->numReferences();
    {
        Texture copy(first);
        EXPECT_EQ(data->numReferences(), base + 1);
        // Assigning the same data has to leave the count alone; a missing release would show here
        // as one too many.
        copy = first; // same data: unchanged
        EXPECT_EQ(data->numReferences(), base + 1);
        EXPECT_EQ(copy, first);
    }
    EXPECT_EQ(data->numReferences(), base);
    Texture other(QStringLiteral("other"), 4, 4);
    // Equality means the same data, not the same content: the two textures have equal size and
    // format.
    EXPECT_NE(other, first);
}

TEST_F(TextureTest, FootprintsFollowFormatSizeAndMipmapState)
{
    struct Row
    {
        const char *label;
        int width;
        int height;
        GLenum internalFormat;
        OpenGL::MipmapState state;
        quint64 footprint;
        int bytesPerPixel;
        GLenum format;
        GLenum type;
    };
    // Width * height * bytes per pixel, so 1000 * 1000 * 4 = 4000000. Once mipmaps are being
    // generated or are ready, the figure becomes 1.666 times that, 6664000; merely scheduled ones
    // add nothing.
    const Row rows[] = {
        {"rgba", 1000, 1000, GL_RGBA, OpenGL::MipmapStateNone, 4000000, 4, GL_RGBA, GL_UNSIGNED_BYTE},
        {"rgba scheduled", 1000, 1000, GL_RGBA, OpenGL::MipmapStateScheduled, 4000000, 4, GL_RGBA, GL_UNSIGNED_BYTE},
        {"rgba generating", 1000, 1000, GL_RGBA, OpenGL::MipmapStateGenerating, 6664000, 4, GL_RGBA, GL_UNSIGNED_BYTE},
        {"rgba with mipmaps", 1000, 1000, GL_RGBA, OpenGL::MipmapStateReady, 6664000, 4, GL_RGBA, GL_UNSIGNED_BYTE},
        {"half float", 10, 10, GL_RGBA16F, OpenGL::MipmapStateNone, 800, 8, GL_RGBA, GL_HALF_FLOAT},
        {"red", 10, 10, GL_R8, OpenGL::MipmapStateNone, 100, 1, GL_RED, GL_UNSIGNED_BYTE},
        {"rgb16", 10, 10, GL_RGB16, OpenGL::MipmapStateNone, 600, 6, GL_RGB, GL_UNSIGNED_SHORT},
        {"depth stencil", 10, 10, GL_DEPTH24_STENCIL8, OpenGL::MipmapStateNone, 400, 4, GL_DEPTH_STENCIL,
         GL_UNSIGNED_INT_24_8},
        // Beyond 2 GiB: the product is taken in 64 bits.
        {"huge", 40000, 20000, GL_RGBA8, OpenGL::MipmapStateNone, 3200000000ull, 4, GL_RGBA, GL_UNSIGNED_BYTE},
        {"empty", 0, 0, GL_RGBA8, OpenGL::MipmapStateNone, 0, 4, GL_RGBA, GL_UNSIGNED_BYTE},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        const quint64 before = Texture::statistics().gpuBytes;
        Texture texture(QString::fromLatin1(row.label), row.width, row.height, 1, row.internalFormat, 0);
        // Changing the state alone has to update both the texture's footprint and the global
        // counter checked below.
        dataOf(texture).setMipmapState(row.state);
        EXPECT_EQ(texture.memoryFootprintTotal(), row.footprint);
        EXPECT_EQ(Texture::statistics().gpuBytes - before, row.footprint);
        EXPECT_EQ(texture.bytesPerPixel(), row.bytesPerPixel);
        EXPECT_EQ(texture.format(), row.format);
        EXPECT_EQ(texture.type(), row.type);
        // Relies on the order of the enumerators: none and scheduled come before generating and
        // ready.
        EXPECT_EQ(texture.hasMipmap(), row.state >= OpenGL::MipmapStateGenerating);
    }
}

TEST_F(TextureTest, NewTextureCountsAgainstTheGpuBeforeItHasStorage)
{
    const Texture::Statistics before = Texture::statistics();
    {
        Texture texture(QStringLiteral("counted"), 1024, 1024);
        const Texture::Statistics during = Texture::statistics();
        // 1024 * 1024 * 4 bytes are counted as soon as the texture is constructed, although no
        // pixels were given.
        EXPECT_EQ(during.gpuBytes - before.gpuBytes, 4194304u);
        EXPECT_EQ(during.textureCount - before.textureCount, 1u);
        EXPECT_EQ(dataOf(texture).memoryFootprintGpu(), 4194304u);
    }
    const Texture::Statistics after = Texture::statistics();
    // The destructor takes the same amount off again, so the counters do not drift.
    EXPECT_EQ(after.gpuBytes, before.gpuBytes);
    EXPECT_EQ(after.textureCount, before.textureCount);
}

TEST_F(TextureTest, ImagesComeBackUnchangedFromGpuAndRam)
{
    const QImage argb = GLTest::patternImage(37, 23);
    struct Row
    {
        const char *label;
        QImage image;
    };
    // The three formats differ in how they store alpha: plain, multiplied into the colours, and
    // none at all, which reads back as opaque.
    const Row rows[] = {
        {"argb", argb},
        {"premultiplied argb", argb.convertToFormat(QImage::Format_ARGB32_Premultiplied)},
        {"rgb888", argb.convertToFormat(QImage::Format_RGB888)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        Texture texture(QString::fromLatin1(row.label), row.image, true);
        const QImage expected = row.image.convertToFormat(QImage::Format_ARGB32);
        // A premultiplied image must be compared in its own format, because converting it to plain
        // ARGB loses precision at low alpha.
        const bool premultipliedInput = row.image.format() == QImage::Format_ARGB32_Premultiplied;
        // The flag only labels the image; the stored values come back as they are.
        const QImage stored
            = premultipliedInput ? row.image.convertToFormat(QImage::Format_ARGB32_Premultiplied) : expected;
        // Read first, while the pixels are on the GPU; the eviction below switches the source to
        // the RAM copy.
        QImage fromGpu = texture.toImage(premultipliedInput);
        EXPECT_EQ(GLTest::differingPixels(stored, fromGpu), 0);

        Texture::ensureMemoryLimitsFullfiled(0);
        // Without the eviction the second read would repeat the first and prove nothing about RAM.
        ASSERT_TRUE(dataOf(texture).isRelocated());
        const QImage fromRam = texture.toImage(premultipliedInput);
        EXPECT_EQ(GLTest::differingPixels(stored, fromRam), 0);
    }
}

TEST_F(TextureTest, EvictedTextureDrawsTheSamePixelsOnceBack)
{
    const QImage image = GLTest::patternImage(64, 32);
    Texture texture(QStringLiteral("evicted"), image, true);
    const Texture::Statistics before = Texture::statistics();

    Texture::ensureMemoryLimitsFullfiled(0);
    ASSERT_TRUE(dataOf(texture).isRelocated());
    const Texture::Statistics evicted = Texture::statistics();
    // Unsigned counters are subtracted from the larger value, the one before the eviction.
    EXPECT_EQ(before.gpuResidentCount - evicted.gpuResidentCount, 1u);
    EXPECT_EQ(before.gpuBytes - evicted.gpuBytes, 64u * 32u * 4u);
    EXPECT_EQ(dataOf(texture).memoryFootprintGpu(), 0u);
    EXPECT_EQ(dataOf(texture).memoryFootprintRam(), 64u * 32u * 4u);

    // Drawing binds the texture and thereby uploads the RAM copy; the GPU count returns to its
    // earlier level afterwards.
    const QImage drawn = drawnPixels(texture);
    EXPECT_FALSE(dataOf(texture).isRelocated());
    EXPECT_EQ(GLTest::differingPixels(image, drawn), 0);
    EXPECT_EQ(Texture::statistics().gpuBytes, before.gpuBytes);

    // Without the RAM cache the read-back comes from the GPU storage itself.
    dataOf(texture).releaseRam();
    EXPECT_EQ(dataOf(texture).memoryFootprintRam(), 0u);
    EXPECT_EQ(GLTest::differingPixels(image, texture.toImage(false)), 0);
}

TEST_F(TextureTest, PagedOutTextureReturnsFromItsPrivateFile)
{
    const QImage image = GLTest::patternImage(50, 40);
    Texture texture(QStringLiteral("paged"), image, true);
    Texture::ensureMemoryLimitsFullfiled(0);
    ASSERT_TRUE(dataOf(texture).isRelocated());

    const quint64 swapBefore = Texture::statistics().swapBytes;
    // The evicted texture has its pixels in RAM alone, so giving up that copy writes them to the
    // swap file first: 50 * 40 * 4 = 8000 bytes.
    dataOf(texture).releaseRam();
    ASSERT_TRUE(dataOf(texture).hasSwapFile());
    EXPECT_EQ(dataOf(texture).memoryFootprintRam(), 0u);
    EXPECT_EQ(Texture::statistics().swapBytes - swapBefore, 50u * 40u * 4u);

    // Private to the user: nothing for the group or others.
    const QFileInfo file(dataOf(texture).swapFileName());
    const QFileInfo folder(file.absolutePath());
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Masking out the owner's bits leaves those of group and others, which have to be empty for
    // the file and its folder alike.
    EXPECT_EQ(file.permissions() & others, QFileDevice::Permissions());
    EXPECT_EQ(folder.permissions() & others, QFileDevice::Permissions());
    EXPECT_TRUE(file.permissions().testFlag(QFileDevice::ReadOwner));
    EXPECT_TRUE(folder.permissions().testFlag(QFileDevice::ExeOwner));
    // The file lies in a folder of its own and not directly in the shared temporary directory.
    EXPECT_NE(folder.absoluteFilePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());

    // Read while paged out, then drawn after coming back to the GPU.
    EXPECT_EQ(GLTest::differingPixels(image, texture.toImage(false)), 0);
    // The read above brought the pixels back to RAM, so they are paged out again to make the draw
    // start from the file.
    dataOf(texture).releaseRam();
    EXPECT_EQ(GLTest::differingPixels(image, drawnPixels(texture)), 0);

    // The file stays valid and is reused by the next page-out.
    const QString name = dataOf(texture).swapFileName();
    Texture::ensureMemoryLimitsFullfiled(0);
    dataOf(texture).releaseRam();
    // An unchanged name shows that the second page-out did not create another file.
    EXPECT_EQ(dataOf(texture).swapFileName(), name);
    EXPECT_EQ(GLTest::differingPixels(image, texture.toImage(false)), 0);
}

TEST_F(TextureTest, MemoryManagerPagesOutEvictedTexturesOverItsBudget)
{
    // The budget is read while the manager is created, so the variable can go again right after
    // that.
    setenv("HUELOOM_TEXTURE_RAM_CACHE_SIZE_MB", "1", 1);
    Hueloom::MemoryManager::CreateSingleton();
    unsetenv("HUELOOM_TEXTURE_RAM_CACHE_SIZE_MB");
    {
        // 1024 * 512 * 4 bytes are 2 MiB, twice the RAM budget.
        const QImage image = GLTest::patternImage(1024, 512);
        Texture texture(QStringLiteral("over RAM budget"), image, true);
        // Nothing here calls releaseRam(): the eviction makes a RAM copy, and the manager pages it
        // out because it exceeds the budget.
        Texture::ensureMemoryLimitsFullfiled(0);
        EXPECT_TRUE(dataOf(texture).isRelocated());
        EXPECT_TRUE(dataOf(texture).hasSwapFile());
        EXPECT_EQ(dataOf(texture).memoryFootprintRam(), 0u);
        EXPECT_EQ(GLTest::differingPixels(image, drawnPixels(texture)), 0);
    }
    // The block above ends the texture's life first, so the manager is still there when the
    // texture gives up its memory.
    Hueloom::MemoryManager::DestroySingleton();
}

// The budget lowered while an evicted texture holds a RAM copy: the copy goes
// to the paging file at once, whether the manager was there when the texture
// was evicted (as in the program) or came later and had to hear of it.
TEST_F(TextureTest, LoweredRamBudgetPagesOutTheCopyOfAnEvictedTexture)
{
    for (const bool managerFirst : {true, false}) {
        SCOPED_TRACE(managerFirst ? "manager before the eviction" : "manager after the eviction");
        if (managerFirst)
            Hueloom::MemoryManager::CreateSingleton();
        {
            const QImage image = GLTest::patternImage(600, 500);
            // 600 * 500 * 4 = 1200000 bytes, just above the 1048576 that the budget is lowered to.
            Texture texture(QStringLiteral("lowered budget"), image, true);
            Texture::ensureMemoryLimitsFullfiled(0);
            ASSERT_TRUE(dataOf(texture).isRelocated());
            ASSERT_EQ(dataOf(texture).memoryFootprintRam(), 600u * 500u * 4u);
            // The starting point: the copy is still in RAM and nothing has been written, so the
            // file found later comes from the lowered budget.
            ASSERT_FALSE(dataOf(texture).hasSwapFile());
            // In the second round the eviction took place without a manager, so the new one has to
            // learn of a copy that already exists.
            if (!managerFirst)
                Hueloom::MemoryManager::CreateSingleton();

            setenv("HUELOOM_TEXTURE_RAM_CACHE_SIZE_MB", "1", 1);
            // The variable has to be set during this call, which reads the budget again and
            // enforces it before returning.
            Hueloom::MemoryManager::Instance().updateRamMemoryMaxSize();
            unsetenv("HUELOOM_TEXTURE_RAM_CACHE_SIZE_MB");
            EXPECT_EQ(Hueloom::MemoryManager::Instance().ramMemoryMaxSize(), 1048576u);
            ASSERT_TRUE(dataOf(texture).hasSwapFile());
            EXPECT_EQ(dataOf(texture).memoryFootprintRam(), 0u);

            const QFileInfo file(dataOf(texture).swapFileName());
            const QFileInfo folder(file.absolutePath());
            // The file holds the bare pixels: 600 * 500 * 4 bytes and no header.
            EXPECT_EQ(file.size(), 1200000);
            // Qt keeps the permissions in groups of four bits: owner, user, group and other, from
            // the highest down. The mask 0x7777 takes in all of them, so this demands read and
            // write for the owner and nothing more; 0x0077 below selects group and other.
            EXPECT_EQ(int(file.permissions() & 0x7777), int(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                            | QFileDevice::ReadUser | QFileDevice::WriteUser));
            EXPECT_EQ(int(folder.permissions() & 0x0077), 0);
            EXPECT_TRUE(folder.permissions().testFlag(QFileDevice::ExeOwner));
            EXPECT_EQ(GLTest::differingPixels(image, texture.toImage(false)), 0);
            EXPECT_EQ(GLTest::differingPixels(image, drawnPixels(texture)), 0);
        }
        Hueloom::MemoryManager::DestroySingleton();
    }
}

TEST_F(TextureTest, TextureLargerThanTheGpuBudgetMovesOutAndKeepsItsPixels)
{
    setenv("HUELOOM_TEXTURE_GPU_CACHE_SIZE_MB", "1", 1);
    // Reads the variable at once, so it can be removed on the next line.
    Texture::updateTextureCacheMaxSize();
    unsetenv("HUELOOM_TEXTURE_GPU_CACHE_SIZE_MB");
    EXPECT_EQ(Texture::statistics().gpuBudgetBytes, 1048576u);

    const QImage image = GLTest::patternImage(1024, 512);
    // 2 MiB against a budget of 1 MiB: the texture is evicted while it is being created, and its
    // pixels still have to read and draw correctly.
    Texture texture(QStringLiteral("huge"), image, true);
    EXPECT_TRUE(dataOf(texture).isRelocated());
    EXPECT_EQ(GLTest::differingPixels(image, texture.toImage(false)), 0);
    EXPECT_EQ(GLTest::differingPixels(image, drawnPixels(texture)), 0);

    // With the variable gone the budget returns to the fallback of 1 GiB, so the tests that follow
    // are not squeezed.
    Texture::updateTextureCacheMaxSize();
    EXPECT_EQ(Texture::statistics().gpuBudgetBytes, 1048576u * 1024u);
}

TEST_F(TextureTest, EvictionTakesOldestUnlockedAndSkipsLockedOrBusyTextures)
{
    // Textures of earlier tests leave the list first, so only these four are in it.
    Texture::ensureMemoryLimitsFullfiled(0);
    const QImage image = GLTest::patternImage(8, 8);
    Texture oldest(QStringLiteral("oldest"), image, false);
    Texture busy(QStringLiteral("busy"), image, false);
    Texture locked(QStringLiteral("locked"), image, false);
    Texture newest(QStringLiteral("newest"), image, false);
    // A lock keeps a texture on the GPU; this one is held until the end of the test.
    locked.lockInGpu();
    // Make busy the oldest: unlocking moves a texture to the end of the list.
    oldest.lockInGpu();
    // Oldest and then newest go to the end of the list, which leaves busy in front, followed by
    // oldest and newest among the unlocked ones.
    oldest.unlockInGpu(false);
    newest.lockInGpu();
    newest.unlockInGpu(false);

    // Another thread holds busy's mutex while this one enforces.
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool done = false;
    std::thread holder([&]() {
        // Held from a second thread, because the enforcing thread has to meet a mutex that someone
        // else owns.
        dataOf(busy).lock();
        {
            std::unique_lock<std::mutex> lock(mutex);
            held = true;
            changed.notify_all();
            // The predicate guards against spurious wake-ups and against a notification that
            // arrives before the wait begins.
            changed.wait(lock, [&]() { return done; });
        }
        dataOf(busy).unlock();
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Enforcement must not start before the mutex is really taken, or busy would be evicted as
        // the first in line.
        changed.wait(lock, [&]() { return held; });
    }
    // Just under the sum: one eviction is enough, and it must skip busy.
    const Texture::Statistics now = Texture::statistics();
    // One byte less than what is in use, so freeing a single texture of 8 * 8 * 4 = 256 bytes
    // suffices.
    Texture::ensureMemoryLimitsFullfiled(now.gpuBytes + now.gpuReservedBytes - 1);
    // Read while busy is still held, so the values describe this one pass.
    const bool oldestMoved = dataOf(oldest).isRelocated();
    const bool newestMoved = dataOf(newest).isRelocated();
    {
        std::unique_lock<std::mutex> lock(mutex);
        done = true;
        changed.notify_all();
    }
    // Joined before the checks and before the locals it uses go; destroying a joinable std::thread
    // ends the process.
    holder.join();
    EXPECT_TRUE(oldestMoved);
    EXPECT_FALSE(newestMoved);
    EXPECT_FALSE(dataOf(busy).isRelocated());

    // The mutex is free now, so a limit of zero takes busy and newest too, while the GPU lock
    // still protects the last one.
    Texture::ensureMemoryLimitsFullfiled(0);
    EXPECT_TRUE(dataOf(busy).isRelocated());
    EXPECT_TRUE(dataOf(newest).isRelocated());
    EXPECT_FALSE(dataOf(locked).isRelocated());
    locked.unlockInGpu(false);
    // Once unlocked, the same texture can be moved, so the lock was what had kept it.
    EXPECT_EQ(dataOf(locked).relocateToRam(), true);
}

TEST_F(TextureTest, ReservationsEvictAndNeverWrapBelowZero)
{
    Texture texture(QStringLiteral("reserved out"), GLTest::patternImage(16, 16), false);
    const quint64 reservedBefore = Texture::reservedGpuMemory();
    const quint64 budget = Texture::statistics().gpuBudgetBytes;

    // Reserved bytes count against the budget like texture bytes. One more than the whole budget
    // leaves no room, so even this small texture has to go.
    Texture::reserveGpuMemory(budget + 1);
    EXPECT_TRUE(dataOf(texture).isRelocated());
    EXPECT_EQ(Texture::reservedGpuMemory(), reservedBefore + budget + 1);
    Texture::releaseGpuMemory(budget + 1);
    EXPECT_EQ(Texture::reservedGpuMemory(), reservedBefore);

    // An unbalanced release stops at zero instead of wrapping round.
    Texture::releaseGpuMemory(reservedBefore + 12345);
    EXPECT_EQ(Texture::reservedGpuMemory(), 0u);
    // Puts back what the unbalanced release removed, so the total is the same as before the test.
    Texture::reserveGpuMemory(reservedBefore);
}

TEST_F(TextureTest, LockingARelocatedTextureBringsItBackLocked)
{
    Texture texture(QStringLiteral("relocked"), GLTest::patternImage(8, 8), false);
    Texture::ensureMemoryLimitsFullfiled(0);
    ASSERT_TRUE(dataOf(texture).isRelocated());
    const Texture::Statistics before = Texture::statistics();

    // bind() has to take the lock together with bringing the pixels back; otherwise another
    // eviction could remove the texture while it is in use.
    texture.bind(0, GL_LINEAR);
    EXPECT_FALSE(dataOf(texture).isRelocated());
    EXPECT_EQ(dataOf(texture).gpuLocks(), 1);
    EXPECT_EQ(Texture::statistics().gpuResidentCount, before.gpuResidentCount + 1);
    EXPECT_EQ(Texture::statistics().lockedCount, before.lockedCount + 1);
    // A locked texture refuses to move; after the unbind the same call succeeds.
    EXPECT_FALSE(dataOf(texture).relocateToRam());
    texture.unbind(0, false);
    EXPECT_EQ(dataOf(texture).gpuLocks(), 0);
    EXPECT_TRUE(dataOf(texture).relocateToRam());
}

TEST_F(TextureTest, UnbindWithChangedDataDropsTheCopies)
{
    struct Row
    {
        const char *label;
        bool dataChanged;
    };
    for (const Row &row : {Row{"unchanged", false}, Row{"changed", true}}) {
        SCOPED_TRACE(row.label);
        Texture texture(QString::fromLatin1(row.label), GLTest::patternImage(8, 8), false);
        Texture::ensureMemoryLimitsFullfiled(0);
        dataOf(texture).releaseRam(); // paged out: a swap file and no RAM copy
        // After this the pixels exist three times: on the GPU, in RAM and in the swap file.
        texture.bind(0, GL_LINEAR); // back: RAM copy kept as a cache
        ASSERT_GT(dataOf(texture).memoryFootprintRam(), 0u);
        // When the GPU content has changed, the RAM copy and the file are stale and both have to
        // go, or a later eviction would bring back old pixels. Unchanged content keeps them for
        // reuse.
        texture.unbind(0, row.dataChanged);
        EXPECT_EQ(dataOf(texture).memoryFootprintRam() > 0, !row.dataChanged);
        EXPECT_EQ(dataOf(texture).hasSwapFile(), !row.dataChanged);
    }
}

TEST_F(TextureTest, UpdatesReplaceWholeImagesRectanglesAndRawBytes)
{
    const QImage first = GLTest::patternImage(20, 100);
    Texture texture(QStringLiteral("updated"), first, true);

    // A rectangle lands where image coordinates say (GL rows count from the bottom).
    QImage patch(5, 5, QImage::Format_ARGB32);
    patch.fill(qRgba(1, 2, 3, 255));
    // The texture has 100 rows, so image rows 20 to 24 are GL rows 75 to 79, as 100 - 20 - 5 = 75.
    texture.update(patch, QRect(10, 20, 5, 5), true);
    QImage expected = first;
    for (int y = 20; y < 25; ++y)
        for (int x = 10; x < 15; ++x)
            expected.setPixel(x, y, qRgba(1, 2, 3, 255));
    EXPECT_EQ(GLTest::differingPixels(expected, texture.toImage(false)), 0);

    // A whole image of another size, also while relocated (RAM copy only).
    const QImage second = GLTest::patternImage(30, 10).mirrored(true, false);
    Texture::ensureMemoryLimitsFullfiled(0);
    texture.update(second, true);
    // Updating an evicted texture does not bring it back to the GPU; the draw below uploads it
    // with its new size.
    EXPECT_TRUE(dataOf(texture).isRelocated());
    EXPECT_EQ(texture.size(), QSize(30, 10));
    EXPECT_EQ(GLTest::differingPixels(second, drawnPixels(texture)), 0);

    // Raw RGBA bytes with a row length wider than the texture.
    Texture raw(QStringLiteral("raw"), 3, 2, 1, GL_RGBA8, 0);
    // Two rows of four pixels, although the texture is three wide. The fourth is padding, and if
    // the row length of 4 were ignored, it would slip into the next row.
    const unsigned char bytes[2][4][4] = {
        {{10, 20, 30, 255}, {40, 50, 60, 255}, {70, 80, 90, 255}, {0, 0, 0, 0}},
        {{11, 21, 31, 255}, {41, 51, 61, 255}, {71, 81, 91, 255}, {0, 0, 0, 0}},
    };
    raw.update(&bytes[0][0][0], 4, true);
    const QImage rawImage = raw.toImage(false);
    // Bottom row first in the bytes, top row first in the image.
    EXPECT_EQ(rawImage.pixel(0, 1), qRgba(10, 20, 30, 255));
    // Pixel (2, 0) is the third one of the top row, which is the second row of bytes.
    EXPECT_EQ(rawImage.pixel(2, 0), qRgba(71, 81, 91, 255));
    dataOf(raw).releaseRam();
    EXPECT_EQ(GLTest::differingPixels(rawImage, raw.toImage(false)), 0);
}

TEST_F(TextureTest, SamplePixelReadsRamGpuAndStaysInsideTheImage)
{
    QImage image(4, 3, QImage::Format_ARGB32);
    // An opaque background, so a sample taken from a wrong position would show alpha 1 instead of
    // about 0.5.
    image.fill(qRgba(0, 0, 0, 255));
    // Stored (0.2, 0.1, 0, 0.5), as a premultiplied value would be.
    image.setPixel(1, 2, qRgba(51, 26, 0, 128));
    Texture texture(QStringLiteral("sampled"), image, true);

    struct Row
    {
        const char *label;
        bool fromRam;
    };
    for (const Row &row : {Row{"gpu", false}, Row{"ram", true}}) {
        SCOPED_TRACE(row.label);
        // The GPU row has to run first: the eviction moves the pixels to RAM for the second round.
        if (row.fromRam)
            Texture::ensureMemoryLimitsFullfiled(0);
        const QColor plain = texture.samplePixel(1, 2, false);
        EXPECT_NEAR(plain.redF(), 51.0 / 255.0, 1e-3);
        EXPECT_NEAR(plain.greenF(), 26.0 / 255.0, 1e-3);
        EXPECT_NEAR(plain.alphaF(), 128.0 / 255.0, 1e-3);
        const QColor divided = texture.samplePixel(1, 2, true);
        // Division by alpha: (51 / 255) / (128 / 255) = 51 / 128, about 0.398. Alpha itself stays
        // as it was.
        EXPECT_NEAR(divided.redF(), 51.0 / 128.0, 1e-3);
        EXPECT_NEAR(divided.greenF(), 26.0 / 128.0, 1e-3);
        EXPECT_NEAR(divided.blueF(), 0.0, 1e-3);
        EXPECT_NEAR(divided.alphaF(), 128.0 / 255.0, 1e-3);

        // Outside the image: the neutral opaque black, nothing read.
        for (const QPoint &outside : {QPoint(-1, 0), QPoint(4, 0), QPoint(0, 3), QPoint(1000000, -1000000)}) {
            SCOPED_TRACE(outside.x());
            EXPECT_EQ(texture.samplePixel(outside.x(), outside.y(), true), QColor(0, 0, 0, 255));
        }
    }

    // A transparent pixel is not divided.
    QImage clear(1, 1, QImage::Format_ARGB32);
    clear.fill(qRgba(20, 0, 0, 0));
    Texture transparent(QStringLiteral("transparent"), clear, true);
    // Alpha 0 would mean dividing by zero, so the stored red of 20 / 255 comes back as it is.
    EXPECT_NEAR(transparent.samplePixel(0, 0, true).redF(), 20.0 / 255.0, 1e-3);
}

TEST_F(TextureTest, StaticTexturesAreSharedUntilReleased)
{
    const Texture white = Texture::WhiteTexture();
    // Two calls return the same data, so the texture is created once and then shared.
    EXPECT_EQ(white, Texture::WhiteTexture());
    EXPECT_EQ(white.name(), QStringLiteral("White"));
    EXPECT_EQ(white.toImage(false).pixel(0, 0), qRgba(255, 255, 255, 255));
    EXPECT_EQ(Texture::BlackTexture().toImage(false).pixel(0, 0), qRgba(0, 0, 0, 255));
    EXPECT_EQ(Texture::TransparentTexture().toImage(false).pixel(0, 0), qRgba(0, 0, 0, 0));

    Texture::ReleaseStaticTextures();
    // "white" still holds the old data, so the new texture cannot be at the same address and the
    // comparison is meaningful.
    EXPECT_NE(Texture::WhiteTexture(), white);
    // The line above created a static texture again, so it is released once more.
    Texture::ReleaseStaticTextures();
}

TEST_F(TextureTest, ReleasingDanglingTexturesLeavesHeldOnesUsable)
{
    Texture held(QStringLiteral("still held"), GLTest::patternImage(4, 4), true);
    const quint64 countBefore = Texture::statistics().textureCount;
    Texture::ReleaseDanglingTextures();
    // A texture with a living handle does not count as dangling, so the number stays the same and
    // its pixels can still be read.
    EXPECT_EQ(Texture::statistics().textureCount, countBefore);
    EXPECT_EQ(held.width(), 4);
    EXPECT_EQ(GLTest::differingPixels(GLTest::patternImage(4, 4), held.toImage(false)), 0);
}

TEST_F(TextureTest, DataWindowMapsLogicalToStoredCoordinates)
{
    Texture texture(QStringLiteral("window"), 100, 50, 1, GL_RGBA8, 0);
    texture.setDataWindow(QRect(10, 5, 50, 25));
    // Memory is counted for the window of 50 x 25 pixels, not for the logical 100 x 50.
    EXPECT_EQ(texture.memoryFootprintLevel0(), 50u * 25u * 4u);
    const QMatrix4x4 matrix = texture.dataWindowMatrix();
    // Logical (0.1, 0.1) is the window's corner; logical (0.6, 0.6) its far one.
    const QVector4D corner = matrix * QVector4D(0.1f, 0.1f, 0.0f, 1.0f);
    const QVector4D farCorner = matrix * QVector4D(0.6f, 0.6f, 0.0f, 1.0f);
    EXPECT_NEAR(corner.x(), 0.0f, 1e-5f);
    EXPECT_NEAR(corner.y(), 0.0f, 1e-5f);
    EXPECT_NEAR(farCorner.x(), 1.0f, 1e-5f);
    EXPECT_NEAR(farCorner.y(), 1.0f, 1e-5f);
}

TEST_F(TextureTest, ScaleToTheOwnSizeIsTheSameTexture)
{
    Texture texture(QStringLiteral("unscaled"), GLTest::patternImage(12, 6), false);
    // Equality of handles shows that the source itself is returned and no filtered copy is made.
    EXPECT_EQ(texture.scale(12, 6, false), texture);
}

TEST_F(TextureTest, ConvertFromGLImageSwapsRedAndBlueAndMirrors)
{
    QImage image(2, 2, QImage::Format_ARGB32);
    // As read with GL_RGBA: bytes R, G, B, A, bottom row first.
    auto *bits = reinterpret_cast<quint32 *>(image.bits());
    const uchar bottomLeft[4] = {10, 20, 30, 40};
    // Copied as bytes, so the order in memory is R, G, B, A on any machine. Read as a QRgb on a
    // little-endian one, red and blue would be exchanged.
    std::memcpy(&bits[0], bottomLeft, 4);
    bits[1] = bits[2] = bits[3] = 0;
    // QImage shares its pixels until one side is written to, so converting this copy leaves the
    // original ready for the second case.
    QImage kept = image;
    Texture::convertFromGLImage(kept, 2, 2, true, true);
    EXPECT_EQ(kept.pixel(0, 1), qRgba(10, 20, 30, 40));
    QImage opaque = image;
    Texture::convertFromGLImage(opaque, 2, 2, true, false);
    // Without the alpha flag the stored 40 is replaced by 255; the colours are the same in both
    // cases.
    EXPECT_EQ(opaque.pixel(0, 1), qRgba(10, 20, 30, 255));
}

TEST_F(TextureTest, EventsAreLoggedAsOneStatisticsLine)
{
    HueloomTest::LogRecorder log("OpenGL.Texture");
    {
        Texture texture(QStringLiteral("logged"), 2048, 1024);
    }
    // Anchored at both ends, so the whole line has to fit. Counts are padded with blanks to a
    // minimum width, hence the classes that allow both blanks and digits.
    const QRegularExpression line(QStringLiteral(
        "^C: Textures: count: [ \\d]{2,} \\(R: [ \\d]{2,} G: [ \\d]{2,} caches: [ \\d]{2,}/[ \\d]{2,}\\) size: \\d+MB "
        "\\(R: \\d+MB G: \\d+MB S: \\d+MB O: \\d+MB\\) \\(TID: [ \\d]{3,} locks: 0\\) : \\d+ logged$"));
    int created = 0;
    int destroyed = 0;
    for (const QString &text : log.messages()) {
        created += line.match(text).hasMatch() ? 1 : 0;
        // The texture's name ends the line, which separates this destruction from messages about
        // other textures.
        destroyed += text.startsWith(QStringLiteral("D: Textures: count: ")) && text.endsWith(QStringLiteral(" logged"))
                         ? 1
                         : 0;
    }
    EXPECT_EQ(created, 1);
    EXPECT_EQ(destroyed, 1);
}

// A paged-out texture that is read comes back to RAM through the memory
// manager: what the manager counts grows by the copy the texture then holds,
// and the picture is the one paged out.
TEST_F(TextureTest, ReadingAPagedOutTextureIsCountedByTheMemoryManager)
{
    const QImage pattern = GLTest::patternImage(16, 8);
    struct Row
    {
        const char *label;
        // Reads the texture in one particular way and tells whether the pattern came back, so both
        // ways run through the same accounting checks.
        std::function<bool(const Texture &)> readsThePattern;
    };
    const Row rows[] = {
        {"toImage", [&](const Texture &t) { return GLTest::differingPixels(pattern, t.toImage(false)) == 0; }},
        {"samplePixel",
         [&](const Texture &t) {
             // One pixel is enough here; a difference of 1 per channel is accepted for the way
             // through QColor.
             const QColor sample = t.samplePixel(3, 2, false);
             const QRgb expected = pattern.pixel(3, 2);
             return sample.isValid() && qAbs(sample.red() - qRed(expected)) <= 1
                    && qAbs(sample.green() - qGreen(expected)) <= 1 && qAbs(sample.blue() - qBlue(expected)) <= 1
                    && qAbs(sample.alpha() - qAlpha(expected)) <= 1;
         }},
    };
    Hueloom::MemoryManager::CreateSingleton();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        Texture texture(QString::fromLatin1(row.label), pattern, false);
        Texture::ensureMemoryLimitsFullfiled(0);
        // Evicted and then released, so the pixels are in the swap file alone, as the two checks
        // below make sure.
        dataOf(texture).releaseRam();
        ASSERT_TRUE(dataOf(texture).isRelocated());
        ASSERT_EQ(dataOf(texture).memoryFootprintRam(), 0u);
        // Taken after the page-out, so the growth measured below is due to the read alone.
        const qint64 before = Hueloom::MemoryManager::Instance().ramInUse();
        EXPECT_TRUE(row.readsThePattern(texture));
        const quint64 held = dataOf(texture).memoryFootprintRam();
        // 16 * 8 * 4 = 512 bytes: the read leaves a complete copy in RAM, even when it asked for a
        // single pixel.
        EXPECT_EQ(held, quint64(16 * 8 * 4));
        // Both sides have to agree; a copy loaded without telling the manager would leave its
        // count, and with it the budget check, too low.
        EXPECT_EQ(Hueloom::MemoryManager::Instance().ramInUse() - before, qint64(held));
    }
    Hueloom::MemoryManager::DestroySingleton();
}
