/*
 * Drives the filter editor and the panel around it with simulated clicks and direct calls, then
 * checks the filter's effect list, the selection, the undo stack and rendered pixels. The fixture
 * builds one filter with four effects, opens its project in a controller and shows an editor on
 * that filter. Edits go in through the widgets and are read back from the filter and the undo
 * stack, so the two sides must agree. The built-in effects have to be registered before an effect
 * is created by its id.
 */
#include "SlxRenderFixture.h"

#include "io/slx/XMLEffectReader.h"
#include "model/slx/EffectRegistry.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/slx/ProjectRenderer.h"
#include "ui/application/ActionManager.h"
#include "ui/slx/AssetListModel.h"
#include "ui/slx/EffectEditor.h"
#include "ui/slx/FilterEditor.h"
#include "ui/slx/FilterPanel.h"
#include "ui/slx/controller/ProjectController.h"
#include "ui/widgets/ToolButton.h"

#include <DisclosureButton.h>
#include <Property.h>
#include <PropertyEditorPanel.h>
#include <TexturePropertyEditor.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTest>
#include <cmath>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace SlxRenderTest;
using namespace Hueloom::Solum::UI;
using Oberline::PropertyUI::Property;

void readBuiltInEffects()
{
    // The initializer of a local static runs once per process, while SetUp calls this for each
    // test. The registry is shared through Instance(), so later tests find the effects there
    // without a second read.
    static const bool read = [] {
        XMLEffectReader::readFolder(QStringLiteral(":/Effects"));
        return true;
    }();
    Q_UNUSED(read);
}

// Writes a PNG beside the test executable, replacing an older one of the same name. The results of
// mkpath and save are dropped, so a folder that can't be written costs the picture but doesn't
// fail the test.
void saveScreenshot(QWidget *widget, const QString &name)
{
    QDir folder(QCoreApplication::applicationDirPath());
    folder.mkpath(QStringLiteral("screenshots"));
    widget->grab().save(folder.filePath(QStringLiteral("screenshots/") + name + QStringLiteral(".png")));
}

class FilterEditorTest : public SlxRenderFixture
{
protected:
    // If an ASSERT fails in here, googletest skips the test body but still runs TearDown, where
    // resetting a null editor does nothing.
    void SetUp() override
    {
        SlxRenderFixture::SetUp();
        readBuiltInEffects();
        setSize(QSize(64, 36));
        addPart(QStringLiteral("1"));
        addLight(QStringLiteral("10"));
        look();
        filter = FilterSP(new Filter());
        filter->setName(QStringLiteral("Grade"));
        // The names of these effects start with C, V, N and L, so order() gives "CVNL" at the
        // start.
        for (const char *id : {"color-correct", "vignette", "noise", "lens"})
            effects.append(EffectRegistry::Instance()->createEffect(QLatin1String(id)));
        filter->setEffects(effects);
        project->setFilters({filter});
        controller = std::make_unique<ProjectController>();
        ASSERT_TRUE(controller->openProject(project, nullptr, nullptr));
        editor = std::make_unique<FilterEditor>(controller.get());
        editor->resize(320, 640);
        editor->setFilter(filter);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    }
    void TearDown() override
    {
        // The editor was built on a raw pointer to the controller, so it must be destroyed first.
        editor.reset();
        controller.reset();
        SlxRenderFixture::TearDown();
    }

    // The section is looked up by its current position on each call, since moves, additions,
    // removals and undo can put another section at that index.
    void click(int section, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(editor->sections().at(section)->titleBar(), button, modifiers, QPoint(60, 8));
    }

    // One character per section in list order: four sections with the second selected give "-x--",
    // so a comparison also checks the section count.
    QString selection() const
    {
        QString text;
        for (EffectEditor *section : editor->sections())
            text += section->isSelected() ? QLatin1Char('x') : QLatin1Char('-');
        return text;
    }

    // Reads the filter and not the editor's sections, so it shows that a button changed the model.
    // It can tell effects apart only while their initials differ.
    QString order() const
    {
        QString text;
        for (const EffectSP &effect : filter->effects())
            text += effect->name().left(1);
        return text;
    }

    Property *propertyNamed(EffectEditor *section, const char *name)
    {
        for (Property *property : section->properties())
            if (property->internalName() == QLatin1String(name))
                return property;
        return nullptr;
    }

    FilterSP filter;
    // Keeps the order of creation whatever happens to the filter's own list, so effects.at(1) is
    // still the vignette after moves and removals.
    QVector<EffectSP> effects;
    std::unique_ptr<ProjectController> controller;
    std::unique_ptr<FilterEditor> editor;
};

// One long chain: each step starts from the selection and order the previous one left, so a step
// can't be moved or dropped alone.
TEST_F(FilterEditorTest, SectionsFollowTheFilterAndTheButtonsTheSelection)
{
    ASSERT_EQ(editor->sections().size(), 4);
    saveScreenshot(editor.get(), QStringLiteral("filter-editor"));
    EXPECT_TRUE(editor->addButton()->isEnabled());
    EXPECT_FALSE(editor->removeButton()->isEnabled());

    // (clicks, selection, remove, up, down)
    click(1);
    EXPECT_EQ(selection(), QStringLiteral("-x--"));
    click(2, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(selection(), QStringLiteral("-xx-"));
    EXPECT_TRUE(editor->moveUpButton()->isEnabled() && editor->moveDownButton()->isEnabled());
    click(0, Qt::RightButton);
    EXPECT_EQ(selection(), QStringLiteral("-xx-"));
    // Ctrl on a selected section takes it out, from "-xx-" to "--x-"; the same click below puts it
    // back, so the move starts with V and N selected.
    click(1, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(selection(), QStringLiteral("--x-"));
    click(1, Qt::LeftButton, Qt::ControlModifier);

    // A selected block moves as a whole and stays selected.
    const QString start = order();
    // V and N step past L together, from "CVNL" to "CLVN". The block then ends the list, so Down
    // has nowhere to go.
    QTest::mouseClick(editor->moveDownButton(), Qt::LeftButton);
    EXPECT_EQ(order(), QStringLiteral("CLVN"));
    EXPECT_EQ(selection(), QStringLiteral("--xx"));
    EXPECT_FALSE(editor->moveDownButton()->isEnabled());
    QTest::mouseClick(editor->moveUpButton(), Qt::LeftButton);
    EXPECT_EQ(order(), start);
    // index() is the place of the next command, so the one last done is at index() - 1.
    EXPECT_EQ(controller->undoStack()->text(controller->undoStack()->index() - 1), QStringLiteral("Move Effects Up"));

    click(0);
    EXPECT_FALSE(editor->moveUpButton()->isEnabled());
    EXPECT_TRUE(editor->moveDownButton()->isEnabled());

    // The chooser never offers the image and backdrop effects; a click adds one.
    editor->showEffects();
    QListWidget *list = editor->effectList();
    ASSERT_NE(list, nullptr);
    QStringList offered;
    // Ids are collected in row order, so a position in this list is also the row to pass to
    // item().
    for (int i = 0; i < list->count(); ++i)
        offered << list->item(i)->data(Qt::UserRole).toString();
    EXPECT_FALSE(offered.contains(QStringLiteral("image")));
    EXPECT_FALSE(offered.contains(QStringLiteral("backdrop")));
    EXPECT_TRUE(offered.contains(QStringLiteral("bloom")));
    // Folded before the add so that the check after the undo can show the fold surviving while the
    // list grows to five sections and shrinks to four again.
    editor->sections().at(1)->titleBar()->disclosureButton()->setChecked(false);
    editor->addEffect(list->item(offered.indexOf(QStringLiteral("bloom"))));
    ASSERT_EQ(editor->sections().size(), 5);
    EXPECT_EQ(selection(), QStringLiteral("----x"));
    EXPECT_EQ(filter->effects().last()->stringIdentifier(), QStringLiteral("bloom"));
    // The selection becomes "--x-x". Undo takes the added section away and must leave the third
    // one selected.
    click(2, Qt::LeftButton, Qt::ControlModifier);
    controller->undoStack()->undo();
    ASSERT_EQ(editor->sections().size(), 4);
    EXPECT_EQ(selection(), QStringLiteral("--x-"));
    EXPECT_FALSE(editor->sections().at(1)->panel()->isVisibleTo(editor->sections().at(1)));

    QTest::mouseClick(editor->removeButton(), Qt::LeftButton);
    EXPECT_EQ(order(), QStringLiteral("CVL"));

    // Without a filter the editor is empty and adds nothing.
    editor->setFilter(FilterSP());
    EXPECT_TRUE(editor->sections().isEmpty());
    EXPECT_FALSE(editor->isEnabled());
    // The removal was just pushed, so no undone commands remain and a further push would have to
    // raise count().
    const int steps = controller->undoStack()->count();
    editor->addEffect(list->item(0));
    EXPECT_EQ(controller->undoStack()->count(), steps);
}

TEST_F(FilterEditorTest, ParameterEditsAreOneUndoStepAndChangeTheRenderedLook)
{
    EffectEditor *section = editor->sections().first();
    saveScreenshot(section, QStringLiteral("effect-editor"));
    Property *offset = propertyNamed(section, "uOffset");
    ASSERT_NE(offset, nullptr);
    // With the other three effects off, a change in the pixel comes from the first effect alone.
    for (const EffectSP &other : effects.mid(1))
        other->setProperty("isEnabled", false);
    LookSP working = project->workingLook();
    working->setFilter(filter);

    // Renders anew on each call and reads the centre of the 64 by 36 project. The context object
    // must come before the renderer is used and lasts until the lambda returns.
    const auto pixel = [&] {
        OpenGL::ScopedGLContext context;
        ProjectRenderer *renderer = controller->renderer();
        renderer->setFilter(filter);
        renderer->renderLook(working);
        return QColor(renderer->outputImage().pixel(32, 18));
    };
    const QColor before = pixel();

    // A drag: the first step starts the undo entry, the rest continue it.
    const int steps = controller->undoStack()->count();
    section->setValue(offset, 0.2, 0);
    section->setValue(offset, 0.4, Oberline::PropertyUI::IPropertyEditorDelegate::kChangeContinues);
    section->setValue(offset, 0.6, Oberline::PropertyUI::IPropertyEditorDelegate::kChangeContinues);
    EXPECT_EQ(controller->undoStack()->count(), steps + 1);
    // Indices start at 0, so the count before the drag is the index of the new entry.
    EXPECT_EQ(controller->undoStack()->text(steps), QStringLiteral("Change Offset"));
    EXPECT_DOUBLE_EQ(effects.first()->property("uOffset").toDouble(), 0.6);
    const QColor after = pixel();
    EXPECT_GT(after.red(), before.red() + 100) << before.name().toStdString() << " " << after.name().toStdString();

    // Undone elsewhere, the unselected section is selected alone and shows the old value.
    click(2);
    controller->undoStack()->undo();
    EXPECT_EQ(selection(), QStringLiteral("x---"));
    EXPECT_EQ(pixel(), before);

    // "Enabled" off disables the other rows, but not itself.
    Property *enabled = propertyNamed(section, "isEnabled");
    ASSERT_NE(enabled, nullptr);
    section->setValue(enabled, false, 0);
    // These pointers are used again after the undo below, so the test relies on the rows being
    // updated in place and not rebuilt.
    QWidget *enabledControl = section->panel()->editor(enabled);
    QWidget *offsetControl = section->panel()->editor(offset);
    ASSERT_TRUE(enabledControl && offsetControl);
    EXPECT_TRUE(enabledControl->isEnabled());
    EXPECT_FALSE(offsetControl->isEnabled());
    saveScreenshot(section, QStringLiteral("effect-editor-disabled"));
    controller->undoStack()->undo();
    EXPECT_TRUE(offsetControl->isEnabled());

    // Folded, a section is its title bar only.
    const int open = section->sizeHint().height();
    section->titleBar()->disclosureButton()->setChecked(false);
    // isVisibleTo asks relative to the section, so the answer doesn't depend on the window being
    // on screen.
    EXPECT_FALSE(section->panel()->isVisibleTo(section));
    EXPECT_LT(section->sizeHint().height(), open);
}

TEST_F(FilterEditorTest, FitActionsScaleTheImageToTheProjectAndNeverDivideByZero)
{
    EffectSP image = EffectRegistry::Instance()->createEffect(QStringLiteral("image"));
    ASSERT_TRUE(image);
    filter->setEffects({image});
    // Detaching and setting the filter again makes the editor take up the new effect list before
    // its first section is fetched.
    editor->setFilter(FilterSP());
    editor->setFilter(filter);
    EffectEditor *section = editor->sections().first();
    const auto scales = [&](const char *action) {
        Property *property = propertyNamed(section, action);
        // ASSERT_NE returns without a value and so can't be used in a lambda that returns a
        // matrix; hence EXPECT_NE and the null check.
        EXPECT_NE(property, nullptr) << action;
        if (property)
            section->setValue(property, QVariant(), 0);
        return image->property("uTransform").value<QMatrix3x3>();
    };
    const auto expected = [](float sx, float sy) {
        QMatrix3x3 matrix;
        matrix.setToIdentity();
        Oberline::PropertyUI::Transform2DPropertyEditor::XfrmToMatrix(0, 0, 0, sx, sy, matrix);
        return matrix;
    };
    // (project, image, action, sx, sy)
    struct Case
    {
        QSize project;
        QSize picture;
        const char *action;
        float sx, sy;
    };
    // Take r as project aspect over picture aspect. "fit" expects r, 1 when r is above 1, and 1,
    // 1/r when it is below: 1920x1080 with a square picture has r = 1.78, and 1000x1000 with
    // 2000x1000 has r = 0.5, giving 1, 2. "fit_x" expects the first of these on both axes, "fit_y"
    // the second. The rows share one effect, and the row before the last leaves 2, 2, so the final
    // 1, 1 must be written by the action.
    const QVector<Case> cases = {
        {{1920, 1080}, {1000, 1000}, "fit", 1920.f / 1080, 1},
        {{1920, 1080}, {1000, 1000}, "fit_x", 1920.f / 1080, 1920.f / 1080},
        {{1920, 1080}, {1000, 1000}, "fit_y", 1, 1},
        {{1000, 1000}, {2000, 1000}, "fit", 1, 2},
        {{1000, 1000}, {2000, 1000}, "fit_x", 1, 1},
        {{1000, 1000}, {2000, 1000}, "fit_y", 2, 2},
        {{0, 0}, {2000, 0}, "fit", 1, 1},
    };
    for (const Case &c : cases) {
        project->setSize(c.project);
        Oberline::PropertyUI::TextureChoice choice;
        choice.fileName = QStringLiteral("picture.png");
        choice.image = c.picture.height() > 0 ? QImage(c.picture, QImage::Format_ARGB32) : QImage();
        if (choice.image.isNull()) {
            // A project texture of that name with an empty side.
            TextureSP texture(new Texture());
            texture->setFilename(choice.fileName);
            texture->setIdentifier(9);
            project->setTextures({texture});
        }
        image->setProperty("uImage", QVariant::fromValue(choice));
        const QMatrix3x3 got = scales(c.action);
        // Elements 0 and 4 are the two scales on the diagonal. qFuzzyCompare is relative and
        // unreliable near zero, so 1 is added to both sides.
        EXPECT_TRUE(qFuzzyCompare(got.data()[0] + 1, expected(c.sx, c.sy).data()[0] + 1)
                    && qFuzzyCompare(got.data()[4] + 1, expected(c.sx, c.sy).data()[4] + 1))
            << c.action << " " << c.project.width() << "x" << c.project.height();
        // A division by zero could leave an infinity or NaN outside the two compared elements, so
        // all nine are checked.
        for (int i = 0; i < 9; ++i)
            EXPECT_TRUE(std::isfinite(got.data()[i]));
    }

    // No image chosen: nothing changes and nothing is pushed.
    image->setProperty("uImage", QVariant::fromValue(Oberline::PropertyUI::TextureChoice()));
    const int steps = controller->undoStack()->count();
    scales("fit");
    EXPECT_EQ(controller->undoStack()->count(), steps);
}

TEST_F(FilterEditorTest, ThePanelEditsTheFirstFilterAndDeleteRemovesTheSelectedEffects)
{
    FilterSP other(new Filter());
    other->setName(QStringLiteral("Other"));
    // With two filters in the project, the panel has to pick the first.
    controller->filterModel()->appendObject(other);
    Hueloom::UI::ActionManager actions;
    QAction *remove = actions.createAction(QStringLiteral("oberline.edit.delete"), QStringLiteral("Delete"), nullptr);
    FilterPanel panel(controller.get(), &actions);
    panel.resize(320, 480);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    saveScreenshot(&panel, QStringLiteral("filter-panel"));
    EXPECT_EQ(panel.objectName(), QStringLiteral("filterPanel"));
    EXPECT_EQ(panel.currentFilter(), filter);
    FilterEditor *shown = panel.filterEditor();
    EXPECT_EQ(shown->filter(), filter);
    EXPECT_TRUE(shown->isEnabled());

    // Bound only while active; with nothing selected it pushes nothing.
    panel.setTargetActive(true);
    const int steps = controller->undoStack()->count();
    remove->trigger();
    EXPECT_EQ(controller->undoStack()->count(), steps);
    // Selects the vignette, so the delete turns "CVNL" into "CNL".
    shown->selectEffect(effects.at(1), true, true);
    remove->trigger();
    EXPECT_EQ(controller->undoStack()->count(), steps + 1);
    EXPECT_EQ(order(), QStringLiteral("CNL"));
    panel.setTargetActive(false);
    // An effect is selected this time, so the unchanged count is due to the panel being inactive
    // and not to an empty selection.
    shown->selectEffect(effects.at(0), true, true);
    remove->trigger();
    EXPECT_EQ(controller->undoStack()->count(), steps + 1);

    // Without filters nothing is current and the editor is disabled.
    project->setFilters({});
    // The controller is declared before the panel that points to it, so it is destroyed after it.
    ProjectController empty;
    ASSERT_TRUE(empty.openProject(project, nullptr, nullptr));
    FilterPanel bare(&empty, &actions);
    EXPECT_FALSE(bare.currentFilter());
    EXPECT_FALSE(bare.filterEditor()->isEnabled());
}

} // namespace
