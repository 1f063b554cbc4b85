// The window's own hints, shown while it holds no document, keep clear of
// the dialogs that show hints of their own.
#include "JourneySupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRect>

using namespace AppRun;

namespace {

// From the window's corner: inside the box of the window's hints, left of
// the New Project dialog's panel.
const QRect kBesideTheDialog(QPoint(214, 300), QPoint(370, 520));
// A hint's grey text; the window's background is lighter.
constexpr int kHintGrey = 200;

class CanvasHintsRun : public JourneyTest
{
protected:
    bool hintBesideTheDialog()
    {
        return darkestIn(grabScreen(), QRect(at(kBesideTheDialog.topLeft()), kBesideTheDialog.size())) < kHintGrey;
    }
};

} // namespace

// A project whose document cannot be read leaves the window without a
// document, showing its hints; Ctrl+N's dialog then shows its own hints
// alone, and once it is cancelled the window's come back.
TEST_F(CanvasHintsRun, TheNewProjectDialogShowsNoHintBehindIt)
{
    const QString sample = copySample();
    ASSERT_FALSE(sample.isEmpty());
    QFile file(sample + QStringLiteral("/Documents/Sample.hdm"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(file.size() / 2));
    file.close();
    ASSERT_NO_FATAL_FAILURE(startOn(sample));
    const QString error = QStringLiteral("Cannot open the document");
    ASSERT_TRUE(windowShown(error, 10000));
    input.focusWindowTitled(error);
    input.key("Return");
    ASSERT_TRUE(windowGone(error));
    focusWindow();
    ASSERT_TRUE(waitFor([&] { return hintBesideTheDialog(); }, 10000))
        << shot(QStringLiteral("HintsNone")).toStdString();

    ASSERT_TRUE(changesWindow([&] { input.key("n", kCtrl); }));
    const QString picture = shot(QStringLiteral("HintsNewProjectDialog"));
    // The window's hint shows at once when it shows at all: a few frames
    // without it tell.
    EXPECT_FALSE(waitFor([&] { return hintBesideTheDialog(); }, 3000)) << picture.toStdString();
    input.key("Escape");
    EXPECT_TRUE(waitFor([&] { return hintBesideTheDialog(); }, 10000))
        << shot(QStringLiteral("HintsAfterDialog")).toStdString();
    app->quit(20000);
}
