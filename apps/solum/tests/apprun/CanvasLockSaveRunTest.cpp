// A lock that is the first edit after opening is saved like any other: the
// real program over a copy of the journeys' project locks the photo or the
// sheet, saves with Ctrl+S and quits; the document on disk holds the lock,
// and the program opened again keeps the photo from Delete.
#include "JourneySupport.h"

#include <QColor>
#include <QJsonObject>

using namespace AppRun;

namespace {

// Places in the window, from its top left corner.
const QPoint kPhoto(300, 300);

class CanvasLockSaveRun : public JourneyTest
{
protected:
    bool photoShown() const
    {
        const QColor c = grabScreen().pixelColor(at(kPhoto));
        return qMax(c.red(), qMax(c.green(), c.blue())) - qMin(c.red(), qMin(c.green(), c.blue())) > 40;
    }
    QJsonObject sheet() const { return sheetsIn(documentPath()).at(0).toObject(); }
    QJsonObject photo() const
    {
        for (const QJsonValue &value : children())
            if (value.toObject().value(QStringLiteral("name")).toString() == QLatin1String("Photo"))
                return value.toObject();
        return QJsonObject();
    }
    void lockSheet()
    {
        ASSERT_TRUE(menus.chooseMenuEntry("Sheet", "Lock Current Sheet"));
        screenSettles(window());
    }
};

} // namespace

TEST_F(CanvasLockSaveRun, ALockAsTheFirstEditIsSavedAndKeptOnReopening)
{
    const struct
    {
        const char *name;
        bool sheetLock;
    } rows[] = {
        {"Item", false},
        {"Sheet", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString copy = copySample(QString::fromLatin1(row.name));
        ASSERT_FALSE(copy.isEmpty());
        ASSERT_NO_FATAL_FAILURE(startOn(copy));
        ASSERT_TRUE(waitFor([&] { return photoShown(); }, 10000));
        // Selected, the photo shows its frame.
        ASSERT_TRUE(changesWindow([&] { input.click(at(kPhoto)); }));
        if (row.sheetLock) {
            ASSERT_NO_FATAL_FAILURE(lockSheet());
        } else {
            // The save's key comes after the lock's in the window's order.
            input.key("l", kCtrl);
            screenSettles(window());
        }
        shot(QStringLiteral("LockSaveLocked%1").arg(QString::fromLatin1(row.name)));
        focusWindow();
        ASSERT_NO_FATAL_FAILURE(save());
        EXPECT_EQ(photo().value(QStringLiteral("locked")).toBool(), !row.sheetLock);
        EXPECT_EQ(sheet().value(QStringLiteral("locked")).toBool(), row.sheetLock);
        quitAndCheckLog();

        // Opened again, the lock holds: Delete leaves the photo.
        ASSERT_NO_FATAL_FAILURE(startOn(copy));
        ASSERT_TRUE(waitFor([&] { return photoShown(); }, 10000));
        // Selected, the photo shows its frame.
        ASSERT_TRUE(changesWindow([&] { input.click(at(kPhoto)); }));
        input.key("Delete");
        // Nothing must change when the lock holds.
        ASSERT_TRUE(menus.inputHandled());
        screenSettles(window());
        EXPECT_TRUE(photoShown())
            << shot(QStringLiteral("LockSaveLockLost%1").arg(QString::fromLatin1(row.name))).toStdString();
        shot(QStringLiteral("LockSaveReopened%1").arg(QString::fromLatin1(row.name)));
        quitAndCheckLog();
    }
}
