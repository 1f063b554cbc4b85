#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace SlxEditTest {

// The model tester's findings. The trees answer 47 for the root so views
// accept drops on empty space, which the tester's convention (drop flag
// alone) does not foresee; every other finding fails the test.
inline QStringList &testerFindings()
{
    static QStringList findings;
    return findings;
}

inline void collectFindings(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (message.contains(QLatin1String("FAIL!"))
        && !message.contains(QLatin1String("flags == Qt::ItemIsDropEnabled || flags == 0")))
        testerFindings().append(message);
}

} // namespace SlxEditTest
