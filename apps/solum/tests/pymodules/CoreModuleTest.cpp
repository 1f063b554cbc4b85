/*
 * Runs small Python scripts against the hueloom modules and compares what they print, return or
 * raise with exact strings. Two routes are used: run() on a PythonInterpreter hands back printed
 * text, while exec() on a MainScript hands back the repr of the script's variable result, or the
 * error as type and message when the script raises. object() goes the other way and yields the C++
 * object behind a script name. The effect registry and the singletons outlive a single test, so
 * the tests count differences in the registry and put destroyed singletons back.
 */
#include "ScriptSupport.h"

#include "io/slx/XMLEffectReader.h"
#include "model/base/Asset.h"
#include "model/base/HueloomManager.h"
#include "model/slx/EffectRegistry.h"
#include "python/utils/PythonInterpreter.h"
#include "renderer/canvas/obexporter.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Hueloom;
using namespace ScriptTest;
using Hueloom::Python::Utils::PythonInterpreter;

TEST(CoreModuleTest, VersionAndBuildDate)
{
    PythonInterpreter interpreter;
    EXPECT_EQ(run(interpreter, "import hueloom\nprint(hueloom.version())"), QStringLiteral("(2, 2, 3, 159)\n"));
    // The name hueloom is still bound from the import in the previous run, since names last as
    // long as the interpreter. trimmed() drops the newline print adds.
    const QString date = run(interpreter, "print(hueloom.builddate())").trimmed();
    // The date changes from build to build, so just its shape is checked: date, T and time to the
    // second, with no zone or fraction after it.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$")).match(date).hasMatch())
        << date.toStdString();
    EXPECT_EQ(run(interpreter, "print(hueloom.version.__doc__.splitlines()[0])"),
              QStringLiteral("version() -> tuple.\n"));
}

TEST(CoreModuleTest, ModulesExistInTheMainInterpreterAndInEveryInterpreterObject)
{
    {
        MainScript script;
        // Start-up imported the core module into the main interpreter.
        EXPECT_EQ(script.exec("import sys\nresult = 'hueloom' in sys.modules['__main__'].__dict__"),
                  QStringLiteral("True"));
    }
    // Both interpreters are alive together, and the second must show the same module contents as
    // the first, not a half-filled module.
    PythonInterpreter first;
    PythonInterpreter second;
    // Names with a leading double underscore are left out, which leaves the public ones. The
    // identity check shows that the imported submodule is the very object stored in the package.
    const char *names = "import hueloom, hueloom.canvas\n"
                        "print(sorted(n for n in dir(hueloom) if not n.startswith('__')))\n"
                        "print(hueloom.canvas is hueloom.__dict__['canvas'], hueloom.utils.StdOutHook.__name__)";
    // Python sorts capitals before small letters, so types come first and functions and submodules
    // after them. The match is exact: a newly exported name has to be added here at its sorted
    // place.
    const QString expected = QStringLiteral(
        "['Asset', 'Color', 'HueloomManager', 'Link', 'Logger', 'Object', 'Palette', 'PropertyReference', 'Swatch', "
        "'SwatchReference', 'Table', 'Text', 'Texture', 'Variant', 'VariationFilterAsset', 'VectorImage', "
        "'brookhold', 'builddate', 'canvas', "
        "'configureLogger', "
        "'load_effects', "
        "'manager', 'slx', 'utils', 'version']\nTrue StdOutHook\n");
    EXPECT_EQ(run(first, names), expected);
    EXPECT_EQ(run(second, names), expected);
    // Bases as the class tree has them.
    EXPECT_EQ(run(first,
                  "print([t.__base__.__name__ for t in (hueloom.Object, hueloom.Asset, hueloom.Link, "
                  "hueloom.Palette, hueloom.PropertyReference, hueloom.Swatch, hueloom.SwatchReference, "
                  "hueloom.Table, hueloom.Text, hueloom.Texture, hueloom.VectorImage, hueloom.HueloomManager)])"),
              QStringLiteral("['QObject', 'Object', 'Asset', 'Asset', 'Object', 'Asset', 'Swatch', 'Asset', 'Asset', "
                             "'Asset', 'Texture', 'QObject']\n"));
}

TEST(CoreModuleTest, ManagerWrappersShareTheSingletonAndLeaveItAlive)
{
    HueloomManager *manager = Singleton<HueloomManager>::InstancePtr();
    ASSERT_NE(manager, nullptr);
    {
        // The inner scope ends the script before the singleton is looked at again, so the checks
        // after it also cover the release of the script's wrappers.
        MainScript script;
        EXPECT_EQ(script.exec("result = isinstance(hueloom.manager, hueloom.HueloomManager), "
                              "hueloom.manager.currentVersion, hueloom.manager.currentBuild"),
                  QStringLiteral("(True, [2, 2, 3], 159)"));
        // The manager's wrapper derives from QObject directly, so it is no hueloom.Object although
        // it wraps a C++ object as well.
        EXPECT_EQ(script.exec("other = hueloom.HueloomManager()\nresult = isinstance(other, hueloom.Object)"),
                  QStringLiteral("False"));
        // Calling the type makes a new wrapper but no new manager: the pointer behind it is the
        // singleton's own.
        EXPECT_EQ(script.object("other"), manager);
        // Dropping a wrapper must not delete the manager. A wrapper made afterwards still reads
        // build 159.
        EXPECT_EQ(script.exec("del other\nresult = hueloom.HueloomManager().currentBuild"), QStringLiteral("159"));
    }
    EXPECT_EQ(Singleton<HueloomManager>::InstancePtr(), manager);
    EXPECT_EQ(manager->currentBuild(), 159);
}

TEST(CoreModuleTest, ScriptAssetsAreOwnedByTheirWrapper)
{
    MainScript script;
    EXPECT_EQ(script.exec("class Mine(hueloom.Asset): pass\nm = Mine()\nresult = isinstance(m, hueloom.Asset)"),
              QStringLiteral("True"));
    // QPointer turns null when its QObject is destroyed and doesn't keep it alive, so it can watch
    // the deletion from outside.
    QPointer<QObject> asset(script.object("m"));
    ASSERT_TRUE(asset);
    // No resource owns the new asset, so its life hangs on the Python wrapper.
    EXPECT_EQ(qobject_cast<Asset *>(asset.data())->owningResource(), nullptr);
    // The name m holds the wrapper; removing it has to destroy the C++ asset at once, without
    // waiting for the script to end.
    script.exec("del m");
    EXPECT_TRUE(asset.isNull());

    // Three components are enough for a colour; alpha is then 1.0.
    EXPECT_EQ(script.exec("s = hueloom.Swatch()\ns.color = hueloom.Color(1.0, 0.0, 1.0)\nresult = s.color.rgba"),
              QStringLiteral("(1.0, 0.0, 1.0, 1.0)"));
}

// A value that is no colour, or a component outside 0 to 1, is refused and the
// swatch keeps its colour; before, a tuple or None was stored as black.
TEST(CoreModuleTest, SwatchColourRefusesWhatIsNotAColourInRange)
{
    MainScript script;
    script.exec("s = hueloom.Swatch()\ns.color = hueloom.Color(0.25, 0.5, 0.75)\nc = hueloom.Color(0.5, 0.5, 0.5)");
    struct Row
    {
        const char *code;
        const char *error;
    };
    // The first two rows fail on the type of the assigned value. The rest fail on a component, in
    // the constructor or in the setter of c. NaN needs its own row because it compares false with
    // both limits, so a plain test for below 0 or above 1 would let it through.
    const Row rows[] = {
        {"s.color = (1.0, 0.0, 0.0)",
         "TypeError: Error setting attribute: color expects a value of type Color, got tuple"},
        {"s.color = None", "TypeError: Error setting attribute: color expects a value of type Color, got NoneType"},
        {"s.color = hueloom.Color(2.0, 0.0, 0.0)", "ValueError: Color component out of range (0 to 1): 2"},
        {"hueloom.Color(0.0, -0.5, 0.0)", "ValueError: Color component out of range (0 to 1): -0.5"},
        {"hueloom.Color(0.0, 0.0, 0.0, float('nan'))", "ValueError: Color component out of range (0 to 1): nan"},
        {"c.b = 1.5", "ValueError: Color component out of range (0 to 1): 1.5"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.code);
        // The added second statement runs only if the first one didn't raise, so an accepted value
        // shows up as 'accepted' instead of the error.
        EXPECT_EQ(script.exec(QString::fromUtf8(row.code) + "\nresult = 'accepted'"), QString::fromUtf8(row.error));
        // Both colours are read back after each row, so a refused write that changed anything is
        // caught at the row that did it. Rounding to three places hides storage precision.
        EXPECT_EQ(script.exec("result = [tuple(round(x, 3) for x in v.rgba) for v in (s.color, c)]"),
                  QStringLiteral("[(0.25, 0.5, 0.75, 1.0), (0.5, 0.5, 0.5, 1.0)]"));
    }
    // The limits themselves are colours.
    EXPECT_EQ(script.exec("c.r = 1.0\nc.g = 0\ns.color = hueloom.Color(1.0, 0.0, 1.0, 0.0)\n"
                          "result = [tuple(round(x, 3) for x in v.rgba) for v in (s.color, c)]"),
              QStringLiteral("[(1.0, 0.0, 1.0, 0.0), (1.0, 0.0, 0.5, 1.0)]"));
}

TEST(CoreModuleTest, LoadEffectsReadsTheSfxAndXmlFilesOfAFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A failed ASSERT_TRUE leaves just this lambda, not the test. The file is closed, and so
    // flushed, when the QFile goes out of scope.
    auto write = [&](const char *name, const QByteArray &text) {
        QFile file(QDir(folder.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write("a.sfx", "<effects><effect id='1' name='One'/></effects>");
    // This file has a matching suffix but another root element, so it adds no effect.
    write("b.xml", "<other/>");
    write("c.txt", "not read");
    MainScript script;
    Solum::EffectRegistry *registry = Solum::EffectRegistry::Instance();
    // Other tests in the same process may have filled the registry already, so every later count
    // is relative to this one.
    const int before = registry->effects().size();
    EXPECT_EQ(script.exec("result = hueloom.load_effects()"), QStringLiteral("None"));
    EXPECT_EQ(registry->effects().size(), before + 10) << "the built-in effects";
    EXPECT_NE(registry->findEffect(QStringLiteral("bloom")), nullptr);
    // A folder that doesn't exist raises nothing, and the ten built-ins are added once more:
    // repeated loads add up instead of replacing.
    EXPECT_EQ(script.exec("result = hueloom.load_effects('/no/such/folder')"), QStringLiteral("None"));
    EXPECT_EQ(registry->effects().size(), before + 20);
    EXPECT_EQ(script.exec(QStringLiteral("result = hueloom.load_effects('%1')").arg(folder.path())),
              QStringLiteral("None"));
    EXPECT_EQ(registry->effects().size(), before + 31) << "the built-ins again and the folder's one effect";
    // The lookup goes by the name attribute; the id in the file is 1.
    EXPECT_NE(registry->findEffect(QStringLiteral("One")), nullptr);
    EXPECT_EQ(
        script.exec("result = hueloom.configureLogger(), hueloom.configureLogger('log4cplus.logger.Python.Base=WARN')"),
        QStringLiteral("(None, None)"));
}

TEST(CoreModuleTest, EffectReaderAcceptsOnlyEffectsDocuments)
{
    struct Row
    {
        const char *name;
        QByteArray text;
        int effects;
        QString error;
    };
    // An effect read before an error stays registered: the broken document counts 1 and still
    // reports its early end. An effect without an identifier is not registered, and the message
    // names it by its name attribute.
    const Row rows[] = {
        {"two effects", "<effects><effect id='a'/><effect id='b'><pass/></effect></effects>", 2, QString()},
        {"one more", "<effects><effect id='c'/></effects>", 1, QString()},
        {"unknown root", "<filters/>", 0,
         QStringLiteral("The file is not a Hueloom filter file - unknown tag: filters")},
        {"broken", "<effects><effect id='d'>", 1, QStringLiteral("Premature end of document.")},
        // A saved project could not hold it.
        {"no identifier", "<effects><effect name='Plain'/></effects>", 0,
         QStringLiteral("The effect 'Plain' in the effect document has no identifier.")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // QBuffer needs a byte array it may modify, and the row is const, hence the copy. It has
        // to outlive the buffer.
        QByteArray text = row.text;
        QBuffer buffer(&text);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly | QIODevice::Text));
        // Taken anew for each row, because the effects of earlier rows remain in the registry.
        const int before = Solum::EffectRegistry::Instance()->effects().size();
        Solum::XMLEffectReader reader;
        reader.setDevice(&buffer);
        reader.readEffects();
        EXPECT_EQ(Solum::EffectRegistry::Instance()->effects().size() - before, row.effects);
        EXPECT_EQ(reader.errorString(), row.error);
    }
}

// Wrappers that hold an object by plain pointer (the singletons) notice its
// end: every use raises instead of touching the freed object, and a wrapper
// made afterwards holds the new one.
TEST(CoreModuleTest, PointerHeldWrappersOfObjectsThatAreGoneRaise)
{
    MainScript script;
    EXPECT_EQ(script.exec("e = canvas.Exporter()\nm = hueloom.HueloomManager()\n"
                          "result = type(e).__name__, m.currentBuild"),
              QStringLiteral("('Exporter', 159)"));
    // The script still holds e, m and hueloom.manager while both objects are destroyed beneath
    // them.
    Singleton<Canvas::Export::Exporter>::DestroySingleton();
    Singleton<HueloomManager>::DestroySingleton();
    const QString gone = QStringLiteral("RuntimeError: The object this %1 held no longer exists");
    // The rows cover each way to reach the object: rttiInfo(), a method called by name, reading a
    // property and writing one.
    const struct
    {
        const char *code;
        const char *type;
    } rows[] = {
        {"result = e.rttiInfo()", "Exporter"},
        {"result = e.call('exportVariationsFlat', [], 72.0, '/tmp', '{Sheet}', 'png', 90)", "Exporter"},
        {"result = e.objectName", "Exporter"},
        {"e.objectName = 'x'", "Exporter"},
        {"result = m.currentBuild", "HueloomManager"},
        {"result = hueloom.manager.currentBuild", "HueloomManager"},
        {"result = hueloom.manager.rttiInfo()", "HueloomManager"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(script.exec(QString::fromLatin1(row.code)), gone.arg(QLatin1String(row.type)));
    }
    // Both singletons are made again before the test ends, so the checks below and later tests
    // find live ones.
    Singleton<HueloomManager>::CreateSingleton();
    Singleton<Canvas::Export::Exporter>::CreateSingleton();
    EXPECT_EQ(script.exec("result = hueloom.HueloomManager().currentBuild, type(canvas.Exporter().rttiInfo())"),
              QStringLiteral("(159, <class 'list'>)"));
    // The old wrapper stays dead although a new manager exists. It is tied to the object it was
    // made for and doesn't look the singleton up again.
    EXPECT_EQ(script.exec("result = m.currentBuild"), gone.arg(QStringLiteral("HueloomManager")));
}
