#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace Oberline {
namespace Zel {

class PropertyWidgetFactory;

// A generated form with one label and one editor per dynamic property of an
// object, each editor chosen by the value's type. Edits go to the object.
class PropertyView : public QWidget
{
    Q_OBJECT

public:
    // Editors of plain numbers get this range, so that values are not clamped
    // to a spin box's default 0..99.
    static constexpr double kDoubleLimit = 1e9;

    PropertyView(QObject *object, QWidget *parent = nullptr, bool vertical = true);

    // Replaces an earlier factory for the type name; not owned.
    static void registerPropertyWidgetFactory(const QString &typeName, PropertyWidgetFactory *factory);

signals:
    void propertyChanged(QObject *object, QString name, QVariant value);

private:
    QWidget *createEditor(QObject *object, const QString &name, const QVariant &value, bool &bridged);

    static QHash<QString, PropertyWidgetFactory *> _propertyWidgetFactories;
};

} // namespace Zel
} // namespace Oberline
