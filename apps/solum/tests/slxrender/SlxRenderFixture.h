/*
 * Builds a fresh project for each test in a temporary folder and gives the tests helpers to fill
 * it. SetUp creates the container, opens it through a project file and adds one view, front, which
 * the pass writers then assume in their paths. Tests add parts and lights first, write PNG passes
 * for them and take a look after that, because a look's states are made from what the project
 * holds at that moment.
 */
#pragma once

// A 3D project in a real container, with passes the test paints: parts,
// lights and view passes written as PNG entries at their stored paths.

#include "GLTestSupport.h"

#include "io/slx/SolumtintFile.h"
#include "io/slx/SqlProjectFile.h"
#include "model/slx/Light.h"
#include "model/slx/Look.h"
#include "model/slx/Material.h"
#include "model/slx/Part.h"
#include "model/slx/PartState.h"
#include "model/slx/Project.h"
#include "model/slx/View.h"
#include "renderer/opengl/TextureManager.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <functional>

namespace SlxRenderTest {

using namespace Hueloom;
using namespace Hueloom::Solum;

inline QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An image of the project's size, transparent black except where paint
// gives a colour (x, y in image coordinates, y downwards).
inline QImage paintImage(const QSize &size, const std::function<QRgb(int, int)> &paint)
{
    // QImage leaves its pixels uninitialised here. The loops set every one of them, so paint has
    // to return 0 itself where nothing is drawn.
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, paint(x, y));
    return image;
}

class SlxRenderFixture : public GLTest::GLFixture
{
protected:
    void SetUp() override
    {
        GLTest::GLFixture::SetUp();
        // The manager is a singleton that can outlive a test: it is created once and its cache is
        // emptied here, so that no texture of an earlier project is reused.
        if (!OpenGL::TextureManager::InstancePtr())
            OpenGL::TextureManager::CreateSingleton();
        OpenGL::TextureManager::Instance().clearTextureCache();
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath(QStringLiteral("project.slx"));
        {
            // The container object is gone at the end of this block, before the project file opens
            // the same path.
            SolumtintFile container(path.toStdString());
            std::string error;
            ASSERT_TRUE(container.create(error)) << error;
        }
        project = ProjectSP(new Project());
        file = new SqlProjectFile(path);
        QString error;
        ASSERT_TRUE(file->open(&error, false)) << error.toStdString();
        project->setProjectFile(file);
        view = ViewSP(new View());
        view->setStringIdentifier(QStringLiteral("front"));
        view->setName(QStringLiteral("Front"));
        // Frame 7 is the start frame, the current frame and the default of the pass writers. They
        // have to agree for the painted passes to be those of the current frame.
        view->setStartFrame(7);
        project->setViews({view});
        project->setCurrentView(view);
        project->setCurrentFrame(7);
        project->setReflectionsEnabled(false);
    }

    void setSize(const QSize &size) { project->setSize(size); }

    // The numeric identifier is read from id, so "5" gives 5, while text that is no number gives
    // 0.
    PartSP addPart(const QString &id)
    {
        PartSP part(new Part());
        part->setStringIdentifier(id);
        part->setIdentifier(id.toInt());
        part->setName(QStringLiteral("Part ") + id);
        // This list is a local copy; the project sees the new part once setParts is called.
        QList<PartSP> parts = project->parts();
        parts << part;
        project->setParts(parts);
        return part;
    }

    LightSP addLight(const QString &id)
    {
        LightSP light(new Light());
        light->setStringIdentifier(id);
        light->setName(QStringLiteral("Light ") + id);
        QVector<LightSP> lights = project->lights();
        lights << light;
        project->setLights(lights);
        return light;
    }

    void writePartPass(const PartSP &part, const QString &name, const QImage &image, int frame = 7)
    {
        // The frame is padded to four digits: pass UV of part 1 at frame 7 is stored as
        // Views/front/Materials/1/UV_0007.png.
        ASSERT_TRUE(file->writeFile(QStringLiteral("Views/front/Materials/") + part->stringIdentifier() + "/" + name
                                        + QStringLiteral("_%1.png").arg(frame, 4, 10, QLatin1Char('0')),
                                    pngBytes(image)));
    }

    void writeLightPass(const LightSP &light, const QString &name, const QImage &image, int frame = 7)
    {
        ASSERT_TRUE(file->writeFile(QStringLiteral("Views/front/Lights/") + light->stringIdentifier() + "/" + name
                                        + QStringLiteral("_%1.png").arg(frame, 4, 10, QLatin1Char('0')),
                                    pngBytes(image)));
    }

    void writeViewPass(const QString &name, const QImage &image, int frame = 7)
    {
        // View passes belong to no part or light, so the path has no identifier:
        // Views/front/ProjectPasses/Alpha_0007.png.
        ASSERT_TRUE(file->writeFile(QStringLiteral("Views/front/ProjectPasses/") + name
                                        + QStringLiteral("_%1.png").arg(frame, 4, 10, QLatin1Char('0')),
                                    pngBytes(image)));
    }

    // The working look, rebuilt from the project's parts and lights.
    LookSP look()
    {
        // Works on the look the project hands out, so a second call rebuilds its states. Changes
        // to them have to come after the call.
        LookSP working = project->workingLook();
        working->initFromProject();
        return working;
    }

    // Saved looks of those names, numbered from 1, each taken from the
    // project as it is now.
    void setSavedLooks(const QStringList &names)
    {
        QVector<LookSP> looks;
        for (const QString &name : names) {
            LookSP made(new Look(project.data()));
            made->setName(name);
            // size() is read before the append, so the first look gets 1.
            made->setIdentifier(looks.size() + 1);
            made->initFromProject();
            looks.append(made);
        }
        project->setLooks(looks);
    }

    QTemporaryDir folder;
    QString path;
    ProjectSP project;
    // A plain pointer, created in SetUp and handed to the project there. The fixture does not
    // delete it.
    SqlProjectFile *file = nullptr;
    ViewSP view;
};

} // namespace SlxRenderTest
