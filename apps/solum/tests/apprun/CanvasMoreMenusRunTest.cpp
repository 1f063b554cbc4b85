// The canvas window's menu entries that a first pass drove only part of the
// way, taken to their end as a person does: the real program, its menus by
// clicks and the arrow keys, its dialogs answered by typing and keys, and
// what the entry did read back from the saved document and the screen.
#include "JourneySupport.h"

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

using namespace AppRun;

namespace {

// The file chooser's location field and its first entry, from its corner.
const QPoint kChooserLocation(565, 17);
const QPoint kChooserFirst(297, 101);

class CanvasMoreMenusRun : public JourneyTest
{
protected:
    void saveNow()
    {
        focusWindow();
        save();
    }
    // The 3D items of the saved sheet, in their order.
    QList<QJsonObject> slxItems() const
    {
        QList<QJsonObject> found;
        for (const QJsonValue &value : children()) {
            if (value.toObject().value(QStringLiteral("type")).toString() == QLatin1String("Hueloom::Canvas::SlxItem"))
                found << value.toObject();
        }
        return found;
    }
    // Picks the first entry of the folder in the open chooser of that title
    // by typing the folder into its location and double-clicking the entry.
    void pickFirstIn(const QString &chooserTitle, const QString &folderPath)
    {
        ASSERT_TRUE(windowShown(chooserTitle)) << input.windowTitles().join(QStringLiteral(", ")).toStdString() << " "
                                               << shot(QStringLiteral("MoreMenusNoChooser")).toStdString();
        ASSERT_TRUE(input.focusWindowTitled(chooserTitle));
        const QRect chooser = input.frameOfWindowTitled(chooserTitle);
        screenSettles(chooser);
        input.click(chooser.topLeft() + kChooserLocation);
        input.key("a", kCtrl);
        typeText(input, folderPath);
        input.key("Return");
        // Listed (the chooser may have opened there already): the first
        // entry's black name under its icon, and the list holds still.
        const QRect name(chooser.topLeft() + kChooserFirst + QPoint(-50, 28), QSize(100, 22));
        ASSERT_TRUE(waitFor([&] { return darkestIn(grabScreen(), name) < 100; }, 10000))
            << shot(QStringLiteral("MoreMenusNotListed")).toStdString();
        screenSettles(chooser.adjusted(235, 40, 0, -60));
        shot(QStringLiteral("MoreMenusChooser"));
        input.doubleClick(chooser.topLeft() + kChooserFirst);
        ASSERT_TRUE(windowGone(chooserTitle)) << shot(QStringLiteral("MoreMenusChooserStays")).toStdString();
    }
};

} // namespace

// Items > Add Hueloom Asset... and Add Hueloom Asset (Advanced)...: the pick
// of the product sample's 3D project inserts a 3D item; the advanced entry
// then asks about the project's own colours: Yes keeps the item's minimal
// looks on, No turns them off. Saved, closed and opened again, the three items
// are there as answered.
TEST_F(CanvasMoreMenusRun, AddHueloomAssetInsertsThePickAndAsksAboutItsColours)
{
    const QString sample = productSample();
    ASSERT_FALSE(sample.isEmpty());
    ASSERT_NO_FATAL_FAILURE(startOn(sample));
    const QString chooserTitle = QStringLiteral("Select Hueloom asset...");
    const QString question = QStringLiteral("Embedded Colors Found");
    const int before = slxItems().size();
    const struct
    {
        const char *name;
        int entry; // in the Items menu, from 1
        const char *answer; // the key of the question's button, with Alt
        bool minimalLooks;
    } rows[] = {
        {"Add Hueloom Asset", 3, nullptr, true},
        {"Add Hueloom Asset (Advanced), Yes", 4, "y", true},
        {"Add Hueloom Asset (Advanced), No", 4, "n", false},
    };
    int expected = before;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        focusWindow();
        ASSERT_TRUE(chooseMenuEntry(CanvasMenuBar::kItems, row.entry))
            << shot(QStringLiteral("MoreMenusNoItemsMenu")).toStdString();
        ASSERT_NO_FATAL_FAILURE(pickFirstIn(chooserTitle, sample + QStringLiteral("/Assets/Product")));
        if (row.answer) {
            ASSERT_TRUE(windowShown(question)) << input.windowTitles().join(QStringLiteral(", ")).toStdString() << " "
                                               << shot(QStringLiteral("MoreMenusNoQuestion")).toStdString();
            ASSERT_TRUE(input.focusWindowTitled(question));
            screenSettles(input.frameOfWindowTitled(question));
            shot(QStringLiteral("MoreMenusQuestion"));
            input.key(row.answer, kAlt);
            ASSERT_TRUE(windowGone(question)) << shot(QStringLiteral("MoreMenusQuestionStays")).toStdString();
        } else {
            EXPECT_FALSE(input.windowTitles().contains(question));
        }
        screenSettles(window());
        ASSERT_NO_FATAL_FAILURE(saveNow());
        ++expected;
        const QList<QJsonObject> items = slxItems();
        ASSERT_EQ(items.size(), expected) << shot(QStringLiteral("MoreMenusNotInserted")).toStdString();
        EXPECT_TRUE(items.last().value(QStringLiteral("brookhold")).toString().endsWith(QStringLiteral("flask.slx")))
            << items.last().value(QStringLiteral("brookhold")).toString().toStdString();
        EXPECT_EQ(items.last().value(QStringLiteral("useMinimalLooks")).toBool(), row.minimalLooks);
    }
    shot(QStringLiteral("MoreMenusAssetsInserted"));
    quitAndCheckLog();
    ASSERT_NO_FATAL_FAILURE(startOn(sample));
    const QList<QJsonObject> items = slxItems();
    ASSERT_EQ(items.size(), before + 3);
    EXPECT_EQ(items.at(before + 2).value(QStringLiteral("useMinimalLooks")).toBool(), false);
    quitAndCheckLog();
}
