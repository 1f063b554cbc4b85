// The 3D project helper on a small part tree: root -> {A -> {p1, p2}, p3}.
#include "LogRecorder.h"

#include "model/slx/Look.h"
#include "model/slx/Part.h"
#include "model/slx/Project.h"
#include "ui/quick/SolumHelper.h"

#include <gtest/gtest.h>

namespace {

using namespace Hueloom;
using namespace Hueloom::Solum;
using Helper = Hueloom::Solum::Quick::Helper;
using HueloomTest::LogRecorder;

// Builds the same small part tree anew for each test, so hidden and collapsed flags set in one
// test do not carry over. The tests change flags directly or through the helper and compare the
// names of the listed parts.
class SolumHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        project = ProjectSP(new Project());
        root = project->partTree();
        groupA = PartGroupSP(new PartGroup(project.data()));
        groupA->setName(QStringLiteral("A"));
        groupA->setIdentifier(1);
        // Index -1 appends, so the order of these calls is the order in which the tests expect the
        // parts.
        groupA->insertToParent(root.data(), -1);
        p1 = addPart(QStringLiteral("p1"), 1, groupA.data());
        p2 = addPart(QStringLiteral("p2"), 2, groupA.data());
        p3 = addPart(QStringLiteral("p3"), 3, root.data());
        // The project gets flat lists of the parts and groups besides the tree they were inserted
        // into.
        project->setParts({p1, p2, p3});
        project->setPartGroups({groupA});
    }

    PartSP addPart(const QString &name, int id, PartGroup *parent)
    {
        const PartSP part(new Part(project.data()));
        part->setName(name);
        part->setIdentifier(id);
        part->insertToParent(parent, -1);
        return part;
    }

    // Expects every entry to be a Part. Groups pass as well, which is why "A" can appear in a
    // result.
    static QStringList names(const QList<QObject *> &parts)
    {
        QStringList list;
        for (QObject *part : parts)
            list << qobject_cast<Part *>(part)->name();
        return list;
    }

    Helper helper;
    ProjectSP project;
    PartGroupSP root;
    PartGroupSP groupA;
    PartSP p1, p2, p3;
};

TEST_F(SolumHelperTest, ListsLeafCollapsedAndVisibleParts)
{
    EXPECT_EQ(names(helper.getLeafParts(project.data())), QStringList({"p1", "p2", "p3"}));
    EXPECT_EQ(names(helper.getLeafParts(project.data(), groupA.data())), QStringList({"p1", "p2"}));
    // A start that is itself a leaf yields just that part.
    EXPECT_EQ(names(helper.getLeafParts(project.data(), p3.data())), QStringList({"p3"}));
    groupA->setCollapsed(true);
    // The collapsed group stands in for p1 and p2, which are no longer listed.
    EXPECT_EQ(names(helper.getLeafOrCollapsedParts(project.data())), QStringList({"A", "p3"}));
    p3->setHidden(true);
    EXPECT_EQ(names(helper.getVisibleLeafOrCollapsedParts(project.data())), QStringList({"A"}));

    // Anything but a project gives nothing.
    LogRecorder log("UI.QML.SolumHelper");
    // A real object of another class, so more than a null check is tested.
    const LookSP look(new Look(project.data()));
    EXPECT_TRUE(helper.getLeafParts(look.data()).isEmpty());
    EXPECT_TRUE(helper.getLeafOrCollapsedParts(nullptr).isEmpty());
    EXPECT_TRUE(helper.getVisibleLeafOrCollapsedParts(nullptr, p1.data()).isEmpty());
    EXPECT_EQ(helper.stateForPart(nullptr, p1.data()), nullptr);
    EXPECT_EQ(helper.stateForLight(nullptr, nullptr), nullptr);
    helper.setHiddenForPartHierarchy(nullptr, true);
    // Six calls, three lists, two states and one hiding, with one message each.
    EXPECT_EQ(log.messages().size(), 6);
}

TEST_F(SolumHelperTest, HidingABranchHidesItsSubtreeAndShowingAPartShowsItsGroups)
{
    helper.setHiddenForPartHierarchy(groupA.data(), true);
    EXPECT_TRUE(groupA->isHidden());
    EXPECT_TRUE(p1->isHidden());
    EXPECT_TRUE(p2->isHidden());
    EXPECT_FALSE(root->isHidden()) << "hiding leaves the ancestors alone";
    EXPECT_FALSE(p3->isHidden());

    // Set directly, so that showing p1 has two hidden ancestors to clear.
    root->setHidden(true);
    helper.setHiddenForPartHierarchy(p1.data(), false);
    EXPECT_FALSE(p1->isHidden());
    EXPECT_FALSE(groupA->isHidden());
    EXPECT_FALSE(root->isHidden());
    EXPECT_TRUE(p2->isHidden()) << "a sibling keeps its own flag";
}

} // namespace
