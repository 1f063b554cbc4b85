// What a QML window asks of its controller: further windows, a new canvas
// project, closing that the QML may veto, the modifier keys, and no
// needless repaint when the window is activated or deactivated.
#include "AppTestSupport.h"

#include "model/MetaTypes.h"
#include "model/brookhold/Resource.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/obproject.h"
#include "ui/application/QmlManager.h"
#include "ui/canvas/CanvasController.h"
#include "ui/canvas/WindowController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPalette>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

using Hueloom::Canvas::UI::WindowController;

namespace {

// googletest builds a new fixture for each test, so every test starts with its own library and
// manager. Members are destroyed in reverse order, so the manager goes before the library it was
// created after.
class WindowControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Hueloom::registerMetaTypes();
        // The returned list is dropped on purpose: warnings from before the test must not count in
        // the comparison in TearDown.
        AppTest::takeWarnings();
    }
    void TearDown() override
    {
        // Closed windows wait for a deferred delete, and no event loop returns here to carry it
        // out. Running it now lets their destructors finish while the manager still exists, and a
        // warning they raise is part of the list compared next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(AppTest::takeWarnings(), QStringList());
    }
    // The path is relative to the manager's base address. The window has no parent and the fixture
    // does not keep it, so the test must close it. A failed exposure is recorded but the pointer
    // still comes back, which is why callers hold it in a QPointer and assert on it first.
    WindowController *open(const QString &path)
    {
        auto *window = new WindowController(nullptr, QUrl(manager.baseUrl() + path), QVariantMap(), false, false);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return window;
    }
    AppTest::LibrarySingletons library;
    QmlManager manager;
};

// Gives the address of the QML file a window was built from, taken from the context of its root
// object. A null pointer, an object of another class or a window without a root object gives an
// empty string, so a comparison fails instead of crashing.
QString rootUrl(QObject *window)
{
    auto *controller = qobject_cast<WindowController *>(window);
    QQmlContext *context = controller && controller->rootObject() ? qmlContext(controller->rootObject()) : nullptr;
    return context ? context->baseUrl().toString() : QString();
}

TEST_F(WindowControllerTest, FurtherWindowsOpenFromTheBaseAddressOrTheirOwn)
{
    QPointer<WindowController> window = open(QStringLiteral("Hueloom/Dialogs/LegalWindow.qml"));
    ASSERT_TRUE(window && window->rootObject());

    // Called with the path alone, to pin down the defaults checked below: the path is joined to
    // the base address, the caller becomes the parent, the window is not modal and Arguments is an
    // empty map.
    QObject *child = window->openQmlWindow(QStringLiteral("Hueloom/Dialogs/LegalWindow.qml"));
    ASSERT_TRUE(child);
    EXPECT_EQ(rootUrl(child), manager.baseUrl() + QStringLiteral("Hueloom/Dialogs/LegalWindow.qml"));
    EXPECT_EQ(child->parent(), window.data()) << "a child of the calling window";
    EXPECT_FALSE(qobject_cast<WindowController *>(child)->isModal());
    const QVariant arguments = qmlContext(qobject_cast<WindowController *>(child)->rootObject())
                                   ->contextProperty(QStringLiteral("Arguments"));
    EXPECT_TRUE(arguments.toMap().isEmpty());

    const QString absolute = QStringLiteral("qrc:/QML/Hueloom/Dialogs/LegalWindow.qml");
    // The false asks for a window without a parent. An address with a scheme of its own must come
    // through unchanged, not be appended to the base address.
    QObject *own = window->openQmlWindow(absolute, {{QStringLiteral("Title"), QStringLiteral("x")}}, false);
    ASSERT_TRUE(own);
    EXPECT_EQ(rootUrl(own), absolute);
    EXPECT_EQ(own->parent(), nullptr);
    AppTest::saveScreenshot(qobject_cast<WindowController *>(own)->grab().toImage(),
                            QStringLiteral("WindowControllerChild"));
    // This window has no parent to take it along, so it needs a close of its own. The child opened
    // first is deleted together with its parent.
    qobject_cast<WindowController *>(own)->close();
    window->close();
}

// A modal window runs its own loop and is closed by the time the script
// gets it back: the script reads its answer, and then the window goes
// instead of staying behind as a hidden child of its opener.
TEST_F(WindowControllerTest, AClosedModalWindowGivesItsAnswerAndThenGoes)
{
    // As the program: the further window's widget is no native child.
    struct Siblings
    {
        // Member initializers run before the constructor body, so this holds the old value when
        // the attribute is set, and the destructor can put it back even when an assertion leaves
        // the test early.
        const bool before = QCoreApplication::testAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
        Siblings() { QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, true); }
        ~Siblings() { QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, before); }
    } siblings;
    QPointer<WindowController> window = open(QStringLiteral("Hueloom/Dialogs/LegalWindow.qml"));
    ASSERT_TRUE(window && window->rootObject());
    // The answer is the number of the round, so an answer left over from round 1 would fail round
    // 2, which expects 2.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        QPointer<WindowController> shown;
        // The modal window's loop runs inside the call: answer from a timer.
        QTimer answer;
        answer.setInterval(20);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            // The window does not exist until the script's call is under way, so each tick
            // searches the children again and passes over those that are hidden or not modal.
            for (auto *each : window->findChildren<WindowController *>()) {
                if (!each->isModal() || !each->isVisible())
                    continue;
                // Stopped before the wait below: waiting handles events, and a further tick would
                // enter this function again for the same window.
                answer.stop();
                shown = each;
                // Closed before it is shown, the window would take the focus after it has gone.
                EXPECT_TRUE(QTest::qWaitForWindowExposed(each));
                // The answer has to be in place before accept(), which ends the loop the script is
                // waiting in.
                each->setResultObject({{QStringLiteral("round"), round}});
                each->accept();
                return;
            }
        });
        answer.start();
        // Evaluated in the context of the window's own root object, so the name WindowController
        // resolves as it does in the QML. If the call returned nothing, the script would give -1,
        // which matches no round.
        QQmlExpression expression(qmlContext(window->rootObject()), window->rootObject(),
                                  QStringLiteral("(function () {"
                                                 "  var opened = WindowController.openQmlWindow("
                                                 "      'Hueloom/Dialogs/LegalWindow.qml', {}, true, true);"
                                                 "  return opened ? opened.resultObject.round : -1;"
                                                 "})()"));
        // Does not return until the timer has accepted the modal window.
        const QVariant result = expression.evaluate();
        EXPECT_FALSE(expression.hasError()) << expression.error().toString().toStdString();
        ASSERT_TRUE(shown) << "the modal window showed";
        EXPECT_EQ(result.toInt(), round) << "its answer is read after it closed";
        EXPECT_FALSE(shown->isVisible());
        // Up to here the closed window still exists, or the script could not have read its answer;
        // now its deferred delete is carried out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(shown) << "a closed modal window goes";
        EXPECT_EQ(window->findChildren<WindowController *>().size(), 0);
    }
    window->close();
}

TEST_F(WindowControllerTest, ClosingCanBeVetoedByTheQml)
{
    QPointer<WindowController> window = open(QStringLiteral("Hueloom/Dialogs/LegalWindow.qml"));
    ASSERT_TRUE(window);
    QSignalSpy requested(window.data(), &WindowController::windowCloseRequested);
    window->setWindowCloseDisable(true);
    window->close();
    // Carries out a deletion the close might have scheduled, so that the pointer still being set
    // proves the veto held.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window);
    EXPECT_EQ(requested.count(), 1);
    EXPECT_TRUE(window->isVisible());
    // Escape and reject end a dialog past closeEvent; they ask too.
    QTest::keyClick(window.data(), Qt::Key_Escape);
    window->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window);
    // The count runs on: one from close(), one from Escape, one from reject().
    EXPECT_EQ(requested.count(), 3);
    EXPECT_TRUE(window->isVisible());
    window->setWindowCloseDisable(false);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    // Still 3: a close that is allowed sends no request. The spy keeps its own list, so it can be
    // read after the window is gone.
    EXPECT_EQ(requested.count(), 3);
}

TEST_F(WindowControllerTest, ANewCanvasProjectHasOneDocumentWithOneSheet)
{
    QPointer<WindowController> window = open(QStringLiteral("Hueloom/Dialogs/LegalWindow.qml"));
    ASSERT_TRUE(window);
    Hueloom::Canvas::UI::CanvasController *controller = window->createNewCanvasProject(1920, 1080, QString(), 300);
    ASSERT_TRUE(controller && controller->project());
    EXPECT_EQ(controller->parent(), window.data());
    Hueloom::Canvas::Project *project = controller->project();
    EXPECT_TRUE(project->isTemporary());
    QList<Hueloom::Canvas::Document *> documents;
    // The documents are found through the project's folder: each child resource whose asset is a
    // Document counts, others are passed over. Without a folder the list stays empty and the size
    // assertion stops the test before first() is called on it.
    if (const auto folder = project->documentsDirectory().resource()) {
        for (const auto &child : folder->childResources()) {
            if (auto *document = qobject_cast<Hueloom::Canvas::Document *>(child->asset().data()))
                documents.append(document);
        }
    }
    ASSERT_EQ(documents.size(), 1);
    Hueloom::Canvas::Document *document = documents.first();
    EXPECT_EQ(document->owningResource()->name(), QStringLiteral("Untitled.hdm"));
    EXPECT_EQ(document->dpi(), 300);
    ASSERT_EQ(document->sheets().size(), 1);
    EXPECT_EQ(document->sheets().first()->name(), QStringLiteral("Sheet 1"));
    // The size arrives unscaled: the 300 dpi are stored in the document and leave 1920 by 1080 as
    // they are.
    EXPECT_EQ(document->sheets().first()->size(), QSizeF(1920, 1080));
    window->close();
}

TEST_F(WindowControllerTest, ModifierKeysAreReportedAndOtherKeysAreNot)
{
    QPointer<WindowController> window = open(QStringLiteral("Hueloom/Dialogs/LegalWindow.qml"));
    ASSERT_TRUE(window && window->quickWindow());
    QSignalSpy modifiers(window.data(), &WindowController::keyboardModifierChanged);
    // The keys go to the Quick window inside the widget. Press and release of Shift give one
    // signal each, the click on A none, which makes two.
    QTest::keyPress(window->quickWindow(), Qt::Key_Shift);
    QTest::keyRelease(window->quickWindow(), Qt::Key_Shift);
    QTest::keyClick(window->quickWindow(), Qt::Key_A);
    ASSERT_EQ(modifiers.count(), 2);
    EXPECT_EQ(modifiers.at(0), (QVariantList{int(Qt::Key_Shift), true}));
    EXPECT_EQ(modifiers.at(1), (QVariantList{int(Qt::Key_Shift), false}));
    EXPECT_EQ(window->screenPixelRatio(), 1.0f);
    EXPECT_EQ(window->dpi(), float(window->windowHandle()->screen()->logicalDotsPerInch()));
    window->close();
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Returning false below lets the widget handle the event as usual, so counting does not
        // change what is painted.
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// Each repaint composes the whole window again; going to another window and
// back changes nothing the QML draws, so it must not cost one.
TEST_F(WindowControllerTest, ActivationChangesDoNotRepaintTheWindow)
{
    // The program's style, like most, gives inactive windows other colours.
    const QPalette original = QApplication::palette();
    QPalette styled = original;
    styled.setColor(QPalette::Active, QPalette::HighlightedText, QColor(58, 58, 58));
    styled.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor(30, 30, 30));
    QApplication::setPalette(styled);
    // The pointer serves only to run its deleter, which ignores the address and sets the old
    // palette again on every way out, a failed assertion included.
    const std::unique_ptr<void, std::function<void(void *)>> restore(
        &styled, [original](void *) { QApplication::setPalette(original); });
    QPointer<WindowController> window = open(QStringLiteral("Hueloom/Dialogs/LegalWindow.qml"));
    ASSERT_TRUE(window);
    auto *quick = window->findChild<QQuickWidget *>();
    ASSERT_TRUE(quick);
    PaintCounter painted;
    quick->installEventFilter(&painted);
    QWidget other;
    other.resize(100, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    // The window has to be active at the start, so that both steps of the loop below are real
    // changes: to the other window, then back.
    QApplication::setActiveWindow(window.data());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }));
    // A repaint asked for by an activation change is a posted update
    // request: once the posted events are through, it would have come.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // Paints from showing the window and from its first activation do not count.
    painted.count = 0;
    for (QWidget *active : {static_cast<QWidget *>(&other), static_cast<QWidget *>(window.data())}) {
        QApplication::setActiveWindow(active);
        // Without this check a count of zero could also mean that the activation never moved.
        EXPECT_EQ(window->isActiveWindow(), active == window.data());
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(painted.count, 0);
    // The window still repaints when asked.
    quick->update();
    // Shows that the counter does see paints, so the zero above means something.
    EXPECT_TRUE(QTest::qWaitFor([&] { return painted.count > 0; }));
    quick->removeEventFilter(&painted);
    window->close();
}

} // namespace
