#pragma once

#include "model/brookhold/ResourceProvider.h"

#include <QString>

namespace Hueloom {
namespace Brookhold {

// A repository served by a Python module, named by the configuration entry
// "path". Python is not embedded in this build yet, so the provider keeps its
// definition (it is saved back unchanged apart from the enabled flag) but
// never connects: it stays disabled and says why in statusText().
class PythonRepository : public ResourceProvider
{
    Q_OBJECT
    Q_PROPERTY(QString moduleName READ moduleName NOTIFY moduleNameChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)

public:
    explicit PythonRepository(Resource *owningResource = nullptr);
    PythonRepository(const PythonRepository &other, Resource *owningResource = nullptr);
    ~PythonRepository() override;

    static QString staticTypeId() { return QStringLiteral("python"); }
    QString typeId() const override { return staticTypeId(); }

    Asset *clone(Resource *owningResource) const override;

    QString moduleName() const;
    // Why the repository serves nothing.
    QString statusText() const;

    QString getStringIdForPath(const QString &path) override;
    ResourceSP findResourceByPath(const QString &path) override;

signals:
    void moduleNameChanged();

protected:
    bool repoConnect() override;
    bool applyConfiguration() override;
    AssetLoader::EErrors loadAsset(Resource &resource, AssetSP &asset, QString &error, bool interactive,
                                   IProgressListener *listener) override;
    AssetLoader::EErrors saveAsset(Resource &resource, QString &error, bool interactive,
                                   IProgressListener *listener) override;
    void createAsset(Resource &resource) override;
    void removeAsset(Resource &resource) override;
    void commitChildRemovals(const QString &repositoryStringId) override;

private:
    QString m_moduleName;
};

} // namespace Brookhold
} // namespace Hueloom
