#pragma once

#include "model/brookhold/ResourceProvider.h"

#include <QHash>
#include <QString>
#include <QStringList>

struct _object;
typedef struct _object PyObject;
struct _ts;
typedef struct _ts PyThreadState;

namespace Hueloom {
namespace Brookhold {

// A repository served by a Python plug-in module, named by the configuration
// entry "path". The module runs in a sub-interpreter of its own; every load,
// save, create and remove goes to the connection object its connect()
// returned.
//
// Locks: the provider's mutex guards the fields only and is never held while
// Python runs; calls into Python are serialised by the interpreter lock,
// which the bindings give up before they take any model lock. So a module
// waiting for a resource that another thread holds never blocks that thread.
class PythonRepository : public ResourceProvider
{
    Q_OBJECT
    Q_PROPERTY(QString moduleName READ moduleName WRITE setModuleName NOTIFY moduleNameChanged)
    Q_PROPERTY(QStringList knownModules READ knownModules NOTIFY knownModulesChanged)

public:
    explicit PythonRepository(Resource *owningResource = nullptr);
    PythonRepository(const PythonRepository &other, Resource *owningResource = nullptr);
    ~PythonRepository() override;

    static QString staticTypeId() { return QStringLiteral("python"); }
    QString typeId() const override { return staticTypeId(); }

    Asset *clone(Resource *owningResource) const override;

    static QStringList knownModules();
    // Modules outside the plug-in folder that the user allowed to run.
    static QStringList userEnabledModules();
    static void enableModule(const QString &moduleName);
    // How long one call into a module may run before it is interrupted.
    static void setCallTimeout(int milliseconds);
    static int callTimeout();

    QString moduleName() const;
    bool setModuleName(const QString &name);

    QString getStringIdForPath(const QString &path) override;
    ResourceSP findResourceByPath(const QString &path) override;

    // Secret values ("user", passwords, tokens) are kept out of the
    // definition and in the private secrets file instead.
    bool loadRepository(const QJsonObject &json) override;
    bool saveRepository(QJsonObject &json) override;
    static bool isSecretKey(const QString &key);

    // For modules: a new resource below the repository, in folders made on
    // the way; null when the identifier is not a plain path.
    Q_INVOKABLE Hueloom::Brookhold::ResourceSP addResource(const QString &stringIdentifier, int resourceType);

signals:
    void moduleNameChanged();
    void knownModulesChanged();

protected:
    bool repoConnect() override;
    void repoDisconnect() override;
    bool repoDisable() override;
    bool applyConfiguration() override;
    AssetLoader::EErrors loadAsset(Resource &resource, AssetSP &asset, QString &error, bool interactive,
                                   IProgressListener *listener) override;
    AssetLoader::EErrors saveAsset(Resource &resource, QString &error, bool interactive,
                                   IProgressListener *listener) override;
    void createAsset(Resource &resource) override;
    void removeAsset(Resource &resource) override;
    void commitChildRemovals(const QString &repositoryStringId) override;

    QStringList queryForConfigurationKeys(const QString &moduleName, bool acquireLock);
    bool cleanupConfiguration(QMap<QString, QString> &configuration, bool acquireLock);
    PyObject *callPyFunctionByName(PyObject *object, const char *name, PyObject *arguments);

private:
    class Call;
    friend class Call;

    static bool isModuleAllowed(const QString &name);
    QStringList keysOfModule(PyObject *module);
    PyThreadState *threadState();
    void endInterpreter();
    QString secretsKey() const;

    QString m_moduleName;
    PyThreadState *m_interpreter = nullptr;
    PyObject *m_module = nullptr;
    PyObject *m_connection = nullptr;
    Qt::HANDLE m_interpreterThread = nullptr;
    QHash<Qt::HANDLE, PyThreadState *> m_otherStates;
    // Calls under way; ending the interpreter waits for the last one.
    int m_calls = 0;
    bool m_endPending = false;
};

using PythonRepositorySP = ObjectPointer<PythonRepository>;

} // namespace Brookhold
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Brookhold::PythonRepositorySP)
