// The canvas window as the program opens it: a window controller over
// Canvas/Window.qml with its viewer, menus, toolbar and status bar, driven by
// real key and mouse events.
#include "CanvasWindowTestSupport.h"

#include <QDragEnterEvent>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>

namespace {

using namespace CanvasWindow;

TEST_F(CanvasWindowTest, ANewCanvasShowsItsTitleSheetLabelToolbarAndStatusBar)
{
    ASSERT_TRUE(open());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Unsaved Project - Hueloom"));
    EXPECT_TRUE(waitFor([&] { return label().startsWith(QStringLiteral("Sheet 1 - 1920x1080 (")); }))
        << label().toStdString();
    // The start fits the sheet into the window, so the label shows the zoom.
    const int zoom = int(viewer->property("cameraZoom").toDouble() * 100);
    EXPECT_EQ(label(), QStringLiteral("Sheet 1 - 1920x1080 (%1%)").arg(zoom));
    auto *toolbar = qobject_cast<QQuickItem *>(findByName(root, QStringLiteral("toolbar")));
    ASSERT_TRUE(toolbar);
    EXPECT_TRUE(toolbar->isVisible());
    auto *status = findByName(root, QStringLiteral("statusBarText"));
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->property("text").toString().contains(QStringLiteral("New Project")));
    EXPECT_FALSE(controller()->undoStack()->canUndo()) << "a new project has no history";
    screenshot(QStringLiteral("canvas-window-new"));

    // The label shrinks to name and zoom, then goes, as the sheet gets small.
    viewer->setProperty("cameraZoom", 0.05);
    EXPECT_TRUE(waitFor([&] { return label() == QStringLiteral("Sheet 1 (5%)"); })) << label().toStdString();
    viewer->setProperty("cameraZoom", 0.02);
    EXPECT_TRUE(waitFor([&] { return label().isEmpty(); })) << label().toStdString();
}

TEST_F(CanvasWindowTest, NextAndPreviousVariationWrapAroundTheStoredOnes)
{
    ASSERT_TRUE(open());
    QObject *next = entry("variationsMenu", "nextVariation");
    ASSERT_TRUE(next);
    EXPECT_FALSE(next->property("enabled").toBool()) << "no stored variations yet";

    addVariations(3);
    ASSERT_EQ(sheet()->variations().size(), 3);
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
    int count = history().count();
    for (const auto &step : steps) {
        key(step.key, Qt::AltModifier);
        EXPECT_EQ(sheet()->selectedVariationIndex(), step.expected) << int(step.key);
        EXPECT_EQ(history().count(), ++count);
        EXPECT_EQ(history().text(count - 1), step.key == Qt::Key_BracketRight ? QStringLiteral("Next Variation")
                                                                              : QStringLiteral("Previous Variation"));
    }
    // Without a selected variation, backward starts at the last.
    sheet()->selectVariationByIndex(-1);
    key(Qt::Key_BracketLeft, Qt::AltModifier);
    EXPECT_EQ(sheet()->selectedVariationIndex(), 2);
    screenshot(QStringLiteral("canvas-window-variations"));
}

TEST_F(CanvasWindowTest, ItemMenusFollowThePrimaryItemAndSkipLockedItems)
{
    ASSERT_TRUE(open());
    auto *locked = addItem<Hueloom::Canvas::ImageItem>(QStringLiteral("Locked"));
    auto *plain = addItem<Hueloom::Canvas::ImageItem>(QStringLiteral("Plain"));
    locked->setLocked(true);

    // A locked primary item: every selected item gets unlocked, in one step.
    select({locked, plain});
    const int before = history().count();
    EXPECT_EQ(state("itemsMenu", "lockItems", "text").toString(), QStringLiteral("&Unlock Items"));
    key(Qt::Key_L, Qt::ControlModifier);
    EXPECT_FALSE(locked->isLocked());
    EXPECT_FALSE(plain->isLocked());
    ASSERT_EQ(history().count(), before + 1);
    EXPECT_EQ(history().text(before), QStringLiteral("Unlock Items"));

    // Hiding leaves locked items as they are.
    locked->setLocked(true);
    select({plain, locked});
    EXPECT_EQ(state("itemsMenu", "hideItems", "text").toString(), QStringLiteral("&Hide Items"));
    key(Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(plain->isHidden());
    EXPECT_FALSE(locked->isHidden());
    EXPECT_EQ(history().text(history().count() - 1), QStringLiteral("Hide Items"));

    // Text sizes change for unlocked text items only.
    auto *text = addItem<Hueloom::Canvas::TextItem>(QStringLiteral("Text"));
    auto *lockedText = addItem<Hueloom::Canvas::TextItem>(QStringLiteral("Locked text"));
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
    select({plain});
    EXPECT_TRUE(state("itemsMenu", "deleteItem", "enabled").toBool());
    screenshot(QStringLiteral("canvas-window-items"));
}

TEST_F(CanvasWindowTest, ToolsToggleBackToSelectAndTheDocumentMenuNeedsTwoDocuments)
{
    ASSERT_TRUE(open());
    key(Qt::Key_T);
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
    ASSERT_TRUE(project->createDocument(QStringLiteral("Second")));
    EXPECT_TRUE(waitFor([&] { return documentMenu->property("visible").toBool(); }));
    // With two documents the title names the shown one.
    QMetaObject::invokeMethod(root, "updateWindowTitle");
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Unsaved Project ( ")))
        << window->windowTitle().toStdString();
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(".hdm ) - Hueloom")))
        << window->windowTitle().toStdString();
}

TEST_F(CanvasWindowTest, ClosingAModifiedProjectAsksFirst)
{
    ASSERT_TRUE(open());
    // Unmodified: no question, also once the popovers made at the start
    // have shown the sheet's palette. A first window closes, and the next
    // one is changed before its close.
    QTest::qWait(500);
    {
        QQmlExpression expression(qmlContext(root), root, QStringLiteral("isProjectModified()"));
        EXPECT_FALSE(expression.evaluate().toBool());
    }
    window->close();
    EXPECT_TRUE(waitFor([&] { return window.isNull(); }));
    ASSERT_TRUE(open());
    addVariations(1);

    window->close();
    QMessageBox *box = prompt();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Save current workspace?"));
    EXPECT_EQ(box->text(), QStringLiteral("Would you like to save your current workspace?"));
    AppTest::saveScreenshot(box->grab().toImage(), QStringLiteral("canvas-window-save-prompt"));
    box->button(QMessageBox::Cancel)->click();
    QTest::qWait(100);
    EXPECT_FALSE(window.isNull()) << "Cancel keeps the window";
    EXPECT_EQ(root->property("savePrompt").value<QObject *>()->property("operation").toString(),
              QStringLiteral("empty"));

    window->close();
    box = prompt();
    ASSERT_TRUE(box);
    box->button(QMessageBox::No)->click();
    EXPECT_TRUE(waitFor([&] { return window.isNull(); })) << "No closes without saving";
}

TEST_F(CanvasWindowTest, FilesDraggedOverTheCanvasAndOutAgainLeaveNoStepBehind)
{
    ASSERT_TRUE(open());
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
    QWidget *canvas = window->quickWidget();
    const QPoint centre = viewer->mapToScene(QPointF(viewer->width() / 2, viewer->height() / 2)).toPoint();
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
        EXPECT_FALSE(history().canRedo()) << history().redoText().toStdString();
    }
    EXPECT_TRUE(sheet()->childObjects().isEmpty());
}

TEST_F(CanvasWindowTest, ThePropertiesButtonShowsThePopoverOfTheSelectionsKind)
{
    ASSERT_TRUE(open());
    auto *image = addItem<Hueloom::Canvas::ImageItem>(QStringLiteral("Plain"));
    auto *text = addItem<Hueloom::Canvas::TextItem>(QStringLiteral("Words"));
    auto evaluate = [&](const char *code) {
        QQmlExpression expression(qmlContext(viewer), viewer, QString::fromLatin1(code));
        const QVariant value = expression.evaluate();
        EXPECT_FALSE(expression.hasError()) << expression.error().toString().toStdString();
        return value;
    };
    auto kind = [&] { return evaluate("itemsManager.propertiesManager.currentKind").toString(); };
    auto shown = [&] { return evaluate("itemsManager.propertiesManager.isPopupVisible()").toBool(); };
    ASSERT_TRUE(evaluate("itemsManager.propertiesManager !== null").toBool());

    auto *button = qobject_cast<QQuickItem *>(findByName(root, QStringLiteral("propertiesButton")));
    ASSERT_TRUE(button);
    auto click = [&] {
        const QPoint at = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        QTest::mouseClick(window->quickWidget(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::qWait(50);
    };

    select({image});
    EXPECT_EQ(kind(), QStringLiteral("ImageItemPopover"));
    EXPECT_FALSE(shown());
    click();
    EXPECT_TRUE(waitFor(shown, 2000));
    select({text});
    EXPECT_EQ(kind(), QStringLiteral("TextItemPopover"));
    select({image, text});
    EXPECT_EQ(kind(), QStringLiteral("MultiItemsPopover"));
    select({});
    EXPECT_EQ(kind(), QStringLiteral("SheetItemPopover"));
    EXPECT_TRUE(shown());
    screenshot(QStringLiteral("canvas-window-properties"));
    click();
    EXPECT_TRUE(waitFor([&] { return !shown(); }, 2000));
}

} // namespace
