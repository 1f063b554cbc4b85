#pragma once

#include "gl/TextureFormat.h"
#include "gl/TextureLoader.h"
#include "gl/TextureToken.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Oberline {
namespace Zel {

class GLSLMacroProcessor;
class ShaderProgram;
class Texture;
class TexturePool;

// Issues the tokens shaders use instead of GL texture names, keeps the table
// from tokens to textures, makes image and colour textures on demand and hands
// tokens to a back-end that makes them reachable from shaders. Owns every
// texture it makes or is handed, and the pool of temporary render targets.
class TextureManager
{
public:
    static TextureManager &Instance();
    // Replaces the singleton; the previous one is not deleted.
    static bool setInstance(TextureManager *manager);

    virtual ~TextureManager() = 0;

    virtual Texture *textureForToken(const TextureToken &token);
    virtual Texture *textureForImage(const QString &path, const TextureFileInfo &info);
    virtual Texture *textureForColor(const QColor &color);
    virtual TextureToken tokenForTexture(Texture *texture);
    virtual TextureToken tokenForImage(const QString &path, const TextureFileInfo &info);
    virtual TextureToken tokenForColor(const QColor &color);
    virtual void deleteTexture(Texture *texture);
    virtual void deleteTexture(const TextureToken &token);
    virtual void bind(ShaderProgram *program) = 0;
    virtual void bind();
    virtual void bind(const QSet<TextureToken> &tokens) = 0;
    virtual void unbind(ShaderProgram *program) = 0;
    virtual void unbind();
    virtual void unbind(const QSet<TextureToken> &tokens) = 0;
    virtual void dirty(Texture *texture);
    virtual void setup(GLSLMacroProcessor *processor);
    virtual QString getShaderFile() = 0;
    virtual void clear();

    void setTextureRoot(const QString &path) { _textureRoot = path; }
    QString getTextureRoot() const { return _textureRoot; }
    QString resolveTexturePath(const QString &path) const;
    QStringList textureFiles() const;

    Texture *tempTexture(TextureFormat format, int width, int height, int depth = 1, int samples = 1);
    void addTempTextureRef(Texture *texture, int count);
    void releaseTempTextureRef(Texture *texture, int count);
    void printTempTextureSummary();
    void deleteUnusedTempTextures();
    TexturePool &texturePool() { return *_texturePool; }

    TextureToken maxToken() const { return _maxToken; }

protected:
    TextureManager();

    virtual void textureTokenIssued(const TextureToken &token);
    virtual void textureTokenRevoked(const TextureToken &token);

    const QHash<Texture *, TextureToken> &textureTokenMap() const { return _textureToToken; }
    TextureToken reserveToken();
    void deleteToken(const TextureToken &token);
    // Drops every entry of the token and deletes its texture when managed.
    void forgetToken(const TextureToken &token);
    // Enters texture <-> token.
    void enterTexture(const TextureToken &token, Texture *texture);

    // The sampler slots of the back-ends that reach textures through a
    // token-to-slot map. claimSlot answers the slot holding the unit, taking a
    // free one (or a new one) when none does, and counts one use more;
    // releaseSlot counts one use fewer.
    int claimSlot(int unit);
    void releaseSlot(int unit);
    void resetSlots();
    int slotCount() const { return _slotUnits.size(); }
    int slotUses(int slot) const { return _slotUses.value(slot, 0); }
    // The one-row map from token index to slot, made at the current token
    // count on first use with the given integer format; dropped when the
    // token count grows.
    Texture *slotMapTexture(unsigned internalFormat);
    void dropSlotMapTexture();
    // Hands the map and slots to the program; unused slots show a 1 x 1
    // placeholder made on first use.
    void bindSlots(ShaderProgram *program, int maxSlots);
    void unbindSlots();

    TextureToken _maxToken = TextureToken(0);
    QSet<TextureToken> _freeTokens;
    QHash<TextureToken, Texture *> _tokenToTexture;
    QHash<Texture *, TextureToken> _textureToToken;
    QHash<QString, TextureToken> _fileToToken;
    QHash<TextureToken, QString> _tokenToFile;
    QHash<TextureToken, TextureFileInfo> _tokenToFileInfo;
    QHash<QRgb, TextureToken> _colorToToken;
    QHash<TextureToken, QColor> _tokenToColor;
    QString _textureRoot;
    TexturePool *_texturePool = nullptr;
    // Context of the connections that forget textures destroyed elsewhere; they
    // go when the manager goes.
    QObject _watcher;

private:
    void makePlaceholder();

    QVector<int> _slotUnits;
    QVector<int> _slotUses;
    Texture *_slotMapTexture = nullptr;
    Texture *_placeholderTexture = nullptr;
    Texture *_boundPlaceholder = nullptr;


private:
    TextureManager(const TextureManager &) = delete;
    TextureManager &operator=(const TextureManager &) = delete;
};

} // namespace Zel
} // namespace Oberline
