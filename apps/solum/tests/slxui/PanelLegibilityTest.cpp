// Every panel of the project window at the window's default size: each row
// and field as large as its content asks, and nothing cut off behind a scroll
// bar or the panel's edge. Screenshots go into the build folder.
#include "Legibility.h"
#include "SlxUiFixture.h"

#include "io/brookhold/SlxLoader.h"
#include "io/slx/XMLEffectReader.h"
#include "model/brookhold/Resource.h"
#include "model/slx/EffectRegistry.h"
#include "model/slx/Filter.h"
#include "ui/application/ActionManager.h"
#include "ui/slx/FilterPanel.h"
#include "ui/slx/LightEditor.h"
#include "ui/slx/LightPanel.h"
#include "ui/slx/LookPanel.h"
#include "ui/slx/ProjectViewer.h"
#include "ui/slx/ProjectWindow.h"
#include "ui/slx/SortFilterProxyModelWithRejectingID.h"
#include "ui/slx/ViewerButtonGroup.h"
#include "ui/slx/ViewerPanel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace SlxUiTest;
using Hueloom::Solum::UI::ProjectWindow;
using Hueloom::UI::ActionManager;

// The fields and rows of a panel that are shown and smaller than their
// content, or not wholly visible.
QStringList cramped(QWidget *panel)
{
    // Each finding is one line of text, so an empty list means that nothing shown in the panel is
    // cramped. The order is that of findChildren, and one widget can add up to three lines:
    // height, width and clipping.
    QStringList found;
    for (QWidget *widget : panel->findChildren<QWidget *>()) {
        // Widgets on closed pages are skipped, and so is everything when the panel itself is
        // hidden. The panel must therefore be open before this is called, or the empty result says
        // nothing.
        if (!widget->isVisibleTo(panel) || !widget->isVisible())
            continue;
        const bool field = qobject_cast<QLabel *>(widget) || qobject_cast<QLineEdit *>(widget)
                           || qobject_cast<QAbstractSpinBox *>(widget) || qobject_cast<QComboBox *>(widget)
                           || qobject_cast<QAbstractButton *>(widget);
        // The line edit inside a spin box or an editable combo box is sized by its owner. The
        // owner is measured instead, so these inner parts are left out.
        if (!field || qobject_cast<QLineEdit *>(widget->parentWidget())
            || qobject_cast<QAbstractSpinBox *>(widget->parentWidget())
            || qobject_cast<QComboBox *>(widget->parentWidget()))
            continue;
        const QString name = QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ')
                             + widget->objectName() + QLatin1Char(' ')
                             + (qobject_cast<QLabel *>(widget) ? qobject_cast<QLabel *>(widget)->text() : QString());
        // Height is held to the preferred size and width to the minimum one: a field may be
        // narrower than it would like, but not lower. A label 18 high with a hint of 20 is
        // reported as "height 18 < 20".
        const QSize hint = widget->sizeHint();
        const QSize least = widget->minimumSizeHint();
        if (widget->height() < hint.height())
            found << name + QStringLiteral(": height %1 < %2").arg(widget->height()).arg(hint.height());
        // A widget that recommends no minimum returns an invalid size, which sets no limit on its
        // width.
        if (least.isValid() && widget->width() < least.width())
            found << name + QStringLiteral(": width %1 < %2").arg(widget->width()).arg(least.width());
        // The visible region is in the widget's own coordinates, so a wholly visible widget gives
        // exactly rect(). A field of 100 x 20 with 5 pixels behind the panel's edge gives (0,0
        // 95x20) and is reported.
        const QRect visible = widget->visibleRegion().boundingRect();
        if (visible != widget->rect())
            found << name
                         + QStringLiteral(": only (%1,%2 %3x%4) of %5x%6 visible")
                               .arg(visible.x())
                               .arg(visible.y())
                               .arg(visible.width())
                               .arg(visible.height())
                               .arg(widget->width())
                               .arg(widget->height());
    }
    return found;
}

// Opens a window on a project that has one light, one saved look and one filter with three
// effects, so that each of the three panels has content to lay out.
class PanelLegibilityTest : public SlxUiFixture
{
protected:
    void SetUp() override
    {
        SlxUiFixture::SetUp();
        // The initialiser of a static runs once per process, so the effect files are read a single
        // time however many tests use this fixture. It stands before the createEffect calls that
        // ask the registry for effects by id.
        static const bool effects = [] {
            Hueloom::Solum::XMLEffectReader::readFolder(QStringLiteral(":/Effects"));
            return true;
        }();
        Q_UNUSED(effects);
        addPart(QStringLiteral("1"));
        LightSP key = addLight(QStringLiteral("1"));
        key->setName(QStringLiteral("Key"));
        look();
        LookSP original(new Look(project.data()));
        original->setName(QStringLiteral("Original"));
        original->setIdentifier(1);
        // Runs after the part and the light are added, so the look is initialised from a project
        // that already has both.
        original->initFromProject();
        project->setLooks({original});
        FilterSP grade(new Filter());
        grade->setName(QStringLiteral("Grade"));
        QVector<EffectSP> chain;
        for (const char *id : {"color-correct", "vignette", "noise"})
            chain.append(Hueloom::Solum::EffectRegistry::Instance()->createEffect(QLatin1String(id)));
        grade->setEffects(chain);
        project->setFilters({grade});
        for (const char *id : {"oberline.project.close", "oberline.project.save", "oberline.project.saveAs",
                               "oberline.file.revert", "oberline.application.fullscreen"})
            application.createAction(QLatin1String(id), QLatin1String(id), nullptr);
        // The project is complete by now: looks and filters are set before the controller opens it
        // and the window is built on that controller.
        open();
        window = std::make_unique<ProjectWindow>(&application);
        // After release() the fixture's own controller pointer is empty. The window holds the
        // controller, and tests reach it through the window.
        ASSERT_TRUE(window->initialise(controller.release(), nullptr));
    }
    void TearDown() override
    {
        // The window goes first, while the project and the other objects of the base fixture that
        // it works on still exist.
        window.reset();
        SlxUiFixture::TearDown();
    }

    // Declared before the window, which keeps using it: members are destroyed in reverse order, so
    // the manager outlives the window.
    ActionManager application;
    std::unique_ptr<ProjectWindow> window;
};

TEST_F(PanelLegibilityTest, EveryRowAndFieldOfEveryPanelShowsWholeAtTheDefaultSize)
{
    // The canvas area of the canvas window at its default size (1280 x 720
    // less its menu and hint bars), which the window takes in edit mode.
    window->resize(1280, 680);
    window->setTargetActive(true);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The light and the filter to edit, as a click in their lists picks them.
    window->lightPanel()->selectAll();
    // One row per panel: the action that opens it, the name used in traces and screenshot files,
    // and the widget whose fields are measured.
    struct Panel
    {
        const char *toggle;
        const char *name;
        QWidget *client;
    };
    const Panel panels[] = {
        {"oberline.application.showLooks", "looks", window->lookPanel()},
        {"oberline.application.showLights", "lights", window->lightPanel()},
        {"oberline.application.showEffects", "filters", window->filterPanel()},
    };
    // Taken before a toggle is set, so this picture shows the window with its panels closed.
    saveScreenshot(window->grab(), QStringLiteral("slxui-legible-window"));
    for (const Panel &panel : panels) {
        SCOPED_TRACE(panel.name);
        // Checking one toggle closes the panel opened in the round before, so each round measures
        // a single open panel.
        window->actionManager()->findAction(QLatin1String(panel.toggle))->setChecked(true);
        // Lets pending layout and paint events run; sizes read straight after the toggle could
        // still be those from before the panel opened.
        QTest::qWait(100);
        // Saved before the checks, so a failure message can name the picture that shows it.
        const QString path
            = saveScreenshot(window->grab(), QStringLiteral("slxui-legible-%1").arg(QLatin1String(panel.name)));
        // Joins the findings inside this panel with those for the whole window, so a fault outside
        // the panel also fails the round.
        const QStringList found = cramped(panel.client) + AppTest::legibilityFaults(window.get());
        // An expectation rather than an assertion: the remaining panels are still measured after
        // one has failed.
        EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString() << "\n" << path.toStdString();
    }
}

} // namespace

// The shipped 3D sample in a window of its own at its default size: the key
// light's editor shows the light's own intensity and colour, every field
// whole.
TEST(SamplePanelLegibility, TheSampleKeyLightShowsItsValuesWhole)
{
    // This test has no fixture and does its own preparation. Stored window and panel sizes are
    // dropped first, since the window would otherwise open at a remembered size instead of its
    // default.
    QSettings().clear();
    Oberline::PropertyUI::PropertyEditorPanel::InitialiseRegistry();
    Hueloom::UI::initialiseWidgetResources();
    // Names that begin with "icons:" are looked up in these two resource folders, in this order.
    QDir::setSearchPaths(QStringLiteral("icons"),
                         QStringList{QStringLiteral(":/Resources/Icons"), QStringLiteral(":/Resources/Images")});
    // Separate from the static in the fixture above, so this test also works when it is run alone.
    static const bool effects = [] {
        Hueloom::Solum::XMLEffectReader::readFolder(QStringLiteral(":/Effects"));
        return true;
    }();
    Q_UNUSED(effects);
    // The test opens a copy, which leaves the shipped sample untouched. The folder is declared
    // before the project and the window, so it is removed after both are gone.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sample.slx"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(HUELOOM_3D_SAMPLE), path));
    ProjectSP project;
    {
        Hueloom::Brookhold::SlxLoader loader;
        QString error;
        Hueloom::ObjectPointer<Hueloom::Asset> asset;
        ASSERT_EQ(loader.loadResource(nullptr, path, asset, error, false, nullptr),
                  Hueloom::Brookhold::AssetLoader::kNoError)
            << error.toStdString();
        // The cast gives null when the file holds some other kind of asset; the assertion after
        // the block catches that. From here on the project pointer is used, as the loader and the
        // asset handle end with the block.
        project = ProjectSP(qobject_cast<Project *>(asset.data()));
    }
    ASSERT_TRUE(project);
    ActionManager application;
    for (const char *id : {"oberline.project.close", "oberline.project.save", "oberline.project.saveAs",
                           "oberline.file.revert", "oberline.application.fullscreen"})
        application.createAction(QLatin1String(id), QLatin1String(id), nullptr);
    auto *controller = new ProjectController();
    // The project is opened in the controller before the window receives it, the same order as in
    // the fixture.
    ASSERT_TRUE(controller->openProject(project, nullptr, nullptr));
    ProjectWindow window(&application);
    ASSERT_TRUE(window.initialise(controller, nullptr));
    window.setTargetActive(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.actionManager()->findAction(QStringLiteral("oberline.application.showLights"))->setChecked(true);
    // The values checked below are those of the light named "Key", so this step has to land on
    // that light in the sample.
    window.lightPanel()->selectNextLight();
    QTest::qWait(200);
    const QString shot = saveScreenshot(window.grab(), QStringLiteral("slxui-sample-key-light"));
    const QStringList found = cramped(window.lightPanel()) + AppTest::legibilityFaults(&window);
    // The viewer draws the look through its filter: the backdrop beside the
    // flask is light, not the passes' black.
    const QImage drawn = window.viewer()->shownImage();
    ASSERT_FALSE(drawn.isNull());
    // A point an eighth in from the left at half height: (100, 300) in a picture of 800 x 600. The
    // null check above comes first because a null image has no pixels to read.
    const QColor backdrop = drawn.pixelColor(drawn.width() / 8, drawn.height() / 2);
    EXPECT_GT(backdrop.lightness(), 120) << backdrop.name().toStdString() << " " << shot.toStdString();
    // The viewer's buttons stand beside the widened panel, not over its own.
    EXPECT_LE(window.buttonGroup()->geometry().right(), window.viewerPanel(1)->x()) << shot.toStdString();
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString() << "\n" << shot.toStdString();
    // The editor shows the key light's own values.
    LightStateSP key;
    for (const LightStateSP &state : project->workingLook()->lightStates())
        if (state->light()->name() == QLatin1String("Key"))
            key = state;
    ASSERT_TRUE(key);
    QStringList shown;
    // Spin boxes are gathered first, then the line edits that stand alone. The checks below rely
    // on this order: intensity, then red, green and blue.
    for (QAbstractSpinBox *box : window.lightPanel()->editor()->findChildren<QAbstractSpinBox *>())
        if (box->isVisible())
            shown << box->text();
    // A spin box's inner line edit is left out, as it would list the same value a second time.
    for (QLineEdit *field : window.lightPanel()->editor()->findChildren<QLineEdit *>())
        if (field->isVisible() && !qobject_cast<QAbstractSpinBox *>(field->parentWidget()))
            shown << field->text();
    // Stops here when fields are missing, because first() must not be called on an empty list.
    ASSERT_GE(shown.size(), 4) << shown.join(QStringLiteral(", ")).toStdString();
    // Both sides are compared as text with three decimals, so an intensity of 1.5 has to read
    // "1.500".
    EXPECT_EQ(shown.first(), QString::number(key->intensity(), 'f', 3)) << shot.toStdString();
    const QColor colour = key->color();
    EXPECT_EQ(shown.mid(1, 3),
              (QStringList{QString::number(colour.redF(), 'f', 3), QString::number(colour.greenF(), 'f', 3),
                           QString::number(colour.blueF(), 'f', 3)}))
        << shot.toStdString();
    // Rules out a match by accident: with an intensity of zero, a field that was never filled
    // could also read "0.000".
    EXPECT_GT(key->intensity(), 0.0);

    // The selected row's name reads against its highlight.
    QAbstractItemView *list = nullptr;
    // Hidden views and views without rows are passed over, which leaves the list that shows the
    // lights.
    for (QAbstractItemView *view : window.lightPanel()->findChildren<QAbstractItemView *>())
        if (view->isVisible() && view->model() && view->model()->rowCount() > 0)
            list = view;
    ASSERT_NE(list, nullptr);
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    ASSERT_FALSE(selected.isEmpty());
    // visualRect() is in viewport coordinates, so the viewport is grabbed rather than the whole
    // view, whose frame would shift the pixels.
    const QRect row = list->visualRect(selected.first());
    const QImage picture = list->viewport()->grab().toImage();
    QSet<QRgb> colours;
    // Samples a block 48 wide and 16 high inside the row, starting 32 pixels in from its left. For
    // a row whose bottom is 59, y runs from 41 to 56.
    for (int y = row.bottom() - 18; y < row.bottom() - 2; ++y)
        for (int x = row.left() + 32; x < row.left() + 80; ++x)
            colours.insert(picture.pixel(x, y));
    // A name that cannot be told from the highlight leaves one flat colour. Readable text adds its
    // own colour and the blended shades at its edges, hence more than four.
    EXPECT_GT(colours.size(), 4) << "the name of the selected light " << shot.toStdString();
}
