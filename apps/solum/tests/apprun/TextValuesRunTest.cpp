// A script that gives the font of an item that draws text a size or a
// spacing beyond what the window offers is told the range through the script
// runner, and the item keeps its value; the edges of each range are taken.
#include "RunnerSupport.h"

#include <gtest/gtest.h>

namespace {

using AppRun::AppFolder;
using AppRun::RunnerRun;
using AppRun::runScript;

// One script tries eleven refused values and prints a line for each, the error's text or "taken".
// A value wrongly accepted therefore shows up as a different line in the output compared at the
// end, and the cases after it still run.
TEST(TextValuesRun, FontValuesOutOfTheirRangeAreRefusedWithTheRange)
{
    AppFolder folder;
    // Handed to the script as sys.argv[1], so the path needs no quoting inside the Python text.
    const QString root = folder.path() + QStringLiteral("/project");
    ASSERT_TRUE(QDir().mkpath(root));
    // The script works in three stages: the refused values, a "kept" line that reads the text item
    // back, and the edge values. NaN has a case of its own because it is neither below nor above a
    // limit, so a check written as two plain comparisons would let it through. The integer 2500
    // checks that values other than floats meet the same range. The last pixel size, 300 * 0.5 /
    // 72, is half a point at the document's 300 dpi, and is read back in points as 0.5.
    const RunnerRun run
        = runScript(folder,
                    "import sys\n"
                    "import hueloom.canvas as canvas\n"
                    "project = canvas.Project()\n"
                    "project.call('initializeProject', 'Fonts', sys.argv[1])\n"
                    "document = project.call('createDocument', 'Fonts')\n"
                    "document.dpi = 300\n"
                    "sheet = canvas.SheetItem(document)\n"
                    "sheet.call('addToParent', document)\n"
                    "sheet.size = (1000.0, 1000.0)\n"
                    "items = {}\n"
                    "for name, kind in [('text', canvas.TextItem), ('palette', canvas.PaletteItem),\n"
                    "                   ('table', canvas.TableItem), ('contact', canvas.ContactSheetItem)]:\n"
                    "    items[name] = kind(document)\n"
                    "    items[name].call('addToParent', sheet)\n"
                    "text = items['text']\n"
                    "cases = [\n"
                    "    ('points', text, 'fontPointSize', -2500.0),\n"
                    "    ('points nan', text, 'fontPointSize', float('nan')),\n"
                    "    ('pixels', text, 'fontPixelSize', -2500.0),\n"
                    "    ('pixels huge', text, 'fontPixelSize', 1e6),\n"
                    "    ('leading', text, 'textLeading', -2500.0),\n"
                    "    ('leading high', text, 'textLeading', 3.5),\n"
                    "    ('tracking', text, 'fontTracking', -2500.0),\n"
                    "    ('tracking int', text, 'fontTracking', 2500),\n"
                    "    ('palette', items['palette'], 'fontPointSize', 0.25),\n"
                    "    ('table', items['table'], 'fontPixelSize', 0.0),\n"
                    "    ('contact', items['contact'], 'fontPointSize', 5000.0),\n"
                    "]\n"
                    "for name, item, attribute, value in cases:\n"
                    "    try:\n"
                    "        setattr(item, attribute, value)\n"
                    "        print(name, 'taken')\n"
                    "    except ValueError as error:\n"
                    "        print(name, error)\n"
                    "print('kept', round(text.fontPointSize, 3), text.textLeading, text.fontTracking)\n"
                    "text.fontPointSize = 1000.0\n"
                    "text.textLeading = 0.01\n"
                    "text.fontTracking = -20\n"
                    "items['palette'].fontPointSize = 0.5\n"
                    "items['table'].fontPixelSize = 300 * 0.5 / 72\n"
                    "print('edges', round(text.fontPointSize, 3), round(text.textLeading, 3), text.fontTracking,\n"
                    "      round(items['palette'].fontPointSize, 3), round(items['table'].fontPointSize, 3))\n",
                    {root});
    // The script catches only ValueError, so a refusal raised as another exception would end it
    // early with an error code. The check does not stop the test, so the output is still compared
    // and shows how far the script came.
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // Ends just before the value, so that the four point size cases, on the text, palette and
    // contact sheet items, can share it.
    const QString points = QStringLiteral("Error setting attribute: fontPointSize must be a number from 0.5 to 1000 "
                                          "(points), got ");
    // The pixel limits follow from the point limits and the document's resolution, pixels = points
    // * dpi / 72: 0.5 * 300 / 72 = 2.08333 and 1000 * 300 / 72 = 4166.67. Changing the dpi in the
    // script changes both numbers here.
    const QString pixels = QStringLiteral("Error setting attribute: fontPixelSize must be a number from 2.08333 to "
                                          "4166.67 (0.5 to 1000 points at 300 dpi), got ");
    // The whole output is compared at once, so the order of these lines must follow the script's
    // list of cases. Each message repeats the value as Python prints it: 1e6 appears as 1000000.0,
    // and the integer 2500 without a decimal point. "kept" shows 12 points, leading 1 and tracking
    // 0 after all the refusals. In the "edges" line a tracking set as the integer -20 reads back
    // as -20.0.
    EXPECT_EQ(run.output,
              QStringLiteral("points ") + points + QStringLiteral("-2500.0\n") + QStringLiteral("points nan ") + points
                  + QStringLiteral("nan\n") + QStringLiteral("pixels ") + pixels + QStringLiteral("-2500.0\n")
                  + QStringLiteral("pixels huge ") + pixels + QStringLiteral("1000000.0\n")
                  + QStringLiteral("leading Error setting attribute: textLeading must be a number from 0.01 to 3, "
                                   "got -2500.0\n"
                                   "leading high Error setting attribute: textLeading must be a number from 0.01 to "
                                   "3, got 3.5\n"
                                   "tracking Error setting attribute: fontTracking must be a number from -20 to 20 "
                                   "(pixels), got -2500.0\n"
                                   "tracking int Error setting attribute: fontTracking must be a number from -20 to "
                                   "20 (pixels), got 2500\n")
                  + QStringLiteral("palette ") + points + QStringLiteral("0.25\n") + QStringLiteral("table ") + pixels
                  + QStringLiteral("0.0\n") + QStringLiteral("contact ") + points
                  + QStringLiteral("5000.0\n"
                                   "kept 12.0 1.0 0.0\n"
                                   "edges 1000.0 0.01 -20.0 0.5 0.5\n"))
        << run.errors.toStdString();
}

} // namespace
