// In the 3D edit mode the canvas shows the look chosen in the editor.
#include "SlxItemFixture.h"

#include "model/slx/Material.h"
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

class SlxEditModeLookTest : public SlxItemFixture
{
protected:
    void SetUp() override
    {
        if (!OpenGL::ContextProvider::InstancePtr())
            OpenGL::ContextProvider::CreateSingleton();
        SlxItemFixture::SetUp();
        const QVector<LookSP> looks = slx->looks();
        for (int i = 0; i < looks.size(); ++i) {
            Solum::MaterialSP material(new Solum::Material());
            material->setName(QStringLiteral("Paint %1").arg(i));
            material->setColor(kColours[i]);
            materials << material;
        }
        slx->setMaterials(materials);
        for (const PartSP &part : slx->parts())
            part->setMaterials(materials);
        for (int i = 0; i < looks.size(); ++i) {
            for (const Solum::PartStateSP &state : looks[i]->partStates())
                state->setMaterial(materials[i]);
            looks[i]->lightStates().first()->setEffectiveColor(QVector4D(1, 1, 1, 1));
        }
        slx->updateEffectiveParts();
        card = namedSheet(QStringLiteral("Card"), QSizeF(kSize));
        item = addSlxItem(card);
        state = stateOf(card->workingVariation(), item);
        viewport = std::make_unique<CanvasViewport>();
        viewport->setSize(QSizeF(kSize));
        viewport->setCameraZoom(1.0);
        editor = std::make_unique<SlxItemEditor>(viewport.get());
    }
    void TearDown() override
    {
        editor.reset();
        viewport.reset();
        controller.reset();
        state = nullptr;
        item = nullptr;
        card = nullptr;
        SlxItemFixture::TearDown();
    }

    QColor shown()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (!editor->framebuffer())
            return QColor();
        const QImage picture = const_cast<OpenGL::FramebufferObject *>(editor->framebuffer())->toImage(false);
        return picture.pixelColor(picture.width() / 4, picture.height() / 2);
    }
    static void expectNear(const QColor &actual, const QColor &expected)
    {
        EXPECT_NEAR(actual.red(), expected.red(), 3) << actual.name().toStdString();
        EXPECT_NEAR(actual.green(), expected.green(), 3) << actual.name().toStdString();
        EXPECT_NEAR(actual.blue(), expected.blue(), 3) << actual.name().toStdString();
    }

    const QColor kColours[3] = {QColor(250, 250, 250), QColor(230, 30, 30), QColor(30, 30, 230)};
    QVector<Solum::MaterialSP> materials;
    SheetItemSP card;
    SlxItemSP item;
    SlxItemStateSP state;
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

    for (const int index : {2, 0, 1}) {
        SCOPED_TRACE(index);
        controller->setLook(slx->looks()[index]);
        expectNear(shown(), kColours[index]);
    }
    controller->undoStack()->undo();
    expectNear(shown(), kColours[0]);
}
