#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

struct _object;
typedef struct _object PyObject;
struct _ts;
typedef struct _ts PyThreadState;

namespace Hueloom {
namespace Python {
namespace Utils {

class StdOutHook;

// Runs scripts in a sub-interpreter of its own, keeping their variables
// between runs and their output in a StdOutHook.
class PythonInterpreter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *stdOut READ stdOut CONSTANT)

public:
    PythonInterpreter();
    ~PythonInterpreter() override;

    QObject *stdOut() const;
    bool isValid() const { return m_state != nullptr; }

    Q_INVOKABLE void addVariable(const QString &name, const QVariant &value);
    Q_INVOKABLE void delVariable(const QString &name);
    Q_INVOKABLE QVariant runString(const QString &command);

private:
    // The calling thread's own state in this sub-interpreter.
    PyThreadState *threadState();

    PyThreadState *m_state = nullptr;
    Qt::HANDLE m_creatorThread = nullptr;
    QMutex m_statesMutex;
    QHash<Qt::HANDLE, PyThreadState *> m_otherStates;
    PyObject *m_globals = nullptr;
    PyObject *m_variables = nullptr;
    // Held until the sub-interpreter ends, so that a script replacing
    // sys.stdout and sys.stderr never frees the hook under the interpreter.
    PyObject *m_hookWrapper = nullptr;
    QPointer<StdOutHook> m_stdOut;
};

} // namespace Utils
} // namespace Python
} // namespace Hueloom
