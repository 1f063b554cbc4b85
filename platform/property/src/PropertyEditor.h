#pragma once

#include <QObject>
#include <QVariant>

class QWidget;

namespace Oberline {
namespace PropertyUI {

class Property;

// Edits one property through a widget of its own; reports the user's edits
// with propertyChanged.
class PropertyEditor : public QObject
{
    Q_OBJECT
public:
    explicit PropertyEditor(Property *property);
    ~PropertyEditor() override;

    virtual void setValue(const QVariant &value) = 0;
    virtual QVariant value() const = 0;
    // Several objects edited at once: the first value is shown.
    virtual void setValues(const QList<QVariant> &values);
    virtual QWidget *widget() = 0;
    QVariant hint(const QString &name) const;
    Property *property() const { return m_property; }

signals:
    void propertyChanged();

private:
    Property *m_property;
};

} // namespace PropertyUI
} // namespace Oberline
