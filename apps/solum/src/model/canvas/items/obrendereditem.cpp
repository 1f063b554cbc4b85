#include "model/canvas/items/obrendereditem.h"

#include "model/base/ObjectMutex.h"

namespace Hueloom {
namespace Canvas {

namespace {

bool sizesFuzzyEqual(const QSizeF &a, const QSizeF &b)
{
    return qFuzzyCompare(a.width(), b.width()) && qFuzzyCompare(a.height(), b.height());
}

} // namespace

RenderedItem::RenderedItem(const Brookhold::ResourceFilter &filter, Document *document)
    : BaseItem(filter, document)
{
    registerDependentProperties();
}

RenderedItem::RenderedItem(const RenderedItem &other, Document *document)
    : BaseItem(other, document)
    , m_size(other.size())
{
    registerDependentProperties();
}

RenderedItem::~RenderedItem() = default;

void RenderedItem::registerDependentProperties()
{
    QSet<QString> dependents = getDependentProperties(QStringLiteral("size"));
    dependents << QStringLiteral("width") << QStringLiteral("height");
    addDependentProperties(QStringLiteral("size"), dependents);
}

ObjectState *RenderedItem::createState(Variation *)
{
    return nullptr;
}

QSizeF RenderedItem::size() const
{
    ObjectMutexLocker locker(mutex());
    return m_size;
}

float RenderedItem::width() const
{
    ObjectMutexLocker locker(mutex());
    return float(m_size.width());
}

float RenderedItem::height() const
{
    ObjectMutexLocker locker(mutex());
    return float(m_size.height());
}

void RenderedItem::setSize(const QSizeF &size)
{
    ObjectMutexLocker locker(mutex());
    if (sizesFuzzyEqual(size, m_size))
        return;
    m_size = size;
    emit sizeChanged();
    notifyPropertyChanged(QStringLiteral("_size"));
}

void RenderedItem::setWidth(float width)
{
    setSize(QSizeF(width, height()));
}

void RenderedItem::setHeight(float height)
{
    setSize(QSizeF(width(), height));
}

} // namespace Canvas
} // namespace Hueloom
