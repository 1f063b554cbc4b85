/*
 * Keeps an asset's free-form metadata map behind the object's mutex and offers it whole, by key,
 * or as properties whose names start with "metadata.". Edits end in announceMetadata, which emits
 * metadataChanged and then reports the "_metadata" property. Both constructors tie metadataChanged
 * to assetModified, so an edit of the metadata also counts as a change of the asset. setMetadata
 * announces with the lock still held, while the per-key editors release it first.
 */
#include "model/slx/SlxAsset.h"

namespace Hueloom {
namespace Solum {

namespace {

const QString kMetadataPrefix = QStringLiteral("metadata.");
const QString kMetadataKey = QStringLiteral("_metadata");

} // namespace

SlxAsset::SlxAsset(Brookhold::Resource *resource)
    : Asset(resource)
{
    connect(this, &SlxAsset::metadataChanged, this, &Object::assetModified, Qt::DirectConnection);
}

SlxAsset::SlxAsset(const SlxAsset &other, Brookhold::Resource *resource)
    : Asset(other, resource)
    , m_metadata(other.metadata())
{
    // Signal connections do not come along with a copied QObject, so the copy has to make its own.
    connect(this, &SlxAsset::metadataChanged, this, &Object::assetModified, Qt::DirectConnection);
}

SlxAsset::~SlxAsset() = default;

SlxAsset *SlxAsset::clone(Brookhold::Resource *resource) const
{
    return new SlxAsset(*this, resource);
}

void SlxAsset::announceMetadata()
{
    emit metadataChanged();
    notifyPropertyChanged(kMetadataKey);
}

QVariantMap SlxAsset::metadata() const
{
    return lockedProperty(m_metadata);
}

void SlxAsset::setMetadata(const QVariantMap &metadata)
{
    // Emits under the lock, as the other plain setters of the model do.
    ObjectMutexLocker locker(mutex());
    if (m_metadata == metadata)
        return;
    m_metadata = metadata;
    announceMetadata();
}

QStringList SlxAsset::metaKeys() const
{
    ObjectMutexLocker locker(mutex());
    return m_metadata.keys();
}

QVariant SlxAsset::metaValue(const QString &key) const
{
    ObjectMutexLocker locker(mutex());
    return m_metadata.value(key);
}

bool SlxAsset::setMetaKey(const QString &oldKey, const QString &newKey)
{
    {
        ObjectMutexLocker locker(mutex());
        // A name already in use is refused, so a rename cannot overwrite another entry.
        if (newKey.isEmpty() || oldKey == newKey || !m_metadata.contains(oldKey) || m_metadata.contains(newKey))
            return false;
        const QVariant value = m_metadata.value(oldKey);
        m_metadata.insert(newKey, value);
        m_metadata.remove(oldKey);
    }
    announceMetadata();
    return true;
}

bool SlxAsset::setMetaValue(const QString &key, const QVariant &value)
{
    {
        ObjectMutexLocker locker(mutex());
        // A null value means removal, so it counts as a change only when the key exists; false
        // tells the caller that nothing was changed or announced.
        if (key.isEmpty() || m_metadata.value(key) == value || (value.isNull() && !m_metadata.contains(key)))
            return false;
        if (value.isNull())
            m_metadata.remove(key);
        else
            m_metadata.insert(key, value);
    }
    announceMetadata();
    return true;
}

QVariant SlxAsset::property(const QString &name) const
{
    if (!name.startsWith(kMetadataPrefix))
        return Object::property(name);
    ObjectMutexLocker locker(mutex());
    // "metadata.author" looks up the key "author"; an absent key gives an invalid QVariant and is
    // not passed on to Object::property.
    return m_metadata.value(name.mid(kMetadataPrefix.size()));
}

bool SlxAsset::setProperty(const QString &name, const QVariant &value)
{
    if (!name.startsWith(kMetadataPrefix))
        return Object::setProperty(name, value);
    {
        ObjectMutexLocker locker(mutex());
        m_metadata.insert(name.mid(kMetadataPrefix.size()), value);
    }
    announceMetadata();
    return true;
}

} // namespace Solum
} // namespace Hueloom
