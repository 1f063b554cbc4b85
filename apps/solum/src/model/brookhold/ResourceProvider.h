/*
 * Splits a repository's provider into shared state handling and storage-specific hooks. The public
 * setters are not virtual: they compare, store and signal, then call protected hooks such as
 * repoDisable(), applyConfiguration() and repoConnect(), which a concrete provider overrides. The
 * provider is linked to its tree through the owning resource and does not connect until it has
 * one.
 */
#pragma once

#include "model/base/Asset.h"
#include "model/brookhold/AssetLoader.h"

#include <QIcon>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace Hueloom {
class IProgressListener;

namespace Brookhold {

class Repository;
class Resource;
class ResourceHandle;
using ResourceSP = ObjectPointer<Resource>;

// The asset of a repository: connects the repository's subtree to a storage
// (a folder, a Python module) and performs every load, save, create and
// remove on it. Concrete providers implement the storage operations.
class ResourceProvider : public Asset
{
    Q_OBJECT
    Q_PROPERTY(QString type READ typeId CONSTANT)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged)
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setEnabled NOTIFY statusChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QMap<QString, QString> configuration READ configuration WRITE setConfigurationProperty NOTIFY
                   configurationChanged)
    Q_PROPERTY(QVariantList configurationVariant READ configurationVariant WRITE setConfigurationVariant NOTIFY
                   configurationChanged)

public:
    // isEnabled() is true for each value except Status_Disabled, so an enabled provider may still
    // be without a connection.
    enum Status
    {
        Status_Disabled = 0,
        Status_Disconnected = 1,
        Status_Connecting = 2,
        Status_Connected = 3
    };
    Q_ENUM(Status)

    typedef QMap<QString, QString> ConfigurationMap;

    // Keys of a repository definition that are not configuration entries.
    static const QStringList kBuildInConfigurationKeys;

    explicit ResourceProvider(Resource *owningResource = nullptr);
    ResourceProvider(const ResourceProvider &other, Resource *owningResource = nullptr);
    ~ResourceProvider() override;


    // "disk" and "python"; null for any other key. The caller owns the result.
    static ResourceProvider *createByTypeId(const QString &typeId);

    // The key of the concrete class; isSameAs() compares it before the configurations.
    virtual QString typeId() const = 0;
    Q_INVOKABLE virtual bool isSameAs(Hueloom::Brookhold::ResourceProvider *other) const;
    virtual QString getStringIdForPath(const QString &path) = 0;
    virtual ResourceSP findResourceByPath(const QString &path) = 0;
    virtual bool isMisconfigured() const { return false; }

    void setOwningResource(Resource *owningResource) override;
    void replaceResource(const ResourceHandle &oldHandle, const ResourceHandle &newHandle) override;

    QString description() const;
    void setDescription(const QString &description);
    Status status() const;
    bool isEnabled() const { return status() != Status_Disabled; }
    // Returns true when the provider is already in the wanted state, and false when repoDisable()
    // fails.
    bool setEnabled(bool enabled);
    ConfigurationMap configuration() const;
    // With reconnect, an enabled provider is disabled and connected again around the change;
    // without it, repoUpdateWithoutDisabling() runs instead. False means that disabling or
    // applyConfiguration() failed, not that the new connection did.
    bool setConfiguration(const ConfigurationMap &configuration, bool reconnect);
    QVariantList configurationVariant() const;
    bool setConfigurationVariant(const QVariantList &list);

    virtual bool loadRepository(const QJsonObject &json);
    virtual bool saveRepository(QJsonObject &json);

signals:
    void descriptionChanged();
    void statusChanged();
    void resourcesChanged();
    void configurationChanged();

protected:
    // Lets Repository reach the protected hooks and asset operations below, which are closed to
    // other callers.
    friend class Repository;

    // Called with the mutex held from setEnabled() and setConfiguration(), but after
    // setOwningResource() has given up its own hold, so an override must cope with both. The base
    // class does not set Status_Connecting or Status_Connected itself; an override reports them
    // through setStatus().
    virtual bool repoConnect() { return true; }
    virtual void repoDisconnect() { }
    virtual bool repoDisable() { return true; }
    virtual void repoUpdateWithoutDisabling() { }
    // Runs after the new map is stored and before any reconnect; returning false stops
    // setConfiguration() there.
    virtual bool applyConfiguration() { return true; }
    virtual AssetLoader::EErrors loadAsset(Resource &resource, AssetSP &asset, QString &error, bool interactive,
                                           IProgressListener *listener)
        = 0;
    virtual AssetLoader::EErrors saveAsset(Resource &resource, QString &error, bool interactive,
                                           IProgressListener *listener)
        = 0;
    virtual QIcon loadThumbnail(const Resource &resource);
    virtual void createAsset(Resource &resource) = 0;
    virtual void removeAsset(Resource &resource) = 0;
    virtual void commitChildRemovals(const QString &repositoryStringId) = 0;

    void setStatus(Status status);

private:
    // A property's WRITE function takes one argument, so this one fixes reconnect to true.
    void setConfigurationProperty(const ConfigurationMap &configuration) { setConfiguration(configuration, true); }
    void connectModifications();

    QString m_description;
    // Holds a Status value. Starting as disabled makes the first setEnabled(true) a real change
    // instead of an early return.
    int m_status = Status_Disabled;
    ConfigurationMap m_configuration;
};

using ResourceProviderSP = ObjectPointer<ResourceProvider>;

} // namespace Brookhold
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Brookhold::ResourceProviderSP)
