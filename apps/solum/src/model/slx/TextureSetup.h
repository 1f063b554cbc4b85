/*
 * Declares a layer's settings as Qt properties, so that bindings and other property code can read,
 * write and watch them by name. Scale, rotation and translation meet in fillMatrix(), while the
 * frame getters choose between a list of frames and the current one. The animation is spread over
 * a switch, a percentage, a frame index and a timer. The frame index and the animated flag have no
 * setter, so watchers follow them through their signals alone.
 */
#pragma once

#include "model/base/Object.h"
#include "model/base/Texture.h"

#include <QColor>
#include <QList>
#include <QMatrix4x4>
#include <QVector2D>

// A forward declaration is enough because the class holds just a pointer; code that calls the
// timer has to include its header.
class QTimer;

namespace Hueloom {
namespace Solum {

// One texture layer of a material: the image, how it blends with the colour
// beneath, where it sits on the surface and, for animated images, which frame
// shows. Any notified change marks the owner modified and asks for a redraw.
class TextureSetup : public Object
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::TextureSP texture READ texture WRITE setTexture NOTIFY textureChanged)
    Q_PROPERTY(BlendingMode blendingMode READ blendingMode WRITE setBlendingMode NOTIFY blendingModeChanged)
    Q_PROPERTY(bool invert READ invert WRITE setInvert NOTIFY invertChanged)
    Q_PROPERTY(bool unpremultiplied READ unpremultiplied WRITE setUnpremultiplied NOTIFY unpremultipliedChanged)
    Q_PROPERTY(float opacity READ opacity WRITE setOpacity NOTIFY opacityChanged)
    Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY tintChanged)
    Q_PROPERTY(QColor veshColorBase READ veshColorBase WRITE setVeshColorBase NOTIFY veshColorBaseChanged)
    Q_PROPERTY(QVector2D scale READ scale WRITE setScale NOTIFY scaleChanged)
    Q_PROPERTY(float rotation READ rotation WRITE setRotation NOTIFY rotationChanged)
    Q_PROPERTY(QVector2D translation READ translation WRITE setTranslation NOTIFY translationChanged)
    Q_PROPERTY(WrappingMode wrappingS READ wrappingModeS WRITE setWrappingModeS NOTIFY wrappingSChanged)
    Q_PROPERTY(WrappingMode wrappingT READ wrappingModeT WRITE setWrappingModeT NOTIFY wrappingTChanged)
    Q_PROPERTY(bool animate READ animate WRITE setAnimate NOTIFY animateChanged)
    Q_PROPERTY(float framesPercent READ framesPercent WRITE setFramesPercent NOTIFY framesPercentChanged)
    Q_PROPERTY(int frameIdx READ frameIdx NOTIFY frameIdxChanged)
    Q_PROPERTY(bool isTextureAnimated READ isTextureAnimated NOTIFY isTextureAnimatedChanged)

public:
    // The numbers are written out so that inserting or reordering entries doesn't shift the
    // existing values.
    enum WrappingMode : int
    {
        WrappingNone = 0,
        WrappingRepeat = 1,
        WrappingMirroredRepeat = 2
    };
    // Has to follow the enum it registers. The key names become readable through the meta-object,
    // so renaming an entry also changes those strings.
    Q_ENUM(WrappingMode)
    enum BlendingMode : int
    {
        BlendingNormal = 0,
        BlendingMultiplied = 1,
        BlendingVesh = 2
    };
    Q_ENUM(BlendingMode)

    TextureSetup();
    // QObject can't be copied, so the compiler can't supply this constructor. A field added below
    // has to be copied here by hand, or the copy starts with the field's default.
    TextureSetup(const TextureSetup &other);
    ~TextureSetup() override;

    TextureSP texture() const;
    BlendingMode blendingMode() const;
    bool invert() const;
    bool unpremultiplied() const;
    float opacity() const;
    QColor tint() const;
    QColor veshColorBase() const;
    QVector2D scale() const;
    float rotation() const;
    QVector2D translation() const;
    WrappingMode wrappingModeS() const;
    WrappingMode wrappingModeT() const;
    bool animate() const;
    float framesPercent() const;
    int frameIdx() const;
    // There is no field behind this one: the answer has to be derived from other state, and its
    // signal must follow that state.
    bool isTextureAnimated() const;

    void setTexture(const TextureSP &texture);
    void setBlendingMode(BlendingMode mode);
    void setInvert(bool invert);
    void setUnpremultiplied(bool unpremultiplied);
    void setOpacity(float opacity);
    void setTint(const QColor &tint);
    void setVeshColorBase(const QColor &color);
    void setScale(const QVector2D &scale);
    void setRotation(float rotation);
    void setTranslation(const QVector2D &translation);
    void setWrappingModeS(WrappingMode mode);
    void setWrappingModeT(WrappingMode mode);
    void setAnimate(bool animate);
    void setFramesPercent(float percent);

    // The inverse of the placement transform: maps surface (u, v) to texture
    // coordinates.
    void fillMatrix(QMatrix4x4 &m) const;
    // The overloads with two matrices read m and hand a matrix back through out; those without
    // serve callers that need the frames alone.
    QList<TextureFrameSP> textureFrames(const QMatrix4x4 &m, QMatrix4x4 &out) const;
    QList<TextureFrameSP> textureFrames() const;
    TextureFrameSP currentTextureFrame(const QMatrix4x4 &m, QMatrix4x4 &out) const;
    TextureFrameSP currentTextureFrame() const;

    Oberline::Base::Hash hash() const override;

public slots:
    // Takes no arguments, so a signal such as QTimer::timeout can be connected to it directly.
    void nextTextureFrame();

signals:
    void textureChanged();
    void blendingModeChanged();
    void invertChanged();
    void unpremultipliedChanged();
    void opacityChanged();
    void tintChanged();
    void veshColorBaseChanged();
    void scaleChanged();
    void rotationChanged();
    void translationChanged();
    void wrappingSChanged();
    void wrappingTChanged();
    void animateChanged();
    void framesPercentChanged();
    void frameIdxChanged();
    void isTextureAnimatedChanged();
    // Belongs to no property. A listener that just repaints can connect here instead of to each
    // change signal.
    void needsRedraw();

private:
    void connectSelf();
    void updateAnimation();
    // Member and Value are deduced separately, so the argument's type need not equal the field's.
    // Passing the signal as a member pointer lets one body serve several setters.
    template <typename Member, typename Value>
    void setAnimationInput(Member &member, const Value &value, void (TextureSetup::*changed)(), const QString &name);

    TextureSP m_texture;
    // A new layer multiplies; the default is not the enum's zero value.
    BlendingMode m_blendingMode = BlendingMultiplied;
    bool m_invert = false;
    bool m_unpremultiplied = true;
    float m_opacity = 1.0f;
    QColor m_tint = Qt::white;
    QColor m_veshColorBase = Qt::white;
    // Scale 1 with rotation and translation 0 is the neutral placement. A scale component of 0
    // flattens the image, and such a placement has no inverse for fillMatrix() to give.
    QVector2D m_scale{1.0f, 1.0f};
    float m_rotation = 0.0f;
    QVector2D m_translation{0.0f, 0.0f};
    WrappingMode m_wrappingS = WrappingRepeat;
    WrappingMode m_wrappingT = WrappingRepeat;
    bool m_animate = true;
    float m_framesPercent = 0.0f;
    int m_frameIdx = 0;
    // Null until a timer is assigned, so it needs a check wherever that may not have happened.
    QTimer *m_timer = nullptr;
};

using TextureSetupSP = ObjectPointer<TextureSetup>;

} // namespace Solum
} // namespace Hueloom

// Must stand outside the namespaces and spell the full name; it lets the pointer type travel in a
// QVariant.
Q_DECLARE_METATYPE(Hueloom::Solum::TextureSetupSP)
