/*
 * Tests the conversions between Python objects and Qt values by calling the C++ functions
 * directly. The fixture holds the main Python thread state during each test, while eval makes
 * Python values and repr turns them into text to compare. References need care: a value from eval
 * belongs to the caller, and repr releases the one it is given. A pending Python exception is part
 * of what the conversions report, so tests check it and clear it before going on.
 */
#include "PythonTestSupport.h"

#include "model/brookhold/ResourceTypeInfo.h"

#include <QPoint>
#include <QSize>
#include <QStringList>
#include <QVariantMap>
#include <QVector4D>

using namespace PythonTest;
using namespace Hueloom::Python;

namespace {

class ConversionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SetUp runs before each test, but the static flag lets the resource types be registered
        // once per process. The 'palette' lookups depend on them.
        static bool registered = false;
        if (!registered) {
            Hueloom::Brookhold::ResourceTypeInfo::registerBuiltInResourceTypes();
            registered = true;
        }
        // Held through a pointer because the thread state must stay entered from here until
        // TearDown, beyond the scope of one function.
        entered = new ScopedPythonThread(mainThreadState());
    }
    void TearDown() override
    {
        // Clears an exception left by a failed test so that it cannot reach the next one. This
        // must come before the delete, while the thread state is still held.
        PyErr_Clear();
        delete entered;
    }

    // Evaluates one expression, not statements, in a fresh dictionary, so nothing carries over
    // between calls. The result is a new reference that the caller must release, or null with an
    // exception pending.
    static PyObject *eval(const char *expression)
    {
        PyObject *globals = PyDict_New();
        PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins());
        PyObject *value = PyRun_String(expression, Py_eval_input, globals, globals);
        Py_DECREF(globals);
        return value;
    }

    // Takes over the caller's reference and releases it, so a fresh result can be passed straight
    // in. A null becomes "<null>" and leaves the pending exception as it was.
    static QString repr(PyObject *object)
    {
        if (!object)
            return QStringLiteral("<null>");
        PyObject *text = PyObject_Repr(object);
        const QString result = PyString_ToQString(text);
        Py_XDECREF(text);
        Py_DECREF(object);
        return result;
    }

    ScopedPythonThread *entered = nullptr;
};

} // namespace

TEST_F(ConversionTest, PythonValuesToVariants)
{
    struct Row
    {
        const char *expression;
        // The Qt type asked for, or 0 to let the Python value decide.
        int typeId;
        int expectedType;
        QVariant expected;
        // Whether a Python exception must be pending after the conversion.
        bool errorLeft;
    };
    const int paletteType = Hueloom::Brookhold::ResourceTypeInfo::getResourceTypeById(QStringLiteral("palette"));
    // With no type asked for, a Python float becomes a Float, and Double has to be requested. An
    // invalid result has two forms: a value with no default Qt form, such as None or a dict,
    // leaves no exception, while one that cannot meet the requested type, such as 2.0 as Int,
    // does. A resource type's name is accepted where an int is wanted and gives its id.
    const Row rows[] = {
        {"0.1", 0, QMetaType::Float, QVariant(0.1f), false},
        {"0.1", QMetaType::Double, QMetaType::Double, QVariant(0.1), false},
        {"3", QMetaType::Float, QMetaType::Float, QVariant(3.0f), false},
        {"3", 0, QMetaType::Int, QVariant(3), false},
        {"True", 0, QMetaType::Bool, QVariant(true), false},
        {"True", QMetaType::Int, QMetaType::Int, QVariant(1), false},
        {"'palette'", QMetaType::Int, QMetaType::Int, QVariant(paletteType), false},
        {"2.0", QMetaType::Int, QMetaType::UnknownType, QVariant(), true},
        // A name of no type is no number either.
        {"'nonsense'", QMetaType::Int, QMetaType::UnknownType, QVariant(), true},
        {"7", QMetaType::UInt, QMetaType::UInt, QVariant(7u), false},
        {"255", QMetaType::UChar, QMetaType::UChar, QVariant::fromValue(uchar(255)), false},
        // Out of range is refused with the reason, never wrapped.
        {"-1", QMetaType::UInt, QMetaType::UnknownType, QVariant(), true},
        {"65536", QMetaType::UShort, QMetaType::UnknownType, QVariant(), true},
        {"(1, 2)", QMetaType::QPoint, QMetaType::QPoint, QVariant(QPoint(1, 2)), false},
        {"(1, 2)", QMetaType::QSize, QMetaType::QSize, QVariant(QSize(1, 2)), false},
        {"(1, 2)", 0, QMetaType::UnknownType, QVariant(), false},
        {"(1, 2, 3)", QMetaType::QPoint, QMetaType::UnknownType, QVariant(), true},
        {"(1, 2, 3)", QMetaType::QVector3D, QMetaType::QVector3D, QVariant(QVector3D(1, 2, 3)), false},
        {"None", 0, QMetaType::UnknownType, QVariant(), false},
        {"{'a': 1}", 0, QMetaType::UnknownType, QVariant(), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(QStringLiteral("%1 as %2").arg(row.expression).arg(row.typeId).toStdString());
        PyObject *object = eval(row.expression);
        ASSERT_NE(object, nullptr);
        const QVariant converted = PyObject_ToVariant(object, row.typeId);
        // Released before the checks, so the variant has to stand without the Python object.
        Py_DECREF(object);
        // Compared separately because QVariant's equality can convert between numeric types and so
        // hide a wrong one.
        EXPECT_EQ(converted.userType(), row.expectedType);
        EXPECT_EQ(converted, row.expected);
        EXPECT_EQ(PyErr_Occurred() != nullptr, row.errorLeft);
        PyErr_Clear();
    }
    PyObject *names = eval("{'a', 'b'}");
    const QVariant set = PyObject_ToVariant(names, qMetaTypeId<QSet<QString>>());
    Py_DECREF(names);
    EXPECT_EQ(set.value<QSet<QString>>(), (QSet<QString>{"a", "b"}));
    PyObject *types = eval("['palette', 3]");
    const QVariant list = PyObject_ToVariant(types, qMetaTypeId<QList<int>>());
    Py_DECREF(types);
    // Names and numbers may be mixed: 'palette' is looked up and 3 is taken as it is.
    EXPECT_EQ(list.value<QList<int>>(), (QList<int>{paletteType, 3}));
    // One entry that is no type refuses the list, with its reason left.
    PyObject *wrong = eval("['palette', 3, 1.5]");
    EXPECT_FALSE(PyObject_ToVariant(wrong, qMetaTypeId<QList<int>>()).isValid());
    Py_DECREF(wrong);
    EXPECT_TRUE(PyErr_ExceptionMatches(PyExc_TypeError));
    PyErr_Clear();
}

TEST_F(ConversionTest, VariantsToPythonValues)
{
    struct Row
    {
        const char *name;
        QVariant value;
        const char *expected;
    };
    // The large values catch a detour through a narrower signed type: 4000000000 forced into a
    // 32-bit int would come out as -294967296. The byte array is given its length, 2, because its
    // first byte is zero and would otherwise end it.
    const Row rows[] = {
        {"float", QVariant(0.5f), "0.5"},
        {"double", QVariant(0.25), "0.25"},
        {"bool", QVariant(true), "True"},
        {"size", QVariant(QSize(3, 4)), "(3, 4)"},
        {"point", QVariant(QPointF(1.5, 2)), "(1.5, 2.0)"},
        {"vector3", QVariant(QVector3D(1, 2, 3)), "(1.0, 2.0, 3.0)"},
        {"vector4", QVariant(QVector4D(1, 2, 3, 4)), "(1.0, 2.0, 3.0, 4.0)"},
        {"unsigned", QVariant(7u), "7"},
        {"unsigned beyond int", QVariant(4000000000u), "4000000000"},
        {"long long", QVariant(qlonglong(-5000000000LL)), "-5000000000"},
        {"unsigned long long", QVariant(qulonglong(18000000000000000000ULL)), "18000000000000000000"},
        {"strings", QVariant(QStringList{"a", "b"}), "['a', 'b']"},
        {"bytes", QVariant(QByteArray("\x00\xff", 2)), "b'\\x00\\xff'"},
        {"map", QVariant(QVariantMap{{"a", 1}}), "<null>"},
        {"invalid", QVariant(), "<null>"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(repr(PyObject_FromVariant(row.value)), QString::fromLatin1(row.expected));
        // Holds for the map and the invalid variant too: they give null with no exception, so
        // callers must test for null.
        EXPECT_EQ(PyErr_Occurred(), nullptr);
    }
}

TEST_F(ConversionTest, TextRoundTripsAsUtf8)
{
    const QString name = QStringLiteral("Cajón 色 \U0001F3A8");
    PyObject *text = PyObject_FromVariant(QVariant(name));
    ASSERT_NE(text, nullptr);
    // Python counts code points, but QString counts UTF-16 units. The emoji takes two units, so
    // this name has 9 code points and a size() of 10, hence toUcs4.
    EXPECT_EQ(PyUnicode_GetLength(text), name.toUcs4().size());
    EXPECT_EQ(PyObject_ToVariant(text, 0).toString(), name);
    Py_DECREF(text);

    // Long enough to show up truncation by a fixed-size buffer.
    const QString longText(200000, QLatin1Char('y'));
    PyObject *big = PyString_FromQString(longText);
    EXPECT_EQ(PyString_ToQString(big), longText);
    Py_DECREF(big);
}

TEST_F(ConversionTest, ColourValues)
{
    Color_register(nullptr);
    EXPECT_EQ(PyColor_AsQColor(nullptr).isValid(), false);
    PyObject *blank = PyColor_FromQColor(QColor());
    EXPECT_TRUE(PyColor_Check(blank));
    // An invalid colour stays invalid on the way through Python and does not turn into black.
    EXPECT_FALSE(PyColor_AsQColor(blank).isValid());
    Py_DECREF(blank);

    PyObject *red = PyColor_FromQColor(QColor(Qt::red));
    EXPECT_EQ(PyObject_ToVariant(red, 0).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(PyObject_ToQObject(red), nullptr);
    Py_DECREF(red);
    // QColor stores 0.5 as 32768 of 65535, which reads back as 0.500008.
    EXPECT_EQ(repr(PyObject_FromVariant(QVariant(QColor::fromRgbF(1, 0.5, 0, 1)))),
              QStringLiteral("hueloom.Color(1.0, 0.500008, 0.0, 1.0)"));

    // This module and its dictionary are borrowed references, so neither is released here.
    PyObject *module = PyImport_AddModule("__main__");
    PyObject *globals = PyModule_GetDict(module);
    PyObject *sample = PyColor_FromQColor(QColor());
    // Takes the type from an instance and names it C so that snippets can construct colours. The
    // dictionary keeps its own reference to the type, so sample can go.
    PyDict_SetItemString(globals, "C", reinterpret_cast<PyObject *>(Py_TYPE(sample)));
    Py_DECREF(sample);
    auto value = [&](const char *code) {
        PyObject *result = PyRun_String(code, Py_eval_input, globals, globals);
        return repr(result);
    };
    EXPECT_EQ(value("C().rgba"), QStringLiteral("(0.0, 0.0, 0.0, 1.0)"));
    // Components pass through QColor's 16 bits per channel.
    EXPECT_EQ(value("tuple(round(x, 3) for x in C(1, 0.5).rgba)"), QStringLiteral("(1.0, 0.5, 0.0, 1.0)"));
    // Py_file_input allows statements, and c stays in the shared globals for the expressions that
    // follow.
    PyRun_String("c = C(1, 0.5)\nc.a = 0.25\n", Py_file_input, globals, globals);
    EXPECT_EQ(value("tuple(round(x, 3) for x in c.rgba)"), QStringLiteral("(1.0, 0.5, 0.0, 0.25)"));
    EXPECT_EQ(value("c.x"), QStringLiteral("<null>"));
    EXPECT_TRUE(PyErr_ExceptionMatches(PyExc_AttributeError));
    PyErr_Clear();
    PyRun_String("c.x = 1\n", Py_file_input, globals, globals);
    PyObject *type = nullptr, *message = nullptr, *traceback = nullptr;
    // Fetching clears the pending exception and hands over three references. Some may be null,
    // hence Py_XDECREF below.
    PyErr_Fetch(&type, &message, &traceback);
    EXPECT_EQ(repr(PyObject_Str(message)), QStringLiteral("'Error no such attribute: x'"));
    Py_XDECREF(type);
    Py_XDECREF(message);
    Py_XDECREF(traceback);
    // The __main__ dictionary outlives this test, so the names are removed for whatever runs next.
    PyDict_DelItemString(globals, "C");
    PyDict_DelItemString(globals, "c");
}

TEST_F(ConversionTest, ContainerHelpers)
{
    PyObject *mixed = eval("[1, 'a', 2, None, 'b']");
    // These helpers skip entries of other kinds, unlike the QList<int> conversion, which refuses
    // the whole list over one wrong entry.
    EXPECT_EQ(PyObject_ToIntList(mixed), (QList<int>{1, 2}));
    EXPECT_EQ(PyObject_ToStringList(mixed), (QStringList{"a", "b"}));
    Py_DECREF(mixed);
    // The map is written with b first but a comes out first, so the dict is filled in key order.
    EXPECT_EQ(repr(PyObject_FromStringMap({{"b", "2"}, {"a", "1"}})), QStringLiteral("{'a': '1', 'b': '2'}"));
}
