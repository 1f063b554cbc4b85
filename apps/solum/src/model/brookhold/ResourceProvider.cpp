/*
 * Keeps a repository's description, status and configuration, and turns changes to them into calls
 * on the storage hooks that concrete providers override. A definition enters through
 * loadRepository(), which sets identity and configuration first and enables the provider last.
 * Connecting needs both an enabled status and an owning resource, so whichever of setEnabled() and
 * setOwningResource() comes second starts it. State is guarded by the object's mutex, and hooks
 * may run while it is held.
 */
#include "model/brookhold/ResourceProvider.h"

#include "base/Logging.h"
#include "model/brookhold/DiskRepository.h"
#include "model/brookhold/PythonRepository.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceHandle.h"

#include <QJsonValue>
#include <QVariantMap>

namespace Hueloom {
namespace Brookhold {

namespace {

log4cplus::Logger logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("Brookhold.ResourceProvider");
    return instance;
}

} // namespace

// loadRepository() leaves these keys out of the configuration map, because they are either read
// separately or tell which class to create.
const QStringList ResourceProvider::kBuildInConfigurationKeys
    = {QStringLiteral("type"), QStringLiteral("name"), QStringLiteral("id"), QStringLiteral("description"),
       QStringLiteral("enabled")};

ResourceProvider::ResourceProvider(Resource *owningResource)
    : Asset(owningResource)
{
    connectModifications();
}

// The status is not copied: a copy starts as Status_Disabled even when the source is connected,
// and has to be enabled itself.
ResourceProvider::ResourceProvider(const ResourceProvider &other, Resource *owningResource)
    : Asset(other, owningResource)
    , m_description(other.description())
    , m_configuration(other.configuration())
{
    connectModifications();
}

ResourceProvider::~ResourceProvider() = default;

void ResourceProvider::connectModifications()
{
    // Direct connections run assetModified in the emitting thread before the emit returns,
    // whichever thread this object belongs to.
    connect(this, &ResourceProvider::descriptionChanged, this, &Object::assetModified, Qt::DirectConnection);
    connect(this, &ResourceProvider::statusChanged, this, &Object::assetModified, Qt::DirectConnection);
    connect(this, &ResourceProvider::configurationChanged, this, &Object::assetModified, Qt::DirectConnection);
}

ResourceProvider *ResourceProvider::createByTypeId(const QString &typeId)
{
    if (typeId == DiskRepository::staticTypeId())
        return new DiskRepository();
    if (typeId == PythonRepository::staticTypeId())
        return new PythonRepository();
    return nullptr;
}

// Compares what is stored and where, not identity: two providers of one type with equal
// configurations match even if their names, descriptions or statuses differ. Null does not match.
bool ResourceProvider::isSameAs(ResourceProvider *other) const
{
    return other && other->typeId() == typeId() && other->configuration() == configuration();
}

QIcon ResourceProvider::loadThumbnail(const Resource &)
{
    return QIcon();
}

QString ResourceProvider::description() const
{
    // The text is copied while the lock is held, so a concurrent setter cannot change it during
    // the read.
    ObjectMutexLocker locker(mutex());
    const QString text = m_description;
    return text;
}

void ResourceProvider::setDescription(const QString &description)
{
    updateProperty(m_description, description, &ResourceProvider::descriptionChanged, QStringLiteral("description"));
}

ResourceProvider::Status ResourceProvider::status() const
{
    ObjectMutexLocker locker(mutex());
    const Status current = Status(m_status);
    return current;
}

void ResourceProvider::setStatus(Status status)
{
    updateProperty(m_status, status, &ResourceProvider::statusChanged, QStringLiteral("status"));
}

bool ResourceProvider::setEnabled(bool enabled)
{
    const char *const method = "Hueloom::Brookhold::ResourceProvider::setEnabled";
    LOG4CPLUS_TRACE(logger(), method << "( " << enabled << " )");
    ObjectMutexLocker locker(mutex());
    // Every status but Status_Disabled counts as enabled. With Status_Connecting (2),
    // setEnabled(true) returns here without a second connect or a signal.
    if (enabled == (m_status != Status_Disabled))
        return true;
    if (enabled) {
        LOG4CPLUS_TRACE(logger(), method << "(): connect");
        // Set before repoConnect(), so the hook already sees an enabled provider. Without an owner
        // the status stays Status_Disconnected, which setOwningResource() later takes as the cue
        // to connect.
        m_status = Status_Disconnected;
        if (owningResource())
            repoConnect();
    } else {
        LOG4CPLUS_TRACE(logger(), method << "(): disable");
        // If the storage cannot be let go, the old status stays and no signal is sent.
        if (!repoDisable()) {
            LOG4CPLUS_ERROR(logger(), method << "(): disable failed");
            return false;
        }
        m_status = Status_Disabled;
    }
    emit statusChanged();
    notifyPropertyChanged("_status");
    return true;
}

ResourceProvider::ConfigurationMap ResourceProvider::configuration() const
{
    ObjectMutexLocker locker(mutex());
    const ConfigurationMap copy = m_configuration;
    return copy;
}

bool ResourceProvider::setConfiguration(const ConfigurationMap &configuration, bool reconnect)
{
    const char *const method = "Hueloom::Brookhold::ResourceProvider::setConfiguration";
    LOG4CPLUS_TRACE(logger(), method);
    ObjectMutexLocker locker(mutex());
    // An equal map ends here, even with reconnect set; this call cannot be used to force a new
    // connection.
    if (configuration == m_configuration)
        return true;
    // Read before repoDisable(), since an override may change the status through setStatus(), and
    // the reconnect below must still happen.
    const bool wasEnabled = m_status != Status_Disabled;
    if (reconnect && wasEnabled && m_status != Status_Connecting && !repoDisable()) {
        LOG4CPLUS_ERROR(logger(), method << "(): disable() failed ");
        return false;
    }
    // The map is replaced before applyConfiguration() runs, so that the hook can read the new
    // values through configuration(). A failed repoDisable() above leaves the old map in place.
    m_configuration = configuration;
    emit configurationChanged();
    notifyPropertyChanged("_configuration");
    if (!applyConfiguration()) {
        LOG4CPLUS_ERROR(logger(), method << "(): applyConfiguration() failed ");
        return false;
    }
    // An attempt in progress is left alone. Without an owner the provider waits as
    // Status_Disconnected for setOwningResource(). With one, it either connects anew or updates in
    // place; a failed connect is logged but does not change the result.
    if (wasEnabled && m_status != Status_Connecting) {
        if (!owningResource())
            m_status = Status_Disconnected;
        else if (reconnect) {
            if (!repoConnect())
                LOG4CPLUS_ERROR(logger(), method << "(): connect() failed ");
        } else
            repoUpdateWithoutDisabling();
    }
    return true;
}

QVariantList ResourceProvider::configurationVariant() const
{
    QVariantList list;
    const ConfigurationMap copy = configuration();
    for (auto it = copy.constBegin(); it != copy.constEnd(); ++it) {
        QVariantMap entry;
        entry.insert(QStringLiteral("key"), it.key());
        entry.insert(QStringLiteral("value"), it.value());
        list.append(entry);
    }
    return list;
}

bool ResourceProvider::setConfigurationVariant(const QVariantList &list)
{
    // Starts from the current map, so keys absent from the list keep their values: {a=1, b=2} with
    // the entries b=3 and c=4 becomes {a=1, b=3, c=4}. Entries without a key are skipped, and the
    // last of several equal keys wins.
    ConfigurationMap result = configuration();
    for (const QVariant &element : list) {
        const QVariantMap entry = element.toMap();
        const QString key = entry.value(QStringLiteral("key")).toString();
        if (!key.isEmpty())
            result.insert(key, entry.value(QStringLiteral("value")).toString());
    }
    return setConfiguration(result, true);
}

bool ResourceProvider::loadRepository(const QJsonObject &json)
{
    const char *const method = "Hueloom::Brookhold::ResourceProvider::loadRepository";
    // Held for the whole load, while setConfiguration() and setEnabled() lock the same mutex
    // again; it therefore has to be re-entrant.
    ObjectMutexLocker locker(mutex());
    const QString name = json.value(QStringLiteral("name")).toString();
    if (name.isEmpty()) {
        LOG4CPLUS_ERROR(logger(), method << "(): malformed repository definition - no name");
        return false;
    }
    // A definition without an id is identified by its name.
    QString id = json.value(QStringLiteral("id")).toString();
    if (id.isEmpty())
        id = name;
    setName(name);
    setStringIdentifier(id);
    // The owner takes the name each time, but an identifier it already has is kept.
    if (Resource *owner = owningResource()) {
        owner->setName(name);
        if (owner->stringIdentifier().isEmpty())
            owner->setStringIdentifier(id);
    }
    setDescription(json.value(QStringLiteral("description")).toString());

    ConfigurationMap configuration;
    for (auto it = json.constBegin(); it != json.constEnd(); ++it) {
        if (!kBuildInConfigurationKeys.contains(it.key()))
            configuration.insert(it.key(), it.value().toString());
    }
    if (!setConfiguration(configuration, true)) {
        LOG4CPLUS_ERROR(logger(), method << "(): malformed repository definition - setting configuration failed");
        return false;
    }
    // Comes after the configuration so that a connect started here uses the loaded values. A
    // definition without "enabled" counts as enabled.
    setEnabled(json.value(QStringLiteral("enabled")).toBool(true));
    return true;
}

bool ResourceProvider::saveRepository(QJsonObject &json)
{
    ObjectMutexLocker locker(mutex());
    // The owner's name and identifier are pulled in first, so a rename made on the resource
    // reaches the saved definition.
    if (Resource *owner = owningResource()) {
        setName(owner->name());
        setStringIdentifier(owner->stringIdentifier());
    }
    json.insert(QStringLiteral("name"), name());
    json.insert(QStringLiteral("id"), stringIdentifier());
    json.insert(QStringLiteral("description"), m_description);
    json.insert(QStringLiteral("enabled"), m_status != Status_Disabled);
    for (auto it = m_configuration.constBegin(); it != m_configuration.constEnd(); ++it)
        json.insert(it.key(), it.value());
    return true;
}

void ResourceProvider::setOwningResource(Resource *owningResource)
{
    ObjectMutexLocker locker(mutex());
    if (Asset::owningResource() == owningResource)
        return;
    Asset::setOwningResource(owningResource);
    if (!owningResource) {
        repoDisable();
        return;
    }
    // Name, identifier and status are read together under the lock, which this method then gives
    // up before calling into the owner and repoConnect(). A provider enabled earlier without an
    // owner is Status_Disconnected here and connects now; a disabled one just passes on its name
    // and identifier.
    const QString providerName = name();
    const QString providerId = stringIdentifier();
    const bool connectNow = m_status == Status_Disconnected;
    locker.unlock();
    if (!providerName.isEmpty())
        owningResource->setName(providerName);
    if (owningResource->stringIdentifier().isEmpty())
        owningResource->setStringIdentifier(providerId);
    if (connectNow)
        repoConnect();
}

// Hands the replacement to the owner's direct children; how far it goes below them is decided by
// Resource::replaceResource().
void ResourceProvider::replaceResource(const ResourceHandle &oldHandle, const ResourceHandle &newHandle)
{
    Resource *owner = owningResource();
    if (!owner)
        return;
    for (const ResourceSP &child : owner->childResources()) {
        if (child)
            child->replaceResource(oldHandle, newHandle);
    }
}

} // namespace Brookhold
} // namespace Hueloom
