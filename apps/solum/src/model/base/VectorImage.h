#pragma once

#include "Hash.h"
#include "model/base/Texture.h"
#include "model/base/TextureFrame.h"
#include "renderer/opengl/Texture.h"

#include "geometry/IntrusivePointer.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QMatrix4x4>
#include <QPair>
#include <QSize>
#include <QStringList>
#include <list>

class QPainter;

namespace Oberline {
namespace Linewright {
class Scene;
class Shape;
class Style;
} // namespace Linewright
} // namespace Oberline

namespace Hueloom {

// An image asset whose content is SVG artwork, rendered into textures at the
// resolution the canvas needs and recoloured per part.
class VectorImage : public Texture
{
    Q_OBJECT

public:
    struct CachedImage
    {
        Oberline::Base::Hash hash;
        QMatrix4x4 matrix;
        QImage image;
        OpenGL::Texture texture;
    };

    static constexpr int kMaxCachedImages = 10;
    static constexpr int kMaxRenderSide = 8192;

    explicit VectorImage(Brookhold::Resource *owningResource = nullptr);
    VectorImage(const VectorImage &other, Brookhold::Resource *owningResource = nullptr);
    ~VectorImage() override;

    VectorImage *clone(Brookhold::Resource *owningResource) const override;

    void setSvg(const QByteArray &svg);
    QByteArray svg() const;
    QByteArray serializeToSvg() const;
    void applyColorOverrides(const QMap<QString, QColor> &overrides);

    int width() const override;
    int height() const override;
    // The size of the natural-size render, known without drawing it: the
    // declared size, its longer side at most kMaxRenderSide. Matrices given
    // to frames() map from a box of this size.
    QSize naturalRenderSize() const;

    QList<TextureFrameSP> frames(const QMatrix4x4 &matrix, QMatrix4x4 &textureMatrix) const override;
    virtual QList<TextureFrameSP> frames(const QMatrix4x4 &matrix, QMatrix4x4 &textureMatrix,
                                         const Oberline::Base::Hash &hash,
                                         const QMap<QString, QColor> &overrides) const;
    virtual QString partIdAtPoint(int x, int y) const;

    static void calculateRenderMatrix(const QSize &size, const QMatrix4x4 &matrix, QMatrix4x4 &renderMatrix,
                                      QSize &renderSize, QMatrix4x4 &textureMatrix);

    Oberline::Linewright::IntrusivePointer<Oberline::Linewright::Shape> findShapeById(const QString &id) const;
    QString persistentShapeId(const Oberline::Linewright::IntrusivePointer<Oberline::Linewright::Shape> &shape) const;
    int partIdToIndex(QString id) const;
    // The ids of the artwork's parts in the order they are drawn:
    // the id at position i has part index i. What a script colours by id.
    Q_INVOKABLE QStringList partIds() const;
    QImage partIndexImage(int width, int height) const;
    // The artwork as it is drawn, fitted into a box of that size; a null
    // image for artwork without a size.
    QImage picture(const QSize &box) const;

    int cachedImageCount() const;

signals:
    void sceneChanged();

private:
    // The overridden parts' styles swapped for recoloured copies while it
    // lives.
    class RecolouredStyles
    {
    public:
        RecolouredStyles(const VectorImage &image, const QMap<QString, QColor> *overrides);
        ~RecolouredStyles();
        RecolouredStyles(const RecolouredStyles &) = delete;
        RecolouredStyles &operator=(const RecolouredStyles &) = delete;

    private:
        QList<QPair<Oberline::Linewright::IntrusivePointer<Oberline::Linewright::Shape>,
                    Oberline::Linewright::IntrusivePointer<Oberline::Linewright::Style>>>
            m_saved;
    };

    CachedImage &getCachedImage(const QMatrix4x4 &matrix, const Oberline::Base::Hash &hash) const;
    QImage drawPartIndexImage(int width, int height) const;
    void updatePartIndexMap() const;
    void paintShapeIndex(QPainter &painter,
                         Oberline::Linewright::IntrusivePointer<Oberline::Linewright::Shape> shape) const;
    QList<TextureFrameSP> render(const QMatrix4x4 &matrix, QMatrix4x4 &textureMatrix, const Oberline::Base::Hash &hash,
                                 const QMap<QString, QColor> *overrides) const;
    void clearRenders();

    QByteArray m_svg;
    Oberline::Linewright::IntrusivePointer<Oberline::Linewright::Scene> m_scene;
    mutable std::list<CachedImage> m_cache;
    mutable CachedImage m_identity;
    mutable QImage m_partIndexImage;
    mutable QList<Oberline::Linewright::IntrusivePointer<Oberline::Linewright::Shape>> m_parts;
};

using VectorImageSP = ObjectPointer<VectorImage>;

} // namespace Hueloom
