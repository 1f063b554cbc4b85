/*
 * Drives a real canvas window from a test and fails the test if it logged a warning on the way.
 * SetUp prepares the surface format, the meta types, the settings and the QML manager; open() then
 * builds the window on that manager and fills root and viewer, which the lookup, key and selection
 * helpers read. TearDown goes the other way: added items are released first, then the window, then
 * the manager and the library.
 */
#pragma once

// The canvas window as the program opens it, for the window's tests: a
// window controller over Canvas/Window.qml with a new canvas, keys sent as a
// user's, and the window's parts found by name.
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
#include <QElapsedTimer>
#include <QMessageBox>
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
#include <QTest>
#include <QUndoStack>

using Hueloom::ObjectPointer;
using Hueloom::Canvas::SheetItem;
using Hueloom::Canvas::UI::CanvasController;
using Hueloom::Canvas::UI::WindowController;

namespace CanvasWindow {


// Looks at root itself, then at its QObject children, then at its visual children. The last step
// is needed because a QQuickItem's visual child can have another QObject parent, or none, and
// findChild doesn't see it then. A null root gives null, and the first match wins.
inline QObject *findByName(QObject *root, const QString &name)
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

// A test goes on only when open() has returned true: sheet(), controller(), history() and entry()
// use viewer or root without a null check.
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
        // The default format applies only to surfaces created later, so it is set before any
        // window exists.
        QSurfaceFormat::setDefaultFormat(format);
        Hueloom::registerMetaTypes();
        qRegisterMetaType<QList<QObject *>>("QList<QObject*>");
        qRegisterMetaType<Hueloom::Canvas::LinkedSheets *>("Hueloom::Canvas::LinkedSheets*");
        // Each run starts from the settings' defaults.
        QSettings().remove(QStringLiteral("Canvas"));
        QSettings().remove(QStringLiteral("App/Panels"));
        // Drops what was logged before, so that TearDown counts this test's warnings only.
        AppTest::takeWarnings();
        library = std::make_unique<AppTest::LibrarySingletons>();
        manager = std::make_unique<QmlManager>();
    }
    void TearDown() override
    {
        // The held items are let go while the window and its document are still there.
        items.clear();
        if (window) {
            window->setWindowCloseDisable(false);
            window->close();
        }
        // Outside a running event loop processEvents() doesn't carry out deleteLater(), so the
        // deferred deletes are sent by hand, while the QML manager still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        // Taken after the close, so warnings from closing count, but before the manager and the
        // library are destroyed.
        const QStringList warnings = AppTest::takeWarnings();
        manager.reset();
        library.reset();
        // The popovers, views and export windows store their state; the next test starts
        // from the defaults again.
        for (const char *group : {"Canvas", "App/Panels", "ColorPicker", "ExportWindow"})
            QSettings().remove(QLatin1String(group));
        // Checked last and with EXPECT, so a failure here leaves none of the clean-up undone.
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
        // The result is dropped on purpose: where the platform gives no focus, this costs two
        // seconds but doesn't fail open().
        static_cast<void>(
            QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }, 2000));
        root = window->rootObject();
        viewer = qobject_cast<QQuickItem *>(findByName(root, QStringLiteral("canvasViewer")));
        // viewer is tested first because sheet() reads through it; the sheet may arrive only after
        // some turns of the event loop.
        return viewer && QTest::qWaitFor([&] { return sheet() != nullptr; });
    }
    // Null while the property holds no object or one that isn't a SheetItem.
    SheetItem *sheet() const { return qobject_cast<SheetItem *>(viewer->property("currentSheet").value<QObject *>()); }
    CanvasController *controller() const
    {
        return qobject_cast<CanvasController *>(viewer->property("controller").value<QObject *>());
    }
    QUndoStack &history() const { return controller()->undoStack()->stack(); }
    QString label() const
    {
        auto *text = findByName(viewer, QStringLiteral("sheetLabel"));
        // A missing label gives a text of its own, so a failed comparison tells it from an empty
        // label.
        return text ? text->property("text").toString() : QStringLiteral("<no label>");
    }
    // menu is the name of a property of the window's canvasMenu, name the objectName of an entry
    // inside that menu. Null if any step finds nothing.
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
        // Runs the event loop for a moment, so that work queued by the key is done before the test
        // looks at the result.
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
        // items keeps a pointer to each added item until TearDown; the caller gets the raw one.
        items.append(ObjectPointer<Hueloom::Canvas::BaseItem>(item.data()));
        return item.data();
    }
    // The viewer's selection, first the primary item.
    void select(const QList<Hueloom::Canvas::BaseItem *> &selection)
    {
        QVariantList list;
        for (auto *each : selection)
            list.append(QVariant::fromValue<QObject *>(each));
        // A child context sees everything the viewer's own context does, such as itemsManager, and
        // keeps "chosen" out of that context. It lives only for this call.
        QQmlContext context(qmlContext(viewer));
        context.setContextProperty(QStringLiteral("chosen"), list);
        QQmlExpression expression(&context, viewer, QStringLiteral("itemsManager.setSelection(chosen)"));
        expression.evaluate();
        EXPECT_FALSE(expression.hasError()) << expression.error().toString().toStdString();
    }
    // An entry that isn't found gives an invalid QVariant. toBool() turns that into false as well,
    // so a test that expects false should check isValid() too.
    QVariant state(const char *menu, const char *name, const char *property) const
    {
        QObject *e = entry(menu, name);
        return e ? e->property(property) : QVariant();
    }
    // The save prompt, once it shows.
    static QMessageBox *prompt()
    {
        QMessageBox *found = nullptr;
        // Polls while the event loop runs, and gives up with null after qWaitFor's default
        // timeout. With several visible boxes the last in the list is taken.
        static_cast<void>(QTest::qWaitFor([&] {
            for (QWidget *each : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(each);
                if (box && box->isVisible())
                    found = box;
            }
            return found != nullptr;
        }));
        if (found && QTest::qWaitForWindowExposed(found))
            QTest::qWait(200);
        return found;
    }

    QSurfaceFormat m_previousFormat;
    std::unique_ptr<AppTest::LibrarySingletons> library;
    std::unique_ptr<QmlManager> manager;
    // Turns null by itself when the window is destroyed, which is what TearDown tests before
    // closing it.
    QPointer<WindowController> window;
    // root and viewer are plain pointers into the window, set by open() and not cleared; they must
    // not be used once the window is gone.
    QObject *root = nullptr;
    QQuickItem *viewer = nullptr;
    QList<ObjectPointer<Hueloom::Canvas::BaseItem>> items;
};

} // namespace CanvasWindow
