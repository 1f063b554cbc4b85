// The swatch editor over a real project and controller: names, questions
// before removing what is in use, and colour edits that reach the materials.
#include "ModalAnswerer.h"
#include "SlxUiFixture.h"

#include "base/Colors.h"
#include "base/Settings.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "ui/application/ActionManager.h"
#include "ui/editors/SwatchEditor.h"
#include "ui/property/ColorPropertyEditorSRGB.h"
#include "ui/widgets/FilteredList.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/ToolButton.h"

#include <PropertyEditorPanel.h>
#include <PropertyEditorRegistry.h>
#include <SearchField.h>

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

using Hueloom::UI::SwatchEditor;

namespace SlxUiTest {
namespace {

// Adds makers for swatches and materials to the project fixture. The tests open the project, set
// its swatches and materials directly, and build the editor last, so that it starts with them in
// place.
class SwatchEditorTest : public SlxUiFixture
{
protected:
    void SetUp() override
    {
        SlxUiFixture::SetUp();
        Hueloom::UI::initialiseWidgetResources();
        QDir::setSearchPaths(QStringLiteral("icons"),
                             QStringList{QStringLiteral(":/Resources/Icons"), QStringLiteral(":/Resources/Images")});
        // The editor works with actions from the manager it is given, and a test looks the delete
        // action up again by this name.
        actions.createAction(QStringLiteral("oberline.edit.delete"), QStringLiteral("Delete"), nullptr);
        actions.createAction(QStringLiteral("oberline.edit.duplicate"), QStringLiteral("Duplicate"), nullptr);
    }

    void TearDown() override
    {
        // Resets the controller, which was opened on the project, before the project itself is let
        // go.
        SlxUiFixture::TearDown();
        // The swatches point at their owner: the project goes first.
        project.reset();
        owner.reset();
    }

    // Owned by the project's resource, as loaded swatches are: materials then
    // share them instead of keeping copies.
    SwatchSP swatch(const QString &name, const QColor &colour, int id)
    {
        // Made on first use and then shared, so all swatches of a test have the same owner.
        if (!owner)
            owner = Hueloom::Brookhold::ResourceTypeInfo::createDetachedResource(Hueloom::Brookhold::ResourceType_Slx,
                                                                                 nullptr);
        // The swatch gets a bare pointer, so owner must stay alive as long as the swatches do.
        SwatchSP s(new Hueloom::Swatch(owner.data()));
        s->setColor(colour);
        s->setName(name);
        s->setIdentifier(id);
        return s;
    }
    MaterialSP material(const QString &name, const SwatchSP &s)
    {
        MaterialSP m(new Material());
        m->setName(name);
        m->setSwatch(s.data());
        return m;
    }
    QStringList names() const
    {
        QStringList list;
        for (const SwatchSP &s : project->swatches())
            list << s->name();
        return list;
    }

    Hueloom::UI::ActionManager actions;
    Hueloom::Brookhold::ResourceSP owner;
};

} // namespace

TEST_F(SwatchEditorTest, NewAndDuplicatedSwatchesGetNumberedNames)
{
    open();
    SwatchEditor editor(controller.get(), &actions, nullptr);
    // The project starts without swatches.
    EXPECT_FALSE(editor.removeButton()->isEnabled()) << "nothing to remove yet";
    for (int i = 0; i < 3; ++i)
        editor.addButton()->click();
    EXPECT_EQ(names(), (QStringList{"Swatch 1", "Swatch 2", "Swatch 3"}));
    // A set drops duplicates, so a size of three proves that the identifiers differ.
    QSet<int> identifiers;
    for (const SwatchSP &s : project->swatches())
        identifiers.insert(s->identifier());
    EXPECT_EQ(identifiers.size(), 3);
    EXPECT_FALSE(identifiers.contains(0)) << "a material's swatch reference of 0 is read as none";
    EXPECT_EQ(editor.currentSwatch(), project->swatches().last()) << "the new row is selected";
    EXPECT_EQ(project->swatches().last()->color(), QColor(Qt::darkGray));
    EXPECT_TRUE(editor.removeButton()->isEnabled());

    // Duplicating "Red copy 3" gives "Red copy 1", not "Red copy 3 copy 1": the old ending is
    // replaced, and the number 1 is still free.
    editor.currentSwatch()->setName(QStringLiteral("Red copy 3"));
    editor.duplicateButton()->click();
    EXPECT_EQ(names().last(), "Red copy 1");
    controller->undoStack()->undo();
    EXPECT_EQ(names().size(), 3) << "each change is undoable";

    editor.resize(300, 240);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    Hueloom::UI::FilteredList *list = editor.swatchList();
    EXPECT_EQ(list->listView()->viewMode(), QListView::IconMode);
    // The names are now "Swatch 1", "Swatch 2" and "Red copy 3", so typing 2 leaves one row.
    QTest::keyClicks(list->searchField(), QStringLiteral("2"));
    EXPECT_EQ(list->proxyModel()->rowCount(), 1);
    editor.grab().save(QStringLiteral("slxui-swatch-editor.png"));
}

TEST_F(SwatchEditorTest, RemovingASwatchInUseAsksAndNamesTheFirstMaterial)
{
    const SwatchSP red = swatch("Red", Qt::red, 1);
    const SwatchSP blue = swatch("Blue", Qt::blue, 2);
    open();
    project->setSwatches({red, blue});
    project->setMaterials({material("A", red), material("B", red)});
    SwatchEditor editor(controller.get(), &actions, nullptr);
    editor.selectSwatch(red);
    ASSERT_EQ(editor.currentSwatch(), red);
    {
        // The answerer must exist before removeSwatch() is called, since the question is modal and
        // would otherwise wait for a user. The block gives each answerer its own life and its own
        // record of titles and texts.
        ModalAnswerer answer(QMessageBox::No);
        editor.removeSwatch();
        EXPECT_EQ(answer.titles, QStringList("Are You Sure?"));
        EXPECT_EQ(answer.texts, QStringList("The swatch \"Red\" is used by material \"A\".\n\n"
                                            "Are you sure you want to remove it?"));
    }
    // The answer No leaves both swatches in the project.
    EXPECT_EQ(project->swatches().size(), 2);
    {
        // No question is expected for blue, but if one came it would be answered and recorded
        // instead of holding up the test.
        ModalAnswerer answer(QMessageBox::Yes);
        editor.selectSwatch(blue);
        editor.removeSwatch();
        EXPECT_TRUE(answer.titles.isEmpty()) << "nothing uses blue";
    }
    EXPECT_EQ(project->swatches(), QVector<SwatchSP>{red});
    // Selecting a null swatch clears the selection.
    editor.selectSwatch(SwatchSP());
    EXPECT_FALSE(editor.currentSwatch());
}

TEST_F(SwatchEditorTest, AColourEditReachesEveryMaterialUsingTheSwatch)
{
    const SwatchSP red = swatch("Red", QColor::fromRgbF(1, 0, 0), 1);
    const MaterialSP a = material("A", red);
    const MaterialSP b = material("B", red);
    open();
    project->setSwatches({red});
    project->setMaterials({a, b});
    SwatchEditor editor(controller.get(), &actions, nullptr);
    // Being the active target is what turns the shared delete action on.
    editor.setTargetActive(true);
    EXPECT_TRUE(actions.findAction(QStringLiteral("oberline.edit.delete"))->isEnabled());

    // The green channel typed into the colour property.
    QWidget *colour = editor.propertyPanel()->editor(editor.colorProperty());
    ASSERT_TRUE(colour);
    const QList<QLineEdit *> channels = colour->findChildren<QLineEdit *>();
    // The colour has four fields, and index 1 is the green one.
    ASSERT_EQ(channels.size(), 4);
    // Written with the default locale, so that the decimal separator is the one used there, a
    // comma in some languages.
    channels.at(1)->setText(QLocale().toString(0.5, 'f', 3));
    // setText() does not emit editingFinished, so the signal that commits the value is sent by
    // hand.
    emit channels.at(1)->editingFinished();
    EXPECT_NEAR(red->color().greenF(), 0.5, 1e-3);
    // Both materials refer to the one swatch, so the new green shows through each of them.
    EXPECT_NEAR(a->swatchPtr()->color().greenF(), 0.5, 1e-3);
    EXPECT_NEAR(b->swatchPtr()->color().greenF(), 0.5, 1e-3);
    // The edit is a single undo step however many materials use the swatch, and undoing it brings
    // green back to 0.
    EXPECT_EQ(controller->undoStack()->count(), 1);
    controller->undoStack()->undo();
    EXPECT_NEAR(red->color().greenF(), 0.0, 1e-3);

    editor.setTargetActive(false);
    // Lets queued events run while the editor still exists.
    QTest::qWait(10);
}

} // namespace SlxUiTest

namespace SlxUiTest {

// With the program's colour editor the user types in the input colour space
// and the swatch keeps the linear value.
TEST_F(SwatchEditorTest, TheColourIsTypedInTheInputColourSpace)
{
    // Settings may already exist when other tests share the process, so this test destroys the
    // singleton only if it made it.
    const bool ownSettings = !Hueloom::Settings::InstancePtr();
    if (ownSettings)
        Hueloom::Settings::CreateSingleton();
    Hueloom::Settings::Instance().setInputColorSpace(Hueloom::Colors::sRGB);
    // With integer input off, the channel is typed as a fraction, such as the 0.5 below.
    Hueloom::Settings::Instance().setInputColorAsInteger(false);
    // Must follow the fixture's SetUp, which initialises the registry, and come before the editor
    // is built, so that its property panel gets this colour editor.
    Oberline::PropertyUI::PropertyEditorRegistry::Instance()->registerPropertyEditor(
        QString::fromLatin1(Oberline::PropertyUI::kPropertyTypeColor),
        &Hueloom::PropertyUI::ColorPropertyEditorSRGB::create);
    const SwatchSP red = swatch("Red", QColor::fromRgbF(1, 0, 0), 1);
    const MaterialSP a = material("A", red);
    open();
    project->setSwatches({red});
    project->setMaterials({a});
    {
        // The block destroys the editor before the registry is initialised again and the settings
        // may go.
        SwatchEditor editor(controller.get(), &actions, nullptr);
        QWidget *colour = editor.propertyPanel()->editor(editor.colorProperty());
        ASSERT_TRUE(colour);
        const QList<QLineEdit *> channels = colour->findChildren<QLineEdit *>();
        ASSERT_EQ(channels.size(), 4);
        channels.at(1)->setText(QLocale().toString(0.5, 'f', 3));
        emit channels.at(1)->editingFinished();
        // The sRGB curve gives ((0.5 + 0.055) / 1.055) to the power 2.4, about 0.214; a value
        // stored as typed would be 0.5.
        EXPECT_NEAR(a->swatchPtr()->color().greenF(), 0.214, 2e-3) << "sRGB 0.5 is linear 0.214";
    }
    // The registry is shared by the whole process, so it is initialised again rather than left
    // with the editor registered above.
    Oberline::PropertyUI::PropertyEditorPanel::InitialiseRegistry();
    if (ownSettings)
        Hueloom::Settings::DestroySingleton();
}

} // namespace SlxUiTest
