#pragma once

#include "model/base/ObjectPointer.h"
#include "model/base/RefCountedObject.h"
#include "renderer/opengl/Texture.h"

#include <QMetaType>
#include <QRect>

namespace Hueloom {

// One image of a texture asset: a GL texture and how long it shows before
// the next one of an animation (0 for still images).
class TextureFrame : public RefCountedObject
{
    Q_OBJECT

public:
    TextureFrame();
    TextureFrame(const OpenGL::Texture &texture, int nextImageDelayMs);
    ~TextureFrame() override;

    OpenGL::Texture texture() const { return m_texture; }
    int nextImageDelayMs() const { return m_nextImageDelayMs; }

    // The inclusive rectangle of pixels with non-zero alpha, read back once
    // and cached; (0, 0)-(1, 1) when nothing is visible, null without texture.
    QRect alphaMapBounds() const;

private:
    OpenGL::Texture m_texture;
    int m_nextImageDelayMs = 0;
    mutable QRect m_alphaMapBounds;
};

using TextureFrameSP = ObjectPointer<TextureFrame>;

} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::TextureFrameSP)
