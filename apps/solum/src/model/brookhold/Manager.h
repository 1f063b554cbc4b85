#pragma once

#include "NonCopyable.h"
#include "model/base/Object.h"
#include "model/base/Singleton.h"
#include "model/brookhold/Repository.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QSettings>
#include <QString>
#include <QVector>

namespace Hueloom {
namespace Brookhold {

class ResourceHandle;
class ResourceProvider;
class TemporaryRepository;

// The root of the resource tree: holds the repositories, keeps their
// definitions in the settings, resolves absolute identifiers and paths, and
// keeps the registry of live handles so that dangling ones bind as soon as
// their resource exists.
class Manager : public Object, public Singleton<Manager>, public Oberline::Base::NonCopyable
{
    Q_OBJECT
    Q_PROPERTY(QList<Hueloom::Brookhold::Repository *> repositories READ repositories NOTIFY repositoriesChanged)
    Q_PROPERTY(Hueloom::Brookhold::TemporaryRepository *temporaryRepositoryPtr READ temporaryRepositoryPtr CONSTANT)

public:
    enum ErrorCode
    {
        ErrorCode_Success = 0,
        ErrorCode_Failure = 1,
        ErrorCode_AlreadyAdded = 2,
        ErrorCode_DuplicateId = 3,
        ErrorCode_EmptyName = 4
    };
    Q_ENUM(ErrorCode)

    Manager();
    ~Manager() override;

    Q_INVOKABLE bool isRepositoryAdded(Hueloom::Brookhold::Repository *repository) const;
    Q_INVOKABLE Hueloom::Brookhold::RepositorySP findRepository(const QString &stringIdentifier) const;
    Q_INVOKABLE Hueloom::Brookhold::RepositorySP findRepositoryByPath(const QString &path) const;
    Q_INVOKABLE Hueloom::Brookhold::ResourceSP findResourceByPath(const QString &path,
                                                                  bool openTemporaryResourceIfNotFound) const;
    Q_INVOKABLE Hueloom::Brookhold::ResourceSP findResourceByStringId(const QString &stringId) const;

    QList<RepositorySP> safeRepositories() const;
    QList<Repository *> repositories() const;
    TemporaryRepository &temporaryRepository() const { return *m_temporaryRepository; }
    TemporaryRepository *temporaryRepositoryPtr() const { return m_temporaryRepository; }

    Q_INVOKABLE void load();
    Q_INVOKABLE void save();

    // Before a use that may not ask each resource for its asset (an export
    // whose items keep what they read): whatever changed on disk since it
    // was read, and was not edited here, is read again.
    void readAgainWhatChangedOnDisk() const;
    Q_INVOKABLE bool hasDanglingResources() const;
    Q_INVOKABLE QList<QString> getDanglingResources() const;
    int activeResourceHandleCount() const;

signals:
    void repositoriesChanged();
    void referenceTargetChanged(Hueloom::Brookhold::Resource *resource, Hueloom::Brookhold::Resource *oldTarget);

public slots:
    void onChildMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex, Hueloom::Object *newParent,
                      int newIndex);
    void onObjectChanged(Hueloom::Object *object, const QString &property);

private:
    friend class ResourceHandle;
    friend class Resource;

    bool loadRepository(QSettings &settings);
    void addActiveResourceHandle(ResourceHandle &handle);
    void removeActiveResourceHandle(ResourceHandle &handle);
    // Whether handle, found in slot when copied, is still a bound handle;
    // the caller holds the mutex.
    bool isActiveResourceHandleLocked(int slot, const ResourceHandle *handle) const;
    void addDanglingResourceHandle(ResourceHandle &handle);
    void removeDanglingResourceHandle(ResourceHandle &handle);
    void notifyParentChangedForChildHandlesOf(const QString &stringId);
    void onRepositoryAdded(Repository *repository);
    void adoptProvider(ResourceProvider *provider);
    void onRepositoryRemoved(Repository *repository);

    TemporaryRepository *m_temporaryRepository = nullptr;
    QList<Repository *> m_repositories;
    // Dangling handles with the identifier they registered under: the
    // manager matches identifiers without touching handles that another
    // thread may be destroying.
    QHash<ResourceHandle *, QString> m_danglingHandles;
    // The bound handles, each in the slot it keeps (its m_activeSlot) until
    // it lets go: no allocation per handle. Freed slots are null until reused.
    QVector<ResourceHandle *> m_activeHandles;
    QVector<int> m_freeActiveSlots;
    int m_activeHandleCount = 0;
    QMutex m_settingsMutex;
};

} // namespace Brookhold
} // namespace Hueloom
