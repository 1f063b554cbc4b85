/*
 * Loads six images, checks that they form a valid cube and uploads them as one cube-map texture.
 * start gathers the paths and takes the shortest route: the current texture if the paths are
 * unchanged, then the cache, and load only for a new set. Results stay in the cache, failures
 * included, and nothing here evicts them, so a file changed on disk under the same path is not
 * read again.
 */
#include "renderpasses/CubemapLoaderRenderPass.h"

#include "core/Assert.h"
#include "gl/AutoBinder.h"
#include "gl/BufferObject.h"
#include "gl/GLFunctions.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/Texture.h"
#include "renderpasses/PortValues.h"

#include <QFileInfo>
#include <QImage>

#include <cstring>

namespace Oberline {
namespace Zel {

namespace {

// Input order and the key order differ: the key runs +X, +Y, +Z, -X, -Y, -Z.
const unsigned kFaceTargets[6]
    = {GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
       GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z};
// Positions in the input list, which alternates positive and negative: 0, 2, 4 are the positive
// faces and 1, 3, 5 the negative ones.
const int kKeyOrder[6] = {0, 2, 4, 1, 3, 5};

QString keyOf(const QStringList &paths)
{
    QString key;
    for (int input : kKeyOrder)
        key += paths.at(input);
    return key;
}

} // namespace

CubemapLoaderRenderPass::CubemapLoaderRenderPass()
    : RenderPassHelper(OutputsOnCopy::Cleared)
{
    addInput(QStringLiteral("Zel_QString_CubemapPathPosX"), QVariant());
    addInput(QStringLiteral("Zel_QString_CubemapPathNegX"), QVariant());
    addInput(QStringLiteral("Zel_QString_CubemapPathPosY"), QVariant());
    addInput(QStringLiteral("Zel_QString_CubemapPathNegY"), QVariant());
    addInput(QStringLiteral("Zel_QString_CubemapPathPosZ"), QVariant());
    addInput(QStringLiteral("Zel_QString_CubemapPathNegZ"), QVariant());
    addOutput(QStringLiteral("Zel_ZelTexture*_Cubemap"));
}

// Returns a new texture that the caller must take over, or null if a face is refused. All six
// files are tried before giving up, so one warning names every face that fails to load or is not
// square.
Texture *CubemapLoaderRenderPass::load(const QStringList &paths)
{
    QImage faces[6];
    QStringList problems;
    for (int i = 0; i < 6; ++i) {
        const QString &path = paths.at(i);
        if (!QFileInfo(path).isFile() || !faces[i].load(path)) {
            problems << QStringLiteral("\"%1\" does not load").arg(path);
            continue;
        }
        faces[i] = faces[i].convertToFormat(QImage::Format_ARGB32);
        if (faces[i].width() != faces[i].height())
            problems << QStringLiteral("\"%1\" is not square").arg(path);
    }
    // Runs only when all faces loaded and are square, and stops at the first mismatch, so that
    // message appears once.
    for (int i = 1; i < 6 && problems.isEmpty(); ++i)
        if (faces[i].size() != faces[0].size())
            problems << QStringLiteral("the faces differ in size");
    // An incomplete cube map samples as black everywhere: better none at all.
    if (!problems.isEmpty()) {
        ZEL_LOG_WARNING("Cube map refused: %s", qPrintable(problems.join(QStringLiteral("; "))));
        return nullptr;
    }

    auto *cubemap = new Texture(nullptr);
    cubemap->setTarget(GL_TEXTURE_CUBE_MAP);
    AutoBinder binder(cubemap);
    zgl::glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    zgl::glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    zgl::glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    zgl::glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    zgl::glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    for (int i = 0; i < 6; ++i) {
        const QImage &image = faces[i];
        QSharedPointer<BufferObject> pixels = OpenGLDeviceContext::current()->newBuffer();
        pixels->setTarget(GL_PIXEL_UNPACK_BUFFER);
        AutoBinder pixelBinder(pixels.data());
        // Reserves the buffer without data; the pixels are copied in through the mapping below.
        pixels->uploadArbitraryData(nullptr, int(image.sizeInBytes()), GL_STATIC_DRAW, 1);
        if (void *mapped = pixels->map(GL_WRITE_ONLY)) {
            std::memcpy(mapped, image.constBits(), size_t(image.sizeInBytes()));
            pixels->unmap();
        }
        // ARGB32 rows are four bytes per pixel and thus have no padding: a 256 x 256 face is
        // exactly 262144 bytes.
        zgl::glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // With an unpack buffer bound, the null pointer means offset 0 in that buffer, so
        // pixelBinder must still be in scope. On a little-endian machine ARGB32 lies in memory as
        // B, G, R, A, which matches GL_BGRA.
        zgl::glTexImage2D(kFaceTargets[i], 0, GL_RGBA, image.width(), image.height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                          nullptr);
    }
    // The GL_LINEAR minification set above reads level 0 only; the smaller levels serve users that
    // choose a mipmap filter.
    zgl::glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
    return cubemap;
}

void CubemapLoaderRenderPass::start(RenderCallbacks *)
{
    QStringList paths;
    for (int i = 0; i < 6; ++i)
        paths << _inputs[i].value.toString();

    if (_loaded && paths == _paths) {
        _outputs[0].value = _current ? textureValue(_current) : QVariant();
        return;
    }
    // The cache holds every set seen, the current one included.
    _current = nullptr;
    _paths = paths;
    _loaded = true;
    std::map<QString, PassOwned<Texture>> &cache = _cache.get();
    const QString key = keyOf(paths);
    // find tells a set stored as null from one never seen, which operator[] could not do.
    const auto cached = cache.find(key);
    if (cached != cache.end()) {
        _current = cached->second.get();
    } else {
        _current = load(paths);
        cache[key] = _current.get();
    }
    _outputs[0].value = _current ? textureValue(_current) : QVariant();
}

} // namespace Zel
} // namespace Oberline
