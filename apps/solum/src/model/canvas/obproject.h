#pragma once

#include "model/base/Asset.h"
#include "model/brookhold/ResourceHandle.h"

#include <QString>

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
    ~Project() override;

    Brookhold::ResourceHandleWeak projectDirectory() const;
    Brookhold::ResourceHandle assetsDirectory() const;
    Brookhold::ResourceHandle documentsDirectory() const;
    Brookhold::ResourceHandle palettesDirectory() const;
    Brookhold::ResourceHandle backupDirectory() const;
    Brookhold::ResourceHandle repositoriesDirectory() const;
    Brookhold::ResourceHandle ruleSetDirectory() const;
    bool isTemporary() const;

    // A new document of this project, held by a new resource in the
    // documents folder with a file name made unique there.
    Q_INVOKABLE Hueloom::Canvas::Document *createDocument(const QString &name);

signals:
    void isTemporaryChanged();

private:
    Brookhold::ResourceHandle subDirectory(Brookhold::ResourceHandle &handle, const QString &name) const;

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
