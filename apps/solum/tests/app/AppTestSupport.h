#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>

class QObject;
class QQmlContext;

namespace AppTest {

// The Qt warnings (QML's among them) since the last call.
QStringList takeWarnings();

// Saves into the build folder's screenshot folder; returns the path.
QString saveScreenshot(const QImage &image, const QString &name);

// What every window of the program gives its QML: its controller and
// arguments (a test may leave them null), the settings and the library's
// managers as far as the test has made them.
void setWindowContext(QQmlContext *context, QObject *windowController = nullptr,
                      const QVariant &arguments = QVariant());

// Library singletons as the program has them, for the tests that need the
// repositories or settings.
class LibrarySingletons
{
public:
    LibrarySingletons();
    ~LibrarySingletons();
};

} // namespace AppTest

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << "[" << list.join(QStringLiteral(" | ")).toStdString() << "]";
}
