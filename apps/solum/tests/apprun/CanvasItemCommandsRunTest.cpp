// The canvas window's item commands used as a person uses them: the real
// program over a copy of the journeys' small project (a 200 x 100 sheet with
// a photo on its left half and a vector artwork on its right half), driven
// by keys and the pointer through the X server. What a command did is read
// back from the document the program saves and from the screen.
#include "JourneySupport.h"

#include <QFileInfo>
#include <QJsonObject>

#include <functional>

using namespace AppRun;

namespace {

// Places in the window, from its top left corner: the photo and the artwork
// as the window first fits the sheet.
const QPoint kPhoto(300, 300);
const QPoint kArtwork(790, 400);

class CanvasItemCommandsRun : public JourneyTest
{
public:
    // For the steps of the tables' rows.
    using JourneyTest::input;
    QPoint at(QPoint inWindow) const { return window().topLeft() + inWindow; }
    QJsonObject child(const QString &name) const
    {
        for (const QJsonValue &value : children())
            if (value.toObject().value(QStringLiteral("name")).toString() == name)
                return value.toObject();
        return QJsonObject();
    }
    QStringList childNames() const
    {
        QStringList names;
        for (const QJsonValue &value : children())
            names << value.toObject().value(QStringLiteral("name")).toString();
        return names;
    }
    void saveNow()
    {
        focusWindow();
        save();
    }

    // Asks the program to quit: true when it asked to save first (the
    // program is then ended).
    bool askedOnQuit()
    {
        app->process().terminate();
        if (app->process().waitForFinished(8000))
            return false;
        const bool asked = input.windowTitles().contains(kSaveQuestion);
        shot(QStringLiteral("ItemCommandsQuitAsked"));
        app->process().kill();
        app->process().waitForFinished(10000);
        return asked;
    }
};

} // namespace

// Edit > Copy and Paste (Ctrl+C, Ctrl+V) add a copy of the selected item,
// which becomes the selection: Delete then takes the copy away and leaves
// the original.
TEST_F(CanvasItemCommandsRun, CopyAndPasteAddASelectedCopy)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    input.click(at(kPhoto));
    QThread::msleep(300);
    input.key("c", kCtrl);
    input.key("v", kCtrl);
    QThread::msleep(800);
    shot(QStringLiteral("ItemCommandsPasted"));
    ASSERT_NO_FATAL_FAILURE(saveNow());
    ASSERT_EQ(children().size(), 3) << childNames().join(QStringLiteral(", ")).toStdString();
    input.key("Delete");
    QThread::msleep(500);
    ASSERT_NO_FATAL_FAILURE(saveNow());
    EXPECT_EQ(childNames(), (QStringList{QStringLiteral("Photo"), QStringLiteral("Artwork")}));
    quitAndCheckLog();
}

// Undo right after a Duplicate and a Save takes the duplicate away.
TEST_F(CanvasItemCommandsRun, UndoAfterDuplicateAndSaveRemovesTheDuplicate)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    input.click(at(kPhoto));
    input.key("d", kCtrl);
    QThread::msleep(500);
    ASSERT_NO_FATAL_FAILURE(saveNow());
    ASSERT_EQ(children().size(), 3);
    input.key("z", kCtrl);
    QThread::msleep(500);
    shot(QStringLiteral("ItemCommandsDuplicateUndone"));
    ASSERT_NO_FATAL_FAILURE(saveNow());
    EXPECT_EQ(childNames(), (QStringList{QStringLiteral("Photo"), QStringLiteral("Artwork")}));
    quitAndCheckLog();
}

// Zooming is no edit, and a saved project stays saved: quitting after
// either asks nothing, even after the thumbnails had their time.
TEST_F(CanvasItemCommandsRun, ZoomingAndSavingLeaveTheProjectUnmodified)
{
    const struct
    {
        const char *name;
        std::function<void(CanvasItemCommandsRun &)> steps;
    } rows[] = {
        {"zoom keys",
         [](CanvasItemCommandsRun &run) {
             for (const char *key : {"equal", "minus", "1", "2", "f"}) {
                 run.input.key(key);
                 QThread::msleep(300);
             }
         }},
        {"a typed text, saved",
         [](CanvasItemCommandsRun &run) {
             run.input.key("t", kCtrl);
             QThread::msleep(800);
             run.input.type(QStringLiteral("Hi"));
             QThread::msleep(500);
             run.input.key("Escape");
             QThread::msleep(500);
             run.saveNow();
         }},
        {"a duplicate, saved",
         [](CanvasItemCommandsRun &run) {
             run.input.click(run.at(kPhoto));
             run.input.key("d", kCtrl);
             QThread::msleep(500);
             run.saveNow();
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The rows go on with the project the row before left.
        if (project.isEmpty())
            ASSERT_NO_FATAL_FAILURE(startOnSample());
        else
            ASSERT_NO_FATAL_FAILURE(startOn(project));
        row.steps(*this);
        if (HasFatalFailure())
            return;
        // The thumbnails follow a second after the last change.
        QThread::msleep(4000);
        EXPECT_FALSE(askedOnQuit());
    }
}

// The artwork's Export to SVG... cancelled in its file dialog writes nothing
// and says nothing: no "finished" message, no error.
TEST_F(CanvasItemCommandsRun, ACancelledExportToSvgReportsNothing)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    const QPoint artwork = at(kArtwork);
    input.click(artwork);
    QThread::msleep(500);
    // The part's menu, whose "Item Menu" holds the image's entries, opens
    // beside the pointer.
    input.rightClick(artwork);
    QThread::msleep(1000);
    input.hoverAndClick(artwork + QPoint(80, 70));
    QThread::msleep(1000);
    input.hoverAndClick(artwork + QPoint(270, 267));
    const QString dialog = QStringLiteral("Export recolored image as...");
    ASSERT_TRUE(waitFor([&] { return input.focusWindowTitled(dialog); }, 10000))
        << input.windowTitles().join(QStringLiteral(", ")).toStdString() << " "
        << shot(QStringLiteral("ItemCommandsSvgNoDialog")).toStdString();
    QThread::msleep(500);
    input.key("Escape");
    ASSERT_TRUE(windowGone(dialog));
    QThread::msleep(2000);
    const QString path = shot(QStringLiteral("ItemCommandsSvgCancelled"));
    EXPECT_FALSE(input.windowTitles().contains(QStringLiteral("Export to SVG finished"))) << path.toStdString();
    EXPECT_FALSE(input.windowTitles().contains(QStringLiteral("Error exporting to SVG image"))) << path.toStdString();
    EXPECT_FALSE(folder.log().contains(QStringLiteral("WARN  UI.Qt"))) << notes().toStdString();
}
