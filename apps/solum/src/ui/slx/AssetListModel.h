#pragma once

#include "model/base/Asset.h"
#include "model/base/AssetHelpers.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "ui/slx/ObjectMimeData.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QStringList>
#include <QVector>

namespace Hueloom {
namespace Solum {
namespace UI {
class ProjectController;
// An asset is renamed with undo through the controller, anything else directly.
void renameListedObject(ProjectController *controller, const ObjectSP &object, const QString &name);
} // namespace UI
} // namespace Solum

// A flat list of a 3D project's filters, swatches or textures. The rows are
// always the provider's current list; the model keeps no copy.
template <typename T>
class AssetListModel : public QAbstractListModel
{
public:
    class IDataProvider
    {
    public:
        virtual ~IDataProvider() = default;
        virtual const QVector<T> &objects() const = 0;
        virtual void setObjects(const QVector<T> &objects) = 0;
    };

    AssetListModel(QObject *parent, IDataProvider *provider, Solum::UI::ProjectController *controller,
                   const QString &mimeType)
        : m_controller(controller)
        , m_provider(provider)
        , m_mimeType(mimeType)
    {
        QObject::setParent(parent);
    }
    ~AssetListModel() override { delete m_provider; }

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override
    {
        if (parent.isValid() || row < 0 || column < 0 || row >= m_provider->objects().size())
            return QModelIndex();
        return createIndex(row, column);
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_provider->objects().size();
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!isUsable(index))
            return QVariant();
        const T object = m_provider->objects().value(index.row());
        if (!object)
            return QVariant();
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return object->name();
        case Qt::DecorationRole: {
            // Texture thumbnails are drawn with the GPU.
            OpenGL::ScopedGLContext context;
            return QVariant::fromValue(object->thumbnail());
        }
        case Qt::UserRole:
            return QVariant::fromValue(object);
        default:
            return QVariant();
        }
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!isUsable(index))
            return false;
        const T object = m_provider->objects().value(index.row());
        if (role == Qt::EditRole) {
            if (!object)
                return false;
            const QString requested = value.toString();
            if (requested == object->name())
                return true;
            QStringList names;
            for (const T &other : m_provider->objects())
                if (other)
                    names.append(other->name());
            const QString name = AssetHelpers::uniqueImportName(names, requested);
            Solum::UI::renameListedObject(m_controller, ObjectSP(object), name);
            return true;
        }
        if (role == Qt::CheckStateRole) {
            emit dataChanged(index, index);
            return true;
        }
        return false;
    }

    QStringList mimeTypes() const override { return {QStringLiteral("application/x.hueloom"), m_mimeType}; }

    QMimeData *mimeData(const QModelIndexList &indexes) const override
    {
        QString text;
        QVector<T> objects;
        for (const QModelIndex &index : indexes) {
            if (!isUsable(index) || index.column() != 0)
                continue;
            const T object = objectAt(index);
            if (!object)
                continue;
            objects.append(object);
            text += object->name() + QLatin1Char('\n');
        }
        auto *payload = new ObjectMimeData<T>(objects, mimeTypes());
        payload->setText(text);
        return payload;
    }

    Qt::ItemFlags flags(const QModelIndex &) const override
    {
        // The empty area of a view takes drops too.
        return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled
               | Qt::ItemIsEnabled;
    }

    T objectAt(const QModelIndex &index) const
    {
        if (!isUsable(index))
            return T();
        return m_provider->objects().value(index.row());
    }

    void appendObject(T object) { insertObject(m_provider->objects().size(), std::move(object)); }

    void insertObject(int row, T object)
    {
        const QVector<T> &current = m_provider->objects();
        if (rowOf(object) >= 0 || row < 0 || row > current.size())
            return;
        beginInsertRows(QModelIndex(), row, row);
        QVector<T> list = current;
        list.insert(row, object);
        m_provider->setObjects(list);
        endInsertRows();
    }

    void removeObject(T object)
    {
        const int row = rowOf(object);
        if (row < 0)
            return;
        beginRemoveRows(QModelIndex(), row, row);
        QVector<T> list = m_provider->objects();
        list.remove(row);
        m_provider->setObjects(list);
        endRemoveRows();
    }

    void refreshObject(T object)
    {
        const int row = rowOf(object);
        if (row >= 0)
            emit dataChanged(index(row, 0), index(row, 0));
    }

    void setObjects(const QVector<T> &objects)
    {
        m_provider->setObjects(objects);
        beginResetModel();
        endResetModel();
    }

    int rowOf(const T &object) const
    {
        const QVector<T> &list = m_provider->objects();
        for (int i = 0; i < list.size(); ++i)
            if (list[i].data() == object.data())
                return i;
        return -1;
    }

private:
    bool isUsable(const QModelIndex &index) const
    {
        return index.row() >= 0 && index.column() >= 0 && index.model() != nullptr;
    }

    Solum::UI::ProjectController *m_controller;
    IDataProvider *m_provider;
    QString m_mimeType;
};

} // namespace Hueloom
