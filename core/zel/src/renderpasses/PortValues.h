#pragma once

// Reading port payloads the way every pass of the library does, so that a
// value of a neighbouring type or an empty port means the same in all passes.
#include "gl/GPUModel.h"

#include <QMatrix4x4>
#include <QMetaType>
#include <QRect>
#include <QVariant>

namespace Oberline {
namespace Zel {

class DrawBuffers;
class Texture;

// Registers "Oberline::Zel::GPUModel*" and "Oberline::Zel::DrawBuffers*" with Qt;
// harmless to call again.
void registerPortMetaTypes();

// A QRect, converted where possible; the null rectangle otherwise.
QRect portRect(const QVariant &value);
// A matrix; the identity for an empty port or another type.
QMatrix4x4 portMatrix(const QVariant &value);
// A float, converted; 0 when the conversion fails.
float portFloat(const QVariant &value);
// An int, converted; 0 when the conversion fails.
int portInt(const QVariant &value);
// A bool, converted; false when the conversion fails.
bool portBool(const QVariant &value);
// A texture carried as a QObject pointer; null for anything else.
Texture *portTexture(const QVariant &value);
// A draw bundle, by its registered type first, then as a QObject pointer.
DrawBuffers *portDrawBuffers(const QVariant &value);
// A GPU model pointer, null for anything else.
GPUModel *portGPUModel(const QVariant &value);

// What a pass draws at and looks through, read alike by every pass: the
// viewport port converted as portRect, its size never below 0, and the
// matrices converted as portMatrix.
struct PassView
{
    QRect viewport;
    int width = 0;
    int height = 0;
    QMatrix4x4 projection;
    QMatrix4x4 camera;
};
PassView portView(const QVariant &viewport, const QVariant &projection = QVariant(),
                  const QVariant &camera = QVariant());

// The value a texture output is published as.
QVariant textureValue(Texture *texture);

} // namespace Zel
} // namespace Oberline

Q_DECLARE_METATYPE(Oberline::Zel::GPUModel *)
