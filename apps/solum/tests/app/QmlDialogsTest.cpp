// The QML dialogs loaded through a QQmlApplicationEngine: any QML warning
// fails a test; each leaves a screenshot in the build folder.
#include "AppTestSupport.h"
#include "Legibility.h"
#include "ui/application/QmlManager.h"

#include <gtest/gtest.h>

#include <functional>

#include "model/brookhold/ResourceTypeInfo.h"
#include "ui/quick/HueloomHelper.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Plays the window controller that the dialog pages talk to; SetUp passes it to setWindowContext
// together with the engine's root context. A page writes its title, minimum size and result into
// the MEMBER properties and calls accept() or reject(), and the tests then read the public fields
// directly. A write through the property system emits changed() when the value differs, but a
// direct C++ write to a field emits nothing, so bindings would not notice it.
class DialogControllerStandIn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString windowTitle MEMBER m_title NOTIFY changed)
    Q_PROPERTY(QSize size MEMBER m_size NOTIFY changed)
    Q_PROPERTY(float pixelRatio READ pixelRatio CONSTANT)
    Q_PROPERTY(bool isActiveWindow READ isActiveWindow NOTIFY changed)
    Q_PROPERTY(QObject *windowHandle READ windowHandle CONSTANT)
    Q_PROPERTY(QVariantMap resultObject MEMBER m_result NOTIFY changed)
    Q_PROPERTY(int minimumWidth MEMBER m_minimumWidth NOTIFY changed)
    Q_PROPERTY(int minimumHeight MEMBER m_minimumHeight NOTIFY changed)
public:
    // Declared CONSTANT, so QML evaluates bindings on it once; the getter has to keep returning
    // the same value for the object's whole life.
    float pixelRatio() const { return 1.0f; }
    bool isActiveWindow() const { return true; }
    QObject *windowHandle() const { return nullptr; }
    // Only counts the call and closes nothing, so a test can tell one click from two and can still
    // inspect the window afterwards.
    Q_INVOKABLE void reject() { ++m_rejected; }
    Q_INVOKABLE void accept() { ++m_accepted; }
    QString m_title;
    QSize m_size;
    QVariantMap m_result;
    int m_minimumWidth = 0;
    int m_minimumHeight = 0;
    int m_rejected = 0;
    int m_accepted = 0;
signals:
    // One notify signal serves the writable properties and isActiveWindow, so a change to any of
    // them makes QML re-evaluate the bindings on all of them.
    void changed();
    void keyboardModifierChanged(int key, bool pressed);
};

// Gives each test its own manager, controller and engine. A test calls load() to get a page in a
// shown window, reaches into it with child(), and reads what the page reported from m_controller.
class QmlDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Drops the warnings collected before this test, so that TearDown counts only those of the
        // test itself.
        AppTest::takeWarnings();
        m_engine.addImportPath(QStringLiteral("qrc:/QML"));
        // Has to come before load(): the pages evaluate their bindings while they are created, and
        // a context name that is unknown at that moment gives a warning, which TearDown turns into
        // a failure.
        AppTest::setWindowContext(m_engine.rootContext(), &m_controller, QVariantMap());
    }
    // Runs after a failed ASSERT too. The engine is still alive here, because the members are
    // destroyed later, so warnings from its destruction are not part of this check.
    void TearDown() override { EXPECT_EQ(AppTest::takeWarnings(), QStringList()); }

    // A window holding the dialog file; returns the dialog's root.
    QObject *load(const char *file, QQuickWindow **window, int width = 700, int height = 700)
    {
        // The page sits in a Loader that fills a real Window, so it takes the window's size and
        // can be clicked and grabbed. For "NewCanvas.qml" the Loader's source becomes
        // "qrc:/QML/Hueloom/Dialogs/NewCanvas.qml".
        const QByteArray source = "import QtQuick 2.5\nimport QtQuick.Window 2.2\nWindow {\n visible: true\n width: "
                                  + QByteArray::number(width) + "\n height: " + QByteArray::number(height)
                                  + "\n color: \"#eeeeee\"\n Loader { objectName: \"loader\"; anchors.fill: parent; "
                                    "source: \"qrc:/QML/Hueloom/Dialogs/"
                                  + QByteArray(file) + "\" }\n}\n";
        // loadData() returns nothing, so an unchanged number of root objects is the sign that the
        // wrapper failed to compile or to be created. The same count numbers the wrapper's URL:
        // the first load of an engine uses DialogsTest0.qml.
        const int before = m_engine.rootObjects().size();
        m_engine.loadData(source, QUrl(QStringLiteral("qrc:/QML/Hueloom/DialogsTest%1.qml").arg(before)));
        if (m_engine.rootObjects().size() == before)
            return nullptr;
        *window = qobject_cast<QQuickWindow *>(m_engine.rootObjects().last());
        // Screenshots and mouse clicks need a window that is really on screen. If the root is no
        // QQuickWindow, or is not exposed in time, the caller gets null and its ASSERT_TRUE ends
        // the test.
        if (!*window || !QTest::qWaitForWindowExposed(*window))
            return nullptr;
        // A Loader works synchronously unless told otherwise, so the item is there by now. It is
        // null if the page itself could not be loaded, which callers see as a failed load. The
        // Loader keeps ownership of the returned object.
        return (*window)->findChild<QQuickItem *>(QStringLiteral("loader"))->property("item").value<QObject *>();
    }
    template <typename T = QObject>
    T *child(QObject *root, const char *name)
    {
        // Searches the QObject tree at any depth and returns null when no object has both the name
        // and the type T. Most callers use the result unchecked, so a renamed objectName in a page
        // ends in a null access.
        return root->findChild<T *>(QString::fromLatin1(name));
    }

    // The order of these three matters: members are destroyed in reverse, so the engine goes
    // first, with its windows, while the controller they refer to still exists.
    QmlManager m_manager;
    DialogControllerStandIn m_controller;
    QQmlApplicationEngine m_engine;
};

// Takes the page from its hidden state through show(), a preset change, a manual edit and ok().
// The steps build on each other, so a check moved elsewhere meets other values.
TEST_F(QmlDialogs, NewProjectDialogPresetsSizesAndResults)
{
    QQuickWindow *window = nullptr;
    QObject *dialog = load("NewCanvas.qml", &window);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->property("enabled").toBool());
    // Calls the QML function by its name. The page lives in this thread, so the call is direct and
    // its effect can be read on the next line.
    QMetaObject::invokeMethod(dialog, "show");
    EXPECT_TRUE(dialog->property("enabled").toBool());
    QObject *preset = child(dialog, "presetCombo");
    QObject *size = child(dialog, "sizeCombo");
    EXPECT_EQ(preset->property("currentText").toString(), QStringLiteral("Film/TV"));
    EXPECT_EQ(size->property("currentText").toString(), QStringLiteral("1080p"));
    // toReal() makes the comparison independent of whether QML stored the number as an int or a
    // double; whole numbers like these compare exactly.
    EXPECT_EQ(dialog->property("canvasWidth").toReal(), 1920);
    EXPECT_EQ(dialog->property("canvasHeight").toReal(), 1080);
    EXPECT_EQ(dialog->property("resolution").toReal(), 300);

    // Another preset starts at its second size.
    preset->setProperty("currentIndex", 1);
    EXPECT_EQ(size->property("currentText").toString(), QStringLiteral("iPhone 5/5S"));
    EXPECT_EQ(dialog->property("canvasWidth").toReal(), 640);
    EXPECT_EQ(dialog->property("canvasHeight").toReal(), 1136);
    // A manual edit switches to Custom, which disables the sizes; the field clamps.
    child(dialog, "widthField")->setProperty("value", 50000);
    EXPECT_EQ(preset->property("currentText").toString(), QStringLiteral("Custom"));
    EXPECT_FALSE(size->property("enabled").toBool());
    // The 50000 written to the field comes back as 12000, so the page takes the limited value and
    // not the raw input.
    EXPECT_EQ(dialog->property("canvasWidth").toReal(), 12000);

    // The hint gets its text only some time after the change, so it is polled for up to three
    // seconds before the screenshot.
    QTRY_VERIFY_WITH_TIMEOUT(!child(dialog, "hint")->property("text").toString().isEmpty(), 3000);
    QTest::qWait(300);
    AppTest::saveScreenshot(window->grabWindow(), QStringLiteral("QmlNewProjectDialog"));
    // Comparing with an empty list, where isEmpty() would do, makes a failure print the texts that
    // were found.
    EXPECT_EQ(AppTest::legibilityFaults(window->contentItem()), QStringList());

    // The signal is declared in QML, so it has no C++ member to point to and must be named as a
    // string; its parameter arrives as a QVariant. The spy has to exist before ok(), as it records
    // only later emissions.
    QSignalSpy accepted(dialog, SIGNAL(accepted(QVariant)));
    dialog->setProperty("canvasName", QStringLiteral("Poster"));
    QMetaObject::invokeMethod(dialog, "ok");
    ASSERT_EQ(accepted.count(), 1);
    EXPECT_FALSE(dialog->property("enabled").toBool());
    EXPECT_EQ(dialog->property("canvasName").toString(), QStringLiteral("Poster"));
    EXPECT_EQ(dialog->property("sheetType").toString(), QStringLiteral("sheetItem"));
}

// The new project panel ends under its buttons, with or without the sheet
// types: no empty band at its bottom.
TEST_F(QmlDialogs, NewProjectPanelIsAsHighAsItsFields)
{
    QQuickWindow *window = nullptr;
    QObject *dialog = load("NewCanvas.qml", &window);
    ASSERT_TRUE(dialog);
    auto *panel = child<QQuickItem>(dialog, "panel");
    auto *ok = child<QQuickItem>(dialog, "okButton");
    ASSERT_TRUE(panel && ok);
    // Maps the button's lower edge into the panel's coordinates and subtracts it from the panel's
    // height. A panel 400 high whose button ends at 392 gives 8, which passes; at 420 high it
    // gives 28 and fails. As a lambda it measures the current layout at each call.
    const auto gapUnderButtons = [&] { return panel->height() - ok->mapToItem(panel, QPointF(0, ok->height())).y(); };
    // Both passes use the same dialog, so the second one also checks that the panel adapts when
    // the sheet types are switched on after it has been shown.
    for (const bool types : {false, true}) {
        dialog->setProperty("showSheetTypes", types);
        QMetaObject::invokeMethod(dialog, "show");
        // Waits for full opacity, so the screenshot shows the finished panel and not one that is
        // still fading in.
        QTRY_VERIFY(panel->opacity() >= 1.0);
        AppTest::saveScreenshot(window->grabWindow(), types ? QStringLiteral("QmlNewProjectPanelWithTypes")
                                                            : QStringLiteral("QmlNewProjectPanel"));
        EXPECT_GT(gapUnderButtons(), 0.0) << types;
        EXPECT_LE(gapUnderButtons(), 12.0) << types;
    }
}

TEST_F(QmlDialogs, CopyrightWindowClosesWithReject)
{
    QQuickWindow *window = nullptr;
    QObject *legal = load("LegalWindow.qml", &window, 700, 250);
    ASSERT_TRUE(legal);
    // The test never sets this title: the page wrote it through the windowTitle property while it
    // was loading.
    EXPECT_EQ(m_controller.m_title, QStringLiteral("Hueloom Copyright (C) The Oberline. All rights reserved."));
    EXPECT_TRUE(child(legal, "notice")->property("text").toString().contains(QStringLiteral("Qt toolkit")));
    // Each library the program ships with is named with its licence.
    QStringList shown;
    // The list holds names and licences as neighbouring children: a name at position 6 has its
    // licence at 7. A child without a text property adds an empty string, so the positions still
    // match those of the children.
    for (QQuickItem *text : child<QQuickItem>(legal, "libraries")->childItems())
        shown << text->property("text").toString();
    for (const char *library : {"log4cplus", "SQLCipher", "libpng", "zlib", "libarchive", "libcurl", "CPython 3.11",
                                "OpenSSL 3", "Boost", "SMAA area and search tables"}) {
        // indexOf() on a string list matches whole entries, so "zlib" has to be an entry of its
        // own and not a part of a longer text. The ASSERT below keeps a missing name, -1, from
        // being read as position 0 plus a licence.
        const int at = shown.indexOf(QString::fromLatin1(library));
        ASSERT_GE(at, 0) << library;
        // "icen" fits both "licence" and "license", whatever the case of the first letter. value()
        // returns an empty string past the end, so a name without a successor fails here and does
        // not crash.
        EXPECT_TRUE(shown.value(at + 1).contains(QStringLiteral("icen")))
            << library << " " << shown.value(at + 1).toStdString();
    }
    QTest::qWait(50);
    AppTest::saveScreenshot(window->grabWindow(), QStringLiteral("QmlLegalWindow"));
    EXPECT_EQ(AppTest::legibilityFaults(window->contentItem()), QStringList());
    QQuickItem *close = child<QQuickItem>(legal, "closeButton");
    // The click is sent to the window, not to the button, so it needs window coordinates;
    // mapToScene() converts the button's centre. Anything lying over the button would catch the
    // click and fail the test.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      close->mapToScene(QPointF(close->width() / 2, close->height() / 2)).toPoint());
    EXPECT_EQ(m_controller.m_rejected, 1);
}

TEST_F(QmlDialogs, EmbeddedColoursQuestionHasItsTexts)
{
    QQuickWindow *window = nullptr;
    QObject *question = load("SlxPaletteFound.qml", &window, 200, 100);
    ASSERT_TRUE(question);
    EXPECT_EQ(question->property("title").toString(), QStringLiteral("Embedded Colors Found"));
    const QString text = question->property("text").toString();
    // Three double breaks part the text into four paragraphs.
    EXPECT_EQ(text.count(QStringLiteral("<br/><br/>")), 3);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Hueloom has found existing colors/textures inside this file.")));
}


// Runs ok() three times on one dialog. The choices of one round stay in place for the next, so
// each round sets only what it changes.
TEST_F(QmlDialogs, ConsolidateDialogReportsTargetItemsAndRepositoryChoice)
{
    using namespace Hueloom::Brookhold;
    AppTest::LibrarySingletons library; // the resource type table
    QQuickWindow *window = nullptr;
    QObject *dialog = load("ConsolidateProject.qml", &window);
    ASSERT_TRUE(dialog);
    QMetaObject::invokeMethod(dialog, "show");
    EXPECT_TRUE(dialog->property("enabled").toBool());
    QTest::qWait(200);
    AppTest::saveScreenshot(window->grabWindow(), QStringLiteral("QmlConsolidateDialog"));
    EXPECT_EQ(AppTest::legibilityFaults(window->contentItem()), QStringList());

    // Checked while "To Project" was chosen, then left behind by "To Zip".
    child(dialog, "toProject")->setProperty("checked", true);
    child(dialog, "openCheck")->setProperty("checked", true);
    child(dialog, "toZip")->setProperty("checked", true);
    EXPECT_FALSE(child(dialog, "openCheck")->property("enabled").toBool());
    QSignalSpy accepted(dialog, SIGNAL(accepted(QVariant)));
    QMetaObject::invokeMethod(dialog, "ok");
    ASSERT_EQ(accepted.count(), 1);
    EXPECT_FALSE(dialog->property("enabled").toBool());
    EXPECT_TRUE(dialog->property("archive").toBool());
    // The box was checked before "To Zip" was chosen, yet false comes back: the choice does not
    // count when the target is an archive.
    EXPECT_FALSE(dialog->property("openOnCompletion").toBool());
    // The option is 0 as long as neither removal choice is made; removeUsed gives 1 and removeAll
    // gives 2 further down.
    EXPECT_EQ(dialog->property("consolidateBrookholdsOption").toInt(), 0);
    // List comparison respects order, so the dialog has to report the types in just this sequence.
    // The extra parentheses keep the macro from taking the commas in the braces as argument
    // separators.
    EXPECT_EQ(dialog->property("itemsToConsolidate").toList(),
              (QVariantList{ResourceType_Image, ResourceType_Text, ResourceType_Table, ResourceType_Slx,
                            ResourceType_Palette}));

    child(dialog, "toProject")->setProperty("checked", true);
    child(dialog, "openCheck")->setProperty("checked", true);
    // This one box stands for two types: unticking it removes both Text and Table, which leaves
    // three of the five.
    child(dialog, "texts")->setProperty("checked", false);
    child(dialog, "removeUsed")->setProperty("checked", true);
    QMetaObject::invokeMethod(dialog, "ok");
    EXPECT_FALSE(dialog->property("archive").toBool());
    EXPECT_TRUE(dialog->property("openOnCompletion").toBool());
    EXPECT_EQ(dialog->property("consolidateBrookholdsOption").toInt(), 1);
    EXPECT_EQ(dialog->property("itemsToConsolidate").toList(),
              (QVariantList{ResourceType_Image, ResourceType_Slx, ResourceType_Palette}));
    // removeUsed is not unticked first: the two exclude each other, and the later choice is the
    // one reported.
    child(dialog, "removeAll")->setProperty("checked", true);
    QMetaObject::invokeMethod(dialog, "ok");
    EXPECT_EQ(dialog->property("consolidateBrookholdsOption").toInt(), 2);
}

TEST_F(QmlDialogs, ExportWindowChecksNamesOffersTokensAndReturnsTheChoice)
{
    QTemporaryDir folder;
    // Stored before the page is loaded, because it takes its first values from these settings. The
    // folder has to exist, as Export is enabled only for an existing one.
    QSettings().setValue(QStringLiteral("ExportWindow/outputPath"), folder.path());
    QSettings().setValue(QStringLiteral("ExportWindow/format"), QStringLiteral("*.jpg"));
    QQuickWindow *window = nullptr;
    QObject *exporter = load("ExportWindow.qml", &window, 420, 640);
    ASSERT_TRUE(exporter);
    EXPECT_EQ(m_controller.m_title, QStringLiteral("Export"));
    EXPECT_EQ(child(exporter, "outputFolder")->property("text").toString(), folder.path());
    QObject *name = child(exporter, "fileName");
    QObject *message = child(exporter, "nameMessage");
    QObject *exportButton = child(exporter, "exportButton");
    EXPECT_EQ(name->property("text").toString(), QStringLiteral("{Project}"));
    EXPECT_EQ(child(exporter, "format")->property("currentText").toString(), QStringLiteral("*.jpg"));
    EXPECT_TRUE(child(exporter, "compression")->property("visible").toBool());

    // An error blocks the export while a warning leaves it enabled, and an empty name blocks it
    // without any message. The rows hold for a platform that forbids "/" in file names but permits
    // ":", such as Linux.
    struct
    {
        const char *name;
        const char *message;
        bool exportable;
    } names[] = {
        {"a/b", "ERROR: Given file name contains forbidden characters for current platform.", false},
        {"a^b", "WARNING: Given file name contains characters that might not be supported on other platforms.", true},
        {"a:b", "WARNING: Given file name contains characters that might not be supported on other platforms.", true},
        {"Poster {Sheet}", "", true},
        {"", "", false},
    };
    for (const auto &entry : names) {
        name->setProperty("text", QString::fromUtf8(entry.name));
        EXPECT_EQ(message->property("text").toString(), QString::fromUtf8(entry.message)) << entry.name;
        EXPECT_EQ(exportButton->property("enabled").toBool(), entry.exportable) << entry.name;
    }

    // Repeater delegates are reached through the item tree only.
    const std::function<QQuickItem *(QQuickItem *, const QString &)> findItem
        = [&](QQuickItem *root, const QString &name) {
              // Searches depth first and returns the first match. The lambda calls itself, which
              // it can do only through the std::function variable it is stored in and captures by
              // reference.
              for (QQuickItem *item : root->childItems()) {
                  if (item->objectName() == name)
                      return item;
                  if (QQuickItem *found = findItem(item, name))
                      return found;
              }
              // A bare nullptr would have another type than the returns above, and the lambda's
              // return type could not be deduced.
              return static_cast<QQuickItem *>(nullptr);
          };
    // A token counts as shown only if its button exists and is visible, including all its parents;
    // a missing button and a hidden one give the same answer.
    const auto tokenShown = [&](const char *token) {
        QQuickItem *button = findItem(window->contentItem(), QStringLiteral("token") + QLatin1String(token));
        return button && button->isVisible();
    };
    EXPECT_TRUE(tokenShown("SheetHeight"));
    EXPECT_FALSE(tokenShown("Variation"));
    EXPECT_FALSE(tokenShown("Item"));
    child(exporter, "exportState")->setProperty("currentIndex", 1);
    child(exporter, "exportType")->setProperty("currentIndex", 1);
    EXPECT_TRUE(tokenShown("Variation"));
    EXPECT_TRUE(tokenShown("VariationIndex"));
    EXPECT_TRUE(tokenShown("ItemIndex"));
    // Layered exports offer three formats, without the stored jpg: PNG
    // stands in for it.
    EXPECT_EQ(child(exporter, "format")->property("count").toInt(), 3);
    // The selection settles a moment after the list of formats has changed, so it is polled,
    // unlike the count.
    QTRY_COMPARE(child(exporter, "format")->property("currentText").toString(), QStringLiteral("*.png"));
    EXPECT_TRUE(child(exporter, "compression")->property("visible").toBool());
    child(exporter, "format")->setProperty("currentIndex", 1);
    EXPECT_FALSE(child(exporter, "compression")->property("visible").toBool());
    // Back to the first format, which the result below depends on: it expects "png".
    child(exporter, "format")->setProperty("currentIndex", 0);
    EXPECT_TRUE(child(exporter, "compression")->property("visible").toBool());

    name->setProperty("text", QStringLiteral("{Project}_{VariationIndex}"));
    QTest::qWait(100);
    AppTest::saveScreenshot(window->grabWindow(), QStringLiteral("QmlExportWindow"));
    QQuickItem *button = qobject_cast<QQuickItem *>(exportButton);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    ASSERT_EQ(m_controller.m_accepted, 1);
    // The page stores its result before the click returns, so it can be read at once. The file
    // name keeps its tokens unexpanded, and the extension comes without the "*." of the format's
    // text.
    const QVariantMap result = m_controller.m_result;
    EXPECT_EQ(result.value(QStringLiteral("FileName")).toString(), QStringLiteral("{Project}_{VariationIndex}"));
    EXPECT_EQ(result.value(QStringLiteral("OutputPath")).toString(), folder.path());
    EXPECT_EQ(result.value(QStringLiteral("Extension")).toString(), QStringLiteral("png"));
    EXPECT_EQ(result.value(QStringLiteral("ExportState")).toInt(), 1);
    EXPECT_EQ(result.value(QStringLiteral("ExportMode")).toInt(), 1);
    EXPECT_EQ(result.value(QStringLiteral("CompressionQuality")).toInt(), 100);
    // The QML settings write through a short delay.
    QTRY_COMPARE(QSettings().value(QStringLiteral("ExportWindow/fileNamePattern")).toString(),
                 QStringLiteral("{Project}_{VariationIndex}"));
    EXPECT_EQ(QSettings().value(QStringLiteral("ExportWindow/format")).toString(), QStringLiteral("*.png"));
    // The settings outlive the test, while the temporary folder they name is deleted at its end;
    // left in place they would also undo the first-use state other tests start from.
    QSettings().remove(QStringLiteral("ExportWindow"));
}

// The first use stores nothing yet: PNG is chosen, and a folder typed into
// the field (not only one browsed to) makes Export possible.
TEST_F(QmlDialogs, ExportWindowsFirstUseExportsPngToATypedFolder)
{
    QSettings().remove(QStringLiteral("ExportWindow"));
    QTemporaryDir folder;
    QQuickWindow *window = nullptr;
    QObject *exporter = load("ExportWindow.qml", &window, 400, 600);
    ASSERT_TRUE(exporter);
    QObject *format = child(exporter, "format");
    QTRY_COMPARE(format->property("currentText").toString(), QStringLiteral("*.png"));
    EXPECT_TRUE(child(exporter, "compression")->property("visible").toBool());
    auto *exportButton = child<QQuickItem>(exporter, "exportButton");
    EXPECT_FALSE(exportButton->property("enabled").toBool());

    const auto centre
        = [](QQuickItem *item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint(); };
    auto *outputFolder = child<QQuickItem>(exporter, "outputFolder");
    // The click gives the field the keyboard focus; without it the typed keys would not reach it.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre(outputFolder));
    // Types one character more than the folder's name, so the path names nothing that exists. With
    // "/tmp/abc" the field first holds "/tmp/abcx" and Export stays disabled; the Backspace leaves
    // "/tmp/abc" and enables it.
    for (const QChar c : folder.path() + QStringLiteral("x"))
        QTest::keyClick(window, c.toLatin1());
    EXPECT_EQ(outputFolder->property("text").toString(), folder.path() + QStringLiteral("x"));
    EXPECT_FALSE(exportButton->property("enabled").toBool()) << "no such folder";
    QTest::keyClick(window, Qt::Key_Backspace);
    EXPECT_TRUE(exportButton->property("enabled").toBool());

    QTest::qWait(100);
    AppTest::saveScreenshot(window->grabWindow(), QStringLiteral("ExportWindow"));
    // The typed folder is as long as the machine's temporary folder makes it.
    EXPECT_EQ(AppTest::legibilityFaults(window->contentItem(), {QStringLiteral("outputFolder")}), QStringList());
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre(exportButton));
    ASSERT_EQ(m_controller.m_accepted, 1);
    EXPECT_EQ(m_controller.m_result.value(QStringLiteral("Extension")).toString(), QStringLiteral("png"));
    EXPECT_EQ(m_controller.m_result.value(QStringLiteral("OutputPath")).toString(), folder.path());
    EXPECT_EQ(m_controller.m_result.value(QStringLiteral("CompressionQuality")).toInt(), 100);
    QSettings().remove(QStringLiteral("ExportWindow"));
}

// Answers the page's request from a local HTTP server, so each outcome can be produced without a
// network.
TEST_F(QmlDialogs, UpdateCheckComparesTheAnsweredVersion)
{
    Hueloom::Quick::Helper helper;
    const QString current
        = QStringLiteral("%1.%2v%3").arg(helper.versionMajor()).arg(helper.versionMinor()).arg(helper.versionRelease());
    // Only the release number is raised: if the program is 1.2v3, the server offers 1.2v4.
    const QString newer = QStringLiteral("%1.%2v%3")
                              .arg(helper.versionMajor())
                              .arg(helper.versionMinor())
                              .arg(helper.versionRelease() + 1);
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QByteArray answer;
    // One handler serves all cases. It captures the answer by reference and reads it when a
    // request arrives, so the loop only has to assign it before loading the page.
    QObject::connect(&server, &QTcpServer::newConnection, [&]() {
        QTcpSocket *socket = server.nextPendingConnection();
        // The socket pointer is captured by value because the outer handler has returned by the
        // time data arrives. As the connection's context object, the socket also ends the
        // connection when it is destroyed.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [&, socket]() {
            socket->readAll();
            socket->write(answer);
            // Closes only after the pending data has been written, so the answer is not cut off.
            socket->disconnectFromHost();
        });
    });
    // Set after listen(), as the system picks the port then, and before the first page is loaded.
    qputenv("ObProductVerUrl", QStringLiteral("http://127.0.0.1:%1/version").arg(server.serverPort()).toUtf8());
    // Content-Length counts bytes, hence the size of the UTF-8 form and not the number of
    // characters.
    const auto reply = [](const QByteArray &status, const QString &body) {
        return "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: "
               + QByteArray::number(body.toUtf8().size()) + "\r\n\r\n" + body.toUtf8();
    };
    // The last row sends a newer version with a 404 status: the page has to go by the status and
    // must not offer the update it finds in the body.
    struct
    {
        QByteArray answer;
        QString message;
        bool offersUpdate;
    } cases[] = {
        {reply("200 OK", newer),
         QStringLiteral("A newer version is available. You are on version %1. The new version is %2")
             .arg(current, newer),
         true},
        {reply("200 OK", current), QStringLiteral("You're up to date!"), false},
        {reply("404 Not Found", newer),
         QStringLiteral("We couldn't connect to The Oberline. Please check your connection."), false},
    };
    int shot = 0;
    for (const auto &entry : cases) {
        answer = entry.answer;
        QQuickWindow *window = nullptr;
        QObject *update = load("UpdateWindow.qml", &window, 400, 250);
        ASSERT_TRUE(update);
        EXPECT_EQ(m_controller.m_title, QStringLiteral("Check for updates"));
        EXPECT_GT(m_controller.m_minimumWidth, 0);
        QObject *progress = child(update, "progress");
        // The progress display disappears once the request has ended, and only then is the message
        // final.
        QTRY_VERIFY_WITH_TIMEOUT(!progress->property("visible").toBool(), 5000);
        EXPECT_EQ(child(update, "message")->property("text").toString(), entry.message);
        EXPECT_EQ(child(update, "getUpdateButton")->property("visible").toBool(), entry.offersUpdate);
        AppTest::saveScreenshot(window->grabWindow(), QStringLiteral("QmlUpdateWindow%1").arg(++shot));
        EXPECT_EQ(AppTest::legibilityFaults(window->contentItem()), QStringList()) << shot;
        delete window;
    }
    // The environment belongs to the whole process; without this, later tests would ask a server
    // that is gone.
    qunsetenv("ObProductVerUrl");
}

} // namespace

#include "QmlDialogsTest.moc"
