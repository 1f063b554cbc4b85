/*
 * Runs short Python snippets against a C++ object that they see as t, and checks properties,
 * method calls, refusals, the object tree and the wrappers themselves. Most tests hand the code
 * and the object to run and compare the text it gives back, which is the Python repr of result or
 * the error message. Where a script changes something, the C++ object is read afterwards to
 * confirm it. WrappersAndTheTypeRegistry instead calls the C API directly, so it has to enter the
 * Python thread itself.
 */
#include "PythonTestSupport.h"

using namespace PythonTest;
using namespace Hueloom::Python;

TEST(AccessTest, PropertiesReadAndWriteThroughAttributes)
{
    Target target;
    target.setTitle(QStringLiteral("Été"));
    EXPECT_EQ(run("result = (t.title, t.flag, t.axis)", &target), QStringLiteral("('Été', False, (1.0, 2.0, 3.0))"));
    // A double must not pass through float on the way: 0.1 would then read back as
    // 0.10000000149011612. The int 2 given to width is accepted and arrives as 2.0.
    EXPECT_EQ(run("t.title = 'Ω sheet'\nt.ratio = 0.1\nt.width = 2\nresult = t.ratio", &target), QStringLiteral("0.1"));
    EXPECT_EQ(target.title(), QStringLiteral("Ω sheet"));
    // A double property keeps the whole value.
    EXPECT_EQ(target.ratio(), 0.1);
    EXPECT_EQ(target.width(), 2.0f);
    // The leading zero byte shows that the conversion goes by the array's length; stopping at a
    // terminator would give b''.
    EXPECT_EQ(run("result = t.data", &target), QStringLiteral("b'\\x00\\xffab'"));
}

TEST(AccessTest, AttributeErrorsNameTheAttribute)
{
    Target target;
    struct Row
    {
        const char *code;
        const char *message;
    };
    // QObject::setProperty on its own would create a dynamic property for an unknown name, so the
    // second row pins that assigning to missing raises instead. That message also names the Python
    // type of the refused value, here int.
    const Row rows[] = {
        {"result = t.missing", "AttributeError: No such attribute: missing"},
        {"t.missing = 3", "AttributeError: No such attribute: missing : int"},
        // A property without a setter says so, whatever the value.
        {"t.axis = (1, 2, 3)", "AttributeError: Error setting attribute: axis is read-only"},
        {"t.data = b'x'", "AttributeError: Error setting attribute: data is read-only"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.code);
        const QString outcome = run(QString::fromLatin1(row.code), &target);
        // A substring is enough, so the text around the message may vary.
        EXPECT_TRUE(outcome.contains(QString::fromUtf8(row.message))) << outcome.toStdString();
    }
    // An existing dynamic property can be written; a new one cannot be made.
    target.setProperty("extra", 1);
    EXPECT_EQ(run("t.extra = 5\nresult = t.extra", &target), QStringLiteral("5"));
}

TEST(AccessTest, MethodsAreChosenByNameAndArgumentCount)
{
    Target target;
    struct Row
    {
        const char *code;
        const char *expected;
    };
    // A bare name is matched by argument count, while a full signature such as pick(int) selects
    // one overload. Several resulting values come back as a tuple: swap with 1 and 2 gives (2, 1).
    // A call with nothing to return gives None.
    const Row rows[] = {
        {"result = t.call('add', 2, 3)", "5"},
        {"result = t.call('half', 0.25)", "0.125"},
        {"result = t.call('halfFloat', 0.5)", "0.25"},
        {"result = t.call('pick', 'x')", "'text x'"},
        {"result = t.call('pick(int)', 4)", "'number 4'"},
        {"result = t.call('bump', 1)", "(22, 11)"},
        {"result = t.call('swap', 1, 2)", "(2, 1)"},
        {"result = t.call('setOn', True)", "None"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(run(QString::fromLatin1(row.code), &target), QString::fromLatin1(row.expected));
    }
    // The None from setOn does not show that it ran, so its effect is read from the target, which
    // the rows share.
    EXPECT_TRUE(target.flag());
}

TEST(AccessTest, BadCallsAreRefusedWithTheirMessages)
{
    Target target;
    struct Row
    {
        const char *code;
        const char *message;
    };
    // A bare name with the wrong count finds no method, whereas a full signature is found first
    // and then complains about the count: add(int,int) with one argument "expects 2 arguments, 1
    // given". The int 1 is refused for a bool parameter. The hidden and guarded methods are
    // reported as not found, even when guarded is asked for by its signature.
    const Row rows[] = {
        {"t.call()", "TypeError: PythonTest::Target.call - no method name to call given"},
        {"t.call('add', 1)", "TypeError: PythonTest::Target::add - no such method found that takes 1 parameters"},
        {"t.call('add(int,int)', 1)", "TypeError: PythonTest::Target::add(int,int) expects 2 arguments, 1 given"},
        {"t.call('setOn', 1)", "TypeError: PythonTest::Target::setOn expects argument 1 to be bool, int given"},
        // A value with no Qt form is named by its Python type.
        {"t.call('pick', None)", "expects argument 1 to be str, NoneType given"},
        {"t.call(5)", "TypeError: PythonTest::Target.call - the method name must be a str"},
        {"t.call('hidden')", "PythonTest::Target::hidden - no such method found that takes 0 parameters"},
        {"t.call('guarded()')", "PythonTest::Target::guarded() - no such method found that takes 0 parameters"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.code);
        const QString outcome = run(QString::fromLatin1(row.code), &target);
        EXPECT_TRUE(outcome.contains(QString::fromLatin1(row.message))) << outcome.toStdString();
    }
    // The refused setOn call must fail before the method runs, so the flag keeps its initial
    // value.
    EXPECT_FALSE(target.flag());
    // A plain script still works after the failures, so no earlier exception is left to spoil the
    // next run.
    EXPECT_EQ(run("result = 1", &target), QStringLiteral("1"));
    // Counting stays native: scripts cannot add or drop references.
    Hueloom::ObjectSP model(new Hueloom::Object());
    EXPECT_TRUE(run("t.call('decReferences')", model.data()).contains("no such method found"));
    // The one reference is the one model holds: neither the refused call nor the wrapper made for
    // the script changes the count.
    EXPECT_EQ(model->numReferences(), 1u);
}

// A Python int reaches an unsigned parameter when it fits; a negative or
// larger one is refused naming the argument instead of wrapping round.
TEST(AccessTest, IntsConvertToUnsignedParametersWithinTheirRange)
{
    Target target;
    struct Row
    {
        const char *code;
        const char *expected;
    };
    // Limits are tested in pairs: 65535 passes and 65536 is refused, likewise 255 and 256. The
    // first parameter of part is signed, so 2**32 + 5, which would wrap to 5, is refused against
    // the signed range. A value out of range raises OverflowError, but a wrong type raises
    // TypeError, even for 2.0, which is a whole number.
    const Row rows[] = {
        {"result = t.call('part', 7, 3)", "'7/3'"},
        {"result = t.call('part', 0, 0)", "'0/0'"},
        {"result = t.call('part', 1, 4294967295)", "'1/4294967295'"},
        {"result = t.call('wide', 18446744073709551615)", "'18446744073709551615'"},
        {"result = t.call('longer', 2**40)", "'1099511627776'"},
        {"result = t.call('shorter', 65535)", "'65535'"},
        {"result = t.call('byte', 255)", "'255'"},
        {"t.call('part', 1, -1)",
         "OverflowError: PythonTest::Target::part argument 2: -1 is not an int from 0 to 4294967295"},
        {"t.call('part', 1, 4294967296)",
         "OverflowError: PythonTest::Target::part argument 2: 4294967296 is not an int from 0 to 4294967295"},
        {"t.call('wide', 2**64)", "argument 1: 18446744073709551616 is not an int from 0 to 18446744073709551615"},
        {"t.call('wide', -1)", "argument 1: -1 is not an int from 0 to 18446744073709551615"},
        {"t.call('longer', -5)", "argument 1: -5 is not an int from 0 to 18446744073709551615"},
        {"t.call('shorter', 65536)", "argument 1: 65536 is not an int from 0 to 65535"},
        {"t.call('byte', 256)", "argument 1: 256 is not an int from 0 to 255"},
        // A signed int that does not fit is refused the same way.
        {"t.call('part', 2**32 + 5, 1)",
         "OverflowError: PythonTest::Target::part argument 1: 4294967301 is not an int from -2147483648 to 2147483647"},
        {"t.call('part', 1, 2.0)", "TypeError: PythonTest::Target::part expects argument 2 to be int, float given"},
        {"t.call('part', 1, '2')", "expects argument 2 to be int, str given"},
        {"t.call('part', 1, None)", "expects argument 2 to be int, NoneType given"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.code);
        const QString outcome = run(QString::fromLatin1(row.code), &target);
        // Results and error messages share this check. The quotes inside an expected result are
        // part of the match, so '255' cannot be found within a longer number.
        EXPECT_TRUE(outcome.contains(QString::fromLatin1(row.expected))) << outcome.toStdString();
    }
}

TEST(AccessTest, ModelObjectsListChildrenAndParent)
{
    Hueloom::ObjectSP parent(new Hueloom::Object());
    Hueloom::ObjectSP child(new Hueloom::Object());
    child->setName(QStringLiteral("child"));
    child->insertToParent(parent.data(), -1, false);
    EXPECT_EQ(run("result = [c.name for c in t.children]", parent.data()), QStringLiteral("['child']"));
    // Goes down to the child, up to its parent and down again, so both directions must lead to the
    // same objects.
    EXPECT_EQ(run("result = t.children[0].parent.children[0].name", parent.data()), QStringLiteral("'child'"));
    EXPECT_EQ(run("result = t.parent", parent.data()), QStringLiteral("None"));
    Target plain;
    // Target is not a model object, so children is an unknown attribute rather than an empty list.
    EXPECT_TRUE(run("result = t.children", &plain).contains("No such attribute: children"));
}

TEST(AccessTest, WrappersAndTheTypeRegistry)
{
    Target target;
    // Python's C API may only be used with a thread state held. This one is declared after target,
    // so it is released before target is destroyed.
    const ScopedPythonThread entered(mainThreadState());
    PyObject *wrapped = PyObject_FromQObject(&target);
    // Fatal, because Py_TYPE on the next line would dereference a null pointer.
    ASSERT_NE(wrapped, nullptr);
    EXPECT_STREQ(Py_TYPE(wrapped)->tp_name, "Target");
    // Unwrapping gives back the same address: the wrapper refers to the object and does not copy
    // it.
    EXPECT_EQ(PyObject_ToQObject(wrapped), &target);
    Py_DECREF(wrapped);

    QObject plain;
    EXPECT_EQ(PyObject_FromQObject(&plain), nullptr);
    // A class with no binding yields null without raising, so callers have to test the pointer and
    // cannot rely on an exception.
    EXPECT_EQ(PyErr_Occurred(), nullptr);
    EXPECT_EQ(PyObject_ToQObject(Py_None), nullptr);

    // An unbound subclass of a model class gets its nearest bound base.
    const Hueloom::ObjectSP model(new Hueloom::Object());
    PyObject *object = PyObject_FromQObject(model.data());
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(Py_TYPE(object)->tp_name, "ObjectT");
    Py_DECREF(object);
}

TEST(AccessTest, RttiInfoListsPropertiesAndMethods)
{
    Target target;
    // Base classes are listed before derived ones: QObject's objectName opens the listing, and an
    // empty entry comes before the PythonTest::Target heading.
    const QString listing = run("result = t.rttiInfo()", &target);
    EXPECT_TRUE(listing.startsWith("['Properties', 'property    QString objectName Readable Writable'"))
        << listing.toStdString();
    EXPECT_TRUE(listing.contains("'property    QString title Readable Writable'"));
    // The closing quote right after Readable matters, since it proves that data is not also listed
    // as Writable.
    EXPECT_TRUE(listing.contains("'property    QByteArray data Readable'"));
    EXPECT_TRUE(listing.contains("'', 'PythonTest::Target'"));
    // Each parameter name is followed by a comma and a space, so add ends in "a, b, ". The
    // parameter of destroyed has no name, which leaves just ", ".
    EXPECT_TRUE(listing.contains("'method      int add(int,int) // a, b, '"));
    EXPECT_TRUE(listing.contains("'signal      void destroyed(QObject*) // , '"));
}
