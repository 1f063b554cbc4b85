#pragma once

// A GL object that belongs to one pass alone: made on first use, released
// with the pass, and never copied with it. A copied or assigned pass starts
// without one and makes its own on its first frame, so no two passes ever
// delete the same object and no pass writes its own copy code for them.
#include "renderpasses/OwnedRenderTargets.h"

#include <QSharedPointer>

namespace Oberline {
namespace Zel {

class DrawBuffers;
class FramebufferObject;
class GLSLMacroProcessor;
class ShaderProgram;
class Texture;

// Deleted where the types are complete, so that a pass whose copy and
// destruction code the compiler writes never deletes an incomplete type.
void deletePassObject(FramebufferObject *framebuffer);
void deletePassObject(ShaderProgram *program);
void deletePassObject(Texture *texture);
void deletePassObject(DrawBuffers *drawBuffers);
void deletePassObject(GLSLMacroProcessor *processor);

template <typename T>
struct DeleteObject
{
    static void release(T *object) { deletePassObject(object); }
};

// A framebuffer whose attached textures are the pass's own targets.
struct DeleteWithTargets
{
    static void release(FramebufferObject *framebuffer) { deleteTargetFramebuffer(framebuffer); }
};

// A framebuffer whose attachments are pooled textures: each goes back to the
// pool before the framebuffer is deleted.
void deletePooledFramebuffer(FramebufferObject *framebuffer);
struct DeleteWithPooledAttachments
{
    static void release(FramebufferObject *framebuffer) { deletePooledFramebuffer(framebuffer); }
};

// A texture the pass holds one pool reference of.
void releasePoolReference(Texture *texture);
struct ReleasePoolReference
{
    static void release(Texture *texture) { releasePoolReference(texture); }
};

template <typename T, typename Release = DeleteObject<T>>
class PassOwned
{
public:
    PassOwned() = default;
    explicit PassOwned(T *object)
        : _object(object)
    {
    }
    PassOwned(const PassOwned &) { }
    PassOwned &operator=(const PassOwned &other)
    {
        if (this != &other)
            reset();
        return *this;
    }
    ~PassOwned() { reset(); }

    // Takes the object over, releasing the one held before.
    PassOwned &operator=(T *object)
    {
        reset(object);
        return *this;
    }
    void reset(T *object = nullptr)
    {
        T *old = _object;
        _object = object;
        if (old && old != object)
            Release::release(old);
    }

    T *get() const { return _object; }
    T *operator->() const { return _object; }
    T &operator*() const { return *_object; }
    explicit operator bool() const { return _object != nullptr; }
    operator T *() const { return _object; }
    // A second pointer conversion makes `delete` on the holder ambiguous, so
    // it cannot be deleted behind its back.
    operator const T *() const { return _object; }

private:
    T *_object = nullptr;
};

// A value that describes the pass's own GL objects (their size, what was
// built): a copy starts from the initial value, as it starts without them.
template <typename T>
class FreshOnCopy
{
public:
    FreshOnCopy() = default;
    FreshOnCopy(const T &initial)
        : _value(initial)
        , _initial(initial)
    {
    }
    FreshOnCopy(const FreshOnCopy &other)
        : _value(other._initial)
        , _initial(other._initial)
    {
    }
    FreshOnCopy &operator=(const FreshOnCopy &other)
    {
        if (this != &other)
            _value = _initial;
        return *this;
    }
    FreshOnCopy &operator=(const T &value)
    {
        _value = value;
        return *this;
    }

    operator const T &() const { return _value; }
    T &get() { return _value; }
    const T &get() const { return _value; }

private:
    T _value{};
    T _initial{};
};

// A bare GL framebuffer name the pass generated: made on first use, deleted
// with the pass, never copied with it.
class PassFramebufferName
{
public:
    PassFramebufferName() = default;
    PassFramebufferName(const PassFramebufferName &) { }
    PassFramebufferName &operator=(const PassFramebufferName &other)
    {
        if (this != &other)
            reset();
        return *this;
    }
    ~PassFramebufferName() { reset(); }

    unsigned get();
    void reset();

private:
    unsigned _name = 0;
};

// The full-screen quad a pass draws with: its arrays are enabled for the
// pass's own program, so a copy makes its own.
class PassQuad : public QSharedPointer<DrawBuffers>
{
public:
    PassQuad() = default;
    PassQuad(const PassQuad &)
        : QSharedPointer<DrawBuffers>()
    {
    }
    PassQuad &operator=(const PassQuad &other)
    {
        if (this != &other)
            reset();
        return *this;
    }
    PassQuad &operator=(const QSharedPointer<DrawBuffers> &quad)
    {
        QSharedPointer<DrawBuffers>::operator=(quad);
        return *this;
    }
};

} // namespace Zel
} // namespace Oberline
