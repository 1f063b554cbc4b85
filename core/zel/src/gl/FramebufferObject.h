#pragma once

#include "gl/Bindable.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVector>

namespace Oberline {
namespace Zel {

class Texture;

// One GL framebuffer and the books of what is attached where. Attachments are
// textures, held weakly: whoever attached a texture owns it and gets it back on
// detach. Attaching and detaching need the framebuffer bound.
class FramebufferObject : public QObject, public Bindable
{
public:
    explicit FramebufferObject(QObject *parent = nullptr);
    ~FramebufferObject() override;

    unsigned getFBO() const { return _fbo; }
    bool bind() override;
    bool unbind() override;
    bool isBound() const { return _fboBound; }

    bool attach(Texture *texture, unsigned attachmentPoint, int level);
    bool attachLayers(Texture *texture, unsigned attachmentPoint, int level);
    bool attach3D(Texture *texture, unsigned attachmentPoint, int layer, int level);
    bool attachUpdate(Texture *texture, unsigned attachmentPoint, int level);
    Texture *detach(unsigned attachmentPoint);
    void detachAll();
    // Detach and hand temporary textures back to the texture manager's pool.
    Texture *detachAndRelease(unsigned attachmentPoint);
    void detachAndReleaseAll();

    Texture *attachment(unsigned attachmentPoint) const;
    QList<unsigned int> attachmentPoints() const { return _attachments.keys(); }
    bool hasAttachment(unsigned attachmentPoint) const { return _attachments.contains(attachmentPoint); }
    QVector<unsigned> drawBufferList() const { return _drawBuffers; }

    void setDrawBuffers();
    bool isComplete();

    void createTexture2D(unsigned attachmentPoint, unsigned target, unsigned internalFormat, int width, int height);
    void createTexture3D(unsigned attachmentPoint, unsigned target, unsigned internalFormat, int width, int height,
                         int depth);

    static int NumAlive();
    static int NumFBOTextures();
    static int NumActiveFBOTextures();
    static void ResetNumFBOTextures();

protected:
    bool create();
    bool destroy();

private:
    bool checkAttachable() const;
    void record(Texture *texture, unsigned attachmentPoint, int level);

    unsigned _fbo = 0;
    bool _fboBound = false;
    QHash<unsigned, QPointer<Texture>> _attachments;
    QHash<unsigned, int> _attachmentLevels;
    QVector<unsigned> _drawBuffers;
};

} // namespace Zel
} // namespace Oberline
