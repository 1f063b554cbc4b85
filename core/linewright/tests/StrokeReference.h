#pragma once

// The exact round stroke of a curve, for measuring a stroker against it: a
// disc at each of dense samples along the curve and the quad between each
// two, painted one by one, so that their union is drawn whatever their
// orientations. Shared by the stroker's tests and its coverage benchmark.

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QVector>

#include <cmath>
#include <functional>

namespace StrokeReference {

inline QVector<QPainterPath> roundPieces(const QVector<QPointF> &samples, double radius)
{
    QVector<QPainterPath> pieces;
    for (int k = 0; k < samples.size(); ++k) {
        QPainterPath disc;
        disc.addEllipse(samples[k], radius, radius);
        pieces.append(disc);
        if (k + 1 == samples.size() || samples[k] == samples[k + 1])
            continue;
        const QPointF a = samples[k], b = samples[k + 1];
        const QPointF d = b - a;
        const QPointF n = QPointF(-d.y(), d.x()) * (radius / std::hypot(d.x(), d.y()));
        QPainterPath quad;
        quad.addPolygon(QPolygonF({a + n, b + n, b - n, a - n}));
        pieces.append(quad);
    }
    return pieces;
}

// The pieces' bounds with a unit of margin.
inline QRectF boxOf(const QVector<QPainterPath> &pieces)
{
    QRectF bounds;
    for (const QPainterPath &piece : pieces)
        bounds |= piece.boundingRect();
    return bounds.adjusted(-1, -1, 1, 1);
}

// Pixels of the region painted by fill at the given scale, as a mask.
inline QImage mask(const QRectF &box, double scale, const std::function<void(QPainter &)> &fill)
{
    QImage image(int(std::ceil(box.width() * scale)) + 4, int(std::ceil(box.height() * scale)) + 4,
                 QImage::Format_Grayscale8);
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.translate(2, 2);
    painter.scale(scale, scale);
    painter.translate(-box.left(), -box.top());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    fill(painter);
    painter.end();
    return image;
}

inline QImage maskOf(const QRectF &box, double scale, const QVector<QPainterPath> &pieces)
{
    return mask(box, scale, [&](QPainter &p) {
        for (const QPainterPath &piece : pieces)
            p.drawPath(piece);
    });
}

// Differing pixels as a share of the exact region's pixels.
inline double wrongShare(const QImage &got, const QImage &exact)
{
    qint64 differ = 0, inside = 0;
    for (int y = 0; y < exact.height(); ++y) {
        const uchar *g = got.constScanLine(y);
        const uchar *e = exact.constScanLine(y);
        for (int x = 0; x < exact.width(); ++x) {
            differ += (g[x] != 0) != (e[x] != 0);
            inside += e[x] != 0;
        }
    }
    return inside ? double(differ) / double(inside) : 0.0;
}

} // namespace StrokeReference
