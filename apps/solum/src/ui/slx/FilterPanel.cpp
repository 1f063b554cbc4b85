/*
 * Shows a FilterEditor for whichever filter is selected in a FilteredList and routes the delete
 * action to the editor's selected effects. The list is created here but not added to the panel's
 * layout, and its selection is the record of the current filter: currentFilter() reads it and
 * setCurrentFilter() changes it. A selection change first refreshes the editor and is then passed
 * on as the panel's own signal.
 */
#include "ui/slx/FilterPanel.h"

#include "ui/slx/AssetListModel.h"
#include "ui/slx/FilterEditor.h"
#include "ui/slx/controller/ProjectController.h"
#include "ui/widgets/FilteredList.h"

#include <QItemSelectionModel>
#include <QVBoxLayout>

namespace Hueloom {
namespace Solum {
namespace UI {

FilterPanel::FilterPanel(ProjectController *controller, Hueloom::UI::ActionManager *actions, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_connections(actions)
{
    qRegisterMetaType<FilterSP>("Hueloom::Solum::FilterSP");
    setObjectName(QStringLiteral("filterPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    setMinimumWidth(300);
    setMaximumWidth(500);
    // SLOT() turns the name into text, so renaming the slot breaks this link at run time, not at
    // compile time.
    m_connections.connectNamedAction(QStringLiteral("oberline.edit.delete"), SLOT(removeSelectedEffects()));

    // The list only holds the selection that names the current filter.
    m_list = new Hueloom::UI::FilteredList(QStringLiteral("filterList"), nullptr, nullptr, 3,
                                           QAbstractItemView::SingleSelection);
    m_list->setModel(controller->filterModel());
    m_editor = new FilterEditor(controller, this);
    layout->addWidget(m_editor);
    // Slots run in the order they were connected, so the editor already has the new filter when
    // listeners of the panel's signal are told.
    connect(m_list, &Hueloom::UI::FilteredList::selectionChanged, this, &FilterPanel::filterSelectionChanged);
    connect(m_list, &Hueloom::UI::FilteredList::selectionChanged, this, &FilterPanel::selectionChanged);
    filterSelectionChanged();
}

FilterPanel::~FilterPanel()
{
    // The list was created without a parent, so Qt's cleanup of child widgets would not reach it.
    delete m_list;
}

FilterSP FilterPanel::currentFilter() const
{
    QItemSelectionModel *selection = m_list->listView()->selectionModel();
    const QModelIndexList rows = selection ? selection->selectedRows(0) : QModelIndexList();
    if (rows.size() != 1)
        return FilterSP();
    return m_list->listView()->model()->data(rows.first(), Qt::UserRole).value<FilterSP>();
}

// A null or unlisted filter leaves the selection as it is; it does not clear it.
void FilterPanel::setCurrentFilter(const FilterSP &filter)
{
    QAbstractItemModel *model = m_list->listView()->model();
    QItemSelectionModel *selection = m_list->listView()->selectionModel();
    if (!filter || !model || !selection || filter == currentFilter())
        return;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (model->data(index, Qt::UserRole).value<FilterSP>() == filter) {
            selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            return;
        }
    }
}

void FilterPanel::setTargetActive(bool active)
{
    m_connections.connectTo(active ? this : nullptr);
}

void FilterPanel::filterSelectionChanged()
{
    m_editor->setFilter(currentFilter());
}

void FilterPanel::removeSelectedEffects()
{
    const QVector<EffectSP> effects = m_editor->selectedEffects();
    if (effects.isEmpty() || !m_editor->filter())
        return;
    // The filter comes from the editor, not from the list, so it is the one whose effects were
    // just collected.
    m_controller->removeEffects(m_editor->filter(), effects);
}

} // namespace UI
} // namespace Solum
} // namespace Hueloom
