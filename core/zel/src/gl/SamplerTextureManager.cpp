/*
 * Binds a draw's textures to ordinary units, notes in _tokenSlots which sampler slot each token
 * landed in, and gives shaders that table as a one-row integer texture. Tokens must be bound
 * before the program, because bind(program) uploads the table and a slot changed afterwards is not
 * seen until the next such call. _dirty is set by changes to the table and spares the upload when
 * nothing moved.
 */
#include "gl/SamplerTextureManager.h"

#include "core/Assert.h"
#include "gl/AutoBinder.h"
#include "gl/GLFunctions.h"
#include "gl/GLSLMacroProcessor.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"

namespace Oberline {
namespace Zel {

SamplerTextureManager::SamplerTextureManager()
{
    resetSlots();
    tokenForColor(QColor(Qt::white));
}

SamplerTextureManager::~SamplerTextureManager() = default;

void SamplerTextureManager::setup(GLSLMacroProcessor *processor)
{
    if (!processor)
        return;
    processor->addDefine(QStringLiteral("TEXTURE_MANAGER_SAMPLER"), QStringLiteral("1"));
    processor->addDefine(QStringLiteral("TEXTURE_MANAGER_SLOT_COUNT"), QString::number(_maxSlots));
    _dirty = true;
}

QString SamplerTextureManager::getShaderFile()
{
    return QStringLiteral("TextureManager.glslc");
}

void SamplerTextureManager::textureTokenIssued(const TextureToken &)
{
    dropSlotMapTexture();
    _tokenSlots.resize(int(_maxToken.token));
    _dirty = true;
}

void SamplerTextureManager::bind(const QSet<TextureToken> &tokens)
{
    for (const TextureToken &token : tokens) {
        Texture *texture = textureForToken(token);
        if (!texture || !texture->bind())
            continue;
        const int slot = claimSlot(texture->unit());
        auto it = textureTokenMap().constFind(texture);
        if (it != textureTokenMap().constEnd()) {
            const int index = int(it.value().token & 0xFFFFFFFFu);
            // Example: a token whose low 32 bits are 5 uses entry 5. If its slot goes from 2 to 3,
            // the table needs a new upload; if it stays 2, nothing is marked.
            if (index < _tokenSlots.size() && _tokenSlots[index] != slot) {
                _tokenSlots[index] = slot;
                _dirty = true;
            }
        }
    }
}

void SamplerTextureManager::unbind(const QSet<TextureToken> &tokens)
{
    for (const TextureToken &token : tokens) {
        Texture *texture = textureForToken(token);
        if (!texture)
            continue;
        // The slot goes first, while the texture still sits on the unit that names it.
        releaseSlot(texture->unit());
        texture->unbind();
    }
}

void SamplerTextureManager::bind(ShaderProgram *program)
{
    // glTexImage2D writes to the texture bound at that moment, so the slot map is bound before the
    // upload.
    slotMapTexture(GL_R32I)->bind();
    if (_dirty) {
        zgl::glTexImage2D(GL_TEXTURE_2D, 0, GL_R32I, _tokenSlots.size(), 1, 0, GL_RED_INTEGER, GL_INT,
                          _tokenSlots.constData());
        _dirty = false;
    }
    bindSlots(program, _maxSlots);
}

void SamplerTextureManager::unbind(ShaderProgram *)
{
    unbindSlots();
}

void SamplerTextureManager::clear()
{
    _tokenSlots.clear();
    resetSlots();
    TextureManager::clear();
    tokenForColor(QColor(Qt::white));
}

} // namespace Zel
} // namespace Oberline
