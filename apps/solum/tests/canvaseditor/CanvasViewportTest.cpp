/*
 * Checks the viewport's camera, its choice of sheets and the pixels it draws, then the border item
 * that outlines a rectangle. Tests of camera and document state use a viewport without a window;
 * tests of drawing show a window, ask for a frame, wait for the swap and grab the picture. Several
 * of these compare a frame made by a partial update with one made after the sheet is walked again,
 * and the two must be identical. The fixture owns one window and one viewport, and its helpers
 * replace them on each call. Many expected numbers rest on the first sheet being 200 x 100.
 */
#include "ExportTestSupport.h"

#include "model/canvas/obdocument.h"
#include "renderer/canvas/obrendernodesynchronizer.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/opengl/Texture.h"
#include "ui/canvas/CanvasBorder.h"
#include "ui/canvas/CanvasViewport.h"
#include "ui/canvas/CanvasViewportRenderer.h"
#include "ui/models/CanvasTreeModel.h"

#include <QDir>
#include <QPainter>
#include <QQuickWindow>
#include <QRegion>
#include <QSignalSpy>
#include <QSurfaceFormat>
#include <QTest>

#include <cmath>
#include <memory>

using namespace ExportTest;
using Hueloom::Canvas::UI::CanvasBorder;
using Hueloom::Canvas::UI::CanvasViewport;

namespace {

// Adds a document resource and a sheet of known size to the export fixture, and the helpers that
// make viewports with or without a window.
class ViewportFixture : public ExportFixture
{
protected:
    void SetUp() override
    {
        // The singleton outlives a single test, so it is created just once, and before the base
        // class sets up.
        if (!OpenGL::ContextProvider::InstancePtr())
            OpenGL::ContextProvider::CreateSingleton();
        ExportFixture::SetUp();
        // Signals carrying this pointer type can be recorded by a QSignalSpy only if the type is
        // known to the meta-object system.
        qRegisterMetaType<Hueloom::Object *>("Hueloom::Object*");
        documentResource
            = addChild(projectFolder, QStringLiteral("Doc.hdm"), ResourceType_CanvasDocument, document.data());
        sheet->setName(QStringLiteral("First"));
        sheet->setSize(QSizeF(200, 100));
        sheet->workingVariation()->addMissingObjects();
    }
    void TearDown() override
    {
        // The viewport goes first, while the window whose content item is its parent still exists.
        // Both go before the base class tears down the rest.
        viewport.reset();
        window.reset();
        documentResource = nullptr;
        ExportFixture::TearDown();
    }

    // A viewport of the given size, not in a window.
    CanvasViewport &bareViewport(const QSizeF &size = QSizeF(400, 300))
    {
        // Replaces the viewport of an earlier call, whose reference is then dead. Without a window
        // no frame is drawn, which is enough for camera and document state.
        viewport = std::make_unique<CanvasViewport>();
        viewport->setSize(size);
        return *viewport;
    }

    // A viewport filling a shown Quick window with a 3.2 core context.
    CanvasViewport &shownViewport(const QSize &size = QSize(400, 300))
    {
        // A second call in the same test destroys the earlier window and viewport, so references
        // from the first call must not be used after it.
        window = std::make_unique<QQuickWindow>();
        QSurfaceFormat format;
        format.setProfile(QSurfaceFormat::CoreProfile);
        format.setVersion(3, 2);
        // The format has to be set before the window is shown, because the native surface is
        // created from it.
        window->setFormat(format);
        window->resize(size);
        viewport = std::make_unique<CanvasViewport>();
        // This sets only the visual parent; the unique_ptr remains the owner.
        viewport->setParentItem(window->contentItem());
        viewport->setSize(QSizeF(size));
        window->show();
        // An ASSERT cannot stand here, since it returns without a value and this function returns
        // a reference.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *viewport;
    }

    // Asks for a frame and waits until it is on screen.
    bool frame()
    {
        // The spy is connected before the update is asked for, so a quick swap is not missed.
        // After 5000 ms without a swap the result is false.
        QSignalSpy swapped(window.get(), &QQuickWindow::frameSwapped);
        viewport->update();
        return swapped.wait(5000);
    }

    // Pictures are kept for a person to look at; a failed write is ignored and does not fail the
    // test.
    void saveShot(const QImage &image, const QString &name)
    {
        QDir().mkpath(QStringLiteral(CANVASEDITOR_SCREENSHOT_DIR));
        image.save(QStringLiteral(CANVASEDITOR_SCREENSHOT_DIR "/") + name);
    }

    ResourceSP documentResource;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<CanvasViewport> viewport;
};

} // namespace

TEST_F(ViewportFixture, ZoomStepsSnapKeepThePointUnderTheCursorAndStopAtTheMaximum)
{
    CanvasViewport &view = bareViewport();
    // From 1.0, a step of 12 gives 1.1 and one of -12 gives 10/11, from which 12 leads back to
    // exactly 1.0. Steps of 100 and 250 both end at 10.0, so larger steps bring no more, and 95 by
    // 50 stops at 100.
    const struct
    {
        double from;
        float percent;
        double expected;
    } cases[] = {
        {1.0, 12, 1.1}, {1.0, -12, 10.0 / 11.0}, {1.0, 100, 10.0},  {1.0, 250, 10.0},   {1.0, -100, 0.1},
        {2.0, 12, 2.3}, {10.0 / 11, 12, 1.0},    {95.0, 50, 100.0}, {100.0, 12, 100.0},
    };
    for (const auto &c : cases) {
        view.setCameraZoom(c.from);
        // Zooming may move the camera to hold the point under the cursor, so each case starts
        // again from the same position.
        view.setCameraPosition(QVector2D(0, 0));
        view.zoom(QVector2D(200, 150), c.percent);
        EXPECT_NEAR(view.cameraZoom(), c.expected, 1e-9) << c.from << " by " << c.percent;
    }

    // The scene point under the cursor stays there.
    view.setCameraZoom(1.0);
    view.setCameraPosition(QVector2D(30, -20));
    const QPointF cursor(300, 60);
    // At zoom 1 the cursor is (100, -90) away from the centre (200, 150). Added to the position
    // (30, -20), this gives the scene point (130, -110).
    const QPointF before = view.invertedCamera().map(cursor);
    view.zoom(QVector2D(cursor), 12);
    // The old scene point goes through the new camera and must land on the cursor again. The
    // cursor is off the centre, so a zoom that left the position alone would fail.
    const QPointF after = view.camera().map(before);
    EXPECT_NEAR(after.x(), cursor.x(), 1e-3);
    EXPECT_NEAR(after.y(), cursor.y(), 1e-3);

    // Repeated zooming in ends exactly at the maximum.
    for (int i = 0; i < 80; ++i)
        view.zoom(QVector2D(200, 150), 12);
    // Compared without a tolerance of its own, because rounding over many steps must not leave the
    // zoom just below the limit.
    EXPECT_DOUBLE_EQ(view.cameraZoom(), 100.0);
    EXPECT_EQ(view.zoomToFitTarget(), 0);
}

TEST_F(ViewportFixture, CameraMatricesAndPanning)
{
    CanvasViewport &view = bareViewport(QSizeF(400, 300));
    view.setPaddingLeft(100);
    view.setCameraZoom(2.0);
    view.setCameraRotation(90);
    view.setCameraPosition(QVector2D(10, 20));
    // The left padding is taken off the width: 400 - 100 = 300. The client centre used below is
    // therefore (150, 150).
    EXPECT_FLOAT_EQ(view.clientWidth(), 300);
    // Scene point p is drawn at client centre + zoom * R * (p - position).
    const QPointF mapped = view.camera().map(QPointF(11, 20));
    // The point is (1, 0) away from the position. Turned by 90 degrees that is (0, 1), and doubled
    // by the zoom (0, 2), so it lands at (150, 152).
    EXPECT_NEAR(mapped.x(), 150, 1e-4);
    EXPECT_NEAR(mapped.y(), 152, 1e-4);
    EXPECT_EQ(view.glCamera(), view.camera()) << "pixel ratio 1";
    // Unlike the client area, the viewport rectangle covers the padding too.
    EXPECT_EQ(view.viewportRect(), QRect(0, 0, 400, 300));
    // The item's bottom right corner maps to (1, 1), so the projection does not turn the y axis
    // over.
    const QPointF corner = view.projection().map(QPointF(400, 300));
    EXPECT_NEAR(corner.x(), 1, 1e-6);
    EXPECT_NEAR(corner.y(), 1, 1e-6);

    // The rotation is cleared first so that the pan can be worked out for each axis alone.
    view.setCameraRotation(0);
    view.pan(QVector2D(20, -10));
    // The pan is in view pixels and is divided by the zoom of 2: 10 - 20 / 2 = 0 and 20 + 10 / 2 =
    // 25.
    EXPECT_EQ(view.cameraPosition(), QVector2D(0, 25));
}

TEST_F(ViewportFixture, ZoomToFitCyclesThroughSelectionSheetAndAllSheets)
{
    // The second sheet is moved to x = 600 and is 400 wide, so both sheets together span 0 to
    // 1000.
    const SheetItemSP second = namedSheet(QStringLiteral("Second"), QSizeF(400, 100));
    second->workingVariation()->getStateFor<BaseItemState>(second.data(), false)->localTransform()->setPosition(600, 0);
    const auto item = addSolid(sheet, QStringLiteral("box"), QSizeF(20, 10), qRgba(0, 0, 255, 255));
    sheet->workingVariation()->addMissingObjects();
    CanvasViewport &view = bareViewport(QSizeF(400, 300));
    // Set after the sheets are laid out, because opening the document fits the camera to them at
    // once.
    view.setDocumentHandle(ResourceHandle(documentResource));
    ASSERT_EQ(view.document(), document.data());
    EXPECT_EQ(view.currentSheet(), sheet.data());
    // Fatal because later tests of the model would call through this pointer; a document must
    // bring a model with it.
    ASSERT_NE(view.itemsModel(), nullptr);
    // Opening fits all sheets: 1000 x 100 scene units in 400 pixels.
    EXPECT_NEAR(view.cameraZoom(), 400 * 0.95 / 1000, 1e-4)
        << view.cameraPosition().x() << "," << view.cameraPosition().y();

    const QRectF sheetBox(0, 0, 200, 100);
    const QRectF all = sheetBox.united(QRectF(600, 0, 400, 100));
    // The sheet would fit at 400 * 0.95 / 200 = 1.9, yet the zoom expected is 1.0, as fitting a
    // sheet does not magnify it.
    auto fitsSheet
        = [&] { return std::abs(view.cameraZoom() - 1.0) < 1e-6 && view.cameraPosition() == QVector2D(100, 50); };
    // All sheets need 400 * 0.95 / 1000 = 0.38, centred on (500, 50). The height would allow 2.85,
    // so the width decides.
    auto fitsAll = [&] {
        return std::abs(view.cameraZoom() - 400 * 0.95 / all.width()) < 1e-4
               && view.cameraPosition() == QVector2D(float(all.center().x()), float(all.center().y()));
    };
    // Puts the cycle back to its beginning, so the result does not depend on the fit made on
    // opening. With nothing selected it goes sheet, all sheets, sheet.
    view.resetZoomToFitTarget();
    view.zoomToFitInternal({});
    EXPECT_TRUE(fitsSheet());
    view.zoomToFitInternal({});
    EXPECT_TRUE(fitsAll());
    view.zoomToFitInternal({});
    EXPECT_TRUE(fitsSheet());

    // With a selection the cycle gets a third stop in front: the item, then the sheet, then all
    // sheets.
    view.resetZoomToFitTarget();
    view.zoomToFitInternal({item.data()});
    // An item may be magnified, unlike a sheet: 380 / 20 = 19 by width, against 285 / 10 = 28.5 by
    // height, and the smaller one counts.
    EXPECT_NEAR(view.cameraZoom(), 400 * 0.95 / 20, 1e-4) << "the item's box, by its width";
    view.zoomToFitInternal({item.data()});
    EXPECT_TRUE(fitsSheet());
    view.zoomToFitInternal({item.data()});
    EXPECT_TRUE(fitsAll());

    // Without other sheets to show, the cycle stays on the sheet.
    view.setDisplayAllSheets(false);
    view.zoomToFitInternal({});
    // With all sheets shown, the second of two calls would have fitted all of them, so the check
    // comes after this one.
    view.zoomToFitInternal({});
    EXPECT_TRUE(fitsSheet());
}

TEST_F(ViewportFixture, FollowsTheDocumentItsSheetsAndTheirRemoval)
{
    const SheetItemSP second = namedSheet(QStringLiteral("Second"), QSizeF(100, 100));
    CanvasViewport &view = bareViewport();
    QSignalSpy sheetChanged(&view, &CanvasViewport::currentSheetChanged);
    view.setDocumentHandle(ResourceHandle(documentResource));
    EXPECT_EQ(view.currentSheet(), sheet.data());
    view.setCurrentSheet(second.data());
    // Setting the same sheet again must not signal, which is why the count below is 2 and not 3.
    view.setCurrentSheet(second.data());
    EXPECT_EQ(sheetChanged.count(), 2) << "the document's first sheet, then the second once";
    // The model follows the current sheet, and the second sheet has no items.
    EXPECT_EQ(view.itemsModel()->rowCount(), 0);

    // The list holds a sheet and the viewport itself, which is no canvas item at all; just the
    // sheet may stay.
    view.addOutlines({second.data(), &view}, QColor(0, 128, 232));
    EXPECT_EQ(view.outlines().size(), 1) << "only items are outlined";
    // Removing the current sheet selects the last other one.
    second->removeFromParent();
    EXPECT_EQ(view.currentSheet(), sheet.data());
    // The outlined sheet has left the document, so its outline has to go as well, or it would
    // point to something no longer shown.
    EXPECT_TRUE(view.outlines().isEmpty());

    // A document without sheets: no current sheet, fitting does nothing.
    const DocumentSP empty(new Document(project.data()));
    const ResourceSP emptyResource
        = addChild(projectFolder, QStringLiteral("Empty.hdm"), ResourceType_CanvasDocument, empty.data());
    view.setDocumentHandle(ResourceHandle(emptyResource));
    EXPECT_EQ(view.document(), empty.data());
    EXPECT_EQ(view.currentSheet(), nullptr);
    // Fitting without a sheet has no box to work with, so the camera must stay exactly where it
    // was.
    const QVector2D position = view.cameraPosition();
    view.zoomToFitSheet();
    view.zoomToFitInternal({});
    EXPECT_EQ(view.cameraPosition(), position);

    // The document's resource leaves: no document.
    QSignalSpy documentChanged(&view, &CanvasViewport::documentChanged);
    // Only the resource leaves its folder here; the test still holds the document itself, and the
    // viewport lets go of it all the same.
    emptyResource->removeFromParent();
    EXPECT_EQ(view.document(), nullptr);
    EXPECT_EQ(documentChanged.count(), 1);
}

TEST_F(ViewportFixture, SynchronisationHandsOverTheSheetsAndOpacityTheViewportShows)
{
    const SheetItemSP second = namedSheet(QStringLiteral("Second"), QSizeF(100, 100));
    CanvasViewport &view = bareViewport();
    view.setOffSheetOpacity(0.25f);
    // Built and synchronised by hand, so what is handed over can be checked without a window or a
    // frame.
    Hueloom::Canvas::UI::CanvasViewportRenderer renderer(&view);
    // Synchronises first and then reads the result, so calling it also brings the renderer up to
    // date. Plain pointers are returned to compare with the sheets' own variations.
    auto handed = [&] {
        renderer.synchronize(&view);
        QList<Variation *> variations;
        for (const VariationSP &variation : renderer.renderManager().variations())
            variations << variation.data();
        return variations;
    };
    EXPECT_TRUE(handed().isEmpty()) << "no document, no sheet";
    EXPECT_FLOAT_EQ(renderer.renderManager().offSheetOpacity(), 0.25f);

    view.setDocumentHandle(ResourceHandle(documentResource));
    // The order counts in this comparison: the sheets are handed over as the document lists them.
    EXPECT_EQ(handed(), (QList<Variation *>{sheet->workingVariation(), second->workingVariation()}));
    view.setDisplayAllSheets(false);
    view.setCurrentSheet(second.data());
    EXPECT_EQ(handed(), QList<Variation *>{second->workingVariation()});
    view.setEditMode(true);
    // Called just for its synchronisation; the list is not needed.
    handed();
    // The stored 0.25 is overridden while edit mode is on.
    EXPECT_FLOAT_EQ(renderer.renderManager().offSheetOpacity(), 1.0f) << "edit mode shows everything";
}

TEST_F(ViewportFixture, DrawsTheSheetAsTheExporterDoes)
{
    addSolid(sheet, QStringLiteral("red"), QSizeF(60, 40), qRgba(220, 30, 30, 255));
    const auto blue = addSolid(sheet, QStringLiteral("blue"), QSizeF(50, 30), qRgba(20, 40, 200, 255));
    sheet->workingVariation()->addMissingObjects();
    sheet->workingVariation()->getStateFor<BaseItemState>(blue.data(), false)->localTransform()->setPosition(120, 50);

    CanvasViewport &view = shownViewport(QSize(400, 300));
    // Set before the document, because opening it fits the camera to what is shown, here the one
    // sheet.
    view.setDisplayAllSheets(false);
    view.setSampleSize(1);
    view.setDocumentHandle(ResourceHandle(documentResource));
    // Fitting never magnifies: the 200 x 100 sheet sits in the middle at 1:1.
    ASSERT_DOUBLE_EQ(view.cameraZoom(), 1.0);
    ASSERT_TRUE(frame());
    const QImage shot = window->grabWindow().convertToFormat(QImage::Format_ARGB32);
    saveShot(shot, QStringLiteral("viewport-sheet.png"));

    // At 72 dpi one scene unit becomes one pixel, so the export is 200 x 100 and can be compared
    // directly with the viewport at zoom 1. The name pattern turns into the sheet's name, hence
    // First.png below.
    const QString error = Export::Exporter::Instance().exportVariationsFlat(
        {VariationSP(sheet->workingVariation())}, 72, folder.path(), QStringLiteral("{Sheet}"), QStringLiteral("png"),
        90, nullptr);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QImage exported = QImage(folder.filePath(QStringLiteral("First.png"))).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(exported.size(), QSize(200, 100));

    // The sheet's top left corner in the window: (400 - 200) / 2 = 100 across and (300 - 100) / 2
    // = 100 down.
    const QPoint origin(100, 100);
    int compared = 0;
    int worst = 0;
    // Every third pixel is taken, starting two in from the edge. That gives 32 rows of 66 pixels,
    // 2112 in all, which the check on the count below relies on.
    for (int y = 2; y < 98; y += 3) {
        for (int x = 2; x < 198; x += 3) {
            const QRgb a = exported.pixel(x, y);
            const QRgb b = shot.pixel(origin.x() + x, origin.y() + y);
            // Keeps the largest difference of any one colour channel over all samples, so a single
            // bad pixel is enough to fail.
            worst = std::max(
                {worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            ++compared;
        }
    }
    EXPECT_GT(compared, 2000);
    EXPECT_LE(worst, 3) << "the viewport's pixels differ from the export's";
    // And the items are where they should be.
    EXPECT_EQ(QColor(shot.pixel(origin + QPoint(30, 20))).red(), 220);
    // The blue item spans 120 to 170 across and 50 to 80 down. Fixed colours catch a viewport and
    // an export that agree on the same wrong picture.
    EXPECT_EQ(QColor(shot.pixel(origin + QPoint(140, 60))).blue(), 200);
}

// A layout hands the item fractions of a pixel. Padded by the same
// fraction, the viewport draws the very picture it draws at whole pixels, and
// the window must show that picture texel for texel, not stretched over the
// fraction.
TEST_F(ViewportFixture, AFractionOfAPixelInTheSizeLeavesThePictureAsItIs)
{
    addSolid(sheet, QStringLiteral("red"), QSizeF(60, 40), qRgba(220, 30, 30, 255));
    const auto blue = addSolid(sheet, QStringLiteral("blue"), QSizeF(50, 30), qRgba(20, 40, 200, 255));
    sheet->workingVariation()->addMissingObjects();
    sheet->workingVariation()->getStateFor<BaseItemState>(blue.data(), false)->localTransform()->setPosition(120, 50);

    const QSize whole(400, 300);
    // Each call builds a new window and viewport, so no picture depends on an earlier one. The
    // window is a pixel larger each way to leave room for the fraction.
    auto shown = [&](qreal right, qreal bottom) {
        CanvasViewport &view = shownViewport(whole + QSize(1, 1));
        view.setSize(QSizeF(whole) + QSizeF(right, bottom));
        // The padding equals the fraction, so the client area stays 400 x 300: with 0.75 to the
        // right, 400.75 - 0.75 = 400.
        view.setPaddingRight(float(right));
        view.setPaddingBottom(float(bottom));
        view.setDisplayAllSheets(false);
        view.setSampleSize(1);
        view.setDocumentHandle(ResourceHandle(documentResource));
        EXPECT_TRUE(frame());
        // Cuts off the extra pixel row and column, which lie outside the area under test.
        return window->grabWindow().copy(QRect(QPoint(), whole)).convertToFormat(QImage::Format_ARGB32);
    };
    const QImage expected = shown(0, 0);
    // The red item's edges lie inside the compared area.
    ASSERT_EQ(QColor(expected.pixel(130, 120)).red(), 220);
    // With the sheet at (100, 100), the first pixel is in the red item and the second is above the
    // sheet. Were they alike, a stretched picture could pass unnoticed.
    ASSERT_NE(expected.pixel(130, 120), expected.pixel(130, 90));
    const struct
    {
        qreal right;
        qreal bottom;
    } fractions[] = {{0, 0.5}, {0.75, 0}, {0.25, 0.75}};
    // Tries a fraction in the height alone, in the width alone and in both.
    for (const auto &fraction : fractions) {
        const QImage drawn = shown(fraction.right, fraction.bottom);
        EXPECT_EQ(drawn, expected) << "a size " << fraction.right << " x " << fraction.bottom
                                   << " of a pixel over whole ones changes the picture shown";
        if (drawn != expected)
            saveShot(drawn, QStringLiteral("viewport-fraction-%1-%2.png").arg(fraction.right).arg(fraction.bottom));
    }
}

TEST_F(ViewportFixture, FramesWalkOnlyTheSheetsThatChanged)
{
    const SheetItemSP second = namedSheet(QStringLiteral("Second"), QSizeF(100, 100));
    // Placed at x = 250, clear of the first sheet, which ends at 200.
    second->workingVariation()->getStateFor<BaseItemState>(second.data(), false)->localTransform()->setPosition(250, 0);
    const auto onSecond = addSolid(second, QStringLiteral("green"), QSizeF(20, 20), qRgba(0, 200, 0, 255));
    second->workingVariation()->addMissingObjects();
    CanvasViewport &view = shownViewport(QSize(400, 300));
    view.setSampleSize(1);
    view.setDocumentHandle(ResourceHandle(documentResource));
    ASSERT_TRUE(frame());
    using Roots = QSet<const BaseItem *>;
    // Made into a set because the order in which sheets are walked does not matter here. It tells
    // about the latest frame, so it is read after frame().
    auto walked = [&] {
        const QList<const BaseItem *> list = view.lastSynchronizedSheets();
        return Roots(list.begin(), list.end());
    };
    EXPECT_EQ(walked(), (Roots{sheet.data(), second.data()}));

    // Nothing changed: nothing is walked again, and the picture stays.
    const QImage drawn = window->grabWindow();
    ASSERT_TRUE(frame());
    // A frame was drawn, but from the nodes kept from the one before.
    EXPECT_EQ(walked(), Roots{});
    EXPECT_EQ(window->grabWindow(), drawn);
    // Nor when only the sheet's thumbnails went out of date.
    second->setThumbnailsDirty(!second->areThumbnailsDirty());
    // Toggling the flag surely changes it whatever it was, yet thumbnails are no part of the
    // picture.
    ASSERT_TRUE(frame());
    EXPECT_EQ(walked(), Roots{});
    // A change on the second sheet walks that sheet only.
    second->workingVariation()
        ->getStateFor<BaseItemState>(onSecond.data(), false)
        ->localTransform()
        ->setPosition(40, 40);
    ASSERT_TRUE(frame());
    // The item was moved through the second sheet's variation, so the first sheet's nodes must be
    // kept.
    EXPECT_EQ(walked(), Roots{second.data()});
    const QImage shot = window->grabWindow().convertToFormat(QImage::Format_ARGB32);
    saveShot(shot, QStringLiteral("viewport-two-sheets.png"));
    // Moving the camera walks no sheet: the nodes only follow it.
    view.pan(QVector2D(5, 0));
    ASSERT_TRUE(frame());
    EXPECT_EQ(walked(), Roots{});
    // Another setting walks every sheet.
    view.setSampleSize(2);
    ASSERT_TRUE(frame());
    EXPECT_EQ(walked(), (Roots{sheet.data(), second.data()}));
    // Only the current sheet is handed over when not all are shown.
    view.setDisplayAllSheets(false);
    ASSERT_TRUE(frame());
    // The current sheet is still the first, as nothing selected another. It is walked because a
    // setting changed, not its content.
    EXPECT_EQ(walked(), Roots{sheet.data()});
}

TEST_F(ViewportFixture, APanMovesTheNodesAndThePictureAsAFreshFrameWouldDrawThem)
{
    addSolid(sheet, QStringLiteral("red"), QSizeF(60, 40), qRgba(220, 30, 30, 255));
    const auto blue = addSolid(sheet, QStringLiteral("blue"), QSizeF(50, 30), qRgba(20, 40, 200, 255));
    const auto green = addSolid(sheet, QStringLiteral("green"), QSizeF(30, 30), qRgba(20, 180, 40, 255));
    sheet->workingVariation()->addMissingObjects();
    sheet->workingVariation()->getStateFor<BaseItemState>(blue.data(), false)->localTransform()->setPosition(120, 50);
    // The green item reaches from 185 to 215 across and from 80 to 110 down, over the sheet's edge
    // at (200, 100). Part of it is therefore drawn with the off-sheet opacity set below.
    sheet->workingVariation()->getStateFor<BaseItemState>(green.data(), false)->localTransform()->setPosition(185, 80);
    CanvasViewport &view = shownViewport(QSize(400, 300));
    view.setDisplayAllSheets(false);
    view.setSampleSize(1);
    view.setOffSheetOpacity(0.5f);
    view.setDocumentHandle(ResourceHandle(documentResource));
    // Items off whole pixels: their rounding must move with them.
    view.setCameraZoom(1.3);
    ASSERT_TRUE(frame());
    auto walked = [&] { return view.lastSynchronizedSheets().size(); };

    // Right, up, far left (the red item half out of view), down and right.
    for (const QVector2D &pan : {QVector2D(7, 0), QVector2D(0, -5), QVector2D(-150, 0), QVector2D(4, 9)}) {
        SCOPED_TRACE(QStringLiteral("pan %1, %2").arg(pan.x()).arg(pan.y()).toStdString());
        // The pans add up, as nothing puts the camera back between the rounds.
        view.pan(pan);
        ASSERT_TRUE(frame());
        EXPECT_EQ(walked(), 0) << "the nodes only follow the camera";
        // Grabbed before the nodes are walked again, so it is the picture the moved nodes gave.
        const QImage moved = window->grabWindow();
        // Every node placed and drawn afresh at the same camera.
        view.setDisplayAllSheets(false);
        ASSERT_TRUE(frame());
        // Setting a value the viewport already has still makes the next frame walk the sheet. If
        // that setter returned early, the comparison below would set one kept picture against
        // itself; this count guards against it.
        EXPECT_EQ(walked(), 1);
        EXPECT_EQ(window->grabWindow(), moved);
    }
    saveShot(window->grabWindow(), QStringLiteral("viewport-panned.png"));
}

// Items are drawn for the scale they are shown at, so a zoom asks for their
// pictures again and draws what a fresh frame at that zoom draws.
TEST_F(ViewportFixture, AZoomWalksTheNodesAgainAndDrawsAsAFreshFrame)
{
    addSolid(sheet, QStringLiteral("red"), QSizeF(60, 40), qRgba(220, 30, 30, 255));
    CanvasViewport &view = shownViewport(QSize(400, 300));
    view.setDisplayAllSheets(false);
    view.setSampleSize(1);
    view.setDocumentHandle(ResourceHandle(documentResource));
    ASSERT_TRUE(frame());
    // One zoom above and one below the fitted 1:1, so items are drawn both larger and smaller.
    for (const double zoom : {1.7, 0.6}) {
        SCOPED_TRACE(zoom);
        view.setCameraZoom(zoom);
        ASSERT_TRUE(frame());
        // Contrast this with a pan, where the count is 0: moving nodes keeps their pictures valid,
        // a new scale does not.
        EXPECT_EQ(view.lastSynchronizedSheets().size(), 1) << "the nodes were only moved";
        const QImage zoomed = window->grabWindow();
        // Forces a full walk at the same zoom, whose picture has to match the one just grabbed.
        view.setDisplayAllSheets(false);
        ASSERT_TRUE(frame());
        EXPECT_EQ(window->grabWindow(), zoomed);
    }
}

// An item editor's proxy shown, redrawn in place and taken away changes
// only its item's place; each frame shows what a frame drawn afresh shows.
TEST_F(ViewportFixture, AProxyChangesItsItemAsAFreshFrameWouldDrawIt)
{
    const auto red = addSolid(sheet, QStringLiteral("red"), QSizeF(60, 40), qRgba(220, 30, 30, 255));
    const auto blue = addSolid(sheet, QStringLiteral("blue"), QSizeF(50, 30), qRgba(20, 40, 200, 255));
    sheet->workingVariation()->addMissingObjects();
    // The blue item lies over a corner of the red one.
    sheet->workingVariation()->getStateFor<BaseItemState>(blue.data(), false)->localTransform()->setPosition(40, 25);
    CanvasViewport &view = shownViewport(QSize(400, 300));
    view.setDisplayAllSheets(false);
    view.setSampleSize(1);
    view.setOffSheetOpacity(0.5f);
    view.setDocumentHandle(ResourceHandle(documentResource));
    ASSERT_TRUE(frame());
    // The picture before any proxy, needed again at the end to show that nothing of the proxy is
    // left.
    const QImage plain = window->grabWindow();

    // As large as the red item, 60 x 40, since it stands in for that item's picture.
    QImage green(60, 40, QImage::Format_ARGB32);
    green.fill(QColor(20, 200, 40));
    QImage yellow(green.size(), QImage::Format_ARGB32);
    yellow.fill(QColor(230, 220, 20));
    // The viewport is given a pointer to this local, so it must outlive its use there; the proxy
    // is taken away again before the test ends.
    Hueloom::Canvas::BaseItemProxy proxy;
    proxy.state = sheet->workingVariation()->getStateFor<BaseItemState>(red.data(), false).data();
    {
        // Making a texture needs a current context. The block gives it up before the next frame is
        // drawn.
        OpenGL::ScopedGLContext context;
        proxy.texture = OpenGL::Texture(QStringLiteral("proxy"), green, true);
    }
    // Grabs the current picture, has the sheet walked again and expects the same picture. It
    // returns the first grab, so the steps can be compared with each other.
    auto asFresh = [&](const char *step) {
        SCOPED_TRACE(step);
        const QImage drawn = window->grabWindow();
        view.setDisplayAllSheets(false);
        EXPECT_TRUE(frame());
        EXPECT_EQ(window->grabWindow(), drawn);
        return drawn;
    };
    view.setActiveProxy(&proxy);
    ASSERT_TRUE(frame());
    const QImage shown = asFresh("shown");
    EXPECT_NE(shown, plain);
    // The editor draws its picture again into the same texture.
    {
        // The texture object stays the same and only its content changes, so the viewport cannot
        // notice this by comparing pointers.
        OpenGL::ScopedGLContext context;
        proxy.texture.update(yellow, true);
    }
    // The proxy is not set again; asking for an update has to be enough to show its new picture.
    view.update();
    ASSERT_TRUE(frame());
    const QImage redrawn = asFresh("redrawn");
    EXPECT_NE(redrawn, shown) << "the proxy's new picture is not shown";
    view.setActiveProxy(nullptr);
    ASSERT_TRUE(frame());
    // Equal to the very first picture, so the red item is back and the blue one still lies over
    // its corner.
    EXPECT_EQ(asFresh("gone"), plain);
    saveShot(redrawn, QStringLiteral("viewport-proxy.png"));
}

TEST_F(ViewportFixture, FramebufferMemoryIsReservedPerSizeAndGivenBack)
{
    // Other textures may already be counted, so the test works with differences from this value.
    const quint64 before = OpenGL::Texture::reservedGpuMemory();
    shownViewport(QSize(200, 100));
    ASSERT_TRUE(frame());
    // The framebuffer and the render passes' buffers all grow with the area.
    const quint64 small = OpenGL::Texture::reservedGpuMemory() - before;
    // At least four bytes for each pixel: 200 * 100 * 4 = 80000.
    EXPECT_GE(small, 200u * 100u * 4u);
    window->resize(300, 100);
    viewport->setSize(QSizeF(300, 100));
    ASSERT_TRUE(frame());
    // The width grows from 200 to 300 at the same height, so the memory must be 3/2 of the old.
    // Keeping the old reservation as well would give 5/2. Multiplying both sides avoids a
    // division.
    EXPECT_EQ((OpenGL::Texture::reservedGpuMemory() - before) * 2, small * 3) << "the old reservation was let go";
    viewport.reset();
    window.reset();
    // Runs the event loop for a moment, so that releases put off until later can take place before
    // the count is read.
    QTest::qWait(50);
    EXPECT_EQ(OpenGL::Texture::reservedGpuMemory(), before);
}

TEST(CanvasBorderTest, DrawsFourEdgesWithAWholePixelPenAndNothingWhenEmpty)
{
    CanvasBorder border;
    border.setBorderColor(Qt::black);
    QMatrix4x4 transform;
    transform.translate(10, 10);
    transform.scale(2);
    border.setTransform(transform);
    // The pen is cut down to whole pixels and is not scaled by the transform, so 1.7 draws one
    // pixel and not three.
    border.setBorderWidth(1.7);
    auto draw = [&](const QSize &size) {
        border.setBorderSize(size);
        QImage image(100, 100, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        border.paint(&painter);
        return image;
    };
    const QImage drawn = draw(QSize(20, 10));
    // Corners at (10, 10) and (50, 30); a one-pixel pen.
    EXPECT_EQ(drawn.pixel(30, 10), qRgb(0, 0, 0));
    // One pixel below the top edge is white already, which shows that the pen is no wider than
    // one.
    EXPECT_EQ(drawn.pixel(30, 11), qRgb(255, 255, 255));
    EXPECT_EQ(drawn.pixel(50, 20), qRgb(0, 0, 0));
    EXPECT_EQ(drawn.pixel(10, 20), qRgb(0, 0, 0));
    EXPECT_EQ(drawn.pixel(30, 20), qRgb(255, 255, 255));
    // One size has a zero width and the other a negative height; either is enough to draw nothing.
    for (const QSize &empty : {QSize(0, 10), QSize(20, -1)}) {
        const QImage nothing = draw(empty);
        EXPECT_EQ(nothing.pixel(30, 10), qRgb(255, 255, 255));
    }
}

TEST(CanvasBorderTest, AWindowShowsTheOutlineAndFollowsItsTransform)
{
    QQuickWindow window;
    window.setColor(Qt::white);
    window.resize(200, 120);
    // Declared after the window, so it is destroyed first, while its parent item still exists.
    CanvasBorder border(window.contentItem());
    border.setSize(QSizeF(200, 120));
    border.setBorderColor(Qt::black);
    border.setBorderSize(QSize(50, 40));
    QMatrix4x4 transform;
    transform.translate(20, 10);
    transform.scale(2);
    border.setTransform(transform);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Corners at (20, 10) and (120, 90).
    const QImage shown = window.grabWindow();
    // The middle of each edge is checked in turn, then one point inside and one outside.
    EXPECT_EQ(shown.pixel(70, 10), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(120, 50), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(20, 50), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(70, 90), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(70, 50), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(5, 5), qRgb(255, 255, 255));

    // This is applied before the scale of 2 already in the matrix, so the outline moves by 10
    // pixels: the top edge from 10 to 20 and the left from 20 to 30.
    transform.translate(5, 5);
    border.setTransform(transform);
    border.setBorderColor(Qt::red);
    const QImage moved = window.grabWindow();
    // The old edge must be gone as well; a picture drawn over the last one would still show it
    // here.
    EXPECT_EQ(moved.pixel(70, 10), qRgb(255, 255, 255));
    EXPECT_EQ(moved.pixel(70, 20), qRgb(255, 0, 0));
    EXPECT_EQ(moved.pixel(30, 50), qRgb(255, 0, 0));

    // A default QSize is -1 x -1 and counts as empty, so the outline shown so far has to
    // disappear.
    border.setBorderSize(QSize());
    EXPECT_EQ(window.grabWindow().pixel(70, 20), qRgb(255, 255, 255));
}

TEST(CanvasBorderTest, OnlyTilesNearDrawnTexelsAreDrawn)
{
    struct Case
    {
        QSize size;
        QList<QPoint> drawn;
        QList<QRect> tiles;
    };
    // The tile size is 32. Texel 40 with two more on each side stays between 32 and 63, so one
    // tile is enough. Texel 30 reaches 32 and brings in the next tile, and 33 reaches back to 31
    // both ways, which makes four. Tiles are listed row by row, and the comparison depends on that
    // order.
    const Case cases[] = {
        {QSize(100, 100), {}, {}},
        {QSize(100, 100), {QPoint(40, 40)}, {QRect(32, 32, 32, 32)}},
        // Smooth sampling reaches two texels on.
        {QSize(100, 100), {QPoint(30, 5)}, {QRect(0, 0, 32, 32), QRect(32, 0, 32, 32)}},
        {QSize(100, 100),
         {QPoint(33, 33)},
         {QRect(0, 0, 32, 32), QRect(32, 0, 32, 32), QRect(0, 32, 32, 32), QRect(32, 32, 32, 32)}},
        // The last row and column are cut at the picture's edge.
        {QSize(100, 100), {QPoint(99, 99)}, {QRect(96, 96, 4, 4)}},
    };
    for (const Case &c : cases) {
        QImage picture(c.size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        // An alpha of 1 is the faintest a texel can have, and it must still count as drawn.
        for (const QPoint &at : c.drawn)
            picture.setPixel(at, qRgba(0, 0, 0, 1));
        const QVector<QRect> tiles = CanvasBorder::drawnTiles(picture, 32);
        EXPECT_EQ(QList<QRect>(tiles.begin(), tiles.end()), c.tiles)
            << c.drawn.value(0).x() << "," << c.drawn.value(0).y();
    }

    // A sheet's outline over a window-sized canvas: every drawn texel lies in
    // a tile, and the tiles are a small share of the picture.
    CanvasBorder border;
    border.setBorderColor(Qt::black);
    border.setBorderWidth(2);
    border.setBorderSize(QSize(1240, 874));
    QMatrix4x4 transform;
    transform.translate(270.5, 40.25);
    // The slight turn makes the edges cross from one tile row or column into the next, which a
    // straight outline would not do.
    transform.rotate(3, 0, 0, 1);
    transform.scale(0.89);
    border.setTransform(transform);
    QImage picture(1712, 825, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        border.paint(&painter);
    }
    const QVector<QRect> tiles = CanvasBorder::drawnTiles(picture, 32);
    QRegion covered;
    qint64 area = 0;
    // The region tells which texels are covered, while the sum counts overlapping tiles twice, so
    // overlaps would show as extra area.
    for (const QRect &tile : tiles) {
        covered += tile;
        area += qint64(tile.width()) * tile.height();
    }
    int drawnTexels = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // In this format a value of zero is a fully transparent texel, one the border did not
            // touch.
            if (picture.pixel(x, y) == 0)
                continue;
            ++drawnTexels;
            ASSERT_TRUE(covered.contains(QPoint(x, y))) << x << "," << y;
        }
    }
    // Makes sure that the loop had something to check: more than 2 * 2114 = 4228 texels, where a
    // blank picture would pass it without a single check.
    EXPECT_GT(drawnTexels, 2 * (1240 + 874));
    // The tiles together must stay below a quarter of the picture. At 1024 texels for a full tile
    // that allows about 344 of them.
    EXPECT_LT(area * 4, qint64(picture.width()) * picture.height());
}
