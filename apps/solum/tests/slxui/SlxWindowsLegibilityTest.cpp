// The windows of the 3D side other than the project window's panels, each
// at the size it opens at: a screenshot into the build folder, and no text
// cut, no field narrower than its content and no panels laid over each other.
#include "Legibility.h"
#include "SlxUiFixture.h"

#include "ui/application/ActionManager.h"
#include "ui/editors/SwatchEditor.h"
#include "ui/editors/TextureEditor.h"
#include "ui/slx/ListModelDataProviders.h"
#include "ui/slx/batchrender/RenderDialog.h"
#include "ui/slx/materials/MaterialPicker.h"
#include "ui/widgets/Icons.h"

#include "model/slx/RenderSettings.h"

#include <QTest>

#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace SlxUiTest;
using Hueloom::Solum::UI::MaterialPicker;
using Hueloom::Solum::UI::RenderDialog;

// Fills the project with a part, a named light, three materials and one render preset, so that the
// windows have real text to lay out.
class SlxWindowsLegibilityTest : public SlxUiFixture
{
protected:
    void SetUp() override
    {
        SlxUiFixture::SetUp();
        addPart(QStringLiteral("1"));
        addLight(QStringLiteral("1"))->setName(QStringLiteral("Key"));
        QVector<MaterialSP> materials;
        for (const char *name : {"Red Lacquer", "Brushed Steel", "Cork"}) {
            MaterialSP material(new Material());
            material->setName(QLatin1String(name));
            // The size is read before the material is appended, so the identifiers are 1, 2 and 3
            // and the hues below 0, 100 and 200.
            material->setIdentifier(materials.size() + 1);
            material->setColor(QColor::fromHsv(materials.size() * 100, 160, 200));
            materials << material;
        }
        project->setMaterials(materials);
        RenderSettingsSP preset(new RenderSettings());
        preset->setFileName(QStringLiteral("{look}_{frame}"));
        preset->setSize(QSize(1280, 720));
        project->setRenderPresets({preset});
        actions.createAction(QStringLiteral("oberline.edit.delete"), QStringLiteral("Delete"), nullptr);
        actions.createAction(QStringLiteral("oberline.edit.duplicate"), QStringLiteral("Duplicate"), nullptr);
        // Opened last, so that the controller gets a project that already has its materials and
        // preset.
        open();
    }

    Hueloom::UI::ActionManager actions;
};

TEST_F(SlxWindowsLegibilityTest, EveryWindowShowsWholeAtTheSizeItOpensAt)
{
    // One window to check. make either returns a new window, which the caller then owns, or fills
    // the host and returns the host itself.
    struct Window
    {
        const char *name;
        std::function<QWidget *(QWidget *host)> make;
    };
    const Window windows[] = {
        {"render", [&](QWidget *) -> QWidget * { return new RenderDialog(controller.get(), true); }},
        {"batch-render", [&](QWidget *) -> QWidget * { return new RenderDialog(controller.get(), false); }},
        {"texture-editor",
         [&](QWidget *) -> QWidget * {
             // The editor gets no parent, so nothing but the loop below deletes it.
             return new Hueloom::UI::TextureEditor(controller.get(), &actions, controller->textureModel(), nullptr);
         }},
        {"swatch-editor",
         [&](QWidget *) -> QWidget * { return new Hueloom::UI::SwatchEditor(controller.get(), &actions, nullptr); }},
        {"material-picker",
         [&](QWidget *host) -> QWidget * {
             // The picker floats over a viewer; the host stands for it.
             host->resize(800, 600);
             auto *picker = new MaterialPicker(controller.get(), host);
             picker->setMaterials(project->materials());
             picker->setShown(true);
             return host;
         }},
    };
    // Each window is built, shown, pictured, checked and destroyed before the next one is made.
    for (const Window &window : windows) {
        SCOPED_TRACE(window.name);
        auto host = std::make_unique<QWidget>();
        QWidget *shown = window.make(host.get());
        // When make returned the host, own stays null, because host already deletes it and a
        // second owner would delete it twice. Otherwise own deletes the new window, and being
        // declared after host it does so first.
        std::unique_ptr<QWidget> own(shown == host.get() ? nullptr : shown);
        shown->show();
        // A window that is not exposed in time ends the whole test, so the windows after it are
        // not checked.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
        // Runs the event loop a little longer, so that pending layout and paint events are handled
        // before the picture is taken.
        QTest::qWait(100);
        // The picture is saved before the check, so that a failure message can give its path next
        // to the faults.
        const QString path
            = saveScreenshot(shown->grab(), QStringLiteral("slxui-window-%1").arg(QLatin1String(window.name)));
        const QStringList faults = AppTest::legibilityFaults(shown);
        // An expectation rather than an assertion, so one window with faults does not keep the
        // others from being checked.
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString() << "\n" << path.toStdString();
    }
}

} // namespace
