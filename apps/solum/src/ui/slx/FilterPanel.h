#pragma once

#include "model/slx/Filter.h"
#include "ui/application/ActionConnectionList.h"
#include "ui/application/IActionTarget.h"

#include <QWidget>

namespace Hueloom {
namespace UI {
class ActionManager;
class FilteredList;
} // namespace UI
namespace Solum {
namespace UI {

class FilterEditor;
class ProjectController;

// The filters editor of a 3D project window: the editor of the current
// filter, with the delete action removing its selected effects.
class FilterPanel : public QWidget, public Hueloom::UI::IActionTarget
{
    Q_OBJECT

public:
    FilterPanel(ProjectController *controller, Hueloom::UI::ActionManager *actions, QWidget *parent = nullptr);
    ~FilterPanel() override;

    FilterSP currentFilter() const;
    // Makes the filter the current one, when the project lists it.
    void setCurrentFilter(const FilterSP &filter);
    FilterEditor *filterEditor() const { return m_editor; }
    Hueloom::UI::FilteredList *filterList() const { return m_list; }

    void setTargetActive(bool active) override;

signals:
    void selectionChanged();

public slots:
    void removeSelectedEffects();
    void filterSelectionChanged();

private:
    ProjectController *m_controller;
    Hueloom::UI::ActionConnectionList m_connections;
    Hueloom::UI::FilteredList *m_list = nullptr;
    FilterEditor *m_editor = nullptr;
};

} // namespace UI
} // namespace Solum
} // namespace Hueloom
