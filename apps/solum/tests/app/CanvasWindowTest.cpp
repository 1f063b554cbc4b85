// The canvas window as the program opens it: a window controller over
// Canvas/Window.qml with its viewer, menus, toolbar and status bar, driven by
// real key and mouse events.
#include "CanvasWindowTestSupport.h"
#include "Legibility.h"

#include "model/canvas/items/obslxitem.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QImage>
#include <QMimeData>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using namespace CanvasWindow;

// The checks run in one window and depend on their order: title, label and history are read in the
// state the start leaves, before the camera zoom is set by hand to make the label shrink.
TEST_F(CanvasWindowTest, ANewCanvasShowsItsTitleSheetLabelToolbarAndStatusBar)
{
    ASSERT_TRUE(open());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Unsaved Project - Hueloom"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return label().startsWith(QStringLiteral("Sheet 1 - 1920x1080 (")); }))
        << label().toStdString();
    // The start fits the sheet into the window, so the label shows the zoom.
    const int zoom = int(viewer->property("cameraZoom").toDouble() * 100);
    // int() cuts the percentage instead of rounding it, so a zoom of 0.567 is expected as 56. Only
    // the %1 of the pattern is replaced and the last percent sign stays, which gives "(56%)".
    EXPECT_EQ(label(), QStringLiteral("Sheet 1 - 1920x1080 (%1%)").arg(zoom));
    auto *toolbar = qobject_cast<QQuickItem *>(findByName(root, QStringLiteral("toolbar")));
    ASSERT_TRUE(toolbar);
    EXPECT_TRUE(toolbar->isVisible());
    auto *status = findByName(root, QStringLiteral("statusBarText"));
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->property("text").toString().contains(QStringLiteral("New Project")));
    // Setting up the new project and fitting the sheet must not leave anything the user could
    // undo.
    EXPECT_FALSE(controller()->undoStack()->canUndo()) << "a new project has no history";
    screenshot(QStringLiteral("canvas-window-new"));

    // The label shrinks to name and zoom, then goes, as the sheet gets small.
    viewer->setProperty("cameraZoom", 0.05);
    EXPECT_TRUE(QTest::qWaitFor([&] { return label() == QStringLiteral("Sheet 1 (5%)"); })) << label().toStdString();
    viewer->setProperty("cameraZoom", 0.02);
    EXPECT_TRUE(QTest::qWaitFor([&] { return label().isEmpty(); })) << label().toStdString();
}

// Starts from three stored variations with the last one selected, then walks over both ends of the
// list. The expected indices below build on that start and on one another, so a step put in
// between changes those after it.
TEST_F(CanvasWindowTest, NextAndPreviousVariationWrapAroundTheStoredOnes)
{
    ASSERT_TRUE(open());
    QObject *next = entry("variationsMenu", "nextVariation");
    ASSERT_TRUE(next);
    EXPECT_FALSE(next->property("enabled").toBool()) << "no stored variations yet";

    addVariations(3);
    ASSERT_EQ(sheet()->variations().size(), 3);
    // Three added variations give three separate steps, not one for the batch.
    EXPECT_EQ(history().count(), 3);
    EXPECT_EQ(history().text(0), QStringLiteral("Add Variation"));
    // Each new variation is selected.
    EXPECT_EQ(sheet()->selectedVariationIndex(), 2);
    EXPECT_TRUE(next->property("enabled").toBool());

    // Alt+] from the last goes to the first, then on; one step each.
    const struct
    {
        Qt::Key key;
        int expected;
    } steps[]
        = {{Qt::Key_BracketRight, 0}, {Qt::Key_BracketRight, 1}, {Qt::Key_BracketLeft, 0}, {Qt::Key_BracketLeft, 2}};
    // The count is carried along instead of being read again before each key, so a key that leaves
    // no step, or two of them, fails at once. It starts at 3; after the first key it is 4 and the
    // newest step has index 3, which is count - 1.
    int count = history().count();
    // From index 2, forward wraps to 0 and goes on to 1; backward returns to 0 and then wraps to
    // 2.
    for (const auto &step : steps) {
        key(step.key, Qt::AltModifier);
        EXPECT_EQ(sheet()->selectedVariationIndex(), step.expected) << int(step.key);
        EXPECT_EQ(history().count(), ++count);
        EXPECT_EQ(history().text(count - 1), step.key == Qt::Key_BracketRight ? QStringLiteral("Next Variation")
                                                                              : QStringLiteral("Previous Variation"));
    }
    // Without a selected variation, backward starts at the last.
    sheet()->selectVariationByIndex(-1);
    // Index -1 means that no variation is selected. Backward must then land on 2, the last of the
    // three, and not count down from -1.
    key(Qt::Key_BracketLeft, Qt::AltModifier);
    EXPECT_EQ(sheet()->selectedVariationIndex(), 2);
    screenshot(QStringLiteral("canvas-window-variations"));
}

// Each part builds its own selection from locked and unlocked items and reads the result both from
// the items and from the newest history step. The locks are set directly on the items, outside the
// menu commands under test.
TEST_F(CanvasWindowTest, ItemMenusFollowThePrimaryItemAndSkipLockedItems)
{
    ASSERT_TRUE(open());
    auto *locked = addItem<Hueloom::Canvas::ImageItem>(QStringLiteral("Locked"));
    auto *plain = addItem<Hueloom::Canvas::ImageItem>(QStringLiteral("Plain"));
    locked->setLocked(true);

    // A locked primary item: every selected item gets unlocked, in one step.
    select({locked, plain});
    // The length of the history is also the index the next step will get. Text(before) below is
    // therefore the step the key made, and before + 1 shows that two items took only one step.
    const int before = history().count();
    EXPECT_EQ(state("itemsMenu", "lockItems", "text").toString(), QStringLiteral("&Unlock Items"));
    key(Qt::Key_L, Qt::ControlModifier);
    EXPECT_FALSE(locked->isLocked());
    // This item was unlocked from the start. A command that toggled each item by itself would have
    // locked it here.
    EXPECT_FALSE(plain->isLocked());
    ASSERT_EQ(history().count(), before + 1);
    EXPECT_EQ(history().text(before), QStringLiteral("Unlock Items"));

    // Hiding leaves locked items as they are.
    locked->setLocked(true);
    // The first part unlocked both items, so the lock had to be set again for this one. The
    // unlocked item now stands first in the selection.
    select({plain, locked});
    EXPECT_EQ(state("itemsMenu", "hideItems", "text").toString(), QStringLiteral("&Hide Items"));
    key(Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(plain->isHidden());
    EXPECT_FALSE(locked->isHidden());
    EXPECT_EQ(history().text(history().count() - 1), QStringLiteral("Hide Items"));

    // Text sizes change for unlocked text items only.
    auto *text = addItem<Hueloom::Canvas::TextItem>(QStringLiteral("Text"));
    auto *lockedText = addItem<Hueloom::Canvas::TextItem>(QStringLiteral("Locked text"));
    // Both texts start from the same size, so 13 against 12 afterwards shows the step of one point
    // as well as the effect of the lock. Whole numbers like these are exact as floats and can be
    // compared directly.
    text->setFontPointSize(12);
    lockedText->setFontPointSize(12);
    lockedText->setLocked(true);
    select({text, lockedText});
    key(Qt::Key_Plus, Qt::ShiftModifier);
    EXPECT_EQ(text->fontPointSize(), 13.0f);
    EXPECT_EQ(lockedText->fontPointSize(), 12.0f);
    EXPECT_EQ(history().text(history().count() - 1), QStringLiteral("Increase Text Size"));

    // Only the current sheet selected: nothing to delete.
    select({sheet()});
    EXPECT_FALSE(state("itemsMenu", "deleteItem", "enabled").toBool());
    // The counterpart to the check above: with an item selected the same entry comes back, so it
    // is not simply disabled throughout.
    select({plain});
    EXPECT_TRUE(state("itemsMenu", "deleteItem", "enabled").toBool());
    screenshot(QStringLiteral("canvas-window-items"));
}

// The journeys' menu listing, made only when their variable asks for it:
// for the menu bar and for the context menu of a selected item.
TEST_F(CanvasWindowTest, MenusAreListedOnlyWhenTheJourneysAsk)
{
    // Counts the objects named menuListing below the root. In Qt Quick the visual parent of an
    // item can differ from its QObject parent, so the walk follows both children() and
    // childItems(). Many objects are reached both ways; the set keeps them from being counted
    // twice.
    const auto listings = [&] {
        QSet<QObject *> found;
        // The lambda calls itself, which it can do only through a named std::function captured by
        // reference.
        std::function<void(QObject *)> walk = [&](QObject *object) {
            if (!object)
                return;
            if (object->objectName() == QLatin1String("menuListing"))
                found.insert(object);
            for (QObject *child : object->children())
                walk(child);
            if (auto *item = qobject_cast<QQuickItem *>(object))
                for (QQuickItem *child : item->childItems())
                    walk(child);
        };
        walk(root);
        return found.size();
    };
    // Each pass opens a window of its own after the variable has been set or removed, so the
    // listings counted are those made under that setting.
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "asked" : "not asked");
        if (asked)
            qputenv("HUELOOM_JOURNEY_MENUS", "1");
        else
            qunsetenv("HUELOOM_JOURNEY_MENUS");
        ASSERT_TRUE(open());
        select({addItem<Hueloom::Canvas::ImageItem>(QStringLiteral("Plain"))});
        // The bar's, the sheet's and the item's menus.
        if (asked)
            EXPECT_TRUE(QTest::qWaitFor([&] { return listings() >= 3; })) << listings();
        else
            EXPECT_EQ(listings(), 0);
        // Lets go of the items made in this pass before their window closes; the next pass adds
        // its own.
        items.clear();
        window->setWindowCloseDisable(false);
        window->close();
        // An object released with deleteLater() goes only when its deferred delete is delivered,
        // which processEvents() alone does not do at this loop level. Sending these events here
        // clears what the first window queued before the next pass opens another.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // The environment belongs to the whole process, so a value left set would reach the tests that
    // run after this one.
    qunsetenv("HUELOOM_JOURNEY_MENUS");
}

// Covers two independent things in one window: a tool key pressed twice returns to the select
// tool, and the document menu appears together with a second document.
TEST_F(CanvasWindowTest, ToolsToggleBackToSelectAndTheDocumentMenuNeedsTwoDocuments)
{
    ASSERT_TRUE(open());
    key(Qt::Key_T);
    // The viewer gives its tool as a number: 3 goes with the checked Text entry and 0 with the
    // checked Select entry, as the menu states below confirm.
    EXPECT_EQ(viewer->property("mode").toInt(), 3);
    EXPECT_TRUE(state("editMenu", "textTool", "checked").toBool());
    key(Qt::Key_T);
    EXPECT_EQ(viewer->property("mode").toInt(), 0);
    EXPECT_TRUE(state("editMenu", "selectTool", "checked").toBool());
    EXPECT_FALSE(state("editMenu", "textTool", "checked").toBool());

    QObject *bar = root->property("canvasMenu").value<QObject *>();
    QObject *documentMenu = bar->property("documentMenu").value<QObject *>();
    EXPECT_FALSE(documentMenu->property("visible").toBool());
    Hueloom::Canvas::Project *project = controller()->project();
    // The document is made on the project itself and not through a menu command, so the menu has
    // to notice the change in the project. That may take a turn of the event loop, hence the wait.
    ASSERT_TRUE(project->createDocument(QStringLiteral("Second")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return documentMenu->property("visible").toBool(); }));
    // With two documents the title names the shown one.
    QMetaObject::invokeMethod(root, "updateWindowTitle");
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Unsaved Project ( ")))
        << window->windowTitle().toStdString();
    // Only the start and the end of the title are compared, because the document's own name in
    // between is not fixed by this test.
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(".hdm ) - Hueloom")))
        << window->windowTitle().toStdString();
}

// Closes a window three times: unchanged, changed and answered with Cancel, changed and answered
// with No. The second window serves the last two, so Cancel has to leave it fully usable for the
// next close.
TEST_F(CanvasWindowTest, ClosingAModifiedProjectAsksFirst)
{
    ASSERT_TRUE(open());
    // Unmodified: no question, also once the popovers made at the start
    // have shown the sheet's palette. A first window closes, and the next
    // one is changed before its close.
    QTest::qWait(500);
    {
        // Evaluated in the root's QML context with the root as scope object, so the window's own
        // function can be called by its name.
        QQmlExpression expression(qmlContext(root), root, QStringLiteral("isProjectModified()"));
        EXPECT_FALSE(expression.evaluate().toBool());
    }
    window->close();
    // The guarded pointer turns null when the window object is destroyed. Waiting for that shows
    // that the window has really gone and was not just hidden.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
    ASSERT_TRUE(open());
    // One stored variation is enough to count as a change, so the next close has to ask.
    addVariations(1);

    window->close();
    QMessageBox *box = prompt();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Save current workspace?"));
    EXPECT_EQ(box->text(), QStringLiteral("Would you like to save your current workspace?"));
    AppTest::saveScreenshot(box->grab().toImage(), QStringLiteral("canvas-window-save-prompt"));
    EXPECT_EQ(AppTest::legibilityFaults(box), QStringList());
    box->button(QMessageBox::Cancel)->click();
    QTest::qWait(100);
    EXPECT_FALSE(window.isNull()) << "Cancel keeps the window";
    // Cancel must also drop the operation that was waiting for the answer, so that the second
    // close starts from the same state as the first.
    EXPECT_EQ(root->property("savePrompt").value<QObject *>()->property("operation").toString(),
              QStringLiteral("empty"));

    window->close();
    // The next close is answered in a box fetched anew; the pointer to the cancelled one is not
    // used again.
    box = prompt();
    ASSERT_TRUE(box);
    box->button(QMessageBox::No)->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); })) << "No closes without saving";
}

// Dragging over the canvas may try things out on the sheet, but leaving it must bring sheet and
// history back exactly. Count, index, undo text and redo state are compared because each can give
// away a different leftover.
TEST_F(CanvasWindowTest, FilesDraggedOverTheCanvasAndOutAgainLeaveNoStepBehind)
{
    ASSERT_TRUE(open());
    // A step that can be undone has to exist beforehand. With an empty history, an undo too many
    // on leaving would go unnoticed.
    addVariations(1);
    ASSERT_TRUE(history().canUndo());
    const int count = history().count();
    const int index = history().index();
    const QString undoText = history().undoText();

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString picture = folder.filePath(QStringLiteral("picture.png"));
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(picture)});
    // The drag events are sent straight to the quick widget. A real QDrag would run an event loop
    // of its own and follow the actual mouse.
    QWidget *canvas = window->quickWidget();
    const QPoint centre = viewer->mapToScene(QPointF(viewer->width() / 2, viewer->height() / 2)).toPoint();
    // The second pass enters again after a leave, so that state left over from the first one would
    // show.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &enter);
        QTest::qWait(20);
        QDragMoveEvent move(centre + QPoint(30, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &move);
        QTest::qWait(20);
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(canvas, &leave);
        QTest::qWait(20);
        EXPECT_EQ(history().count(), count);
        EXPECT_EQ(history().index(), index);
        EXPECT_EQ(history().undoText(), undoText);
        // A preview that was pushed and then undone leaves the index and the undo text right but
        // stays behind as a redo step. From count 1 and index 1 it would end at count 2 and index
        // 1, so the count catches it as well.
        EXPECT_FALSE(history().canRedo()) << history().redoText().toStdString();
    }
    EXPECT_TRUE(sheet()->childObjects().isEmpty());
}

// The popover's kind follows the selection whether or not the popover is shown; only the button
// shows and hides it. Between the two clicks the selection changes several times without closing
// it.
TEST_F(CanvasWindowTest, ThePropertiesButtonShowsThePopoverOfTheSelectionsKind)
{
    ASSERT_TRUE(open());
    auto *image = addItem<Hueloom::Canvas::ImageItem>(QStringLiteral("Plain"));
    auto *text = addItem<Hueloom::Canvas::TextItem>(QStringLiteral("Words"));
    auto evaluate = [&](const char *code) {
        QQmlExpression expression(qmlContext(viewer), viewer, QString::fromLatin1(code));
        const QVariant value = expression.evaluate();
        // An expression that throws yields an invalid value, which toBool() reads as false.
        // Without this check a misspelt name would pass for "not shown".
        EXPECT_FALSE(expression.hasError()) << expression.error().toString().toStdString();
        return value;
    };
    auto kind = [&] { return evaluate("itemsManager.propertiesManager.currentKind").toString(); };
    auto shown = [&] { return evaluate("itemsManager.propertiesManager.isPopupVisible()").toBool(); };
    // The later expressions all go through this object, so the test stops here if it is missing.
    ASSERT_TRUE(evaluate("itemsManager.propertiesManager !== null").toBool());

    auto *button = qobject_cast<QQuickItem *>(findByName(root, QStringLiteral("propertiesButton")));
    ASSERT_TRUE(button);
    auto click = [&] {
        // A quick widget shows its scene from its own top left corner, so scene coordinates serve
        // as widget coordinates for the click.
        const QPoint at = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        QTest::mouseClick(window->quickWidget(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::qWait(50);
    };

    select({image});
    EXPECT_EQ(kind(), QStringLiteral("ImageItemPopover"));
    // Selecting an item settles the kind but must not open the popover by itself.
    EXPECT_FALSE(shown());
    click();
    EXPECT_TRUE(QTest::qWaitFor(shown, 2000));
    select({text});
    EXPECT_EQ(kind(), QStringLiteral("TextItemPopover"));
    select({image, text});
    EXPECT_EQ(kind(), QStringLiteral("MultiItemsPopover"));
    // An empty selection falls back to the sheet's own kind instead of closing the popover.
    select({});
    EXPECT_EQ(kind(), QStringLiteral("SheetItemPopover"));
    EXPECT_TRUE(shown());
    screenshot(QStringLiteral("canvas-window-properties"));
    click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown(); }, 2000));
}

// The popovers a click on the sheet asks for are made while the window
// waits, and only those: the first click on each kind then makes none.
TEST_F(CanvasWindowTest, ThePopoversOfTheSheetsKindsAreMadeBeforeTheFirstClick)
{
    ASSERT_TRUE(open());
    auto *image = addItem<Hueloom::Canvas::ImageItem>(QStringLiteral("Plain"));
    // Takes a QString, unlike a plain code literal, because the expressions below are put together
    // with the name of a kind.
    auto evaluate = [&](const QString &code) {
        QQmlExpression expression(qmlContext(viewer), viewer, code);
        const QVariant value = expression.evaluate();
        EXPECT_FALSE(expression.hasError()) << expression.error().toString().toStdString();
        return value;
    };
    // The double negation turns the undefined of an absent entry into false and a popover into
    // true.
    auto made = [&](const char *kind) {
        return evaluate(QStringLiteral("!!itemsManager.propertiesManager.popovers['%1']").arg(QLatin1String(kind)))
            .toBool();
    };
    auto count = [&] {
        return evaluate(QStringLiteral("Object.keys(itemsManager.propertiesManager.popovers).length")).toInt();
    };
    // The generous limit allows for popovers made one after another in idle time; the wait ends as
    // soon as both are there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return made("SheetItemPopover") && made("ImageItemPopover"); }, 20000));
    // An item added later gets its kind's popover too.
    auto *text = addItem<Hueloom::Canvas::TextItem>(QStringLiteral("Words"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return made("TextItemPopover"); }, 20000));
    // The sheet holds no palette or table item. Making these kinds as well would be work for
    // popovers nobody has asked for.
    EXPECT_FALSE(made("PaletteItemPopover"));
    EXPECT_FALSE(made("TableItemPopover"));
    // The three selections below ask for the image, the text and the sheet kind in turn. An
    // unchanged count shows that each was found ready.
    const int before = count();
    for (const QList<Hueloom::Canvas::BaseItem *> &selection :
         {QList<Hueloom::Canvas::BaseItem *>{image}, {text}, {}}) {
        select(selection);
        EXPECT_EQ(count(), before);
    }
}

// A change of the canvas is drawn in one frame of the window: nothing asks
// for another frame once the picture is in.
TEST_F(CanvasWindowTest, ACanvasChangeIsDrawnInOneFrame)
{
    ASSERT_TRUE(open());
    // With two variations the last one, index 1, is selected, so the "next variation" step below
    // wraps to index 0 and really changes the selection.
    auto *image = addItem<Hueloom::Canvas::ImageItem>(QStringLiteral("Plain"));
    addVariations(2);
    // The popovers the sheet's kinds need are made while the window waits;
    // they make frames of their own.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QQmlExpression expression(qmlContext(viewer), viewer,
                                      QStringLiteral("!!itemsManager.propertiesManager.popovers['ImageItemPopover']"));
            return expression.evaluate().toBool();
        },
        20000));
    // Counts finished frames. The direct connection runs the lambda while the signal is being
    // emitted, so a frame is counted when it is drawn and not when the event loop gets round to
    // it.
    int frames = 0;
    QObject::connect(
        window->quickWidget()->quickWindow(), &QQuickWindow::afterRendering, viewer, [&] { ++frames; },
        Qt::DirectConnection);
    // Until no frame follows the last one for a while.
    auto settle = [&] {
        // Remembers the count and waits up to 400 ms for it to change; a change starts another
        // round. With a frame after 100 ms the full 400 ms begin again, so the loop ends only
        // after that long without a frame. The window has to come to rest for this to return.
        int seen = 0;
        do {
            seen = frames;
        } while (QTest::qWaitFor([&] { return frames != seen; }, 400));
    };
    const struct
    {
        const char *step;
        std::function<void()> act;
    } steps[] = {
        {"selection", [&] { select({image}); }},
        {"no selection", [&] { select({}); }},
        {"next variation", [&] { QTest::keyClick(window->windowHandle(), Qt::Key_BracketRight, Qt::AltModifier); }},
        {"pan", [&] { QMetaObject::invokeMethod(viewer, "pan", Q_ARG(QVector2D, QVector2D(12, 0))); }},
        {"zoom",
         [&] { QMetaObject::invokeMethod(viewer, "zoom", Q_ARG(QVector2D, QVector2D(300, 200)), Q_ARG(float, 20)); }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.step);
        // The order matters: frames still due from the step before must be in before the counter
        // goes back to 0, and the counter must be 0 before the action runs.
        settle();
        frames = 0;
        step.act();
        // This wait lasts longer than the quiet time settle() looks for, so a slow first frame is
        // not taken for no frame at all. The settle() after it then catches any second frame that
        // follows.
        ASSERT_TRUE(QTest::qWaitFor([&] { return frames > 0; }));
        settle();
        EXPECT_EQ(frames, 1);
    }
}

} // namespace

namespace {

using namespace CanvasWindow;

// Answers the export window once it shows: the state and file name
// pattern chosen, or cancelled. The window runs its own event loop, so the
// answer comes from a timer armed before the key.
struct ExportAnswer
{
    // Index into the window's exportState choice. In the cases below 0 writes one file of the
    // current state, and 1 writes one file for each stored variation.
    int state = 0;
    // May contain {VariationIndex}, which keeps the files of several variations apart.
    QString pattern;
    bool cancel = false;
    QString title; // the window's title, once seen
};

// Returns at once; the work happens later in the timer's slot. The slot writes through the answer
// pointer, so the caller has to keep the answer alive until its title is filled in.
void answerExportWindow(WindowController *canvas, ExportAnswer *answer)
{
    // The canvas owns the timer, so it goes with the canvas if no export window ever shows.
    auto *timer = new QTimer(canvas);
    timer->setInterval(50);
    // Captures by value because this function has returned, and its own variables are gone, by the
    // time the timer fires. The slot looks for a visible child window whose QML has loaded and
    // otherwise leaves the search to the next tick.
    QObject::connect(timer, &QTimer::timeout, canvas, [=] {
        for (auto *dialog : canvas->findChildren<WindowController *>()) {
            QObject *exportWindow = dialog->rootObject();
            if (!dialog->isVisible() || !exportWindow)
                continue;
            // Has to come before the waits below. They run the event loop, and a timer still
            // active would enter this slot again and answer the same window twice. The timer is
            // the sender of the running signal, so it is deleted later and not on the spot.
            timer->stop();
            timer->deleteLater();
            answer->title = exportWindow->property("title").toString();
            // Closed before it is shown, the window would take the focus
            // after it has gone.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
            QTest::qWait(100);
            // The cancelled case leaves the fields alone and ends the dialog as a user would
            // dismiss it.
            if (answer->cancel) {
                dialog->reject();
                return;
            }
            // State and name pattern are set before the export is triggered, and the screenshot in
            // between shows them filled in.
            findByName(exportWindow, QStringLiteral("exportState"))->setProperty("currentIndex", answer->state);
            findByName(exportWindow, QStringLiteral("fileName"))->setProperty("text", answer->pattern);
            AppTest::saveScreenshot(dialog->grab().toImage(), QStringLiteral("canvas-window-export"));
            QMetaObject::invokeMethod(exportWindow, "exportNow");
            return;
        }
    });
    timer->start();
}

// Runs a table of exports through the real dialog, message box and files, all in one window and
// one temporary folder. The cases build on one another: variations are only added, and files of
// earlier cases stay in the folder.
TEST_F(CanvasWindowTest, TheExportEntriesAskWhatToExportWriteTheFilesAndSaySo)
{
    QTemporaryDir folder;
    // Stored before the export window is made, so that it writes PNG files into the temporary
    // folder.
    QSettings().setValue(QStringLiteral("ExportWindow/outputPath"), folder.path());
    QSettings().setValue(QStringLiteral("ExportWindow/format"), QStringLiteral("*.png"));
    // As the program: the export window's widget is no native child.
    const bool siblings = QCoreApplication::testAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    // The attribute applies to the whole application. Its earlier value was read above and is put
    // back at the end of the test.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, true);
    ASSERT_TRUE(open());
    // Counts by prefix because the folder collects the files of all cases.
    const auto written = [&](const QString &prefix) {
        return QDir(folder.path()).entryList({prefix + QStringLiteral("*.png")}, QDir::Files).size();
    };
    // The message box of the last export had the keys.
    const auto focusCanvas = [&] {
        QTest::qWait(100);
        if (QGuiApplication::focusWindow() == window->windowHandle())
            return;
        // Keys go to the window that has the focus. The result of the wait is dropped on purpose:
        // the test carries on even if the platform does not confirm the activation in time.
        window->activateWindow();
        static_cast<void>(
            QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }, 2000));
    };
    const auto exportWith = [&](Qt::KeyboardModifiers modifiers, const ExportAnswer &choice) {
        // Works on a copy, since the timer fills in the title and the table's choice is constant.
        ExportAnswer answer = choice;
        answerExportWindow(window, &answer);
        key(Qt::Key_E, modifiers);
        // The title is empty until the timer has found the window, so a non-empty one tells that
        // the answer was given.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !answer.title.isEmpty(); }));
        return answer.title;
    };
    const Qt::KeyboardModifiers sheetKeys = Qt::ControlModifier;
    const Qt::KeyboardModifiers projectKeys = Qt::ControlModifier | Qt::ShiftModifier;

    const struct
    {
        // A total, not a number to add: the loop adds the difference to what is there, which makes
        // 0, 0, 2, 0 and 0 for the five cases. The totals must therefore not fall from one case to
        // the next.
        int variations; // stored on the sheet before the export
        Qt::KeyboardModifiers keys;
        int state;
        const char *pattern;
        const char *windowTitle;
        int files;
        const char *boxTitle;
        const char *boxText;
        bool critical;
    } cases[] = {
        {0, sheetKeys, 1, "none_{VariationIndex}", "Export Current Sheet", 0, "Error exporting sheet",
         "No variations to export", true},
        {0, sheetKeys, 0, "current", "Export Current Sheet", 1, "Sheet export finished",
         "Sheet has been successfully exported!", false},
        {2, sheetKeys, 1, "stored_{VariationIndex}", "Export Current Sheet", 2, "Sheet export finished",
         "Sheet has been successfully exported!", false},
        {2, projectKeys, 1, "project_{VariationIndex}", "Export Project", 2, "Project export finished",
         "Project has been successfully exported!", false},
        {2, projectKeys, 0, "projectnow", "Export Project", 1, "Project export finished",
         "Project has been successfully exported!", false},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.pattern);
        focusCanvas();
        addVariations(each.variations - sheet()->variations().size());
        ASSERT_EQ(sheet()->variations().size(), each.variations);
        EXPECT_EQ(exportWith(each.keys, {each.state, QString::fromLatin1(each.pattern), false, QString()}),
                  QString::fromLatin1(each.windowTitle));
        QMessageBox *box = prompt();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->windowTitle(), QString::fromLatin1(each.boxTitle));
        EXPECT_EQ(box->text(), QString::fromLatin1(each.boxText));
        EXPECT_EQ(box->icon(), each.critical ? QMessageBox::Critical : QMessageBox::Information);
        // The prefix is the pattern up to its first underscore: "stored_{VariationIndex}" gives
        // "stored", and "current" stays whole. The prefix "project" would also match the files of
        // "projectnow", so that case has to come after it for the count of 2 to hold.
        EXPECT_EQ(written(QString::fromLatin1(each.pattern).section(QLatin1Char('_'), 0, 0)), each.files);
        if (each.files > 0) {
            const QString first = QDir(folder.path()).entryList({QStringLiteral("*.png")}).value(0);
            EXPECT_FALSE(QImage(QDir(folder.path()).absoluteFilePath(first)).isNull());
        }
        AppTest::saveScreenshot(box->grab().toImage(), QStringLiteral("canvas-window-export-message"));
        EXPECT_EQ(AppTest::legibilityFaults(box), QStringList());
        box->button(QMessageBox::Ok)->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !box->isVisible(); }));
    }
    // The errors also go to the console.
    const QStringList warnings = AppTest::takeWarnings();
    // Only the first case fails, so exactly one warning is expected; the four successful exports
    // must add none.
    EXPECT_EQ(warnings.size(), 1) << warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(warnings.value(0).contains(QStringLiteral("No variations to export")));

    // A cancelled window exports nothing and says nothing.
    const int before = QDir(folder.path()).entryList(QDir::Files).size();
    ExportAnswer cancelled;
    cancelled.cancel = true;
    focusCanvas();
    EXPECT_EQ(exportWith(sheetKeys, cancelled), QStringLiteral("Export Current Sheet"));
    // That no box appears can only be shown by giving it time to appear.
    QTest::qWait(300);
    for (QWidget *each : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QMessageBox *>(each) && each->isVisible());
    // The cases above left 0 + 1 + 2 + 2 + 1 = 6 files, and the cancelled window must not add to
    // them.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), before);
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, siblings);
}

// The entry needs two conditions at once. First the selection stays the same while a variation is
// added, then the variation stays while the selection changes, so each result depends on one
// condition alone.
TEST_F(CanvasWindowTest, TheThreeDExportEntryNeedsStoredVariationsAndOneThreeDItem)
{
    ASSERT_TRUE(open());
    auto *model = addItem<Hueloom::Canvas::SlxItem>(QStringLiteral("Model"));
    auto *other = addItem<Hueloom::Canvas::SlxItem>(QStringLiteral("Other"));
    auto *image = addItem<Hueloom::Canvas::ImageItem>(QStringLiteral("Image"));
    const auto enabled = [&] {
        // Gives the menu's bindings a moment to follow the selection or the new variation before
        // the state is read.
        QTest::qWait(20);
        return state("fileMenu", "exportVariationsTo3D", "enabled").toBool();
    };
    select({model});
    EXPECT_FALSE(enabled()) << "no stored variations";
    addVariations(1);
    EXPECT_TRUE(enabled());
    select({image});
    EXPECT_FALSE(enabled()) << "an item without 3D projects";
    select({model, other});
    EXPECT_FALSE(enabled()) << "two items";
    select({});
    EXPECT_FALSE(enabled());
}

// Triggers the menu command and then checks the copy from the outside in: its name and place in
// the project, then its sheet, the item on it and the stored variation.
TEST_F(CanvasWindowTest, DuplicatingTheDocumentShowsAModifiedCopyNamedAfterIt)
{
    ASSERT_TRUE(open());
    addItem<Hueloom::Canvas::ImageItem>(QStringLiteral("Caption"));
    addVariations(1);
    auto *original = sheet()->owningDocument();
    Hueloom::Brookhold::Resource *originalResource = original->owningResource();
    ASSERT_TRUE(originalResource);
    // The part before the first dot: "Doc.hdm" gives "Doc", and the copy's name must then start
    // with "Doc copy.". The dot in the comparison rules out a further number or word after "copy".
    const QString stem = originalResource->stringIdentifier().section(QLatin1Char('.'), 0, 0);
    QObject *duplicate = entry("documentMenu", "duplicateDocument");
    ASSERT_TRUE(duplicate);
    EXPECT_TRUE(duplicate->property("enabled").toBool());
    QMetaObject::invokeMethod(duplicate, "trigger");

    // The viewer has switched to the copy by the time the trigger returns, so no wait is needed
    // here. The current sheet is waited for further down.
    auto *copy = qobject_cast<Hueloom::Canvas::Document *>(viewer->property("document").value<QObject *>());
    ASSERT_TRUE(copy);
    ASSERT_NE(copy, original);
    Hueloom::Brookhold::Resource *resource = copy->owningResource();
    ASSERT_TRUE(resource);
    EXPECT_TRUE(resource->stringIdentifier().startsWith(stem + QStringLiteral(" copy.")))
        << resource->stringIdentifier().toStdString();
    // The copy has not been saved yet, so it must count as modified.
    EXPECT_TRUE(resource->isModified());
    EXPECT_EQ(resource->parentObject().get(), originalResource->parentObject().get()) << "beside the original";
    // Its own sheet with the item and the stored variation.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet() && sheet()->owningDocument() == copy; }));
    ASSERT_TRUE(sheet());
    const QList<Hueloom::ObjectSP> children = sheet()->childObjects();
    ASSERT_EQ(children.size(), 1);
    auto *caption = qobject_cast<Hueloom::Canvas::BaseItem *>(children.first().get());
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->name(), QStringLiteral("Caption"));
    // The name is the same but the object must not be: an item shared by both documents would
    // change in both.
    EXPECT_NE(caption, items.first().data());
    EXPECT_EQ(sheet()->variations().size(), 1);
    QObject *documentMenu
        = root->property("canvasMenu").value<QObject *>()->property("documentMenu").value<QObject *>();
    EXPECT_TRUE(QTest::qWaitFor([&] { return documentMenu->property("visible").toBool(); })) << "two documents now";
    screenshot(QStringLiteral("canvas-window-duplicated-document"));
}

// The steps the variations popover takes. Each variation keeps a backup
// of the sheet's palette, which goes and comes back with it.
TEST_F(CanvasWindowTest, VariationsWithBackupPalettesAreDeletedUpdatedAndReorderedInStepsThatUndo)
{
    ASSERT_TRUE(open());
    addVariations(3);
    ASSERT_EQ(sheet()->variations().size(), 3);
    // Without a backup palette the steps below would not touch palettes at all, so the test makes
    // sure there is one first.
    ASSERT_FALSE(sheet()->variations().value(1)->backupPalette().stringIdentifier().isEmpty());
    Hueloom::Canvas::UI::UndoStack *stack = controller()->undoStack();
    // The macro joins everything the body pushes into a single step, so that one undo() takes back
    // the variation together with its palette. The name on top of the history confirms that the
    // step was closed properly.
    const auto step = [&](const QString &name, const std::function<void()> &body) {
        stack->beginMacro(name);
        body();
        stack->endMacro();
        EXPECT_EQ(history().undoText(), name);
    };
    // The shared pointer keeps the variation alive while it is off the sheet. Comparing with it
    // later shows that undo brings back this very object and not an equal copy.
    const Hueloom::Canvas::VariationSP second = sheet()->variations().value(1);
    step(QStringLiteral("Delete Variation"), [&] { sheet()->removeVariation(second); });
    EXPECT_EQ(sheet()->variations().size(), 2);
    history().undo();
    ASSERT_EQ(sheet()->variations().size(), 3);
    EXPECT_EQ(sheet()->variations().value(1), second);

    step(QStringLiteral("Update Variation"),
         [&] { sheet()->selectVariation(sheet()->updateVariation(sheet()->variations().value(1))); });
    // The update put the variation returned by updateVariation() at work in place of the old one;
    // undoing it has to bring the old object back to index 1.
    history().undo();
    EXPECT_EQ(sheet()->variations().value(1), second);

    // Moves the middle one of three to the end, so that A, B, C becomes A, C, B; undo puts it back
    // at index 1.
    step(QStringLiteral("Move Variation"), [&] { sheet()->moveVariation(second, 2); });
    EXPECT_EQ(sheet()->variations().value(2), second);
    history().undo();
    EXPECT_EQ(sheet()->variations().value(1), second);
    QTest::qWait(50);
}

} // namespace
