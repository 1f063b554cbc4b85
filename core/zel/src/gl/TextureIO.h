#pragma once

#include "gl/TextureLoader.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QtGlobal>

namespace Oberline {
namespace Zel {

class Texture;
class TextureRecogniser;

// Adds a reader; a name (compared in lower case) lets files with that suffix ask
// it first. The registry keeps recognisers until the process ends.
void RegisterTextureRecogniser(TextureRecogniser *recogniser, const QString &name);
// The built-in readers: HDR under "hdr", KTX under "ktx", ASTC under "astc".
void RegisterBuiltInTextureRecognisers();

// Loaders are owned by the caller. A memory block must come from new[] and is
// handed over.
TextureLoader *IdentifyTextureFromFile(const QString &path);
TextureLoader *IdentifyTextureFromMemory(unsigned char *data, quint64 size, const QString &name);

// New textures owned by the caller, or null.
Texture *LoadTextureFromFile(const QString &path, const TextureFileInfo &info);
Texture *LoadTextureFromMemory(unsigned char *data, quint64 size, const TextureFileInfo &info,
                               const QString &name = QString());
Texture *LoadTextureFromQImageFile(const QString &path, const TextureFileInfo &info);
Texture *QImageToTexture(const QImage &image, bool asRG16F, const TextureFileInfo &info);
Texture *MakeColorTexture(const QColor &color);

} // namespace Zel
} // namespace Oberline
