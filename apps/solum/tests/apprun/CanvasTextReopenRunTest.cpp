// A text made in the canvas window and typed into, as a person does it:
// saved, the program closed and started again on the project, and the
// project exported by the main job. The words show on the reopened sheet
// and in every exported picture, not only while they are being typed.
#include "JourneySupport.h"
#include "RunnerSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>

#include <cstdlib>

using namespace AppRun;

namespace {

class CanvasTextReopenRun : public JourneyTest
{
protected:
    QMap<QString, QImage> exportOf(const QString &projectFolder, const QString &name)
    {
        return mainJobExport(folder, projectFolder, name);
    }
};

// Pixels of a picture that differ from another's by more than a little.
int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) > 60)
                ++count;
        }
    }
    return count;
}

} // namespace

TEST_F(CanvasTextReopenRun, ATypedTextShowsAfterReopeningAndInEveryExport)
{
    const QString plain = copySample(QStringLiteral("Plain"));
    ASSERT_FALSE(plain.isEmpty());
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    const QRect frame = window();
    // Above the toolbar, whose buttons show the tool taken.
    const QRect sheet = frame.adjusted(10, 30, -10, -200);
    const QImage before = grabScreen();
    saveScreenshot(before, QStringLiteral("TextReopenBefore"));

    input.key("t", kCtrl);
    ASSERT_TRUE(waitFor([&] { return changedPixels(before, grabScreen(), sheet) > 50; }, 10000))
        << shot(QStringLiteral("TextReopenNoText")).toStdString();
    screenSettles(sheet, 3000);
    const QImage empty = grabScreen();
    input.type(QStringLiteral("WMW"));
    // The typed letters are drawn over the placeholder.
    ASSERT_TRUE(waitFor([&] { return changedPixels(empty, grabScreen(), sheet) > 200; }, 10000))
        << shot(QStringLiteral("TextReopenNotTyped")).toStdString();
    input.key("Escape");
    screenSettles(sheet, 3000);
    shot(QStringLiteral("TextReopenTyped"));
    ASSERT_NO_FATAL_FAILURE(save());

    // The document holds the text item, its own folder holds the words.
    const QJsonArray items = children();
    ASSERT_EQ(items.size(), 3) << treeText(project).toStdString();
    const QJsonObject text = items.last().toObject();
    EXPECT_EQ(text.value(QStringLiteral("type")).toString(), QStringLiteral("Hueloom::Canvas::TextItem"));
    EXPECT_TRUE(text.value(QStringLiteral("fitContent")).toBool());
    const QString own = text.value(QStringLiteral("brookhold")).toString();
    ASSERT_TRUE(own.startsWith(QLatin1Char('@'))) << own.toStdString();
    // One save writes the document and the text's own file in turn.
    const QString ownFolder = project + QLatin1Char('/') + own.mid(1);
    EXPECT_TRUE(waitFor([&] { return treeText(ownFolder).contains(QLatin1String("WMW")); }, 10000))
        << treeText(project).toStdString();
    quitAndCheckLog();

    // Started again on the saved project, the sheet shows the words at once:
    // the sheet differs from the one before the text where they are.
    ASSERT_NO_FATAL_FAILURE(startOn(project));
    screenSettles(sheet, 5000);
    const QImage reopened = grabScreen();
    const QString reopenedShot = saveScreenshot(reopened, QStringLiteral("TextReopenReopened"));
    EXPECT_GT(changedPixels(before, reopened, sheet), 200) << reopenedShot.toStdString();
    quitAndCheckLog();

    // Every variation's exported picture holds the words too: it differs
    // from the picture of the same variation without the text.
    const QMap<QString, QImage> withText = exportOf(project, QStringLiteral("ExportWithText"));
    const QMap<QString, QImage> without = exportOf(plain, QStringLiteral("ExportWithout"));
    ASSERT_FALSE(withText.isEmpty());
    ASSERT_EQ(withText.keys(), without.keys());
    for (auto it = withText.constBegin(); it != withText.constEnd(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        saveScreenshot(it.value(), QStringLiteral("TextReopenExport_") + QFileInfo(it.key()).completeBaseName());
        EXPECT_GT(differingPixels(it.value(), without.value(it.key())), 100);
    }
}
