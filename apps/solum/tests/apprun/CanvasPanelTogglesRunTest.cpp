// The canvas window's panel toggles, each by its key and by its View menu
// entry, over the journeys' small project: which panel opened is read off
// the window (its own toolbar button lit, its dock, its tab, the field that
// takes the keys when clicked), and the other panels stay as they were.
#include "JourneySupport.h"

#include <QColor>
#include <QImage>
#include <QVector>

#include <functional>

using namespace AppRun;

namespace {

// The panels as the toolbar's right-hand buttons show them, rightmost first.
enum Lit
{
    kNoneLit = -1,
    kPalettesListLit = 0,
    kSheetPaletteLit = 1,
    kPropertiesLit = 2
};

bool blue(const QColor &c)
{
    return c.blue() > 170 && c.red() < 90 && c.blue() - c.green() > 50;
}
// The window's canvas grey, where no panel shows.
bool canvasGrey(const QColor &c)
{
    return qAbs(c.red() - 0xee) <= 3 && qAbs(c.green() - 0xee) <= 3 && qAbs(c.blue() - 0xee) <= 3;
}

class CanvasPanelTogglesRun : public JourneyTest
{
protected:
    // A column of the window (from its corner) shows a docked panel when
    // its pixels are not the canvas grey.
    bool dockShown(int x) const
    {
        const QImage screen = grabScreen();
        int grey = 0, all = 0;
        for (int y = 300; y < 600; y += 5, ++all)
            grey += canvasGrey(screen.pixelColor(at(QPoint(x, y)))) ? 1 : 0;
        return grey * 2 < all;
    }
    bool leftDockShown() const { return dockShown(8); }
    bool rightDockShown() const { return dockShown(window().width() - 12); }

    // Which of the three buttons at the toolbar's right end is lit: the
    // icons are told apart by the gaps between them across the toolbar's
    // band, counted from the right.
    int litButton() const
    {
        const QImage screen = grabScreen();
        QVector<bool> clusters;
        bool inIcon = false, lit = false;
        int gap = 0;
        // Left of the docked panel's title, when one is docked.
        const int right = rightDockShown() ? 830 : window().width() - 4;
        for (int x = right; x > window().width() / 2 && clusters.size() < 3; --x) {
            bool icon = false, litColumn = false;
            for (int y = 36; y <= 60; ++y) {
                const QColor c = screen.pixelColor(at(QPoint(x, y)));
                litColumn = litColumn || blue(c);
                icon = icon || blue(c) || c.lightness() < 140;
            }
            if (icon) {
                inIcon = true;
                gap = 0;
                lit = lit || litColumn;
            } else if (inIcon && ++gap > 8) {
                clusters << lit;
                inIcon = lit = false;
            }
        }
        int found = kNoneLit;
        for (int i = 0; i < clusters.size(); ++i)
            if (clusters[i])
                found = found == kNoneLit ? i : -2;
        return found;
    }
    // How many of the region's pixels (from the window's corner) are blue.
    int bluePixels(const QRect &inWindow) const
    {
        const QImage screen = grabScreen();
        int count = 0;
        for (int y = inWindow.top(); y <= inWindow.bottom(); ++y)
            for (int x = inWindow.left(); x <= inWindow.right(); ++x)
                count += blue(screen.pixelColor(at(QPoint(x, y)))) ? 1 : 0;
        return count;
    }
    // A click at the place gives the keys to the named control.
    bool clickGivesKeysTo(QPoint inWindow, const char *name)
    {
        const int mark = folder.log().size();
        input.click(at(inWindow));
        return folder.keysGoTo(mark, QStringLiteral("in '%1'").arg(QLatin1String(name)));
    }
};

} // namespace

// Each toggle opens its own panel and no other, and closes it again.
TEST_F(CanvasPanelTogglesRun, EachToggleOpensItsOwnPanel)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    const struct Row
    {
        const char *entry;
        const char *key;
        QStringList modifiers;
        int lit;
        bool leftDock, rightDock;
        // What only this panel shows, read once it is open.
        std::function<bool()> isItself;
    } rows[] = {
        // Docked at the right; its Search tab gives the keys to its search bar.
        {"Sheet Palette",
         "slash",
         {},
         kSheetPaletteLit,
         false,
         true,
         [&] {
             const bool search = clickGivesKeysTo({1002, 778}, "searchBar");
             // Back on its Sliders tab, as it opened.
             input.click(at(QPoint(868, 778)));
             return search;
         }},
        // Over the canvas below its button; its search field.
        {"Palettes List",
         "backslash",
         {},
         kPalettesListLit,
         false,
         false,
         [&] {
             return clickGivesKeysTo({871, 109}, "searchField");
         }},
        // The selected sheet's properties: its width field.
        {"Properties",
         "u",
         {},
         kPropertiesLit,
         false,
         false,
         [&] {
             return clickGivesKeysTo({893, 216}, "xSlide");
         }},
        // The sheet's panel docked at the left, on its items tab (the tab's
        // icon blue) or on its variations tab (the tab's text blue, and the
        // Ocean variation's blue thumbnail).
        {"Items List", "1", kCtrl, kNoneLit, true, false,
         [&] {
             return bluePixels({10, 124, 30, 18}) > 10 && bluePixels({70, 124, 140, 18}) == 0;
         }},
        {"Variations List", "2", kCtrl, kNoneLit, true, false,
         [&] {
             return bluePixels({70, 124, 140, 18}) > 10 && bluePixels({120, 450, 90, 80}) > 2000;
         }},
    };
    ASSERT_EQ(litButton(), kNoneLit) << shot(QStringLiteral("PanelToggleLitAtStart")).toStdString();
    ASSERT_FALSE(leftDockShown());
    ASSERT_FALSE(rightDockShown());
    for (const Row &row : rows) {
        for (const bool byMenu : {false, true}) {
            SCOPED_TRACE(std::string(row.entry) + (byMenu ? " by the View menu" : " by its key"));
            const QString name = QString::fromLatin1(row.entry).remove(QLatin1Char(' '))
                                 + (byMenu ? QStringLiteral("Menu") : QStringLiteral("Key"));
            auto toggle = [&] {
                if (byMenu) {
                    ASSERT_TRUE(menus.chooseMenuEntry("View", row.entry));
                } else {
                    focusWindow();
                    input.key(row.key, row.modifiers);
                }
            };
            const QImage closed = grabScreen();
            ASSERT_NO_FATAL_FAILURE(toggle());
            EXPECT_TRUE(waitFor([&] { return changedPixels(closed, grabScreen(), window()) > 5000; }, 10000))
                << shot(QStringLiteral("PanelToggleNotOpened") + name).toStdString();
            screenSettles(window());
            shot(QStringLiteral("PanelToggle") + name);
            EXPECT_EQ(litButton(), row.lit);
            EXPECT_EQ(leftDockShown(), row.leftDock);
            EXPECT_EQ(rightDockShown(), row.rightDock);
            EXPECT_TRUE(row.isItself()) << shot(QStringLiteral("PanelToggleNotItself") + name).toStdString();
            // The click may have left the keys in the panel.
            focusWindow();
            input.key("Escape");
            screenSettles(window());
            const QImage open = grabScreen();
            ASSERT_NO_FATAL_FAILURE(toggle());
            // Closed again, up to the marks of the button under the pointer.
            const int opened = changedPixels(closed, open, window());
            EXPECT_TRUE(waitFor([&] { return changedPixels(closed, grabScreen(), window()) < opened / 10; }, 10000))
                << shot(QStringLiteral("PanelToggleStays") + name).toStdString();
            screenSettles(window());
            EXPECT_EQ(litButton(), kNoneLit);
            EXPECT_FALSE(leftDockShown());
            EXPECT_FALSE(rightDockShown());
            if (HasFailure())
                return;
        }
    }
    quitAndCheckLog();
}
