// Icons, cursors, the floating button, the colour pipette and the cursor
// decoration, under the tests' X server.
#include "AppTestSupport.h"
#include "ColourNear.h"

#include "ui/widgets/ButtonItem.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/ObColorPipette.h"
#include "ui/widgets/ObCursorDecoration.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIconEngine>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using namespace Hueloom::UI;

namespace {

// The resources are initialised first because both prefixes point into them. "icons:" searches two
// folders, Icons before Images. Each call replaces the earlier lists, so tests can repeat it
// without the paths piling up.
void setSearchPaths()
{
    initialiseWidgetResources();
    QDir::setSearchPaths(QStringLiteral("cursors"), QStringList(QStringLiteral(":/Resources/Cursors")));
    QDir::setSearchPaths(QStringLiteral("icons"),
                         QStringList{QStringLiteral(":/Resources/Icons"), QStringLiteral(":/Resources/Images")});
}

// A palette with known colours for the roles the tints use; put back after.
class KnownPalette
{
public:
    // Starts from the application's current palette, so the roles other than Shadow and Highlight
    // keep their colours. The old palette comes back at the end of the scope, even when an ASSERT
    // leaves the test early.
    KnownPalette()
        : saved(QApplication::palette())
    {
        QPalette palette = saved;
        palette.setColor(QPalette::Shadow, QColor(40, 80, 120));
        palette.setColor(QPalette::Highlight, QColor(200, 40, 20));
        QApplication::setPalette(palette);
    }
    ~KnownPalette() { QApplication::setPalette(saved); }
    // A copy would put the saved palette back a second time, at the end of its own life.
    KnownPalette(const KnownPalette &) = delete;
    KnownPalette &operator=(const KnownPalette &) = delete;

private:
    QPalette saved;
};


// Asks for exactly the 2 by 1 size of the test image, so no scaling blends the two pixels.
QImage formOf(const QIcon &icon, QIcon::Mode mode, QIcon::State state)
{
    return icon.pixmap(QSize(2, 1), mode, state).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST(IconsTest, TintsKeepTheShapeAndTakeThePaletteColour)
{
    setSearchPaths();
    KnownPalette palette;
    // One transparent pixel and one opaque white one.
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor(0, 0, 0, 0));
    image.setPixelColor(1, 0, QColor(255, 255, 255));
    // The process number keeps test runs at the same time from writing to one another's file.
    const QString path = QDir::temp().filePath(QStringLiteral("tint-%1.png").arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(image.save(path));
    const QIcon icon = themedIcon(path, QPalette::Shadow);
    // The file goes before any form is requested, so the icon must have read the picture when it
    // was made.
    QFile::remove(path);

    // lighter(120) raises the brightness by a fifth, so (40, 80, 120) becomes (48, 96, 144).
    // Halfway to white that gives (151, 175, 199), the colour expected under the mouse.
    const QColor tint = QColor(40, 80, 120).lighter(120);
    const QColor half((tint.red() + 255) / 2, (tint.green() + 255) / 2, (tint.blue() + 255) / 2);
    struct Case
    {
        const char *form;
        QIcon::Mode mode;
        QIcon::State state;
        QColor white;
    };
    const Case cases[] = {{"plain", QIcon::Normal, QIcon::Off, QColor(255, 255, 255)},
                          {"checked", QIcon::Normal, QIcon::On, tint},
                          {"selected", QIcon::Selected, QIcon::Off, tint},
                          {"under the mouse", QIcon::Active, QIcon::Off, half}};
    for (const Case &c : cases) {
        const QImage form = formOf(icon, c.mode, c.state);
        // The transparent pixel must stay so in each form: a tint that ignored alpha would fill
        // the whole rectangle.
        EXPECT_EQ(form.pixelColor(0, 0).alpha(), 0) << c.form;
        EXPECT_TRUE(HueloomTest::nearColour(form.pixelColor(1, 0), c.white, 2, HueloomTest::Alpha::Compared))
            << c.form << ": " << form.pixelColor(1, 0).name(QColor::HexArgb).toStdString();
    }

    // The same panel icon in two roles: two tints.
    const QImage shadow = panelIcon(0, QPalette::Shadow).pixmap(16, QIcon::Normal, QIcon::On).toImage();
    const QImage highlight = panelIcon(0, QPalette::Highlight).pixmap(16, QIcon::Normal, QIcon::On).toImage();
    // Checked first, so a missing picture is reported as such and not as two equal tints.
    ASSERT_FALSE(shadow.isNull());
    EXPECT_NE(shadow, highlight);
}

TEST(IconsTest, ResourcesResolveThroughBothPrefixes)
{
    setSearchPaths();
    // One from each folder behind "icons:".
    EXPECT_FALSE(QPixmap(QStringLiteral("icons:Red.png")).isNull());
    EXPECT_FALSE(QPixmap(QStringLiteral("icons:Loading.png")).isNull());
    // Proves that Loading.png comes from the second folder, so the lookup above really went past
    // the first one.
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/Resources/Images/Loading.png")));
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(panelIcon(i, QPalette::Shadow).isNull()) << i;
    // The panel icons have the indexes 0 to 4; one past the end gives a null icon.
    EXPECT_TRUE(panelIcon(5, QPalette::Shadow).isNull());

    // One hot spot per cursor index, in the order resourceCursor() numbers them, so the two lists
    // must stay in step.
    const QPoint hotSpots[] = {{9, 9}, {12, 12}, {12, 12}, {12, 12}, {9, 9}, {12, 12}, {9, 6}, {6, 9}, {6, 9}, {9, 9}};
    for (int i = 0; i < 10; ++i) {
        const QCursor cursor = resourceCursor(i);
        EXPECT_FALSE(cursor.pixmap().isNull()) << i;
        EXPECT_EQ(cursor.hotSpot(), hotSpots[i]) << i;
    }
}

namespace {

// An icon that draws but reports no sizes, as a scalable one does.
class SizelessEngine : public QIconEngine
{
public:
    // Drawing is all this engine does. It leaves availableSizes() as QIconEngine has it, which
    // returns an empty list, so the button gets no size to go by.
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        painter->fillRect(rect, Qt::red);
    }
    QIconEngine *clone() const override { return new SizelessEngine; }
};

// Buttons are created as children of parent, which deletes them, so the tests don't. The action is
// checkable, so each trigger also flips its checked state, and triggered counts how often that
// happened.
struct ButtonFixture
{
    QWidget parent;
    QAction action{QStringLiteral("Toggle"), nullptr};
    int triggered = 0;
    ButtonFixture()
    {
        parent.resize(200, 120);
        action.setCheckable(true);
        QObject::connect(&action, &QAction::triggered, [this] { ++triggered; });
    }
    static QIcon colourIcon()
    {
        QPixmap pixmap(32, 32);
        pixmap.fill(QColor(200, 50, 20));
        return QIcon(pixmap);
    }
    void mouse(QWidget *button, QEvent::Type type, const QPoint &position)
    {
        // buttons() names what is still held after the event, so a release passes none while a
        // press or a move passes the left one. The event goes straight to the widget, whatever the
        // real cursor's position.
        QMouseEvent event(type, position, button->mapToGlobal(position), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &event);
    }
};

} // namespace

TEST(ButtonItemTest, GreyWhenUncheckedColourWhenChecked)
{
    ButtonFixture f;
    auto *button = new ButtonItem(&f.action, ButtonFixture::colourIcon(), &f.parent);
    EXPECT_EQ(button->size(), QSize(32, 32));
    const QColor grey = button->icon().pixmap(32, QIcon::Normal, QIcon::Off).toImage().pixelColor(5, 5);
    EXPECT_EQ(grey, QColor(90, 90, 90)) << "(200 + 50 + 20) / 3";
    EXPECT_EQ(button->icon().pixmap(32, QIcon::Normal, QIcon::On).toImage().pixelColor(5, 5), QColor(200, 50, 20));

    f.parent.show();
    // The button is drawn through its parent, so the parent has to be on the screen before the
    // grabs compare pixels.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.parent));
    f.action.setChecked(true);
    QCoreApplication::processEvents();
    const QImage checked = button->grab().toImage();
    AppTest::saveScreenshot(f.parent.grab().toImage(), QStringLiteral("ButtonItem"));
    EXPECT_EQ(checked.pixelColor(16, 16), QColor(200, 50, 20));
    f.action.setChecked(false);
    EXPECT_EQ(button->grab().toImage().pixelColor(16, 16), QColor(90, 90, 90));

    // An icon without sizes is kept as it is, at 48 by 48.
    auto *plain = new ButtonItem(&f.action, QIcon(new SizelessEngine), &f.parent);
    EXPECT_EQ(plain->size(), QSize(48, 48));
    EXPECT_EQ(plain->grab().toImage().pixelColor(24, 24), QColor(Qt::red));
}

TEST(ButtonItemTest, GrowsOnHoverOnlyWhenAsked)
{
    ButtonFixture f;
    auto *button = new ButtonItem(&f.action, ButtonFixture::colourIcon(), &f.parent);
    // Hover events are made by hand and sent directly, so they arrive even while the button hasn't
    // asked Qt for them.
    QEvent enter(QEvent::HoverEnter);
    QEvent leave(QEvent::HoverLeave);
    QApplication::sendEvent(button, &enter);
    // The resting icon leaves 4 pixels on each side of the 32 pixel button, hence 24; grown, it
    // fills the whole button.
    EXPECT_EQ(button->iconRect(), QRect(4, 4, 24, 24)) << "growing is off";
    button->setGrowOnHover(true);
    EXPECT_TRUE(button->testAttribute(Qt::WA_Hover));
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(button->iconRect(), QRect(0, 0, 32, 32));
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(button->iconRect(), QRect(4, 4, 24, 24));
}

TEST(ButtonItemTest, TriggersOnAReleaseInsideOnlyAndIgnoresTheMouseWhileDisabled)
{
    ButtonFixture f;
    auto *button = new ButtonItem(&f.action, ButtonFixture::colourIcon(), &f.parent);
    f.mouse(button, QEvent::MouseButtonPress, QPoint(10, 10));
    EXPECT_TRUE(button->isHighlighted());
    // The button is 32 wide, so x 50 is outside. The release there must not trigger, although the
    // press was inside.
    f.mouse(button, QEvent::MouseMove, QPoint(50, 10));
    EXPECT_FALSE(button->isHighlighted()) << "left the button";
    f.mouse(button, QEvent::MouseButtonRelease, QPoint(50, 10));
    EXPECT_EQ(f.triggered, 0);

    f.mouse(button, QEvent::MouseButtonPress, QPoint(10, 10));
    f.mouse(button, QEvent::MouseButtonRelease, QPoint(12, 12));
    EXPECT_EQ(f.triggered, 1);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_TRUE(f.action.isChecked());

    // The button follows its action: disabling the action is enough to make it ignore the mouse,
    // and the count stays at 1.
    f.action.setEnabled(false);
    f.mouse(button, QEvent::MouseButtonPress, QPoint(10, 10));
    EXPECT_FALSE(button->isHighlighted());
    f.mouse(button, QEvent::MouseButtonRelease, QPoint(10, 10));
    EXPECT_EQ(f.triggered, 1);
}

namespace {

void sendMouse(QWindow *window, QEvent::Type type)
{
    // The position comes from the real cursor, so a test moves it with QCursor::setPos() before
    // sending the event.
    const QPoint global = QCursor::pos();
    QMouseEvent event(type, window->mapFromGlobal(global), global, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
}

// deleteLater() posts an event that plain processing outside an event loop may leave waiting, so
// it is delivered here by name. The pointer turns null when the object is really gone.
bool deleted(const QPointer<QObject> &object)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return object.isNull();
}

} // namespace

TEST(ObColorPipetteTest, TheOpeningClickKeepsItAMoveAndReleaseEndsIt)
{
    QCursor::setPos(300, 300);
    QCoreApplication::processEvents();
    // Created with new because the pipette deletes itself when it ends; the QPointer lets the test
    // watch that without touching a dead object.
    auto *pipette = new ObColorPipette;
    QPointer<QObject> alive(pipette);
    QSignalSpy destroyed(pipette, &ObColorPipette::aboutToBeDestroyed);
    EXPECT_TRUE(pipette->isVisible());
    // The release of the click that opened it.
    sendMouse(pipette, QEvent::MouseButtonRelease);
    EXPECT_FALSE(deleted(alive));
    // Five pixels are not enough, six are.
    QCursor::setPos(305, 300);
    sendMouse(pipette, QEvent::MouseMove);
    EXPECT_FALSE(pipette->isArmed());
    QCursor::setPos(306, 300);
    sendMouse(pipette, QEvent::MouseMove);
    EXPECT_TRUE(pipette->isArmed());
    sendMouse(pipette, QEvent::MouseButtonRelease);
    EXPECT_TRUE(deleted(alive));
    EXPECT_EQ(destroyed.count(), 1);

    auto *escaped = new ObColorPipette;
    QPointer<QObject> second(escaped);
    // Some other key comes first, to show that Escape in particular closes the pipette.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(escaped, &other);
    EXPECT_FALSE(deleted(second));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(escaped, &escape);
    EXPECT_TRUE(deleted(second));
}

TEST(ObColorPipetteTest, SamplesTheScreenAndReportsAColourOnce)
{
    QWidget area;
    // Without a frame the given geometry is all plain colour: it covers x 100..499 and y 100..399,
    // so every point sampled up to the last move is inside it.
    area.setWindowFlags(Qt::FramelessWindowHint);
    area.setAutoFillBackground(true);
    QPalette palette = area.palette();
    palette.setColor(QPalette::Window, QColor(10, 200, 90));
    area.setPalette(palette);
    area.setGeometry(100, 100, 400, 300);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    // Exposed doesn't mean painted yet, and the pipette reads the screen itself, so the colour
    // needs time to get there.
    QTest::qWait(100);
    QCursor::setPos(200, 200);
    QCoreApplication::processEvents();

    ObColorPipette pipette;
    QSignalSpy changed(&pipette, &ObColorPipette::colorChanged);
    QTest::qWait(100);
    EXPECT_EQ(pipette.color(), QColor(10, 200, 90));
    // The number of reports during the start isn't fixed here, so later checks compare with this
    // count.
    const int afterStart = changed.count();
    // Moving over the same colour reports nothing new.
    for (int x = 210; x < 260; x += 10) {
        QCursor::setPos(x, 220);
        pipette.update();
    }
    EXPECT_EQ(changed.count(), afterStart);
    EXPECT_EQ(pipette.position(), QPoint(250, 220));
    QTest::qWait(50);
    AppTest::saveScreenshot(QApplication::primaryScreen()->grabWindow(0, 150, 150, 200, 150).toImage(),
                            QStringLiteral("ColorPipette"));
    // Elsewhere on the screen: the new colour, once.
    QCursor::setPos(700, 700);
    pipette.update();
    EXPECT_EQ(changed.count(), afterStart + 1);
    EXPECT_NE(pipette.color(), QColor(10, 200, 90));
}

TEST(ObCursorDecorationTest, SitsWithItsHotSpotUnderTheCursor)
{
    QCursor::setPos(400, 300);
    ObCursorDecoration decoration;
    EXPECT_TRUE(decoration.isVisible());
    EXPECT_TRUE(decoration.flags() & Qt::WindowTransparentForInput);
    // Before it has a pixmap the decoration is a window of one pixel, not an empty one.
    EXPECT_EQ(decoration.backingStoreSize(), QSize(1, 1));

    QPixmap pixmap(20, 10);
    pixmap.fill(Qt::blue);
    decoration.setPixmap(pixmap);
    decoration.setHotspot(QPoint(5, 4));
    EXPECT_EQ(decoration.geometry().size(), QSize(1, 1)) << "the size follows at the next update";
    decoration.updateGeometry();
    // The corner is the cursor less the hot spot: 400 - 5 = 395 and 300 - 4 = 296. The size is the
    // pixmap's, and the backing store has to grow along with it.
    EXPECT_EQ(decoration.geometry(), QRect(395, 296, 20, 10));
    EXPECT_EQ(decoration.backingStoreSize(), QSize(20, 10));
}
