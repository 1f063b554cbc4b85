/*
 * Provides the solo, mute and lock buttons drawn on light rows, and the delegates that place them
 * in the tree and in the section grid. A button keeps no per-row data: it reads the LightStateSP
 * from the index whenever it paints, gives a tool tip or handles a click. A click is widened to a
 * set of states by lightStatesForClick() and sent to the controller, with the clicked state in
 * front.
 */
#include "ui/slx/LightPanelButtons.h"

#include "model/slx/Look.h"
#include "model/slx/Project.h"
#include "ui/slx/LightPanel.h"
#include "ui/slx/controller/ProjectController.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/ModelIndexHelpers.h"

#include <QApplication>
#include <QPainter>

namespace Hueloom {
namespace Solum {
namespace UI {

LightPanelButton::LightPanelButton(LightList *list, int position)
    : Hueloom::UI::GenericPanelButton(position)
    , m_list(list)
{
}

// Null when the row has no state in the working look; callers treat that as off and ignore clicks.
LightStateSP LightPanelButton::stateOf(const QModelIndex &index)
{
    return index.data(Qt::UserRole).value<LightStateSP>();
}

// With Alt, the click covers every light and group state of the working look. Otherwise it covers
// the selection, provided the clicked row is part of a selection of at least two, and else the
// clicked state alone. The clicked state is first in each case.
QVector<LightStateSP> LightPanelButton::lightStatesForClick(bool altModifier, const QModelIndex &index) const
{
    const LightStateSP clicked = stateOf(index);
    QVector<LightStateSP> states{clicked};
    const auto appendKeepingClickedFirst = [&](const QVector<LightStateSP> &more) {
        states += more;
        // Drops the second copy of the clicked state. Clicking B with A, B, C selected gives B, A,
        // B, C; the last B is at 2 and is removed, leaving B, A, C. If the added states lack it,
        // the last position is 0 and nothing is removed.
        const int last = states.lastIndexOf(clicked);
        if (last > 0)
            states.remove(last);
    };
    if (altModifier) {
        ProjectSP project = m_list->controller()->project();
        LookSP working = project ? project->workingLook() : LookSP();
        if (working)
            appendKeepingClickedFirst(working->lightStates() + working->lightGroupStates());
        return states;
    }
    const QVector<LightStateSP> selected = m_list->selectedLightStates();
    if (selected.size() >= 2 && selected.contains(clicked))
        appendKeepingClickedFirst(selected);
    return states;
}

// Groups start at 2 and the on state adds 1, so a soloed group reads entry 3 and a light that is
// off reads entry 0. Subclasses must fill m_texts in this order.
const QString &LightPanelButton::textFor(const QModelIndex &index, bool on) const
{
    return m_texts[(Hueloom::UI::isBranchIndex(index) ? 2 : 0) + (on ? 1 : 0)];
}

void LightPanelButton::paintLetter(QPainter *painter, const QRect &rect, const QString &letter, bool on) const
{
    // Saved and restored so that the font and pen do not leak into whatever is painted next.
    painter->save();
    QFont font;
    font.setPixelSize(11);
    painter->setFont(font);
    const QPalette palette = QApplication::palette();
    painter->setPen(palette.color(on ? QPalette::Highlight : QPalette::Text));
    painter->drawText(rect, Qt::AlignCenter, letter);
    painter->restore();
}

LightSoloButton::LightSoloButton(LightList *list, int position)
    : LightPanelButton(list, position)
{
    m_texts[0] = QApplication::tr("Make this light solo");
    m_texts[1] = QApplication::tr("Unmake this light solo");
    m_texts[2] = QApplication::tr("Make this lights' group solo");
    m_texts[3] = QApplication::tr("Unmake this lights' group solo");
}

void LightSoloButton::clicked(bool altModifier, const QModelIndex &index)
{
    // Without this test a null state would head the list given to the controller.
    if (stateOf(index))
        m_list->controller()->soloLights(lightStatesForClick(altModifier, index), altModifier);
}

const QString &LightSoloButton::toolTip(const QModelIndex &index)
{
    const LightStateSP state = stateOf(index);
    return textFor(index, state && state->isSolo());
}

void LightSoloButton::paint(QPainter *painter, const QRect &rect, const QModelIndex &index)
{
    const LightStateSP state = stateOf(index);
    paintLetter(painter, rect, QStringLiteral("S"), state && state->isSolo());
}

LightMuteButton::LightMuteButton(LightList *list, int position)
    : LightPanelButton(list, position)
{
    m_texts[0] = QApplication::tr("Mute this light");
    m_texts[1] = QApplication::tr("Unmute this light");
    m_texts[2] = QApplication::tr("Mute this lights' group");
    m_texts[3] = QApplication::tr("Unmute this lights' group");
}

void LightMuteButton::clicked(bool altModifier, const QModelIndex &index)
{
    if (stateOf(index))
        m_list->controller()->muteLights(lightStatesForClick(altModifier, index), altModifier);
}

const QString &LightMuteButton::toolTip(const QModelIndex &index)
{
    const LightStateSP state = stateOf(index);
    return textFor(index, state && state->isMute());
}

void LightMuteButton::paint(QPainter *painter, const QRect &rect, const QModelIndex &index)
{
    const LightStateSP state = stateOf(index);
    paintLetter(painter, rect, QStringLiteral("M"), state && state->isMute());
}

LightLockButton::LightLockButton(LightList *list, int position)
    : LightPanelButton(list, position)
    , m_icon(QStringLiteral("icons:Unlocked.png"))
{
    // The file given to the constructor serves as the Off picture; this adds the On picture that
    // paint() picks for a locked light.
    m_icon.addPixmap(QPixmap(QStringLiteral("icons:Locked.png")), QIcon::Normal, QIcon::On);
    m_texts[0] = QApplication::tr("Lock this light");
    m_texts[1] = QApplication::tr("Unlock this light");
    m_texts[2] = QApplication::tr("Lock this group");
    m_texts[3] = QApplication::tr("Unlock this group");
}

bool LightLockButton::isVisible(const QModelIndex &)
{
    return m_list->controller()->editMode() == kEditMode;
}

void LightLockButton::clicked(bool altModifier, const QModelIndex &index)
{
    // Locking is limited to edit mode even if a click arrives while the button is not shown.
    if (isVisible(index) && stateOf(index))
        m_list->controller()->lockLights(lightStatesForClick(altModifier, index), altModifier);
}

const QString &LightLockButton::toolTip(const QModelIndex &index)
{
    const LightStateSP state = stateOf(index);
    // Solo and mute are read from the state, but the lock belongs to the light itself. The light's
    // own lock is used, so a light locked only through its group still offers to be locked.
    const LightSP light = state ? state->light() : LightSP();
    return textFor(index, light && light->isLocked());
}

void LightLockButton::paint(QPainter *painter, const QRect &rect, const QModelIndex &index)
{
    const LightStateSP state = stateOf(index);
    const LightSP light = state ? state->light() : LightSP();
    // The icon is inset by 2 pixels on each side.
    m_icon.paint(painter, rect.adjusted(2, 2, -2, -2), Qt::AlignCenter, QIcon::Normal,
                 light && light->isLocked() ? QIcon::On : QIcon::Off);
}

namespace {

// A template, so one function serves both delegate classes through their addElement(). The
// positions 0, 1 and 2 match those in createElements().
template <typename Delegate>
void addLightButtons(Delegate *delegate, LightList *list)
{
    delegate->addElement(QSharedPointer<Hueloom::UI::GenericPanelButton>(new LightSoloButton(list, 0)));
    delegate->addElement(QSharedPointer<Hueloom::UI::GenericPanelButton>(new LightMuteButton(list, 1)));
    delegate->addElement(QSharedPointer<Hueloom::UI::GenericPanelButton>(new LightLockButton(list, 2)));
}

} // namespace

LightsTreeViewDelegate::LightsTreeViewDelegate(LightList *list)
    : Hueloom::UI::GenericPanelDelegate(list->controller(), list->treeView(), list->treeView())
{
    addLightButtons(this, list);
}

LightsGridViewDelegate::LightsGridViewDelegate(LightList *list, QAbstractItemView *view)
    : Hueloom::UI::GenericGridViewDelegate(list->controller(), list->sectionView(), view,
                                           QStringLiteral("icons:LightsButton.png"))
{
    addLightButtons(this, list);
}

// Uses the effective lock, unlike the lock button, so an item can be dimmed while its button shows
// it as unlocked.
bool LightsGridViewDelegate::isItemDimmed(const QModelIndex &index) const
{
    const LightStateSP state = index.data(Qt::UserRole).value<LightStateSP>();
    const LightSP light = state ? state->light() : LightSP();
    return light && light->isLockedEffective();
}

LightsDelegateFactory::LightsDelegateFactory(LightList *list)
    : m_list(list)
{
}

LightsDelegateFactory::~LightsDelegateFactory() = default;

QAbstractItemDelegate *LightsDelegateFactory::createDelegate(QAbstractItemView *view)
{
    // Each view gets its own delegate with its own set of buttons, all referring to the same list.
    return new LightsGridViewDelegate(m_list, view);
}

// Appends new buttons on each call and leaves entries already in the vector alone; they are
// separate objects from those held by the delegates.
void LightsDelegateFactory::createElements(QVector<QSharedPointer<Hueloom::UI::GenericPanelButton>> &elements)
{
    elements.append(QSharedPointer<Hueloom::UI::GenericPanelButton>(new LightSoloButton(m_list, 0)));
    elements.append(QSharedPointer<Hueloom::UI::GenericPanelButton>(new LightMuteButton(m_list, 1)));
    elements.append(QSharedPointer<Hueloom::UI::GenericPanelButton>(new LightLockButton(m_list, 2)));
}

} // namespace UI
} // namespace Solum
} // namespace Hueloom
