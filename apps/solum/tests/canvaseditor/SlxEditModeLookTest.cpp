// In the 3D edit mode the canvas shows the look chosen in the editor.
#include "SlxItemLooksFixture.h"

#include "renderer/opengl/FramebufferObject.h"
#include "ui/canvas/CanvasViewport.h"
#include "ui/canvas/SlxItemEditor.h"
#include "ui/slx/controller/ProjectController.h"

#include <QCoreApplication>

#include <memory>

using namespace SlxTest;
using Hueloom::Canvas::UI::CanvasViewport;
using Hueloom::Canvas::UI::SlxItemEditor;
using Hueloom::Solum::UI::ProjectController;

namespace {

class SlxEditModeLookTest : public SlxItemLooksFixture
{
protected:
    void SetUp() override
    {
        // An earlier test in the same process may have left the singleton in place, so it is made
        // only when absent, and before the base set-up runs.
        if (!OpenGL::ContextProvider::InstancePtr())
            OpenGL::ContextProvider::CreateSingleton();
        SlxItemLooksFixture::SetUp();
        viewport = std::make_unique<CanvasViewport>();
        viewport->setSize(QSizeF(kSize));
        viewport->setCameraZoom(1.0);
        editor = std::make_unique<SlxItemEditor>(viewport.get());
    }
    void TearDown() override
    {
        // The editor was built on the raw viewport pointer, so it goes first; the controller holds
        // an opened project of the base fixture and goes before the base is torn down.
        editor.reset();
        viewport.reset();
        controller.reset();
        SlxItemLooksFixture::TearDown();
    }

    // Samples the editor's framebuffer at a quarter of its width and half its height; without a
    // framebuffer the result is an invalid colour.
    QColor shown()
    {
        // The second pass handles events that were posted during the first.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (!editor->framebuffer())
            return QColor();
        const QImage picture = const_cast<OpenGL::FramebufferObject *>(editor->framebuffer())->toImage(false);
        return picture.pixelColor(picture.width() / 4, picture.height() / 2);
    }

    std::unique_ptr<CanvasViewport> viewport;
    std::unique_ptr<SlxItemEditor> editor;
    std::unique_ptr<ProjectController> controller;
};

} // namespace

TEST_F(SlxEditModeLookTest, ApplyingALookInTheEditorShowsItOnTheCanvas)
{
    ASSERT_TRUE(state);
    state->looks()->setVariantIndex(1);
    controller = std::make_unique<ProjectController>();
    ASSERT_TRUE(controller->openProject(slx, state.data(), nullptr));
    viewport->setEditMode(true);
    editor->setCurrentItemState(state.data());
    expectNear(shown(), kColours[1]);

    // Coming from look 1, the order 2, 0, 1 changes the look at each step, so a picture left from
    // the step before is not the expected one.
    for (const int index : {2, 0, 1}) {
        SCOPED_TRACE(index);
        controller->setLook(slx->looks()[index]);
        expectNear(shown(), kColours[index]);
    }
    // The last step went from look 0 to look 1, so a single undo must bring back 0.
    controller->undoStack()->undo();
    expectNear(shown(), kColours[0]);
}
