// The grid view with its sections, leaf lists and panel delegates, on
// models built by the tests.
#include "AppTestSupport.h"

#include "renderer/opengl/ContextProvider.h"
#include "ui/widgets/GenericGridViewDelegate.h"
#include "ui/widgets/GenericPanelDelegate.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/GridViewBranch.h"
#include "ui/widgets/GridViewHeader.h"
#include "ui/widgets/GridViewIcon.h"
#include "ui/widgets/IItemElementFactory.h"
#include "ui/widgets/LeafList.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include <memory>

using namespace Hueloom::UI;

namespace {

constexpr int kLeafRole = Qt::UserRole + 1;
constexpr int kExpandedRole = Qt::UserRole + 2;
constexpr int kTileRole = Qt::UserRole + 3;
constexpr int kFadedRole = Qt::UserRole + 4;

QIcon colourIcon(const QColor &colour, int size = 48)
{
    QPixmap pixmap(size, size);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

QStandardItem *leaf(const QString &name, const QColor &colour = Qt::gray)
{
    auto *item = new QStandardItem(colourIcon(colour), name);
    item->setData(true, kLeafRole);
    return item;
}

QStandardItem *group(const QString &name, bool expanded = true)
{
    auto *item = new QStandardItem(colourIcon(Qt::darkYellow), name);
    item->setData(false, kLeafRole);
    item->setData(expanded, kExpandedRole);
    return item;
}

// A model of one root leaf and the groups A > B > C, each with two leaves.
struct Tree
{
    QStandardItemModel model;
    QStandardItem *a;
    QStandardItem *b;
    QStandardItem *c;
    Tree()
    {
        model.invisibleRootItem()->setData(true, kExpandedRole);
        model.appendRow(leaf("top"));
        a = group("A");
        b = group("B");
        c = group("C", false);
        for (QStandardItem *g : {a, b, c}) {
            g->appendRow(leaf(g->text() + "1"));
            g->appendRow(leaf(g->text() + "2"));
        }
        b->appendRow(c);
        a->appendRow(b);
        model.appendRow(a);
    }
};

struct ShownView
{
    GridView view{nullptr};
    explicit ShownView(QAbstractItemModel *model, const QSize &size = QSize(400, 500))
    {
        view.resize(size);
        view.setModel(model);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        settle();
    }
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            view.updateSizes();
        }
    }
};

} // namespace

TEST(GridViewTest, EveryGroupIsASectionAndFollowsItsExpandedRole)
{
    Tree tree;
    ShownView shown(&tree.model);
    GridView &view = shown.view;
    GridViewBranch *a = view.branchWidget(tree.a->index());
    GridViewBranch *b = view.branchWidget(tree.b->index());
    GridViewBranch *c = view.branchWidget(tree.c->index());
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(view.rootBranch()->children(), QVector<GridViewBranch *>{a});
    EXPECT_EQ(c->header()->label()->text(), "A > B > C");
    EXPECT_EQ(c->property("class").toString(), "Branch");
    EXPECT_TRUE(c->header()->checkBox()->property("disclosure").toBool());
    // C is collapsed: its header only.
    EXPECT_TRUE(c->header()->isVisible());
    EXPECT_FALSE(c->header()->checkBox()->isChecked());
    EXPECT_FALSE(c->leafList()->isVisible());
    AppTest::saveScreenshot(view.grab().toImage(), QStringLiteral("GridViewSections"));

    c->header()->checkBox()->click();
    shown.settle();
    EXPECT_TRUE(tree.c->data(kExpandedRole).toBool()) << "the view writes the model";
    EXPECT_TRUE(c->leafList()->isVisible());
    // A section inserted into a collapsed group is hidden at once.
    tree.c->setData(false, kExpandedRole);
    shown.settle();
    tree.c->appendRow(group("D"));
    shown.settle();
    GridViewBranch *d = view.branchWidget(tree.c->child(2)->index());
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->isVisible());

    // Tile mode: the group's tile stands for its contents, faded on request.
    tree.b->setData(true, kTileRole);
    tree.b->setData(true, kFadedRole);
    shown.settle();
    EXPECT_TRUE(b->icon()->isVisible());
    EXPECT_FALSE(b->leafList()->isVisible());
    EXPECT_FALSE(c->isVisible());
    EXPECT_TRUE(b->icon()->isFaded());

    // Removing a group takes its sections away, children first.
    tree.a->removeRow(2);
    shown.settle();
    EXPECT_EQ(view.branchWidget(tree.a->index()), a);
    EXPECT_TRUE(a->children().isEmpty());
}

TEST(GridViewTest, LeafListsAskForTheHeightOfTheirWrappedRows)
{
    QStandardItemModel model;
    GridView view(nullptr);
    view.setModel(&model);
    LeafList *list = view.rootBranch()->leafList();
    const int frames = 2 * list->frameWidth();
    list->resize(200, 10);
    EXPECT_EQ(list->sizeHint(), QSize(200, frames));
    for (int i = 0; i < 5; ++i)
        model.appendRow(leaf(QString::number(i)));
    list->resize(150, 10);
    // 52-pixel tiles: 2, 2 and 1 to a row, 64 pixels high.
    EXPECT_EQ(list->sizeHint(), QSize(150, 3 * 64 + frames));
    EXPECT_EQ(list->minimumSizeHint(), QSize(-1, -1));
    EXPECT_EQ(list->property("class").toString(), "LeafList");
}

TEST(GridViewTest, ContentBeyondAHundredThousandPixelsIsShown)
{
    // 3,000 tiles of 64 pixels, one to a row: 192,000 pixels.
    QStandardItemModel model;
    for (int i = 0; i < 2999; ++i)
        model.appendRow(leaf(QString::number(i)));
    model.appendRow(leaf(QStringLiteral("last"), QColor(250, 20, 200)));
    ShownView shown(&model, QSize(90, 400));
    GridView &view = shown.view;
    EXPECT_GT(view.verticalScrollBar()->maximum(), 190000);
    view.scrollTo(model.index(2999, 0));
    shown.settle();
    const QRect last = view.visualRect(model.index(2999, 0));
    ASSERT_TRUE(view.viewport()->rect().contains(last.center())) << last.y();
    const QImage image = view.viewport()->grab().toImage();
    AppTest::saveScreenshot(image, QStringLiteral("GridViewFarEnd"));
    bool drawn = false;
    for (int y = last.top(); y <= last.bottom() && !drawn; ++y)
        for (int x = last.left(); x <= last.right() && !drawn; ++x)
            drawn = image.pixelColor(x, y) == QColor(250, 20, 200);
    EXPECT_TRUE(drawn) << "the last tile is painted";
    EXPECT_EQ(view.indexAt(last.center()), model.index(2999, 0));
}

// The root section is a child of the viewport and can die first, as when a
// panel goes while its events are still pending: the show and resize that
// reach the view afterwards find no sections, and a reset builds them anew.
TEST(GridViewTest, AViewWhoseRootSectionIsGoneStillShowsAndResizes)
{
    Tree tree;
    ShownView shown(&tree.model);
    GridView &view = shown.view;
    ASSERT_TRUE(view.branchWidget(tree.c->index()));
    view.hide();
    delete view.rootBranch();
    EXPECT_EQ(view.rootBranch(), nullptr);
    EXPECT_EQ(view.branchWidget(QModelIndex()), nullptr);
    EXPECT_EQ(view.branchWidget(tree.c->index()), nullptr) << "the inner sections went with the root";
    // Hidden, the resize waits for the show, which delivers it.
    view.resize(420, 480);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.updateBranchGeometries();
    shown.settle();
    EXPECT_EQ(view.indexAt(QPoint(10, 10)), QModelIndex());

    view.reset();
    shown.settle();
    ASSERT_TRUE(view.rootBranch());
    GridViewBranch *c = view.branchWidget(tree.c->index());
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->header()->isVisible());
    EXPECT_EQ(view.rootBranch()->width(), view.viewport()->width());
}

// A removed group's section waits for its deferred delete without a model
// row, so its index is invalid like the root's. Shown and resized meanwhile,
// it leaves the view's layout alone, and it never outlives the view.
TEST(GridViewTest, ARemovedSectionWaitingToGoLeavesTheViewAlone)
{
    Tree tree;
    auto shown = std::make_unique<ShownView>(&tree.model);
    GridView &view = shown->view;
    QPointer<GridViewBranch> removed = view.branchWidget(tree.a->index());
    ASSERT_TRUE(removed);
    tree.model.removeRow(tree.a->row());
    ASSERT_TRUE(removed) << "the section goes later";
    ASSERT_FALSE(removed->index().isValid());
    ASSERT_TRUE(view.rootBranch());

    // The view's own layout puts the root at the top; a section that took
    // itself for the root would put it back there.
    view.rootBranch()->move(0, 37);
    removed->resize(300, 200);
    // Shown, it has its pending resize at once, and a resize then comes
    // straight away as well.
    removed->show();
    removed->resize(280, 180);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.rootBranch()->y(), 37);

    // The view goes first: the section goes with it, or at least shows and
    // resizes without reaching into it.
    removed->hide();
    shown.reset();
    if (removed) {
        removed->show();
        removed->resize(260, 160);
        removed->toggle(true);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(removed);
}

TEST(GridViewTest, SelectionOnlyAddsAndArrowsDoNotMove)
{
    Tree tree;
    ShownView shown(&tree.model);
    GridView &view = shown.view;
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    const QModelIndex a1 = tree.a->child(0)->index();
    const QRect rect = view.visualRect(a1);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    EXPECT_EQ(view.selectionModel()->selectedIndexes(), QModelIndexList{a1});
    // Control-click on a selected item leaves it selected.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, rect.center());
    EXPECT_TRUE(view.selectionModel()->isSelected(a1));
    // The header selects its group and shows it in its label's class.
    GridViewHeader *header = view.branchWidget(tree.a->index())->header();
    const QPoint onLabel = header->label()->mapTo(view.viewport(), header->label()->rect().center());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, onLabel);
    EXPECT_EQ(view.selectionModel()->selectedIndexes(), QModelIndexList{tree.a->index()});
    EXPECT_EQ(header->label()->property("class").toString(), "LabelSelected");
    view.selectionModel()->clear();
    EXPECT_EQ(header->label()->property("class").toString(), "Label");

    view.setCurrentIndex(a1);
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(view.currentIndex(), a1);
}

TEST(GridViewTest, TheDragPictureStacksItsTiles)
{
    Tree tree;
    GridView view(nullptr);
    view.setModel(&tree.model);
    const QModelIndexList three = {tree.a->child(0)->index(), tree.a->child(1)->index(), tree.model.index(0, 0)};
    // a = 33; each square icon adds a 34-pixel tile that starts on the row
    // the one before ends on.
    const QPixmap picture = view.dragPixmap(three);
    EXPECT_EQ(picture.width(), 35);
    EXPECT_EQ(picture.height(), 3 * 34 + 1);
}

namespace {

// Counts the clicks it gets; drawn as a dot.
class CountingButton : public GenericPanelButton
{
public:
    using GenericPanelButton::GenericPanelButton;
    void clicked(bool alt, const QModelIndex &) override
    {
        ++clicks;
        lastAlt = alt;
    }
    const QString &toolTip(const QModelIndex &) override { return tip; }
    void paint(QPainter *painter, const QRect &rect, const QModelIndex &) override
    {
        painter->fillRect(rect.adjusted(5, 5, -5, -5), Qt::black);
    }
    int clicks = 0;
    bool lastAlt = false;
    QString tip = QStringLiteral("Mute");
};

} // namespace

TEST(GenericPanelDelegateTest, ElementsSitAfterTheIconOrAlongTheTileBottom)
{
    QTreeView tree;
    tree.setIconSize(QSize(26, 26));
    GenericPanelDelegate rows(nullptr, &tree, &tree);
    QVector<QSharedPointer<CountingButton>> buttons;
    for (int i = 0; i < 3; ++i) {
        buttons.append(QSharedPointer<CountingButton>::create(i));
        rows.addElement(buttons.last());
    }
    const QRect row(0, 0, 300, 30);
    const QRect area = row.translated(26, 0);
    const int expectedX[] = {36, 56, 76};
    for (int i = 0; i < 3; ++i) {
        const QRect rect = buttons.at(i)->elementRect(area, false);
        EXPECT_EQ(rect, QRect(QPoint(expectedX[i], 12), QPoint(expectedX[i] + 13, 25))) << i;
    }

    QListView list;
    GenericGridViewDelegate tiles(nullptr, &list, &list, QString());
    for (int i = 0; i < 3; ++i)
        tiles.addElement(buttons.at(i));
    const QRect tile(QPoint(0, 0), QPoint(99, 80));
    const int tileX[] = {79, 59, 39};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(buttons.at(i)->elementRect(tile, true).left(), tileX[i]) << i;
    EXPECT_EQ(tiles.textRect(tile).right(), 29) << "99 - 70";
}

TEST(GenericPanelDelegateTest, AButtonClickSelectsNothingAndShowsItsOwnTip)
{
    QStandardItemModel model;
    for (int i = 0; i < 3; ++i)
        model.appendRow(new QStandardItem(QStringLiteral("Light %1").arg(i)));
    model.item(1)->setToolTip(QStringLiteral("the model's tip"));
    QTreeView tree;
    tree.setModel(&model);
    tree.setIconSize(QSize(26, 26));
    tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *delegate = new GenericPanelDelegate(nullptr, &tree, &tree);
    auto button = QSharedPointer<CountingButton>::create(0);
    delegate->addElement(button);
    tree.setItemDelegate(delegate);
    tree.resize(300, 200);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    tree.selectionModel()->select(model.index(0, 0), QItemSelectionModel::Select);

    // The button of row 1, in viewport coordinates.
    const QRect row = tree.visualRect(model.index(1, 0));
    const QPoint inButton = button->elementRect(row.translated(26, 0), false).center();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, inButton);
    EXPECT_EQ(button->clicks, 1);
    EXPECT_FALSE(button->lastAlt);
    EXPECT_EQ(tree.selectionModel()->selectedRows(), QModelIndexList{model.index(0, 0)});
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::AltModifier, inButton);
    EXPECT_EQ(button->clicks, 2);
    EXPECT_TRUE(button->lastAlt);
    // A double click on a button never opens the editor.
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, inButton);
    EXPECT_FALSE(tree.indexWidget(model.index(1, 0)));
    AppTest::saveScreenshot(tree.grab().toImage(), QStringLiteral("GenericPanelDelegate"));

    QStyleOptionViewItem option;
    option.rect = row;
    QHelpEvent onButton(QEvent::ToolTip, inButton, tree.viewport()->mapToGlobal(inButton));
    EXPECT_TRUE(delegate->helpEvent(&onButton, &tree, option, model.index(1, 0)));
    QHelpEvent elsewhere(QEvent::ToolTip, row.center() + QPoint(100, 0), QPoint());
    EXPECT_FALSE(delegate->helpEvent(&elsewhere, &tree, option, model.index(1, 0))) << "no tip from the model either";
}

namespace {

// A picture that needs the GPU: records whether a context was current when
// it was asked for, before making one current itself as a model would.
class GpuIconModel : public QStandardItemModel
{
public:
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DecorationRole) {
            ++asked;
            if (QOpenGLContext::currentContext())
                ++alreadyCurrent;
        }
        return QStandardItemModel::data(index, role);
    }
    mutable int asked = 0;
    mutable int alreadyCurrent = 0;
};

} // namespace

TEST(GridViewTest, APaintMakesTheGLContextCurrentOnceForAllItsPictures)
{
    if (!OpenGL::ContextProvider::InstancePtr())
        OpenGL::ContextProvider::CreateSingleton();
    GpuIconModel model;
    for (int i = 0; i < 40; ++i)
        model.appendRow(leaf(QString::number(i)));
    GridView view(nullptr);
    view.resize(400, 400);
    view.setModel(&model);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
    model.asked = model.alreadyCurrent = 0;
    view.grab();
    EXPECT_GT(model.asked, 0);
    EXPECT_EQ(model.alreadyCurrent, model.asked);
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr) << "given back after the paint";
}

namespace {

// Hands out tile delegates without a parent and two header buttons.
class Factory : public IItemElementFactory
{
public:
    QAbstractItemDelegate *createDelegate(QAbstractItemView *view) override
    {
        made.append(new GenericGridViewDelegate(nullptr, nullptr, view, QString()));
        return made.last();
    }
    void createElements(QVector<QSharedPointer<GenericPanelButton>> &elements) override
    {
        elements.append(QSharedPointer<CountingButton>::create(0));
        elements.append(QSharedPointer<CountingButton>::create(1));
    }
    QVector<QPointer<QAbstractItemDelegate>> made;
};

} // namespace

TEST(GridViewTest, ANewElementFactoryReplacesEveryListsDelegate)
{
    Tree tree;
    ShownView shown(&tree.model);
    GridView &view = shown.view;
    auto first = QSharedPointer<Factory>::create();
    view.setElementFactory(first);
    const int sections = 4;
    ASSERT_EQ(first->made.size(), sections);
    EXPECT_EQ(view.branchWidget(tree.a->index())->leafList()->itemDelegate(), first->made.at(1).data());
    EXPECT_EQ(view.branchWidget(tree.a->index())->header()->elements().size(), 2);
    auto second = QSharedPointer<Factory>::create();
    view.setElementFactory(second);
    for (const auto &old : qAsConst(first->made))
        EXPECT_TRUE(old.isNull()) << "the lists delete the delegates they owned";
    EXPECT_EQ(second->made.size(), sections);
}

TEST(GridViewTest, ScrollingToAnItemInACollapsedGroupOpensItAndBringsItToTheTop)
{
    Tree tree;
    // Content before and after the group, so that it can come to the top.
    QStandardItem *after = group("Z");
    for (int i = 0; i < 30; ++i) {
        tree.model.insertRow(0, leaf(QStringLiteral("filler %1").arg(i)));
        after->appendRow(leaf(QStringLiteral("after %1").arg(i)));
    }
    tree.model.appendRow(after);
    ShownView shown(&tree.model, QSize(300, 200));
    GridView &view = shown.view;
    const QModelIndex c1 = tree.c->child(0)->index();
    ASSERT_FALSE(view.branchWidget(tree.c->index())->isExpanded());
    view.scrollTo(c1);
    shown.settle();
    EXPECT_TRUE(tree.c->data(kExpandedRole).toBool());
    EXPECT_EQ(view.visualRect(c1).top(), 0);
}
