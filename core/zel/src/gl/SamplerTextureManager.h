#pragma once

#include "gl/TextureManager.h"

#include <QVector>

namespace Oberline {
namespace Zel {

// The back-end without bindless textures: the textures of a draw sit on
// ordinary units, gathered into an array of sampler slots, and a one-row
// integer texture maps each token to its slot.
class SamplerTextureManager : public TextureManager
{
public:
    SamplerTextureManager();
    ~SamplerTextureManager() override;

    int getMaxSlots() const { return _maxSlots; }
    void setMaxSlots(int count) { _maxSlots = count; }

    void bind(ShaderProgram *program) override;
    void bind(const QSet<TextureToken> &tokens) override;
    void unbind(ShaderProgram *program) override;
    void unbind(const QSet<TextureToken> &tokens) override;
    using TextureManager::bind;
    using TextureManager::unbind;
    void setup(GLSLMacroProcessor *processor) override;
    QString getShaderFile() override;
    void clear() override;

    // Bookkeeping, for diagnostics.
    using TextureManager::slotCount;
    int slotReferences(int slot) const { return slotUses(slot); }
    int slotOfToken(const TextureToken &token) const { return _tokenSlots.value(int(token.token & 0xFFFFFFFFu), -1); }

protected:
    void textureTokenIssued(const TextureToken &token) override;

private:
    bool _dirty = true;
    int _maxSlots = 8;
    QVector<int> _tokenSlots;
};

} // namespace Zel
} // namespace Oberline
