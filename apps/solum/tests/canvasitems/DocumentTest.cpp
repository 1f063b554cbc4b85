/*
 * Checks how a document places, reads, copies and creates its sheets, mostly by comparing exact
 * positions. The fixture starts each test with a document without sheets, and the tests add sheets
 * of chosen sizes, move them and call a layout or overlap pass. The reading tests build a JSON
 * file from a list of rectangles and hold the loaded result against sheets added by hand or
 * against a count of passes. The expected numbers follow from a gap of 100 between sheets, plus 1
 * when the overlap pass pushes one away.
 */
#include "ItemsTestSupport.h"

#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/obdocumentjson.h"
#include "model/canvas/oboperations.h"

#include <QSignalSpy>

#include <cstdint>
#include <limits>

using namespace ItemsTest;

namespace {

class DocumentTest : public ItemsFixture
{
protected:
    // The base SetUp() has to run first because it supplies the sheet removed here. Left in, that
    // sheet would take part in the layouts and shift the expected positions.
    void SetUp() override
    {
        ItemsFixture::SetUp();
        sheet->removeFromParent();
        sheet = nullptr;
    }

    // The size is set before the insertion because adding a sheet can run the overlap pass, which
    // works with the sheet's size. Tests that need a given position set it afterwards.
    SheetItemSP sheetOfSize(float width, float height)
    {
        SheetItemSP created(new SheetItem(document.data()));
        created->setFixPivotToCenter(false);
        created->setSize(width, height);
        created->insertToParent(document.data(), -1, false);
        return created;
    }

    static QVector2D at(const SheetItemSP &placed) { return placed->localTransform()->position(); }
};

TEST_F(DocumentTest, NewDocumentsAndTheirDpi)
{
    const DocumentSP fresh(new Document(project.data()));
    EXPECT_EQ(fresh->dpi(), 300);
    EXPECT_TRUE(fresh->sheets().isEmpty());
    EXPECT_FALSE(fresh->adjustVariationBasedOnRuleset());
    // Without items the search returns the lowest int, so a caller that adds 1 to get a new
    // identifier must handle the empty document itself.
    EXPECT_EQ(Operations::findMaxItemId(*fresh), std::numeric_limits<int>::min());
    QSignalSpy dpi(fresh.data(), &Document::dpiChanged);
    // Setting the value it already has emits nothing; the one signal counted below comes from the
    // change to 150.
    fresh->setDpi(300);
    fresh->setDpi(150);
    EXPECT_EQ(dpi.count(), 1);
}

TEST_F(DocumentTest, AutoLayoutPlacesSheetsInRows)
{
    // With widths of 3000 and a gap of 100, sheets start at 0, 3100 and 6200. The fourth would
    // start at 9300 and wraps to a new row, whose top is the tallest height of the first row plus
    // the gap: 2500 + 100 = 2600.
    QList<SheetItemSP> placed;
    for (float height : {2000.f, 1000.f, 2500.f, 500.f})
        placed << sheetOfSize(3000.f, height);
    document->autoLayoutSheets();
    EXPECT_EQ(at(placed.at(0)), QVector2D(0, 0));
    EXPECT_EQ(at(placed.at(1)), QVector2D(3100, 0));
    EXPECT_EQ(at(placed.at(2)), QVector2D(6200, 0));
    EXPECT_EQ(at(placed.at(3)), QVector2D(0, 2600));
    placed.at(1)->setIdentifier(12);
    EXPECT_EQ(document->findSheetById(12), placed.at(1));
    EXPECT_EQ(Operations::findMaxItemId(*document), 12);
}

TEST_F(DocumentTest, OverlappingSheetsArePushedApart)
{
    // The first sheet covers 0 to 1000 both ways. At 1150 the second is further off than the gap
    // and stays; at 1050 it is too near and goes to 1000 + 100 + 1 = 1101. With its top at 600,
    // below the middle at 500, it moves down instead and keeps its x of 100.
    struct Row
    {
        const char *name;
        QVector2D second;
        bool infinite;
        QVector2D expected;
    } rows[] = {
        {"150 apart stays", {1150, 0}, false, {1150, 0}},
        {"50 apart goes right", {1050, 0}, false, {1101, 0}},
        {"top below the middle goes down", {100, 600}, false, {100, 1101}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const SheetItemSP a = sheetOfSize(1000.f, 1000.f);
        const SheetItemSP b = sheetOfSize(1000.f, 1000.f);
        a->localTransform()->setPosition(QVector2D(0, 0));
        b->localTransform()->setPosition(row.second);
        document->resolveSheetsOverlaps(row.infinite);
        EXPECT_EQ(at(a), QVector2D(0, 0));
        EXPECT_EQ(at(b), row.expected);
        // Both sheets leave the document, so they cannot push those of the next row.
        a->removeFromParent();
        b->removeFromParent();
    }

    const SheetItemSP a = sheetOfSize(1000.f, 1000.f);
    const SheetItemSP b = sheetOfSize(1000.f, 500.f);
    a->localTransform()->setPosition(QVector2D(7500, 0));
    b->localTransform()->setPosition(QVector2D(7600, 0));
    // With the flag set the row has no end: the second sheet goes right to 7500 + 1000 + 101 =
    // 8601. Without it, the same start sends the sheet to the beginning of a new row.
    document->resolveSheetsOverlaps(true);
    EXPECT_EQ(at(b), QVector2D(8601, 0));
    b->localTransform()->setPosition(QVector2D(7600, 0));
    document->resolveSheetsOverlaps(false);
    EXPECT_EQ(at(b), QVector2D(0, 700));
}

TEST_F(DocumentTest, ManySheetsOnOnePlaceEndApart)
{
    QList<SheetItemSP> placed;
    for (int i = 0; i < 25; ++i)
        placed << sheetOfSize(900.f, 700.f);
    for (const SheetItemSP &one : placed)
        one->localTransform()->setPosition(QVector2D(0, 0));
    document->resolveSheetsOverlaps(false);
    for (int i = 0; i < placed.size(); ++i) {
        for (int k = i + 1; k < placed.size(); ++k) {
            // QRectF::intersects() does not count touching edges, so this checks for true overlap
            // and not for the full gap.
            const QRectF first(at(placed.at(i)).toPointF(), QSizeF(900, 700));
            const QRectF second(at(placed.at(k)).toPointF(), QSizeF(900, 700));
            EXPECT_FALSE(first.intersects(second)) << i << " " << k;
        }
    }
}

TEST_F(DocumentTest, SheetsThatCannotBePushedApartEndThePass)
{
    // At this width the push lands on the float it started from: the pair
    // overlaps for ever.
    const float huge = float(std::numeric_limits<int>::max());
    // As a float the width is 2147483648, where neighbouring floats lie 256 apart. Adding 101 is
    // less than half a step and rounds back to the same number, so the push never opens the gap.
    const SheetItemSP a = sheetOfSize(huge, 10.f);
    const SheetItemSP b = sheetOfSize(huge, 10.f);
    a->localTransform()->setPosition(QVector2D(0, 0));
    b->localTransform()->setPosition(QVector2D(0, 0));
    const LogRecorder log("Canvas.Document");
    // The pass ends after its bounded number of moves (the message below).
    document->resolveSheetsOverlaps(true);
    EXPECT_EQ(at(a), QVector2D(0, 0));
    // The expected value is computed in the same float arithmetic and rounds the same way.
    EXPECT_EQ(at(b), QVector2D(huge + Document::kLayoutGap + 1.f, 0));
    ASSERT_FALSE(log.messages().isEmpty());
    EXPECT_TRUE(log.messages().last().contains(QStringLiteral("gave up after 17 moves")))
        << log.messages().last().toStdString();
}

// A file of sheets with the given sizes and positions.
QByteArray sheetsFile(const QVector<QRectF> &layout)
{
    QStringList records;
    for (int i = 0; i < layout.size(); ++i) {
        const QRectF &box = layout.at(i);
        // Identifiers start at 1 in list order, so the sheets read back can be matched to the
        // layout by index.
        records << QStringLiteral(R"({"type":"Hueloom::Canvas::SheetItem","id":%1,"width":%2,"height":%3,)"
                                  R"("localTransform":{"position":{"x":%4,"y":%5}}})")
                       .arg(i + 1)
                       .arg(box.width())
                       .arg(box.height())
                       .arg(box.x())
                       .arg(box.y());
    }
    return QStringLiteral(R"({"version":5,"sheets":[%1]})").arg(records.join(QLatin1Char(','))).toUtf8();
}

TEST_F(DocumentTest, ReadingPlacesSheetsAsAddingThemOneByOne)
{
    // Scattered sheets, some on one place, some in the same row: the reader
    // settles them after reading, adding them resolved the overlaps each time.
    QVector<QRectF> layout;
    // A small generator of its own: unsigned 32-bit arithmetic wraps in a defined way, and the
    // shift drops the low bits, which repeat after short periods in such a generator.
    std::uint32_t seed = 7;
    const auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % std::uint32_t(range));
    };
    for (int i = 0; i < 60; ++i) {
        const QSizeF size(200 + next(1300), 200 + next(1300));
        // Every fourth sheet, 15 of the 60, starts at the origin; the others lie on a grid of 100,
        // so collisions are frequent.
        const QPointF place = i % 4 == 0 ? QPointF(0, 0) : QPointF(next(60) * 100, next(30) * 100);
        layout << QRectF(place, size);
    }

    const DocumentSP added(new Document(project.data()));
    for (const QRectF &box : layout) {
        const SheetItemSP one(new SheetItem(added.data()));
        one->setSize(float(box.width()), float(box.height()));
        one->localTransform()->setPosition(QVector2D(box.topLeft()));
        // Inserted last, when size and position are known, since the insertion is what settles the
        // overlaps.
        one->insertToParent(added.data(), -1, false);
    }
    const DocumentSP loaded(new Document(project.data()));
    DocumentReader reader(loaded.data());
    reader.readJson(sheetsFile(layout));

    const QList<SheetItemSP> expected = added->sheets();
    const QList<SheetItemSP> got = loaded->sheets();
    ASSERT_EQ(got.size(), expected.size());
    int moved = 0;
    for (int i = 0; i < got.size(); ++i) {
        EXPECT_EQ(at(got.at(i)), at(expected.at(i))) << i;
        // Counts the sheets that left their place in the file. Without the check below, two
        // documents in which nothing moved would also agree.
        moved += at(got.at(i)) != QVector2D(layout.at(i).topLeft());
    }
    EXPECT_GT(moved, 20);

    // Once read, adding a sheet runs the pass again.
    const SheetItemSP later(new SheetItem(loaded.data()));
    later->setSize(100.f, 100.f);
    later->insertToParent(loaded.data(), -1, false);
    EXPECT_NE(at(later), QVector2D(0, 0));
}

TEST_F(DocumentTest, ReadingManySheetsOnOnePlaceTakesOnePass)
{
    // A pass per added sheet, each over all the sheets before it, took half
    // a minute here: the file's sheets are settled by one pass.
    const QVector<QRectF> layout(500, QRectF(0, 0, 900, 700));
    const DocumentSP loaded(new Document(project.data()));
    const int before = loaded->overlapPassCount();
    DocumentReader reader(loaded.data());
    reader.readJson(sheetsFile(layout));
    // Compared with the count taken before reading, so passes run while the document was created
    // do not matter.
    EXPECT_EQ(loaded->overlapPassCount() - before, 1);
    const QList<SheetItemSP> got = loaded->sheets();
    ASSERT_EQ(got.size(), 500);
    int overlapping = 0;
    for (int i = 0; i < got.size(); ++i) {
        const QRectF first(at(got.at(i)).toPointF(), QSizeF(900, 700));
        for (int k = i + 1; k < got.size(); ++k)
            overlapping += first.intersects(QRectF(at(got.at(k)).toPointF(), QSizeF(900, 700)));
    }
    EXPECT_EQ(overlapping, 0);
    // The second sheet lands at 900 + 100 + 1 = 1001.
    EXPECT_EQ(at(got.at(1)), QVector2D(1001, 0));
}

TEST_F(DocumentTest, CopiesHoldCopiesOfTheirSheetsAndDoNotMoveThem)
{
    const SheetItemSP a = sheetOfSize(1000.f, 1000.f);
    const SheetItemSP b = sheetOfSize(1000.f, 1000.f);
    a->localTransform()->setPosition(QVector2D(0, 0));
    // The sheets overlap on purpose: a copy that ran the overlap pass would not keep this
    // position.
    b->localTransform()->setPosition(QVector2D(10, 10));
    const GroupItemSP group(new GroupItem(document.data()));
    group->insertToParent(a.data(), -1, false);

    // Watches the source document from before the cloning, so a clone that marks its source as
    // modified is noticed.
    QSignalSpy modified(document.data(), &Object::assetModified);
    const DocumentSP copy(document->clone(nullptr));
    EXPECT_EQ(modified.count(), 0);
    const QList<SheetItemSP> copied = copy->sheets();
    ASSERT_EQ(copied.size(), 2);
    EXPECT_NE(copied.at(0), a);
    EXPECT_EQ(copied.at(1)->localTransform()->position(), QVector2D(10, 10));
    EXPECT_EQ(copied.at(0)->childrenItems().size(), 1);

    QSignalSpy copyRedraw(copy.data(), &Document::redrawNeeded);
    emit copied.at(0)->redrawNeeded();
    EXPECT_EQ(copyRedraw.count(), 0) << "a copy does not relay the sheets it was made with";

    a->setThumbnailsDirty(false);
    EXPECT_EQ(modified.count(), 0);
    // A change to an item nested in a sheet has to reach the document. The number of signals is
    // left open, so at least one is enough.
    group->setLocked(true);
    EXPECT_GE(modified.count(), 1);
}

TEST_F(DocumentTest, ProjectsCreateDocumentsWithUniqueFileNames)
{
    Document *first = project->createDocument(QStringLiteral("Layout"));
    Document *second = project->createDocument(QStringLiteral("Layout"));
    ASSERT_TRUE(first && second);
    // Ends the test before the resources are dereferenced below.
    ASSERT_TRUE(first->owningResource() && second->owningResource());
    const QString firstId = first->owningResource()->stringIdentifier();
    const QString secondId = second->owningResource()->stringIdentifier();
    EXPECT_NE(firstId, secondId);
    EXPECT_TRUE(firstId.endsWith(QStringLiteral(".hdm"))) << firstId.toStdString();
    EXPECT_TRUE(first->owningResource()->absoluteStringId().startsWith(QStringLiteral("/Repo/Proj/Documents/")));
    EXPECT_EQ(first->owningProject(), project.data());
    EXPECT_EQ(first->dpi(), 300);
}

} // namespace
