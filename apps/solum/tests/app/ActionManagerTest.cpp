// Named actions follow the keyboard focus through the chain of targets.
#include "AppTestSupport.h"

#include "ui/application/ActionConnectionList.h"
#include "ui/application/ActionManager.h"
#include "ui/application/ApplicationController.h"
#include "ui/application/IActionTarget.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

using namespace Hueloom::UI;

namespace {

// A panel that binds actions to its own slots while active.
class Panel : public QWidget, public IActionTarget
{
    Q_OBJECT
public:
    // The line edit gives the panel a child that can take the focus, so the tests reach the target
    // from a widget inside it and not from the panel itself.
    Panel(ActionManager *manager, QWidget *parent = nullptr)
        : QWidget(parent)
        , connections(manager)
    {
        new QVBoxLayout(this);
        edit = new QLineEdit(this);
        layout()->addWidget(edit);
    }
    // Each call is recorded before the bindings change, so a test can check both the order and the
    // number of activations. Passing this panel binds its listed actions to its slots, and passing
    // null releases them.
    void setTargetActive(bool active) override
    {
        activations.append(active);
        connections.connectTo(active ? this : nullptr);
    }

    ActionConnectionList connections;
    QLineEdit *edit;
    QList<bool> activations;
    int triggered = 0;
    QList<bool> toggles;

public slots:
    // The tests name these through SLOT(), which is resolved by signature at run time. Renaming
    // one or changing its parameters still compiles but breaks the binding.
    void doIt() { ++triggered; }
    void toggle(bool on) { toggles.append(on); }
};

// Moves the focus and then also delivers a FocusIn event by hand, so the widget gets one even
// where the platform does not activate the window. A widget may therefore see two such events for
// one call, and the exact activation lists checked below require that a repeat does not activate a
// target again.
void focus(QWidget *widget)
{
    widget->activateWindow();
    widget->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    QFocusEvent event(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

TEST(Actions, CreatedDisabledWithTheirNameTextAndShortcut)
{
    ActionManager manager;
    QAction *open = manager.createAction(QLatin1String(Actions::kApplicationOpen), QStringLiteral("Open..."), "Ctrl+O");
    EXPECT_EQ(open->objectName(), QStringLiteral("oberline.application.open"));
    EXPECT_EQ(open->text(), QStringLiteral("Open..."));
    EXPECT_EQ(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_FALSE(open->isEnabled());
    EXPECT_TRUE(
        manager.createAction(QStringLiteral("oberline.test.none"), QStringLiteral("x"), nullptr)->shortcut().isEmpty());
    EXPECT_EQ(manager.findAction(QStringLiteral("oberline.application.open")), open);
    EXPECT_EQ(manager.findAction(QStringLiteral("oberline.application.nothing")), nullptr);

    // A window's own manager finds the application's actions through its parent.
    ActionManager window;
    // The window's manager holds no action of its own here, so the result can only come from the
    // parent.
    window.setParentManager(&manager);
    EXPECT_EQ(window.findAction(QStringLiteral("oberline.application.open")), open);
}

TEST(Actions, TheControllerMakesTheStandardActionsWithTheirTextsAndShortcuts)
{
    // Declared before the controller so that the singletons exist while it is built and are
    // destroyed after it.
    AppTest::LibrarySingletons library;
    ApplicationController controller;
    // argv needs writable characters, which a string literal does not give. The count passed is 1,
    // since the closing null is not an argument.
    QByteArray program("HueloomAppTest");
    char *argv[] = {program.data(), nullptr};
    controller.initialise(1, argv);
    struct Row
    {
        const char *id, *text, *shortcut;
    };
    const Row rows[] = {
        {"oberline.application.about", "About Hueloom...", ""},
        {"oberline.application.open", "Open...", "Ctrl+O"},
        {"oberline.application.quit", "Quit", "Ctrl+Q"},
        {"oberline.application.preferences", "Preferences...", "Ctrl+,"},
        {"oberline.project.save", "Save", "Ctrl+S"},
        {"oberline.project.saveAs", "Save As...", "Ctrl+Shift+S"},
        {"oberline.project.close", "Close", "Ctrl+W"},
        {"oberline.file.revert", "Revert to Saved...", ""},
        {"oberline.edit.cut", "Cut", "Ctrl+X"},
        {"oberline.edit.copy", "Copy", "Ctrl+C"},
        {"oberline.edit.paste", "Paste", "Ctrl+V"},
        {"oberline.edit.delete", "Delete", "Backspace"},
        {"oberline.edit.duplicate", "Duplicate", "Ctrl+D"},
        {"oberline.edit.selectAll", "Select All", "Ctrl+A"},
        {"oberline.edit.selectNone", "Select None", "Ctrl+Shift+A"},
        {"oberline.application.fullscreen", "Fullscreen", "Ctrl+Shift+F"},
    };
    for (const Row &row : rows) {
        QAction *action = controller.actionManager()->findAction(QLatin1String(row.id));
        // A missing action ends the test here, because the next checks dereference the pointer.
        ASSERT_NE(action, nullptr) << row.id;
        EXPECT_EQ(action->text(), QString::fromUtf8(row.text)) << row.id;
        // Both sides are compared as key sequences, so the spelling of a shortcut in the table
        // does not matter, only the keys it parses to.
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromUtf8(row.shortcut))) << row.id;
        EXPECT_FALSE(action->isEnabled()) << row.id;
    }
    // Made the active target, the controller binds its four and enables them.
    controller.setTargetActive(true);
    // Being enabled follows from being bound, not from existing: open has a slot in the active
    // controller, while cut has none and stays disabled.
    EXPECT_TRUE(controller.actionManager()->findAction(QStringLiteral("oberline.application.open"))->isEnabled());
    EXPECT_FALSE(controller.actionManager()->findAction(QStringLiteral("oberline.edit.cut"))->isEnabled());
    controller.setTargetActive(false);
    EXPECT_FALSE(controller.actionManager()->findAction(QStringLiteral("oberline.application.open"))->isEnabled());
}

TEST(Actions, FocusBindsTheActiveChainAndUnbindsTheOldOne)
{
    // The manager is declared before the window, so the panels, which keep a pointer to it in
    // their connection lists, are destroyed first.
    ActionManager manager;
    QAction *copy = manager.createAction(QStringLiteral("oberline.edit.copy"), QStringLiteral("Copy"), "Ctrl+C");
    QAction *save = manager.createAction(QStringLiteral("oberline.project.save"), QStringLiteral("Save"), "Ctrl+S");
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // The window target holds save; its two panels each bind copy.
    auto *outer = new Panel(&manager, &window);
    auto *left = new Panel(&manager, outer);
    auto *right = new Panel(&manager, outer);
    outer->layout()->addWidget(left);
    outer->layout()->addWidget(right);
    layout->addWidget(outer);
    // The chain of targets is set explicitly, apart from the widget parents given above. It makes
    // outer active together with whichever panel has the focus.
    left->setParentTarget(outer);
    right->setParentTarget(outer);
    outer->connections.connectNamedAction(QStringLiteral("oberline.project.save"), SLOT(doIt()));
    left->connections.connectNamedAction(QStringLiteral("oberline.edit.copy"), SLOT(doIt()));
    right->connections.connectNamedAction(QStringLiteral("oberline.edit.copy"), SLOT(doIt()));
    // An identifier nobody holds binds nothing.
    right->connections.connectNamedAction(QStringLiteral("oberline.edit.nothing"), SLOT(doIt()));
    // It has no parent, so no target is found above it when it takes the focus.
    QLineEdit stray;
    window.show();
    stray.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    focus(left->edit);
    // The active target is the innermost one, left, yet save is enabled too because outer is
    // activated along the chain.
    EXPECT_EQ(IActionTarget::activeTarget(), left);
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_TRUE(save->isEnabled());
    copy->trigger();
    save->trigger();
    EXPECT_EQ(left->triggered, 1);
    EXPECT_EQ(outer->triggered, 1);
    // SLOT() puts the digit 1 before the signature, so the text recorded on the action ends in
    // 1doIt().
    EXPECT_TRUE(copy->property("connectedTo").toString().endsWith(QStringLiteral(" 1doIt()")));

    // To the sibling: copy moves, save stays bound to the shared window
    // target, which is not asked again.
    focus(right->edit);
    EXPECT_EQ(IActionTarget::activeTarget(), right);
    // Only the part of the chain that differs is switched. Had outer been released and bound
    // again, its list would read true, false, true.
    EXPECT_EQ(left->activations, (QList<bool>{true, false}));
    EXPECT_EQ(outer->activations, (QList<bool>{true}));
    copy->trigger();
    save->trigger();
    // Copy has now been triggered twice in all, once for each panel. A leftover connection to left
    // would make its count 2. Save went to outer both times, hence 2 there.
    EXPECT_EQ(left->triggered, 1);
    EXPECT_EQ(right->triggered, 1);
    EXPECT_EQ(outer->triggered, 2);

    // A widget of no target leaves the bindings in place.
    focus(&stray);
    EXPECT_EQ(IActionTarget::activeTarget(), right);
    EXPECT_TRUE(copy->isEnabled());

    // Destroying the active target clears it.
    delete right;
    // The active target is shared by the whole process, so a pointer left behind would dangle into
    // later tests. Deleting right early is allowed, since a QObject leaves its parent's list of
    // children when destroyed.
    EXPECT_EQ(IActionTarget::activeTarget(), nullptr);
}

TEST(Actions, ACheckableActionWithABoolSlotIsBoundThroughToggled)
{
    ActionManager manager;
    QAction *full = manager.createAction(QStringLiteral("oberline.application.fullscreen"),
                                         QStringLiteral("Fullscreen"), "Ctrl+Shift+F");
    // Set before the binding is made, and needed for toggle() below, which does nothing on an
    // action that is not checkable.
    full->setCheckable(true);
    Panel panel(&manager);
    int foreign = 0;
    // This outside connection exists before the panel is activated, so it shows what binding does
    // to earlier listeners of the same signal.
    QObject::connect(full, &QAction::toggled, [&foreign](bool) { ++foreign; });
    panel.connections.connectAction(full, SLOT(toggle(bool)));
    panel.setTargetActive(true);
    // The action starts unchecked, so one toggle must deliver a single true. A second connection
    // to the slot would add another entry to the list.
    full->toggle();
    EXPECT_EQ(panel.toggles, QList<bool>{true});
    // Binding dropped the earlier connection of that signal.
    EXPECT_EQ(foreign, 0);
    // Releasing undoes all that binding left on the action: it is disabled again and the recorded
    // receiver is cleared.
    panel.setTargetActive(false);
    EXPECT_FALSE(full->isEnabled());
    EXPECT_TRUE(full->property("connectedTo").toString().isEmpty());
}

#include "ActionManagerTest.moc"
