/*
 * Maps identifiers to shapes under one mutex and hands out new numeric identifiers. The public
 * calls take the lock themselves, while generateLocked expects it to be held. generateUniqueName
 * reserves nothing, so two callers can get the same name; assignUniqueName searches and enters
 * under a single lock.
 */
#include "shapes/UniqueNameIndex.h"

#include "shapes/Shape.h"

namespace Oberline {
namespace Linewright {

UniqueNameIndex::UniqueNameIndex(const UniqueNameIndex &other)
{
    std::lock_guard<std::mutex> lock(other.m_mutex);
    m_counter = other.m_counter;
    m_shapes = other.m_shapes;
}

UniqueNameIndex &UniqueNameIndex::operator=(const UniqueNameIndex &other)
{
    // Must come before the lock: locking the same std::mutex twice is undefined. scoped_lock then
    // takes two different mutexes without deadlock, even when a = b and b = a run at once.
    if (this == &other)
        return *this;
    std::scoped_lock lock(m_mutex, other.m_mutex);
    m_counter = other.m_counter;
    m_shapes = other.m_shapes;
    return *this;
}

Shape *UniqueNameIndex::lookup(const QString &identifier) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return const_cast<Shape *>(m_shapes.value(identifier, nullptr));
}

void UniqueNameIndex::insert(const Shape *shape)
{
    if (!shape)
        return;
    insert(shape->identifier(), shape);
}

void UniqueNameIndex::insert(const QString &identifier, const Shape *shape)
{
    if (identifier.isEmpty())
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shapes.insert(identifier, shape);
}

void UniqueNameIndex::remove(const Shape *shape)
{
    if (!shape)
        return;
    remove(shape->identifier());
}

void UniqueNameIndex::remove(const QString &identifier)
{
    if (identifier.isEmpty())
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shapes.remove(identifier);
}

// The caller holds m_mutex. With "1" and "2" taken, a counter of 1 moves to 3 and "3" is returned.
QString UniqueNameIndex::generateLocked()
{
    for (;;) {
        const QString candidate = QString::number(m_counter, 10);
        if (!m_shapes.contains(candidate))
            return candidate;
        ++m_counter;
    }
}

QString UniqueNameIndex::generateUniqueName()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return generateLocked();
}

QString UniqueNameIndex::assignUniqueName(const Shape *shape)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const QString name = generateLocked();
    m_shapes.insert(name, shape);
    return name;
}

} // namespace Linewright
} // namespace Oberline
