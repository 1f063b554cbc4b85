/*
 * Builds small bindings from the type templates for a counted object chain, a singleton and a
 * value class, and checks who owns what on both sides. Counted objects are shared through a
 * reference, the singleton is pointed at, and the handle is copied. The fixture enters the main
 * interpreter, registers the types in a module named bound and keeps one dictionary for the
 * scripts of a test. Tests then cross between the languages through scripts, through the
 * converters directly or through QVariant, and several follow reference counts to see what a
 * wrapper holds.
 */
#include "PythonTestSupport.h"

#include "model/base/Asset.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/canvas/obdocument.h"
#include "python/base/PyTypeTemplates.h"

#include <QPointer>

using namespace PythonTest;
using namespace Hueloom;
using namespace Hueloom::Python;

namespace {

// Declared ahead because each base below takes its own Python class as a template argument before
// that class is defined.
class PyTObject;
class PyTAsset;
class PyTDocument;
using PyTObjectBase = PyTypeBase<Object, PyProvide_BySP<PyTObject>, PyHlObject_Constructor<PyTObject>>;
HUELOOM_PY_COUNTED_TYPE(PyTObject, PyTObjectBase);
using PyTAssetBase = PyTypeDerived<Asset, PyTObject, PyProvide_BySP<PyTAsset>, PyHlObject_Constructor<PyTAsset>>;
HUELOOM_PY_COUNTED_TYPE(PyTAsset, PyTAssetBase);
using PyTDocumentBase = PyTypeDerived<Canvas::Document, PyTAsset, PyProvide_BySP<PyTDocument>, PyConstructor_Abstract>;
HUELOOM_PY_COUNTED_TYPE(PyTDocument, PyTDocumentBase);

class PyTRegistry;
using PyTRegistryBase = PyTypeBase<Registry, PyProvide_ByPointer<PyTRegistry>, PySingleton_Constructor<PyTRegistry>>;
HUELOOM_PY_POINTER_TYPE(PyTRegistry, PyTRegistryBase);

class PyTHandle;
using PyTHandleBase
    = PyTypeBase<Brookhold::ResourceHandle, PyProvide_ByValue<PyTHandle>, PyConstructor_Create<PyTHandle>>;
HUELOOM_PY_POINTER_TYPE(PyTHandle, PyTHandleBase);
using HandleConverter = PyTypeConverter<Brookhold::ResourceHandle, PyProvide_ByValue<PyTHandle>>;

using AssetConverter = PyTypeConverter<Asset, PyProvide_BySP<PyTAsset>>;
using DocumentConverter = PyTypeConverter<Canvas::Document, PyProvide_BySP<PyTDocument>>;

// Holds the interpreter from SetUp to TearDown, so test bodies may call the Python API directly.
// The scope object lives on the heap since it has to span separate calls: SetUp, the test body and
// TearDown.
class TypeTemplatesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        entered = new ScopedPythonThread(mainThreadState());
        static PyModuleDef definition
            = {PyModuleDef_HEAD_INIT, "bound", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};
        module = PyModule_Create(&definition);
        ASSERT_NE(module, nullptr);
        // Base classes come before the classes derived from them. SetUp runs for every test, so
        // the same types are registered again in a new module and have to report success each
        // time.
        EXPECT_EQ(PyType_register<PyTObject>(module, "Object"), 0);
        EXPECT_EQ(PyType_register<PyTAsset>(module, "Asset"), 0);
        EXPECT_EQ(PyType_register<PyTDocument>(module, "Document"), 0);
        EXPECT_EQ(PyType_register<PyTRegistry>(module, "Registry"), 0);
        EXPECT_EQ(PyType_register<PyTHandle>(module, "ResourceHandle"), 0);
        globals = PyDict_New();
        PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins());
        PyDict_SetItemString(globals, "bound", module);
    }
    void TearDown() override
    {
        // An error left pending would surface in a later, unrelated Python call. The references go
        // next, and the thread state is left last because dropping them needs it.
        PyErr_Clear();
        Py_XDECREF(globals);
        Py_XDECREF(module);
        delete entered;
    }

    // Runs code in the dictionary shared by the whole test, so names live on from one call to the
    // next, and so does result: a script that does not set it gets the repr of the earlier value
    // back. Failures come back as type name and message, without a traceback. The fixture's thread
    // state must be entered.
    QString exec(const char *code)
    {
        PyObject *outcome = PyRun_String(code, Py_file_input, globals, globals);
        if (!outcome) {
            PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
            PyErr_Fetch(&type, &value, &traceback);
            PyObject *text = value ? PyObject_Str(value) : nullptr;
            const QString message = QStringLiteral("%1: %2")
                                        .arg(type ? reinterpret_cast<PyTypeObject *>(type)->tp_name : "?")
                                        .arg(text ? PyString_ToQString(text) : QString());
            Py_XDECREF(text);
            Py_XDECREF(type);
            Py_XDECREF(value);
            Py_XDECREF(traceback);
            return message;
        }
        Py_DECREF(outcome);
        PyObject *result = PyDict_GetItemString(globals, "result");
        PyObject *repr = result ? PyObject_Repr(result) : nullptr;
        const QString text = repr ? PyString_ToQString(repr) : QString();
        Py_XDECREF(repr);
        return text;
    }

    ScopedPythonThread *entered = nullptr;
    PyObject *module = nullptr;
    PyObject *globals = nullptr;
};

} // namespace

TEST_F(TypeTemplatesTest, ConstructedAssetsLiveAsLongAsTheirWrapper)
{
    EXPECT_EQ(exec("a = bound.Asset()\na.name = 'made in Python'\nresult = a.name"),
              QStringLiteral("'made in Python'"));
    // A borrowed reference, and QPointer adds no count either, so the wrapper's reference is the
    // single one and "del a" destroys the asset. The wrapper pointer must not be used after that.
    PyObject *wrapper = PyDict_GetItemString(globals, "a");
    QPointer<Asset> asset(AssetConverter::pyTypeAsCType(wrapper));
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->numReferences(), 1u);
    EXPECT_EQ(asset->owningResource(), nullptr);
    exec("del a");
    EXPECT_TRUE(asset.isNull());

    // Positional arguments are refused while the keyword flag=1 is let through; the error names
    // the type being made, hence Mine for a Python subclass.
    EXPECT_TRUE(exec("bound.Asset(1)").startsWith("TypeError: Asset:__init__"));
    EXPECT_EQ(exec("a = bound.Asset(flag=1)\nresult = type(a).__name__"), QStringLiteral("'Asset'"));
    EXPECT_TRUE(exec("class Mine(bound.Asset): pass\nMine(1)").startsWith("TypeError: Mine:__init__"));
    EXPECT_EQ(exec("bound.Document()"), QStringLiteral("TypeError: Can't instantiate abstract class Document"));
}

TEST_F(TypeTemplatesTest, ArgumentParserAcceptsInstancesOfDerivedTypesAndNone)
{
    const Canvas::DocumentSP document(new Canvas::Document(nullptr));
    PyObject *wrapped = DocumentConverter::pyTypeFromCType(document.data());
    EXPECT_EQ(document->numReferences(), 2u);

    ObjectPointer<Asset> target;
    EXPECT_EQ(AssetConverter::argParser(wrapped, &target), 1);
    EXPECT_EQ(target.data(), document.data());
    // Parsing into a target that already holds the document must not count it twice: DocumentSP,
    // wrapper and target make 3.
    EXPECT_EQ(AssetConverter::argParser(wrapped, &target), 1);
    EXPECT_EQ(document->numReferences(), 3u);
    // None is accepted and empties the target, which gives its reference back.
    EXPECT_EQ(AssetConverter::argParser(Py_None, &target), 1);
    EXPECT_TRUE(target.isNull());

    struct Row
    {
        const char *expression;
        const char *message;
    };
    const Row rows[] = {
        {"1", "expected 1 argument of type Document, got int"},
        {"bound.Asset()", "expected 1 argument of type Document, got Asset"},
        {"'text'", "expected 1 argument of type Document, got str"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.expression);
        PyObject *value = PyRun_String(row.expression, Py_eval_input, globals, globals);
        ASSERT_NE(value, nullptr);
        // Filled beforehand so that the check after the refused value shows the target was left as
        // it was.
        Canvas::DocumentSP documentTarget(document);
        EXPECT_EQ(DocumentConverter::argParser(value, &documentTarget), 0);
        EXPECT_EQ(documentTarget.data(), document.data());
        PyObject *type = nullptr, *message = nullptr, *traceback = nullptr;
        PyErr_Fetch(&type, &message, &traceback);
        EXPECT_EQ(type, PyExc_TypeError);
        PyObject *text = message ? PyObject_Str(message) : nullptr;
        EXPECT_EQ(text ? PyString_ToQString(text) : QString(), QString::fromLatin1(row.message));
        Py_XDECREF(text);
        Py_XDECREF(type);
        Py_XDECREF(message);
        Py_XDECREF(traceback);
        Py_DECREF(value);
    }
    Py_DECREF(wrapped);
    EXPECT_EQ(document->numReferences(), 1u);
}

TEST_F(TypeTemplatesTest, VariantsOfBoundClassesBecomeWrappers)
{
    const Canvas::DocumentSP document(new Canvas::Document(nullptr));
    struct Row
    {
        const char *name;
        QVariant value;
        const char *typeName;
    };
    QObject plain;
    // The type stored in the variant picks the wrapper class, not the object's own class: the same
    // document comes out as Asset from an AssetSP and as Document from a Document*. A null pointer
    // becomes None, while a plain QObject that no converter takes gives a null result, written
    // here as an empty name.
    const Row rows[] = {
        {"counted asset", QVariant::fromValue(AssetSP(document.data())), "Asset"},
        {"document pointer", QVariant::fromValue(document.data()), "Document"},
        {"null asset pointer", QVariant::fromValue(static_cast<Asset *>(nullptr)), "NoneType"},
        {"plain object pointer", QVariant::fromValue(&plain), ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PyObject *converted = PyObject_FromVariant(row.value);
        EXPECT_EQ(converted ? QString::fromLatin1(_PyType_Name(Py_TYPE(converted))) : QString(),
                  QString::fromLatin1(row.typeName));
        Py_XDECREF(converted);
    }

    PyObject *wrapped = PyObject_FromQObject(document.data());
    ASSERT_NE(wrapped, nullptr);
    EXPECT_STREQ(_PyType_Name(Py_TYPE(wrapped)), "Document");
    // Each form is answered by the converter of its class.
    EXPECT_EQ(PyObject_ToVariant(wrapped, qMetaTypeId<AssetSP>()).value<AssetSP>().data(), document.data());
    EXPECT_EQ(PyObject_ToVariant(wrapped, qMetaTypeId<Asset *>()).value<Asset *>(), document.data());
    // Type id 0 asks for no particular type, and the answer is then a pointer of the wrapper's own
    // class.
    EXPECT_EQ(PyObject_ToVariant(wrapped, 0).value<Canvas::Document *>(), document.data());
    // The list holds the document, None and 3; the conversions keep the document and drop the
    // other two, so one entry is expected from them below.
    PyObject *list = PyList_New(0);
    PyList_Append(list, wrapped);
    PyList_Append(list, Py_None);
    PyObject *number = PyLong_FromLong(3);
    PyList_Append(list, number);
    Py_DECREF(number);
    QList<Asset *> assets;
    PyObject_ToPointerList(list, assets);
    EXPECT_EQ(assets, QList<Asset *>{document.data()});
    // Lists asked for as a container form of a bound class; tuples are not.
    const QVariant asList = PyObject_ToVariant(list, qMetaTypeId<QList<Asset *>>());
    EXPECT_EQ(asList.value<QList<Asset *>>(), QList<Asset *>{document.data()});
    const QVariant asVector = PyObject_ToVariant(list, qMetaTypeId<QVector<ObjectPointer<Canvas::Document>>>());
    ASSERT_EQ(asVector.value<QVector<ObjectPointer<Canvas::Document>>>().size(), 1);
    PyObject *tuple = PyList_AsTuple(list);
    EXPECT_FALSE(PyObject_ToVariant(tuple, qMetaTypeId<QList<Asset *>>()).isValid());
    Py_DECREF(tuple);
    PyObject *fromVector = PyObject_FromVariant(QVariant::fromValue(QVector<Asset *>{document.data()}));
    ASSERT_NE(fromVector, nullptr);
    EXPECT_EQ(PyList_Size(fromVector), 1);
    Py_DECREF(fromVector);
    // The pointers are typed Asset*, yet the wrapper comes out as Document, unlike the AssetSP
    // variant above.
    PyObject *back = PyObject_FromPointerList(assets);
    EXPECT_EQ(PyList_Size(back), 1);
    EXPECT_STREQ(_PyType_Name(Py_TYPE(PyList_GetItem(back, 0))), "Document");
    Py_DECREF(back);
    Py_DECREF(list);
    Py_DECREF(wrapped);
}

TEST_F(TypeTemplatesTest, SingletonWrappersShareTheInstanceAndLeaveItAlive)
{
    // The instance has to exist before the scripts call bound.Registry(), since those wrappers
    // refer to the shared one.
    Registry::CreateSingleton();
    EXPECT_EQ(exec("a = bound.Registry()\nb = bound.Registry()\nresult = (a.size, b.size)"), QStringLiteral("(7, 7)"));
    exec("del a\ndel b");
    ASSERT_NE(Registry::InstancePtr(), nullptr);
    PyObject *wrapped = PyObject_FromVariant(QVariant::fromValue(Registry::InstancePtr()));
    ASSERT_NE(wrapped, nullptr);
    EXPECT_STREQ(_PyType_Name(Py_TYPE(wrapped)), "Registry");
    EXPECT_EQ(PyObject_ToVariant(wrapped, 0).value<Registry *>(), Registry::InstancePtr());
    Py_DECREF(wrapped);
    Registry::DestroySingleton();
}

TEST_F(TypeTemplatesTest, ValueTypesHoldTheirOwnCopies)
{
    Brookhold::ResourceHandle original(QStringLiteral("/Repo/a.png"));
    PyObject *wrapped = HandleConverter::pyTypeFromCType(original);
    ASSERT_NE(wrapped, nullptr);
    // Points at the value inside the wrapper, so it is valid until the DECREF below; the differing
    // address shows it is not the original.
    Brookhold::ResourceHandle *copy = HandleConverter::pyTypeAsCType(wrapped);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &original);
    EXPECT_EQ(copy->stringIdentifier(), QStringLiteral("/Repo/a.png"));

    Brookhold::ResourceHandle target(QStringLiteral("/Repo/other"));
    EXPECT_EQ(HandleConverter::argParser(wrapped, &target), 1);
    EXPECT_EQ(target.stringIdentifier(), QStringLiteral("/Repo/a.png"));
    // A value type has no null pointer to stand for None, so the target is reset to an empty
    // handle.
    EXPECT_EQ(HandleConverter::argParser(Py_None, &target), 1);
    EXPECT_TRUE(target.stringIdentifier().isEmpty());
    Py_DECREF(wrapped);
    EXPECT_EQ(original.stringIdentifier(), QStringLiteral("/Repo/a.png"));

    // Made from Python: a fresh empty value of its own.
    EXPECT_EQ(exec("h = bound.ResourceHandle()\nresult = h.stringIdentifier"), QStringLiteral("''"));
}
