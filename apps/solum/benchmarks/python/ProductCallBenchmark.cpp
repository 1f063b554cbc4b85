// What a script pays to reach the product's own objects: `sheet.call(
// "isBeingMoved")`, `variation.call("containsObject", item)` and a property
// read (`sheet.identifier`, `sheet.transparent`), each against a plain Python
// function call with the same arguments in the same interpreter. Each
// iteration runs both statements and an empty one kLoop times in a Python
// loop, the order turning every iteration; "ratio" is the bound statement's
// time over the plain one's, "net_ratio" the same with the empty loop's time
// taken out of both.
#include "BenchmarkInterpreter.h"

#include "base/Logging.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/obvariation.h"
#include "python/base/PyQType.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdlib>

using namespace Hueloom;
using namespace Hueloom::Canvas;
using namespace BenchmarkInterpreter;

namespace {

// Runs the loop once; its time in nanoseconds, -1 when the statement raised.
qint64 timed(PyObject *code)
{
    QElapsedTimer timer;
    timer.start();
    const bool ran = run(code);
    const qint64 elapsed = timer.nsecsElapsed();
    return ran ? elapsed : -1;
}

void compare(benchmark::State &state, const char *bound, const char *plain, const char *expected)
{
    const Inside inside;
    // Both statements' answers, checked once.
    const QByteArray check
        = QByteArray("same = (") + bound + ") == (" + expected + ") and (" + plain + ") == (" + expected + ")\n";
    PyObject *checked = PyRun_String(check.constData(), Py_file_input, globals(), globals());
    if (!checked || PyDict_GetItemString(globals(), "same") != Py_True) {
        PyErr_Print();
        Py_XDECREF(checked);
        state.SkipWithError("wrong answer");
        return;
    }
    Py_DECREF(checked);
    PyObject *boundCode = compileLoop(bound);
    PyObject *plainCode = compileLoop(plain);
    PyObject *emptyCode = compileLoop("pass");
    qint64 boundNs = 0;
    qint64 plainNs = 0;
    qint64 emptyNs = 0;
    int turn = 0;
    for (auto _ : state) {
        qint64 b = 0;
        qint64 p = 0;
        qint64 e = 0;
        if (turn == 0) {
            b = timed(boundCode);
            p = timed(plainCode);
            e = timed(emptyCode);
        } else if (turn == 1) {
            p = timed(plainCode);
            e = timed(emptyCode);
            b = timed(boundCode);
        } else {
            e = timed(emptyCode);
            b = timed(boundCode);
            p = timed(plainCode);
        }
        turn = (turn + 1) % 3;
        emptyNs += e;
        if (b < 0 || p < 0 || e < 0) {
            state.SkipWithError("the statement raised");
            break;
        }
        boundNs += b;
        plainNs += p;
        state.SetIterationTime(double(b) * 1e-9);
    }
    Py_DECREF(boundCode);
    Py_DECREF(plainCode);
    Py_DECREF(emptyCode);
    const double statements = double(state.iterations()) * kLoop;
    state.counters["bound_ns"] = double(boundNs) / statements;
    state.counters["plain_ns"] = double(plainNs) / statements;
    state.counters["empty_ns"] = double(emptyNs) / statements;
    state.counters["ratio"] = plainNs > 0 ? double(boundNs) / double(plainNs) : 0.0;
    state.counters["net_ratio"] = plainNs > emptyNs ? double(boundNs - emptyNs) / double(plainNs - emptyNs) : 0.0;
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

void BM_SheetPropertyReadTransparent(benchmark::State &state)
{
    compare(state, "sheet.transparent", "none()", "False");
}
BENCHMARK(BM_SheetPropertyReadTransparent)->UseManualTime()->Unit(benchmark::kMicrosecond);

struct Objects
{
    DocumentSP document;
    SheetItemSP sheet;
    ImageItemSP item;
};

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

    start("import hueloom\nimport hueloom.canvas\n"
          "def none():\n    return False\n"
          "def one(x):\n    return True\n"
          "def number():\n    return 42\n"
          "identifier = 42\n");
    const Inside inside;
    put("sheet", Python::PyObject_FromQObject(objects.sheet.data()));
    put("variation", Python::PyObject_FromQObject(objects.sheet->workingVariation()));
    put("item", Python::PyObject_FromQObject(objects.item.data()));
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
