/*
 * Tests the style through its built plug-in, loaded from the path macros, rather than by linking
 * to the class. The helpers create the style by its key and send mouse events straight to a
 * widget, so that the drag filter sees them. The tests share one process and one application,
 * which makes their order matter: the style sheet is set only once, so that test comes first, and
 * the screenshot test installs the style on the application, so it comes last. In between, tests
 * polish single widgets by hand.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPluginLoader>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QStylePlugin>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Loads the plug-in on the first call; later calls return the same root object, which belongs to
// the loader. The result is null if loading fails or the object is no style plug-in.
QStylePlugin *plugin()
{
    static QPluginLoader loader(QStringLiteral(PELTOSTYLE_PLUGIN_FILE));
    return qobject_cast<QStylePlugin *>(loader.instance());
}

std::unique_ptr<QStyle> createStyle()
{
    // Qt's style factory looks for plug-ins in the "styles" folder below each library path. Adding
    // a path that is already there changes nothing.
    QApplication::addLibraryPath(QStringLiteral(PELTOSTYLE_PLUGIN_ROOT));
    return std::unique_ptr<QStyle>(QStyleFactory::create(QStringLiteral("pelto")));
}

// sendEvent() delivers at once, through the event filters, so the effect can be checked on the
// next line. On a release the button is the cause of the event but no longer among those held,
// hence the different last button argument.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &global)
{
    QMouseEvent event(type, widget->mapFromGlobal(global), global, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// One drag: press, the moves (offsets from the press), release.
void drag(QWidget *widget, const std::vector<QPoint> &offsets)
{
    // Starts in the middle of the widget, in global coordinates because the filter works with
    // global positions.
    const QPoint start = widget->mapToGlobal(QPoint(widget->width() / 2, widget->height() / 2));
    sendMouse(widget, QEvent::MouseButtonPress, start);
    // Offsets are not added up: each is taken from the press point, matching a filter that puts
    // the pointer back after each move.
    for (const QPoint &offset : offsets)
        sendMouse(widget, QEvent::MouseMove, start + offset);
    sendMouse(widget, QEvent::MouseButtonRelease, start);
}

} // namespace

// First in this file: the sheet is set by the first application polish of the process.
TEST(PeltoStyle, StyleSheetIsSetOnTheFirstApplicationPolishOnly)
{
    std::unique_ptr<QStyle> style = createStyle();
    ASSERT_NE(style, nullptr);
    // Empties the sheet, so that the text expected below can only come from the polish.
    qApp->setStyleSheet(QString());
    style->polish(qApp);
    EXPECT_EQ(qApp->styleSheet(), "file:///:/Resources/PeltoStyle/stylesheet.css");

    // A sheet set later by the application must survive both a second polish by the same style and
    // a first polish by another instance, since the flag belongs to the process.
    qApp->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    style->polish(qApp);
    std::unique_ptr<QStyle> another = createStyle();
    another->polish(qApp);
    EXPECT_EQ(qApp->styleSheet(), "QLabel { color: red; }");
    // Leaves no red labels behind for the tests that follow.
    qApp->setStyleSheet(QString());
}

TEST(PeltoStyle, PluginAnswersOnlyItsOwnKey)
{
    QPluginLoader loader(QStringLiteral(PELTOSTYLE_PLUGIN_FILE));
    // The metadata is read from the file without creating the plug-in object; Qt's factory finds
    // the key in the same "Keys" array.
    const QJsonObject meta = loader.metaData();
    EXPECT_EQ(meta.value("IID").toString(), "org.qt-project.Qt.QStyleFactoryInterface");
    EXPECT_EQ(meta.value("className").toString(), "PeltoStylePlugin");
    EXPECT_EQ(meta.value("MetaData").toObject().value("Keys").toArray(), QJsonArray({"pelto"}));

    QStylePlugin *instance = plugin();
    ASSERT_NE(instance, nullptr) << loader.errorString().toStdString();
    EXPECT_STREQ(instance->metaObject()->className(), "PeltoStylePlugin");
    // The key is compared without regard to letter case, and each style made must be a proxy over
    // fusion.
    for (const char *key : {"pelto", "PELTO", "Pelto", "pElTo"}) {
        SCOPED_TRACE(key);
        std::unique_ptr<QStyle> style(instance->create(QString::fromLatin1(key)));
        ASSERT_NE(style, nullptr);
        auto *proxy = dynamic_cast<QProxyStyle *>(style.get());
        ASSERT_NE(proxy, nullptr);
        EXPECT_EQ(proxy->baseStyle()->objectName(), "fusion");
    }
    // Includes the empty key and "peltostyle", which shows that the whole key has to match and not
    // just its beginning.
    for (const char *key : {"fusion", "", "peltostyle", "windows"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(instance->create(QString::fromLatin1(key)), nullptr);
    }

    // The same lookup through Qt's factory, which proves that the plug-in is found by folder and
    // metadata and not only by direct loading.
    QApplication::addLibraryPath(QStringLiteral(PELTOSTYLE_PLUGIN_ROOT));
    EXPECT_TRUE(QStyleFactory::keys().contains("pelto", Qt::CaseInsensitive));
    std::unique_ptr<QStyle> fromFactory(QStyleFactory::create(QStringLiteral("PELTO")));
    EXPECT_NE(fromFactory, nullptr);
}

TEST(PeltoStyle, PaletteIsLightGreyWithItsOwnColours)
{
    std::unique_ptr<QStyle> style = createStyle();
    ASSERT_NE(style, nullptr);
    const QPalette palette = style->standardPalette();
    // Built from the same grey as the style's palette. Window and Dark are not overridden by the
    // style, so they must equal what Qt derives here.
    const QPalette derived(QColor(230, 230, 230));
    struct Row
    {
        QPalette::ColorRole role;
        QColor active, inactive, disabled;
    };
    // Among the fixed colours only HighlightedText has an inactive value that differs from the
    // active one, 30 against 58.
    const Row rows[] = {
        {QPalette::Button, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}},
        {QPalette::Base, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}},
        {QPalette::Highlight, {129, 193, 252}, {129, 193, 252}, {129, 193, 252}},
        {QPalette::HighlightedText, {58, 58, 58}, {30, 30, 30}, {58, 58, 58}},
        {QPalette::AlternateBase, {200, 200, 200}, {200, 200, 200}, {200, 200, 200}},
        {QPalette::Text, {20, 20, 20}, {20, 20, 20}, {120, 120, 120}},
        {QPalette::WindowText, {44, 44, 44}, {44, 44, 44}, {120, 120, 120}},
        {QPalette::BrightText, {44, 44, 44}, {44, 44, 44}, {120, 120, 120}},
        {QPalette::ButtonText, {44, 44, 44}, {44, 44, 44}, {120, 120, 120}},
        {QPalette::Window, derived.color(QPalette::Active, QPalette::Window),
         derived.color(QPalette::Inactive, QPalette::Window), derived.color(QPalette::Disabled, QPalette::Window)},
        {QPalette::Dark, derived.color(QPalette::Active, QPalette::Dark),
         derived.color(QPalette::Inactive, QPalette::Dark), derived.color(QPalette::Disabled, QPalette::Dark)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(static_cast<int>(row.role));
        EXPECT_EQ(palette.color(QPalette::Active, row.role), row.active);
        EXPECT_EQ(palette.color(QPalette::Inactive, row.role), row.inactive);
        EXPECT_EQ(palette.color(QPalette::Disabled, row.role), row.disabled);
    }
    // Starts from red, so a merge that kept the old highlight colour would show up.
    QPalette other(Qt::red);
    style->polish(other);
    EXPECT_EQ(other.color(QPalette::Highlight), QColor(129, 193, 252));
}

TEST(PeltoStyle, StyleHints)
{
    std::unique_ptr<QStyle> style = createStyle();
    ASSERT_NE(style, nullptr);
    // These options are declared before the table because its rows keep pointers to them. The
    // plain one has the base type, so the style's cast to a combo box option fails and the answer
    // is 0.
    QStyleOptionComboBox fixed;
    fixed.editable = false;
    QStyleOptionComboBox editable;
    editable.editable = true;
    QStyleOption plain;
    struct Row
    {
        const char *name;
        QStyle::StyleHint hint;
        const QStyleOption *option;
        int expected;
    };
    const Row rows[] = {
        {"etch", QStyle::SH_EtchDisabledText, nullptr, 0},
        {"dither", QStyle::SH_DitherDisabledText, nullptr, 0},
        {"sub-menu delay", QStyle::SH_Menu_SubMenuPopupDelay, nullptr, 1},
        {"button layout", QStyle::SH_DialogButtonLayout, nullptr, QDialogButtonBox::MacLayout},
        {"tool button delay", QStyle::SH_ToolButton_PopupDelay, nullptr, 200},
        {"form labels", QStyle::SH_FormLayoutLabelAlignment, nullptr, Qt::AlignRight},
        {"popup of a fixed combo box", QStyle::SH_ComboBox_Popup, &fixed, 1},
        {"popup of an editable combo box", QStyle::SH_ComboBox_Popup, &editable, 0},
        {"popup with another option", QStyle::SH_ComboBox_Popup, &plain, 0},
        {"popup without option", QStyle::SH_ComboBox_Popup, nullptr, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(style->styleHint(row.hint, row.option), row.expected);
    }
    // A hint the style does not list must give the same answer as a fusion style of its own.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create("fusion"));
    EXPECT_EQ(style->styleHint(QStyle::SH_ScrollBar_MiddleClickAbsolutePosition),
              fusion->styleHint(QStyle::SH_ScrollBar_MiddleClickAbsolutePosition));
}

TEST(PeltoStyle, ResourcesComeWithThePlugin)
{
    // Creating the style loads the plug-in, and with it the resources compiled into it. The style
    // itself is deleted at the end of this statement; the reads below rely on the plug-in staying
    // loaded.
    ASSERT_NE(createStyle(), nullptr);
    struct Row
    {
        const char *name;
        QSize size;
    };
    const Row rows[] = {
        {"DisclosureRight", {7, 7}},   {"DisclosureRightHover", {7, 7}},
        {"DisclosureDown", {7, 7}},    {"DisclosureDownHover", {7, 7}},
        {"SpinBoxLeftArrow", {4, 7}},  {"SpinBoxLeftArrowDisabled", {4, 7}},
        {"SpinBoxRightArrow", {6, 9}}, {"SpinBoxRightArrowDisabled", {6, 9}},
        {"DownArrow", {7, 4}},         {"CheckBoxOn", {10, 9}},
        {"ScrollBarHandle", {6, 6}},   {"ScrollBarHandleHover", {6, 6}},
        {"VLine", {20, 26}},           {"VLine_selected", {20, 26}},
        {"MidBranch", {20, 26}},       {"MidBranch_selected", {20, 26}},
        {"EndBranch", {20, 26}},       {"EndBranch_selected", {20, 26}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A missing or unreadable picture gives a null image of size 0 x 0, so the size check also
        // covers its presence.
        const QImage image(QStringLiteral(":/Resources/PeltoStyle/%1.png").arg(row.name));
        EXPECT_EQ(image.size(), row.size);
        EXPECT_TRUE(image.hasAlphaChannel());
    }
    QFile sheet(QStringLiteral(":/Resources/PeltoStyle/stylesheet.css"));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    const QByteArray text = sheet.readAll();
    // In Qt style sheets a class inside a namespace is written with "--" in place of "::", hence
    // names such as "Hueloom--UI--GridView".
    for (const char *part : {"QToolTip", "QCheckBox[disclosure=\"true\"]::indicator:checked:hover",
                             "Hueloom--UI--GridView", "Hueloom--UI--LeafList", "url(DisclosureDownHover.png)"})
        EXPECT_TRUE(text.contains(part)) << part;
}

TEST(PeltoStyle, PolishPutsTabBarsInDocumentMode)
{
    std::unique_ptr<QStyle> style = createStyle();
    QTabBar tabBar;
    // Makes sure the mode is off to begin with, so that the polish is what turns it on.
    EXPECT_FALSE(tabBar.documentMode());
    style->polish(&tabBar);
    EXPECT_TRUE(tabBar.documentMode());
}

TEST(PeltoStyle, DraggingASpinBoxChangesItsValue)
{
    std::unique_ptr<QStyle> style = createStyle();
    struct Row
    {
        const char *name;
        int value;
        std::vector<QPoint> moves;
        int expected;
    };
    // The single step is the default 1, so the change is the pixel sum times 0.2, cut towards zero
    // after adding. From -5, 2 right gives -4.6 and so -4, while 2 left gives -5.4 and so -5. Up
    // 50 from 98 would be 108 and is clamped to 99. Two moves of 5 add one step each.
    const Row rows[] = {
        {"2 left", 5, {{-2, 0}}, 4},
        {"2 right truncates", 5, {{2, 0}}, 5},
        {"5 right", 5, {{5, 0}}, 6},
        {"negative, 2 right", -5, {{2, 0}}, -4},
        {"negative, 2 left", -5, {{-2, 0}}, -5},
        {"right and down cancel", 5, {{3, 3}}, 5},
        {"10 up", 5, {{0, -10}}, 7},
        {"no move", 5, {}, 5},
        {"two moves", 5, {{5, 0}, {5, 0}}, 7},
        {"clamped at the top", 98, {{0, -50}}, 99},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QSpinBox box;
        // Wider than the default range of 0 to 99, so that the negative rows can be set at all.
        box.setRange(-100, 99);
        box.setValue(row.value);
        box.resize(100, 30);
        box.show();
        style->polish(&box);
        // Connected after the start value is set, so it counts only changes made by the drag.
        QSignalSpy changes(&box, qOverload<int>(&QSpinBox::valueChanged));
        drag(&box, row.moves);
        EXPECT_EQ(box.value(), row.expected);
        if (row.expected == row.value) {
            // setValue() with the present value emits nothing, so a drag that comes to no whole
            // step must stay silent.
            EXPECT_EQ(changes.count(), 0);
        }
    }

    QDoubleSpinBox doubleBox;
    doubleBox.setSingleStep(0.5);
    doubleBox.setValue(1.0);
    doubleBox.resize(100, 30);
    doubleBox.show();
    style->polish(&doubleBox);
    // 10 pixels up are a factor of 2, and 2 steps of 0.5 take the value from 1.0 to 2.0. Nothing
    // is cut here, unlike in the integer box.
    drag(&doubleBox, {{0, -10}});
    EXPECT_DOUBLE_EQ(doubleBox.value(), 2.0);
}

TEST(PeltoStyle, DragKeepsThePointerAndSwallowsTheClick)
{
    std::unique_ptr<QStyle> style = createStyle();
    QSpinBox box;
    box.setValue(5);
    box.resize(120, 30);
    box.show();
    // The pointer checks below need a window that is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    style->polish(&box);

    // A press on the step-up arrow would step the value if it reached the box.
    const QPoint upArrow(box.width() - 5, 5);
    QTest::mousePress(&box, Qt::LeftButton, {}, upArrow);
    // The hidden cursor shows that the press began a drag; the unchanged value after the release
    // shows that the arrow never got the click.
    EXPECT_EQ(box.cursor().shape(), Qt::BlankCursor);
    QTest::mouseRelease(&box, Qt::LeftButton, {}, upArrow);
    EXPECT_EQ(box.value(), 5);
    EXPECT_EQ(box.cursor().shape(), Qt::ArrowCursor);

    const QPoint start = box.mapToGlobal(QPoint(60, 15));
    sendMouse(&box, QEvent::MouseButtonPress, start);
    // 3 right and 3 down cancel to a factor of 0, so the value stays, yet the pointer must still
    // be put back to the start.
    sendMouse(&box, QEvent::MouseMove, start + QPoint(3, 3));
    EXPECT_EQ(QCursor::pos(), start);
    sendMouse(&box, QEvent::MouseButtonRelease, start + QPoint(3, 3));
    EXPECT_EQ(box.value(), 5);

    // Unpolished, or disabled, the box no longer reacts to drags.
    QSpinBox disabled;
    disabled.setValue(5);
    disabled.setEnabled(false);
    disabled.show();
    style->polish(&disabled);
    // The events are sent directly to the box, and the filter sees them although the box is
    // disabled. It is the filter's own isEnabled() test that keeps the value at 5.
    drag(&disabled, {{10, 0}});
    EXPECT_EQ(disabled.value(), 5);
    // Removes the filter, so the same drag that would add 2 steps now leaves 5.
    style->unpolish(&box);
    drag(&box, {{10, 0}});
    EXPECT_EQ(box.value(), 5);
}

// Last: it sets the style on the application.
TEST(PeltoStyle, Screenshot)
{
    QApplication::addLibraryPath(QStringLiteral(PELTOSTYLE_PLUGIN_ROOT));
    // A plain pointer here, since QApplication::setStyle() takes ownership; a unique_ptr would
    // delete the style a second time.
    QStyle *style = QStyleFactory::create(QStringLiteral("pelto"));
    ASSERT_NE(style, nullptr);
    QApplication::setStyle(style);
    QApplication::setPalette(style->standardPalette());
    // The sheet of the first polish may have been replaced by an earlier test.
    qApp->setStyleSheet(QStringLiteral("file:///:/Resources/PeltoStyle/stylesheet.css"));

    QWidget window;
    // The layout belongs to the window, and widgets added to it become the window's children, so
    // the bare new calls below need no delete.
    auto *layout = new QGridLayout(&window);
    auto *tabs = new QTabBar;
    tabs->addTab("Looks");
    tabs->addTab("Lights");
    tabs->addTab("Filters");
    layout->addWidget(tabs, 0, 0, 1, 3);
    auto *send = new QPushButton("Send");
    send->setDefault(true);
    layout->addWidget(send, 1, 0);
    layout->addWidget(new QPushButton("Cancel"), 1, 1);
    auto *disabledButton = new QPushButton("Disabled");
    disabledButton->setEnabled(false);
    layout->addWidget(disabledButton, 1, 2);
    auto *checked = new QCheckBox("Checked");
    checked->setChecked(true);
    layout->addWidget(checked, 2, 0);
    layout->addWidget(new QCheckBox("Unchecked"), 2, 1);
    auto *disclosure = new QCheckBox("Section");
    // Set as the string "true" to match the sheet's selector QCheckBox[disclosure="true"], which
    // gives this check box the look of a section arrow.
    disclosure->setProperty("disclosure", "true");
    layout->addWidget(disclosure, 2, 2);
    auto *slider = new QSlider(Qt::Horizontal);
    slider->setValue(40);
    layout->addWidget(slider, 3, 0, 1, 2);
    auto *spin = new QSpinBox;
    spin->setValue(12);
    layout->addWidget(spin, 3, 2);
    auto *combo = new QComboBox;
    combo->addItems({"Variation A", "Variation B"});
    layout->addWidget(combo, 4, 0, 1, 2);
    auto *scroll = new QScrollBar(Qt::Horizontal);
    scroll->setRange(0, 100);
    scroll->setValue(30);
    layout->addWidget(scroll, 5, 0, 1, 3);
    window.resize(420, 230);
    window.show();
    // Waits until the window is shown; by then its widgets have been polished by the application's
    // style.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // No test code polished this tab bar by hand, so document mode proves that the application's
    // style reached it.
    EXPECT_TRUE(tabs->documentMode());

    const QPixmap shot = window.grab();
    const QString path = QStringLiteral(PELTOSTYLE_TEST_OUTPUT "/pelto-controls.png");
    ASSERT_TRUE(shot.save(path));
    // The pixel at 1, 1 lies in the layout's margin, where no control is drawn, so it must show
    // the plain window colour.
    EXPECT_EQ(shot.toImage().pixelColor(1, 1).rgb(), window.palette().color(QPalette::Window).rgb());
}
