/*
 * Checks the types of hueloom.brookhold from both sides: Python snippets exercise constructors,
 * type names, loaders, resource creation and locks, while C++ looks at reference counts, mutexes
 * and converted values. Most tests feed a table of rows to one MainScript, where names live on
 * from row to row, so a row may depend on those before it. Where a second thread or interpreter
 * takes part, the order in which the interpreter lock and the resource lock are given up decides
 * whether the test can finish. The manager is shared by the process, so repositories added to it
 * are removed again.
 */
#include "ScriptSupport.h"

#include "model/brookhold/DiskRepository.h"
#include "model/brookhold/EmbeddedRepository.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/ResourceFilter.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/ResourceLocked.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "python/base/PyQType.h"
#include "python/base/PyVariant.h"
#include "python/base/PythonEmbedding.h"
#include "python/brookhold/PyAssetLoader.h"
#include "python/utils/PythonInterpreter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Hueloom;
using namespace ScriptTest;
using Hueloom::Python::Utils::PythonInterpreter;

namespace {

// `code` is Python source, possibly several lines, and `expected` is the full text it must yield:
// the repr of `result` or the final error line. Both are borrowed pointers, so a text put together
// at run time has to outlive the table that points to it.
struct Row
{
    const char *code;
    const char *expected;
};

// Runs the half-open range in order in the one interpreter. A mismatch does not stop the loop, so
// a row that fails to bind a name can make later rows fail as well; the first failure is the one
// to look at.
void expectRows(MainScript &script, const Row *begin, const Row *end)
{
    for (const Row *row = begin; row != end; ++row) {
        // The failing line is the same for every row, so the trace adds the row's code to the
        // message.
        SCOPED_TRACE(row->code);
        // Both sides are compared as UTF-8 bytes, which lets rows contain characters beyond ASCII.
        EXPECT_EQ(script.exec(QString::fromUtf8(row->code)).toStdString(), std::string(row->expected));
    }
}

} // namespace

// The module's content, and what a second interpreter sees of it: the same
// type objects and another "manager" object over the same manager.
TEST(BrookholdTypesTest, EveryInterpreterGetsTheSameTypesAndTheManager)
{
    MainScript script;
    script.exec(QStringLiteral("import hueloom.brookhold as b"));
    // The second row fixes the class tree by each type's direct base. Providers descend from Asset
    // and repositories from Resource, so a DiskRepository is not a Repository, and AssetLoader is
    // a plain Python object with no QObject behind it. The last row reaches the same manager
    // through a new wrapper: it knows the temporary repository obtained through `b.manager`.
    const Row rows[] = {
        {"result = [n for n in b.__dict__ if not n.startswith('__')]",
         "['Resource', 'ResourceFilter', 'ResourceLocked', 'ResourceHandle', 'Repository', 'EmbeddedRepository', "
         "'TemporaryRepository', 'ResourceProvider', 'DiskRepository', 'PythonRepository', 'Manager', 'AssetLoader', "
         "'manager']"},
        {"result = [t.__base__.__name__ for t in (b.Resource, b.ResourceFilter, b.ResourceLocked, b.ResourceHandle, "
         "b.Repository, b.EmbeddedRepository, b.TemporaryRepository, b.ResourceProvider, b.DiskRepository, "
         "b.PythonRepository, b.Manager, b.AssetLoader)]",
         "['Object', 'QObject', 'QObject', 'QObject', 'Resource', 'Repository', 'Repository', 'Asset', "
         "'ResourceProvider', 'ResourceProvider', 'QObject', 'object']"},
        {"result = type(b.manager).__name__, b.manager.temporaryRepositoryPtr is not None", "('Manager', True)"},
        {"result = b.Manager().call('isRepositoryAdded', b.manager.temporaryRepositoryPtr)", "True"},
    };
    expectRows(script, std::begin(rows), std::end(rows));
    // In CPython id() is the object's address, so equal numbers from two interpreters mean the
    // very same type objects, not equal copies.
    const QString ids = script.exec(
        QStringLiteral("result = [id(t) for t in (b.Resource, b.ResourceHandle, b.Manager, b.AssetLoader)]"));

    {
        // The other interpreter takes the lock for itself.
        const Python::ScopedPythonRelease released;
        PythonInterpreter other;
        // print() ends its output with a newline, so one is added to the list taken from the first
        // interpreter.
        EXPECT_EQ(run(other, "import hueloom.brookhold as b\n"
                             "print([id(t) for t in (b.Resource, b.ResourceHandle, b.Manager, b.AssetLoader)])"),
                  ids + QLatin1Char('\n'));
        // The comparison is made inside the second interpreter, between its own `manager` object
        // and a wrapper made on the spot.
        EXPECT_EQ(run(other, "print(b.manager.temporaryRepositoryPtr.stringIdentifier == "
                             "b.Manager().temporaryRepositoryPtr.stringIdentifier)"),
                  QStringLiteral("True\n"));
    }
    auto *manager = Brookhold::Manager::InstancePtr();
    // The count is taken once the second interpreter is gone, so its wrappers cannot disturb the
    // comparison.
    const int references = manager->numReferences();
    // Five wrappers are made and dropped: a reference taken for each and not given back would
    // leave the count five higher, one given back too often would leave it lower.
    EXPECT_EQ(script.exec(QStringLiteral("ms = [b.Manager() for i in range(5)]\ndel ms\nresult = 1")),
              QStringLiteral("1"));
    EXPECT_EQ(manager->numReferences(), references) << "manager wrappers hold no reference";
}

// The constructors of every type, the generic ones and the module's own.
TEST(BrookholdTypesTest, ConstructorsMakeFreeStandingObjects)
{
    MainScript script;
    script.exec(QStringLiteral("import hueloom.brookhold as b"));
    // A parent given by position shows up as `repository` without the new object being listed
    // among the parent's children: x has r as its repository while len(r.children) is 0. Given as
    // the keyword `parent`, it leaves `repository` None. The row that calls T(1) fails only after
    // the class statement has run, so T is there for a later row, and the error carries the
    // subclass's name.
    const Row rows[] = {
        {"r = b.Repository()\nresult = type(r).__name__, r.resourceTypeInt, r.repository", "('Repository', 1, None)"},
        {"result = type(b.TemporaryRepository()).__name__", "'TemporaryRepository'"},
        {"d = b.DiskRepository()\nresult = type(d).__name__, d.directoryPath, d.owningResource",
         "('DiskRepository', '', None)"},
        {"result = type(b.PythonRepository()).__name__, b.PythonRepository().moduleName", "('PythonRepository', '')"},
        {"e = b.EmbeddedRepository()\nresult = type(e).__name__, e.resourceTypeInt, e.repository",
         "('EmbeddedRepository', 0, None)"},
        {"e = b.EmbeddedRepository(None, 'document', None)\n"
         "result = e.resourceTypeInt == b.Resource.getResourceTypeById('Document'), e.resourceTypeInt != 0",
         "(True, True)"},
        {"e = b.EmbeddedRepository(r, 'palette', hueloom.Palette())\n"
         "result = e.repository.resourceTypeInt, type(e.asset).__name__, e.isModified",
         "(1, 'Palette', False)"},
        {"e = b.EmbeddedRepository(parent=r)\nresult = e.repository", "None"},
        {"result = b.Resource().resourceTypeInt, b.Resource().repository, b.Resource().isModified", "(0, None, False)"},
        {"x = b.Resource(r, 'image')\nresult = x.resourceTypeInt == b.Resource.getResourceTypeById('image'), "
         "x.repository.resourceTypeInt, len(r.children)",
         "(True, 1, 0)"},
        {"f = b.ResourceFilter()\nresult = f.resourceTypes, f.invertResourceType, f.showEmbedded, f.showLinked, "
         "f.showBrokenLinks",
         "([], False, True, True, False)"},
        {"result = b.ResourceLocked().resource(), b.ResourceLocked().release()", "(None, None)"},
        {"result = b.ResourceHandle('a/b').stringIdentifier", "'/a/b'"},
        {"class T(b.TemporaryRepository): pass\nresult = T(1)",
         "TypeError: T:__init__() takes exactly 0 arguments (1 given)"},
        {"result = b.DiskRepository(1)", "TypeError: DiskRepository:__init__() takes exactly 0 arguments (1 given)"},
        {"result = type(T()).__name__, isinstance(T(), b.Repository)", "('T', True)"},
        {"r.__init__()\nresult = r.resourceTypeInt", "1"},
    };
    expectRows(script, std::begin(rows), std::end(rows));
    // Re-initialising gives the wrapper a new repository; the old one loses
    // the wrapper's reference.
    auto *first = qobject_cast<Brookhold::Repository *>(script.object("r"));
    ASSERT_TRUE(first);
    // This counted pointer keeps the old repository alive after the wrapper lets go of it, so its
    // count can still be read below.
    const Brookhold::RepositorySP kept(first);
    // The two references are the wrapper's and `kept`. The last row had already given `r` a fresh
    // repository, so the objects the earlier rows made under the old one do not count here.
    EXPECT_EQ(first->numReferences(), 2u);
    script.exec(QStringLiteral("r.__init__()"));
    EXPECT_EQ(first->numReferences(), 1u);
    // As `kept` still holds the old repository, the new one cannot have been placed at the same
    // address, and different pointers do mean different objects.
    EXPECT_NE(script.object("r"), first);
    // The type is in the module as a base for the concrete providers, and calling it directly is
    // refused.
    EXPECT_EQ(script.exec(QStringLiteral("b.ResourceProvider()")),
              QStringLiteral("TypeError: Can't instantiate abstract class ResourceProvider"));
}

// Resource types as arguments: numbers as they are, ids and display names
// in any case; other kinds and names of no type are refused, also where a
// model property or method takes an integer.
TEST(BrookholdTypesTest, ResourceTypesAreNumbersOrNamesAndNothingElse)
{
    MainScript script;
    script.exec(QStringLiteral("import hueloom.brookhold as b\nR = b.Resource"));
    // The number is asked for at run time, so the rows stay right if the type's value changes.
    const int image = Brookhold::ResourceTypeInfo::getResourceTypeById(QStringLiteral("image"));
    const QByteArray imageText = QByteArray::number(image);
    // Builds the repr of a tuple of four equal numbers; were the type 3, the text would be "(3, 3,
    // 3, 3)". This array and imageText own the characters the rows point to, so they must live
    // until expectRows() returns.
    const QByteArray accepted = "(" + imageText + ", " + imageText + ", " + imageText + ", " + imageText + ")";
    // The lookups treat unknown names differently: getResourceTypeById() answers 0 for 'nonsense',
    // while getResourceTypeId(), constructors and the filter raise ValueError. Numbers are passed
    // through even when no type has them, as with 999, and True counts as 1 because bool is an int
    // in Python. 2**40 does not fit a 32-bit int and is refused, not cut short. After each refused
    // assignment a further row reads the old value back: the filter still has three entries and
    // `identifier` is still the image number.
    const Row rows[] = {
        {"result = R.getResourceTypeById('image'), R.getResourceTypeById('IMAGE'), "
         "R.getResourceTypeById(R.getResourceTypeName('image')), "
         "R.getResourceTypeById(R.getResourceTypeName('image').upper())",
         accepted.constData()},
        {"result = R.getResourceTypeById(999), R.getResourceTypeById(True), R.getResourceTypeById('nonsense'), "
         "R.getResourceTypeById('Unknown')",
         "(999, 1, 0, 0)"},
        {"result = R.getResourceTypeId(999), R.getResourceTypeId(-1), R.getResourceTypeId('Image'), "
         "R.getResourceTypeName(0)",
         "('unknown', 'unknown', 'image', 'Unknown')"},
        {"result = R.getResourceTypeByFileExtension('archive.tar.GZ'), R.getResourceTypeByFileExtension('png') == "
         "R.getResourceTypeById('image'), R.getResourceTypeByFileExtension('x.PNG') == R.getResourceTypeById('image')",
         "(0, True, True)"},
        {"result = R.getResourceTypeLoader('directory'), type(R.getResourceTypeLoader('image')).__name__",
         "(None, 'AssetLoader')"},
        {"R.getResourceTypeId(2.5)", "TypeError: cannot convert argument to ResourceType - expoected ResourceType "
                                     "(int) or ResourceType name (string), got float"},
        {"R.getResourceTypeId(None)", "TypeError: cannot convert argument to ResourceType - expoected ResourceType "
                                      "(int) or ResourceType name (string), got NoneType"},
        {"R.getResourceTypeId(b'image')", "TypeError: cannot convert argument to ResourceType - expoected "
                                          "ResourceType (int) or ResourceType name (string), got bytes"},
        {"R.getResourceTypeId(2**40)", "ValueError: cannot convert argument to ResourceType - 1099511627776 is out "
                                       "of range"},
        // A misspelt name is refused rather than read as the unknown type.
        {"R.getResourceTypeId('imgae')",
         "ValueError: cannot convert argument to ResourceType - unknown ResourceType name 'imgae'"},
        {"b.EmbeddedRepository(None, 'documnet')",
         "ValueError: cannot convert argument to ResourceType - unknown ResourceType name 'documnet'"},
        {"b.EmbeddedRepository(None, None)", "TypeError: cannot convert argument to ResourceType - expoected "
                                             "ResourceType (int) or ResourceType name (string), got NoneType"},
        {"f = b.ResourceFilter()\nf.resourceTypesInt = ['image', 'palette', 1]\n"
         "result = len(f.resourceTypesInt), f.resourceTypesInt[2]",
         "(3, 1)"},
        // An entry that names no type refuses the whole list and leaves the
        // filter as it was (an empty list would accept every type).
        {"f.resourceTypesInt = ['image', 'no such type']",
         "ValueError: cannot convert argument to ResourceType - unknown ResourceType name 'no such type'"},
        {"f.resourceTypesInt = [2.5]", "TypeError: cannot convert argument to ResourceType - expoected ResourceType "
                                       "(int) or ResourceType name (string), got float"},
        {"result = len(f.resourceTypesInt)", "3"},
        {"o = hueloom.Object()\no.identifier = 'image'\nresult = o.identifier", imageText.constData()},
        {"o.identifier = 'imgae'",
         "AttributeError: Error setting attribute: identifier expects a value of type int, got str"},
        {"result = o.identifier", imageText.constData()},
    };
    expectRows(script, std::begin(rows), std::end(rows));
}

// Loaders of the type table: construction, the errors of an empty object,
// a load that fails with a message and a round trip through a file.
TEST(BrookholdTypesTest, AssetLoadersShareTheTableLoaderAndReportTheirErrors)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    MainScript script;
    script.exec(QStringLiteral("import hueloom.brookhold as b\nroot = '%1'").arg(folder.path()));
    // The ways of failing differ and callers depend on it: a load that cannot read returns its
    // message as a str, a save returns 0 or raises with its error number. An object made by
    // __new__ alone has no loader behind it, and that is checked before the arguments, so even
    // four arguments to saveResource() give the instance error. The Blue swatch is saved as a
    // child of `r` and must appear as a child of `o`, a different resource, which shows that it
    // came from the file.
    const Row rows[] = {
        {"b.AssetLoader(99)", "TypeError: AssetLoader:loadResource: there is no AssetLoader for resource type 99 "
                              "('Unknown')"},
        {"b.AssetLoader(0)", "TypeError: AssetLoader:loadResource: there is no AssetLoader for resource type 0 "
                             "('Unknown')"},
        {"b.AssetLoader(2.0)", "TypeError: cannot convert argument to ResourceType - expoected ResourceType (int) or "
                               "ResourceType name (string), got float"},
        {"e = b.AssetLoader.__new__(b.AssetLoader)\ne.loadResource()",
         "TypeError: AssetLoader:loadResource: not a valid AssetLoader instance (unknown resource type?)"},
        {"e.saveResource(1, 2, 3, 4)",
         "TypeError: AssetLoader:saveResource: not a valid AssetLoader instance (unknown resource type?)"},
        {"t = b.AssetLoader('table')\nresult = type(t.loadResource(None, root + '/none.csv')).__name__", "'str'"},
        {"t.loadResource(3, 'x')", "TypeError: expected 1 argument of type Resource, got int"},
        {"p = hueloom.Palette()\nr = b.Resource(None, 'palette', p)\ns = hueloom.Swatch()\n"
         "s.color = hueloom.Color(0, 0, 1, 1)\nb.Resource.createResource(r, 'swatch', s, 'Blue')\n"
         "l = b.AssetLoader('Palette')\nresult = l.saveResource(r, root + '/\u00e9t\u00e9.jpl')",
         "0"},
        {"result = l.loadResource(None, root + '/\u00e9t\u00e9.jpl')", "'Cannot load null resource.'"},
        {"o = b.Resource(None, 'palette')\nq = l.loadResource(o, root + '/\u00e9t\u00e9.jpl')\n"
         "result = type(q).__name__, [c.name for c in o.children]",
         "('Palette', ['Blue'])"},
        {"result = l.saveResource(r, '/proc/none/x.jpl')", "TypeError: AssetLoader:saveResource: error occured during "
                                                           "save: -5"},
    };
    expectRows(script, std::begin(rows), std::end(rows));
    // Looked up through Qt, so the accented name must have reached the disk as written; a load
    // through the same binding could not show that.
    EXPECT_TRUE(QFileInfo(folder.path() + QStringLiteral("/\u00e9t\u00e9.jpl")).isFile());
    // One native loader behind the table and every wrapper of its type.
    script.exec(QStringLiteral("m = b.Resource.getResourceTypeLoader('palette')"));
    // variable() hands over a reference of its own, which is given back at the end of the test.
    PyObject *constructed = script.variable("l");
    PyObject *fromTable = script.variable("m");
    EXPECT_TRUE(Brookhold::Python::PyAssetLoader_Check(constructed));
    // None is not a loader, so code that checks first can tell a type without a loader, like
    // 'directory', from one that has it.
    EXPECT_FALSE(Brookhold::Python::PyAssetLoader_Check(Py_None));
    // `l` was constructed by the script and `m` came from the type table: two Python objects that
    // have to share one native loader.
    EXPECT_EQ(Brookhold::Python::PyAssetLoader_AsAssetLoaderSP(constructed),
              Brookhold::Python::PyAssetLoader_AsAssetLoaderSP(fromTable));
    // Ties both wrappers to the loader in the native type table, so that the pair cannot merely
    // agree on some other loader.
    EXPECT_EQ(Brookhold::Python::PyAssetLoader_AsAssetLoaderSP(fromTable),
              Brookhold::ResourceTypeInfo::getResourceTypeInfo(Brookhold::ResourceType_Palette).loader);
    Py_XDECREF(constructed);
    Py_XDECREF(fromTable);
}

// Resources made under a parent: named as given, or given a free file name
// with the type's extension.
TEST(BrookholdTypesTest, CreatedResourcesGetTheirNamesAndUniqueFileNames)
{
    MainScript script;
    script.exec(QStringLiteral("import hueloom.brookhold as b\nR = b.Resource\nparent = b.Repository()"));
    // The sixth argument asks for a free file name. The extension becomes the type's, so
    // 'Sunset.JPG' is tried as Sunset.png; that and number 1 are taken, which gives 'Sunset
    // (2).png'. Asking for 'Sunset (1).png' next drops the number before counting and gives 3. The
    // count of 5 is a.png plus the four Sunset files, m.png and x.png make it 7, and the refused
    // names add nothing. Inserting a row that creates something under `parent` shifts these
    // numbers and counts.
    const Row rows[] = {
        {"a = R.createResource(parent, 'image', None, 'a.png')\nresult = a.name, a.stringIdentifier, "
         "parent.children[-1].name",
         "('a.png', 'a.png', 'a.png')"},
        {"R.createResource(parent, 'image', None, 'Sunset.png')\nR.createResource(parent, 'image', None, 'Sunset "
         "(1).png')\n"
         "result = R.createResource(parent, 'image', None, 'Sunset.JPG', False, True).name",
         "'Sunset (2).png'"},
        {"result = R.createResource(parent, 'image', None, 'Sunset (1).png', False, True).name", "'Sunset (3).png'"},
        {"result = R.createResource(None, 'image', None, 'photo', False, True).name", "'photo.png'"},
        {"result = R.createResource(None, 'directory', None, 'notes', False, True).name", "'notes'"},
        {"u = R.createResource(parent, 'image')\nresult = u.name, u.stringIdentifier, len(parent.children)",
         "('', '', 5)"},
        {"result = type(R.createResource(None, 'repository')).__name__", "'Repository'"},
        {"result = type(R.createResource(None, 'palette')).__name__", "'EmbeddedRepository'"},
        {"m = R.createResource(parent, 'image', None, 'm.png', True)\nresult = m.isModified", "True"},
        {"result = R.createResource(parent, 'image', None, 'sub/x.png', False, True).name", "'x.png'"},
        {"R.createResource(parent, 'image', None, '../x.png', False, True)",
         "ValueError: PyResource:createResource: the name must be a path inside the parent resource, got '../x.png'"},
        {"R.createResource(parent, 'image', None, '/etc/x.png')",
         "ValueError: PyResource:createResource: the name must be a path inside the parent resource, got "
         "'/etc/x.png'"},
        {"result = len(parent.children)", "7"},
        {"result = [h.name for h in parent.getFilteredResources(None)][:3]", "['', 'a.png', 'Sunset.png']"},
        {"f = b.ResourceFilter()\nf.resourceTypesInt = ['palette']\nresult = parent.getFilteredResources(f)", "()"},
        {"result = type(parent.getFilteredResources(b.ResourceFilter())[1]).__name__", "'ResourceHandle'"},
        {"parent.getFilteredResources(3)", "TypeError: expected 1 argument of type ResourceFilter, got int"},
    };
    expectRows(script, std::begin(rows), std::end(rows));
}

// A script sets up a disk repository, makes a folder and a palette with two
// swatches in it, saves, lists the folder, and reads the palette back
// through a second repository over the same folder.
TEST(BrookholdTypesTest, AScriptMakesSavesListsAndReloadsAPalette)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    MainScript script;
    // add() makes a repository resource, gives it a DiskRepository over the shared root as its
    // asset, and puts it into the manager. The identifier is the first part of the paths below it,
    // which is why the palette is found as /PyLib/Colours/Warm.jpl. Two calls with different names
    // give two repositories over one folder.
    script.exec(QStringLiteral("import hueloom.brookhold as b\nroot = '%1'\nR = b.Resource\n"
                               "def add(name):\n"
                               "    r = R.createResource(None, 'repository')\n"
                               "    d = b.DiskRepository()\n"
                               "    r.call('setAsset', d, False)\n"
                               "    r.name = name\n"
                               "    r.stringIdentifier = name\n"
                               "    d.directoryPath = root\n"
                               "    d.isEnabled = True\n"
                               "    r.call('addToParent', b.manager, False)\n"
                               "    return r\n")
                    .arg(folder.path()));
    // 'Warm' becomes 'Warm.jpl' because a free file name is asked for. The save must come before
    // add('PyLib2'), since the second repository knows the palette only from the disk; its
    // swatches are therefore proof of what was written. Colours are rounded to two places so that
    // a small loss of precision does not count. The last row takes both repositories out of the
    // shared manager, and findRepository() then gives None.
    const Row rows[] = {
        {"lib = add('PyLib')\nresult = b.manager.call('findRepository', 'PyLib').stringIdentifier", "'PyLib'"},
        {"sub = R.createResource(lib, 'directory', None, 'Colours', True)\n"
         "pal = R.createResource(sub, 'palette', hueloom.Palette(), 'Warm', True, True)\n"
         "for name, c in (('Red', hueloom.Color(1, 0, 0, 1)), ('Amber', hueloom.Color(1, 0.5, 0, 1))):\n"
         "    s = hueloom.Swatch()\n"
         "    s.color = c\n"
         "    R.createResource(pal, 'swatch', s, name, True)\n"
         "result = pal.name, type(pal).__name__, pal.absoluteStringId",
         "('Warm.jpl', 'EmbeddedRepository', '/PyLib/Colours/Warm.jpl')"},
        {"result = lib.call('save', False, 1)", "''"},
        {"f = b.ResourceFilter()\nf.resourceTypesInt = ['palette']\n"
         "result = [h.stringIdentifier for h in sub.getFilteredResources(f)]",
         "['/PyLib/Colours/Warm.jpl']"},
        {"again = add('PyLib2')\n"
         "h = b.ResourceHandle('/PyLib2/Colours/Warm.jpl')\n"
         "result = type(h.finalAsset).__name__, [(s.name, tuple(round(c, 2) for c in s.asset.color.rgba)) for s in "
         "h.resource.children]",
         "('Palette', [('Red', (1.0, 0.0, 0.0, 1.0)), ('Amber', (1.0, 0.5, 0.0, 1.0))])"},
        {"for r in (lib, again):\n    r.call('removeFromParent')\nresult = b.manager.call('findRepository', 'PyLib')",
         "None"},
    };
    expectRows(script, std::begin(rows), std::end(rows));
    // The palette is looked for at its path below the root, so the resource tree must have become
    // folders and files of the same names.
    EXPECT_TRUE(QFileInfo(folder.path() + QStringLiteral("/Colours/Warm.jpl")).isFile());
    script.exec(QStringLiteral("del lib, again, sub, pal, h, s"));
}

// A lock held by a script: in a with-block until the block ends, however it
// ends, and counted per hold in one thread.
TEST(BrookholdTypesTest, LocksHoldTheResourceForTheirBlockAndEachHold)
{
    MainScript script;
    script.exec(QStringLiteral("import hueloom.brookhold as b\nr = b.Repository()"));
    auto *resource = qobject_cast<Brookhold::Resource *>(script.object("r"));
    ASSERT_TRUE(resource);
    // Whether another thread could take the resource now.
    const auto freeForOthers = [resource] {
        // The attempt has to come from another thread: a thread that already holds the resource
        // can take it again, as the two locks further down do, so trying from here would succeed
        // even while the script holds it.
        bool taken = false;
        std::thread other([&] {
            taken = resource->mutex().tryLock();
            // A lock that was obtained is given back at once, in the thread that took it, so that
            // asking leaves the resource as it was.
            if (taken)
                resource->mutex().unlock();
        });
        // Joining first makes it sound to read `taken`, which the thread writes through a
        // reference.
        other.join();
        return taken;
    };
    // Inside the block the lock gives its resource; afterwards `l` still exists but is empty, so a
    // name that outlives the block no longer holds anything.
    EXPECT_EQ(script.exec(QStringLiteral("with b.ResourceLocked(r) as l:\n"
                                         "    inside = l.resource().stringIdentifier == r.stringIdentifier\n"
                                         "result = inside, l.resource()")),
              QStringLiteral("(True, None)"));
    EXPECT_TRUE(freeForOthers());
    EXPECT_EQ(script.exec(QStringLiteral("try:\n"
                                         "    with b.ResourceLocked(r):\n"
                                         "        raise KeyError('x')\n"
                                         "except KeyError:\n"
                                         "    result = 'raised'")),
              QStringLiteral("'raised'"));
    EXPECT_TRUE(freeForOthers()) << "an exception in the block lets the lock go";

    // Two objects in one thread take the same resource twice. The second does not block, and the
    // resource becomes free only when both holds are gone.
    script.exec(QStringLiteral("one = b.ResourceLocked(r)\ntwo = b.ResourceLocked(r)"));
    EXPECT_FALSE(freeForOthers());
    // Releasing `one` twice may give back one hold only. If the second call unlocked again, it
    // would take away the hold that belongs to `two`.
    script.exec(QStringLiteral("one.release()\none.release()"));
    EXPECT_FALSE(freeForOthers()) << "the second hold still holds";
    // CPython destroys an object as soon as its last reference goes, so the lock ends with this
    // statement and does not wait for a garbage collection.
    script.exec(QStringLiteral("del two"));
    EXPECT_TRUE(freeForOthers()) << "a dropped lock lets go";

    // Re-initialising lets the first resource go before the second is taken;
    // a bad argument leaves no lock behind.
    script.exec(QStringLiteral("other = b.Repository()\nl = b.ResourceLocked(r)\nl.__init__(other)"));
    // freeForOthers() looks at `r` alone: `l` now holds `other`, and the resource it held before
    // is open to other threads.
    EXPECT_TRUE(freeForOthers());
    EXPECT_EQ(script.exec(QStringLiteral("l.__init__(3)")),
              QStringLiteral("TypeError: expected 1 argument of type Resource, got int"));
    // The failed call had already let `other` go, so the lock is empty, and releasing an empty
    // lock does nothing and raises nothing.
    EXPECT_EQ(script.exec(QStringLiteral("result = l.resource(), l.release()")), QStringLiteral("(None, None)"));
    // A lock crossing into Qt and back is a hold of its own.
    EXPECT_EQ(script.exec(QStringLiteral("k = b.ResourceLocked(r)\nh = b.ResourceHandle(k)\n"
                                         "copy = h.resourceLocked\nk.release()\n"
                                         "result = type(copy).__name__, copy.resource() is not None")),
              QStringLiteral("('ResourceLocked', True)"));
    // `k` has been released, so what keeps other threads out is the hold of `copy`, taken through
    // the handle.
    EXPECT_FALSE(freeForOthers());
    script.exec(QStringLiteral("copy.release()"));
    // The handle `h` still exists here; naming a resource does not lock it, even when the handle
    // was made from a lock.
    EXPECT_TRUE(freeForOthers());
    script.exec(QStringLiteral("del l, k, h, copy, one"));
}

// A worker holds the resource for 100 ms and needs the interpreter meanwhile;
// a script locking the same resource waits without the interpreter lock, so
// both finish.
TEST(BrookholdTypesTest, AScriptWaitingForAResourceLetsTheInterpreterGo)
{
    MainScript script;
    script.exec(QStringLiteral("import hueloom.brookhold as b\nr = b.Repository()\nr.name = 'Held'"));
    auto *resource = qobject_cast<Brookhold::Resource *>(script.object("r"));
    ASSERT_TRUE(resource);
    // The three flags pass between the threads and record the order of events: the worker has the
    // resource, it got to run Python, and it is about to let the resource go.
    std::atomic<bool> holding{false};
    std::atomic<bool> ranPython{false};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        // Declared first in the lambda, so it is destroyed last: `done` is already true when the
        // resource becomes free.
        Brookhold::ResourceLocked lock(resource);
        holding = true;
        // Gives the script time to reach its own lock, so that the worker asks for the interpreter
        // while the script is waiting for the resource.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        {
            // This is where the two would block each other for good if the script kept the
            // interpreter lock while waiting: the worker would need the interpreter to go on, and
            // the script would need the worker's resource.
            const Python::ScopedPythonThread inside(Python::MainInterpreterThreadState());
            PyObject *value = PyLong_FromLong(42);
            ranPython = value != nullptr;
            Py_XDECREF(value);
        }
        // The resource stays held for a while after the Python call, so a script that did not
        // really wait would get through while `done` is still false.
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        done = true;
    });
    // Without this wait the script could take the resource before the worker does, and nothing
    // would be tested.
    while (!holding)
        std::this_thread::yield();
    EXPECT_EQ(script.exec(QStringLiteral("l = b.ResourceLocked(r)\nresult = l.resource().name")),
              QStringLiteral("'Held'"));
    // Reading the flag right after exec() is enough, because the worker sets it before its lock is
    // destroyed and the script can only get the resource after that.
    EXPECT_TRUE(done) << "the script's lock came after the worker's";
    EXPECT_TRUE(ranPython);
    script.exec(QStringLiteral("l.release()"));
    {
        // The interpreter lock is given up during join(), so a worker that still needs it to
        // finish is not kept waiting by the thread that waits for it.
        const Python::ScopedPythonRelease released;
        worker.join();
    }
}

// Values of the repository classes between Qt and Python: each crosses as
// the type of its own class, lists keep their order and drop strangers, and
// values cross as copies.
TEST(BrookholdTypesTest, RepositoryValuesCrossAsTheirOwnTypesAndCopies)
{
    using namespace Hueloom::Brookhold;
    namespace Py = ::Hueloom::Python;
    MainScript script;
    // `e` is made under `r` and so keeps a link to it; the reference count checked further down
    // includes that link.
    script.exec(QStringLiteral("import hueloom.brookhold as b\nr = b.Repository()\ne = b.EmbeddedRepository(r, 6)\n"
                               "x = b.Resource()\nd = b.DiskRepository()"));
    auto *repository = qobject_cast<Repository *>(script.object("r"));
    auto *embedded = qobject_cast<EmbeddedRepository *>(script.object("e"));
    auto *plain = qobject_cast<Resource *>(script.object("x"));
    ASSERT_TRUE(repository && embedded && plain);
    // Converts a value to Python, binds it to `v` and returns the repr of its class name, or of
    // the list of its elements' class names. The reference from the conversion is dropped right
    // after set(), so the script's binding is what keeps the object alive.
    const auto typeName = [&](const QVariant &value) {
        PyObject *converted = Py::PyObject_FromVariant(value);
        script.set("v", converted);
        Py_XDECREF(converted);
        return script.exec(QStringLiteral("result = v.__class__.__name__ if not isinstance(v, list) else "
                                          "[i.__class__.__name__ for i in v]"));
    };
    // The pointer is passed as a plain Resource, yet the wrapper has the type of the object behind
    // it, so the conversion goes by the object's own class and not by the declared one.
    EXPECT_EQ(typeName(QVariant::fromValue(static_cast<Resource *>(embedded))), QStringLiteral("'EmbeddedRepository'"));
    // A null pointer becomes None, not a wrapper around nothing.
    EXPECT_EQ(typeName(QVariant::fromValue(static_cast<Resource *>(nullptr))), QStringLiteral("'NoneType'"));
    EXPECT_EQ(typeName(QVariant::fromValue(QList<Resource *>{repository, embedded, plain})),
              QStringLiteral("['Repository', 'EmbeddedRepository', 'Resource']"));
    EXPECT_EQ(typeName(QVariant::fromValue(QList<Resource *>())), QStringLiteral("[]"));
    EXPECT_EQ(typeName(QVariant::fromValue(QVector<RepositorySP>{RepositorySP(repository)})),
              QStringLiteral("['Repository']"));
    EXPECT_EQ(typeName(QVariant::fromValue(Manager::InstancePtr())), QStringLiteral("'Manager'"));
    // The registry answers with a null pointer, not None, for a type it has no converter for, so a
    // caller can tell "not mine" from a value that converts to None.
    EXPECT_EQ(Py::convertToPythonByRegistry(QVariant(QStringLiteral("text"))), nullptr);

    // Lists from Python: only wrappers of the element class, in order.
    script.exec(QStringLiteral("mixed = [x, 3, 'r', e, hueloom.Object(), r, d]"));
    PyObject *mixed = script.variable("mixed");
    const QList<Resource *> resources
        = Py::PyObject_ToVariant(mixed, qMetaTypeId<QList<Resource *>>()).value<QList<Resource *>>();
    // Of the seven entries x, e and r remain, in the order of the list and not of their creation.
    // The number, the text and the plain Object are dropped, and so is `d`, since a DiskRepository
    // is an asset and not a resource.
    EXPECT_EQ(resources, (QList<Resource *>{plain, embedded, repository}));
    const QVector<RepositorySP> repositories
        = Py::PyObject_ToVariant(mixed, qMetaTypeId<QVector<RepositorySP>>()).value<QVector<RepositorySP>>();
    // The same list read as repositories loses `x` as well, because it is a bare Resource; `e`
    // stays, as EmbeddedRepository derives from Repository.
    ASSERT_EQ(repositories.size(), 2);
    EXPECT_EQ(repositories.at(0).data(), embedded);
    PyObject *tuple = PyList_AsTuple(mixed);
    // This converter takes a list and nothing like it: a tuple with the same entries gives an
    // invalid variant, not an empty list.
    EXPECT_FALSE(Py::convertToVariantByRegistry(tuple, qMetaTypeId<QList<Resource *>>()).isValid());
    Py_DECREF(tuple);
    Py_DECREF(mixed);

    // A counted form keeps the repository after the script drops it.
    PyObject *wrapped = script.variable("r");
    const QVariant counted = Py::PyObject_ToVariant(wrapped, qMetaTypeId<RepositorySP>());
    Py_DECREF(wrapped);
    // `mixed` has to go together with `r`, because the list holds a reference to the same wrapper.
    script.exec(QStringLiteral("del r, mixed"));
    ASSERT_EQ(counted.value<RepositorySP>().data(), repository);
    EXPECT_EQ(repository->numReferences(), 2u) << "the variant's and the embedded repository's parent link";

    // Filters and handles are copies in both directions.
    script.exec(QStringLiteral("f = b.ResourceFilter()\nf.showEmbedded = False"));
    PyObject *filterObject = script.variable("f");
    // The variant is made while showEmbedded is False. The script changes its filter afterwards,
    // and the value read from the variant must still be False.
    const QVariant filter = Py::PyObject_ToVariant(filterObject, qMetaTypeId<ResourceFilter>());
    Py_DECREF(filterObject);
    script.exec(QStringLiteral("f.showEmbedded = True"));
    EXPECT_FALSE(filter.value<ResourceFilter>().showEmbedded());
    ResourceFilter native;
    native.setShowLinked(false);
    // Even a pointer to a filter crosses as a copy: the script's change to `g` leaves `native`
    // alone, and `g` does not depend on how long this local variable lives.
    PyObject *copy = Py::PyObject_FromVariant(QVariant::fromValue(&native));
    script.set("g", copy);
    Py_XDECREF(copy);
    EXPECT_EQ(script.exec(QStringLiteral("g.showLinked = True\nresult = g.showLinked")), QStringLiteral("True"));
    EXPECT_FALSE(native.showLinked());
    const QVector<ResourceHandle> handles{ResourceHandle(QStringLiteral("/A/one")),
                                          ResourceHandle(QStringLiteral("/A/two"))};
    PyObject *list = Py::PyObject_FromVariant(QVariant::fromValue(handles));
    script.set("hs", list);
    Py_XDECREF(list);
    EXPECT_EQ(script.exec(QStringLiteral("result = [h.stringIdentifier for h in hs]")),
              QStringLiteral("['/A/one', '/A/two']"));

    // A lock value crosses as a hold of its own on the same resource.
    {
        // The native lock ends with this block, so the check from another thread below can fail to
        // get the resource only because of the Python object made here.
        const ResourceLocked held(embedded);
        PyObject *lock = Py::PyObject_FromVariant(QVariant::fromValue(held));
        script.set("lk", lock);
        Py_XDECREF(lock);
    }
    EXPECT_EQ(script.exec(QStringLiteral("result = type(lk).__name__, lk.resource().resourceTypeInt")),
              QStringLiteral("('ResourceLocked', 6)"));
    // A thread of its own is needed again, since this one holds the resource and could take it a
    // second time.
    std::thread([embedded] { EXPECT_FALSE(embedded->mutex().tryLock()) << "the Python lock still holds"; }).join();
    // The hold is given back before the names are deleted, so the embedded repository is not
    // locked when its last wrapper goes.
    script.exec(QStringLiteral("lk.release()\ndel lk, e, x, d, f, g, hs"));
}

// Every function and constructor of the module with wrong kinds, counts and
// None, through the interpreter's own runString: each raises its error and
// the interpreter goes on.
TEST(BrookholdTypesTest, BadInputRaisesAndTheInterpreterGoesOn)
{
    PythonInterpreter interpreter;
    // These names serve the whole table. `r` starts without children, which the count at the end
    // relies on.
    run(interpreter, "import hueloom\nimport hueloom.brookhold as b\nR = b.Resource\nr = b.Repository()\n"
                     "f = b.ResourceFilter()\nl = b.AssetLoader('palette')\np = hueloom.Palette()");
    // The common start of the message for a value that is neither a number nor a name; the type's
    // name is added to it. It has to match the module's text letter for letter.
    const char *const typeError = "TypeError: cannot convert argument to ResourceType - expoected ResourceType (int) "
                                  "or ResourceType name (string), got ";
    // These arrays own the text that the rows point to, so they have to stay in scope until the
    // loop is done.
    const QByteArray noneType = QByteArray(typeError) + "NoneType";
    const QByteArray listType = QByteArray(typeError) + "list";
    // None is accepted as a parent or an asset but not as a type, so R(None, None) fails on its
    // second argument. A Repository given as an asset is refused too, being a resource.
    // 'a/../../b.png' starts inside the parent, but its first '..' only undoes 'a' and the second
    // climbs above it. The constructors of subclasses are listed one by one, because each reports
    // its own name and argument limit.
    const Row rows[] = {
        {"R(3)", "TypeError: expected 1 argument of type Resource, got int"},
        {"R(p)", "TypeError: expected 1 argument of type Resource, got Palette"},
        {"R(None, None)", noneType.constData()},
        {"R(None, 0, r)", "TypeError: expected 1 argument of type Asset, got Repository"},
        {"R(None, 0, None, False, 5)", "TypeError: Resource:__init__() takes at most 4 arguments (5 given)"},
        {"r.getFilteredResources()", "TypeError: Resource:getFilteredResources() takes exactly 1 argument (0 given)"},
        {"r.getFilteredResources(r)", "TypeError: expected 1 argument of type ResourceFilter, got Repository"},
        {"R.getResourceTypeId()", "TypeError: PyResource:getResourceTypeId() takes exactly 1 argument (0 given)"},
        {"R.getResourceTypeName([1])", listType.constData()},
        {"R.getResourceTypeLoader(1, 2)",
         "TypeError: PyResource:getResourceTypeLoader() takes exactly 1 argument (2 given)"},
        {"R.getResourceTypeById(None)", noneType.constData()},
        {"R.getResourceTypeByFileExtension(3)",
         "TypeError: PyResource:getResourceTypeByFileExtension() argument 1 must be str, not int"},
        {"R.getResourceTypeByFileExtension(None)",
         "TypeError: PyResource:getResourceTypeByFileExtension() argument 1 must be str, not None"},
        {"R.createResource(r)", "TypeError: PyResource:createResource() takes at least 2 arguments (1 given)"},
        {"R.createResource(r, 'image', None, 3)",
         "TypeError: PyResource:createResource() argument 4 must be str, not int"},
        {"R.createResource('r', 'image')", "TypeError: expected 1 argument of type Resource, got str"},
        {"R.createResource(r, 'image', None, 'a', 1, 2, 3)",
         "TypeError: PyResource:createResource() takes at most 6 arguments (7 given)"},
        {"R.createResource(r, 'image', None, 'a/../../b.png')",
         "ValueError: PyResource:createResource: the name must be a path inside the parent resource, got "
         "'a/../../b.png'"},
        {"R.createResource(r, 'image', None, '/tmp/b.png', False, True)",
         "ValueError: PyResource:createResource: the name must be a path inside the parent resource, got "
         "'/tmp/b.png'"},
        {"b.ResourceFilter(1)", "TypeError: ResourceFilter:__init__() takes exactly 0 arguments (1 given)"},
        {"b.ResourceLocked(r, r)", "TypeError: ResourceLocked:__init__() takes at most 1 argument (2 given)"},
        {"b.ResourceLocked(f)", "TypeError: expected 1 argument of type Resource, got ResourceFilter"},
        {"b.ResourceLocked().resource(1)", "TypeError: ResourceLocked.resource() takes no arguments (1 given)"},
        {"b.ResourceLocked().release(None)", "TypeError: ResourceLocked.release() takes no arguments (1 given)"},
        {"b.ResourceHandle(1.5)", "TypeError: expected 1 argument of type string, ResourceHandle, ResourceLocked or "
                                  "Resource (or derived), got float"},
        {"b.ResourceHandle(b'/a')", "TypeError: expected 1 argument of type string, ResourceHandle, ResourceLocked "
                                    "or Resource (or derived), got bytes"},
        {"b.Repository(None)", "TypeError: Repository:__init__() takes exactly 0 arguments (1 given)"},
        {"b.EmbeddedRepository(3)", "TypeError: expected 1 argument of type Repository, got int"},
        {"b.EmbeddedRepository(R())", "TypeError: expected 1 argument of type Repository, got Resource"},
        {"b.EmbeddedRepository(None, 0, r)", "TypeError: expected 1 argument of type Asset, got Repository"},
        {"b.EmbeddedRepository(None, 0, None, 1)",
         "TypeError: EmbeddedRepository:__init__() takes at most 3 arguments (4 given)"},
        {"b.TemporaryRepository(1)", "TypeError: TemporaryRepository:__init__() takes exactly 0 arguments (1 given)"},
        {"b.DiskRepository('/tmp')", "TypeError: DiskRepository:__init__() takes exactly 0 arguments (1 given)"},
        {"b.PythonRepository(None)", "TypeError: PythonRepository:__init__() takes exactly 0 arguments (1 given)"},
        {"b.Manager(1)", "TypeError: Manager:__init__() takes exactly 0 arguments (1 given)"},
        {"b.AssetLoader()", "TypeError: AssetLoader:__init__() takes exactly 1 argument (0 given)"},
        {"b.AssetLoader(None)", noneType.constData()},
        {"b.AssetLoader('imgae')",
         "ValueError: cannot convert argument to ResourceType - unknown ResourceType name 'imgae'"},
        {"l.loadResource(None)", "TypeError: AssetLoader:loadResource() takes at least 2 arguments (1 given)"},
        {"l.loadResource(None, None)", "TypeError: AssetLoader:loadResource() argument 2 must be str, not None"},
        {"l.loadResource(f, 'x')", "TypeError: expected 1 argument of type Resource, got ResourceFilter"},
        {"l.saveResource(None, 'x', 'y')", "TypeError: 'str' object cannot be interpreted as an integer"},
        {"l.saveResource(None, 'x', 0, 1)",
         "TypeError: AssetLoader:saveResource() takes at most 3 arguments (4 given)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.code);
        const QString output = run(interpreter, QString::fromUtf8(row.code));
        // The output must begin with the traceback, so a snippet that prints something first or
        // ends quietly fails here, even if its last line happened to match.
        EXPECT_TRUE(output.startsWith(QStringLiteral("Traceback"))) << output.toStdString();
        // The traceback's inner lines can vary, so only the line with the error type and message
        // is compared.
        EXPECT_EQ(lastLine(output), QString::fromUtf8(row.expected));
    }
    // One child after the whole table shows two things: the interpreter still works, and none of
    // the refused createResource() calls left a half-made resource under `r`.
    EXPECT_EQ(run(interpreter, "print(type(R.createResource(r, 'image', None, 'ok.png')).__name__, len(r.children))"),
              QStringLiteral("Resource 1\n"));
}
