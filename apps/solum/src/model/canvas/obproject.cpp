#include "model/canvas/obproject.h"

#include "model/brookhold/ResourceTypeInfo.h"
#include "model/canvas/obdocument.h"

#include "model/base/ObjectMutex.h"
#include "model/brookhold/Resource.h"

namespace Hueloom {
namespace Canvas {

const QString Project::kProjectFileName = QStringLiteral("Project.hulm");

Project::Project(Brookhold::Resource *resource)
    : Asset(resource)
{
}

Project::~Project() = default;

Brookhold::ResourceHandleWeak Project::projectDirectory() const
{
    if (m_projectDirectory.stringIdentifier().isEmpty()) {
        Brookhold::ResourceSP folder;
        {
            ObjectMutexLocker locker(mutex());
            if (Brookhold::Resource *resource = owningResource())
                folder = resource->parentResource();
        }
        if (folder)
            m_projectDirectory.copyFrom(Brookhold::ResourceHandle(folder), true);
    }
    return Brookhold::ResourceHandleWeak(m_projectDirectory);
}

Brookhold::ResourceHandle Project::subDirectory(Brookhold::ResourceHandle &handle, const QString &name) const
{
    ObjectMutexLocker locker(mutex());
    if (!handle.resource()) {
        if (const Brookhold::ResourceSP folder = projectDirectory().resource()) {
            if (const Brookhold::ResourceSP sub = folder->createSubDirectory(name, true))
                handle.copyFrom(Brookhold::ResourceHandle(sub), false);
        }
    }
    return handle;
}

Brookhold::ResourceHandle Project::assetsDirectory() const
{
    return subDirectory(m_assetsDirectory, QStringLiteral("Assets"));
}

Brookhold::ResourceHandle Project::documentsDirectory() const
{
    return subDirectory(m_documentsDirectory, QStringLiteral("Documents"));
}

Brookhold::ResourceHandle Project::palettesDirectory() const
{
    return subDirectory(m_palettesDirectory, QStringLiteral("Palettes"));
}

Brookhold::ResourceHandle Project::backupDirectory() const
{
    return subDirectory(m_backupDirectory, QStringLiteral("Backup"));
}

Brookhold::ResourceHandle Project::repositoriesDirectory() const
{
    return subDirectory(m_repositoriesDirectory, QStringLiteral("Repositories"));
}

Brookhold::ResourceHandle Project::ruleSetDirectory() const
{
    return subDirectory(m_ruleSetDirectory, QStringLiteral("Rulesets"));
}

bool Project::isTemporary() const
{
    return false;
}

Document *Project::createDocument(const QString &name)
{
    auto *document = new Document(this);
    const ObjectPointer<Document> keep(document);
    const Brookhold::ResourceHandle folder = documentsDirectory();
    if (const Brookhold::ResourceSP parent = folder.resource())
        Brookhold::ResourceTypeInfo::createResource(ObjectPointer<Object>(parent.data()),
                                                    Brookhold::ResourceType_CanvasDocument, document, name, true,
                                                    true, -1, false);
    // The resource holds the document from here on; without a folder the
    // caller takes the only reference.
    if (!document->owningResource())
        document->incReferences();
    return document;
}

} // namespace Canvas
} // namespace Hueloom
