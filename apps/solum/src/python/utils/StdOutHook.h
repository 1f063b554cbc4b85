#pragma once

#include <QMutex>
#include <QObject>
#include <QString>

struct _object;
typedef struct _object PyObject;

namespace Hueloom {
namespace Python {
namespace Utils {

// Collects what a script prints; the script editor shows its text.
class StdOutHook : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString data READ get WRITE set NOTIFY dataChanged)

public:
    StdOutHook();
    ~StdOutHook() override;

    QString get() const;
    void set(const QString &text);
    Q_INVOKABLE void clear();
    Q_INVOKABLE void write(const QString &text);

signals:
    void dataChanged();

private:
    mutable QMutex m_mutex;
    QString m_data;
};

// Creates the module "hueloom.utils" in the current interpreter.
void InitModule();
// A new "StdOutHook" wrapper that owns the hook (the module exists).
PyObject *newHookWrapper(StdOutHook *hook);

} // namespace Utils
} // namespace Python
} // namespace Hueloom
