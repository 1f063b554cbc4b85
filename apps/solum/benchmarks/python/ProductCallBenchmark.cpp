// What a script pays to reach the product's own objects: `sheet.call(
// "isBeingMoved")`, `variation.call("containsObject", item)` and a property
// read (`sheet.identifier`), each against a plain Python function call with
// the same arguments in the same interpreter. Each iteration runs both
// statements kLoop times in a Python loop, the order swapping every
// iteration; "ratio" is the bound statement's time over the plain one's.
#include "python/base/PythonHeaders.h"

#include "base/Logging.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/obvariation.h"
#include "python/base/PyQType.h"
#include "python/base/PythonEmbedding.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdlib>

using namespace Hueloom;
using namespace Hueloom::Canvas;

namespace {

constexpr int kLoop = 1000;

PyObject *s_globals = nullptr;
PyThreadState *s_state = nullptr;

PyObject *compile(const char *statement)
{
    const QByteArray source = QByteArray("for _ in loop:\n    ") + statement + "\n";
    PyObject *code = Py_CompileString(source.constData(), "<benchmark>", Py_file_input);
    if (!code) {
        PyErr_Print();
        std::abort();
    }
    return code;
}

// Runs the loop once; its time in nanoseconds, -1 when the statement raised.
qint64 timed(PyObject *code)
{
    QElapsedTimer timer;
    timer.start();
    PyObject *outcome = PyEval_EvalCode(code, s_globals, s_globals);
    const qint64 elapsed = timer.nsecsElapsed();
    if (!outcome) {
        PyErr_Print();
        return -1;
    }
    Py_DECREF(outcome);
    return elapsed;
}

void compare(benchmark::State &state, const char *bound, const char *plain, const char *expected)
{
    PyEval_AcquireThread(s_state);
    // Both statements' answers, checked once.
    const QByteArray check
        = QByteArray("same = (") + bound + ") == (" + expected + ") and (" + plain + ") == (" + expected + ")\n";
    PyObject *checked = PyRun_String(check.constData(), Py_file_input, s_globals, s_globals);
    if (!checked || PyDict_GetItemString(s_globals, "same") != Py_True) {
        PyErr_Print();
        Py_XDECREF(checked);
        PyEval_ReleaseThread(s_state);
        state.SkipWithError("wrong answer");
        return;
    }
    Py_DECREF(checked);
    PyObject *boundCode = compile(bound);
    PyObject *plainCode = compile(plain);
    qint64 boundNs = 0;
    qint64 plainNs = 0;
    bool boundFirst = true;
    for (auto _ : state) {
        qint64 b = 0;
        qint64 p = 0;
        if (boundFirst) {
            b = timed(boundCode);
            p = timed(plainCode);
        } else {
            p = timed(plainCode);
            b = timed(boundCode);
        }
        boundFirst = !boundFirst;
        if (b < 0 || p < 0) {
            state.SkipWithError("the statement raised");
            break;
        }
        boundNs += b;
        plainNs += p;
        state.SetIterationTime(double(b) * 1e-9);
    }
    Py_DECREF(boundCode);
    Py_DECREF(plainCode);
    PyEval_ReleaseThread(s_state);
    const double statements = double(state.iterations()) * kLoop;
    state.counters["bound_ns"] = double(boundNs) / statements;
    state.counters["plain_ns"] = double(plainNs) / statements;
    state.counters["ratio"] = plainNs > 0 ? double(boundNs) / double(plainNs) : 0.0;
}

void BM_SheetCallIsBeingMoved(benchmark::State &state)
{
    compare(state, "sheet.call('isBeingMoved')", "none()", "False");
}
BENCHMARK(BM_SheetCallIsBeingMoved)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_VariationCallContainsObject(benchmark::State &state)
{
    compare(state, "variation.call('containsObject', item)", "one(item)", "True");
}
BENCHMARK(BM_VariationCallContainsObject)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SheetPropertyRead(benchmark::State &state)
{
    compare(state, "sheet.identifier", "number()", "identifier");
}
BENCHMARK(BM_SheetPropertyRead)->UseManualTime()->Unit(benchmark::kMicrosecond);

struct Objects
{
    DocumentSP document;
    SheetItemSP sheet;
    ImageItemSP item;
};

void set(const char *name, QObject *object)
{
    PyObject *wrapper = Python::PyObject_FromQObject(object);
    if (!wrapper) {
        PyErr_Print();
        std::abort();
    }
    PyDict_SetItemString(s_globals, name, wrapper);
    Py_DECREF(wrapper);
}

void setUp(Objects &objects)
{
    configure_oberline_logger(kDefaultLoggerConfig);
    Brookhold::ResourceTypeInfo::registerBuiltInResourceTypes();
    Brookhold::Manager::CreateSingleton();
    objects.document = DocumentSP(new Document(nullptr));
    objects.sheet = SheetItemSP(new SheetItem(objects.document.data()));
    objects.sheet->insertToParent(objects.document.data(), -1, false);
    objects.sheet->setIdentifier(42);
    objects.item = ImageItemSP(new ImageItem(objects.document.data()));
    objects.item->insertToParent(objects.sheet.data(), -1, false);
    objects.sheet->workingVariation()->addMissingObjects();

    Python::InitPython();
    s_state = Python::MainInterpreterThreadState();
    PyEval_AcquireThread(s_state);
    s_globals = PyDict_New();
    PyDict_SetItemString(s_globals, "__builtins__", PyEval_GetBuiltins());
    PyRun_String("import hueloom\nimport hueloom.canvas\n"
                 "def none():\n    return False\n"
                 "def one(x):\n    return True\n"
                 "def number():\n    return 42\n"
                 "identifier = 42\nloop = range(1000)\n",
                 Py_file_input, s_globals, s_globals);
    if (PyErr_Occurred()) {
        PyErr_Print();
        std::abort();
    }
    set("sheet", objects.sheet.data());
    set("variation", objects.sheet->workingVariation());
    set("item", objects.item.data());
    PyEval_ReleaseThread(s_state);
}

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);
    // Kept to the end of the process, as scripts keep what they were given.
    auto *objects = new Objects();
    setUp(*objects);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
