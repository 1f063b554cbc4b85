#include "ItemsTestSupport.h"

#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/oboperations.h"

#include <QSignalSpy>

#include <limits>

using namespace ItemsTest;

namespace {

class DocumentTest : public ItemsFixture
{
protected:
    void SetUp() override
    {
        ItemsFixture::SetUp();
        sheet->removeFromParent();
        sheet = nullptr;
    }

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
    EXPECT_EQ(Operations::findMaxItemId(*fresh), std::numeric_limits<int>::min());
    QSignalSpy dpi(fresh.data(), &Document::dpiChanged);
    fresh->setDpi(300);
    fresh->setDpi(150);
    EXPECT_EQ(dpi.count(), 1);
}

TEST_F(DocumentTest, AutoLayoutPlacesSheetsInRows)
{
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
        a->removeFromParent();
        b->removeFromParent();
    }

    const SheetItemSP a = sheetOfSize(1000.f, 1000.f);
    const SheetItemSP b = sheetOfSize(1000.f, 500.f);
    a->localTransform()->setPosition(QVector2D(7500, 0));
    b->localTransform()->setPosition(QVector2D(7600, 0));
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
            const QRectF first(at(placed.at(i)).toPointF(), QSizeF(900, 700));
            const QRectF second(at(placed.at(k)).toPointF(), QSizeF(900, 700));
            EXPECT_FALSE(first.intersects(second)) << i << " " << k;
        }
    }
}

TEST_F(DocumentTest, CopiesHoldCopiesOfTheirSheetsAndDoNotMoveThem)
{
    const SheetItemSP a = sheetOfSize(1000.f, 1000.f);
    const SheetItemSP b = sheetOfSize(1000.f, 1000.f);
    a->localTransform()->setPosition(QVector2D(0, 0));
    b->localTransform()->setPosition(QVector2D(10, 10));
    const GroupItemSP group(new GroupItem(document.data()));
    group->insertToParent(a.data(), -1, false);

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
    group->setLocked(true);
    EXPECT_GE(modified.count(), 1);
}

TEST_F(DocumentTest, ProjectsCreateDocumentsWithUniqueFileNames)
{
    Document *first = project->createDocument(QStringLiteral("Layout"));
    Document *second = project->createDocument(QStringLiteral("Layout"));
    ASSERT_TRUE(first && second);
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
