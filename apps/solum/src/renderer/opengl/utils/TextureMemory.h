#pragma once

#include <QtGlobal>

class QSettings;

namespace OpenGL {

// The texture budgets in KB, from the first source that has one: the
// environment ("HUELOOM_TEXTURE_GPU_CACHE_SIZE_MB",
// "HUELOOM_TEXTURE_RAM_CACHE_SIZE_MB"), the settings override, then what the
// machine reports.
quint64 getTextureMemoryGpuSizeKB(const QSettings &settings);
quint64 getTextureMemoryRamSizeKB(const QSettings &settings);

namespace detail {

// Seven eighths of what a driver query or the machine reports.
quint64 gpuSizeKBFromDriverKB(qint64 kilobytes);
quint64 ramSizeKBFromPhysicalMemory(quint64 bytes);

} // namespace detail
} // namespace OpenGL
