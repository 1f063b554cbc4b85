#pragma once

#include "model/base/Swatch.h"
#include "ui/application/ActionConnectionList.h"
#include "ui/application/IActionTarget.h"

#include <PropertyEditorDelegate.h>

#include <QColor>
#include <QVector>
#include <QWidget>

namespace Oberline {
namespace PropertyUI {
class Property;
class PropertyEditorPanel;
} // namespace PropertyUI
} // namespace Oberline

namespace Hueloom {
namespace Solum {
namespace UI {
class ProjectController;
}
} // namespace Solum

namespace UI {

class ActionManager;
class FilteredList;
class ToolButton;

// The swatches of the open 3D project: add, remove and duplicate, each an
// undoable edit through the project controller.
class SwatchEditor : public QWidget, public IActionTarget, public Oberline::PropertyUI::IPropertyEditorDelegate
{
    Q_OBJECT

public:
    SwatchEditor(Solum::UI::ProjectController *controller, ActionManager *actions, QWidget *parent);
    ~SwatchEditor() override;

    QSize sizeHint() const override { return QSize(280, 200); }

    void setSwatches(const QVector<SwatchSP> &swatches);
    SwatchSP currentSwatch() const;
    void selectSwatch(const SwatchSP &swatch);
    void setNewSwatchColor(const QColor &color) { newSwatchColor = color; }

    FilteredList *swatchList() const { return list; }
    ToolButton *addButton() const { return addTool; }
    ToolButton *removeButton() const { return removeTool; }
    ToolButton *duplicateButton() const { return duplicateTool; }
    Oberline::PropertyUI::PropertyEditorPanel *propertyPanel() const { return panel; }
    Oberline::PropertyUI::Property *colorProperty() const { return color; }

    void setTargetActive(bool active) override;
    void setValue(Oberline::PropertyUI::Property *property, const QVariant &value, ChangeFlags flags) override;
    QVariant value(Oberline::PropertyUI::Property *property) override;

public slots:
    void addSwatch();
    void removeSwatch();
    void duplicateSwatch();
    void enableControls();

signals:
    void selectionChanged();
    void doubleClicked(const QModelIndex &index);

private:
    void selectRow(int row);
    QStringList swatchNames() const;
    QSet<int> swatchIdentifiers() const;
    void enableAction(const char *id, bool on);

    Solum::UI::ProjectController *controller;
    ActionManager *actions;
    ActionConnectionList connections;
    QVector<SwatchSP> swatches;
    FilteredList *list = nullptr;
    ToolButton *addTool = nullptr;
    ToolButton *removeTool = nullptr;
    ToolButton *duplicateTool = nullptr;
    QColor newSwatchColor = Qt::darkGray;
    Oberline::PropertyUI::Property *color = nullptr;
    Oberline::PropertyUI::PropertyEditorPanel *panel = nullptr;
};

} // namespace UI
} // namespace Hueloom
