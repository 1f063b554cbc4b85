// Looks written into a looks file come back through the import, into the
// same project and into another project of the same parts.
#include "SlxRenderFixture.h"

#include "io/slx/SqlProjectFile.h"
#include "ui/slx/controller/ProjectController.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace SlxRenderTest;
using Hueloom::Solum::UI::ProjectController;

class LookImportTest : public SlxRenderFixture
{
protected:
    void SetUp() override
    {
        SlxRenderFixture::SetUp();
        QSettings().clear();
        setSize(QSize(32, 32));
        fill(project);
        look();
        const QVector<MaterialSP> materials = project->materials();
        const auto saved = [&](int id, const QString &name, const MaterialSP &first, const MaterialSP &second) {
            LookSP look(new Look(project.data()));
            look->setIdentifier(id);
            look->setName(name);
            look->initFromProject();
            look->partStates().at(0)->setMaterial(first);
            look->partStates().at(1)->setMaterial(second);
            return look;
        };
        project->setLooks({saved(1, QStringLiteral("Original"), materials.at(0), materials.at(0)),
                           saved(2, QStringLiteral("Warm"), materials.at(0), materials.at(1)),
                           saved(3, QStringLiteral("Cool"), materials.at(1), materials.at(2))});
        // What reading a project works out for its looks.
        project->updateEffectiveParts();
        for (const LookSP &look : project->looks())
            look->updateEffectiveColors();
    }
    void TearDown() override
    {
        controller.reset();
        other.reset();
        QSettings().clear();
        SlxRenderFixture::TearDown();
    }

    // Two parts, one light and the first `materialCount` of three materials,
    // numbered alike in every project.
    static void fill(const ProjectSP &target, int materialCount = 3)
    {
        QList<PartSP> parts;
        for (const QString &id : {QStringLiteral("1"), QStringLiteral("2")}) {
            PartSP part(new Part());
            part->setStringIdentifier(id);
            part->setIdentifier(id.toInt());
            part->setName(QStringLiteral("Part ") + id);
            parts << part;
        }
        target->setParts(parts);
        for (const PartSP &part : parts)
            part->insertToParent(target->partTree().data(), -1);
        LightSP light(new Light());
        light->setStringIdentifier(QStringLiteral("10"));
        light->setName(QStringLiteral("Key"));
        target->setLights({light});
        QVector<MaterialSP> materials;
        int id = 1;
        for (const auto &named :
             {std::make_pair("Red", QColor(200, 20, 20)), std::make_pair("Green", QColor(20, 200, 20)),
              std::make_pair("Blue", QColor(20, 20, 200))}) {
            MaterialSP material(new Material());
            material->setIdentifier(id++);
            material->setName(QString::fromLatin1(named.first));
            material->setColor(named.second);
            materials << material;
        }
        materials.resize(materialCount);
        target->setMaterials(materials);
        for (const PartSP &part : parts)
            part->setMaterials(materials);
    }

    // Name and material names of every part state of every look but the original.
    static QStringList describe(const ProjectSP &source)
    {
        QStringList lines;
        for (const LookSP &look : source->looks()) {
            if (look->identifier() == 1)
                continue;
            QString line = look->name() + QLatin1Char(':');
            for (const PartStateSP &state : look->partStates())
                line += QLatin1Char(' ') + (state->part() ? state->part()->stringIdentifier() : QStringLiteral("?"))
                        + QLatin1Char('=') + (state->material() ? state->material()->name() : QStringLiteral("-"));
            lines << line;
        }
        lines.sort();
        return lines;
    }

    // Another project of the same parts and the first `materialCount`
    // materials, with no looks of its own, opened by `other`.
    void openOther(ProjectSP &target, int materialCount = 3)
    {
        const QString otherPath = folder.filePath(QStringLiteral("other.slx"));
        {
            SolumtintFile container(otherPath.toStdString());
            std::string error;
            ASSERT_TRUE(container.create(error)) << error;
        }
        target = ProjectSP(new Project());
        auto *otherFile = new SqlProjectFile(otherPath);
        QString error;
        ASSERT_TRUE(otherFile->open(&error, false)) << error.toStdString();
        target->setProjectFile(otherFile);
        target->setViews({ViewSP(new View())});
        target->setSize(QSize(32, 32));
        fill(target, materialCount);
        target->workingLook()->initFromProject();
        other = std::make_unique<ProjectController>();
        ASSERT_TRUE(other->openProject(target, nullptr, nullptr));
        ASSERT_TRUE(target->looks().isEmpty());
    }

    std::unique_ptr<ProjectController> controller;
    std::unique_ptr<ProjectController> other;
};

} // namespace

TEST_F(LookImportTest, ExportedLooksComeBackWithTheirMaterialsIntoAnotherProjectAndAreDuplicatesInTheirOwn)
{
    controller = std::make_unique<ProjectController>();
    ASSERT_TRUE(controller->openProject(project, nullptr, nullptr));
    const QStringList expected = describe(project);
    ASSERT_EQ(expected.size(), 2);

    const QString exported = folder.filePath(QStringLiteral("Export.lkd"));
    ASSERT_TRUE(controller->exportToHueloom(exported, {}));

    // Another project of the same parts, with no looks of its own.
    ProjectSP target;
    ASSERT_NO_FATAL_FAILURE(openOther(target));

    QString report;
    ASSERT_TRUE(other->importFromShowdeck(exported, report)) << report.toStdString();
    EXPECT_EQ(describe(target), expected) << report.toStdString();
    EXPECT_TRUE(report.startsWith(QStringLiteral("Imported looks:\n"))) << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("Original")));
    for (const LookSP &look : target->looks()) {
        EXPECT_EQ(look->owningProject(), target.data());
        for (const PartStateSP &state : look->partStates()) {
            EXPECT_TRUE(target->parts().contains(state->part())) << "states name the project's own parts";
            EXPECT_TRUE(target->materials().contains(state->material()));
        }
    }
    // The looks sit under a group named after the file.
    LookTreeNode *root = target->lookTree();
    ASSERT_TRUE(root);
    ASSERT_EQ(root->children().size(), 1);
    EXPECT_EQ(root->children().at(0)->name(), QStringLiteral("Export"));
    EXPECT_EQ(root->children().at(0)->children().size(), 2);

    // One undo step takes the import back.
    other->undoStack()->undo();
    EXPECT_TRUE(describe(target).isEmpty());

    // Into the project they came from, every look is a duplicate.
    report.clear();
    ASSERT_TRUE(controller->importFromShowdeck(exported, report)) << report.toStdString();
    EXPECT_EQ(describe(project), expected);
    EXPECT_EQ(report, QStringLiteral("Duplicate looks:\n    Warm\n    Cool\n"));
}

// A project holding only the first material takes in the file's others with
// the looks that use them: the parts show them, and a save names only
// materials the project holds.
TEST_F(LookImportTest, ImportedLooksBringTheMaterialsTheProjectLacks)
{
    controller = std::make_unique<ProjectController>();
    ASSERT_TRUE(controller->openProject(project, nullptr, nullptr));
    const QStringList expected = describe(project);
    const QString exported = folder.filePath(QStringLiteral("Export.lkd"));
    ASSERT_TRUE(controller->exportToHueloom(exported, {}));

    ProjectSP target;
    ASSERT_NO_FATAL_FAILURE(openOther(target, 1));
    QString report;
    ASSERT_TRUE(other->importFromShowdeck(exported, report)) << report.toStdString();
    EXPECT_EQ(describe(target), expected);
    QStringList names;
    for (const MaterialSP &material : target->materials())
        names << material->name();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")}));
    for (const LookSP &look : target->looks())
        for (const PartStateSP &state : look->partStates())
            EXPECT_TRUE(target->materials().contains(state->material()))
                << look->name().toStdString() << ": " << state->material()->name().toStdString();
}
