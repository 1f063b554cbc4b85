/*
 * Builds the shared parts of an editor that pairs a filtered list with add, remove and duplicate
 * buttons. The delete and duplicate commands are also reachable as named actions, so button and
 * action states are switched together. The list and buttons must be made before the selection
 * helpers run, because those use the stored pointers unchecked.
 */
#include "ui/editors/AssetListEditor.h"

#include "ui/application/ActionManager.h"
#include "ui/widgets/FilteredList.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/ToolButton.h"

#include <PropertyEditorPanel.h>

#include <QAction>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

namespace Hueloom {
namespace UI {

namespace {
const char *const kDeleteAction = "oberline.edit.delete";
const char *const kDuplicateAction = "oberline.edit.duplicate";
} // namespace

AssetListEditor::AssetListEditor(Solum::UI::ProjectController *controller, ActionManager *actions, QWidget *parent)
    : QWidget(parent)
    , controller(controller)
    , actions(actions)
    , connections(actions)
{
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

FilteredList *AssetListEditor::makeList(const QString &name, QAbstractItemView::SelectionMode mode,
                                        QAbstractItemModel *model, const char *removeSlot, const char *duplicateSlot)
{
    connections.connectNamedAction(QLatin1String(kDeleteAction), removeSlot);
    connections.connectNamedAction(QLatin1String(kDuplicateAction), duplicateSlot);
    list = new FilteredList(name, nullptr, nullptr, 3, mode);
    list->setModel(model);
    // Fetched only after setModel, since a Qt view gets a new selection model with each model it
    // is given. Direct connections run in the order made, so the controls are updated before
    // selectionChanged goes out.
    connect(list->listView()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &AssetListEditor::enableControls);
    connect(list->listView()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &AssetListEditor::selectionChanged);
    connect(list->listView(), &QAbstractItemView::doubleClicked, this, &AssetListEditor::doubleClicked);
    return list;
}

// The buttons belong to this widget but are not yet in the row; the caller lays them out and gives
// the parentless row an owner.
QHBoxLayout *AssetListEditor::makeButtonRow(const char *addTip, const char *removeTip, const char *duplicateTip)
{
    auto *row = new QHBoxLayout();
    row->setContentsMargins(6, 2, 6, 6);
    const struct
    {
        // Address of the member pointer, so the loop below can fill in addTool, removeTool and
        // duplicateTool.
        ToolButton **button;
        QIcon icon;
        const char *tip;
    } buttons[] = {
        {&addTool, panelIcon(0, QPalette::Shadow), addTip},
        {&removeTool, panelIcon(1, QPalette::Shadow), removeTip},
        {&duplicateTool, themedIcon(QStringLiteral("icons:Duplicate.png"), QPalette::Shadow), duplicateTip},
    };
    for (const auto &b : buttons) {
        auto *button = new ToolButton(this);
        button->setIcon(b.icon);
        button->setToolTip(tr(b.tip));
        *b.button = button;
    }
    return row;
}

// Does nothing without an action manager or when the id is not found.
void AssetListEditor::enableAction(const char *id, bool on)
{
    if (QAction *action = actions ? actions->findAction(QLatin1String(id)) : nullptr)
        action->setEnabled(on);
}

void AssetListEditor::enableSelectionControls(bool enabled)
{
    removeTool->setEnabled(enabled);
    duplicateTool->setEnabled(enabled);
    enableAction(kDeleteAction, enabled);
    enableAction(kDuplicateAction, enabled);
    panel->updateUI();
}

void AssetListEditor::setTargetActive(bool active)
{
    connections.connectTo(active ? this : nullptr);
    enableControls();
}

// The row counts in the proxy's order: if filtering hides source rows 0 and 1 of an unsorted list,
// source row 2 is row 0 here. A row out of range gives an invalid index, which just clears the
// selection.
void AssetListEditor::selectRow(int row)
{
    const QModelIndex index = list->proxyModel()->index(row, 0);
    list->listView()->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    list->listView()->scrollTo(index, QAbstractItemView::EnsureVisible);
}

} // namespace UI
} // namespace Hueloom
