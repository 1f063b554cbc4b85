/*
 * Draws a contact sheet item, a grid showing one sheet or item in its variations, and checks the
 * pixels that come out. The fixture builds a shown sheet with four differently tinted variations
 * and a second sheet carrying the contact sheet. Tests change settings or swatches, mostly call
 * render() to get the state's texture as an image, and probe it at places worked out from cell().
 * Those rectangles are in the item's units and match image pixels when it is drawn unscaled. One
 * state serves a whole test, so a second render also shows whether a cached texture was wrongly
 * kept.
 */
#include "ItemsTestSupport.h"

#include "model/canvas/items/obcontactsheetitem.h"
#include "model/canvas/items/oboutputquality.h"
#include "model/canvas/obtransform.h"
#include "renderer/canvas/obimagerendermanager.h"
#include "renderer/opengl/MipmapProvider.h"

#include <QCoreApplication>

#include <thread>

using namespace ItemsTest;

namespace {

// The channels of the grey are at least 127 away from the 0 or 255 used in the other colours here,
// so countNear with its tolerance of 40 cannot take background for border, text, mark or cell.
const QColor kBack(128, 128, 128);
const QColor kBorder(0, 255, 255);
const QColor kFont(0, 0, 0);
const QColor kMark(255, 255, 255);
// Cell colours and names share one index: entry i belongs to the i-th stored variation and to cell
// i of the grid.
const QColor kCells[] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255), QColor(255, 255, 0)};
const char *const kNames[] = {"Wombat", "Heron", "Mole", "Newt"};

// An item that fills its box with one colour in every variation.
class SolidItem : public RenderedItem
{
public:
    SolidItem(Document *document, const QColor &color)
        : RenderedItem(ResourceFilter(QList<int>(), false), document)
        , color(color)
    {
    }
    ObjectState *createState(Variation *variation) override;

    const QColor color;
};

// The state side of SolidItem: it reports the item's own size as its texture size and fills the
// area it is given with the item's colour. The colour lives in the item, so the states of
// different variations paint alike.
class SolidState : public RenderedCachedItemState
{
public:
    using RenderedCachedItemState::RenderedCachedItemState;
    SolidState(const SolidState &other, RenderedItem *item, Variation *variation)
        : RenderedCachedItemState(other, item, variation)
    {
    }

    // The copy is built for the new owner and variation first; finalizeClone then completes it
    // from this state, so it has to run before the copy is returned.
    ObjectState *clone(ObjectWithState *owner, Variation *variation) const override
    {
        auto *copy = new SolidState(*this, qobject_cast<RenderedItem *>(owner), variation);
        copy->finalizeClone(*this);
        return copy;
    }
    bool isItemValid() const override { return true; }
    // The painter draws into an alpha-multiplied image.
    bool isPremultipliedByAlpha() const override { return true; }
    QSize localTextureSize() const override { return size().toSize(); }
    void renderTexture(QPainter &painter, const QSize &size, OutputQuality) override
    {
        painter.fillRect(QRect(QPoint(0, 0), size), static_cast<SolidItem *>(owningItem())->color);
    }
};

ObjectState *SolidItem::createState(Variation *variation)
{
    return new SolidState(this, variation);
}

// A 100 x 100 sheet shown in four variations, each tinting the sheet in its
// own colour, with a white 20 x 20 mark in its middle. The contact sheet
// (400 x 400) lies on a second sheet.
class ContactSheetRenderTest : public ItemsFixture
{
protected:
    // The order matters. Variations are made after the mark so that addMissingObjects gives them a
    // state for it, and the mark is placed last because a position is stored per variation. At 40,
    // 40 with 20 units a side it covers 40 to 60 of 100 both ways. The contact sheet gets no
    // reference here, as a new one refers to the document's first sheet.
    void SetUp() override
    {
        ItemsFixture::SetUp();
        sheet->setIdentifier(5);
        sheet->setSize(100.f, 100.f);
        mark = addSolid(kMark, QSizeF(20, 20));
        for (int i = 0; i < 4; ++i) {
            const VariationSP variation = addVariation(sheet, i + 1, QString::fromLatin1(kNames[i]));
            variation->addMissingObjects();
            tint(variation.data(), sheet.data(), kCells[i]);
        }
        placeEverywhere(mark.data(), 40, 40);

        layoutSheet = newSheet();
        layoutSheet->setIdentifier(6);
        contact = ContactSheetItemSP(new ContactSheetItem(document.data()));
        contact->setIdentifier(7);
        contact->setSize(400.f, 400.f);
        contact->setFontPixelSize(20.f);
        contact->insertToParent(layoutSheet.data(), -1, false);
        // The tests use this state of the layout sheet's working variation, which is why colour()
        // sets its swatches on the working colours.
        state = layoutSheet->workingVariation()->getStateFor<ContactSheetItemState>(contact.data(), false);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may use the state
        // unchecked.
        ASSERT_TRUE(state);
        colour(RenderedItem::BackColor, kBack);
        colour(RenderedItem::BorderColor, kBorder);
        colour(RenderedItem::FontColor, kFont);
    }

    ObjectPointer<SolidItem> addSolid(const QColor &color, const QSizeF &size)
    {
        ObjectPointer<SolidItem> item(new SolidItem(document.data(), color));
        item->setSize(size);
        item->insertToParent(sheet.data(), -1, false);
        return item;
    }

    // The working variation is not part of variations() and has to be put in by hand.
    QList<Variation *> allVariations() const
    {
        QList<Variation *> list{sheet->workingVariation()};
        for (const VariationSP &variation : sheet->variations())
            list << variation.data();
        return list;
    }

    // Creates missing states before positioning, since an item added after the variations may have
    // none in them yet; a variation that still has no state is passed over.
    void placeEverywhere(BaseItem *item, float x, float y)
    {
        for (Variation *variation : allVariations()) {
            variation->addMissingObjects();
            if (const BaseItemStateSP itemState = variation->getStateFor<BaseItemState>(item, false))
                itemState->localTransform()->setPosition(x, y);
        }
    }

    static void tint(Variation *variation, BaseItem *item, const QColor &color)
    {
        const SwatchSP swatch(new Swatch(color));
        variation->colorAssignment()->setObjectSwatch(item, RenderedItem::TintColor, swatch.data());
    }

    void colour(uint point, const QColor &color)
    {
        const SwatchSP swatch(new Swatch(color));
        layoutSheet->workingColors()->setObjectSwatch(contact.data(), point, swatch.data());
    }

    // Draws the state at scale 1 in export quality and reads the texture back. A texture that is
    // not valid gives a null image, which is why callers check the size or isNull() before probing
    // pixels.
    QImage render(const char *saveAs)
    {
        QMatrix4x4 textureMatrix;
        const OpenGL::Texture texture = state->texture(QMatrix4x4(), textureMatrix, OutputQualityExport);
        if (!texture.isValid())
            return QImage();
        QImage image = texture.toImage(true);
        // Kept beside the test executable for a person to look at.
        image.save(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(saveAs));
        return image;
    }

    QRectF cell(int k) const { return state->variationRect(sheet->variations().at(k).data()); }

    static QColor at(const QImage &image, double x, double y) { return image.pixelColor(int(x), int(y)); }

    // Pixels of `rect` close to `color`.
    static int countNear(const QImage &image, const QRect &rect, const QColor &color)
    {
        int count = 0;
        // Clipping allows rectangles that reach over the edge; one that lies fully outside counts
        // 0.
        const QRect bounded = rect.intersected(image.rect());
        for (int y = bounded.top(); y <= bounded.bottom(); ++y) {
            for (int x = bounded.left(); x <= bounded.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Soft glyph edges count when they are dark enough: black text over the 128 grey
                // has to cover about 70 per cent of a pixel to bring it below 40.
                if (std::abs(pixel.red() - color.red()) < 40 && std::abs(pixel.green() - color.green()) < 40
                    && std::abs(pixel.blue() - color.blue()) < 40)
                    ++count;
            }
        }
        return count;
    }

    SheetItemSP layoutSheet;
    ContactSheetItemSP contact;
    ContactSheetItemStateSP state;
    ObjectPointer<SolidItem> mark;
};

TEST_F(ContactSheetRenderTest, EachCellShowsTheSheetInItsVariation)
{
    contact->setBorderWidth(0.f);
    const QImage image = render("ContactSheetCells.png");
    ASSERT_EQ(image.size(), QSize(400, 400));
    // Gaps of 10, cells of 185 at 10 and 205.
    EXPECT_NEAR(cell(0).x(), 10.0, 1e-3);
    // Three gaps of 10 leave 370 of the 400 pixels, 185 for each of the two rows, so the second
    // starts at 10 + 185 + 10.
    EXPECT_NEAR(cell(3).y(), 205.0, 1e-3);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(kNames[k]);
        const QRectF rect = cell(k);
        EXPECT_EQ(at(image, rect.left() + 3, rect.top() + 3), kCells[k]);
        EXPECT_EQ(at(image, rect.right() - 3, rect.bottom() - 3), kCells[k]);
        // The mark covers the middle fifth of the sheet, scaled with it.
        EXPECT_EQ(at(image, rect.center().x(), rect.center().y()), kMark);
        // 0.35 of the width is unit 35 of the sheet, left of the mark, which starts at 40.
        EXPECT_EQ(at(image, rect.left() + rect.width() * 0.35, rect.center().y()), kCells[k]);
    }
    EXPECT_EQ(at(image, 4, 4), kBack);
    EXPECT_EQ(at(image, 200, 100), kBack) << "between the columns";
    EXPECT_EQ(at(image, 100, 200), kBack) << "between the rows";

    // A swatch changed in one variation redraws that cell only.
    tint(sheet->variations().at(1).data(), sheet.data(), QColor(255, 0, 255));
    // The state has already drawn once, so the new colour shows only if the tint change, made on
    // the other sheet, makes it draw again.
    const QImage changed = render("ContactSheetCellsChanged.png");
    ASSERT_FALSE(changed.isNull());
    EXPECT_EQ(at(changed, cell(1).left() + 3, cell(1).top() + 3), QColor(255, 0, 255));
    EXPECT_EQ(at(changed, cell(0).left() + 3, cell(0).top() + 3), kCells[0]);
    EXPECT_EQ(at(changed, cell(2).left() + 3, cell(2).top() + 3), kCells[2]);
}

TEST_F(ContactSheetRenderTest, FramesAndNamesSitWhereThePlacementSays)
{
    contact->setBorderWidth(4.f);
    const struct
    {
        const char *name;
        ContactSheetItem::NamePlacement placement;
        const char *file;
    } rows[] = {
        {"hidden", ContactSheetItem::HideName, "ContactSheetNamesHidden.png"},
        {"below", ContactSheetItem::ShowNameBelow, "ContactSheetNamesBelow.png"},
        {"above", ContactSheetItem::ShowNameAbove, "ContactSheetNamesAbove.png"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        contact->setNamePlacement(row.placement);
        ContactSheetItemState::RenderParams params;
        // The line height depends on the font, so the label bands below are worked out from the
        // value the state itself uses.
        ASSERT_TRUE(state->fillRenderParams(params, QSize(400, 400)));
        const QImage image = render(row.file);
        ASSERT_EQ(image.size(), QSize(400, 400));
        const double bw = 4.0;
        const double line = params.lineSpacing;
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(kNames[k]);
            const QRectF rect = cell(k);
            EXPECT_EQ(at(image, rect.left() + 3, rect.top() + 3), kCells[k]) << "the image starts at its rectangle";
            // The frame is the band of the border width just outside the image.
            EXPECT_EQ(at(image, rect.left() - bw * 0.5, rect.center().y()), kBorder);
            EXPECT_EQ(at(image, rect.center().x(), rect.bottom() + bw * 0.5), kBorder);
            EXPECT_EQ(at(image, rect.left() - bw - 2, rect.center().y()), kBack) << "nothing beyond the frame";

            // Both bands are one line high. The lower one starts a pixel under the frame and the
            // upper one ends where the frame begins, so they hold just the place of a label.
            const QRect below = QRectF(rect.left(), rect.bottom() + bw + 1, rect.width(), line).toRect();
            const QRect above = QRectF(rect.left(), rect.top() - bw - line, rect.width(), line).toRect();
            // Between two rows the label band of one row is next to the other:
            // only the outer side of the grid tells a misplaced label.
            const bool topRow = k < 2;
            switch (row.placement) {
            case ContactSheetItem::HideName:
                EXPECT_EQ(countNear(image, below, kFont), 0);
                EXPECT_EQ(countNear(image, above, kFont), 0);
                break;
            case ContactSheetItem::ShowNameBelow:
                EXPECT_GT(countNear(image, below, kFont), 20);
                // Above the top row and below the bottom row there is no neighbour's label, so a
                // dark pixel there would belong to this cell.
                if (topRow) {
                    EXPECT_EQ(countNear(image, above, kFont), 0);
                }
                break;
            case ContactSheetItem::ShowNameAbove:
                EXPECT_GT(countNear(image, above, kFont), 20);
                if (!topRow) {
                    EXPECT_EQ(countNear(image, below, kFont), 0);
                }
                break;
            }
            if (row.placement == ContactSheetItem::HideName)
                continue;
            // The name is centred on its cell.
            const QRect band = row.placement == ContactSheetItem::ShowNameAbove ? above : below;
            // Starts reversed, so that the first dark pixel sets both ends. With none found the
            // middle would be (400 - 1) / 2 = 199.5, between the two columns, and the check below
            // would fail.
            int left = image.width();
            int right = -1;
            for (int y = band.top(); y <= band.bottom(); ++y) {
                for (int x = band.left(); x <= band.right(); ++x) {
                    if (countNear(image, QRect(x, y, 1, 1), kFont)) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
                }
            }
            EXPECT_NEAR((left + right) * 0.5, rect.center().x(), 3.0);
        }
    }
}

TEST_F(ContactSheetRenderTest, NoFramesWithoutWidthOrColour)
{
    const struct
    {
        const char *name;
        float width;
        QColor color;
    } rows[] = {
        {"zero width", 0.f, kBorder},
        {"transparent colour", 4.f, QColor(0, 255, 255, 0)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Width and colour are set in both rounds because the item keeps them. The second row has
        // a real width, so alpha 0 alone has to suppress the frame, and its cyan would be found if
        // alpha were ignored.
        contact->setBorderWidth(row.width);
        colour(RenderedItem::BorderColor, row.color);
        const QImage image = render("ContactSheetNoFrames.png");
        ASSERT_FALSE(image.isNull());
        const QRectF rect = cell(0);
        EXPECT_EQ(at(image, rect.left() - 2, rect.center().y()), kBack);
        EXPECT_EQ(countNear(image, image.rect(), kBorder), 0);
    }
}

TEST_F(ContactSheetRenderTest, ATranslucentBackgroundIsStoredAlphaMultiplied)
{
    contact->setBorderWidth(0.f);
    colour(RenderedItem::BackColor, QColor(0, 0, 255, 128));
    const QImage image = render("ContactSheetTranslucent.png");
    ASSERT_FALSE(image.isNull());
    // For a 32-bit alpha-multiplied image pixel() gives the stored value, where pixelColor() would
    // divide by alpha again: 255 * 128 / 255 = 128.
    const QRgb stored = image.pixel(4, 4);
    EXPECT_EQ(qAlpha(stored), 128);
    EXPECT_EQ(qBlue(stored), 128) << "blue no brighter than its alpha";
    EXPECT_EQ(at(image, cell(0).left() + 3, cell(0).top() + 3), kCells[0]);
}

// A translucent item in a cell is weighted by its coverage once, as it comes
// out drawn on its own over the cell's background.
TEST_F(ContactSheetRenderTest, ATranslucentItemIsWeightedByItsCoverageOnce)
{
    contact->setBorderWidth(0.f);
    const ObjectPointer<SolidItem> pane = addSolid(QColor(255, 0, 0, 128), QSizeF(40, 40));
    placeEverywhere(pane.data(), 0, 0);
    contact->setReferencedItem(pane.data());
    QMatrix4x4 textureMatrix;
    const ObjectPointer<RenderedItemState> paneState
        = sheet->workingVariation()->getStateFor<RenderedItemState>(pane.data(), false);
    ASSERT_TRUE(paneState);
    const OpenGL::Texture own = paneState->texture(QMatrix4x4(), textureMatrix, OutputQualityExport);
    ASSERT_TRUE(own.isValid());
    const QImage alone = own.toImage(true);
    const QColor drawn = alone.pixelColor(alone.width() / 2, alone.height() / 2);
    ASSERT_NEAR(drawn.alpha(), 128, 1);
    ASSERT_EQ(drawn.red(), 255);

    const struct
    {
        const char *name;
        QColor back;
    } rows[] = {{"see-through background", QColor(0, 0, 0, 0)}, {"opaque background", kBack}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        colour(RenderedItem::BackColor, row.back);
        const QImage image = render("ContactSheetTranslucentItem.png");
        ASSERT_FALSE(image.isNull());
        // Source over, in alpha-multiplied terms.
        const double a = drawn.alphaF();
        const double backA = row.back.alphaF();
        const double outA = a + backA * (1 - a);
        const double red = (drawn.red() * a + row.back.red() * backA * (1 - a)) / outA;
        const double green = (drawn.green() * a + row.back.green() * backA * (1 - a)) / outA;
        const QColor shown = at(image, cell(0).center().x(), cell(0).center().y());
        EXPECT_NEAR(shown.alpha(), outA * 255, 2);
        EXPECT_NEAR(shown.red(), red, 3);
        EXPECT_NEAR(shown.green(), green, 3);
    }
}

TEST_F(ContactSheetRenderTest, ASheetIsClippedToItsEdgesAnItemShowsWhole)
{
    contact->setBorderWidth(0.f);
    // Reaches 20 units beyond the sheet's right edge.
    const QColor overflowColour(255, 128, 0);
    const ObjectPointer<SolidItem> overflow = addSolid(overflowColour, QSizeF(40, 20));
    placeEverywhere(overflow.data(), 80, 0);

    const QImage clipped = render("ContactSheetClipped.png");
    ASSERT_FALSE(clipped.isNull());
    const QRectF first = cell(0);
    // 0.05 of the height is unit 5, inside the item's 0 to 20. The item ends at unit 120, which
    // unclipped would reach 37 pixels past the cell and cover the point 4 pixels beyond its edge.
    const double y = first.top() + first.height() * 0.05;
    EXPECT_EQ(at(clipped, first.right() - 3, y), overflowColour) << "inside the sheet";
    EXPECT_EQ(at(clipped, first.right() + 4, y), kBack) << "beyond the sheet's edge";

    // An item on its own: its box fills each cell.
    contact->setReferencedItem(overflow.data());
    const QImage whole = render("ContactSheetItem.png");
    ASSERT_FALSE(whole.isNull());
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(kNames[k]);
        const QRectF rect = cell(k);
        EXPECT_EQ(at(whole, rect.left() + 2, rect.center().y()), overflowColour);
        EXPECT_EQ(at(whole, rect.right() - 2, rect.center().y()), overflowColour);
        EXPECT_EQ(at(whole, rect.center().x(), rect.top() + 2), overflowColour);
    }
    EXPECT_EQ(countNear(whole, whole.rect(), kMark), 0) << "nothing of the sheet around it";
}

TEST_F(ContactSheetRenderTest, AZoomedRequestDrawsEverythingAtThatScale)
{
    contact->setBorderWidth(4.f);
    contact->setNamePlacement(ContactSheetItem::ShowNameBelow);
    ContactSheetItemState::RenderParams params;
    ASSERT_TRUE(state->fillRenderParams(params, QSize(400, 400)));
    // The scale of 0.5 halves the texture to 200 x 200, while cell() and params stay in the item's
    // 400 units; that is why the probes below multiply by 0.5.
    QMatrix4x4 half;
    half.scale(0.5f, 0.5f);
    QMatrix4x4 textureMatrix;
    const OpenGL::Texture texture = state->texture(half, textureMatrix, OutputQualityExport);
    ASSERT_TRUE(texture.isValid());
    const QImage image = texture.toImage(true);
    image.save(QCoreApplication::applicationDirPath() + QStringLiteral("/ContactSheetHalf.png"));
    ASSERT_EQ(image.size(), QSize(200, 200));
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(kNames[k]);
        const QRectF rect = cell(k);
        EXPECT_EQ(at(image, rect.left() * 0.5 + 2, rect.top() * 0.5 + 2), kCells[k]);
        EXPECT_EQ(at(image, rect.center().x() * 0.5, rect.center().y() * 0.5), kMark);
        // The frame of 4 is 2 pixels wide here, so one pixel out is still inside it.
        EXPECT_EQ(at(image, rect.left() * 0.5 - 1, rect.center().y() * 0.5), kBorder);
        const QRect label
            = QRectF(rect.left() * 0.5, (rect.bottom() + 5) * 0.5, rect.width() * 0.5, params.lineSpacing * 0.5)
                  .toRect();
        // Half the scale leaves a quarter of the pixels, so the limit of 20 used at full size
        // becomes 5.
        EXPECT_GT(countNear(image, label, kFont), 5);
    }
}

TEST_F(ContactSheetRenderTest, RendersInsideTheRenderOfItsOwnSheet)
{
    // The contact sheet's own render manager runs while the outer one
    // synchronises; the outer frame must still come out whole.
    contact->setBorderWidth(0.f);
    // The layout sheet gets the contact sheet's size, so that cell() can be used directly on the
    // image of the whole sheet.
    layoutSheet->setSize(400.f, 400.f);
    ImageRenderManager manager(QSize(400, 400));
    manager.setVariation(layoutSheet->workingVariation());
    const QImage image = manager.fullRenderImage();
    image.save(QCoreApplication::applicationDirPath() + QStringLiteral("/ContactSheetOnItsSheet.png"));
    ASSERT_EQ(image.size(), QSize(400, 400));
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(kNames[k]);
        const QRectF rect = cell(k);
        EXPECT_EQ(at(image, rect.left() + 3, rect.top() + 3), kCells[k]);
        EXPECT_EQ(at(image, rect.center().x(), rect.center().y()), kMark);
    }
    EXPECT_EQ(at(image, 200, 100), kBack);
}

TEST_F(ContactSheetRenderTest, ContactSheetsShowingEachOthersSheetsDrawOnce)
{
    // A second contact sheet, on the shown sheet, shows the sheet of the
    // first one: each would draw the other for ever.
    contact->setBorderWidth(0.f);
    layoutSheet->setSize(400.f, 400.f);
    const ContactSheetItemSP back(new ContactSheetItem(document.data()));
    back->setSize(30.f, 30.f);
    back->insertToParent(sheet.data(), -1, false);
    back->setReferencedItemId(layoutSheet->identifier());
    ASSERT_EQ(back->referencedItem().data(), layoutSheet.data());
    // Without a state in the variations the second contact sheet would be missing from the cells,
    // and there would be no loop to test.
    for (Variation *variation : allVariations())
        variation->addMissingObjects();

    const QImage image = render("ContactSheetMutual.png");
    ASSERT_EQ(image.size(), QSize(400, 400));
    EXPECT_EQ(state->cachedTextureCount(), 1) << "asked again from inside, it kept out of its own cache";
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(kNames[k]);
        const QRectF rect = cell(k);
        EXPECT_EQ(at(image, rect.right() - 3, rect.bottom() - 3), kCells[k]);
        EXPECT_EQ(at(image, rect.center().x(), rect.center().y()), kMark);
    }
}

TEST_F(ContactSheetRenderTest, AReadyMipmapDropsTheDrawnGridOnTheStatesThread)
{
    // The provider has to exist before the state is made and to outlive it, so the inner block
    // ends, releasing its pointers to item and state, before DestroySingleton().
    OpenGL::MipmapProvider::CreateSingleton();
    {
        // States made while the provider exists listen to it.
        const ContactSheetItemSP listening(new ContactSheetItem(document.data()));
        listening->setSize(100.f, 100.f);
        listening->insertToParent(layoutSheet.data(), -1, false);
        const ContactSheetItemStateSP listener
            = layoutSheet->workingVariation()->getStateFor<ContactSheetItemState>(listening.data(), false);
        ASSERT_TRUE(listener);
        QMatrix4x4 textureMatrix;
        ASSERT_TRUE(listener->texture(QMatrix4x4(), textureMatrix, OutputQualityExport).isValid());
        ASSERT_EQ(listener->cachedTextureCount(), 1);

        // The signal is emitted on a second thread that has ended by the next line. The cache
        // still holds its texture then, because the slot is queued to the state's thread and runs
        // in processEvents(); dropping textures directly would touch them from the wrong thread.
        std::thread([] { emit OpenGL::MipmapProvider::Instance().mipmapReady(OpenGL::TextureDataSP()); }).join();
        EXPECT_EQ(listener->cachedTextureCount(), 1) << "not from the provider's thread";
        QCoreApplication::processEvents();
        EXPECT_EQ(listener->cachedTextureCount(), 0);
        listening->removeFromParent();
    }
    OpenGL::MipmapProvider::DestroySingleton();
}

TEST_F(ContactSheetRenderTest, WithoutAReferenceNothingIsDrawn)
{
    contact->setReferencedItemId(-1);
    QMatrix4x4 textureMatrix;
    EXPECT_TRUE(state->texture(QMatrix4x4(), textureMatrix, OutputQualityExport).isNull());
}

} // namespace
