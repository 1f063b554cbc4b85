/*
 * Checks which named part of a picture lies under a point given in the item's coordinates. The
 * fixture puts an SVG with two parts in a folder, points an image item at that folder and keeps
 * the item's state from the working variation. The tests then change the item's alignment or its
 * picture and ask the same state again, so they also show that the state follows its item after it
 * was made.
 */
#include "ItemsTestSupport.h"

#include "model/base/Texture.h"
#include "model/base/VectorImage.h"
#include "model/canvas/items/obimageitem.h"

using namespace ItemsTest;

namespace {

// Artwork of 100 x 50 with a part on each half, shown by a 200 x 200 image
// item: fitted, it is drawn at twice its size.
class ImagePartPickingTest : public ItemsFixture
{
protected:
    // The base SetUp has to run first, since projectFolder, document and sheet are used right
    // after it.
    void SetUp() override
    {
        ItemsFixture::SetUp();
        drawings = addChild(projectFolder, QStringLiteral("drawings"), ResourceType_Directory);
        auto *artwork = new VectorImage();
        artwork->setSvg("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\" viewBox=\"0 0 100 50\">"
                        "<rect id=\"left\" x=\"0\" y=\"0\" width=\"50\" height=\"50\" fill=\"#ff0000\"/>"
                        "<rect id=\"right\" x=\"50\" y=\"0\" width=\"50\" height=\"50\" fill=\"#0000ff\"/></svg>");
        addChild(drawings, QStringLiteral("halves.svg"), ResourceType_Image, artwork);
        item = ImageItemSP(new ImageItem(document.data()));
        // The handle is to the folder, not to the SVG in it; the item shows the picture it finds
        // there.
        item->setBrookhold(ResourceHandle(drawings));
        item->setSize(QSizeF(200, 200));
        item->insertToParent(sheet.data(), -1, false);
        state = sheet->workingVariation()->getStateFor<ImageItemState>(item.data(), false);
    }

    ResourceSP drawings;
    ImageItemSP item;
    ImageItemStateSP state;
};

// The fitted artwork covers 200 x 100. Centred, it spans y 50 to 150, so (20, 100) maps back to
// (10, 25) in the left part, while y 20 and y 190 miss it. Aligned to the top it spans y 0 to 100,
// so y 20 now hits and y 120 misses. A miss gives an empty id.
TEST_F(ImagePartPickingTest, PointsFindThePartUnderThemThroughFitAndAlignment)
{
    ASSERT_TRUE(state);
    ASSERT_TRUE(state->isMultipart());
    const struct
    {
        const char *name;
        RenderedItem::AlignMode align;
        float x, y;
        const char *part;
    } rows[] = {
        {"centred, left half", RenderedItem::AlignCenter, 20, 100, "left"},
        {"centred, right half", RenderedItem::AlignCenter, 180, 100, "right"},
        {"centred, above the artwork", RenderedItem::AlignCenter, 20, 20, ""},
        {"centred, below the artwork", RenderedItem::AlignCenter, 180, 190, ""},
        {"top, near the top", RenderedItem::AlignMode(RenderedItem::AlignHCenter | RenderedItem::AlignTop), 20, 20,
         "left"},
        {"top, below the artwork", RenderedItem::AlignMode(RenderedItem::AlignHCenter | RenderedItem::AlignTop), 180,
         120, ""},
        {"outside the item", RenderedItem::AlignCenter, -10, 100, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        item->setAlignMode(row.align);
        EXPECT_EQ(state->partIdAtPoint(QVector2D(row.x, row.y)), QString::fromLatin1(row.part));
    }
}

// The item first showed the SVG, so its state must also give up the parts it had. The point (100,
// 100) is the middle of the item, where the picture is drawn, so the empty id is not a miss beside
// it.
TEST_F(ImagePartPickingTest, RasterImagesHaveNoParts)
{
    const ResourceSP pictures = addChild(projectFolder, QStringLiteral("pictures"), ResourceType_Directory);
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(QColor(0, 255, 0));
    auto *texture = new Texture();
    texture->setTexture(OpenGL::Texture(QStringLiteral("picture"), picture, true));
    addChild(pictures, QStringLiteral("picture.png"), ResourceType_Image, texture);
    item->setBrookhold(ResourceHandle(pictures));
    EXPECT_FALSE(state->isMultipart());
    EXPECT_TRUE(state->partIdAtPoint(QVector2D(100, 100)).isEmpty());
}

} // namespace
