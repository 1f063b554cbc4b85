/*
 * Builds, copies and compares the states of a look and derives what follows from them. A look is
 * filled either from its project or from another look, and its states always come as new objects
 * that point back to it. Three passes then turn the user's choices into results: enabled flags
 * from mute and solo, effective light colours down the light tree, and effective materials down
 * the part tree. They do not run by themselves after a change here, so callers start them. Each
 * pass ends by announcing the state lists it covers.
 */
#include "model/slx/Look.h"

#include "model/base/AssetHelpers.h"
#include "model/base/ObjectMutex.h"
#include "model/slx/Project.h"

#include <QHash>

#include <functional>
#include <initializer_list>


namespace Hueloom {
namespace Solum {

const QString Look::kWorkingLookName = QStringLiteral("_working_");

namespace {

// Makes new state objects instead of sharing the pointers; otherwise a colour set in one look
// would show up in the other too. The entries must not be null, as each one is dereferenced.
template <typename State>
QVector<ObjectPointer<State>> copiesFor(const QVector<ObjectPointer<State>> &states, Look *look)
{
    QVector<ObjectPointer<State>> copies;
    copies.reserve(states.size());
    for (const ObjectPointer<State> &state : states)
        copies.append(ObjectPointer<State>(new State(*state, look)));
    return copies;
}

// Compares the states by value and by position: the lists A, B and B, A count as different even
// though they hold the same states.
template <typename State>
bool sameStates(const QVector<ObjectPointer<State>> &a, const QVector<ObjectPointer<State>> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (*a.at(i) != *b.at(i))
            return false;
    }
    return true;
}

// Whether a state answers yes for itself or for an enclosing light group.
bool lightQuery(const Look &look, const LightStateSP &state, bool (LightState::*query)() const)
{
    // The query is a member pointer, so the same upward search serves both isMute and isSolo.
    if (((*state).*query)())
        return true;
    Project *project = look.owningProject();
    LightTreeNode *tree = project ? project->lightTree() : nullptr;
    const LightSP light = state->light();
    if (!tree || !light)
        return false;
    // The search begins at the parent, because the state itself was asked above. A light that is
    // not in the tree has no node, and the answer is then no.
    const LightTreeNode *node = tree->findNode(light.data());
    for (const LightTreeNode *up = node ? node->parent() : nullptr; up; up = up->parent()) {
        // A group without a state in this look is passed over, and the search goes on with the
        // next group up.
        const LightStateSP groupState = look.stateForLight(up->group().data());
        if (groupState && ((*groupState).*query)())
            return true;
    }
    return false;
}

// The look's states by the object they belong to, the first one winning as
// in stateForPart and stateForLight; the walks below look up every node, and
// a linear search each time made them quadratic in the project's size.
template <typename State, typename Key>
QHash<const Key *, State> statesByOwner(std::initializer_list<const QVector<State> *> lists,
                                        const std::function<const Key *(const State &)> &owner)
{
    QHash<const Key *, State> table;
    int count = 0;
    for (const QVector<State> *states : lists)
        count += states->size();
    table.reserve(count);
    for (const QVector<State> *states : lists) {
        for (const State &state : *states) {
            const Key *key = owner(state);
            // QHash::insert replaces the value of an existing key, so without this test the last
            // duplicate would win instead of the first.
            if (!table.contains(key))
                table.insert(key, state);
        }
    }
    return table;
}

// The colour is passed by value, so each branch multiplies its own copy and siblings do not affect
// one another. With white handed in, a red group at intensity 0.5 gets (0.5, 0, 0, 1), and a white
// light of intensity 2 inside it gets (1, 0, 0, 1). Nothing is clamped, w passes through
// unchanged, and mute and enabled flags play no part.
void walkLightColors(const QHash<const Light *, LightStateSP> &states, const LightTreeNode *node, QVector4D color)
{
    const LightSP light = node->isItem() ? node->item() : node->group();
    // A node without a state changes nothing and hands the incoming colour on to its children.
    if (const LightStateSP state = states.value(light.data())) {
        const QColor c = state->color();
        const float intensity = state->intensity();
        color = QVector4D(color.x() * float(c.redF()) * intensity, color.y() * float(c.greenF()) * intensity,
                          color.z() * float(c.blueF()) * intensity, color.w());
        state->setEffectiveColor(color);
    }
    for (const LightTreeNode *child : node->children())
        walkLightColors(states, child, color);
}

} // namespace

PartTreeOrder::PartTreeOrder(const PartSP &root)
{
    // A null root gives an empty order with maxDepth 0, which the material pass accepts.
    if (!root)
        return;
    // Iterative, with the children pushed in reverse so that they come out
    // in their order.
    QVector<Node> pending{Node{root, 0, false}};
    while (!pending.isEmpty()) {
        // Taking from the end makes the vector a stack. For a root with children A and B, B is
        // pushed first and A last, so A and everything below it come out before B.
        Node node = pending.takeLast();
        const PartGroup *group = qobject_cast<PartGroup *>(node.part.data());
        node.collapsedGroup = group && group->isCollapsed();
        maxDepth = qMax(maxDepth, node.depth);
        const QList<PartSP> children = node.part->childParts();
        for (int i = children.size() - 1; i >= 0; --i)
            pending.append(Node{children.at(i), node.depth + 1, false});
        nodes.append(std::move(node));
    }
}

Look::Look(Project *project)
    : m_owningProject(project)
{
    connectSelf();
}

Look::Look(const Look &other, Brookhold::Resource *resource)
    : Look(other, other.owningProject(), resource)
{
}

// The project is set in the initializer list because copyFrom compares it with the other look's
// project to choose the filter.
Look::Look(const Look &other, Project *project, Brookhold::Resource *resource)
    : Asset(other, resource)
    , m_owningProject(project)
{
    connectSelf();
    copyFrom(other);
}

// Releases the filter and the states while the look is still whole, since light states hold a bare
// pointer back to it.
Look::~Look()
{
    m_filter = FilterSP();
    m_lightGroupStates.clear();
    m_lightStates.clear();
    m_partGroupStates.clear();
    m_partStates.clear();
}

// Every change signal of the look also counts as a modification of the asset. A new state list
// with its own signal has to be added here; both base constructors call this.
void Look::connectSelf()
{
    for (void (Look::*changed)() : {&Look::partStatesChanged, &Look::partGroupStatesChanged, &Look::lightStatesChanged,
                                    &Look::lightGroupStatesChanged, &Look::filterChanged})
        connect(this, changed, this, &Object::assetModified);
}

Look *Look::clone(Brookhold::Resource *resource) const
{
    return new Look(*this, resource);
}

FilterSP Look::filter() const
{
    return lockedProperty(m_filter);
}

// Stores the given state objects themselves, not copies, and does not compare with the old list,
// so listeners are told even when nothing differs. The other three list setters work the same way.
void Look::setPartStates(const QVector<PartStateSP> &states)
{
    m_partStates = states;
    emit partStatesChanged();
    notifyPropertyChanged(QStringLiteral("_partStates"));
}

void Look::setPartGroupStates(const QVector<PartStateSP> &states)
{
    m_partGroupStates = states;
    emit partGroupStatesChanged();
    notifyPropertyChanged(QStringLiteral("_partGroupStates"));
}

void Look::setLightStates(const QVector<LightStateSP> &states)
{
    m_lightStates = states;
    emit lightStatesChanged();
    notifyPropertyChanged(QStringLiteral("_lightStates"));
}

void Look::setLightGroupStates(const QVector<LightStateSP> &states)
{
    m_lightGroupStates = states;
    emit lightGroupStatesChanged();
    notifyPropertyChanged(QStringLiteral("_lightGroupStates"));
}

void Look::setFilter(FilterSP filter)
{
    updateProperty(m_filter, filter, &Look::filterChanged, QStringLiteral("filter"));
}

void Look::copyFrom(const Look &other)
{
    if (&other == this)
        return;
    // The lists are assigned directly, without their change signals; only the filter goes through
    // its setter.
    m_partStates = copiesFor(other.partStates(), this);
    m_partGroupStates = copiesFor(other.partGroupStates(), this);
    m_lightStates = copiesFor(other.lightStates(), this);
    m_lightGroupStates = copiesFor(other.lightGroupStates(), this);
    if (m_owningProject == other.owningProject()) {
        setFilter(other.filter());
        return;
    }
    Project *from = other.owningProject();
    // Filters belong to a project, so across projects the one at the same position is taken. If
    // the other look uses the filter at index 2, this look gets its own project's filter 2. With
    // only two filters here, or when the filter is not found, the current filter stays.
    const int index = from ? from->filters().indexOf(other.filter()) : -1;
    if (index >= 0 && m_owningProject && index < m_owningProject->filters().size())
        setFilter(m_owningProject->filters().at(index));
}

void Look::initFromProject()
{
    // Cleared before the project is checked, so a look without a project ends up with no states.
    // Its filter is left as it was.
    m_partStates.clear();
    m_partGroupStates.clear();
    m_lightStates.clear();
    m_lightGroupStates.clear();
    if (!m_owningProject)
        return;
    for (const PartSP &part : m_owningProject->parts())
        m_partStates.append(PartStateSP(new PartState(part, this)));
    // A part group is a part too, so its states have the same type and only live in a separate
    // list.
    for (const PartGroupSP &group : m_owningProject->partGroups())
        m_partGroupStates.append(PartStateSP(new PartState(PartSP(group), this)));
    for (const LightSP &light : m_owningProject->lights())
        m_lightStates.append(LightStateSP(new LightState(light, this)));
    for (const LightSP &group : m_owningProject->lightGroups())
        m_lightGroupStates.append(LightStateSP(new LightState(group, this)));
    // The lock covers just the filter assignment. value(0) yields a null filter when the project
    // has none, where at(0) would be out of range.
    ObjectMutexLocker locker(mutex());
    m_filter = m_owningProject->filters().value(0);
}

bool Look::equalsMinimal(const Look &other) const
{
    // Filters are compared by identity: two separate filter objects with equal settings make the
    // looks differ.
    return filter().data() == other.filter().data() && sameStates(m_lightStates, other.lightStates())
           && sameStates(m_lightGroupStates, other.lightGroupStates());
}

bool Look::operator==(const Look &other) const
{
    return equalsMinimal(other) && sameStates(m_partStates, other.partStates())
           && sameStates(m_partGroupStates, other.partGroupStates());
}

// Searches linearly, parts before part groups, and returns null when no state matches. Callers
// that need many lookups should build a table with statesByOwner instead.
PartStateSP Look::stateForPart(const Part *part) const
{
    for (const QVector<PartStateSP> *states : {&m_partStates, &m_partGroupStates}) {
        for (const PartStateSP &state : *states) {
            if (state->part().data() == part)
                return state;
        }
    }
    return PartStateSP();
}

LightStateSP Look::stateForLight(const Light *light) const
{
    for (const QVector<LightStateSP> *states : {&m_lightStates, &m_lightGroupStates}) {
        for (const LightStateSP &state : *states) {
            if (state->light().data() == light)
                return state;
        }
    }
    return LightStateSP();
}

// Mute wins over solo: a state that is both muted and soloed ends up disabled. The solo scan has
// to finish before any flag is set, since one solo anywhere disables the others.
void Look::updateEnabledState()
{
    bool anyLightSolo = false;
    for (const QVector<LightStateSP> *states : {&m_lightStates, &m_lightGroupStates}) {
        for (const LightStateSP &state : *states)
            anyLightSolo = anyLightSolo || state->isSolo();
    }
    // Light-group states keep their own flag.
    for (const LightStateSP &state : m_lightStates) {
        // A light is muted by any group around it, even if its own flag is off.
        const bool muted = lightQuery(*this, state, &LightState::isMute);
        // A light inside a soloed group counts as soloed. With light A soloed and light B outside
        // any soloed group, B is disabled; with no solo at all this is false for both.
        const bool notSoloed = anyLightSolo && !lightQuery(*this, state, &LightState::isSolo);
        state->setEnabled(!(muted || notSoloed));
    }

    bool anyPartSolo = false;
    for (const QVector<PartStateSP> *states : {&m_partStates, &m_partGroupStates}) {
        for (const PartStateSP &state : *states)
            anyPartSolo = anyPartSolo || state->isSolo();
    }
    // Here each state is judged by its own mute and solo answers, without the walk up the tree
    // that lights get, and the group states receive a flag as well.
    for (const QVector<PartStateSP> *states : {&m_partStates, &m_partGroupStates}) {
        for (const PartStateSP &state : *states) {
            // Most states keep their flag; asking first spares their locks.
            const bool enabled = !(state->isMute() || (anyPartSolo && !state->isSolo()));
            if (state->isEnabled() != enabled)
                state->setEnabled(enabled);
        }
    }

    // Sent once at the end, when all flags are settled, and also when none has changed.
    notifyPropertyChanged(QStringLiteral("_lightStates"));
    notifyPropertyChanged(QStringLiteral("_lightGroupStates"));
    notifyPropertyChanged(QStringLiteral("_partStates"));
    notifyPropertyChanged(QStringLiteral("_partGroupStates"));
}

void Look::updateEffectiveColors()
{
    LightTreeNode *tree = m_owningProject ? m_owningProject->lightTree() : nullptr;
    if (tree) {
        const auto states = statesByOwner<LightStateSP, Light>(
            {&m_lightStates, &m_lightGroupStates}, [](const LightStateSP &state) { return state->light().data(); });
        // White is the neutral start of the multiplication, so a light outside any coloured group
        // keeps its own colour times its intensity.
        walkLightColors(states, tree, QVector4D(1.0f, 1.0f, 1.0f, 1.0f));
    } else {
        // Without a tree there is no nesting to follow: each light gets its own colour alone, and
        // group states keep their last effective colour.
        for (const LightStateSP &state : m_lightStates) {
            const QColor c = state->color();
            const float intensity = state->intensity();
            state->setEffectiveColor(QVector4D(float(c.redF()) * intensity, float(c.greenF()) * intensity,
                                               float(c.blueF()) * intensity, 1.0f));
        }
    }
    notifyPropertyChanged(QStringLiteral("_lightStates"));
    notifyPropertyChanged(QStringLiteral("_lightGroupStates"));
}

void Look::updateEffectiveMaterials()
{
    if (m_owningProject && m_owningProject->partTree())
        updateEffectiveMaterials(PartTreeOrder(PartSP(m_owningProject->partTree())));
    else
        notifyEffectiveMaterialsUpdated();
}

// The order must come from this project's part tree in its present form, because states are
// matched by the address of the part.
void Look::updateEffectiveMaterials(const PartTreeOrder &order)
{
    const auto states = statesByOwner<PartStateSP, Part>({&m_partStates, &m_partGroupStates},
                                                         [](const PartStateSP &state) { return state->partKey(); });
    // What each depth hands down to the nodes below it: a collapsed group's
    // own material, or what it received itself.
    QVector<MaterialSP> handedDown(order.maxDepth + 1);
    for (const PartTreeOrder::Node &node : order.nodes) {
        // In depth-first order the last node seen one level up is this node's parent, so that slot
        // holds what the parent hands down. The root inherits nothing.
        MaterialSP inherited = node.depth > 0 ? handedDown.at(node.depth - 1) : MaterialSP();
        const auto found = states.constFind(node.part.data());
        if (found != states.constEnd() && *found) {
            const MaterialSP taken = (*found)->takeEffectiveMaterial(inherited);
            // Only the outermost collapsed group hands down its material. If group G with material
            // M contains a collapsed group H, H already inherits M, and the parts inside H get M
            // as well.
            if (!inherited && node.collapsedGroup)
                inherited = taken;
        }
        // Written for every node, even with a null material; otherwise a part could inherit what
        // an earlier sibling's branch left in the slot.
        handedDown[node.depth] = std::move(inherited);
    }
    notifyEffectiveMaterialsUpdated();
}

void Look::notifyEffectiveMaterialsUpdated()
{
    notifyPropertyChanged(QStringLiteral("_partStates"));
    notifyPropertyChanged(QStringLiteral("_partGroupStates"));
}

// Covers the states in their stored order and the filter; the look's name and identifier are left
// out.
Oberline::Base::Hash Look::hash() const
{
    Oberline::Base::Hash result;
    for (const QVector<PartStateSP> *states : {&m_partStates, &m_partGroupStates}) {
        for (const PartStateSP &state : *states)
            result << state->hash();
    }
    for (const QVector<LightStateSP> *states : {&m_lightStates, &m_lightGroupStates}) {
        for (const LightStateSP &state : *states)
            result << state->hash();
    }
    if (const FilterSP own = filter())
        result << own->hash();
    return result;
}

// The names and identifiers in use are collected first, since the new ones are chosen to fit among
// them. With a null project both collections stay empty.
LookSP Look::duplicate(Project *project, const QString &nameTemplate) const
{
    LookSP copy(new Look(*this, project, nullptr));
    QStringList names;
    QSet<int> identifiers;
    if (project) {
        for (const LookSP &look : project->looks()) {
            names.append(look->name());
            identifiers.insert(look->identifier());
        }
    }
    copy->setName(AssetHelpers::duplicateName(names, name(), nameTemplate));
    copy->setIdentifier(AssetHelpers::uniqueIdentifier(identifiers));
    // Cleared so that the copy does not pass for its source by carrying the same string identifier
    // or origin.
    copy->setStringIdentifier(QString());
    copy->setGeneratedFrom(QString());
    copy->setFilter(filter());
    copy->setThumbnail(thumbnail(), Oberline::Base::Hash());
    return copy;
}

LookSP Look::getOriginalLook(const QVector<LookSP> &looks)
{
    for (const LookSP &look : looks) {
        if (look->identifier() == kOriginalLookID)
            return look;
    }
    return LookSP();
}

// Null once the project is gone, so callers have to check the result.
Project *Look::owningProject() const
{
    return m_owningProject.data();
}

} // namespace Solum
} // namespace Hueloom
