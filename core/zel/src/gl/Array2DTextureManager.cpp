/*
 * Packs managed 2D textures into the layers of a few array textures and tells shaders where each
 * one went. Work is split in two: bind(tokens) picks a slot and layer for each token and queues a
 * copy, while bind(program) allocates array storage, carries out the queued copies and sets the
 * uniforms. Tokens therefore have to be bound before the program that samples them. The placement
 * table, indexed by token, is the shared state: changes to it set a dirty flag, and the next
 * program bind uploads it as the map texture. Pixels are copied from the source textures, so a
 * layer can be dropped or moved and filled again later.
 */
#include "gl/Array2DTextureManager.h"

#include "core/Assert.h"
#include "gl/AutoBinder.h"
#include "gl/GLFunctions.h"
#include "gl/GLSLMacroProcessor.h"
#include "gl/GLUtilities.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Oberline {
namespace Zel {

// Formats -----------------------------------------------------------------------

bool Array2DTextureManager::SlotFormat::operator==(const SlotFormat &other) const
{
    // A slot with an equal format takes the texture without any change of size.
    return width == other.width && height == other.height && isSimilar(other);
}

// Leaves the size out on purpose: a texture can be scaled into a layer of another size, but the
// format and sampling state belong to the array texture as a whole.
bool Array2DTextureManager::SlotFormat::isSimilar(const SlotFormat &other) const
{
    return internalFormat == other.internalFormat && wrapS == other.wrapS && wrapT == other.wrapT
           && magFilter == other.magFilter && minFilter == other.minFilter && lodBias == other.lodBias;
}

// Sum of the side differences: 256x256 against 200x300 gives 56 + 44 = 100. Used to find the slot
// that needs the least scaling.
int Array2DTextureManager::SlotFormat::distance(const SlotFormat &other) const
{
    return std::abs(width - other.width) + std::abs(height - other.height);
}

// Slots ---------------------------------------------------------------------------

Array2DTextureManager::SlotData::SlotData()
{
    arrayTexture = new Texture(nullptr);
    arrayTexture->setTarget(GL_TEXTURE_2D_ARRAY);
    AutoBinder binder(arrayTexture);
    // One texel of storage keeps the array texture complete while the slot is unused, because
    // bind(program) binds unused slots too. updateSlots() replaces it once the slot has a format.
    zgl::glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA, 1, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    zgl::glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    zgl::glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    zgl::glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    zgl::glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    zgl::glTexParameterf(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_LOD_BIAS, 0.0f);
    zgl::glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_LOD, 0);
    zgl::glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LOD, 0);
    zgl::glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_BASE_LEVEL, 0);
    // With a single level present, the level range has to end at 0 as well.
    zgl::glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, 0);
}

Array2DTextureManager::SlotData::~SlotData()
{
    delete arrayTexture;
}

// Starts the slot afresh for a format. It forgets the layers handed out so far, so no placement
// may still point at this slot. The GL storage is left alone here; allocatedLayers of 0 makes
// updateSlots() allocate it again.
void Array2DTextureManager::SlotData::setFormat(const SlotFormat &newFormat)
{
    allocatedLayers = 0;
    usedLayers = 0;
    freeLayers.clear();
    format = newFormat;
    GLint maxLayers = 0;
    zgl::glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &maxLayers);
    qint64 capacity = qMax<qint64>(64, maxLayers);
    // Formats without a known size count 4 bytes a texel.
    int bytes = 4;
    switch (unsigned(newFormat.internalFormat)) {
    case GL_RED:
    case GL_RG:
    case GL_RGB:
    case GL_RGBA:
    case GL_R8:
    case GL_RG8:
    case GL_RGB8:
    case GL_RGBA8:
    case GL_R16F:
    case GL_RG16F:
    case GL_RGB16F:
    case GL_RGBA16F:
    case GL_R32F:
    case GL_RG32F:
    case GL_RGB32F:
    case GL_RGBA32F:
    case GL_SRGB8:
    case GL_SRGB8_ALPHA8:
        bytes = bytesFromInternalFormat(unsigned(newFormat.internalFormat));
        break;
    default:
        break;
    }
    // Computed in 64 bits, as 32768x32768 texels at 4 bytes are already 2^32.
    const qint64 layerBytes = qint64(qMax(1, bytes)) * qMax(1, newFormat.width) * qMax(1, newFormat.height);
    // Keeps a slot within 2 GiB for its top level: a 2048x2048 layer at 4 bytes a texel takes
    // 16777216 bytes, so 128 layers fit.
    capacity = qMin<qint64>(capacity, (qint64(1) << 31) / layerBytes);
    // A layer above 2 GiB makes the quotient 0. One layer is still granted, and findSlotLayer()
    // counts on a freshly formatted slot having room.
    layerCapacity = int(qMax<qint64>(1, capacity));
}

// Prefers a returned layer to a new one, since a new one can force updateSlots() to reallocate the
// storage and copy the slot's textures again. Returns -1 when the slot is full.
int Array2DTextureManager::SlotData::takeLayer()
{
    if (!freeLayers.isEmpty()) {
        auto it = freeLayers.begin();
        const int layer = *it;
        freeLayers.erase(it);
        return layer;
    }
    if (usedLayers < layerCapacity)
        return usedLayers++;
    return -1;
}

// Takes a layer back and lowers usedLayers past free layers at the top, so freeLayers holds just
// indices below usedLayers. With 4 layers used and 2 free, giving back 3 removes 3 and then 2,
// leaving usedLayers at 2.
void Array2DTextureManager::SlotData::giveLayer(int layer)
{
    freeLayers.insert(layer);
    while (usedLayers > 0 && freeLayers.remove(usedLayers - 1))
        --usedLayers;
    // The last layer is gone: a zero internalFormat makes isUsed() false, and findSlotLayer() may
    // give the slot another format. allocatedLayers keeps its old value until setFormat() resets
    // it.
    if (usedLayers == 0) {
        format.width = 0;
        format.internalFormat = 0;
    }
}

// Manager -----------------------------------------------------------------------------

Array2DTextureManager::Array2DTextureManager()
{
    // White is registered before a caller can ask for a token of its own; clear() does the same
    // again.
    tokenForColor(QColor(Qt::white));
    GLint maxSize = 0;
    zgl::glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // If the query leaves maxSize at 0, the default limits stay.
    if (maxSize > 0) {
        _maxWidth = qMin(_maxWidth, int(maxSize));
        _maxHeight = qMin(_maxHeight, int(maxSize));
    }
    _slotUnits.reserve(32);
}

Array2DTextureManager::~Array2DTextureManager()
{
    deleteSlots();
    delete _mapTexture;
}

Array2DTextureManager::SlotLayerData Array2DTextureManager::placement(const TextureToken &token) const
{
    // value() returns a default entry, with slot -1, for an index outside the table.
    return _textureTokenToSlotLayerData.value(tokenIndex(token));
}

void Array2DTextureManager::setup(GLSLMacroProcessor *processor)
{
    if (!processor)
        return;
    processor->addDefine(QStringLiteral("TEXTURE_MANAGER_ARRAY2D"), QStringLiteral("1"));
    // The shader's sampler array gets its length from _maxSlots, and setupSlots() creates the same
    // number of slots. The count must not change between the two.
    processor->addDefine(QStringLiteral("TEXTURE_MANAGER_SLOT_COUNT"), QString::number(_maxSlots));
    if (_explicitArrayAccess)
        processor->addDefine(QStringLiteral("TEXTURE_ARRAY_ARRAY2D_EXPLICIT_ARRAY_ACCESS"), QStringLiteral("1"));
}

QString Array2DTextureManager::getShaderFile()
{
    return QStringLiteral("Array2DTextureManager.glslc");
}

// Grows the table so that the token's index is valid; the new entries have slot -1. The map
// texture changes its width with the table, hence the dirty flag.
void Array2DTextureManager::textureTokenIssued(const TextureToken &token)
{
    const int index = tokenIndex(token);
    if (index >= _textureTokenToSlotLayerData.size()) {
        _textureTokenToSlotLayerData.resize(index + 1);
        _mapDirty = true;
    }
}

void Array2DTextureManager::textureTokenRevoked(const TextureToken &token)
{
    const int index = tokenIndex(token);
    if (index >= _textureTokenToSlotLayerData.size())
        return;
    SlotLayerData &entry = _textureTokenToSlotLayerData[index];
    // The layer goes back before the entry is reset, as the entry is the record of which layer it
    // was.
    if (entry.slot >= 0 && entry.slot < _slots.size())
        _slots[entry.slot]->giveLayer(entry.layer);
    entry = SlotLayerData();
    // A queued copy would otherwise outlive the token.
    _pendingBlits.remove(token);
    _mapDirty = true;
}

// Call this when a texture's contents, size or parameters have changed. It gives up the layer
// instead of copying at once; the next bind(tokens) sees slot -1, reads the format anew and may
// pick a different slot.
void Array2DTextureManager::dirty(Texture *texture)
{
    if (!texture)
        return;
    const TextureToken token = tokenForTexture(texture);
    if (token.isNull())
        return;
    const int index = tokenIndex(token);
    if (index >= _textureTokenToSlotLayerData.size())
        return;
    SlotLayerData &entry = _textureTokenToSlotLayerData[index];
    if (entry.slot < 0 || entry.slot >= _slots.size() || !_slots[entry.slot]->isUsed())
        return;
    _slots[entry.slot]->giveLayer(entry.layer);
    entry = SlotLayerData();
    _mapDirty = true;
}

void Array2DTextureManager::setupSlots()
{
    // Safe to repeat: both bind() overloads call it, and existing slots are kept. After clear()
    // the slots are created again here.
    if (!_slots.isEmpty())
        return;
    for (int i = 0; i < _maxSlots; ++i)
        _slots.append(new SlotData);
    _slotUnits.resize(_maxSlots);
}

void Array2DTextureManager::deleteSlots()
{
    qDeleteAll(_slots);
    _slots.clear();
}

Array2DTextureManager::SlotFormat Array2DTextureManager::alignedSlotFormat(const SlotFormat &format)
{
    SlotFormat aligned = format;
    aligned.width = qBound(_minWidth, aligned.width, _maxWidth);
    aligned.height = qBound(_minHeight, aligned.height, _maxHeight);
    // Rounds up to a multiple of the alignment: an alignment of 64 would turn 100 into 163 / 64 *
    // 64 = 128. The default alignment of 1 changes nothing.
    aligned.width = (aligned.width + _widthAlignment - 1) / _widthAlignment * _widthAlignment;
    aligned.height = (aligned.height + _heightAlignment - 1) / _heightAlignment * _heightAlignment;
    return aligned;
}

QVector<int> Array2DTextureManager::sortSlotsByLargest(const QVector<int> &indices)
{
    QVector<int> sorted = indices;
    auto area = [this](int i) { return qint64(_slots[i]->format.width) * _slots[i]->format.height; };
    // Stable, so slots of equal area stay in index order.
    std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) { return area(a) > area(b); });
    return sorted;
}

// Keeps the order of the given indices, so a list sorted by size stays sorted.
QVector<int> Array2DTextureManager::filterSlotsBySimilar(const SlotFormat &format, const QVector<int> &indices)
{
    QVector<int> similar;
    for (int i : indices)
        if (_slots[i]->format.isSimilar(format))
            similar.append(i);
    return similar;
}

// Empties one slot into another by giving each of its textures a layer there. No pixels move: the
// textures are queued and copied from their sources by updateSlots(), scaled to the new layer size
// if needed. That is why the old layer can be returned at once.
bool Array2DTextureManager::moveSlotLayers(int from, int to)
{
    if (from < 0 || from >= _slots.size() || to < 0 || to >= _slots.size() || !_slots[from]->isUsed())
        return false;
    for (int index = 0; index < _textureTokenToSlotLayerData.size(); ++index) {
        SlotLayerData &entry = _textureTokenToSlotLayerData[index];
        if (entry.slot != from)
            continue;
        const int layer = _slots[to]->takeLayer();
        // The target is full. Entries moved so far stay in the target, with their copies queued,
        // and the rest keep their old layers, so each entry still names a layer it holds.
        if (layer < 0)
            return false;
        _slots[from]->giveLayer(entry.layer);
        entry.slot = to;
        entry.layer = layer;
        _pendingBlits.insert(TextureToken(quint64(index)));
    }
    _mapDirty = true;
    return true;
}

// Finds a layer in four steps, from cheapest to dearest: a slot of exactly this format, an unused
// slot, the similar slot nearest in size, and last a slot emptied by moving its layers elsewhere.
// Existing placements can change in the last step. A result with slot -1 means a null size or no
// room.
Array2DTextureManager::SlotLayerData Array2DTextureManager::findSlotLayer(const SlotFormat &format)
{
    SlotLayerData result;
    if (format.isNull())
        return result;
    const SlotFormat wanted = alignedSlotFormat(format);
    auto give = [&](int index) -> bool {
        const int layer = _slots[index]->takeLayer();
        if (layer < 0)
            return false;
        result.slot = index;
        result.layer = layer;
        return true;
    };
    for (int i = 0; i < _slots.size(); ++i)
        if (_slots[i]->isUsed() && _slots[i]->format == wanted && give(i))
            return result;
    for (int i = 0; i < _slots.size(); ++i) {
        if (!_slots[i]->isUsed()) {
            // A slot formatted here has capacity for at least one layer, so reaching the steps
            // below means that the unused slots have run out.
            _slots[i]->setFormat(wanted);
            if (give(i))
                return result;
        }
    }
    int best = -1;
    int bestDistance = 0;
    for (int i = 0; i < _slots.size(); ++i) {
        if (!_slots[i]->isUsed() || !_slots[i]->format.isSimilar(wanted))
            continue;
        const int distance = _slots[i]->format.distance(wanted);
        // Strictly less, so the lowest index wins a tie.
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    // The texture will be scaled to this slot's layer size when it is copied.
    if (best >= 0 && give(best))
        return result;

    QVector<int> all;
    for (int i = 0; i < _slots.size(); ++i)
        all.append(i);
    QVector<int> order = sortSlotsByLargest(all);
    while (!order.isEmpty()) {
        // Tries to dissolve the largest slot first. Its targets are the slots after it in the
        // order, so layers move to slots of equal or smaller area. The last slot has no targets
        // left and ends the search.
        const int d = order.takeFirst();
        if (order.isEmpty())
            break;
        for (int c : filterSlotsBySimilar(_slots[d]->format, order)) {
            if (moveSlotLayers(d, c)) {
                // The move has taken the last placement out of this slot, which setFormat()
                // requires.
                _slots[d]->setFormat(wanted);
                if (give(d))
                    return result;
            }
        }
    }
    ZEL_LOG_WARNING("%p Failed to find slot or layer (%4dx%-4d) 0x%04X C:0x%04X 0x%04X F:0x%04X 0x%04X %4.1f\n",
                    static_cast<void *>(this), format.width, format.height, unsigned(format.internalFormat),
                    unsigned(format.wrapS), unsigned(format.wrapT), unsigned(format.magFilter),
                    unsigned(format.minFilter), double(format.lodBias));
    return SlotLayerData();
}

bool Array2DTextureManager::searchForSimilarSlot(const SlotFormat &format, SlotData *&slot, int &index,
                                                 SlotData *exclude)
{
    int best = -1, bestDistance = 0;
    for (int i = 0; i < _slots.size(); ++i) {
        SlotData *candidate = _slots[i];
        if (candidate == exclude || !candidate->isUsed() || !candidate->format.isSimilar(format))
            continue;
        const int distance = candidate->format.distance(format);
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    if (best < 0)
        return false;
    slot = _slots[best];
    index = best;
    return true;
}

bool Array2DTextureManager::seachForSlotWithLargestXY(SlotData *&slot, int &index)
{
    int best = -1;
    qint64 bestArea = -1;
    for (int i = 0; i < _slots.size(); ++i) {
        if (!_slots[i]->isUsed())
            continue;
        const qint64 area = qint64(_slots[i]->format.width) * _slots[i]->format.height;
        if (area >= bestArea) {
            best = i;
            bestArea = area;
        }
    }
    if (best < 0)
        return false;
    slot = _slots[best];
    index = best;
    return true;
}

// Assigns layers to tokens that have none and leaves the copying to updateSlots(). Textures placed
// earlier keep their layers unless findSlotLayer() has to empty a slot.
void Array2DTextureManager::bind(const QSet<TextureToken> &tokens)
{
    if (tokens.isEmpty())
        return;
    setupSlots();
    for (const TextureToken &token : tokens) {
        if (token.isNull())
            continue;
        if (!ZEL_CHECK(token.token < quint64(_textureTokenToSlotLayerData.size()), "Token %llu is not in array %d.",
                       static_cast<unsigned long long>(token.token), _textureTokenToSlotLayerData.size()))
            continue;
        // Already placed. dirty() resets the slot to -1 to get past this test.
        if (_textureTokenToSlotLayerData[tokenIndex(token)].slot != -1)
            continue;
        Texture *texture = textureForToken(token);
        if (!texture)
            continue;
        ZEL_CHECK(GL_TEXTURE_2D == texture->target(), "Texture %llu is for target 0x%X. Only 0x%X are allowed",
                  static_cast<unsigned long long>(token.token), texture->target(), 0xDE1u);
        SlotFormat format;
        {
            // The parameter queries below read from the bound texture, so it has to stay bound for
            // the whole block.
            AutoBinder binder(texture);
            const GLenum target = texture->target();
            format.width = texture->width(0);
            format.height = texture->height(0);
            format.internalFormat = texture->internalFormat(0);
            zgl::glGetTexParameteriv(target, GL_TEXTURE_WRAP_S, &format.wrapS);
            zgl::glGetTexParameteriv(target, GL_TEXTURE_WRAP_T, &format.wrapT);
            zgl::glGetTexParameteriv(target, GL_TEXTURE_MAG_FILTER, &format.magFilter);
            zgl::glGetTexParameteriv(target, GL_TEXTURE_MIN_FILTER, &format.minFilter);
            zgl::glGetTexParameterfv(target, GL_TEXTURE_LOD_BIAS, &format.lodBias);
        }
        // When no layer was found this stores slot -1 again, so the next bind(tokens) makes
        // another attempt. The copy queued below is then dropped by blitTokenToTextureSlot().
        _textureTokenToSlotLayerData[tokenIndex(token)] = findSlotLayer(format);
        _pendingBlits.insert(token);
        _mapDirty = true;
    }
}

// Nothing to release: a placement outlasts the draw and ends with dirty(), a revoked token or
// clear().
void Array2DTextureManager::unbind(const QSet<TextureToken> &)
{
}

// Brings GL in line with the placement table, storage first and copies second, since a copy needs
// its layer to exist.
void Array2DTextureManager::updateSlots()
{
    for (int index = 0; index < _slots.size(); ++index) {
        SlotData *slot = _slots[index];
        if (!slot->isUsed())
            continue;
        // Storage that is large enough is kept, even when layers have been given back since.
        if (slot->allocatedLayers != 0 && slot->allocatedLayers >= slot->usedLayers)
            continue;
        if (slot->allocatedLayers != 0) {
            // New storage loses the old contents: every layer is copied again.
            for (int t = 0; t < _textureTokenToSlotLayerData.size(); ++t)
                if (_textureTokenToSlotLayerData[t].slot == index)
                    _pendingBlits.insert(TextureToken(quint64(t)));
        }
        AutoBinder binder(slot->arrayTexture);
        const SlotFormat &format = slot->format;
        const GLenum externalFormat = formatFromInternalFormat(unsigned(format.internalFormat));
        const GLenum type = typeFromInternalFormat(unsigned(format.internalFormat));
        int levels = 0;
        // Stops as soon as either side would reach 0: 256x64 gets 7 levels, the last of them 4x1.
        // The depth is usedLayers and not the capacity, so memory grows with use.
        for (int w = format.width, h = format.height; w >= 1 && h >= 1; w /= 2, h /= 2, ++levels)
            zgl::glTexImage3D(GL_TEXTURE_2D_ARRAY, levels, format.internalFormat, w, h, slot->usedLayers, 0,
                              externalFormat, type, nullptr);
        zgl::glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, format.magFilter);
        zgl::glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, format.minFilter);
        zgl::glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, format.wrapS);
        zgl::glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, format.wrapT);
        zgl::glTexParameterf(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_LOD_BIAS, format.lodBias);
        zgl::glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_LOD, 0);
        zgl::glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LOD, levels - 1);
        zgl::glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_BASE_LEVEL, 0);
        // The chain can end before 1x1, so GL has to be told the last level or it would treat the
        // texture as incomplete.
        zgl::glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, levels - 1);
        slot->allocatedLayers = slot->usedLayers;
    }
    // Iterates over a copy because finished tokens are removed from the set inside the loop.
    // Tokens whose copy fails stay queued for the next program bind.
    const QSet<TextureToken> pending = _pendingBlits;
    for (const TextureToken &token : pending)
        if (blitTokenToTextureSlot(token))
            _pendingBlits.remove(token);
}

// Copies one texture into its layer, level by level, with framebuffer blits that scale when the
// sizes differ. Returns true when the token needs no further attempt, which includes a token
// without a slot, and false to keep it queued.
bool Array2DTextureManager::blitTokenToTextureSlot(const TextureToken &token)
{
    const SlotLayerData entry = placement(token);
    if (entry.slot < 0 || entry.slot >= _slots.size())
        return true;
    Texture *texture = textureForToken(token);
    if (!texture)
        return false;
    int width = 0, height = 0;
    GLint maxLevel = 0;
    {
        AutoBinder binder(texture);
        width = texture->width(0);
        height = texture->height(0);
        zgl::glGetTexParameteriv(texture->target(), GL_TEXTURE_MAX_LEVEL, &maxLevel);
    }
    // GL's default maximum level is 1000, which says nothing about the levels present. Values
    // above 20 are taken that way and just level 0 is copied.
    if (maxLevel > 20)
        maxLevel = 0;
    if (width == 0 || height == 0) {
        ZEL_LOG_WARNING("%p Ignoring texture of size (%dx%d), not blitted into array2D", static_cast<void *>(this),
                        width, height);
        return false;
    }
    SlotData *slot = _slots[entry.slot];
    GLint saved = 0;
    zgl::glGetIntegerv(GL_FRAMEBUFFER_BINDING, &saved);
    GLuint framebuffers[2] = {};
    zgl::glGenFramebuffers(2, framebuffers);
    auto layerSize = [&](int level, int size) { return size >> level; };
    int level = 0;
    for (; level <= maxLevel; ++level) {
        const int lw = layerSize(level, slot->format.width), lh = layerSize(level, slot->format.height);
        // The layer has no storage from this level on; the loop below then has nothing to do
        // either.
        if (lw == 0 || lh == 0)
            break;
        const int sw = width >> level, sh = height >> level;
        zgl::glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[0]);
        zgl::glFramebufferTexture(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, texture->textureID(), level);
        zgl::glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[1]);
        zgl::glFramebufferTextureLayer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, slot->arrayTexture->textureID(),
                                       level, entry.layer);
        if (sw > 0 && sh > 0) {
            zgl::glReadBuffer(GL_COLOR_ATTACHMENT0);
            zgl::glDrawBuffer(GL_COLOR_ATTACHMENT0);
            zgl::glBlitFramebuffer(0, 0, sw, sh, 0, 0, lw, lh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        }
    }
    // The layer's remaining levels come from the level above it.
    for (; layerSize(level, slot->format.width) > 0 && layerSize(level, slot->format.height) > 0; ++level) {
        // Reads one level and draws the next of the same layer. With an 8x8 layer and a source of
        // one level, this fills 4x4, 2x2 and 1x1 and stops at level 4, where 8 >> 4 is 0.
        zgl::glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[0]);
        zgl::glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, slot->arrayTexture->textureID(),
                                       level - 1, entry.layer);
        zgl::glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[1]);
        zgl::glFramebufferTextureLayer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, slot->arrayTexture->textureID(),
                                       level, entry.layer);
        zgl::glReadBuffer(GL_COLOR_ATTACHMENT0);
        zgl::glDrawBuffer(GL_COLOR_ATTACHMENT0);
        zgl::glBlitFramebuffer(0, 0, layerSize(level - 1, slot->format.width),
                               layerSize(level - 1, slot->format.height), 0, 0, layerSize(level, slot->format.width),
                               layerSize(level, slot->format.height), GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    zgl::glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    zgl::glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Rebinds the framebuffer found on entry, before the two temporary ones are deleted.
    zgl::glBindFramebuffer(GL_FRAMEBUFFER, GLuint(saved));
    zgl::glDeleteFramebuffers(2, framebuffers);
    return true;
}

// Readies the managed textures for drawing. The uniforms are set with glUniform calls, which act
// on the program in use, so a given program has to be current already. A null program means the
// current one.
void Array2DTextureManager::bind(ShaderProgram *program)
{
    int mapLocation = -1, slotsLocation = -1;
    if (program) {
        mapLocation = program->getUniformLocation(QStringLiteral("u_TextureTokenManagedTextureSlotMap"));
        slotsLocation = program->getUniformLocation(QStringLiteral("u_ManagedTextureSlots[0]"));
    } else {
        GLint current = 0;
        zgl::glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        if (current != 0) {
            mapLocation = zgl::glGetUniformLocation(GLuint(current), "u_TextureTokenManagedTextureSlotMap");
            slotsLocation = zgl::glGetUniformLocation(GLuint(current), "u_ManagedTextureSlots[0]");
        }
    }
    // A program lacking either uniform does not use managed textures: nothing is bound and
    // _bindDepth is not raised.
    if (mapLocation < 0 || slotsLocation < 0)
        return;
    setupSlots();
    updateSlots();
    if (!_mapTexture) {
        _mapTexture = new Texture(nullptr);
        _mapTexture->setTarget(GL_TEXTURE_1D);
        AutoBinder binder(_mapTexture);
        // Integer textures cannot be filtered linearly; any other filter would make the map
        // incomplete.
        zgl::glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        zgl::glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    _mapTexture->bind();
    if (_mapDirty) {
        // The table goes up as it lies in memory, one texel per token index. A token at index 5 in
        // slot 2, layer 7 reads as (2, 7), and an unplaced one as (-1, 0).
        zgl::glTexImage1D(GL_TEXTURE_1D, 0, GL_RG32I, _textureTokenToSlotLayerData.size(), 0, GL_RG_INTEGER, GL_INT,
                          _textureTokenToSlotLayerData.constData());
        _mapDirty = false;
    }
    zgl::glUniform1i(mapLocation, _mapTexture->unit());
    // Unused slots are bound as well, so each element of the sampler array refers to a 2D-array
    // texture.
    for (int i = 0; i < _slots.size(); ++i) {
        _slots[i]->arrayTexture->bind();
        _slotUnits[i] = _slots[i]->arrayTexture->unit();
    }
    zgl::glUniform1iv(slotsLocation, _slotUnits.size(), _slotUnits.constData());
    ++_bindDepth;
}

void Array2DTextureManager::unbind(ShaderProgram *)
{
    // Covers an unbind after a bind that returned early because the program lacked the uniforms.
    if (_bindDepth == 0)
        return;
    --_bindDepth;
    for (SlotData *slot : qAsConst(_slots))
        slot->arrayTexture->unbind();
    if (_mapTexture)
        _mapTexture->unbind();
}

void Array2DTextureManager::dumpSlots()
{
    QString line = QString::asprintf("%p", static_cast<void *>(this));
    for (int i = 0; i < _slots.size(); ++i) {
        const SlotData *slot = _slots[i];
        line += QString::asprintf(" %d", i);
        if (slot->isUsed())
            line += QString::asprintf(" {0x%04X (%4dx%4d),%2d:%2d<%2d}", unsigned(slot->format.internalFormat),
                                      slot->format.width, slot->format.height, slot->usedLayers, slot->allocatedLayers,
                                      slot->layerCapacity);
        else
            line += QStringLiteral(" {UNUSED}");
    }
    qDebug("%s", line.toUtf8().constData());
}

// Returns to the state after construction, apart from settings and the map texture, which are
// kept. The table is emptied before the base class is cleared, so a token revoked during that call
// finds no entry and returns without touching the deleted slots.
void Array2DTextureManager::clear()
{
    deleteSlots();
    _pendingBlits.clear();
    _textureTokenToSlotLayerData.clear();
    _slotUnits.clear();
    TextureManager::clear();
    // Has to follow the base class clear, which would otherwise discard the token again.
    tokenForColor(QColor(Qt::white));
    _slotUnits.reserve(32);
    _mapDirty = true;
}

} // namespace Zel
} // namespace Oberline
