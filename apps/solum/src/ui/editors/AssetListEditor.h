#pragma once

#include "ui/application/ActionConnectionList.h"
#include "ui/application/IActionTarget.h"
#include "ui/widgets/ToolButton.h"

#include <PropertyEditorDelegate.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QWidget>

class QAbstractItemModel;
class QBoxLayout;
class QHBoxLayout;

namespace Oberline {
namespace PropertyUI {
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

// A list of one kind of the open 3D project's assets with add, remove and
// duplicate buttons, the window's Delete and Duplicate actions while the
// list is the active target, and a property editor for the selection.
class AssetListEditor : public QWidget, public IActionTarget, public Oberline::PropertyUI::IPropertyEditorDelegate
{
    Q_OBJECT

public:
    AssetListEditor(Solum::UI::ProjectController *controller, ActionManager *actions, QWidget *parent);

    ToolButton *addButton() const { return addTool; }
    ToolButton *removeButton() const { return removeTool; }
    ToolButton *duplicateButton() const { return duplicateTool; }
    Oberline::PropertyUI::PropertyEditorPanel *propertyPanel() const { return panel; }

    void setTargetActive(bool active) override;

public slots:
    virtual void enableControls() = 0;

signals:
    void selectionChanged();
    void doubleClicked(const QModelIndex &index);

protected:
    // The list, showing `model`, with its selection and double clicks
    // reported; Delete and Duplicate reach the two slots named.
    FilteredList *makeList(const QString &name, QAbstractItemView::SelectionMode mode, QAbstractItemModel *model,
                           const char *removeSlot, const char *duplicateSlot);
    // The row of add, remove and duplicate buttons, with their tips.
    template <typename Editor>
    QHBoxLayout *makeButtons(const char *addTip, void (Editor::*add)(), const char *removeTip, void (Editor::*remove)(),
                             const char *duplicateTip, void (Editor::*duplicate)())
    {
        QHBoxLayout *row = makeButtonRow(addTip, removeTip, duplicateTip);
        auto *editor = static_cast<Editor *>(this);
        connect(addTool, &QAbstractButton::clicked, editor, add);
        connect(removeTool, &QAbstractButton::clicked, editor, remove);
        connect(duplicateTool, &QAbstractButton::clicked, editor, duplicate);
        return row;
    }
    // The buttons and actions that need a selection follow `enabled`.
    void enableSelectionControls(bool enabled);
    void selectRow(int row);

    Solum::UI::ProjectController *controller;
    ActionManager *actions;
    QBoxLayout *layout = nullptr;
    FilteredList *list = nullptr;
    ToolButton *addTool = nullptr;
    ToolButton *removeTool = nullptr;
    ToolButton *duplicateTool = nullptr;
    Oberline::PropertyUI::PropertyEditorPanel *panel = nullptr;

private:
    QHBoxLayout *makeButtonRow(const char *addTip, const char *removeTip, const char *duplicateTip);
    void enableAction(const char *id, bool on);

    ActionConnectionList connections;
};

} // namespace UI
} // namespace Hueloom
