#pragma once

#include "gl/TextureManager.h"

#include <QHash>
#include <QVector>

namespace Oberline {
namespace Zel {

// The back-end for drivers with bindless textures: images and colours (and any
// outside texture already read-only) are reached by their GL handle, which is
// the token itself; textures that may still change get an index token with the
// high 32 bits set and are reached through sampler slots and a slot map.
class BindlessTextureManager : public TextureManager
{
public:
    // The driver's bindless entry points (ARB or NV form).
    struct EntryPoints
    {
        quint64 (*getTextureHandle)(unsigned texture) = nullptr;
        void (*makeTextureHandleResident)(quint64 handle) = nullptr;
        void (*makeTextureHandleNonResident)(quint64 handle) = nullptr;
        void (*uniformHandleui64v)(int location, int count, const quint64 *values) = nullptr;
        unsigned char (*isTextureHandleResident)(quint64 handle) = nullptr;
        bool complete() const
        {
            return getTextureHandle && makeTextureHandleResident && makeTextureHandleNonResident
                   && isTextureHandleResident;
        }
    };

    static bool isSupported();

    BindlessTextureManager();
    ~BindlessTextureManager() override;

    int getMaxSlots() const { return _maxSlots; }
    void setMaxSlots(int count) { _maxSlots = count; }

    Texture *textureForToken(const TextureToken &token) override;
    Texture *textureForImage(const QString &path, const TextureFileInfo &info) override;
    Texture *textureForColor(const QColor &color) override;
    TextureToken tokenForTexture(Texture *texture) override;
    TextureToken tokenForImage(const QString &path, const TextureFileInfo &info) override;
    TextureToken tokenForColor(const QColor &color) override;
    void deleteTexture(Texture *texture) override;
    void deleteTexture(const TextureToken &token) override;
    void bind(ShaderProgram *program) override;
    void bind(const QSet<TextureToken> &tokens) override;
    void unbind(ShaderProgram *program) override;
    void unbind(const QSet<TextureToken> &tokens) override;
    using TextureManager::bind;
    using TextureManager::unbind;
    void setup(GLSLMacroProcessor *processor) override;
    QString getShaderFile() override;
    void clear() override;

    // GPU memory of the textures whose handles are resident now: residency keeps
    // a texture in video memory, so it counts against the texture budget.
    quint64 residentMemory() const;
    int residentCount() const { return _residentBytes.size(); }
    using TextureManager::slotCount;

protected:
    // For drivers reached another way than the GL proc-address query.
    BindlessTextureManager(const EntryPoints &entryPoints, bool nvForm);

    bool isBindlessToken(const TextureToken &token) const { return token.token < 0xFFFFFFFF00000000ull; }
    void textureTokenIssued(const TextureToken &token) override;

private:
    void initialise();
    TextureToken handleFor(Texture *texture);
    void makeResident(quint64 handle, Texture *texture);
    void makeNonResident(quint64 handle);

    struct SlotMapEntry
    {
        quint32 slot = 0xFFFFFFFFu;
        quint32 unused[3] = {0, 0, 0};
    };

    bool _slotMapDirty = true;
    bool _hasARB = false;
    bool _hasNV = false;
    int _maxSlots = 8;
    QVector<SlotMapEntry> _slotMap;
    EntryPoints _gl;
    // Outstanding binds per resident handle, and the bytes each keeps resident.
    QHash<quint64, int> _residentBinds;
    QHash<quint64, quint64> _residentBytes;
};

} // namespace Zel
} // namespace Oberline
