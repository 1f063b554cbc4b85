/*
 * Runs scripts through PythonInterpreter objects and checks what comes back by way of the
 * StdOutHook behind stdOut(). Prints and tracebacks land in the same hook, whose text grows from
 * run to run until clear() empties it, so several checks look just at the end of the text. Every
 * test makes its own interpreters, while the Python runtime and the Target converter are set up
 * once for the process by PythonTestSupport.cpp.
 */
#include "PythonTestSupport.h"

#include "python/utils/PythonInterpreter.h"
#include "python/utils/StdOutHook.h"

#include <QSignalSpy>

#include <thread>

using namespace PythonTest;
using namespace Hueloom::Python;
using namespace Hueloom::Python::Utils;

namespace {

// Yields the text gathered since the hook was made or last cleared. When the stream is not a
// StdOutHook, the marker text makes the comparison fail instead of a null pointer being followed.
QString output(const PythonInterpreter &interpreter)
{
    auto *hook = qobject_cast<StdOutHook *>(interpreter.stdOut());
    return hook ? hook->get() : QStringLiteral("<no hook>");
}

} // namespace

TEST(InterpreterTest, OutputAndVariablesPersistAcrossRuns)
{
    PythonInterpreter interpreter;
    ASSERT_TRUE(interpreter.isValid());
    auto *hook = qobject_cast<StdOutHook *>(interpreter.stdOut());
    ASSERT_NE(hook, nullptr);
    QSignalSpy changed(hook, &StdOutHook::dataChanged);
    EXPECT_FALSE(interpreter.runString("print('hello')").isValid());
    EXPECT_EQ(hook->get(), QStringLiteral("hello\n"));
    EXPECT_GE(changed.count(), 1);

    interpreter.runString("x = 1");
    interpreter.runString("print(x)");
    EXPECT_EQ(hook->get(), QStringLiteral("hello\n1\n"));

    // Counting starts from zero here, and the second clear() finds the hook already empty, so a
    // count of 2 means the signal comes even when no text changes.
    changed.clear();
    hook->clear();
    hook->clear();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(hook->get().isEmpty());

    interpreter.runString("import sys\nprint(sys.path[0])");
    EXPECT_EQ(hook->get(), QStringLiteral("/hueloom-test/app/Resources/site-packages\n"));
}

TEST(InterpreterTest, ErrorsGoToTheHookWithTheirTraceback)
{
    PythonInterpreter interpreter;
    // Functions look free names up in their globals, so the expected NameError pins that x,
    // assigned at the top level of a script, is not stored there.
    interpreter.runString("x = 5\ndef f():\n    return x\nf()\n");
    const QString text = output(interpreter);
    EXPECT_TRUE(text.contains("Traceback (most recent call last)")) << text.toStdString();
    EXPECT_TRUE(text.contains("NameError")) << text.toStdString();

    interpreter.runString("y = 2\n");
    // This source does not compile, so no part of it runs and y keeps the 2 of the line before.
    interpreter.runString("y = (\n");
    EXPECT_TRUE(output(interpreter).contains("SyntaxError"));
    interpreter.runString("print(y)");
    EXPECT_TRUE(output(interpreter).endsWith("2\n"));
}

TEST(InterpreterTest, VariablesAreAddedAsWrappersAndRemoved)
{
    PythonInterpreter interpreter;
    Target target;
    target.setTitle(QStringLiteral("Sheet ü"));
    // The cast matters: targetFromVariant tests for exactly QObject*, and a QVariant made from a
    // Target* would carry another type id.
    interpreter.addVariable(QStringLiteral("currentSheet"), QVariant::fromValue(static_cast<QObject *>(&target)));
    interpreter.addVariable(QStringLiteral("count"), QVariant(3));
    interpreter.runString("print(type(currentSheet).__name__, currentSheet.title, count)");
    EXPECT_EQ(output(interpreter).toStdString(), std::string("Target Sheet ü 3\n"));
    interpreter.delVariable(QStringLiteral("currentSheet"));
    interpreter.delVariable(QStringLiteral("never there"));
    interpreter.runString("print('currentSheet' in dir())");
    EXPECT_TRUE(output(interpreter).endsWith("False\n"));
}

TEST(InterpreterTest, InterpretersAreSeparate)
{
    PythonInterpreter first;
    PythonInterpreter second;
    first.runString("import colorsys\nv = 1");
    second.runString("import sys\nprint('colorsys' in sys.modules, 'v' in dir())");
    EXPECT_EQ(output(second), QStringLiteral("False False\n"));
    EXPECT_TRUE(output(first).isEmpty());
}

TEST(InterpreterTest, HookOutlivesAScriptThatDropsItsStreams)
{
    PythonInterpreter interpreter;
    interpreter.runString("import sys\nsys.stdout = None\nsys.stderr = None\nimport gc\ngc.collect()\n");
    auto *hook = qobject_cast<StdOutHook *>(interpreter.stdOut());
    ASSERT_NE(hook, nullptr);
    hook->write(QStringLiteral("still here"));
    EXPECT_EQ(hook->get(), QStringLiteral("still here"));
    interpreter.runString("import sys\nsys.stdout = sys.__stdout__\n");
}

// Two threads run scripts at once, each in an interpreter of its own made on
// that thread; the bound calls hand the lock over while they run.
TEST(InterpreterTest, TwoThreadsRunScriptsAtOnce)
{
    Target target;
    QString results[2];
    auto worker = [&](int index) {
        PythonInterpreter interpreter;
        interpreter.addVariable(QStringLiteral("t"), QVariant::fromValue(static_cast<QObject *>(&target)));
        // 2000 rounds of adding index + 1 give 2000 for index 0 and 4000 for index 1.
        interpreter.runString(QStringLiteral("total = 0\nfor i in range(2000):\n    total = t.call('add', total, %1)\n"
                                             "print(total)")
                                  .arg(index + 1));
        results[index] = output(interpreter);
    };
    std::thread first(worker, 0);
    std::thread second(worker, 1);
    first.join();
    second.join();
    EXPECT_EQ(results[0].toStdString(), std::string("2000\n"));
    EXPECT_EQ(results[1].toStdString(), std::string("4000\n"));
}
