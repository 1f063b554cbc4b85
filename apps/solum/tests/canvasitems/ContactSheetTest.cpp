/*
 * Checks the layout and behaviour of a contact sheet item, mostly through numbers rather than
 * pixels. The fixture puts the item on its own sheet, so that it does not lie inside the sheet it
 * shows. Tests add variations, change settings and compare fillRenderParams, variationRect and
 * variationAtPosition with figures worked out by hand; for a drawn cell the last two are expected
 * to undo each other. A few tests go on to texture() to see that the layout is drawn. The final
 * one leaves contact sheets and checks which materials are shared after cloning a group.
 */
#include "ItemsTestSupport.h"

#include "model/canvas/items/obcontactsheetitem.h"
#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/items/obmultipartitem.h"

#include <QSignalSpy>

#include <algorithm>
#include <functional>

using namespace ItemsTest;

namespace {

// The contact sheet lies on its own sheet and shows a 100 x 100 sheet.
class ContactSheetTest : public ItemsFixture
{
protected:
    // The sheet to be shown comes before the contact sheet, as a new contact sheet refers to the
    // document's first sheet. No variation is stored yet, so tests add as many as they need.
    void SetUp() override
    {
        ItemsFixture::SetUp();
        sheet->setIdentifier(5);
        sheet->setSize(100.f, 100.f);
        layoutSheet = newSheet();
        layoutSheet->setIdentifier(6);
        contact = ContactSheetItemSP(new ContactSheetItem(document.data()));
        contact->setIdentifier(7);
        contact->setSize(1000.f, 1000.f);
        contact->insertToParent(layoutSheet.data(), -1, false);
        // Held for a whole test: the state follows later changes of the item, so it is not fetched
        // again after a setter.
        state = layoutSheet->workingVariation()->getStateFor<ContactSheetItemState>(contact.data(), false);
    }

    void addVariations(int count)
    {
        for (int i = 0; i < count; ++i)
            sheet->createAndAddVariation();
    }

    SheetItemSP layoutSheet;
    ContactSheetItemSP contact;
    ContactSheetItemStateSP state;
};

TEST_F(ContactSheetTest, NewContactSheetsReferToTheFirstSheet)
{
    ASSERT_TRUE(state);
    EXPECT_EQ(contact->referencedItemId(), 5);
    EXPECT_EQ(contact->referencedItem().data(), sheet.data());
    EXPECT_FLOAT_EQ(contact->fontPixelSize(), 50.f);
    // 24 points become 100 pixels because 72 points make 300 pixels: 24 / 72 * 300 = 100. The
    // start value of 50 is 12 points by the same rule.
    contact->setFontPointSize(24.f);
    EXPECT_FLOAT_EQ(contact->fontPixelSize(), 100.f);
    EXPECT_FLOAT_EQ(contact->fontPointSize(), 24.f);
    contact->setFontFamily(QString());
    EXPECT_EQ(contact->fontFamily(), QString::fromLatin1(ContactSheetItem::kDefaultFontFamily));

    // In a document without sheets there is nothing to refer to, and the identifier stays -1.
    const DocumentSP empty(new Document(project.data()));
    const ContactSheetItemSP lonely(new ContactSheetItem(empty.data()));
    EXPECT_EQ(lonely->referencedItemId(), -1);
    EXPECT_TRUE(lonely->referencedItem().isNull());
}

TEST_F(ContactSheetTest, RefusesItselfOtherContactSheetsAndItsAncestors)
{
    const ContactSheetItemSP other(new ContactSheetItem(document.data()));
    QSignalSpy changed(contact.data(), &ContactSheetItem::referencedItemChanged);
    contact->setReferencedItem(contact.data());
    contact->setReferencedItem(other.data());
    contact->setReferencedItem(layoutSheet.data());
    // A refused item leaves the old reference in place and sends no signal.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(contact->referencedItem().data(), sheet.data());

    // By identifier there are two outcomes. The item's own identifier is refused at once. That of
    // its sheet is stored but does not resolve to an item, so the state is not valid and the sheet
    // is not drawn inside itself.
    contact->setReferencedItemId(7);
    EXPECT_EQ(changed.count(), 0);
    contact->setReferencedItemId(6);
    EXPECT_EQ(contact->referencedItemId(), 6);
    EXPECT_TRUE(contact->referencedItem().isNull());
    EXPECT_FALSE(state->isItemValid());
}

TEST_F(ContactSheetTest, PendingReferencesResolveWhenTheItemArrives)
{
    contact->setReferencedItemId(42);
    EXPECT_TRUE(contact->referencedItem().isNull());
    const GroupItemSP group(new GroupItem(document.data()));
    // The identifier is set before insertion, since the insertion is the moment at which the
    // waiting reference is matched.
    group->setIdentifier(42);
    group->insertToParent(sheet.data(), -1, false);
    EXPECT_EQ(contact->referencedItem().data(), group.data());
    group->removeFromParent();
    // Removal resets the stored identifier as well, so the reference does not go back to waiting
    // for 42.
    EXPECT_EQ(contact->referencedItemId(), -1);
    EXPECT_TRUE(contact->referencedItem().isNull());
}

TEST_F(ContactSheetTest, FourVariationsFillATwoByTwoGrid)
{
    addVariations(4);
    ContactSheetItemState::RenderParams params;
    ASSERT_TRUE(state->fillRenderParams(params, QSize(1000, 1000)));
    EXPECT_EQ(params.columns, 2);
    EXPECT_EQ(params.rows, 2);
    // Three gaps of 12 leave 964 of 1000, 482 for each of the two columns. That is a scale of 4.82
    // for the 100-unit sheet, and the second column starts at 12 + 482 + 12 = 506.
    EXPECT_FLOAT_EQ(params.gapX, 12.f);
    EXPECT_NEAR(params.scale, 4.82, 1e-5);
    EXPECT_NEAR(params.cellWidth, 482.0, 1e-3);
    EXPECT_NEAR(params.imageRect(0).x(), 12.0, 1e-3);
    EXPECT_NEAR(params.imageRect(1).x(), 506.0, 1e-3);
    EXPECT_NEAR(params.imageRect(2).y(), 506.0, 1e-3);

    const QList<VariationSP> variations = sheet->variations();
    EXPECT_EQ(state->variationAtPosition(20.f, 20.f), variations.at(0));
    EXPECT_EQ(state->variationAtPosition(600.f, 600.f), variations.at(3));
    EXPECT_TRUE(state->variationAtPosition(5.f, 5.f).isNull());
}

TEST_F(ContactSheetTest, GridShapes)
{
    // 0 leaves a count to the layout. Seven variations in 3 columns need 3 rows, as 2 would hold
    // 6; with both counts given they are kept even though 3 * 2 is one cell short.
    struct Row
    {
        const char *name;
        int variations;
        uint columns;
        uint rows;
        int expectedColumns;
        int expectedRows;
    } rows[] = {
        {"five chosen", 5, 0, 0, 2, 3},
        {"seven in three columns", 7, 3, 0, 3, 3},
        {"seven in three rows", 7, 0, 3, 3, 3},
        {"both given", 7, 3, 2, 3, 2},
    };
    int present = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The sheet carries over from row to row, so just the difference is added: 5, then 2, then
        // 0.
        addVariations(row.variations - present);
        present = row.variations;
        contact->setNumColumns(row.columns);
        contact->setNumRows(row.rows);
        ContactSheetItemState::RenderParams params;
        ASSERT_TRUE(state->fillRenderParams(params, QSize(1000, 1000)));
        EXPECT_EQ(params.columns, row.expectedColumns);
        EXPECT_EQ(params.rows, row.expectedRows);
    }
    // With 3 x 2 the seventh variation has no drawn cell: its rectangle
    // lies below the grid and no position finds it.
    const VariationSP seventh = sheet->variations().at(6);
    const QRectF below = state->variationRect(seventh.data());
    ContactSheetItemState::RenderParams params;
    ASSERT_TRUE(state->fillRenderParams(params, QSize(1000, 1000)));
    // Index 6 in 3 columns is row 2, column 0, hence two steps of gap and cell below the origin.
    EXPECT_NEAR(below.y(), params.originY + 2 * (params.gapY + params.cellHeight), 1e-3);
    EXPECT_TRUE(state->variationAtPosition(float(below.center().x()), float(below.center().y())).isNull());
}

TEST_F(ContactSheetTest, GridsAreCentredVerticallyWithTheirOwnGap)
{
    addVariations(2);
    contact->setNamePlacement(ContactSheetItem::ShowNameBelow);
    contact->setNumColumns(2);
    contact->setSize(1000.f, 2000.f);
    ContactSheetItemState::RenderParams params;
    ASSERT_TRUE(state->fillRenderParams(params, QSize(1000, 2000)));
    const double top = params.originY;
    // The last row has no gap after it, so one gapY is taken off again before the lower margin is
    // worked out.
    const double bottom = 2000.0 - (params.originY + params.rows * (params.cellHeight + params.gapY) - params.gapY);
    EXPECT_NEAR(top, bottom, 1e-3);
}

// Five variations in two columns and three rows. The image grid, with its
// vertical gap between rows, is centred like the horizontal one, and in the
// limiting direction leaves one gap of margin on either side; cells run row
// by row.
TEST_F(ContactSheetTest, FiveVariationsFillTwoColumnsOfThreeRowsWithNamesShownOrHidden)
{
    addVariations(5);
    const QList<VariationSP> variations = sheet->variations();

    // Names hidden: both gaps are 12 and the rows decide the scale.
    ContactSheetItemState::RenderParams hidden;
    ASSERT_TRUE(state->fillRenderParams(hidden, QSize(1000, 1000)));
    ASSERT_EQ(hidden.columns, 2);
    ASSERT_EQ(hidden.rows, 3);
    // Three rows with four gaps: (1000 - 4 * 12) / 3 = 317.33. Two such columns and their gap take
    // 646.67 of the width, so the left margin is 176.67 instead of 12.
    const double cell = ((1000.0 - 12.0) / 3.0 - 12.0);
    const double xs[] = {(1000.0 - 2 * cell - 12.0) / 2, (1000.0 - 2 * cell - 12.0) / 2 + cell + 12.0};
    const double ys[] = {12.0, 12.0 + cell + 12.0, 12.0 + 2 * (cell + 12.0)};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const QRectF rect = state->variationRect(variations.at(k).data());
        EXPECT_NEAR(rect.x(), xs[k % 2], 1e-3);
        EXPECT_NEAR(rect.y(), ys[k / 2], 1e-3);
        EXPECT_NEAR(rect.width(), cell, 1e-3);
        EXPECT_NEAR(rect.height(), cell, 1e-3);
    }

    // At 1000 x 1000 the three rows are the tight direction; at 3000 high the two columns are,
    // with (1000 - 36) / 2 = 482 per image.
    const struct
    {
        const char *name;
        ContactSheetItem::NamePlacement placement;
        float width, height;
        bool rowsLimit;
    } rows[] = {
        {"below, rows limit", ContactSheetItem::ShowNameBelow, 1000.f, 1000.f, true},
        {"above, rows limit", ContactSheetItem::ShowNameAbove, 1000.f, 1000.f, true},
        {"below, columns limit", ContactSheetItem::ShowNameBelow, 1000.f, 3000.f, false},
        {"above, columns limit", ContactSheetItem::ShowNameAbove, 1000.f, 3000.f, false},
    };
    // Fixed because the layout could choose another number of columns for the tall item; the rows
    // stay free and follow from the five variations.
    contact->setNumColumns(2);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        contact->setNamePlacement(row.placement);
        contact->setSize(row.width, row.height);
        ContactSheetItemState::RenderParams params;
        ASSERT_TRUE(state->fillRenderParams(params, QSize(int(row.width), int(row.height))));
        ASSERT_EQ(params.columns, 2);
        ASSERT_EQ(params.rows, 3);
        const double gx = 12.0;
        const double L = params.lineSpacing;
        ASSERT_GT(L, 0.0);
        const double gy = gx + L;
        const double w = row.width;
        const double h = row.height;
        // The height holds 3 images and 4 gaps of gy, which (h - gy) / 3 - gy solves for one
        // image; the width does the same with 2 images and 3 gaps of gx. The smaller scale fits
        // both ways, and the other direction gets the wider margin.
        const double scale = std::min(((h - gy) / 3 - gy) / 100.0, ((w - gx) / 2 - gx) / 100.0);
        const double size = scale * 100.0;
        const double left = (w - (2 * size + gx)) / 2;
        const double top = (h - (3 * size + 2 * gy)) / 2;
        if (row.rowsLimit) {
            EXPECT_NEAR(top, gy, 1e-3);
        } else {
            EXPECT_NEAR(left, gx, 1e-3);
        }
        // Names above push the images down by the line height less 1, while the grid itself is
        // still centred as worked out in `top`.
        const double shift = row.placement == ContactSheetItem::ShowNameAbove ? L - 1.0 : 0.0;
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE(k);
            const QRectF rect = state->variationRect(variations.at(k).data());
            EXPECT_NEAR(rect.width(), size, 1e-2);
            EXPECT_NEAR(rect.height(), size, 1e-2);
            EXPECT_NEAR(rect.x(), left + (k % 2) * (size + gx), 1e-2);
            EXPECT_NEAR(rect.y(), top + (k / 2) * (size + gy) + shift, 1e-2);
            EXPECT_EQ(state->variationAtPosition(float(rect.center().x()), float(rect.center().y())), variations.at(k));
        }
        // The sixth cell of the grid stays empty.
        const QRectF last = state->variationRect(variations.at(4).data());
        // The fifth image is in row 2, column 0; one step of size + gx to the right is column 1,
        // cell index 5, which has no variation.
        EXPECT_TRUE(
            state->variationAtPosition(float(last.center().x() + size + gx), float(last.center().y())).isNull());
    }
}

TEST_F(ContactSheetTest, HiddenVariationsLeaveTheWorkingOne)
{
    addVariations(2);
    for (const VariationSP &variation : sheet->variations())
        variation->setHidden(true);
    ContactSheetItemState::RenderParams params;
    ASSERT_TRUE(state->fillRenderParams(params, QSize(1000, 1000)));
    // With the two stored variations hidden the list would be empty; the working variation takes
    // their place, so there is still a cell to draw.
    ASSERT_EQ(params.variations.size(), 1);
    EXPECT_EQ(params.variations.first().data(), sheet->workingVariation());
}

// A sheet that never had a stored variation shows its working variation in
// one cell, drawn like any other.
TEST_F(ContactSheetTest, SheetsWithoutStoredVariationsShowTheWorkingOne)
{
    ASSERT_TRUE(sheet->variations().isEmpty());
    contact->setSize(100.f, 100.f);
    ContactSheetItemState::RenderParams params;
    ASSERT_TRUE(state->fillRenderParams(params, QSize(100, 100)));
    ASSERT_EQ(params.variations.size(), 1);
    EXPECT_EQ(params.variations.first().data(), sheet->workingVariation());
    EXPECT_EQ(params.columns, 1);
    EXPECT_EQ(params.rows, 1);
    const QRectF cell = state->variationRect(sheet->workingVariation());
    EXPECT_FALSE(cell.isEmpty());
    EXPECT_EQ(state->variationAtPosition(float(cell.center().x()), float(cell.center().y())).data(),
              sheet->workingVariation());

    // Just the background gets a swatch. The corner pixel lies in the margin and must show it,
    // while the cell's centre must not, whatever the sheet itself looks like.
    const SwatchSP back(new Swatch(QColor(0, 0, 255)));
    layoutSheet->workingColors()->setObjectSwatch(contact.data(), RenderedItem::BackColor, back.data());
    QMatrix4x4 textureMatrix;
    const OpenGL::Texture texture = state->texture(QMatrix4x4(), textureMatrix, 1);
    ASSERT_TRUE(texture.isValid());
    const QImage pixels = texture.toImage(true);
    EXPECT_EQ(QColor(pixels.pixel(0, 0)), QColor(0, 0, 255));
    EXPECT_NE(QColor(pixels.pixel(int(cell.center().x()), int(cell.center().y()))), QColor(0, 0, 255))
        << "the sheet is drawn in its cell";
}

// Items without extent cannot be scaled into cells: nothing is laid out or
// drawn, and no position answers a variation.
TEST_F(ContactSheetTest, ReferencedItemsWithoutExtentDrawNothing)
{
    addVariations(2);
    contact->setSize(100.f, 100.f);
    const GroupItemSP emptyGroup(new GroupItem(document.data()));
    emptyGroup->insertToParent(sheet.data(), -1, false);
    const ObjectPointer<PaintItem> flat(new PaintItem(document.data()));
    flat->insertToParent(sheet.data(), -1, false);
    flat->setSize(0.f, 10.f);
    const ObjectPointer<PaintItem> thin(new PaintItem(document.data()));
    thin->insertToParent(sheet.data(), -1, false);
    thin->setSize(10.f, 0.f);
    // The last row shrinks the shared sheet for good, so it has to stay last. prepare() runs in
    // the loop rather than while the table is built, or the sheet would have no size for the
    // earlier rows too.
    const struct
    {
        const char *name;
        BaseItem *item;
        bool cropToAlpha;
        std::function<void()> prepare;
    } rows[] = {
        {"empty group", emptyGroup.data(), true, [] {}},
        {"no width", flat.data(), true, [] {}},
        {"no height, uncropped", thin.data(), false, [] {}},
        {"sheet of no size", sheet.data(), false, [this] { sheet->setSize(0.f, 0.f); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        row.prepare();
        contact->setCropToAlpha(row.cropToAlpha);
        contact->setReferencedItem(row.item);
        // Shows that the reference was accepted, so the empty result below comes from the missing
        // extent and not from a refusal.
        ASSERT_EQ(contact->referencedItem().data(), row.item);
        ContactSheetItemState::RenderParams params;
        EXPECT_FALSE(state->fillRenderParams(params, QSize(100, 100)));
        QMatrix4x4 textureMatrix;
        EXPECT_TRUE(state->texture(QMatrix4x4(), textureMatrix, 1).isNull());
        EXPECT_TRUE(state->variationAtPosition(50.f, 50.f).isNull());
        EXPECT_TRUE(state->variationRect(sheet->variations().first().data()).isNull());
    }
}

TEST_F(ContactSheetTest, SwatchesUnderNamesCellsAndBackground)
{
    addVariations(4);
    contact->setNamePlacement(ContactSheetItem::ShowNameBelow);
    // The three colours use different channels, so the colour of a returned swatch tells which
    // point it belongs to.
    const SwatchSP font(new Swatch(QColor(1, 0, 0)));
    const SwatchSP border(new Swatch(QColor(0, 2, 0)));
    const SwatchSP back(new Swatch(QColor(0, 0, 3)));
    layoutSheet->workingColors()->setObjectSwatch(contact.data(), RenderedItem::FontColor, font.data());
    layoutSheet->workingColors()->setObjectSwatch(contact.data(), RenderedItem::BorderColor, border.data());
    layoutSheet->workingColors()->setObjectSwatch(contact.data(), RenderedItem::BackColor, back.data());
    EXPECT_EQ(state->effectiveBorderColor(), QColor(0, 2, 0));

    const QRectF image = state->variationRect(sheet->variations().first().data());
    const QVector2D inImage(float(image.center().x()), float(image.center().y()));
    // 5 units under the image is inside the name's line, while 1, 1 is in the outer margin.
    const QVector2D inName(float(image.center().x()), float(image.bottom() + 5.0));
    EXPECT_EQ(state->getSwatchAtPosition(inName)->color(), QColor(1, 0, 0));
    EXPECT_EQ(state->getSwatchAtPosition(inImage)->color(), QColor(0, 2, 0));
    EXPECT_EQ(state->getSwatchAtPosition(QVector2D(1, 1))->color(), QColor(0, 0, 3));
}

TEST_F(ContactSheetTest, DrawsItsBackgroundAndFrames)
{
    addVariations(4);
    contact->setSize(100.f, 100.f);
    contact->setBorderWidth(2.f);
    const SwatchSP border(new Swatch(QColor(255, 0, 0)));
    const SwatchSP back(new Swatch(QColor(0, 0, 255)));
    layoutSheet->workingColors()->setObjectSwatch(contact.data(), RenderedItem::BorderColor, border.data());
    layoutSheet->workingColors()->setObjectSwatch(contact.data(), RenderedItem::BackColor, back.data());

    QMatrix4x4 textureMatrix;
    const OpenGL::Texture texture = state->texture(QMatrix4x4(), textureMatrix, 1);
    ASSERT_TRUE(texture.isValid());
    const QImage pixels = texture.toImage(true);
    ASSERT_EQ(pixels.size(), QSize(100, 100));
    const QRectF cell = state->variationRect(sheet->variations().first().data());
    EXPECT_EQ(QColor(pixels.pixel(0, 0)), QColor(0, 0, 255));
    // One pixel left of the cell falls in the frame, which is 2 wide and lies outside the image.
    EXPECT_EQ(QColor(pixels.pixel(int(cell.left()) - 1, int(cell.center().y()))), QColor(255, 0, 0));
}

// A multi-part item whose states name no parts.
class PartsState : public MultiPartItemState
{
public:
    using MultiPartItemState::MultiPartItemState;
    // Copies for the new owner and variation; finalizeClone has to follow before the copy is
    // handed out.
    ObjectState *clone(ObjectWithState *owner, Variation *variation) const override
    {
        auto *copy = new PartsState(*this, qobject_cast<MultiPartItem *>(owner), variation);
        copy->finalizeClone(*this);
        return copy;
    }
    QString partIdAtPoint(const QVector2D &) override { return QString(); }
};

// The smallest concrete multi-part item: it adds creating its state and cloning itself to the base
// class, which keeps the materials.
class PartsItem : public MultiPartItem
{
public:
    explicit PartsItem(Document *document)
        : MultiPartItem(ResourceFilter(QList<int>(), false), document)
    {
    }
    PartsItem(const PartsItem &other, Document *document)
        : MultiPartItem(other, document)
    {
    }
    ObjectState *createState(Variation *variation) override { return new PartsState(this, variation); }
    PartsItem *clone(Document *document, SheetItem *targetSheet) const override
    {
        auto *copy = new PartsItem(*this, document);
        copy->finalizeClone(*this, targetSheet);
        return copy;
    }
};

TEST_F(ContactSheetTest, ClonedGroupsKeepSharedMaterialsShared)
{
    const GroupItemSP group(new GroupItem(document.data()));
    group->insertToParent(sheet.data(), -1, false);
    const LiveMaterialSP shared(new LiveMaterial(document.data()));
    QList<ObjectPointer<PartsItem>> members;
    for (int i = 0; i < 2; ++i) {
        ObjectPointer<PartsItem> member(new PartsItem(document.data()));
        member->insertToParent(group.data(), -1, false);
        // One material in four places: parts a and b of both members.
        member->setMaterials({{QStringLiteral("a"), shared}, {QStringLiteral("b"), shared}});
        members << member;
    }
    const BaseItemSP copy(group->clone(document.data(), sheet.data()));
    const QList<BaseItemSP> children = copy->childrenItems();
    ASSERT_EQ(children.size(), 2);
    auto *first = qobject_cast<MultiPartItem *>(children.at(0).data());
    auto *second = qobject_cast<MultiPartItem *>(children.at(1).data());
    ASSERT_TRUE(first && second);
    const LiveMaterialSP firstA = first->materialForPartId(QStringLiteral("a"));
    EXPECT_NE(firstA, shared);
    // Copies are shared per part name across the group: part a of both members is one new material
    // and part b of the first another, though the source was the same object throughout.
    EXPECT_EQ(second->materialForPartId(QStringLiteral("a")), firstA) << "the members share one copy";
    EXPECT_NE(first->materialForPartId(QStringLiteral("b")), firstA) << "parts of one item get their own";

    // A lone item copied outside a group clones its materials on its own.
    const BaseItemSP lone(members.first()->clone(document.data(), sheet.data()));
    EXPECT_NE(qobject_cast<MultiPartItem *>(lone.data())->materialForPartId(QStringLiteral("a")), firstA);
}

} // namespace
