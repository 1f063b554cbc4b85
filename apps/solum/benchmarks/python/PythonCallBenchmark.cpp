// What a script pays to reach a native object: a plain Python call against
// a bound method call (`object.call("add", 1, 2)`) and a property read
// (`object.value`) on a wrapper of the library's type templates. Each
// iteration runs the statement kLoop times in a Python loop, so the three
// figures share the loop's own cost; the figure is the ratio of the
// ns_per_statement counters. Each statement's answer is checked once.
#include "BenchmarkInterpreter.h"

#include "python/base/PyTypeTemplates.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QObject>


namespace {

class Counter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue)

public:
    int value() const { return m_value; }
    void setValue(int value) { m_value = value; }
    Q_INVOKABLE int add(int a, int b) const { return a + b; }
    // Methods before the one called, as a model class has many.
    Q_INVOKABLE int first() const { return 1; }
    Q_INVOKABLE int second(int a) const { return a; }
    Q_INVOKABLE QString third(const QString &text) const { return text; }

private:
    int m_value = 7;
};

} // namespace

Q_DECLARE_METATYPE(Counter *)

namespace {

using namespace Hueloom::Python;

class PyCounter;
using PyCounterBase = PyTypeBase<Counter, PyProvide_ByPointer<PyCounter>, PyConstructor_Abstract, PyQType_Methods>;
HUELOOM_PY_POINTER_TYPE(PyCounter, PyCounterBase);

using namespace BenchmarkInterpreter;

Counter *s_counter = nullptr;

void runStatement(benchmark::State &state, const char *statement, long expected)
{
    const Inside inside;
    PyObject *code = compileLoop(statement);
    // The statement's answer, checked once against the native one.
    PyObject *check
        = PyRun_String((QByteArray("check = ") + statement).constData(), Py_file_input, globals(), globals());
    if (!check || PyLong_AsLong(PyDict_GetItemString(globals(), "check")) != expected) {
        PyErr_Print();
        state.SkipWithError("wrong answer");
    }
    Py_XDECREF(check);
    for (auto _ : state) {
        if (!run(code)) {
            state.SkipWithError("the statement raised");
            break;
        }
    }
    Py_DECREF(code);
    state.SetItemsProcessed(state.iterations() * kLoop);
    state.counters["ns_per_statement"] = benchmark::Counter(double(state.iterations()) * kLoop,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PlainPythonCall(benchmark::State &state)
{
    runStatement(state, "add(1, 2)", 3);
}

void BM_BoundMethodCall(benchmark::State &state)
{
    runStatement(state, "o.call('add', 1, 2)", 3);
}

void BM_PropertyRead(benchmark::State &state)
{
    runStatement(state, "o.value", 7);
}

BENCHMARK(BM_PlainPythonCall);
BENCHMARK(BM_BoundMethodCall);
BENCHMARK(BM_PropertyRead);

void setUp()
{
    start("def add(a, b):\n    return a + b\n");
    const Inside inside;
    qRegisterMetaType<Counter *>();
    PyType_register<PyCounter>(nullptr, "Counter");
    s_counter = new Counter();
    put("o", PyCounter::Converter::pyTypeFromCType(s_counter));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "PythonCallBenchmark.moc"
