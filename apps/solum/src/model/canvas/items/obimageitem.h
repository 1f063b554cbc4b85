/*
 * Declares an image item and its state for one variation. The item holds what its variations
 * share: whether animation may run and where in the frame sequence it starts. The state holds the
 * current frame index, the running timer and a colour cache for vector artwork, and overrides the
 * hooks of MultiPartItemState to refresh them when the asset, the item or a material changes.
 */
#pragma once

#include "model/base/TextureFrame.h"
#include "model/canvas/items/obmultipartitem.h"

#include <QTimer>

#include <cstdint>

namespace Hueloom {
namespace Canvas {

// An item that shows an image resource: a still or an animated raster image.
class ImageItem : public MultiPartItem
{
    Q_OBJECT
    Q_PROPERTY(bool allowAnimation READ allowAnimation WRITE setAllowAnimation NOTIFY allowAnimationChanged)
    Q_PROPERTY(float framesPercent READ framesPercent WRITE setFramesPercent NOTIFY framesPercentChanged)

public:
    explicit ImageItem(Document *document);
    ~ImageItem() override;

    ObjectState *createState(Variation *owningVariation) override;
    ImageItem *clone(Document *owningDocument, SheetItem *targetSheet) const override;

    bool allowAnimation() const;
    void setAllowAnimation(bool allow);
    float framesPercent() const;
    void setFramesPercent(float percent);

signals:
    void allowAnimationChanged();
    void framesPercentChanged();

protected:
    ImageItem(const ImageItem &other, Document *document);

private:
    bool m_allowAnimation = true;
    // A fraction and not a number up to 100: 0.25 of 8 frames starts at index 2.
    float m_framesPercent = 0.0f;
};

class ImageItemState : public MultiPartItemState
{
    Q_OBJECT
    Q_PROPERTY(bool isAnimated READ isAnimated NOTIFY isAnimatedChanged)
    Q_PROPERTY(int currentFrameIdx READ currentFrameIdx NOTIFY currentFrameIdxChanged)
    Q_PROPERTY(bool isMultipart READ isMultipart NOTIFY isMultipartChanged)

public:
    ImageItemState(ImageItem *item, Variation *variation);
    ImageItemState(const ImageItemState &other, ImageItem *item, Variation *variation);
    ~ImageItemState() override;

    ObjectState *clone(ObjectWithState *owningObject, Variation *owningVariation) const override;
    ImageItem *owningItem() const override;
    OpenGL::Texture texture(const QMatrix4x4 &matrix, QMatrix4x4 &textureMatrix, OutputQuality quality) override;
    QSize optimalSize() const override;
    bool isSRGB() const override;
    bool isPremultipliedByAlpha() const override;
    QString partIdAtPoint(const QVector2D &itemPos) override;
    bool hasPartId(const QString &partId) const override;

    QList<TextureFrameSP> frames(const QMatrix4x4 &matrix, QMatrix4x4 &textureMatrix) const;
    // Asks for the frames with an identity matrix and drops the resulting texture matrix.
    QList<TextureFrameSP> frames() const;
    TextureFrameSP currentFrame(const QMatrix4x4 &matrix, QMatrix4x4 &textureMatrix) const;
    TextureFrameSP currentFrame() const;
    int currentFrameIdx() const;
    bool isAnimated() const;
    bool isMultipart() const;
    QMap<QString, QColor> colorOverrides();
    std::uint64_t colorOverridesHash() const;

signals:
    void isAnimatedChanged();
    void currentFrameIdxChanged();
    void isMultipartChanged();

protected:
    void onAssetChanged() override;
    void onItemNotice(int notice, Hueloom::Canvas::BaseItem *parent) override;
    void announceAssetDependents() override;
    void redrawForMaterials() override;
    // Returns the member itself, so the caller has to hold the object mutex for as long as it uses
    // the reference.
    QMap<QString, QColor> &updateColorOverrides();

private slots:
    void nextFrame();
    void onAllowAnimationChanged();
    void onMaterialsChanged();

private:
    // Takes the asset as an argument so that onAssetChanged() can look it up once and test its
    // kind before any frame is fetched.
    QList<TextureFrameSP> framesOf(const AssetSP &current, const QMatrix4x4 &matrix, QMatrix4x4 &textureMatrix) const;

    int m_currentFrameIdx = 0;
    // Owned by this state; null unless an animated image is playing in the working variation.
    QTimer *m_animationTimer = nullptr;
    bool m_isMultipart = false;
    // Part id to swatch colour; empty means it has to be built.
    QMap<QString, QColor> m_colorOverrides;
    // Describes m_colorOverrides; the two are set and cleared together.
    std::uint64_t m_colorOverridesHash = 0;
};

using ImageItemSP = ObjectPointer<ImageItem>;
using ImageItemStateSP = ObjectPointer<ImageItemState>;

} // namespace Canvas
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Canvas::ImageItemSP)
