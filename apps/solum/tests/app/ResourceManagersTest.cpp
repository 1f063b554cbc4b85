// The collection and palette editors over real resources, driven with real
// mouse and key events through their own window controllers.
#include "AppTestSupport.h"
#include "CanvasTestSupport.h"
#include "Legibility.h"

#include "model/MetaTypes.h"
#include "model/base/Collection.h"
#include "model/base/Link.h"
#include "model/base/Palette.h"
#include "model/base/Swatch.h"
#include "model/brookhold/ThumbnailProvider.h"
#include "ui/application/QmlManager.h"
#include "ui/canvas/WindowController.h"
#include "ui/quick/HueloomHelper.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>


namespace {

using namespace CanvasTest;
using Hueloom::Canvas::UI::WindowController;

// Runs an editor's QML in a real WindowController. A test builds its resources, calls open(), then
// finds items by objectName and sends events to them. The helpers work on whatever `window` points
// to, so a test can turn them to another window for a while.
class ResourceManagerWindows : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        Hueloom::registerMetaTypes();
        // Another test in the process may have made the singleton already. The flag records that
        // this fixture made it, so that TearDown destroys only its own.
        if (!ThumbnailProvider::InstancePtr()) {
            ThumbnailProvider::CreateSingleton();
            m_ownThumbnails = true;
        }
        // As the program has it: a chooser opened from a window is a window
        // of its own.
        QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, true);
        // The disclosure triangles live in the style plug-in, as in the program.
        QCoreApplication::addLibraryPath(QStringLiteral(QT_TESTCASE_BUILDDIR "/qtplugins"));
        // The plug-in path has to be added before this call. QStyleFactory returns null for a
        // style it cannot find, and the ASSERT then ends the set-up.
        m_style.reset(QStyleFactory::create(QStringLiteral("pelto")));
        ASSERT_TRUE(m_style);
        // Throws away what was logged up to here, so that TearDown judges only the warnings of the
        // test itself.
        AppTest::takeWarnings();
    }
    // The order matters: the window goes first, then what its QML engine still holds, then the
    // thumbnail singleton, and the base fixture with the resources last.
    void TearDown() override
    {
        if (window)
            window->close();
        // The pointer is null when no window was opened or it has already been destroyed, and
        // deleting null does nothing.
        delete window.data();
        // Objects given to deleteLater() normally wait for an event loop. Sending the deferred
        // deletes here destroys them before the next step.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The window's models watch the resources: they go before them.
        manager.engine()->collectGarbage();
        // Needed a second time, because the garbage collection can schedule further objects for
        // deferred deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Taken after the window is gone, so warnings raised while it was being destroyed count as
        // well.
        const QStringList warnings = AppTest::takeWarnings();
        if (m_ownThumbnails)
            ThumbnailProvider::DestroySingleton();
        // One unexpected warning is enough to fail a test whose own checks all passed.
        EXPECT_EQ(warnings, QStringList());
        CanvasFixture::TearDown();
    }

    // Opens the QML file on the resource and returns its root object, or null if the window is not
    // exposed in time. Callers should assert on the result before they look for items.
    QObject *open(const QString &file, const ResourceSP &resource)
    {
        {
            // Compiled once beforehand only to get a readable error text for a broken QML file.
            // The failure does not stop the run, and the block drops the component before the
            // window is made.
            QQmlComponent c(manager.engine(), QUrl(manager.baseUrl() + file));
            if (c.isError())
                ADD_FAILURE() << c.errorString().toStdString();
        }
        window = new WindowController(
            nullptr, QUrl(manager.baseUrl() + file),
            {{QStringLiteral("ResourceHandle"), QVariant::fromValue(ResourceHandle(resource))}}, false, false);
        if (!QTest::qWaitForWindowExposed(window))
            return nullptr;
        // A text field takes keys only while it has active focus, and in Qt Quick that needs an
        // active window.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::qWait(50);
        return window->rootObject();
    }
    // Events go to the inner QQuickWidget and not to the controller around it, because its
    // coordinates are those of the QML scene that centre() returns.
    QWidget *widget() const { return window->findChild<QQuickWidget *>(); }
    QQuickItem *rootItem() const { return qobject_cast<QQuickItem *>(window->rootObject()); }

    // Searches depth first, an item before its children, and returns the first match or null. It
    // finds hidden items too, unlike findAll().
    static QQuickItem *find(QQuickItem *item, const QString &name)
    {
        if (!item)
            return nullptr;
        if (item->objectName() == name)
            return item;
        for (QQuickItem *each : item->childItems())
            if (QQuickItem *found = find(each, name))
                return found;
        return nullptr;
    }
    QQuickItem *find(const QString &name) const { return find(rootItem(), name); }
    // Leaves out a hidden item together with everything below it, so pooled or collapsed cells are
    // not taken for shown ones. Matches are added in tree order.
    static void findAll(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
    {
        if (!item || !item->isVisible())
            return;
        if (item->objectName() == name)
            found.append(item);
        for (QQuickItem *each : item->childItems())
            findAll(each, name, found);
    }
    // Searches again at each call. Results should not be kept across a change of the model, since
    // a view may destroy and remake its cells.
    QList<QQuickItem *> all(const QString &name) const
    {
        QList<QQuickItem *> found;
        findAll(rootItem(), name, found);
        return found;
    }
    // The grid cell of the resource.
    QQuickItem *cellFor(const ResourceSP &resource) const
    {
        // Compares the full identifier held by the cell's parent, not the text shown, as two cells
        // may show the same name. The result is null until the cell is visible, so the call also
        // serves as a condition to wait for.
        const QString id = resource->absoluteStringId();
        for (QQuickItem *name : all(QStringLiteral("cellName")))
            if (name->parentItem()->property("absoluteStringIdentifier").toString() == id)
                return name;
        return nullptr;
    }
    // The path name sits two levels above the title item, so a change to the nesting in the QML
    // has to be followed here. Null if no visible title matches.
    QQuickItem *groupTitle(const QString &pathName) const
    {
        for (QQuickItem *title : all(QStringLiteral("gridNodeTitle")))
            if (title->parentItem()->parentItem()->property("pathName").toString() == pathName)
                return title;
        return nullptr;
    }
    // The middle of the item in scene coordinates, rounded to whole pixels. For an item 40 by 20
    // placed at (100, 50) that is (120, 60).
    static QPoint centre(QQuickItem *item)
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    void click(QQuickItem *item, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The ASSERT leaves only this helper. A missing item marks the test as failed, but the
        // caller goes on with its next line.
        ASSERT_TRUE(item);
        QTest::mouseClick(widget(), Qt::LeftButton, modifiers, centre(item));
        // Gives the click's handlers and the bindings behind them a few turns of the event loop
        // before the caller checks the outcome.
        QTest::qWait(20);
    }
    void clickButton(const QString &name) { click(find(name)); }
    // Replaces the name as a user would: click for the focus, then key events. An empty text
    // leaves the field empty.
    void typeName(const QString &text)
    {
        QQuickItem *field = find(QStringLiteral("nameField"));
        click(field);
        // The click puts the cursor into the old name without selecting it, so without clearing
        // the new keys would be mixed into the old text.
        field->setProperty("text", QString());
        QTest::keyClicks(widget(), text);
    }
    QString nameText() const { return find(QStringLiteral("nameField"))->property("text").toString(); }
    QStringList selected() const
    {
        return find(QStringLiteral("resourceView"))->property("selectedIds").toStringList();
    }
    // Compares the name and not the identifier, looks at direct children only, and returns a null
    // pointer when there is none.
    static ResourceSP childNamed(const ResourceSP &parent, const QString &name)
    {
        for (const ResourceSP &child : parent->childResources())
            if (child->name() == name)
                return child;
        return ResourceSP();
    }
    // Keeps the order of the children, so a test can check where a new one was put.
    static QStringList childNames(const ResourceSP &parent)
    {
        QStringList names;
        for (const ResourceSP &child : parent->childResources())
            names << child->name();
        return names;
    }
    // Each screenshot is also read for cut texts and laid-over panels.
    void screenshot(const QString &name)
    {
        // Lets pending layout and repainting finish before the picture is taken.
        QTest::qWait(100);
        AppTest::saveScreenshot(window->grab().toImage(), name);
        // Cells elide their names in the middle.
        EXPECT_EQ(AppTest::legibilityFaults(qobject_cast<QQuickItem *>(window->rootObject()), {"cellName"}),
                  QStringList())
            << name.toStdString();
    }

    // The parent can be the repository, a palette or a folder. The swatch takes the colour as
    // given.
    ResourceSP addSwatch(const ResourceSP &parent, const QString &name, const QColor &colour)
    {
        return addChild(parent, name, ResourceType_Swatch, new Swatch(colour));
    }

    bool m_ownThumbnails = false;
    std::unique_ptr<QStyle> m_style;
    QmlManager manager;
    // Becomes null by itself when the window is destroyed, so TearDown never deletes it twice.
    QPointer<WindowController> window;
};

TEST_F(ResourceManagerWindows, PaletteEditorAddsGroupsAndSwatchesWhereTheSelectionSays)
{
    const ResourceSP palette
        = addChild(ResourceSP(repository.data()), QStringLiteral("Warm.hsw"), ResourceType_Palette, new Palette());
    const ResourceSP red = addSwatch(palette, QStringLiteral("Red"), Qt::red);
    addSwatch(palette, QStringLiteral("Blue"), Qt::blue);
    const ResourceSP cool = addChild(palette, QStringLiteral("Cool"), ResourceType_Directory);
    const ResourceSP teal = addSwatch(cool, QStringLiteral("Teal"), QColor(0, 128, 128));
    ASSERT_TRUE(open(QStringLiteral("Hueloom/PaletteManager/PaletteManager.qml"), palette));
    // The editor measures 800 by 600 units scaled by the pixel ratio. At a ratio of 1.5 that is
    // 1200 by 900, and the tolerance of one pixel allows for rounding.
    const double ratio = window->pixelRatio();
    EXPECT_NEAR(window->width(), 800 * ratio, 1.0);
    EXPECT_NEAR(window->height(), 600 * ratio, 1.0);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Palette editor"));
    // The grid may fill after the window is shown. Clicking before both cells exist would hit
    // nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cellFor(red) && cellFor(teal); }));

    // Nothing selected: a dimmed, empty pane; a group goes to the top level
    // and a new swatch nowhere.
    QQuickItem *name = find(QStringLiteral("nameField"));
    EXPECT_DOUBLE_EQ(name->opacity(), 0.1);
    EXPECT_FALSE(name->isEnabled());
    EXPECT_EQ(nameText(), QString());
    EXPECT_EQ(find(QStringLiteral("colorWell"))->property("color").value<QColor>(), QColor(Qt::black));
    // With no selection to go by, the group lands directly in the palette, where childNamed() has
    // to find it.
    clickButton(QStringLiteral("addGroupButton"));
    const ResourceSP group = childNamed(palette, QStringLiteral("New group"));
    ASSERT_TRUE(group) << childNames(palette).join(", ").toStdString();
    clickButton(QStringLiteral("newSwatchButton"));
    // Only the missing swatch is checked: the palette has a new group by now, but nothing with the
    // default swatch name.
    EXPECT_FALSE(childNamed(palette, QStringLiteral("New swatch")));

    // A swatch in a group: groups and swatches go beside it.
    click(cellFor(teal));
    EXPECT_EQ(selected(), QStringList{teal->absoluteStringId()});
    EXPECT_EQ(nameText(), QStringLiteral("Teal"));
    EXPECT_TRUE(name->isEnabled());
    // The name is a value, dark, not a placeholder's grey.
    QColor nameColour;
    // The field draws its text through an inner text input, so the colour that is really seen has
    // to be read from there.
    for (auto *input : name->findChildren<QQuickItem *>())
        if (input->inherits("QQuickTextInput"))
            nameColour = input->property("color").value<QColor>();
    ASSERT_TRUE(nameColour.isValid());
    EXPECT_LT(nameColour.lightnessF(), 0.3) << nameColour.name().toStdString();
    // The swatch's colour is linear; the well shows it as the tiles do.
    const QColor shown = find(QStringLiteral("colorWell"))->property("color").value<QColor>();
    EXPECT_EQ(shown, Hueloom::Quick::Helper().linearColorToDisplayColor(QColor(0, 128, 128)));
    // Shows that a conversion really took place. If the helper returned its input unchanged, the
    // comparison before would pass without proving anything.
    EXPECT_NE(shown, QColor(0, 128, 128));
    clickButton(QStringLiteral("addGroupButton"));
    clickButton(QStringLiteral("newSwatchButton"));
    // "Cool" starts with Teal alone. Both additions follow it in the order of the clicks, which
    // shows that they went beside the selected swatch and not to the top level.
    EXPECT_EQ(childNames(cool), (QStringList{"Teal", "New group", "New swatch"}));
    screenshot(QStringLiteral("palette-editor"));

    // Two selected: dimmed and empty, "Apply" does nothing.
    click(cellFor(red), Qt::ControlModifier);
    // Control adds to the selection: Teal from the earlier click and now Red. With two resources
    // there is no single name or colour to edit.
    EXPECT_EQ(selected().size(), 2);
    EXPECT_DOUBLE_EQ(name->opacity(), 0.1);
    EXPECT_EQ(nameText(), QString());
    EXPECT_FALSE(find(QStringLiteral("applyButton"))->isEnabled());
}

TEST_F(ResourceManagerWindows, ApplyRenamesWithOnePathComponentAndRecolours)
{
    const ResourceSP palette
        = addChild(ResourceSP(repository.data()), QStringLiteral("Warm.hsw"), ResourceType_Palette, new Palette());
    const ResourceSP red = addSwatch(palette, QStringLiteral("Red"), Qt::red);
    QObject *root = open(QStringLiteral("Hueloom/PaletteManager/PaletteManager.qml"), palette);
    ASSERT_TRUE(root);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cellFor(red); }));
    click(cellFor(red));
    QQuickItem *message = find(QStringLiteral("message"));

    // Names that would leave their folder or name none are refused, with a
    // message, and nothing changes.
    for (const QString &bad : {QString(), QStringLiteral("   "), QStringLiteral("a/b"), QStringLiteral(".."),
                               QStringLiteral("x..y"), QStringLiteral(".")}) {
        // Puts the refused name into each failure message, since the same checks run for all six
        // names.
        SCOPED_TRACE(bad.toStdString());
        // The spaces-only name would pass a plain test for emptiness, and "x..y" one that only
        // compares the whole name with "..".
        typeName(bad);
        clickButton(QStringLiteral("applyButton"));
        EXPECT_EQ(message->property("text").toString(),
                  QStringLiteral("A name must not be empty or hold \"/\" or \"..\"."));
        EXPECT_EQ(red->name(), QStringLiteral("Red"));
        // Name and identifier are checked separately, because "Apply" writes both and a half-done
        // rename would leave them different.
        EXPECT_EQ(red->stringIdentifier(), QStringLiteral("Red"));
    }
    screenshot(QStringLiteral("palette-editor-refused-name"));

    // A good name becomes both the name and the identifier; the chosen
    // colour is written to the swatch.
    typeName(QStringLiteral("Crimson"));
    // Sets the colour on the well's parent, where the editor keeps the choice, so no colour dialog
    // has to be opened and driven.
    find(QStringLiteral("colorWell"))->parentItem()->setProperty("chosenColor", QColor(220, 20, 60));
    clickButton(QStringLiteral("applyButton"));
    // The last refusal left its message on show, so a successful "Apply" has to clear it.
    EXPECT_EQ(message->property("text").toString(), QString());
    EXPECT_EQ(red->name(), QStringLiteral("Crimson"));
    EXPECT_EQ(red->stringIdentifier(), QStringLiteral("Crimson"));
    // The swatch is read back from the resource's asset, not from the editor, and has to hold
    // exactly the components that were chosen.
    EXPECT_EQ(qobject_cast<Swatch *>(red->finalAsset().data())->color(), QColor(220, 20, 60));
}

// Goes through three selections in turn, the collection itself, a link and a plain resource in a
// group, as each enables different fields.
TEST_F(ResourceManagerWindows, CollectionEditorEditsLinksAndShowsItsRootDisabled)
{
    addSwatch(ResourceSP(repository.data()), QStringLiteral("Target"), Qt::red);
    addSwatch(ResourceSP(repository.data()), QStringLiteral("Other"), Qt::blue);
    const ResourceSP collection
        = addChild(ResourceSP(repository.data()), QStringLiteral("Set.hgr"), ResourceType_Collection, new Collection());
    // The plain pointer is kept so that the target can be read straight from the link after
    // "Apply".
    auto *link = new Link();
    link->setLinkTarget(QStringLiteral("/Repo/Target"));
    // The link bears the same name as the swatch it points to. Their parents differ, so their full
    // identifiers do as well.
    const ResourceSP linked = addChild(collection, QStringLiteral("Target"), ResourceType_Link, link);
    const ResourceSP folder = addChild(collection, QStringLiteral("Sets"), ResourceType_Directory);
    const ResourceSP inner = addSwatch(folder, QStringLiteral("Inner"), Qt::green);
    ASSERT_TRUE(open(QStringLiteral("Hueloom/CollectionManager/CollectionManager.qml"), collection));
    const double ratio = window->pixelRatio();
    EXPECT_NEAR(window->width(), 800 * ratio, 1.0);
    EXPECT_NEAR(window->height(), 600 * ratio, 1.0);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Collection editor"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return cellFor(inner) && cellFor(linked); }));

    // The root: its identifier in a disabled field.
    click(groupTitle(QStringLiteral("Set.hgr")));
    EXPECT_EQ(selected(), QStringList{collection->absoluteStringId()});
    EXPECT_EQ(nameText(), QStringLiteral("Set.hgr"));
    EXPECT_DOUBLE_EQ(find(QStringLiteral("nameField"))->opacity(), 1.0);
    // The field is fully opaque yet disabled: the root's identifier is there to be read, not
    // edited. An empty selection would be dimmed to 0.1 instead.
    EXPECT_FALSE(find(QStringLiteral("nameField"))->isEnabled());
    EXPECT_FALSE(find(QStringLiteral("referencesField"))->isEnabled());
    // The root is the group: "Add a group" puts one into it.
    clickButton(QStringLiteral("addGroupButton"));
    EXPECT_TRUE(childNamed(collection, QStringLiteral("New group")));
    screenshot(QStringLiteral("collection-editor"));

    // A link: its target, written back by "Apply" with the name.
    click(cellFor(linked));
    QQuickItem *references = find(QStringLiteral("referencesField"));
    EXPECT_TRUE(references->isEnabled());
    EXPECT_EQ(references->property("text").toString(), QStringLiteral("/Repo/Target"));
    // The new name stays pending while the references field is edited. A single "Apply" then has
    // to write both, so neither edit may reset the other.
    typeName(QStringLiteral("Chosen"));
    click(references);
    // Cleared for the same reason as in typeName(): the click does not select the old target.
    references->setProperty("text", QString());
    QTest::keyClicks(widget(), QStringLiteral("/Repo/Other"));
    clickButton(QStringLiteral("applyButton"));
    EXPECT_EQ(linked->name(), QStringLiteral("Chosen"));
    EXPECT_EQ(linked->stringIdentifier(), QStringLiteral("Chosen"));
    EXPECT_EQ(link->linkTarget(), QStringLiteral("/Repo/Other"));

    // A resource in a group: its name; "Remove" takes it out.
    click(cellFor(inner));
    EXPECT_EQ(nameText(), QStringLiteral("Inner"));
    EXPECT_FALSE(find(QStringLiteral("referencesField"))->isEnabled());
    EXPECT_DOUBLE_EQ(find(QStringLiteral("referencesField"))->opacity(), 0.1);
    clickButton(QStringLiteral("removeButton"));
    // The local shared pointer keeps the removed resource alive, so it can still be asked for its
    // parent, which has to be null now.
    EXPECT_FALSE(inner->parentResource());
    // The group itself remains and is merely empty, so "Remove" took the selected resource and not
    // its container.
    EXPECT_TRUE(folder->childResources().isEmpty());
}

// "Import swatch..." asks the program's chooser; what is picked there is
// copied into the palette, named after its source.
TEST_F(ResourceManagerWindows, ImportingCopiesTheSwatchesPickedInTheChooser)
{
    const ResourceSP palette
        = addChild(ResourceSP(repository.data()), QStringLiteral("Warm.hsw"), ResourceType_Palette, new Palette());
    addSwatch(palette, QStringLiteral("Red"), Qt::red);
    const ResourceSP other
        = addChild(ResourceSP(repository.data()), QStringLiteral("Cool.hsw"), ResourceType_Palette, new Palette());
    const ResourceSP sky = addSwatch(other, QStringLiteral("Sky"), QColor(135, 206, 235));
    ASSERT_TRUE(open(QStringLiteral("Hueloom/PaletteManager/PaletteManager.qml"), palette));
    // Remembers the editor while `window` points to the chooser, because find(), cellFor() and
    // click() all go through `window`.
    QPointer<WindowController> editor = window;
    bool picked = false;
    // Gone with the test: a run that ended early must not drive it later.
    QObject driving;
    // Armed before the click that opens the chooser. The chooser is modal, so the steps for it
    // have to run from the event loop while that click is still being handled.
    QTimer::singleShot(0, &driving, [&] {
        WindowController *chooser = nullptr;
        if (!QTest::qWaitFor([&] {
                chooser = qobject_cast<WindowController *>(QApplication::activeModalWidget());
                return chooser != nullptr;
            }))
            return;
        // From here on the helpers search and click in the chooser.
        window = chooser;
        QQuickItem *browser = find(QStringLiteral("brookholdBrowser"));
        // The browser starts one turn after it is made.
        QQuickItem *field = find(QStringLiteral("locationField"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !field->property("text").toString().isEmpty(); }));
        EXPECT_EQ(chooser->windowTitle(), QStringLiteral("Select swatches"));
        // A function written in QML takes its untyped arguments as QVariant, so the identifier is
        // wrapped in one for the call to match.
        QMetaObject::invokeMethod(browser, "browseLocation", Q_ARG(QVariant, other->absoluteStringId()));
        QQuickItem *cell = nullptr;
        // The condition also stores the cell for the click below. It may wait 8000 ms, longer than
        // the default of qWaitFor, for the browser to list the other palette.
        const bool shown = QTest::qWaitFor([&] { return (cell = cellFor(sky)) != nullptr; }, 8000);
        EXPECT_TRUE(shown) << browser->property("currentLocation").toString().toStdString() << ": "
                           << all(QStringLiteral("cellName")).size();
        if (shown) {
            click(cell);
            // Checked before the choice is confirmed, so a wrong selection shows up here and not
            // just as a wrong import.
            EXPECT_EQ(browser->property("filteredSelectedIds").toStringList(), QStringList{sky->absoluteStringId()});
            click(find(QStringLiteral("selectButton")));
            picked = true;
        }
        // Closes the chooser when the swatch never appeared. Otherwise it would stay open and keep
        // the editor blocked.
        if (!picked)
            chooser->reject();
    });
    clickButton(QStringLiteral("importSwatchButton"));
    // Put back before the ASSERT, as TearDown closes and deletes whatever `window` points to.
    window = editor;
    ASSERT_TRUE(picked);
    const ResourceSP copy = childNamed(palette, QStringLiteral("Sky"));
    ASSERT_TRUE(copy) << childNames(palette).join(", ").toStdString();
    EXPECT_EQ(qobject_cast<Swatch *>(copy->finalAsset().data())->color(), QColor(135, 206, 235));
    // Equal colours alone would also fit a shared swatch. With different objects, editing the copy
    // leaves the source as it was.
    EXPECT_NE(copy->finalAsset().data(), sky->finalAsset().data()) << "a copy, not the source's swatch";
    // The source palette still holds its one swatch, so the import copied it and did not move it.
    EXPECT_EQ(other->childResources().size(), 1);
}

} // namespace
