#pragma once

#include "model/brookhold/Repository.h"

#include <QString>

#include <functional>
#include <memory>

namespace Hueloom {
class FileSystemWatcher;
class Object;

namespace Brookhold {

// The repository for loose files and folders opened by path and for resources
// that were never saved; the manager owns exactly one. It watches the files it
// opened, so that other programs' changes reach their resources, and asks the
// user where to save a resource that has no file yet.
class TemporaryRepository : public Repository
{
    Q_OBJECT

public:
    static const QString defaultName;

    // Asks the user for a file to save to: caption and file-type filter in,
    // the chosen path out (empty when cancelled).
    typedef std::function<QString(const QString &caption, const QString &filter)> SaveLocationAsker;

    TemporaryRepository();
    ~TemporaryRepository() override;

    // The temporary repository is never cloned.
    Resource *clone() const override { return nullptr; }

    // Null when nothing exists at the path.
    ResourceSP openTemporaryResource(const QString &path);
    ResourceSP createNewResource(const QString &name, int type, Asset *asset);

    ResourceSP findResourceByPath(const QString &path) override;
    QString getStringIdForPath(const QString &path) override;
    AssetLoader::EErrors loadAsset(Resource &resource, AssetSP &asset, QString &error, bool interactive,
                                   IProgressListener *listener) override;
    AssetLoader::EErrors saveAsset(Resource &resource, QString &error, bool interactive,
                                   IProgressListener *listener) override;

    // The default asks with the standard file dialog when a widget application
    // runs, and answers "cancelled" otherwise. An empty function restores it.
    static void setSaveLocationAsker(const SaveLocationAsker &asker);

private slots:
    void onFileChanged(QString absolutePath);
    void onChildMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex, Hueloom::Object *newParent,
                      int newIndex);

private:
    std::unique_ptr<FileSystemWatcher> m_watcher;
};

using TemporaryRepositorySP = ObjectPointer<TemporaryRepository>;

} // namespace Brookhold
} // namespace Hueloom
