/*
 * Creates, sizes, binds and deletes GL textures, and shares out the texture image units of each GL
 * context. A handle gets its GL name when constructed, then a target, then size and storage;
 * binding needs both name and target. Binding state lives in one record per context, found through
 * the current context, which maps a GL name to its reserved unit and counts nested binds. The
 * records are keyed by GL name and not by handle, so two handles wrapping one name share a unit
 * and a count.
 */
#include "gl/Texture.h"

#include "core/Assert.h"
#include "gl/AutoBinder.h"
#include "gl/GLContextTracker.h"
#include "gl/GLFunctions.h"
#include "gl/GLUtilities.h"

#include <QHash>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>

#include <cmath>
#include <map>
#include <memory>

namespace Oberline {
namespace Zel {

namespace {

int s_numAlive = 0;

// Invariant of one context: a unit is either a key of freeTextureUnits or a value of
// textureToUnitMaps, and a name is in textureToUnitMaps exactly when boundTextureCounts holds a
// count of at least 1 for it.
struct TextureContextInfo
{
    int maxTextureImageUnits = 0;
    QHash<GLuint, int> textureToUnitMaps;
    QHash<GLuint, int> boundTextureCounts;
    // Ordered by unit, key and value being equal, so that bind() can take the highest free unit
    // from the end.
    QMap<int, int> freeTextureUnits;
};

struct TextureContexts
{
    // Records are used without the lock, so they must not move.
    std::map<void *, std::unique_ptr<TextureContextInfo>> records;
    // Guards the map of records only; a record's contents rely on a GL context being current on
    // one thread at a time.
    QMutex mutex;
};

// Leaked on purpose: context clean-ups may run during process exit.
TextureContexts &textureContexts()
{
    static TextureContexts *table = new TextureContexts;
    return *table;
}

// Finds the record of the current context or builds it on first use, with every unit free. With a
// limit of 16 the free map holds 0 to 15.
TextureContextInfo &initilizeFreeTextureUnits()
{
    void *key = GLContextTracker::currentContext();
    TextureContexts &table = textureContexts();
    QMutexLocker locker(&table.mutex);
    auto it = table.records.find(key);
    if (it != table.records.end())
        return *it->second;
    auto record = std::make_unique<TextureContextInfo>();
    if (zgl::glGetIntegerv)
        zgl::glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &record->maxTextureImageUnits);
    for (int unit = 0; unit < record->maxTextureImageUnits; ++unit)
        record->freeTextureUnits.insert(unit, unit);
    // Taken before the move: ownership goes into the map but the heap object stays put, so the
    // reference remains valid for the return.
    TextureContextInfo &info = *record;
    table.records.emplace(key, std::move(record));
    // Drops the record with its context, so that a later context with the same key starts afresh.
    // The callback takes the same non-recursive mutex, so it must not run while this function
    // holds it.
    GLContextTracker::whenContextDestroyed(key, [key]() {
        TextureContexts &t = textureContexts();
        QMutexLocker lock(&t.mutex);
        t.records.erase(key);
    });
    return info;
}

} // namespace

Texture::Texture(QObject *parent)
    : QObject(parent)
    , _managed(true)
{
    create();
    ++s_numAlive;
}

Texture::Texture(unsigned target, int internalFormat, int width, int height, int depth, QObject *parent)
    : QObject(parent)
    , _target(target)
    , _width(width)
    , _height(height)
    , _depth(depth)
    , _internalFormat(internalFormat)
    , _maxLevel(maxLevelFor(width, height))
    , _managed(true)
{
    create();
    ++s_numAlive;
}

// _managed stays false, which keeps destroy() from deleting the name. The target stays 0, so
// setTarget() must come before the first bind().
Texture::Texture(unsigned textureID, QObject *parent)
    : QObject(parent)
    , _textureID(textureID)
{
    ZEL_CHECK(textureID != 0, "Texture ID was zero, can't wrap a non-existent texture");
    ++s_numAlive;
}

Texture::~Texture()
{
    if (_managed && _textureID != 0 && GLContextTracker::currentContext()) {
        // The GL name goes back to the driver and may be handed out again: a
        // unit still reserved under it would make the next texture skip its bind.
        TextureContextInfo &info = initilizeFreeTextureUnits();
        auto held = info.textureToUnitMaps.find(_textureID);
        if (held != info.textureToUnitMaps.end()) {
            info.freeTextureUnits.insert(held.value(), held.value());
            info.textureToUnitMaps.erase(held);
            info.boundTextureCounts.remove(_textureID);
        }
    }
    destroy();
    --s_numAlive;
}

// Index of the smallest mipmap level, from the larger side: 640x480 gives log2(640) = 9.32, so 9.
// Sizes that are zero or negative give 0 and never reach log2.
int Texture::maxLevelFor(int width, int height)
{
    if (width == 1 && height == 1)
        return 0;
    const int largest = qMax(width, height);
    if (largest <= 0)
        return 0;
    return int(std::floor(std::log2(double(largest))));
}

bool Texture::create()
{
    if (!ZEL_CHECK(0u == this->_textureID, "Texture is not NULL on create"))
        return false;
    if (!ZEL_CHECK(false == _readonly, "Not allowed to change a readonly texture"))
        return false;
    if (zgl::glGenTextures)
        zgl::glGenTextures(1, &_textureID);
    return true;
}

bool Texture::destroy()
{
    if (!ZEL_CHECK(0u != this->_textureID, "Texture is NULL on destroy"))
        return false;
    if (_managed && zgl::glDeleteTextures)
        zgl::glDeleteTextures(1, &_textureID);
    return true;
}

// Allocates level 0 with undefined contents, as the null data pointer uploads nothing. Expects a
// texture whose size was never declared, since setSize() checks for zeros.
Texture &Texture::create2D(unsigned target, unsigned internalFormat, int width, int height)
{
    ZEL_CHECK(target == GL_TEXTURE_2D, "Target 0x%X is not allowed.", target);
    ZEL_CHECK(false == _readonly, "Not allowed to change a readonly texture");
    // The target has to be set before the binder, because bind() refuses a texture whose target is
    // 0.
    setTarget(target);
    setSize(0, int(internalFormat), width, height, 1);
    AutoBinder binder(this);
    // GL's default minifying filter reads mipmaps; with only level 0 present the texture would be
    // incomplete, so a filter without mipmaps is set.
    zgl::glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    zgl::glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    zgl::glTexImage2D(target, 0, GLint(internalFormat), width, height, 0, formatFromInternalFormat(internalFormat),
                      typeFromInternalFormat(internalFormat), nullptr);
    return *this;
}

Texture &Texture::create3D(unsigned target, unsigned internalFormat, int width, int height, int depth)
{
    ZEL_CHECK(target == GL_TEXTURE_2D_ARRAY || target == GL_TEXTURE_3D, "Target 0x%X is not allowed.", target);
    ZEL_CHECK(false == _readonly, "Not allowed to change a readonly texture");
    setTarget(target);
    setSize(0, int(internalFormat), width, height, depth);
    AutoBinder binder(this);
    zgl::glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    zgl::glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    zgl::glTexImage3D(target, 0, GLint(internalFormat), width, height, depth, 0,
                      formatFromInternalFormat(internalFormat), typeFromInternalFormat(internalFormat), nullptr);
    return *this;
}

void Texture::setTarget(unsigned target)
{
    ZEL_CHECK(false == _readonly, "Not allowed to change a readonly texture");
    _target = target;
}

// Only records values and makes no GL call; the upload has to use the same numbers. Meant to run
// once per texture: the checks want format, width and height still at 0.
void Texture::setSize(int level, int internalFormat, int width, int height, int depth)
{
    ZEL_CHECK(false == _readonly, "Not allowed to change a readonly texture");
    ZEL_CHECK(0 == _internalFormat, "Texture internal format has already been set");
    ZEL_CHECK(0 == _width, "Texture width has already been set");
    ZEL_CHECK(0 == _height, "Texture height has already been set");
    if (!ZEL_CHECK(level == 0, "Only call setSize() for the base LOD of the texture"))
        return;
    _internalFormat = internalFormat;
    _width = width;
    _height = height;
    _depth = depth;
    _maxLevel = maxLevelFor(width, height);
}

int Texture::getTexLevelParameteriv(int level, unsigned pname) const
{
    if (!ZEL_CHECK(0u != this->_textureID, "Texutre is NULL on internalFormat()"))
        return -1;
    if (!ZEL_CHECK(0u != this->_target, "Texture target is not set on internalFormat()"))
        return -1;
    GLint value = 0;
    // Level queries of a cube map are answered per face; all faces share a size.
    const GLenum target = _target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X : _target;
    zgl::glGetTexLevelParameteriv(target, level, pname, &value);
    return value;
}

int Texture::width(int level) const
{
    return getTexLevelParameteriv(level, GL_TEXTURE_WIDTH);
}

int Texture::height(int level) const
{
    return getTexLevelParameteriv(level, GL_TEXTURE_HEIGHT);
}

int Texture::depth(int level) const
{
    return getTexLevelParameteriv(level, GL_TEXTURE_DEPTH);
}

int Texture::internalFormat(int level) const
{
    return getTexLevelParameteriv(level, GL_TEXTURE_INTERNAL_FORMAT);
}

// Reserves a unit on the first bind and only counts on later ones. With 16 units the first texture
// gets 15 and the second 14; binding the first again makes 15 active and raises its count to 2. On
// success the texture's unit is the active one, which later calls on the target rely on.
bool Texture::bind()
{
    if (!ZEL_CHECK(0u != this->_textureID, "Texutre is NULL on bind"))
        return false;
    if (!ZEL_CHECK(0u != this->_target, "Texture Target is not set on bind"))
        return false;
    TextureContextInfo &contextInfo = initilizeFreeTextureUnits();
    auto held = contextInfo.textureToUnitMaps.constFind(_textureID);
    if (held != contextInfo.textureToUnitMaps.constEnd()) {
        // The texture is still bound to this unit, so activating it is enough and glBindTexture is
        // skipped.
        zgl::glActiveTexture(GL_TEXTURE0 + GLenum(held.value()));
        contextInfo.boundTextureCounts[_textureID] += 1;
        return true;
    }
    if (contextInfo.freeTextureUnits.isEmpty()) {
        ZEL_LOG_WARNING("%s", "There is no available texture units");
        return false;
    }
    auto highest = std::prev(contextInfo.freeTextureUnits.end());
    const int unit = highest.key();
    contextInfo.freeTextureUnits.erase(highest);
    contextInfo.textureToUnitMaps.insert(_textureID, unit);
    contextInfo.boundTextureCounts.insert(_textureID, 1);
    zgl::glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    zgl::glBindTexture(_target, _textureID);
    return true;
}

// Undoes one bind(). While binds remain, the unit is made active and stays reserved; the last call
// clears the target and gives the unit back. After two binds, the first call lowers the count to 1
// and the second frees the unit.
bool Texture::unbind()
{
    if (!ZEL_CHECK(0u != this->_textureID, "Texutre is NULL on unbind"))
        return false;
    if (!ZEL_CHECK(0u != this->_target, "Texture Target is not set on unbind"))
        return false;
    TextureContextInfo &contextInfo = initilizeFreeTextureUnits();
    if (!ZEL_CHECK(contextInfo.textureToUnitMaps.contains(this->_textureID), "Texture has not been bound on unbind"))
        return false;
    if (!ZEL_CHECK(contextInfo.boundTextureCounts.contains(this->_textureID), "Texture has not been bound on unbind"))
        return false;
    const int unit = contextInfo.textureToUnitMaps.value(_textureID);
    // glBindTexture below acts on the active unit, so the unit has to be selected first.
    zgl::glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    int &count = contextInfo.boundTextureCounts[_textureID];
    count -= 1;
    if (count > 0)
        return true;
    zgl::glBindTexture(_target, 0);
    contextInfo.textureToUnitMaps.remove(_textureID);
    contextInfo.boundTextureCounts.remove(_textureID);
    contextInfo.freeTextureUnits.insert(unit, unit);
    return true;
}

// The plain index that a sampler uniform takes, without the GL_TEXTURE0 offset, or -1 if the
// texture is not bound in the current context. The active unit is not changed.
int Texture::unit() const
{
    if (!ZEL_CHECK(0u != this->_textureID, "Texutre is NULL on unit()"))
        return -1;
    if (!ZEL_CHECK(0u != this->_target, "Texture Target is not set on unit()"))
        return -1;
    TextureContextInfo &contextInfo = initilizeFreeTextureUnits();
    if (!ZEL_CHECK(contextInfo.textureToUnitMaps.contains(this->_textureID), "Texture has not been bound on unit()"))
        return -1;
    if (!ZEL_CHECK(contextInfo.boundTextureCounts.contains(this->_textureID), "Texture has not been bound on unit()"))
        return -1;
    return contextInfo.textureToUnitMaps.value(_textureID);
}

int Texture::maxTextureUnits() const
{
    return initilizeFreeTextureUnits().maxTextureImageUnits;
}

// One side's size at a mipmap level, halved per level but at least 1: 640 at level 3 gives 80, and
// 3 at level 2 gives max(1, 0) = 1. Levels past _maxLevel do not exist and give 0.
int Texture::dimensionLevelSize(int size, int level) const
{
    if (level == 0)
        return size;
    if (level > _maxLevel)
        return 0;
    return qMax(1, size >> level);
}

int Texture::NumAlive()
{
    return s_numAlive;
}

Texture *SolidColorTexture(float r, float g, float b, float a)
{
    // Truncates instead of rounding: 0.5 becomes 127. Only the low eight bits are kept, so
    // components should lie in 0 to 1; 1.01 would become 257 and wrap to 1.
    auto toByte = [](float value) { return static_cast<unsigned char>(static_cast<int>(value * 255.0) & 0xFF); };
    const unsigned char texel[4] = {toByte(r), toByte(g), toByte(b), toByte(a)};
    auto *texture = new Texture();
    texture->setTarget(GL_TEXTURE_2D);
    AutoBinder binder(texture);
    GLint alignment = 4;
    // Unpack alignment is context state shared with other uploads, so the old value is read here
    // and put back after the upload.
    zgl::glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    zgl::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    zgl::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    zgl::glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return texture;
}

} // namespace Zel
} // namespace Oberline
