/*
 * Implements the lights panel, from filtering the tree to editing what is selected in it.
 * LightProxyModel decides which rows appear and swaps each row's user data for the light's state
 * in the working look; LightList turns the selection into such states; LightPanel hands them to
 * the LightEditor and to the controller's mute, solo and lock calls. Controller signals for look,
 * mode and lock changes flow back to repaint or refilter. The edit mode governs which rows,
 * buttons and edit triggers are available.
 */
#include "ui/slx/LightPanel.h"

#include "model/slx/Look.h"
#include "ui/application/ActionManager.h"
#include "ui/slx/LightEditor.h"
#include "ui/slx/LightPanelButtons.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/ToolButton.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QVBoxLayout>

namespace Hueloom {
namespace Solum {
namespace UI {

namespace {

const LightTreeModel::Node *nodeOfSource(const LightTreeModel *model, const QModelIndex &source)
{
    return model ? model->nodeOf(source) : nullptr;
}

// Returns null when there is no project, no working look or no light, so callers have to test the
// result.
LightStateSP workingStateOf(ProjectController *controller, const LightSP &light)
{
    ProjectSP project = controller->project();
    LookSP working = project ? project->workingLook() : LookSP();
    return working && light ? working->stateForLight(light) : LightStateSP();
}

} // namespace

LightProxyModel::LightProxyModel(ProjectController *controller, QObject *parent)
    : TreeFilterProxyModel(parent)
    , m_controller(controller)
{
    qRegisterMetaType<LightStateSP>("Hueloom::Solum::LightStateSP");
}

// The order of the tests sets the rules. Hidden is checked before the edit mode, so a hidden light
// stays out even while editing; locked is checked after it, so locks count only outside editing.
bool LightProxyModel::acceptsLightNode(const LightTreeModel::Node *node) const
{
    if (!node)
        return false;
    const LightSP light = node->isItem() ? node->item() : node->group();
    if (light && light->isHidden())
        return false;
    if (m_editing)
        return true;
    // Tests the node's own lock. A locked group is rejected here before its children are looked
    // at.
    if (light && light->isLocked())
        return false;
    if (node->isItem())
        return true;
    // Outside editing, a group is kept only if something in it is visible. A group holding one
    // locked and one hidden light is dropped; adding a free light brings it back. An empty group
    // is dropped too.
    for (const LightTreeModel::Node *child : node->children())
        if (acceptsLightNode(child))
            return true;
    return false;
}

// A row must pass both the light rules and the base class filter. If the source is not a
// LightTreeModel, the cast gives null, no node is found and every row is rejected.
bool LightProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    auto *model = dynamic_cast<LightTreeModel *>(sourceModel());
    const QModelIndex source = sourceModel()->index(sourceRow, 0, sourceParent);
    if (!acceptsLightNode(nodeOfSource(model, source)))
        return false;
    return TreeFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}

// Under Qt::UserRole a row yields its LightStateSP, which the panel buttons read. A light without
// a state gives a variant holding a null pointer, while a row without a node gives an invalid
// variant. Other roles go to the base class.
QVariant LightProxyModel::data(const QModelIndex &index, int role) const
{
    if (index.isValid() && role == Qt::UserRole) {
        auto *model = dynamic_cast<LightTreeModel *>(sourceModel());
        const LightTreeModel::Node *node = nodeOfSource(model, mapToSource(index));
        if (!node)
            return QVariant();
        const LightSP light = node->isItem() ? node->item() : node->group();
        return QVariant::fromValue(workingStateOf(m_controller, light));
    }
    return TreeFilterProxyModel::data(index, role);
}

// The state under Qt::UserRole is looked up on each read, so it cannot be written through the
// proxy.
bool LightProxyModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (index.isValid() && role == Qt::UserRole)
        return false;
    return TreeFilterProxyModel::setData(index, value, role);
}

void LightProxyModel::setEditMode(int mode)
{
    beginResetModel();
    // Any mode other than kEditMode counts as not editing, so locked lights are then filtered out.
    m_editing = mode == kEditMode;
    endResetModel();
}

LightList::LightList(ProjectController *controller, QWidget *parent, LightProxyModel *proxy)
    : Hueloom::UI::FilteredTree(QStringLiteral("lightList"), parent, proxy, 1)
    , m_controller(controller)
{
    // The delegate's constructor calls controller() and treeView() on this list, so m_controller
    // has to be set before this point.
    treeView()->setItemDelegate(new LightsTreeViewDelegate(this));
    sectionView()->setElementFactory(QSharedPointer<Hueloom::UI::IItemElementFactory>(new LightsDelegateFactory(this)));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSourceModel(controller->lightModel());
}

// Includes groups as well as lights. Nodes without a state in the working look are skipped, so the
// result can be shorter than the selection, or empty while rows are selected.
QVector<LightStateSP> LightList::selectedLightStates() const
{
    QVector<LightStateSP> states;
    LightModel *model = m_controller->lightModel();
    if (!model)
        return states;
    for (const QModelIndex &index : model->normalizedIndexes(selectedIndexes())) {
        const LightTreeModel::Node *node = model->nodeOf(index);
        if (!node)
            continue;
        const LightSP light = node->isItem() ? node->item() : node->group();
        if (LightStateSP state = workingStateOf(m_controller, light))
            states.append(state);
    }
    return states;
}

LightPanel::LightPanel(ProjectController *controller, Hueloom::UI::ActionManager *actions, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_actionManager(actions)
    , m_connections(actions)
{
    setObjectName(QStringLiteral("lightPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    setMinimumWidth(220);
    setMaximumWidth(350);
    m_connections.connectNamedAction(QStringLiteral("oberline.application.addGroup"), SLOT(addGroup()));

    // The proxy comes first because the list takes it in its constructor; the panel is its parent
    // and frees it.
    m_proxy = new LightProxyModel(controller, this);
    m_list = new LightList(controller, this, m_proxy);
    connect(m_list, QOverload<>::of(&Hueloom::UI::FilteredTree::selectionChanged), this,
            &LightPanel::lightSelectionChanged);
    connect(m_list, &Hueloom::UI::FilteredTree::viewChanged, this, &LightPanel::enableControls);
    connect(m_list, &Hueloom::UI::FilteredTree::moveItems, this, &LightPanel::moveItems);

    auto *buttons = new QHBoxLayout();
    buttons->setContentsMargins(6, 2, 6, 6);
    m_removeButton = new Hueloom::UI::ToolButton();
    m_removeButton->setIcon(Hueloom::UI::panelIcon(1, QPalette::ColorRole(11)));
    m_removeButton->setToolTip(tr("Remove the selected light groups."));
    m_addButton = new Hueloom::UI::ToolButton();
    m_addButton->setIcon(Hueloom::UI::themedIcon(QStringLiteral("icons:folderNew.png"), QPalette::ColorRole(11)));
    m_addButton->setToolTip(tr("Create a new light group."));
    for (Hueloom::UI::ToolButton *button : {m_removeButton, m_addButton})
        button->setProperty("group", QStringLiteral("round"));
    buttons->addWidget(m_removeButton);
    buttons->addStretch(1);
    buttons->addWidget(m_addButton);
    connect(m_removeButton, &QToolButton::clicked, this, &LightPanel::removeGroup);
    connect(m_addButton, &QToolButton::clicked, this, &LightPanel::addGroup);

    auto *container = new QWidget();
    auto *containerLayout = new QVBoxLayout(container);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    containerLayout->addWidget(m_list);
    containerLayout->addLayout(buttons);

    m_editor = new LightEditor(controller);
    m_splitter = new QSplitter(Qt::Vertical);
    m_splitter->insertWidget(0, container);
    m_splitter->insertWidget(1, m_editor);
    // With stretch factors of 100 and 0, extra height goes to the list and the editor keeps its
    // size.
    m_splitter->setStretchFactor(0, 100);
    m_splitter->setStretchFactor(1, 0);
    connect(m_splitter, &QSplitter::splitterMoved, this, &LightPanel::splitterMoved);
    // Restored after both widgets are inserted, since the saved sizes apply to the widgets already
    // in the splitter. On a first run nothing is stored and the default split stays.
    const QByteArray state = QSettings().value(QStringLiteral("lightPanel.splitterSizes")).toByteArray();
    if (!state.isEmpty())
        m_splitter->restoreState(state);
    layout->addWidget(m_splitter);

    connect(controller, &ProjectController::lookChanged, m_list, QOverload<>::of(&QWidget::update));
    connect(controller, &ProjectController::lightThumbnailsChanged, m_list, QOverload<>::of(&QWidget::update));
    connect(controller, &ProjectController::editModeChanged, this, &LightPanel::editModeChanged);
    connect(controller, &ProjectController::lightLockChanged, this, &LightPanel::lightLockChanged);

    // These stay null without an action manager, which is why enableControls() tests each one.
    m_muteAction = actions ? actions->findAction(QStringLiteral("oberline.application.muteLight")) : nullptr;
    m_soloAction = actions ? actions->findAction(QStringLiteral("oberline.application.soloLight")) : nullptr;
    m_lockAction = actions ? actions->findAction(QStringLiteral("oberline.application.lockLight")) : nullptr;

    // The scroll bar can appear or vanish without the panel being resized, so eventFilter()
    // watches it.
    m_list->sectionView()->verticalScrollBar()->installEventFilter(this);
    // The signals report later changes only, so the handlers are run once by hand. They use the
    // proxy, list, buttons and editor, which must all exist by now.
    editModeChanged(controller->editMode());
    lightSelectionChanged();
    enableControls();
}

LightPanel::~LightPanel() = default;

void LightPanel::setTargetActive(bool active)
{
    m_connections.connectTo(active ? this : nullptr);
}

void LightPanel::lightSelectionChanged()
{
    m_editor->setLightStates(m_list->selectedLightStates());
    enableControls();
}

// The selection is unchanged, but which state the editor shows, and whether it is enabled, depends
// on the locks, so the states are passed again.
void LightPanel::lightLockChanged()
{
    m_editor->setLightStates(m_list->selectedLightStates());
}

// The proxy separates editing from everything else, whereas the triggers and group buttons
// separate kLockedMode from everything else. A mode that is neither hides locked lights yet still
// allows in-place editing.
void LightPanel::editModeChanged(Mode mode)
{
    m_proxy->setEditMode(mode);
    const bool locked = mode == kLockedMode;
    const QAbstractItemView::EditTriggers triggers
        = locked ? QAbstractItemView::NoEditTriggers
                 : QAbstractItemView::EditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                                   | QAbstractItemView::EditKeyPressed);
    m_list->treeView()->setEditTriggers(triggers);
    m_list->sectionView()->setEditTriggers(triggers);
    m_addButton->setVisible(!locked);
    m_removeButton->setVisible(!locked);
}

// Mute and solo need at least one selected state, lock depends on the edit mode alone, and the
// remove button needs a group among the selected indexes.
void LightPanel::enableControls()
{
    const bool any = !m_list->selectedLightStates().isEmpty();
    if (m_muteAction)
        m_muteAction->setEnabled(any);
    if (m_soloAction)
        m_soloAction->setEnabled(any);
    if (m_lockAction)
        m_lockAction->setEnabled(m_controller->editMode() == kEditMode);
    LightModel *model = m_controller->lightModel();
    m_removeButton->setEnabled(model && !model->groupNodesForIndexes(m_list->selectedIndexes()).isEmpty());
}

void LightPanel::muteSelectedLights()
{
    // The false stands where the panel buttons pass their Alt modifier, so this acts like a plain
    // click.
    m_controller->muteLights(m_list->selectedLightStates(), false);
}

void LightPanel::soloSelectedLights()
{
    m_controller->soloLights(m_list->selectedLightStates(), false);
}

void LightPanel::lockSelectedLights()
{
    // The mode is checked here as well, so a direct call obeys the same rule as the disabled
    // action.
    if (m_controller->editMode() == kEditMode)
        m_controller->lockLights(m_list->selectedLightStates(), false);
}

void LightPanel::selectNextLight()
{
    m_list->selectNext(1);
}

void LightPanel::selectPreviousLight()
{
    m_list->selectPrevious(1);
}

void LightPanel::selectAll()
{
    m_list->selectAll();
}

void LightPanel::addGroup()
{
    m_controller->addLightGroup(m_list->selectedIndexes());
}

void LightPanel::removeGroup()
{
    m_controller->removeLightGroups(m_list->selectedIndexes());
    // Removing groups can leave none selected, so the remove button is updated at once.
    enableControls();
}

void LightPanel::moveItems(QModelIndex parent, int row, const QModelIndexList &indexes)
{
    // Moves only while the project is edited.
    if (m_controller->editMode() != kEditMode)
        return;
    // The target group is passed as its own parent plus its row. Dropping at row 2 of the
    // top-level group in row 3 sends an invalid index, 3 and 2; dropping at the top level sends -1
    // as the group row.
    m_controller->moveLights(indexes, parent.parent(), parent.isValid() ? parent.row() : -1, row);
}

void LightPanel::splitterMoved()
{
    QSettings().setValue(QStringLiteral("lightPanel.splitterSizes"), m_splitter->saveState());
}

// Fits both views' icons to the panel width, keeping the project's aspect ratio in integer
// arithmetic. At width 330 with a 1920x1080 project, the tree icons are 110x61; the section icons
// are 316x177, or 300x177 beside a visible scroll bar 16 wide.
void LightPanel::resizeIcons()
{
    ProjectSP project = m_controller->project();
    // A default QSize has a width of -1, so a missing project also takes the square branch below.
    const QSize size = project ? project->size() : QSize();
    const int w = width();
    // A project without a width has no aspect: square icons then.
    const auto heightFor
        = [&](int iconWidth) { return size.width() > 0 ? iconWidth * size.height() / size.width() : iconWidth; };
    m_list->setIconSize(0, QSize(w / 3, heightFor(w / 3)));
    m_list->treeView()->resizeColumnToContents(0);
    if (Hueloom::UI::GridView *sections = m_list->sectionView()) {
        const QScrollBar *bar = sections->verticalScrollBar();
        const int s = bar && bar->isVisible() ? bar->width() : 0;
        // On a very narrow panel the subtraction goes below zero, for example 10 - 14 = -4, so
        // both sides are held at 0.
        m_list->setIconSize(1, QSize(qMax(w - 14 - s, 0), qMax(heightFor(w - 14), 0)));
    }
}

void LightPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    resizeIcons();
}

// Only reacts to the scroll bar and never consumes the event; the base class decides the result.
bool LightPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->sectionView()->verticalScrollBar()
        && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        resizeIcons();
    return QWidget::eventFilter(watched, event);
}

} // namespace UI
} // namespace Solum
} // namespace Hueloom
