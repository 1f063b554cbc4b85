/*
 * Builds the look panel and carries out its commands. The tree shows the controller's look model
 * through a filtering proxy, and the commands work on source indexes, fetching the model from the
 * controller at each call and doing nothing without one. Edits go through undo helpers or the
 * controller. enableControls() derives the state of the buttons and actions from the selection, so
 * it has to run after whatever may change that selection.
 */
#include "ui/slx/LookPanel.h"

#include "base/Settings.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/slx/ProjectRenderer.h"
#include "ui/application/ActionManager.h"
#include "ui/slx/LooksObjectModel.h"
#include "ui/slx/SortFilterProxyModelWithRejectingID.h"
#include "ui/slx/TreeEditCommands.h"
#include "ui/widgets/FilteredTree.h"
#include "ui/widgets/GenericGridViewDelegate.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/ToolButton.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace Hueloom {
namespace Solum {
namespace UI {

LookPanelDelegateFactory::LookPanelDelegateFactory(ProjectController *controller, Hueloom::UI::GridView *view)
    : m_controller(controller)
    , m_view(view)
{
}

QAbstractItemDelegate *LookPanelDelegateFactory::createDelegate(QAbstractItemView *view)
{
    return new Hueloom::UI::GenericGridViewDelegate(m_controller, m_view, view,
                                                    QStringLiteral("icons:LooksButton.png"));
}

void LookPanelDelegateFactory::createElements(QVector<QSharedPointer<Hueloom::UI::GenericPanelButton>> &)
{
}

// The controller must not be null, since its project is read in the initialiser list. The action
// manager may be null when the actions are looked up.
LookPanel::LookPanel(ProjectController *controller, Hueloom::UI::ActionManager *actions, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_project(controller->project())
    , m_actions(actions)
    , m_connections(actions)
{
    setObjectName(QStringLiteral("lookPanel"));
    setMinimumWidth(220);
    setMaximumWidth(350);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    // The proxy exists before the tree because the tree's constructor takes it; it is given to the
    // tree as a child further down, so both are deleted together.
    m_proxy = new SortFilterProxyModelWithRejectingID(Look::kOriginalLookID, kLockedMode);
    m_tree = new Hueloom::UI::FilteredTree(QStringLiteral("looksList"), nullptr, m_proxy, 1);
    m_tree->setSourceModel(controller->lookModel());
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tree->sectionView()->setElementFactory(QSharedPointer<Hueloom::UI::IItemElementFactory>(
        new LookPanelDelegateFactory(controller, m_tree->sectionView())));
    connect(m_tree, QOverload<>::of(&Hueloom::UI::FilteredTree::selectionChanged), this, &LookPanel::enableControls);
    connect(m_tree, &Hueloom::UI::FilteredTree::viewChanged, this, &LookPanel::enableControls);
    connect(m_tree, &Hueloom::UI::FilteredTree::activated, this,
            QOverload<const QModelIndex &>::of(&LookPanel::applyLook));
    connect(m_tree, &Hueloom::UI::FilteredTree::moveItems, this, &LookPanel::moveLooks);
    // The bar's showing and hiding changes the width left for icons without resizing the panel, so
    // resizeEvent() alone would miss it.
    m_tree->sectionView()->verticalScrollBar()->installEventFilter(this);
    m_proxy->setParent(m_tree);

    auto *buttons = new QHBoxLayout();
    buttons->setContentsMargins(6, 2, 6, 6);
    // Makes a button without a parent; it gets one when the button row is added to the panel's
    // layout.
    const auto make = [&](const QIcon &icon, const QString &tip, void (LookPanel::*slot)()) {
        auto *button = new Hueloom::UI::ToolButton();
        button->setProperty("group", QStringLiteral("round"));
        button->setIcon(icon);
        button->setToolTip(tip);
        connect(button, &QToolButton::clicked, this, slot);
        return button;
    };
    const auto role = QPalette::ColorRole(11);
    m_addButton = make(Hueloom::UI::panelIcon(0, role), tr("Create a lighting setup from the current scene."),
                       &LookPanel::addLook);
    m_removeButton
        = make(Hueloom::UI::panelIcon(1, role), tr("Remove the selected lighting setup."), &LookPanel::removeLook);
    m_duplicateButton = make(Hueloom::UI::themedIcon(QStringLiteral("icons:Duplicate.png"), role),
                             tr("Duplicate the selected lighting setup."), &LookPanel::duplicateLook);
    m_groupButton = make(Hueloom::UI::themedIcon(QStringLiteral("icons:folderNew.png"), role),
                         tr("Create a new group."), &LookPanel::addGroup);
    m_updateButton
        = make(Hueloom::UI::themedIcon(QStringLiteral("icons:Copy.png"), role),
               tr("Update the selected lighting setup from the current scene settings."), &LookPanel::copyLook);
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_removeButton);
    buttons->addStretch(1);
    buttons->addWidget(m_duplicateButton);
    buttons->addWidget(m_groupButton);
    buttons->addWidget(m_updateButton);
    layout->addWidget(m_tree);
    layout->addLayout(buttons);

    // The look argument is ignored: the visible view is repainted as a whole, which is enough
    // because only the picture changed, not the rows.
    connect(controller, QOverload<LookSP>::of(&ProjectController::thumbnailChanged), this, [this](LookSP) {
        if (QAbstractItemView *view = m_tree->currentView())
            view->viewport()->update();
    });
    connect(controller, &ProjectController::editModeChanged, this, &LookPanel::editModeChanged);

    // Each lookup may yield null, so enableControls() tests every action before using it.
    if (actions) {
        m_removeAction = actions->findAction(QStringLiteral("oberline.application.removeLook"));
        m_duplicateAction = actions->findAction(QStringLiteral("oberline.application.duplicateLook"));
        m_updateAction = actions->findAction(QStringLiteral("oberline.application.updateLook"));
        m_loadAction = actions->findAction(QStringLiteral("oberline.application.loadSelectedLook"));
    }
    m_connections.connectNamedAction(QStringLiteral("oberline.edit.delete"), SLOT(removeLook()));
    m_connections.connectNamedAction(QStringLiteral("oberline.edit.duplicate"), SLOT(duplicateLook()));
    m_connections.connectNamedAction(QStringLiteral("oberline.application.addGroup"), SLOT(addGroup()));
    // Sets the first state. It uses all five buttons without a null test, so it can't move above
    // their creation.
    enableControls();
}

LookPanel::~LookPanel() = default;

void LookPanel::setTargetActive(bool active)
{
    // The delete, duplicate and group actions reach this panel only while it is the active target;
    // null disconnects them.
    m_connections.connectTo(active ? this : nullptr);
    // The edit actions are shared by name with other targets, so their enabled state is set anew
    // for this panel's selection.
    if (active)
        enableControls();
}

QModelIndexList LookPanel::selectedSourceIndexes() const
{
    return m_tree->selectedIndexes();
}

QVector<LookSP> LookPanel::selectedLooks() const
{
    LooksObjectModel *model = m_controller->lookModel();
    return model ? model->itemsForIndexes(selectedSourceIndexes()) : QVector<LookSP>();
}

// Tries three sources in turn: the look in the view's current row, the first look under that row
// if it is a group, then the first selected look. The result is null when none of them yields one.
LookSP LookPanel::currentLook() const
{
    LooksObjectModel *model = m_controller->lookModel();
    QAbstractItemView *view = m_tree->currentView();
    // The view's index belongs to the proxy, while the model's methods need a source index.
    const QModelIndex current = view ? m_proxy->mapToSource(view->currentIndex()) : QModelIndex();
    if (model && current.isValid()) {
        // Role 257 tells whether the row holds a look; only then is the user role read as one.
        if (current.data(257).toBool())
            return current.data(Qt::UserRole).value<LookSP>();
        const QVector<LookSP> under = model->allItemsUnder(current);
        if (!under.isEmpty())
            return under.first();
    }
    const QVector<LookSP> selected = selectedLooks();
    return selected.isEmpty() ? LookSP() : selected.first();
}

// Also runs on view changes and after a removal, so it must not rely on the selection having
// changed.
void LookPanel::enableControls()
{
    const QModelIndexList selection = selectedSourceIndexes();
    LooksObjectModel *model = m_controller->lookModel();
    const QVector<LookSP> looks = model ? model->itemsForIndexes(selection) : QVector<LookSP>();
    const bool groups = model && !model->groupNodesForIndexes(selection).isEmpty();
    // True for exactly one look that is not the original. With only the original selected, this
    // and canRemove are false but canDuplicate is true.
    const bool single = looks.size() == 1 && looks.first() && looks.first()->identifier() != Look::kOriginalLookID;
    const bool canRemove = groups || looks.size() > 1 || single;
    const bool canDuplicate = !looks.isEmpty();
    m_removeButton->setEnabled(canRemove);
    m_duplicateButton->setEnabled(canDuplicate);
    m_updateButton->setEnabled(single);
    // The delete action is looked up at each call, and null entries in the list are skipped.
    for (QAction *action :
         {m_removeAction, m_actions ? m_actions->findAction(QStringLiteral("oberline.edit.delete")) : nullptr})
        if (action)
            action->setEnabled(canRemove);
    for (QAction *action : {m_duplicateAction, m_loadAction,
                            m_actions ? m_actions->findAction(QStringLiteral("oberline.edit.duplicate")) : nullptr})
        if (action)
            action->setEnabled(canDuplicate);
    if (m_updateAction)
        m_updateAction->setEnabled(single);
    m_addButton->setEnabled(true);
    m_groupButton->setEnabled(true);
    // Sent at each run, even if the selection is the same as before, so receivers must cope with
    // repeats.
    emit selectionChanged(selection);
}

// Expects a proxy index, as the views deliver, not a source index. An invalid one stands for the
// view's current row. A group row is left alone, so activating it applies nothing.
void LookPanel::applyLook(const QModelIndex &index)
{
    QAbstractItemView *view = m_tree->currentView();
    const QModelIndex at = index.isValid() ? index : (view ? view->currentIndex() : QModelIndex());
    const QModelIndex source = m_proxy->mapToSource(at);
    if (!source.isValid() || !source.data(257).toBool())
        return;
    if (LookSP look = source.data(Qt::UserRole).value<LookSP>())
        m_controller->setLook(look);
}

void LookPanel::applyLook()
{
    applyLook(QModelIndex());
}

void LookPanel::applyNextLook()
{
    // Moves the selection first, since applyLook() reads the current row. If the step ends on a
    // group, the applied look stays as it was.
    m_tree->selectNext(1);
    applyLook();
}

void LookPanel::applyPreviousLook()
{
    m_tree->selectPrevious(1);
    applyLook();
}

// Creates a look, renders its thumbnail and only then pushes the undo step, so the look already
// has its picture when the command inserts it.
void LookPanel::addLook()
{
    LooksObjectModel *model = m_controller->lookModel();
    if (!model || !m_project)
        return;
    QModelIndex parent;
    const QModelIndexList selection = selectedSourceIndexes();
    // One selected group takes the new look inside it. Otherwise the look goes beside the first
    // selected row, or to the top level when nothing is selected.
    if (selection.size() == 1 && !selection.first().data(257).toBool())
        parent = selection.first();
    else if (!selection.isEmpty())
        parent = selection.first().parent();
    // Must outlive the renderer, whose destructor may free GL objects; hence the inner block that
    // ends the renderer first.
    OpenGL::ScopedGLContext context;
    const LookSP look = m_project->createLook();
    const QSize size = m_project->size();
    // A project without a width renders a square thumbnail.
    const int height = size.width() > 0 ? 360 * size.height() / size.width() : 360;
    {
        // The height is whole-number division: 1920 by 1080 gives 360 * 1080 / 1920 = 202. A very
        // flat project, say 4000 by 10, gives 0, which qMax lifts to 1 so that the image is not
        // empty.
        ProjectRenderer renderer(m_project, QSize(360, qMax(height, 1)));
        if (Settings *settings = Settings::InstancePtr())
            renderer.setOutputColorSpace(settings->displayColorSpace());
        // Filter and look are set before renderProject(), as the picture is drawn from them.
        renderer.setFilter(look->filter());
        renderer.setLook(look);
        renderer.renderProject();
        look->setThumbnail(QPixmap::fromImage(renderer.outputImage()), Oberline::Base::Hash());
    }
    pushUndoAddTreeItem<LookSP, AssetSP>(m_controller, model, parent, look, tr("Add Look"));
}

void LookPanel::addGroup()
{
    if (LooksObjectModel *model = m_controller->lookModel())
        pushUndoAddTreeGroup<LookSP, AssetSP>(m_controller, model, selectedSourceIndexes(), tr("Add Look Group"),
                                              tr("New Group"), AssetSP());
    // Filters again so that the proxy judges the new group row as well.
    m_tree->invalidateFilter();
    m_tree->update();
}

void LookPanel::duplicateLook()
{
    const QModelIndexList selection = selectedSourceIndexes();
    if (selection.isEmpty())
        return;
    if (LooksObjectModel *model = m_controller->lookModel())
        pushUndoDuplicateTreeItems<LookSP, AssetSP>(m_controller, model, selection, tr("Duplicate Looks"));
}

void LookPanel::removeLook()
{
    // Passes the indexes rather than looks, so that selected groups reach the controller too.
    m_controller->removeLooks(selectedSourceIndexes());
    enableControls();
}

void LookPanel::copyLook()
{
    // Follows the current row before the selection, and leaves the original look untouched.
    const LookSP look = currentLook();
    if (look && look->identifier() != Look::kOriginalLookID)
        m_controller->replaceLook(look);
}

void LookPanel::editModeChanged(Mode mode)
{
    // The mode goes to the proxy first, because it may change which rows pass; the section view
    // then lays out its branches for the rows that are left.
    m_proxy->setMode(mode);
    m_tree->sectionView()->updateBranchGeometries();
}

void LookPanel::selectAll()
{
    m_tree->selectAll();
}

// The target group is passed as its own parent plus its row. For the top level the parent is
// invalid, which gives an invalid index and row -1.
void LookPanel::moveLooks(QModelIndex parent, int row, QModelIndexList indiciesToMove)
{
    if (LooksObjectModel *model = m_controller->lookModel())
        pushUndoMoveTreeItems<LookSP, AssetSP>(m_controller, model, indiciesToMove, parent.parent(),
                                               parent.isValid() ? parent.row() : -1, row, tr("Reorder Looks"));
}

// Fits the icons of both views to the panel width, in the project's aspect. At width 300 with a
// 1920 by 1080 project and no scroll bar, view 0 gets 100 by 56 and view 1 gets 286 by 160.
void LookPanel::resizeIcons()
{
    const QSize size = m_project ? m_project->size() : QSize();
    const int w = width();
    // A project without a width has no aspect: square icons then.
    const auto heightFor
        = [&](int iconWidth) { return size.width() > 0 ? size.height() * iconWidth / size.width() : iconWidth; };
    m_tree->setIconSize(0, QSize(w / 3, heightFor(w / 3)));
    const QScrollBar *bar = m_tree->sectionView()->verticalScrollBar();
    // A hidden or absent bar takes no room.
    const int b = bar && bar->isVisible() ? bar->width() : 0;
    // A panel narrower than the margins would give negative sizes, so they stop at 0.
    m_tree->setIconSize(1, QSize(qMax(w - 14 - b, 0), qMax(heightFor(w - 14), 0)));
    // The column does not follow the icon size by itself, so it is fitted after the change.
    m_tree->treeView()->resizeColumnToContents(0);
}

void LookPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    resizeIcons();
}

bool LookPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tree->sectionView()->verticalScrollBar()
        && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        resizeIcons();
    // The base class returns false, so the scroll bar still handles its own show and hide events.
    return QWidget::eventFilter(watched, event);
}

} // namespace UI
} // namespace Solum
} // namespace Hueloom
