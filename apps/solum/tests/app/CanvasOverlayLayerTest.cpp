// The drawing layers over the canvas: what they put on the screen with and
// without painters, and what the window then draws at every frame.
#include "QmlPanelTestSupport.h"

#include <QImage>
#include <QQuickItem>
#include <QTest>

namespace {

using namespace PanelTest;

// Loads a small QML scene with an overlay that has one red child and a painter that can be
// registered or removed, then checks both the pixels on screen and the items that draw. Screen
// checks go through a window grab, and item checks walk the visible tree below the layer. The test
// compares three stages in order: no painter, painter registered, painter removed.
class CanvasOverlayLayer : public QmlPanelFixture
{ };

// Visible items under `item` (itself too) that draw a picture of their own.
QStringList drawingItems(QQuickItem *item)
{
    QStringList found;
    // A hidden item ends the walk here, so its children are not counted either.
    if (!item->isVisible())
        return found;
    if (item->flags() & QQuickItem::ItemHasContents)
        found.append(item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className())
                                                  : item->objectName());
    for (QQuickItem *child : item->childItems())
        found += drawingItems(child);
    return found;
}

QRgb pixelAt(QQuickWindow *window, QPoint at)
{
    // The point is a pixel of the grabbed image, so it matches a scene position at a device pixel
    // ratio of 1.
    return window->grabWindow().pixel(at);
}

TEST_F(CanvasOverlayLayer, OnlyAPainterGivesTheLayerAPictureAndItsChildrenShowEitherWay)
{
    // The painter fills its square as the handles' painters fill cells.
    QQuickWindow *window = load(R"(
    Item {
        anchors.fill: parent
        Overlay {
            id: layer
            objectName: "layer"
            Rectangle { objectName: "handle"; x: 10; y: 10; width: 20; height: 20; color: "#ff0000" }
        }
        property var painter: ({ paint: function(canvas, context) {
            context.fillStyle = "#0000ff";
            context.fillRect(100, 100, 40, 40);
        } })
        function show(shown) { if (shown) layer.registerPainter(painter); else layer.removePainter(painter) }
    }
)",
                                200, 200);
    ASSERT_NE(window, nullptr);
    auto *root = qobject_cast<QQuickItem *>(window->contentItem()->childItems().value(0));
    auto *layer = child(window, "layer");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(layer, nullptr);
    const QPoint handle(20, 20);
    const QPoint painted(120, 120);
    const QRgb background = qRgb(0xdd, 0xdd, 0xdd);

    EXPECT_EQ(drawingItems(layer), QStringList{QStringLiteral("handle")});
    // Polled, because a change in the scene reaches the screen with a later frame.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pixelAt(window, handle) == qRgb(255, 0, 0); }));
    EXPECT_EQ(pixelAt(window, painted), background);

    QMetaObject::invokeMethod(root, "show", Q_ARG(QVariant, true));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pixelAt(window, painted) == qRgb(0, 0, 255); }));
    EXPECT_EQ(pixelAt(window, handle), qRgb(255, 0, 0));
    // The handle plus one more item that draws, which is there while a painter is registered.
    EXPECT_EQ(drawingItems(layer).size(), 2);

    QMetaObject::invokeMethod(root, "show", Q_ARG(QVariant, false));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pixelAt(window, painted) == background; }));
    EXPECT_EQ(pixelAt(window, handle), qRgb(255, 0, 0));
    // Taking the painter away must remove the drawing item too, not just clear its picture.
    EXPECT_EQ(drawingItems(layer), QStringList{QStringLiteral("handle")});
}

} // namespace
