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
    // The row widget in a panel; the context is the panel's editor context.
    QWidget *widget(void *context)
    {
        Q_UNUSED(context)
        return widget();
    }
    QVariant hint(const QString &name) const;
    Property *property() const { return m_property; }

signals:
    void propertyChanged();
    // An edit with its change flags (bit 0: continues the previous edit).
    void valueEdited(const QVariant &value, int flags);

private:
    Property *m_property;
};

} // namespace PropertyUI
} // namespace Oberline
