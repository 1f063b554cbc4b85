/*
 * Drives the preferences window with mouse, key and wheel events and checks what it shows, what it
 * logs and what reaches the settings store. A test fills the store or the environment, lets
 * Preferences build the dialog with its two pages, works on widgets found by object name and then
 * reads the store back. The default QSettings store is shared by the whole process, so the fixture
 * empties it before each test. Values have to be in place before open(), or be followed by another
 * initialize() of the page. Separate helpers turn a real X wheel, take file rights away from the
 * thread and check how variants become colours.
 */
#include "AppTestSupport.h"
#include "Legibility.h"
#include "LogRecorder.h"

#include "base/Settings.h"
#include "renderer/opengl/ContextProvider.h"
#include "renderer/opengl/TextureManager.h"
#include "ui/application/GeneralSettingsPage.h"
#include "ui/application/SettingsDialog.h"
#include "ui/application/TextureSettingsPage.h"

#include <Property.h>
#include <PropertyEditorPanel.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

#include <dlfcn.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

using Hueloom::UI::GeneralSettingsPage;
using Hueloom::UI::SettingsDialog;
using Hueloom::UI::TextureSettingsPage;

namespace {

// The preferences window as the application controller builds it, over a
// defaults file of the test's own.
struct Preferences
{
    // Members are built in this order and destroyed in reverse, so the singletons exist before the
    // dialog and its pages and outlive them.
    AppTest::LibrarySingletons singletons;
    QTemporaryDir folder;
    // The path comes from folder, so folder must be declared above this member; the temporary
    // directory also has to outlast the settings object that writes into it.
    QSettings defaults{folder.filePath(QStringLiteral("hueloomDefaults.ini")), QSettings::IniFormat};
    // Declared after defaults, whose address the pages are given, so the dialog goes first on
    // destruction. It stays null until open().
    std::unique_ptr<SettingsDialog> dialog;
    // Both page pointers are null until open() and are replaced by each further call.
    GeneralSettingsPage *general = nullptr;
    TextureSettingsPage *graphics = nullptr;

    // Fills the defaults file with values that differ from what an empty store shows: interval
    // 300, auto-save on and the texture name Image. A test can thus tell a restored value from an
    // untouched one.
    Preferences()
    {
        // The Graphics page asks the driver through the thread's context;
        // the provider stays for the run, as in the program.
        if (!OpenGL::ContextProvider::InstancePtr())
            OpenGL::ContextProvider::CreateSingleton();
        // The program's start-up registers the colour editor with sliders.
        Oberline::PropertyUI::PropertyEditorPanel::InitialiseRegistry();
        defaults.setValue(QStringLiteral("autoSave/enabled"), true);
        defaults.setValue(QStringLiteral("autoSave/interval"), 300);
        // The restore test expects this box checked all the same, because Restore Defaults takes
        // the switch from the library and not from this entry.
        defaults.setValue(QStringLiteral("display/highlightSwatches"), false);
        defaults.setValue(QStringLiteral("display/textureDisplayName"), QStringLiteral("Image"));
        defaults.setValue(QStringLiteral("display/superSamplingLevel"), 2);
        // Writes the entries out to the ini file at once instead of leaving them to a later event
        // loop pass.
        defaults.sync();
    }
    // May be called again in the same test: it replaces the dialog and both pages, so a widget
    // pointer fetched before the call belongs to the former page and must be fetched anew.
    void open()
    {
        dialog = std::make_unique<SettingsDialog>();
        general = new GeneralSettingsPage(&defaults);
        graphics = new TextureSettingsPage(&defaults);
        dialog->addPage(general, true, nullptr);
        dialog->addPage(graphics, true, nullptr);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    // Looks through all descendants for a widget with this object name that is also a T. A miss is
    // recorded as a failure and null is returned, but the test is not stopped here.
    template <typename T>
    T *editor(QWidget *page, const char *name)
    {
        T *widget = page->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Goes through a mouse event rather than a direct call, so a disabled or hidden button does
    // not pass for a working one. If the click brings up a modal box, the call returns once that
    // box is closed.
    void click(QDialogButtonBox::StandardButton which) { QTest::mouseClick(dialog->button(which), Qt::LeftButton); }
    void clickCategory(int row)
    {
        // Item rectangles are in the viewport's coordinates, so the click must go to the viewport
        // and not to the list widget itself.
        QListWidget *list = dialog->categoryList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(row)).center());
    }
    // Types a number into a spin box as a user would.
    static void typeInto(QSpinBox *spin, const QString &text)
    {
        spin->setFocus();
        // Selecting everything first makes the typed digits replace the old number: with 5 in the
        // field, typing 90 gives 90 and not 590 or 905.
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(spin, text);
        // Tab commits the text; Return would press the dialog's OK.
        QTest::keyClick(spin, Qt::Key_Tab);
    }
};

// Turns the pointer's wheel over the widget's centre through the X server's
// test extension, so the event arrives as a real one; steps down. False
// without the display or the extension.
bool turnWheel(QWidget *widget, int steps)
{
    using OpenDisplay = void *(*)(const char *);
    using Flush = int (*)(void *);
    using FakeMotion = int (*)(void *, int, int, int, unsigned long);
    using FakeButton = int (*)(void *, unsigned int, int, unsigned long);
    // Loaded at run time, so the test program needs no link against the X libraries. The handles
    // are static: loaded on the first call and kept for the process.
    static void *x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    static void *xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11 || !xtst)
        return false;
    // Opened once, on the first call that has both libraries. The null name selects the display
    // named by the DISPLAY variable. This connection is separate from the one Qt uses.
    static void *display = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"))(nullptr);
    auto flush = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
    auto motion = reinterpret_cast<FakeMotion>(dlsym(xtst, "XTestFakeMotionEvent"));
    auto button = reinterpret_cast<FakeButton>(dlsym(xtst, "XTestFakeButtonEvent"));
    if (!display || !flush || !motion || !button)
        return false;
    const QPoint centre = widget->mapToGlobal(QPoint(widget->width() / 2, widget->height() / 2));
    // The position is worked out anew on each call, so a widget that moved when the page scrolled
    // is still hit. Screen -1 means the screen the pointer is on, and the final 0 asks for no
    // delay.
    motion(display, -1, centre.x(), centre.y(), 0);
    for (int i = 0; i < steps; ++i) {
        // X reports the wheel as buttons, and button 5 is one notch down. A press (1) and a
        // release (0) together make one step.
        button(display, 5, 1, 0);
        button(display, 5, 0, 0);
    }
    // Xlib buffers requests; without the flush the events could stay in this connection and never
    // reach the server.
    flush(display);
    // Runs the event loop so that Qt receives and handles the events. The true that follows means
    // they were sent, not that the widget reacted.
    QTest::qWait(200);
    return true;
}

// Clicks a check box on its indicator, which a stretched box's centre misses.
void toggle(QCheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}

// Drops the mnemonic marks from a button text, so that "&OK" compares equal to "OK" whether or not
// the platform adds a shortcut. The text is taken by value because remove() changes it in place.
QString plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// Reads through a fresh QSettings on the application's own store. Instances in one process share
// their data, so a value the dialog has just set is seen without a sync. A missing key gives an
// invalid variant, which the tests use to tell "not stored" from a stored value.
QVariant stored(const char *key)
{
    return QSettings().value(QString::fromLatin1(key));
}

class SettingsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Values one test stores would otherwise be read by the pages of the next; sync() carries
        // the clearing through to the file.
        QSettings().clear();
        QSettings().sync();
    }
};

} // namespace

TEST_F(SettingsDialogTest, ThePreferencesWindowShowsItsCategoriesGroupsAndButtons)
{
    // The variables must be set before the window is built and can go once open() returns: the
    // sizes checked further down, 64 and 6000, are read after both have been removed.
    qputenv("HUELOOM_TEXTURE_RAM_CACHE_SIZE_MB", "64");
    qputenv("HUELOOM_TEXTURE_GPU_CACHE_SIZE_MB", "6000");
    Preferences p;
    p.open();
    qunsetenv("HUELOOM_TEXTURE_RAM_CACHE_SIZE_MB");
    qunsetenv("HUELOOM_TEXTURE_GPU_CACHE_SIZE_MB");

    EXPECT_EQ(p.dialog->windowTitle(), QStringLiteral("Hueloom Preferences"));
    EXPECT_EQ(p.dialog->sizeHint(), QSize(640, 480));
    EXPECT_EQ(p.dialog->size(), QSize(640, 480));
    QListWidget *list = p.dialog->categoryList();
    EXPECT_EQ(list->width(), 160);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("General"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Graphics"));
    EXPECT_EQ(list->visualItemRect(list->item(0)).height(), 32);
    EXPECT_EQ(list->currentRow(), 0) << "the first page is selected";

    QStringList groups;
    // The children come in the order they were created, so the comparison checks the order of the
    // groups as well as their titles.
    for (QGroupBox *box : p.general->findChildren<QGroupBox *>())
        groups << box->title();
    EXPECT_EQ(groups, (QStringList{"UI Settings", "Auto save SLXs", "Display"}));
    groups.clear();
    for (QGroupBox *box : p.graphics->findChildren<QGroupBox *>())
        groups << box->title();
    EXPECT_EQ(groups, (QStringList{"Display Settings", "Texture Settings"}));

    EXPECT_EQ(plain(p.dialog->button(QDialogButtonBox::Ok)->text()), QStringLiteral("OK"));
    EXPECT_EQ(plain(p.dialog->button(QDialogButtonBox::Cancel)->text()), QStringLiteral("Cancel"));
    EXPECT_EQ(plain(p.dialog->button(QDialogButtonBox::Apply)->text()), QStringLiteral("Apply"));
    EXPECT_EQ(plain(p.dialog->button(QDialogButtonBox::RestoreDefaults)->text()), QStringLiteral("Restore Defaults"));

    QSpinBox *interval = p.editor<QSpinBox>(p.general, "autoSave/interval");
    EXPECT_EQ(interval->minimum(), 1);
    EXPECT_EQ(interval->maximum(), 600);
    QSpinBox *ram = p.editor<QSpinBox>(p.graphics, "textureCacheRamSizeMB");
    QSpinBox *gpu = p.editor<QSpinBox>(p.graphics, "textureCacheGpuSizeMB");
    EXPECT_EQ(ram->value(), 64);
    EXPECT_EQ(ram->minimum(), 64);
    EXPECT_EQ(ram->maximum(), 32768);
    EXPECT_EQ(gpu->value(), 6000);
    EXPECT_EQ(gpu->minimum(), 128);
    EXPECT_EQ(gpu->maximum(), 6000);
    AppTest::saveScreenshot(p.dialog->grab().toImage(), QStringLiteral("Preferences"));
    AppTest::saveScreenshot(p.general->grab().toImage(), QStringLiteral("PreferencesGeneral"));

    p.clickCategory(1);
    EXPECT_EQ(p.dialog->pageStack()->currentWidget(), p.graphics);
    AppTest::saveScreenshot(p.dialog->grab().toImage(), QStringLiteral("PreferencesGraphicsWindow"));
    AppTest::saveScreenshot(p.graphics->grab().toImage(), QStringLiteral("PreferencesGraphics"));

    // By index only the page changes; the list keeps its row.
    p.dialog->selectCategory(0);
    EXPECT_EQ(p.dialog->pageStack()->currentWidget(), p.general);
    EXPECT_EQ(list->currentRow(), 1);
}

// At the window's own size both pages fit its width and show every label,
// field and choice whole.
TEST_F(SettingsDialogTest, BothPagesFitTheWindowsWidthAndShowTheirTextsWhole)
{
    // Stored before the window is built, so that the page finds it when it fills the field. The
    // name is longer than the field is wide, which is why this one field is exempt from the
    // legibility check below.
    QSettings().setValue(QStringLiteral("ColorPicker/masterPalette"),
                         QStringLiteral("/file//a/rather/long/folder/name/for/the/master/palettes/palette.jpl"));
    Preferences p;
    p.open();
    ASSERT_EQ(p.dialog->size(), QSize(640, 480));
    for (int row : {0, 1}) {
        p.clickCategory(row);
        // The two page types differ, so both sides are cast to QWidget for the conditional to have
        // one type.
        QWidget *page = row == 0 ? static_cast<QWidget *>(p.general) : static_cast<QWidget *>(p.graphics);
        // Gives the page just switched to time to be laid out and painted before its scroll bars
        // and texts are judged.
        QTest::qWait(50);
        const QString name
            = row == 0 ? QStringLiteral("PreferencesWindowGeneral") : QStringLiteral("PreferencesWindowGraphics");
        const QString path = AppTest::saveScreenshot(p.dialog->grab().toImage(), name);
        // Neither page needs a scroll bar at the window's own size.
        for (QScrollArea *area : page->findChildren<QScrollArea *>()) {
            EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << path.toStdString();
            EXPECT_FALSE(area->verticalScrollBar()->isVisible())
                << path.toStdString() << ": " << area->widget()->sizeHint().height() << " rows high in "
                << area->viewport()->height();
        }
        // A path longer than its field scrolls inside it.
        EXPECT_EQ(AppTest::legibilityFaults(p.dialog.get(), {"ColorPicker/masterPalette"}), QStringList())
            << path.toStdString();
    }
}

// The wheel over a field the user has not clicked scrolls the page and leaves
// the value; once the field has the focus the wheel steps it.
TEST_F(SettingsDialogTest, TheWheelChangesOnlyAFocusedField)
{
    // With auto-save off the interval field is disabled and could not take the focus in the second
    // half of the test.
    QSettings().setValue(QStringLiteral("autoSave/enabled"), true);
    QSettings().setValue(QStringLiteral("autoSave/interval"), 5);
    Preferences p;
    p.open();
    // The page fits the window's own size; a window made lower scrolls it.
    p.dialog->resize(640, 320);
    QTest::qWait(50);
    QSpinBox *interval = p.editor<QSpinBox>(p.general, "autoSave/interval");
    QComboBox *space = p.editor<QComboBox>(p.general, "display/displayColorSpace");
    auto *area = p.general->findChild<QScrollArea *>();
    ASSERT_TRUE(area);
    p.dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(p.dialog.get()));
    // The wheel of the X server's pointer, as a user turns it over the widget.
    const auto wheel = [](QWidget *widget, int steps) { ASSERT_TRUE(turnWheel(widget, steps)); };
    // Both starting values are read before the wheel turns, since the first turn may already
    // scroll the page.
    const int scrolled = area->verticalScrollBar()->value();
    const int index = space->currentIndex();
    wheel(interval, 1);
    wheel(space, 1);
    EXPECT_EQ(interval->value(), 5);
    EXPECT_EQ(space->currentIndex(), index);
    EXPECT_GT(area->verticalScrollBar()->value(), scrolled) << "the page scrolled instead";
    EXPECT_FALSE(interval->hasFocus());

    // Clicks near the left edge, in the text and away from the step buttons, so the click gives
    // the focus and leaves the value at 5. One notch down then makes it 4.
    QTest::mouseClick(interval, Qt::LeftButton, Qt::NoModifier, QPoint(8, interval->height() / 2));
    ASSERT_TRUE(interval->hasFocus());
    wheel(interval, 1);
    EXPECT_EQ(interval->value(), 4);
}

// A stored supersampling level above what the driver offers is shown lowered,
// with the reason beside it.
TEST_F(SettingsDialogTest, ALevelAboveTheDriversLimitSaysWhyItIsLowered)
{
    Preferences p;
    p.open();
    p.clickCategory(1);
    QSpinBox *level = p.editor<QSpinBox>(p.graphics, "superSamplingLevel");
    QLabel *limit = p.editor<QLabel>(p.graphics, "superSamplingLimit");
    // The limit depends on the machine, so the cases are built from it. With a limit of 8 they
    // store 8, which needs no explanation, and 12, which is shown as 8 with the line "at most 8
    // samples; the stored level 12 is used as 8."
    const int driver = level->maximum();
    struct
    {
        int stored;
        bool explained;
    } cases[] = {{driver, false}, {driver + 4, true}};
    for (const auto &c : cases) {
        QSettings().setValue(QStringLiteral("display/superSamplingLevel"), c.stored);
        // The store was changed behind the open page, so the page has to read it again before it
        // is shown anew.
        p.graphics->initialize();
        // Showing the page again brings it up to date.
        p.clickCategory(0);
        p.clickCategory(1);
        EXPECT_EQ(level->value(), driver) << c.stored;
        EXPECT_EQ(limit->isVisible(), c.explained) << c.stored;
        if (c.explained) {
            // The first arg() fills both places marked %1 with the limit, and the second fills %2
            // with the stored level.
            EXPECT_EQ(limit->text(),
                      QStringLiteral("The graphics driver offers at most %1 samples; the stored level %2 "
                                     "is used as %1.")
                          .arg(driver)
                          .arg(c.stored));
        }
    }
    // The loop ends on the case above the limit, so the picture and the legibility check include
    // the explanation.
    AppTest::saveScreenshot(p.dialog->grab().toImage(), QStringLiteral("PreferencesGraphicsDriverLimit"));
    EXPECT_EQ(AppTest::legibilityFaults(p.dialog.get()), QStringList());
}

TEST_F(SettingsDialogTest, OverrideSwitchEnablesTheSizesAndShowsTheWarning)
{
    Preferences p;
    p.open();
    p.clickCategory(1);
    QSpinBox *ram = p.editor<QSpinBox>(p.graphics, "textureCacheRamSizeMB");
    QSpinBox *gpu = p.editor<QSpinBox>(p.graphics, "textureCacheGpuSizeMB");
    QLabel *warning = p.editor<QLabel>(p.graphics, "memorySizeWarning");
    // The store is empty, so the override is off and both sizes start disabled.
    EXPECT_FALSE(ram->isEnabled());
    EXPECT_FALSE(gpu->isEnabled());
    EXPECT_TRUE(warning->text().isEmpty());
    toggle(p.editor<QCheckBox>(p.graphics, "textureCacheOverrideSize"));
    EXPECT_TRUE(ram->isEnabled());
    EXPECT_TRUE(gpu->isEnabled());
    EXPECT_EQ(warning->text(), QStringLiteral("Warning : Setting these values too high may result in instability."));
    AppTest::saveScreenshot(p.graphics->grab().toImage(), QStringLiteral("PreferencesGraphicsOverride"));

    // OK stores both sizes with the override.
    Preferences::typeInto(ram, QStringLiteral("2048"));
    p.click(QDialogButtonBox::Ok);
    EXPECT_EQ(p.dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(stored("textureCache/overrideSize").toBool());
    EXPECT_EQ(stored("textureCache/ramSizeMB").toUInt(), 2048u);
    // Nothing was typed into the GPU field, yet its size is stored along with the override. Its
    // value is left open here and just its presence is checked.
    EXPECT_TRUE(stored("textureCache/gpuSizeMB").isValid());
}

// The page shows the whole RAM budget; the line under it gives the share the
// cache of scaled textures takes, the figure the texture manager logs when
// it takes the budget up.
TEST_F(SettingsDialogTest, TheRamBudgetSaysWhatTheScaledTexturesCacheTakes)
{
    // Another test may have left a texture manager in place; this one creates and later destroys a
    // manager only if there was none.
    const bool ownTextureManager = !OpenGL::TextureManager::InstancePtr();
    if (ownTextureManager)
        OpenGL::TextureManager::CreateSingleton();
    // Takes the share already halved, so the expected figures are written out by the caller and
    // not computed by the rule under test.
    const auto share = [](int megabytes) {
        return QStringLiteral("Scaled copies of textures are cached within half of this budget: %1 MB.").arg(megabytes);
    };
    {
        // Recording starts before the window is built and the list is compared whole, so building
        // and showing the page must log nothing in this category; the single message has to come
        // from Apply.
        HueloomTest::LogRecorder log("OpenGL.TextureManager");
        // A budget in force from the environment, odd so the halving rounds.
        qputenv("HUELOOM_TEXTURE_RAM_CACHE_SIZE_MB", "21087");
        Preferences p;
        p.open();
        p.clickCategory(1);
        QTest::qWait(50);
        EXPECT_EQ(p.editor<QSpinBox>(p.graphics, "textureCacheRamSizeMB")->value(), 21087);
        QLabel *line = p.editor<QLabel>(p.graphics, "textureCacheRamShare");
        EXPECT_TRUE(line->isVisible());
        // 21087 / 2 is 10543.5, and the fraction is dropped.
        EXPECT_EQ(line->text(), share(10543));
        AppTest::saveScreenshot(p.dialog->grab().toImage(), QStringLiteral("PreferencesGraphicsRamShare"));
        EXPECT_EQ(AppTest::legibilityFaults(p.dialog.get()), QStringList());
        p.click(QDialogButtonBox::Apply);
        // Removed after Apply, so the budget is still in force when the texture manager takes it
        // up.
        qunsetenv("HUELOOM_TEXTURE_RAM_CACHE_SIZE_MB");
        EXPECT_EQ(log.messages(), QStringList{QStringLiteral("Max textures RAM cache size: 10543MB")});
    }
    {
        // A budget the user types follows at once and is the one taken up.
        HueloomTest::LogRecorder log("OpenGL.TextureManager");
        Preferences p;
        p.open();
        p.clickCategory(1);
        // The size field accepts typing only with the override on.
        toggle(p.editor<QCheckBox>(p.graphics, "textureCacheOverrideSize"));
        QSpinBox *ram = p.editor<QSpinBox>(p.graphics, "textureCacheRamSizeMB");
        Preferences::typeInto(ram, QStringLiteral("3001"));
        // Checked before OK is clicked, so the line has to follow the field and not the store:
        // 3001 / 2, rounded down, is 1500.
        EXPECT_EQ(p.editor<QLabel>(p.graphics, "textureCacheRamShare")->text(), share(1500));
        p.click(QDialogButtonBox::Ok);
        EXPECT_EQ(log.messages(), QStringList{QStringLiteral("Max textures RAM cache size: 1500MB")});
    }
    // Both Preferences objects are gone by now, so no page is left when the manager is destroyed.
    if (ownTextureManager)
        OpenGL::TextureManager::DestroySingleton();
}

TEST_F(SettingsDialogTest, ApplyStoresCancelLeavesRestoreDefaultsReloads)
{
    Preferences p;
    p.open();
    QCheckBox *enable = p.editor<QCheckBox>(p.general, "autoSave/enabled");
    QSpinBox *interval = p.editor<QSpinBox>(p.general, "autoSave/interval");
    // An empty store: auto-save off, interval 0, the field greyed out.
    EXPECT_FALSE(enable->isChecked());
    EXPECT_FALSE(interval->isEnabled());
    EXPECT_TRUE(p.editor<QCheckBox>(p.general, "display/highlightSwatches")->isChecked());
    EXPECT_EQ(p.editor<QComboBox>(p.general, "display/displayColorSpace")->currentText(), QStringLiteral("sRGB"));

    // The interval field is disabled until this box is checked, so the order of toggling and
    // typing matters.
    toggle(enable);
    EXPECT_TRUE(interval->isEnabled());
    Preferences::typeInto(interval, QStringLiteral("120"));
    p.click(QDialogButtonBox::Apply);
    EXPECT_TRUE(p.dialog->isVisible());
    EXPECT_TRUE(stored("autoSave/enabled").toBool());
    EXPECT_EQ(stored("autoSave/interval").toUInt(), 120u);

    // Changes after Apply are dropped by Cancel; the applied ones stay.
    toggle(p.editor<QCheckBox>(p.general, "display/highlightSwatches"));
    Preferences::typeInto(interval, QStringLiteral("90"));
    p.click(QDialogButtonBox::Cancel);
    EXPECT_EQ(p.dialog->result(), QDialog::Rejected);
    EXPECT_EQ(stored("autoSave/interval").toUInt(), 120u);
    // Asks the library and not the store: the switch turned off after Apply must not have taken
    // effect.
    EXPECT_TRUE(Hueloom::Settings::Instance().highlightSwatches());

    // Restore Defaults: auto-save and the texture name from the defaults
    // file, the switches from the library; Cancel then writes nothing.
    p.open();
    p.click(QDialogButtonBox::RestoreDefaults);
    // open() has built new pages, so the former pointer no longer refers to the page on screen.
    interval = p.editor<QSpinBox>(p.general, "autoSave/interval");
    // The field shows 300 from the defaults file while the store still holds the applied 120; the
    // check after Cancel confirms that 120 stayed.
    EXPECT_EQ(interval->value(), 300);
    EXPECT_TRUE(p.editor<QCheckBox>(p.general, "display/highlightSwatches")->isChecked());
    EXPECT_EQ(p.editor<QComboBox>(p.general, "display/textureDisplayName")->currentText(), QStringLiteral("Image"));
    AppTest::saveScreenshot(p.dialog->grab().toImage(), QStringLiteral("PreferencesRestored"));
    p.click(QDialogButtonBox::Cancel);
    EXPECT_EQ(stored("autoSave/interval").toUInt(), 120u);
    // The key is absent even though Apply went through earlier, so neither that Apply nor the
    // cancelled restore may write a texture name.
    EXPECT_FALSE(stored("display/textureDisplayName").isValid());

    // Restore Defaults then OK stores the defaults.
    p.open();
    p.click(QDialogButtonBox::RestoreDefaults);
    p.click(QDialogButtonBox::Ok);
    EXPECT_EQ(stored("autoSave/interval").toUInt(), 300u);
    EXPECT_EQ(stored("display/textureDisplayName").toString(), QStringLiteral("Image"));
}

// Builds the dialog by hand because Preferences always supplies a defaults file; here the page
// gets a null pointer for it. The stored 45 must show before and after the click.
TEST_F(SettingsDialogTest, RestoreDefaultsWithoutADefaultsFileChangesNothing)
{
    // Declared before the dialog so that it is destroyed after it.
    AppTest::LibrarySingletons singletons;
    QSettings().setValue(QStringLiteral("autoSave/interval"), 45);
    SettingsDialog dialog;
    auto *general = new GeneralSettingsPage(nullptr);
    dialog.addPage(general, true, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto *interval = general->findChild<QSpinBox *>(QStringLiteral("autoSave/interval"));
    ASSERT_NE(interval, nullptr);
    EXPECT_EQ(interval->value(), 45);
    QTest::mouseClick(dialog.button(QDialogButtonBox::RestoreDefaults), Qt::LeftButton);
    EXPECT_EQ(interval->value(), 45);
}

TEST_F(SettingsDialogTest, OutOfRangeValuesAreBroughtIntoTheFieldsRanges)
{
    struct Case
    {
        QVariant interval;
        unsigned expected;
    };
    // Values above the range end at 600 and those below at 1. The -7 has to be read as a signed
    // number: as unsigned it would wrap to a huge value and end at 600. Text that is no number
    // counts as 0 and is raised to 1. The two limits themselves stay as they are.
    const std::vector<Case> cases = {{5000, 600}, {0, 1}, {-7, 1}, {QStringLiteral("lots"), 1}, {600, 600}, {1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.interval.toString().toStdString());
        QSettings().setValue(QStringLiteral("autoSave/interval"), c.interval);
        // Both keys are written again in each round, because OK in the previous round stored the
        // corrected values.
        QSettings().setValue(QStringLiteral("display/superSamplingLevel"), 999);
        Preferences p;
        p.open();
        EXPECT_EQ(p.editor<QSpinBox>(p.general, "autoSave/interval")->value(), int(c.expected));
        p.clickCategory(1); // the page shows its values when first shown
        QSpinBox *samples = p.editor<QSpinBox>(p.graphics, "superSamplingLevel");
        // With a limit of 1 the next check would say little about lowering 999.
        EXPECT_GT(samples->maximum(), 1) << "the driver's sample limit";
        EXPECT_EQ(samples->value(), samples->maximum());
        p.click(QDialogButtonBox::Ok);
        // OK writes back what the fields show, so the corrected values replace the out-of-range
        // ones in the store.
        EXPECT_EQ(stored("autoSave/interval").toUInt(), c.expected);
        EXPECT_EQ(stored("display/superSamplingLevel").toInt(), samples->maximum());
    }
}

namespace {

// Root writes any file; for the read-only case this thread gives up that
// right while the guard lives.
class WithoutFileOverride
{
public:
    WithoutFileOverride()
    {
        // Version 3 describes the capabilities as two 32-bit halves, hence the arrays of two. The
        // pid 0 stands for the calling thread.
        header.version = _LINUX_CAPABILITY_VERSION_3;
        header.pid = 0;
        if (syscall(SYS_capget, &header, saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {saved[0], saved[1]};
        // Bits are cleared in the effective set alone. The permitted set keeps them, which is what
        // lets the destructor raise them again. All three numbers are below 32, so they lie in the
        // first half.
        reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        reduced[0].effective &= ~(1u << CAP_DAC_READ_SEARCH);
        reduced[0].effective &= ~(1u << CAP_FOWNER);
        dropped = syscall(SYS_capset, &header, reduced) == 0;
    }
    ~WithoutFileOverride()
    {
        // Runs only if the constructor changed something; after a failed call there is nothing to
        // put back.
        if (dropped)
            syscall(SYS_capset, &header, saved);
    }
    // False only for root that could not give the rights up, in which case the read-only file
    // would still be writable and the test would prove nothing. Another user has no such rights to
    // lose.
    bool ok() const { return dropped || geteuid() != 0; }

private:
    __user_cap_header_struct header{};
    __user_cap_data_struct saved[2]{};
    bool dropped = false;
};

} // namespace

TEST_F(SettingsDialogTest, AReadOnlySettingsFileShowsAnErrorAndKeepsEverything)
{
    QSettings().setValue(QStringLiteral("autoSave/enabled"), true);
    QSettings().setValue(QStringLiteral("autoSave/interval"), 30);
    // The file has to exist with these entries before its bytes are read and its permissions
    // changed.
    QSettings().sync();
    const QString path = QSettings().fileName();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    const QFile::Permissions permissions = QFile::permissions(path);
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    {
        // Declared before Preferences, so the window is also torn down while the thread is still
        // without the rights.
        WithoutFileOverride guard;
        ASSERT_TRUE(guard.ok());
        Preferences p;
        p.open();
        QSpinBox *interval = p.editor<QSpinBox>(p.general, "autoSave/interval");
        Preferences::typeInto(interval, QStringLiteral("90"));

        QString shown;
        QStringList faults;
        // Set up before the click because the error box runs its own event loop inside it, and the
        // timer fires there. Accepting the box lets the click return. If no box appears, the text
        // stays empty and the check below fails.
        QTimer::singleShot(100, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                shown = box->windowTitle() + QLatin1Char('|') + box->text();
                AppTest::saveScreenshot(box->grab().toImage(), QStringLiteral("PreferencesReadOnly"));
                faults = AppTest::legibilityFaults(box);
                box->accept();
            }
        });
        // Title and text were joined with a bar, so one comparison after this click covers both.
        p.click(QDialogButtonBox::Ok);
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Error|The preferences could not be saved")))
            << shown.toStdString();
        EXPECT_EQ(faults, QStringList());
        EXPECT_TRUE(p.dialog->isVisible()) << "the dialog stays open with the user's values";
        EXPECT_EQ(interval->value(), 90);
    }
    // Gives the file its former permissions back, so later tests can write the store again.
    QFile::setPermissions(path, permissions);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST(VariantToColorTest, ConvertsEachKindOfValue)
{
    using Hueloom::UI::variantToColor;
    // A single number becomes an opaque grey: 0.5 fills red, green and blue, and alpha is 1.
    EXPECT_EQ(variantToColor(0.5), QColor::fromRgbF(0.5, 0.5, 0.5, 1.0));
    EXPECT_EQ(variantToColor(QVector4D(1, 0, 0, 0.5f)), QColor::fromRgbF(1, 0, 0, 0.5));
    // Components a shorter vector lacks count as 0, alpha included: (0, 1, 0) and (0, 1) both give
    // green with alpha 0.
    EXPECT_EQ(variantToColor(QVector3D(0, 1, 0)), QColor::fromRgbF(0, 1, 0, 0));
    EXPECT_EQ(variantToColor(QVector2D(0, 1)), QColor::fromRgbF(0, 1, 0, 0));
    EXPECT_EQ(variantToColor(QColor(Qt::blue)), QColor(Qt::blue));
    // An empty variant and a type with no conversion, such as a size, both give an invalid colour
    // rather than black.
    EXPECT_FALSE(variantToColor(QVariant()).isValid());
    EXPECT_FALSE(variantToColor(QVariant::fromValue(QSize(1, 2))).isValid());
}
