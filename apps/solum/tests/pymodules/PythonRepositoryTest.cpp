/*
 * Tests a repository whose resources are supplied by a Python module. The fixture writes small
 * plug-in modules into a temporary folder, points the Python module path there and adds
 * repositories that connect as soon as their definition is loaded. The assets module logs its
 * calls to a journal file, which the tests read to see what reached Python; failures are checked
 * through status, error codes and recorded log messages. The manager, module path, call time-out
 * and settings are shared by all tests, so the fixture sets or restores them around each one.
 */
#include "model/brookhold/PythonRepository.h"
#include "LogRecorder.h"
#include "model/base/Text.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "python/base/PythonEmbedding.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

using namespace Hueloom;
using namespace Hueloom::Brookhold;
using HueloomTest::LogRecorder;

namespace {

// The plug-in modules of these tests. Each writes what it was asked into the
// journal file named by its "server" key, so the tests see the calls.
const char kAssetsModule[] = R"PY(
import hueloom

def getConfigurationKeys():
    return ["server", "user"]

class Connection:
    def __init__(self, repository, configuration):
        self.journal = configuration["server"]
        self.store = {"notes.txt": "hello", "sub/more.txt": "more", "sub/other.txt": "other"}
        self.repository = repository
        self.note("connect user=" + configuration.get("user", ""))
        for key in sorted(self.store):
            repository.call("addResource", key, 16)

    def note(self, text):
        with open(self.journal, "a") as journal:
            journal.write(text + "\n")

    def disconnect(self):
        self.note("disconnect")

    def loadAsset(self, resource, interactive):
        key = resource.repositoryStringId
        if key not in self.store:
            return "no such resource: " + key
        text = hueloom.Text()
        text.text = self.store[key]
        return text

    def saveAsset(self, resource, interactive):
        key = resource.repositoryStringId
        self.note("saving " + key)
        if key == "notes.txt":
            # Reads another resource while saving: it may be held elsewhere.
            other = self.repository.owningResource.call("findResourceByStringId", "sub/more.txt")
            self.note("read " + other.asset.text)
        self.store[key] = resource.asset.text
        self.note("saved " + key + "=" + self.store[key])
        return 0

    def createAsset(self, resource):
        self.note("create " + resource.repositoryStringId)

    def removeAsset(self, resource):
        self.note("remove " + resource.repositoryStringId)
        return "read-only store"

    def commitChildRemovals(self, prefix):
        self.note("commit [" + prefix + "]")

def connect(repository, configuration):
    return Connection(repository, configuration)
)PY";

// Fails at both entry points, so neither the key query nor the connection yields anything.
const char kRaisingModule[] = R"PY(
def getConfigurationKeys():
    raise RuntimeError("no keys today")

def connect(repository, configuration):
    raise RuntimeError("cannot reach the store")
)PY";

// A str returned by connect() is an error text, not a connection.
const char kStrConnectModule[] = R"PY(
def connect(repository, configuration):
    return "server unreachable"
)PY";

// None is still accepted as a connection object, so the failure shows up later, when a method is
// looked up on it.
const char kNoneConnectModule[] = R"PY(
def connect(repository, configuration):
    return None
)PY";

// Each resource id selects one kind of answer. saveAsset() looks the answer up by id, loadAsset()
// raises for "raises" and returns the number 42 for others, and `removeAsset` exists but cannot be
// called.
const char kOddModule[] = R"PY(
def getConfigurationKeys():
    return 5

class Connection:
    def loadAsset(self, resource, interactive):
        if resource.repositoryStringId == "raises":
            raise ValueError("broken entry")
        return 42
    def saveAsset(self, resource, interactive):
        return {"minus6": -6, "true": True, "list": [1, 2], "huge": 10 ** 40, "text": "disk full"}[
            resource.repositoryStringId]
    def createAsset(self, resource):
        return None
    removeAsset = 7

def connect(repository, configuration):
    for key in ("minus6", "true", "list", "huge", "text", "raises", "plain"):
        repository.call("addResource", key, 16)
    return Connection()
)PY";

// "slow" never leaves its loop, while "quick" returns at once. The pair shows whether the
// connection is still usable after an interrupted call.
const char kHangModule[] = R"PY(
class Connection:
    def loadAsset(self, resource, interactive):
        if resource.repositoryStringId == "slow":
            while True:
                pass
        return None

def connect(repository, configuration):
    repository.call("addResource", "slow", 16)
    repository.call("addResource", "quick", 16)
    return Connection()
)PY";

// Answers far larger than a sensible module would give: 100000 configuration keys and a string of
// 50 million characters.
const char kHugeModule[] = R"PY(
def getConfigurationKeys():
    return ["key%d" % i for i in range(100000)]

class Connection:
    def loadAsset(self, resource, interactive):
        return "x" * 50000000

def connect(repository, configuration):
    repository.call("addResource", "big", 16)
    return Connection()
)PY";

// Imported only when something runs it: it leaves a mark.
const char kEvilModule[] = R"PY(
import os
open(os.path.join(os.path.dirname(__file__), "imported"), "w").close()

def connect(repository, configuration):
    return "evil connected"
)PY";

// Creates missing parent folders first, because QFile does not. Empty content succeeds too, since
// write() then returns 0, which equals the size; the empty `__init__.py` relies on that.
bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A file that cannot be opened reads as an empty string, so a check that text is absent also
// passes when the file is missing. Such checks need a positive one beside them.
QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Owns the temporary module folder and the repositories added during a test. Repositories must be
// added through addRepository() or appended to `m_repositories`, or TearDown() will not take them
// out of the shared manager.
class PythonRepositoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // Saved before it is replaced, so that TearDown() can put it back.
        m_previousModulePath = Python::ModulePath();
        Python::SetModulePath(m_folder.path());
        const QString packages = m_folder.path() + "/Resources/site-packages";
        ASSERT_TRUE(writeFile(packages + "/Brookhold/__init__.py", ""));
        // A plain file among the module folders, which knownModules() has to leave out.
        ASSERT_TRUE(writeFile(packages + "/Brookhold/readme.txt", "not a module"));
        const struct
        {
            const char *name;
            const char *code;
        } modules[] = {{"assets", kAssetsModule},
                       {"raising", kRaisingModule},
                       {"strconnect", kStrConnectModule},
                       {"noneconnect", kNoneConnectModule},
                       {"odd", kOddModule},
                       {"hang", kHangModule},
                       {"huge", kHugeModule}};
        for (const auto &module : modules)
            ASSERT_TRUE(writeFile(packages + "/Brookhold/" + module.name + "/__init__.py", module.code));
        // Placed beside the Brookhold package, not in it, so it can be imported by name but is not
        // a known module.
        ASSERT_TRUE(writeFile(packages + "/evil_module/__init__.py", kEvilModule));
        m_journal = m_folder.path() + "/journal.txt";
        // Enabled modules are kept in the settings. An entry left by an earlier run would allow
        // `evil_module` from the start and spoil the test that expects it to be refused.
        QSettings().remove(QStringLiteral("Brookhold/PythonRepository/enabledModules"));
        // Generous, so that a slow machine does not interrupt honest calls. One test lowers it,
        // hence the same call in TearDown().
        PythonRepository::setCallTimeout(30000);
    }

    void TearDown() override
    {
        // The manager outlives the test, so each repository is detached while the module path
        // still points to this test's folder.
        for (const RepositorySP &repository : m_repositories)
            repository->removeFromParent();
        m_repositories.clear();
        PythonRepository::setCallTimeout(30000);
        Python::SetModulePath(m_previousModulePath);
    }

    // A Python repository under the manager, enabled (so it connects).
    RepositorySP addRepository(const QString &id, const QString &module, PythonRepository **providerOut = nullptr,
                               const QString &user = QString())
    {
        RepositorySP repository(qobject_cast<Repository *>(
            ResourceTypeInfo::createDetachedResource(ResourceType_Repository, nullptr).data()));
        auto *provider = new PythonRepository();
        repository->setAsset(provider, false);
        // The repository gets its provider and its place in the tree before the definition is
        // loaded, because loading an enabled definition connects at once and the module then adds
        // resources.
        repository->insertToParent(&Manager::Instance(), -1, false);
        // "server" carries the journal path, which is how the assets module learns where to write.
        QJsonObject definition{{"name", id}, {"path", module}, {"server", m_journal}, {"enabled", true}};
        // Tests for null, not empty: the default argument leaves the key out, while an empty but
        // non-null user would be passed on.
        if (!user.isNull())
            definition.insert("user", user);
        provider->loadRepository(definition);
        if (providerOut)
            *providerOut = provider;
        m_repositories.append(repository);
        return repository;
    }

    // Gives the direct children only, each with its own last path part: under "sub", the key
    // "sub/more.txt" appears as "more.txt".
    static QStringList childIds(const ResourceSP &parent)
    {
        QStringList ids;
        for (const ResourceSP &child : parent->childResources())
            ids << child->stringIdentifier();
        return ids;
    }

    // A null asset or one of another type gives a marker text, so a failed load shows up as a
    // mismatch instead of a crash.
    static QString textOf(const AssetSP &asset)
    {
        auto *text = qobject_cast<Text *>(asset.data());
        return text ? text->text() : QStringLiteral("<no text>");
    }

    QTemporaryDir m_folder;
    QString m_previousModulePath;
    QString m_journal;
    QList<RepositorySP> m_repositories;
};

} // namespace

TEST_F(PythonRepositoryTest, KnownModulesAreThePluginFolders)
{
    // The list is sorted and carries the package prefix. Neither `readme.txt` nor `evil_module`
    // may appear in it.
    EXPECT_EQ(PythonRepository::knownModules(),
              (QStringList{"Brookhold.assets", "Brookhold.hang", "Brookhold.huge", "Brookhold.noneconnect",
                           "Brookhold.odd", "Brookhold.raising", "Brookhold.strconnect"}));
    PythonRepository provider;
    // The same list must be reachable by property name through the Qt meta-object system.
    EXPECT_EQ(provider.property("knownModules").toStringList(), PythonRepository::knownModules());
    EXPECT_EQ(provider.typeId(), QStringLiteral("python"));
}

// The protocol end to end: the module builds the tree, serves the bytes of
// its resources and takes them back when they are saved.
TEST_F(PythonRepositoryTest, ModuleListsServesAndSavesItsResources)
{
    PythonRepository *provider = nullptr;
    const RepositorySP repository = addRepository("Store", "Brookhold.assets", &provider);
    ASSERT_EQ(provider->status(), ResourceProvider::Status_Connected);
    EXPECT_EQ(provider->moduleName(), QStringLiteral("Brookhold.assets"));
    // The module's keys join the configuration.
    const ResourceProvider::ConfigurationMap configuration = provider->configuration();
    // "path" comes from the definition, "server" and "user" from getConfigurationKeys(). "user" is
    // listed although no user was given, and "name" and "enabled" are not part of the
    // configuration.
    EXPECT_EQ(configuration.keys(), (QStringList{"path", "server", "user"}));
    // Three keys give two top-level children, because the slash in "sub/more.txt" and
    // "sub/other.txt" makes a shared "sub" folder.
    EXPECT_EQ(childIds(repository), (QStringList{"notes.txt", "sub"}));
    EXPECT_EQ(childIds(repository->findResourceByStringId("sub")), (QStringList{"more.txt", "other.txt"}));

    const ResourceSP notes = repository->findResourceByStringId("notes.txt");
    ASSERT_TRUE(notes);
    QString error;
    EXPECT_EQ(textOf(notes->asset(error, false, nullptr)), QStringLiteral("hello")) << error.toStdString();
    const ResourceSP more = repository->findResourceByStringId("sub/more.txt");
    EXPECT_EQ(textOf(more->asset(error, false, nullptr)), QStringLiteral("more"));

    // Editing the asset is followed by an explicit markModified(), so that save() sees a changed
    // resource.
    qobject_cast<Text *>(notes->asset().data())->setText(QStringLiteral("changed"));
    notes->markModified(true);
    // The module logs the start, reads "sub/more.txt", stores the new text, logs "saved
    // notes.txt=changed" and returns 0, which arrives here as Success.
    ASSERT_EQ(notes->save(error, false, nullptr, Resource::SaveMode_Root), AssetLoader::Success) << error.toStdString();
    EXPECT_TRUE(readFile(m_journal).contains("saved notes.txt=changed")) << readFile(m_journal).toStdString();
    // Makes the next asset() call ask the module again, so "changed" has to come from the module's
    // store and not from the object edited above.
    notes->reloadAsset();
    EXPECT_EQ(textOf(notes->asset(error, false, nullptr)), QStringLiteral("changed"));

    // Create, remove and commit reach the module; a str answer is an error.
    LogRecorder log("Brookhold.PythonRepository");
    // Creating the resource under the connected repository calls createAsset(), and removing it
    // calls removeAsset(), whose str answer ends up in the error log.
    const ResourceSP added = ResourceTypeInfo::createResource(ObjectSP(repository.data()), ResourceType_Text, nullptr,
                                                              "fresh.txt", true, false, -1, false);
    ASSERT_TRUE(added);
    added->removeFromParent();
    // The empty prefix is what the journal shows as "commit []".
    repository->commitChildRemovals(QString());
    const QString journal = readFile(m_journal);
    EXPECT_TRUE(journal.contains("create fresh.txt")) << journal.toStdString();
    EXPECT_TRUE(journal.contains("remove fresh.txt")) << journal.toStdString();
    EXPECT_TRUE(journal.contains("commit []")) << journal.toStdString();
    EXPECT_TRUE(log.messages(log4cplus::ERROR_LOG_LEVEL)
                    .contains("Hueloom::Brookhold::PythonRepository::removeAsset(): cannot remove asset - "
                              "read-only store"))
        << log.messages(log4cplus::ERROR_LOG_LEVEL).join("\n").toStdString();

    // The same module name changes nothing.
    EXPECT_TRUE(provider->setModuleName(QStringLiteral("Brookhold.assets")));
    EXPECT_EQ(provider->status(), ResourceProvider::Status_Connected);

    // Disabling calls disconnect() once and empties the tree.
    EXPECT_TRUE(provider->setEnabled(false));
    EXPECT_EQ(readFile(m_journal).count("disconnect"), 1);
    EXPECT_TRUE(repository->childResources().isEmpty());
    // `notes` still holds the resource, so it outlives the tree; it must merely no longer have a
    // parent.
    EXPECT_FALSE(notes->hasParent());
}

// Only modules that come with the program, or that the user enabled, are
// ever imported: a definition naming any other module runs nothing.
TEST_F(PythonRepositoryTest, OnlyKnownOrUserEnabledModulesAreImported)
{
    // The module creates this file as it is imported, so its existence tells whether any of its
    // code ran, whatever the repository's status says.
    const QString mark = m_folder.path() + "/Resources/site-packages/evil_module/imported";
    LogRecorder log("Brookhold.PythonRepository");
    PythonRepository *provider = nullptr;
    addRepository("Evil", "evil_module", &provider);
    // "enabled" in the definition is not enough: it switches the repository on but does not permit
    // the module.
    EXPECT_EQ(provider->status(), ResourceProvider::Status_Disconnected);
    EXPECT_FALSE(QFile::exists(mark));
    EXPECT_TRUE(log.messages(log4cplus::ERROR_LOG_LEVEL)
                    .contains("Hueloom::Brookhold::PythonRepository::repoConnect(): module evil_module is neither a "
                              "known module nor enabled by the user"));

    // Names that are not dotted module names never reach the importer.
    for (const char *name : {"../evil_module", "os; import evil_module", "/tmp/evil_module", "evil_module."}) {
        PythonRepository *other = nullptr;
        // Each name is also passed to enableModule() first, so that neither the definition nor the
        // user's choice can get a malformed name through.
        PythonRepository::enableModule(QString::fromLatin1(name));
        // The count of repositories makes the ids unique: "Evil" is already there, so they run
        // from Bad1 to Bad4.
        addRepository(QStringLiteral("Bad%1").arg(m_repositories.size()), QString::fromLatin1(name), &other);
        EXPECT_EQ(other->status(), ResourceProvider::Status_Disconnected) << name;
    }
    EXPECT_FALSE(QFile::exists(mark));

    // The user's own choice lets it run.
    PythonRepository::enableModule(QStringLiteral("evil_module"));
    // Permission is checked when connecting, so the repository is switched off and on to force a
    // new attempt. The module's connect() still answers with a str, which is why only the mark is
    // checked and not the status.
    provider->setEnabled(false);
    provider->setEnabled(true);
    EXPECT_TRUE(QFile::exists(mark));
}

TEST_F(PythonRepositoryTest, SecretsStayOutOfTheSettings)
{
    addRepository("Store", "Brookhold.assets", nullptr, QStringLiteral("alice-the-user"));
    Manager::Instance().save();
    const QString settingsFile = QSettings().fileName();
    const QString settings = readFile(settingsFile);
    // Proves that the definition was written and the file could be read; without this the next
    // check would pass on an empty string.
    ASSERT_TRUE(settings.contains("Brookhold.assets")) << settings.toStdString();
    EXPECT_FALSE(settings.contains("alice-the-user")) << settings.toStdString();

    const QString secrets = QFileInfo(settingsFile).absolutePath() + "/private/repository-secrets.json";
    ASSERT_TRUE(QFile::exists(secrets));
    // Only the user may read the file or enter its folder.
    const QFileDevice::Permissions ownerGroupOther
        = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
          | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
          | QFileDevice::ExeOther;
    // Qt also reports flags for the current user, which the mask removes. What remains corresponds
    // to mode 0600 for the file and 0700 for its folder.
    EXPECT_EQ(QFileInfo(secrets).permissions() & ownerGroupOther, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(QFileInfo(QFileInfo(secrets).absolutePath()).permissions() & ownerGroupOther,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // Loading the definitions again brings the secret back to the module.
    for (const RepositorySP &repository : m_repositories)
        repository->removeFromParent();
    // Lets go of the old repositories, so that the one found below is the one load() made.
    m_repositories.clear();
    // The first connection already logged the user. With the journal removed, the line found below
    // can only come from the reload.
    QFile::remove(m_journal);
    Manager::Instance().load();
    ResourceSP store = Manager::Instance().findResourceByStringId("/Store");
    ASSERT_TRUE(store);
    // This repository did not come from addRepository(), so it is registered by hand for
    // TearDown().
    m_repositories.append(RepositorySP(qobject_cast<Repository *>(store.data())));
    EXPECT_TRUE(readFile(m_journal).contains("connect user=alice-the-user")) << readFile(m_journal).toStdString();
}

TEST_F(PythonRepositoryTest, ModulesThatFailLeaveTheRepositoryDisconnected)
{
    LogRecorder log("Brookhold.PythonRepository");
    PythonRepository *raising = nullptr;
    const RepositorySP raisingRepository = addRepository("Raising", "Brookhold.raising", &raising);
    // The exception from connect() stays inside the provider and shows only as the status.
    EXPECT_EQ(raising->status(), ResourceProvider::Status_Disconnected);
    // No keys could be asked: only "path" and the module's file are kept.
    EXPECT_EQ(raising->configuration().keys(), (QStringList{"path"}));

    PythonRepository *text = nullptr;
    addRepository("Text", "Brookhold.strconnect", &text);
    EXPECT_EQ(text->status(), ResourceProvider::Status_Disconnected);
    EXPECT_TRUE(log.messages(log4cplus::ERROR_LOG_LEVEL)
                    .contains("Hueloom::Brookhold::PythonRepository::repoConnect(): error connecting to Python "
                              "repository Brookhold.strconnect\nserver unreachable"));

    // A repository that is not connected reports it on every load.
    const ResourceSP orphan = ResourceTypeInfo::createResource(ObjectSP(raisingRepository.data()), ResourceType_Text,
                                                               nullptr, "orphan.txt", false, false, -1, false);
    QString error;
    EXPECT_FALSE(orphan->asset(error, false, nullptr));
    EXPECT_EQ(error, QStringLiteral("Cannot load asset - not connected to Brookhold.raising"));

    // None is a connection; its missing methods are reported by name.
    PythonRepository *none = nullptr;
    const RepositorySP noneRepository = addRepository("None", "Brookhold.noneconnect", &none);
    EXPECT_EQ(none->status(), ResourceProvider::Status_Connected);
    const ResourceSP entry = ResourceTypeInfo::createResource(ObjectSP(noneRepository.data()), ResourceType_Text,
                                                              nullptr, "entry.txt", false, false, -1, false);
    EXPECT_FALSE(entry->asset(error, false, nullptr));
    // The cast allows comparison with a plain number; -1 is the code for a call that gave no
    // usable answer.
    EXPECT_EQ(int(entry->assetErrorCode()), -1);
    EXPECT_TRUE(log.messages(log4cplus::ERROR_LOG_LEVEL)
                    .contains("Hueloom::Brookhold::PythonRepository::callPyFunctionByName(): 'loadAsset' function not "
                              "found in object of type NoneType in module Brookhold.noneconnect"));
}

// Answers of the wrong type, exceptions, huge answers and a module that never
// returns: each is an error of that call, and the repository goes on.
TEST_F(PythonRepositoryTest, BadAnswersAreErrorsOfTheirCall)
{
    LogRecorder log("Brookhold.PythonRepository");
    PythonRepository *odd = nullptr;
    const RepositorySP repository = addRepository("Odd", "Brookhold.odd", &odd);
    ASSERT_EQ(odd->status(), ResourceProvider::Status_Connected);
    EXPECT_EQ(odd->configuration().keys(), (QStringList{"path"})) << "a key list that is no list gives no keys";

    QString error;
    // Anything but an asset or a str loads nothing, successfully.
    const ResourceSP plain = repository->findResourceByStringId("plain");
    ASSERT_TRUE(plain);
    // The module answers 42 here. No asset comes back, yet the code is Success, so callers must
    // test the asset as well as the code.
    EXPECT_FALSE(plain->asset(error, false, nullptr));
    EXPECT_EQ(plain->assetErrorCode(), AssetLoader::Success);
    const ResourceSP raises = repository->findResourceByStringId("raises");
    EXPECT_FALSE(raises->asset(error, false, nullptr));
    // The ValueError raised in Python becomes -1, the same code as a missing method.
    EXPECT_EQ(int(raises->assetErrorCode()), -1);

    // One answer of the odd module's saveAsset(): `id` selects it, `code` and `message` are what
    // the caller must receive.
    struct Case
    {
        const char *id;
        int code;
        const char *message;
    };
    // An int passes through (-6), True counts as 1 because bool is an int in Python, and a list
    // counts as 0. 10 ** 40 does not fit the result type and gives -1, and a str gives -1 with its
    // text as the message.
    const Case saves[]
        = {{"minus6", -6, ""}, {"true", 1, ""}, {"list", 0, ""}, {"huge", -1, ""}, {"text", -1, "disk full"}};
    for (const Case &c : saves) {
        const ResourceSP resource = repository->findResourceByStringId(c.id);
        ASSERT_TRUE(resource) << c.id;
        // Declared inside the loop, so that a message from one case cannot be taken for that of
        // the next.
        QString message;
        // Calls the repository directly instead of Resource::save(), which gives the code and
        // message for each answer without editing the resource first.
        EXPECT_EQ(int(static_cast<Repository *>(repository.data())->saveAsset(*resource, message, false, nullptr)),
                  c.code)
            << c.id;
        EXPECT_EQ(message, QString::fromLatin1(c.message)) << c.id;
    }
    // A method that is not callable is reported, nothing raised.
    repository->findResourceByStringId("plain")->removeFromParent();
    EXPECT_TRUE(log.messages(log4cplus::ERROR_LOG_LEVEL)
                    .contains("Hueloom::Brookhold::PythonRepository::callPyFunctionByName(): 'removeAsset' is not a "
                              "function in object of type Connection in module Brookhold.odd"));

    // Huge answers are cut; a huge key list is refused.
    PythonRepository *huge = nullptr;
    const RepositorySP hugeRepository = addRepository("Huge", "Brookhold.huge", &huge);
    ASSERT_EQ(huge->status(), ResourceProvider::Status_Connected);
    // None of the 100000 keys is kept, not even the first ones; only "path" remains.
    EXPECT_EQ(huge->configuration().keys(), (QStringList{"path"}));
    const ResourceSP big = hugeRepository->findResourceByStringId("big");
    EXPECT_FALSE(big->asset(error, false, nullptr));
    // The returned str is treated as an error text, so its 50 million characters would otherwise
    // be carried along as the message. The bound leaves some room above the cut, and the start
    // must survive.
    EXPECT_LE(big->assetErrorMessage().size(), 4200);
    EXPECT_TRUE(big->assetErrorMessage().startsWith("xxxx"));

    // A call that does not return is interrupted after the time-out.
    PythonRepository::setCallTimeout(300);
    PythonRepository *hang = nullptr;
    const RepositorySP hangRepository = addRepository("Hang", "Brookhold.hang", &hang);
    ASSERT_EQ(hang->status(), ResourceProvider::Status_Connected);
    QElapsedTimer timer;
    timer.start();
    const ResourceSP slow = hangRepository->findResourceByStringId("slow");
    EXPECT_FALSE(slow->asset(error, false, nullptr));
    EXPECT_EQ(int(slow->assetErrorCode()), -1);
    EXPECT_EQ(slow->assetErrorMessage(), QStringLiteral("Loading from Brookhold.hang took too long"));
    // Far above the short limit, to allow for a slow machine, but low enough to show that the
    // endless loop was really interrupted.
    EXPECT_LT(timer.elapsed(), 20000);
    const ResourceSP quick = hangRepository->findResourceByStringId("quick");
    EXPECT_FALSE(quick->asset(error, false, nullptr));
    // None loads nothing but counts as success, which shows that the interrupted call left the
    // module and its connection usable.
    EXPECT_EQ(quick->assetErrorCode(), AssetLoader::Success);
}

// Saving one resource while its module reads another that a second thread
// holds: the module waits without the interpreter lock or the repository's
// lock, so the second thread can call into the same repository and finish.
TEST_F(PythonRepositoryTest, SavingWhileAnotherThreadHoldsAResourceDoesNotDeadlock)
{
    PythonRepository *provider = nullptr;
    const RepositorySP repository = addRepository("Store", "Brookhold.assets", &provider);
    ASSERT_EQ(provider->status(), ResourceProvider::Status_Connected);
    QString error;
    const ResourceSP notes = repository->findResourceByStringId("notes.txt");
    const ResourceSP more = repository->findResourceByStringId("sub/more.txt");
    const ResourceSP other = repository->findResourceByStringId("sub/other.txt");
    // `notes` and `more` are loaded before any thread starts. `other` is left unloaded on purpose,
    // so that the second thread has to call into the module to get it.
    ASSERT_TRUE(notes->asset(error, false, nullptr));
    ASSERT_TRUE(more->asset(error, false, nullptr));
    qobject_cast<Text *>(notes->asset().data())->setText(QStringLiteral("held"));
    notes->markModified(true);

    std::promise<void> holding;
    std::promise<void> release;
    std::thread holder([&]() {
        // Held until the end of the thread, so the module's read of "sub/more.txt" has to wait in
        // the middle of the save.
        more->lock();
        holding.set_value();
        // Wait until the module is reading `more`, then use the repository.
        QElapsedTimer timer;
        timer.start();
        // The module writes this line just before it reads `more`. The 10 second limit ends the
        // loop if the save never gets that far.
        while (!readFile(m_journal).contains("saving notes.txt") && timer.elapsed() < 10000)
            QThread::msleep(10);
        // A little extra time for the module to get from its journal line to the blocked read.
        QThread::msleep(50);
        // A string of its own, because the saving thread writes to the shared `error` at the same
        // time.
        QString otherError;
        // The critical step: this load enters the same repository while the save is still waiting.
        // If the save kept the interpreter lock or the repository's lock, the load would block,
        // `more` would never be unlocked and both threads would hang.
        const AssetSP loaded = other->asset(otherError, false, nullptr);
        EXPECT_EQ(textOf(loaded), QStringLiteral("other"));
        more->unlock();
    });
    // The save may start only once `more` is locked; otherwise it could finish without ever having
    // to wait.
    holding.get_future().wait();
    auto saved
        = std::async(std::launch::async, [&]() { return notes->save(error, false, nullptr, Resource::SaveMode_Root); });
    // Longer than the 10 seconds the other thread may spend polling, so a slow start is not
    // mistaken for a deadlock.
    if (saved.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "deadlock: the save did not finish";
        // Leaves the process at once. An ordinary return would run the destructor of `saved`,
        // which waits for the save, and that of `holder`, which is still joinable, so the test
        // would hang or terminate without a clear result.
        std::_Exit(1);
    }
    EXPECT_EQ(saved.get(), AssetLoader::Success) << error.toStdString();
    holder.join();
    // Shows that the module did read `more` during the save, so the contested path was taken; the
    // next check shows that the save then completed with the new text.
    EXPECT_TRUE(readFile(m_journal).contains("read more")) << readFile(m_journal).toStdString();
    EXPECT_TRUE(readFile(m_journal).contains("saved notes.txt=held"));
}
