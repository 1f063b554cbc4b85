/*
 * Declares the array-texture back-end with its placement record, slot format and slot. A slot
 * hands out layer numbers without touching GL, and the manager later makes the storage match them,
 * so the counts can run ahead of what GL holds between two program binds.
 */
#pragma once

#include "gl/TextureManager.h"

#include <QSet>
#include <QVector>

namespace Oberline {
namespace Zel {

// The back-end that copies every managed 2D texture into one layer of a small
// set of 2D-array textures (the slots). Textures of one size, format, wrap
// modes, filters and LOD bias share a slot; shaders find a token's slot and
// layer in a one-dimensional integer texture.
class Array2DTextureManager : public TextureManager
{
public:
    // Uploaded as raw memory into a two-channel 32-bit integer texture, so it must stay exactly
    // these two fields in this order.
    struct SlotLayerData
    {
        // -1 means that the token has no layer; the layer value then has no meaning.
        qint32 slot = -1;
        qint32 layer = 0;
    };

    struct SlotFormat
    {
        int width = 0;
        int height = 0;
        int internalFormat = 0;
        int wrapS = 0;
        int wrapT = 0;
        int magFilter = 0;
        int minFilter = 0;
        float lodBias = 0.0f;

        bool operator==(const SlotFormat &other) const;
        bool isSimilar(const SlotFormat &other) const;
        int distance(const SlotFormat &other) const;
        // A texture without an area gets no layer.
        bool isNull() const { return width == 0 || height == 0; }
    };

    class SlotData
    {
    public:
        SlotData();
        ~SlotData();
        // The slot deletes its array texture, so a copy would delete it twice.
        SlotData(const SlotData &) = delete;
        SlotData &operator=(const SlotData &) = delete;

        void setFormat(const SlotFormat &format);
        int takeLayer();
        void giveLayer(int layer);
        // internalFormat doubles as the in-use mark; giveLayer() zeroes it with the last layer.
        bool isUsed() const { return format.internalFormat != 0; }

        // Layers in the current GL storage. Below usedLayers it means that updateSlots() must
        // reallocate.
        int allocatedLayers = 0;
        Texture *arrayTexture = nullptr;
        SlotFormat format;
        int layerCapacity = 0;
        // One past the highest layer in use. Free layers below it are included, so 5 here with 2
        // free layers means 3 textures.
        int usedLayers = 0;
        QSet<int> freeLayers;
    };

    Array2DTextureManager();
    ~Array2DTextureManager() override;

    int getMaxSlots() const { return _maxSlots; }
    // Has no effect on slots that already exist; call it before the first bind or setup().
    void setMaxSlots(int count) { _maxSlots = count; }
    void setUseExplicitlyArrayAccessInGLSL(bool on) { _explicitArrayAccess = on; }

    void bind(ShaderProgram *program) override;
    void bind(const QSet<TextureToken> &tokens) override;
    void unbind(ShaderProgram *program) override;
    void unbind(const QSet<TextureToken> &tokens) override;
    using TextureManager::bind;
    using TextureManager::unbind;
    void dirty(Texture *texture) override;
    void setup(GLSLMacroProcessor *processor) override;
    QString getShaderFile() override;
    void clear() override;

    SlotLayerData placement(const TextureToken &token) const;
    // Null for an index out of range and before the slots are created.
    const SlotData *slot(int index) const { return _slots.value(index, nullptr); }
    int pendingBlits() const { return _pendingBlits.size(); }

protected:
    void textureTokenIssued(const TextureToken &token) override;
    void textureTokenRevoked(const TextureToken &token) override;

    void setupSlots();
    void updateSlots();
    void deleteSlots();
    void dumpSlots();
    SlotLayerData findSlotLayer(const SlotFormat &format);
    bool searchForSimilarSlot(const SlotFormat &format, SlotData *&slot, int &index, SlotData *exclude);
    bool seachForSlotWithLargestXY(SlotData *&slot, int &index);
    bool moveSlotLayers(int from, int to);
    bool blitTokenToTextureSlot(const TextureToken &token);
    QVector<int> sortSlotsByLargest(const QVector<int> &indices);
    QVector<int> filterSlotsBySimilar(const SlotFormat &format, const QVector<int> &indices);
    SlotFormat alignedSlotFormat(const SlotFormat &format);

private:
    // The low 32 bits of a token are its place in the table.
    int tokenIndex(const TextureToken &token) const { return int(token.token & 0xFFFFFFFFu); }

    int _maxSlots = 8;
    int _minWidth = 1;
    int _minHeight = 1;
    // Upper limits, lowered by the constructor to what GL supports.
    int _maxWidth = 32768;
    int _maxHeight = 32768;
    int _widthAlignment = 1;
    int _heightAlignment = 1;
    int _bindDepth = 0;
    // Starts true so that the first program bind uploads the table.
    bool _mapDirty = true;
    bool _explicitArrayAccess = false;
    // Tokens whose layer does not hold their pixels yet.
    QSet<TextureToken> _pendingBlits;
    Texture *_mapTexture = nullptr;
    QVector<SlotLayerData> _textureTokenToSlotLayerData;
    QVector<SlotData *> _slots;
    // Runs parallel to _slots, as one contiguous array for the sampler uniform.
    QVector<int> _slotUnits;
};

} // namespace Zel
} // namespace Oberline
