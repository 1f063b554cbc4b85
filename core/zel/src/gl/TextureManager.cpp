/*
 * Hands out integer tokens for textures, image files and colours, and turns a token back into a
 * texture when one is asked for. Issuing a file or colour token only records the source; the first
 * lookup makes the texture and enters it in two mirrored tables. Deletion by token runs the other
 * way: the back-end hears first, then the entries go, then the number becomes reusable. A second
 * group of methods counts the uses of sampler slots in two parallel vectors, and requests for
 * temporary render targets are passed on to the pool.
 */
#include "gl/TextureManager.h"

#include "core/Assert.h"
#include "gl/AutoBinder.h"
#include "gl/BindlessTextureManager.h"
#include "gl/GLFunctions.h"
#include "gl/SamplerTextureManager.h"
#include "gl/Texture.h"
#include "gl/TextureIO.h"
#include "gl/TexturePool.h"
#include "gl/TextureSlots.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace Oberline {
namespace Zel {

namespace {

TextureManager *s_instance = nullptr;

} // namespace

// The back-end is chosen on the first call and stays until setInstance() or its destructor changes
// s_instance. After setInstance(nullptr) the next call builds a new one.
TextureManager &TextureManager::Instance()
{
    if (!s_instance) {
        if (BindlessTextureManager::isSupported()) {
            qDebug("BindlessTextureManager");
            s_instance = new BindlessTextureManager();
        } else {
            qDebug("SamplerTextureManager");
            auto *sampler = new SamplerTextureManager();
            sampler->setMaxSlots(16);
            s_instance = sampler;
        }
    }
    return *s_instance;
}

bool TextureManager::setInstance(TextureManager *manager)
{
    s_instance = manager;
    return true;
}

TextureManager::TextureManager()
    : _texturePool(new TexturePool)
{
    // The null token and the null texture form a pair, so tokenForTexture(nullptr) finds the null
    // token without using up a number, and looking up the null token gives null before files or
    // colours are tried.
    _tokenToTexture.insert(TextureToken(), nullptr);
    _textureToToken.insert(nullptr, TextureToken());
}

TextureManager::~TextureManager()
{
    delete _slotMapTexture;
    delete _placeholderTexture;
    // Named with its class because a virtual call made here could not reach a derived override
    // anyway. The pool must still exist at this point, as clear() asks it to drop its unused
    // textures.
    TextureManager::clear();
    delete _texturePool;
    // A manager already replaced through setInstance() must not unset its successor.
    if (s_instance == this)
        s_instance = nullptr;
}

void TextureManager::enterTexture(const TextureToken &token, Texture *texture)
{
    _tokenToTexture.insert(token, texture);
    _textureToToken.insert(texture, token);
    if (!texture)
        return;
    // A texture deleted by someone else must not stay in the tables: the next
    // lookup or clear() would use a dangling pointer.
    QObject::connect(texture, &QObject::destroyed, &_watcher, [this, texture, token]() {
        // The object is already being destroyed, so its pointer is compared and not followed. The
        // comparison protects an entry that meanwhile belongs to another texture. File and colour
        // records stay, so a later lookup of such a token makes the texture afresh.
        if (_tokenToTexture.value(token, nullptr) == texture)
            _tokenToTexture.remove(token);
        if (_textureToToken.contains(texture) && _textureToToken.value(texture) == token)
            _textureToToken.remove(texture);
    });
}

// Freed numbers go out before new ones, which keeps _maxToken low, and with it the width of the
// slot map. QSet has no order, so which freed number comes first is unspecified.
TextureToken TextureManager::reserveToken()
{
    if (!_freeTokens.isEmpty()) {
        auto it = _freeTokens.begin();
        const TextureToken token = *it;
        _freeTokens.erase(it);
        return token;
    }
    const TextureToken token = _maxToken;
    _maxToken.token += 1;
    return token;
}

void TextureManager::deleteToken(const TextureToken &token)
{
    ZEL_CHECK(0 < this->_maxToken.token, "Delete token %llu but none %llu reserved!",
              static_cast<unsigned long long>(token.token), static_cast<unsigned long long>(_maxToken.token));
    // A number at or above _maxToken is not in use. In the free set it could be issued twice, once
    // from there and once when the count reached it.
    if (!ZEL_CHECK(token.token < this->_maxToken.token, "Delete token %llu but only %llu reserved!",
                   static_cast<unsigned long long>(token.token), static_cast<unsigned long long>(_maxToken.token)))
        return;
    _freeTokens.insert(token);
    // Freed numbers at the top lower the count instead of staying in the set. With a count of 5
    // and 3 already free, deleting 4 removes 4 and then 3, leaving a count of 3 and an empty set;
    // deleting 1 instead would just add 1.
    while (_maxToken.token > 0 && _freeTokens.remove(TextureToken(_maxToken.token - 1)))
        _maxToken.token -= 1;
}

TextureToken TextureManager::tokenForTexture(Texture *texture)
{
    auto it = _textureToToken.constFind(texture);
    if (it != _textureToToken.constEnd())
        return it.value();
    const TextureToken token = reserveToken();
    qDebug("Creating token %llu for texture %p", static_cast<unsigned long long>(token.token),
           static_cast<void *>(texture));
    enterTexture(token, texture);
    // The back-end is told after the tables are filled, so an override can already look the token
    // up.
    textureTokenIssued(token);
    return token;
}

// No pixels are read here. The info counts only for the first request of a file: later calls get
// the existing token and their info is ignored.
TextureToken TextureManager::tokenForImage(const QString &path, const TextureFileInfo &info)
{
    const QString resolved = resolveTexturePath(path);
    // The existence tests in resolveTexturePath() also accept a directory, so isFile() is needed
    // to keep one from getting a file token.
    if (path.isEmpty() || !QFileInfo(resolved).isFile()) {
        ZEL_LOG_WARNING("Cannot load %s", path.toLocal8Bit().constData());
        return tokenForColor(Qt::white);
    }
    // The key is the resolved path. With the root /data/tex, "wood.png" found there and
    // "/data/tex/wood.png" share one token.
    auto it = _fileToToken.constFind(resolved);
    if (it != _fileToToken.constEnd())
        return it.value();
    const TextureToken token = reserveToken();
    qDebug("Creating token %llu for %s (full path: %s)", static_cast<unsigned long long>(token.token),
           path.toLocal8Bit().constData(), resolved.toLocal8Bit().constData());
    _fileToToken.insert(resolved, token);
    _tokenToFile.insert(token, resolved);
    _tokenToFileInfo.insert(token, info);
    textureTokenIssued(token);
    return token;
}

TextureToken TextureManager::tokenForColor(const QColor &color)
{
    // Alpha is part of the key, so opaque red and half-transparent red get separate tokens.
    const QRgb key = color.rgba();
    auto it = _colorToToken.constFind(key);
    if (it != _colorToToken.constEnd())
        return it.value();
    const TextureToken token = reserveToken();
    qDebug("Creating token %llu for %d %d %d %d", static_cast<unsigned long long>(token.token), color.red(),
           color.green(), color.blue(), color.alpha());
    _colorToToken.insert(key, token);
    _tokenToColor.insert(token, color);
    textureTokenIssued(token);
    return token;
}

Texture *TextureManager::textureForToken(const TextureToken &token)
{
    auto it = _tokenToTexture.constFind(token);
    if (it != _tokenToTexture.constEnd())
        return it.value();
    Texture *texture = nullptr;
    if (_tokenToFile.contains(token)) {
        texture = LoadTextureFromFile(_tokenToFile.value(token), _tokenToFileInfo.value(token));
        // The white texture is entered under its own colour token and not under this one, so the
        // next lookup tries the file again. The recursion ends there, because a colour token takes
        // the other branch.
        if (!texture)
            return textureForColor(Qt::white);
    } else if (_tokenToColor.contains(token)) {
        texture = MakeColorTexture(_tokenToColor.value(token));
    } else {
        return nullptr;
    }
    // Everyone who asks for this file or colour gets the same object, so it is made read-only
    // before it is entered.
    texture->setReadOnly();
    enterTexture(token, texture);
    return texture;
}

Texture *TextureManager::textureForImage(const QString &path, const TextureFileInfo &info)
{
    return textureForToken(tokenForImage(path, info));
}

Texture *TextureManager::textureForColor(const QColor &color)
{
    return textureForToken(tokenForColor(color));
}

void TextureManager::forgetToken(const TextureToken &token)
{
    auto it = _tokenToTexture.find(token);
    if (it != _tokenToTexture.end()) {
        Texture *texture = it.value();
        // With the entries gone before the delete, the destroyed() handler finds nothing left to
        // remove. A texture that is not managed loses its token and lives on.
        _tokenToTexture.erase(it);
        _textureToToken.remove(texture);
        if (texture && texture->isManaged())
            delete texture;
    }
    // take() removes the record and yields the path, which is the key of the reverse table. Both
    // directions must go, or the next request for the file would get a token that may by then mean
    // something else.
    if (_tokenToFile.contains(token))
        _fileToToken.remove(_tokenToFile.take(token));
    _tokenToFileInfo.remove(token);
    if (_tokenToColor.contains(token))
        _colorToToken.remove(_tokenToColor.take(token).rgba());
}

void TextureManager::deleteTexture(const TextureToken &token)
{
    if (token.isNull())
        return;
    // The back-end is told while the token still has its entries. The number is freed last, since
    // reserveToken() could otherwise reissue it with old entries in place.
    textureTokenRevoked(token);
    forgetToken(token);
    deleteToken(token);
}

void TextureManager::deleteTexture(Texture *texture)
{
    if (!texture)
        return;
    auto it = _textureToToken.constFind(texture);
    if (it == _textureToToken.constEnd())
        return;
    deleteTexture(it.value());
}

void TextureManager::bind()
{
    // The typed null selects the program overload, which each back-end implements.
    bind(static_cast<ShaderProgram *>(nullptr));
}

void TextureManager::unbind()
{
    unbind(static_cast<ShaderProgram *>(nullptr));
}

void TextureManager::dirty(Texture *)
{
}

void TextureManager::setup(GLSLMacroProcessor *)
{
}

// The tables are reset without a textureTokenRevoked() call for each token, so a back-end that
// keeps state per token must reset it in its own override.
void TextureManager::clear()
{
    // Emptied before the deletes, whose destroyed() notifications look the
    // textures up again.
    const QList<Texture *> textures = _tokenToTexture.values();
    _textureToToken.clear();
    _tokenToTexture.clear();
    for (Texture *texture : textures)
        delete texture;
    _freeTokens.clear();
    _fileToToken.clear();
    _tokenToFile.clear();
    _tokenToFileInfo.clear();
    _colorToToken.clear();
    _tokenToColor.clear();
    // Numbering starts again at 0, so a token kept from before may later name a different texture.
    _maxToken = TextureToken(0);
    if (_texturePool)
        _texturePool->deleteUnusedTempTextures();
    // Restores the pair made in the constructor; without it tokenForTexture(nullptr) would reserve
    // a number.
    _tokenToTexture.insert(TextureToken(), nullptr);
    _textureToToken.insert(nullptr, TextureToken());
}

void TextureManager::textureTokenIssued(const TextureToken &)
{
}

void TextureManager::textureTokenRevoked(const TextureToken &)
{
}

// Tries the path as given, then below the root, then its bare file name in the root. With the root
// /data/tex, "old/wood.png" is followed by "/data/tex/old/wood.png" and "/data/tex/wood.png". If
// none exists the path comes back unchanged, so callers must test the result.
QString TextureManager::resolveTexturePath(const QString &path) const
{
    if (QFileInfo(path).exists())
        return path;
    const QDir root(_textureRoot);
    const QString candidate = root.absoluteFilePath(path);
    if (QFileInfo(candidate).exists())
        return candidate;
    QString fileName = path;
    int cut = path.lastIndexOf(QLatin1Char('/'));
    if (cut < 0)
        cut = path.lastIndexOf(QLatin1Char('\\'));
    if (cut >= 0)
        fileName = path.mid(cut + 1);
    const QString byName = root.absoluteFilePath(fileName);
    if (QFileInfo(byName).exists())
        return byName;
    qDebug().noquote() << QStringLiteral("Failed to find file ") + path;
    return path;
}

QStringList TextureManager::textureFiles() const
{
    QStringList files = _tokenToFile.values();
    // The order of a QHash is arbitrary; sorting makes the list repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

// The caller holds one reference and must give it back through releaseTempTextureRef().
Texture *TextureManager::tempTexture(TextureFormat format, int width, int height, int depth, int samples)
{
    return _texturePool->take(format, width, height, depth, samples);
}

void TextureManager::addTempTextureRef(Texture *texture, int count)
{
    _texturePool->addTempTextureRef(texture, count);
}

void TextureManager::releaseTempTextureRef(Texture *texture, int count)
{
    _texturePool->releaseTempTextureRef(texture, count);
}

void TextureManager::printTempTextureSummary()
{
    _texturePool->printTempTextureSummary();
}

void TextureManager::deleteUnusedTempTextures()
{
    _texturePool->deleteUnusedTempTextures();
}

// A released slot remembers its unit until another unit needs it. If units 7 and 9 hold slots 0
// and 1 and 7 is released, claiming 7 again gives slot 0 back, while claiming 12 takes slot 0
// over. The vectors grow only when no slot has zero uses.
int TextureManager::claimSlot(int unit)
{
    int slot = _slotUnits.indexOf(unit);
    if (slot >= 0) {
        _slotUses[slot] += 1;
        return slot;
    }
    slot = _slotUses.indexOf(0);
    if (slot >= 0) {
        _slotUnits[slot] = unit;
        _slotUses[slot] = 1;
        return slot;
    }
    _slotUnits.append(unit);
    _slotUses.append(1);
    return _slotUnits.size() - 1;
}

void TextureManager::releaseSlot(int unit)
{
    const int slot = _slotUnits.indexOf(unit);
    // The count stops at zero, so releasing too often cannot hide a free slot from claimSlot().
    if (slot >= 0 && _slotUses[slot] > 0)
        _slotUses[slot] -= 1;
}

void TextureManager::resetSlots()
{
    _slotUnits.clear();
    _slotUses.clear();
    _slotUnits.reserve(32);
    _slotUses.reserve(32);
}

Texture *TextureManager::slotMapTexture(unsigned internalFormat)
{
    // The placeholder first, so that making it never disturbs the bound map.
    makePlaceholder();
    if (!_slotMapTexture) {
        // The width is the token count at this moment, one texel per token, and the format matters
        // only when the map is made. Once the count grows the map must be dropped, or new tokens
        // would lie beyond its end.
        _slotMapTexture = new Texture(GL_TEXTURE_2D, GLenum(internalFormat), int(_maxToken.token), 1, 0, nullptr);
        AutoBinder binder(_slotMapTexture);
        // The texels are slot numbers, so they must not be blended with their neighbours.
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return _slotMapTexture;
}

void TextureManager::dropSlotMapTexture()
{
    delete _slotMapTexture;
    _slotMapTexture = nullptr;
}

void TextureManager::makePlaceholder()
{
    if (_placeholderTexture)
        return;
    _placeholderTexture = new Texture(nullptr);
    _placeholderTexture->setTarget(GL_TEXTURE_2D);
    AutoBinder binder(_placeholderTexture);
    zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// The map is passed as it is and is null if slotMapTexture() has not run since the last drop, so a
// back-end has to make it first.
void TextureManager::bindSlots(ShaderProgram *program, int maxSlots)
{
    makePlaceholder();
    bindTextureSlots(program, _slotMapTexture, _slotUnits, _slotUses, maxSlots, _placeholderTexture, _boundPlaceholder);
}

void TextureManager::unbindSlots()
{
    unbindTextureSlots(_slotMapTexture, _boundPlaceholder);
}

} // namespace Zel
} // namespace Oberline
