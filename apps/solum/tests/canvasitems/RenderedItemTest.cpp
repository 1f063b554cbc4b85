#include "ItemsTestSupport.h"

#include <QSignalSpy>

using namespace ItemsTest;

namespace {

class RenderedItemTest : public ItemsFixture
{
protected:
    void SetUp() override
    {
        ItemsFixture::SetUp();
        item = PaintItemSP(new PaintItem(document.data()));
        item->insertToParent(sheet.data(), -1, false);
        item->setSize(400.f, 200.f);
        state = sheet->workingVariation()->getStateFor<PaintState>(item.data(), false);
        ASSERT_TRUE(state);
    }

    using PaintItemSP = ObjectPointer<PaintItem>;
    PaintItemSP item;
    ObjectPointer<PaintState> state;
};

TEST_F(RenderedItemTest, TargetSizeFollowsFillAndDisplayModes)
{
    struct Row
    {
        const char *name;
        int fill;
        RenderedItem::DisplayMode display;
        QSize texture;
        QSizeF expected;
    } rows[] = {
        {"fit all, same aspect", RenderedItem::FillFitAll, RenderedItem::DisplayOverflow, {200, 100}, {400, 200}},
        {"fit all, taller", RenderedItem::FillFitAll, RenderedItem::DisplayOverflow, {100, 100}, {200, 200}},
        {"distort", RenderedItem::FillDistort, RenderedItem::DisplayOverflow, {10, 70}, {400, 200}},
        {"fit height", RenderedItem::FillFitHeight, RenderedItem::DisplayOverflow, {300, 100}, {600, 200}},
        {"fit width", RenderedItem::FillFitWidth, RenderedItem::DisplayOverflow, {100, 100}, {400, 400}},
        {"fit none, cropped", RenderedItem::FillFitNone, RenderedItem::DisplayCrop, {1000, 10}, {400, 10}},
        {"unknown mode", 9, RenderedItem::DisplayOverflow, {10, 10}, {-1, -1}},
        {"unknown mode, cropped", 9, RenderedItem::DisplayCrop, {10, 10}, {-1, -1}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(state->calculateTargetSize(RenderedItem::FillMode(row.fill), row.display, row.texture), row.expected);
    }
}

TEST_F(RenderedItemTest, AlignmentShiftPrefersTheCentreBits)
{
    struct Row
    {
        const char *name;
        int mode;
        QVector2D expected;
    } rows[] = {
        {"left top", RenderedItem::AlignLeft | RenderedItem::AlignTop, {0, 0}},
        {"centre", RenderedItem::AlignCenter, {150, 50}},
        {"right and centre", RenderedItem::AlignRight | RenderedItem::AlignHCenter, {150, 0}},
        {"right bottom", RenderedItem::AlignRight | RenderedItem::AlignBottom, {300, 100}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(state->calculateAlignmentShift(QSizeF(100, 100), RenderedItem::AlignMode(row.mode)), row.expected);
    }
    EXPECT_EQ(state->calculateTextureFitMatrix(QSize(400, 200)), QMatrix4x4());
    item->setFillMode(RenderedItem::FillDistort);
    EXPECT_EQ(state->calculateTextureFitMatrix(QSize(400, 200)), QMatrix4x4());
    EXPECT_EQ(state->calculateTextureFitMatrix(QSize(200, 50)).map(QPointF(200, 50)), QPointF(400, 200));
}

TEST_F(RenderedItemTest, SizeChangesKeepThePivotCentredWhenFixed)
{
    EXPECT_EQ(item->localTransform()->pivot(), QVector2D(200, 100));
    EXPECT_EQ(state->localTransform()->pivot(), QVector2D(200, 100));

    QSignalSpy sized(item.data(), &RenderedItem::sizeChanged);
    item->setSize(QSizeF(400.0 + 1e-11, 200.0));
    EXPECT_EQ(sized.count(), 0);

    QSignalSpy fixed(item.data(), &RenderedItem::fixPivotToCenterChanged);
    item->setFixPivotToCenter(false);
    item->setSize(100.f, 50.f);
    EXPECT_EQ(fixed.count(), 1);
    EXPECT_EQ(item->localTransform()->pivot(), QVector2D(200, 100));
    item->setFixPivotToCenter(true);
    EXPECT_EQ(item->localTransform()->pivot(), QVector2D(50, 25));
    EXPECT_EQ(state->localTransform()->pivot(), QVector2D(50, 25));
}

TEST_F(RenderedItemTest, TintIsTheSwatchOfPointZero)
{
    const SwatchSP red(new Swatch(QColor(255, 0, 0)));
    QSignalSpy tint(state.data(), &RenderedItemState::effectiveTintColorChanged);
    EXPECT_EQ(state->effectiveTintColor(), QColor(255, 255, 255, 255));

    sheet->workingColors()->setObjectSwatch(item.data(), RenderedItem::FontColor, red.data());
    EXPECT_EQ(tint.count(), 0);
    sheet->workingColors()->setObjectSwatch(item.data(), RenderedItem::TintColor, red.data());
    EXPECT_EQ(tint.count(), 1);
    EXPECT_EQ(state->getSwatchAtPosition(QVector2D(1, 1))->color(), red->color());
    EXPECT_EQ(state->getSwatchAtPosition(QVector2D(300, 150))->color(), red->color());
}

class CachedStateTest : public RenderedItemTest
{
protected:
    // A matrix that maps the item's target rectangle to output pixels.
    static QMatrix4x4 scaled(float factor, float dx = 0.f)
    {
        QMatrix4x4 matrix;
        matrix.translate(dx, 0.f);
        matrix.scale(factor, factor);
        return matrix;
    }

    OpenGL::Texture request(const QMatrix4x4 &matrix, OutputQuality quality = 1)
    {
        QMatrix4x4 textureMatrix;
        return state->texture(matrix, textureMatrix, quality);
    }
};

TEST_F(CachedStateTest, DrawsOnceAndReadsBackItsPixels)
{
    item->setSize(16.f, 8.f);
    const OpenGL::Texture texture = request(scaled(2.f));
    ASSERT_TRUE(texture.isValid());
    EXPECT_EQ(texture.size(), QSize(32, 16));
    const QImage pixels = texture.toImage(false);
    ASSERT_EQ(pixels.size(), QSize(32, 16));
    EXPECT_EQ(QColor(pixels.pixel(0, 0)), QColor(Qt::red));
    EXPECT_EQ(QColor(pixels.pixel(31, 15)), QColor(Qt::red));

    request(scaled(2.f, 500.f));
    EXPECT_EQ(state->draws, 1) << "a pure move must reuse the picture";
    EXPECT_EQ(state->cachedTextureCount(), 1);
}

TEST_F(CachedStateTest, KeepsTenEntriesAndDropsTheLeastRecentlyUsed)
{
    for (int i = 1; i <= 10; ++i)
        request(scaled(float(i)));
    EXPECT_EQ(state->cachedTextureCount(), 10);
    request(scaled(1.f));
    EXPECT_EQ(state->draws, 10);
    request(scaled(11.f));
    EXPECT_EQ(state->cachedTextureCount(), 10);
    request(scaled(1.f));
    EXPECT_EQ(state->draws, 11) << "the reused entry must survive";
    request(scaled(2.f));
    EXPECT_EQ(state->draws, 12) << "the least recently used entry must go";
}

TEST_F(CachedStateTest, QualityZeroEntriesServeOnlyQualityZero)
{
    request(scaled(1.f), 1);
    request(scaled(1.f), 2);
    EXPECT_EQ(state->draws, 1);
    request(scaled(2.f), 0);
    request(scaled(2.f), 1);
    EXPECT_EQ(state->draws, 3);
    EXPECT_EQ(state->cachedTextureCount(), 3);
}

TEST_F(CachedStateTest, LargeRequestsAreLimitedTo8192Pixels)
{
    state->texSize = QSize(1000, 500);
    item->setSize(1000.f, 500.f);
    const OpenGL::Texture texture = request(scaled(10.f));
    ASSERT_TRUE(texture.isValid());
    EXPECT_EQ(texture.size(), QSize(8192, 4096));
}

TEST_F(CachedStateTest, EmptySizesAndRepaints)
{
    for (const QSize &size : {QSize(0, 10), QSize(-1, -1)}) {
        SCOPED_TRACE(size.width());
        state->texSize = size;
        EXPECT_TRUE(request(scaled(1.f)).isNull());
        EXPECT_EQ(state->draws, 0);
    }
    state->texSize = QSize(16, 8);

    QSignalSpy changed(state.data(), &BaseItemState::textureChanged);
    state->repaint();
    EXPECT_EQ(changed.count(), 0) << "nothing cached, nothing to announce";

    state->repaintWhileDrawing = true;
    request(scaled(1.f));
    EXPECT_EQ(state->cachedTextureCount(), 1);
    EXPECT_EQ(changed.count(), 0);
    state->repaintWhileDrawing = false;
    state->repaint();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(state->cachedTextureCount(), 0);

    // Asking for its own texture while drawing gets nothing and leaves the
    // outer drawing's guard in place, so the cache entry being drawn survives.
    state->askOwnTextureWhileDrawing = true;
    state->repaintWhileDrawing = true;
    const int drawsBefore = state->draws;
    EXPECT_TRUE(request(scaled(1.f)).isValid());
    EXPECT_FALSE(state->nestedTextureValid);
    EXPECT_EQ(state->draws, drawsBefore + 1);
    EXPECT_EQ(state->cachedTextureCount(), 1);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(CachedStateTest, PicturesOfDifferentOverridesAreNotShared)
{
    request(scaled(1.f));
    state->identity = 42;
    request(scaled(1.f));
    EXPECT_EQ(state->draws, 2);
    state->identity = 0;
    request(scaled(1.f));
    EXPECT_EQ(state->draws, 2);
}

} // namespace
