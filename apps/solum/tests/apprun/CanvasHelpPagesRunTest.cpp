// A help page with no web browser to show it: the user is told so, with the
// page's address, rather than nothing happening.
#include "JourneySupport.h"

#include <gtest/gtest.h>

using namespace AppRun;

namespace {

class CanvasHelpPagesRun : public JourneyTest
{ };

} // namespace

TEST_F(CanvasHelpPagesRun, DocumentationWithoutABrowserSaysWhereThePageIs)
{
    // No browser and no opener on the test's path.
    extraEnvironment.insert(QStringLiteral("PATH"), QStringLiteral("/nonexistent"));
    extraEnvironment.insert(QStringLiteral("BROWSER"), QString());
    ASSERT_NO_FATAL_FAILURE(startEmpty());
    ASSERT_TRUE(menus.chooseMenuEntry("Help", "Hueloom Documentation"));
    const QString box = QStringLiteral("No Web Browser");
    ASSERT_TRUE(waitFor([&] { return input.focusWindowTitled(box); }, 10000))
        << input.windowTitles().join(QStringLiteral(", ")).toStdString() << " "
        << shot(QStringLiteral("HelpPagesNoBox")).toStdString();
    screenSettles(input.frameOfWindowTitled(box));
    shot(QStringLiteral("HelpPagesNoBrowser"));
    input.key("Return");
    ASSERT_TRUE(windowGone(box));
    EXPECT_EQ(app->quit(), 0) << app->standardError().toStdString();
    // Qt says itself that it found no browser; nothing else may warn.
    for (const QString &line : folder.log().split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("WARN  UI.Qt"))) {
            EXPECT_TRUE(line.contains(QStringLiteral("Unable to detect a web browser"))) << line.toStdString();
        }
    }
}
