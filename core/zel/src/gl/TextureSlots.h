#pragma once

#include <QVector>

namespace Oberline {
namespace Zel {

class ShaderProgram;
class Texture;

// Shared by the back-ends that reach textures through a token-to-slot map and
// a table of sampler slots: hands the map's unit and the slots' units to the
// program (the current one when none is given). Slots nobody uses, or no
// slots at all, show the placeholder, which stays bound until unbindTextureSlots.
void bindTextureSlots(ShaderProgram *program, Texture *slotMap, QVector<int> &slotUnits, const QVector<int> &slotUses,
                      int maxSlots, Texture *placeholder, Texture *&boundPlaceholder);
void unbindTextureSlots(Texture *slotMap, Texture *&boundPlaceholder);

} // namespace Zel
} // namespace Oberline
