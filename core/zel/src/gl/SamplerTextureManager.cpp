#include "gl/TextureSlots.h"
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
    _slotUnits.reserve(32);
    _slotReferences.reserve(32);
    tokenForColor(QColor(Qt::white));
}

SamplerTextureManager::~SamplerTextureManager()
{
    delete _slotMapTexture;
    delete _placeholderTexture;
}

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
    delete _slotMapTexture;
    _slotMapTexture = nullptr;
    _tokenSlots.resize(int(_maxToken.token));
    _dirty = true;
}

void SamplerTextureManager::bind(const QSet<TextureToken> &tokens)
{
    for (const TextureToken &token : tokens) {
        Texture *texture = textureForToken(token);
        if (!texture || !texture->bind())
            continue;
        const int unit = texture->unit();
        int slot = _slotUnits.indexOf(unit);
        if (slot >= 0) {
            _slotReferences[slot] += 1;
        } else {
            slot = _slotReferences.indexOf(0);
            if (slot >= 0) {
                _slotUnits[slot] = unit;
                _slotReferences[slot] = 1;
            } else {
                _slotUnits.append(unit);
                _slotReferences.append(1);
                slot = _slotUnits.size() - 1;
            }
        }
        auto it = textureTokenMap().constFind(texture);
        if (it != textureTokenMap().constEnd()) {
            const int index = int(it.value().token & 0xFFFFFFFFu);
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
        const int slot = _slotUnits.indexOf(texture->unit());
        if (slot >= 0 && _slotReferences[slot] > 0)
            _slotReferences[slot] -= 1;
        texture->unbind();
    }
}

void SamplerTextureManager::bind(ShaderProgram *program)
{
    if (!_placeholderTexture) {
        _placeholderTexture = new Texture(nullptr);
        _placeholderTexture->setTarget(GL_TEXTURE_2D);
        AutoBinder binder(_placeholderTexture);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    if (!_slotMapTexture) {
        _slotMapTexture = new Texture(GL_TEXTURE_2D, GL_R32I, int(_maxToken.token), 1, 0, nullptr);
        AutoBinder binder(_slotMapTexture);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    _slotMapTexture->bind();
    if (_dirty) {
        zgl::glTexImage2D(GL_TEXTURE_2D, 0, GL_R32I, _tokenSlots.size(), 1, 0, GL_RED_INTEGER, GL_INT,
                          _tokenSlots.constData());
        _dirty = false;
    }

    bindTextureSlots(program, _slotMapTexture, _slotUnits, _slotReferences, _maxSlots, _placeholderTexture, _boundPlaceholder);
}

void SamplerTextureManager::unbind(ShaderProgram *)
{
    unbindTextureSlots(_slotMapTexture, _boundPlaceholder);
}

void SamplerTextureManager::clear()
{
    _tokenSlots.clear();
    _slotUnits.clear();
    _slotReferences.clear();
    _slotUnits.reserve(32);
    _slotReferences.reserve(32);
    TextureManager::clear();
    tokenForColor(QColor(Qt::white));
}

} // namespace Zel
} // namespace Oberline
