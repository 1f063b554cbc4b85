#pragma once

#include "model/base/Asset.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Hueloom {
namespace Solum {

// Base of the 3D project assets that carry free-form metadata: an ordered map
// whose entries are also reachable as dynamic properties "metadata.<key>".
class SlxAsset : public Asset
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap metadata READ metadata WRITE setMetadata NOTIFY metadataChanged)
    Q_PROPERTY(QStringList metaKeys READ metaKeys NOTIFY metadataChanged)

public:
    explicit SlxAsset(Brookhold::Resource *resource = nullptr);
    SlxAsset(const SlxAsset &other, Brookhold::Resource *resource = nullptr);
    ~SlxAsset() override;

    SlxAsset *clone(Brookhold::Resource *resource) const override;

    QVariantMap metadata() const;
    void setMetadata(const QVariantMap &metadata);
    QStringList metaKeys() const;

    Q_INVOKABLE QVariant metaValue(const QString &key) const;
    Q_INVOKABLE bool setMetaKey(const QString &oldKey, const QString &newKey);
    Q_INVOKABLE bool setMetaValue(const QString &key, const QVariant &value);

    QVariant property(const QString &name) const override;
    bool setProperty(const QString &name, const QVariant &value) override;

signals:
    void metadataChanged();

private:
    void announceMetadata();

    QVariantMap m_metadata;
};

using SlxAssetSP = ObjectPointer<SlxAsset>;

} // namespace Solum
} // namespace Hueloom
