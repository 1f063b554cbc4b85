#pragma once

#include <QHash>
#include <QVector>
#include <QWidget>

class QFormLayout;
class QVBoxLayout;

namespace Oberline {
namespace PropertyUI {

class IPropertyEditorDelegate;
class Property;
class PropertyEditor;

// One editor per property, groups as titled boxes. Values are read from the
// delegate and every edit goes back to it at once. A type with an editor in
// the registry gets that editor; the others get the panel's plain ones. The
// caller keeps its properties; the panel never deletes them.
class PropertyEditorPanel : public QWidget
{
    Q_OBJECT

public:
    PropertyEditorPanel(const QVector<Property *> &properties, IPropertyEditorDelegate *delegate, void *editorContext,
                        QWidget *parent = nullptr);
    ~PropertyEditorPanel() override;

    // Fills the editor registry with the library's own editors.
    static void InitialiseRegistry();

    // Re-reads every value.
    void updateUI();
    // Re-reads one property's value and hints.
    void updateProperty(Property *property);

    // The editor widget made for a property, or null.
    QWidget *editor(const Property *property) const;

private:
    void build();
    QWidget *makeEditor(Property *property, QWidget *parent);
    void showValue(Property *property);
    void applyHints(Property *property);

    QVector<Property *> properties;
    IPropertyEditorDelegate *delegate;
    QHash<const Property *, QWidget *> editors;
    QHash<const Property *, QWidget *> labels;
    QHash<const Property *, PropertyEditor *> registered;
};

} // namespace PropertyUI
} // namespace Oberline
