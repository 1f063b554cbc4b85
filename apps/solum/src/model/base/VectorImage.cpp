/*
 * Turns SVG text into a scene of shapes and draws it into GL textures, kept per render matrix and
 * colour hash. setSvg() fills the scene; both frames() overloads go through render(), which gets
 * its matrix from calculateRenderMatrix() and an entry from getCachedImage(), and paints only when
 * that entry has no valid texture. Part lookup works beside this, on an image where a part's flat
 * colour encodes its place in m_parts. render() and the part lookups hold the object's mutex while
 * calling methods that take it again, so it must allow nested locking by one thread.
 */
#include "model/base/VectorImage.h"

#include "base/Colors.h"
#include "base/Logging.h"
#include "model/base/ObjectMutex.h"
#include "renderer/opengl/ScopedGLContext.h"

#include "shapes/CompoundShape.h"
#include "shapes/Scene.h"
#include "shapes/Shape.h"
#include "shapes/Style.h"
#include "svg/SVGReader.h"
#include "svg/SVGWriter.h"

#include <QBuffer>
#include <QPainter>
#include <QVector4D>
#include <log4cplus/loggingmacros.h>

#include <cmath>
#include <functional>
#include <limits>

namespace Hueloom {

using Oberline::Linewright::IntrusivePointer;
using Oberline::Linewright::Scene;
using Oberline::Linewright::Shape;
using Oberline::Linewright::Style;

namespace {

log4cplus::Logger &logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("Model.VectorImage"));
    return instance;
}

// Depth-first pre-order with the scene as 0; stops when visit answers true.
bool walkNumbered(const IntrusivePointer<Shape> &root,
                  const std::function<bool(const IntrusivePointer<Shape> &, int)> &visit)
{
    // One counter serves the whole recursion, so numbers run on across groups: a scene holding a
    // group of A and B, then C, gives group 1, A 2, B 3, C 4. Hidden shapes are numbered too.
    int counter = 0;
    std::function<bool(const IntrusivePointer<Shape> &, int)> walk
        = [&](const IntrusivePointer<Shape> &shape, int number) {
              if (visit(shape, number))
                  return true;
              for (const IntrusivePointer<Shape> &member : shape->shapes()) {
                  if (walk(member, ++counter))
                      return true;
              }
              return false;
          };
    return walk(root, 0);
}

// A declared side as an int; a file may declare more than an int holds.
int toSide(double value)
{
    // The fraction is dropped (100.9 gives 100); zero, negative and NaN give 0. The limit is
    // applied while still a double, because converting an out-of-range double to int is undefined.
    return value > 0.0 ? int(std::min(value, double(std::numeric_limits<int>::max()))) : 0;
}

// Width, dashes and the other pen settings are kept; a pen that draws no stroke comes back
// unchanged.
QPen recoloured(const QPen &pen, const QColor &color)
{
    QPen result = pen;
    if (result.style() != Qt::NoPen)
        result.setColor(color);
    return result;
}

} // namespace

VectorImage::VectorImage(Brookhold::Resource *owningResource)
    : Texture(owningResource)
{
}

// Only the text and a clone of the scene are taken over. Renders and the part list start empty and
// are built on demand. The source is read without locking here, so clone() holds its mutex around
// this call.
VectorImage::VectorImage(const VectorImage &other, Brookhold::Resource *owningResource)
    : Texture(other, owningResource)
    , m_svg(other.m_svg)
{
    if (other.m_scene)
        m_scene = IntrusivePointer<Scene>(other.m_scene->clone());
}

VectorImage::~VectorImage()
{
    // The textures are released in the body because the members are destroyed after this scope,
    // and with it the GL context, has ended.
    OpenGL::ScopedGLContext scope;
    clearRenders();
}

// The caller must have a GL context open, since textures are dropped here. The part index image is
// not touched; setSvg() resets that itself.
void VectorImage::clearRenders()
{
    m_cache.clear();
    // The hash and matrix of the entry stay; it is the missing texture that makes render() draw it
    // again.
    m_identity.texture = OpenGL::Texture();
    m_identity.image = QImage();
}

VectorImage *VectorImage::clone(Brookhold::Resource *owningResource) const
{
    ObjectMutexLocker locker(mutex());
    return new VectorImage(*this, owningResource);
}

void VectorImage::setSvg(const QByteArray &svg)
{
    {
        ObjectMutexLocker locker(mutex());
        OpenGL::ScopedGLContext scope;
        // Everything derived from the old scene goes before the new one is read: renders, index
        // image and part list would otherwise still answer for the old artwork.
        clearRenders();
        m_partIndexImage = QImage();
        m_parts.clear();
        m_scene = IntrusivePointer<Scene>();
        m_svg = svg;
        QBuffer buffer;
        buffer.setData(svg);
        buffer.open(QIODevice::ReadOnly);
        Oberline::Linewright::SVGReader reader;
        reader.setDevice(&buffer);
        m_scene = IntrusivePointer<Scene>(reader.readScene(false));
    }
    // Emitted after this method has released its lock, so a directly connected slot can call back
    // without this method still holding it.
    emit sceneChanged();
}

QByteArray VectorImage::svg() const
{
    return lockedProperty(m_svg);
}

// Writes the scene as it is now, including colours set by applyColorOverrides(), whereas svg()
// returns the text last given to setSvg(). Without a scene the result is empty.
QByteArray VectorImage::serializeToSvg() const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (m_scene) {
        Oberline::Linewright::SVGWriter writer(Oberline::Linewright::SVGWriter::Flags(
            Oberline::Linewright::SVGWriter::WriteExtensions | Oberline::Linewright::SVGWriter::WriteGeneratedShapes));
        writer.setDevice(&buffer);
        writer.writeScene(m_scene);
    }
    return buffer.data();
}

void VectorImage::applyColorOverrides(const QMap<QString, QColor> &overrides)
{
    {
        ObjectMutexLocker locker(mutex());
        for (auto it = overrides.constBegin(); it != overrides.constEnd(); ++it) {
            // The key may be a shape's name or its number in the walk; one that matches nothing is
            // skipped.
            const IntrusivePointer<Shape> shape = findShapeById(it.key());
            if (!shape)
                continue;
            // Overrides arrive as linear colours, while pens and brushes take sRGB.
            const QColor color = Colors::linearColorToSRgb(it.value());
            // Cloned scenes share their shapes' styles with the original:
            // recolour a style of this shape's own.
            shape->setStyle(IntrusivePointer<Style>(shape->style()->clone()));
            if (shape->pen().style() != Qt::NoPen)
                shape->setPen(recoloured(shape->pen(), color));
            if (shape->brush().style() != Qt::NoBrush)
                shape->setBrush(QBrush(color));
        }
    }
    emit sceneChanged();
}

int VectorImage::width() const
{
    ObjectMutexLocker locker(mutex());
    return m_scene ? toSide(m_scene->bounds().width()) : 0;
}

int VectorImage::height() const
{
    ObjectMutexLocker locker(mutex());
    return m_scene ? toSide(m_scene->bounds().height()) : 0;
}

// Runs the same calculation as render(), with an identity matrix: artwork declared 16384 x 4096
// gives 8192 x 2048. Artwork without a positive width and height gives an invalid size.
QSize VectorImage::naturalRenderSize() const
{
    const QSize declared(width(), height());
    if (declared.width() <= 0 || declared.height() <= 0)
        return QSize();
    QMatrix4x4 renderMatrix;
    QMatrix4x4 textureMatrix;
    QSize size;
    calculateRenderMatrix(declared, QMatrix4x4(), renderMatrix, size, textureMatrix);
    return size;
}

void VectorImage::calculateRenderMatrix(const QSize &size, const QMatrix4x4 &matrix, QMatrix4x4 &renderMatrix,
                                        QSize &renderSize, QMatrix4x4 &textureMatrix)
{
    renderMatrix = matrix;
    const float w = renderMatrix(3, 3);
    // The translation is dropped so that the result depends on scale and rotation only; render()
    // uses it as the cache key, and merely moving the image then finds the same entry.
    renderMatrix.setColumn(3, QVector4D(0, 0, 0, w));
    const QRectF natural(0, 0, size.width(), size.height());
    QRectF bounds = renderMatrix.mapRect(natural);
    if (bounds.width() > kMaxRenderSide || bounds.height() > kMaxRenderSide) {
        const int longer = int(bounds.width() >= bounds.height() ? bounds.width() : bounds.height());
        // One factor for both axes keeps the proportions: 16384 x 4096 gets 8192 / 16384 = 0.5.
        // The bounds are mapped again because the size and offset below are taken from them.
        const float factor = float(kMaxRenderSide) / float(longer);
        QMatrix4x4 scale;
        scale.scale(factor, factor);
        renderMatrix = scale * renderMatrix;
        bounds = renderMatrix.mapRect(natural);
    }
    const float ww = renderMatrix(3, 3);
    // Moves the top left corner of the mapped box to 0,0, as a rotation can push it to negative
    // coordinates. The offset is multiplied by ww because mapping divides by it again.
    renderMatrix.setColumn(3, QVector4D(float(-ww * bounds.x()), float(-ww * bounds.y()), 0, ww));
    renderSize = QSize(int(std::ceil(bounds.width())), int(std::ceil(bounds.height())));
    // These calls multiply onto what the caller passed in, which is not reset here. The last ones
    // act on a point first: a unit-square point is flipped and scaled to the image size, mapped by
    // renderMatrix, then brought back to 0..1 and flipped again. With an identity matrix and
    // height 100, v = 0.25 becomes y = 75 and then 1 - 0.75 = 0.25.
    textureMatrix.translate(0, 1, 0);
    textureMatrix.scale(1.0f / float(renderSize.width()), -1.0f / float(renderSize.height()), 1);
    textureMatrix = textureMatrix * renderMatrix;
    textureMatrix.scale(float(size.width()), float(-size.height()), 1);
    textureMatrix.translate(0, -1, 0);
}

// The caller must hold the mutex for as long as it uses the returned reference, since a later call
// may evict or reset that entry. A new entry has no texture yet; render() fills it in.
VectorImage::CachedImage &VectorImage::getCachedImage(const QMatrix4x4 &matrix, const Oberline::Base::Hash &hash) const
{
    // The unscaled render is kept apart, but still per hash: recoloured parts
    // must not show the picture of other colours.
    if (matrix.isIdentity()) {
        if (!(m_identity.hash == hash)) {
            m_identity = CachedImage();
            m_identity.hash = hash;
            m_identity.matrix = matrix;
        }
        return m_identity;
    }
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
        if (it->hash == hash && qFuzzyCompare(it->matrix, matrix)) {
            // A hit moves to the back, so the front is the entry unused for longest and is the one
            // dropped when an eleventh is needed.
            m_cache.splice(m_cache.end(), m_cache, it);
            return m_cache.back();
        }
    }
    if (int(m_cache.size()) >= kMaxCachedImages)
        m_cache.pop_front();
    CachedImage entry;
    entry.hash = hash;
    entry.matrix = matrix;
    m_cache.push_back(entry);
    return m_cache.back();
}

int VectorImage::cachedImageCount() const
{
    ObjectMutexLocker locker(mutex());
    return int(m_cache.size());
}

QList<TextureFrameSP> VectorImage::frames(const QMatrix4x4 &matrix, QMatrix4x4 &textureMatrix) const
{
    return render(matrix, textureMatrix, Oberline::Base::Hash(), nullptr);
}

// Entries are matched by hash and matrix alone, never by the overrides themselves, so the hash
// must change whenever the overrides do. A default hash would share entries with the plain
// overload.
QList<TextureFrameSP> VectorImage::frames(const QMatrix4x4 &matrix, QMatrix4x4 &textureMatrix,
                                          const Oberline::Base::Hash &hash,
                                          const QMap<QString, QColor> &overrides) const
{
    return render(matrix, textureMatrix, hash, &overrides);
}

// Painted directly on the CPU, with no GL context and no caching.
QImage VectorImage::picture(const QSize &box) const
{
    ObjectMutexLocker locker(mutex());
    if (!m_scene || box.isEmpty())
        return QImage();
    const QRectF bounds = m_scene->bounds();
    if (bounds.width() <= 0 || bounds.height() <= 0)
        return QImage();
    // Artwork of 200 x 100 in a 50 x 50 box gives 50 x 25. For 1000 x 1 in 100 x 100 the height
    // rounds to 0, so each side is raised to at least one pixel.
    const QSize size = bounds.size().scaled(QSizeF(box), Qt::KeepAspectRatio).toSize().expandedTo(QSize(1, 1));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(size.width() / bounds.width(), size.height() / bounds.height());
    painter.translate(-bounds.topLeft());
    m_scene->paint(painter);
    painter.end();
    return image;
}

QList<TextureFrameSP> VectorImage::render(const QMatrix4x4 &matrix, QMatrix4x4 &textureMatrix,
                                          const Oberline::Base::Hash &hash,
                                          const QMap<QString, QColor> *overrides) const
{
    // Held to the end because entry refers into the cache and the recolouring temporarily alters
    // the shared scene.
    ObjectMutexLocker locker(mutex());
    QMatrix4x4 renderMatrix;
    QSize renderSize;
    // The box the caller's matrix maps from is the natural render's: with the
    // declared size instead, artwork declared larger than the limit would be
    // drawn at the limit however small it is shown.
    calculateRenderMatrix(naturalRenderSize(), matrix, renderMatrix, renderSize, textureMatrix);
    CachedImage &entry = getCachedImage(renderMatrix, hash);
    const bool reuse = entry.texture.isValid();
    if (!reuse) {
        entry.image = QImage(renderSize, QImage::Format_ARGB32_Premultiplied);
        OpenGL::ScopedGLContext scope;
        if (entry.image.isNull() || !m_scene) {
            entry.texture = OpenGL::Texture();
        } else {
            entry.image.fill(Qt::transparent);
            QPainter painter(&entry.image);
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setTransform(renderMatrix.toTransform());
            // The view box need not start at 0,0: its corner is the render's.
            painter.translate(-m_scene->bounds().topLeft());
            if (overrides) {
                // The scene's content paints itself, so every group paints
                // its members once, in its own manner (opacity, clips,
                // generated shapes); recoloured parts wear their colour only
                // for this paint.
                const RecolouredStyles recoloured(*this, overrides);
                m_scene->CompoundShape::paint(painter);
            } else {
                m_scene->paint(painter);
            }
            // Painting has to be finished before the texture is made from the image.
            painter.end();
            entry.texture = OpenGL::Texture(QStringLiteral("VectorImage"), entry.image, true);
            // The texture is the counted copy (the memory manager pages it);
            // a second one here would be outside every budget.
            entry.image = QImage();
        }
    }
    if (logger().isEnabledFor(log4cplus::TRACE_LOG_LEVEL)) {
        LOG4CPLUS_TRACE(logger(), "Hueloom::VectorImage::frames"
                                      << (reuse ? "() reuse:  " : "() redraw: ") << name().toLocal8Bit().constData()
                                      << " scale ( " << renderMatrix.column(0).length() << ", "
                                      << renderMatrix.column(1).length() << " ) cached items: " << m_cache.size());
    }
    return {TextureFrameSP(new TextureFrame(entry.texture, 0))};
}

// Changes the live scene, so the caller must hold the mutex for this object's whole lifetime. Null
// or empty overrides leave the scene alone. Only styles are put back afterwards; names given to
// unnamed parts remain.
VectorImage::RecolouredStyles::RecolouredStyles(const VectorImage &image, const QMap<QString, QColor> *overrides)
{
    if (!overrides || overrides->isEmpty() || !image.m_scene)
        return;
    walkNumbered(IntrusivePointer<Shape>(image.m_scene), [&](const IntrusivePointer<Shape> &shape, int number) {
        if (number == 0)
            return false;
        // As persistentShapeId: an unnamed part keeps its number as its name.
        if (shape->name().isEmpty())
            shape->setName(QString::number(number));
        const auto it = overrides->constFind(shape->name());
        if (it == overrides->constEnd())
            return false;
        const QColor color = Colors::linearColorToSRgb(it.value());
        // A clone is altered because the style may be shared with other shapes or scenes; the
        // original is saved before the swap for the destructor to restore.
        IntrusivePointer<Style> style(shape->style()->clone());
        style->setPen(recoloured(shape->pen(), color));
        if (shape->brush().style() != Qt::NoBrush)
            style->setBrush(QBrush(color));
        m_saved.append({shape, shape->style()});
        shape->setStyle(style);
        return false;
    });
}

VectorImage::RecolouredStyles::~RecolouredStyles()
{
    for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it)
        it->first->setStyle(it->second);
}

IntrusivePointer<Shape> VectorImage::findShapeById(const QString &id) const
{
    // The counted pointer is copied under the lock and walked after it is released; it keeps the
    // scene alive even if setSvg() replaces it meanwhile.
    IntrusivePointer<Scene> scene;
    {
        ObjectMutexLocker locker(mutex());
        scene = m_scene;
    }
    if (!scene)
        return IntrusivePointer<Shape>();
    IntrusivePointer<Shape> found;
    walkNumbered(IntrusivePointer<Shape>(scene), [&](const IntrusivePointer<Shape> &shape, int number) {
        if (shape->name() == id || QString::number(number) == id) {
            found = shape;
            return true;
        }
        return false;
    });
    return found;
}

// A named shape answers with its name. An unnamed one gets its walk number, which is stored as its
// name so that the id stays the same from then on. A shape outside the current scene gives an
// empty id and stays unnamed.
QString VectorImage::persistentShapeId(const IntrusivePointer<Shape> &shape) const
{
    if (!shape)
        return QString();
    if (!shape->name().isEmpty())
        return shape->name();
    IntrusivePointer<Scene> scene;
    {
        ObjectMutexLocker locker(mutex());
        scene = m_scene;
    }
    if (!scene)
        return QString();
    QString id;
    walkNumbered(IntrusivePointer<Shape>(scene), [&](const IntrusivePointer<Shape> &candidate, int number) {
        if (candidate.data() == shape.data()) {
            id = QString::number(number);
            return true;
        }
        return false;
    });
    if (!id.isEmpty())
        shape->setName(id);
    return id;
}

void VectorImage::paintShapeIndex(QPainter &painter, IntrusivePointer<Shape> shape) const
{
    // The index is the list size before appending, in the low 24 bits: part 258 is painted as
    // 0xFF000102. The opaque alpha keeps part 0 distinct from the cleared background, which is 0.
    const QColor color = QColor::fromRgb(QRgb(0xFF000000u | quint32(m_parts.size())));
    m_parts.append(shape);
    IntrusivePointer<Style> style(Style::create());
    style->setPen(recoloured(shape->pen(), color));
    // A shape without a fill stays hollow, so what lies behind it can still be hit.
    style->setBrush(shape->brush().style() != Qt::NoBrush ? QBrush(color) : shape->brush());
    const QTransform saved = painter.transform();
    painter.setTransform(shape->transform(), true);
    style->paintShape(painter, shape);
    painter.setTransform(saved);
    // Members follow their parent, so they paint over it. Hidden ones are left out with all their
    // members, so a part index is not the number used by walkNumbered(): after one hidden shape,
    // the next has number 2 but index 0.
    for (const IntrusivePointer<Shape> &member : shape->shapes()) {
        if (member->isVisible())
            paintShapeIndex(painter, member);
    }
}

QImage VectorImage::drawPartIndexImage(int w, int h) const
{
    m_parts.clear();
    // Empty artwork gets one cleared pixel, not a null image, which updatePartIndexMap() would
    // take as not yet drawn.
    QImage image(std::max(1, w), std::max(1, h), QImage::Format_ARGB32);
    image.fill(0);
    if (!m_scene || w <= 0 || h <= 0)
        return image;
    QPainter painter(&image);
    // Smoothed edges would blend two part colours into one that decodes to an unrelated index.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRectF bounds = m_scene->bounds();
    painter.scale(double(w) / bounds.width(), double(h) / bounds.height());
    painter.translate(-bounds.topLeft());
    for (const IntrusivePointer<Shape> &shape : m_scene->shapes()) {
        if (shape->isVisible())
            paintShapeIndex(painter, shape);
    }
    return image;
}

// Also fills m_parts, so it has to run before that list is read. A null image means not drawn
// since the last setSvg(). The caller holds the mutex.
void VectorImage::updatePartIndexMap() const
{
    if (m_partIndexImage.isNull())
        m_partIndexImage = drawPartIndexImage(width(), height());
}

// The point is in pixels of the declared width and height; outside them, or where nothing is
// painted, the id is empty.
QString VectorImage::partIdAtPoint(int x, int y) const
{
    ObjectMutexLocker locker(mutex());
    updatePartIndexMap();
    if (x < 0 || y < 0 || x >= m_partIndexImage.width() || y >= m_partIndexImage.height())
        return QString();
    const QRgb value = m_partIndexImage.pixel(x, y);
    if (value == 0)
        return QString();
    const int index = int(value & 0xFFFFFFu);
    return index < m_parts.size() ? persistentShapeId(m_parts.at(index)) : QString();
}

// Gives -1 for an unknown id and also for a shape that exists but is hidden, as m_parts lists only
// what was painted.
int VectorImage::partIdToIndex(QString id) const
{
    ObjectMutexLocker locker(mutex());
    updatePartIndexMap();
    const IntrusivePointer<Shape> shape = findShapeById(id);
    for (int i = 0; shape && i < m_parts.size(); ++i)
        if (m_parts.at(i).data() == shape.data())
            return i;
    return -1;
}

QStringList VectorImage::partIds() const
{
    ObjectMutexLocker locker(mutex());
    updatePartIndexMap();
    QStringList ids;
    ids.reserve(m_parts.size());
    for (const IntrusivePointer<Shape> &shape : m_parts)
        ids.append(persistentShapeId(shape));
    return ids;
}

QImage VectorImage::partIndexImage(int w, int h) const
{
    ObjectMutexLocker locker(mutex());
    return drawPartIndexImage(w, h);
}

} // namespace Hueloom
