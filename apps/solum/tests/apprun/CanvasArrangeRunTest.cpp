// The canvas window's arranging and clean-up commands as a person uses them:
// the real program over a small project, driven by keys and the pointer
// through the X server; what a command did is read back from the document
// the program saves, from the project's folder and from the screen.
#include "JourneySupport.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>
#include <QTemporaryDir>

#include <functional>
#include <map>

using namespace AppRun;

namespace {

// The photos of the arranging sample's sheet as the window fits it (3.39
// pixels to one of the sheet), by their middles: Small's, Square's and the middle
// of the picture in Wide (a square photo in a wide frame).
const QPoint kSmall(128, 204);
const QPoint kSquare(314, 356);
const QPoint kWide(806, 627);
// The text of the open Sheet > Align/Distribute submenu's rows, from the top.
QRect submenuRow(int entry)
{
    return QRect(480, 181 + 25 * entry, 150, 14);
}

// Three photos spread over a 300 x 200 sheet (Small 40 x 40, Wide 60 x 30,
// Square 50 x 50), built once per test program like the journeys' sample.
QString arrangeSample()
{
    static QTemporaryDir folder;
    static const QString project = buildSample(QFileInfo(QStringLiteral(HUELOOM_JOURNEY_SAMPLE_SCRIPT)).absolutePath()
                                                   + QStringLiteral("/arrange_sample.py"),
                                               folder.path());
    return project;
}

class CanvasArrangeRun : public JourneyTest
{
protected:
    // The saved top left corner of a child of the sheet.
    QPointF position(const QString &name) const
    {
        const QJsonObject p = child(name)
                                  .value(QStringLiteral("localTransform"))
                                  .toObject()
                                  .value(QStringLiteral("position"))
                                  .toObject();
        return QPointF(p.value(QStringLiteral("x")).toDouble(), p.value(QStringLiteral("y")).toDouble());
    }
    QColor colourAt(QPoint inWindow) const { return grabScreen().pixelColor(at(inWindow)); }
    // Starts the program over a fresh copy of the arranging sample.
    void startOnArrangeSample()
    {
        const QString sample = arrangeSample();
        ASSERT_FALSE(sample.isEmpty()) << "the script runner built no arranging sample";
        project = folder.path() + QStringLiteral("/Arrange");
        ASSERT_TRUE(copyTree(sample, project));
        ASSERT_NO_FATAL_FAILURE(startOn(project));
    }
    // The objects that the sheet's working colours give swatches to, by
    // identifier, as saved.
    QStringList tintedIds() const
    {
        QStringList ids;
        const QJsonArray assignments
            = sheetsIn(documentPath()).at(0).toObject().value(QStringLiteral("colorAssignments")).toArray();
        for (const QJsonValue &assignment : assignments) {
            if (assignment.toObject().value(QStringLiteral("id")).toInt() != -1)
                continue;
            for (const QJsonValue &object : assignment.toObject().value(QStringLiteral("objects")).toArray())
                ids << object.toObject().value(QStringLiteral("ownerId")).toString();
        }
        return ids;
    }
};

using Places = std::map<QString, QPointF>;

std::string describe(const Places &places)
{
    QStringList parts;
    for (const auto &place : places)
        parts << QStringLiteral("%1 (%2, %3)").arg(place.first).arg(place.second.x()).arg(place.second.y());
    return parts.join(QStringLiteral(", ")).toStdString();
}

} // namespace

// Sheet > Align/Distribute on the three photos, all selected (Ctrl+A):
// each entry moves them as it says, which the saved document shows, and one
// undo puts all three back, To Row and To Column (two moves each) too.
// The box around them is (10, 20) to (260, 180). A locked photo is left out.
TEST_F(CanvasArrangeRun, AlignDistributeEntriesMoveTheSelectedPhotos)
{
    ASSERT_NO_FATAL_FAILURE(startOnArrangeSample());
    const QStringList names{QStringLiteral("Small"), QStringLiteral("Wide"), QStringLiteral("Square")};
    auto saved = [&] {
        Places places;
        for (const QString &name : names)
            places[name] = position(name);
        return places;
    };
    const Places start{{QStringLiteral("Small"), {10, 20}},
                       {QStringLiteral("Wide"), {200, 150}},
                       {QStringLiteral("Square"), {60, 60}}};
    const struct
    {
        const char *name; // the submenu's entry
        Places expected;
    } rows[] = {
        // Every centre at the box's middle height, 100.
        {"Align Vertical", {{"Small", {10, 80}}, {"Wide", {200, 85}}, {"Square", {60, 75}}}},
        // From the left: Small, Square, Wide; 250 wide, 150 of photos, two
        // gaps of 50.
        {"Distribute Horizontal", {{"Small", {10, 20}}, {"Wide", {200, 150}}, {"Square", {100, 60}}}},
        // From the top: Small, Square, Wide; 160 high, 120 of photos, two
        // gaps of 20.
        {"Distribute Vertical", {{"Small", {10, 20}}, {"Wide", {200, 150}}, {"Square", {60, 80}}}},
        {"To Row", {{"Small", {10, 80}}, {"Wide", {200, 85}}, {"Square", {100, 75}}}},
        // Every centre at the box's middle width, 135.
        {"To Column", {{"Small", {115, 20}}, {"Wide", {105, 150}}, {"Square", {110, 80}}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        focusWindow();
        // The menu opens after the key is taken: its enabled entries follow
        // the selection.
        input.key("a", kCtrl);
        screenSettles(window());
        ASSERT_TRUE(menus.chooseMenuEntry("Sheet", "Align/Distribute", row.name))
            << shot(QStringLiteral("ArrangeNoSheetMenu")).toStdString();
        ASSERT_NO_FATAL_FAILURE(saveNow());
        const QString picture
            = shot(QStringLiteral("Arrange") + QString::fromLatin1(row.name).remove(QLatin1Char(' ')));
        EXPECT_EQ(describe(saved()), describe(row.expected)) << picture.toStdString();
        ASSERT_TRUE(changesWindow([&] { input.key("z", kCtrl); }));
        ASSERT_NO_FATAL_FAILURE(saveNow());
        EXPECT_EQ(describe(saved()), describe(start)) << "after one undo";
        if (HasFailure())
            break;
    }
    // A locked photo among the selection stays where it is; the others line
    // up by their own box, whose middle height is 120.
    // A click on one of a selection keeps the selection: Escape clears it.
    // Each step is taken after the one before it, as the keys and clicks
    // reach the window in turn.
    focusWindow();
    ASSERT_TRUE(changesWindow([&] { input.key("Escape"); }));
    ASSERT_TRUE(changesWindow([&] { input.click(at(kSmall)); }));
    input.key("l", kCtrl);
    ASSERT_TRUE(changesWindow([&] { input.key("a", kCtrl); }));
    ASSERT_TRUE(menus.chooseMenuEntry("Sheet", "Align/Distribute", "Align Vertical"));
    ASSERT_NO_FATAL_FAILURE(saveNow());
    for (const QString &name : names)
        EXPECT_EQ(child(name).value(QStringLiteral("locked")).toBool(), name == QLatin1String("Small"))
            << name.toStdString();
    const QString picture = shot(QStringLiteral("ArrangeAlignVerticalLocked"));
    EXPECT_EQ(describe(saved()), describe({{"Small", {10, 20}}, {"Wide", {200, 105}}, {"Square", {60, 95}}}))
        << picture.toStdString();
    quitAndCheckLog();
}

// The Align/Distribute submenu offers its six entries only for more than
// one selected photo (for one they would have nothing to line up), the
// contact-sheet layout for any.
TEST_F(CanvasArrangeRun, AlignDistributeNeedsMoreThanOnePhoto)
{
    ASSERT_NO_FATAL_FAILURE(startOnArrangeSample());
    const struct
    {
        const char *name;
        std::function<void()> select;
        QList<bool> enabled; // the seven entries from the top
    } rows[] = {
        {"one photo", [&] { input.click(at(kSquare)); }, {false, false, false, false, false, false, true}},
        {"all photos", [&] { input.key("a", kCtrl); }, {true, true, true, true, true, true, true}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        focusWindow();
        ASSERT_TRUE(changesWindow(row.select));
        ASSERT_TRUE(menus.walkMenu({"Sheet", "Align/Distribute"}));
        auto darkestOf = [&](const QImage &screen, int entry) {
            return darkestIn(screen, QRect(at(submenuRow(entry).topLeft()), submenuRow(entry).size()));
        };
        auto shows = [&](const QImage &screen) {
            for (int entry = 0; entry < row.enabled.size(); ++entry)
                if ((darkestOf(screen, entry) < 100) != row.enabled.at(entry))
                    return false;
            return true;
        };
        // The submenu as it shows once drawn in full.
        waitFor([&] { return shows(grabScreen()); }, 10000);
        screenSettles(window());
        const QImage open = grabScreen();
        const QString picture = saveScreenshot(open, QStringLiteral("ArrangeSubmenu")
                                                         + QString::fromLatin1(row.name).remove(QLatin1Char(' ')));
        for (int entry = 0; entry < row.enabled.size(); ++entry) {
            const int darkest = darkestOf(open, entry);
            EXPECT_EQ(darkest < 100, row.enabled.at(entry))
                << "entry " << entry + 1 << ": " << darkest << " " << picture.toStdString();
        }
        // The next selection goes to the canvas once the menus are gone.
        ASSERT_TRUE(changesWindow([&] {
            input.key("Escape");
            input.key("Escape");
        }));
    }
    quitAndCheckLog();
}

// Items > Remove Selected Swatches (Shift+R) takes the selected photo's own
// swatches: Wide's blue tint goes, on screen and in the saved working
// colours; undo brings it back. Another photo selected, Wide keeps it.
TEST_F(CanvasArrangeRun, RemoveSelectedSwatchesUntintsTheSelectedPhoto)
{
    ASSERT_NO_FATAL_FAILURE(startOnArrangeSample());
    const QString wide = QString::number(3);
    ASSERT_EQ(tintedIds(), QStringList{wide});
    const QColor tinted = colourAt(kWide);
    auto stillTinted = [&] { return nearColour(colourAt(kWide), tinted); };
    const struct
    {
        const char *name;
        QPoint photo;
        bool byMenu;
        bool removes;
    } rows[] = {
        {"Shift+R on Wide", kWide, false, true},
        {"Items menu on Wide", kWide, true, true},
        {"Shift+R on Small", kSmall, false, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        focusWindow();
        // Already selected in the second row: the click may change nothing,
        // and the key after it is taken after it.
        input.click(at(row.photo));
        screenSettles(window());
        if (row.byMenu) {
            ASSERT_TRUE(menus.chooseMenuEntry("Items", "Remove Selected Swatches"));
        } else {
            input.key("r", kShift);
        }
        if (!row.removes) {
            // The tint must stay.
            ASSERT_TRUE(menus.inputHandled());
            screenSettles(window());
            EXPECT_TRUE(stillTinted()) << shot(QStringLiteral("ArrangeOtherTintRemoved")).toStdString();
            continue;
        }
        EXPECT_TRUE(waitFor([&] { return !stillTinted(); }, 5000))
            << shot(QStringLiteral("ArrangeStillTinted")).toStdString();
        shot(QStringLiteral("ArrangeTintRemoved"));
        ASSERT_NO_FATAL_FAILURE(saveNow());
        EXPECT_EQ(tintedIds(), QStringList());
        input.key("z", kCtrl);
        EXPECT_TRUE(waitFor(stillTinted, 5000)) << shot(QStringLiteral("ArrangeTintNotUndone")).toStdString();
        ASSERT_NO_FATAL_FAILURE(saveNow());
        EXPECT_EQ(tintedIds(), QStringList{wide});
    }
    quitAndCheckLog();
}

// Brookholds > Remove broken links takes the project's link to a missing
// file away, which the next save writes to disk; the link to the photo
// stays. Undo before saving keeps the broken link too.
TEST_F(CanvasArrangeRun, RemoveBrokenLinksLeavesTheWorkingOnes)
{
    project = copySample(QStringLiteral("Links"));
    ASSERT_FALSE(project.isEmpty());
    const QString broken = project + QStringLiteral("/Assets/Lost.link");
    const QString working = project + QStringLiteral("/Assets/Again.link");
    for (const auto &link : {std::make_pair(broken, QByteArray("Gone/gone.png")),
                             std::make_pair(working, QByteArray("Photo/photo.png"))}) {
        QFile file(link.first);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(link.second);
    }
    ASSERT_NO_FATAL_FAILURE(startOn(project));
    auto removeBrokenLinks = [&] { return menus.chooseMenuEntry("Brookholds", "Remove broken links"); };
    auto saveProject = [&] {
        focusWindow();
        input.key("s", kCtrl);
        // The save after the undo back to the saved links writes nothing,
        // so there is no file to await; the save runs on the window's own
        // thread and is over once the next input is taken.
        ASSERT_TRUE(menus.inputHandled());
    };
    ASSERT_TRUE(removeBrokenLinks()) << shot(QStringLiteral("ArrangeNoBrookholdsMenu")).toStdString();
    screenSettles(window());
    input.key("z", kCtrl);
    screenSettles(window());
    saveProject();
    EXPECT_TRUE(QFileInfo::exists(broken)) << "after undo";
    ASSERT_TRUE(removeBrokenLinks());
    shot(QStringLiteral("ArrangeBrokenLinksRemoved"));
    saveProject();
    EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(broken); }, 10000)) << notes().toStdString();
    EXPECT_TRUE(QFileInfo::exists(working));
    quitAndCheckLog();
}
