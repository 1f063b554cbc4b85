/*
 * Hands out 64-bit tokens for textures and makes the textures behind a set of tokens usable by
 * shaders. A read-only texture is known by its GL handle, which is made resident while bindings
 * are open; a changeable one gets an index token, is bound to a texture unit and is found through
 * the slot map, a one-row integer texture. Binding tokens edits the slot map in memory, and
 * bind(program) uploads it if it changed. Tokens should therefore be bound before the program, as
 * a later slot change waits for the next bind(program).
 */
#include "gl/BindlessTextureManager.h"

#include "core/Assert.h"
#include "gl/AutoBinder.h"
#include "gl/GLFunctions.h"
#include "gl/GLSLMacroProcessor.h"
#include "gl/GLUtilities.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/TextureIO.h"

namespace Oberline {
namespace Zel {

namespace {

// An upper half of all ones marks an index token: index 5 becomes 0xFFFFFFFF00000005.
// isBindlessToken() takes anything below this value for a handle.
const quint64 kBoundTokenBits = 0xFFFFFFFF00000000ull;

// Bytes a texture keeps in video memory: its recorded level 0 and a third more
// for a mip chain; 4 bytes a texel where the format has no known size.
quint64 textureBytes(Texture *texture)
{
    if (!texture)
        return 0;
    int bytes = 4;
    const unsigned format = unsigned(texture->recordedInternalFormat());
    if (format == GL_RGBA8 || format == GL_RGBA || format == GL_SRGB8_ALPHA8 || format == GL_RGBA16F
        || format == GL_RGBA32F || format == GL_RGB16F || format == GL_R8 || format == GL_RG8 || format == GL_RGB8)
        bytes = bytesFromInternalFormat(format);
    // Widened to 64 bits before multiplying, since 32768 by 32768 texels at 4 bytes already exceed
    // 32 bits. A size recorded as 0 counts as one texel.
    const quint64 width = quint64(qMax(1, texture->recordedWidth()));
    const quint64 height = quint64(qMax(1, texture->recordedHeight()));
    const quint64 base = width * height * quint64(qMax(1, bytes));
    // A 256 by 256 texture at 4 bytes a texel with mip levels counts 262144 + 87381 = 349525
    // bytes.
    return texture->maxLevel() > 0 ? base + base / 3 : base;
}

} // namespace

bool BindlessTextureManager::isSupported()
{
    return hasGLExtension("GL_ARB_bindless_texture") || hasGLExtension("GL_NV_bindless_texture");
}

BindlessTextureManager::BindlessTextureManager()
{
    // ARB wins when the driver offers both. Since one branch runs, at most one of the two flags is
    // set, and the other methods call through _gl without asking which form it holds.
    if (hasGLExtension("GL_ARB_bindless_texture")) {
        _gl.getTextureHandle
            = reinterpret_cast<quint64 (*)(unsigned)>(getGLProcAddress("glGetTextureHandleARB", false));
        _gl.makeTextureHandleResident
            = reinterpret_cast<void (*)(quint64)>(getGLProcAddress("glMakeTextureHandleResidentARB", false));
        _gl.makeTextureHandleNonResident
            = reinterpret_cast<void (*)(quint64)>(getGLProcAddress("glMakeTextureHandleNonResidentARB", false));
        _gl.uniformHandleui64v
            = reinterpret_cast<void (*)(int, int, const quint64 *)>(getGLProcAddress("glUniformHandleui64vARB", false));
        _gl.isTextureHandleResident
            = reinterpret_cast<unsigned char (*)(quint64)>(getGLProcAddress("glIsTextureHandleResidentARB", false));
        _hasARB = true;
    } else if (hasGLExtension("GL_NV_bindless_texture")) {
        _gl.getTextureHandle = reinterpret_cast<quint64 (*)(unsigned)>(getGLProcAddress("glGetTextureHandleNV", false));
        _gl.makeTextureHandleResident
            = reinterpret_cast<void (*)(quint64)>(getGLProcAddress("glMakeTextureHandleResidentNV", false));
        _gl.makeTextureHandleNonResident
            = reinterpret_cast<void (*)(quint64)>(getGLProcAddress("glMakeTextureHandleNonResidentNV", false));
        _gl.uniformHandleui64v
            = reinterpret_cast<void (*)(int, int, const quint64 *)>(getGLProcAddress("glUniformHandleui64vNV", false));
        _gl.isTextureHandleResident
            = reinterpret_cast<unsigned char (*)(quint64)>(getGLProcAddress("glIsTextureHandleResidentNV", false));
        _hasNV = true;
    } else {
        ZEL_CHECK(false, "No known bindless texture support detected. You should not be using this TextureManager");
    }
    initialise();
}

BindlessTextureManager::BindlessTextureManager(const EntryPoints &entryPoints, bool nvForm)
    : _hasARB(!nvForm)
    , _hasNV(nvForm)
    , _gl(entryPoints)
{
    initialise();
}

void BindlessTextureManager::initialise()
{
    resetSlots();
    // White is made up front because tokenForImage() falls back on it when an image can't be
    // loaded.
    tokenForColor(QColor(Qt::white));
}

BindlessTextureManager::~BindlessTextureManager() = default;

// Taking a handle freezes the texture's state in GL, so callers pass textures that are already
// read-only.
TextureToken BindlessTextureManager::handleFor(Texture *texture)
{
    // Without the entry points there is no handle: an index token keeps the
    // texture reachable through the slots instead of a null call.
    if (!_gl.getTextureHandle) {
        TextureToken token = reserveToken();
        token.token |= kBoundTokenBits;
        return token;
    }
    return TextureToken(_gl.getTextureHandle(texture->textureID()));
}

Texture *BindlessTextureManager::textureForToken(const TextureToken &token)
{
    return _tokenToTexture.value(token, nullptr);
}

Texture *BindlessTextureManager::textureForImage(const QString &path, const TextureFileInfo &info)
{
    return textureForToken(tokenForImage(path, info));
}

Texture *BindlessTextureManager::textureForColor(const QColor &color)
{
    return textureForToken(tokenForColor(color));
}

// The texture must not be null. The kind of token is settled at the first call: a texture made
// read-only later keeps its index token, because the map is asked first.
TextureToken BindlessTextureManager::tokenForTexture(Texture *texture)
{
    auto it = textureTokenMap().constFind(texture);
    if (it != textureTokenMap().constEnd())
        return it.value();
    TextureToken token;
    if (texture->isReadOnly()) {
        token = handleFor(texture);
    } else {
        token = reserveToken();
        token.token |= kBoundTokenBits;
    }
    enterTexture(token, texture);
    textureTokenIssued(token);
    return token;
}

TextureToken BindlessTextureManager::tokenForImage(const QString &path, const TextureFileInfo &info)
{
    // Entries are stored under the resolved path, so this first lookup spares an already resolved
    // path the resolving. The info is not part of the key: it counts at the first load, and later
    // calls get the existing token.
    auto given = _fileToToken.constFind(path);
    if (given != _fileToToken.constEnd())
        return given.value();
    const QString resolved = resolveTexturePath(path);
    auto found = _fileToToken.constFind(resolved);
    if (found != _fileToToken.constEnd())
        return found.value();
    // An empty path or a failed load yields the white token. Nothing is stored for the path, so
    // the next call tries to load it again.
    Texture *texture = path.isEmpty() ? nullptr : LoadTextureFromFile(resolved, info);
    if (!texture)
        return tokenForColor(Qt::white);
    texture->setReadOnly();
    const TextureToken token = handleFor(texture);
    _fileToToken.insert(resolved, token);
    _tokenToFile.insert(token, resolved);
    _tokenToFileInfo.insert(token, info);
    enterTexture(token, texture);
    textureTokenIssued(token);
    return token;
}

TextureToken BindlessTextureManager::tokenForColor(const QColor &color)
{
    // The key has 8 bits a channel, alpha included: colours that differ by less share one texture,
    // while opaque and half-transparent white get two.
    const QRgb key = color.rgba();
    auto it = _colorToToken.constFind(key);
    if (it != _colorToToken.constEnd())
        return it.value();
    Texture *texture = MakeColorTexture(color);
    texture->setReadOnly();
    const TextureToken token = handleFor(texture);
    _colorToToken.insert(key, token);
    _tokenToColor.insert(token, color);
    enterTexture(token, texture);
    textureTokenIssued(token);
    return token;
}

void BindlessTextureManager::deleteTexture(const TextureToken &token)
{
    if (token.isNull())
        return;
    textureTokenRevoked(token);
    if (isBindlessToken(token)) {
        // A deleted texture's handle must not stay resident, nor count.
        if (_residentBinds.contains(token.token)) {
            _residentBinds.remove(token.token);
            _residentBytes.remove(token.token);
            if (_gl.makeTextureHandleNonResident)
                _gl.makeTextureHandleNonResident(token.token);
        }
    }
    forgetToken(token);
    // Index tokens give their number back for reuse. The mask strips the mark, so
    // 0xFFFFFFFF00000005 returns 5.
    if (!isBindlessToken(token))
        deleteToken(TextureToken(token.token & 0xFFFFFFFFull));
}

void BindlessTextureManager::deleteTexture(Texture *texture)
{
    if (!texture)
        return;
    // A texture that was never given a token here is left alone.
    auto it = textureTokenMap().constFind(texture);
    if (it == textureTokenMap().constEnd())
        return;
    deleteTexture(it.value());
}

void BindlessTextureManager::textureTokenIssued(const TextureToken &token)
{
    // A handle needs no slot map entry. For an index token the map grows to the highest token:
    // existing entries keep their slots, new ones start at 0xFFFFFFFF, and the dirty flag forces
    // an upload at the next bind(program).
    if (isBindlessToken(token))
        return;
    dropSlotMapTexture();
    _slotMap.resize(int(_maxToken.token));
    _slotMapDirty = true;
}

void BindlessTextureManager::makeResident(quint64 handle, Texture *texture)
{
    // A new handle starts at 0 through operator[]. The reference stays valid because nothing below
    // changes _residentBinds.
    int &binds = _residentBinds[handle];
    if (binds == 0) {
        // GL reports an error when a resident handle is made resident again, hence the query. With
        // two open binds the count is 2, GL was called once, and the second makeNonResident() ends
        // the residency.
        if (_gl.isTextureHandleResident && !_gl.isTextureHandleResident(handle) && _gl.makeTextureHandleResident)
            _gl.makeTextureHandleResident(handle);
        _residentBytes.insert(handle, textureBytes(texture));
    }
    binds += 1;
}

void BindlessTextureManager::makeNonResident(quint64 handle)
{
    // An unbind without a matching bind finds no entry and does nothing.
    auto it = _residentBinds.find(handle);
    if (it == _residentBinds.end())
        return;
    // Residency is counted: the handle stays resident while any binding is open.
    it.value() -= 1;
    if (it.value() > 0)
        return;
    _residentBinds.erase(it);
    _residentBytes.remove(handle);
    if (_gl.isTextureHandleResident && _gl.isTextureHandleResident(handle) && _gl.makeTextureHandleNonResident)
        _gl.makeTextureHandleNonResident(handle);
}

quint64 BindlessTextureManager::residentMemory() const
{
    quint64 total = 0;
    for (quint64 bytes : _residentBytes)
        total += bytes;
    return total;
}

void BindlessTextureManager::bind(const QSet<TextureToken> &tokens)
{
    for (const TextureToken &token : tokens) {
        Texture *texture = textureForToken(token);
        if (!texture)
            continue;
        // Handles take no texture unit, so they don't use up sampler slots.
        if (isBindlessToken(token)) {
            makeResident(token.token, texture);
            continue;
        }
        if (!texture->bind())
            continue;
        const int slot = claimSlot(texture->unit());
        const int index = int(token.token & 0xFFFFFFFFull);
        // Token 0xFFFFFFFF00000003 bound to slot 2 writes 2 into entry 3. Rebinding to the same
        // slot leaves the map unmarked and saves an upload.
        if (index < _slotMap.size() && _slotMap[index].slot != quint32(slot)) {
            _slotMap[index].slot = quint32(slot);
            _slotMapDirty = true;
        }
    }
}

void BindlessTextureManager::unbind(const QSet<TextureToken> &tokens)
{
    for (const TextureToken &token : tokens) {
        Texture *texture = textureForToken(token);
        if (!texture)
            continue;
        if (isBindlessToken(token)) {
            makeNonResident(token.token);
            continue;
        }
        // The slot is given back while the texture is still bound, the reverse of bind(). Its slot
        // map entry stays, so a later bind to the same slot needs no upload.
        releaseSlot(texture->unit());
        texture->unbind();
    }
}

void BindlessTextureManager::bind(ShaderProgram *program)
{
    // The slot map must be bound before the upload, as glTexImage2D writes to the bound texture.
    // Each texel takes four 32-bit integers, which is why SlotMapEntry pads its slot to 16 bytes;
    // the shader finds the slot in the red channel.
    slotMapTexture(GL_RGBA32UI)->bind();
    if (_slotMapDirty) {
        zgl::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32UI, int(_maxToken.token), 1, 0, GL_RGBA_INTEGER, GL_UNSIGNED_INT,
                          _slotMap.constData());
        _slotMapDirty = false;
    }
    bindSlots(program, _maxSlots);
}

void BindlessTextureManager::unbind(ShaderProgram *)
{
    unbindSlots();
}

void BindlessTextureManager::setup(GLSLMacroProcessor *processor)
{
    if (!processor)
        return;
    processor->addDefine(QStringLiteral("TEXTURE_MANAGER_BINDLESS"), QStringLiteral("1"));
    // The count is fixed in the shader text, so setMaxSlots() has to come before setup() to agree
    // with what bind(program) passes to bindSlots().
    processor->addDefine(QStringLiteral("TEXTURE_MANAGER_SLOT_COUNT"), QString::number(_maxSlots));
    if (_hasNV)
        processor->addDefine(QStringLiteral("TEXTURE_MANAGER_BINDLESS_NV"), QStringLiteral("1"));
    else if (_hasARB)
        processor->addDefine(QStringLiteral("TEXTURE_MANAGER_BINDLESS_ARB"), QStringLiteral("1"));
    _slotMapDirty = true;
}

QString BindlessTextureManager::getShaderFile()
{
    return QStringLiteral("BindlessTextureManager.glslc");
}

void BindlessTextureManager::clear()
{
    // Each handle is released once, however many binds are open, and before the base class clears
    // its textures.
    for (auto it = _residentBinds.constBegin(); it != _residentBinds.constEnd(); ++it)
        if (_gl.makeTextureHandleNonResident)
            _gl.makeTextureHandleNonResident(it.key());
    _residentBinds.clear();
    _residentBytes.clear();
    // Emptied rather than kept, so that entries grown later start without an old slot.
    _slotMap.clear();
    resetSlots();
    TextureManager::clear();
    tokenForColor(QColor(Qt::white));
}

} // namespace Zel
} // namespace Oberline
