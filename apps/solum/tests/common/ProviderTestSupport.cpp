/*
 * Gives the provider tests their common ground: a text resource type registered once per process,
 * a fixture that creates and destroys the manager around each test, and helpers for files and
 * child lists. SetUp redirects the settings and registers the type before the manager is created.
 * The repository builders then need that manager, because they insert into it.
 */
#include "ProviderTestSupport.h"

#include "model/brookhold/TemporaryRepository.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>

namespace ProviderTest {

std::atomic<int> CountingTextLoader::loads{0};
std::atomic<qint64> CountingTextLoader::lastLoadMs{0};

int testType()
{
    // A function-local static runs the lambda on the first call only, so later fixtures get the
    // same id without registering again.
    static const int type = [] {
        // Built-in types are registered only while fewer than 17 types are known, so a program
        // that has already registered them does not do it twice.
        if (ResourceTypeInfo::registeredResourceTypes().size() < 17)
            ResourceTypeInfo::registerBuiltInResourceTypes();
        const int id
            = ResourceTypeInfo::registerResourceType(QStringLiteral("testtext"), QStringLiteral("Test Text"), false,
                                                     QSharedPointer<AssetLoader>(new CountingTextLoader()), nullptr);
        ResourceTypeInfo::registerResourceTypeFileExtension(id, QStringLiteral("tst"));
        return id;
    }();
    return type;
}

void ManagerFixture::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path() + "/.settings");
    testType();
    Manager::CreateSingleton();
    // An empty asker replaces whatever an earlier test installed; TearDown does the same for the
    // next one.
    TemporaryRepository::setSaveLocationAsker(TemporaryRepository::SaveLocationAsker());
}

void ManagerFixture::TearDown()
{
    Manager::DestroySingleton();
    TemporaryRepository::setSaveLocationAsker(TemporaryRepository::SaveLocationAsker());
}

RepositorySP ManagerFixture::addDiskRepository(const QString &id, const QString &path)
{
    RepositorySP repository(
        qobject_cast<Repository *>(ResourceTypeInfo::createDetachedResource(ResourceType_Repository, nullptr).data()));
    auto *provider = new DiskRepository();
    repository->setAsset(provider, false);
    repository->setName(id);
    repository->setStringIdentifier(id);
    provider->setDirectoryPath(path, true);
    provider->setEnabled(true);
    // Inserted last, so the repository already has its name, identifier, directory and enabled
    // provider when the manager receives it.
    repository->insertToParent(Manager::InstancePtr(), -1, false);
    return repository;
}

RepositorySP ManagerFixture::addPlainRepository(const QString &id)
{
    RepositorySP repository(
        qobject_cast<Repository *>(ResourceTypeInfo::createDetachedResource(ResourceType_Repository, nullptr).data()));
    repository->setName(id);
    repository->setStringIdentifier(id);
    repository->insertToParent(Manager::InstancePtr(), -1, false);
    return repository;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    // Missing parent folders are created first, since opening a file for writing does not create
    // them. An existing file is truncated.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(content) == content.size();
}

bool setModificationTime(const QString &path, qint64 secondsFromNow)
{
    const QByteArray encoded = QFile::encodeName(path);
    // A negative offset gives a time in the past: -10 sets both access and modification time to
    // ten seconds ago.
    const time_t when = time_t(QDateTime::currentSecsSinceEpoch() + secondsFromNow);
    struct utimbuf times;
    times.actime = when;
    times.modtime = when;
    return ::utime(encoded.constData(), &times) == 0;
}

// Looks at direct children only and returns the first match, or a null pointer if there is none.
// The parent must not be null.
ResourceSP childNamed(const ResourceSP &parent, const QString &name)
{
    for (const ResourceSP &child : parent->childResources()) {
        if (child && child->stringIdentifier() == name)
            return child;
    }
    return ResourceSP();
}

QStringList childNames(const ResourceSP &parent)
{
    QStringList names;
    // A null child is kept as an empty name rather than skipped, so it shows up in a comparison.
    for (const ResourceSP &child : parent->childResources())
        names.append(child ? child->stringIdentifier() : QString());
    // Sorted, so that tests can compare the names without depending on child order.
    names.sort();
    return names;
}

} // namespace ProviderTest
