#pragma once

#include <QHash>
#include <QString>

#include <mutex>

namespace Oberline {
namespace Linewright {

class Shape;

// Identifiers of the live shapes of the process. Does not own the shapes; each
// shape removes itself. Guarded, since shapes are made and freed on any thread.
class UniqueNameIndex
{
public:
    UniqueNameIndex() = default;
    UniqueNameIndex(const UniqueNameIndex &other);
    UniqueNameIndex &operator=(const UniqueNameIndex &other);

    Shape *lookup(const QString &identifier) const;
    void insert(const Shape *shape);
    void remove(const Shape *shape);
    // The lowest counter value not in use, as text; the counter only moves on
    // past names in use, so it is safe to call before inserting.
    QString generateUniqueName();

    // Under the index's lock: the identifier the shape takes, entered at once.
    QString assignUniqueName(const Shape *shape);
    void insert(const QString &identifier, const Shape *shape);
    void remove(const QString &identifier);

private:
    QString generateLocked();

    mutable std::mutex m_mutex;
    int m_counter = 1;
    QHash<QString, const Shape *> m_shapes;
};

} // namespace Linewright
} // namespace Oberline
