#pragma once

// Shared set-up of the provider tests: a test resource type with a small
// text loader, a manager per test, a log recorder and file helpers.

#include "LogRecorder.h"
#include "model/base/Text.h"
#include "model/brookhold/AssetLoader.h"
#include "model/brookhold/DiskRepository.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceTypeInfo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <log4cplus/appender.h>
#include <log4cplus/logger.h>
#include <log4cplus/spi/loggingevent.h>

#include <atomic>
#include <utime.h>

namespace ProviderTest {

using namespace Hueloom;
using namespace Hueloom::Brookhold;

// Reads and writes a Text asset as plain UTF-8 and counts its loads.
class CountingTextLoader : public AssetLoader
{
public:
    static std::atomic<int> loads;
    static std::atomic<qint64> lastLoadMs;

    EErrors loadResource(Resource *, QIODevice &device, const QString &, AssetSP &asset, QString &error, bool,
                         IProgressListener *) override
    {
        ++loads;
        lastLoadMs = QDateTime::currentMSecsSinceEpoch();
        const QByteArray bytes = device.readAll();
        Q_UNUSED(error);
        auto *text = new Text(nullptr);
        text->setText(QString::fromUtf8(bytes));
        asset = AssetSP(text);
        return Success;
    }
    EErrors saveResource(Resource *resource, QIODevice &device, const QString &, QString &error, bool,
                         IProgressListener *) override
    {
        const AssetSP asset = resource ? resource->asset() : AssetSP();
        auto *text = qobject_cast<Text *>(asset.data());
        if (!text) {
            error = QStringLiteral("Cannot save null resource.");
            return WrongAssetType;
        }
        const QByteArray bytes = text->text().toUtf8();
        if (device.write(bytes) != bytes.size()) {
            error = QStringLiteral("Target is not writeable");
            return WriteError;
        }
        return Success;
    }
    using AssetLoader::loadResource;
    using AssetLoader::saveResource;
};

// Registered once per process; files ending in ".tst" are of this type.
int testType();

using HueloomTest::LogRecorder;

class ManagerFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A disk repository over `path`, inserted under the manager.
    RepositorySP addDiskRepository(const QString &id, const QString &path);
    // A repository without provider, for trees built by hand.
    RepositorySP addPlainRepository(const QString &id);
    QString root() const { return m_dir.path(); }

    QTemporaryDir m_dir;
};

bool writeFile(const QString &path, const QByteArray &content);
// Moves the modification time by `seconds` from now (file times are whole
// seconds, so tests step them forward instead of sleeping).
bool setModificationTime(const QString &path, qint64 secondsFromNow);
ResourceSP childNamed(const ResourceSP &parent, const QString &name);
QStringList childNames(const ResourceSP &parent);

} // namespace ProviderTest
