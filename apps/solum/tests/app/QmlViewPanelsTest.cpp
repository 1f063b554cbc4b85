// The resource views over a disk repository, the performance counter panel
// and the tree views of a sheet's items and colour assignments.
#include "QmlPanelTestSupport.h"

#include "base/PerfCounter.h"
#include "base/PerfCounterManager.h"
#include "model/MetaTypes.h"
#include "model/brookhold/ThumbnailProvider.h"
#include "model/canvas/items/obslxitem.h"
#include "model/canvas/items/obslxitemstate.h"
#include "model/canvas/obcolorassignment.h"
#include "model/canvas/oboperations.h"
#include "model/slx/Part.h"
#include "model/slx/Project.h"
#include "ui/canvas/UndoStack.h"
#include "ui/models/CanvasTreeModel.h"
#include "ui/models/ObjectTreeModel.h"
#include "ui/models/TreeFilterProxyModel.h"
#include "ui/quick/BrookholdHelper.h"
#include "ui/quick/CanvasHelper.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

using namespace PanelTest;
using namespace CanvasTest;

// Drives the resource views, the item and assignment trees, the counter panels and the thumbnail
// lists with simulated input in windows loaded from QML text. A test first builds its sheet,
// repository or counters, passes models to QML as context properties, loads the window and waits
// for delegates, which it finds by object name. Outcomes are then read from the model objects, the
// undo stack or a signal spy as well as from the rows. Row items may be replaced whenever a model
// changes, so helpers look them up by name again and do not keep them.
class QmlViewPanels : public QmlPanelFixture
{
protected:
    // As at program start: QML reaches objects through their smart pointers.
    void SetUp() override
    {
        QmlPanelFixture::SetUp();
        Hueloom::registerMetaTypes();
    }
    static void writeImage(const QString &path, const QColor &color)
    {
        QImage image(48, 32, QImage::Format_RGB32);
        image.fill(color);
        // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test
        // carries on.
        ASSERT_TRUE(image.save(path));
    }
    // A missing view gives -1, which differs from an empty view and cannot satisfy a wait for some
    // number of rows.
    static int count(QObject *view) { return view ? view->property("count").toInt() : -1; }

    // A 3D project of named parts in a folder of its own, shown by a new
    // 3D item of the sheet.
    SlxItem *addSlxItem(const QString &name, const QStringList &partNames, ResourceSP parent = ResourceSP())
    {
        // Without a parent the folder goes into the fixture's project folder. A test passes its
        // own repository when it has to observe how the project file is saved.
        if (!parent)
            parent = projectFolder;
        const Solum::ProjectSP project(new Solum::Project());
        QList<Solum::PartSP> parts;
        for (int i = 0; i < partNames.size(); ++i) {
            const Solum::PartSP part(new Solum::Part(project.data()));
            // Identifiers count from 1 in both the numeric and the text form, so the parts of one
            // project can be told apart even if names repeat.
            part->setIdentifier(i + 1);
            part->setStringIdentifier(QString::number(i + 1));
            part->setName(partNames.at(i));
            // The part is placed in the project's tree here and also collected for setParts below;
            // the project is given both the tree and the flat list.
            part->insertToParent(project->partTree().data(), -1);
            parts << part;
        }
        project->setParts(parts);
        const ResourceSP folder
            = ResourceTypeInfo::createLoadedResource(ResourceType_Directory, nullptr, name, name, parent.data(), -1);
        // The folder and the file inside it share the name, as in Car and Car.slx. The item's
        // handle refers to the folder, not to the file.
        const QString file = name + QStringLiteral(".slx");
        ResourceTypeInfo::createLoadedResource(ResourceType_Slx, project.data(), file, file, folder.data(), -1);
        const SlxItemSP item(new SlxItem(document.data()));
        item->setName(name);
        item->setBrookhold(ResourceHandle(folder));
        item->insertToParent(sheet.data(), -1, false);
        // This has to follow the insertion into the sheet: tests ask the working variation for the
        // new item's state straight afterwards and expect to find it.
        sheet->workingVariation()->addMissingObjects();
        // The local smart pointer ends here and the item lives on through its place in the sheet,
        // so the returned pointer holds only as long as the item stays there.
        return item.data();
    }

    // The rows of an items tree by the names they show.
    static QMap<QString, QQuickItem *> treeRows(QQuickItem *list)
    {
        // Keyed by the shown name, so two rows of the same name would count as one. Tests that
        // wait for a number of rows therefore give their items and parts different names.
        QMap<QString, QQuickItem *> rows;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            // Rows of removed model rows linger a moment without an index.
            if (item->objectName() == QLatin1String("itemsTreeRow") && item->isVisible()
                && item->property("modelIndex").toModelIndex().isValid()) {
                if (auto *name = item->findChild<QQuickItem *>(QStringLiteral("rowName")))
                    rows.insert(name->property("text").toString(), item);
            }
            // The walk follows visual children. Delegates of a view are visual children of its
            // content item but need not be QObject children, so findChildren could miss them.
            for (QQuickItem *each : item->childItems())
                walk(each);
        };
        walk(list);
        return rows;
    }
    // A null row passes through as a null result, which lets a lookup by name and a lookup within
    // the row be chained and checked once.
    static QQuickItem *partOf(QQuickItem *row, const char *name)
    {
        return row ? row->findChild<QQuickItem *>(QString::fromLatin1(name)) : nullptr;
    }
    // Press, ten evenly spaced moves and a release. The modifiers go with the press and the
    // release only, since the simulated moves carry none.
    static void dragMouse(QQuickWindow *window, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(window, Qt::LeftButton, modifiers, from);
        // Going from (0,0) to (100,50) the pointer passes (10,5), (20,10) and so on. A single jump
        // would not do: a drag starts only past a distance threshold, and drop areas need moves to
        // notice the pointer.
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(window, from + (to - from) * step / 10);
        QTest::mouseRelease(window, Qt::LeftButton, modifiers, to);
        // Let the rows take in what the drop changed before the next press.
        QTest::qWait(50);
    }
    // As the layers panel has it: front-most first.
    static void sortFrontFirst(TreeFilterProxyModel &items, QAbstractItemModel *source)
    {
        items.setSourceModel(source);
        items.setSortRole(Canvas::CanvasTreeModel::ZIndexRole);
        // With dynamic sorting the proxy moves rows by itself when a z value changes in the source
        // model, so tests can wait for the new order after a drop.
        items.setDynamicSortFilter(true);
        items.sort(0, Qt::DescendingOrder);
    }
    // An items tree of `model` alone in a window; with a stack, its viewer
    // stand-in hands that stack to the tree.
    QQuickWindow *loadItemsTree(QAbstractItemModel *model, Canvas::UI::UndoStack *stack, int width, int height)
    {
        // Context properties have to be in place before the document is loaded, or the bindings
        // that use these names would first be evaluated without them.
        context()->setContextProperty(QStringLiteral("itemsModel"), model);
        QString body
            = QStringLiteral("ItemsTreeView { objectName: \"items\"; width: %1; height: %2; model: itemsModel%3 }")
                  .arg(width)
                  .arg(height)
                  .arg(stack ? QStringLiteral("; canvasViewer: viewer") : QString());
        if (stack) {
            context()->setContextProperty(QStringLiteral("undoStackObject"), stack);
            body.prepend(QStringLiteral("QtObject { id: viewer; property var undoStack: undoStackObject }\n"));
        }
        return load(body.toUtf8(), width, height);
    }
    // Opens a row of the tree, as its disclosure arrow does.
    static void expandRow(QQuickWindow *window, QQuickItem *row)
    {
        // The view's adaptor is reached by method name because it is only known here as a QObject.
        // The new rows are created afterwards, which is why callers wait for the row count to
        // grow.
        QMetaObject::invokeMethod(child<QObject>(window, "items")->property("adaptor").value<QObject *>(), "expand",
                                  Q_ARG(QModelIndex, row->property("modelIndex").toModelIndex()));
    }
};

// Four views show the same temporary folder, which holds top.png, two images in Pics and a text
// file. The test covers which entries a view lists, that thumbnails arrive, and how clicks change
// the selection.
TEST_F(QmlViewPanels, ResourceViewsListADiskRepositoryWithThumbnails)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Pics")));
    writeImage(folder.filePath(QStringLiteral("top.png")), Qt::red);
    writeImage(folder.filePath(QStringLiteral("Pics/a.png")), Qt::green);
    writeImage(folder.filePath(QStringLiteral("Pics/b.png")), Qt::blue);
    // This file has an extension that the image filter must leave out, so it would show up as a
    // count that is one too high.
    QFile text(folder.filePath(QStringLiteral("notes.xyz")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a resource");
    text.close();

    // The provider singleton exists before the views ask for thumbnails, and it is destroyed last,
    // after the repository has been removed.
    Brookhold::ThumbnailProvider::CreateSingleton();
    Brookhold::Quick::Helper brookhold;
    const ResourceSP repository = brookhold.createDiskRepository(nullptr, folder.path());
    ASSERT_TRUE(repository);
    // The document looks the repository up again by its text identifier, so no repository pointer
    // has to cross into QML.
    context()->setContextProperty(QStringLiteral("repositoryId"), repository->absoluteStringId());
    context()->setContextProperty(QStringLiteral("folderUrl"), QUrl::fromLocalFile(folder.path()));

    QQuickWindow *window = load(R"(
    id: root
    property var imageFilter: BrookholdHelper.createResourceFilterArgsPtr([ResourceTypes.Image], false)
    property var rootHandle: BrookholdHelper.createResourceHandlePtr(repositoryId)
    property var selectedIds: []
    property bool multiSelection: false
    signal itemDoubleClicked(var node)
    signal requestNodeRename(var resourceHandle, string newStringIdentifier)
    Component.onCompleted: Manager.setView(root)
    Column {
        width: parent.width
        spacing: 4
        ResourceLeavesView {
            objectName: "leaves"
            width: parent.width
            gridManager: Manager
            rootHandlePtr: root.rootHandle
            resourceFilter: root.imageFilter
            recursive: true
        }
        ResourceGridView {
            objectName: "grid"
            width: parent.width
            height: 180
            rootHandlePtr: root.rootHandle
            resourceFilter: root.imageFilter
        }
        ResourceTreeView {
            objectName: "tree"
            width: parent.width
            rootHandlePtr: root.rootHandle
            showThumbnails: false
        }
        DirectoryView {
            objectName: "directory"
            width: parent.width
            folder: folderUrl
            gridManager: Manager
            resourceFilter: root.imageFilter
        }
    }
    )",
                                600, 760,
                                "import Hueloom.Brookhold 2.0\nimport Hueloom.Controls.Brookhold 2.0\n"
                                "import \"Controls/Brookhold/ResourceGridView.js\" as Manager\n");
    ASSERT_NE(window, nullptr);
    auto *leaves = child(window, "leaves");
    auto *directory = child(window, "directory");
    auto *tree = child(window, "treeRows");
    ASSERT_TRUE(leaves && directory && tree);
    // The recursive view flattens the folders: top.png, a.png and b.png make 3. The directory view
    // stays on one level and shows Pics and top.png, which makes 2.
    EXPECT_TRUE(QTest::qWaitFor([&] { return count(leaves) == 3; })) << count(leaves);
    EXPECT_TRUE(QTest::qWaitFor([&] { return count(directory) == 2; }))
        << "the folder and the image; the unknown file is left out: " << count(directory);
    EXPECT_TRUE(QTest::qWaitFor([&] { return count(tree) >= 2; })) << count(tree);

    // Every cell shows a thumbnail of its image.
    QList<QQuickItem *> thumbnails;
    // Thumbnails are gathered from the visual tree by object name, and only after the count above
    // has settled, since delegates appear as the model fills.
    std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (item->objectName() == QLatin1String("thumbnail"))
            thumbnails << item;
        for (QQuickItem *each : item->childItems())
            collect(each);
    };
    collect(leaves);
    ASSERT_EQ(thumbnails.size(), 3);
    for (QQuickItem *thumbnail : thumbnails) {
        // Thumbnails arrive some time after their cells, so the icon is polled for up to five
        // seconds per cell.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !thumbnail->property("icon").value<QIcon>().isNull(); }, 5000))
            << "a thumbnail for every image";
    }
    // The order of visual children says nothing about their place on screen, so the cells are
    // sorted by scene position.
    std::sort(thumbnails.begin(), thumbnails.end(),
              [](QQuickItem *a, QQuickItem *b) { return a->mapToScene(QPointF()).x() < b->mapToScene(QPointF()).x(); });
    // Two cells in one column would share an x and leave the sort order open. This makes sure the
    // first two are different columns, so the clicks below hit distinct cells.
    ASSERT_LT(thumbnails.at(0)->mapToScene(QPointF()).x(), thumbnails.at(1)->mapToScene(QPointF()).x());

    // The directory lists the folder before the file.
    QStringList directoryNames;
    std::function<void(QQuickItem *)> names = [&](QQuickItem *item) {
        if (item->objectName() == QLatin1String("directoryName"))
            directoryNames << item->property("text").toString();
        for (QQuickItem *each : item->childItems())
            names(each);
    };
    names(directory);
    std::sort(directoryNames.begin(), directoryNames.end());
    EXPECT_EQ(directoryNames, QStringList({"Pics", "top.png"}));

    // Clicking cells: a unique click selects one, a second one deselects it.
    auto *first = thumbnails.first();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre(first));
    const QStringList one = window->property("selectedIds").toStringList();
    ASSERT_EQ(one.size(), 1);
    // With multiSelection false, Ctrl does not add a cell: the selection moves to the second one.
    // The plain click that follows therefore lands on the only selected cell and empties the list.
    QTest::mouseClick(window, Qt::LeftButton, Qt::ControlModifier, centre(thumbnails.at(1)));
    EXPECT_EQ(window->property("selectedIds").toStringList().size(), 1) << "no multiple selection without the flag";
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre(thumbnails.at(1)));
    EXPECT_TRUE(window->property("selectedIds").toStringList().isEmpty()) << "the only selected cell deselects";
    // Selects a cell again, so that the screenshot shows a selected state.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre(first));
    screenshot(window, QStringLiteral("ResourceViews"));

    repository->removeFromParent();
    Brookhold::ThumbnailProvider::DestroySingleton();
}

// A dragged tree row carries the handle of its own resource.
TEST_F(QmlViewPanels, ResourceTreeRowsDragTheirHandles)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Pics")));
    writeImage(folder.filePath(QStringLiteral("Pics/a.png")), Qt::red);
    Brookhold::ThumbnailProvider::CreateSingleton();
    Brookhold::Quick::Helper brookhold;
    const ResourceSP repository = brookhold.createDiskRepository(nullptr, folder.path());
    ASSERT_TRUE(repository);
    context()->setContextProperty(QStringLiteral("repositoryId"), repository->absoluteStringId());

    QQuickWindow *window = load(R"(
    id: root
    property var dropped: []
    ResourceTreeView {
        objectName: "tree"
        width: 300
        rootHandlePtr: BrookholdHelper.createResourceHandlePtr(repositoryId)
    }
    DropArea {
        objectName: "target"
        x: 0; y: 200; width: 300; height: 100
        keys: ["Hueloom/ResourceHandle"]
        onDropped: root.dropped = root.dropped.concat([{
            "id": drop.source.getResourceHandlePtr().stringIdentifier,
            "keys": drop.keys.slice().sort().join(",") }])
    }
    )",
                                320, 320, "import Hueloom.Brookhold 2.0\nimport Hueloom.Controls.Brookhold 2.0\n");
    ASSERT_NE(window, nullptr);
    auto *rows = child(window, "treeRows");
    ASSERT_NE(rows, nullptr);
    auto *disclosure = child(rows, "treeRowDisclosure");
    ASSERT_NE(disclosure, nullptr);
    // The root row may already be open, and a click on the arrow would then close it. The test
    // first waits half a second for the children and clicks only if they have not come.
    if (!QTest::qWaitFor([&] { return count(rows) >= 2; }, 500))
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre(disclosure));
    ASSERT_TRUE(QTest::qWaitFor([&] { return count(rows) >= 2; })) << count(rows);
    QList<QQuickItem *> bars;
    std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (item->objectName() == QLatin1String("treeRowName") && item->isVisible())
            bars << item;
        for (QQuickItem *each : item->childItems())
            collect(each);
    };
    // Rows may still be on their way, so the tree is collected afresh on each attempt. Without the
    // clear, rows found earlier would be counted again.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        bars.clear();
        collect(rows);
        return bars.size() == 2;
    })) << bars.size();
    // Ordered from top to bottom, the first bar is the folder Pics and the second is a.png inside
    // it, which is the order the checks on the dropped handles rely on.
    std::sort(bars.begin(), bars.end(),
              [](QQuickItem *a, QQuickItem *b) { return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y(); });
    ASSERT_EQ(bars.size(), 2);
    // The drop area covers x 0 to 300 and y 200 to 300, so this is its centre.
    const QPoint target(150, 250);
    for (QQuickItem *bar : bars) {
        const QPoint from = centre(bar);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(window, from + (target - from) * step / 10);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, target);
    }
    // The drop handler appends one entry per drop, so the entries stand in the order of the drags:
    // position 0 belongs to the first bar.
    const QVariantList dropped = window->property("dropped").toList();
    ASSERT_EQ(dropped.size(), 2);
    EXPECT_EQ(dropped.at(0).toMap().value("id").toString(), repository->absoluteStringId() + "/Pics");
    EXPECT_EQ(dropped.at(0).toMap().value("keys").toString(), QStringLiteral("Hueloom/ResourceHandle"));
    EXPECT_EQ(dropped.at(1).toMap().value("id").toString(), repository->absoluteStringId() + "/Pics/a.png");
    EXPECT_EQ(dropped.at(1).toMap().value("keys").toString(), QStringLiteral("Hueloom/ResourceHandle"));
    screenshot(window, QStringLiteral("ResourceTreeDrag"));
    repository->removeFromParent();
    Brookhold::ThumbnailProvider::DestroySingleton();
}

// Several panels share a counter, one names a counter that does not exist, and one is later
// switched to another counter. The test checks the automatic colours and the four texts of a
// panel.
TEST_F(QmlViewPanels, PerfCounterPanelsTakeTheirColoursAndCounters)
{
    PerfCounterManager &manager = PerfCounterManager::Instance();
    PerfCounter *frame = manager.createPerfCounter(QStringLiteral("test.frame"), QStringLiteral("Frame time"),
                                                   PerfCounter::ManualStep, QStringLiteral("ms"), 0, 50);
    PerfCounter *loadCounter = manager.createPerfCounter(QStringLiteral("test.load"), QStringLiteral("Load"),
                                                         PerfCounter::ManualStep, QStringLiteral("%"), 0, 100);
    // The counters use manual steps, so nothing is taken over by a timer: a sample is added and
    // then closed with step. The largest of the three is 30, shown below as "max: 30.00 ms".
    for (double sample : {10.0, 20.0, 30.0}) {
        frame->addSample(sample);
        frame->step();
    }
    loadCounter->addSample(75);
    loadCounter->step();
    context()->setContextProperty(QStringLiteral("PerfCounterManager"), &manager);

    QQuickWindow *window = load(R"(
    Grid {
        objectName: "perfCountersGrid"
        columns: 3
        spacing: 4
        PerfCounterPanel { objectName: "p0"; perfCounterId: "test.frame" }
        PerfCounterPanel { objectName: "p1"; perfCounterId: "test.load" }
        PerfCounterPanel { objectName: "p2"; perfCounterId: "test.frame" }
        PerfCounterPanel { objectName: "p3"; perfCounterId: "test.frame" }
        PerfCounterPanel { objectName: "p4"; perfCounterId: "no.such.counter" }
    }
    )",
                                760, 420);
    ASSERT_NE(window, nullptr);
    // The colour goes by the panel's place in the grid, not by its counter: p0, p2 and p3 show the
    // same counter in green, orange and blue. The fifth panel is green again.
    const QStringList expected = {"green", "red", "orange", "blue", "green"};
    for (int i = 0; i < 5; ++i) {
        QObject *panel = child<QObject>(window, QStringLiteral("p%1").arg(i).toLatin1().constData());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->property("graphColor").value<QColor>(), QColor(expected.at(i))) << i;
    }
    QObject *firstPanel = child<QObject>(window, "p0");
    auto texts = [&](QObject *panel) {
        QStringList list;
        for (const char *name : {"title", "maxText", "meanText", "minText"}) {
            auto *text = panel->findChild<QObject *>(QString::fromLatin1(name));
            // A text element that cannot be found is listed as a question mark, so the comparison
            // fails with a readable list and not with a null access.
            list << (text ? text->property("text").toString() : QStringLiteral("?"));
        }
        return list;
    };
    EXPECT_EQ(texts(firstPanel).first(), QStringLiteral("Frame time v"));
    EXPECT_EQ(texts(firstPanel).at(1), QStringLiteral("max: 30.00 ms"));
    // An unknown counter shows its identifier as the title and zeros as numbers. As it has no
    // unit, nothing follows the digits, not even a blank.
    EXPECT_EQ(texts(child<QObject>(window, "p4")),
              QStringList({"no.such.counter v", "max: 0.00", "mean: 0.00", "min: 0.00"}));

    // Another counter switches the graph and the numbers; a colour set from
    // outside turns the automatic colour off.
    firstPanel->setProperty("perfCounterId", QStringLiteral("test.load"));
    // The expected figures are read from the counter and formatted with two decimals like the
    // panel's, so this checks that the panel switched counters and not how a mean is computed.
    auto figure = [](double value) { return QString::number(value, 'f', 2); };
    EXPECT_EQ(texts(firstPanel), QStringList({"Load v", "max: " + figure(loadCounter->maxSample()) + " %",
                                              "mean: " + figure(loadCounter->meanSample()) + " %",
                                              "min: " + figure(loadCounter->minSample()) + " %"}));
    firstPanel->setProperty("graphColor", QColor(Qt::magenta));
    // Writing the colour from C++ replaces the automatic choice, and the panel must note that by
    // clearing its flag.
    EXPECT_FALSE(firstPanel->property("autoColor").toBool());
    screenshot(window, QStringLiteral("PerfCounterPanels"));
    // The manager is a shared instance that outlives the test, so the counters are taken out again
    // and later tests find it without them.
    manager.forgetPerfCounter(QStringLiteral("test.frame"));
    manager.forgetPerfCounter(QStringLiteral("test.load"));
}

// One window holds the items tree and the colour assignment tree. The models are changed from C++
// and by dragging, and the rows must follow in both cases.
TEST_F(QmlViewPanels, TreeViewsShowAndFollowTheItemsAndColourAssignments)
{
    Canvas::Quick::Helper helper;
    BaseItem *image = helper.createNewItem(QStringLiteral("ImageItem"), sheet.data());
    BaseItem *group = helper.createNewItem(QStringLiteral("GroupItem"), sheet.data());
    helper.createNewItem(QStringLiteral("ImageItem"), group);
    // Only this item gets a tint swatch, so exactly one primary circle may show among the three
    // rows.
    sheet->workingColors()->setObjectSwatch(image, RenderedItem::TintColor, new Swatch(QColor(Qt::red)));
    Canvas::CanvasTreeModel canvasItems(sheet.data());
    TreeFilterProxyModel items;
    sortFrontFirst(items, &canvasItems);
    ObjectTreeModel assignments(sheet->colorAssignmentsRootObj(), false);
    context()->setContextProperty(QStringLiteral("itemsModel"), &items);
    context()->setContextProperty(QStringLiteral("assignmentsModel"), &assignments);
    // The group is created now but inserted only near the end, so the test can watch the
    // assignment tree react. Until then this smart pointer keeps it alive.
    const auto folder = ObjectSP(helper.createColorAssignmentGroup());
    folder->setName(QStringLiteral("Folder"));

    QQuickWindow *window = load(R"(
    Row {
        anchors.fill: parent
        ItemsTreeView { objectName: "items"; width: 300; height: 300; model: itemsModel }
        ObjectTreeView { objectName: "assignments"; width: 200; height: 300; model: assignmentsModel }
    }
    )",
                                500, 300);
    ASSERT_NE(window, nullptr);
    auto *rows = child(window, "itemsTreeRows");
    auto *assignmentRows = child(window, "objectTreeRows");
    ASSERT_TRUE(rows && assignmentRows);
    // Collects the texts of visible elements with the given object name. It also serves to count
    // elements without a useful text, such as the circles, since an empty string is listed for
    // those as well.
    auto rowNames = [&](QQuickItem *list, const char *name) {
        QStringList found;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (item->objectName() == QLatin1String(name) && item->isVisible())
                found << item->property("text").toString();
            for (QQuickItem *each : item->childItems())
                walk(each);
        };
        walk(list);
        return found;
    };
    // The third row is the image inside the group, which shows without the group being opened by
    // the test. On failure the message adds row counts of the view and the model, which tells a
    // missing delegate from a missing model row.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowNames(rows, "rowName").size() == 3; }))
        << rowNames(rows, "rowName").join(",").toStdString() << " rows " << rows->property("count").toInt()
        << " model rows " << items.rowCount() << " under root " << items.rowCount(items.index(0, 0));
    const QStringList itemNames = rowNames(rows, "rowName");
    EXPECT_TRUE(itemNames.contains(QStringLiteral("Image 1")));
    EXPECT_TRUE(itemNames.contains(QStringLiteral("Group 1")));
    EXPECT_TRUE(itemNames.contains(QStringLiteral("Image 2")));
    EXPECT_EQ(rowNames(rows, "primaryCircle").size(), 1) << "only the item with a tint swatch shows its circle";

    // The trees follow the model: a renamed, a new and a removed item.
    image->setName(QStringLiteral("Hero"));
    // The rename and the new item are both made before any waiting, so the view has to cope with
    // the two changes together.
    BaseItem *extra = helper.createNewItem(QStringLiteral("ImageItem"), sheet.data());
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowNames(rows, "rowName").contains(QStringLiteral("Hero")); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowNames(rows, "rowName").size() == 4; }));
    extra->removeFromParent();
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowNames(rows, "rowName").size() == 3; }));

    // Selecting a row fills selectedValues; a value set from outside selects its row.
    QObject *itemsView = child<QObject>(window, "items");
    // Finds the row by its new name, which also shows that the click below goes to the renamed
    // item.
    QQuickItem *heroRow = nullptr;
    std::function<void(QQuickItem *)> findHero = [&](QQuickItem *item) {
        if (item->objectName() == QLatin1String("rowName") && item->property("text").toString() == "Hero")
            heroRow = item;
        for (QQuickItem *each : item->childItems())
            findHero(each);
    };
    findHero(rows);
    ASSERT_NE(heroRow, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre(heroRow));
    const QVariantList selected = itemsView->property("selectedValues").toList();
    ASSERT_EQ(selected.size(), 1);
    // An entry of selectedValues is a map, and its "item" value must be the very object from the
    // sheet, not merely one of the same name.
    EXPECT_EQ(selected.first().toMap().value(QStringLiteral("item")).value<QObject *>(), image);

    // Dragging a row by its handle onto the upper half of the top row puts
    // it in front of that row, and the sorted rows follow.
    auto ordered = [&](const char *name) {
        QList<QQuickItem *> found;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (item->objectName() == QLatin1String(name) && item->isVisible())
                found << item;
            for (QQuickItem *each : item->childItems())
                walk(each);
        };
        walk(rows);
        std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
        return found;
    };
    QList<QQuickItem *> names = ordered("rowName");
    QList<QQuickItem *> handles = ordered("grabHandle");
    ASSERT_EQ(names.size(), 3);
    ASSERT_EQ(handles.size(), 3);
    // The names are copied as text before the drag, since the row items may be moved or replaced
    // once the drop changes the order.
    const QString top = names.first()->property("text").toString();
    const QString moved = names.at(1)->property("text").toString();
    ASSERT_NE(top, moved);
    const QPoint from = centre(handles.at(1));
    // Two pixels below the top of the name lies in the upper half of the row, which asks for a
    // place in front of it.
    const QPoint to = names.first()->mapToScene(QPointF(20, 2)).toPoint();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(window, from + (to - from) * step / 10);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
    // A higher z is nearer the front. The model is checked at once, whereas the rows are polled
    // below because the view takes up the new sorting later.
    EXPECT_GT(Operations::findItemWithName(*sheet, moved)->localTransform()->zIndex(),
              Operations::findItemWithName(*sheet, top)->localTransform()->zIndex())
        << "the dropped item went in front of the target";
    EXPECT_TRUE(QTest::qWaitFor([&] { return ordered("rowName").first()->property("text").toString() == moved; }))
        << "the rows follow the new stacking order";

    const int before = rowNames(assignmentRows, "objectRowName").size();
    // The count must grow by exactly one, so a model that listed the new group twice would be
    // noticed.
    folder->insertToParent(sheet->colorAssignmentsRootObj(), -1, false);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return rowNames(assignmentRows, "objectRowName").contains(QStringLiteral("Folder"));
    })) << rowNames(assignmentRows, "objectRowName").join(",").toStdString();
    EXPECT_EQ(rowNames(assignmentRows, "objectRowName").size(), before + 1);

    // Dropping a dragged assignment row asks the host panel to move it.
    QObject *assignmentsView = child<QObject>(window, "assignments");
    // The signal is declared in QML and has no C++ member to point to, so the spy needs the
    // signature as text.
    QSignalSpy moves(assignmentsView, SIGNAL(moveSelectionTo(QVariant, int)));
    QQuickItem *grab = child(assignmentRows, "objectGrabHandle");
    QQuickItem *folderName = nullptr;
    std::function<void(QQuickItem *)> findFolder = [&](QQuickItem *item) {
        if (item->objectName() == QLatin1String("objectRowName") && item->property("text").toString() == "Folder")
            folderName = item;
        for (QQuickItem *each : item->childItems())
            findFolder(each);
    };
    findFolder(assignmentRows);
    ASSERT_TRUE(grab && folderName);
    const QPoint start = centre(grab);
    // Starts two pixels above the bottom of the name and goes eight further down, which is meant
    // for the lower half of the row.
    const QPoint end = folderName->mapToScene(QPointF(10, folderName->height() - 2)).toPoint() + QPoint(0, 8);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
    // The sideways shift of 30 pixels applies to the moves and the release but not to the press,
    // so the first move already covers a good distance and starts the drag.
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(window, start + (end - start) * step / 10 + QPoint(30, 0));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, end + QPoint(30, 0));
    ASSERT_EQ(moves.count(), 1);
    // The signal carries the object dropped on and a position. The panel that hosts the view does
    // the move, so this test sees only the request.
    EXPECT_EQ(moves.first().at(0).value<QObject *>(), folder.data());
    EXPECT_EQ(moves.first().at(1).toInt(), 0) << "the lower half of the row";
    screenshot(window, QStringLiteral("TreeViews"));
    folder->removeFromParent();
}

// Shift ranges keep to one kind of row; parts move only within their own
// 3D item.
TEST_F(QmlViewPanels, ItemsTreeSelectsRangesAndMovesPartsWithinTheir3DItem)
{
    Canvas::Quick::Helper helper;
    BaseItem *back = helper.createNewItem(QStringLiteral("ImageItem"), sheet.data());
    back->setName(QStringLiteral("Back"));
    SlxItem *car = addSlxItem(QStringLiteral("Car"), {"Door", "Roof", "Wheel"});
    SlxItem *van = addSlxItem(QStringLiteral("Van"), {"Bonnet"});
    BaseItem *front = helper.createNewItem(QStringLiteral("ImageItem"), sheet.data());
    front->setName(QStringLiteral("Front"));
    // The proxy sorts by z, so the items are indexed before the models are built; the rows then
    // run from Front at the top to Back at the bottom.
    Operations::reindexDocumentZ(*document);
    Canvas::CanvasTreeModel canvasItems(sheet.data());
    TreeFilterProxyModel items;
    sortFrontFirst(items, &canvasItems);
    Canvas::UI::UndoStack stack(project);
    QQuickWindow *window = loadItemsTree(&items, &stack, 400, 400);
    ASSERT_NE(window, nullptr);
    auto *list = child(window, "itemsTreeRows");
    QObject *view = child<QObject>(window, "items");
    ASSERT_TRUE(list && view);
    ASSERT_TRUE(QTest::qWaitFor([&] { return treeRows(list).size() == 4; }))
        << treeRows(list).keys().join(",").toStdString();
    // Both 3D items open.
    for (const char *name : {"Car", "Van"}) {
        // Looked up inside the loop because opening the first item adds rows and may replace those
        // found earlier.
        QQuickItem *row = treeRows(list).value(QString::fromLatin1(name));
        expandRow(window, row);
    }
    // Four items, three parts of Car and one part of Van make eight rows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return treeRows(list).size() == 8; }))
        << treeRows(list).keys().join(",").toStdString();
    auto click = [&](const QString &name, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(window, Qt::LeftButton, modifiers, centre(partOf(treeRows(list).value(name), "rowName")));
    };
    // An entry for a part carries it as "subItem" next to its 3D item, so that key is tried first.
    // The names are sorted, which makes the order of clicking irrelevant.
    auto selection = [&] {
        QStringList names;
        for (const QVariant &entry : view->property("selectedValues").toList()) {
            const QVariantMap map = entry.toMap();
            auto *object = map.value("subItem").value<QObject *>();
            if (!object)
                object = map.value("item").value<QObject *>();
            names << object->property("name").toString();
        }
        std::sort(names.begin(), names.end());
        return names;
    };

    // The range from Front to Back spans all eight rows, but it starts on an item, so the four
    // part rows in between are not selected.
    click("Front");
    click("Back", Qt::ShiftModifier);
    EXPECT_EQ(selection(), (QStringList{"Back", "Car", "Front", "Van"})) << "the parts between are left out";
    click("Roof", Qt::ControlModifier);
    EXPECT_EQ(selection(), QStringList{"Roof"}) << "a part never joins items";
    click("Bonnet", Qt::ControlModifier);
    EXPECT_EQ(selection(), QStringList{"Bonnet"}) << "nor parts of another 3D item";
    // A plain click starts a new range at Door, and the Shift click extends it to Wheel within the
    // same 3D item.
    click("Door");
    click("Wheel", Qt::ShiftModifier);
    EXPECT_EQ(selection(), (QStringList{"Door", "Roof", "Wheel"}));

    // Dragging an unselected part selects it alone and moves it before the
    // part whose upper half it is dropped on.
    auto partOrder = [](SlxItem *item) {
        QStringList names;
        const auto state = item->owningSheetPtr()->workingVariation()->getStateFor<SlxItemState>(item, false);
        for (const ObjectSP &child : state->getSolumProject()->partTree()->childObjects())
            names << child->name();
        return names;
    };
    QQuickItem *wheel = treeRows(list).value("Wheel");
    QQuickItem *door = treeRows(list).value("Door");
    // Selecting another row first makes sure that Wheel is unselected when its drag begins.
    click("Front");
    // Three pixels from the top is the upper half of Door, so Wheel goes before it: Door, Roof,
    // Wheel becomes Wheel, Door, Roof.
    dragMouse(window, centre(partOf(wheel, "grabHandle")), door->mapToScene(QPointF(60, 3)).toPoint());
    EXPECT_EQ(selection(), QStringList{"Wheel"});
    EXPECT_EQ(partOrder(car), (QStringList{"Wheel", "Door", "Roof"}));
    EXPECT_TRUE(stack.canUndo());

    // Onto another 3D item's part, or onto an image: nothing moves.
    for (const char *target : {"Bonnet", "Front", "Van"}) {
        QQuickItem *row = treeRows(list).value(QString::fromLatin1(target));
        // Three targets are tried: a part of the other 3D item, an image, and the other 3D item
        // itself. Both part orders are checked, since a wrong move would take Door from one
        // project and add it to the other.
        dragMouse(window, centre(partOf(treeRows(list).value("Door"), "grabHandle")),
                  row->mapToScene(QPointF(60, row->height() - 3)).toPoint());
        EXPECT_EQ(partOrder(car), (QStringList{"Wheel", "Door", "Roof"})) << target;
        EXPECT_EQ(partOrder(van), QStringList{"Bonnet"}) << target;
    }
    // On the lower half of a part: after it.
    QQuickItem *roof = treeRows(list).value("Roof");
    // Eight pixels above the bottom is still the lower half of Roof. It keeps clear of the lowest
    // edge, where a drop on a group's last child goes after the group.
    dragMouse(window, centre(partOf(treeRows(list).value("Wheel"), "grabHandle")),
              roof->mapToScene(QPointF(60, roof->height() - 8)).toPoint());
    EXPECT_EQ(partOrder(car), (QStringList{"Door", "Roof", "Wheel"}));
    // On its own 3D item's row: to the top of the part tree.
    QQuickItem *carRow = treeRows(list).value("Car");
    dragMouse(window, centre(partOf(treeRows(list).value("Wheel"), "grabHandle")),
              carRow->mapToScene(QPointF(60, carRow->height() - 8)).toPoint());
    EXPECT_EQ(partOrder(car), (QStringList{"Wheel", "Door", "Roof"}));
    screenshot(window, QStringLiteral("ItemsTreeParts"));
}

// A repository back-end that counts what it is asked to write and can be
// made to refuse, as a folder that cannot be written would.
class WritingProvider : public HueloomTest::MemoryProvider
{
public:
    // Counts accepted saves only; a refused one leaves the number as it was.
    int writes = 0;
    // Empty means that saving succeeds. Any other text makes each save fail with this text as its
    // message.
    QString refusal;

protected:
    // The refusal is looked at first, so a failing save neither counts nor reports success. The
    // caller learns of it through the returned code and gets the text through the reference
    // parameter.
    AssetLoader::EErrors saveAsset(Resource &, QString &error, bool, IProgressListener *) override
    {
        if (!refusal.isEmpty()) {
            error = refusal;
            return AssetLoader::WriteError;
        }
        ++writes;
        return AssetLoader::Success;
    }
};

// A part's visibility and lock live in its 3D project's file: a click writes
// the file, hiding in one undo step; a file that cannot be written brings
// up the error box.
TEST_F(QmlViewPanels, PartVisibilityAndLocksSaveThe3DProject)
{
    // The store receives the provider through setAsset, and the test keeps the bare pointer to
    // read the count and set the refusal. It may be used only while the store is alive.
    auto *provider = new WritingProvider();
    const RepositorySP store(new Repository());
    store->setAsset(provider, false);
    store->setStringIdentifier(QStringLiteral("Store"));
    store->setName(QStringLiteral("Store"));
    store->insertToParent(&Manager::Instance(), -1, false);
    // Creating the project inside this store is what routes its saves through the counting
    // provider.
    SlxItem *car = addSlxItem(QStringLiteral("Car"), {"Door", "Roof"}, ResourceSP(store.data()));
    const auto state = sheet->workingVariation()->getStateFor<SlxItemState>(car, false);
    ASSERT_TRUE(state && state->getSolumProject());
    // The parts belong to a project, and the project to a resource. That resource's modified flag
    // tells later whether a change has reached the file.
    Resource *resource = state->getSolumProject()->owningResource();
    ASSERT_NE(resource, nullptr);

    Canvas::CanvasTreeModel canvasItems(sheet.data());
    Canvas::UI::UndoStack stack(project);
    QQuickWindow *window = loadItemsTree(&canvasItems, &stack, 400, 300);
    ASSERT_NE(window, nullptr);
    auto *list = child(window, "itemsTreeRows");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return treeRows(list).size() == 1; }));
    expandRow(window, treeRows(list).value("Car"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return treeRows(list).size() == 3; }));
    // The row is searched anew for each click, because a change of a part may have refreshed the
    // rows since the last one.
    auto clickIcon = [&](const char *row, const char *icon) {
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre(partOf(treeRows(list).value(row), icon)));
    };
    // Looks the part up in the current project each time and gives null for an unknown name, which
    // the ASSERT below checks once for both parts.
    auto part = [&](const char *name) {
        for (const ObjectSP &each : state->getSolumProject()->partTree()->childObjects()) {
            if (each->name() == QLatin1String(name))
                return qobject_cast<Solum::Part *>(each.data());
        }
        // The cast gives this return the same type as the one above, which a lambda without a
        // declared return type requires.
        return static_cast<Solum::Part *>(nullptr);
    };
    ASSERT_TRUE(part("Door") && part("Roof"));

    // Taken before the click, so the check is for exactly one more command, whatever the stack
    // already held.
    const int steps = stack.stack().count();
    clickIcon("Door", "visibilityIcon");
    EXPECT_TRUE(part("Door")->isHidden());
    EXPECT_EQ(stack.stack().count(), steps + 1);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Visibile Change"));
    EXPECT_EQ(provider->writes, 1) << "the hidden part is written";
    // A successful save clears the modified flag, so the click has both changed the part and
    // stored it.
    EXPECT_FALSE(resource->isModified());
    clickIcon("Roof", "lockIcon");
    EXPECT_TRUE(part("Roof")->isLocked());
    EXPECT_EQ(provider->writes, 2) << "so is the lock";
    screenshot(window, QStringLiteral("ItemsTreePartIcons"));

    provider->refusal = QStringLiteral("Can't write the file Car.slx");
    QString shown;
    // The error box is modal and blocks inside the click below, so the code that reads and closes
    // it has to be scheduled beforehand. The timer fires within the box's own event loop. If no
    // box is up by then, shown stays empty and the comparison fails.
    QTimer::singleShot(200, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->windowTitle() + QLatin1Char('|') + box->text();
            box->accept();
        }
    });
    clickIcon("Door", "visibilityIcon");
    // Door was hidden by the first click, so this one shows it again. The change in memory stands
    // even though the file refused it, which is why the resource is still marked as modified.
    EXPECT_FALSE(part("Door")->isHidden());
    EXPECT_EQ(shown, QStringLiteral("Error saving Hueloom asset|Can't write the file Car.slx"));
    EXPECT_TRUE(resource->isModified()) << "the change stays to be saved";
    // The part rows read the model and the item states: close them first.
    m_engine.reset();
    store->removeFromParent();
    dismantle(store.data());
}

// A part's circle shows its material's colour in the variation, or says the
// part keeps its own; dragging it moves the material's swatch to another part.
TEST_F(QmlViewPanels, PartCirclesShowAndMoveTheColourOfThePartsMaterial)
{
    SlxItem *car = addSlxItem(QStringLiteral("Car"), {"Door", "Roof"});
    const auto state = sheet->workingVariation()->getStateFor<SlxItemState>(car, false);
    ASSERT_TRUE(state && state->getSolumProject());
    // Colours are set and read by a part's unique id, while rows are found by name. This map links
    // the two.
    QMap<QString, QString> ids;
    for (const ObjectSP &each : state->getSolumProject()->partTree()->childObjects())
        ids.insert(each->name(), qobject_cast<Solum::Part *>(each.data())->uniqueId());
    // Set before the window loads, so Door has a colour of its own in the variation from the start
    // and Roof has none.
    ASSERT_TRUE(state->setColorForPartId(ids.value("Door"), new Swatch(QColor(Qt::red))));

    Canvas::CanvasTreeModel canvasItems(sheet.data());
    Canvas::UI::UndoStack stack(project);
    QQuickWindow *window = loadItemsTree(&canvasItems, &stack, 400, 300);
    ASSERT_NE(window, nullptr);
    auto *list = child(window, "itemsTreeRows");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return treeRows(list).size() == 1; }));
    expandRow(window, treeRows(list).value("Car"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return treeRows(list).size() == 3; }));
    // Fetched at each use, since a colour change can refresh the row. The tooltip helper below
    // reads through the result, so the circles are first checked to exist.
    auto circle = [&](const char *row) { return partOf(treeRows(list).value(row), "primaryCircle"); };
    auto tooltip = [&](const char *row) { return circle(row)->property("tooltip").toString(); };
    ASSERT_TRUE(circle("Door") && circle("Door")->isVisible() && circle("Roof") && circle("Roof")->isVisible());
    EXPECT_EQ(tooltip("Door"), QStringLiteral("Part color"));
    EXPECT_EQ(tooltip("Roof"), QStringLiteral("Part color (original)"));
    // The test accepts a range of reds, well away from green, and does not insist on the exact
    // colour that was set.
    const QColor shown = circle("Door")->property("color").value<QColor>();
    EXPECT_GT(shown.red(), 200);
    EXPECT_LT(shown.green(), 50);
    // An alpha of 0 makes the circle transparent: it is there and can be dropped on, but it shows
    // no colour.
    EXPECT_EQ(circle("Roof")->property("color").value<QColor>().alpha(), 0) << "no look, no colour of its own";

    auto roofName = [&] { return centre(partOf(treeRows(list).value("Roof"), "rowName")); };
    // A free colour with no palette to take it in arrives nowhere, so the
    // source keeps it.
    dragMouse(window, centre(circle("Door")), roofName());
    // Both ends are checked: the target must have received nothing, and the source must still hold
    // its swatch.
    EXPECT_EQ(state->colorForPartId(ids.value("Roof")), nullptr);
    ASSERT_NE(state->colorForPartId(ids.value("Door")), nullptr) << "the colour was lost";

    // The circle drags the material's swatch: Roof takes it, Door gives it up.
    const ResourceSP palettes = addChild(projectFolder, QStringLiteral("Palettes"), ResourceType_Directory);
    // The palette holds blue at position 0 and red at position 1. Once it is selected, a swatch
    // can name its colour by position.
    sheet->workingVariation()->setSelectedPalette(
        Brookhold::ResourceHandle(addPalette(palettes, QStringLiteral("Warm"), {Qt::blue, Qt::red}).data()));
    // This swatch refers to the palette by index 1, unlike the free red from the beginning, which
    // it replaces on Door.
    auto *red = new Swatch();
    red->setIndex(1);
    ASSERT_TRUE(state->setColorForPartId(ids.value("Door"), red));
    dragMouse(window, centre(circle("Door")), roofName());
    Swatch *roof = state->colorForPartId(ids.value("Roof"));
    ASSERT_NE(roof, nullptr);
    // The index travels with the swatch, so Roof now refers to the same palette entry, and Door
    // holds nothing any more.
    EXPECT_EQ(roof->index(), 1);
    EXPECT_EQ(state->colorForPartId(ids.value("Door")), nullptr);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Set Color"));
    // The model is right at once, but the row's text follows later, so the tooltip is polled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tooltip("Roof") == QLatin1String("Part color"); }));
    screenshot(window, QStringLiteral("ItemsTreePartCircles"));
    // The part rows read the model and the item states: close them first.
    m_engine.reset();
}

// The strip below a group's last child takes items out after the group.
TEST_F(QmlViewPanels, ItemsDroppedBelowAGroupsLastChildGoAfterTheGroup)
{
    Canvas::Quick::Helper helper;
    BaseItem *bottom = helper.createNewItem(QStringLiteral("ImageItem"), sheet.data());
    bottom->setName(QStringLiteral("Bottom"));
    BaseItem *group = helper.createNewItem(QStringLiteral("GroupItem"), sheet.data());
    group->setName(QStringLiteral("Group"));
    BaseItem *inner = helper.createNewItem(QStringLiteral("ImageItem"), group);
    inner->setName(QStringLiteral("Inner"));
    BaseItem *top = helper.createNewItem(QStringLiteral("ImageItem"), sheet.data());
    top->setName(QStringLiteral("Top"));
    // Gives the proxy its order before the window loads. From the front the rows are Top, Group,
    // Inner and Bottom.
    Operations::reindexDocumentZ(*document);
    Canvas::CanvasTreeModel canvasItems(sheet.data());
    TreeFilterProxyModel items;
    sortFrontFirst(items, &canvasItems);
    // No undo stack is passed, so the move has to work in a tree that has no viewer.
    QQuickWindow *window = loadItemsTree(&items, nullptr, 400, 300);
    ASSERT_NE(window, nullptr);
    auto *list = child(window, "itemsTreeRows");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return treeRows(list).size() == 4; }));
    QQuickItem *innerRow = treeRows(list).value("Inner");
    // Two pixels above the lower edge of Inner, the last child of the group. A drop there is read
    // as leaving the group, not as a place after Inner inside it.
    dragMouse(window, centre(partOf(treeRows(list).value("Top"), "grabHandle")),
              innerRow->mapToScene(QPointF(60, innerRow->height() - 2)).toPoint());
    EXPECT_EQ(top->parentItem().data(), sheet.data()) << "not into the group";
    const float z = top->localTransform()->zIndex();
    // The list is sorted from front to back, so "after the group" means a lower z than the group's
    // and still a higher one than that of the next row, Bottom.
    EXPECT_LT(z, group->localTransform()->zIndex());
    EXPECT_GT(z, bottom->localTransform()->zIndex());
}

// The rows' context menu: a right click on a selected row opens it, and
// "Remove Selected Swatches" takes the row's swatch away.
TEST_F(QmlViewPanels, TheItemsTreeMenuRemovesTheSelectedRowsSwatches)
{
    BaseItem *image = Canvas::Quick::Helper().createNewItem(QStringLiteral("ImageItem"), sheet.data());
    image->setName(QStringLiteral("Photo"));
    sheet->workingColors()->setObjectSwatch(image, RenderedItem::TintColor, new Swatch(QColor(Qt::red)));
    Canvas::CanvasTreeModel canvasItems(sheet.data());
    Canvas::UI::UndoStack stack(project);
    QQuickWindow *window = loadItemsTree(&canvasItems, &stack, 400, 300);
    ASSERT_NE(window, nullptr);
    auto *list = child(window, "itemsTreeRows");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return treeRows(list).size() == 1; }));
    // The point can be kept for both clicks, because nothing moves the row until the menu is open.
    const QPoint row = centre(partOf(treeRows(list).value("Photo"), "rowName"));
    // The menu entry works on the selected rows, so the row is selected first with a plain click.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, row);
    // The menu is a window of its own, the one the right click shows; its
    // first entry is the one.
    const QWindowList before = QGuiApplication::topLevelWindows();
    QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, row);
    QWindow *popup = nullptr;
    // The menu is recognised as an exposed Qt Quick window that was not there before the right
    // click. The condition looks at all windows again on each attempt, as the menu may take a
    // moment to show.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWindow *each : QGuiApplication::topLevelWindows())
            if (!before.contains(each) && each->isExposed() && qobject_cast<QQuickWindow *>(each))
                popup = each;
        return popup != nullptr;
    }));
    // Moves the highlight to the first entry, which the Return key then triggers.
    QTest::keyClick(popup, Qt::Key_Down);
    // The press carries the entry out and closes the menu, whose window may
    // be gone before the release.
    const QPointer<QWindow> menuWindow(popup);
    QTest::keyPress(popup, Qt::Key_Return);
    if (menuWindow)
        QTest::keyRelease(menuWindow.data(), Qt::Key_Return);
    // The swatch is read through the working colours until it is gone, since the entry's action
    // may run after the key event returns.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !sheet->workingColors()->getObjectSwatch(image, RenderedItem::TintColor); }));
}

// A swatch read from the working colours in script stays the model's: the
// collector never deletes it under the assignment that holds it.
TEST_F(QmlViewPanels, SwatchesReadInScriptStayTheColourAssignments)
{
    BaseItem *image = Canvas::Quick::Helper().createNewItem(QStringLiteral("ImageItem"), sheet.data());
    ColorAssignment *colors = sheet->workingColors();
    colors->setObjectSwatch(image, RenderedItem::TintColor, new Swatch(QColor(Qt::red)));
    Swatch *swatch = colors->getObjectSwatch(image, RenderedItem::TintColor).data();
    ASSERT_NE(swatch, nullptr);
    // This pointer turns null by itself when the swatch is deleted, so the test can find out
    // without touching freed memory.
    QPointer<Swatch> alive(swatch);
    // Objects without a parent that are passed to newQObject belong to the script engine by
    // default. Fixing the ownership of these two leaves the swatch as the only object whose fate
    // is in question.
    QQmlEngine::setObjectOwnership(colors, QQmlEngine::CppOwnership);
    QQmlEngine::setObjectOwnership(image, QQmlEngine::CppOwnership);
    QJSValue global = m_engine->globalObject();
    global.setProperty(QStringLiteral("colors"), m_engine->newQObject(colors));
    global.setProperty(QStringLiteral("image"), m_engine->newQObject(image));
    // Reading the property makes the engine wrap the swatch. The wrapper is garbage right after
    // the evaluation, and its collection is what could delete the object.
    EXPECT_EQ(m_engine->evaluate(QStringLiteral("colors.getObjectSwatchPtr(image, 0).name")).toString(),
              swatch->name());
    // The collector may delete through deleteLater, and such events are not handled without an
    // event loop, so they are sent by hand after each collection.
    for (int round = 0; round < 3; ++round) {
        m_engine->collectGarbage();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_FALSE(alive.isNull());
    // The assignment must still give out the same object, not a replacement with equal values.
    EXPECT_EQ(colors->getObjectSwatchPtr(image, RenderedItem::TintColor), swatch);
}

// A circle dragged onto another row moves its colour there; with Shift held
// at the press it copies it. Locked rows take no swatch.
TEST_F(QmlViewPanels, ItemsTreeSwatchCirclesMoveAndCopyColours)
{
    Canvas::Quick::Helper helper;
    BaseItem *first = helper.createNewItem(QStringLiteral("ImageItem"), sheet.data());
    BaseItem *second = helper.createNewItem(QStringLiteral("ImageItem"), sheet.data());
    BaseItem *locked = helper.createNewItem(QStringLiteral("ImageItem"), sheet.data());
    // The table is the item here that has a border colour and therefore a secondary circle.
    BaseItem *table = helper.createNewItem(QStringLiteral("TableItem"), sheet.data());
    ASSERT_TRUE(first && second && locked && table);
    locked->setName(QStringLiteral("Locked"));
    // The sheet's palette: the circles hold its entries by position.
    const ResourceSP palettes = addChild(projectFolder, QStringLiteral("Palettes"), ResourceType_Directory);
    const ResourceSP warm = addPalette(palettes, QStringLiteral("Warm"), {Qt::blue, Qt::red});
    sheet->workingVariation()->setSelectedPalette(Brookhold::ResourceHandle(warm.data()));
    ColorAssignment *colors = sheet->workingColors();
    auto *red = new Swatch();
    // Position 1 of the palette above is red. The later checks look for this index, not for a
    // colour.
    red->setIndex(1);
    colors->setObjectSwatch(first, RenderedItem::TintColor, red);
    Canvas::CanvasTreeModel canvasItems(sheet.data());
    Canvas::UI::UndoStack stack(project);
    QQuickWindow *window = loadItemsTree(&canvasItems, &stack, 400, 300);
    ASSERT_NE(window, nullptr);
    auto *list = child(window, "itemsTreeRows");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return treeRows(list).size() == 4; }));
    // The item is locked only after the rows exist, so the row has to take notice of a change.
    locked->setLocked(true);
    const QString firstName = first->name();
    const QString secondName = second->name();
    // A hidden circle counts as missing, so one comparison with null covers both an element that
    // was not created and one that is not shown.
    auto circle = [&](const QString &row, const char *name) {
        QQuickItem *found = partOf(treeRows(list).value(row), name);
        return found && found->isVisible() ? found : nullptr;
    };
    // Gives the palette position of an item's tint, or -1 when it has none, which no palette entry
    // can have.
    auto tint = [&](BaseItem *item) {
        Swatch *swatch = colors->getObjectSwatchPtr(item, RenderedItem::TintColor);
        return swatch ? swatch->index() : -1;
    };
    ASSERT_NE(circle(firstName, "primaryCircle"), nullptr);
    EXPECT_EQ(circle(secondName, "primaryCircle"), nullptr);
    ASSERT_NE(circle(table->name(), "secondaryCircle"), nullptr) << "tables show their border colour";
    EXPECT_EQ(circle(firstName, "secondaryCircle"), nullptr);

    auto rowCentre = [&](const QString &name) { return centre(partOf(treeRows(list).value(name), "rowName")); };
    // A plain drag moves the colour.
    dragMouse(window, centre(circle(firstName, "primaryCircle")), rowCentre(secondName));
    EXPECT_EQ(tint(second), 1);
    EXPECT_FALSE(colors->hasObjectSwatchAssigned(first, RenderedItem::TintColor)) << "the source gave it up";
    // The second row shows its circle only after the model change has reached it, and the next
    // drag needs that circle as its starting point.
    ASSERT_TRUE(QTest::qWaitFor([&] { return circle(secondName, "primaryCircle") != nullptr; }));
    // A Shift-drag copies it.
    dragMouse(window, centre(circle(secondName, "primaryCircle")), rowCentre(firstName), Qt::ShiftModifier);
    // After the copy both items hold index 1, whereas the plain drag before it left the source
    // empty.
    EXPECT_EQ(tint(first), 1);
    EXPECT_EQ(tint(second), 1);
    // A locked item takes nothing and the history stays as it was.
    const int commands = stack.stack().count();
    ASSERT_TRUE(QTest::qWaitFor([&] { return circle(firstName, "primaryCircle") != nullptr; }));
    // A plain drag would take the colour from its source. As the locked row refuses it, the source
    // must keep its swatch and no command may be recorded.
    dragMouse(window, centre(circle(firstName, "primaryCircle")), rowCentre(QStringLiteral("Locked")));
    EXPECT_FALSE(colors->hasObjectSwatchAssigned(locked, RenderedItem::TintColor));
    EXPECT_TRUE(colors->hasObjectSwatchAssigned(first, RenderedItem::TintColor));
    EXPECT_EQ(stack.stack().count(), commands);
    // The border circle takes a swatch at the border point.
    ASSERT_TRUE(QTest::qWaitFor([&] { return circle(firstName, "primaryCircle") != nullptr; }));
    // The place of the drop decides which colour is set: on a row's name it was the tint, and on
    // the secondary circle it is the border, leaving the tint unassigned.
    dragMouse(window, centre(circle(firstName, "primaryCircle")), centre(circle(table->name(), "secondaryCircle")),
              Qt::ShiftModifier);
    Swatch *border = colors->getObjectSwatchPtr(table, RenderedItem::BorderColor);
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->index(), 1);
    EXPECT_FALSE(colors->hasObjectSwatchAssigned(table, RenderedItem::TintColor));
    screenshot(window, QStringLiteral("ItemsTreeCircles"));
}

// One list has three entries and another none. The search text filters by name, and the blank text
// belongs to a list without entries.
TEST_F(QmlViewPanels, ThumbsListFiltersByNameAndShowsItsBlankText)
{
    QQuickWindow *window = load(R"(
    Column {
        width: 220
        ThumbsListView {
            objectName: "thumbs"
            blankListText: "No variations"
            listModel: [
                { "name": "Summer", "thumbnail": QtHelper.createEmptyIcon(), "isLocked": false, "isHidden": false },
                { "name": "Winter", "thumbnail": QtHelper.createEmptyIcon(), "isLocked": true, "isHidden": false },
                { "name": "Spring", "thumbnail": QtHelper.createEmptyIcon(), "isLocked": false, "isHidden": true }
            ]
        }
        ThumbsListView { objectName: "empty"; blankListText: "No variations"; listModel: [] }
    }
    )",
                                240, 700);
    ASSERT_NE(window, nullptr);
    QObject *thumbs = child<QObject>(window, "thumbs");
    // Returns the names in the order of the visual children, so the first check also covers the
    // order of the model. Spring is marked as hidden and must be listed all the same.
    auto visibleNames = [&](QObject *view) {
        QStringList names;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (item->objectName() == QLatin1String("thumbsListName") && item->isVisible()
                && item->parentItem()->parentItem()->isVisible())
                names << item->property("text").toString();
            for (QQuickItem *each : item->childItems())
                walk(each);
        };
        walk(qobject_cast<QQuickItem *>(view));
        return names;
    };
    EXPECT_EQ(visibleNames(thumbs), QStringList({"Summer", "Winter", "Spring"}));
    screenshot(window, QStringLiteral("ThumbsListView"));
    thumbs->setProperty("searchString", QStringLiteral("WIN"));
    EXPECT_EQ(visibleNames(thumbs), QStringList({"Winter"})) << "case-insensitive";
    thumbs->setProperty("searchString", QStringLiteral("autumn"));
    // A search without a match hides the entries, although the model still holds all three.
    EXPECT_TRUE(visibleNames(thumbs).isEmpty());
    EXPECT_FALSE(child(window, "blankText")->isVisible() && child(thumbs, "blankText")->isVisible())
        << "a search that matches nothing keeps the list, not the blank text";
    QObject *empty = child<QObject>(window, "empty");
    auto *blank = empty->findChild<QQuickItem *>(QStringLiteral("blankText"));
    ASSERT_NE(blank, nullptr);
    EXPECT_TRUE(blank->isVisible());
    EXPECT_EQ(blank->property("text").toString(), QStringLiteral("No variations"));
}

// Entries are reordered by dragging them; near an edge the list scrolls.
TEST_F(QmlViewPanels, ThumbsListEntriesMoveByDragAndTheListScrollsAtItsEdges)
{
    QQuickWindow *window = load(R"(
    ThumbsListView {
        objectName: "thumbs"
        width: 220
        listModel: {
            var list = [];
            for (var i = 0; i < 6; ++i)
                list.push({ "name": "V" + i, "thumbnail": QtHelper.createEmptyIcon(), "isLocked": false, "isHidden": false });
            return list;
        }
    }
    )",
                                240, 480);
    ASSERT_NE(window, nullptr);
    auto *thumbs = child(window, "thumbs");
    auto *list = child(window, "thumbsList");
    ASSERT_TRUE(thumbs && list);
    // The string form is needed because moveItem is declared in QML. The list only announces a
    // move and its model stays as it is, so entry numbers stay valid from drag to drag.
    QSignalSpy moves(thumbs, SIGNAL(moveItem(int, int)));
    const int entryHeight = 130;
    // Six entries need 780 pixels, more than the window's 480, so there is something to scroll.
    ASSERT_LT(thumbs->height(), 6 * entryHeight) << "the list is shorter than its content";
    // Presses, moves in ten steps and releases. With a hold time the pointer stays at the target
    // before the release, which gives the list time to scroll under it.
    auto drag = [&](QPoint from, QPoint to, int holdMs = 0) {
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(window, from + (to - from) * step / 10);
        if (holdMs > 0) {
            // Keep the pointer moving a little so the drop area hears of it.
            QElapsedTimer held;
            held.start();
            while (held.elapsed() < holdMs) {
                // The pointer swings by one pixel, because a move to the same place might not be
                // delivered as an event at all.
                QTest::mouseMove(window, to + QPoint(held.elapsed() % 2, 0));
                QTest::qWait(20);
            }
        }
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
    };
    const int x = 110;
    // Turns an entry number and a fraction of its height into a window position. Entry 1 at 0.7
    // lies at 130 + 91 = 221 while the list is unscrolled; subtracting contentY keeps this right
    // after scrolling.
    auto entryPoint = [&](int index, double fraction) {
        return QPoint(x, int(index * entryHeight + fraction * entryHeight - list->property("contentY").toDouble()));
    };

    // The first entry dropped on the lower half of the second goes after it.
    drag(entryPoint(0, 0.3), entryPoint(1, 0.7));
    EXPECT_EQ(moves.count(), 0) << "the move goes out a tick after the drop";
    ASSERT_TRUE(QTest::qWaitFor([&] { return moves.count() == 1; }, 1000));
    // Taking the record out resets the spy's count to zero, so the next drag can again wait for
    // exactly one move.
    EXPECT_EQ(moves.takeFirst(), (QList<QVariant>{0, 1}));
    // The third on the upper half of the first goes before it.
    drag(entryPoint(2, 0.5), entryPoint(0, 0.1));
    // Entry 2 was released at 0.1 of entry 0, its upper half, so the target position is 0.
    ASSERT_TRUE(QTest::qWaitFor([&] { return moves.count() == 1; }, 1000));
    EXPECT_EQ(moves.takeFirst(), (QList<QVariant>{2, 0}));
    // Dropped where it came from: no move.
    drag(entryPoint(1, 0.3), entryPoint(1, 0.1));
    // A move is announced only after the drop, so a count of zero right away would prove nothing.
    // The pause gives an unwanted signal time to arrive.
    QTest::qWait(150);
    EXPECT_EQ(moves.count(), 0);

    // Held 10 pixels above the bottom edge, the list scrolls down by at
    // most 10 pixels a tick; the drop lands below what was shown at first.
    QList<double> offsets;
    QTimer sampler;
    // Sampling every 5 ms while the drag is held records how the scroll position develops, not
    // just where it ends.
    QObject::connect(&sampler, &QTimer::timeout, [&] { offsets << list->property("contentY").toDouble(); });
    sampler.start(5);
    // The hold lasts 600 ms, long enough for many scroll steps with the pointer resting near the
    // lower edge.
    drag(entryPoint(0, 0.3), QPoint(x, int(thumbs->height()) - 10), 600);
    sampler.stop();
    ASSERT_FALSE(offsets.isEmpty());
    EXPECT_GT(offsets.last(), 20.0) << "the list scrolled towards its end" << [&] {
        QStringList t;
        for (double o : offsets)
            t << QString::number(o);
        return t.join(" ").toStdString();
    }();
    // Compares neighbouring samples, so a jump of the list would fail here even if it ended at the
    // right place. The small addition allows for rounding.
    for (int i = 1; i < offsets.size(); ++i)
        EXPECT_LE(offsets.at(i) - offsets.at(i - 1), 10.0 + 1e-9) << i;
    ASSERT_TRUE(QTest::qWaitFor([&] { return moves.count() == 1; }, 1000));
    EXPECT_EQ(moves.first().at(0).toInt(), 0);
    // The exact target depends on how far the list had scrolled at the release, so only a lower
    // bound is checked.
    EXPECT_GE(moves.first().at(1).toInt(), 3);
    screenshot(window, QStringLiteral("ThumbsListDrag"));
}

} // namespace
