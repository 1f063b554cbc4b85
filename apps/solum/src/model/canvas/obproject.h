#pragma once

#include "model/base/Asset.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/Variant.h"

#include <QList>
#include <QString>

#include <memory>

class QTemporaryDir;

namespace Hueloom {
namespace Canvas {

// A canvas project: the asset of the project file in a project folder. The
// fixed sub-folders come into being the first time they are asked for.
class Document;

class Project : public Asset
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Brookhold::ResourceHandle projectDirectory READ projectDirectory CONSTANT)
    Q_PROPERTY(Hueloom::Brookhold::ResourceHandle assetsDirectory READ assetsDirectory CONSTANT)
    Q_PROPERTY(Hueloom::Brookhold::ResourceHandle documentsDirectory READ documentsDirectory CONSTANT)
    Q_PROPERTY(Hueloom::Brookhold::ResourceHandle palettesDirectory READ palettesDirectory CONSTANT)
    Q_PROPERTY(Hueloom::Brookhold::ResourceHandle backupDirectory READ backupDirectory CONSTANT)
    Q_PROPERTY(Hueloom::Brookhold::ResourceHandle repositoriesDirectory READ repositoriesDirectory CONSTANT)
    Q_PROPERTY(Hueloom::Brookhold::ResourceHandle ruleSetDirectory READ ruleSetDirectory CONSTANT)
    Q_PROPERTY(bool isTemporary READ isTemporary NOTIFY isTemporaryChanged)

public:
    static const QString kProjectFileName;

    explicit Project(Brookhold::Resource *resource = nullptr);
    // Copies the asset part only: the handles are found again from the new
    // resource on first use.
    Project(const Project &other, Brookhold::Resource *resource = nullptr);
    // A copy of the other project's folder written to `path` (a new temporary
    // folder when empty); `projectDirectoryHandle` receives the new folder.
    Project(const Project &other, const QString &path, Brookhold::ResourceHandle &projectDirectoryHandle);
    ~Project() override;

    Project *clone(Brookhold::Resource *resource) const override;
    void replaceResource(const Brookhold::ResourceHandle &oldResourceHandle,
                         const Brookhold::ResourceHandle &newResourceHandle) override;
    virtual void collectObjectsThatUseResourceHandle(const Brookhold::ResourceHandle &handle,
                                                     QList<Hueloom::Object *> &objects);
    virtual void collectResourcesUsedByObject(QList<Brookhold::ResourceHandle> &handles);
    virtual void collectVariants(QList<Brookhold::VariantOwnership> &variants, bool flag);

    Brookhold::ResourceHandleWeak projectDirectory() const;
    Brookhold::ResourceHandle assetsDirectory() const;
    Brookhold::ResourceHandle documentsDirectory() const;
    Brookhold::ResourceHandle palettesDirectory() const;
    Brookhold::ResourceHandle backupDirectory() const;
    Brookhold::ResourceHandle repositoriesDirectory() const;
    Brookhold::ResourceHandle ruleSetDirectory() const;
    bool isTemporary() const;

    // Sets up the project folder: `targetDirectory`, or a new temporary
    // folder when it is empty. The folder becomes a disk repository in the
    // temporary repository and this project the asset of its project file.
    // The caller keeps the returned handle: the folder lives while a counted
    // handle holds it.
    Q_INVOKABLE Hueloom::Brookhold::ResourceHandle initializeProject(const QString &name,
                                                                     const QString &targetDirectory);

    // A new document of this project, held by a new resource in the
    // documents folder with a file name made unique there.
    Q_INVOKABLE Hueloom::Canvas::Document *createDocument(const QString &name);

    // Points the project folder at `path` after its files were saved there;
    // copies nothing. A temporary folder is removed then.
    void moveTo(const QString &path);

signals:
    void isTemporaryChanged();

private:
    template <typename Visit>
    void forEachDocument(Visit visit);

    Brookhold::ResourceHandle subDirectory(Brookhold::ResourceHandle &handle, const QString &name) const;

    std::unique_ptr<QTemporaryDir> m_temporaryDirectory;
    mutable Brookhold::ResourceHandleWeak m_projectDirectory;
    mutable Brookhold::ResourceHandle m_assetsDirectory{false};
    mutable Brookhold::ResourceHandle m_documentsDirectory{false};
    mutable Brookhold::ResourceHandle m_palettesDirectory{false};
    mutable Brookhold::ResourceHandle m_backupDirectory{false};
    mutable Brookhold::ResourceHandle m_repositoriesDirectory{false};
    mutable Brookhold::ResourceHandle m_ruleSetDirectory{false};
};

using ProjectSP = ObjectPointer<Project>;

} // namespace Canvas
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Canvas::ProjectSP)
