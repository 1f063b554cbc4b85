#pragma once

#include <QList>
#include <QObject>

class QWidget;

namespace Oberline {
namespace UI {

// A list of floating windows that forgets each window when it is destroyed.
class FloatingWindowRegistry : public QObject
{
    Q_OBJECT
public:
    FloatingWindowRegistry();
    ~FloatingWindowRegistry() override;

    void addWindow(QWidget *window);
    void removeWindow(QWidget *window);
    const QList<QWidget *> &windowList() const { return windows; }

public slots:
    void windowDestroyed(QObject *object);

private:
    QList<QWidget *> windows;
};

} // namespace UI
} // namespace Oberline
