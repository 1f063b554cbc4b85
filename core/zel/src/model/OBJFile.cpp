/*
 * Turns an OBJ file into an uploaded GPU model, and image files into GL textures. The model is
 * parsed completely into a ModelBuilder first, and the GPUModel is created only after that
 * succeeds, so a failed read leaves no model to free. Textures come from a process-wide cache
 * keyed by the path string exactly as given.
 */
#include "model/OBJFile.h"

#include "gl/AutoBinder.h"
#include "gl/GLFunctions.h"
#include "gl/GPUModel.h"
#include "gl/InstanceData.h"
#include "gl/Texture.h"
#include "model/ModelBuilder.h"
#include "model/OBJReader.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>

namespace Oberline {
namespace Zel {

namespace {

// Never shrinks: the textures stay alive for every model that uses them.
QHash<QString, Texture *> &textureCache()
{
    static QHash<QString, Texture *> cache;
    return cache;
}

} // namespace

GPUModel *loadModelFromOBJFile(const QString &path, QString &error)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Failed to load OBJ file '%1'").arg(path);
        return nullptr;
    }
    ModelBuilder builder(QSharedPointer<ModelDataStreamAllocator>(), 0);
    // The file's folder serves twice: relative library names start from it, and libraries and
    // textures must lie inside it.
    const QString folder = QFileInfo(path).absolutePath();
    if (!readOBJIntoBuilder(&file, folder, folder, builder, makeDefaultMaterial(), error))
        return nullptr;

    auto *model = new GPUModel;
    InstanceData instance(QStringLiteral("InstanceInfo"));
    // One array serves all three matrices, because the normal matrix of an identity transform is
    // the identity too.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    instance.set(QStringLiteral("ModelMatrix"), identity, sizeof(identity));
    instance.set(QStringLiteral("PreviousModelMatrix"), identity, sizeof(identity));
    instance.set(QStringLiteral("ModelNormalMatrix"), identity, sizeof(identity));
    builder.upload(model, instance, QStringLiteral("va_Vertex"), QString(), GL_STATIC_DRAW, GL_TRIANGLES);
    return model;
}

Texture *LoadTexture(const QString &path)
{
    QHash<QString, Texture *> &cache = textureCache();
    auto it = cache.constFind(path);
    if (it != cache.constEnd())
        return it.value();
    // Failures are not cached, so a file that is missing now is tried again on the next call.
    if (!QFileInfo(path).isFile())
        return nullptr;
    QImage image(path);
    if (image.isNull())
        return nullptr;
    // The upload below reads four bytes per pixel in BGRA order; any image with another pixel
    // layout is converted first.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32
        && image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32);
    // QImage stores the top row first, while GL puts the first row at t = 0, the bottom, hence the
    // vertical flip.
    image = image.mirrored(false, true);

    auto *texture = new Texture(GL_TEXTURE_2D, GL_RGBA, image.width(), image.height(), 0, nullptr);
    {
        AutoBinder binder(texture);
        zgl::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        // Sampling stops at level 4, a sixteenth of the size: 1024 texels go down to 64.
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 4);
        zgl::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                          image.constBits());
        zgl::glGenerateMipmap(texture->target());
        cache.insert(path, texture);
        texture->setReadOnly();
    }
    return texture;
}

} // namespace Zel
} // namespace Oberline
