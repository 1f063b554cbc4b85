/*
 * Checks how a text item on a 300 dpi sheet gets its text, styles it, measures it and draws it.
 * The fixture puts one 1000 by 200 item on a sheet and keeps that item's state in the working
 * variation; the tests change settings on the item and read the outcome from the state. Assets
 * arrive through use(), which stores them as resources and points the state's source at them.
 * Expected sizes come from a separate QTextDocument given the same html and style, so they follow
 * the installed fonts instead of fixed pixel numbers.
 */
#include "ItemsTestSupport.h"

#include "model/base/Table.h"
#include "model/base/Text.h"
#include "model/canvas/items/oboutputquality.h"
#include "model/canvas/items/obtextitem.h"
#include "model/canvas/obcolorassignment.h"
#include "model/canvas/obdocumentjson.h"
#include "model/canvas/oboperations.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QTextDocument>

#include <cmath>
#include <limits>

using namespace ItemsTest;

namespace {

class TextItemTest : public ItemsFixture
{
protected:
    void SetUp() override
    {
        ItemsFixture::SetUp();
        // The pixel sizes expected below rest on this resolution: 12 points * 300 / 72 = 50
        // pixels.
        document->setDpi(300);
        texts = addChild(projectFolder, QStringLiteral("texts"), ResourceType_Directory);
        // This name is also the text a state falls back to once its referenced item is gone.
        sheet->setName(QStringLiteral("Sheet A"));
        sheet->setSize(2000.f, 1000.f);
        item = TextItemSP(new TextItem(document.data()));
        item->setSize(1000.f, 200.f);
        item->insertToParent(sheet.data(), -1, false);
        state = sheet->workingVariation()->getStateFor<TextItemState>(item.data(), false);
        // A fatal failure in SetUp() keeps GoogleTest from running the test body, so the tests use
        // state without checking it again.
        ASSERT_TRUE(state);
    }

    // The end of the name picks the resource type: "t.csv" becomes a table, any other ending a
    // text. The comparison is case-sensitive, so "T.CSV" would be stored as a text. The pointer
    // returned is to the asset passed in, which lets a test change the content afterwards and
    // watch the state follow.
    template <typename A>
    ObjectPointer<A> use(const QString &name, A *asset)
    {
        const ResourceSP resource = addChild(
            texts, name, name.endsWith(QLatin1String(".csv")) ? ResourceType_Table : ResourceType_Text, asset);
        item->setBrookhold(ResourceHandle(texts));
        // The source belongs to one state, so the state of another variation has to be given its
        // own variant.
        state->source()->setVariant(ResourceHandle(resource));
        return ObjectPointer<A>(asset);
    }

    // Returns a null image when the state yields no valid texture, which is why callers check
    // isNull() before they read pixels. The picture is also saved beside the test program for
    // looking at; the result of saving is ignored, so a folder that can't be written to does not
    // fail a test.
    QImage render(TextItemState *of, const char *saveAs)
    {
        QMatrix4x4 textureMatrix;
        const OpenGL::Texture texture = of->texture(QMatrix4x4(), textureMatrix, OutputQualityExport);
        if (!texture.isValid())
            return QImage();
        QImage image = texture.toImage(true);
        image.save(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(saveAs));
        return image;
    }

    // The laid-out height of the state's html in the state's style.
    double laidOutHeight(double width)
    {
        // setHtml() replaces the whole content, so the style goes on afterwards; block formats set
        // earlier would be lost. The width is set before size() is read, because wrapping decides
        // the height.
        QTextDocument layout;
        layout.setHtml(state->htmlText(true));
        state->applyStyle(layout);
        layout.setTextWidth(width);
        return layout.size().height();
    }

    ResourceSP texts;
    TextItemSP item;
    TextItemStateSP state;
};

} // namespace

TEST_F(TextItemTest, NewItemDefaultsAndFontFlags)
{
    EXPECT_FLOAT_EQ(item->fontPixelSize(), 50.f) << "12 points at 300 dpi";
    EXPECT_FLOAT_EQ(item->fontPointSize(), 12.f);
    EXPECT_EQ(item->wordWrap(), TextItem::WrapModeWord);
    EXPECT_EQ(item->textAlign(), TextItem::TextAlignLeft);
    EXPECT_FALSE(item->fitContent());
    EXPECT_EQ(item->numbersPrecision(), 2);
    EXPECT_EQ(item->fillMode(), RenderedItem::FillFitNone);
    EXPECT_EQ(int(item->alignMode()), 33);
    EXPECT_EQ(item->effectiveFont().pixelSize(), 50);

    // Bold starts just above 57, so 57 and 58 sit on either side of the edge.
    item->setFontWeight(57);
    EXPECT_FALSE(item->fontBold());
    item->setFontWeight(58);
    EXPECT_TRUE(item->fontBold());
    // Back at 50 the font is not bold, so setFontBold(true) has a real change to make: 50 to 75,
    // with one signal.
    item->setFontWeight(50);
    QSignalSpy weight(item.data(), &TextItem::fontWeightChanged);
    item->setFontBold(true);
    EXPECT_EQ(item->fontWeight(), 75);
    EXPECT_EQ(weight.count(), 1);
    item->setFontStyle(2);
    EXPECT_TRUE(item->fontItalic());

    // A row of -1 ends up as 0, the value already held, so listeners hear nothing.
    QSignalSpy row(item.data(), &TextItem::tableRowChanged);
    item->setTableRow(-1);
    EXPECT_EQ(item->tableRow(), 0);
    EXPECT_EQ(row.count(), 0);

    // Names match whatever their case and read back in lower case. An unknown name returns false
    // and leaves the last good value, here center.
    EXPECT_TRUE(item->setTextAlignString(QStringLiteral("CeNtEr")));
    EXPECT_EQ(item->textAlign(), TextItem::TextAlignCenter);
    EXPECT_FALSE(item->setTextAlignString(QStringLiteral("middle")));
    EXPECT_EQ(item->textAlignString(), QStringLiteral("center"));
    item->setWordWrapString(QStringLiteral("sideways"));
    EXPECT_EQ(item->wordWrap(), TextItem::WrapModeWord);

    // NaN leading and tracking would poison the layout (the font size is
    // stored as given; its table covers every text-drawing item).
    QSignalSpy leading(item.data(), &TextItem::textLeadingChanged);
    // NaN compares false with every number, so a plain "below the minimum or above the maximum"
    // test does not catch it. The setters keep the old values instead, 1 for leading and 0 for
    // tracking, and leading sends no signal.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    item->setTextLeading(nan);
    item->setFontTracking(nan);
    EXPECT_EQ(leading.count(), 0);
    EXPECT_FLOAT_EQ(item->textLeading(), 1.f);
    EXPECT_FLOAT_EQ(item->fontTracking(), 0.f);
}

TEST_F(TextItemTest, StyleMapsWrapAndAlignmentToTheTextOption)
{
    const struct
    {
        TextItem::WrapMode wrap;
        TextItem::TextAlignMode align;
        QTextOption::WrapMode option;
        Qt::Alignment alignment;
    } rows[] = {
        {TextItem::WrapModeWord, TextItem::TextAlignLeft, QTextOption::WordWrap, Qt::AlignLeft},
        {TextItem::WrapModeCharacter, TextItem::TextAlignCenter, QTextOption::WrapAtWordBoundaryOrAnywhere,
         Qt::AlignHCenter},
        {TextItem::WrapModeOff, TextItem::TextAlignRight, QTextOption::NoWrap, Qt::AlignRight},
        {TextItem::WrapModeWord, TextItem::TextAlignJustify, QTextOption::WordWrap, Qt::AlignJustify},
    };
    for (const auto &row : rows) {
        // Packs both enum values into one number for the failure message: wrap 1 with align 2
        // would show as 12.
        SCOPED_TRACE(int(row.wrap) * 10 + int(row.align));
        item->setWordWrap(row.wrap);
        item->setTextAlign(row.align);
        // A new document for each row, so an option left from the row before can't make this one
        // pass.
        QTextDocument layout;
        state->applyStyle(layout);
        EXPECT_EQ(layout.defaultTextOption().wrapMode(), row.option);
        EXPECT_EQ(layout.defaultTextOption().alignment(), row.alignment);
        EXPECT_EQ(layout.defaultFont().pixelSize(), 50);
        // Qt gives a new document a margin of 4; at zero, the measured size is that of the text
        // alone.
        EXPECT_EQ(layout.documentMargin(), 0.0);
    }
}

TEST_F(TextItemTest, TextComesFromTheAssetATableCellOrThePlaceholder)
{
    // No asset is set yet, so the html holds the placeholder word.
    EXPECT_EQ(state->htmlText(true), QStringLiteral("<html><body>Text</body></html>"));
    const TextSP text = use(QStringLiteral("a.txt"), new Text());
    // Text of nothing but spaces counts as empty for the html, which shows the placeholder, while
    // rawText() still returns the spaces as stored.
    text->setText(QStringLiteral("   "));
    EXPECT_EQ(state->rawText(), QStringLiteral("   "));
    EXPECT_EQ(state->htmlText(true), QStringLiteral("<html><body>Text</body></html>"));
    text->setText(QStringLiteral("<html><b>bold</b></html>"));
    EXPECT_EQ(state->htmlText(true), QStringLiteral("<html><b>bold</b></html>"));
    // The check for a ready-made html document is case-sensitive: the lower-case one above passes
    // through unchanged, this one is wrapped in a body with its tags left as they are.
    text->setText(QStringLiteral("<HTML>shout</HTML>"));
    EXPECT_EQ(state->htmlText(false), QStringLiteral("<html><body><HTML>shout</HTML></body></html>"));

    TableSP table(new Table());
    table->setRows({{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                    {QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f")}});
    use(QStringLiteral("t.csv"), table.data());
    // Rows and columns count from zero, so row 1, column 2 of this two by three table is "f".
    item->setTableRow(1);
    item->setTableColumn(2);
    EXPECT_EQ(state->rawText(), QStringLiteral("f"));
    // Writing back is checked only when the state says its asset can be edited. The text then
    // lands in the cell that the item's row and column select, not in the whole table.
    if (state->isAssetEditable()) {
        state->setRawText(QStringLiteral("written"));
        EXPECT_EQ(table->cell(1, 2), QStringLiteral("written"));
    }
    item->setTableColumn(9);
    EXPECT_EQ(state->rawText(), QString()) << "the table's answer for a missing cell";
}

TEST_F(TextItemTest, ReferencedPropertiesBecomeTextAndFollowChanges)
{
    ObjectPointer<PaintItem> other(new PaintItem(document.data()));
    // The reference finds its item by this identifier, not by pointer.
    other->setIdentifier(42);
    other->setName(QStringLiteral("Gizmo"));
    other->insertToParent(sheet.data(), -1, false);
    other->setOpacity(0.314159f);

    // Both signals write into one list, so their order relative to each other can be compared,
    // which two separate spies would not show.
    QStringList order;
    QObject::connect(state.data(), &TextItemState::rawTextChanged,
                     [&order] { order << QStringLiteral("rawTextChanged"); });
    QObject::connect(state.data(), &TextItemState::referencedItemChanged,
                     [&order] { order << QStringLiteral("referencedItemChanged"); });
    const BaseItemReferenceSP reference(new BaseItemReference());
    reference->setTrackedProperty(QStringLiteral("opacity"));
    reference->setTrackedItem(document.data(), 42);
    item->setReferencedItem(reference);
    // Guards the mid() below, which needs two entries to look back on. Earlier signals are
    // allowed; what counts is that the last two announce the text first and the referenced item
    // second.
    ASSERT_GE(order.size(), 2);
    EXPECT_EQ(order.mid(order.size() - 2),
              (QStringList{QStringLiteral("rawTextChanged"), QStringLiteral("referencedItemChanged")}));
    EXPECT_TRUE(state->isItemValid());
    // Numbers are rounded to the item's precision: 0.314159 gives "0.31" with two decimals and "0"
    // with none. Trailing zeros stay, so 0.5 later reads "0.50".
    EXPECT_EQ(state->rawText(), QStringLiteral("0.31"));
    item->setNumbersPrecision(0);
    EXPECT_EQ(state->rawText(), QStringLiteral("0"));

    // A change of the property reaches the layout.
    item->setNumbersPrecision(2);
    // Connected after the precision is back at 2, so the count covers the opacity change alone.
    QSignalSpy raw(state.data(), &TextItemState::rawTextChanged);
    other->setOpacity(0.5f);
    EXPECT_GE(raw.count(), 1);
    EXPECT_EQ(state->rawText(), QStringLiteral("0.50"));
    EXPECT_EQ(state->htmlText(true), QStringLiteral("<html><body>0.50</body></html>"));

    // The item that is gone leaves the sheet's name.
    other->removeFromParent();
    // Lets go of the test's own pointer as well, after the item has left the sheet.
    other = nullptr;
    EXPECT_EQ(state->rawText(), QStringLiteral("Sheet A"));
    EXPECT_FALSE(render(state.data(), "TextReferenceGone.png").isNull());
}

TEST_F(TextItemTest, LeadingAndTrackingAdjustTheMeasuredSize)
{
    const TextSP text = use(QStringLiteral("m.txt"), new Text());
    text->setText(QStringLiteral("Hello"));
    // One line's spacing in the item's font is the unit by which leading corrects the measured
    // height.
    const int spacing = QFontMetrics(item->effectiveFont()).lineSpacing();
    const double plain = laidOutHeight(1000.0);
    EXPECT_EQ(state->localTextureSize().height(), int(std::ceil(plain)));

    item->setTextLeading(0.5f);
    // The measured height is the laid-out height plus (1 - leading) * spacing. With a spacing of
    // 60, leading 0.5 adds 30 and leading 2, checked below, takes 60 away; at leading 1 nothing
    // changes.
    EXPECT_EQ(state->localTextureSize().height(), int(std::ceil(laidOutHeight(1000.0) + 0.5 * spacing)));
    item->setTextLeading(2.f);
    const double doubled = laidOutHeight(1000.0);
    EXPECT_GT(doubled, plain * 1.8) << "the proportional line height reaches every block";
    EXPECT_EQ(state->localTextureSize().height(), int(std::ceil(doubled - spacing)));

    // Leading returns to 1 so that the width taken here as a reference differs from the next one
    // by tracking alone.
    item->setTextLeading(1.f);
    const int width = state->localTextureSize().width();
    item->setFontTracking(-5.f);
    QTextDocument tracked;
    tracked.setHtml(state->htmlText(true));
    state->applyStyle(tracked);
    tracked.setTextWidth(1000.0);
    // The width is the ideal width plus 4, rounded up and held to the laid-out width, and then the
    // size of the tracking without its sign. An ideal width of 96.3 gives 101, and tracking of -5
    // makes it 106.
    const double trackedWidth = std::min(tracked.size().width(), std::ceil(tracked.idealWidth() + 4.0));
    EXPECT_EQ(state->localTextureSize().width(), int(std::ceil(trackedWidth + 5.0)));
    EXPECT_NE(state->localTextureSize().width(), width);
}

TEST_F(TextItemTest, FitContentRightAlignedKeepsItsRightEdge)
{
    const TextSP text = use(QStringLiteral("f.txt"), new Text());
    text->setText(QStringLiteral("Short"));
    item->setTextAlign(TextItem::TextAlignRight);
    item->setFitContent(true);
    // Maps the top right corner of the state's box to world coordinates. It reads size and
    // transform anew on each call, so it can be compared before and after the text grows.
    const auto rightEdge
        = [this] { return state->worldTransform()->transform().map(QPointF(state->size().width(), 0.0)).x(); };
    const double before = rightEdge();
    text->setText(QStringLiteral("A much longer line of text"));
    // Shows that the box really grew; without that, an unmoved right edge would prove nothing.
    EXPECT_GT(state->size().width(), 300.0);
    EXPECT_NEAR(rightEdge(), before, 1.0);
    EXPECT_LE(state->size().width(), 1000.0 + 1.0) << "never beyond the room left of that edge";
}

TEST_F(TextItemTest, EachVariationDrawsInItsFontColour)
{
    const TextSP text = use(QStringLiteral("c.txt"), new Text());
    text->setText(QStringLiteral("Colour"));
    const VariationSP other = addVariation(sheet, 2, QStringLiteral("Red"));
    // Gives the new variation its entry for the item before that entry's state is asked for.
    other->addMissingObjects();
    const TextItemStateSP otherState = other->getStateFor<TextItemState>(item.data(), false);
    ASSERT_TRUE(otherState);
    otherState->source()->setVariant(state->variant());
    const SwatchSP red(new Swatch(QColor(255, 0, 0)));
    // The swatch goes into this variation's own assignment, so the working variation stays black.
    other->colorAssignment()->setObjectSwatch(item.data(), RenderedItem::FontColor, red.data());
    EXPECT_EQ(otherState->effectiveFontColor(), QColor(255, 0, 0));
    EXPECT_EQ(state->effectiveFontColor(), QColor(0, 0, 0));

    const QImage black = render(state.data(), "TextWorkingVariation.png");
    const QImage redImage = render(otherState.data(), "TextRedVariation.png");
    ASSERT_FALSE(black.isNull());
    // The loop reads both pictures at the same coordinates, so their sizes have to agree.
    ASSERT_EQ(black.size(), redImage.size());
    int blackInk = 0;
    int redInk = 0;
    for (int y = 0; y < black.height(); ++y) {
        for (int x = 0; x < black.width(); ++x) {
            const QColor a = black.pixelColor(x, y);
            const QColor b = redImage.pixelColor(x, y);
            // Only fully opaque pixels count, which leaves out the blended edges of the letters.
            // For red, green must be 0 too, since white also has a red value of 255.
            if (a.alpha() == 255 && a.red() == 0)
                ++blackInk;
            if (b.alpha() == 255 && b.red() == 255 && b.green() == 0)
                ++redInk;
        }
    }
    EXPECT_GT(blackInk, 100);
    EXPECT_GT(redInk, 100);
}

// A text sized to its content is measured on a copy of its layout; read
// back from its document its picture must still hold its words, as a text
// in a box of its own size does.
TEST_F(TextItemTest, TextsReadBackDrawTheirWordsWhetherSizedToContentOrNot)
{
    const TextSP text = use(QStringLiteral("w.txt"), new Text());
    text->setText(QStringLiteral("Sized to its words"));
    sheet->setIdentifier(1);
    // The item is looked up by this number in the document read back, where the pointers held here
    // are of no use.
    item->setIdentifier(2);
    item->setFontPixelSize(60.f);
    for (const bool fit : {true, false}) {
        SCOPED_TRACE(fit ? "fit content" : "fixed size");
        item->setFitContent(fit);
        const QByteArray bytes = DocumentWriter(document.data()).writeJson(nullptr);
        // The new document belongs to the same project, where the text resource lives.
        const DocumentSP fresh(new Document(project.data()));
        DocumentReader(fresh.data()).readJson(bytes);
        auto *read = qobject_cast<TextItem *>(Operations::findItemWithId(*fresh, 2));
        ASSERT_TRUE(read);
        // This state comes from the sheet that was read; the fixture's state still belongs to the
        // first document.
        const TextItemStateSP readState
            = read->owningSheet()->workingVariation()->getStateFor<TextItemState>(read, false);
        ASSERT_TRUE(readState);
        // Checked before drawing, so a text lost in reading is told apart from one that is read
        // but not drawn.
        ASSERT_EQ(readState->plainText(), QStringLiteral("Sized to its words"));
        const QImage image = render(readState.data(), fit ? "TextReadFitContent.png" : "TextReadFixedSize.png");
        ASSERT_FALSE(image.isNull());
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += image.pixelColor(x, y).alpha() > 128 ? 1 : 0;
        EXPECT_GT(ink, 500);
    }
}

TEST_F(TextItemTest, HugeTextsAreLaidOutWithoutFailing)
{
    const TextSP text = use(QStringLiteral("huge.txt"), new Text());
    QString words;
    // The phrase has 18 characters, so the loop stops after 58255 rounds with 1048590 characters,
    // just past 1048576.
    while (words.size() < (1 << 20))
        words += QStringLiteral("lorem ipsum dolor ");
    text->setText(words);
    EXPECT_GT(state->localTextureSize().height(), 1000);
}
