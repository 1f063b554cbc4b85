#pragma once

// Process-wide state shared by the texture data and the texture handle. Not
// part of the library's interface.

#include "renderer/opengl/Texture.h"
#include "renderer/opengl/TextureData.h"

#include <QList>
#include <QMutex>

#include <atomic>
#include <memory>

class QTemporaryFile;

namespace OpenGL {
namespace detail {

struct TextureGlobals
{
    // Guards the lists and the static handles. Taken after a data's mutex;
    // holding it, other data are only tried.
    QMutex listMutex{QMutex::Recursive};
    QList<TextureData *> allTextureData;
    std::shared_ptr<TextureResidencyList> evictableTextures = std::make_shared<TextureResidencyList>();
    std::shared_ptr<TextureResidencyList> lockedTextures = std::make_shared<TextureResidencyList>();

    std::atomic<quint64> textureCount{0};
    std::atomic<quint64> ramCopyCount{0};
    std::atomic<quint64> gpuResidentCount{0};
    std::atomic<quint64> totalBytes{0};
    std::atomic<quint64> ramBytes{0};
    std::atomic<quint64> gpuBytes{0};
    std::atomic<quint64> swapBytes{0};
    std::atomic<quint64> gpuReservedBytes{0};
    std::atomic<quint64> gpuBudgetBytes{1073741824ull};
    std::atomic<quint32> statisticsSequence{0};

    Texture whiteTexture;
    Texture blackTexture;
    Texture transparentTexture;
    Texture loadingTexture;
};

// Created on first use and never destroyed: texture data may outlive every
// static destructor of the library.
TextureGlobals &textureGlobals();

// Counters never wrap below zero: an unbalanced release would otherwise leave
// the budget test over the limit for good.
void subtractSaturating(std::atomic<quint64> &counter, quint64 amount);

// A new, open paging file in the process's private folder (mode 0700, files
// 0600, removed at exit); null when it cannot be made.
std::unique_ptr<QTemporaryFile> createSwapFile();

// The upload form of an image: 32-bit ARGB images are flipped and sent as
// GL_BGRA, anything else is converted to RGBA bytes (flipped) and sent as
// GL_RGBA.
QImage imageForUpload(const QImage &image, GLenum &format);

} // namespace detail
} // namespace OpenGL
