// The canvas window at a common laptop size: every text whole, no panels
// laid over each other.
#include "CanvasWindowTestSupport.h"
#include "Legibility.h"

#include <QFile>
#include <QQuickItem>
#include <QTest>

using namespace CanvasWindow;
using CanvasWindowLegibility = CanvasWindowTest;

namespace {

QString longestHint()
{
    QString longest;
    QFile hints(QStringLiteral(":/QML/Hueloom/Scripts/BackgroundHints.txt"));
    if (!hints.open(QIODevice::ReadOnly))
        return longest;
    for (const QString &line : QString::fromUtf8(hints.readAll()).split(QLatin1Char('\n')))
        if (line.size() > longest.size())
            longest = line;
    return longest;
}

} // namespace

TEST_F(CanvasWindowLegibility, At1280x800EveryTextShowsWhole)
{
    ASSERT_TRUE(open());
    window->resize(1280, 800);
    QTest::qWait(200);
    ASSERT_EQ(window->size(), QSize(1280, 800));
    // The right tool panel's popovers open as the keys say: the palettes
    // list floats, the Sheet Palette docks.
    key(Qt::Key_Backslash);
    key(Qt::Key_Slash);
    screenshot(QStringLiteral("CanvasWindow1280x800"));
    EXPECT_EQ(AppTest::legibilityFaults(qobject_cast<QQuickItem *>(root)), QStringList());
    auto *paletteButton = qobject_cast<QQuickItem *>(findByName(root, QStringLiteral("sheetPaletteButton")));
    ASSERT_TRUE(paletteButton);
    auto *palette = paletteButton->property("__popup").value<QQuickItem *>();
    ASSERT_TRUE(palette && palette->isVisible());
    // Each panel keeps its texts inside its own edges.
    EXPECT_EQ(AppTest::legibilityFaults(palette), QStringList());
    // The picker's tabs, with the bar that underlines the active one (a
    // small margin past each side of its text), keep inside the panel.
    const QRectF panel = palette->mapRectToScene(QRectF(0, 0, palette->width(), palette->height()));
    for (int tab = 1; tab <= 4; ++tab) {
        auto *label = qobject_cast<QQuickItem *>(findByName(palette, QStringLiteral("tab_%1").arg(tab)));
        ASSERT_TRUE(label) << tab;
        if (!label->isVisible())
            continue;
        const QRectF underlined = label->mapRectToScene(QRectF(-5, 0, label->width() + 10, label->height()));
        EXPECT_GE(underlined.left(), panel.left()) << label->property("text").toString().toStdString();
        EXPECT_LE(underlined.right(), panel.right()) << label->property("text").toString().toStdString();
    }
}

// Without a project the window shows its hints; in a small window the longest
// hint keeps within its place between the bars.
TEST_F(CanvasWindowLegibility, TheHintsKeepClearOfTheBarsInASmallWindow)
{
    ASSERT_TRUE(open());
    key(Qt::Key_W, Qt::ControlModifier);
    auto *hint = qobject_cast<QQuickItem *>(findByName(root, QStringLiteral("backgroundHint")));
    ASSERT_TRUE(hint);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hint->isVisible(); }, 5000)) << "Close Project leaves no document";
    window->resize(800, 600);
    const QString longest = longestHint();
    ASSERT_FALSE(longest.isEmpty());
    hint->setProperty("text", longest);
    QTest::qWait(300);
    screenshot(QStringLiteral("CanvasWindowHint800x600"));
    EXPECT_LE(hint->property("contentHeight").toReal(), hint->height() + 1.0);
    EXPECT_LE(hint->property("contentWidth").toReal(), hint->width() + 1.0);
}

// Behind a document the hints stand still (each fade drew the whole window
// again); without one they fade from one to the next.
TEST_F(CanvasWindowLegibility, TheHintsFadeOnlyWhileTheyShow)
{
    ASSERT_TRUE(open());
    auto *hint = qobject_cast<QQuickItem *>(findByName(root, QStringLiteral("backgroundHint")));
    ASSERT_TRUE(hint);
    QObject *cycle = hint->findChild<QObject *>(QStringLiteral("backgroundHintCycle"));
    ASSERT_TRUE(cycle);
    auto fading = [&] {
        const QVariant level = hint->property("fadeLevel");
        return hint->opacity() < 0.99 || (level.isValid() && level.toReal() < 0.99);
    };
    EXPECT_FALSE(hint->isVisible());
    ASSERT_TRUE(QMetaObject::invokeMethod(cycle, "restart"));
    ASSERT_TRUE(QTest::qWaitFor(fading));
    EXPECT_EQ(hint->opacity(), 1.0) << "hidden, it stands still";

    key(Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hint->isVisible(); }, 5000)) << "Close Project leaves no document";
    EXPECT_FALSE(hint->property("text").toString().isEmpty());
    ASSERT_TRUE(QMetaObject::invokeMethod(cycle, "restart"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return hint->opacity() < 0.99; }));
}

namespace {

// The shown properties popover among the viewer's siblings.
QQuickItem *shownPropertiesPopover(QQuickItem *viewer)
{
    for (QQuickItem *item : viewer->parentItem()->childItems())
        if (item->isVisible() && item->property("currentAction").isValid() && item->property("docked").isValid())
            return item;
    return nullptr;
}

QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace

// The properties popover stands beside the docked Sheet Palette, whichever of
// the two the user opens first.
TEST_F(CanvasWindowLegibility, ThePropertiesPopoverStandsBesideTheDockedSheetPalette)
{
    ASSERT_TRUE(open());
    window->resize(1280, 800);
    QTest::qWait(200);
    auto *paletteButton = qobject_cast<QQuickItem *>(findByName(root, QStringLiteral("sheetPaletteButton")));
    ASSERT_TRUE(paletteButton);
    const auto palette = [&] { return paletteButton->property("__popup").value<QQuickItem *>(); };
    for (const bool paletteFirst : {true, false}) {
        if (paletteFirst)
            key(Qt::Key_Slash);
        key(Qt::Key_U);
        if (!paletteFirst)
            key(Qt::Key_Slash);
        QTest::qWait(200);
        ASSERT_TRUE(palette() && palette()->isVisible()) << paletteFirst;
        EXPECT_TRUE(palette()->property("docked").toBool());
        QQuickItem *properties = shownPropertiesPopover(viewer);
        ASSERT_TRUE(properties) << paletteFirst;
        screenshot(paletteFirst ? QStringLiteral("CanvasWindowSheetPaletteThenProperties")
                                : QStringLiteral("CanvasWindowPropertiesThenSheetPalette"));
        const QRectF dock = sceneRect(palette());
        const QRectF popover = sceneRect(properties);
        EXPECT_LE(popover.right(), dock.left())
            << paletteFirst << ": popover ends at " << popover.right() << ", the palette starts at " << dock.left();
        EXPECT_GE(popover.left(), 0.0);
        // Both go again before the other order.
        key(Qt::Key_Slash);
        key(Qt::Key_U);
        QTest::qWait(100);
        EXPECT_FALSE(palette()->isVisible());
        EXPECT_FALSE(shownPropertiesPopover(viewer));
    }
}

// Both remembered as shown from the last run: the window opens with the
// popover beside the palette.
TEST_F(CanvasWindowLegibility, ARememberedPropertiesPopoverOpensBesideTheDockedSheetPalette)
{
    QSettings().setValue(QStringLiteral("Canvas/Popovers/sheetPalette"), QStringLiteral("visible;docked"));
    QSettings().setValue(QStringLiteral("Canvas/Popovers/properties"), QStringLiteral("visible"));
    ASSERT_TRUE(open());
    window->resize(1280, 800);
    QTest::qWait(300);
    auto *paletteButton = qobject_cast<QQuickItem *>(findByName(root, QStringLiteral("sheetPaletteButton")));
    ASSERT_TRUE(paletteButton);
    auto *palette = paletteButton->property("__popup").value<QQuickItem *>();
    ASSERT_TRUE(palette && palette->isVisible());
    QQuickItem *properties = shownPropertiesPopover(viewer);
    ASSERT_TRUE(properties);
    screenshot(QStringLiteral("CanvasWindowRememberedPopovers"));
    EXPECT_LE(sceneRect(properties).right(), sceneRect(palette).left());
    EXPECT_GE(sceneRect(properties).left(), 0.0);
}

// Add Sheet and Add Document ask in the new project panel over the canvas,
// titled after the command, every text whole at the window's laptop size.
// The hint under the panel, also the longest, shows whole and clear of the
// tool bar; in a small window the panel rises to the menu bar and a hint that
// even the small font cannot fit is elided.
TEST_F(CanvasWindowLegibility, TheAddSheetAndAddDocumentPanelsShowTheirTextsWhole)
{
    ASSERT_TRUE(open());
    const QString longest = longestHint();
    ASSERT_FALSE(longest.isEmpty());
    auto *toolbar = qobject_cast<QQuickItem *>(findByName(root, QStringLiteral("toolbar")));
    ASSERT_TRUE(toolbar);
    const struct
    {
        const char *menu;
        const char *entry;
        const char *title;
        const char *shot;
        QSize size;
    } cases[] = {{"sheetMenu", "addSheet", "Add Sheet", "CanvasWindowAddSheet", {1280, 800}},
                 {"documentMenu", "addDocument", "Add Document", "CanvasWindowAddDocument", {1280, 800}},
                 {"sheetMenu", "addSheet", "Add Sheet", "CanvasWindowAddSheet800x540", {800, 540}}};
    for (const auto &c : cases) {
        window->resize(c.size);
        QTest::qWait(200);
        QObject *command = entry(c.menu, c.entry);
        ASSERT_TRUE(command) << c.entry;
        QMetaObject::invokeMethod(command, "trigger");
        QQuickItem *name = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            name = qobject_cast<QQuickItem *>(findByName(root, QStringLiteral("nameField")));
            return name && name->isVisible();
        })) << c.entry;
        QQuickItem *item = name->parentItem();
        while (item && !item->property("canvasName").isValid())
            item = item->parentItem();
        ASSERT_TRUE(item) << c.entry;
        // A cancelled dialog is destroyed: guarded, so the wait below never
        // reads a freed panel.
        const QPointer<QQuickItem> panel(item);
        const QPointer<QQuickItem> field(name);
        bool titled = false;
        for (QQuickItem *text : panel->findChildren<QQuickItem *>())
            titled = titled
                     || (text->inherits("QQuickText") && text->property("text").toString() == QLatin1String(c.title));
        EXPECT_TRUE(titled) << c.title;
        // The panel fades in: its picture is taken as the user reads it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return panel->opacity() >= 1.0; })) << c.entry;
        // The first hint comes after a fade; the longest is put in its place.
        auto *hint = qobject_cast<QQuickItem *>(findByName(panel, QStringLiteral("hint")));
        ASSERT_TRUE(hint);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !hint->property("text").toString().isEmpty(); })) << c.entry;
        hint->setProperty("text", longest);
        QTest::qWait(300);
        screenshot(QString::fromLatin1(c.shot));
        const QRectF shownHint = hint->mapRectToScene(
            QRectF(0, 0, hint->width(), qMin(hint->height(), hint->property("contentHeight").toReal())));
        const QRectF dialogPanel = sceneRect(qobject_cast<QQuickItem *>(findByName(panel, QStringLiteral("panel"))));
        ASSERT_TRUE(toolbar->isVisible());
        EXPECT_LE(shownHint.bottom(), sceneRect(toolbar).top()) << c.shot;
        EXPECT_LE(dialogPanel.bottom(), shownHint.top()) << c.shot;
        EXPECT_GE(dialogPanel.top(),
                  sceneRect(qobject_cast<QQuickItem *>(root)->property("contentItem").value<QQuickItem *>()).top())
            << c.shot;
        EXPECT_LE(hint->property("contentHeight").toReal(), hint->height() + 1.0) << c.shot;
        // The panel ends under its buttons.
        auto *ok = qobject_cast<QQuickItem *>(findByName(panel, QStringLiteral("okButton")));
        ASSERT_TRUE(ok);
        EXPECT_LE(dialogPanel.bottom() - sceneRect(ok).bottom(), 12.0) << c.shot;
        const bool small = c.size.height() < 800;
        EXPECT_EQ(hint->property("truncated").toBool(), small) << c.shot;
        EXPECT_EQ(AppTest::legibilityFaults(qobject_cast<QQuickItem *>(root),
                                            small ? QStringList{QStringLiteral("hint")} : QStringList()),
                  QStringList())
            << c.shot;
        QMetaObject::invokeMethod(panel, "cancel");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !field || !panel || !field->isVisible() || !panel->isVisible(); }))
            << c.entry;
    }
}
