/*
 * Checks the commands that group, move and ungroup the parts of a 3D project, and that undo puts
 * the tree back. The fixture builds a small tree beside the document of its base class. Grouping
 * and deleting go through the undo stack, as from the user interface, while the move commands are
 * built directly and driven by calling redo() and undo(). The cases compare the names of the
 * children in order, and for groups also the project's own list of groups.
 */
#include "UndoTestSupport.h"

#include "model/slx/Project.h"
#include "ui/canvas/SlxPartCommands.h"

namespace UndoTest {

using namespace Hueloom::Solum;
using Hueloom::Canvas::UI::GroupSlxPartsCommand;
using Hueloom::Canvas::UI::MoveSlxPartsCommand;
using Hueloom::Canvas::UI::RemoveSlxPartGroupCommand;

// A 3D project: root > group G (parts a, b, c), part d.
class PartGroupFixture : public UndoFixture
{
protected:
    void SetUp() override
    {
        UndoFixture::SetUp();
        slx = ObjectPointer<Hueloom::Solum::Project>(new Hueloom::Solum::Project());
        group = PartGroupSP(new PartGroup(slx.data()));
        group->setIdentifier(20);
        group->setName(QStringLiteral("G"));
        group->insertToParent(slx->partTree().data(), -1);
        for (const char *name : {"a", "b", "c", "d"}) {
            parts.append(PartSP(new Part(slx.data())));
            // Called after the append, so the identifiers run from 1 to 4 and stay clear of the
            // group's 20.
            parts.last()->setIdentifier(parts.size());
            parts.last()->setName(QString::fromLatin1(name));
            parts.last()->insertToParent(parts.size() <= 3 ? group.data() : slx->partTree().data(), -1);
        }
        // The project keeps flat lists beside the tree, and inserting into the tree is not relied
        // on to fill them.
        slx->setParts(parts);
        slx->setPartGroups({group});
    }

    static QStringList childNames(const Object *parent)
    {
        QStringList names;
        for (const ObjectSP &child : parent->childObjects())
            names << child->name();
        return names;
    }

    // Builds the shape in which a selection reaches the stack: a list of maps, each holding its
    // part as a QObject pointer under "subItem".
    static QVariantList selectionOf(const QList<PartSP> &selected)
    {
        QVariantList list;
        for (const PartSP &part : selected)
            list << QVariantMap{{QStringLiteral("subItem"), QVariant::fromValue<QObject *>(part.data())}};
        return list;
    }

    ObjectPointer<Hueloom::Solum::Project> slx;
    PartGroupSP group;
    QList<PartSP> parts;
};

TEST_F(PartGroupFixture, GroupingMakesANewGroupInTreeOrderAndUndoPutsEveryPartBack)
{
    // Selected out of tree order: c before a.
    stack->groupParts(selectionOf({parts[2], parts[0]}));
    ASSERT_EQ(undoStack().count(), 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Group Parts"));
    ASSERT_EQ(group->childObjects().size(), 2);
    // The new group takes the place of the first selected part in the tree, which is "a" at index
    // 0, and not of the part selected first.
    const ObjectSP created = group->childObject(0);
    EXPECT_EQ(created->name(), QStringLiteral("New Group"));
    EXPECT_NE(created->identifier(), 0);
    EXPECT_NE(created->identifier(), 20);
    EXPECT_EQ(childNames(created.data()), QStringList({"a", "c"}));
    EXPECT_EQ(childNames(group.data()), QStringList({"New Group", "b"}));
    EXPECT_EQ(slx->partGroups().size(), 2);

    stack->undo();
    EXPECT_EQ(childNames(group.data()), QStringList({"a", "b", "c"}));
    EXPECT_EQ(slx->partGroups().size(), 1);
    stack->redo();
    EXPECT_EQ(childNames(group.data()), QStringList({"New Group", "b"}));
}

TEST_F(PartGroupFixture, MovesLandBehindEachOtherAndUndoRestoresEachIndex)
{
    struct Case
    {
        const char *what;
        QList<int> moved;
        // Counted in the child list as it is before the move; -1 appends.
        int index;
        QStringList expected;
    };
    // Taking "b" from index 1 moves "c" down by one, so a target of 3 becomes 2 and gives a, c, b.
    // Without this correction the insertion would go past the end. The part "d" comes from the
    // root, so these rows also cover a change of parent.
    const QList<Case> cases = {
        {"append in list order", {0, 3}, -1, {"b", "c", "a", "d"}},
        {"to the front", {2, 3}, 0, {"c", "d", "a", "b"}},
        {"from index 1 to 3 lands at 2", {1}, 3, {"a", "c", "b"}},
        {"a part already in place stays", {0, 1}, 0, {"a", "b", "c"}},
    };
    for (const Case &test : cases) {
        QList<PartSP> moved;
        for (int i : test.moved)
            moved << parts[i];
        const QStringList before = childNames(group.data());
        const QStringList rootBefore = childNames(slx->partTree().data());
        // Each case starts from the same tree, because the undo of the case before has restored
        // it.
        MoveSlxPartsCommand command(group.data(), test.index, moved, QVariantList(), nullptr);
        command.redo();
        EXPECT_EQ(childNames(group.data()), test.expected) << test.what;
        command.undo();
        EXPECT_EQ(childNames(group.data()), before) << test.what;
        // Shows that "d" has gone back to the root and not merely left the group.
        EXPECT_EQ(childNames(slx->partTree().data()), rootBefore) << test.what;
    }
}

TEST_F(PartGroupFixture, AGroupIsNeverMovedIntoItsOwnSubtree)
{
    const PartGroupSP inner(new PartGroup(slx.data()));
    inner->setName(QStringLiteral("inner"));
    inner->insertToParent(group.data(), -1);
    // Putting the group below its own child would close a cycle in the tree. Only that entry is
    // dropped; "d" from the same list still moves.
    MoveSlxPartsCommand command(inner.data(), -1, {PartSP(group.data()), parts[3]}, QVariantList(), nullptr);
    command.redo();
    EXPECT_EQ(group->parentObject().data(), slx->partTree().data());
    EXPECT_EQ(childNames(inner.data()), QStringList({"d"}));
}

TEST_F(PartGroupFixture, DeletingAGroupKeepsItsChildrenAndUndoRestoresItWithItsName)
{
    const QStringList rootBefore = childNames(slx->partTree().data());
    stack->removePartGroup(group.data());
    EXPECT_EQ(stack->undoText(), QStringLiteral("Delete Group"));
    // The children take the place the group had, so they come before "d" and keep their order.
    EXPECT_EQ(childNames(slx->partTree().data()), QStringList({"a", "b", "c", "d"}));
    EXPECT_TRUE(slx->partGroups().isEmpty());
    // The group's pointer held by the fixture is used again below, so undo has to bring back this
    // very object and not a copy of it.
    stack->undo();
    EXPECT_EQ(childNames(slx->partTree().data()), rootBefore);
    EXPECT_EQ(childNames(group.data()), QStringList({"a", "b", "c"}));
    EXPECT_EQ(group->name(), QStringLiteral("G"));
}

} // namespace UndoTest
