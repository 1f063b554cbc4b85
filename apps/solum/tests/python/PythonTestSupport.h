#pragma once

#include "python/base/PythonHeaders.h"

#include "model/base/Object.h"
#include "model/base/Singleton.h"
#include "python/base/PyQType.h"
#include "python/base/PyVariant.h"
#include "python/base/PythonEmbedding.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVector3D>

namespace PythonTest {

// A native object with properties and invokables of the kinds scripts meet.
class Target : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(double ratio READ ratio WRITE setRatio)
    Q_PROPERTY(float width READ width WRITE setWidth)
    Q_PROPERTY(bool flag READ flag WRITE setFlag)
    Q_PROPERTY(QByteArray data READ data)
    Q_PROPERTY(QVector3D axis READ axis)

public:
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    double ratio() const { return m_ratio; }
    void setRatio(double ratio) { m_ratio = ratio; }
    float width() const { return m_width; }
    void setWidth(float width) { m_width = width; }
    bool flag() const { return m_flag; }
    void setFlag(bool flag) { m_flag = flag; }
    QByteArray data() const
    {
        return QByteArray("\x00\xff"
                          "ab",
                          4);
    }
    QVector3D axis() const { return QVector3D(1, 2, 3); }

    Q_INVOKABLE int add(int a, int b) const { return a + b; }
    Q_INVOKABLE double half(double value) const { return value / 2; }
    Q_INVOKABLE float halfFloat(float value) const { return value / 2; }
    Q_INVOKABLE void setOn(bool on) { m_flag = on; }
    // Each unsigned width scripts may meet, answered as text so the value
    // reached is seen exactly.
    Q_INVOKABLE QString part(int item, uint part) const { return QStringLiteral("%1/%2").arg(item).arg(part); }
    Q_INVOKABLE QString wide(quint64 value) const { return QString::number(value); }
    Q_INVOKABLE QString longer(ulong value) const { return QString::number(value); }
    Q_INVOKABLE QString shorter(ushort value) const { return QString::number(value); }
    Q_INVOKABLE QString byte(uchar value) const { return QString::number(value); }
    Q_INVOKABLE QString pick(const QString &text) const { return QStringLiteral("text ") + text; }
    Q_INVOKABLE QString pick(int number) const { return QStringLiteral("number %1").arg(number); }
    Q_INVOKABLE int bump(int &value) const
    {
        value += 10;
        return value * 2;
    }
    Q_INVOKABLE void swap(int &a, int &b) const
    {
        const int kept = a;
        a = b;
        b = kept;
    }

protected slots:
    void guarded() { m_flag = true; }

private slots:
    void hidden() { m_flag = true; }

private:
    QString m_title;
    double m_ratio = 0;
    float m_width = 0;
    bool m_flag = false;
};

// A process-wide manager as the library's singletons are.
class Registry : public QObject, public Hueloom::Singleton<Registry>
{
    Q_OBJECT
    Q_PROPERTY(int size READ size CONSTANT)

public:
    int size() const { return 7; }
};

// The interpreter of the test process and a thread state of the calling
// thread in its main interpreter.
PyThreadState *mainThreadState();

// A new wrapper of the bound test type "Target" (or of "ObjectT" for a model
// object) holding the object without owning it.
PyObject *wrap(QObject *object);

// Runs source in a fresh namespace holding `target` (when given) as "t";
// returns the repr of the variable "result", or the formatted error.
QString run(const QString &source, QObject *target = nullptr);

} // namespace PythonTest
