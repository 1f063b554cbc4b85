/*
 * Draws a sheet's outline as a picture and hands the scene graph only the parts of it that hold
 * paint. Setters, size changes and pixel ratio changes all go through changed(), which raises a
 * dirty flag and asks for an update. At the next sync updatePaintNode() repaints the picture
 * through paint(), has drawnTiles() pick the tiles near any paint, and gives both to a BorderNode
 * as one textured triangle mesh. While nothing has changed, the existing node is returned as it
 * is, so a frame costs no painting.
 */
#include "ui/canvas/CanvasBorder.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGTexture>
#include <QSGTextureMaterial>
#include <QVector4D>

#include <algorithm>
#include <cmath>

namespace Hueloom {
namespace Canvas {
namespace UI {

namespace {

// Small enough that a thin line's tiles cover little more than the line,
// large enough to keep the geometry short.
const int kTileSize = 32;
// How far smooth sampling of a picture placed between pixels reaches.
const int kSampleReach = 2;

// The picture's drawn tiles as one geometry node; it owns the picture.
class BorderNode : public QSGGeometryNode
{
public:
    BorderNode()
    {
        // With these flags the node frees its geometry and material itself, both when it is
        // destroyed and when setGeometry() replaces one.
        setFlags(OwnsGeometry | OwnsMaterial);
        auto *material = new QSGTextureMaterial;
        material->setFlag(QSGMaterial::Blending, true);
        setMaterial(material);
    }
    // The ownership flags do not cover the texture, so it is freed by hand.
    ~BorderNode() override { delete m_texture; }

    // Tiles in texels; the picture's texels per item unit along each axis.
    void setPicture(QSGTexture *texture, const QVector<QRect> &tiles, const QSizeF &scale, bool smooth)
    {
        auto *material = static_cast<QSGTextureMaterial *>(this->material());
        material->setTexture(texture);
        material->setFiltering(smooth ? QSGTexture::Linear : QSGTexture::Nearest);
        // The material already points at the new texture here, so it is not left holding a deleted
        // one.
        delete m_texture;
        m_texture = texture;

        // Four vertices and six indices for each tile. The index type must stay 32 bits wide, as
        // the indices are written through a quint32 pointer below; 16 bits would also run out
        // after 16384 tiles.
        auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), tiles.size() * 4,
                                         tiles.size() * 6, QSGGeometry::UnsignedIntType);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        QSGGeometry::TexturedPoint2D *vertices = geometry->vertexDataAsTexturedPoint2D();
        quint32 *indices = geometry->indexDataAsUInt();
        const QSize picture = texture->textureSize();
        for (int i = 0; i < tiles.size(); ++i) {
            const QRect &tile = tiles.at(i);
            const float left = float(tile.x());
            const float top = float(tile.y());
            // Adds the width instead of calling QRect::right(), which is one less: a tile at 32
            // that is 32 wide must end at 64 to meet its neighbour without a gap.
            const float right = float(tile.x() + tile.width());
            const float bottom = float(tile.y() + tile.height());
            // One corner in texels becomes a position in item units and a texture coordinate from
            // 0 to 1. With a scale of 2 and a picture 200 texels wide, texel 64 lands at x 32 and
            // samples at 0.32.
            auto put = [&](int corner, float x, float y) {
                vertices[i * 4 + corner].set(float(x / scale.width()), float(y / scale.height()),
                                             x / float(picture.width()), y / float(picture.height()));
            };
            put(0, left, top);
            put(1, right, top);
            put(2, left, bottom);
            put(3, right, bottom);
            const quint32 first = quint32(i * 4);
            // Two triangles that share the diagonal between corners 1 and 2. Tile 1 gets the
            // indices 4, 5, 6 and 6, 5, 7.
            const quint32 corners[6] = {first, first + 1, first + 2, first + 2, first + 1, first + 3};
            std::copy(corners, corners + 6, indices + i * 6);
        }
        setGeometry(geometry);
        markDirty(DirtyGeometry | DirtyMaterial);
    }

private:
    QSGTexture *m_texture = nullptr;
};

} // namespace

CanvasBorder::CanvasBorder(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Without this flag the scene graph does not call updatePaintNode().
    setFlag(ItemHasContents, true);
}

void CanvasBorder::paint(QPainter *painter)
{
    const int w = m_borderSize.width();
    const int h = m_borderSize.height();
    // An empty sheet leaves the picture clear, so updatePaintNode() finds no tiles and drops the
    // node.
    if (w < 1 || h < 1)
        return;
    auto corner = [this](float x, float y) {
        // Takes x and y as they come, without dividing by w, so it relies on a transform that
        // leaves w at 1.
        const QVector4D mapped = m_transform * QVector4D(x, y, 0, 1);
        return QPointF(mapped.x(), mapped.y());
    };
    const QPointF c0 = corner(0, 0);
    const QPointF c1 = corner(float(w), 0);
    const QPointF c2 = corner(float(w), float(h));
    const QPointF c3 = corner(0, float(h));
    QPen pen = painter->pen();
    pen.setColor(m_borderColor);
    // The fraction is cut off, so 1.9 draws as 1. A result of 0 is Qt's cosmetic pen, which is one
    // pixel wide whatever the painter's scale.
    pen.setWidth(int(m_borderWidth));
    painter->setPen(pen);
    painter->drawLine(c0, c1);
    painter->drawLine(c1, c2);
    painter->drawLine(c2, c3);
    painter->drawLine(c3, c0);
}

// Marks tiles in a grid first and lists them afterwards, so a tile touched by many texels appears
// once. The result runs row by row, and is empty for a null picture, a size below 1 or a fully
// clear picture.
QVector<QRect> CanvasBorder::drawnTiles(const QImage &picture, int size)
{
    QVector<QRect> tiles;
    if (picture.isNull() || size < 1)
        return tiles;
    // In this format a fully transparent texel is zero in all four channels, so one comparison
    // with 0 tells whether it is clear.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Rounds up so that a partial tile at the edge counts: 100 texels in tiles of 32 give (100 +
    // 31) / 32 = 4 columns.
    const int columns = (image.width() + size - 1) / size;
    const int rows = (image.height() + size - 1) / size;
    std::vector<char> drawn(size_t(columns) * size_t(rows), 0);
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        // A texel also marks the tiles within its sampling reach. At y 33 the reach spans 31 to
        // 35, so rows 0 and 1 are both marked. Clamping to the image keeps the indices inside the
        // grid.
        const int firstRow = std::max(0, y - kSampleReach) / size;
        const int lastRow = std::min(image.height() - 1, y + kSampleReach) / size;
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == 0)
                continue;
            const int firstColumn = std::max(0, x - kSampleReach) / size;
            const int lastColumn = std::min(image.width() - 1, x + kSampleReach) / size;
            for (int row = firstRow; row <= lastRow; ++row)
                for (int column = firstColumn; column <= lastColumn; ++column)
                    drawn[size_t(row) * size_t(columns) + size_t(column)] = 1;
        }
    }
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Edge tiles are cut to the image: in a width of 100 the last one starts at 96 and is
            // 4 wide.
            if (drawn[size_t(row) * size_t(columns) + size_t(column)])
                tiles.append(QRect(column * size, row * size, size, size).intersected(image.rect()));
        }
    }
    return tiles;
}

QSGNode *CanvasBorder::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    // Sized and painted as a painted item of this size would be.
    const QSize itemSize(qRound(width()), qRound(height()));
    QQuickWindow *window = this->window();
    if (itemSize.isEmpty() || !window) {
        delete oldNode;
        return nullptr;
    }
    // The dirty flag counts only while a node exists; without one the picture is painted anew.
    if (oldNode && !m_dirty)
        return oldNode;
    // Cleared after the early returns above, so a change made while the item has no size or window
    // stays pending.
    m_dirty = false;
    const QSize textureSize = itemSize * window->effectiveDevicePixelRatio();
    if (textureSize.isEmpty()) {
        delete oldNode;
        return nullptr;
    }
    QImage picture(textureSize, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    // Taken from the rounded sizes, not from the pixel ratio, so the painting fills the picture
    // exactly. A width of 101 at ratio 1.5 becomes 152 texels, a scale of about 1.505.
    const QSizeF scale(textureSize.width() / qreal(itemSize.width()), textureSize.height() / qreal(itemSize.height()));
    {
        // The inner scope ends the painter before the picture is read for its tiles and texture.
        QPainter painter(&picture);
        if (antialiasing())
            painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                                   | QPainter::SmoothPixmapTransform);
        painter.scale(scale.width(), scale.height());
        paint(&painter);
    }
    const QVector<QRect> tiles = drawnTiles(picture, kTileSize);
    if (tiles.isEmpty()) {
        delete oldNode;
        return nullptr;
    }
    // The cast holds because this method returns no other type of node.
    auto *node = static_cast<BorderNode *>(oldNode);
    if (!node)
        node = new BorderNode;
    // The node takes over the new texture and frees the one before it.
    node->setPicture(window->createTextureFromImage(picture, QQuickWindow::CreateTextureOptions()), tiles, scale,
                     smooth());
    return node;
}

void CanvasBorder::changed()
{
    m_dirty = true;
    update();
}

void CanvasBorder::geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChanged(newGeometry, oldGeometry);
    // The picture is painted in the item's own coordinates, so a plain move needs no repaint.
    if (newGeometry.size() != oldGeometry.size())
        changed();
}

void CanvasBorder::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemDevicePixelRatioHasChanged)
        changed();
    QQuickItem::itemChange(change, value);
}

void CanvasBorder::setBorderSize(const QSize &size)
{
    m_borderSize = size;
    emit borderSizeChanged();
    changed();
}

void CanvasBorder::setBorderWidth(double width)
{
    m_borderWidth = width;
    emit borderWidthChanged();
    changed();
}

void CanvasBorder::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    emit borderColorChanged();
    changed();
}

void CanvasBorder::setTransform(const QMatrix4x4 &transform)
{
    m_transform = transform;
    emit transformChanged();
    changed();
}

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
