/*
 * Drives the canvas Python module through scripts run in the embedded interpreter and checks the
 * outcome from both sides. On the Python side a test compares printed output, or the text exec
 * gives back: the repr of the script's result variable, or the exception line when the script
 * raises. On the C++ side it looks at the native objects behind script names, using reference
 * counts, QPointer and pointer equality. Names set by one exec stay defined for later ones in the
 * same test, so the order of calls matters, above all where a del has to drop the last wrapper
 * before a native object is checked.
 */
#include "ScriptSupport.h"

#include "model/brookhold/Manager.h"
#include "model/brookhold/TemporaryRepository.h"
#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obconsolidator.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/obproject.h"
#include "model/canvas/obvariation.h"
#include "python/base/PyVariant.h"
#include "python/base/PythonEmbedding.h"
#include "python/utils/PythonInterpreter.h"
#include "renderer/canvas/obexporter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <thread>

using namespace Hueloom;
using namespace Hueloom::Canvas;
using namespace ScriptTest;
using Hueloom::Python::Utils::PythonInterpreter;

namespace {

// A project, a document of it and a sheet with one variation, made by script.
const char *kSheetScript = "p = canvas.Project()\n"
                           "d = canvas.Document(p)\n"
                           "s = canvas.SheetItem(d)\n"
                           "v = canvas.Variation(s)\n";

} // namespace

// Python dictionaries keep insertion order, so printing the module's names shows the order in
// which the types were added; moving a registration fails here even if the set of types is
// unchanged. The canvas bases checked below all come before the types derived from them, for
// example MultiPartItem before SlxItem and ImageItem.
TEST(CanvasModuleTest, ModuleHoldsTheTypesInRegistrationOrder)
{
    // One interpreter serves both runs, because the second uses the name c that the first
    // imported. The second answer also comes in module order, not in the order of its filter:
    // LiveMaterialReference is ninth in the filter but third in the output.
    PythonInterpreter interpreter;
    EXPECT_EQ(
        run(interpreter, "import hueloom.canvas as c\nprint([n for n in c.__dict__ if not n.startswith('__')])"),
        QStringLiteral("['Document', 'Project', 'ObjectState', 'ObjectWithState', 'EdgeAnchor', 'LinkedItemsGroup', "
                       "'LiveMaterial', 'LiveMaterialState', 'Variation', 'Transform', 'BaseItemReference', "
                       "'LiveMaterialReference', 'BaseItem', 'BaseItemState', "
                       "'RenderedItem', 'RenderedItemState', 'RenderedCachedItemState', 'MultiPartItem', "
                       "'MultiPartItemState', 'ContactSheetItem', 'ContactSheetItemState', 'SlxItem', 'SlxItemState', "
                       "'ImageItem', "
                       "'ImageItemState', 'PaletteItem', 'PaletteItemState', 'TableItem', 'TableItemState', "
                       "'TextItem', 'TextItemState', 'GroupItem', 'GroupItemState', 'SheetItem', 'SheetItemState', "
                       "'Consolidator', 'Exporter']\n"));
    // Each type's base is the type of its class's base class.
    EXPECT_EQ(run(interpreter, "print([(n, t.__base__.__name__) for n, t in c.__dict__.items() if n in "
                               "('LiveMaterial', 'LiveMaterialState', 'ImageItem', 'ImageItemState', "
                               "'ContactSheetItemState', 'GroupItemState', 'Consolidator', 'Exporter', "
                               "'LiveMaterialReference', 'SlxItem', 'SlxItemState')])"),
              QStringLiteral("[('LiveMaterial', 'ObjectWithState'), ('LiveMaterialState', 'ObjectState'), "
                             "('LiveMaterialReference', 'BaseItemReference'), "
                             "('ContactSheetItemState', 'RenderedCachedItemState'), ('SlxItem', 'MultiPartItem'), "
                             "('SlxItemState', 'MultiPartItemState'), ('ImageItem', 'MultiPartItem'), "
                             "('ImageItemState', 'MultiPartItemState'), ('GroupItemState', "
                             "'RenderedCachedItemState'), ('Consolidator', 'QObject'), ('Exporter', 'QObject')]\n"));
}

TEST(CanvasModuleTest, InterpreterVariablesOfTheViewAreWrappersOfTheirType)
{
    // The document has no project, so the test needs nothing beyond these two objects. Both are
    // declared before the interpreter and are therefore destroyed after it, which leaves them
    // valid for as long as its variables can refer to them.
    const DocumentSP document(new Document(nullptr));
    const SheetItemSP sheet(new SheetItem(document.data()));
    PythonInterpreter interpreter;
    interpreter.addVariable(QStringLiteral("currentDocument"), QVariant::fromValue(document));
    interpreter.addVariable(QStringLiteral("currentSheet"), QVariant::fromValue(sheet));
    EXPECT_EQ(run(interpreter, "print(type(currentDocument).__name__, type(currentSheet).__name__, "
                               "type(currentSheet.owningDocument).__name__)"),
              QStringLiteral("Document SheetItem Document\n"));
    // Deleting the variable has to remove the name and also give back the wrapper's reference; the
    // two checks that follow test one each.
    interpreter.delVariable(QStringLiteral("currentSheet"));
    // An uncaught exception prints a traceback first, so only the last line is compared.
    EXPECT_EQ(lastLine(run(interpreter, "print(currentSheet)")),
              QStringLiteral("NameError: name 'currentSheet' is not defined"));
    // The one remaining reference is the test's own sheet pointer. A count of 2 would mean that
    // the variable or its wrapper leaked one.
    EXPECT_EQ(sheet->numReferences(), 1u);
}

TEST(CanvasModuleTest, InstanceTestsFollowTheClassTree)
{
    // Rows are Python expressions evaluated against the names d, s and v, so the sheet script has
    // to run before the loop.
    MainScript script;
    script.exec(kSheetScript);
    struct Row
    {
        const char *object;
        const char *types;
        const char *expected;
    };
    // The False entries matter as much as the True ones, since they pin where a branch of the tree
    // ends. A Variation is a hueloom.Object but no ObjectWithState, an ImageItem is no GroupItem,
    // and Transform, Exporter and Consolidator sit on the QObject type without being
    // hueloom.Object. That QObject type is reached as hueloom.Object.__base__, and its name is
    // checked after the loop.
    const Row rows[] = {
        {"d", "canvas.Document, hueloom.Asset, hueloom.Object, hueloom.Object.__base__", "[True, True, True, True]"},
        {"s",
         "canvas.SheetItem, canvas.GroupItem, canvas.RenderedItem, canvas.BaseItem, canvas.ObjectWithState, "
         "hueloom.Object",
         "[True, True, True, True, True, True]"},
        {"s.localTransform", "canvas.Transform, hueloom.Object.__base__, hueloom.Object", "[True, True, False]"},
        {"v", "canvas.Variation, hueloom.Object, canvas.ObjectWithState", "[True, True, False]"},
        {"canvas.LiveMaterial(d)", "canvas.LiveMaterial, canvas.ObjectWithState, canvas.BaseItem",
         "[True, True, False]"},
        {"canvas.ImageItem(d)", "canvas.ImageItem, canvas.MultiPartItem, canvas.RenderedItem, canvas.GroupItem",
         "[True, True, True, False]"},
        {"canvas.Exporter()", "hueloom.Object.__base__, hueloom.Object", "[True, False]"},
        {"canvas.Consolidator()", "hueloom.Object.__base__, hueloom.Object", "[True, False]"},
        {"canvas.BaseItemReference()", "canvas.BaseItemReference, hueloom.PropertyReference, hueloom.Object",
         "[True, True, True]"},
        {"canvas.SheetItemState(s, v)",
         "canvas.SheetItemState, canvas.GroupItemState, canvas.RenderedItemState, canvas.BaseItemState, "
         "canvas.ObjectState",
         "[True, True, True, True, True]"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.object);
        // The types are pasted between parentheses and become a tuple only if there is a comma, so
        // a row needs at least two types; with one, the loop would try to iterate over a type.
        // Both texts go into a single arg call, which replaces %1 and %2 in one pass and leaves
        // any percent sign inside the inserted text alone.
        EXPECT_EQ(script.exec(QStringLiteral("o = %1\nresult = [isinstance(o, t) for t in (%2)]")
                                  .arg(QString::fromLatin1(row.object), QString::fromLatin1(row.types))),
                  QString::fromLatin1(row.expected));
    }
    EXPECT_EQ(script.exec("result = hueloom.Object.__base__.__name__"), QStringLiteral("'QObject'"));
}

TEST(CanvasModuleTest, ConstructedObjectsKnowTheirOwnersAndLiveWithTheirWrapper)
{
    MainScript script;
    // The result tuple holds a string and booleans, not the wrappers themselves. A wrapper stored
    // in result would keep the state alive past the del st below.
    EXPECT_EQ(script.exec(QString::fromLatin1(kSheetScript)
                          + "st = canvas.RenderedItemState(s, v)\n"
                            "result = (type(st).__name__, d.owningProject is not None, s.owningDocument is not None, "
                            "v.owningSheet is not None, st.owningVariation is not None)"),
              QStringLiteral("('RenderedItemState', True, True, True, True)"));
    // The casts prove the native class as well as giving typed access; a null from either would
    // make the later checks dereference nothing, hence the asserts.
    auto *document = qobject_cast<Document *>(script.object("d"));
    auto *sheet = qobject_cast<SheetItem *>(script.object("s"));
    ASSERT_NE(document, nullptr);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(document->owningProject(), script.object("p"));
    EXPECT_EQ(sheet->owningDocument(), document);
    // The single reference belongs to the wrapper s. The document knows of the sheet as its owner
    // but does not count as a holder.
    EXPECT_EQ(sheet->numReferences(), 1u);
    // Made, not placed: the sheet is in no list of the document.
    EXPECT_TRUE(document->childObjects().isEmpty());

    // A QPointer turns null when its object is destroyed, which a raw pointer could not show. The
    // assert that it is set first keeps the later isNull check from passing on an object that was
    // never there.
    QPointer<QObject> state(script.object("st"));
    ASSERT_TRUE(state);
    script.exec("del st");
    EXPECT_TRUE(state.isNull());

    // The owner is not kept alive by what it owns.
    QPointer<QObject> project(script.object("p"));
    // The document d is still alive here and was built from p, yet deleting p destroys the
    // project. Reading the owner afterwards has to give None instead of a pointer to freed memory.
    script.exec("del p");
    EXPECT_TRUE(project.isNull());
    EXPECT_EQ(script.exec("result = d.owningProject"), QStringLiteral("None"));
}

// The constructor called decides the class of the state, not the item handed in.
// RenderedItemState(k, v) accepts the contact sheet k because that is a RenderedItem too, and
// yields a plain RenderedItemState although ContactSheetItemState exists.
TEST(CanvasModuleTest, StateTypesTakeAnyItemOfTheirOwnerTypeAndMakeTheirOwnClass)
{
    MainScript script;
    script.exec(QString::fromLatin1(kSheetScript) + "i = canvas.ImageItem(d)\nk = canvas.ContactSheetItem(d)");
    struct Row
    {
        const char *call;
        const char *expected;
    };
    const Row rows[] = {
        {"canvas.RenderedCachedItemState(i, v)", "('RenderedCachedItemState', 'RenderedCachedItemState')"},
        {"canvas.RenderedItemState(k, v)", "('RenderedItemState', 'RenderedItemState')"},
        {"canvas.ImageItemState(i, v)", "('ImageItemState', 'ImageItemState')"},
        {"canvas.ContactSheetItemState(k, v)", "('ContactSheetItemState', 'ContactSheetItemState')"},
        {"canvas.LiveMaterialState(canvas.LiveMaterial(d), v)", "('LiveMaterialState', 'LiveMaterialState')"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.call);
        // The wrapper's type and the native class's own name.
        EXPECT_EQ(script.exec(QStringLiteral("o = %1\nresult = type(o).__name__, o.rttiInfo()[o.rttiInfo().index('') + "
                                             "1].split('::')[-1]")
                                  .arg(QString::fromLatin1(row.call))),
                  QString::fromLatin1(row.expected));
    }
}

TEST(CanvasModuleTest, ExporterWrappersHoldTheSingletonAsItStood)
{
    // The pointer is read before any script runs, so the comparisons below show that wrapping
    // neither creates a second exporter nor replaces the first.
    auto *exporter = Singleton<Export::Exporter>::InstancePtr();
    ASSERT_NE(exporter, nullptr);
    {
        // The inner block ends the script, with whatever it still holds, before the singleton is
        // compared again. That covers both ways a wrapper can go: by del and with its script.
        MainScript script;
        script.exec("a = canvas.Exporter()\nb = canvas.Exporter()");
        EXPECT_EQ(script.object("a"), exporter);
        EXPECT_EQ(script.object("b"), exporter);
        // Two calls make two Python objects around one native object, so scripts cannot use "is"
        // to tell whether they hold the same exporter.
        EXPECT_EQ(script.exec("result = a is b"), QStringLiteral("False"));
        EXPECT_EQ(script.exec("canvas.Exporter(canvas.Project())"),
                  QStringLiteral("TypeError: Exporter:__init__() takes exactly 0 arguments (1 given)"));
        // Scripts reach the exporter's methods only through call.
        EXPECT_EQ(script.exec("s = canvas.SheetItem(canvas.Document(canvas.Project()))\nresult = "
                              "type(a.call('generateSheetVariations', s)).__name__"),
                  QStringLiteral("'list'"));
        script.exec("del a, b");
    }
    EXPECT_EQ(Singleton<Export::Exporter>::InstancePtr(), exporter);
}

TEST(CanvasModuleTest, ConsolidatorWrappersHoldTheSingleton)
{
    auto *consolidator = Singleton<Hueloom::Canvas::Consolidator>::InstancePtr();
    ASSERT_NE(consolidator, nullptr);
    {
        // As with the exporter, the block makes sure that wrappers and script are gone before the
        // last check, so a wrapper that deleted the object it holds would show up there.
        MainScript script;
        script.exec("a = canvas.Consolidator()\nb = canvas.Consolidator()");
        EXPECT_EQ(script.object("a"), consolidator);
        EXPECT_EQ(script.object("b"), consolidator);
        EXPECT_EQ(script.exec("result = a is b"), QStringLiteral("False"));
        EXPECT_EQ(script.exec("canvas.Consolidator(1)"),
                  QStringLiteral("TypeError: Consolidator:__init__() takes exactly 0 arguments (1 given)"));
        // Scripts reach consolidate through call; the message comes back with the path.
        EXPECT_EQ(script.exec("import shutil, tempfile\nt = tempfile.mkdtemp()\n"
                              "r = a.call('consolidate', canvas.Project(), t + '/copy', False, [], 0, '')\n"
                              "shutil.rmtree(t)\nresult = r == (t + '/copy/Project.hulm', '')"),
                  QStringLiteral("True"));
        script.exec("del a, b");
    }
    EXPECT_EQ(Singleton<Hueloom::Canvas::Consolidator>::InstancePtr(), consolidator);
}

// Running __init__ on an existing wrapper must check its arguments before it lets go of the held
// object. Otherwise a failed call would leave g empty or pointing to a destroyed item.
TEST(CanvasModuleTest, InitAgainReplacesTheHeldObjectOnlyWhenTheArgumentsAreGood)
{
    MainScript script;
    script.exec("p = canvas.Project()\nd1 = canvas.Document(p)\nd2 = canvas.Document(p)\ng = canvas.GroupItem(d1)");
    // Taken before the calls below, because afterwards g leads to the new object and the old one
    // could no longer be watched.
    QPointer<QObject> first(script.object("g"));
    ASSERT_TRUE(first);
    EXPECT_EQ(script.exec("g.__init__(3)"), QStringLiteral("TypeError: expected 1 argument of type Document, got int"));
    EXPECT_EQ(script.object("g"), first.data());
    // The same Python object g now holds a new group item made for d2. The old item, owned by d1,
    // had its only reference in this wrapper, so it is destroyed as part of the call.
    EXPECT_EQ(script.exec("g.__init__(d2)\nresult = g.owningDocument is not None"), QStringLiteral("True"));
    EXPECT_TRUE(first.isNull());
    auto *replaced = qobject_cast<GroupItem *>(script.object("g"));
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->owningDocument(), script.object("d2"));
}

TEST(CanvasModuleTest, SubclassesNameThemselvesAndWrapTheirBaseClass)
{
    MainScript script;
    // The error text uses the name of the Python class that was called, Mine, while the argument
    // count is still that of the Document constructor it inherits.
    EXPECT_EQ(script.exec("class Mine(canvas.Document): pass\nMine()"),
              QStringLiteral("TypeError: Mine:__init__() takes exactly 1 argument (0 given)"));
    EXPECT_EQ(script.exec("m = Mine(canvas.Project())\nresult = type(m).__name__, isinstance(m, canvas.Document)"),
              QStringLiteral("('Mine', True)"));
    // Mine exists only in Python; the native object behind m is an ordinary Document.
    EXPECT_NE(qobject_cast<Document *>(script.object("m")), nullptr);
    // Scripts get transforms from an item's localTransform and cannot make them. Deriving a class
    // does not get round that, and the message again names the subclass.
    EXPECT_EQ(script.exec("class T(canvas.Transform): pass\nT()"),
              QStringLiteral("TypeError: Can't instantiate abstract class T"));
}

TEST(CanvasModuleTest, NativeValuesBecomeWrappersOfTheMostDerivedType)
{
    MainScript script;
    script.exec(kSheetScript);
    auto *sheet = qobject_cast<SheetItem *>(script.object("s"));
    auto *document = qobject_cast<Document *>(script.object("d"));
    ASSERT_NE(sheet, nullptr);
    // Held by a counted pointer, so that the reference count at the end has a known base of one.
    GroupItemSP group(new GroupItem(document));
    ObjectPointer<SheetItemState> sheetState(new SheetItemState(sheet, qobject_cast<Variation *>(script.object("v"))));

    struct Row
    {
        const char *name;
        QVariant value;
        const char *expected;
    };
    {
        // The rows live in their own block because their variants hold counted pointers. Were the
        // array still alive at the final count, the group would show the row's reference as well
        // as the test's. The template arguments fix the declared type: the first row passes the
        // sheet as ObjectWithState *, and the wrapper must still come out as SheetItem. A null
        // pointer becomes None.
        const Row rows[] = {
            {"object with state pointer", QVariant::fromValue<ObjectWithState *>(sheet), "'SheetItem'"},
            {"base item pointer list", QVariant::fromValue(QList<BaseItem *>{sheet, group.data()}),
             "['SheetItem', 'GroupItem']"},
            {"base item counted list", QVariant::fromValue(QList<BaseItemSP>{BaseItemSP(group.data())}),
             "['GroupItem']"},
            {"object state counted", QVariant::fromValue(ObjectStateSP(sheetState.data())), "'SheetItemState'"},
            {"empty pointer", QVariant::fromValue<BaseItem *>(nullptr), "'NoneType'"},
            {"transform", QVariant::fromValue<Transform *>(sheet->localTransform()), "'Transform'"},
        };
        for (const Row &row : rows) {
            SCOPED_TRACE(row.name);
            PyObject *converted = Python::PyObject_FromVariant(row.value);
            ASSERT_NE(converted, nullptr);
            // The conversion returns a new reference that this test owns. The script takes its own
            // when the name is set, so ours is released afterwards and x stays valid for the
            // check.
            script.set("x", converted);
            Py_DECREF(converted);
            EXPECT_EQ(
                script.exec("result = [type(e).__name__ for e in x] if isinstance(x, list) else type(x).__name__"),
                QString::fromLatin1(row.expected));
        }
    }
    // Neither the wrappers nor the values kept a reference.
    script.exec("del x");
    EXPECT_EQ(group->numReferences(), 1u);
}

// A list converts element by element, and what does not fit the wanted class is left out instead
// of failing the whole conversion. From [v, None, 3, g, s, d] the variation list keeps v alone,
// while the group list keeps g and s in that order, since a SheetItem is also a GroupItem.
TEST(CanvasModuleTest, PythonListsBecomeNativeListsOfTheClassAlone)
{
    MainScript script;
    script.exec(QString::fromLatin1(kSheetScript) + "g = canvas.GroupItem(d)\nitems = [v, None, 3, g, s, d]");
    // A new reference, shared by both conversions and released after the second.
    PyObject *items = script.variable("items");
    ASSERT_NE(items, nullptr);
    const QVariant variations = Python::PyObject_ToVariant(items, qMetaTypeId<QList<VariationSP>>());
    // The type is checked before the value is read, because value() on a variant of another type
    // can quietly return an empty list.
    ASSERT_EQ(variations.userType(), qMetaTypeId<QList<VariationSP>>());
    const QList<VariationSP> variationList = variations.value<QList<VariationSP>>();
    ASSERT_EQ(variationList.size(), 1);
    EXPECT_EQ(variationList.first().data(), script.object("v"));

    const QVariant groups = Python::PyObject_ToVariant(items, qMetaTypeId<QList<GroupItemSP>>());
    const QList<GroupItemSP> groupList = groups.value<QList<GroupItemSP>>();
    ASSERT_EQ(groupList.size(), 2);
    EXPECT_EQ(groupList.at(0).data(), script.object("g"));
    EXPECT_EQ(groupList.at(1).data(), script.object("s"));
    Py_DECREF(items);

    PyObject *empty = PyList_New(0);
    const QVariant none = Python::PyObject_ToVariant(empty, qMetaTypeId<QVector<BaseItem *>>());
    // An empty Python list has to give a variant of the requested type. The emptiness check alone
    // would also pass for an invalid variant, whose value() is a default-made, empty vector.
    EXPECT_EQ(none.userType(), qMetaTypeId<QVector<BaseItem *>>());
    EXPECT_TRUE(none.value<QVector<BaseItem *>>().isEmpty());
    Py_DECREF(empty);
}

TEST(CanvasModuleTest, TransformWrappersBorrowTheItemsTransform)
{
    MainScript script;
    // The rotation is set through t but read back through a second localTransform access, so the
    // value can only arrive if both wrappers reach the same native transform.
    EXPECT_EQ(script.exec(QString::fromLatin1(kSheetScript)
                          + "t = s.localTransform\nt.rotation = 30.0\nresult = s.localTransform.rotation"),
              QStringLiteral("30.0"));
    auto *sheet = qobject_cast<SheetItem *>(script.object("s"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(script.object("t"), sheet->localTransform());
    // The item owns its transform, so dropping the wrapper must not delete it; the next line reads
    // it through the sheet to show that it is still there.
    script.exec("del t");
    EXPECT_FLOAT_EQ(sheet->localTransform()->rotation(), 30.0f);
    // Neither reading the transform nor deleting its wrapper changed the sheet's count; only the
    // wrapper s holds it.
    EXPECT_EQ(sheet->numReferences(), 1u);
}

TEST(CanvasModuleTest, TransformWrappersOutlivingTheirItemHoldNothing)
{
    MainScript script;
    // The group item behind u has no name, so it is destroyed by the end of the statement and
    // takes its transform along. The sheet behind t is kept by s, which gives one empty and one
    // live wrapper to compare.
    script.exec("d = canvas.Document(canvas.Project())\ns = canvas.SheetItem(d)\nt = s.localTransform\n"
                "u = canvas.GroupItem(d).localTransform");
    EXPECT_EQ(script.object("u"), nullptr);
    EXPECT_EQ(script.exec("u.rotation"), QStringLiteral("AttributeError: No such attribute: rotation"));
    EXPECT_NE(script.object("t"), nullptr);
    // Deleting s empties t as well. An assignment fails like a read, except that the message also
    // names the type of the value.
    EXPECT_EQ(script.exec("del s\nt.rotation = 5.0"),
              QStringLiteral("AttributeError: No such attribute: rotation : float"));
    // Calling a method by name goes through its own check for an empty wrapper and so raises a
    // TypeError, not the AttributeError that attributes give.
    EXPECT_EQ(script.exec("result = t.call('applyTransform', 1)"),
              QStringLiteral("TypeError: QObject.call - the object holds nothing"));
    // The temporary sheet goes as soon as its transform is read.
    EXPECT_EQ(script.exec("del t, u\nresult = canvas.SheetItem(d).localTransform.zIndex"),
              QStringLiteral("AttributeError: No such attribute: zIndex"));
    // The same chained read works once the sheet has a name, because k keeps it alive until zIndex
    // has been looked up.
    EXPECT_EQ(script.exec("k = canvas.SheetItem(d)\nresult = k.localTransform.zIndex"), QStringLiteral("0.0"));
}

TEST(CanvasModuleTest, TransformDestroyedOnAnotherThreadEmptiesItsWrapper)
{
    MainScript script;
    script.exec("d = canvas.Document(canvas.Project())");
    // A raw pointer with one reference taken by hand, so that the single decReferences on the
    // other thread is what destroys the sheet. A counted pointer in this scope would keep it alive
    // there.
    auto *sheet = new SheetItem(qobject_cast<Document *>(script.object("d")));
    sheet->incReferences();
    PyObject *wrapper = Python::PyObject_FromVariant(QVariant::fromValue<Transform *>(sheet->localTransform()));
    ASSERT_NE(wrapper, nullptr);
    script.set("t", wrapper);
    Py_DECREF(wrapper);
    EXPECT_EQ(script.object("t"), sheet->localTransform());
    {
        // Destroyed where no interpreter lock is held.
        const Python::ScopedPythonRelease released;
        // This thread has given up the interpreter lock for the block; if it kept the lock while
        // waiting in join, a destruction that needs it to empty the wrapper would hang both
        // threads. The block's end takes the lock back before the script is used again.
        std::thread([sheet]() { sheet->decReferences(); }).join();
    }
    EXPECT_EQ(script.object("t"), nullptr);
    // Deleting a wrapper whose object is already gone must not release it a second time; getting 1
    // back shows that the interpreter still runs.
    EXPECT_EQ(script.exec("del t\nresult = 1"), QStringLiteral("1"));
}

// Failures come back in the dictionary under errorMessage and do not raise. The message puts the
// identifier on a second line, indented by four spaces; the doubled backslash in the expected text
// is there because a repr is compared, in which a line break is written as \n.
TEST(CanvasModuleTest, OpenProjectAnswersWithTheResultDictionary)
{
    MainScript script;
    // A path is a file, named as given, whether or not its folders exist.
    EXPECT_EQ(script.exec("result = canvas.Project.openProject('nosuch')"),
              QStringLiteral("{'project': None, 'projectDirectoryHandle': None, "
                             "'errorMessage': 'File not found:\\n    nosuch'}"));
    EXPECT_EQ(script.exec("result = canvas.Project.openProject('/nosuch')"),
              QStringLiteral("{'project': None, 'projectDirectoryHandle': None, "
                             "'errorMessage': 'File not found:\\n    /nosuch'}"));
    // On an object it is the same static method; None opens nothing.
    EXPECT_EQ(script.exec("result = canvas.Project().openProject(None)"),
              QStringLiteral("{'project': None, 'projectDirectoryHandle': None, "
                             "'errorMessage': 'Invalid handle:\\n    '}"));
    // The identifier and the message are UTF-8 text.
    EXPECT_EQ(script.exec("result = canvas.Project.openProject('/\u03a9/\u20ac')"),
              QStringLiteral("{'project': None, 'projectDirectoryHandle': None, "
                             "'errorMessage': 'File not found:\\n    /\u03a9/\u20ac'}"));
    // The same characters without the leading slash: the relative name is reported as given and no
    // slash is put in front.
    EXPECT_EQ(script.exec("result = canvas.Project.openProject('\u03a9/\u20ac')"),
              QStringLiteral("{'project': None, 'projectDirectoryHandle': None, "
                             "'errorMessage': 'File not found:\\n    \u03a9/\u20ac'}"));
}

TEST(CanvasModuleTest, OpenProjectOpensAProjectFolderOnDiskAndTellsOtherFilesApart)
{
    // Declared before the script and so destroyed after it, which keeps the folder on disk while
    // the script may still hold handles into it.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char *name : {"Project.hulm", "notes.txt"}) {
        QFile file(folder.path() + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file object goes at the end of each pass, which writes out and closes the file
        // before the script opens it.
        file.write(name[0] == 'n' ? "some notes" : "");
    }
    MainScript script;
    // The folder's path is put behind '/file/' as it stands, so /tmp/ab gives /file//tmp/ab.
    script.exec(QStringLiteral("root = '/file/%1'").arg(folder.path()));
    EXPECT_EQ(script.exec("r = canvas.Project.openProject(root + '/Project.hulm')\n"
                          "p, d = r['project'], r['projectDirectoryHandle']\n"
                          "result = type(p).__name__, type(d).__name__, r['errorMessage'], "
                          "p.projectDirectory.stringIdentifier == d.stringIdentifier, p.isTemporary"),
              QStringLiteral("('Project', 'ResourceHandle', '', True, False)"));
    // The script's handle keeps the mounted folder: the project finds its
    // documents folder in it.
    EXPECT_EQ(script.exec("result = p.documentsDirectory.stringIdentifier == d.stringIdentifier + '/Documents'"),
              QStringLiteral("True"));
    // The file is named through the handle from the first call, and the answer leads to the same
    // mounted folder although there is no project. Assigning r drops the first dictionary, but p
    // and d keep what was taken from it.
    EXPECT_EQ(script.exec("r = canvas.Project.openProject(d.stringIdentifier + '/notes.txt')\n"
                          "result = r['project'], r['projectDirectoryHandle'].stringIdentifier == d.stringIdentifier"),
              QStringLiteral("(None, True)"));
    // The dictionary holds the only script references: once it and the
    // names taken from it are gone, the mounted folder leaves the temporary
    // repository.
    Brookhold::TemporaryRepository &temporary = Brookhold::Manager::Instance().temporaryRepository();
    // Compared relative to the count before the del, since the repository may hold other entries;
    // exactly one has to go. A name left out of the del would keep the folder mounted.
    const int mounted = temporary.childResources().size();
    EXPECT_GE(mounted, 1);
    EXPECT_EQ(script.exec("del p, d, r\nresult = 1"), QStringLiteral("1"));
    EXPECT_EQ(temporary.childResources().size(), mounted - 1);
}

// A file that is there but does not load answers with no project, the
// folder it lies in and the loader's reason, and raises nothing.
TEST(CanvasModuleTest, OpenProjectOfAFileThatFailsToLoadGivesTheReason)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString loose = QStringLiteral("\u0421\u043d\u0438\u043c\u043a\u0438");
    // mkpath also creates the missing parent, so this one call makes both Project and Documents.
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Project/Documents")));
    ASSERT_TRUE(QDir(root.path()).mkpath(loose));
    // Each file fails at a different stage: Broken.hdm is cut off inside its JSON, List.hdm is
    // valid JSON whose top level is an array, and photo.png has an image's name but plain text
    // inside. The project file has no bytes and still serves to get a directory handle.
    const std::pair<QString, QByteArray> files[] = {
        {QStringLiteral("Project/Project.hulm"), QByteArray()},
        {QStringLiteral("Project/Documents/Broken.hdm"), QByteArrayLiteral("{ \"sheets\": [")},
        {QStringLiteral("Project/Documents/List.hdm"), QByteArrayLiteral("[1, 2]")},
        {loose + QStringLiteral("/photo.png"), QByteArrayLiteral("not an image")},
    };
    for (const auto &file : files) {
        QFile out(root.path() + QLatin1Char('/') + file.first);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file.second);
    }
    MainScript script;
    script.exec(QStringLiteral("root = '/file/%1'").arg(root.path()));
    // The project is opened just for its folder. The handle d keeps that folder mounted, and the
    // first two rows build their identifiers from it, so a failure here ends the test.
    ASSERT_EQ(script.exec("d = canvas.Project.openProject(root + '/Project/Project.hulm')['projectDirectoryHandle']\n"
                          "result = d.stringIdentifier != ''"),
              QStringLiteral("True"));
    // The fields open and folder are Python expressions pasted into the script, while error is the
    // expected repr with its quotes included.
    struct Row
    {
        QString open;
        QString folder;
        QString error;
    };
    // Broken.hdm has 13 characters, so the parser reports column 14, just past the end. Documents
    // are answered with their own Documents folder, not the project's. The loose photo is named
    // under /file but its folder comes back under /temp. Its message contains single quotes, so
    // Python's repr puts double quotes around it.
    const Row rows[] = {
        {QStringLiteral("d.stringIdentifier + '/Documents/Broken.hdm'"),
         QStringLiteral("d.stringIdentifier + '/Documents'"),
         QStringLiteral("'unterminated array\\n    in %1/Project/Documents/Broken.hdm at line 1, column 14'")
             .arg(root.path())},
        {QStringLiteral("d.stringIdentifier + '/Documents/List.hdm'"),
         QStringLiteral("d.stringIdentifier + '/Documents'"),
         QStringLiteral("'Invalid Hueloom document data layout: Main JSON entity is not an object.'")},
        // A loose file: its folder, named beyond Latin-1, is mounted.
        {QStringLiteral("root + '/%1/photo.png'").arg(loose), QStringLiteral("'/temp/%1'").arg(loose),
         QStringLiteral("\"The selected image format is not supported:\\n    '%1/%2/photo.png'\"")
             .arg(root.path(), loose)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.open.toStdString());
        // Sorting the dictionary lists its keys, which shows that a failed load carries the same
        // three entries as a successful one and no others.
        EXPECT_EQ(
            script.exec(QStringLiteral("r = canvas.Project.openProject(%1)\n"
                                       "result = sorted(r), r['project'], "
                                       "r['projectDirectoryHandle'].stringIdentifier == %2, r['errorMessage']")
                            .arg(row.open, row.folder)),
            QStringLiteral("(['errorMessage', 'project', 'projectDirectoryHandle'], None, True, %1)").arg(row.error));
    }
    EXPECT_EQ(script.exec("del d, r\nresult = 1"), QStringLiteral("1"));
}

TEST(CanvasModuleTest, LinkedItemsGroupsReachScriptsAsTheirType)
{
    MainScript script;
    script.exec(kSheetScript);
    // With no groups the property is an empty list, not None, so scripts can loop over it without
    // a check.
    EXPECT_EQ(script.exec("result = d.linkedItemsGroups"), QStringLiteral("[]"));
    // The image item is added through call and then read back through the linkedItems property,
    // where it appears as ImageItem, its most derived type.
    EXPECT_EQ(script.exec("g = canvas.LinkedItemsGroup(d)\n"
                          "i = canvas.ImageItem(d)\n"
                          "g.call('addItem', i)\n"
                          "result = [type(x).__name__ for x in g.linkedItems], g.call('containsItem', i), "
                          "isinstance(g, hueloom.Object)"),
              QStringLiteral("(['ImageItem'], True, True)"));
    // The constructor wants the document itself. A sheet is refused even though it belongs to one,
    // and the message names both the wanted and the given type.
    EXPECT_EQ(script.exec("result = canvas.LinkedItemsGroup(s)"),
              QStringLiteral("TypeError: expected 1 argument of type Document, got SheetItem"));
}
