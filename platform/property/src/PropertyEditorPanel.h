#pragma once

#include <QHash>
#include <QString>
#include <QVector>
#include <QWidget>

class QFormLayout;
class QVBoxLayout;

namespace Oberline {
namespace PropertyUI {

class IPropertyEditorDelegate;
class Property;
class PropertyEditor;

// One editor per property. Values are read from the delegate and every edit
// goes back to it at once. A type with an editor in the registry gets that
// editor; the others get the panel's own. The caller keeps its properties;
// the panel never deletes them.
//
// Rows are the panel's own children, top to bottom in its layout: a group
// opens with a check box row carrying the dynamic property "beginGroup"
// (unchecked folds the group's rows away) and closes with an empty row
// carrying "endGroup". A panel whose group properties carry the hint
// kPropertyHintGroupBox draws its groups as titled boxes in a scrolling page.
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

    // The editors of the given type (all for an empty type), in row order.
    void getEditors(QVector<PropertyEditor *> &editors, const QString &type = QString()) const;
    PropertyEditor *propertyEditor(const Property *property) const;
    // The control that edits a property (a check box, a spin box...), or null.
    QWidget *editor(const Property *property) const;
    // The row of a group's begin property.
    QWidget *groupRow(const Property *property) const;

private:
    void buildRows();
    void buildBoxed();
    QWidget *makeControl(Property *property, QWidget *parent);
    QWidget *makeRow(Property *property, QWidget *control);
    void showValue(Property *property);
    void applyHints(Property *property);
    void edited(Property *property, const QVariant &value, int flags);
    void updateGroupVisibility();

    QVector<Property *> properties;
    IPropertyEditorDelegate *delegate;
    void *context;
    QHash<const Property *, QWidget *> editors;
    QHash<const Property *, QWidget *> labels;
    QHash<const Property *, PropertyEditor *> propertyEditors;
    QHash<const Property *, QWidget *> groupRows;
    // Rows in order with their property, for folding groups.
    QVector<QPair<Property *, QWidget *>> rows;
    // Set while the panel shows values, so that no edit is reported.
    bool showing = false;
};

} // namespace PropertyUI
} // namespace Oberline
