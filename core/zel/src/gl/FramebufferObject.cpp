/*
 * Owns a GL framebuffer name and records which texture and mip level sits at each attachment
 * point. Attaching and detaching need the framebuffer bound first, since the GL calls act on
 * whatever is bound. The attach methods end in record(), which also builds the list of colour
 * points that setDrawBuffers() later hands to GL, and detach() takes those entries out again.
 * Textures are held through QPointer, so a texture destroyed elsewhere reads back as null while
 * its point stays occupied.
 */
#include "gl/FramebufferObject.h"

#include "core/Assert.h"
#include "gl/GLFunctions.h"
#include "gl/Texture.h"
#include "gl/TextureManager.h"

namespace Oberline {
namespace Zel {

namespace {

int s_numAlive = 0;
// A running total that detaching does not lower. It also grows on attachUpdate() calls for an
// occupied point, even if the texture stays the same.
int s_numFBOTextures = 0;
// Rises in record() and falls in detach(), over all framebuffers. Replacing a texture through
// attachUpdate() leaves it unchanged.
int s_numActiveFBOTextures = 0;

// These points must stay out of the draw buffer list, because glDrawBuffers takes colour outputs
// only.
bool isDepthOrStencilPoint(unsigned point)
{
    return point == GL_DEPTH_ATTACHMENT || point == GL_STENCIL_ATTACHMENT || point == GL_DEPTH_STENCIL_ATTACHMENT;
}

bool isLayeredTarget(unsigned target)
{
    return target == GL_TEXTURE_3D || target == GL_PROXY_TEXTURE_3D || target == GL_TEXTURE_2D_ARRAY
           || target == GL_PROXY_TEXTURE_2D_ARRAY;
}

} // namespace

FramebufferObject::FramebufferObject(QObject *parent)
    : QObject(parent)
{
    create();
}

FramebufferObject::~FramebufferObject()
{
    destroy();
}

bool FramebufferObject::create()
{
    if (!ZEL_CHECK(0u == this->_fbo, "Framebuffer Object is not NULL on create"))
        return false;
    if (!ZEL_CHECK(false == this->_fboBound, "Framebuffer Object is already bound on create"))
        return false;
    // The GL entry points are pointers that can still be null. The name then stays 0, and bind()
    // and the attach methods fail on their own checks.
    if (!zgl::glGenFramebuffers)
        return false;
    zgl::glGenFramebuffers(1, &_fbo);
    ++s_numAlive;
    return true;
}

// Unbind before destroying: a bound framebuffer is refused and its GL name stays allocated. A name
// of 0 passes quietly, which covers an object whose create() failed.
bool FramebufferObject::destroy()
{
    if (!ZEL_CHECK(false == this->_fboBound, "Framebuffer Object is already bound on destroy"))
        return false;
    if (_fbo != 0) {
        zgl::glDeleteFramebuffers(1, &_fbo);
        _fbo = 0;
        --s_numAlive;
    }
    return true;
}

// Binds do not nest; a second bind() without an unbind() fails. GL_FRAMEBUFFER covers both drawing
// and reading.
bool FramebufferObject::bind()
{
    if (!ZEL_CHECK(0u != this->_fbo, "Framebuffer Object is NULL on bind"))
        return false;
    if (!ZEL_CHECK(false == this->_fboBound, "Framebuffer Object is already bound on bind"))
        return false;
    zgl::glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    _fboBound = true;
    return true;
}

bool FramebufferObject::unbind()
{
    if (!ZEL_CHECK(0u != this->_fbo, "Framebuffer Object is NULL on unbind"))
        return false;
    if (!ZEL_CHECK(true == this->_fboBound, "Framebuffer Object is not bound on unbind"))
        return false;
    _fboBound = false;
    // This goes back to framebuffer 0, not to whichever one was bound before bind().
    zgl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

// Attach calls address GL_FRAMEBUFFER rather than a name, so without the bound check they would
// change another framebuffer.
bool FramebufferObject::checkAttachable() const
{
    if (!ZEL_CHECK(0u != this->_fbo, "Framebuffer Object is NULL on attach"))
        return false;
    if (!ZEL_CHECK(true == this->_fboBound, "Framebuffer Object is not bound on attach"))
        return false;
    return true;
}

void FramebufferObject::record(Texture *texture, unsigned attachmentPoint, int level)
{
    _attachments.insert(attachmentPoint, QPointer<Texture>(texture));
    _attachmentLevels.insert(attachmentPoint, level);
    // Order matters: fragment output i goes to the i-th entry. Attaching colour 1 and then colour
    // 0 sends output 0 to attachment 1. A point that is detached and attached again moves to the
    // end.
    if (!isDepthOrStencilPoint(attachmentPoint))
        _drawBuffers.append(attachmentPoint);
    ++s_numFBOTextures;
    ++s_numActiveFBOTextures;
}

bool FramebufferObject::attach(Texture *texture, unsigned attachmentPoint, int level)
{
    if (!checkAttachable())
        return false;
    // An occupied point is refused here; attachUpdate() is the way to replace its texture.
    if (!ZEL_CHECK(false == this->_attachments.contains(attachmentPoint),
                   "Framebuffer Object already has attachment at %d", int(attachmentPoint)))
        return false;
    // A null texture would be recorded as an attachment that GL does not have.
    if (!ZEL_CHECK(nullptr != texture, "Texture is NULL on attach"))
        return false;
    const unsigned target = texture->target();
    if (isLayeredTarget(target)) {
        ZEL_CHECK(
            false,
            "Texture Target 0x%X is not supported by FramebufferObject::attach() use FramebufferObject::attach3D()",
            target);
        return false;
    }
    // Multisample textures need their own target in the call; the rest that get this far are
    // attached as GL_TEXTURE_2D.
    const unsigned textureTarget = target == GL_TEXTURE_2D_MULTISAMPLE ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
    zgl::glFramebufferTexture2D(GL_FRAMEBUFFER, attachmentPoint, textureTarget, texture->textureID(), level);
    record(texture, attachmentPoint, level);
    return true;
}

// Attaches all layers of one mip level at a single point, for layered rendering where the shader
// picks the layer. Textures without layers are sent to attach() instead.
bool FramebufferObject::attachLayers(Texture *texture, unsigned attachmentPoint, int level)
{
    if (!checkAttachable())
        return false;
    if (!ZEL_CHECK(false == this->_attachments.contains(attachmentPoint),
                   "Framebuffer Object already has attachment at %d", int(attachmentPoint)))
        return false;
    if (!ZEL_CHECK(nullptr != texture, "Texture is NULL on attach"))
        return false;
    if (!isLayeredTarget(texture->target())) {
        ZEL_CHECK(
            false,
            "Texture Target 0x%X is not supported by FramebufferObject::attachLayer() use FramebufferObject::attach()",
            texture->target());
        return false;
    }
    zgl::glFramebufferTexture(GL_FRAMEBUFFER, attachmentPoint, texture->textureID(), level);
    record(texture, attachmentPoint, level);
    return true;
}

// Attaches a single layer of a layered texture, so different layers can sit at different points.
bool FramebufferObject::attach3D(Texture *texture, unsigned attachmentPoint, int layer, int level)
{
    if (!checkAttachable())
        return false;
    if (!ZEL_CHECK(false == this->_attachments.contains(attachmentPoint),
                   "Framebuffer Object already has attachment at %d", int(attachmentPoint)))
        return false;
    if (!ZEL_CHECK(nullptr != texture, "Texture is NULL on attach"))
        return false;
    const unsigned target = texture->target();
    // Array textures have to go through glFramebufferTextureLayer, as glFramebufferTexture3D
    // accepts only 3D targets. Both calls take level before layer, the reverse of this method's
    // parameters.
    if (target == GL_TEXTURE_2D_ARRAY || target == GL_PROXY_TEXTURE_2D_ARRAY || target == GL_TEXTURE_CUBE_MAP_ARRAY)
        zgl::glFramebufferTextureLayer(GL_FRAMEBUFFER, attachmentPoint, texture->textureID(), level, layer);
    else
        zgl::glFramebufferTexture3D(GL_FRAMEBUFFER, attachmentPoint, target, texture->textureID(), level, layer);
    record(texture, attachmentPoint, level);
    return true;
}

// Replaces the texture at an occupied point without detaching, so the point keeps its place in the
// draw buffer order. A free point goes through attach().
bool FramebufferObject::attachUpdate(Texture *texture, unsigned attachmentPoint, int level)
{
    if (!_attachments.contains(attachmentPoint))
        return attach(texture, attachmentPoint, level);
    if (!checkAttachable())
        return false;
    ++s_numFBOTextures;
    if (!ZEL_CHECK(nullptr != texture, "Texture is NULL on attach"))
        return false;
    const QPointer<Texture> held = _attachments.value(attachmentPoint);
    // Skip the GL call when nothing changes. The QPointer turns null once its texture is
    // destroyed, so a new texture at the same address is not mistaken for the old one.
    if (held && held.data() == texture && _attachmentLevels.value(attachmentPoint) == level)
        return true;
    if (isLayeredTarget(texture->target())) {
        ZEL_CHECK(
            false,
            "Texture Target 0x%X is not supported by FramebufferObject::attach() use FramebufferObject::attach3D()",
            texture->target());
        return false;
    }
    zgl::glFramebufferTexture(GL_FRAMEBUFFER, attachmentPoint, texture->textureID(), level);
    _attachments.insert(attachmentPoint, QPointer<Texture>(texture));
    _attachmentLevels.insert(attachmentPoint, level);
    return true;
}

Texture *FramebufferObject::detach(unsigned attachmentPoint)
{
    if (!ZEL_CHECK(0u != this->_fbo, "Framebuffer Object is NULL on detach"))
        return nullptr;
    if (!ZEL_CHECK(true == this->_fboBound, "Framebuffer Object is not bound on detach"))
        return nullptr;
    if (!ZEL_CHECK(true == this->_attachments.contains(attachmentPoint),
                   "Framebuffer Object has nothing attached to attachment at %d", int(attachmentPoint)))
        return nullptr;
    if (!ZEL_CHECK(true == this->_attachmentLevels.contains(attachmentPoint),
                   "Framebuffer Object has no level info for attachment at %d", int(attachmentPoint)))
        return nullptr;
    // Texture name 0 is how GL detaches an image.
    zgl::glFramebufferTexture(GL_FRAMEBUFFER, attachmentPoint, 0, _attachmentLevels.value(attachmentPoint));
    // Read the pointer before the entry is removed. It is null if the texture was destroyed while
    // attached, so callers must allow for that.
    Texture *texture = _attachments.value(attachmentPoint).data();
    _attachments.remove(attachmentPoint);
    _attachmentLevels.remove(attachmentPoint);
    if (!isDepthOrStencilPoint(attachmentPoint))
        _drawBuffers.removeAll(attachmentPoint);
    --s_numActiveFBOTextures;
    return texture;
}

void FramebufferObject::detachAll()
{
    // Walk a list taken beforehand, since detach() removes entries from the map as it goes.
    const QList<unsigned int> points = attachmentPoints();
    for (unsigned int point : points)
        if (_attachments.contains(point))
            detach(point);
}

Texture *FramebufferObject::detachAndRelease(unsigned attachmentPoint)
{
    // An empty point returns null here, before detach() would report it as an error.
    if (!_attachments.contains(attachmentPoint))
        return nullptr;
    Texture *texture = detach(attachmentPoint);
    TextureManager::Instance().releaseTempTextureRef(texture, 1);
    return texture;
}

// Gives up one temporary reference per attachment point, so a texture attached at three points
// gives up three. The framebuffer must be bound, as for detach().
void FramebufferObject::detachAndReleaseAll()
{
    TextureManager &manager = TextureManager::Instance();
    const QList<unsigned int> points = attachmentPoints();
    for (unsigned int point : points)
        manager.releaseTempTextureRef(detach(point), 1);
}

Texture *FramebufferObject::attachment(unsigned attachmentPoint) const
{
    if (!ZEL_CHECK(this->_attachments.contains(attachmentPoint), "Framebuffer Object does not have an attachment at %d",
                   int(attachmentPoint)))
        return nullptr;
    return _attachments.value(attachmentPoint).data();
}

// Call this after the colour attachments are in place, since it sends the list as it stands now.
// An empty list turns colour output off, which suits a depth-only framebuffer.
void FramebufferObject::setDrawBuffers()
{
    ZEL_CHECK(0u != this->_fbo, "Framebuffer Object is NULL on attach");
    ZEL_CHECK(true == this->_fboBound, "Framebuffer Object is not bound on attach");
    zgl::glDrawBuffers(_drawBuffers.size(), _drawBuffers.constData());
}

bool FramebufferObject::isComplete()
{
    // True only if this call did the binding, so a framebuffer the caller had bound stays bound
    // afterwards.
    const bool boundHere = !_fboBound && bind();
    const GLenum status = zgl::glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (boundHere)
        unbind();
    if (status == GL_FRAMEBUFFER_COMPLETE)
        return true;
    const char *reason = "";
    switch (status) {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
        reason = "Not all framebuffer attachment points are framebuffer attachment complete.";
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
        reason = "No images are attached to the framebuffer.";
        break;
    case GL_FRAMEBUFFER_UNSUPPORTED:
        reason = "The combination of internal formats of the attached images violates an implementation-dependent set "
                 "of restrictions.";
        break;
    // Other statuses still count as incomplete; they are just logged without an explanation.
    default:
        break;
    }
    qDebug("Framebuffer is incomplete: %s", reason);
    return false;
}

// Needs the framebuffer bound, because attach() does the attaching. The new texture can be fetched
// again with attachment() or detach().
void FramebufferObject::createTexture2D(unsigned attachmentPoint, unsigned target, unsigned internalFormat, int width,
                                        int height)
{
    auto *texture = new Texture(nullptr);
    texture->create2D(target, internalFormat, width, height);
    attach(texture, attachmentPoint, 0);
}

void FramebufferObject::createTexture3D(unsigned attachmentPoint, unsigned target, unsigned internalFormat, int width,
                                        int height, int depth)
{
    auto *texture = new Texture(nullptr);
    texture->create3D(target, internalFormat, width, height, depth);
    // One texture spreads over consecutive points, layer i at point + i. A depth of 4 from
    // GL_COLOR_ATTACHMENT0 fills colour points 0 to 3, so depth must fit the attachment limit, and
    // detaching returns the same pointer four times.
    for (int i = 0; i < depth; ++i)
        attach3D(texture, attachmentPoint + unsigned(i), i, 0);
}

int FramebufferObject::NumAlive()
{
    return s_numAlive;
}

int FramebufferObject::NumFBOTextures()
{
    return s_numFBOTextures;
}

int FramebufferObject::NumActiveFBOTextures()
{
    return s_numActiveFBOTextures;
}

// Only the running total restarts; the active count mirrors current attachments and has to survive
// a reset.
void FramebufferObject::ResetNumFBOTextures()
{
    s_numFBOTextures = 0;
}

} // namespace Zel
} // namespace Oberline
