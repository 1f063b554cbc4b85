/*
 * Surrounds the render fixture's project with what editor widgets need in a test: emptied
 * settings, a property editor registry, icon paths and a small size. SetUp leaves controller null,
 * so a test first adds its parts and lights and then calls open(), which makes the look and hands
 * the project to a new controller. stateOf() searches the working look of that same project.
 */
#pragma once

// A project in a real container, opened in a project controller.

#include "SlxRenderFixture.h"

#include "ui/slx/controller/ProjectController.h"

#include <PropertyEditorPanel.h>

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QSettings>

#include "ui/widgets/Icons.h"

#include <memory>

namespace SlxUiTest {

// Saves a window's picture into the build folder's screenshots; returns the path.
inline QString saveScreenshot(const QPixmap &picture, const QString &name)
{
    QDir folder(QCoreApplication::applicationDirPath());
    folder.mkpath(QStringLiteral("screenshots"));
    const QString path = folder.filePath(QStringLiteral("screenshots/") + name + QStringLiteral(".png"));
    picture.save(path);
    return path;
}

using namespace SlxRenderTest;
using Hueloom::Solum::UI::ProjectController;

class SlxUiFixture : public SlxRenderFixture
{
protected:
    void SetUp() override
    {
        SlxRenderFixture::SetUp();
        QSettings().clear();
        Oberline::PropertyUI::PropertyEditorPanel::InitialiseRegistry();
        // The program's icons, as the start-up sets them up.
        Hueloom::UI::initialiseWidgetResources();
        QDir::setSearchPaths(QStringLiteral("icons"),
                             QStringList{QStringLiteral(":/Resources/Icons"), QStringLiteral(":/Resources/Images")});
        setSize(QSize(64, 48));
    }
    void TearDown() override
    {
        // The controller was opened on the base fixture's project, so it is destroyed before the
        // base tears down.
        controller.reset();
        QSettings().clear();
        SlxRenderFixture::TearDown();
    }

    void open()
    {
        look();
        controller = std::make_unique<ProjectController>();
        // A failure here returns from open() only, not from the test that called it.
        ASSERT_TRUE(controller->openProject(project, nullptr, nullptr));
    }

    LightStateSP stateOf(const LightSP &light)
    {
        for (const LightStateSP &state : project->workingLook()->lightStates())
            if (state->light() == light)
                return state;
        // A null pointer means the working look holds no state for this light.
        return LightStateSP();
    }

    std::unique_ptr<ProjectController> controller;
};

} // namespace SlxUiTest
