/*
 * Checks when the renderer draws thumbnails, which ones, and whether it hands out the result. A
 * change of the watched sheet starts a quiet second; then the sheet is drawn, and the variations
 * and the document's sheets follow from a queue, one a tick. The tests run the real event loop and
 * measure real time, so their limits are generous. Two measures are kept apart: the
 * thumbnailChanged signal tells that a picture was set, while timesDrawn() counts drawings even
 * when the picture came out alike. isWaiting() covers the quiet second and isDraining() the queue;
 * with both false the renderer has settled.
 */
#include "ExportTestSupport.h"

#include "ui/canvas/ThumbnailsRenderer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <map>

using namespace ExportTest;
using Hueloom::Canvas::UI::ThumbnailsRenderer;

namespace {

// Makes sure a graphics context provider exists before the export fixture is set up, and offers
// helpers for a small coloured sheet and for timing thumbnails.
class ThumbnailsFixture : public ExportFixture
{
protected:
    void SetUp() override
    {
        if (!OpenGL::ContextProvider::InstancePtr())
            OpenGL::ContextProvider::CreateSingleton();
        ExportFixture::SetUp();
    }

    // The fixture's sheet (the document's first) at 192 x 108 with a red
    // square and the variations One and Two.
    struct RedSquare
    {
        // The references keep the item and both variations alive for as long as the test holds the
        // struct.
        ObjectPointer<SolidItem> item;
        VariationSP first;
        VariationSP second;
    };
    RedSquare redSquareInTwoVariations()
    {
        sheet->setSize(QSizeF(192, 108));
        sheet->workingVariation()->addMissingObjects();
        RedSquare made;
        made.item = addSolid(sheet, QStringLiteral("red"), QSizeF(40, 40), qRgba(255, 0, 0, 255));
        made.first = addVariation(sheet, 1, QStringLiteral("One"));
        made.second = addVariation(sheet, 2, QStringLiteral("Two"));
        return made;
    }

    // Milliseconds from `start` until the object's thumbnail is set, -1 when
    // it is not set within the limit.
    static qint64 whenThumbnailSet(Object *object, const QElapsedTimer &start, int limit = 4000)
    {
        // The spy starts listening here, so a thumbnail set before the call is missed. Calls for
        // several objects therefore have to follow the order in which the thumbnails are expected.
        QSignalSpy spy(object, &Object::thumbnailChanged);
        if (!spy.wait(limit))
            return -1;
        // The time counts from the caller's clock and not from this call, so results taken with
        // one running clock can be subtracted from each other.
        return start.elapsed();
    }
};

} // namespace

TEST(ThumbnailSize, FitsTheBoxOfTwoHundredEightyEightBySixtyTwo)
{
    // The smaller of the two ratios to a box of 288 x 162 sets the scale. For 3000 x 1000 these
    // are 0.096 and 0.162, which gives 288 x 96; for 1000 x 3000 they are 0.288 and 0.054, which
    // gives 54 x 162.
    const struct
    {
        double width, height;
        QSize expected;
    } cases[] = {
        {1920, 1080, QSize(288, 162)},
        {1000, 1000, QSize(162, 162)},
        {3000, 1000, QSize(288, 96)},
        {1000, 3000, QSize(54, 162)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ThumbnailsRenderer::thumbnailSize(c.width, c.height), c.expected) << c.width << "x" << c.height;
}

TEST_F(ThumbnailsFixture, SheetOneSecondAfterTheLastChangeThenOneVariationATick)
{
    const SheetItemSP card = sheet;
    const RedSquare square = redSquareInTwoVariations();
    const auto &item = square.item;
    const VariationSP &first = square.first;
    const VariationSP &second = square.second;
    // Cleared before the renderer sees the sheet; a dirty sheet would start the quiet second as
    // soon as it is set.
    card->setThumbnailsDirty(false);

    ThumbnailsRenderer renderer(nullptr);
    renderer.setSheet(card.data());
    EXPECT_FALSE(renderer.isWaiting()) << "clean thumbnails wait for a change";

    // Changes 400 ms apart: the quiet second counts from the last one.
    QElapsedTimer clock;
    clock.start();
    item->setName(QStringLiteral("red 1"));
    QTest::qWait(400);
    EXPECT_TRUE(card->thumbnail().isNull());
    // Restarted so that the times below count from the second change. A wait that still ran from
    // the first one would end about 600 ms after this point and fail the lower limit.
    clock.restart();
    item->setName(QStringLiteral("red 2"));
    const qint64 sheetAt = whenThumbnailSet(card.data(), clock);
    ASSERT_GE(sheetAt, 0) << "the sheet got no thumbnail";
    // Slightly less than a second, as timers may fire a little early; the upper limit leaves room
    // for a slow machine.
    EXPECT_GE(sheetAt, 950);
    EXPECT_LT(sheetAt, 2500);
    // 96 x 54 has the same 16:9 shape as the sheet and is smaller than the stored picture, so the
    // icon can scale down to exactly this size.
    const QImage picture = card->thumbnail().pixmap(QSize(96, 54)).toImage();
    EXPECT_EQ(picture.size(), QSize(96, 54));
    EXPECT_FALSE(document->thumbnail().isNull()) << "the first sheet's thumbnail is the document's";

    // The clock is not restarted any more, so all three times share one starting point.
    const qint64 firstAt = whenThumbnailSet(first.data(), clock);
    const qint64 secondAt = whenThumbnailSet(second.data(), clock);
    ASSERT_GE(firstAt, 0);
    ASSERT_GE(secondAt, 0);
    // The gap shows that the variations are drawn on separate ticks and not together with the
    // sheet or with each other.
    EXPECT_GE(firstAt - sheetAt, 250);
    EXPECT_GE(secondAt - firstAt, 250);
    EXPECT_LT(secondAt - sheetAt, 3000);
    // The tick after the last entry marks the sheet clean.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !card->areThumbnailsDirty(); }, 2000));
    EXPECT_FALSE(renderer.isWaiting());
    EXPECT_FALSE(renderer.isDraining());
}

TEST_F(ThumbnailsFixture, DirtyFlagAloneAndDisabledUpdatesRenderNothing)
{
    const SheetItemSP card = namedSheet(QStringLiteral("Card"), QSizeF(100, 100));
    card->setThumbnailsDirty(false);
    ThumbnailsRenderer renderer(nullptr);
    renderer.setSheet(card.data());
    // Marking the sheet dirty by hand is no change to its content, so no quiet second may start.
    card->setThumbnailsDirty(true);
    EXPECT_FALSE(renderer.isWaiting()) << "only the dirty flag changed";

    renderer.setUpdatesEnabled(false);
    card->setName(QStringLiteral("renamed"));
    // Longer than the quiet second, so a thumbnail would have been set by now if the change had
    // been followed up.
    QTest::qWait(1300);
    EXPECT_TRUE(card->thumbnail().isNull()) << "updates are off";

    QElapsedTimer clock;
    clock.start();
    // The rename made while updates were off is not lost: switching them on starts a full quiet
    // second. The lower limit also fails for the -1 that stands for no thumbnail.
    renderer.setUpdatesEnabled(true);
    const qint64 at = whenThumbnailSet(card.data(), clock);
    EXPECT_GE(at, 950);
}

TEST_F(ThumbnailsFixture, VariationDeletedWhileQueuedIsSkippedAndOtherSheetsGetOneOnce)
{
    const SheetItemSP card = namedSheet(QStringLiteral("Card"), QSizeF(300, 100));
    const SheetItemSP other = namedSheet(QStringLiteral("Other"), QSizeF(100, 100));
    // Not const, unlike its sibling, because the test gives up its own reference below.
    VariationSP doomed = addVariation(card, 1, QStringLiteral("Doomed"));
    const VariationSP kept = addVariation(card, 2, QStringLiteral("Kept"));
    ThumbnailsRenderer renderer(nullptr);
    renderer.setSheet(card.data());
    ASSERT_TRUE(renderer.isWaiting()) << "a new sheet has dirty thumbnails";
    QElapsedTimer clock;
    clock.start();
    ASSERT_GE(whenThumbnailSet(card.data(), clock), 0);
    EXPECT_EQ(renderer.queuedCount(), 5) << "two variations, then the document's three sheets";
    // Gone from the sheet and from memory while queued.
    QPointer<Variation> watch(doomed.data());
    card->removeVariation(doomed);
    doomed = nullptr;
    EXPECT_TRUE(watch.isNull());
    // The removal is a change of the sheet: the queue starts over later,
    // without the removed variation.
    ASSERT_GE(whenThumbnailSet(kept.data(), clock, 5000), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !other->thumbnail().isNull(); }, 3000));
    // A 100 x 100 sheet is scaled up to the box height: the ratios are 2.88 and 1.62, so both
    // sides become 162. A null icon would give an invalid size.
    EXPECT_EQ(other->thumbnail().availableSizes().value(0), QSize(162, 162));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !card->areThumbnailsDirty(); }, 2000));
}

TEST_F(ThumbnailsFixture, SheetWithoutHeightIsSkippedUntilItHasOne)
{
    const SheetItemSP flat = namedSheet(QStringLiteral("Flat"), QSizeF(100, 0));
    ThumbnailsRenderer renderer(nullptr);
    renderer.setSheet(flat.data());
    // Outlasts the quiet second, so the renderer has had its turn and passed over the sheet
    // without height.
    QTest::qWait(1200);
    EXPECT_TRUE(flat->thumbnail().isNull());
    // It gets a height later: the missing render manager is made then.
    QElapsedTimer clock;
    clock.start();
    flat->setSize(QSizeF(100, 50));
    ASSERT_GE(whenThumbnailSet(flat.data(), clock), 0);
    // For 100 x 50 the ratios are 2.88 and 3.24; the smaller one gives 288 x 144.
    EXPECT_EQ(flat->thumbnail().availableSizes().value(0), QSize(288, 144));
}

// A change that leaves the pictures alike (a name) draws every thumbnail
// again but sets none, so the window draws none of them again; a picture
// that changed is set, and so is one alike where another thumbnail was put
// in the meantime.
TEST_F(ThumbnailsFixture, APictureDrawnAgainAlikeIsNotSetAgain)
{
    const SheetItemSP card = sheet;
    const RedSquare square = redSquareInTwoVariations();
    const auto &item = square.item;
    const VariationSP &first = square.first;
    const VariationSP &second = square.second;
    ThumbnailsRenderer renderer(nullptr);
    renderer.setSheet(card.data());
    // Makes a change and waits for the whole round it causes. The wait for isWaiting() comes
    // first, because a settled renderer would meet the second condition at once, before it has
    // noticed the change. False means that the change started nothing or that the round took too
    // long.
    const auto drawnThrough = [&](const std::function<void()> &change) {
        change();
        if (!QTest::qWaitFor([&] { return renderer.isWaiting(); }, 2000))
            return false;
        return QTest::qWaitFor([&] { return !renderer.isWaiting() && !renderer.isDraining(); }, 8000);
    };
    // The first round is started by the sheet's dirty thumbnails, so the change is empty.
    ASSERT_TRUE(drawnThrough([] {}) || !second->thumbnail().isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !renderer.isWaiting() && !renderer.isDraining(); }, 8000));
    ASSERT_FALSE(second->thumbnail().isNull());

    // The spies are made only after the first round, so the pictures set there do not count.
    QSignalSpy sheetSet(card.data(), &Object::thumbnailChanged);
    QSignalSpy firstSet(first.data(), &Object::thumbnailChanged);
    QSignalSpy secondSet(second.data(), &Object::thumbnailChanged);
    QSignalSpy documentSet(document.data(), &Object::thumbnailChanged);
    ASSERT_TRUE(drawnThrough([&] { item->setName(QStringLiteral("renamed")); }));
    EXPECT_EQ(sheetSet.count(), 0);
    EXPECT_EQ(firstSet.count(), 0);
    EXPECT_EQ(secondSet.count(), 0);
    EXPECT_EQ(documentSet.count(), 0);

    QImage elsewhere(8, 8, QImage::Format_ARGB32);
    elsewhere.fill(Qt::blue);
    first->setThumbnail(elsewhere);
    // Drops the signal that the test's own setThumbnail() has just caused.
    firstSet.clear();
    ASSERT_TRUE(drawnThrough([&] { item->setSize(QSizeF(60, 60)); }));
    EXPECT_EQ(sheetSet.count(), 1) << "the sheet's picture changed";
    EXPECT_GE(documentSet.count(), 1) << "the first sheet's thumbnail is the document's";
    EXPECT_GE(firstSet.count(), 1) << "another thumbnail was put in the meantime";
    // The renderer's picture has replaced the 8 x 8 one, even though that was not its own last
    // result.
    EXPECT_NE(first->thumbnail().availableSizes().value(0), QSize(8, 8));
}

// A stored variation's thumbnail is drawn again after a change that can alter
// its picture, and not after a step from one variation to another, which
// changes only the sheet's own picture.
TEST_F(ThumbnailsFixture, AStoredVariationIsDrawnAgainOnlyWhenItsPictureCanChange)
{
    // What each value demands: NoVariation, no drawing and unchanged pictures; TheEdited, one
    // drawing of the edited variation with the others left unchecked; OnlyTheEdited, one drawing
    // of it and none of the others; Every, one drawing of each. With TheEdited and an edited index
    // of -1, all variations must be drawn once.
    enum Expect
    {
        NoVariation,
        TheEdited,
        OnlyTheEdited,
        Every
    };
    struct Row
    {
        const char *name;
        Expect expect;
        int edited; // the variation whose picture the change alters, -1 for none
        std::function<void(const QList<VariationSP> &, SheetItem *)> change;
    };
    // Gives the sheet's first child, or a null pointer when it has none.
    const auto tintedItem = [](SheetItem *card) { return card->childrenItems().value(0); };
    // Follows a variation to its selected palette and takes the second child resource as a swatch;
    // the result is null when the palette or that child is missing.
    const auto paletteSwatch = [](const VariationSP &variation) {
        const ResourceSP palette = variation->selectedPalette().resource();
        const ResourceSP second = palette ? palette->childResources().value(1) : ResourceSP();
        return second ? qobject_cast<Swatch *>(second->finalAssetPtr()) : nullptr;
    };
    const Row rows[] = {
        {"a step to a variation", NoVariation, -1, [](auto &v, SheetItem *card) { card->selectVariation(v.at(1)); }},
        {"steps on and back to none", NoVariation, -1,
         [](auto &v, SheetItem *card) {
             card->selectVariation(v.at(2));
             card->selectVariation(v.at(0));
             // A null variation selects none.
             card->selectVariation(VariationSP());
         }},
        {"a variation's palette chosen", TheEdited, 0,
         [](auto &v, SheetItem *) { v.at(0)->setSelectedPalette(v.at(2)->selectedPalette()); }},
        {"a variation's swatch replaced", TheEdited, 1,
         [&](auto &v, SheetItem *card) {
             SwatchSP swatch(new Swatch(QColor()));
             swatch->setIndex(0);
             v.at(1)->colorAssignment()->setObjectSwatch(tintedItem(card).data(), RenderedItem::TintColor,
                                                         swatch.data());
         }},
        {"a colour of a variation's palette edited", TheEdited, 2,
         [&](auto &v, SheetItem *) { paletteSwatch(v.at(2))->setColor(QColor::fromRgbF(0.9, 0.8, 0.1)); }},
        {"a variation's texture drawn anew, then a step", OnlyTheEdited, 1,
         [&](const QList<VariationSP> &v, SheetItem *card) {
             // The cast to a reference throws when the state has another type, so a wrong set-up
             // cannot pass unnoticed.
             dynamic_cast<SolidState &>(*v.at(1)->getStateFor(tintedItem(card).data(), false))
                 .drawAnew(qRgba(0, 0, 0, 255));
             // The step follows the edit within the same quiet second. It must neither cancel the
             // drawing of variation 1 nor cause one of variation 2.
             card->selectVariation(v.at(2));
         }},
        {"a variation renamed", TheEdited, -1, [](auto &v, SheetItem *) { v.at(2)->setName(QStringLiteral("Blue")); }},
        {"an item resized", Every, -1,
         [&](auto &, SheetItem *card) {
             qobject_cast<RenderedItem *>(tintedItem(card).data())->setSize(QSizeF(3, 8));
         }},
        {"an item added", Every, -1,
         [&](auto &, SheetItem *card) {
             addSolid(SheetItemSP(card), QStringLiteral("added"), QSizeF(4, 4), qRgba(0, 0, 255, 255));
         }},
        {"an item removed", Every, -1, [&](auto &, SheetItem *card) { tintedItem(card)->removeFromParent(); }},
        {"the sheet resized", Every, -1, [](auto &, SheetItem *card) { card->setSize(QSizeF(24, 8)); }},
        {"a step, then an item resized within the quiet second", Every, -1,
         [&](auto &v, SheetItem *card) {
             card->selectVariation(v.at(1));
             qobject_cast<RenderedItem *>(tintedItem(card).data())->setSize(QSizeF(2, 8));
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a fresh document, so no palette, size or selection carries over. The
        // renderer and the references of the row before went out of scope at the end of its pass,
        // before this tear-down.
        ExportFixture::TearDown();
        ExportFixture::SetUp();
        const QList<VariationSP> variations = tintedVariations(QStringLiteral("tint"));
        SheetItem *card = variations.at(0)->owningSheet();
        ASSERT_TRUE(card);
        ThumbnailsRenderer renderer(nullptr);
        renderer.setSheet(card);
        const auto settled = [&] { return !renderer.isWaiting() && !renderer.isDraining(); };
        ASSERT_TRUE(QTest::qWaitFor(settled, 10000));
        QList<QImage> before;
        for (const VariationSP &variation : variations) {
            // The first round draws each variation once. This is the drawing subtracted further
            // down, so that `again` counts only those the change caused.
            ASSERT_EQ(renderer.timesDrawn(variation.data()), 1);
            // The same size is requested before and after the change, so the images can be
            // compared pixel by pixel.
            before << variation->thumbnail().pixmap(QSize(243, 162)).toImage();
        }
        const QImage sheetBefore = card->thumbnail().pixmap(QSize(243, 162)).toImage();

        row.change(variations, card);
        // Without this wait the settled state from before the change would be taken for its
        // result.
        ASSERT_TRUE(QTest::qWaitFor([&] { return renderer.isWaiting(); }, 2000));
        ASSERT_TRUE(QTest::qWaitFor(settled, 10000));
        for (int i = 0; i < variations.size(); ++i) {
            const int again = renderer.timesDrawn(variations.at(i).data()) - 1;
            const QImage after = variations.at(i)->thumbnail().pixmap(QSize(243, 162)).toImage();
            switch (row.expect) {
            case NoVariation:
                EXPECT_EQ(again, 0) << qPrintable(variations.at(i)->name());
                EXPECT_EQ(after, before.at(i)) << qPrintable(variations.at(i)->name());
                break;
            case TheEdited:
                if (i == row.edited || row.edited < 0) {
                    EXPECT_EQ(again, 1) << qPrintable(variations.at(i)->name());
                }
                break;
            case OnlyTheEdited:
                EXPECT_EQ(again, i == row.edited ? 1 : 0) << qPrintable(variations.at(i)->name());
                break;
            case Every:
                EXPECT_EQ(again, 1) << qPrintable(variations.at(i)->name());
                break;
            }
            // Being drawn again is not enough here: the new picture must differ from the one
            // before. Rows with -1 never get here.
            if (i == row.edited) {
                EXPECT_NE(after, before.at(i)) << "the picture of " << qPrintable(variations.at(i)->name());
            }
        }
        // The variations stay as they are, so this shows that the step did have an effect, on the
        // sheet's own picture.
        if (row.expect == NoVariation) {
            EXPECT_NE(card->thumbnail().pixmap(QSize(243, 162)).toImage(), sheetBefore)
                << "the sheet shows the chosen variation";
        }
    }
}

// Variations waiting to be drawn after an edit are drawn although a step
// drops the queue; the one drawn before the step is not drawn again.
TEST_F(ThumbnailsFixture, AStepWhileVariationsAreDrawnKeepsWhatIsStillToDraw)
{
    const QList<VariationSP> variations = tintedVariations(QStringLiteral("tint"));
    SheetItem *card = variations.at(0)->owningSheet();
    ThumbnailsRenderer renderer(nullptr);
    renderer.setSheet(card);
    const auto settled = [&] { return !renderer.isWaiting() && !renderer.isDraining(); };
    ASSERT_TRUE(QTest::qWaitFor(settled, 10000));

    // Resizing the sheet puts all its variations up for drawing again.
    card->setSize(QSizeF(24, 8));
    // Two drawings, one from the first round and one after the resize, mean that the queue has
    // just begun with variation 0.
    ASSERT_TRUE(QTest::qWaitFor([&] { return renderer.timesDrawn(variations.at(0).data()) == 2; }, 5000));
    ASSERT_EQ(renderer.timesDrawn(variations.at(1).data()), 1) << "the step must come while the rest wait";
    card->selectVariation(variations.at(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return renderer.isWaiting(); }, 2000));
    ASSERT_TRUE(QTest::qWaitFor(settled, 10000));
    // Two for each variation: a count of 1 would mean that the step lost a waiting one, and 3 for
    // variation 0 that it was drawn again without need.
    for (const VariationSP &variation : variations)
        EXPECT_EQ(renderer.timesDrawn(variation.data()), 2) << qPrintable(variation->name());
}
