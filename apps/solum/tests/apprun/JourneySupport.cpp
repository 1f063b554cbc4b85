/*
 * Starts the program in a private folder, drives it with key presses and clicks, and judges the
 * result by its log, the screen's pixels and the document it saved. A start runs from startOn() or
 * startEmpty() through start() to startProgram(), which waits for log lines, after which the
 * title, the keyboard focus and a still window are awaited in turn. The `project` path set on the
 * way decides which files save() watches and children() reads, so an edit shows there only after a
 * save. An ASSERT leaves just the function it stands in, so steps built on other steps wrap them
 * in ASSERT_NO_FATAL_FAILURE.
 */
#include "JourneySupport.h"
#include "ColourNear.h"

#include <algorithm>
#include <cmath>

#include <QColor>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace AppRun {

// This text and the next are counted in the program's log as they stand, so a change to the
// program's wording leaves every start waiting until its timeout.
const QString kCanvasWindowShown = QStringLiteral("First frame of qrc:/QML/Hueloom/Canvas/Window.qml");
const QString kCanvasFitted = QStringLiteral("Canvas fitted to its view: ");
const QString kTitleSuffix = QStringLiteral(" - Hueloom");
const QString kSaveQuestion = QStringLiteral("Save current workspace?");
const QStringList kCtrl{QStringLiteral("Control_L")};
const QStringList kShift{QStringLiteral("Shift_L")};
const QStringList kCtrlShift{QStringLiteral("Control_L"), QStringLiteral("Shift_L")};
const QStringList kAlt{QStringLiteral("Alt_L")};

// The part of the path after source is appended to target: with source /a/S and target /b,
// /a/S/Documents/x.hdm goes to /b/Documents/x.hdm. Source therefore comes without a closing slash.
// Folders without files are not made, and a file already at the target makes the copy fail, since
// QFile::copy does not overwrite.
bool copyTree(const QString &source, const QString &target)
{
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString copy = target + file.mid(source.size());
        QDir().mkpath(QFileInfo(copy).absolutePath());
        if (!QFile::copy(file, copy))
            return false;
    }
    return true;
}

// An empty file still has a digest of 20 bytes, so an empty result can only mean that the file was
// not opened.
QByteArray digestOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
}

// Blocks until the script ends, at most two minutes. The project's folder is taken from the line
// the script prints, closing line break included; without that line the capture, and so the
// result, is empty, and `output` holds what was printed instead.
QString buildSample(const QString &script, const QString &folder, QString *output)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Temporary folders the script makes by way of TMPDIR land inside the caller's folder and go
    // when that does.
    environment.insert(QStringLiteral("TMPDIR"), folder);
    environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(HUELOOM_SCRIPT_RUNNER), {script});
    if (!process.waitForFinished(120000))
        process.kill();
    const QString printed
        = QString::fromUtf8(process.readAllStandardOutput()) + QString::fromUtf8(process.readAllStandardError());
    if (output)
        *output = printed;
    return QRegularExpression(QStringLiteral("Sample project saved in (.*)\n")).match(printed).captured(1);
}

namespace {
// The temporary folder lives as long as the static sample below, so the project's path stays good
// until the test program ends.
struct JourneySample
{
    QTemporaryDir folder;
    QString project;
    QString output;
};

// A build that failed leaves `project` empty, so the next call tries again; after a success the
// same folder is handed out each time. The output is that of the latest try.
JourneySample &builtJourneySample()
{
    static JourneySample sample;
    if (sample.project.isEmpty()) {
        sample.project
            = buildSample(QStringLiteral(HUELOOM_JOURNEY_SAMPLE_SCRIPT), sample.folder.path(), &sample.output);
        // The exported pictures are no part of the project.
        if (!sample.project.isEmpty())
            QDir(sample.project + QStringLiteral("/Export")).removeRecursively();
    }
    return sample;
}
} // namespace

QString journeySample()
{
    return builtJourneySample().project;
}

QString journeySampleOutput()
{
    return builtJourneySample().output;
}

bool copyJourneySample(const QString &target)
{
    const QString sample = journeySample();
    return !sample.isEmpty() && copyTree(sample, target);
}

// A file that cannot be read, text that is not JSON and a document without sheets all give an
// empty array.
QJsonArray sheetsIn(const QString &documentPath)
{
    QFile file(documentPath);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonArray();
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("sheets")).toArray();
}

// Each file's path goes in before its content, so a search of the text also finds file names.
QString treeText(const QString &folder)
{
    QString text;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            text += it.filePath() + QStringLiteral(":\n") + QString::fromUtf8(file.readAll()) + QLatin1Char('\n');
    }
    return text;
}

// The braces are pressed as Shift with the bracket keys, which holds for a keyboard layout that
// has them there, such as the US one.
void typeText(XInput &input, const QString &text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('{'))
            input.key("bracketleft", kShift);
        else if (c == QLatin1Char('}'))
            input.key("bracketright", kShift);
        else
            input.type(QString(c));
    }
}

// The colour (120, 150, 90) passes with 150 - 90 = 60; a grey gives 0 and a blue a negative
// number.
bool photoLike(const QColor &c)
{
    return qMax(c.red(), c.green()) - c.blue() > 25;
}

// Every second pixel is looked at, and one counts only with a like pixel three away both sideways
// and up or down. A line up to three pixels thick has no such partner across its width and drops
// out. Without a hit the result is a null rectangle of width 0.
QRect photoBounds(const QImage &screen, const QRect &region)
{
    auto like = [&](int x, int y) { return photoLike(screen.pixelColor(x, y)); };
    QRect bounds;
    // The margin of three keeps the looks at neighbours inside the picture.
    const QRect r = region.intersected(screen.rect()).adjusted(3, 3, -3, -3);
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2)
            if (like(x, y) && (like(x - 3, y) || like(x + 3, y)) && (like(x, y - 3) || like(x, y + 3)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Applies the sRGB transfer curve to each channel, given from 0 to 1, and rounds to 0 to 255.
QColor toScreen(double red, double green, double blue)
{
    auto encode = [](double c) {
        const double s = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
        return int(std::lround(s * 255));
    };
    return QColor(encode(red), encode(green), encode(blue));
}

// Comes out as (243, 124, 89).
QColor sampleCoral()
{
    return toScreen(0.9, 0.2, 0.1);
}

// Each part of the path steps one object deeper. A missing key gives an undefined value, which
// reads as an empty object and at last as 0, so an expected 0 does not prove that the entry
// exists.
double number(const QJsonObject &object, const char *path)
{
    QJsonValue value = object;
    for (const QString &key : QString::fromLatin1(path).split(QLatin1Char('.')))
        value = value.toObject().value(key);
    return value.toDouble();
}

bool nearColour(const QColor &a, const QColor &b, int tolerance)
{
    return HueloomTest::nearColour(a, b, tolerance);
}

// The region is cut to the image, so one that lies wholly outside counts 0.
int pixelsNear(const QImage &image, const QRect &region, const QColor &colour, int tolerance)
{
    const QRect inside = region.intersected(image.rect());
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (nearColour(image.pixelColor(x, y), colour, tolerance))
                ++count;
    return count;
}

// Only the area both pictures have is compared; a difference in size is not counted, and no common
// area gives 0.
int pixelsApart(const QImage &a, const QImage &b, const QRect &region, int tolerance)
{
    const QRect inside = region.intersected(a.rect()).intersected(b.rect());
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (!nearColour(a.pixelColor(x, y), b.pixelColor(x, y), tolerance))
                ++count;
    return count;
}

// Unlike the counts above, the region is not cut to the image and has to lie inside it. An empty
// region gives 255.
int darkestIn(const QImage &image, const QRect &region)
{
    int darkest = 255;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            darkest = qMin(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

// A fatal failure in SetUp keeps the test's body from running, so no program is started without
// working input.
void JourneyBase::SetUp()
{
    ASSERT_TRUE(input.isValid()) << "the X server's test extension";
}

// A killed program reports a crash exit, so the first expectation below fails for it and prints
// how it ended. The wait after the kill makes that status final before it is read.
void expectEndedCleanly(AppProcess &app, const AppFolder &folder, bool ended)
{
    if (!ended) {
        app.process().kill();
        app.process().waitForFinished();
    }
    EXPECT_EQ(app.process().exitStatus(), QProcess::NormalExit) << app.ending().toStdString();
    EXPECT_EQ(app.process().exitCode(), 0) << app.ending().toStdString();
    const QString errors = app.standardError();
    EXPECT_FALSE(errors.contains(QStringLiteral("destroyed while"))) << errors.toStdString();
    EXPECT_TRUE(folder.log().trimmed().endsWith(QStringLiteral("Stopped the single-instance guard")))
        << app.ending().toStdString();
}

void JourneyBase::startProgram(const QStringList &arguments)
{
    // Both counts are taken before the program starts. With one run already in the log the count
    // is 1 and the wait needs a 2; a fit logged ahead of the first frame is still noticed by the
    // second wait.
    const int framesBefore = folder.log().count(kCanvasWindowShown);
    const int fitsBefore = folder.log().count(kCanvasFitted);
    // The environment is handed over here, so later changes to `extraEnvironment` reach only the
    // next start.
    app.reset(new AppProcess(folder, arguments, extraEnvironment));
    // The process's end, awaited a tenth of a second at a time, ends the
    // wait early: a program that stopped on its way says so at once.
    const auto reached = [&](const QString &line, int before, int timeoutMs) {
        QElapsedTimer timer;
        timer.start();
        while (folder.log().count(line) <= before && timer.elapsed() < timeoutMs
               && !app->process().waitForFinished(100)) { }
        // Counted once more after the loop, so a line written just before the program ended still
        // counts.
        return folder.log().count(line) > before;
    };
    ASSERT_TRUE(reached(kCanvasWindowShown, framesBefore, 120000)) << why();
    // The sheets are fitted into the view once the project is open, which
    // may come after the first frames.
    ASSERT_TRUE(reached(kCanvasFitted, fitsBefore, 60000)) << why();
}

void JourneyTest::start(const QStringList &arguments, const QString &expectedTitle)
{
    ASSERT_NO_FATAL_FAILURE(startProgram(arguments));
    title = expectedTitle;
    ASSERT_TRUE(windowShown(title, 30000)) << input.windowTitles().join(QStringLiteral(", ")).toStdString() << " "
                                           << shot(QStringLiteral("AppJourneyNoTitle")).toStdString();
    // Asked again until it succeeds, as keys sent before the window has the focus would go
    // elsewhere.
    ASSERT_TRUE(waitFor([&] { return input.focusWindowTitled(kTitleSuffix); }, 30000)) << why();
    screenSettles(window());
}

// The project is set first because projectFile() is built from it. The awaited title is the whole
// folder path followed by the suffix.
void JourneyTest::startOn(const QString &projectFolder)
{
    project = projectFolder;
    start({projectFile()}, project + kTitleSuffix);
}

QString JourneyTest::copySample(const QString &name)
{
    const QString target = folder.path() + QLatin1Char('/') + name;
    return copyJourneySample(target) ? target : QString();
}

// Built anew on each call, unlike the journeys' project.
QString JourneyTest::productSample()
{
    const QString samples = folder.path() + QStringLiteral("/samples");
    if (!QDir().mkpath(samples)) {
        ADD_FAILURE() << "cannot make " << samples.toStdString();
        return QString();
    }
    QString built;
    const QString sample = buildSample(QStringLiteral(HUELOOM_SAMPLE_SCRIPT), samples, &built);
    if (sample.isEmpty())
        ADD_FAILURE() << built.toStdString();
    return sample;
}

void JourneyTest::startOnProductSample()
{
    const QString sample = productSample();
    ASSERT_FALSE(sample.isEmpty());
    ASSERT_NO_FATAL_FAILURE(startOn(sample));
}

// Each look takes a new screen picture and asks for the window's place again, so a window that
// moves meanwhile is still read at the right spot.
bool JourneyTest::flaskBodyIs(bool (*looks)(const QColor &), int timeoutMs) const
{
    return waitFor([&] { return looks(grabScreen().pixelColor(at(flaskBody()))); }, timeoutMs);
}

void JourneyTest::startOnSample()
{
    const QString copy = copySample();
    ASSERT_FALSE(copy.isEmpty()) << "the script runner built no sample: " << journeySampleOutput().toStdString();
    ASSERT_NO_FATAL_FAILURE(startOn(copy));
}

// With `project` empty, documentPath() names no document of the test, so save() and children()
// have nothing to work on after this start.
void JourneyTest::startEmpty()
{
    project.clear();
    start({}, QStringLiteral("Unsaved Project") + kTitleSuffix);
}

// Read from disk on every call. Without a first sheet, at(0) is undefined and the result is an
// empty array.
QJsonArray JourneyTest::children() const
{
    return sheetsIn(documentPath()).at(0).toObject().value(QStringLiteral("children")).toArray();
}

// The first child wins when several share a name.
QJsonObject JourneyTest::child(const QString &name) const
{
    for (const QJsonValue &value : children())
        if (value.toObject().value(QStringLiteral("name")).toString() == name)
            return value.toObject();
    return QJsonObject();
}

QStringList JourneyTest::childNames() const
{
    QStringList names;
    for (const QJsonValue &value : children())
        names << value.toObject().value(QStringLiteral("name")).toString();
    return names;
}

QStringList JourneyTest::childTypes() const
{
    QStringList types;
    // The part after the last "::" is kept; a type without one stays whole.
    for (const QJsonValue &value : children())
        types << value.toObject().value(QStringLiteral("type")).toString().section(QStringLiteral("::"), -1);
    return types;
}

QRect JourneyTest::window() const
{
    return input.frameOfWindowTitled(kTitleSuffix);
}

void JourneyTest::focusWindow()
{
    input.focusWindowTitled(kTitleSuffix);
}

void JourneyTest::save()
{
    // Read before the keys are sent, or a quick save would already be in it and the wait would
    // never see a change.
    const QDateTime before = QFileInfo(documentPath()).lastModified();
    input.key("s", kCtrl);
    // Whether the program still runs, and where its threads are, tells a
    // save that never came from a program that went.
    ASSERT_TRUE(waitFor([&] { return QFileInfo(documentPath()).lastModified() != before; }, 20000))
        << shot(QStringLiteral("AppJourneyNotSaved")).toStdString() << "\n"
        << why();
}

// Takes looks until two in a row agree; after five seconds the last one is returned as it is. Two
// looks that find no photo agree as well, so a caller has to check for an empty rectangle.
QRect JourneyTest::settledPhoto() const
{
    QRect before, now = photoBounds(grabScreen(), sampleCanvas());
    waitFor(
        [&] {
            before = now;
            now = photoBounds(grabScreen(), sampleCanvas());
            return now == before;
        },
        5000);
    return now;
}

void JourneyTest::lowerTheArtwork(QPoint artwork, QRect &photo, double &scale)
{
    photo = settledPhoto();
    ASSERT_GT(photo.width(), 100) << shot(QStringLiteral("JourneyNoPhoto")).toStdString();
    // A photo 412 pixels wide gives a scale of 4.12 pixels to a unit.
    scale = photo.width() / 100.0;
    focusWindow();
    input.click(at(artwork));
    screenSettles(window());
    input.key("Down", kShift);
    input.key("Down", kShift);
    input.key("Escape");
    ASSERT_NO_FATAL_FAILURE(saveNow());
    // Read from the saved document, so this proves both that the two key presses moved the artwork
    // and that the save took them in.
    ASSERT_DOUBLE_EQ(number(child(QStringLiteral("Artwork")), "localTransform.position.y"), 20);
}

QImage JourneyTest::exportShownSheet(const QString &into, const QString &name)
{
    if (!QDir().mkpath(into)) {
        ADD_FAILURE() << "cannot make " << into.toStdString();
        return QImage();
    }
    focusWindow();
    input.key("e", kCtrl);
    if (!windowShown(QStringLiteral("Export Current Sheet"), 10000)) {
        ADD_FAILURE() << shot(name + QStringLiteral("NoExportWindow")).toStdString();
        return QImage();
    }
    const QRect exportWindow = input.frameOfWindowTitled(QStringLiteral("Export Current Sheet"));
    screenSettles(exportWindow);
    // The folder and name fields as the window lays them out, from its top
    // left corner; the Export button from its bottom right one.
    const auto inExport = [&](int x, int y) { return exportWindow.topLeft() + QPoint(x, y); };
    // The offsets follow the export window's present layout and have to move with its fields.
    input.click(inExport(177, 161));
    typeText(input, into);
    input.click(inExport(208, 219));
    // Selects the name already in the field, so that the typed one replaces it.
    input.key("a", kCtrl);
    typeText(input, name);
    shot(name + QStringLiteral("ExportFilled"));
    input.click(exportWindow.bottomRight() - QPoint(38, 22));
    QImage picture;
    // The file is loaded, not just looked for: the image stays null while the file is absent or
    // cannot be decoded. After a timeout that null image is what the caller gets.
    if (!waitFor([&] { return !(picture = QImage(into + QLatin1Char('/') + name + QStringLiteral(".png"))).isNull(); },
                 30000))
        ADD_FAILURE() << QDir(into).entryList(QDir::Files).join(QStringLiteral(", ")).toStdString() << " "
                      << shot(name + QStringLiteral("NotExported")).toStdString();
    return picture;
}

void JourneyTest::addSheetByReturn()
{
    focusWindow();
    const QRect frame = window();
    const QImage withoutDialog = grabScreen();
    // Set before the shortcut, so that the dialog's own focus lines fall after the mark.
    logMark = folder.log().size();
    input.key("n", kCtrlShift);
    // The threshold of 2000 pixels keeps a small change in the window from passing for the dialog.
    ASSERT_TRUE(waitFor([&] { return changedPixels(withoutDialog, grabScreen(), frame) > 2000; }, 10000))
        << shot(QStringLiteral("AppJourneyNoSheetDialog")).toStdString();
    // Return waits until a field takes keys; the dialog can be visible before that.
    ASSERT_TRUE(folder.fieldTakesKeys(logMark)) << shot(QStringLiteral("AppJourneySheetDialogNoField")).toStdString();
    const QImage withDialog = grabScreen();
    input.key("Return");
    ASSERT_TRUE(changesAndSettles(withDialog, frame)) << shot(QStringLiteral("AppJourneyNoNewSheet")).toStdString();
}

// Filtered first and cut to the last 40 lines afterwards, so the lines dropped do not use up the
// room.
QString JourneyBase::notes() const
{
    QStringList lines = folder.log().split(QLatin1Char('\n'));
    lines = lines.filter(QRegularExpression(QStringLiteral("^(WARN|ERROR|INFO|FATAL)|UI\\.Qt")));
    // The menus' listings are for finding entries, not for reading.
    lines.erase(std::remove_if(lines.begin(), lines.end(), &MenuDriver::isListing), lines.end());
    return lines.mid(qMax(0, lines.size() - 40)).join(QLatin1Char('\n'));
}

std::string JourneyBase::why() const
{
    if (!app)
        return "not started";
    // A program that stopped on its way tells where by its last lines, also
    // the debug ones, and its threads' stacks.
    const QStringList lines = folder.log().trimmed().split(QLatin1Char('\n'));
    // The five texts go into one arg() call, which fills their places in a single pass. In a chain
    // of calls, a "%5" inside the program's error text would be taken for a place to fill.
    return QStringLiteral("running %1, exit code %2, %3\n%4\n%5\nThe log ends:\n%6\n%7")
        .arg(app->process().state() == QProcess::Running)
        .arg(app->process().exitCode())
        .arg(app->process().errorString(), app->standardError().right(3000), notes(),
             lines.mid(qMax(0, lines.size() - 8)).join(QLatin1Char('\n')), app->stacks())
        .toStdString();
}

QString JourneyBase::shot(const QString &name) const
{
    return saveScreenshot(grabScreen(), name);
}

// The text has to equal a window's whole title; a part of it does not match.
bool JourneyBase::windowShown(const QString &text, int timeoutMs)
{
    return waitFor([&] { return input.windowTitles().contains(text); }, timeoutMs);
}

// The mark is renewed before each Tab. The first look waits for the keys to go anywhere, the
// second checks the same log lines at once for the wanted name. The quotes around the name keep a
// longer name with the same beginning from matching. The field that has the keys at the start is
// found only after a full round, and 20 steps are the limit.
bool JourneyTest::tabTo(const QString &fieldName)
{
    const QString named = QStringLiteral("in '") + fieldName + QLatin1Char('\'');
    for (int step = 0; step < 20; ++step) {
        const int mark = folder.log().size();
        input.key("Tab");
        if (!folder.keysGoTo(mark, QString()))
            return false;
        if (folder.keysGoTo(mark, named, 0))
            return true;
    }
    return false;
}

bool JourneyBase::windowGone(const QString &text, int timeoutMs)
{
    return waitFor([&] { return !input.windowTitles().contains(text); }, timeoutMs);
}

void JourneyTest::quitAndCheckLog()
{
    // Taken before the quit, since afterwards the window is no longer there to show.
    const QImage before = grabScreen();
    EXPECT_EQ(app->quit(), 0) << app->ending().toStdString() << " "
                              << saveScreenshot(before, QStringLiteral("AppJourneyBeforeQuit")).toStdString() << " "
                              << input.windowTitles().join(QStringLiteral(", ")).toStdString();
    EXPECT_FALSE(folder.log().contains(QStringLiteral("WARN  UI.Qt"))) << notes().toStdString();
}

} // namespace AppRun
