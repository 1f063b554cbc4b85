#include "PythonTestSupport.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace PythonTest;
using namespace Hueloom::Python;

TEST(EmbeddingTest, ScriptFolderComesFirstAndTheEnvironmentStaysOut)
{
    EXPECT_EQ(run("import sys\nresult = sys.path[0]"), QStringLiteral("'/hueloom-test/app/Resources/site-packages'"));
    EXPECT_EQ(run("import sys\nresult = [p for p in sys.path if 'from-environment' in p or p == '']"),
              QStringLiteral("[]"));
    EXPECT_EQ(run("import sys\nresult = (sys.flags.safe_path, sys.flags.ignore_environment)"),
              QStringLiteral("(True, 1)"));
}

TEST(EmbeddingTest, FillingAnInterpreterAgainAddsTheFolderAgain)
{
    SetModulePath(QStringLiteral("/hueloom-test/other"));
    {
        const ScopedPythonThread entered(mainThreadState());
        InitModules();
    }
    EXPECT_EQ(run("import sys\nresult = sys.path[:2]"),
              QStringLiteral("['/hueloom-test/other/Resources/site-packages', "
                             "'/hueloom-test/app/Resources/site-packages']"));
    const ScopedPythonThread entered(mainThreadState());
    PyObject *path = PySys_GetObject("path");
    PySequence_DelItem(path, 0);
    SetModulePath(QStringLiteral("/hueloom-test/app"));
}

TEST(EmbeddingTest, ScriptErrorsCarryTheirTracebackAndTheInterpreterGoesOn)
{
    const QString failed = run("def inner():\n    return 1 / 0\ninner()\n");
    EXPECT_TRUE(failed.startsWith("error: Traceback")) << failed.toStdString();
    EXPECT_TRUE(failed.contains("ZeroDivisionError")) << failed.toStdString();
    EXPECT_TRUE(failed.contains("in inner")) << failed.toStdString();
    EXPECT_EQ(run("result = 6 * 7"), QStringLiteral("42"));

    const QString recursed = run("def deep(n):\n    return deep(n + 1)\ndeep(0)\n");
    EXPECT_TRUE(recursed.contains("RecursionError")) << recursed.toStdString();
    EXPECT_EQ(run("result = len('x' * 10000000)"), QStringLiteral("10000000"));
}

// Two threads run scripts at once, each with its own thread state; the bound
// call gives the lock up while the native work runs.
TEST(EmbeddingTest, TwoThreadsRunScriptsWithTheirOwnThreadStates)
{
    Target target;
    std::atomic<int> failures{0};
    auto worker = [&](int seed) {
        for (int round = 0; round < 20; ++round) {
            const QString result
                = run(QStringLiteral("result = sum(t.call('add', i, %1) for i in range(50))").arg(seed), &target);
            if (result != QString::number(50 * 49 / 2 + 50 * seed))
                ++failures;
        }
    };
    std::thread first(worker, 1);
    std::thread second(worker, 2);
    first.join();
    second.join();
    EXPECT_EQ(failures.load(), 0);
}

// A thread that holds a model object's mutex and then enters Python must not
// wait for ever on a script that reads that object: the read gives the lock up
// while it waits for the mutex.
TEST(EmbeddingTest, ReadingAPropertyGivesTheLockUpWhileItWaits)
{
    Hueloom::ObjectSP object(new Hueloom::Object());
    object->setName(QStringLiteral("guarded"));
    std::atomic<bool> held{false};
    std::atomic<bool> entered{false};
    QString readName;

    std::thread holder([&] {
        const Hueloom::LockableLocker locker(*object);
        held = true;
        // Give the script time to start its read and block on the mutex.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const ScopedPythonThread inside(mainThreadState());
        entered = true;
    });
    while (!held)
        std::this_thread::yield();
    std::thread reader([&] { readName = run("result = t.name", object.data()); });
    holder.join();
    reader.join();
    EXPECT_TRUE(entered);
    EXPECT_EQ(readName, QStringLiteral("'guarded'"));
}

// Members that take only their object's own lock are reached without giving
// the interpreter up while that lock is free or the caller's own. When a
// thread holds it and then enters Python to read the same members, the
// script's read waits for the lock without the interpreter, and the holder's
// own read answers under its hold; both end and the lock is free after.
TEST(EmbeddingTest, OwnLockMembersWaitForAHeldLockWithoutTheInterpreter)
{
    struct Row
    {
        const char *code;
        const char *expected;
    };
    const Row rows[] = {
        {"result = t.identifier", "42"},
        {"result = t.call('isBeingMoved')", "False"},
        {"result = (t.identifier, t.call('isBeingMoved'), t.name)", "(42, False, 'guarded')"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.code);
        Hueloom::ObjectSP object(new Hueloom::Object());
        object->setName(QStringLiteral("guarded"));
        object->setIdentifier(42);
        std::atomic<bool> held{false};
        QString holderRead;
        QString scriptRead;
        std::thread holder([&] {
            const Hueloom::LockableLocker locker(*object);
            held = true;
            // Give the script time to start its read and meet the lock.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            holderRead = run(QString::fromLatin1(row.code), object.data());
        });
        while (!held)
            std::this_thread::yield();
        std::thread reader([&] { scriptRead = run(QString::fromLatin1(row.code), object.data()); });
        holder.join();
        reader.join();
        EXPECT_EQ(holderRead, QString::fromLatin1(row.expected));
        EXPECT_EQ(scriptRead, QString::fromLatin1(row.expected));
        bool free = false;
        std::thread([&] {
            free = object->tryLock();
            if (free)
                object->unlock();
        }).join();
        EXPECT_TRUE(free);
    }
}
