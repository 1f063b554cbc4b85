// The style singleton and the shared scripts, evaluated in QML loaded through
// a QQmlApplicationEngine; any QML warning fails a test.
#include "AppTestSupport.h"
#include "ui/application/QmlManager.h"

#include <gtest/gtest.h>

#include <QJSValue>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QSignalSpy>

#include <cmath>
#include <memory>

namespace {

// Loads small QML documents into a real engine and checks what the Style singleton and the script
// libraries hand back to C++. Tests build a root Item with load, then read its properties or reach
// a script function through call, which returns the result as a QVariant. SetUp empties the shared
// warning list and TearDown requires it to be empty again, so a complaint from a binding or script
// fails a test whose own expectations hold. The manager is declared before the engine because the
// loaded documents import the types it registers.
class QmlScripts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Drops warnings left over from earlier code, so that TearDown judges this test alone.
        AppTest::takeWarnings();
        m_engine.addImportPath(QStringLiteral("qrc:/QML"));
    }
    // Google Test runs this even after a failed ASSERT in the body, and before the fixture's
    // members are destroyed. Warnings raised while the engine goes down are therefore not held
    // against the test.
    void TearDown() override { EXPECT_EQ(AppTest::takeWarnings(), QStringList()); }

    // Loads an Item with the given imports and body; returns its root object.
    QObject *load(const QByteArray &body, const QByteArray &imports = QByteArray())
    {
        // QML accepts imports only ahead of the root object, which is why they come as a separate
        // argument and cannot be part of the body.
        const QByteArray source = "import QtQuick 2.5\nimport Hueloom 2.0\n" + imports + "\nItem {\n" + body + "\n}\n";
        // A document that fails to compile or create adds no root object, so comparing the count
        // before and after tells success from failure without a signal handler.
        const int before = m_engine.rootObjects().size();
        // The document exists only in memory, but its URL decides how relative names resolve: it
        // behaves like a file in qrc:/QML/Hueloom. The running number gives documents of one
        // engine different names, starting with Test0.qml.
        m_engine.loadData(source, QUrl(QStringLiteral("qrc:/QML/Hueloom/Test%1.qml").arg(before)));
        if (m_engine.rootObjects().size() == before)
            return nullptr;
        // The engine keeps ownership of the root object; callers must not delete it or use it
        // beyond the fixture's life.
        return m_engine.rootObjects().last();
    }

    // Calls a QML function by name through the meta-object system. Such functions take and return
    // QVariant, so arguments are wrapped as that type whatever they hold. Four arguments are the
    // limit; further ones are not passed on.
    QVariant call(QObject *object, const char *function, const QVariantList &arguments = {})
    {
        QVariant result;
        // Default-constructed slots have no name, which invokeMethod reads as the end of the
        // arguments, so the unused ones can be handed over as they are.
        QGenericArgument a[4];
        // Q_ARG keeps a pointer to the list element and makes no copy, so the list has to live
        // until the invocation below has returned.
        for (int i = 0; i < arguments.size() && i < 4; ++i)
            a[i] = Q_ARG(QVariant, arguments[i]);
        // If no method matches the name and argument count, nothing is written and the caller gets
        // an invalid QVariant.
        QMetaObject::invokeMethod(object, function, Q_RETURN_ARG(QVariant, result), a[0], a[1], a[2], a[3]);
        return result;
    }

    QmlManager m_manager; // registers the types and the Style singleton
    QQmlApplicationEngine m_engine;
};

// Binding to typed properties makes a missing constant visible twice: undefined cannot be assigned
// to a real or a color, so the engine warns and the property keeps its default value.
TEST_F(QmlScripts, StyleHasItsConstants)
{
    QObject *root = load(R"(
    property real small: Style.smallFontPixelSize
    property real total: Style.scrollbarWidthTotal
    property color highlight: Style.mainHighlightColor
    property color toolbar: Style.toolbarBackgroundColor
    property real corner: Style.cornerHandlesRadius
    property real image: Style.searchBarImageWidthHeight
    property real lineHeight: Style.hintsLineHeight
    property real margin: Style.getSplitViewMargin({ pixelDensity: 10 })
    property color label: Style.canvasInfoTextColor
    property bool bold: Style.hexFontBold
)");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->property("small").toReal(), 12);
    EXPECT_EQ(root->property("total").toReal(), 16);
    EXPECT_EQ(root->property("highlight").value<QColor>(), QColor(0x00, 0x80, 0xE8));
    // The fourth argument is alpha: 0xAA is 170 of 255, a toolbar about two thirds opaque.
    EXPECT_EQ(root->property("toolbar").value<QColor>(), QColor(0xdd, 0xdd, 0xdd, 0xAA));
    EXPECT_EQ(root->property("corner").toReal(), 4);
    // The product is 15.6, which binary floating point cannot hold exactly, hence the comparison
    // with a tolerance of a few units in the last place.
    EXPECT_DOUBLE_EQ(root->property("image").toReal(), 0.65 * 24);
    EXPECT_DOUBLE_EQ(root->property("lineHeight").toReal(), 1.4);
    EXPECT_EQ(root->property("margin").toReal(), 0); // no touch screen under Xvfb
    EXPECT_EQ(root->property("label").value<QColor>(), QColor(0xbb, 0xbb, 0xbb));
    EXPECT_TRUE(root->property("bold").toBool());
}

// One script function exercises the helpers and returns an object whose keys are checked in C++.
// Arrays are joined into strings, so a single comparison covers both the content and the order of
// the elements.
TEST_F(QmlScripts, ArrayStringAndTransformExtensions)
{
    QObject *root = load(R"(
    function run() {
        var r = {};
        r.unique = [1, 2, 2, 3].getUnique().join(",");
        r.subtracted = ["a", "b"].subtracted(["b"]).join(",");
        r.united = [1, 2].united([2, 3]).join(",");
        r.intersected = [1, 2, 3].intersected([3, 1]).join(",");
        var objects = [{ v: 1 }, { v: 2 }];
        objects.elementsEqual = function (a, b) { return a.v === b.v; };
        r.indexOfExt = objects.indexOfExt({ v: 2 });
        r.pushUniqueTwice = [1].pushUnique(1);
        var removing = [1, 2, 1, 3];
        removing.removeAnyOf([1]);
        r.removed = removing.join(",");
        r.removeOne = [4].removeOne(5);
        r.byKey = [{ k: 2 }, { k: "1" }].findIndexByKeyAndValue("k", 1); // loose equality
        r.equals = [1, 2].equals([1, 2]) && ![1, 2].equals([1]);
        r.endsWith = "value px".endsWith(" px");
        r.contains = "palette".contains("lett");
        r.toFloat = "12.5px".toFloatLocal("px");
        r.down = Transforms.calculateRotation(Qt.vector2d(0, 0), Qt.vector2d(0, -1));
        r.right = Transforms.calculateRotation(Qt.vector2d(0, 0), Qt.vector2d(1, 0));
        r.distance = Transforms.calculateDistance(Qt.vector2d(1, 1), Qt.vector2d(4, 5));
        var v = Qt.vector2d(3, 1);
        var back = Transforms.inverseTransformVector(
            Transforms.transformVector(v, 30, Qt.vector2d(5, -2), Qt.vector2d(2, 0.5), Qt.vector2d(1, 1)),
            30, Qt.vector2d(5, -2), Qt.vector2d(2, 0.5), Qt.vector2d(1, 1));
        r.back = [back.x, back.y].join(",");
        r.roundTrip = Math.abs(back.x - 3) < 1e-5 && Math.abs(back.y - 1) < 1e-5;
        return r;
    }
)",
                         "import Hueloom.Scripts 2.0\n");
    ASSERT_TRUE(root);
    // An exception inside run leaves no result at all, and then the map is empty and the lookups
    // below give default values.
    const QVariantMap r = call(root, "run").toMap();
    EXPECT_EQ(r["unique"].toString(), QStringLiteral("1,2,3"));
    EXPECT_EQ(r["subtracted"].toString(), QStringLiteral("a"));
    EXPECT_EQ(r["united"].toString(), QStringLiteral("1,2,3"));
    EXPECT_EQ(r["intersected"].toString(), QStringLiteral("1,3"));
    // The object searched for is a new one, not identical to the stored one, so index 1 can only
    // come from the elementsEqual function set on that array.
    EXPECT_EQ(r["indexOfExt"].toInt(), 1);
    EXPECT_FALSE(r["pushUniqueTwice"].toBool());
    // removeAnyOf edits the array in place and takes out repeated matches too: 1,2,1,3 loses both
    // ones.
    EXPECT_EQ(r["removed"].toString(), QStringLiteral("2,3"));
    EXPECT_FALSE(r["removeOne"].toBool());
    EXPECT_EQ(r["byKey"].toInt(), 1);
    EXPECT_TRUE(r["equals"].toBool());
    EXPECT_TRUE(r["endsWith"].toBool());
    EXPECT_TRUE(r["contains"].toBool());
    EXPECT_DOUBLE_EQ(r["toFloat"].toDouble(), 12.5);
    // Angles run from 0 upwards and do not turn negative: the direction (0,-1) gives 270, not -90,
    // while (1,0) gives 0.
    EXPECT_DOUBLE_EQ(r["down"].toDouble(), 270);
    EXPECT_DOUBLE_EQ(r["right"].toDouble(), 0);
    // The offsets are 3 and 4, so the distance is the root of 9 + 16, which is 5.
    EXPECT_DOUBLE_EQ(r["distance"].toDouble(), 5);
    // Transforming (3,1) and undoing it with the same arguments must give (3,1) back. A vector2d
    // stores single precision, so the script allows 1e-5, and a failure prints the point that came
    // back.
    EXPECT_TRUE(r["roundTrip"].toBool()) << r["back"].toString().toStdString();
}

// Popovers get consecutive z values from 100 in the order they are stored. Bringing one to the
// front gives it the highest value and moves those above it down by one, so the range stays 100 to
// 102.
TEST_F(QmlScripts, PopoverManagerStacksPopovers)
{
    QObject *root = load(R"(
    Item { id: a; property bool pinned: true; property bool docked: false }
    Item { id: b; property bool pinned: false; property bool docked: false }
    Item { id: c; property bool pinned: false; property bool docked: false }
    function run() {
        var manager = new PopoverManager.PopoverManager();
        manager.storePopover(a);
        manager.storePopover(b);
        manager.storePopover(c);
        var stored = [a.z, b.z, c.z].join(",");
        manager.bringPopoverToFront(a);
        var front = [a.z, b.z, c.z].join(",");
        manager.bringPopoverToBack(a);
        var back = [a.z, b.z, c.z].join(",");
        manager.hideUnpinned();
        var hidden = [a.visible, b.visible, c.visible].join(",");
        manager.hideAll();
        manager.restorePinned();
        var restored = [a.visible, b.visible, c.visible].join(",");
        return [stored, front, back, hidden, restored];
    }
)",
                         "import Hueloom.Scripts 2.0\n");
    ASSERT_TRUE(root);
    const QStringList r = call(root, "run").toStringList();
    // The strings list a, b and c in that order. Only a is pinned, so it alone survives
    // hideUnpinned, and it alone comes back after hideAll and restorePinned.
    EXPECT_EQ(r, (QStringList{"100,101,102", "102,100,101", "100,101,102", "true,false,false", "true,false,false"}));
}

TEST_F(QmlScripts, StatusBarTextsAndBackgroundHints)
{
    QObject *root = load(R"(
    property string place: StatusBar.placeModeText
    property string main: StatusBar.defaultStatusBarText
    property bool shared: StatusBar.colorPickerSwatchesStatusText === StatusBar.colorPickerSearchStatusText
    property var hints: []
    Component.onCompleted: BackgroundHints.loadHintsFromFile()
    function next() { return BackgroundHints.getNextHint("> ") }
)",
                         "import Hueloom.Scripts 2.0\n");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->property("place").toString(),
              QStringLiteral("<b>Click+Drag</b> : Draw Bounding Box & Insert Item"
                             "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<b>Esc</b> : Drop Tool"));
    EXPECT_TRUE(root->property("main").toString().startsWith(QStringLiteral("<b>Ctrl+N</b> : New Project")));
    EXPECT_TRUE(root->property("shared").toBool());

    // The file is read asynchronously; then no hint follows itself.
    QString previous;
    // Until the file has arrived the script returns an empty string. The loop is bounded at 200
    // rounds, so a file that never loads ends in the ASSERT below and not in a hang.
    for (int i = 0; i < 200 && call(root, "next").toString().isEmpty(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (int i = 0; i < 20; ++i) {
        const QString hint = call(root, "next").toString();
        ASSERT_TRUE(hint.startsWith(QStringLiteral("> "))) << hint.toStdString();
        EXPECT_NE(hint, previous);
        // A hint with bold text must also contain the coloured form of the tag; a hint without any
        // bold text passes.
        EXPECT_FALSE(hint.contains(QStringLiteral("<b>"))
                     && !hint.contains(QStringLiteral("<font color=\"#84C3FB\"><b>")));
        previous = hint;
    }
}

TEST_F(QmlScripts, ColorUtilsConversionsAndSearchTexts)
{
    QObject *root = load(R"(
    function run(f, args) { return ColorUtils[f].apply(null, args) }
)",
                         "import Hueloom.Scripts 2.0\n");
    ASSERT_TRUE(root);
    // The argument list travels as one QVariant, arrives in script as an array and is spread again
    // by apply, so functions with different argument counts share this path.
    auto run = [&](const char *f, const QVariantList &args) {
        return call(root, "run", {QString::fromLatin1(f), QVariant(args)});
    };
    struct TextCase
    {
        const char *function;
        QVariantList args;
        QVariant expected; // invalid: undefined
    };
    // Trailing blanks matter in these cases: "12" is hex but "12 " is rgb, and a comma may stand
    // for the decimal point. For componentToHex, 0.5 of 255 is 127.5, which rounds to 128, or 80
    // in hex.
    const TextCase cases[] = {
        {"componentToHex", {0.5}, "80"},
        {"componentToHex", {0.0}, "00"},
        {"RGBtoHEX", {1, 0, 0}, "#ff0000"},
        {"HSVtoHEX", {0, 1, 1}, "#ff0000"},
        {"kelvinToHEX", {1900}, "#ff8400"},
        {"getGradientColorAtValue", {"#000000", "#ffffff", 0.5}, "#808080"},
        {"isValidColorValue", {"1"}, "hex"},
        {"isValidColorValue", {"#03F"}, "hex"},
        {"isValidColorValue", {"12 "}, "rgb"},
        {"isValidColorValue", {"12 0 255"}, "rgb"},
        {"isValidColorValue", {"0.5"}, "float"},
        {"isValidColorValue", {"0,5 1 0."}, "float"},
        {"isValidColorValue", {"6500k"}, "kelvin"},
        {"isValidColorValue", {"credits"}, "credits"},
        {"isValidColorValue", {"256 0 0"}, QVariant()},
        {"isValidColorValue", {"#12345"}, QVariant()},
        {"isValidColorValue", {"1.5"}, QVariant()},
        {"isValidColorValue", {"12"}, "hex"},
        {"returnColorString", {"12 "}, "rgb(12 12 12)"},
        {"returnColorString", {"1 2 3"}, "rgb(1 2 3)"},
        {"returnColorString", {"0.5"}, "(0.5 0.5 0.5)"},
        {"returnColorString", {"#03F"}, "#03F03F"},
        {"returnColorString", {"ab"}, "#ababab"},
        {"returnColorString", {"credits"}, "Easter Egg!"},
        {"returnColorString", {"nonsense"}, "nonsense"},
        {"returnHexColorFromSearchString", {"F"}, "#FFFFFF"},
        {"returnHexColorFromSearchString", {"128 "}, "#808080"},
        {"returnHexColorFromSearchString", {"0.5 0 1"}, "#8000ff"},
        {"returnHexColorFromSearchString", {"6500K"}, "red"},
        {"returnHexColorFromSearchString", {"credits"}, "yellow"},
        {"returnHexColorFromSearchString", {"zz"}, "white"},
        {"returnErrorText", {"1234567"}, "Umm....."},
        {"returnErrorText", {"hello"}, "Ummmmmm....."},
        {"returnErrorText", {""}, "Ummmmmm....."},
        {"returnErrorText", {"#"}, "...go on..."},
        {"returnErrorText", {"("}, "Pretty much 50/50 at this point..."},
        {"returnErrorText", {"12345678901"}, "My eyes! The goggles do nothing!"},
        {"returnErrorText", {"1234g"}, "Ummmmmm....."},
        {"returnErrorText", {"zzzzzzzzzzzzzz"}, "Long day, huh..."},
        {"returnErrorText", {"zzzzzzzzzzzzzzzz"}, "So. That was...fun."},
        {"returnErrorText", {"ff"}, "Hit enter or double-click<br>here to add me!"},
        {"padLeft", {"   ", 7}, "  7"},
        {"returnLabelColorFromRGB", {QVariantMap{{"r", 1}, {"g", 1}, {"b", 1}}}, "#050505"},
        {"returnLabelColorFromRGB", {QVariantMap{{"r", 0.2}, {"g", 0.2}, {"b", 0.2}}}, "#FFFFFF"},
    };
    for (const TextCase &c : cases) {
        const QVariant result = run(c.function, c.args);
        // An undefined result may arrive as an invalid or as a null variant, and both count as no
        // value. Other results are compared as text.
        if (!c.expected.isValid())
            EXPECT_FALSE(result.isValid() && !result.isNull())
                << c.function << " " << c.args.value(0).toString().toStdString();
        else
            EXPECT_EQ(result.toString(), c.expected.toString())
                << c.function << " " << c.args.value(0).toString().toStdString();
    }
    // "Blue?" comes before "Umm" for short digit strings: "12345" is hex-less
    // (five digits) and all digits.
    EXPECT_EQ(run("returnErrorText", {"12345"}).toString(), QStringLiteral("Blue? Is it blue? It's blue, right?"));

    // "03F" is read one way only: HEXtoRGB doubles each digit.
    const QVariantMap rgb = run("HEXtoRGB", {"03F"}).toMap();
    EXPECT_DOUBLE_EQ(rgb["r"].toDouble(), 0.0);
    // The digit 3 becomes 33, so green is 51 / 255, or 0.2.
    EXPECT_DOUBLE_EQ(rgb["g"].toDouble(), 0x33 / 255.0);
    EXPECT_DOUBLE_EQ(rgb["b"].toDouble(), 1.0);
    for (const char *bad : {"#12", "12345", "#ggg", "#1234567", ""})
        EXPECT_TRUE(run("HEXtoRGB", {QString::fromLatin1(bad)}).isNull()) << bad;

    // The letter at a position in keys names the map entry that is compared with the expected
    // number at the same position.
    struct ComponentCase
    {
        const char *function;
        QVariantList args;
        const char *keys;
        std::vector<double> expected;
    };
    // The Kelvin rows work in hundreds: 1900 enters the logarithm as 19, 6600 as 66 - 10 = 56, and
    // 40000 the powers as 400 - 60 = 340. Black in CMYK is a case of its own, since its key of 1
    // would make the usual division one by zero.
    const ComponentCase components[] = {
        {"RGBtoHSV", {0, 0, 0}, "hsv", {0, 0, 0}},
        {"RGBtoHSV", {0, 0, 1}, "hsv", {2.0 / 3, 1, 1}},
        {"RGBtoHSV", {1, 0, 0}, "hsv", {0, 1, 1}},
        {"RGBtoHSV", {1, 0, 1}, "hsv", {5.0 / 6, 1, 1}},
        {"CMYKtoRGB", {0, 0.5, 1, 0.5}, "rgb", {0.5, 0.25, 0}},
        {"RGBtoCMYK", {0.5, 0.25, 0}, "cmyk", {0, 0.5, 1, 0.5}},
        {"RGBtoCMYK", {0, 0, 0}, "cmyk", {0, 0, 0, 1}},
        {"kelvinToRGB", {6600}, "rgb", {1, 1, (138.5177312231 * std::log(56.0) - 305.0447927307) / 255}},
        {"kelvinToRGB", {1900}, "rgb", {1, (99.4708025861 * std::log(19.0) - 161.1195681661) / 255, 0}},
        {"kelvinToRGB",
         {40000},
         "rgb",
         {329.698727446 * std::pow(340.0, -0.1332047592) / 255, 288.1221695283 * std::pow(340.0, -0.0755148492) / 255,
          1}},
    };
    for (const ComponentCase &c : components) {
        const QVariantMap result = run(c.function, c.args).toMap();
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(result[QString(QChar::fromLatin1(c.keys[i]))].toDouble(), c.expected[i], 1e-9)
                << c.function << " " << c.keys[i];
    }

    const QString tooltip = run("tooltipForColor", {QColor(255, 128, 0)}).toString();
    // 128 / 255 is 0.502 and prints as 0.50. Whole numbers are padded to three places, and the pre
    // tag keeps those blanks.
    EXPECT_EQ(tooltip, QStringLiteral("#ff8000<pre>R: 255 1.00\nG: 128 0.50\nB:   0 0.00</pre>"));
    EXPECT_EQ(run("tooltipForSwatch", {QVariant::fromValue<QObject *>(nullptr)}).toString(),
              QStringLiteral("No swatch"));
}

TEST_F(QmlScripts, ResourceTypesAreTheRepositoryNumbers)
{
    AppTest::LibrarySingletons library;
    QObject *root = load(R"(
    property int palette: ResourceTypes.Palette
    property int unknown: ResourceTypes.Unknown
    property int canvasTypes: ResourceTypes.CanvasTypes.length
    property int image: ResourceTypes.CanvasTypes[1]
)",
                         "import Hueloom.Scripts 2.0\nimport Hueloom.Brookhold 2.0\n");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->property("unknown").toInt(), 0);
    // Palette and the canvas type are only required to be above 0, the value an int property would
    // keep if the name did not resolve.
    EXPECT_GT(root->property("palette").toInt(), 0);
    EXPECT_EQ(root->property("canvasTypes").toInt(), 4);
    EXPECT_GT(root->property("image").toInt(), 0);
}

} // namespace
