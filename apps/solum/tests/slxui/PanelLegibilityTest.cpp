// Every panel of the project window at the window's default size: each row
// and field as large as its content asks, and nothing cut off behind a scroll
// bar or the panel's edge. Screenshots go into the build folder.
#include "SlxUiFixture.h"

#include "io/slx/XMLEffectReader.h"
#include "model/slx/EffectRegistry.h"
#include "model/slx/Filter.h"
#include "ui/application/ActionManager.h"
#include "ui/slx/FilterPanel.h"
#include "ui/slx/LightPanel.h"
#include "ui/slx/LookPanel.h"
#include "ui/slx/ProjectWindow.h"
#include "ui/slx/SortFilterProxyModelWithRejectingID.h"
#include "ui/slx/ViewerPanel.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace SlxUiTest;
using Hueloom::Solum::UI::ProjectWindow;
using Hueloom::UI::ActionManager;

QString screenshotPath(const QString &name)
{
    QDir folder(QCoreApplication::applicationDirPath());
    folder.mkpath(QStringLiteral("screenshots"));
    return folder.filePath(QStringLiteral("screenshots/") + name + QStringLiteral(".png"));
}

// The fields and rows of a panel that are shown and smaller than their
// content, or not wholly visible.
QStringList cramped(QWidget *panel)
{
    QStringList found;
    for (QWidget *widget : panel->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(panel) || !widget->isVisible())
            continue;
        const bool field = qobject_cast<QLabel *>(widget) || qobject_cast<QLineEdit *>(widget)
                           || qobject_cast<QAbstractSpinBox *>(widget) || qobject_cast<QComboBox *>(widget)
                           || qobject_cast<QAbstractButton *>(widget);
        if (!field || qobject_cast<QLineEdit *>(widget->parentWidget())
            || qobject_cast<QAbstractSpinBox *>(widget->parentWidget())
            || qobject_cast<QComboBox *>(widget->parentWidget()))
            continue;
        const QString name = QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ')
                             + widget->objectName() + QLatin1Char(' ')
                             + (qobject_cast<QLabel *>(widget) ? qobject_cast<QLabel *>(widget)->text() : QString());
        const QSize hint = widget->sizeHint();
        const QSize least = widget->minimumSizeHint();
        if (widget->height() < hint.height())
            found << name + QStringLiteral(": height %1 < %2").arg(widget->height()).arg(hint.height());
        if (least.isValid() && widget->width() < least.width())
            found << name + QStringLiteral(": width %1 < %2").arg(widget->width()).arg(least.width());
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

class PanelLegibilityTest : public SlxUiFixture
{
protected:
    void SetUp() override
    {
        SlxUiFixture::SetUp();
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
        open();
        window = std::make_unique<ProjectWindow>(&application);
        ASSERT_TRUE(window->initialise(controller.release(), nullptr));
    }
    void TearDown() override
    {
        window.reset();
        SlxUiFixture::TearDown();
    }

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
    window->grab().save(screenshotPath(QStringLiteral("slxui-legible-window")));
    for (const Panel &panel : panels) {
        SCOPED_TRACE(panel.name);
        window->actionManager()->findAction(QLatin1String(panel.toggle))->setChecked(true);
        QTest::qWait(100);
        const QString path = screenshotPath(QStringLiteral("slxui-legible-%1").arg(QLatin1String(panel.name)));
        window->grab().save(path);
        const QStringList found = cramped(panel.client);
        EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString() << "\n" << path.toStdString();
    }
}

} // namespace
