// The shared QML controls and popovers in real windows through a
// QQmlApplicationEngine; any QML warning fails a test, and every window and
// popover leaves a screenshot in the build folder.
#include "AppTestSupport.h"
#include "python/base/PythonEmbedding.h"
#include "ui/application/QmlManager.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QJSValue>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QSize>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// What the controls read of their window's controller.
class WindowControllerStandIn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString windowTitle MEMBER m_title NOTIFY changed)
    Q_PROPERTY(QSize size MEMBER m_size NOTIFY changed)
    Q_PROPERTY(float pixelRatio READ pixelRatio CONSTANT)
    Q_PROPERTY(bool isActiveWindow READ isActiveWindow NOTIFY changed)
    Q_PROPERTY(QObject *windowHandle READ windowHandle CONSTANT)
public:
    // A fixed ratio of 1 keeps whatever the controls derive from it the same on every screen the
    // tests run on.
    float pixelRatio() const { return 1.0f; }
    // Reported as active whatever the platform does with focus, so a control that looks here does
    // not change its look when another window takes over.
    bool isActiveWindow() const { return true; }
    // QML reads this as null, so controls have to load without a native window behind the
    // controller.
    QObject *windowHandle() const { return nullptr; }
    // Counts the calls instead of closing anything, so the window stays up for the rest of a test.
    Q_INVOKABLE void reject() { ++m_rejected; }
    int m_rejected = 0;
    // The property is a MEMBER without READONLY behaviour, so QML can write it: a frame that
    // passes its title on replaces this start text, which is how tests tell that the title
    // arrived.
    QString m_title = QStringLiteral("Controls");
    // A default QSize is -1 by -1, that is invalid, until something writes the property.
    QSize m_size;
signals:
    // One notify signal serves the title, the size and the active state, so writing one of them
    // through the property system also evaluates bindings on the others again.
    void changed();
    void keyboardModifierChanged(int key, bool pressed);
    void windowFocusChanged();
};

// What the variations panel reads of a stored variation and of its sheet.
class VariationStandIn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name MEMBER m_name CONSTANT)
    Q_PROPERTY(QIcon thumbnail MEMBER m_thumbnail CONSTANT)
    Q_PROPERTY(bool isLocked MEMBER m_locked CONSTANT)
    Q_PROPERTY(bool isHidden MEMBER m_hidden CONSTANT)
    Q_PROPERTY(bool usesBackupPalette MEMBER m_backup CONSTANT)
public:
    // The parent owns the variation. Lists hold plain pointers to it, so it must be created with
    // the sheet as parent to be deleted with it.
    explicit VariationStandIn(const QString &name, QObject *parent)
        : QObject(parent)
        , m_name(name)
    {
    }
    QString m_name;
    // Left as a null icon, so the list has to cope with a variation that has no picture.
    QIcon m_thumbnail;
    // The properties over these flags are CONSTANT: a binding does not notice a later change, so a
    // test that wants another value has to set it before the object reaches QML.
    bool m_locked = false;
    bool m_hidden = false;
    bool m_backup = false;
};

// Holds the list of variations and the index selected in it. The notify signals are emitted
// automatically when a property is written through the property system, but not when C++ code
// assigns the members, so a test that does that has to emit them itself.
class SheetStandIn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<QObject *> variationsObj MEMBER m_variations NOTIFY variationsChanged)
    Q_PROPERTY(int selectedVariationIndex MEMBER m_selected NOTIFY selectedVariationIndexChanged)
public:
    // Pointers without ownership; the variations are children of the sheet and go with it.
    QList<QObject *> m_variations;
    // -1 means that no variation is selected, and it is also the index the list shows when there
    // is no sheet.
    int m_selected = -1;
signals:
    void variationsChanged();
    void selectedVariationIndexChanged();
};

// Sends a press and a release per character to the window, which hands them to the item with
// active focus. The caller has to open or focus the field first, or the text goes elsewhere.
void typeText(QWindow *window, const char *text)
{
    // Runs up to the terminating zero, so an empty text sends nothing and a null pointer is not
    // allowed. Characters go out one by one as plain char, which suits ASCII text.
    for (const char *c = text; *c; ++c)
        QTest::keyClick(window, *c);
}

// A test passes a QML body to load(), looks its objects up by objectName with child(), then drives
// them with real events or property writes. Warnings are dropped in SetUp and compared in
// TearDown, so a test whose own checks pass still fails when a binding complained along the way.
class QmlControls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The result is thrown away on purpose: warnings left from an earlier test must not be
        // counted against this one.
        AppTest::takeWarnings();
        // The modules are looked up by path under this root, so "import Hueloom.Controls 2.0" is
        // only found once the path is added. It has to happen before the first load().
        m_engine.addImportPath(QStringLiteral("qrc:/QML"));
        // Context objects have to be there before any QML is created; a binding evaluated earlier
        // would not find them and would raise a warning, which fails the test.
        AppTest::setWindowContext(m_engine.rootContext(), &m_controller);
    }
    // Runs even after a failed ASSERT has left the test body. Local objects of the body are gone
    // by then while the engine and its windows still exist, so warnings from bindings that lost
    // such an object count as well.
    void TearDown() override { EXPECT_EQ(AppTest::takeWarnings(), QStringList()); }

    // Wraps the body in a Window and returns it once it is exposed, or null when the QML does not
    // load, the root is no QQuickWindow or the window does not appear in time. Callers check with
    // ASSERT_TRUE before going on. The engine owns the window, so it stays open until the fixture
    // is destroyed, also when a test loads a second one.
    QQuickWindow *load(const QByteArray &body, int width = 400, int height = 300,
                       const QByteArray &imports = QByteArray())
    {
        // Imports must stand before the root object, so extra ones come in their own parameter and
        // cannot be part of the body. Each needs its own line break at the end.
        const QByteArray source = "import QtQuick 2.5\nimport QtQuick.Window 2.2\nimport Hueloom 2.0\n"
                                  "import Hueloom.Controls 2.0\nimport Hueloom.Scripts 2.0\n"
                                  + imports + "Window {\n visible: true\n width: " + QByteArray::number(width)
                                  + "\n height: " + QByteArray::number(height) + "\n" + body + "\n}\n";
        // The number of windows so far serves twice: it makes the document's address differ from
        // load to load (ControlsTest0.qml, then ControlsTest1.qml), and it shows below whether a
        // root was added.
        const int before = m_engine.rootObjects().size();
        // The data comes from memory, but the address places it in the module folder, so relative
        // addresses in the body resolve from there.
        m_engine.loadData(source, QUrl(QStringLiteral("qrc:/QML/Hueloom/ControlsTest%1.qml").arg(before)));
        // loadData() returns nothing; a document with errors shows only in that the list of roots
        // has not grown.
        if (m_engine.rootObjects().size() == before)
            return nullptr;
        // New roots are appended, so the last one belongs to this call. The cast gives null for
        // another root type, and that null is what the caller receives.
        auto *window = qobject_cast<QQuickWindow *>(m_engine.rootObjects().last());
        // Mouse and key events and window grabs need a window that is really on screen, so waiting
        // here saves every test from doing it.
        if (window && !QTest::qWaitForWindowExposed(window))
            return nullptr;
        return window;
    }
    // Gives the first descendant with that objectName and type, or null. The search follows
    // QObject parents, not visual ones, so an item that only sits visually inside the root is not
    // found; the switch test walks the visual tree for that reason.
    template <typename T = QObject>
    T *child(QObject *root, const char *name)
    {
        return root->findChild<T *>(QString::fromLatin1(name));
    }
    void screenshot(QQuickWindow *window, const QString &name)
    {
        // Lets the event loop run so that pending layout and drawing settle before the picture is
        // taken.
        QTest::qWait(50);
        const QImage image = window->grabWindow();
        // Not fatal, so the checks that follow a screenshot still run when the grab fails.
        EXPECT_FALSE(image.isNull());
        AppTest::saveScreenshot(image, name);
    }

    // Members are destroyed in reverse order: the engine goes first with its windows, then the
    // controller and the manager. Moving the engine further up would let bindings outlive the
    // objects they read.
    QmlManager m_manager;
    WindowControllerStandIn m_controller;
    QQmlApplicationEngine m_engine;
};

// Puts a broad choice of controls into one frame. Much of the test lies in the loading itself: an
// unknown property keeps the document from loading, and a failing binding leaves a warning for
// TearDown.
TEST_F(QmlControls, TheControlSetLoadsInAWindowFrame)
{
    QQuickWindow *window = load(R"(
    color: "#eeeeee"
    OberlineWindow {
        objectName: "frame"
        anchors.fill: parent
        title: "Control set"
        Column {
            x: 10; y: 10; width: 360; spacing: 6
            Row {
                spacing: 8
                ObButton { text: "OK" }
                ObButton { text: "Disabled"; enabled: false }
                PropertyButton { text: "A" }
                PropertyButton { text: "Down"; width: 60; isDown: true }
                PickableLabel { text: "Pick me" }
            }
            PropertyLabel { text: "Property label" }
            LabelWithHoverBar { text: "Hover bar"; active: true }
            SwitchStyled { width: 60 }
            Separator {}
            TextFieldStyled { width: 120; text: "Text field" }
            TextFieldStyled { width: 120; text: "Undesirable"; isUndesirableInput: true }
            Row {
                spacing: 8
                FontSizeCombo { value: 12 }
                SlideFloatControl { value: 42; maximum: 100; dimensionString: " px" }
                ComboBoxStyled { width: 100; model: ["One", "Two"] }
            }
            Vector2DEditor { width: 200; value: Qt.vector2d(1.5, -2) }
            Row {
                spacing: 8
                RenderedItemFillMode { width: 100 }
                RenderedItemDisplayMode { width: 100 }
                MaterialWrappingMode { width: 120 }
            }
            Item { width: 100; height: 24; RenderedItemBlendMode {} }
        }
    }
)",
                                400, 420);
    // Has to be fatal, since everything after it uses the window.
    ASSERT_TRUE(window);
    QObject *frame = child(window, "frame");
    ASSERT_TRUE(frame);
    // The controller starts with "Controls", so this text can only have come from the frame's
    // title.
    EXPECT_EQ(m_controller.m_title, QStringLiteral("Control set"));
    // The body gives the frame no menu bar, so the area kept for one must take no room.
    EXPECT_EQ(frame->property("menuBarArea").value<QQuickItem *>()->height(), 0);
    screenshot(window, QStringLiteral("QmlControls"));

    // The tooltip window of the frame, shown on its own.
    QObject *tooltip = frame->property("tooltipWindow").value<QObject *>();
    ASSERT_TRUE(tooltip);
    // The text is set before showing so that the window opens at the size of its content; the
    // markup has the tooltip handle rich text too.
    tooltip->setProperty("text", QStringLiteral("A tooltip <b>text</b>"));
    // The immediate call skips the waiting time, which has its own test further down.
    QMetaObject::invokeMethod(tooltip, "showImmediate");
    // The tooltip is a window of its own, not an item in the frame, so it needs its own wait and
    // its own grab.
    auto *tooltipWindow = qobject_cast<QQuickWindow *>(tooltip);
    ASSERT_TRUE(tooltipWindow && QTest::qWaitForWindowExposed(tooltipWindow));
    EXPECT_GT(tooltipWindow->width(), 20);
    screenshot(tooltipWindow, QStringLiteral("QmlTooltip"));
    // Takes the separate window off the screen before the next test opens one.
    QMetaObject::invokeMethod(tooltip, "hideImmediate");
}

TEST_F(QmlControls, DisclosureSearchSwitchAndDragControls)
{
    // The disclosure triangles live in the style plug-in, as in the program.
    QCoreApplication::addLibraryPath(QStringLiteral(QT_TESTCASE_BUILDDIR "/qtplugins"));
    // The style is created but not set on the application. Creating it loads the plug-in, and a
    // null result means that the plug-in was not found in the folder added above.
    const std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("pelto")));
    ASSERT_TRUE(style);
    // The frame carries the counters the C++ side reads. Nothing in this body assigns activeDrag,
    // so a value there comes from the drag area. The searches are collected with concat because a
    // push into the array of a var property raises no change signal.
    QQuickWindow *window = load(R"(
    color: "#eeeeee"
    OberlineWindow {
        id: mainWindow
        anchors.fill: parent
        property var activeDrag: null
        property var searches: []
        property string accepted
        property int switches: 0
        property int finished: 0
        property int dropped: 0
        Column {
            x: 10; y: 10; width: 380; spacing: 10
            ExpandableHeader { objectName: "header"; header: "Section" }
            Item {
                width: 300; height: Style.searchBarHeight
                SearchBar {
                    objectName: "search"
                    gridListButton: true
                    onSearchTextChanged: mainWindow.searches = mainWindow.searches.concat([text])
                    onSearchTextAccepted: mainWindow.accepted = text
                }
            }
            SwitchableLabel {
                objectName: "switchable"
                text: "Layers"
                image: "qrc:/Resources/Icons/Add.png"
                showHoverBar: true
                onSwitchLabel: { isSwitchedOn = !isSwitchedOn; mainWindow.switches++; }
            }
            Rectangle {
                objectName: "source"
                width: 40; height: 40; color: "steelblue"
                Rectangle {
                    id: token
                    objectName: "token"
                    width: 30; height: 30; color: "orange"
                    Drag.hotSpot.x: 15
                    Drag.hotSpot.y: 15
                    function finishDrag() { mainWindow.finished++; }
                }
                DraggableMouseArea { objectName: "dragArea"; dragItem: token; onDropFinished: token.finishDrag() }
            }
        }
        DropArea {
            objectName: "target"
            x: 250; y: 200; width: 120; height: 80
            onDropped: mainWindow.dropped++
            Rectangle { anchors.fill: parent; color: "#ccddcc" }
        }
    }
)",
                                400, 300);
    ASSERT_TRUE(window);
    QObject *mainWindow = nullptr;
    // The frame has an id but no objectName, and ids cannot be looked up from C++, so it is
    // recognised by a property that only it declares.
    for (QObject *candidate : window->contentItem()->childItems())
        if (candidate->property("searches").isValid())
            mainWindow = candidate;
    ASSERT_TRUE(mainWindow);

    QObject *header = child(window, "header");
    QQuickItem *disclosure = child<QQuickItem>(header, "disclosure");
    EXPECT_TRUE(header->property("expanded").toBool());
    // QTest takes window coordinates, so the centre of the item is mapped to the scene first. The
    // same pattern serves the other clicks here.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      disclosure->mapToScene(QPointF(disclosure->width() / 2, disclosure->height() / 2)).toPoint());
    EXPECT_FALSE(header->property("expanded").toBool());
    // The picture has to change along with the state: a collapsed section shows the triangle that
    // points right.
    EXPECT_TRUE(disclosure->property("source").toString().contains(QStringLiteral("DisclosureRight")));

    QObject *search = child(window, "search");
    QQuickItem *field = child<QQuickItem>(search, "searchField");
    // Keys go to the item with active focus, so without this the letters would not reach the
    // search field.
    field->forceActiveFocus();
    const auto type = [&](const char *text) {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(window, *c);
    };
    type("ab");
    QTest::keyClick(window, Qt::Key_Return);
    // Two letters give two search changes, "a" and "ab". Return reports the accepted text but adds
    // no third entry.
    EXPECT_EQ(mainWindow->property("searches").toStringList(),
              (QStringList{QStringLiteral("a"), QStringLiteral("ab")}));
    EXPECT_EQ(mainWindow->property("accepted").toString(), QStringLiteral("ab"));
    // Twenty-one more letters go well past the limit, and the text stops at 16 characters.
    type("cdefghijklmnopqrstuvw");
    EXPECT_EQ(search->property("text").toString().size(), 16) << "at most the style's length";
    QObject *gridArea = child(search, "gridListArea");
    // The tooltip names the mode a click would switch to, not the present one: the bar starts in
    // grid mode and therefore offers the list.
    EXPECT_EQ(gridArea->property("tooltip").toString(), QStringLiteral("Display as list"));
    QQuickItem *gridButton = child<QQuickItem>(search, "gridListButton");
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      gridButton->mapToScene(QPointF(gridButton->width() / 2, gridButton->height() / 2)).toPoint());
    EXPECT_FALSE(search->property("gridMode").toBool());
    EXPECT_EQ(gridArea->property("tooltip").toString(), QStringLiteral("Display as grid"));

    QQuickItem *switchable = child<QQuickItem>(window, "switchable");
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      switchable->mapToScene(QPointF(switchable->width() / 2, switchable->height() / 2)).toPoint());
    // The handler in the body flips isSwitchedOn, so one click must arrive as exactly one signal;
    // a second would switch the label off again.
    EXPECT_EQ(mainWindow->property("switches").toInt(), 1);
    // Switched on, the coloured picture takes the place of the plain icon; the two must not show
    // together.
    EXPECT_TRUE(child(switchable, "colorized")->property("visible").toBool());
    EXPECT_FALSE(child(switchable, "icon")->property("visible").toBool());
    screenshot(window, QStringLiteral("QmlDisclosureSearchSwitch"));

    // A drag that ends over the drop area drops there and finishes; one that
    // ends elsewhere is cancelled.
    QQuickItem *source = child<QQuickItem>(window, "source");
    QQuickItem *target = child<QQuickItem>(window, "target");
    // Presses in the middle of the 40 by 40 source, where the token lies, and moves in ten equal
    // steps, the last of which lands exactly on the goal. Several moves are needed: the first ones
    // get past the distance at which a drag starts, later ones let the drop area notice the token.
    const auto drag = [&](QPoint to) {
        const QPoint from = source->mapToScene(QPointF(20, 20)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(window, from + (to - from) * i / 10);
        // Has to be read before the release, which ends the drag and clears the property.
        EXPECT_TRUE(mainWindow->property("activeDrag").value<QObject *>());
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
    };
    // The middle of the 120 by 80 drop area, so the token's hot spot is well inside it.
    drag(target->mapToScene(QPointF(60, 40)).toPoint());
    EXPECT_EQ(mainWindow->property("dropped").toInt(), 1);
    EXPECT_EQ(mainWindow->property("finished").toInt(), 1);
    // Left set, it would make the program believe that a drag is still going on.
    EXPECT_FALSE(mainWindow->property("activeDrag").value<QObject *>());
    // The body gives the token no z, so the drag area raised it to keep it above the other items
    // while it moves; the value remains after the drop.
    EXPECT_EQ(child<QQuickItem>(window, "token")->z(), 1000);
    // Near the top right corner, clear of the drop area. Both counters must stay at 1: a cancelled
    // drag reports no finished drop, yet activeDrag is cleared all the same.
    drag(QPoint(390, 20));
    EXPECT_EQ(mainWindow->property("dropped").toInt(), 1);
    EXPECT_EQ(mainWindow->property("finished").toInt(), 1);
    EXPECT_FALSE(mainWindow->property("activeDrag").value<QObject *>());
}

// A switch set while hidden (as the properties popovers made ahead are)
// puts its knob in place at once: a slide draws the whole window again for
// each of its steps. A shown switch still slides.
TEST_F(QmlControls, OnlyAShownSwitchSlidesItsKnob)
{
    // Both rounds run in one test, each with its own window; the trace tells in a failure message
    // which one it was.
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        QQuickWindow *window = load(QByteArray("SwitchStyled { objectName: \"toggle\"; width: 60; visible: ")
                                    + (shown ? "true" : "false") + " }");
        ASSERT_TRUE(window);
        QQuickItem *toggle = child<QQuickItem>(window, "toggle");
        ASSERT_TRUE(toggle);
        // Goes through the visual children, since the knob need not be a QObject descendant of the
        // switch. It is a std::function because a lambda cannot call itself by name.
        std::function<QQuickItem *(QQuickItem *)> find = [&](QQuickItem *item) -> QQuickItem * {
            if (item->objectName() == QLatin1String("switchKnob"))
                return item;
            for (QQuickItem *each : item->childItems()) {
                if (QQuickItem *found = find(each))
                    return found;
            }
            return nullptr;
        };
        QQuickItem *knob = nullptr;
        // The knob may be created a little after the window is exposed. The condition also stores
        // it, so it is set once the wait succeeds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (knob = find(toggle)) != nullptr; }));
        // The knob's left edge in the switch's own coordinates, which takes in the movement of the
        // items between the two.
        const auto place = [&] { return knob->mapToItem(toggle, QPointF()).x(); };
        const qreal on = place();
        // The knob starts at the right, which shows that a fresh switch is on; otherwise switching
        // it off below would move nothing.
        ASSERT_GT(on, 10.0);
        QList<qreal> passed;
        // Listens to the parent because that is the item that moves. Every step is noted, so a
        // slide can later be told from a jump.
        QObject::connect(knob->parentItem(), &QQuickItem::xChanged, knob, [&] { passed.append(place()); });
        toggle->setProperty("checked", false);
        const qreal off = knob->parentItem()->parentItem()->x();
        if (!shown) {
            // No event loop has run since the property was set, so an animation could not have got
            // anywhere yet: being at the off end already means that the knob was placed directly.
            EXPECT_LT(place(), off + 1.0) << "a hidden switch's knob slides";
            continue;
        }
        // The counterpart for the shown switch: straight after the change the knob must still be
        // in the right half of its way.
        EXPECT_GT(place(), on / 2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return place() < off + 1.0; }));
        // Reaching the end would also be true of a jump. At least one noted place has to lie more
        // than a pixel away from both ends.
        EXPECT_TRUE(std::any_of(passed.begin(), passed.end(), [&](qreal x) { return x > off + 1.0 && x < on - 1.0; }))
            << "the knob jumped";
    }
}

TEST_F(QmlControls, FontSizeComboEntriesAndValues)
{
    QQuickWindow *window = load(R"(
    FontSizeCombo { objectName: "sizes"; x: 10; y: 10 }
)");
    ASSERT_TRUE(window);
    QObject *sizes = child(window, "sizes");
    QObject *combo = sizes->property("combo").value<QObject *>();
    EXPECT_EQ(combo->property("count").toInt(), 34);
    const QVariantList entries = sizes->property("sizes").toList();
    ASSERT_EQ(entries.size(), 34);
    EXPECT_EQ(entries.first().toInt(), 1);
    // Index 11 holds 12, as the cases below show, so 18 at index 16 means that the list does not
    // simply count up.
    EXPECT_EQ(entries[16].toInt(), 18);
    EXPECT_EQ(entries.last().toInt(), 96);
    // Without a value no entry is selected.
    EXPECT_EQ(combo->property("currentIndex").toInt(), -1);

    // An index of -1 stands for a value that the list does not contain.
    struct Case
    {
        double value;
        int index;
        QString editText;
    };
    // Written with the decimal sign of the default locale, so the comparison holds where 12.5
    // reads 12,5.
    const QString half = QLocale().toString(12.5, 'f', 1);
    for (const Case &c : {Case{12, 11, QStringLiteral("12")}, Case{12.5, -1, half}, Case{0, -1, QString()},
                          Case{96, 33, QStringLiteral("96")}}) {
        // A listed value selects its entry: 12 gives index 11. 12.5 selects none but is still
        // shown in the edit field, and 0 leaves the field empty instead of showing a zero.
        sizes->setProperty("value", c.value);
        EXPECT_EQ(combo->property("currentIndex").toInt(), c.index) << c.value;
        EXPECT_EQ(combo->property("editText").toString(), c.editText) << c.value;
    }

    // Typed text that the validator refuses never becomes the value.
    sizes->setProperty("value", 20);
    combo->setProperty("editText", QStringLiteral("24"));
    // Invoking the signal does what Return in the edit field would do; the value then goes from 20
    // to 24.
    QMetaObject::invokeMethod(combo, "accepted");
    EXPECT_EQ(sizes->property("value").toDouble(), 24);
}

TEST_F(QmlControls, SlideFloatControlDragsAndClampsTypedValues)
{
    QQuickWindow *window = load(R"(
    SlideFloatControl { objectName: "slide"; x: 100; y: 100; width: 80; minimum: 0; maximum: 100; value: 50 }
)");
    ASSERT_TRUE(window);
    QObject *slide = child(window, "slide");
    // The signal is declared in QML and has no C++ member to point to, so the spy takes it by its
    // text signature.
    QSignalSpy changed(slide, SIGNAL(slideValueChanged(double)));
    const QPoint start(120, 105);
    // A pixel is worth 0.1 without Shift and 1 with it: 50 pixels take 50 to 55, 20 with Shift
    // take it to 70. With Shift, 200 pixels would give 250 and -300 would give -250, which end at
    // the limits 100 and 0.
    struct Case
    {
        Qt::KeyboardModifiers modifiers;
        int dx;
        double expected;
    };
    for (const Case &c : {Case{Qt::NoModifier, 50, 55}, Case{Qt::ShiftModifier, 20, 70}, Case{Qt::NoModifier, -30, 47},
                          Case{Qt::ShiftModifier, 200, 100}, Case{Qt::ShiftModifier, -300, 0}}) {
        // The expected values count from 50, so each case has to start there again.
        slide->setProperty("value", 50);
        // The first movement fixes the drag; the next one moves by dx.
        QTest::mousePress(window, Qt::LeftButton, c.modifiers, start);
        // mouseMove takes no modifiers, so Shift is given with the press and the release alone.
        QTest::mouseMove(window, start + QPoint(1, 0));
        QTest::mouseMove(window, start + QPoint(1 + c.dx, 0));
        QTest::mouseRelease(window, Qt::LeftButton, c.modifiers, start + QPoint(1 + c.dx, 0));
        EXPECT_DOUBLE_EQ(slide->property("value").toDouble(), c.expected) << c.dx;
    }
    // Each case moves the value away from 50, so at least one signal per case is due. More are
    // allowed, since a drag may report its steps.
    EXPECT_GE(changed.count(), 5);

    // Typing: a double click opens the field; a value above the maximum is stored as the maximum.
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, start);
    typeText(window, "250");
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(slide->property("value").toDouble(), 100);
    // Text that is no number leaves the value as it was.
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, start);
    typeText(window, "abc");
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(slide->property("value").toDouble(), 100);
}

// What the field takes while it is typed in: numbers with the control's
// suffix, flagged while they lie outside the range; no letters.
TEST_F(QmlControls, SlideFloatControlFlagsTextOutsideItsRangeWhileTyping)
{
    QQuickWindow *window = load(R"(
    SlideFloatControl { objectName: "slide"; x: 100; y: 100; width: 80; minimum: 0; maximum: 100; value: 50; dimensionString: "px" }
)");
    ASSERT_TRUE(window);
    QObject *slide = child(window, "slide");
    const QPoint start(120, 105);
    // The cases build on each other, so their order matters: 40, then 250 held at the maximum 100,
    // then 7, and the last one keeps that 7 because its letters are refused.
    const struct
    {
        const char *typed;
        bool acceptable;
        double stored;
    } cases[] = {{"40px", true, 40}, {"250", false, 100}, {"7", true, 7}, {"abc", true, 7}};
    for (const auto &c : cases) {
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, start);
        // The new text replaces the old: after 100, typing 7 gives 7 and not a longer number.
        typeText(window, c.typed);
        // Read before Return, while the typed text still stands in the field: 250 is visible there
        // but flagged.
        EXPECT_EQ(slide->property("acceptableInput").toBool(), c.acceptable) << c.typed;
        QTest::keyClick(window, Qt::Key_Return);
        EXPECT_EQ(slide->property("value").toDouble(), c.stored) << c.typed;
        // After Return the field shows the stored value, which lies within the range, so the flag
        // must be gone, also after 250.
        EXPECT_TRUE(slide->property("acceptableInput").toBool()) << c.typed;
    }
}

// A value reads in the dark text colour; only an empty field's placeholder,
// and a disabled control, are grey. An enabled combo reads as enabled.
TEST_F(QmlControls, ValuesReadDarkAndOnlyPlaceholdersAndDisabledControlsGrey)
{
    QQuickWindow *window = load(R"(
    color: "#f9f9f9"
    Column {
        x: 10; y: 10; spacing: 6
        TextFieldStyled { objectName: "value"; width: 160; text: "Sheet 1"; placeholderText: "Name" }
        TextFieldStyled { objectName: "empty"; width: 160; placeholderText: "Name" }
        TextFieldStyled { objectName: "disabled"; width: 160; text: "Sheet 1"; enabled: false }
        SlideFloatControl { objectName: "slide"; value: 42; maximum: 100; dimensionString: " px" }
        ComboBoxStyled { objectName: "combo"; width: 160; model: ["PNG", "JPEG"] }
        ComboBoxStyled { objectName: "comboDisabled"; width: 160; model: ["PNG", "JPEG"]; enabled: false }
    }
)",
                                200, 220);
    ASSERT_TRUE(window);
    screenshot(window, QStringLiteral("QmlValueColours"));
    // The colour a control draws its own text in.
    const auto shownColour = [&](const char *name, const char *type, const QString &text) {
        QObject *control = child(window, name);
        if (!control)
            return QColor();
        for (auto *item : control->findChildren<QQuickItem *>())
            if (item->inherits(type) && item->isVisible() && item->property("text").toString() == text)
                return item->property("color").value<QColor>();
        return QColor();
    };
    // Lightness as drawn over the white field: a placeholder is half-clear black.
    const auto shown = [](const QColor &colour) {
        return colour.isValid() ? 1.0 - colour.alphaF() * (1.0 - colour.lightnessF()) : -1.0;
    };
    // The validity check matters here, since the -1 of a missing text would otherwise pass as
    // dark. Results from 0.3 up to 0.45 count as neither dark nor grey and fail both checks.
    const auto dark = [&](const QColor &colour) { return colour.isValid() && shown(colour) < 0.3; };
    const auto grey = [&](const QColor &colour) { return colour.isValid() && shown(colour) >= 0.45; };
    EXPECT_TRUE(dark(shownColour("value", "QQuickTextInput", QStringLiteral("Sheet 1"))))
        << shownColour("value", "QQuickTextInput", QStringLiteral("Sheet 1")).name().toStdString();
    // The text to look for includes the suffix, since the field shows the value and its dimension
    // as one string.
    EXPECT_TRUE(dark(shownColour("slide", "QQuickTextInput", QStringLiteral("42 px"))));
    EXPECT_TRUE(dark(shownColour("combo", "QQuickText", QStringLiteral("PNG"))))
        << shownColour("combo", "QQuickText", QStringLiteral("PNG")).name().toStdString();
    // The placeholder is a text item apart from the input, hence the other class name.
    EXPECT_TRUE(grey(shownColour("empty", "QQuickText", QStringLiteral("Name"))));
    EXPECT_TRUE(grey(shownColour("disabled", "QQuickTextInput", QStringLiteral("Sheet 1"))));
    EXPECT_TRUE(grey(shownColour("comboDisabled", "QQuickText", QStringLiteral("PNG"))));
}

// Checks the selectors in both directions: setting a mode moves the selection, and choosing an
// entry sets the mode. Positions in the lists and mode numbers differ, so mixing them up would
// show here.
TEST_F(QmlControls, ModeSelectorsFollowTheirModes)
{
    QQuickWindow *window = load(R"(
    Column {
        width: 200
        RenderedItemFillMode { objectName: "fill" }
        RenderedItemBlendMode { objectName: "blend" }
        MaterialWrappingMode { objectName: "wrapping" }
        RenderedItemAlignMode { objectName: "align"; width: 200 }
    }
)");
    ASSERT_TRUE(window);
    QObject *fill = child(window, "fill");
    // The entry at index 3 belongs to fill mode 1.
    EXPECT_EQ(fill->property("currentIndex").toInt(), 3); // Fit None
    EXPECT_EQ(fill->property("fillMode").toInt(), 1);
    fill->setProperty("fillMode", 0);
    EXPECT_EQ(fill->property("currentText").toString(), QStringLiteral("Distort"));
    fill->setProperty("fillMode", 9); // no entry: the selection stays
    EXPECT_EQ(fill->property("currentText").toString(), QStringLiteral("Distort"));
    // Emits the signal a user's choice would raise. The entry at index 2 stands for mode 3, so the
    // index must be translated and not stored as it is.
    QMetaObject::invokeMethod(fill, "activated", Q_ARG(int, 2));
    EXPECT_EQ(fill->property("fillMode").toInt(), 3);

    QObject *blend = child(window, "blend");
    EXPECT_EQ(blend->property("blendMode").toInt(), 0);
    QMetaObject::invokeMethod(blend, "activated", Q_ARG(int, 2));
    // Here too, the position 2 is not the mode number.
    EXPECT_EQ(blend->property("blendMode").toInt(), 3);
    EXPECT_EQ(child(window, "wrapping")->property("currentText").toString(), QStringLiteral("None"));

    QObject *align = child(window, "align");
    // Only direct children, so that the inner parts of the combo boxes are not counted. The count
    // is checked because the indices below rely on the order: 0 is the horizontal one, 1 the
    // vertical one.
    const QList<QQuickItem *> combos = align->findChildren<QQuickItem *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(combos.size(), 2);
    struct Visible
    {
        int fillMode;
        bool horizontal, vertical;
    };
    // An alignment is offered only in a direction where the mode leaves a choice. Mode 0, Distort,
    // offers neither, 3 only the vertical, 2 only the horizontal, and 1 and 4 both.
    for (const Visible &v : {Visible{3, false, true}, Visible{0, false, false}, Visible{2, true, false},
                             Visible{1, true, true}, Visible{4, true, true}}) {
        align->setProperty("fillMode", v.fillMode);
        EXPECT_EQ(combos[0]->isVisible(), v.horizontal) << v.fillMode;
        EXPECT_EQ(combos[1]->isVisible(), v.vertical) << v.fillMode;
    }
    // The number joins one flag per direction: 132 is 128 for the vertical centre plus 4 for the
    // horizontal one, and each combo has to pick out its own part.
    align->setProperty("alignMode", 132); // centred both ways
    EXPECT_EQ(combos[0]->property("currentIndex").toInt(), 1);
    EXPECT_EQ(combos[1]->property("currentIndex").toInt(), 1);
    QMetaObject::invokeMethod(combos[0], "activated", Q_ARG(int, 2)); // Right
    // 128 + 2: the horizontal part changed from centre to right, the vertical one was kept.
    EXPECT_EQ(align->property("alignMode").toInt(), 130);
    EXPECT_EQ(align->property("alignHorizontalMode").toInt(), 2);
    QMetaObject::invokeMethod(combos[1], "activated", Q_ARG(int, 2)); // Bottom
    // 64 + 2: now the vertical part is bottom, and the right alignment chosen before is still
    // there.
    EXPECT_EQ(align->property("alignMode").toInt(), 66);
}

// The variations list marks the variation the sheet shows: when the sheet
// comes with its variations already selected (a project being opened), when
// the selection changes and when the list of variations changes.
TEST_F(QmlControls, VariationsListMarksTheVariationTheSheetShows)
{
    // Lives on the stack and goes before the engine does, so the window must not still be using it
    // when the test ends.
    SheetStandIn sheet;
    for (const char *name : {"Coral", "Meadow", "Ocean"})
        sheet.m_variations << new VariationStandIn(QString::fromLatin1(name), &sheet);
    // Set before the sheet reaches the panel and without a signal, as when a project is opened.
    sheet.m_selected = 1;
    m_engine.rootContext()->setContextProperty(QStringLiteral("sheetUnderTest"), &sheet);
    // The viewer is a plain object with the properties the panel is given to read; the sheet is
    // filled in later. The panel's module is not among the usual imports, so it goes in through
    // the extra parameter.
    QQuickWindow *window = load(R"(
    QtObject {
        id: viewer
        objectName: "viewer"
        property var currentSheet: null
        property var undoStack: null
        property var document: null
    }
    VariationsPanel { objectName: "panel"; anchors.fill: parent; canvasViewer: viewer }
)",
                                300, 600, "import Hueloom.Canvas.Controls.Popovers 2.0\n");
    ASSERT_TRUE(window);
    QObject *viewer = child(window, "viewer");
    QObject *list = child(window, "variationsList");
    ASSERT_TRUE(viewer && list);
    viewer->setProperty("currentSheet", QVariant::fromValue<QObject *>(&sheet));
    // The sheet has emitted nothing so far, so the index can only come from the change of
    // currentSheet.
    EXPECT_EQ(list->property("currentIndex").toInt(), 1);
    screenshot(window, QStringLiteral("QmlVariationsListOpened"));

    // Assigning the member directly raises no notification, hence the emit that follows.
    sheet.m_selected = 2;
    emit sheet.selectedVariationIndexChanged();
    EXPECT_EQ(list->property("currentIndex").toInt(), 2);
    // The new entry moves Ocean from index 2 to 3, so the selected index has to move along to mean
    // the same variation. Both members are changed before either signal goes out, so that a
    // handler does not see the new list with the old index.
    sheet.m_variations.prepend(new VariationStandIn(QStringLiteral("Dune"), &sheet));
    sheet.m_selected = 3;
    emit sheet.variationsChanged();
    emit sheet.selectedVariationIndexChanged();
    EXPECT_EQ(list->property("currentIndex").toInt(), 3);
    // Taking the sheet away has to clear the mark; it also frees the panel from the local sheet
    // before that is destroyed.
    viewer->setProperty("currentSheet", QVariant::fromValue<QObject *>(nullptr));
    EXPECT_EQ(list->property("currentIndex").toInt(), -1);
}

TEST_F(QmlControls, PropertyButtonClicksOnceOnSpaceRelease)
{
    QQuickWindow *window = load(R"(
    PropertyButton { objectName: "button"; x: 10; y: 10; text: "B"; focus: true }
)");
    ASSERT_TRUE(window);
    QObject *button = child(window, "button");
    QSignalSpy clicked(button, SIGNAL(clicked()));
    // Key events need the item to have active focus in the window.
    qobject_cast<QQuickItem *>(button)->forceActiveFocus();
    QTest::keyPress(window, Qt::Key_Space);
    EXPECT_TRUE(button->property("isPressed").toBool());
    // Holding the key shows the button pressed but must not click yet; the click belongs to the
    // release.
    EXPECT_EQ(clicked.count(), 0);
    QTest::keyRelease(window, Qt::Key_Space);
    EXPECT_FALSE(button->property("isPressed").toBool());
    EXPECT_EQ(clicked.count(), 1);
    // The point lies inside the button, which starts at 10, 10. The count of 2 shows that a mouse
    // click also counts once.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(clicked.count(), 2);
}

// Checks the delays with real waiting and then the placement by calling the function directly,
// since a pointer cannot be brought to the places it is given there.
TEST_F(QmlControls, TooltipWaitsForTheRestingPointerAndStaysOnScreen)
{
    QQuickWindow *window = load(R"(
    TooltipWindow { id: tip; objectName: "tip" }
    MouseAreaWithTooltip { objectName: "area"; x: 0; y: 0; width: 200; height: 200; tooltip: "Rest here"; tooltipWindow: tip }
)");
    ASSERT_TRUE(window);
    auto *tip = child<QQuickWindow>(window, "tip");
    ASSERT_TRUE(tip);
    QTest::mouseMove(window, QPoint(50, 50));
    // Shorter than the tooltip's delay. The pointer does not move again, so the tooltip has to
    // appear on its own in the wait that follows.
    QTest::qWait(300);
    EXPECT_FALSE(tip->isVisible()); // passing over is not enough
    QTRY_VERIFY_WITH_TIMEOUT(tip->isVisible(), 3000);
    EXPECT_EQ(tip->property("text").toString(), QStringLiteral("Rest here"));
    // Outside the 200 by 200 area but still within the window, so the window receives the move and
    // the area notices that the pointer left.
    QTest::mouseMove(window, QPoint(300, 250)); // leave: hidden after its delay
    QTRY_VERIFY_WITH_TIMEOUT(!tip->isVisible(), 2000);

    // Near the screen's edge the tooltip is moved back inside.
    QObject *area = child(window, "area");
    // Functions written in QML take their parameters as QVariant, so every argument is wrapped.
    // The place asked for is far past the right edge and above the top, which tests both
    // directions at once.
    QMetaObject::invokeMethod(tip, "moveTooltip", Q_ARG(QVariant, QVariant::fromValue(area)), Q_ARG(QVariant, 100000),
                              Q_ARG(QVariant, -500));
    const QRect available = window->screen()->availableVirtualGeometry();
    EXPECT_LE(tip->x() + tip->width(), available.width());
    // At the top the tooltip keeps its margin to the edge and does not stop at 0.
    EXPECT_EQ(tip->y(), tip->property("margin").toInt());
}

TEST_F(QmlControls, PopoversStackPinDockAndShowOnlyOnePinnedSet)
{
    // The canvas window's context names.
    QQmlComponent names(&m_engine);
    // The manager is a script object that has to be made by script, so a small QML item creates it
    // together with the two docks and hands them out as properties.
    names.setData("import QtQuick 2.5\nimport Hueloom.Controls 2.0\nimport Hueloom.Scripts 2.0\n"
                  "Item { property var manager: new PopoverManager.PopoverManager()\n"
                  " property Dock leftSide: Dock {}\n property Dock rightSide: Dock {} }\n",
                  QUrl(QStringLiteral("qrc:/QML/Hueloom/Names.qml")));
    // create() passes ownership to the caller. The holder has to live as long as the popovers use
    // the docks, so it is kept to the end of the test.
    std::unique_ptr<QObject> holder(names.create());
    ASSERT_TRUE(holder) << names.errorString().toStdString();
    // The three names have to be set before load(), since the popovers look them up in the
    // context.
    m_engine.rootContext()->setContextProperty(QStringLiteral("popoverManager"), holder->property("manager"));
    m_engine.rootContext()->setContextProperty(QStringLiteral("leftDock"), holder->property("leftSide"));
    m_engine.rootContext()->setContextProperty(QStringLiteral("rightDock"), holder->property("rightSide"));

    // Two popovers are made by buttons, one of them docking to the right, and the third is
    // declared in place. All share the same area as parent, which is the space they are kept
    // within.
    QQuickWindow *window = load(R"(
    color: "#d0d0d0"
    Item {
        id: area
        objectName: "area"
        anchors.fill: parent
        Item { id: viewer; objectName: "viewer"; anchors.fill: parent }
        Component { id: body; Text { text: "Popover body"; x: 10; y: 10 } }
        Row {
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            PopoverButton {
                objectName: "first"; width: 30; height: 30
                popoverTitle: "First"; popoverParent: area; canvasView: viewer
                popoverContentComponent: body
            }
            PopoverButton {
                objectName: "second"; width: 30; height: 30
                popoverTitle: "Second"; popoverParent: area; canvasView: viewer; dockToRight: true
                popoverContentComponent: body
            }
        }
        Popover {
            objectName: "pinnable"; x: 20; y: 20; title: "Pinnable"; allowPinning: true; allowClosing: true
            allowRenaming: true; allowDocking: true; contentComponent: body; visible: false
        }
    }
)",
                                800, 600);
    ASSERT_TRUE(window);
    QObject *first = child(window, "first");
    QObject *second = child(window, "second");
    QMetaObject::invokeMethod(first, "showPopup");
    // Read after showPopup, and checked for null before use, because the button supplies the
    // popover when it is asked to show it.
    auto *firstPopup = first->property("__popup").value<QQuickItem *>();
    ASSERT_TRUE(firstPopup);
    EXPECT_TRUE(firstPopup->isVisible());
    screenshot(window, QStringLiteral("QmlPopover"));

    // Opening a second hides the unpinned first; a pinned one stays.
    QMetaObject::invokeMethod(second, "showPopup");
    auto *secondPopup = second->property("__popup").value<QQuickItem *>();
    ASSERT_TRUE(secondPopup);
    EXPECT_FALSE(firstPopup->isVisible());
    // Pinned before the first is opened again, so this opening must leave the second in place.
    secondPopup->setProperty("pinned", true);
    QMetaObject::invokeMethod(first, "showPopup");
    EXPECT_TRUE(firstPopup->isVisible());
    EXPECT_TRUE(secondPopup->isVisible());
    // The one opened last lies on top, also above a pinned one.
    EXPECT_GT(firstPopup->z(), secondPopup->z());

    // Dragging by the title pins; a popover pushed outside comes back inside.
    QMetaObject::invokeMethod(first, "hidePopup");
    QMetaObject::invokeMethod(first, "showPopup");
    // Makes sure that the drag below is what pins it.
    EXPECT_FALSE(firstPopup->property("pinned").toBool());
    // Ten pixels below the top edge, in the title bar; a press further down would meet the
    // content.
    const QPointF title = firstPopup->mapToScene(QPointF(firstPopup->width() / 2, 10));
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, title.toPoint());
    for (int i = 1; i <= 10; ++i)
        QTest::mouseMove(window, (title + QPointF(-i * 40, 0)).toPoint());
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, (title + QPointF(-400, 0)).toPoint());
    EXPECT_TRUE(firstPopup->property("pinned").toBool());
    // The drag goes 400 pixels to the left, farther than there is room, so the popover stops at
    // the edge.
    EXPECT_EQ(firstPopup->x(), 0);
    firstPopup->setX(5000);
    EXPECT_EQ(firstPopup->x(), 800 - firstPopup->width());
    // In the 400 pixel window the popover is pushed back to 100, so that its right edge meets the
    // window's. The 200 asked for is remembered and returns with the room. The waits are needed
    // because resizing arrives through events.
    firstPopup->setX(200);
    window->setWidth(400);
    QTRY_COMPARE(firstPopup->x(), 100.0);
    window->setWidth(800);
    QTRY_COMPARE(firstPopup->x(), 200.0);

    // Docking to the right hides and unpins the one docked there; undocking restores the geometry.
    QObject *pinnable = child(window, "pinnable");
    auto *pinnableItem = qobject_cast<QQuickItem *>(pinnable);
    // This popover has no button to give it a viewer, so the test does it before showing it.
    pinnable->setProperty("canvasViewer", QVariant::fromValue(child(window, "viewer")));
    pinnable->setProperty("visible", true);
    // A width of its own, so that the restored geometry can be told from the docked one.
    pinnable->setProperty("width", 250);
    // Takes the right dock first, so that docking the other one has something to push out.
    secondPopup->setProperty("docked", true);
    EXPECT_TRUE(secondPopup->isVisible());
    pinnable->setProperty("docked", true);
    EXPECT_FALSE(secondPopup->isVisible());
    EXPECT_FALSE(secondPopup->property("pinned").toBool());
    // Docked, it fills the full height of the window and lies against the right edge.
    EXPECT_EQ(pinnableItem->height(), 600);
    EXPECT_EQ(pinnableItem->x() + pinnableItem->width(), 800);
    EXPECT_FALSE(pinnable->property("allowPinning").toBool());
    // Pinned while docked: the settings below name the docking and say nothing of the pin.
    pinnable->setProperty("pinned", true);
    QVariant settings;
    // A QML function returns a QVariant, so the return argument has to be one as well.
    QMetaObject::invokeMethod(pinnable, "settingsString", Q_RETURN_ARG(QVariant, settings));
    EXPECT_EQ(settings.toString(), QStringLiteral("visible;docked"));
    screenshot(window, QStringLiteral("QmlPopoverDocked"));
    pinnable->setProperty("docked", false);
    // The place and width from before the docking, as set in the body and by the test.
    EXPECT_EQ(pinnableItem->x(), 20);
    EXPECT_EQ(pinnableItem->width(), 250);
    EXPECT_TRUE(pinnable->property("allowPinning").toBool());
    pinnable->setProperty("pinned", false);
    QMetaObject::invokeMethod(pinnable, "settingsString", Q_RETURN_ARG(QVariant, settings));
    // A popover that is neither pinned nor docked is written as hidden even while it is on screen,
    // as the visible pin button below shows, so it does not count as one to open again.
    EXPECT_EQ(settings.toString(), QStringLiteral("hidden"));
    // Pinning and closing allowed: the pin toggle shows, the close button does not.
    EXPECT_TRUE(child<QQuickItem>(pinnable, "pinButton")->isVisible());
    EXPECT_FALSE(child<QQuickItem>(pinnable, "closeButton")->isVisible());
}

TEST_F(QmlControls, ScrollbarShowsOnlyForTallContentAndChangeableTextEditsInPlace)
{
    // The content of 50 fits its view of 100 and that of 400 does not. The tall view's bar is told
    // not to hide, as no pointer rests over it here.
    QQuickWindow *window = load(R"(
    Flickable { id: shortView; objectName: "shortView"; x: 0; y: 0; width: 100; height: 100; contentHeight: 50 }
    Scrollbar { objectName: "shortBar"; flickable: shortView }
    Flickable { id: tallView; objectName: "tallView"; x: 150; y: 0; width: 100; height: 100; contentHeight: 400 }
    Scrollbar { objectName: "tallBar"; flickable: tallView; doNotHideOnExit: true }
    ChangeableText { objectName: "changeable"; x: 10; y: 150; width: 150; height: 24; text: "Sheet 1" }
)");
    ASSERT_TRUE(window);
    EXPECT_FALSE(child<QQuickItem>(window, "shortBar")->isVisible());
    EXPECT_TRUE(child<QQuickItem>(window, "tallBar")->isVisible());
    // Scrolling the view moves the handle's place; pressing the groove's end scrolls to the end.
    child(window, "tallView")->setProperty("contentY", 300);
    auto *bar = child<QQuickItem>(window, "tallBar");
    // Three pixels above the lower end of the groove, so the click lands inside the bar.
    const QPointF bottom = bar->mapToScene(QPointF(bar->width() / 2, bar->height() - 3));
    // Back to the top, so that the click has the whole way to go.
    child(window, "tallView")->setProperty("contentY", 0);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, bottom.toPoint());
    // The end is the content height less the view's, 400 - 100 = 300; a pixel of rounding is
    // allowed.
    EXPECT_NEAR(child(window, "tallView")->property("contentY").toReal(), 300, 1);

    QObject *changeable = child(window, "changeable");
    QSignalSpy modified(changeable, SIGNAL(textModified(QString)));
    // The point lies within the text item, and it takes a double click to start editing.
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(30, 160));
    EXPECT_TRUE(changeable->property("editing").toBool());
    typeText(window, "Cover");
    QTest::keyClick(window, Qt::Key_Return);
    // Return must report the change once. The check is fatal because the next line reads the first
    // entry.
    ASSERT_EQ(modified.count(), 1);
    // Exactly the typed word: the old text was replaced and not added to.
    EXPECT_EQ(modified.first().first().toString(), QStringLiteral("Cover"));
    EXPECT_FALSE(changeable->property("editing").toBool());
}

TEST_F(QmlControls, ScriptEditorRunsScriptsAndShowsTheirOutput)
{
    // A static local is initialised once per process, when this test first runs, so repeating the
    // test does not start Python again. It comes before the editor is loaded.
    static const bool started = [] {
        Hueloom::Python::InitPython();
        return true;
    }();
    ASSERT_TRUE(started);
    m_engine.rootContext()->setContextProperty(QStringLiteral("Arguments"), QVariantMap());
    QQuickWindow *window = load(R"(
    Loader { objectName: "loader"; anchors.fill: parent; source: "qrc:/QML/Hueloom/PythonEditor/PythonWindow.qml" }
)",
                                600, 400);
    ASSERT_TRUE(window);
    // The loader fetches its local source at once, so the item is there as soon as the window is.
    QObject *editor = child<QQuickItem>(window, "loader")->property("item").value<QObject *>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(m_controller.m_title, QStringLiteral("Script Editor"));
    QObject *code = child(editor, "codeArea");
    QObject *output = child(editor, "outputArea");
    ASSERT_TRUE(code && output);

    code->setProperty("text", QStringLiteral("values = [i * i for i in range(4)]\nprint('squares', values)\n"));
    QMetaObject::invokeMethod(editor, "run");
    // Read straight after the call without waiting, so run() has to finish the script before it
    // returns.
    EXPECT_EQ(output->property("text").toString(), QStringLiteral("squares [0, 1, 4, 9]\n"));
    // Variables live on between runs; a raising script shows the traceback's last line and the editor stays usable.
    code->setProperty("text", QStringLiteral("print(len(values))\nraise ValueError('no such colour')\n"));
    // The second script uses values without defining it, which works only if both runs share their
    // variables.
    QMetaObject::invokeMethod(editor, "run");
    const QString text = output->property("text").toString();
    // The printed 4 stands directly before the traceback, so normal output and errors appear in
    // the order in which they arose.
    EXPECT_TRUE(text.contains(QStringLiteral("4\nTraceback"))) << text.toStdString();
    EXPECT_TRUE(text.trimmed().endsWith(QStringLiteral("ValueError: no such colour"))) << text.toStdString();
    screenshot(window, QStringLiteral("QmlScriptEditor"));
    // This one fails while being compiled, before a line of it runs, and must be reported in the
    // same way as an error raised at run time.
    code->setProperty("text", QStringLiteral("print(undefined_name"));
    QMetaObject::invokeMethod(editor, "run");
    EXPECT_TRUE(
        output->property("text").toString().trimmed().endsWith(QStringLiteral("SyntaxError: '(' was never closed")))
        << output->property("text").toString().toStdString();
    QQuickItem *clear = child<QQuickItem>(editor, "clearButton");
    const QPointF centre = clear->mapToScene(QPointF(clear->width() / 2, clear->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    // The button empties the output and leaves the code alone, as the stored text below shows.
    EXPECT_EQ(output->property("text").toString(), QString());
    // The code is kept for the next time.
    QTRY_COMPARE_WITH_TIMEOUT(QSettings().value(QStringLiteral("ScriptEditor/code")).toString(),
                              QStringLiteral("print(undefined_name"), 3000);
}

} // namespace

#include "QmlControlsTest.moc"
