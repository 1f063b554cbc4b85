#pragma once

#include <QMimeData>
#include <QStringList>
#include <QVector>

namespace Hueloom {

// Drag payload of the 3D lists and trees: the dragged objects themselves,
// reachable only by a receiver that knows the concrete type.
template <typename T>
class ObjectMimeData : public QMimeData
{
public:
    ObjectMimeData(QVector<T> objects, const QStringList &formats)
        : m_objects(std::move(objects))
        , m_formats(formats.isEmpty() ? QStringList{QStringLiteral("application/x.hueloom")} : formats)
    {
    }
    ~ObjectMimeData() override = default;

    QStringList formats() const override { return m_formats; }
    QVector<T> objects() const { return m_objects; }

private:
    QVector<T> m_objects;
    QStringList m_formats;
};

} // namespace Hueloom
