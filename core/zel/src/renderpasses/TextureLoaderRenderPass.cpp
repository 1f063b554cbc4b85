/*
 * Turns the image file named by the input path into a mipmapped texture and outputs it, reusing
 * the texture while the path stays the same.
 */
#include "renderpasses/TextureLoaderRenderPass.h"

#include "gl/AutoBinder.h"
#include "gl/GLFunctions.h"
#include "gl/Texture.h"
#include "renderpasses/PortValues.h"

#include <QFileInfo>
#include <QImage>

namespace Oberline {
namespace Zel {

TextureLoaderRenderPass::TextureLoaderRenderPass()
    : RenderPassHelper(OutputsOnCopy::Cleared)
{
    addInput(QStringLiteral("Zel_QString_TexturePath"), QVariant());
    addOutput(QStringLiteral("Zel_ZelTexture*_Texture"));
}

void TextureLoaderRenderPass::start(RenderCallbacks *)
{
    if (!_texture) {
        _texture = new Texture(nullptr);
        _texture->setTarget(GL_TEXTURE_2D);
    }
    const QString path = _inputs[0].value.toString();
    // A null and an empty path are the same path.
    const bool same = (path.isEmpty() && _path.get().isEmpty()) || path == _path;
    if (!same) {
        QImage image;
        if (QFileInfo(path).isFile() && image.load(path)) {
            // QImage stores the top row first while OpenGL takes the first row as the bottom,
            // hence the vertical flip. Format_ARGB32 lies in memory as B, G, R, A on little-endian
            // machines, which is what the GL_BGRA upload reads.
            image = image.mirrored(false, true).convertToFormat(QImage::Format_ARGB32);
        } else {
            image = QImage(1, 1, QImage::Format_ARGB32);
            image.fill(qRgba(255, 255, 255, 255));
        }
        // A read-only texture refuses a new size: each load gets a texture of its own.
        if (_texture->isReadOnly()) {
            _texture = new Texture(nullptr);
            _texture->setTarget(GL_TEXTURE_2D);
        }
        _texture->setSize(0, GL_RGBA, image.width(), image.height(), 1);
        AutoBinder binder(_texture);
        zgl::glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        zgl::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                          image.constBits());
        zgl::glGenerateMipmap(GL_TEXTURE_2D);
        _texture->setReadOnly();
        // The path is stored even when the white pixel stood in for the image, so a failed load is
        // not tried again until the path changes.
        _path = path;
    }
    _outputs[0].value = textureValue(_texture);
}

} // namespace Zel
} // namespace Oberline
