/*
 * Determines the texture memory budgets for GPU and RAM, in kilobytes. Both public functions take
 * the first nonzero answer from the environment, then the settings, then the machine itself, so 0
 * means "no answer" in the helpers. Sizes given by the user are taken whole, while measured ones
 * are cut to seven eighths.
 */
#include "renderer/opengl/utils/TextureMemory.h"

#include "renderer/opengl/GLFunctions.h"
#include "renderer/opengl/ScopedGLContext.h"

#include "base/Logging.h"
#include "base/SettingsNames.h"

#include "Memory.h"

#include <QSettings>
#include <QVariant>

#include <atomic>
#include <cstdlib>

namespace OpenGL {

namespace {

const log4cplus::Logger &logger()
{
    static log4cplus::Logger const instance = log4cplus::Logger::getInstance("OpenGL.Memory");
    return instance;
}

const GLenum kDedicatedVideoMemoryNVX = 0x9047;
const GLenum kTotalAvailableMemoryNVX = 0x9048;
const GLenum kCurrentAvailableVideoMemoryNVX = 0x9049;
const GLenum kTextureFreeMemoryATI = 0x87FC;

// 0 when the variable is missing, not a number, 0 or negative.
quint64 sizeFromEnvironmentKB(const char *variable)
{
    const char *text = std::getenv(variable);
    if (!text)
        return 0;
    // strtol stops at the first character that is not a digit, so "512abc" counts as 512 and gives
    // 524288 KB.
    const int megabytes = int(std::strtol(text, nullptr, 10));
    if (megabytes <= 0)
        return 0;
    LOG4CPLUS_DEBUG(logger(), "Memory profile (env " << variable << "): " << megabytes << "MB (" << text << ")");
    return quint64(megabytes) * 1024u;
}

quint64 sizeFromSettingsKB(const QSettings &settings, const char *key)
{
    // The sizes in the settings count only while the override switch is on; it is off by default.
    if (!settings.value(QLatin1String(Hueloom::SettingsNamesOpenGL::kTextureMemoryOverride), false).toBool())
        return 0;
    const uint megabytes = settings.value(QLatin1String(key), 0u).toUInt();
    if (megabytes == 0)
        return 0;
    LOG4CPLUS_DEBUG(logger(), "Memory profile (settings " << key << "): " << megabytes << "MB");
    // 64-bit, unlike a 32-bit product that wraps above 4194303 MB.
    return quint64(megabytes) * 1024u;
}

bool hasNvidiaMemoryInfo()
{
    // Asked once per process, with the first context that answers.
    static std::atomic<int> known{-1};
    const int cached = known.load();
    if (cached >= 0)
        return cached == 1;
    // Returns without storing an answer, so that a later call with a current context can still
    // find the extension.
    if (!glFunctions())
        return false;
    const bool present = currentContextHasExtension("GL_NVX_gpu_memory_info");
    known.store(present ? 1 : 0);
    return present;
}

void clearGLErrors(QOpenGLFunctions_3_2_Core *gl)
{
    // GL can hold several error flags and returns one per call. The bound ends the loop even if
    // the driver keeps reporting errors.
    for (int i = 0; i < 16 && gl->glGetError() != GL_NO_ERROR; ++i) { }
}

quint64 sizeFromDriverKB()
{
    // Must come before glFunctions() and live until the return, since all the queries below need a
    // current context.
    ScopedGLContext scope;
    QOpenGLFunctions_3_2_Core *gl = glFunctions();
    if (!gl)
        return 0;
    if (hasNvidiaMemoryInfo()) {
        // A failed query leaves its variable untouched, so `dedicated` stays 0 and control falls
        // through to the ATI query. The other two values are only logged.
        GLint dedicated = 0;
        GLint total = 0;
        GLint available = 0;
        gl->glGetIntegerv(kDedicatedVideoMemoryNVX, &dedicated);
        gl->glGetIntegerv(kTotalAvailableMemoryNVX, &total);
        gl->glGetIntegerv(kCurrentAvailableVideoMemoryNVX, &available);
        clearGLErrors(gl);
        LOG4CPLUS_DEBUG(logger(), "Memory profile (nVIDIA): total dedicated: "
                                      << dedicated / 1024 << "MB total available: " << total / 1024
                                      << "MB free: " << available / 1024 << "MB");
        if (dedicated > 0)
            return detail::gpuSizeKBFromDriverKB(dedicated);
    } else {
        LOG4CPLUS_TRACE(logger(), "Memory profile (nVIDIA): GL_NVX_gpu_memory_info extension is not supported");
    }
    // Asked without an extension test; a driver without it leaves the zeros.
    GLint freeMemory[4] = {0, 0, 0, 0};
    // Emptied first, so that the error read after the query can only come from the query itself.
    clearGLErrors(gl);
    gl->glGetIntegerv(kTextureFreeMemoryATI, freeMemory);
    const bool failed = gl->glGetError() != GL_NO_ERROR;
    clearGLErrors(gl);
    if (failed)
        return 0;
    LOG4CPLUS_DEBUG(logger(), "Memory profile (ATI): total free: "
                                  << freeMemory[0] / 1024 << "MB largest free: " << freeMemory[1] / 1024
                                  << "MB total aux: " << freeMemory[2] / 1024
                                  << "MB largest aux: " << freeMemory[3] / 1024 << "MB");
    // This is the memory free at the moment of asking, so the resulting budget depends on what is
    // already in use.
    if (freeMemory[0] >= 1)
        return detail::gpuSizeKBFromDriverKB(freeMemory[0]);
    return 0;
}

} // namespace

namespace detail {

quint64 gpuSizeKBFromDriverKB(qint64 kilobytes)
{
    // Values of 0 or below must be caught before the cast, which would turn a negative number into
    // a huge one. 8388608 KB gives 7340032 KB.
    return kilobytes > 0 ? quint64(kilobytes) * 7u / 8u : 0u;
}

quint64 ramSizeKBFromPhysicalMemory(quint64 bytes)
{
    // Shifting to kilobytes first leaves room for the multiplication by 7, so no byte count can
    // overflow: 16 GiB is 16777216 KB and gives 14680064 KB.
    return ((bytes >> 10) * 7u) >> 3;
}

} // namespace detail

quint64 getTextureMemoryGpuSizeKB(const QSettings &settings)
{
    if (const quint64 fromEnvironment = sizeFromEnvironmentKB("HUELOOM_TEXTURE_GPU_CACHE_SIZE_MB"))
        return fromEnvironment;
    if (const quint64 fromSettings
        = sizeFromSettingsKB(settings, Hueloom::SettingsNamesOpenGL::kTextureMemoryGPUSizeMB))
        return fromSettings;
    // Reached only when neither the environment nor the settings give a size, so a configured size
    // needs no GL context.
    if (const quint64 fromDriver = sizeFromDriverKB())
        return fromDriver;
    // 1 GiB, used when the driver tells nothing.
    return 1048576u;
}

quint64 getTextureMemoryRamSizeKB(const QSettings &settings)
{
    if (const quint64 fromEnvironment = sizeFromEnvironmentKB("HUELOOM_TEXTURE_RAM_CACHE_SIZE_MB"))
        return fromEnvironment;
    if (const quint64 fromSettings
        = sizeFromSettingsKB(settings, Hueloom::SettingsNamesOpenGL::kTextureMemoryRAMSizeMB))
        return fromSettings;
    uint64_t physical = 0;
    uint64_t virtualTotal = 0;
    Oberline::Base::GetPhysicalMemory(physical, virtualTotal);
    return detail::ramSizeKBFromPhysicalMemory(physical);
}

} // namespace OpenGL
