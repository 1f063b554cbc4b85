/*
 * Drives ProjectController against a small rendered project and checks opening, thumbnail
 * rendering, auto-save, property commands and locks. SetUp builds the project without a
 * controller. Each test adds what it needs and then calls open(), because opening itself changes
 * the project. Edits go through the controller onto its undo stack, and written() turns the
 * project into text so that the states before and after undo can be compared. The thumbnail and
 * auto-save tests depend on timers, so they run the event loop and poll with a time limit. The
 * last test moves the project to a small disk and fills it.
 */
#include "LogRecorder.h"
#include "SlxRenderFixture.h"
#include "SmallDisk.h"

#include "base/IProgressListener.h"
#include "base/SettingsNames.h"
#include "io/slx/XMLProjectWriter.h"
#include "renderer/slx/ProjectRenderer.h"
#include "ui/canvas/UndoCommands.h"
#include "ui/slx/controller/ProjectController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QMetaProperty>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace SlxRenderTest;
using Hueloom::Solum::UI::ProjectController;

// Every stored property of an object, as text, for before/after checks.
QString propertyDump(const QObject *object)
{
    QString dump;
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QVariant value = property.read(object);
        QString text = value.toString();
        // A valid value without a text form, such as a material, is written as the address of its
        // object in hex. Two materials then differ in the dump even if they have the same name,
        // but dumps are comparable only while the same objects live.
        if (text.isEmpty() && value.isValid())
            text = QString::number(quintptr(Hueloom::Canvas::UI::objectOfValue(value)), 16);
        dump += QLatin1String(property.name()) + QLatin1Char('=') + text + QLatin1Char('\n');
    }
    return dump;
}

// Holds two parts, one light and one material named Red in a 720 x 405 project. The controller
// stays null until open() is called.
class ProjectControllerTest : public SlxRenderFixture
{
protected:
    void SetUp() override
    {
        SlxRenderFixture::SetUp();
        // Settings persist between tests, so an auto-save interval left by another one would
        // otherwise apply here.
        QSettings().clear();
        setSize(QSize(720, 405));
        partA = addPart(QStringLiteral("1"));
        partB = addPart(QStringLiteral("2"));
        light = addLight(QStringLiteral("10"));
        material = MaterialSP(new Material());
        material->setName(QStringLiteral("Red"));
        project->setMaterials({material});
        look();
    }
    void TearDown() override
    {
        // The controller works on the fixture's project, so it goes before the base class takes
        // the project down.
        controller.reset();
        SlxRenderFixture::TearDown();
    }

    // Called by a test once its looks and materials are in place. A failed ASSERT in here ends
    // only this helper, not the calling test.
    void open()
    {
        controller = std::make_unique<ProjectController>();
        ASSERT_TRUE(controller->openProject(project, nullptr, nullptr));
    }

    // What saving writes, plus every property of every state of the working look.
    QString written()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        XMLProjectWriter(project.data()).writeProject(&buffer, true, nullptr);
        QString text = QString::fromUtf8(bytes);
        LookSP working = project->workingLook();
        for (const PartStateSP &state : working->partStates())
            text += propertyDump(state.data());
        for (const LightStateSP &state : working->lightStates())
            text += propertyDump(state.data());
        return text;
    }

    // Finds the working look's state for a part, or gives a null pointer if the look has none. The
    // result belongs to the current list of states, which initFromProject can replace.
    PartStateSP stateOf(const PartSP &part)
    {
        for (const PartStateSP &state : project->workingLook()->partStates())
            if (state->part() == part)
                return state;
        return PartStateSP();
    }

    PartSP partA, partB;
    LightSP light;
    MaterialSP material;
    std::unique_ptr<ProjectController> controller;
};

TEST_F(ProjectControllerTest, OpeningSetsUpRendererVersionAndMode)
{
    LookSP first(new Look(project.data()));
    first->setName(QStringLiteral("First"));
    first->initFromProject();
    project->setLooks({first});
    // Marked as modified on purpose, so that the unmodified project expected below must be the
    // work of opening.
    project->setModified(true);
    open();
    ASSERT_NE(controller->renderer(), nullptr);
    // Half of the 720 x 405 set in SetUp: 405 / 2 is 202.5, which is cut to 202.
    EXPECT_EQ(controller->renderer()->outputSize(), QSize(360, 202));
    EXPECT_EQ(project->creator(), QStringLiteral("Hueloom"));
    EXPECT_EQ(project->creatorVersion(), QStringLiteral("2.23 159"));
    EXPECT_EQ(controller->editMode(), Hueloom::Solum::UI::kEditMode);
    EXPECT_FALSE(project->isLocked());
    EXPECT_FALSE(project->isModified());
    EXPECT_TRUE(controller->undoStack()->isClean());
    EXPECT_FALSE(controller->hasUnsavedChanges());
    // The first look had no thumbnail: it gets one in memory; the user's
    // file is left as it was until the user saves.
    EXPECT_FALSE(first->thumbnail().isNull());
    EXPECT_TRUE(file->readFile(QStringLiteral("thumbnail.png")).isNull());
    EXPECT_FALSE(light->thumbnail().isNull());

    controller->applyEditMode(Hueloom::Solum::UI::kLockedMode);
    EXPECT_TRUE(project->isLocked());
}

// Each progress step runs the event loop, where a canvas item showing the
// project redraws for every change it was told of since the last step.
TEST_F(ProjectControllerTest, OpeningChangesTheProjectBetweenOneProgressStepAndTheNext)
{
    struct Steps : Hueloom::IProgressListener
    {
        // Counts change signals, and how many progress steps had at least one change since the
        // step before. With 7 signals before the first step, 7 > 0 counts that step and seen
        // becomes 7. A second step without new signals compares 7 > 7 and is not counted.
        int changes = 0;
        int changedSteps = 0;
        int seen = 0;
        bool isCancelled() override { return false; }
        void setMaximum(int) override { }
        void setModal(bool) override { }
        void setCancellable(bool) override { }
        // Either way of reporting progress counts as a step. The amounts are ignored, since only
        // the moment matters.
        void setProgress(int, int) override { advance(0); }
        void advance(int) override
        {
            changedSteps += changes > seen ? 1 : 0;
            seen = changes;
        }
    } steps;
    LookSP first(new Look(project.data()));
    first->setName(QStringLiteral("First"));
    first->initFromProject();
    project->setLooks({first});
    // A foreign creator gives opening something to change, so the count of changes cannot stay at
    // zero for lack of work.
    project->setCreator(QStringLiteral("Elsewhere"));
    // The looks are told apart from the project on the canvas: each counts.
    QObject counting;
    // The connections use the local object `counting` as their context. It is destroyed before
    // `steps`, so no signal reaches the counter after the counter is gone, although the project
    // lives on in the fixture.
    for (Hueloom::Object *object :
         {static_cast<Hueloom::Object *>(project.data()), static_cast<Hueloom::Object *>(first.data()),
          static_cast<Hueloom::Object *>(project->workingLook().data())})
        QObject::connect(object, qOverload<Hueloom::Object *, const QString &>(&Hueloom::Object::objectChanged),
                         &counting, [&steps] { ++steps.changes; });
    controller = std::make_unique<ProjectController>();
    ASSERT_TRUE(controller->openProject(project, nullptr, &steps));
    // A last step of the test's own picks up changes made after the controller's final progress
    // report.
    steps.advance(0);
    EXPECT_GT(steps.changes, 0);
    // All changes must fall between two neighbouring steps. Spread over two gaps they would count
    // 2, and the canvas would redraw a half-opened project.
    EXPECT_EQ(steps.changedSteps, 1);
    EXPECT_EQ(project->creator(), QStringLiteral("Hueloom"));
    EXPECT_FALSE(first->thumbnail().isNull());
}

TEST_F(ProjectControllerTest, ChangedLooksAreRenderedAfterAQuietPauseOneATick)
{
    LookSP first(new Look(project.data()));
    first->initFromProject();
    LookSP second(new Look(project.data()));
    second->initFromProject();
    project->setLooks({first, second});
    open();
    // Opening has brought the thumbnail up to date, so the signals counted from here on come from
    // the edits below.
    ASSERT_EQ(first->thumbnailHash(), first->hash());

    QSignalSpy rendered(controller.get(), qOverload<LookSP>(&ProjectController::thumbnailChanged));
    // Disabling a part's state changes the hash of its look, which then no longer matches the hash
    // stored with the thumbnail.
    for (const LookSP &look : {first, second})
        look->partStates().first()->setEnabled(false);
    QElapsedTimer clock;
    clock.start();
    controller->renderProject();
    EXPECT_TRUE(project->isModified());
    QTest::qWait(100);
    controller->renderProject(); // a burst restarts the wait
    // The pause is measured from this second call. A wait that still ran from the first call could
    // end about 100 ms too early and fail the 240 ms bound below.
    const qint64 second_call = clock.elapsed();
    while (rendered.count() < 1 && clock.elapsed() < 5000)
        QTest::qWait(5);
    // The loop ends with the first signal, so a count of 2 here would mean that both looks were
    // rendered in one go.
    ASSERT_EQ(rendered.count(), 1);
    EXPECT_GE(clock.elapsed() - second_call, 240);
    while (rendered.count() < 2 && clock.elapsed() < 5000)
        QTest::qWait(1);
    ASSERT_EQ(rendered.count(), 2);
    EXPECT_EQ(first->thumbnailHash(), first->hash());
    EXPECT_EQ(second->thumbnailHash(), second->hash());
    // Runs the event loop a little longer to catch a look that is rendered a second time.
    QTest::qWait(50);
    EXPECT_EQ(rendered.count(), 2); // each changed look once
}

TEST_F(ProjectControllerTest, ClosingWhileThumbnailsArePendingLosesNothing)
{
    LookSP first(new Look(project.data()));
    first->initFromProject();
    project->setLooks({first});
    open();
    first->partStates().first()->setEnabled(false);
    controller->renderProject();
    // Destroys the controller while the render asked for above is still waiting for its pause.
    controller.reset();
    // Longer than the 240 ms pause seen in the test above, so a timer that outlived the controller
    // would fire now.
    QTest::qWait(300);
    EXPECT_FALSE(first->partStates().first()->isEnabled());
    EXPECT_EQ(project->looks().size(), 1);
}

TEST_F(ProjectControllerTest, AutoSaveRunsOnlyWhenEnabledWithAnIntervalAndWritesTheTemporaryCopy)
{
    open();
    // An unset value is an invalid QVariant and leaves its key out of the settings, which is
    // different from storing false or 0. Only enabled together with an interval above 0 may start
    // the timer.
    struct Case
    {
        QVariant enabled;
        QVariant interval;
        bool runs;
    } cases[] = {{QVariant(), QVariant(), false},
                 {true, QVariant(), false},
                 {true, 0, false},
                 {false, 5, false},
                 {true, 1, true}};
    // The order matters: the last case leaves auto-save running with interval 1, and the rest of
    // the test relies on that timer.
    for (const Case &c : cases) {
        QSettings settings;
        settings.clear();
        if (c.enabled.isValid())
            settings.setValue(QLatin1String(Hueloom::SettingsNamesUI::kAutoSaveEnabled), c.enabled);
        if (c.interval.isValid())
            settings.setValue(QLatin1String(Hueloom::SettingsNamesUI::kAutoSaveInterval), c.interval);
        settings.sync();
        EXPECT_EQ(controller->updateAutoSave(), c.runs)
            << c.enabled.toString().toStdString() << " " << c.interval.toString().toStdString();
    }
    const QString temporary = path + QStringLiteral("~tmp");
    // Nothing changed: the timer fires but writes nothing.
    QTest::qWait(1300);
    EXPECT_FALSE(QFileInfo::exists(temporary));
    // The running timer now finds something to save, and the copy should appear within the 4
    // seconds allowed.
    project->setModified(true);
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(temporary) && clock.elapsed() < 4000)
        QTest::qWait(20);
    EXPECT_TRUE(QFileInfo::exists(temporary));
    // No file with the extra .new ending may be left beside the finished copy.
    EXPECT_FALSE(QFileInfo::exists(temporary + QStringLiteral(".new")));
    QSettings().clear();
}

TEST_F(ProjectControllerTest, PartPropertyPushesMergeOnlyForTheSameFormObjectsAndProperty)
{
    open();
    const PartStateSP a = stateOf(partA);
    const PartStateSP b = stateOf(partB);
    ASSERT_TRUE(a && b);
    MaterialSP other(new Material());
    other->setName(QStringLiteral("Blue"));
    project->setMaterials({material, other});

    // Each case makes a first push of Red for {a, b} and then the push described here. One entry
    // on the stack means that the two were merged, two entries mean that they were kept apart.
    struct Case
    {
        const char *name;
        QVector<PartStateSP> second;
        QString property;
        bool throughObject;
        int entries;
    } cases[] = {
        {"same", {a, b}, QStringLiteral("material"), false, 1},
        {"reversed", {b, a}, QStringLiteral("material"), false, 2},
        {"other property", {a, b}, QStringLiteral("isMute"), false, 2},
        {"other form", {a, b}, QStringLiteral("material"), true, 2},
    };
    for (const Case &c : cases) {
        // This brings the stack back to its start. The next push discards the entries that could
        // still be redone, so count() below covers the current case alone.
        controller->undoAll();
        const QString before = written();
        controller->setPartProperty({a, b}, QStringLiteral("material"), QStringLiteral("Material"),
                                    QVariant::fromValue(material));
        // The value has to fit the property: a bool for isMute, the Blue material otherwise, which
        // differs from the Red pushed before.
        const QVariant value = c.property == QLatin1String("isMute") ? QVariant(true) : QVariant::fromValue(other);
        if (c.throughObject)
            controller->setObjectProperty({ObjectSP(a), ObjectSP(b)}, c.property, QStringLiteral("Material"), value,
                                          true);
        else
            controller->setPartProperty(c.second, c.property, QStringLiteral("Material"), value, true);
        EXPECT_EQ(controller->undoStack()->count(), c.entries) << c.name;
        // The text comes from the label passed in, not from the property, so it reads the same for
        // isMute too.
        EXPECT_EQ(controller->undoStack()->undoText(), QStringLiteral("Change Material")) << c.name;
        const QString after = written();
        EXPECT_NE(after, before) << c.name;
        // Undoes one entry or two, depending on the case, and must reach the same text both times.
        while (controller->undoStack()->canUndo())
            controller->undoStack()->undo();
        EXPECT_EQ(written(), before) << c.name;
        while (controller->undoStack()->canRedo())
            controller->undoStack()->redo();
        EXPECT_EQ(written(), after) << c.name;
    }
    // The last case ended with a redo, so Blue is what stays in the state.
    EXPECT_EQ(a->material(), other);
}

TEST_F(ProjectControllerTest, LockedPartsAndLightsKeepTheirValues)
{
    open();
    const PartStateSP a = stateOf(partA);
    const PartStateSP b = stateOf(partB);
    partA->setLocked(true);
    // One push over a locked and an unlocked part: the locked one is skipped and the other still
    // changes.
    controller->setPartProperty({a, b}, QStringLiteral("isMute"), QStringLiteral("Mute"), true);
    EXPECT_FALSE(a->isMute());
    EXPECT_TRUE(b->isMute());
    // Locked after the change: undo leaves it at the new value.
    partA->setLocked(false);
    controller->setPartProperty({a}, QStringLiteral("isMute"), QStringLiteral("Mute"), true);
    partA->setLocked(true);
    controller->undoStack()->undo();
    EXPECT_TRUE(a->isMute());
    // The second undo reaches the first push, the one that muted part B.
    controller->undoStack()->undo();
    EXPECT_FALSE(b->isMute());

    const LightStateSP state = project->workingLook()->lightStates().first();
    const float intensity = state->intensity();
    QSignalSpy lightChanges(controller.get(), &ProjectController::lightPropertyChanged);
    light->setLockedEffective(true); // locked through its group
    controller->setLightProperty({state}, QStringLiteral("intensity"), QStringLiteral("Intensity"), intensity + 1.0f);
    EXPECT_EQ(state->intensity(), intensity);
    // The refused change is still announced once, although the intensity did not move.
    EXPECT_EQ(lightChanges.count(), 1);
    light->setLockedEffective(false);
    controller->setLightProperty({state}, QStringLiteral("intensity"), QStringLiteral("Intensity"), intensity + 1.0f);
    EXPECT_EQ(state->intensity(), intensity + 1.0f);
    controller->undoStack()->undo();
    EXPECT_EQ(state->intensity(), intensity);
}

TEST_F(ProjectControllerTest, ChildCommandsWaitForTheirParentAndObjectsOutliveTheirRemoval)
{
    open();
    PartStateSP a = stateOf(partA);
    auto *parent = new QUndoCommand(QStringLiteral("Both"));
    // With a parent given, the change becomes a child command. It is neither applied nor put on
    // the stack, and pushing the parent runs it.
    controller->setPartProperty({a}, QStringLiteral("isMute"), QStringLiteral("Mute"), true, false, parent);
    EXPECT_FALSE(a->isMute());
    EXPECT_EQ(controller->undoStack()->count(), 0);
    controller->undoStack()->push(parent);
    EXPECT_TRUE(a->isMute());

    // The part goes away from the project and its look; the command still holds it.
    project->setParts({partB});
    project->workingLook()->initFromProject();
    // A QPointer watches the state without keeping it alive. Once `a` is reset and the look has
    // new states, the command is what still owns the object, so undo and redo have a target.
    QPointer<PartState> watch(a.data());
    a.reset();
    controller->undoStack()->undo();
    ASSERT_FALSE(watch.isNull());
    EXPECT_FALSE(watch->isMute());
    controller->undoStack()->redo();
    EXPECT_TRUE(watch->isMute());
}

} // namespace

namespace {

// Finds the open warnings by their window title. Hidden boxes are left out, so one that was closed
// but not yet deleted is not counted.
QList<QMessageBox *> autoSaveBoxes()
{
    QList<QMessageBox *> boxes;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box && box->isVisible() && box->windowTitle() == QLatin1String("Auto-save failed"))
            boxes << box;
    }
    return boxes;
}

} // namespace

// An auto-save onto a full disk keeps the copy it wrote before and tells the
// user once, with the system's reason and the file, however many ticks fail.
TEST_F(ProjectControllerTest, AutoSaveOntoAFullDiskKeepsTheOldCopyAndSaysSoOnce)
{
    TestSupport::SmallDisk disk;
    // Skipped where a small disk cannot be set up, with the reason in the test output.
    if (!disk.isValid())
        GTEST_SKIP() << disk.reason().toStdString();
    const QString onDisk = disk.path() + QStringLiteral("/project.slx");
    ASSERT_TRUE(QFile::copy(path, onDisk));
    QString error;
    // Reopened from the small disk, so the auto-save copy is written next to the project there and
    // not in the fixture's folder.
    ASSERT_TRUE(project->open(onDisk, error, false)) << error.toStdString();
    open();
    {
        QSettings settings;
        settings.setValue(QLatin1String(Hueloom::SettingsNamesUI::kAutoSaveEnabled), true);
        settings.setValue(QLatin1String(Hueloom::SettingsNamesUI::kAutoSaveInterval), 1);
    }
    ASSERT_TRUE(controller->updateAutoSave());
    const QString temporary = onDisk + QStringLiteral("~tmp");
    project->setModified(true);
    // The first copy must be complete before the disk is filled, because its bytes are what the
    // failing saves have to leave alone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(temporary); }, 10000));
    QFile copy(temporary);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const QByteArray before = copy.readAll();
    copy.close();

    HueloomTest::LogRecorder log("Solum.Project");
    ASSERT_TRUE(disk.fill());
    // The new name makes a successful save differ from the old copy, so the byte comparison at the
    // end can tell the two apart.
    partA->setName(QStringLiteral("Renamed"));
    project->setModified(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !autoSaveBoxes().isEmpty(); }, 10000));
    const QString text = autoSaveBoxes().first()->text();
    EXPECT_TRUE(text.contains(QStringLiteral("No space left on device"))) << text.toStdString();
    EXPECT_TRUE(text.contains(temporary)) << text.toStdString();
    // Two more ticks fail, and still one box tells of it.
    const int failures = log.messages(log4cplus::ERROR_LOG_LEVEL).size();
    // Each failure is logged as an error. Counting two more than before proves that the timer ran
    // on and failed again while the box stood open.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return log.messages(log4cplus::ERROR_LOG_LEVEL).size() >= failures + 2; }, 10000));
    EXPECT_EQ(autoSaveBoxes().size(), 1);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), before);
    copy.close();
    for (QMessageBox *box : autoSaveBoxes())
        box->close();
    // The disk is a local and goes when this function ends, before TearDown. The controller and
    // its timer must be gone by then.
    controller.reset();
    QSettings().clear();
}
