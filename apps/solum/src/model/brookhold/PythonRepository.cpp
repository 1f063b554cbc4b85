#include "model/brookhold/PythonRepository.h"

#include "base/Logging.h"
#include "model/brookhold/Resource.h"

namespace Hueloom {
namespace Brookhold {

namespace {

log4cplus::Logger logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("Brookhold.PythonRepository");
    return instance;
}

} // namespace

PythonRepository::PythonRepository(Resource *owningResource)
    : ResourceProvider(owningResource)
{
}

PythonRepository::PythonRepository(const PythonRepository &other, Resource *owningResource)
    : ResourceProvider(other, owningResource)
    , m_moduleName(other.moduleName())
{
}

PythonRepository::~PythonRepository() = default;

Asset *PythonRepository::clone(Resource *owningResource) const
{
    ObjectMutexLocker locker(mutex());
    Asset *copy = new PythonRepository(*this, owningResource);
    return copy;
}

QString PythonRepository::moduleName() const
{
    ObjectMutexLocker locker(mutex());
    const QString path = m_moduleName;
    return path;
}

QString PythonRepository::statusText() const
{
    return tr("Python repositories are not available in this version: the module '%1' is not loaded and the "
              "repository stays disabled.")
        .arg(moduleName());
}

bool PythonRepository::repoConnect()
{
    // Enabling ends here: without an interpreter there is nothing to connect to.
    LOG4CPLUS_WARN(logger(), "Hueloom::Brookhold::PythonRepository::repoConnect(): " << statusText());
    setStatus(Status_Disabled);
    return false;
}

bool PythonRepository::applyConfiguration()
{
    ObjectMutexLocker locker(mutex());
    const QString path = configuration().value(QStringLiteral("path"));
    const bool changed = path != m_moduleName;
    m_moduleName = path;
    if (changed)
        emit moduleNameChanged();
    return true;
}

QString PythonRepository::getStringIdForPath(const QString &)
{
    return QString();
}

ResourceSP PythonRepository::findResourceByPath(const QString &)
{
    return ResourceSP();
}

AssetLoader::EErrors PythonRepository::loadAsset(Resource &, AssetSP &, QString &error, bool, IProgressListener *)
{
    error = statusText();
    return AssetLoader::WrongAssetType;
}

AssetLoader::EErrors PythonRepository::saveAsset(Resource &, QString &error, bool, IProgressListener *)
{
    error = statusText();
    return AssetLoader::WrongAssetType;
}

void PythonRepository::createAsset(Resource &)
{
}

void PythonRepository::removeAsset(Resource &)
{
}

void PythonRepository::commitChildRemovals(const QString &)
{
}

} // namespace Brookhold
} // namespace Hueloom
