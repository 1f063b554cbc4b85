/*
 * Checks how a checkable disclosure button shows and hides the widgets attached to it. Tests that
 * read visibility build a Window, fill its layout and show it first, because isVisible() is false
 * for a child of an unshown window. A button's state reaches a widget when the widget is added and
 * again when showOrHideWidgets() runs, so changing the check state alone moves nothing unless the
 * toggled signal is connected. Panel adds a second condition through shouldShow(), while a plain
 * QLabel follows its button alone.
 */
#include "DisclosureButton.h"
#include "DisclosableWidget.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using Oberline::UI::DisclosableWidget;
using Oberline::UI::DisclosureButton;

namespace {

class Panel : public QLabel, public DisclosableWidget
{
public:
    explicit Panel(QWidget *parent = nullptr)
        : QLabel(QStringLiteral("panel"), parent)
    {
    }
    bool shouldShow() const override
    {
        // The counter is mutable because the predicate is const; it lets a test prove that the
        // predicate was not asked, which visibility alone cannot show.
        ++asked;
        return wanted;
    }
    bool wanted = true;
    mutable int asked = 0;
};

// A shown window holding the buttons and widgets of one test.
struct Window
{
    // Constructing a Window does not show it. The layout is installed on `window`, which therefore
    // owns it and deletes it.
    Window() { layout = new QVBoxLayout(&window); }
    template <typename T, typename... Args>
    T *add(Args &&...args)
    {
        T *widget = new T(std::forward<Args>(args)...);
        // addWidget() reparents the new widget to `window`, so the window frees it. A test may
        // still delete a widget earlier, since Qt then drops it from both parent and layout.
        layout->addWidget(widget);
        return widget;
    }
    QWidget window;
    QVBoxLayout *layout;
};

} // namespace

TEST(DisclosureButton, StartsClosedAsACheckableFixedCheckBox)
{
    DisclosureButton button;
    EXPECT_TRUE(button.isCheckable());
    EXPECT_FALSE(button.isChecked());
    EXPECT_TRUE(button.text().isEmpty());
    EXPECT_EQ(button.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(button.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

TEST(DisclosureButton, AddedWidgetsTakeTheButtonsStateAtOnce)
{
    struct Case
    {
        const char *name;
        bool checked;
        bool showAdded;
        bool visible;
    };
    // A widget ends up visible only when both flags are true: an open button with showAdded false
    // still hides what is added to it.
    const Case cases[] = {
        {"closed: hidden", false, true, false},
        {"open: shown", true, true, true},
        {"open, added widgets hidden", true, false, false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        Window w;
        auto *button = w.add<DisclosureButton>(nullptr, row.showAdded);
        button->setChecked(row.checked);
        auto *plain = w.add<QLabel>(QStringLiteral("plain"));
        auto *panel = w.add<Panel>();
        ASSERT_TRUE(CoreUITest::showAndWait(&w.window));
        // The widgets are added after the window is shown, so both are visible until this point
        // and a hidden result must come from addWidget() itself.
        button->addWidget(plain);
        button->addWidget(panel);
        EXPECT_EQ(plain->isVisible(), row.visible);
        EXPECT_EQ(panel->isVisible(), row.visible);
        // The condition groups as (checked && showAdded) ? 1 : 0, so only the second row expects
        // one call and the others expect none.
        EXPECT_EQ(panel->asked, row.checked && row.showAdded ? 1 : 0) << "the predicate is asked only when open";
    }
}

TEST(DisclosureButton, PassesFollowTheButtonOnlyWhenRun)
{
    Window w;
    auto *button = w.add<DisclosureButton>();
    auto *plain = w.add<QLabel>(QStringLiteral("plain"));
    auto *shy = w.add<Panel>();
    shy->wanted = false;
    button->addWidget(plain);
    button->addWidget(shy);
    // Both widgets were hidden explicitly by being added to a closed button, so showing their
    // parent window does not bring them back.
    ASSERT_TRUE(CoreUITest::showAndWait(&w.window));
    EXPECT_FALSE(plain->isVisible());

    // Not connected: a click only turns the triangle.
    const QImage closed = button->grab().toImage();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(button->isChecked());
    EXPECT_FALSE(plain->isVisible());
    EXPECT_NE(button->grab().toImage(), closed);

    // qOverload<>() picks the overload without parameters, and the bool carried by toggled is
    // dropped. The button is already checked here, so connecting sends nothing and the direct call
    // that follows brings the widgets into step.
    QObject::connect(button, &QCheckBox::toggled, button, qOverload<>(&DisclosureButton::showOrHideWidgets));
    button->showOrHideWidgets();
    EXPECT_TRUE(plain->isVisible());
    EXPECT_FALSE(shy->isVisible()) << "the disclosable widget said no";
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(plain->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(plain->isVisible());

    // The button stays checked throughout: hiding it overrides the open state, and showing it
    // applies that state again without a click.
    button->hide();
    EXPECT_FALSE(plain->isVisible()) << "hiding the button hides its widgets";
    button->show();
    EXPECT_TRUE(plain->isVisible());
    CoreUITest::saveScreenshot(&w.window, QStringLiteral("DisclosureButtonOpen"));
}

TEST(DisclosureButton, AttachmentsAreCountedAndDisclosureNeedsEveryButton)
{
    Window w;
    auto *first = w.add<DisclosureButton>();
    auto *second = w.add<DisclosureButton>();
    auto *panel = w.add<Panel>();
    EXPECT_TRUE(panel->isDisclosed()) << "no buttons";
    first->addWidget(panel);
    second->addWidget(panel);
    first->setChecked(true);
    // One closed button is enough to keep the panel undisclosed, even though the first one is
    // open.
    EXPECT_FALSE(panel->isDisclosed());
    second->setChecked(true);
    EXPECT_TRUE(panel->isDisclosed());

    auto *label = w.add<QLabel>();
    // Attaching twice stores two entries, and one removal takes away just one of them, so adds and
    // removes have to be paired.
    first->addWidget(label);
    first->addWidget(label);
    EXPECT_EQ(first->attached().count(label), 2);
    first->removeWidget(label);
    EXPECT_EQ(first->attached().count(label), 1);

    // Removing a widget that was never added still forgets the button.
    Panel stranger;
    stranger.wanted = true;
    // Closing the second button first makes the later check meaningful: the panel would count as
    // undisclosed if it were still tied to this button.
    second->setChecked(false);
    second->removeWidget(&stranger);
    second->removeWidget(panel);
    EXPECT_TRUE(panel->isDisclosed()) << "only the open first button is left";

    // A destroyed button leaves no dangling entry; a destroyed widget drops out.
    delete first;
    // With no buttons left the panel counts as disclosed, the same answer it gave before any were
    // attached.
    EXPECT_TRUE(panel->isDisclosed());
    auto *keeper = w.add<DisclosureButton>();
    auto *doomed = w.add<QLabel>();
    keeper->addWidget(doomed);
    delete doomed;
    EXPECT_TRUE(keeper->attached().isEmpty());
    // This pass runs over a list whose only widget has been destroyed, and it must get through
    // without touching that widget.
    keeper->showOrHideWidgets();
}

TEST(DisclosureButton, NestedButtonsHideTheirWidgetsWithThem)
{
    Window w;
    auto *outer = w.add<DisclosureButton>();
    auto *inner = w.add<DisclosureButton>();
    auto *deep = w.add<QLabel>(QStringLiteral("deep"));
    outer->setChecked(true);
    inner->setChecked(true);
    outer->addWidget(inner);
    inner->addWidget(deep);
    ASSERT_TRUE(CoreUITest::showAndWait(&w.window));
    // The buttons were checked before anything was attached and no signal is connected, so the
    // pass has to be run by hand.
    outer->showOrHideWidgets();
    ASSERT_TRUE(inner->isVisible());
    ASSERT_TRUE(deep->isVisible());

    outer->setChecked(false);
    outer->showOrHideWidgets();
    // The inner button stays checked. `deep` is attached to it alone, so it disappears because its
    // button is hidden, not because that button closed.
    EXPECT_FALSE(inner->isVisible());
    EXPECT_FALSE(deep->isVisible()) << "the inner button's own pass hid its widget";

    outer->setChecked(true);
    outer->showOrHideWidgets();
    EXPECT_TRUE(inner->isVisible());
}

TEST(DisclosureButton, LastValueStoredInOnePassWins)
{
    Window w;
    auto *open = w.add<DisclosureButton>();
    auto *closed = w.add<DisclosureButton>();
    auto *shared = w.add<QLabel>(QStringLiteral("shared"));
    open->setChecked(true);
    // `shared` hangs on two buttons that disagree, one open and one closed, and the closed button
    // is itself attached to the open one.
    open->addWidget(closed);
    open->addWidget(shared);
    closed->addWidget(shared);
    ASSERT_TRUE(CoreUITest::showAndWait(&w.window));
    // The open button shows `shared`, then descends into the closed one, which hides it.
    open->showOrHideWidgets();
    EXPECT_TRUE(closed->isVisible());
    EXPECT_FALSE(shared->isVisible());
}

TEST(DisclosureButton, DisabledTriangleUsesTheDisabledLightColour)
{
    DisclosureButton button;
    button.resize(20, 16);
    button.setEnabled(false);
    const QImage image = button.grab().toImage();
    // Pixel (6, 7) is taken as a point inside the triangle at this 20 by 16 size, so resizing the
    // button or moving the triangle means choosing another point. rgb() leaves alpha out of the
    // comparison.
    EXPECT_EQ(image.pixelColor(6, 7).rgb(), button.palette().color(QPalette::Disabled, QPalette::Light).rgb());
    button.setEnabled(true);
    EXPECT_EQ(button.grab().toImage().pixelColor(6, 7).rgb(), QColor(Qt::black).rgb());
}
