// The 3D and image item editors: picking, hovering and the picture they
// hand the viewport in place of the item.
#include "SlxItemFixture.h"

#include "model/base/VectorImage.h"
#include "model/canvas/items/obimageitem.h"
#include "renderer/canvas/obrendernodesynchronizer.h"
#include "renderer/opengl/FramebufferObject.h"
#include "ui/canvas/CanvasViewport.h"
#include "ui/canvas/ImageItemEditor.h"
#include "ui/canvas/SlxItemEditor.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using namespace SlxTest;
using Hueloom::Canvas::UI::CanvasViewport;
using Hueloom::Canvas::UI::ImageItemEditor;
using Hueloom::Canvas::UI::SlxItemEditor;

namespace {

// Lets the editor's queued render run.
void settle()
{
    // Two passes, so that work posted while the first one runs gets its turn as well.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Artwork of 100 x 50 with a red part on the left half and a blue one on
// the right, shown fitted and centred by a 200 x 200 image item.
class ImageEditorFixture : public ExportFixture
{
protected:
    void SetUp() override
    {
        // The editor renders through GL, so a context provider must be there before anything else
        // is set up.
        if (!OpenGL::ContextProvider::InstancePtr())
            OpenGL::ContextProvider::CreateSingleton();
        ExportFixture::SetUp();
        // Qt needs the type registered by name before a signal spy or a queued connection can
        // carry it.
        qRegisterMetaType<Hueloom::Object *>("Hueloom::Object*");
        drawings = addChild(projectFolder, QStringLiteral("drawings"), ResourceType_Directory);
        auto *artwork = new VectorImage();
        artwork->setSvg("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\" viewBox=\"0 0 100 50\">"
                        "<rect id=\"left\" x=\"0\" y=\"0\" width=\"50\" height=\"50\" fill=\"#ff0000\"/>"
                        "<rect id=\"right\" x=\"50\" y=\"0\" width=\"50\" height=\"50\" fill=\"#0000ff\"/></svg>");
        addChild(drawings, QStringLiteral("halves.svg"), ResourceType_Image, artwork);
        sheet->setSize(QSizeF(400, 400));
        item = ImageItemSP(new ImageItem(document.data()));
        item->setBrookhold(ResourceHandle(drawings));
        // The 100 x 50 artwork is scaled by 2 to 200 x 100 and centred, so it covers y from 50 to
        // 150. At zoom 1 the point (20, 100) is on the red part, (180, 100) on the blue one, and
        // (20, 20) is in the empty band above.
        item->setSize(QSizeF(200, 200));
        item->insertToParent(sheet.data(), -1, false);
        state = sheet->workingVariation()->getStateFor<ImageItemState>(item.data(), false);
        viewport = std::make_unique<CanvasViewport>();
        viewport->setSize(QSizeF(200, 200));
        viewport->setCameraZoom(1.0);
        // The editor works on the viewport through a plain pointer, so the viewport must outlive
        // it.
        editor = std::make_unique<ImageItemEditor>(viewport.get());
    }
    // Takes things down in reverse: the editor before the viewport it points to, then the
    // references to state, item and folder, before the base fixture ends the document they belong
    // to.
    void TearDown() override
    {
        editor.reset();
        viewport.reset();
        state = nullptr;
        item = nullptr;
        drawings = nullptr;
        ExportFixture::TearDown();
    }

    ResourceSP drawings;
    ImageItemSP item;
    ImageItemStateSP state;
    std::unique_ptr<CanvasViewport> viewport;
    std::unique_ptr<ImageItemEditor> editor;
};

TEST_F(ImageEditorFixture, ClicksKeepOnePartAtMostAndAnswerTrueForEitherButton)
{
    ASSERT_TRUE(state);
    editor->setCurrentItemState(state.data());
    QSignalSpy changed(editor.get(), &ImageItemEditor::selectedPartsChanged);
    // The steps build on each other: a row starts with the selection the row before it left, so
    // their order matters. The last number is how often the change signal must fire in that step.
    const struct
    {
        const char *name;
        int x, y, button;
        bool result;
        QStringList selection;
        int emitted;
    } steps[] = {
        {"left part", 20, 100, Qt::LeftButton, true, {"left"}, 1},
        {"left part again", 30, 100, Qt::LeftButton, true, {"left"}, 0},
        {"right part with the right button", 180, 100, Qt::RightButton, true, {"right"}, 1},
        {"middle button", 20, 100, Qt::MiddleButton, false, {"right"}, 0},
        {"empty space", 20, 20, Qt::LeftButton, true, {}, 1},
        {"empty space again", 20, 20, Qt::LeftButton, true, {}, 0},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        // Cleared per step, so that the count below belongs to this click alone.
        changed.clear();
        // The result depends on the button, not on a hit: a left click on empty space still
        // answers true, while the middle button answers false and leaves the selection as it was.
        EXPECT_EQ(editor->onMouseClicked(step.x, step.y, step.button, step.button), step.result);
        EXPECT_EQ(editor->selectedParts(), step.selection);
        // Picking the same part again, or clearing an empty selection, must stay silent.
        EXPECT_EQ(changed.count(), step.emitted);
    }
}

TEST_F(ImageEditorFixture, HoverFollowsThePointerAndANewResourceForgetsHoverAndSelectionSilently)
{
    editor->setCurrentItemState(state.data());
    QSignalSpy hovered(editor.get(), &ImageItemEditor::highlightedPartChanged);
    QSignalSpy selected(editor.get(), &ImageItemEditor::selectedPartsChanged);
    editor->onMouseMove(20, 100, 0);
    EXPECT_EQ(editor->highlightedPart(), QStringLiteral("left"));
    EXPECT_TRUE(editor->isPartHighlighted());
    // Another point on the same part: the count stays at 1, because the signal follows the part
    // and not the pointer.
    editor->onMouseMove(25, 100, 0);
    EXPECT_EQ(hovered.count(), 1);
    editor->onMouseExited();
    EXPECT_FALSE(editor->isPartHighlighted());
    // Leaving the item is the second change, after the first entry.
    EXPECT_EQ(hovered.count(), 2);

    // Hovers and picks the right part, so that both values hold something the new resource can
    // make the editor forget.
    editor->onMouseMove(180, 100, 0);
    editor->onMouseClicked(180, 100, Qt::LeftButton, Qt::LeftButton);
    // Drops the signals of the setup above; the zero counts at the end are about the resource
    // change only.
    hovered.clear();
    selected.clear();
    const ResourceSP other = addChild(projectFolder, QStringLiteral("other"), ResourceType_Directory);
    auto *artwork = new VectorImage();
    artwork->setSvg("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                    "<rect id=\"only\" width=\"10\" height=\"10\" fill=\"#00ff00\"/></svg>");
    addChild(other, QStringLiteral("square.svg"), ResourceType_Image, artwork);
    // Part names belong to the old artwork, so both are dropped at once, without waiting for a
    // render. No signal tells listeners about it.
    item->setBrookhold(ResourceHandle(other));
    EXPECT_TRUE(editor->highlightedPart().isEmpty());
    EXPECT_TRUE(editor->selectedParts().isEmpty());
    EXPECT_EQ(hovered.count(), 0);
    EXPECT_EQ(selected.count(), 0);
}

TEST_F(ImageEditorFixture, TheViewportShowsTheOutlinedPictureAndThePartImageGrowsWithIt)
{
    editor->setCurrentItemState(state.data());
    // A hovered part is needed here, as the editor puts no picture into the viewport without a
    // marked one.
    editor->onMouseMove(20, 100, 0);
    settle();
    ASSERT_TRUE(editor->proxy());
    EXPECT_EQ(viewport->activeProxy(), editor->proxy());
    EXPECT_EQ(editor->proxy()->state, state.data());
    EXPECT_TRUE(editor->proxy()->overridesGeometry);
    ASSERT_TRUE(editor->framebuffer());
    // Remembered to compare with the size after the zoom.
    const QSize first = editor->framebuffer()->size();
    // The part image may be larger than the picture but not smaller, or some pixels of the picture
    // would have no part to look up.
    EXPECT_GE(editor->partIdTexture().width(), first.width());
    EXPECT_GE(editor->partIdTexture().height(), first.height());

    // The hovered left half is tinted dark blue over its red, alpha kept;
    // the right half stays blue.
    QImage picture = const_cast<OpenGL::FramebufferObject *>(editor->framebuffer())->toImage(true);
    // A quarter and three quarters of the width, at half height, fall well inside the two parts
    // and away from their outlines.
    const QColor left = picture.pixelColor(picture.width() / 4, picture.height() / 2);
    const QColor right = picture.pixelColor(picture.width() * 3 / 4, picture.height() / 2);
    // 153 is 60 % of the full red of 255, so the tint takes the other 40 %. The tolerance allows
    // 141 to 165 for red and 19 to 43 for blue.
    EXPECT_NEAR(left.red(), 153, 12);
    EXPECT_NEAR(left.blue(), 31, 12);
    // The part that is not hovered gets no tint, so its red stays at exactly 0.
    EXPECT_EQ(right.red(), 0);
    EXPECT_GT(right.blue(), 200);
    picture.save(QStringLiteral(CANVASEDITOR_SCREENSHOT_DIR "/image-item-editor.png"));

    // Two camera changes in one pass render once, at the new size.
    QSignalSpy queued(editor.get(), &ImageItemEditor::needsToRender);
    viewport->setCameraZoom(2.0);
    viewport->setCameraZoom(3.0);
    // The second change finds a render already asked for and adds no request; nothing is drawn
    // until the events run.
    EXPECT_EQ(queued.count(), 1);
    settle();
    const QSize grown = editor->framebuffer()->size();
    // The picture is rendered for the size on screen, so zooming in makes it larger, and the part
    // image has to keep up.
    EXPECT_GT(grown.width(), first.width());
    EXPECT_GE(editor->partIdTexture().width(), grown.width());
    EXPECT_GE(editor->partIdTexture().height(), grown.height());

    // Without a state the editor takes its picture back from the viewport and drops it at once,
    // with no events processed in between.
    editor->setCurrentItemState(nullptr);
    EXPECT_EQ(viewport->activeProxy(), nullptr);
    EXPECT_FALSE(editor->proxy());
}

// A picture in the item's place makes the viewport draw that place again;
// with no part marked it would only show the item as it is drawn already.
TEST_F(ImageEditorFixture, OnlyAMarkedPartPutsAPictureInTheItemsPlace)
{
    editor->setCurrentItemState(state.data());
    settle();
    EXPECT_EQ(viewport->activeProxy(), nullptr) << "selected, nothing marked";
    // The rows run in order on one editor. Hover and pick are each switched on and off again, so
    // that either one alone is shown to be enough.
    const struct
    {
        const char *name;
        std::function<void()> act;
        bool shown;
    } steps[] = {
        {"pointer over the left part", [&] { editor->onMouseMove(20, 100, 0); }, true},
        {"pointer gone", [&] { editor->onMouseExited(); }, false},
        {"left part picked", [&] { editor->onMouseClicked(20, 100, Qt::LeftButton, Qt::LeftButton); }, true},
        {"pick cleared", [&] { editor->onMouseClicked(20, 20, Qt::LeftButton, Qt::LeftButton); }, false},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        // The picture is put in place or withdrawn by the queued render, so the check has to wait
        // for it.
        settle();
        if (step.shown) {
            ASSERT_TRUE(editor->proxy());
            EXPECT_EQ(viewport->activeProxy(), editor->proxy());
        } else {
            // Checks what the viewport shows; whether the editor still holds a picture of its own
            // is left open.
            EXPECT_EQ(viewport->activeProxy(), nullptr);
        }
    }
}

TEST_F(ImageEditorFixture, ARasterImageOrNoStateLeavesTheItemsOwnRendering)
{
    const ResourceSP pictures = addChild(projectFolder, QStringLiteral("pictures"), ResourceType_Directory);
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(QColor(0, 255, 0));
    auto *texture = new Texture();
    texture->setTexture(OpenGL::Texture(QStringLiteral("picture"), picture, true));
    addChild(pictures, QStringLiteral("picture.png"), ResourceType_Image, texture);
    // Starts with the vector artwork and a hovered part, so that there is a picture in place for
    // the raster image to remove.
    editor->setCurrentItemState(state.data());
    editor->onMouseMove(20, 100, 0);
    settle();
    ASSERT_TRUE(viewport->activeProxy());
    ASSERT_EQ(viewport->activeProxy(), editor->proxy());
    // The raster image has no parts to mark, so the viewport must go back to the item's own
    // rendering.
    item->setBrookhold(ResourceHandle(pictures));
    settle();
    EXPECT_EQ(viewport->activeProxy(), nullptr);
    // The click is still answered as handled, but there is no part it could select.
    EXPECT_TRUE(editor->onMouseClicked(2, 2, Qt::LeftButton, Qt::LeftButton));
    EXPECT_TRUE(editor->selectedParts().isEmpty());
}

class SlxEditorFixture : public SlxItemFixture
{
protected:
    void SetUp() override
    {
        if (!OpenGL::ContextProvider::InstancePtr())
            OpenGL::ContextProvider::CreateSingleton();
        SlxItemFixture::SetUp();
        // Sheet and viewport share the size kSize and the zoom is 1, so pointer positions in the
        // tests can be read as positions on the sheet.
        card = namedSheet(QStringLiteral("Card"), QSizeF(kSize));
        item = addSlxItem(card);
        state = stateOf(card->workingVariation(), item);
        viewport = std::make_unique<CanvasViewport>();
        viewport->setSize(QSizeF(kSize));
        viewport->setCameraZoom(1.0);
        editor = std::make_unique<SlxItemEditor>(viewport.get());
    }
    // The editor goes first because it was built on the viewport's plain pointer; the references
    // into the document go before the base fixture ends it.
    void TearDown() override
    {
        editor.reset();
        viewport.reset();
        state = nullptr;
        item = nullptr;
        card = nullptr;
        SlxItemFixture::TearDown();
    }
    // Gives the names in selection order, which the tests compare too. It relies on the selection
    // holding nothing but parts, as the cast result is used directly.
    QStringList selectedNames() const
    {
        QStringList names;
        for (QObject *part : editor->selectedPartsObj())
            names << qobject_cast<Solum::Part *>(part)->name();
        return names;
    }
    // Index 0 is Door and index 1 is Roof, in the project's order.
    Solum::Part *part(int index) const { return slx->parts().at(index).data(); }

    SheetItemSP card;
    SlxItemSP item;
    SlxItemStateSP state;
    std::unique_ptr<CanvasViewport> viewport;
    std::unique_ptr<SlxItemEditor> editor;
};

TEST_F(SlxEditorFixture, ClicksPickPartsAsTheModifiersSay)
{
    ASSERT_TRUE(state);
    editor->setCurrentItemState(state.data());
    QSignalSpy changed(editor.get(), &SlxItemEditor::selectedPartsChanged);
    // Door covers the left half of the frame, Roof the right one.
    const QPoint door(4, 8), roof(28, 8), nothing(-5, 8);
    // Each row starts from the selection the previous one left. Shift adds, Control takes a
    // selected part out, and a plain click replaces the selection.
    const struct
    {
        const char *name;
        QPoint at;
        int button;
        Qt::KeyboardModifiers modifiers;
        bool result;
        QStringList selection;
        int emitted;
    } steps[] = {
        {"door", door, Qt::LeftButton, Qt::NoModifier, true, {"Door"}, 1},
        {"door again", door, Qt::LeftButton, Qt::NoModifier, true, {"Door"}, 0},
        {"shift roof", roof, Qt::LeftButton, Qt::ShiftModifier, true, {"Door", "Roof"}, 1},
        {"shift roof again", roof, Qt::RightButton, Qt::ShiftModifier, true, {"Door", "Roof"}, 0},
        {"control door", door, Qt::LeftButton, Qt::ControlModifier, true, {"Roof"}, 1},
        {"middle button", door, Qt::MiddleButton, Qt::NoModifier, false, {"Roof"}, 0},
        {"shift on nothing", nothing, Qt::LeftButton, Qt::ShiftModifier, false, {"Roof"}, 0},
        {"nothing", nothing, Qt::LeftButton, Qt::NoModifier, false, {}, 1},
        {"nothing again", nothing, Qt::LeftButton, Qt::NoModifier, false, {}, 0},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        changed.clear();
        // Here the answer tells whether a part was hit with the left or right button, unlike the
        // image editor, which also answers true on empty space.
        EXPECT_EQ(editor->onMouseClicked(step.at.x(), step.at.y(), step.button, step.button, step.modifiers),
                  step.result);
        EXPECT_EQ(selectedNames(), step.selection);
        // With Shift, a click beside the parts keeps the selection and stays silent; without it,
        // the selection is cleared and the signal fires once.
        EXPECT_EQ(changed.count(), step.emitted);
    }
}

TEST_F(SlxEditorFixture, LockedPartsShowNoHoverAndWrittenSelectionsKeepOnlyParts)
{
    editor->setCurrentItemState(state.data());
    editor->onMouseMove(4, 8, 0);
    EXPECT_EQ(editor->highlightedPart(), part(0));
    // Locked after the door is already highlighted: moving on to the roof must clear the
    // highlight, not leave it on the door.
    part(1)->setLockedEffective(true);
    editor->onMouseMove(28, 8, 0);
    EXPECT_EQ(editor->highlightedPart(), nullptr);

    QSignalSpy changed(editor.get(), &SlxItemEditor::selectedPartsChanged);
    // The item in the middle is no part and is dropped. The rest keep the order they were written
    // in, Roof before Door, not the project's order.
    editor->setSelectedPartsObj({part(1), item.data(), part(0)});
    EXPECT_EQ(selectedNames(), (QStringList{"Roof", "Door"}));
    // Writing the selection from outside does not fire the signal; a click that changes it does.
    EXPECT_EQ(changed.count(), 0);
}

// Outside the edit mode only a marked part needs a picture in the item's
// place; in it the live render always does.
TEST_F(SlxEditorFixture, APictureTakesTheItemsPlaceForAMarkedPartOrTheEditMode)
{
    editor->setCurrentItemState(state.data());
    settle();
    EXPECT_EQ(viewport->activeProxy(), nullptr) << "selected, nothing marked";
    // The edit mode comes last, after hover and pick are both gone, so that it alone accounts for
    // the picture.
    const struct
    {
        const char *name;
        std::function<void()> act;
        bool shown;
    } steps[] = {
        {"pointer over the door", [&] { editor->onMouseMove(4, 8, 0); }, true},
        {"pointer gone", [&] { editor->onMouseExited(); }, false},
        {"door picked", [&] { editor->setSelectedPartsObj({part(0)}); }, true},
        {"pick cleared", [&] { editor->setSelectedPartsObj({}); }, false},
        {"edit mode", [&] { viewport->setEditMode(true); }, true},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        settle();
        if (step.shown) {
            ASSERT_TRUE(editor->proxy());
            EXPECT_EQ(viewport->activeProxy(), editor->proxy());
        } else {
            EXPECT_EQ(viewport->activeProxy(), nullptr);
        }
    }
}

TEST_F(SlxEditorFixture, ThePictureNeverOutgrowsTheProjectAndFollowsTheCamera)
{
    editor->setCurrentItemState(state.data());
    // A selected part stays marked without a pointer, which keeps the picture in place through the
    // camera changes below.
    editor->setSelectedPartsObj({part(0)});
    settle();
    ASSERT_TRUE(editor->proxy());
    EXPECT_EQ(viewport->activeProxy(), editor->proxy());
    ASSERT_TRUE(editor->framebuffer());
    EXPECT_EQ(editor->framebuffer()->size(), kSize);
    // The editor hands out its framebuffer as const; the cast is there to read the image back.
    QImage picture = const_cast<OpenGL::FramebufferObject *>(editor->framebuffer())->toImage(true);
    picture.save(QStringLiteral(CANVASEDITOR_SCREENSHOT_DIR "/slx-item-editor.png"));

    // A render asks for no other.
    QSignalSpy queued(editor.get(), &SlxItemEditor::needsToRender);
    // Leaves time for a further request to show up. A render that asked for the next one would
    // keep the editor drawing without end.
    QTest::qWait(100);
    EXPECT_EQ(queued.count(), 0);
    // On screen four times its size: the project's own size is the limit.
    viewport->setCameraZoom(2.0);
    viewport->setCameraZoom(4.0);
    // Two camera changes before the events run share a single request.
    EXPECT_EQ(queued.count(), 1);
    settle();
    // At zoom 4 the item needs four times kSize on screen, but the picture stays at kSize.
    EXPECT_EQ(editor->framebuffer()->size(), kSize);
    // Half its size: the picture is half as large.
    viewport->setCameraZoom(0.5);
    settle();
    // Below the limit the size follows the camera: zoom 0.5 gives kSize / 2.
    EXPECT_EQ(editor->framebuffer()->size(), kSize / 2);

    // The editor goes while its picture is in use, so its end has to take the picture out of the
    // viewport, which lives on.
    editor.reset();
    EXPECT_EQ(viewport->activeProxy(), nullptr);
}

} // namespace
