/*
 * Checks the undo commands that group, move, duplicate and add nodes of the look tree, and the
 * proxy model that hides one look in one mode. The fixture opens a project with five looks and
 * watches the look model with a QAbstractItemModelTester, so each push, undo and redo also has to
 * send correct row signals. Tests push commands through the controller's undo stack and compare
 * the tree written as one line of text before and after. An undo has to bring back exactly the
 * earlier text, and the project's own list of looks has to follow.
 */
#include "ModelTesterFindings.h"
#include "SlxRenderFixture.h"

#include "ui/slx/LooksObjectModel.h"
#include "ui/slx/SortFilterProxyModelWithRejectingID.h"
#include "ui/slx/TreeEditCommands.h"
#include "ui/slx/controller/ProjectController.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace SlxRenderTest;
using namespace Hueloom::Solum::UI;
using namespace SlxEditTest;

// A project with the looks A to E at the top of its look tree; A is the
// original look (identifier 1).
class TreeUndoCommandsTest : public SlxRenderFixture
{
protected:
    void SetUp() override
    {
        SlxRenderFixture::SetUp();
        testerFindings().clear();
        // Catches the tester's warnings, so it has to be in place before the tester is made and
        // stay until the tester is gone.
        previousHandler = qInstallMessageHandler(collectFindings);
        setSize(QSize(32, 32));
        addPart(QStringLiteral("1"));
        addLight(QStringLiteral("10"));
        look();
        QVector<LookSP> looks;
        for (const char *name : {"A", "B", "C", "D", "E"}) {
            LookSP made(new Look(project.data()));
            made->setName(QLatin1String(name));
            // The look is appended after this line, so A sees a size of 0 and gets 1, and E gets
            // 5.
            made->setIdentifier(looks.size() + 1);
            made->initFromProject();
            looks.append(made);
        }
        project->setLooks(looks);
        controller = std::make_unique<ProjectController>();
        ASSERT_TRUE(controller->openProject(project, nullptr, nullptr));
        tester = std::make_unique<QAbstractItemModelTester>(looks_(),
                                                            QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    void TearDown() override
    {
        // The tester goes before the controller that provides its model, and the handler is
        // restored last so that late findings are still collected.
        tester.reset();
        controller.reset();
        qInstallMessageHandler(previousHandler);
        EXPECT_TRUE(testerFindings().isEmpty()) << testerFindings().join(QLatin1Char('\n')).toStdString();
        SlxRenderFixture::TearDown();
    }

    LooksObjectModel *looks_() { return controller->lookModel(); }
    QUndoStack *stack() { return controller->undoStack(); }
    // Gives a plain QModelIndex, which goes stale when rows before it change, so look it up again
    // after such an edit.
    QModelIndex row(int r, const QModelIndex &parent = QModelIndex()) { return looks_()->index(r, 0, parent); }

    // The tree as text: names with their depth, groups marked.
    std::string shape() { return shapeText(QModelIndex(), 0).trimmed().toStdString(); }
    // Walks the tree depth first and writes one dot per level, the name, and a slash for a group.
    // Role 257 is Qt::UserRole + 1 and is true for items. A group holding A gives "Group/ .A "
    // with a trailing space, which shape() trims.
    QString shapeText(const QModelIndex &parent, int depth)
    {
        QString text;
        for (int r = 0; r < looks_()->rowCount(parent); ++r) {
            const QModelIndex index = row(r, parent);
            text += QString(depth, QLatin1Char('.')) + index.data().toString()
                    + (index.data(257).toBool() ? QString() : QStringLiteral("/")) + QLatin1Char(' ');
            text += shapeText(index, depth + 1);
        }
        return text;
    }

    // Reads the project's list instead of the model, to show that a tree edit has reached the
    // project.
    QStringList projectLooks() const
    {
        QStringList names;
        for (const LookSP &each : project->looks())
            names.append(each->name());
        return names;
    }

    QtMessageHandler previousHandler = nullptr;
    std::unique_ptr<ProjectController> controller;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(TreeUndoCommandsTest, GroupsMovesAndDuplicatesUndoExactly)
{
    const std::string start = shape();
    ASSERT_EQ(start, std::string("A B C D E"));

    // With no indexes to group, the new group is appended at the end. The second one finds its
    // name taken and becomes "New Group 1".
    pushUndoAddTreeGroup<LookSP, AssetSP>(controller.get(), looks_(), {}, QStringLiteral("Add Look Group"),
                                          QStringLiteral("New Group"), AssetSP());
    pushUndoAddTreeGroup<LookSP, AssetSP>(controller.get(), looks_(), {}, QStringLiteral("Add Look Group"),
                                          QStringLiteral("New Group"), AssetSP());
    EXPECT_EQ(shape(), std::string("A B C D E New Group/ New Group 1/"));
    // Index 0 undoes both commands at once but keeps them on the stack for a redo.
    stack()->setIndex(0);
    EXPECT_EQ(shape(), start);

    // Grouping A and C: the group takes A's place.
    pushUndoAddTreeGroup<LookSP, AssetSP>(controller.get(), looks_(), {row(0), row(2)},
                                          QStringLiteral("Add Look Group"), QStringLiteral("New Group"), AssetSP());
    EXPECT_EQ(shape(), std::string("New Group/ .A .C B D E"));
    // Pushing after an undo discards the two undone commands, so the count is 1 and not 3. Making
    // the group and moving both looks into it is a single step.
    EXPECT_EQ(stack()->count(), 1);
    stack()->undo();
    EXPECT_EQ(shape(), start);

    // Moves within one parent: (rows, destination row, result).
    struct Case
    {
        QVector<int> rows;
        int destination;
        std::string result;
    };
    // The destination counts rows as they are before the move. B and D, taken from rows 1 and 3
    // for destination 4, land before E. Destination 5 equals the row count and means the end.
    const QVector<Case> cases = {
        {{1, 3}, 4, "A C B D E"},
        {{3}, 1, "A D B C E"},
        {{0}, 5, "B C D E A"},
    };
    for (const Case &c : cases) {
        QModelIndexList indexes;
        for (int r : c.rows)
            indexes.append(row(r));
        // The argument -1 makes the given parent itself the target, while a row number there picks
        // the child group at that row. The second pair of parentheses keeps the comma between the
        // template arguments from splitting the macro's arguments.
        EXPECT_TRUE((pushUndoMoveTreeItems<LookSP, AssetSP>(controller.get(), looks_(), indexes, QModelIndex(), -1,
                                                            c.destination, QStringLiteral("Reorder Looks"))));
        EXPECT_EQ(shape(), c.result);
        stack()->undo();
        EXPECT_EQ(shape(), start);
    }

    // Duplicates sit right after their items and are looks of the project.
    pushUndoDuplicateTreeItems<LookSP, AssetSP>(controller.get(), looks_(), {row(0), row(1)},
                                                QStringLiteral("Duplicate Looks"));
    // Both copies belong to one command, so the single undo below removes them from the tree and
    // from the project.
    EXPECT_EQ(shape(), std::string("A A copy 1 B B copy 1 C D E"));
    EXPECT_TRUE(projectLooks().contains(QStringLiteral("B copy 1")));
    stack()->undo();
    EXPECT_EQ(shape(), start);
    EXPECT_EQ(projectLooks(), QStringList({"A", "B", "C", "D", "E"}));

    // Two looks added to one group; one undo takes the last one back.
    pushUndoAddTreeGroup<LookSP, AssetSP>(controller.get(), looks_(), {}, QStringLiteral("Add Look Group"),
                                          QStringLiteral("Group"), AssetSP());
    // The group follows the five looks. Its index stays usable because the later edits only add
    // and remove rows below it.
    const QModelIndex group = row(5);
    LookSP first(new Look(project.data())), second(new Look(project.data()));
    first->setName(QStringLiteral("F"));
    first->setIdentifier(6);
    second->setName(QStringLiteral("G"));
    second->setIdentifier(7);
    pushUndoAddTreeItem<LookSP, AssetSP>(controller.get(), looks_(), group, first, QStringLiteral("Add Look"));
    pushUndoAddTreeItem<LookSP, AssetSP>(controller.get(), looks_(), group, second, QStringLiteral("Add Look"));
    EXPECT_EQ(shape(), std::string("A B C D E Group/ .F .G"));
    stack()->undo();
    EXPECT_EQ(shape(), std::string("A B C D E Group/ .F"));
    stack()->redo();
    EXPECT_EQ(shape(), std::string("A B C D E Group/ .F .G"));
    EXPECT_TRUE(projectLooks().contains(QStringLiteral("G")));
}

TEST_F(TreeUndoCommandsTest, AGroupNeverMovesIntoItselfOrBelowItself)
{
    pushUndoAddTreeGroup<LookSP, AssetSP>(controller.get(), looks_(), {row(0), row(1)}, QStringLiteral("Group"),
                                          QStringLiteral("Outer"), AssetSP());
    // Row 1 of Outer is B, and the new group Inner takes its place there.
    pushUndoAddTreeGroup<LookSP, AssetSP>(controller.get(), looks_(), {row(1, row(0))}, QStringLiteral("Group"),
                                          QStringLiteral("Inner"), AssetSP());
    const std::string before = shape();
    ASSERT_EQ(before, std::string("Outer/ .A .Inner/ ..B C D E"));
    // A refused move must not leave an empty step on the undo stack, so the count is compared as
    // well as the tree.
    const int steps = stack()->count();
    const QModelIndex outer = row(0);
    // Into itself, and into its own child group.
    EXPECT_FALSE((pushUndoMoveTreeItems<LookSP, AssetSP>(controller.get(), looks_(), {outer}, QModelIndex(), 0, 0,
                                                         QStringLiteral("Reorder Looks"))));
    // Row 1 of Outer is Inner, so this would put Outer below itself.
    EXPECT_FALSE((pushUndoMoveTreeItems<LookSP, AssetSP>(controller.get(), looks_(), {outer}, outer, 1, 0,
                                                         QStringLiteral("Reorder Looks"))));
    EXPECT_EQ(stack()->count(), steps);
    EXPECT_EQ(shape(), before);

    // The command itself leaves such a node where it is, and undoes cleanly.
    auto *move = new UndoMoveTreeItems<LookSP, AssetSP>(looks_(), {outer, row(2)}, outer, 1, 0, nullptr);
    // push() takes ownership of the command and runs its redo at once. At the top level row 2 is
    // D, since Outer, C, D and E are left there.
    stack()->push(move);
    // D goes in front of B inside Inner, and Outer, which cannot go there, stays.
    EXPECT_EQ(shape(), std::string("Outer/ .A .Inner/ ..D ..B C E"));
    stack()->undo();
    EXPECT_EQ(shape(), before);

    // Elsewhere the group still moves.
    EXPECT_TRUE((pushUndoMoveTreeItems<LookSP, AssetSP>(controller.get(), looks_(), {row(1, outer)}, QModelIndex(), -1,
                                                        3, QStringLiteral("Reorder Looks"))));
    // Destination 3 is the row of E at the top level, so Inner lands before E and takes B along.
    EXPECT_EQ(shape(), std::string("Outer/ .A C D Inner/ .B E"));
}

TEST_F(TreeUndoCommandsTest, TheRejectingFilterHidesOnlyTheChosenItemInTheChosenMode)
{
    pushUndoAddTreeGroup<LookSP, AssetSP>(controller.get(), looks_(), {row(0)}, QStringLiteral("Group"),
                                          QStringLiteral("Group"), AssetSP());
    // (rejected identifier, mode, listed rows as text)
    struct Case
    {
        int rejected;
        int mode;
        QString listed;
    };
    // A has identifier 1 and disappears in mode 3 alone, while its emptied group stays listed. No
    // look has the identifier -1, so that value hides nothing.
    const QVector<Case> cases = {
        {1, 0, "Group/ .A B C D E"},
        {1, 2, "Group/ .A B C D E"},
        {1, 3, "Group/ B C D E"},
        {-1, 3, "Group/ .A B C D E"},
    };
    for (const Case &c : cases) {
        SortFilterProxyModelWithRejectingID proxy(c.rejected, 3);
        proxy.setSourceModel(looks_());
        // Attached before setMode so that the signals of the filter change are checked, and
        // declared after the proxy so that it is destroyed first.
        QAbstractItemModelTester proxyTester(&proxy, QAbstractItemModelTester::FailureReportingMode::Warning);
        proxy.setMode(c.mode);
        QString listed;
        // A std::function captured by reference lets the lambda call itself for the children.
        std::function<void(const QModelIndex &, int)> walk = [&](const QModelIndex &parent, int depth) {
            for (int r = 0; r < proxy.rowCount(parent); ++r) {
                const QModelIndex index = proxy.index(r, 0, parent);
                listed += QString(depth, QLatin1Char('.')) + index.data().toString()
                          + (index.data(257).toBool() ? QString() : QStringLiteral("/")) + QLatin1Char(' ');
                walk(index, depth + 1);
            }
        };
        walk(QModelIndex(), 0);
        EXPECT_EQ(listed.trimmed(), c.listed) << c.rejected << " " << c.mode;
    }

    // A mode change on the controller alone does not filter again.
    SortFilterProxyModelWithRejectingID proxy(1, 3);
    proxy.setSourceModel(looks_());
    controller->setEditMode(kLockedMode);
    // Row 0 is the group, and A still counts in it because nothing has made the proxy filter
    // again.
    EXPECT_EQ(proxy.rowCount(proxy.index(0, 0)), 1);
    // setMode runs the filter again. A disappears because kLockedMode equals the mode 3 the proxy
    // was made with.
    proxy.setMode(kLockedMode);
    EXPECT_EQ(proxy.rowCount(proxy.index(0, 0)), 0);
}

} // namespace
