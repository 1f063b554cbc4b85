// The canvas window as the program opens it: a window controller over
// Canvas/Window.qml with its viewer, menus, toolbar and status bar, driven by
// real key and mouse events.
#include "AppTestSupport.h"

#include "model/MetaTypes.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/items/obtextitem.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/oblinkedsheets.h"
#include "model/canvas/obproject.h"
#include "model/canvas/obvariation.h"
#include "ui/application/QmlManager.h"
#include "ui/canvas/CanvasController.h"
#include "ui/canvas/UndoStack.h"
#include "ui/canvas/WindowController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSettings>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using Hueloom::ObjectPointer;
using Hueloom::Canvas::SheetItem;
using Hueloom::Canvas::UI::CanvasController;
using Hueloom::Canvas::UI::WindowController;

namespace {

template <typename Condition>
bool waitFor(Condition condition, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < timeoutMs)
        QTest::qWait(10);
    return condition();
}

QObject *findByName(QObject *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    if (QObject *found = root->findChild<QObject *>(name))
        return found;
    if (auto *item = qobject_cast<QQuickItem *>(root)) {
        for (QQuickItem *child : item->childItems()) {
            if (QObject *found = findByName(child, name))
                return found;
        }
    }
    return nullptr;
}

class CanvasWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The canvas renderer's shaders need a 3.2 core context.
        m_previousFormat = QSurfaceFormat::defaultFormat();
        QSurfaceFormat format = m_previousFormat;
        format.setProfile(QSurfaceFormat::CoreProfile);
        format.setVersion(3, 2);
        QSurfaceFormat::setDefaultFormat(format);
        Hueloom::registerMetaTypes();
        qRegisterMetaType<QList<QObject *>>("QList<QObject*>");
        qRegisterMetaType<Hueloom::Canvas::LinkedSheets *>("Hueloom::Canvas::LinkedSheets*");
        // Each run starts from the settings' defaults.
        QSettings().remove(QStringLiteral("Canvas"));
        QSettings().remove(QStringLiteral("App/Panels"));
        AppTest::takeWarnings();
        library = std::make_unique<AppTest::LibrarySingletons>();
        manager = std::make_unique<QmlManager>();
    }
    void TearDown() override
    {
        items.clear();
        if (window) {
            window->setWindowCloseDisable(false);
            window->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        const QStringList warnings = AppTest::takeWarnings();
        manager.reset();
        library.reset();
        EXPECT_EQ(warnings, QStringList());
        QSurfaceFormat::setDefaultFormat(m_previousFormat);
    }

    // The window as the program opens it without a project: a new canvas.
    bool open()
    {
        window = new WindowController(nullptr, QUrl(manager->baseUrl() + QStringLiteral("Hueloom/Canvas/Window.qml")),
                                      QVariantMap(), false, true);
        if (!window->rootObject() || !QTest::qWaitForWindowExposed(window)) {
            // The component's errors go to the log only; say them here.
            QQmlComponent component(manager->engine(),
                                    QUrl(manager->baseUrl() + QStringLiteral("Hueloom/Canvas/Window.qml")));
            ADD_FAILURE() << component.errorString().toStdString();
            return false;
        }
        window->activateWindow();
        window->windowHandle()->requestActivate();
        waitFor([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }, 2000);
        root = window->rootObject();
        viewer = qobject_cast<QQuickItem *>(findByName(root, QStringLiteral("canvasViewer")));
        return viewer && waitFor([&] { return sheet() != nullptr; });
    }
    SheetItem *sheet() const { return qobject_cast<SheetItem *>(viewer->property("currentSheet").value<QObject *>()); }
    CanvasController *controller() const
    {
        return qobject_cast<CanvasController *>(viewer->property("controller").value<QObject *>());
    }
    QUndoStack &history() const { return controller()->undoStack()->stack(); }
    QString label() const
    {
        auto *text = findByName(viewer, QStringLiteral("sheetLabel"));
        return text ? text->property("text").toString() : QStringLiteral("<no label>");
    }
    QObject *entry(const char *menu, const char *name) const
    {
        QObject *bar = root->property("canvasMenu").value<QObject *>();
        QObject *m = bar ? bar->property(menu).value<QObject *>() : nullptr;
        return m ? findByName(m, QString::fromLatin1(name)) : nullptr;
    }
    // Keys go to the widget that holds the canvas, as a user's do.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window->windowHandle(), key, modifiers);
        QTest::qWait(20);
    }
    void screenshot(const QString &name)
    {
        QTest::qWait(150);
        AppTest::saveScreenshot(window->grab().toImage(), name);
    }
    void addVariations(int count)
    {
        for (int i = 0; i < count; ++i)
            key(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    }
    template <typename T>
    T *addItem(const QString &name)
    {
        ObjectPointer<T> item(new T(sheet()->owningDocument()));
        item->setName(name);
        item->insertToParent(sheet(), -1, false);
        items.append(ObjectPointer<Hueloom::Canvas::BaseItem>(item.data()));
        return item.data();
    }
    // The viewer's selection, first the primary item.
    void select(const QList<Hueloom::Canvas::BaseItem *> &selection)
    {
        QVariantList list;
        for (auto *each : selection)
            list.append(QVariant::fromValue<QObject *>(each));
        QQmlContext context(qmlContext(viewer));
        context.setContextProperty(QStringLiteral("chosen"), list);
        QQmlExpression expression(&context, viewer, QStringLiteral("itemsManager.setSelection(chosen)"));
        expression.evaluate();
        EXPECT_FALSE(expression.hasError()) << expression.error().toString().toStdString();
    }
    QVariant state(const char *menu, const char *name, const char *property) const
    {
        QObject *e = entry(menu, name);
        return e ? e->property(property) : QVariant();
    }
    // The save prompt, once it shows.
    static QMessageBox *prompt()
    {
        QMessageBox *found = nullptr;
        waitFor([&] {
            for (QWidget *each : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(each);
                if (box && box->isVisible())
                    found = box;
            }
            return found != nullptr;
        });
        if (found && QTest::qWaitForWindowExposed(found))
            QTest::qWait(200);
        return found;
    }

    QSurfaceFormat m_previousFormat;
    std::unique_ptr<AppTest::LibrarySingletons> library;
    std::unique_ptr<QmlManager> manager;
    QPointer<WindowController> window;
    QObject *root = nullptr;
    QQuickItem *viewer = nullptr;
    QList<ObjectPointer<Hueloom::Canvas::BaseItem>> items;
};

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
    // Unmodified: no question. A first window closes, and the next one is
    // changed before its close.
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

} // namespace
