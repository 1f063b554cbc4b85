/*
 * Tests the editor for selected light states: which state it shows, which ones an edit reaches,
 * and how edits become undo steps. The tests call the editor's value and setValue directly with
 * properties found in its panel, and count reads to tell a refresh from none. Edits go from the
 * editor to the controller's undo stack, and an undo comes back through the controller and makes
 * the editor read again.
 */
#include "SlxUiFixture.h"

#include "base/Settings.h"
#include "ui/slx/LightEditor.h"

#include <Property.h>
#include <PropertyEditor.h>

#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

using namespace SlxUiTest;
using Hueloom::Solum::UI::LightEditor;
using Oberline::PropertyUI::Property;

// Counts the panel's reads.
class CountingEditor : public LightEditor
{
public:
    using LightEditor::LightEditor;
    // The panel fetches its displayed values through this override, so the counter rises when
    // fields are refreshed. A direct call from a test counts as well.
    QVariant value(Property *property) override
    {
        ++reads;
        return LightEditor::value(property);
    }
    int reads = 0;
};

class LightEditorTest : public SlxUiFixture
{
protected:
    void SetUp() override
    {
        SlxUiFixture::SetUp();
        first = addLight(QStringLiteral("10"));
        second = addLight(QStringLiteral("11"));
        open();
        // The editor is built last because it takes the controller, and its panel must exist
        // before properties can be looked up in it.
        editor = std::make_unique<CountingEditor>(controller.get());
        intensity = editor->panel() ? findProperty("intensity") : nullptr;
        color = findProperty("color");
        ASSERT_TRUE(intensity && color);
    }
    void TearDown() override
    {
        // The editor was given a raw pointer to the controller, so it is destroyed before the base
        // class tears down its own objects.
        editor.reset();
        SlxUiFixture::TearDown();
    }

    // Searches the panel's editors by internal name. An unknown name gives null, which SetUp turns
    // into a failure.
    Property *findProperty(const char *name)
    {
        QVector<Oberline::PropertyUI::PropertyEditor *> editors;
        editor->panel()->getEditors(editors);
        for (auto *e : editors)
            if (e->property()->internalName() == QLatin1String(name))
                return e->property();
        return nullptr;
    }

    LightSP first, second;
    std::unique_ptr<CountingEditor> editor;
    // Both pointers are taken from the editor's panel and must not be used once editor is reset.
    Property *intensity = nullptr;
    Property *color = nullptr;
};

TEST_F(LightEditorTest, TheFirstUnlockedStateIsShownAndLockedOnesAreLeftAlone)
{
    EXPECT_FALSE(editor->isEnabled()) << "nothing selected";
    EXPECT_FALSE(editor->panel()->isVisibleTo(editor.get())) << "nothing selected";
    EXPECT_FALSE(editor->value(intensity).isValid());
    EXPECT_EQ(editor->sizeHint(), QSize(300, 300));

    const LightStateSP a = stateOf(first), b = stateOf(second);
    a->setIntensity(1.5f);
    b->setIntensity(0.5f);
    struct Case
    {
        const char *name;
        bool firstLocked, secondLocked;
        LightStateSP shown;
        bool enabled;
    };
    // The first unlocked state is shown. With both locked the first one is still shown, but the
    // editor is disabled.
    const Case cases[] = {
        {"both free", false, false, a, true},
        {"first locked", true, false, b, true},
        {"both locked", true, true, a, false},
    };
    for (const Case &c : cases) {
        first->setLockedEffective(c.firstLocked);
        second->setLockedEffective(c.secondLocked);
        // The selection is {a, b} in each round while the locks differ, so passing equal states
        // must still choose the shown one afresh.
        editor->setLightStates({a, b});
        EXPECT_EQ(editor->shownState(), c.shown) << c.name;
        EXPECT_EQ(editor->isEnabled(), c.enabled) << c.name;
    }

    // The first is locked: an edit changes the second one only.
    first->setLockedEffective(true);
    second->setLockedEffective(false);
    editor->setLightStates({a, b});
    EXPECT_FLOAT_EQ(editor->value(intensity).toFloat(), 0.5f);
    editor->setValue(intensity, 3.0f, 0);
    EXPECT_FLOAT_EQ(a->intensity(), 1.5f);
    // The second state takes the edit because it is unlocked; the locked first one keeps its 1.5.
    EXPECT_FLOAT_EQ(b->intensity(), 3.0f);

    // The same selection again re-reads nothing.
    const int reads = editor->reads;
    editor->setLightStates({a, b});
    EXPECT_EQ(editor->reads, reads);
    EXPECT_TRUE(editor->panel()->isVisibleTo(editor.get()));

    // With no light there are no fields: an intensity of 0 and a black
    // swatch would read as a light switched off.
    editor->setLightStates({});
    EXPECT_FALSE(editor->panel()->isVisibleTo(editor.get())) << "fields without a light";
    EXPECT_FALSE(editor->isEnabled());
}

TEST_F(LightEditorTest, ContinuingEditsMergeIntoOneUndoStep)
{
    const LightStateSP a = stateOf(first), b = stateOf(second);
    editor->setLightStates({a, b});
    QUndoStack *stack = controller->undoStack();
    const int before = stack->count();
    editor->setValue(intensity, 1.0f, 0);
    // The last argument tells edits apart: 0 starts a new one and 1 continues the running one. The
    // three calls therefore leave a single step that holds the last value, 2.0.
    editor->setValue(intensity, 1.5f, 1);
    editor->setValue(intensity, 2.0f, 1);
    ASSERT_EQ(stack->count(), before + 1);
    EXPECT_EQ(stack->text(stack->count() - 1), QStringLiteral("Change Intensity"));
    EXPECT_FLOAT_EQ(a->intensity(), 2.0f);
    EXPECT_FLOAT_EQ(b->intensity(), 2.0f);
    editor->setValue(intensity, 4.0f, 0);
    EXPECT_EQ(stack->count(), before + 2);
    // Undoing the second step goes back to 2.0, the end of the merged edit, and not to 1.0 or 1.5
    // within it.
    stack->undo();
    EXPECT_FLOAT_EQ(a->intensity(), 2.0f);
}

TEST_F(LightEditorTest, UndoAndColourSpaceChangesRedrawTheShownValues)
{
    const LightStateSP a = stateOf(first);
    a->setColor(QColor(255, 255, 255));
    editor->setLightStates({a});
    QSignalSpy lightChanged(controller.get(), &ProjectController::lightPropertyChanged);
    editor->setValue(color, QColor(255, 0, 0), 0);
    EXPECT_EQ(a->color(), QColor(255, 0, 0));
    // Taken after the edit, so that reads caused by setValue are not mistaken for reads caused by
    // the undo.
    const int reads = editor->reads;
    controller->undoStack()->undo();
    EXPECT_EQ(a->color(), QColor(255, 255, 255));
    // Undo reaches the editor through the controller: re-read, thumbnails asked for.
    EXPECT_GT(editor->reads, reads);
    EXPECT_GE(lightChanged.count(), 1);
    QVector<Oberline::PropertyUI::PropertyEditor *> colours;
    editor->panel()->getEditors(colours, QLatin1String(Oberline::PropertyUI::kPropertyTypeColor));
    ASSERT_EQ(colours.size(), 1);
    // The swatch's own editor is checked too, since a restored state does not prove that the panel
    // was redrawn.
    EXPECT_EQ(colours[0]->value().value<QColor>(), QColor(255, 255, 255));

    // A change of another object is ignored.
    const int quiet = editor->reads;
    // The second light's state is not in the selection, which holds a alone, so its change must
    // cause no read.
    emit controller->propertyChanged(Hueloom::ObjectSP(stateOf(second).data()), QStringLiteral("color"));
    EXPECT_EQ(editor->reads, quiet);

    Hueloom::Settings *settings = Hueloom::Settings::InstancePtr();
    // The settings singleton need not exist in a test run, and this step is skipped without it.
    if (settings) {
        emit settings->displayColorSpaceChanged();
        EXPECT_GT(editor->reads, quiet);
    }
    editor->resize(300, 300);
    editor->grab().save(QStringLiteral("slxui-light-editor.png"));
}

} // namespace
