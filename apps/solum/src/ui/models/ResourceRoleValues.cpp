/*
 * Works out display values for one resource at a time. Names and types come from the final target
 * of a link chain, while the link suffix, the loaded state and the broken flag are asked of the
 * resource passed in. The functions keep no state between calls, so a caller has to ask again
 * after a change.
 */
#include "ui/models/ResourceRoleValues.h"

#include "model/brookhold/DiskRepository.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceProvider.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/brookhold/StringIdentifiers.h"
#include "model/brookhold/TemporaryRepository.h"

#include <QCoreApplication>

namespace Hueloom {
namespace Brookhold {
namespace ResourceRoleValues {

QString stateText(Resource &resource, const char *context)
{
    const ResourceSP target = resource.referenceFinalTarget();
    if (target && qobject_cast<Repository *>(target.data())) {
        if (auto *provider = qobject_cast<ResourceProvider *>(target->asset().data())) {
            switch (provider->status()) {
            case ResourceProvider::Status_Disabled:
                return QCoreApplication::translate(context, "Disabled");
            case ResourceProvider::Status_Disconnected:
                return QCoreApplication::translate(context, "Disconnected");
            case ResourceProvider::Status_Connecting:
                return QCoreApplication::translate(context, "Connecting");
            case ResourceProvider::Status_Connected:
                return QCoreApplication::translate(context, "Connected");
            }
        }
    }
    // Reached by whatever is not a repository with a provider in one of the four states above. A
    // link is asked for its own loaded state here, not its target's.
    return resource.isLoaded() ? QCoreApplication::translate(context, "Loaded") : QString();
}

QString typeText(Resource &resource, const char *context)
{
    const ResourceSP target = resource.referenceFinalTarget();
    // A link that leads nowhere gets the name of the unknown type.
    QString text = ResourceTypeInfo::getResourceTypeInfo(target ? target->resourceType() : ResourceType_Unknown).name;
    if (resource.resourceType() == ResourceType_Link)
        text += QCoreApplication::translate(context, " (Reference)");
    return text;
}

QString targetName(Resource &resource)
{
    const ResourceSP target = resource.referenceFinalTarget();
    if (!target)
        return QString();
    // A repository whose asset is not a disk repository falls through to the checks below.
    if (target->resourceType() == ResourceType_Repository)
        if (auto *disk = qobject_cast<DiskRepository *>(target->asset().data()))
            return disk->directoryPath();
    // Instance() is used only once a manager is known to exist.
    if (Manager::InstancePtr() && target->parentObject().data() == &Manager::Instance().temporaryRepository())
        return target->name();
    return target->absoluteStringId();
}

QString shortText(const QString &name)
{
    // A leaf "Oak\n  dark " comes out as "Oak dark": the newline becomes a space, then runs of
    // spaces shrink to one and the ends are trimmed.
    return getLeafResourceStringIdentifier(name).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
}

bool isBroken(Resource &resource)
{
    return resource.isBroken();
}

} // namespace ResourceRoleValues
} // namespace Brookhold
} // namespace Hueloom
