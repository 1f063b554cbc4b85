#include "ItemsTestSupport.h"

#include "io/brookhold/TableLoader.h"
#include "model/base/Table.h"
#include "model/canvas/items/oboutputquality.h"
#include "model/canvas/items/obtableitem.h"
#include "model/canvas/obcolorassignment.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QSignalSpy>

#include <cmath>

using namespace ItemsTest;

namespace {

const QColor kFont(0, 0, 255);
const QColor kBorder(255, 0, 0);

class TableItemTest : public ItemsFixture
{
protected:
    void SetUp() override
    {
        ItemsFixture::SetUp();
        tables = addChild(projectFolder, QStringLiteral("tables"), ResourceType_Directory);
        item = TableItemSP(new TableItem(document.data()));
        item->setSize(300.f, 250.f);
        item->insertToParent(sheet.data(), -1, false);
        state = sheet->workingVariation()->getStateFor<TableItemState>(item.data(), false);
        ASSERT_TRUE(state);
        colour(RenderedItem::FontColor, kFont);
        colour(RenderedItem::BorderColor, kBorder);
    }

    void colour(uint point, const QColor &color)
    {
        const SwatchSP swatch(new Swatch(color));
        sheet->workingColors()->setObjectSwatch(item.data(), point, swatch.data());
    }

    // A table resource read from CSV text, shown by the item.
    TableSP useCsv(const QString &name, const QByteArray &csv)
    {
        TableSP table(new Table());
        QBuffer buffer;
        buffer.setData(csv);
        buffer.open(QIODevice::ReadOnly);
        TableLoader::loadAsCSV(table, buffer);
        const ResourceSP resource = addChild(tables, name, ResourceType_Table, table.data());
        item->setBrookhold(ResourceHandle(tables));
        state->source()->setVariant(ResourceHandle(resource));
        return table;
    }

    QImage render(const char *saveAs)
    {
        QMatrix4x4 textureMatrix;
        const OpenGL::Texture texture = state->texture(QMatrix4x4(), textureMatrix, OutputQualityExport);
        if (!texture.isValid())
            return QImage();
        QImage image = texture.toImage(true);
        image.save(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(saveAs));
        return image;
    }

    TableItemState::RenderParams params()
    {
        TableItemState::RenderParams p;
        const AssetSP asset = state->asset();
        const QSize size = state->localTextureSize();
        state->fillRenderParams(p, qobject_cast<Table *>(asset.data()), QRectF(0, 0, size.width(), size.height()));
        return p;
    }

    static int countNear(const QImage &image, const QRect &rect, const QColor &color)
    {
        int count = 0;
        const QRect bounded = rect.intersected(image.rect());
        for (int y = bounded.top(); y <= bounded.bottom(); ++y) {
            for (int x = bounded.left(); x <= bounded.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() > 100 && std::abs(pixel.red() - color.red()) < 60
                    && std::abs(pixel.green() - color.green()) < 60 && std::abs(pixel.blue() - color.blue()) < 60)
                    ++count;
            }
        }
        return count;
    }

    // Rows and the rightmost column of a rectangle that hold any ink.
    static QRect inkBounds(const QImage &image, const QRect &rect)
    {
        QRect bounds;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                if (image.pixelColor(x, y).alpha() > 100)
                    bounds |= QRect(x, y, 1, 1);
            }
        }
        return bounds;
    }

    ResourceSP tables;
    TableItemSP item;
    TableItemStateSP state;
};

} // namespace

TEST_F(TableItemTest, ModeAndWrapTextsKeepTheModeForUnknownTexts)
{
    EXPECT_EQ(item->tableModeString(), QStringLiteral("Table"));
    EXPECT_TRUE(item->setTableMode(QStringLiteral("grid")));
    EXPECT_EQ(item->tableMode(), TableItem::TableMode_Grid);
    EXPECT_FALSE(item->setTableMode(QStringLiteral("Pivot")));
    EXPECT_EQ(item->tableMode(), TableItem::TableMode_Grid);

    EXPECT_EQ(item->wordWrapString(), QStringLiteral("off"));
    item->setWordWrapString(QStringLiteral("WORD"));
    EXPECT_EQ(item->wordWrap(), TextItem::WrapModeWord);
    item->setWordWrapString(QStringLiteral("sideways"));
    EXPECT_EQ(item->wordWrap(), TextItem::WrapModeWord);

    EXPECT_EQ(item->maxWrapLines(), 1u);
    EXPECT_TRUE(item->elideEnabled());
    EXPECT_FLOAT_EQ(item->borderWidth(), 1.f);
    item->setFontFamily(QString());
    EXPECT_EQ(item->fontFamily(), QString::fromLatin1(TextItem::kDefaultFontFamily));
}

TEST_F(TableItemTest, LayoutCountsFollowModeRecordsAndLimits)
{
    QByteArray seven = "#Name,Size\n";
    for (int i = 0; i < 7; ++i)
        seven += "n" + QByteArray::number(i) + "," + QByteArray::number(i) + "\n";
    QByteArray ten = "#Name,Size\n";
    for (int i = 0; i < 10; ++i)
        ten += "n" + QByteArray::number(i) + "," + QByteArray::number(i) + "\n";

    const struct
    {
        const char *name;
        const QByteArray *csv;
        TableItem::TableMode mode;
        uint columns;
        uint rows;
        int layoutColumns;
        int layoutRows;
        int recordCount;
    } cases[] = {
        {"no table: four empty columns, header and two rows", nullptr, TableItem::TableMode_Table, 0, 0, 4, 3, 0},
        {"grid of seven: four columns, two rows", &seven, TableItem::TableMode_Grid, 0, 0, 4, 2, 7},
        {"grid of seven in three rows", &seven, TableItem::TableMode_Grid, 0, 3, 3, 3, 7},
        {"grid cut to its cells", &seven, TableItem::TableMode_Grid, 2, 2, 2, 2, 4},
        {"table of ten limited to two rows", &ten, TableItem::TableMode_Table, 0, 2, 2, 3, 2},
        {"flipped puts the header in the first column", &ten, TableItem::TableMode_TableFlipped, 0, 2, 3, 2, 2},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        if (row.csv)
            useCsv(QStringLiteral("case%1.csv").arg(&row - cases), *row.csv);
        item->setTableMode(row.mode);
        item->setNumColumns(row.columns);
        item->setNumRows(row.rows);
        const TableItemState::RenderParams p = params();
        EXPECT_EQ(p.layoutColumns, row.layoutColumns);
        EXPECT_EQ(p.layoutRows, row.layoutRows);
        EXPECT_EQ(p.recordCount, row.recordCount);
    }
}

TEST_F(TableItemTest, CsvTableDrawsBordersTextsAndColourCells)
{
    useCsv(QStringLiteral("colours.csv"), "#Name,Size,Color\n"
                                          "Alpha,1,black\n"
                                          "Beta,2,white\n"
                                          "Gamma,3,nocolour\n"
                                          "Delta,4,\n");
    item->setFontPixelSize(16.f);
    const TableItemState::RenderParams p = params();
    ASSERT_EQ(p.layoutColumns, 3);
    ASSERT_EQ(p.layoutRows, 5);
    const QImage image = render("TableCsv.png");
    ASSERT_EQ(image.size(), QSize(300, 250));

    // Lines of width 1 at the rounded cell edges, the last ones at the far edges.
    EXPECT_EQ(image.pixelColor(100, 25), kBorder);
    EXPECT_EQ(image.pixelColor(199, 125), kBorder);
    EXPECT_EQ(image.pixelColor(50, 50), kBorder);
    EXPECT_EQ(image.pixelColor(50, 199), kBorder);
    EXPECT_EQ(image.pixelColor(299, 125), kBorder);
    EXPECT_EQ(image.pixelColor(150, 249), kBorder);
    EXPECT_EQ(image.pixelColor(0, 125), kBorder);

    // The colour column fills its cells; black takes white text, white black.
    EXPECT_EQ(image.pixelColor(203, 54), QColor(Qt::black));
    EXPECT_GT(countNear(image, QRect(201, 51, 98, 49), QColor(Qt::white)), 20);
    EXPECT_EQ(image.pixelColor(203, 104), QColor(Qt::white));
    EXPECT_GT(countNear(image, QRect(201, 101, 98, 49), QColor(Qt::black)), 20);
    EXPECT_EQ(image.pixelColor(203, 154).alpha(), 0) << "a text that names no colour";
    EXPECT_EQ(image.pixelColor(203, 204).alpha(), 0) << "an empty cell";

    // Header and record texts in the font colour.
    EXPECT_GT(countNear(image, QRect(1, 1, 98, 48), kFont), 20) << "header";
    EXPECT_GT(countNear(image, QRect(1, 151, 98, 48), kFont), 20) << "Gamma";
    EXPECT_GT(countNear(image, QRect(201, 151, 98, 48), kFont), 20) << "its colour text";
}

TEST_F(TableItemTest, SwatchNameCellsShowTheirRecordsColour)
{
    useCsv(QStringLiteral("parts.csv"), "#Part,Swatch Name,Color\n"
                                        "Body,Teal,teal\n"
                                        "Lid,Sand,tan\n");
    item->setBorderWidth(0.f);
    item->setFontPixelSize(16.f);
    const QImage image = render("TableSwatchNames.png");
    ASSERT_FALSE(image.isNull());
    const TableItemState::RenderParams p = params();
    const QRectF teal = state->cellRect(1, 0);
    const QRectF sand = state->cellRect(1, 1);
    EXPECT_EQ(image.pixelColor(teal.topLeft().toPoint() + QPoint(3, 3)), QColor(0, 128, 128));
    EXPECT_EQ(image.pixelColor(sand.topLeft().toPoint() + QPoint(3, 3)), QColor(210, 180, 140));
    EXPECT_EQ(image.pixelColor(state->cellRect(0, 0).topLeft().toPoint() + QPoint(3, 3)).alpha(), 0);
    EXPECT_TRUE(p.colorColumns.contains(1));
    EXPECT_TRUE(p.colorColumns.contains(2));
}

TEST_F(TableItemTest, WrappingAndElidingOfLongCells)
{
    useCsv(QStringLiteral("long.csv"), "#Text\n"
                                       "\"alphabetagamma deltaepsilonzetaetathetaiotakappa lambda\"\n");
    item->setSize(200.f, 200.f);
    item->setBorderWidth(0.f);
    item->setFontPixelSize(16.f);
    const QRect cell(0, 100, 200, 100);

    // One line, elided: the ink runs to the cell's right end.
    QImage image = render("TableElided.png");
    const QRect elided = inkBounds(image, cell);
    ASSERT_FALSE(elided.isNull());
    EXPECT_GT(elided.right(), 185);

    // Wrapped without eliding: the line ends at a word, short of the end.
    item->setWordWrap(TextItem::WrapModeWord);
    item->setElideEnabled(false);
    image = render("TableWrappedOneLine.png");
    const QRect wrapped = inkBounds(image, cell);
    ASSERT_FALSE(wrapped.isNull());
    EXPECT_LT(wrapped.right(), elided.right() - 5);
    EXPECT_NEAR(wrapped.height(), elided.height(), 3);

    // Two lines, centred as a pair: twice as tall.
    item->setMaxWrapLines(2);
    image = render("TableWrappedTwoLines.png");
    const QRect two = inkBounds(image, cell);
    EXPECT_GT(two.height(), wrapped.height() + 10);
    EXPECT_NEAR((two.top() + two.bottom()) / 2.0, 150.0, 8.0);

    // Unlimited lines in a cell too low for them: clipped to the cell.
    item->setMaxWrapLines(0);
    item->setSize(60.f, 120.f);
    image = render("TableClipped.png");
    // The record's cell is the lower half: its lines overflow it both ways.
    const QRect clipped = inkBounds(image, QRect(0, 60, 60, 60));
    ASSERT_FALSE(clipped.isNull());
    EXPECT_LE(clipped.top(), 64);
    EXPECT_GE(clipped.bottom(), 110);
}

TEST_F(TableItemTest, HitTestsAnswerCellsTitlesAndBorders)
{
    useCsv(QStringLiteral("hits.csv"), "#Name,Size,Color\nA,1,red\nB,2,green\nC,3,blue\n");
    item->setSize(301.f, 401.f);
    // Cells of 100 by 100: a header row and three records.
    EXPECT_EQ(state->cellAtPosition(150.f, 50.f), QPoint(1, -1)) << "the header";
    EXPECT_EQ(state->cellAtPosition(250.f, 350.f), QPoint(2, 2));
    EXPECT_EQ(state->cellRect(-1, 1), QRectF(0, 200.5, 301, 100)) << "the whole row";
    EXPECT_EQ(state->cellRect(1, 0), QRectF(100.5, 100.5, 100, 100));
    EXPECT_EQ(state->cellRect(7, 0), QRectF());
    EXPECT_TRUE(state->isBorder(100, 150));
    EXPECT_FALSE(state->isBorder(150, 150));
    item->setTableMode(TableItem::TableMode_TableFlipped);
    EXPECT_EQ(state->cellAtPosition(50.f, 150.f), QPoint(1, -1));

    // Grid with a title band: the band answers the title column.
    item->setTableMode(TableItem::TableMode_Grid);
    item->setCellTitleColumn(QStringLiteral("Name"));
    item->setNumColumns(3);
    item->setNumRows(1);
    item->setSize(301.f, 201.f);
    EXPECT_EQ(state->cellAtPosition(150.f, 5.f), QPoint(0, 1));
    EXPECT_EQ(state->cellAtPosition(250.f, 5.f), QPoint(0, 2));
    EXPECT_EQ(state->cellAtPosition(-500.f, 5.f), QPoint(-1, -1));

    // The swatch under a point: the border's on a line, else the font colour's.
    item->setTableMode(TableItem::TableMode_Table);
    item->setSize(301.f, 401.f);
    Swatch *border = state->getSwatchAtPosition(QVector2D(100, 150));
    Swatch *font = state->getSwatchAtPosition(QVector2D(150, 150));
    ASSERT_TRUE(border && font);
    EXPECT_EQ(border->color(), kBorder);
    EXPECT_EQ(font->color(), kFont);
}

TEST_F(TableItemTest, RepaintsEmptyTheCacheAndTheNaturalSizeIsCached)
{
    useCsv(QStringLiteral("size.csv"), "#Name\nA\n");
    render("TableCached.png");
    EXPECT_EQ(state->cachedTextureCount(), 1);
    const QSize first = state->optimalSize();
    EXPECT_EQ(state->optimalSize(), first);
    QSignalSpy optimal(state.data(), &RenderedItemState::optimalSizeChanged);
    item->setBorderWidth(5.f);
    EXPECT_EQ(state->cachedTextureCount(), 0);
    EXPECT_GE(optimal.count(), 1);
    EXPECT_EQ(state->optimalSize().width(), first.width() + 2 * 4);
}

TEST_F(TableItemTest, BadTablesAreDrawnOrLeftEmptyWithoutFailing)
{
    QByteArray wide = "#Name";
    for (int i = 1; i < 100000; ++i)
        wide += ",c" + QByteArray::number(i);
    wide += "\nA,B\n";
    const QByteArray huge(1 << 20, 'x');
    const struct
    {
        const char *name;
        QByteArray csv;
        bool drawsSomething;
    } rows[] = {
        {"ragged rows and empty cells", "#A,B,C\n1\n2,,3,4,5\n,,\n\n", true},
        {"100,000 columns: cells below a pixel", wide, false},
        {"a 1 MiB cell", "#Text\n" + huge + "\n", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        useCsv(QStringLiteral("bad%1.csv").arg(&row - rows), row.csv);
        const QImage image = render("TableBadInput.png");
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(inkBounds(image, image.rect()).isNull(), !row.drawsSomething);
        state->cellAtPosition(10.f, 10.f);
        state->cellRect(0, 0);
        state->optimalSize();
    }
}

TEST_F(TableItemTest, AReferenceToAnItemThatIsGoneShowsAnEmptyTable)
{
    ObjectPointer<PaintItem> other(new PaintItem(document.data()));
    other->insertToParent(sheet.data(), -1, false);
    other->setIdentifier(42);
    const BaseItemReferenceSP reference(new BaseItemReference());
    reference->setTrackedProperty(QStringLiteral("opacity"));
    reference->setTrackedItem(document.data(), 42);
    QSignalSpy changed(item.data(), &TableItem::referencedItemChanged);
    item->setReferencedItem(reference);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(item->isReferencingItem());
    ASSERT_TRUE(state->isReferencingItem());
    EXPECT_FALSE(state->isAssetEditable());
    // A number is no table: the default layout, and nothing to hit.
    EXPECT_EQ(params().layoutColumns, 4);
    other->removeFromParent();
    EXPECT_FALSE(render("TableReferenceGone.png").isNull());
    EXPECT_EQ(state->cellAtPosition(10.f, 10.f), QPoint(-1, -1));
    item->setReferencedItem(BaseItemReferenceSP());
    EXPECT_FALSE(state->isReferencingItem());
}
