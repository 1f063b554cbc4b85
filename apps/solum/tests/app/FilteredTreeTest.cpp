// The filtered tree: typed filtering of both views, the view switch, and
// stepping through leaves and groups.
#include "AppTestSupport.h"

#include "ui/widgets/FilteredTree.h"

#include <SearchField.h>

#include <gtest/gtest.h>

#include "ui/slx/AssetTreeModelBase.h"

#include <QApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

using Hueloom::UI::FilteredTree;

namespace {

// Checks the filtered tree on small item models in which a role, and not the presence of children,
// marks an item as leaf or group. One filter proxy feeds both the tree view and the section view,
// and the constructor's last argument picks the one to start with. Stepping follows the order of
// the view in front, so the same model gives different sequences. The view works with proxy
// indexes, while the selection and the drop signals are given in indexes of the source model.
constexpr int kLeafRole = Qt::UserRole + 1;
constexpr int kExpandedRole = Qt::UserRole + 2;

// The caller owns the new item until it is appended to a model or to another item.
QStandardItem *item(const QString &name, bool leaf)
{
    auto *it = new QStandardItem(name);
    it->setData(leaf, kLeafRole);
    if (!leaf)
        it->setData(true, kExpandedRole);
    return it;
}

// Group "Reds" holds the sub-group "Dark" before its leaves "Rose" and
// "Ruby"; "Dark" holds "Wine"; "Sky" is a top-level leaf.
struct Lights
{
    // The tests declare the model before the tree, so it is destroyed after the widget that shows
    // it.
    QStandardItemModel model;
    Lights()
    {
        QStandardItem *reds = item("Reds", false);
        QStandardItem *dark = item("Dark", false);
        dark->appendRow(item("Wine", true));
        reds->appendRow(dark);
        reds->appendRow(item("Rose", true));
        reds->appendRow(item("Ruby", true));
        model.appendRow(reds);
        model.appendRow(item("Sky", true));
    }
};

// Follows whichever view is in front and gives an empty string when nothing is current.
QString currentName(const FilteredTree &tree)
{
    return tree.currentView()->currentIndex().data().toString();
}

} // namespace

// "wI" matches only "Wine". "Reds" and "Dark" stay because they lead to it, though their own names
// do not match, while "Rose", "Ruby" and "Sky" go.
TEST(FilteredTreeTest, TypingFiltersBothViewsAndKeepsTheAncestors)
{
    Lights lights;
    FilteredTree tree(QStringLiteral("lightTree"), nullptr, nullptr, 0);
    tree.setSourceModel(&lights.model);
    EXPECT_EQ(tree.currentView(), tree.treeView());
    EXPECT_TRUE(tree.viewButton(0)->isChecked());
    QTest::keyClicks(tree.searchField(), QStringLiteral("wI"));
    QSortFilterProxyModel *proxy = tree.proxyModel();
    ASSERT_EQ(proxy->rowCount(), 1);
    EXPECT_EQ(proxy->index(0, 0).data().toString(), "Reds");
    EXPECT_EQ(proxy->rowCount(proxy->index(0, 0)), 1) << "only Dark, for Wine";
    EXPECT_EQ(tree.sectionView()->model(), proxy) << "both views show the one filter";
    tree.setFilterText(QString());
    // The top level is whole again: Reds and Sky.
    EXPECT_EQ(proxy->rowCount(), 2);

    tree.resize(320, 300);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    tree.treeView()->expandAll();
    AppTest::saveScreenshot(tree.grab().toImage(), QStringLiteral("FilteredTreeRows"));
    // Attached just before the switch, so that it counts that one change only.
    QSignalSpy changed(&tree, &FilteredTree::viewChanged);
    tree.setToSectionView();
    EXPECT_EQ(changed.count(), 1);
    // Gives the sections time to be laid out before the picture is taken.
    QTest::qWait(150);
    AppTest::saveScreenshot(tree.grab().toImage(), QStringLiteral("FilteredTreeSections"));
}

// No model is set: the view in front and the state of the buttons do not depend on one.
TEST(FilteredTreeTest, StartsInTheSectionViewWhenAsked)
{
    FilteredTree tree(QStringLiteral("lookTree"), nullptr, nullptr, 1);
    EXPECT_EQ(tree.currentView(), tree.sectionView());
    EXPECT_TRUE(tree.viewButton(1)->isChecked());
    EXPECT_EQ(tree.viewButton(0)->toolTip(), "View items as a list.");
    EXPECT_EQ(tree.viewButton(1)->property("group").toString(), "right");
}

TEST(FilteredTreeTest, StepsThroughTheKindsAskedForAndWraps)
{
    Lights lights;
    FilteredTree tree(QStringLiteral("stepTree"), nullptr, nullptr, 0);
    tree.setSourceModel(&lights.model);
    // Rows order in the tree: Reds, Dark, Wine, Rose, Ruby, Sky.
    QStringList leaves;
    // Five steps for four leaves, so the last one shows the wrap from Sky back to Wine.
    for (int i = 0; i < 5; ++i) {
        tree.selectNext(1);
        leaves << currentName(tree);
    }
    EXPECT_EQ(leaves, (QStringList{"Wine", "Rose", "Ruby", "Sky", "Wine"}));
    // The argument picks the kind to stop at: 1 for leaves, 2 for groups. Going back from Wine,
    // the first group is Dark, the row just above.
    tree.selectPrevious(2);
    EXPECT_EQ(currentName(tree), "Dark");

    // The sections show a group's leaves before its sub-groups.
    FilteredTree sections(QStringLiteral("stepSections"), nullptr, nullptr, 1);
    sections.setSourceModel(&lights.model);
    QStringList order;
    for (int i = 0; i < 4; ++i) {
        sections.selectNext(1);
        order << currentName(sections);
    }
    // The top level counts as a group too, so its leaf Sky comes before everything in Reds. Wine
    // is last because it sits in the sub-group.
    EXPECT_EQ(order, (QStringList{"Sky", "Rose", "Ruby", "Wine"}));

    QStandardItemModel groups;
    groups.appendRow(item("Only", false));
    FilteredTree none(QStringLiteral("groupsTree"), nullptr, nullptr, 0);
    none.setSourceModel(&groups);
    // With no leaf to be found the search has to end after one round and leave the current index
    // invalid.
    none.selectNext(1);
    EXPECT_FALSE(none.currentView()->currentIndex().isValid());
}

TEST(FilteredTreeTest, InsertedRowsSelectTheLastAndSelectAllTakesEveryDepth)
{
    Lights lights;
    FilteredTree tree(QStringLiteral("insertTree"), nullptr, nullptr, 0);
    tree.setSourceModel(&lights.model);
    // The new rows are 1, 2 and 3, which pushes Sky down to row 4. The last of them, row 3,
    // becomes the only selected one.
    lights.model.insertRows(1, 3);
    EXPECT_EQ(tree.selectedIndexes(), QModelIndexList{lights.model.index(3, 0)});
    tree.selectAll();
    // Five rows at the top and four below them make nine.
    EXPECT_EQ(tree.selectedIndexes().size(), lights.model.rowCount() + 4) << "Reds' three rows and Wine too";
}

namespace {

// The model's own drag data, as another view of the same model makes it.
class OwnData : public QMimeData, public Hueloom::IndexList
{
public:
    explicit OwnData(const QModelIndexList &indexes)
        : list(indexes)
    {
    }
    // Returns a reference to the member, valid only while this object lives. The indexes are not
    // persistent, so they hold only as long as the model's rows stay put.
    const QModelIndexList &indexes() const override { return list; }

private:
    QModelIndexList list;
};

} // namespace

TEST(FilteredTreeTest, ADropFromElsewhereIsReportedAsAnImportOntoTheGroup)
{
    Lights lights;
    FilteredTree tree(QStringLiteral("dropTree"), nullptr, nullptr, 0);
    tree.setSourceModel(&lights.model);
    // Has to be set for the view to take part in drags at all.
    tree.setDragDropMode(QAbstractItemView::DragDrop);
    tree.resize(300, 300);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    QSignalSpy moves(&tree, &FilteredTree::moveItems);
    QSignalSpy imports(&tree, &FilteredTree::importItems);

    const QModelIndex sky = lights.model.index(1, 0);
    OwnData data({sky});
    const QMimeData *made = lights.model.mimeData({sky});
    // Copies each format of the model's own drag data, so that this object passes for it and
    // offers the indexes as well. mimeData() hands over a new object, which is why it is deleted
    // afterwards.
    for (const QString &format : made->formats())
        data.setData(format, made->data(format));
    delete made;
    QWidget *viewport = tree.treeView()->viewport();
    // The middle of the row means a drop onto Reds and not between two rows.
    const QPoint onReds = tree.treeView()->visualRect(tree.proxyModel()->index(0, 0)).center();
    QDragEnterEvent enter(onReds, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Enter, move and drop go to the viewport in the order Qt sends them, since an item view works
    // out the place of the drop while the drag moves over it.
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(onReds, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(onReds, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    // No QDrag is under way, so the drop has no source widget. It is reported as an import
    // although its data names an item of the same model.
    EXPECT_EQ(moves.count(), 0);
    ASSERT_EQ(imports.count(), 1);
    EXPECT_EQ(imports.first().at(0).toModelIndex(), lights.model.index(0, 0)) << "the group, in source terms";
    EXPECT_EQ(imports.first().at(1).toInt(), -1) << "appended into the group";
    // Reds still holds Dark, Rose and Ruby; acting on the signal is left to the receiver.
    EXPECT_EQ(lights.model.rowCount(lights.model.index(0, 0)), 3) << "the view changes nothing itself";
}
