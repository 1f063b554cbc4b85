#pragma once

// The journeys' support, file by file:
// - AppProcess.h: the program in a private home (AppFolder, AppProcess), its
//   log, the screen grabbed and compared, waitFor.
// - XInput.h: keys and pointer as a user's reach the program, and the titles
//   and frames of its windows.
// - MenuDriver.h: menus found by the text a person reads, walked by keys;
//   inputHandled() for a step that must change nothing.
// - JourneySupport.h (this file): the canvas journeys' fixture, JourneyTest.
// - SlxRunSupport.h: the runs on a 3D project, SlxRunFixture.
// - RunnerSupport.h: scripts run through the script runner.
//
// What the journeys through the canvas window share: the journeys' small
// project (a 200 x 100 sheet, a photo on its left half and a vector artwork
// on its right half, three variations), built once by the script runner and
// copied for each test, and a fixture that starts the program over a copy,
// finds its window and reads back what a command did.

#include "AppProcess.h"
#include "MenuDriver.h"
#include "XInput.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QThread>

#include <memory>

namespace AppRun {

// Logged once the canvas window drew its first frame.
extern const QString kCanvasWindowShown;
// Logged once the canvas window fitted an opened project's sheets into its
// view.
extern const QString kCanvasFitted;
// What every title of the program's main windows ends with.
extern const QString kTitleSuffix;
// The question before unsaved changes are left.
extern const QString kSaveQuestion;
extern const QStringList kCtrl;
extern const QStringList kShift;
extern const QStringList kCtrlShift;
extern const QStringList kAlt;

// Copies every file under source to the same place under target.
bool copyTree(const QString &source, const QString &target);
// The SHA-1 of a file's bytes; empty when it cannot be read.
QByteArray digestOf(const QString &path);
// Builds a sample project with a script of the script runner into a new
// folder inside folder; returns the project's folder (empty on failure) and
// gives what the script printed.
QString buildSample(const QString &script, const QString &folder, QString *output = nullptr);
// The journeys' project, built once per test program. Never changed: tests
// work on copies (copyJourneySample).
QString journeySample();
// What the script printed when it built the journeys' project.
QString journeySampleOutput();
// A copy of the journeys' project at target; false when there is none.
bool copyJourneySample(const QString &target);
// The sheets of a saved canvas document.
QJsonArray sheetsIn(const QString &documentPath);
// Everything the files under folder hold, as text, for finding what was typed.
QString treeText(const QString &folder);
// Types text through the keyboard: what XInput::type takes and the braces
// of file name patterns.
void typeText(XInput &input, const QString &text);

// The journeys' photo's greens and oranges, not the greys of the artwork
// before a variation colours it, nor the window's, nor the blues of the marks.
bool photoLike(const QColor &c);
// Where the photo's colours show in the region of a screen picture, leaving
// out thin lines in them (the sheet's border when the view is smaller).
QRect photoBounds(const QImage &screen, const QRect &region);
// The darkest grey in a region of a screen picture: black text for an
// enabled menu entry, a light grey for a disabled one.
int darkestIn(const QImage &image, const QRect &region);
// What the display shows for a linear colour.
QColor toScreen(double red, double green, double blue);
// The coral the journeys' project's first variation gives the artwork, as
// the display shows it.
QColor sampleCoral();
// A number of a JSON object by its dotted path ("localTransform.position.x");
// 0 when there is none.
double number(const QJsonObject &object, const char *path);
// Whether two colours differ by at most the tolerance in each channel.
bool nearColour(const QColor &a, const QColor &b, int tolerance = 6);
// How many pixels of the region are near the colour.
int pixelsNear(const QImage &image, const QRect &region, const QColor &colour, int tolerance = 6);
// How many pixels of the region differ between two pictures by more than
// the tolerance in a channel (every pixel, unlike changedPixels).
int pixelsApart(const QImage &a, const QImage &b, const QRect &region, int tolerance);

// After a quit: the program that did not end (`ended` false) is killed;
// one that ended did so with status 0, no object destroyed under its own
// handler, and its last log line that of a whole shutdown.
void expectEndedCleanly(AppProcess &app, const AppFolder &folder, bool ended);

// What every journey holds and does, whatever the program is started on: a
// private program folder, the keyboard and pointer, the menus, the program
// with the environment added to it, its start, pictures of the screen and
// what a failure tells.
class JourneyBase : public ::testing::Test
{
protected:
    using OpenedMenu = MenuDriver::OpenedMenu;

    void SetUp() override;

    // Starts the program with the arguments and waits until its canvas
    // window drew a frame of its own and fitted the opened sheets into its
    // view (the log is the folder's, so earlier runs count too); fails,
    // saying why, when the program never got there.
    void startProgram(const QStringList &arguments);
    // The program's log without its texture bookkeeping, for failure messages.
    QString notes() const;
    // What a run that shows no window tells of itself.
    std::string why() const;
    // The whole screen, saved under the name; returns the path.
    QString shot(const QString &name) const;
    bool windowShown(const QString &text, int timeoutMs = 20000);
    bool windowGone(const QString &text, int timeoutMs = 10000);

    AppFolder folder;
    XInput input;
    // The canvas window's menus, entries found by their texts.
    MenuDriver menus{input, folder, kTitleSuffix};
    // Added to the program's environment by the next start.
    QProcessEnvironment extraEnvironment;
    std::unique_ptr<AppProcess> app;
};

// The fixture of a journey through the canvas window over a project.
class JourneyTest : public JourneyBase
{
public:
    // A place given from the window's top left corner, on the screen.
    QPoint at(QPoint inWindow) const { return window().topLeft() + inWindow; }

protected:
    // Starts the program with the arguments, waits for a first frame of
    // its canvas window of its own (the log is the folder's, so earlier runs
    // count too), for the title and gives the window the keyboard.
    void start(const QStringList &arguments, const QString &expectedTitle);
    // The program over the project in that folder, titled by the folder.
    void startOn(const QString &projectFolder);
    // The program over a fresh copy of the journeys' project.
    void startOnSample();
    // The program from its own start, without files: an unsaved project.
    void startEmpty();
    // A fresh copy of the journeys' project in the test's folder under that
    // name; an empty path when there is none.
    QString copySample(const QString &name = QStringLiteral("Sample"));
    // The product's own sample project, built by its script into the test's
    // folder; empty, with a failure that says why, when it could not be.
    QString productSample();
    // Starts on a fresh build of the product sample.
    void startOnProductSample();
    // The middle of the product sample's flask body in the window (from its
    // corner) while the sheet is fitted, and how its colour reads there.
    static QPoint flaskBody() { return {768, 345}; }
    static bool reddish(const QColor &c) { return c.red() > c.green() + 60 && c.red() > c.blue() + 60; }
    static bool bluish(const QColor &c) { return c.blue() > c.red() + 40; }
    // Waits until the flask body's colour reads as looks says.
    bool flaskBodyIs(bool (*looks)(const QColor &), int timeoutMs = 10000) const;

    QString projectFile() const { return project + QStringLiteral("/Project.hulm"); }
    QString documentPath() const { return project + QStringLiteral("/Documents/Sample.hdm"); }
    // The top-level children of the first sheet of the saved document.
    QJsonArray children() const;
    // The child of that name among them; empty when there is none.
    QJsonObject child(const QString &name) const;
    QStringList childNames() const;
    // Their types without the namespace ("ImageItem").
    QStringList childTypes() const;
    // The frame of the canvas window on the screen.
    QRect window() const;
    // Gives the canvas window the keyboard again.
    void focusWindow();

    // Ctrl+S, and the document on disk is the saved one.
    void save();
    // The same once the window has the keyboard again.
    void saveNow()
    {
        focusWindow();
        save();
    }
    // The canvas of the journeys' sample, without the menu bar and the
    // panels at the window's foot.
    QRect sampleCanvas() const { return window().adjusted(10, 30, -10, -200); }
    // The sample photo's place on the screen once two looks agree.
    QRect settledPhoto() const;
    // The sample's artwork, clicked at `artwork`, moved 20 units lower
    // (Shift+Down twice) and saved, so that its edges stand apart from the
    // sheet's; `photo` is the photo's place before, `scale` the window
    // pixels to one unit of the sheet (the photo is 100 units wide).
    void lowerTheArtwork(QPoint artwork, QRect &photo, double &scale);
    // Ctrl+Shift+N and Return once the Add Sheet dialog shows: a new sheet,
    // the window settled after it.
    void addSheetByReturn();
    // File > Export > Current Sheet (Ctrl+E) of the sheet as the window shows
    // it, into the folder under the name, both typed into the export
    // window's fields; the picture written, null (with a failure) when none
    // came.
    QImage exportShownSheet(const QString &into, const QString &name);
    // Moves the keys by Tab to the field of that object name, as the
    // program logs where the keys go; false when a round of the dialog's
    // fields never reached it.
    bool tabTo(const QString &fieldName);
    // Does what act does to the window and waits until the window changed
    // and holds still; false when it never changed.
    template <typename Act>
    bool changesWindow(Act act, int timeoutMs = 10000)
    {
        const QRect frame = window();
        const QImage before = grabScreen();
        act();
        return changesAndSettles(before, frame, timeoutMs);
    }
    // Quits as the system asks (SIGTERM): nothing asks, the program ends
    // cleanly and the log holds no QML warning.
    void quitAndCheckLog();
    // The log's size before a step whose log lines are awaited.
    int logMark = 0;
    QString project;
    QString title;
};

} // namespace AppRun
