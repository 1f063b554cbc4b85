#include "model/brookhold/ResourceFilter.h"

#include "model/brookhold/Manager.h"
#include "model/brookhold/Resource.h"

namespace Hueloom {
namespace Brookhold {

namespace {

void registerTypeNames()
{
    static const bool registered = [] {
        qRegisterMetaType<QList<int>>("QList<Hueloom::Brookhold::ResourceType>");
        qRegisterMetaType<ResourceFilter>();
        qRegisterMetaType<ResourceFilter *>();
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace

ResourceFilter::ResourceFilter(int resourceType, bool showEmbedded, QObject *parent)
    : QObject(parent)
    , m_resourceTypes{resourceType}
    , m_showEmbedded(showEmbedded)
{
    registerTypeNames();
}

ResourceFilter::ResourceFilter(const QList<int> &resourceTypes, bool showEmbedded, QObject *parent)
    : QObject(parent)
    , m_resourceTypes(resourceTypes)
    , m_showEmbedded(showEmbedded)
{
    registerTypeNames();
}

ResourceFilter::ResourceFilter(const ResourceFilter &other)
    : QObject(nullptr)
    , m_resourceTypes(other.m_resourceTypes)
    , m_invertResourceType(other.m_invertResourceType)
    , m_showEmbedded(other.m_showEmbedded)
    , m_showLinked(other.m_showLinked)
    , m_showBrokenLinks(other.m_showBrokenLinks)
    , m_rules(other.m_rules)
{
}

ResourceFilter::~ResourceFilter() = default;

ResourceFilter &ResourceFilter::operator=(const ResourceFilter &other)
{
    if (&other == this)
        return *this;
    setResourceTypes(other.m_resourceTypes);
    setInvertResourceType(other.m_invertResourceType);
    setShowEmbedded(other.m_showEmbedded);
    setShowLinked(other.m_showLinked);
    setShowBrokenLinks(other.m_showBrokenLinks);
    if (m_rules != other.m_rules) {
        m_rules = other.m_rules;
        emit rulesChanged();
        emit filterChanged();
    }
    return *this;
}

bool ResourceFilter::operator==(const ResourceFilter &other) const
{
    return m_resourceTypes == other.m_resourceTypes && m_invertResourceType == other.m_invertResourceType
           && m_showEmbedded == other.m_showEmbedded && m_showLinked == other.m_showLinked
           && m_showBrokenLinks == other.m_showBrokenLinks && m_rules == other.m_rules;
}

bool ResourceFilter::accepts(Resource *resource) const
{
    if (!resource)
        return false;
    if (!m_resourceTypes.isEmpty()) {
        const int type = resource->resourceType();
        if (!typePasses(type)) {
            if (!m_showLinked || type != ResourceType_Link)
                return false;
            const ResourceSP target = resource->referenceFinalTarget();
            const int finalType = target ? target->resourceType() : ResourceType_Link;
            const bool broken = finalType == ResourceType_Link;
            if (!(m_showBrokenLinks && broken) && !typePasses(finalType))
                return false;
        }
    }
    for (const RuleSP &rule : m_rules) {
        if (rule && !rule->accepts(resource))
            return false;
    }
    return true;
}

bool ResourceFilter::acceptsFile(const QString &filesystemPath) const
{
    if (m_resourceTypes.isEmpty())
        return true;
    const int type = ResourceTypeInfo::getResourceTypeByFilesystemPath(filesystemPath);
    if (typePasses(type))
        return true;
    if (!m_showLinked || type != ResourceType_Link)
        return false;
    Manager *manager = Manager::InstancePtr();
    if (!manager)
        return false;
    const ResourceSP resource = manager->findResourceByPath(filesystemPath, true);
    if (!resource)
        return false;
    const ResourceSP target = resource->referenceFinalTarget();
    return target && typePasses(target->resourceType());
}

void ResourceFilter::setResourceTypes(const QList<int> &resourceTypes)
{
    if (m_resourceTypes == resourceTypes)
        return;
    m_resourceTypes = resourceTypes;
    emit resourceTypesChanged();
    emit filterChanged();
}

void ResourceFilter::setInvertResourceType(bool invert)
{
    if (m_invertResourceType == invert)
        return;
    m_invertResourceType = invert;
    emit invertResourceTypeChanged();
    emit filterChanged();
}

void ResourceFilter::setShowEmbedded(bool show)
{
    if (m_showEmbedded == show)
        return;
    m_showEmbedded = show;
    emit showEmbeddedChanged();
    emit filterChanged();
}

void ResourceFilter::setShowLinked(bool show)
{
    if (m_showLinked == show)
        return;
    m_showLinked = show;
    emit showLinkedChanged();
    emit filterChanged();
}

void ResourceFilter::setShowBrokenLinks(bool show)
{
    if (m_showBrokenLinks == show)
        return;
    m_showBrokenLinks = show;
    emit showBrokenLinksChanged();
    emit filterChanged();
}

void ResourceFilter::addRule(const RuleSP &rule)
{
    if (m_rules.contains(rule))
        return;
    m_rules.append(rule);
    emit rulesChanged();
    emit filterChanged();
}

void ResourceFilter::removeRule(const RuleSP &rule)
{
    if (!m_rules.removeOne(rule))
        return;
    emit rulesChanged();
    emit filterChanged();
}

void ResourceFilter::clearRules()
{
    if (m_rules.isEmpty())
        return;
    m_rules.clear();
    emit rulesChanged();
    emit filterChanged();
}

} // namespace Brookhold
} // namespace Hueloom
