/*
 * Checks how canvas items become render nodes and pixels, using a test item that paints one solid
 * colour and counts how often its texture is asked for. The fixture keeps a GL context current,
 * puts such items on a 100 x 80 sheet and runs the synchronizer over the working variation. Some
 * tests render a whole image through ImageRenderManager, others inspect the nodes directly for
 * order, visibility, opacity and reuse. The last two need no fixture, as they call static matrix
 * helpers of RenderNodeUpdater.
 */
#include "CanvasTestSupport.h"

#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/items/obrendereditem.h"
#include "model/canvas/items/obrendereditemstate.h"
#include "renderer/canvas/obimagerendermanager.h"
#include "renderer/canvas/obrendernodesynchronizer.h"
#include "renderer/opengl/GLFunctions.h"
#include "renderer/opengl/ScopedGLContext.h"

#include <QOpenGLContext>
#include <memory>

using namespace Hueloom;
using namespace Hueloom::Canvas;
using namespace CanvasTest;

namespace {

// An item whose content is one solid texture of its own size.
class SolidState : public RenderedItemState
{
public:
    SolidState(RenderedItem *item, Variation *variation, QRgb color)
        : RenderedItemState(item, variation)
        , color(color)
    {
    }
    OpenGL::Texture texture(const QMatrix4x4 &, QMatrix4x4 &textureMatrix, OutputQuality quality) override
    {
        // Counted on each call, also when the texture is already there, so a test can prove that a
        // node was culled or rejected before it asked for content.
        ++requests;
        lastQuality = quality;
        textureMatrix = QMatrix4x4();
        // Built on the first request and kept from then on. A later change of size or colour does
        // not rebuild it, so tests set both before the first sync or render.
        if (!content.isValid()) {
            QImage image(localTextureSize(), QImage::Format_ARGB32);
            // Stores the raw value without converting it, so a translucent colour must be passed
            // in already premultiplied, as isPremultipliedByAlpha promises.
            image.fill(color);
            content = OpenGL::Texture(QStringLiteral("solid"), image, true);
        }
        return content;
    }
    QSize localTextureSize() const override { return size().toSize(); }
    // No source resource: the content is made here.
    bool isItemValid() const override { return valid; }
    bool isPremultipliedByAlpha() const override { return true; }

    QRgb color;
    OpenGL::Texture content;
    int requests = 0;
    int lastQuality = -1;
    bool valid = true;
};

class SolidItem : public RenderedItem
{
public:
    SolidItem(Document *document, QRgb color)
        : RenderedItem(Brookhold::ResourceFilter(Brookhold::ResourceType_Image, true), document)
        , color(color)
    {
    }
    // The state copies the colour when it is created. Its counters and its valid flag belong to
    // one item in one variation.
    ObjectState *createState(Variation *variation) override { return new SolidState(this, variation, color); }

    QRgb color;
};

class NodeFixture : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        scope = std::make_unique<OpenGL::ScopedGLContext>();
        // A failed assertion in SetUp skips the test body, so no test goes on to make textures
        // without a context.
        ASSERT_NE(QOpenGLContext::currentContext(), nullptr) << "no GL context";
        sheet->setSize(QSizeF(100, 80));
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: the GL scope was opened last and is closed first.
        scope.reset();
        CanvasFixture::TearDown();
    }

    ObjectPointer<SolidItem> addSolid(BaseItem *parent, const QRectF &rect, QRgb color = 0xFFFF0000)
    {
        ObjectPointer<SolidItem> item(new SolidItem(document.data(), color));
        item->setSize(rect.size());
        item->insertToParent(parent, -1, false);
        // Creates the new item's state in the working variation. Without it stateOf would have
        // nothing to return for the position set on the next line.
        sheet->workingVariation()->addMissingObjects();
        stateOf(item.data())->localTransform()->setPosition(float(rect.x()), float(rect.y()));
        return item;
    }

    ObjectPointer<RenderedItemState> stateOf(BaseItem *item)
    {
        // Tests cast the result down to SolidState, which is valid only for items made by
        // addSolid; a group's state must not be cast that way.
        return sheet->workingVariation()->getStateFor<RenderedItemState>(item, false);
    }

    // Nodes of the working variation seen through a 100 x 80 frame.
    const std::vector<RenderNode *> &sync(RenderNodeSynchronizer &synchronizer, int quality = OutputQualityExport,
                                          const QList<BaseItemSP> &roots = {})
    {
        QMap<SheetItem *, Variation *> variations;
        variations.insert(sheet.data(), sheet->workingVariation());
        QMatrix4x4 projection;
        // Bottom is 80 and top is 0, so y grows downwards as in the image, and one unit is one
        // pixel. What lies outside this frame counts as clipped.
        projection.ortho(0, 100, 80, 0, -1000, 1000);
        // Without roots the sheet itself is the root. The synchronizer's list is passed on by
        // reference, so a test that compares frames copies it before syncing again.
        return synchronizer.synchronize(roots.isEmpty() ? QList<BaseItemSP>{BaseItemSP(sheet.data())} : roots, nullptr,
                                        variations, QMatrix4x4(), projection, quality);
    }

    std::unique_ptr<OpenGL::ScopedGLContext> scope;
};

} // namespace

TEST_F(NodeFixture, OpaqueRedItemExportsAsRedPixels)
{
    addSolid(sheet.data(), QRectF(10, 5, 30, 40));
    // The size is left at 0 x 0; the image is expected to come out at the sheet's own size, 100 x
    // 80.
    ImageRenderManager manager(QSize(0, 0));
    manager.setVariation(sheet->workingVariation());
    manager.setOutputColorSpace(Colors::sRGB);
    manager.setOutputQuality(OutputQualityExport);
    manager.create(false);
    manager.initialize();
    const QImage image = manager.renderImage();
    manager.release();
    image.save(QStringLiteral("CanvasRedItem.png"));
    ASSERT_EQ(image.size(), QSize(100, 80));
    // The item covers x 10 to 39 and y 5 to 44. Its first and last pixels must be red, and the
    // neighbours one step right and one step below must not, which catches an edge that is off by
    // one.
    EXPECT_EQ(image.pixel(10, 5), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(39, 44), 0xFFFF0000u);
    EXPECT_NE(image.pixel(40, 44), 0xFFFF0000u);
    EXPECT_NE(image.pixel(10, 45), 0xFFFF0000u);
}

// A half-transparent member of a group covers its pixels once: drawn a second
// time through the group it would read back at three quarters.
TEST_F(NodeFixture, TranslucentGroupMembersKeepTheirOwnAlpha)
{
    sheet->setTransparent(true);
    ObjectPointer<GroupItem> group(new GroupItem(document.data()));
    group->insertToParent(sheet.data(), -1, false);
    group->setSize(QSizeF(30, 30));
    // Premultiplied: red at half coverage.
    const QRgb halfRed = qRgba(128, 0, 0, 128);
    addSolid(group.data(), QRectF(10, 10, 30, 30), halfRed);
    addSolid(sheet.data(), QRectF(60, 10, 30, 30), halfRed);

    ImageRenderManager manager(QSize(0, 0));
    manager.setVariation(sheet->workingVariation());
    // Linear output keeps the half coverage comparable with the input, without an sRGB curve in
    // between.
    manager.setOutputColorSpace(Colors::Linear);
    manager.setOutputQuality(OutputQualityExport);
    manager.create(false);
    manager.initialize();
    const QImage image = manager.renderImage().convertToFormat(QImage::Format_ARGB32);
    manager.release();
    ASSERT_EQ(image.size(), QSize(100, 80));
    EXPECT_EQ(qAlpha(image.pixel(5, 5)), 0) << "the sheet itself is transparent";
    const QRgb inGroup = image.pixel(25, 25);
    const QRgb alone = image.pixel(75, 25);
    // Half coverage drawn once is 128. Drawn twice it would be 1 - 0.5 x 0.5 = 0.75, about 191,
    // far outside the tolerance of 2.
    EXPECT_NEAR(qAlpha(inGroup), 128, 2);
    EXPECT_EQ(inGroup, alone);
}

TEST_F(NodeFixture, NodesFollowTheItemsAndAreKeptBetweenFrames)
{
    auto item = addSolid(sheet.data(), QRectF(10.5, -2.5, 20, 20));
    RenderNodeSynchronizer synchronizer;
    const std::vector<RenderNode *> first = sync(synchronizer);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_TRUE(first.at(0)->isSheet);
    const RenderNode *node = first.at(1);
    EXPECT_TRUE(node->visible);
    EXPECT_EQ(node->kind, int(RenderNode::NodeTexture));
    // Whole pixels, halves up.
    EXPECT_FLOAT_EQ(node->localToView(0, 3), 11.0f);
    // Halves go up, not away from zero: -2.5 becomes -2, where rounding away from zero would give
    // -3.
    EXPECT_FLOAT_EQ(node->localToView(1, 3), -2.0f);
    EXPECT_EQ(static_cast<SolidState *>(stateOf(item.data()).data())->lastQuality, int(OutputQualityExport));

    const std::vector<RenderNode *> second = sync(synchronizer);
    // The same address means that the node was reused and not rebuilt for the second frame.
    EXPECT_EQ(second.at(1), node);

    // A state that reports itself invalid shows as a crossed box and asks for no content.
    auto *state = static_cast<SolidState *>(stateOf(item.data()).data());
    state->valid = false;
    // Taken after the earlier syncs, which did request the texture, so only a request made by the
    // next sync can change it.
    const int requests = state->requests;
    EXPECT_EQ(sync(synchronizer).at(1)->kind, int(RenderNode::NodeInvalid));
    EXPECT_EQ(state->requests, requests);

    item->removeFromParent();
    const std::vector<RenderNode *> third = sync(synchronizer);
    EXPECT_EQ(third.size(), 1u);
    // The node of the removed item is gone from the synchronizer as well as from the list, so the
    // pointer held in node must not be used from here on.
    EXPECT_EQ(synchronizer.nodeCount(), 1);
}

TEST_F(NodeFixture, HiddenAncestorsAndTheClipSquareHideNodes)
{
    ObjectPointer<GroupItem> group(new GroupItem(document.data()));
    group->insertToParent(sheet.data(), -1, false);
    auto inGroup = addSolid(group.data(), QRectF(10, 10, 10, 10));
    // Spans x -50 to -30, wholly outside the frame, while the next item spans -10 to 10 and is
    // half inside.
    auto left = addSolid(sheet.data(), QRectF(-50, 10, 20, 20));
    auto straddling = addSolid(sheet.data(), QRectF(-10, 10, 20, 20));
    group->setHidden(true);
    RenderNodeSynchronizer synchronizer;
    const std::vector<RenderNode *> nodes = sync(synchronizer);
    // Hidden and clipped items keep their place in the list and are only marked invisible. The
    // order is parent, then its children, then the next sibling, which the indices below rely on.
    ASSERT_EQ(nodes.size(), 5u); // sheet, group, its child, two items
    EXPECT_FALSE(nodes.at(2)->visible) << "inside a hidden group";
    EXPECT_FALSE(nodes.at(3)->visible) << "left of the clip square";
    EXPECT_TRUE(nodes.at(4)->visible) << "straddling the border";
    EXPECT_EQ(static_cast<SolidState *>(stateOf(left.data()).data())->requests, 0)
        << "culled before the texture request";
}

TEST_F(NodeFixture, SingleItemModeDrawsAtFullOpacity)
{
    auto item = addSolid(sheet.data(), QRectF(0, 0, 10, 10));
    item->setOpacity(0.25f);
    RenderNodeSynchronizer synchronizer;
    EXPECT_FLOAT_EQ(sync(synchronizer).at(1)->opacity, 0.25f);
    synchronizer.singleItemMode = true;
    // The item is now the root itself, so the list holds no sheet node and the item moves from
    // index 1 to 0.
    const std::vector<RenderNode *> nodes = sync(synchronizer, OutputQualityExport, {BaseItemSP(item.data())});
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_FLOAT_EQ(nodes.at(0)->opacity, 1.0f);
}

TEST(RenderNodeUpdaterTest, FitMatrixMapsTheQuadOntoTheShownPart)
{
    // The matrix turns quad coordinates into texture coordinates, so a picture that covers half
    // the quad has scale 2. In "fit all, centred" the 200 x 100 texture shrinks to 100 x 50: the y
    // scale is 100 / 50 = 2, and half of 1 - 2 gives the offset -0.5. In "fit height, right" the
    // picture is 50 wide in 100, so x has scale 2 and the full offset 1 - 2 = -1.
    const struct
    {
        const char *name;
        QSizeF target, texture;
        int fill, display, align;
        float sx, sy, tx, ty;
    } rows[] = {
        {"distort", {100, 100}, {200, 100}, 0, 1, 132, 1, 1, 0, 0},
        {"overflow", {100, 100}, {200, 100}, 1, 0, 132, 1, 1, 0, 0},
        {"fit none", {100, 100}, {50, 50}, 4, 1, 0, 2, 2, 0, 0},
        {"fit all, centred", {100, 100}, {200, 100}, 1, 1, 132, 1, 2, 0, -0.5f},
        {"fit height, right", {100, 100}, {50, 100}, 2, 1, 2, 2, 1, -1, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QMatrix4x4 m
            = RenderNodeUpdater::textureFitMatrix(row.target, row.texture, row.fill, row.display, row.align);
        EXPECT_FLOAT_EQ(m(0, 0), row.sx);
        EXPECT_FLOAT_EQ(m(1, 1), row.sy);
        EXPECT_FLOAT_EQ(m(0, 3), row.tx);
        EXPECT_FLOAT_EQ(m(1, 3), row.ty);
    }
}

TEST(RenderNodeUpdaterTest, TranslationsSnapToWholePixelsHalvesUp)
{
    // Each value follows floor(v + 0.5): -2.6 gives floor(-2.1) = -3, and 3.49 gives floor(3.99) =
    // 3. The depth of 7 must pass through untouched.
    const struct
    {
        float x, y, ex, ey;
    } rows[] = {{10.5f, -2.5f, 11, -2}, {-2.6f, 3.49f, -3, 3}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.x);
        QMatrix4x4 m;
        m.translate(row.x, row.y, 7);
        RenderNodeUpdater::snapToPixels(m);
        EXPECT_FLOAT_EQ(m(0, 3), row.ex);
        EXPECT_FLOAT_EQ(m(1, 3), row.ey);
        EXPECT_FLOAT_EQ(m(2, 3), 7);
    }
}
