/*
 * Builds project files on disk for tests and prepares the singletons that rendering needs. A test
 * calls createProjectFile first, then setFrontView to give the project something to show, then
 * writeProjectXml to store its state in the project file it has open. Failures are recorded as
 * non-fatal gtest failures, so a caller must still check the returned pointer or bool before going
 * on.
 */
#include "SlxProjectFiles.h"

#include "io/slx/SolumtintFile.h"
#include "io/slx/SqlProjectFile.h"
#include "io/slx/XMLProjectWriter.h"
#include "model/slx/View.h"
#include "renderer/opengl/ContextProvider.h"
#include "renderer/opengl/TextureManager.h"

#include <gtest/gtest.h>

#include <QBuffer>

using namespace Hueloom;
using namespace Hueloom::Solum;

namespace SlxTest {

void ensureRenderSingletons()
{
    // Scripts render in the thread's own context, which the provider makes.
    if (!OpenGL::ContextProvider::InstancePtr())
        OpenGL::ContextProvider::CreateSingleton();
    if (!OpenGL::TextureManager::InstancePtr())
        OpenGL::TextureManager::CreateSingleton();
}

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 0 asks Qt's PNG writer for its strongest compression; PNG is lossless, so the pixels
    // are unaffected.
    image.save(&buffer, "PNG", 0);
    return bytes;
}

QString quoted(const QString &path)
{
    return QStringLiteral("'") + path + QStringLiteral("'");
}

ProjectSP createProjectFile(const QString &path)
{
    {
        // The container lives in its own block so that it is destroyed before Project opens the
        // same path below.
        SolumtintFile container(path.toStdString());
        std::string error;
        if (!container.create(error)) {
            ADD_FAILURE() << error;
            return ProjectSP();
        }
    }
    ProjectSP project(new Project());
    QString error;
    if (!project->open(path, error, false)) {
        ADD_FAILURE() << error.toStdString();
        return ProjectSP();
    }
    return project;
}

void setFrontView(Project &project, int frame)
{
    ViewSP view(new View());
    view->setStringIdentifier(QStringLiteral("front"));
    view->setName(QStringLiteral("front"));
    view->setStartFrame(frame);
    view->setEndFrame(frame);
    project.setViews({view});
    project.setCurrentView(view);
    project.setCurrentFrame(frame);
    project.setReflectionsEnabled(false);
}

bool writeProjectXml(Project &project)
{
    QByteArray projectXml;
    QBuffer projectBuffer(&projectXml);
    projectBuffer.open(QIODevice::WriteOnly);
    XMLProjectWriter(&project).writeProject(&projectBuffer, false, nullptr);
    QByteArray assetsXml;
    QBuffer assetsBuffer(&assetsXml);
    assetsBuffer.open(QIODevice::WriteOnly);
    XMLProjectWriter(&project).writeAssets(&assetsBuffer, nullptr);
    ProjectFile *file = project.projectFile();
    // The && stops at the first refusal: if Project.xml is not written, Assets.xml is not tried.
    const bool written = file->writeFile(QStringLiteral("Project.xml"), projectXml)
                         && file->writeFile(QStringLiteral("Assets.xml"), assetsXml);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // be used in a function returning bool.
    EXPECT_TRUE(written) << "the project file refused its XML";
    return written;
}

} // namespace SlxTest
