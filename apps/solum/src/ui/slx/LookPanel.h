/*
 * Declares the look panel and the factory for its tile delegate. The panel is both a widget and an
 * action target: its buttons, the named application actions and the tree's signals all lead to the
 * same slots. Those slots read the selection from the tree and pass the work to the controller.
 * Every refresh of the controls also emits the selection for other widgets.
 */
#pragma once

#include "model/slx/Look.h"
#include "ui/application/ActionConnectionList.h"
#include "ui/application/IActionTarget.h"
#include "ui/slx/controller/ProjectController.h"
#include "ui/widgets/IItemElementFactory.h"

#include <QModelIndexList>
#include <QPointer>
#include <QWidget>

class QAction;

namespace Hueloom {
namespace UI {
class ActionManager;
class FilteredTree;
class GridView;
class ToolButton;
} // namespace UI
namespace Solum {
namespace UI {

class SortFilterProxyModelWithRejectingID;

// The section view's look tiles: the generic tile, no row buttons.
class LookPanelDelegateFactory : public Hueloom::UI::IItemElementFactory
{
public:
    LookPanelDelegateFactory(ProjectController *controller, Hueloom::UI::GridView *view);
    QAbstractItemDelegate *createDelegate(QAbstractItemView *view) override;
    void createElements(QVector<QSharedPointer<Hueloom::UI::GenericPanelButton>> &elements) override;

private:
    // Neither pointer is owned; the controller and the section view must outlive the factory's
    // use.
    ProjectController *m_controller;
    Hueloom::UI::GridView *m_view;
};

// The looks of the open project as a tree: apply, create from the scene,
// group, duplicate, remove, reorder and update, each one undo step.
class LookPanel : public QWidget, public Hueloom::UI::IActionTarget
{
    Q_OBJECT

public:
    LookPanel(ProjectController *controller, Hueloom::UI::ActionManager *actions, QWidget *parent = nullptr);
    ~LookPanel() override;

    // Null when neither the current row nor the selection yields a look, so test the result before
    // use.
    LookSP currentLook() const;
    QVector<LookSP> selectedLooks() const;
    void applyNextLook();
    void applyPreviousLook();

    void setTargetActive(bool active) override;

    Hueloom::UI::FilteredTree *tree() const { return m_tree; }
    SortFilterProxyModelWithRejectingID *proxy() const { return m_proxy; }
    Hueloom::UI::ToolButton *addButton() const { return m_addButton; }
    Hueloom::UI::ToolButton *removeButton() const { return m_removeButton; }
    Hueloom::UI::ToolButton *duplicateButton() const { return m_duplicateButton; }
    Hueloom::UI::ToolButton *updateButton() const { return m_updateButton; }
    Hueloom::UI::ToolButton *groupButton() const { return m_groupButton; }

signals:
    // Carries source model indexes. They are not persistent, so use them at once rather than
    // storing them.
    void selectionChanged(QModelIndexList list);

public slots:
    // Takes a proxy index; the overload without arguments applies the view's current row.
    void applyLook(const QModelIndex &index);
    void applyLook();
    void addLook();
    void addGroup();
    void duplicateLook();
    void removeLook();
    void copyLook();
    void editModeChanged(Hueloom::Solum::UI::Mode mode);
    void resizeIcons();
    void selectAll();
    void moveLooks(QModelIndex parent, int row, QModelIndexList indiciesToMove);
    void enableControls();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QModelIndexList selectedSourceIndexes() const;

    ProjectController *m_controller;
    // Taken from the controller once, at construction, and kept alive by the panel. addLook() and
    // resizeIcons() use this project even if the controller's project() later returns another.
    ProjectSP m_project;
    Hueloom::UI::ActionManager *m_actions;
    Hueloom::UI::ActionConnectionList m_connections;
    Hueloom::UI::FilteredTree *m_tree = nullptr;
    // The tree owns the proxy as its child, so this pointer turns null by itself when the tree is
    // deleted.
    QPointer<SortFilterProxyModelWithRejectingID> m_proxy;
    Hueloom::UI::ToolButton *m_addButton = nullptr;
    Hueloom::UI::ToolButton *m_removeButton = nullptr;
    Hueloom::UI::ToolButton *m_updateButton = nullptr;
    Hueloom::UI::ToolButton *m_duplicateButton = nullptr;
    Hueloom::UI::ToolButton *m_groupButton = nullptr;
    // These four actions belong to the application. They stay null without an action manager or
    // when the name is not found.
    QAction *m_removeAction = nullptr;
    QAction *m_duplicateAction = nullptr;
    QAction *m_updateAction = nullptr;
    QAction *m_loadAction = nullptr;
};

} // namespace UI
} // namespace Solum
} // namespace Hueloom
