/*
 * Declares the three layers of the lights panel: a proxy that filters the light tree and attaches
 * working-look states, a list that displays it, and the widget that joins the list to the editor
 * and the actions. All three hold the same ProjectController as a plain pointer, so it has to
 * outlive their use of it. The panel creates the proxy before the list and passes it in.
 */
#pragma once

#include "model/slx/Light.h"
#include "ui/application/ActionConnectionList.h"
#include "ui/application/IActionTarget.h"
#include "ui/models/TreeFilterProxyModel.h"
#include "ui/slx/LightModel.h"
#include "ui/slx/controller/ProjectController.h"
#include "ui/widgets/FilteredTree.h"

#include <QModelIndexList>
#include <QWidget>

class QAction;
class QSplitter;

namespace Hueloom {
namespace UI {
class ActionManager;
class ToolButton;
} // namespace UI
namespace Solum {
namespace UI {

class LightEditor;

// The light tree as the panel shows it: hidden lights never, locked ones
// only while the project is edited; a row's data is its working-look state.
class LightProxyModel : public TreeFilterProxyModel
{
    Q_OBJECT

public:
    LightProxyModel(ProjectController *controller, QObject *parent);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Refuses Qt::UserRole, which data() computes.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Takes a Mode as an int and compares it with kEditMode.
    void setEditMode(int mode);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    // Recursive: outside editing, a group's answer depends on its children.
    bool acceptsLightNode(const LightTreeModel::Node *node) const;

    ProjectController *m_controller;
    // False hides locked lights. The panel's constructor brings it in line with the controller's
    // mode.
    bool m_editing = false;
};

// The filtered tree of the project's lights and light groups.
class LightList : public Hueloom::UI::FilteredTree
{
    Q_OBJECT

public:
    LightList(ProjectController *controller, QWidget *parent, LightProxyModel *proxy);

    ProjectController *controller() const { return m_controller; }
    // Working-look states of the selected lights and groups, leaving out those that have none.
    QVector<LightStateSP> selectedLightStates() const;

private:
    ProjectController *m_controller;
};

// The lights panel: the list, the group buttons and the editor of the
// selected lights' intensity and colour.
class LightPanel : public QWidget, public Hueloom::UI::IActionTarget
{
    Q_OBJECT

public:
    LightPanel(ProjectController *controller, Hueloom::UI::ActionManager *actions, QWidget *parent = nullptr);
    ~LightPanel() override;

    void muteSelectedLights();
    void soloSelectedLights();
    void lockSelectedLights();
    void selectNextLight();
    void selectPreviousLight();

    void setTargetActive(bool active) override;

    LightList *list() const { return m_list; }
    LightProxyModel *proxy() const { return m_proxy; }
    LightEditor *editor() const { return m_editor; }
    Hueloom::UI::ToolButton *addButton() const { return m_addButton; }
    Hueloom::UI::ToolButton *removeButton() const { return m_removeButton; }

public slots:
    void lightSelectionChanged();
    // Fully qualified, so that the name also matches where Qt compares signatures as text.
    void editModeChanged(Hueloom::Solum::UI::Mode mode);
    void lightLockChanged();
    void addGroup();
    void removeGroup();
    void enableControls();
    void selectAll();
    // Ignored outside kEditMode; an invalid parent means the top level.
    void moveItems(QModelIndex parent, int row, const QModelIndexList &indexes);
    void splitterMoved();
    // Needed after a change of the panel's width or of the section view's scroll bar.
    void resizeIcons();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ProjectController *m_controller;
    Hueloom::UI::ActionManager *m_actionManager;
    // Links the named add-group action to this panel while it is the active target.
    Hueloom::UI::ActionConnectionList m_connections;
    // Owned through its QObject parent, the panel.
    LightProxyModel *m_proxy = nullptr;
    LightList *m_list = nullptr;
    LightEditor *m_editor = nullptr;
    Hueloom::UI::ToolButton *m_removeButton = nullptr;
    Hueloom::UI::ToolButton *m_addButton = nullptr;
    QSplitter *m_splitter = nullptr;
    // The three actions are looked up in the action manager and may be null.
    QAction *m_muteAction = nullptr;
    QAction *m_soloAction = nullptr;
    QAction *m_lockAction = nullptr;
};

} // namespace UI
} // namespace Solum
} // namespace Hueloom
