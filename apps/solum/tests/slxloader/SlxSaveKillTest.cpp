#include "KilledSaves.h"
#include "ProviderTestSupport.h"

#include "io/brookhold/SlxLoader.h"
#include "io/slx/ProjectFile.h"
#include "model/slx/Look.h"
#include "model/slx/Part.h"
#include "model/slx/Project.h"
#include "renderer/opengl/ContextProvider.h"
#include "renderer/opengl/ScopedGLContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <random>

using namespace ProviderTest;
using Hueloom::Solum::Project;
using Hueloom::Solum::ProjectSP;

namespace {

const char *const kTargetVariable = "HUELOOM_SAVE_LOOP_FILE";

// Generation n as a texture: its first pixel names n, the noise around it
// makes the image slow enough to encode that a kill often lands there.
QImage generationImage(int generation)
{
    QImage image(256, 256, QImage::Format_RGBA8888);
    std::mt19937 noise{quint32(generation)};
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = quint32(noise()) | 0xff000000u;
    }
    image.setPixelColor(0, 0, QColor(generation & 0xff, (generation >> 8) & 0xff, 0));
    return image;
}

// Every part of the saved project that names a generation: the part (in
// Assets.xml), the look (in Project.xml) and the stored texture.
struct Generations
{
    int part = -1;
    int look = -1;
    int texture = -1;
};

Generations generationsOf(const Project &project)
{
    Generations found;
    if (!project.parts().isEmpty())
        found.part = project.parts().first()->name().mid(1).toInt();
    if (!project.looks().isEmpty())
        found.look = project.looks().first()->name().mid(1).toInt();
    for (const Hueloom::TextureSP &texture : project.textures()) {
        if (texture->name() != QLatin1String("Paint") || !project.projectFile())
            continue;
        const QImage image = QImage::fromData(project.projectFile()->readTexture(texture.data()), "png");
        if (!image.isNull()) {
            const QColor first = image.pixelColor(0, 0);
            found.texture = first.red() | (first.green() << 8);
        }
    }
    return found;
}

class SlxSaveKillTest : public ManagerFixture
{
protected:
    AssetLoader::EErrors load(const QString &path, AssetSP &asset, QString &error)
    {
        QFile device(path);
        return m_loader.loadResource(nullptr, device, path, asset, error, false, nullptr);
    }

    // The first project: generation 0 everywhere.
    void writeFirstProject(const QString &path)
    {
        ProjectSP project(new Project());
        project->setSize(QSize(64, 32));
        Hueloom::Solum::PartSP part(new Hueloom::Solum::Part(project.data()));
        part->setIdentifier(1);
        part->setStringIdentifier(QStringLiteral("1"));
        part->setName(QStringLiteral("g0"));
        part->insertToParent(project->partTree().data(), -1);
        project->setParts({part});
        const Hueloom::Solum::LookSP look = project->createLook();
        look->setName(QStringLiteral("g0"));
        project->setLooks({look});
        const Hueloom::TextureSP texture(new Hueloom::Texture());
        texture->setIdentifier(1);
        texture->setName(QStringLiteral("Paint"));
        texture->setTexture(OpenGL::Texture(texture->name(), generationImage(0), true));
        texture->setSaved(false);
        project->setTextures({project->textures().at(0), texture});
        const ObjectPointer<Resource> held(new Resource(nullptr, ResourceType_Slx));
        held->setAsset(AssetSP(project.data()));
        QString error;
        ASSERT_EQ(m_loader.saveResource(held.data(), path, error, false, nullptr), AssetLoader::kNoError)
            << error.toStdString();
    }

    Hueloom::Brookhold::SlxLoader m_loader;
};

} // namespace

// Run only by the test below, in a process of its own: saves the project in
// its own file again and again, one generation further each time, until it
// is killed.
TEST_F(SlxSaveKillTest, DISABLED_SavesUntilKilled)
{
    const QString path = QString::fromLocal8Bit(qgetenv(kTargetVariable));
    ASSERT_FALSE(path.isEmpty());
    if (!OpenGL::ContextProvider::InstancePtr())
        OpenGL::ContextProvider::CreateSingleton();
    const OpenGL::ScopedGLContext context;
    AssetSP asset;
    QString error;
    ASSERT_EQ(load(path, asset, error), AssetLoader::kNoError) << error.toStdString();
    auto *project = qobject_cast<Project *>(asset.data());
    ASSERT_TRUE(project);
    const ObjectPointer<Resource> held(new Resource(nullptr, ResourceType_Slx));
    held->setAsset(asset);
    for (int next = generationsOf(*project).part + 1;; ++next) {
        const QString name = QLatin1Char('g') + QString::number(next);
        project->parts().first()->setName(name);
        project->looks().first()->setName(name);
        for (const Hueloom::TextureSP &texture : project->textures()) {
            if (texture->name() == QLatin1String("Paint")) {
                texture->setTexture(OpenGL::Texture(texture->name(), generationImage(next), true));
                texture->setSaved(false);
            }
        }
        project->setModified(true);
        ASSERT_EQ(m_loader.saveResource(held.data(), path, error, false, nullptr), AssetLoader::kNoError)
            << error.toStdString();
        std::printf("saved %d\n", next);
        std::fflush(stdout);
    }
}

// A save killed at any moment leaves the project as one save wrote it: the
// part, the look and the texture all of the old save or all of the new one.
TEST_F(SlxSaveKillTest, AKilledSaveLeavesTheOldOrTheNewProjectNeverAMix)
{
    const QString path = root() + QStringLiteral("/killed.slx");
    writeFirstProject(path);
    const int saves = KilledSaves::killWhileSaving(
        QStringLiteral("SlxSaveKillTest.DISABLED_SavesUntilKilled"), kTargetVariable, path,
        root() + QStringLiteral("/child-tmp"), 40, 40, 80, [&] {
            AssetSP asset;
            QString error;
            ASSERT_EQ(load(path, asset, error), AssetLoader::kNoError) << error.toStdString();
            const Generations found = generationsOf(*qobject_cast<Project *>(asset.data()));
            EXPECT_GT(found.part, 0);
            EXPECT_EQ(found.look, found.part);
            EXPECT_EQ(found.texture, found.part);
        });
    EXPECT_GE(saves, 40);
    // Opened and saved again, the file is all that is left beside it: no
    // temporary of a killed save stays.
    if (!OpenGL::ContextProvider::InstancePtr())
        OpenGL::ContextProvider::CreateSingleton();
    const OpenGL::ScopedGLContext context;
    AssetSP asset;
    QString error;
    ASSERT_EQ(load(path, asset, error), AssetLoader::kNoError) << error.toStdString();
    {
        const ObjectPointer<Resource> held(new Resource(nullptr, ResourceType_Slx));
        held->setAsset(asset);
        qobject_cast<Project *>(asset.data())->setModified(true);
        ASSERT_EQ(m_loader.saveResource(held.data(), path, error, false, nullptr), AssetLoader::kNoError)
            << error.toStdString();
    }
    asset = AssetSP();
    EXPECT_EQ(QDir(root()).entryList({QStringLiteral("killed.slx*")}, QDir::Files | QDir::Hidden),
              QStringList{"killed.slx"});
}

// Run only by the test below: writes the auto-save copy of its edits again
// and again, one generation further each time, until it is killed.
TEST_F(SlxSaveKillTest, DISABLED_AutoSavesUntilKilled)
{
    const QString path = QString::fromLocal8Bit(qgetenv(kTargetVariable));
    ASSERT_FALSE(path.isEmpty());
    AssetSP asset;
    QString error;
    ASSERT_EQ(load(path, asset, error), AssetLoader::kNoError) << error.toStdString();
    auto *project = qobject_cast<Project *>(asset.data());
    ASSERT_TRUE(project);
    for (int next = 1;; ++next) {
        const QString name = QLatin1Char('g') + QString::number(next);
        project->parts().first()->setName(name);
        project->looks().first()->setName(name);
        ASSERT_TRUE(project->saveToTmpFile());
        std::printf("saved %d\n", next);
        std::fflush(stdout);
    }
}

// A program killed while it writes the auto-save copy leaves the user's file
// as it was and the copy whole, of one generation, or none; the next save
// takes the copy and what a cut write left of it away.
TEST_F(SlxSaveKillTest, AKilledAutoSaveLeavesTheFileAndAWholeCopy)
{
    const QString path = root() + QStringLiteral("/edited.slx");
    const QString copy = path + QStringLiteral("~tmp");
    writeFirstProject(path);
    const int saves = KilledSaves::killWhileSaving(
        QStringLiteral("SlxSaveKillTest.DISABLED_AutoSavesUntilKilled"), kTargetVariable, path,
        root() + QStringLiteral("/child-tmp"), 30, 7, 40, [&] {
            AssetSP asset;
            QString error;
            ASSERT_EQ(load(path, asset, error), AssetLoader::kNoError) << error.toStdString();
            EXPECT_EQ(generationsOf(*qobject_cast<Project *>(asset.data())).part, 0) << "the user's file";
            if (!QFile::exists(copy))
                return;
            AssetSP recovered;
            ASSERT_EQ(load(copy, recovered, error), AssetLoader::kNoError) << error.toStdString();
            const Generations found = generationsOf(*qobject_cast<Project *>(recovered.data()));
            EXPECT_GT(found.part, 0);
            EXPECT_EQ(found.look, found.part);
        });
    EXPECT_GE(saves, 30);

    AssetSP asset;
    QString error;
    ASSERT_EQ(load(path, asset, error), AssetLoader::kNoError) << error.toStdString();
    const ObjectPointer<Resource> held(new Resource(nullptr, ResourceType_Slx));
    held->setAsset(asset);
    ASSERT_EQ(m_loader.saveResource(held.data(), path, error, false, nullptr), AssetLoader::kNoError)
        << error.toStdString();
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_FALSE(QFile::exists(copy + QStringLiteral(".new")));
}
