#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

namespace Oberline {
namespace Zel {

class ShaderProgram;
class Texture;

// "a/b/photo.large.png" with tail ".ktx" gives "a/b/photo.large[baked].ktx".
QString GetBakedImagePath(const QString &path, const QString &tail);
bool IsBakedImagePath(const QString &path);

// A new texture with the source's target, sampler settings and size at the
// level, with storage but undefined contents. Format 0: the source's own, or
// GL_RGBA when the source level is compressed.
Texture *WritableCopyOfTexture(Texture *source, unsigned int internalFormat, int level);
// The pass-through vertex stage and the given fragment stage, linked; or null.
ShaderProgram *MakeTextureShaderFromString(const QString &fragmentSource);
ShaderProgram *MakeTextureShaderFromFile(const QString &fileName);
// Draws the source through the program into level 0 of the target.
void ProcessTexture(ShaderProgram *program, const QHash<QString, QVariant> &uniforms, Texture *source, Texture *target);

// Each replaces a 2D texture by its converted copy and answers whether it did.
bool SrgbToLinear(Texture *&texture);
bool LinearToSrgb(Texture *&texture);
bool Premultiply(Texture *&texture);
bool RemapColorRange(Texture *&texture, float low, float high);
bool FlipY(Texture *&texture);

} // namespace Zel
} // namespace Oberline
