#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector4D>

class QWidget;

namespace Oberline {
namespace Zel {

// Ties one editor to one property: the editor's change becomes the property's
// new value, stored on the object and announced. A child of the editor.
class PropertyBridge : public QObject
{
    Q_OBJECT

public:
    PropertyBridge(QObject *target, const QString &propertyName, QWidget *editor);

signals:
    void propertyChanged(QObject *object, QString name, QVariant value);

public slots:
    void onClicked(bool checked);
    void onValueChanged(int value);
    void onValueChanged(double value);
    void onValueChanged(QVector4D value);

private:
    QVariant current() const;
    void store(const QVariant &value);

    QObject *m_target;
    QString m_name;
};

} // namespace Zel
} // namespace Oberline
