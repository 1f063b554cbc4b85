#include "SlxUiFixture.h"

#include "io/brookhold/SlxLoader.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/slx/ProjectRenderer.h"
#include "ui/slx/ProjectViewer.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace SlxUiTest;
using Hueloom::Brookhold::AssetLoader;
using Hueloom::Brookhold::Resource;
using Hueloom::Solum::UI::ProjectViewer;

const QSize kSize(64, 48);
const QRect kPart(16, 12, 32, 24);

// One red part in the middle lit by a grey light over the whole frame,
// saved to its file and read back as the program opens it.
// A project opened by a controller and shown in a viewer of the test's size.
struct Shown
{
    explicit Shown(const ProjectSP &project)
        : opened(controller.openProject(project, nullptr, nullptr))
        , viewer(&controller)
    {
        viewer.resize(kSize);
        viewer.show();
    }
    bool isShown() { return opened && QTest::qWaitForWindowExposed(&viewer); }

    ProjectController controller;
    bool opened;
    ProjectViewer viewer;
};

class ProjectViewerTest : public SlxUiFixture
{
protected:
    void SetUp() override
    {
        SlxUiFixture::SetUp();
        setSize(kSize);
        // A view's passes are filed under its name once it is read back.
        view->setName(view->stringIdentifier());
        PartSP part = addPart(QStringLiteral("1"));
        writePartPass(part, QStringLiteral("UV"), paintImage(kSize, [](int x, int y) {
                          return kPart.contains(x, y) ? qRgba(128, 128, 0, 255) : 0;
                      }));
        MaterialSP material(new Material());
        material->setName(QStringLiteral("Red"));
        material->setColor(QColor::fromRgbF(0.8, 0.2, 0.2));
        project->setMaterials({material});
        LightSP light = addLight(QStringLiteral("1"));
        writeLightPass(light, QStringLiteral("LightPass"),
                       paintImage(kSize, [](int, int) { return qRgba(200, 200, 200, 255); }));
        writeViewPass(QStringLiteral("Alpha"), paintImage(kSize, [](int x, int y) {
                          return kPart.contains(x, y) ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 0, 255);
                      }));
        LookSP working = look();
        working->partStates().first()->setMaterial(material);
        working->lightStates().first()->setColor(QColor::fromRgbF(1.0, 0.5, 0.25));
        working->lightStates().first()->setIntensity(2.0f);
        LookSP saved(new Look(project.data()));
        saved->setName(QStringLiteral("Saved"));
        saved->setIdentifier(1);
        saved->copyFrom(*working);
        project->setLooks({saved});
    }

    // Saves the project and reads it back into a project of its own; the
    // file's looks are left out when asked, as in a project made elsewhere.
    ProjectSP reopened(bool withoutLooks)
    {
        Hueloom::Brookhold::SlxLoader loader;
        QString error;
        {
            const Hueloom::ObjectPointer<Resource> resource(
                new Resource(nullptr, Hueloom::Brookhold::ResourceType_Slx));
            resource->setAsset(project);
            EXPECT_EQ(loader.saveResource(resource.data(), path, error, false, nullptr), AssetLoader::kNoError)
                << error.toStdString();
        }
        if (withoutLooks) {
            QString xml = QString::fromUtf8(file->readFile(QStringLiteral("Project.xml")));
            const int from = xml.indexOf(QStringLiteral("<looks"));
            const int to = xml.indexOf(QStringLiteral("</looks>"));
            EXPECT_TRUE(from > 0 && to > from);
            xml.remove(from, to + 8 - from);
            EXPECT_TRUE(file->writeFile(QStringLiteral("Project.xml"), xml.toUtf8()));
        }
        Hueloom::ObjectPointer<Hueloom::Asset> asset;
        EXPECT_EQ(loader.loadResource(nullptr, path, asset, error, false, nullptr), AssetLoader::kNoError)
            << error.toStdString();
        return ProjectSP(qobject_cast<Project *>(asset.data()));
    }
};

TEST_F(ProjectViewerTest, AReopenedProjectIsLitInTheViewer)
{
    const struct
    {
        bool withoutLooks;
        QVector4D light;
        const char *screenshot;
    } cases[] = {
        // The saved light's colour times its intensity.
        {false, QVector4D(2.0f, 1.0f, 0.5f, 1.0f), "slxui-project-viewer-lit.png"},
        // A file without looks gets a default look with white lights.
        {true, QVector4D(1.0f, 1.0f, 1.0f, 1.0f), "slxui-project-viewer-default-look.png"},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.screenshot);
        const ProjectSP loaded = reopened(each.withoutLooks);
        ASSERT_TRUE(loaded);
        ASSERT_EQ(loaded->looks().size(), 1);
        EXPECT_FALSE(loaded->isModified());
        for (const LookSP &look : {loaded->looks().first(), loaded->workingLook()}) {
            SCOPED_TRACE(look->name().toStdString());
            ASSERT_EQ(look->lightStates().size(), 1);
            const QVector4D colour = look->lightStates().first()->effectiveColor();
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(colour[c], each.light[c], 1e-3);
        }

        QImage shown;
        {
            Shown open(loaded);
            ASSERT_TRUE(open.isShown());
            open.viewer.repaint();
            shown = open.viewer.shownImage();
            open.viewer.grab().save(QLatin1String(each.screenshot));
        }
        ASSERT_EQ(shown.size(), kSize);

        // The same picture as the working look rendered with its light set by hand.
        const LookSP working = loaded->workingLook();
        working->lightStates().first()->setEffectiveColor(each.light);
        QImage expected;
        {
            OpenGL::ScopedGLContext context;
            ProjectRenderer renderer(loaded, kSize);
            renderer.setRenderOptions((1 << ProjectRenderer::kRenderOptionsCount) - 1);
            renderer.setRenderOutput(ProjectRenderer::eFinalRenderOutput);
            renderer.setOutputColorSpace(Colors::ColorSpace(1));
            renderer.setLook(working);
            renderer.renderProject();
            expected = renderer.outputImage();
        }
        const QRgb inside = shown.pixel(kPart.center());
        const QRgb reference = expected.pixel(kPart.center());
        EXPECT_GT(qRed(inside) + qGreen(inside) + qBlue(inside), 150) << "lit, not black";
        EXPECT_NEAR(qRed(inside), qRed(reference), 3);
        EXPECT_NEAR(qGreen(inside), qGreen(reference), 3);
        EXPECT_NEAR(qBlue(inside), qBlue(reference), 3);
    }
}

// A step to the view's next frame shows that frame's passes, where the light
// is dimmer; a step back shows the first picture again. Neither is an edit.
TEST_F(ProjectViewerTest, AFrameStepShowsThatFramesPasses)
{
    view->setEndFrame(8);
    writePartPass(project->parts().first(), QStringLiteral("UV"),
                  paintImage(kSize, [](int x, int y) { return kPart.contains(x, y) ? qRgba(128, 128, 0, 255) : 0; }),
                  8);
    writeLightPass(project->lights().first(), QStringLiteral("LightPass"),
                   paintImage(kSize, [](int, int) { return qRgba(30, 30, 30, 255); }), 8);
    writeViewPass(
        QStringLiteral("Alpha"),
        paintImage(kSize,
                   [](int x, int y) { return kPart.contains(x, y) ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 0, 255); }),
        8);
    const ProjectSP loaded = reopened(false);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->currentFrame(), 7);
    Shown open(loaded);
    ASSERT_TRUE(open.isShown());
    ProjectViewer &viewer = open.viewer;
    const auto shownAt = [&](int frame) {
        loaded->setCurrentFrame(frame);
        open.controller.frameChanged();
        viewer.repaint();
        const QRgb inside = viewer.shownImage().pixel(kPart.center());
        return qRed(inside) + qGreen(inside) + qBlue(inside);
    };
    viewer.repaint();
    const QRgb first = viewer.shownImage().pixel(kPart.center());
    const int lit = qRed(first) + qGreen(first) + qBlue(first);
    ASSERT_GT(lit, 150);
    const int dimmer = shownAt(8);
    EXPECT_LT(dimmer, lit * 3 / 4);
    EXPECT_GT(dimmer, 30) << "lit by the second frame's light, not without one";
    EXPECT_NEAR(shownAt(7), lit, 3);
    // The current frame is not stored: the steps leave nothing to save.
    EXPECT_FALSE(loaded->isModified());
    EXPECT_FALSE(open.controller.hasUnsavedChanges());
}

} // namespace
