/*
 * Checks how the texture memory limits are chosen: the environment variable first, then the
 * settings, then a value derived from the machine. Each row writes its own settings file and sets
 * the variable just for the duration of one call, so no row depends on another. The arithmetic
 * behind the derived sizes is tested separately and needs no GL context.
 */
#include "GLTestSupport.h"

#include "renderer/opengl/utils/TextureMemory.h"

#include "Memory.h"

#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// Settings of their own, so the rows never see each other's keys.
struct ScratchSettings
{
    ScratchSettings()
        : settings(folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat)
    {
    }
    // The order of the two members matters: the folder has to exist before the settings take a
    // path in it, and it is destroyed after them, so QSettings can still write its file.
    QTemporaryDir folder;
    QSettings settings;
};

struct EnvironmentVariable
{
    // A null value removes the variable, so one inherited from the shell cannot affect the row.
    // The name is kept as a pointer and has to outlive the object; the callers pass literals.
    EnvironmentVariable(const char *name, const char *value)
        : name(name)
    {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvironmentVariable() { unsetenv(name); }
    const char *name;
};

quint64 physicalMemoryKB()
{
    uint64_t physical = 0;
    uint64_t virtualTotal = 0;
    Oberline::Base::GetPhysicalMemory(physical, virtualTotal);
    // Bytes to kilobytes, then seven eighths. Multiplying before the shift keeps the remainder
    // until the last step.
    return ((physical >> 10) * 7) >> 3;
}

class TextureMemory : public GLTest::GLFixture
{ };

} // namespace

TEST_F(TextureMemory, SourcesAreAskedInOrderOfPrecedence)
{
    // llvmpipe answers neither the NVIDIA nor the ATI memory query, so the GPU
    // falls back to 1 GiB and the RAM to seven eighths of the machine.
    const quint64 gpuFallback = 1048576;
    const quint64 ramFallback = physicalMemoryKB();
    struct Row
    {
        const char *label;
        const char *environment;
        bool overrideSize;
        int sizeMB;
        quint64 expectedGpu;
        quint64 expectedRam;
    };
    // Sizes are given in MB and expected in KB: 512 * 1024 = 524288. The variable wins only with a
    // positive number; otherwise the settings apply, provided the override is on and the size is
    // not 0. The last row gives 5000000 * 1024 = 5120000000, which is more than 32 bits can hold.
    const Row rows[] = {
        {"environment wins over the settings", "512", true, 2048, 524288, 524288},
        {"zero falls through", "0", true, 2048, 2097152, 2097152},
        {"negative falls through", "-5", true, 2048, 2097152, 2097152},
        {"text falls through", "abc", true, 2048, 2097152, 2097152},
        {"override off ignores the size", nullptr, false, 2048, gpuFallback, ramFallback},
        {"override with size 0 is ignored", nullptr, true, 0, gpuFallback, ramFallback},
        {"nothing set", nullptr, false, 0, gpuFallback, ramFallback},
        {"sizes beyond 32-bit kilobytes", nullptr, true, 5000000, 5120000000ull, 5120000000ull},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        ScratchSettings scratch;
        scratch.settings.setValue(QStringLiteral("textureCache/overrideSize"), row.overrideSize);
        scratch.settings.setValue(QStringLiteral("textureCache/gpuSizeMB"), row.sizeMB);
        scratch.settings.setValue(QStringLiteral("textureCache/ramSizeMB"), row.sizeMB);
        {
            // The variable lives until the end of this block, so the GPU and RAM lookups do not
            // see each other's.
            EnvironmentVariable gpu("HUELOOM_TEXTURE_GPU_CACHE_SIZE_MB", row.environment);
            EXPECT_EQ(OpenGL::getTextureMemoryGpuSizeKB(scratch.settings), row.expectedGpu);
        }
        {
            EnvironmentVariable ram("HUELOOM_TEXTURE_RAM_CACHE_SIZE_MB", row.environment);
            EXPECT_EQ(OpenGL::getTextureMemoryRamSizeKB(scratch.settings), row.expectedRam);
        }
    }
}

TEST(TextureMemoryArithmetic, SevenEighthsOfWhatTheMachineReports)
{
    // 16 GiB are 16777216 KB, and seven eighths of that are 14680064.
    EXPECT_EQ(OpenGL::detail::ramSizeKBFromPhysicalMemory(16ull << 30), 14680064u);
    EXPECT_EQ(OpenGL::detail::gpuSizeKBFromDriverKB(8388608), 7340032u);
    EXPECT_EQ(OpenGL::detail::gpuSizeKBFromDriverKB(4194304), 3670016u);
    // Zero and negative driver answers both give 0 and must not wrap round to a huge unsigned
    // size.
    EXPECT_EQ(OpenGL::detail::gpuSizeKBFromDriverKB(0), 0u);
    EXPECT_EQ(OpenGL::detail::gpuSizeKBFromDriverKB(-1), 0u);
}
