/*
 * Runs the editing operations of ProjectController on textures, swatches, filters, materials,
 * looks and light groups, and checks that each can be undone and redone exactly. The fixture
 * builds a small project, open() attaches the controller, and snapshot() turns the project into
 * text for comparison. Questions and warnings block in their own event loop, so tests that expect
 * them first create a BoxAnswerer, which clicks the buttons from a timer. List and tree models run
 * under Qt's model tester, whose findings reach the shared list through a message handler and fail
 * the test in TearDown.
 */
#include "SlxRenderFixture.h"

#include "base/Settings.h"
#include "io/slx/XMLEffectReader.h"
#include "io/slx/XMLProjectWriter.h"
#include "model/slx/EffectRegistry.h"
#include "model/slx/Filter.h"
#include "model/slx/TextureReferenceManager.h"
#include "model/slx/TextureSetup.h"
#include "ui/slx/LightModel.h"
#include "ui/slx/ListModelDataProviders.h"
#include "ui/slx/LooksObjectModel.h"
#include "ui/slx/TreeEditCommands.h"
#include "ui/slx/controller/ProjectController.h"

#include "ModelTesterFindings.h"

#include <Property.h>

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace SlxRenderTest;
using Hueloom::Solum::UI::ProjectController;

// An effect that renders nothing: filters only need a list of them.
class PlainEffect : public Effect
{
public:
    PlainEffect() = default;
    PlainEffect(const PlainEffect &other, Brookhold::Resource *owner)
        : Effect(other, owner)
    {
    }
    // Filters hold effects through the base class, so a copy has to keep the derived type.
    Effect *clone(Brookhold::Resource *owner) const override { return new PlainEffect(*this, owner); }
    void execute(const EffectContext &, CompiledEffect *) override { }
};

// Answers every message box that opens while it lives, and keeps their texts.
class BoxAnswerer
{
public:
    // The answers are used in order, one for each box. A modal box blocks the test in a nested
    // event loop, but timers still fire there, so the answer can come from a timer. The timer is a
    // member, so its connection ends with this object.
    explicit BoxAnswerer(QVector<QMessageBox::StandardButton> answers)
        : m_answers(std::move(answers))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // Most ticks find no box and do nothing.
            if (!box)
                return;
            // Title and text are kept as one string, for example "Warning|The project textures
            // ...", so a test can check both with startsWith.
            texts.append(box->windowTitle() + QLatin1Char('|') + box->text());
            // When the given answers run out, further boxes get Ok, so an unexpected box shows up
            // in `texts` and does not hang the test.
            const QMessageBox::StandardButton answer = m_answers.isEmpty() ? QMessageBox::Ok : m_answers.takeFirst();
            // A box without the wanted button is rejected, which also ends its event loop.
            if (QAbstractButton *button = box->button(answer))
                button->click();
            else
                box->reject();
        });
        m_timer.start(20);
    }
    QStringList texts;

private:
    QVector<QMessageBox::StandardButton> m_answers;
    QTimer m_timer;
};

// Two parts, two lights and the materials Red, Green and Blue with identifiers 1 to 3. The
// controller is null until open(), so a test can still arrange the project directly without
// leaving undo steps.
class ProjectEditOperationsTest : public SlxRenderFixture
{
protected:
    void SetUp() override
    {
        SlxRenderFixture::SetUp();
        QSettings().clear();
        // The settings object is one for the whole process. Another test may have created it
        // already.
        if (!Settings::InstancePtr())
            Settings::CreateSingleton();
        setSize(QSize(64, 36));
        // The list of findings is shared by the process, so whatever an earlier test left must go
        // before this one collects its own.
        SlxEditTest::testerFindings().clear();
        // From here to TearDown every Qt message goes to the collector, which keeps the model
        // tester's failures and drops the rest. The old handler is remembered so that it can be
        // put back.
        previousHandler = qInstallMessageHandler(SlxEditTest::collectFindings);
        partA = addPart(QStringLiteral("1"));
        partB = addPart(QStringLiteral("2"));
        lightA = addLight(QStringLiteral("10"));
        lightB = addLight(QStringLiteral("11"));
        red = material(QStringLiteral("Red"), 1);
        green = material(QStringLiteral("Green"), 2);
        blue = material(QStringLiteral("Blue"), 3);
        project->setMaterials({red, green, blue});
        look();
    }
    void TearDown() override
    {
        // The controller and its models go while the collector is still installed, so failures
        // reported during their destruction count as well.
        controller.reset();
        qInstallMessageHandler(previousHandler);
        // Joins the findings into the failure text, so that a broken model rule is named and not
        // merely counted.
        EXPECT_TRUE(SlxEditTest::testerFindings().isEmpty())
            << SlxEditTest::testerFindings().join(QLatin1Char('\n')).toStdString();
        SlxRenderFixture::TearDown();
    }

    MaterialSP material(const QString &name, int identifier)
    {
        MaterialSP made(new Material());
        made->setName(name);
        made->setIdentifier(identifier);
        return made;
    }

    // Starts with a fresh controller, whose undo stack is empty. Snapshots for expectUndoRedoExact
    // are taken after this call, since opening changes the project.
    void open()
    {
        controller = std::make_unique<ProjectController>();
        ASSERT_TRUE(controller->openProject(project, nullptr, nullptr));
    }

    // What saving writes plus every state of the working look: two equal
    // snapshots mean the same project.
    QString snapshot()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        XMLProjectWriter(project.data()).writeProject(&buffer, true, nullptr);
        QString text = QString::fromUtf8(bytes);
        // Writes each property as name=value. A value without a text form adds only its name,
        // which is why the names of materials, textures and filters are added separately below.
        const auto dump = [&](const QObject *object) {
            const QMetaObject *meta = object->metaObject();
            for (int i = 0; i < meta->propertyCount(); ++i) {
                const QVariant value = meta->property(i).read(object);
                text
                    += QLatin1String(meta->property(i).name()) + QLatin1Char('=') + value.toString() + QLatin1Char(';');
            }
            text += QLatin1Char('\n');
        };
        LookSP working = project->workingLook();
        for (const PartStateSP &state : working->partStates())
            dump(state.data());
        for (const LightStateSP &state : working->lightStates())
            dump(state.data());
        // Light groups have states of their own in the look, apart from the states of single
        // lights.
        for (const LightStateSP &state : working->lightGroupStates())
            dump(state.data());
        for (const PartSP &part : project->parts()) {
            dump(part.data());
            // The materials a part may use are written in order, so a list put back in another
            // order counts as different.
            for (const MaterialSP &valid : part->materials())
                text += valid->name() + QLatin1Char(',');
        }
        for (const MaterialSP &each : project->materials()) {
            dump(each.data());
            // Texture and decal set-ups are objects of their own, so the properties of the
            // material do not cover them.
            dump(each->textureSetup().data());
            dump(each->decalSetup().data());
        }
        for (const TextureSP &each : project->textures())
            text += each->name() + QLatin1Char(';');
        for (const FilterSP &each : project->filters())
            text += each->name() + QLatin1Char(';');
        return text;
    }

    // Undo and redo of everything pushed since `before` give back the two snapshots.
    void expectUndoRedoExact(const QString &before)
    {
        const QString after = snapshot();
        QUndoStack *stack = controller->undoStack();
        const int top = stack->index();
        stack->setIndex(0);
        EXPECT_EQ(snapshot().toStdString(), before.toStdString());
        stack->setIndex(top);
        EXPECT_EQ(snapshot().toStdString(), after.toStdString());
    }

    // Gives a null pointer when the working look has no state for the part. Fetch it again after
    // the states of the look were rebuilt.
    PartStateSP stateOf(const PartSP &part)
    {
        for (const PartStateSP &state : project->workingLook()->partStates())
            if (state->part() == part)
                return state;
        return PartStateSP();
    }

    LightStateSP stateOf(const LightSP &light)
    {
        for (const LightStateSP &state : project->workingLook()->lightStates())
            if (state->light() == light)
                return state;
        return LightStateSP();
    }

    QtMessageHandler previousHandler = nullptr;
    PartSP partA, partB;
    LightSP lightA, lightB;
    MaterialSP red, green, blue;
    std::unique_ptr<ProjectController> controller;
};

TEST_F(ProjectEditOperationsTest, ListModelsShowTheProjectListsAndRenameUniquelyWithUndo)
{
    // Red and Blue are the names that the rename cases below start from.
    SwatchSP a(new Swatch(QColor(Qt::red)));
    a->setName(QStringLiteral("Red"));
    SwatchSP b(new Swatch(QColor(Qt::blue)));
    b->setName(QStringLiteral("Blue"));
    project->setSwatches({a, b});
    TextureSP none(new Texture());
    none->setName(QStringLiteral("None"));
    // The entry with identifier 0 and the name None is the built-in one. The flags below show that
    // the model treats it differently from Wood.
    none->setIdentifier(0);
    TextureSP wood(new Texture());
    wood->setName(QStringLiteral("Wood"));
    wood->setIdentifier(1);
    project->setTextures({none, wood});
    open();
    auto *swatches = controller->swatchModel();
    auto *textures = controller->textureModel();
    auto *filters = controller->filterModel();
    ASSERT_TRUE(swatches && textures && filters);
    // The testers check the models on each change they signal. Warning mode sends a failure
    // through the message handler, so the test runs on and TearDown reports it.
    QAbstractItemModelTester swatchTester(swatches, QAbstractItemModelTester::FailureReportingMode::Warning);
    QAbstractItemModelTester textureTester(textures, QAbstractItemModelTester::FailureReportingMode::Warning);
    QAbstractItemModelTester filterTester(filters, QAbstractItemModelTester::FailureReportingMode::Warning);

    EXPECT_EQ(filters->rowCount(), 0);
    EXPECT_FALSE(filters->index(0, 0).isValid());
    EXPECT_EQ(int(swatches->flags(QModelIndex())), 47);
    EXPECT_EQ(int(textures->flags(QModelIndex())), 47);
    // 47 - 45 = 2, which is Qt::ItemIsEditable. None can be selected and dragged like Wood, but it
    // cannot be renamed.
    EXPECT_EQ(int(textures->flags(textures->index(0, 0))), 45);
    EXPECT_EQ(int(textures->flags(textures->index(1, 0))), 47);
    EXPECT_EQ(swatches->mimeTypes(),
              QStringList({QStringLiteral("application/x.hueloom"), QStringLiteral("application/x.hueloom.swatches")}));
    EXPECT_EQ(textures->mimeTypes().last(), QStringLiteral("application/x.hueloom.textures"));
    // Qt::UserRole hands out the shared object itself, not its name.
    EXPECT_EQ(swatches->data(swatches->index(1, 0), Qt::UserRole).value<SwatchSP>(), b);

    // Renames: (requested name, names beside it, stored name).
    struct Case
    {
        QString requested;
        QString other;
        QString stored;
    };
    // A taken name gets the next free number: Red beside Red becomes Red (1). Red (1) beside Red
    // and Red (1) becomes Red (2), not Red (1) (1). Red (3) falls back to plain Red when no other
    // entry has that name. Case counts, so red may stand beside Red.
    const QVector<Case> cases = {
        {"Red", "Red", "Red (1)"},
        {"Red (1)", "Red (1)", "Red (2)"},
        {"Red (3)", "Blue", "Red"},
        {"red", "Red", "red"},
    };
    for (const Case &c : cases) {
        // Direct setters prepare the names without touching the undo stack, so each case adds
        // exactly one step.
        a->setName(c.other);
        b->setName(QStringLiteral("Blue"));
        if (c.other == QLatin1String("Red (1)")) {
            a->setName(QStringLiteral("Red"));
            b->setName(QStringLiteral("Red (1)"));
        }
        // The second case needs both existing swatches as neighbours, so a third one is added to
        // be renamed.
        SwatchSP edited = c.other == QLatin1String("Red (1)") ? SwatchSP(new Swatch(QColor(Qt::green))) : b;
        if (edited != b) {
            edited->setName(QStringLiteral("Green"));
            swatches->appendObject(edited);
        }
        const int steps = controller->undoStack()->count();
        // Goes through the model as an edit in the view would, with the row looked up because the
        // edited swatch differs between cases.
        EXPECT_TRUE(swatches->setData(swatches->index(swatches->rowOf(edited), 0), c.requested, Qt::EditRole));
        EXPECT_EQ(edited->name(), c.stored) << c.requested.toStdString();
        EXPECT_EQ(controller->undoStack()->count(), steps + 1);
        EXPECT_EQ(controller->undoStack()->text(steps), QStringLiteral("Change Name"));
        // Takes the third swatch out again, so the checks after the loop see two rows.
        if (edited != b)
            swatches->removeObject(edited);
    }
    // The last case renamed b from Blue to red, so one undo brings Blue back.
    controller->undoStack()->undo();
    EXPECT_EQ(b->name(), QStringLiteral("Blue"));

    // The current name, and the check role, push nothing.
    const int steps = controller->undoStack()->count();
    QSignalSpy changed(swatches, &QAbstractItemModel::dataChanged);
    // Both calls are accepted, yet together they send one dataChanged and add no undo step.
    EXPECT_TRUE(swatches->setData(swatches->index(1, 0), b->name(), Qt::EditRole));
    EXPECT_TRUE(swatches->setData(swatches->index(1, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(controller->undoStack()->count(), steps);

    // Drags carry the objects and every name on a line of its own.
    a->setName(QStringLiteral("A"));
    b->setName(QStringLiteral("B"));
    // Column 1 does not exist in a list with one column. Its index adds nothing, so A appears once
    // in the payload.
    std::unique_ptr<QMimeData> drag(
        swatches->mimeData({swatches->index(0, 0), swatches->index(1, 0), swatches->index(0, 1)}));
    auto *payload = dynamic_cast<ObjectMimeData<SwatchSP> *>(drag.get());
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(payload->objects(), QVector<SwatchSP>({a, b}));
    EXPECT_EQ(payload->text(), QStringLiteral("A\nB\n"));
    // The names can be read from the payload, but it does not offer them as a text format.
    EXPECT_FALSE(payload->hasText());
    // An empty selection still gives a mime object with the same formats, only without names.
    std::unique_ptr<QMimeData> empty(swatches->mimeData({}));
    EXPECT_EQ(empty->formats(), swatches->mimeTypes());
    EXPECT_EQ(empty->text(), QString());

    // Appending what is listed announces nothing; a reset is always announced.
    QSignalSpy inserted(swatches, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(swatches, &QAbstractItemModel::modelReset);
    // The swatch is in the list already, so it must not be added twice.
    swatches->appendObject(a);
    EXPECT_EQ(inserted.count(), 0);
    swatches->setObjects(project->swatches());
    EXPECT_EQ(reset.count(), 1);

    // The project follows the model, and says so.
    QSignalSpy filtersChanged(project.data(), &Project::filtersChanged);
    FilterSP filter(new Filter());
    // Appending to the model must also reach the project's own list, with a single signal.
    filters->appendObject(filter);
    EXPECT_EQ(project->filters(), QVector<FilterSP>({filter}));
    EXPECT_EQ(filtersChanged.count(), 1);
}

TEST_F(ProjectEditOperationsTest, RemovingATextureClearsTheSetUpsThatHoldItAndUndoPutsItBack)
{
    TextureSP none(new Texture());
    none->setName(QStringLiteral("None"));
    none->setIdentifier(0);
    TextureSP wood(new Texture());
    wood->setName(QStringLiteral("Wood"));
    wood->setIdentifier(1);
    TextureSP stone(new Texture());
    stone->setName(QStringLiteral("Stone"));
    stone->setIdentifier(2);
    project->setTextures({none, wood, stone});
    // Wood is held twice, once as a texture and once as a decal. Stone is the control that must
    // stay untouched.
    red->textureSetup()->setTexture(wood);
    green->decalSetup()->setTexture(wood);
    blue->textureSetup()->setTexture(stone);
    open();
    const QString before = snapshot();
    QSignalSpy listChanged(controller.get(), &ProjectController::textureListChanged);

    controller->removeTexture(wood);
    EXPECT_EQ(controller->undoStack()->text(0), QStringLiteral("Remove Texture"));
    const QUndoCommand *command = controller->undoStack()->command(0);
    // One child command for each set-up that held Wood. As children they are undone together with
    // the removal, in a single step.
    ASSERT_EQ(command->childCount(), 2);
    EXPECT_EQ(command->child(0)->text(), QStringLiteral("Change Texture"));
    EXPECT_EQ(command->child(1)->text(), QStringLiteral("Change Decal"));
    EXPECT_FALSE(red->textureSetup()->texture());
    EXPECT_FALSE(green->decalSetup()->texture());
    EXPECT_EQ(blue->textureSetup()->texture(), stone);
    EXPECT_EQ(project->textures(), QVector<TextureSP>({none, stone}));
    // Clearing two set-ups and removing the entry still announces the list once.
    EXPECT_EQ(listChanged.count(), 1);

    controller->undoStack()->undo();
    EXPECT_EQ(red->textureSetup()->texture(), wood);
    EXPECT_EQ(green->decalSetup()->texture(), wood);
    // Wood returns to its old place in the middle and is not appended at the end.
    EXPECT_EQ(project->textures(), QVector<TextureSP>({none, wood, stone}));
    EXPECT_EQ(snapshot().toStdString(), before.toStdString());
    // The helper takes its second snapshot from the current state, so the removal has to be in
    // effect when it is called.
    controller->undoStack()->redo();
    expectUndoRedoExact(before);

    // Only unused textures are offered for purging, and never "None".
    controller->undoStack()->undo();
    // Wood is still held as Green's decal, so clearing Red alone does not make it unused.
    red->textureSetup()->setTexture(TextureSP());
    EXPECT_EQ(controller->unusedTextures(), QVector<TextureSP>());
    green->decalSetup()->setTexture(TextureSP());
    // Now nothing holds Wood. Stone is held by Blue, and None is left out although no material
    // uses it.
    EXPECT_EQ(controller->unusedTextures(), QVector<TextureSP>({wood}));
}

TEST_F(ProjectEditOperationsTest, AReloadedTextureRefreshesOnlyTheMaterialsThatHoldIt)
{
    TextureSP first(new Texture());
    first->setName(QStringLiteral("Wood"));
    first->setIdentifier(1);
    TextureSP second(new Texture());
    second->setName(QStringLiteral("Wood"));
    second->setIdentifier(2);
    project->setTextures({first, second});
    red->textureSetup()->setTexture(first);
    green->textureSetup()->setTexture(second);
    // Two textures and a material share one name, so a match by name would refresh the wrong
    // materials. Only the texture object itself tells them apart.
    blue->setName(QStringLiteral("Wood"));
    open();
    QSignalSpy changed(controller.get(), &ProjectController::propertyChanged);
    QSignalSpy listChanged(controller.get(), &ProjectController::textureListChanged);
    // The signal is sent by hand in place of a real file change, which keeps the test free of
    // timing.
    emit controller->textureReferenceManager()->textureReloaded(first);
    // One refresh, for Red. Green holds the other texture named Wood and must not be reported.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().first().value<ObjectSP>(), ObjectSP(red));
    EXPECT_EQ(red->textureSetup()->texture(), first);
    EXPECT_EQ(green->textureSetup()->texture(), second);
    EXPECT_EQ(listChanged.count(), 1);
}

TEST_F(ProjectEditOperationsTest, SwatchFilterEffectAndModeCommandsUndoExactly)
{
    SwatchSP swatch(new Swatch(QColor(Qt::red)));
    swatch->setName(QStringLiteral("Red"));
    SwatchSP other(new Swatch(QColor(Qt::blue)));
    // A swatch outside a repository is copied into the material: the list holds that copy.
    red->setSwatch(swatch.data());
    // The pointer is replaced by the one the material holds. With the first pointer the list and
    // the material would have different objects, and removing the swatch would not find its user.
    swatch = red->swatch();
    project->setSwatches({swatch, other});
    FilterSP first(new Filter());
    first->setName(QStringLiteral("First"));
    FilterSP second(new Filter());
    second->setName(QStringLiteral("Second"));
    EffectSP e1(new PlainEffect()), e2(new PlainEffect()), e3(new PlainEffect());
    second->setEffects({e1, e2, e3});
    project->setFilters({first, second});
    open();
    const QString before = snapshot();
    QUndoStack *stack = controller->undoStack();

    controller->removeSwatch(other);
    // No material uses this swatch, so the removal needs no child command.
    EXPECT_EQ(stack->command(0)->childCount(), 0);
    controller->removeSwatch(swatch);
    // One child for Red, the only material that holds the swatch.
    ASSERT_EQ(stack->command(1)->childCount(), 1);
    EXPECT_FALSE(red->swatch());
    EXPECT_TRUE(project->swatches().isEmpty());
    stack->undo();
    ASSERT_TRUE(red->swatch());
    // For the material the colour is compared, and for the list the object itself.
    EXPECT_EQ(red->swatch()->color(), QColor(Qt::red));
    EXPECT_EQ(project->swatches(), QVector<SwatchSP>({swatch}));
    stack->redo();

    // The filter goes back to its row on every undo.
    controller->removeFilter(first);
    // Two rounds, because a filter that was appended on undo and not inserted at row 0 could end
    // up in the wrong order.
    for (int i = 0; i < 2; ++i) {
        stack->undo();
        EXPECT_EQ(project->filters(), QVector<FilterSP>({first, second}));
        stack->redo();
        EXPECT_EQ(project->filters(), QVector<FilterSP>({second}));
    }

    QSignalSpy filterChanged(controller.get(), &ProjectController::filterChanged);
    // e1 is at the top already and stays, while e3 passes e2: e1, e2, e3 becomes e1, e3, e2.
    controller->moveEffectsUp(second, {e1, e3});
    EXPECT_EQ(second->effects(), QVector<EffectSP>({e1, e3, e2}));
    // e2 is at the bottom already, so nothing moves. The step is still pushed, as its text shows.
    controller->moveEffectsDown(second, {e2});
    EXPECT_EQ(stack->text(stack->index() - 1), QStringLiteral("Move Effects Down"));
    // The second effect does not belong to the filter and is ignored, while e3 is still removed.
    controller->removeEffects(second, {e3, EffectSP(new PlainEffect())});
    EXPECT_EQ(second->effects(), QVector<EffectSP>({e1, e2}));
    EffectSP e4(new PlainEffect());
    controller->addEffect(second, e4);
    EXPECT_EQ(second->effects(), QVector<EffectSP>({e1, e2, e4}));
    stack->undo();
    EXPECT_EQ(second->effects(), QVector<EffectSP>({e1, e2}));
    stack->redo();
    // Six signals: move up, move down, remove, add, and then the undo and redo of the add.
    EXPECT_EQ(filterChanged.count(), 6);

    QVector<int> modes;
    QObject::connect(controller.get(), &ProjectController::editModeChanged,
                     [&](Hueloom::Solum::UI::Mode mode) { modes.append(mode); });
    controller->setEditMode(Hueloom::Solum::UI::kLockedMode);
    EXPECT_TRUE(project->isLocked());
    stack->undo();
    EXPECT_FALSE(project->isLocked());
    ASSERT_EQ(modes.count(), 2);
    // The list holds locked mode (3) from the change and then the earlier mode (2) from its undo,
    // so undo announces the mode too.
    EXPECT_EQ(modes, QVector<int>({3, 2}));
    stack->redo();

    controller->setValidMaterials(partA, {red, blue});
    EXPECT_EQ(partA->materials(), QVector<MaterialSP>({red, blue}));
    // Undoes all steps of this test at once, from the swatches to the material list, and compares
    // with the state right after opening.
    expectUndoRedoExact(before);
}

TEST_F(ProjectEditOperationsTest, MuteSoloAndLockFollowTheFirstStateOrEachItsOwn)
{
    open();
    const QString before = snapshot();
    LightStateSP a = stateOf(lightA), b = stateOf(lightB);
    ASSERT_TRUE(a && b);
    // (uniform, A solo, A mute, B solo, B mute) -> (A solo, B solo); both end unmuted.
    struct Case
    {
        bool uniform;
        bool aSolo, aMute, bSolo, bMute;
        bool aAfter, bAfter;
    };
    // In the first case each light flips its own solo: A goes off, B goes on. With uniform set,
    // both take the opposite of A's value: A on turns both off in the second case, and A off turns
    // both on in the third.
    const QVector<Case> cases = {
        {false, true, false, false, true, false, true},
        {true, true, false, false, true, false, false},
        {true, false, false, true, false, true, true},
    };
    for (const Case &c : cases) {
        // The start values are set directly, past the controller, so the undo stack holds nothing
        // but the soloLights step.
        a->setSolo(c.aSolo);
        a->setMute(c.aMute);
        b->setSolo(c.bSolo);
        b->setMute(c.bMute);
        controller->soloLights({a, b}, c.uniform);
        EXPECT_EQ(a->isSolo(), c.aAfter);
        EXPECT_EQ(b->isSolo(), c.bAfter);
        // Soloing clears mute, as for B in the first two cases, which starts muted.
        EXPECT_FALSE(a->isMute() || b->isMute());
        // The undo must also bring back the mute flags that the solo cleared.
        controller->undoStack()->undo();
        EXPECT_EQ(a->isSolo(), c.aSolo);
        EXPECT_EQ(a->isMute(), c.aMute);
        EXPECT_EQ(b->isSolo(), c.bSolo);
        EXPECT_EQ(b->isMute(), c.bMute);
    }
    a->setSolo(false);
    a->setMute(false);
    b->setSolo(false);
    b->setMute(false);
    // The setters above went past the controller, so the enabled flags are worked out again before
    // the snapshot that the end of the test compares with.
    project->workingLook()->updateEnabledState();
    const QString start = snapshot();

    // Soloing one light state disables the others of the look.
    controller->soloLights({a}, false);
    EXPECT_TRUE(a->isEnabled());
    EXPECT_FALSE(b->isEnabled());
    // Mute and solo exclude each other in this direction too: muting A ends its solo.
    controller->muteLights({a}, false);
    EXPECT_TRUE(a->isMute());
    EXPECT_FALSE(a->isSolo());

    QSignalSpy locks(controller.get(), &ProjectController::lightLockChanged);
    controller->lockLights({a, b}, true);
    EXPECT_TRUE(lightA->isLocked() && lightB->isLocked());
    // Two lights are locked in one call, and the signal comes once.
    EXPECT_EQ(locks.count(), 1);

    PartStateSP pa = stateOf(partA), pb = stateOf(partB);
    controller->muteParts({pa, pb}, false);
    EXPECT_TRUE(pa->isMute() && pb->isMute());
    controller->lockParts({pa}, false);
    EXPECT_TRUE(partA->isLocked());
    // Part B was muted two steps earlier, so this shows for parts what the table shows for lights.
    controller->soloParts({pb}, false);
    EXPECT_TRUE(pb->isSolo() && !pb->isMute());
    // An empty selection still pushes a step with its text.
    controller->collapseParts({}, false);
    EXPECT_EQ(controller->undoStack()->text(controller->undoStack()->index() - 1),
              QStringLiteral("Collapse Selected Parts"));
    Q_UNUSED(before);
    // The undone solo steps from the loop were discarded by the next push, so index 0 is the state
    // in `start`.
    expectUndoRedoExact(start);
}

TEST_F(ProjectEditOperationsTest, RemovingMaterialsRepairsPartListsAndStatesAcrossLooks)
{
    partA->setMaterials({red, green, blue});
    partB->setMaterials({green});
    partA->setName(QStringLiteral("A"));
    look();
    LookSP other(new Look(project.data()));
    other->initFromProject();
    other->setIdentifier(5);
    project->setLooks({other});
    // Each of the two parts shows Green in both looks, which makes the four uses named in the
    // question below.
    stateOf(partA)->setProperty("material", QVariant::fromValue(green));
    stateOf(partB)->setProperty("material", QVariant::fromValue(green));
    for (const PartStateSP &state : other->partStates())
        state->setProperty("material", QVariant::fromValue(green));
    open();
    const QString before = snapshot();
    auto *model = controller->materialModel();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Warning);
    const QModelIndex greenIndex = model->indexOf(green.data());
    ASSERT_TRUE(greenIndex.isValid());

    // Green is the only valid material of part B, which shows it: nothing goes, nothing is asked.
    {
        // Without answers the helper still records what opens, so an empty list proves that no
        // question was asked.
        BoxAnswerer answers({});
        controller->removeMaterials({greenIndex}, true);
        EXPECT_TRUE(answers.texts.isEmpty());
    }
    EXPECT_EQ(controller->undoStack()->count(), 0);

    // Changed directly and therefore not part of any undo step. Part B now has a second material
    // to fall back on, so Green can go.
    partB->setMaterials({green, blue});
    {
        BoxAnswerer answers({QMessageBox::Yes});
        // The box runs inside this call, which returns only after the helper has clicked Yes.
        controller->removeMaterials({greenIndex}, true);
        ASSERT_EQ(answers.texts.size(), 1);
        EXPECT_TRUE(
            answers.texts.first().startsWith(QStringLiteral("Are You Sure?|The Material 'Green' is used 4 times")))
            << answers.texts.first().toStdString();
    }
    // Part lists, states in two looks and the project list all change in one step.
    ASSERT_EQ(controller->undoStack()->count(), 1);
    EXPECT_EQ(partA->materials(), QVector<MaterialSP>({red, blue}));
    EXPECT_EQ(partB->materials(), QVector<MaterialSP>({blue}));
    // Part A may still use Red and Blue. Its state moves to Blue, the entry that followed Green.
    EXPECT_EQ(stateOf(partA)->material(), blue);
    for (const PartStateSP &state : other->partStates())
        EXPECT_EQ(state->material(), blue);
    EXPECT_FALSE(project->materials().contains(green));
    // Done twice to show that the step restores the same state each time and not only once.
    for (int i = 0; i < 2; ++i) {
        controller->undoStack()->undo();
        EXPECT_EQ(partA->materials(), QVector<MaterialSP>({red, green, blue}));
        EXPECT_EQ(stateOf(partA)->material(), green);
        // Green is back in its old row between Red and Blue.
        EXPECT_EQ(model->index(1, 0).data(Qt::UserRole).value<MaterialSP>(), green);
        controller->undoStack()->redo();
    }
    controller->undoStack()->undo();
    // Undo does not cover the direct change to part B, so it is taken back by hand before
    // comparing with `before`.
    partB->setMaterials({green});
    EXPECT_EQ(snapshot().toStdString(), before.toStdString());

    // Cancel abandons everything.
    partB->setMaterials({green, blue});
    {
        BoxAnswerer answers({QMessageBox::Cancel});
        controller->removeMaterials({greenIndex}, true);
    }
    // The undone removal may still be on the stack for redo, so the index is checked and not the
    // count. It would be 1 if the cancelled call had pushed a step.
    EXPECT_EQ(controller->undoStack()->index(), 0);
}

TEST_F(ProjectEditOperationsTest, DuplicatedMaterialsGetUniqueNamesAndTheirOwnTextures)
{
    // Takes the name that a copy of Red would get first, and the highest identifier so far.
    MaterialSP redOne = material(QStringLiteral("Red (1)"), 4);
    project->setMaterials({red, green, blue, redOne});
    open();
    auto *model = controller->materialModel();
    const QString before = snapshot();
    MaterialTreeNode *redNode = model->nodeOf(model->indexOf(red.data()));
    // Row 1 puts the copy right below Red, which is in row 0.
    controller->cloneMaterials(project, {redNode}, QModelIndex(), 1);
    ASSERT_EQ(model->rowCount(), 5);
    const MaterialSP copy = model->index(1, 0).data(Qt::UserRole).value<MaterialSP>();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, red);
    // Red and Red (1) are taken, so the copy is Red (2). Its identifier is one above the highest,
    // 4 + 1 = 5.
    EXPECT_EQ(copy->name(), QStringLiteral("Red (2)"));
    EXPECT_EQ(copy->identifier(), 5);
    EXPECT_EQ(controller->undoStack()->text(0), QStringLiteral("Duplicate Materials"));
    expectUndoRedoExact(before);

    // Materials of another project bring one copy of a shared texture.
    auto foreign = ProjectSP(new Project());
    TextureSP wood(new Texture());
    wood->setName(QStringLiteral("Wood"));
    MaterialSP oak = material(QStringLiteral("Oak"), 1), pine = material(QStringLiteral("Pine"), 2);
    // One material uses Wood as a texture and the other as a decal, so sharing has to work across
    // both kinds of set-up.
    oak->textureSetup()->setTexture(wood);
    pine->decalSetup()->setTexture(wood);
    // These nodes live on the stack of the test, so they are only lent to the controller for the
    // call below.
    MaterialTreeNode oakNode(oak, nullptr), pineNode(pine, nullptr);
    const QVector<TextureSP> texturesBefore = project->textures();
    controller->cloneMaterials(foreign, {&oakNode, &pineNode}, QModelIndex(), 0);
    // Two materials refer to Wood, but the project gains a single texture.
    ASSERT_EQ(project->textures().size(), texturesBefore.size() + 1);
    const TextureSP copied = project->textures().last();
    EXPECT_NE(copied, wood);
    EXPECT_EQ(copied->name(), QStringLiteral("Wood"));
    const MaterialSP oakCopy = model->index(0, 0).data(Qt::UserRole).value<MaterialSP>();
    const MaterialSP pineCopy = model->index(1, 0).data(Qt::UserRole).value<MaterialSP>();
    EXPECT_EQ(oakCopy->textureSetup()->texture(), copied);
    EXPECT_EQ(pineCopy->decalSetup()->texture(), copied);
    // The source project keeps its own texture: its materials must not be switched to the copy.
    EXPECT_EQ(oak->textureSetup()->texture(), wood);
    controller->undoStack()->undo();
    EXPECT_EQ(project->textures(), texturesBefore);
    controller->undoStack()->redo();
    // Redo brings back the same texture object and does not make a new copy, so pointers held by
    // the copied materials stay valid.
    EXPECT_EQ(project->textures(), texturesBefore + QVector<TextureSP>({copied}));
    // Undone and dropped, the copies go with the command.
    controller->undoStack()->undo();
    // The command is undone at this point, so clearing the stack destroys it together with the
    // copies it holds.
    controller->undoStack()->clear();
}

TEST_F(ProjectEditOperationsTest, LooksAndLightGroupsChangeTheTreesInOneUndoStep)
{
    LookSP original(new Look(project.data()));
    original->setName(QStringLiteral("Original"));
    original->setIdentifier(1);
    original->initFromProject();
    LookSP second(new Look(project.data()));
    second->setName(QStringLiteral("Second"));
    second->setIdentifier(2);
    second->initFromProject();
    project->setLooks({original, second});
    open();
    QUndoStack *stack = controller->undoStack();
    auto *looks = controller->lookModel();
    QAbstractItemModelTester lookTester(looks, QAbstractItemModelTester::FailureReportingMode::Warning);

    // The original look cannot be removed, and a request for it alone leaves no step behind.
    controller->removeLooks({looks->indexOf(original.data())});
    EXPECT_EQ(stack->count(), 0);

    // A group holding the original look goes; the look stays, at the end of the top level.
    controller->addTreeGroup<LookSP, AssetSP>(looks, {looks->indexOf(original.data())}, QStringLiteral("Group"),
                                              QStringLiteral("Group"), AssetSP());
    const QString before = snapshot();
    // The group added above is already on the stack, so this mark is 1. The helper that undoes to
    // index 0 would go too far, so this test undoes single steps.
    const int mark = stack->index();
    const QModelIndex group = looks->index(0, 0);
    // Role 257, Qt::UserRole + 1, answers false for the group here. After the removal below, the
    // same row answers true for the look.
    ASSERT_FALSE(group.data(257).toBool());
    // The selection mixes a group and a look, and still becomes one step.
    controller->removeLooks({group, looks->indexOf(second.data())});
    EXPECT_EQ(stack->index(), mark + 1);
    EXPECT_EQ(stack->text(mark), QStringLiteral("Remove Looks"));
    EXPECT_EQ(project->looks(), QVector<LookSP>({original}));
    EXPECT_EQ(looks->rowCount(), 1);
    EXPECT_TRUE(looks->index(0, 0).data(257).toBool());
    stack->undo();
    EXPECT_EQ(snapshot().toStdString(), before.toStdString());
    EXPECT_EQ(looks->rowCount(), 2);

    // A light group with no selection is empty and named "New Group".
    auto *lights = controller->lightModel();
    QAbstractItemModelTester lightTester(lights, QAbstractItemModelTester::FailureReportingMode::Warning);
    const QString lightsBefore = snapshot();
    const int lightMark = stack->index();
    controller->addLightGroup({lights->indexOf(lightA.data()), lights->indexOf(lightB.data())});
    EXPECT_EQ(stack->index(), lightMark + 1);
    EXPECT_EQ(stack->text(lightMark), QStringLiteral("Add Light Group"));
    ASSERT_EQ(project->lightGroups().size(), 1);
    const LightSP groupLight = project->lightGroups().first();
    // The group's light needs a state in the working look too, or the group would have no values
    // there.
    EXPECT_EQ(project->workingLook()->lightGroupStates().last()->light(), groupLight);
    // The stored looks get a state for the group as well, not only the working look.
    for (const LookSP &each : project->looks())
        EXPECT_EQ(each->lightGroupStates().size(), 1);
    const QString grouped = snapshot();
    stack->undo();
    // Undo must remove the group, its states in each look and the new tree order together.
    EXPECT_EQ(snapshot().toStdString(), lightsBefore.toStdString());
    stack->redo();
    EXPECT_EQ(snapshot().toStdString(), grouped.toStdString());

    // Removing the group keeps its lights at the end of the group's parent.
    const QModelIndex groupIndex = lights->indexOf(groupLight.data());
    controller->removeLightGroups({groupIndex});
    EXPECT_TRUE(project->lightGroups().isEmpty());
    // Both lights are at the top level again, which gives the two rows.
    EXPECT_EQ(lights->rowCount(), 2);
    EXPECT_TRUE(project->workingLook()->lightGroupStates().isEmpty());
    stack->undo();
    EXPECT_EQ(snapshot().toStdString(), grouped.toStdString());
    // Undoes whatever is left above the mark, here the adding of the group.
    stack->setIndex(lightMark);
    EXPECT_EQ(snapshot().toStdString(), lightsBefore.toStdString());
}

TEST_F(ProjectEditOperationsTest, APartStepUpdatesTheProjectOnceAndAColourSpaceChangeModifiesNothing)
{
    LookSP first(new Look(project.data()));
    first->setName(QStringLiteral("First"));
    first->initFromProject();
    project->setLooks({first});
    open();
    // One step over two states brings the project's derived lists up to date once.
    QSignalSpy looksChanged(project.data(), &Project::looksChanged);
    controller->setPartProperty({stateOf(partA), stateOf(partB)}, QStringLiteral("isMute"), QStringLiteral("Mute"),
                                true);
    // Two states change, but the signal comes once for the step. A count of 2 would mean one
    // update for each state.
    EXPECT_EQ(looksChanged.count(), 1);
    controller->undoStack()->undo();
    EXPECT_EQ(looksChanged.count(), 2);

    // Goes back to the unmodified state, so that a modified mark found later can only come from
    // the colour space.
    controller->undoAll();
    ASSERT_FALSE(project->isModified());
    QSignalSpy thumbnails(controller.get(),
                          QOverload<Hueloom::Solum::LookSP>::of(&ProjectController::thumbnailChanged));
    // Switches to whichever of the two colour spaces is not set, so there is a real change
    // whatever the setting was.
    Settings::Instance().setDisplayColorSpace(Settings::Instance().displayColorSpace() == Colors::sRGB ? Colors::Linear
                                                                                                       : Colors::sRGB);
    EXPECT_FALSE(project->isModified());
    EXPECT_FALSE(controller->hasUnsavedChanges());
    // The look is drawn again in the new colour space.
    EXPECT_TRUE(thumbnails.wait(2000));
}

// Undoing and redoing back to the saved state leaves nothing to save: the
// project's modified mark follows the stack's clean state both ways.
TEST_F(ProjectEditOperationsTest, UndoingBackToTheSavedStateLeavesNothingToSave)
{
    open();
    ASSERT_FALSE(controller->hasUnsavedChanges());
    controller->setPartProperty({stateOf(partA)}, QStringLiteral("isMute"), QStringLiteral("Mute"), true);
    EXPECT_TRUE(controller->hasUnsavedChanges());
    QUndoStack *stack = controller->undoStack();
    // The table goes over the saved state in both directions. The second undo shows that the mark
    // is not cleared just once.
    const struct
    {
        const char *step;
        bool undo;
        bool unsaved;
    } steps[] = {{"undone", true, false}, {"redone", false, true}, {"undone again", true, false}};
    for (const auto &step : steps) {
        if (step.undo)
            stack->undo();
        else
            stack->redo();
        // The project's own mark and the controller's answer are checked apart, since they could
        // disagree.
        EXPECT_EQ(project->isModified(), step.unsaved) << step.step;
        EXPECT_EQ(controller->hasUnsavedChanges(), step.unsaved) << step.step;
    }
}

TEST_F(ProjectEditOperationsTest, TexturesImportWithReferencingAndExportAsFiles)
{
    open();
    const int texturesBefore = project->textures().size();
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString good = out.filePath(QStringLiteral("Bricks.png"));
    QImage image(8, 4, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    ASSERT_TRUE(image.save(good));
    const QString bad = out.filePath(QStringLiteral("broken.png"));
    {
        // A file with an image ending but other content. It is given first, so the good file must
        // still be imported after the failure.
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not an image");
    }
    {
        BoxAnswerer answers({QMessageBox::Ok});
        // The result is true although one file failed. The failure is told in the box, which also
        // lists what was imported.
        EXPECT_TRUE(controller->importTextures({bad, good}));
        ASSERT_EQ(answers.texts.size(), 1);
        EXPECT_TRUE(answers.texts.first().startsWith(QStringLiteral("Warning|")));
        EXPECT_TRUE(answers.texts.first().endsWith(QStringLiteral("Imported textures:\n    ") + good));
    }
    ASSERT_EQ(project->textures().size(), texturesBefore + 1);
    const TextureSP bricks = project->textures().last();
    EXPECT_EQ(bricks->name(), QStringLiteral("Bricks"));
    // SetUp cleared the settings, so this is the behaviour without any stored choice.
    EXPECT_TRUE(bricks->isReferenced());
    EXPECT_EQ(controller->undoStack()->text(0), QStringLiteral("Add Texture"));

    QSettings().setValue(QStringLiteral("textureReferencing/enableOnImport"), false);
    QString error;
    // The same file is imported a second time: the name Bricks is taken, so the new texture
    // becomes Bricks (1).
    ASSERT_TRUE(controller->importTextureFile(good, error)) << error.toStdString();
    EXPECT_FALSE(project->textures().last()->isReferenced());
    EXPECT_EQ(project->textures().last()->name(), QStringLiteral("Bricks (1)"));

    // A ".TGA" name is written as PNG.
    bricks->setFullFilePath(QStringLiteral("/somewhere/Bricks.TGA"));
    // The export names its files after these paths. The folder need not exist, since only the file
    // name is used.
    project->textures().last()->setFullFilePath(QStringLiteral("/somewhere/Other.png"));
    QTemporaryDir target;
    {
        BoxAnswerer answers({QMessageBox::Ok});
        EXPECT_TRUE(controller->exportProjectTextures(target.path()));
        ASSERT_FALSE(answers.texts.isEmpty());
        EXPECT_TRUE(answers.texts.last().startsWith(QStringLiteral("Success|")));
    }
    const QImage written(target.filePath(QStringLiteral("Bricks.png")));
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.size(), QSize(8, 4));
    // PNG keeps pixels without loss, so the exact colour can be compared.
    EXPECT_EQ(QColor(written.pixel(3, 2)), QColor(10, 200, 30));
    // No leaves the file alone.
    {
        // Both files exist from the first export, so there is one question for each, and then the
        // closing message: three boxes.
        BoxAnswerer answers({QMessageBox::No, QMessageBox::No, QMessageBox::Ok});
        EXPECT_TRUE(controller->exportProjectTextures(target.path()));
        EXPECT_EQ(answers.texts.size(), 3);
    }
}

// A texture whose pixels cannot be read is named in a warning and the export
// reports failure, while the readable ones are still written; the built-in
// "None" entry, which has no pixels, is not a failure.
TEST_F(ProjectEditOperationsTest, TexturesThatCannotBeReadAreNamedAndTheExportFails)
{
    open();
    QImage blue(8, 4, QImage::Format_ARGB32);
    blue.fill(QColor(20, 40, 220));
    TextureSP tiles(new Texture());
    tiles->setName(QStringLiteral("Tiles"));
    tiles->setIdentifier(5);
    // Tiles gets pixels in memory. Faded below is left without any, which makes it the texture
    // that cannot be read.
    tiles->setTexture(OpenGL::Texture(tiles->name(), blue, true));
    tiles->setFullFilePath(QStringLiteral("/somewhere/Tiles.png"));
    TextureSP faded(new Texture());
    faded->setName(QStringLiteral("Faded"));
    faded->setIdentifier(6);
    faded->setFullFilePath(QStringLiteral("/somewhere/Faded.png"));
    QVector<TextureSP> textures = project->textures();
    ASSERT_FALSE(textures.isEmpty());
    ASSERT_EQ(textures.first()->name(), QStringLiteral("None"));
    // Faded comes before Tiles, so the export has to go on after the failure for Tiles to be
    // written.
    textures = {textures.first(), faded, tiles};
    project->setTextures(textures);
    QTemporaryDir target;
    ASSERT_TRUE(target.isValid());
    BoxAnswerer answers({QMessageBox::Ok});
    EXPECT_FALSE(controller->exportProjectTextures(target.path()));
    // One box for the whole export. It names Faded but not None.
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_EQ(answers.texts.first(),
              QStringLiteral("Warning|The project textures were exported to %1, except these, which could not be "
                             "read:\n    Faded")
                  .arg(target.path()));
    EXPECT_EQ(QColor(QImage(target.filePath(QStringLiteral("Tiles.png"))).pixel(3, 2)), QColor(20, 40, 220));
    // A texture that could not be read must not leave an empty file behind.
    EXPECT_FALSE(QFileInfo::exists(target.filePath(QStringLiteral("Faded.png"))));
}

// A project whose referenced image outside its own folder has changed asks,
// in the program's question box, before it loads the image into itself.
TEST_F(ProjectEditOperationsTest, AChangedImageOutsideTheProjectFolderIsLoadedOnlyWhenTheUserSaysSo)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString path = elsewhere.filePath(QStringLiteral("Poster.png"));
    // No comes first and Yes second, each with a new texture and a new controller, so neither
    // answer affects the other.
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "yes" : "no");
        QImage red(8, 4, QImage::Format_ARGB32);
        red.fill(QColor(200, 0, 0));
        TextureSP poster(new Texture());
        poster->setName(QStringLiteral("Poster"));
        poster->setIdentifier(7);
        poster->setTexture(OpenGL::Texture(poster->name(), red, true));
        // Marked as not saved, so that saveTextures below writes the red pixels into the project.
        poster->setSaved(false);
        poster->setFullFilePath(path);
        poster->setReferenced(true);
        project->setTextures({poster});
        // The project must hold its red copy before the file outside turns green, or there would
        // be no difference to ask about.
        ASSERT_TRUE(project->saveTextures(nullptr));
        QImage green(8, 4, QImage::Format_ARGB32);
        green.fill(QColor(0, 200, 0));
        ASSERT_TRUE(green.save(path));

        // Created before open(), because the question may come up as soon as the event loop runs.
        BoxAnswerer answers({answer});
        open();
        QSignalSpy idle(controller->textureReferenceManager().data(), &TextureReferenceManager::idle);
        // Makes sure that the check is still running. Otherwise idle could have been sent before
        // the spy was connected, and the wait would run into its limit.
        ASSERT_TRUE(controller->textureReferenceManager()->isBusy());
        ASSERT_TRUE(idle.wait(10000));
        ASSERT_EQ(answers.texts.size(), 1);
        EXPECT_EQ(answers.texts.first(),
                  QStringLiteral("Load Changed Images?|This project refers to images outside its folder that differ "
                                 "from the copies it holds:\n\n%1\n\nLoad them into the project?")
                      .arg(path));
        const bool loaded = answer == QMessageBox::Yes;
        // After No the texture stays marked as differing from its file, and it keeps the red
        // pixels.
        EXPECT_EQ(poster->referenceState(), loaded ? kReferenceUpToDate : kReferenceModified);
        // Loaded pixels are not in the project file yet, so the texture counts as unsaved after
        // Yes.
        EXPECT_EQ(poster->isSaved(), !loaded);
        EXPECT_EQ(QColor(poster->texture().toImage(false).pixel(3, 2)), loaded ? QColor(0, 200, 0) : QColor(200, 0, 0));
        // Ends this controller before the next round replaces the project's textures.
        controller.reset();
    }
}

TEST_F(ProjectEditOperationsTest, TexturesNamedByAnEffectParameterAreUsedAndTheEffectKeepsItsParameters)
{
    // Definitions go into a registry shared by the process, so one read serves all later uses.
    static const bool read = [] {
        XMLEffectReader::readFolder(QStringLiteral(":/Effects"));
        return true;
    }();
    Q_UNUSED(read);
    TextureSP none(new Texture());
    none->setName(QStringLiteral("None"));
    none->setIdentifier(0);
    TextureSP picture(new Texture());
    picture->setName(QStringLiteral("Picture"));
    picture->setFilename(QStringLiteral("picture.png"));
    picture->setIdentifier(1);
    TextureSP spare(new Texture());
    spare->setName(QStringLiteral("Spare"));
    spare->setFilename(QStringLiteral("spare.png"));
    spare->setIdentifier(2);
    project->setTextures({none, picture, spare});
    const EffectSP image = EffectRegistry::Instance()->createEffect(QStringLiteral("image"));
    ASSERT_TRUE(image);
    // The effect names its texture by file name, as text. No material holds Picture, so this
    // parameter is its only use.
    image->setProperty("uImage", QStringLiteral("picture.png"));
    FilterSP filter(new Filter());
    filter->setEffects({image});
    project->setFilters({filter});
    open();
    // Asked twice, because the first search must not change the parameters it reads. If it did,
    // Picture would turn up as unused the second time.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(controller->unusedTextures(), QVector<TextureSP>({spare}));
    // The parameters belong to the effect's definition and outlive the purge.
    const EffectSP again = EffectRegistry::Instance()->createEffect(QStringLiteral("image"));
    ASSERT_TRUE(again);
    // A new effect made from the same definition still has its properties, so the searches above
    // did not destroy shared data.
    EXPECT_FALSE(again->properties().isEmpty());
    EXPECT_EQ(again->properties().first()->internalName(), QStringLiteral("isEnabled"));
}

} // namespace
