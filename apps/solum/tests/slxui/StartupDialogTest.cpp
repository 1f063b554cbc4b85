/*
 * Runs the startup dialog over files in a temporary folder and checks what its recent list shows
 * and what opening, removing and quitting do. A test first writes its files, with pictures placed
 * in the thumbnail cache or inside a container, then calls recent() to store the paths and read
 * them into a new RecentFiles singleton, and only then builds the dialog. The settings and the
 * singleton are shared by the whole process, so TearDown clears them along with the cached
 * thumbnails.
 */
#include "ModalAnswerer.h"

#include "io/slx/SolumtintFile.h"
#include "io/slx/SqlProjectFile.h"
#include "ui/models/obrecentfiles.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/StartupDialog.h"

#include <QBuffer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Hueloom::RecentFiles;
using Hueloom::UI::ProjectListWidgetItem;
using Hueloom::UI::StartupDialog;

// Encodes in memory: the buffer writes straight into bytes, which can therefore be returned
// without reading anything back.
QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Left quarter red, middle half green, right quarter blue.
QImage stripes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 4, height, Qt::red);
    painter.fillRect(width / 4, 0, width / 2, height, Qt::green);
    painter.fillRect(3 * width / 4, 0, width - 3 * width / 4, height, Qt::blue);
    return image;
}

// Keeps the project files in a folder of their own, and remembers the listed paths so that their
// cached thumbnails can be removed.
class StartupDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings().clear();
        ASSERT_TRUE(folder.isValid());
        // The program's icons, as the start-up sets them up.
        Hueloom::UI::initialiseWidgetResources();
        QDir::setSearchPaths(QStringLiteral("icons"),
                             QStringList{QStringLiteral(":/Resources/Icons"), QStringLiteral(":/Resources/Images")});
    }
    void TearDown() override
    {
        // Only paths given to the last recent() call are covered, so a test that caches a picture
        // must also list its file. Removing a thumbnail that does not exist does no harm.
        for (const QString &path : listed)
            QFile::remove(RecentFiles::thumbnailPath(path));
        if (RecentFiles::InstancePtr())
            RecentFiles::DestroySingleton();
        QSettings().clear();
    }

    // Writes a file that merely exists; the default single byte is no real project. The checks are
    // expectations because a fatal assertion cannot be used in a function that returns a value.
    QString file(const QString &name, const QByteArray &bytes = "x")
    {
        const QString path = folder.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }

    // A 3D container holding a picture.
    QString container(const QString &name, const QImage &picture)
    {
        const QString path = folder.filePath(name);
        {
            // The inner scope destroys the creating object before the same path is opened again as
            // a project file.
            Hueloom::Solum::SolumtintFile created(path.toStdString());
            std::string error;
            EXPECT_TRUE(created.create(error)) << error;
        }
        Hueloom::Solum::SqlProjectFile project(path);
        QString error;
        EXPECT_TRUE(project.open(&error, false)) << error.toStdString();
        EXPECT_TRUE(project.writeFile(QStringLiteral("thumbnail.png"), png(picture)));
        return path;
    }

    // Stores the bytes as the thumbnail of path exactly as given, so a test can plant a picture of
    // any size.
    void cache(const QString &path, const QByteArray &bytes)
    {
        QFile out(RecentFiles::thumbnailPath(path));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    // The recent list as the settings hold it, read by a new list object.
    void recent(const QStringList &paths)
    {
        // TearDown goes through this list to find the thumbnails to remove.
        listed = paths;
        QSettings settings;
        for (int i = 0; i < paths.size(); ++i)
            settings.setValue(QStringLiteral("recentFile/%1").arg(i), paths[i]);
        // Writes the paths out before the new list object reads them.
        settings.sync();
        // A singleton left from an earlier call would still hold the paths it read then, so it is
        // replaced.
        if (RecentFiles::InstancePtr())
            RecentFiles::DestroySingleton();
        RecentFiles::CreateSingleton();
    }

    // Draws the item's icon at 175 x 175, the size that the pixel positions in the tests refer to.
    static QImage iconOf(const QListWidgetItem *item)
    {
        return item->data(Qt::DecorationRole).value<QIcon>().pixmap(175, 175).toImage();
    }

    QTemporaryDir folder;
    QStringList listed;
};

TEST_F(StartupDialogTest, RecentFilesAreListedWithCoveringPicturesOfCappedSize)
{
    const QString canvas = file(QStringLiteral("Spring.hulm"));
    // Twice as wide as the icon, so a covering picture must lose its sides: the red ends at column
    // 86 and the blue starts at column 262, both outside the middle 175 columns.
    cache(canvas, png(stripes(350, 175)));
    const QString longName = file(QStringLiteral("A very long canvas project name here.hulm"));
    const QString huge = file(QStringLiteral("Huge.hulm"));
    // One pixel wider than the largest width that decodeCapped accepts, as the last checks of this
    // test show.
    cache(huge, png(QImage(16385, 2, QImage::Format_RGB32)));
    const QString shoe = container(QStringLiteral("Shoe.slx"), stripes(175, 175));
    // A canvas project is never read as a 3D container, even when its bytes are one.
    const QString disguised = container(QStringLiteral("Disguised.hulm"), stripes(175, 175));
    // Six paths are stored, but Gone.hulm was never written to the folder.
    recent({canvas, folder.filePath(QStringLiteral("Gone.hulm")), longName, huge, shoe, disguised});

    StartupDialog dialog;
    QListWidget *list = dialog.recentList();
    ASSERT_EQ(list->count(), 5) << "a file that is gone is not listed";
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->item(i)->text();
    // The long name is cut to 27 characters and three dots, 30 in all. The .slx file is shown
    // without its suffix, while .hulm names keep theirs.
    EXPECT_EQ(shown,
              (QStringList{"Spring.hulm", "A very long canvas project ...", "Huge.hulm", "Shoe", "Disguised.hulm"}));
    EXPECT_EQ(list->item(0)->data(Qt::ToolTipRole).toString(), canvas);
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).toDateTime(), QFileInfo(canvas).lastModified());
    // The missing file is only left out of the dialog; the recent list itself still has it.
    EXPECT_TRUE(RecentFiles::Instance().recentFiles().contains(folder.filePath(QStringLiteral("Gone.hulm"))));

    // 350 x 175 drawn at scale 1, centred: only the green middle shows.
    const QImage spring = iconOf(list->item(0));
    // Columns 3 and 171 lie close to the edges, where a picture squeezed to fit would show red and
    // blue instead.
    EXPECT_EQ(spring.pixel(3, 80), QColor(Qt::green).rgb());
    EXPECT_EQ(spring.pixel(171, 80), QColor(Qt::green).rgb());
    // An image beyond the size cap is not decoded: a black square.
    EXPECT_EQ(iconOf(list->item(2)).pixel(87, 1), QColor(Qt::black).rgb());
    // The container's picture shows and lands in the cache once.
    EXPECT_EQ(iconOf(list->item(3)).pixel(3, 80), QColor(Qt::red).rgb());
    EXPECT_TRUE(QFile::exists(RecentFiles::thumbnailPath(shoe)));
    // Had the container inside been read, column 87 would be green.
    EXPECT_EQ(iconOf(list->item(4)).pixel(87, 80), QColor(Qt::black).rgb());
    EXPECT_FALSE(QFile::exists(RecentFiles::thumbnailPath(disguised)));

    // The cap includes 16384 itself; one pixel more gives a null image, as bytes that are no
    // picture do.
    EXPECT_TRUE(ProjectListWidgetItem::decodeCapped(png(QImage(16384, 1, QImage::Format_RGB32))).width() == 16384);
    EXPECT_TRUE(ProjectListWidgetItem::decodeCapped(png(QImage(16385, 1, QImage::Format_RGB32))).isNull());
    EXPECT_TRUE(ProjectListWidgetItem::decodeCapped(QByteArray("not an image")).isNull());
}

TEST_F(StartupDialogTest, OpeningQuittingAndRemovingRecentProjects)
{
    const QString first = file(QStringLiteral("First.hulm"));
    const QString second = file(QStringLiteral("Second.hulm"));
    const QString third = file(QStringLiteral("Third.hulm"));
    cache(first, png(stripes(200, 100)));
    // Only the first file has a cached picture; the other two are listed without one.
    recent({first, second, third});

    StartupDialog dialog;
    EXPECT_EQ(dialog.sizeHint(), QSize(700, 600));
    QSignalSpy opened(&dialog, &StartupDialog::openRecentFile);
    QSignalSpy closed(&dialog, &StartupDialog::startupDialogClosed);
    dialog.resize(dialog.sizeHint());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QListWidget *list = dialog.recentList();
    QPushButton *open = dialog.buttonBox()->button(QDialogButtonBox::Open);
    // Nothing is selected at first, so the button is off and a direct call to openRecentProject()
    // emits nothing.
    EXPECT_FALSE(open->isEnabled());
    dialog.openRecentProject();
    EXPECT_EQ(opened.count(), 0);

    list->item(1)->setSelected(true);
    EXPECT_TRUE(open->isEnabled());
    open->click();
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toString(), second);
    EXPECT_TRUE(dialog.isEnabled());
    const QRect rect = list->visualItemRect(list->item(1));
    // Item rectangles are in viewport coordinates, so the mouse events go to the viewport and not
    // to the list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    // The button gave one signal and the double click must add at least one more; the exact number
    // is left open.
    EXPECT_GE(opened.count(), 2);
    EXPECT_EQ(opened.last().at(0).toString(), second);
    dialog.grab().save(QStringLiteral("slxui-startup-dialog.png"));

    // Escape is swallowed; Quit closes and asks the application to quit.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the result can be checked at once.
    QCoreApplication::sendEvent(&dialog, &escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(closed.count(), 0);

    // The badge of the selected item removes it from the list and the recent files.
    list->clearSelection();
    list->item(0)->setSelected(true);
    const QRect badge = list->visualItemRect(list->item(0));
    // Five pixels in from the item's top left corner lies on the badge.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, badge.topLeft() + QPoint(5, 5));
    // The two remaining files move up and keep their order, in the dialog and in the recent files
    // alike.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->data(Qt::ToolTipRole).toString(), second);
    EXPECT_EQ(list->item(1)->data(Qt::ToolTipRole).toString(), third);
    EXPECT_EQ(RecentFiles::Instance().recentFiles(), (QStringList{second, third}));

    dialog.dontShowAgain(true);
    EXPECT_EQ(QSettings().value(QStringLiteral("showStartupDialog")).toInt(), 0);
    dialog.buttonBox()->button(QDialogButtonBox::Close)->click();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(dialog.isVisible());
    // The default of -2 tells a missing key from a stored 0.
    EXPECT_EQ(QSettings().value(QStringLiteral("startupScreen"), -2).toInt(), 0);
}

} // namespace
