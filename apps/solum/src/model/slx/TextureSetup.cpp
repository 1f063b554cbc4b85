/*
 * Describes how one texture is applied: its blending, colours, placement, wrapping and the frame
 * that is shown. Most setters go through updateProperty, but texture, animate and framesPercent go
 * through setAnimationInput, which has updateAnimation pick the frame and, when animating, start a
 * single-shot timer. Its timeout runs nextTextureFrame, which advances m_frameIdx and starts the
 * timer again. currentTextureFrame applies that index to the frames the texture supplies, and hash
 * includes it, so the hash follows the animation.
 */
#include "model/slx/TextureSetup.h"

#include "base/QtHash.h"
#include "model/base/ObjectMutex.h"

#include <QTimer>

#include <cmath>

namespace Hueloom {
namespace Solum {

TextureSetup::TextureSetup()
{
    connectSelf();
}

TextureSetup::TextureSetup(const TextureSetup &other)
    : Object(other)
{
    {
        // m_texture is left out of this block because setTexture assigns it at the end. By then
        // m_animate and m_framesPercent must be in place, since updateAnimation reads both. With a
        // texture of several frames it also replaces the copied m_frameIdx, so the copy starts at
        // the frame framesPercent selects, not at the one the source is showing.
        ObjectMutexLocker locker(other.mutex());
        m_blendingMode = other.m_blendingMode;
        m_invert = other.m_invert;
        m_unpremultiplied = other.m_unpremultiplied;
        m_opacity = other.m_opacity;
        m_tint = other.m_tint;
        m_veshColorBase = other.m_veshColorBase;
        m_scale = other.m_scale;
        m_rotation = other.m_rotation;
        m_translation = other.m_translation;
        m_wrappingS = other.m_wrappingS;
        m_wrappingT = other.m_wrappingT;
        m_animate = other.m_animate;
        m_framesPercent = other.m_framesPercent;
        m_frameIdx = other.m_frameIdx;
    }
    connectSelf();
    // Through the setter, so that the copy gets an animation of its own.
    setTexture(other.texture());
}

TextureSetup::~TextureSetup()
{
    // The timer is created without a parent, so nothing else deletes it; it is null when no
    // animation is running.
    delete m_timer;
}

void TextureSetup::connectSelf()
{
    connect(this, qOverload<const QString &>(&Object::objectChanged), this, &Object::assetModified,
            Qt::DirectConnection);
    connect(this, qOverload<const QString &>(&Object::objectChanged), this, &TextureSetup::needsRedraw,
            Qt::DirectConnection);
    // A frame change is tied to needsRedraw but not to assetModified, so a playing animation
    // repaints without counting as an edit.
    connect(this, &TextureSetup::frameIdxChanged, this, &TextureSetup::needsRedraw, Qt::DirectConnection);
}

TextureSP TextureSetup::texture() const
{
    return lockedProperty(m_texture);
}

TextureSetup::BlendingMode TextureSetup::blendingMode() const
{
    return m_blendingMode;
}
bool TextureSetup::invert() const
{
    return m_invert;
}
bool TextureSetup::unpremultiplied() const
{
    return m_unpremultiplied;
}
float TextureSetup::opacity() const
{
    return m_opacity;
}
QColor TextureSetup::tint() const
{
    return m_tint;
}
QColor TextureSetup::veshColorBase() const
{
    return m_veshColorBase;
}
QVector2D TextureSetup::scale() const
{
    return m_scale;
}
float TextureSetup::rotation() const
{
    return m_rotation;
}
QVector2D TextureSetup::translation() const
{
    return m_translation;
}
TextureSetup::WrappingMode TextureSetup::wrappingModeS() const
{
    return m_wrappingS;
}
TextureSetup::WrappingMode TextureSetup::wrappingModeT() const
{
    return m_wrappingT;
}
bool TextureSetup::animate() const
{
    return m_animate;
}
float TextureSetup::framesPercent() const
{
    return m_framesPercent;
}

int TextureSetup::frameIdx() const
{
    return lockedProperty(m_frameIdx);
}

bool TextureSetup::isTextureAnimated() const
{
    // Tells whether the texture has several frames, not whether they are playing: it stays true
    // with animate switched off.
    return textureFrames().size() > 1;
}

void TextureSetup::setBlendingMode(BlendingMode mode)
{
    updateProperty(m_blendingMode, mode, &TextureSetup::blendingModeChanged, QStringLiteral("blendingMode"));
}

void TextureSetup::setInvert(bool invert)
{
    updateProperty(m_invert, invert, &TextureSetup::invertChanged, QStringLiteral("invert"));
}

void TextureSetup::setUnpremultiplied(bool unpremultiplied)
{
    updateProperty(m_unpremultiplied, unpremultiplied, &TextureSetup::unpremultipliedChanged,
                   QStringLiteral("unpremultiplied"));
}

void TextureSetup::setOpacity(float opacity)
{
    updateProperty(m_opacity, opacity, &TextureSetup::opacityChanged, QStringLiteral("opacity"));
}

void TextureSetup::setTint(const QColor &tint)
{
    updateProperty(m_tint, tint, &TextureSetup::tintChanged, QStringLiteral("tint"));
}

void TextureSetup::setVeshColorBase(const QColor &color)
{
    updateProperty(m_veshColorBase, color, &TextureSetup::veshColorBaseChanged, QStringLiteral("veshColorBase"));
}

void TextureSetup::setScale(const QVector2D &scale)
{
    updateProperty(m_scale, scale, &TextureSetup::scaleChanged, QStringLiteral("scale"));
}

void TextureSetup::setRotation(float rotation)
{
    updateProperty(m_rotation, rotation, &TextureSetup::rotationChanged, QStringLiteral("rotation"));
}

void TextureSetup::setTranslation(const QVector2D &translation)
{
    updateProperty(m_translation, translation, &TextureSetup::translationChanged, QStringLiteral("translation"));
}

void TextureSetup::setWrappingModeS(WrappingMode mode)
{
    updateProperty(m_wrappingS, mode, &TextureSetup::wrappingSChanged, QStringLiteral("wrappingModeS"));
}

void TextureSetup::setWrappingModeT(WrappingMode mode)
{
    updateProperty(m_wrappingT, mode, &TextureSetup::wrappingTChanged, QStringLiteral("wrappingModeT"));
}

// The setters of what decides the frames: the shared setter sequence with
// the signals after the lock, the animation rebuilt before they go out.
template <typename Member, typename Value>
void TextureSetup::setAnimationInput(Member &member, const Value &value, void (TextureSetup::*changed)(),
                                     const QString &name)
{
    setLockedProperty<ExactCompare, SignalsAt::AfterUnlock>(mutex(), member, value, [&] {
        updateAnimation();
        emit(this->*changed)();
        notifyBarePropertyChanged(name);
        // The number of frames depends on the texture alone, so changes of animate or
        // framesPercent leave isTextureAnimated as it was.
        if (changed == &TextureSetup::textureChanged)
            emit isTextureAnimatedChanged();
        emit assetModified();
    });
}

void TextureSetup::setTexture(const TextureSP &texture)
{
    setAnimationInput(m_texture, texture, &TextureSetup::textureChanged, QStringLiteral("texture"));
}

void TextureSetup::setAnimate(bool animate)
{
    setAnimationInput(m_animate, animate, &TextureSetup::animateChanged, QStringLiteral("animate"));
}

void TextureSetup::setFramesPercent(float percent)
{
    setAnimationInput(m_framesPercent, percent, &TextureSetup::framesPercentChanged, QStringLiteral("framesPercent"));
}

void TextureSetup::updateAnimation()
{
    // Fetched before the lock is taken, so the texture's own frame code does not run inside it.
    const QList<TextureFrameSP> frames = textureFrames();
    const int count = frames.size();
    ObjectMutexLocker locker(mutex());
    // The old timer goes first in every case, so at most one is running and switching animate off
    // or setting a single-frame texture stops playback.
    delete m_timer;
    m_timer = nullptr;
    const int oldIndex = m_frameIdx;
    if (count > 1) {
        // Percent outside 0..1 (or NaN) is held to the first and last frame.
        const float wanted = std::floor(float(count) * m_framesPercent);
        // With 8 frames, 0.5 gives floor(4.0) = 4, while 1.0 gives 8 and is held to 7. The limits
        // are applied before the cast because converting NaN or an out-of-range float to int is
        // undefined.
        m_frameIdx = std::isnan(wanted) || wanted < 0.0f ? 0 : int(std::min(float(count - 1), wanted));
        if (m_animate) {
            m_timer = new QTimer();
            m_timer->setSingleShot(true);
            connect(m_timer, &QTimer::timeout, this, &TextureSetup::nextTextureFrame);
            // Frames may have different delays, so the single-shot timer is started anew with the
            // delay of the frame now showing.
            m_timer->start(frames.at(m_frameIdx)->nextImageDelayMs());
        }
    } else {
        m_frameIdx = 0;
    }
    const bool changed = m_frameIdx != oldIndex;
    // Released before the signal, so that directly connected handlers do not run inside this lock.
    locker.unlock();
    if (changed)
        emit frameIdxChanged();
}

void TextureSetup::nextTextureFrame()
{
    const QList<TextureFrameSP> frames = textureFrames();
    const int count = frames.size();
    if (count <= 1)
        return;
    {
        ObjectMutexLocker locker(mutex());
        // Wraps at the end: with 3 frames, index 2 is followed by 0. The modulo also brings an
        // index back into range if the texture now has fewer frames than before.
        m_frameIdx = (m_frameIdx + 1) % count;
        if (m_timer)
            m_timer->start(frames.at(m_frameIdx)->nextImageDelayMs());
    }
    emit frameIdxChanged();
}

// Overwrites m with the inverse of the placement; what m held before is not used. The result
// subtracts the translation, then rotates and scales about the centre (0.5, 0.5). With scale 2, no
// rotation and translation 0.25 in x, the coordinate 0.75 becomes (0.75 - 0.25 - 0.5) * 2 + 0.5 =
// 0.5.
void TextureSetup::fillMatrix(QMatrix4x4 &m) const
{
    ObjectMutexLocker locker(mutex());
    QMatrix4x4 placement;
    placement.translate(m_translation.x(), m_translation.y(), 0.0f);
    placement.translate(0.5f, 0.5f, 0.0f);
    placement.rotate(-m_rotation, 0.0f, 0.0f, 1.0f);
    // A zero (or not finite) scale has no inverse: that axis is left unscaled
    // instead of filling the matrix with infinities.
    const auto inverseScale = [](float s) { return std::isfinite(s) && s != 0.0f ? 1.0f / s : 1.0f; };
    // The reciprocal is used because the whole matrix is inverted below, which turns it back into
    // the scale itself.
    placement.scale(inverseScale(m_scale.x()), inverseScale(m_scale.y()), 1.0f);
    placement.translate(-0.5f, -0.5f, 0.0f);
    bool invertible = false;
    m = placement.inverted(&invertible);
    if (!invertible)
        m.setToIdentity();
}

QList<TextureFrameSP> TextureSetup::textureFrames(const QMatrix4x4 &m, QMatrix4x4 &out) const
{
    // The pointer is fetched once, so the null test and the call see the same texture even if it
    // is replaced meanwhile. Without a texture, out is left untouched.
    const TextureSP source = texture();
    if (!source)
        return QList<TextureFrameSP>();
    return source->frames(m, out);
}

QList<TextureFrameSP> TextureSetup::textureFrames() const
{
    QMatrix4x4 out;
    return textureFrames(QMatrix4x4(), out);
}

TextureFrameSP TextureSetup::currentTextureFrame(const QMatrix4x4 &m, QMatrix4x4 &out) const
{
    const QList<TextureFrameSP> frames = textureFrames(m, out);
    if (frames.isEmpty())
        return TextureFrameSP();
    // The index and the list are read at different moments, so the index may lie past the end: 5
    // with 4 frames gives frame 1. The empty list is handled above because a modulo by zero is
    // undefined.
    return frames.at(frameIdx() % frames.size());
}

TextureFrameSP TextureSetup::currentTextureFrame() const
{
    QMatrix4x4 out;
    return currentTextureFrame(QMatrix4x4(), out);
}

Oberline::Base::Hash TextureSetup::hash() const
{
    Oberline::Base::Hash result;
    const TextureSP source = texture();
    // Without a texture the other settings have no say: every such setup returns the same default
    // hash.
    if (!source)
        return result;
    result << source->hash();
    ObjectMutexLocker locker(mutex());
    result << std::int32_t(m_blendingMode) << m_invert << m_unpremultiplied << m_opacity;
    result << m_tint << m_veshColorBase << m_scale << m_rotation << m_translation;
    // animate and framesPercent are not hashed themselves; they count only through the frame index
    // they lead to.
    result << std::int32_t(m_wrappingS) << std::int32_t(m_wrappingT) << std::int32_t(m_frameIdx);
    return result;
}

} // namespace Solum
} // namespace Hueloom
