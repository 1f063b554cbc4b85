/*
 * Builds, copies and walks the tree of parts and groups. A plain part answers a tree query with
 * itself, or with nothing when groups are asked for, while a group passes the query on to its
 * children, so callers need not know which kind they hold. Setters hand the member, the new value
 * and its signal to updateProperty, and connections made in the constructors lead from those
 * signals to assetModified. The effective lock is derived instead: updateEffectiveProperties
 * pushes it from a node down to its descendants and writes the flag directly.
 */
#include "model/slx/Part.h"

#include "model/base/ObjectMutex.h"
#include "model/slx/Project.h"

namespace Hueloom {
namespace Solum {

Part::Part(Project *project)
    : m_owningProject(project)
{
    connectSelf();
}

// The project comes from the parameter and not from the source, so a copy can be made for another
// project or, with null, for none. The material list is copied as pointers: source and copy refer
// to the same Material objects.
Part::Part(const Part &other, Project *project, Brookhold::Resource *resource)
    : SlxAsset(other, resource)
    , m_owningProject(project)
{
    // Held across all the reads so that the copy gets one consistent set of values; it is released
    // before the signals are wired up.
    ObjectMutexLocker locker(other.mutex());
    m_materials = other.m_materials;
    m_isLockedEffective = other.m_isLockedEffective;
    m_isLocked = other.m_isLocked;
    m_isHidden = other.m_isHidden;
    m_opacity = other.m_opacity;
    m_textureProjectionTypeIndex = other.m_textureProjectionTypeIndex;
    m_textureRotate = other.m_textureRotate;
    m_textureScale = other.m_textureScale;
    m_textureTileX = other.m_textureTileX;
    m_textureTileY = other.m_textureTileY;
    m_textureUVMapName = other.m_textureUVMapName;
    locker.unlock();
    connectSelf();
}

Part::~Part() = default;

// QObject connections do not travel with a copy, so both constructors call this.
// isLockedEffectiveChanged is missing from the list because that flag follows from other state.
// Direct connections run in the emitting thread, before the emit returns.
void Part::connectSelf()
{
    connect(this, &Object::identifierChanged, this, &Part::uniqueIdChanged, Qt::DirectConnection);
    for (void (Part::*changed)() : {&Part::isHiddenChanged, &Part::isLockedChanged, &Part::opacityChanged,
                                    &Part::textureProjectionTypeIndexChanged, &Part::textureRotateChanged,
                                    &Part::textureScaleChanged, &Part::textureTileXChanged, &Part::textureTileYChanged,
                                    &Part::textureUVMapNameChanged, &Part::materialsChanged})
        connect(this, changed, this, &Object::assetModified, Qt::DirectConnection);
}

Part *Part::clone(Brookhold::Resource *resource) const
{
    return new Part(*this, nullptr, resource);
}

Part *Part::clone(Project *project, Brookhold::Resource *resource) const
{
    return new Part(*this, project, resource);
}

Part *Part::cloneTree(Project *project) const
{
    return clone(project, nullptr);
}

QString Part::uniqueId() const
{
    return QString::number(identifier());
}

void Part::getLeafs(QList<PartSP> &list)
{
    list.append(PartSP(this));
}

// A plain part is not a group, so the recursion of PartGroup::getGroups ends here with nothing
// added.
void Part::getGroups(QList<PartGroupSP> &)
{
}

void Part::getLeafOrCollapsed(QList<PartSP> &list)
{
    list.append(PartSP(this));
}

QList<PartSP> Part::getLeafs()
{
    QList<PartSP> list;
    getLeafs(list);
    return list;
}

QList<PartGroupSP> Part::getGroups()
{
    QList<PartGroupSP> list;
    getGroups(list);
    return list;
}

QList<PartSP> Part::getLeafOrCollapsed()
{
    QList<PartSP> list;
    getLeafOrCollapsed(list);
    return list;
}

// The cast gives null both for a part without a parent and for one whose parent object is not a
// group.
PartGroup *Part::parentGroup() const
{
    return qobject_cast<PartGroup *>(parentObject().data());
}

QList<PartSP> Part::childParts() const
{
    QList<PartSP> parts;
    for (const ObjectSP &child : childObjects()) {
        // Groups pass this cast too, since PartGroup derives from Part; child objects of other
        // types are skipped.
        if (Part *part = qobject_cast<Part *>(child.data()))
            parts.append(PartSP(part));
    }
    return parts;
}

// A node is locked when it or any ancestor is. With parentLocked false, a locked group stores true
// and passes true on, so its unlocked child also gets true; the child's own m_isLocked stays
// false, and a later pass with the group unlocked frees it again.
void Part::updateEffectiveProperties(bool parentLocked)
{
    QList<PartSP> children;
    bool locked = false;
    {
        ObjectMutexLocker locker(mutex());
        locked = parentLocked || m_isLocked;
        m_isLockedEffective = locked;
    }
    // One part's mutex at a time: the children are walked unlocked.
    children = childParts();
    for (const PartSP &child : children)
        child->updateEffectiveProperties(locked);
}

void Part::setHidden(bool hidden)
{
    updateProperty(m_isHidden, hidden, &Part::isHiddenChanged, QStringLiteral("isHidden"));
}

void Part::setLocked(bool locked)
{
    updateProperty(m_isLocked, locked, &Part::isLockedChanged, QStringLiteral("isLocked"));
}

void Part::setLockedEffective(bool locked)
{
    updateProperty(m_isLockedEffective, locked, &Part::isLockedEffectiveChanged, QStringLiteral("isLockedEffective"));
}

void Part::setOpacity(float opacity)
{
    updateProperty(m_opacity, opacity, &Part::opacityChanged, QStringLiteral("opacity"));
}

void Part::setTextureProjectionTypeIndex(int index)
{
    updateProperty(m_textureProjectionTypeIndex, index, &Part::textureProjectionTypeIndexChanged,
                   QStringLiteral("textureProjectionTypeIndex"));
}

void Part::setTextureRotate(float rotate)
{
    updateProperty(m_textureRotate, rotate, &Part::textureRotateChanged, QStringLiteral("textureRotate"));
}

void Part::setTextureScale(float scale)
{
    updateProperty(m_textureScale, scale, &Part::textureScaleChanged, QStringLiteral("textureScale"));
}

void Part::setTextureTileX(float tile)
{
    updateProperty(m_textureTileX, tile, &Part::textureTileXChanged, QStringLiteral("textureTileX"));
}

void Part::setTextureTileY(float tile)
{
    updateProperty(m_textureTileY, tile, &Part::textureTileYChanged, QStringLiteral("textureTileY"));
}

void Part::setTextureUVMapName(const QString &name)
{
    updateProperty(m_textureUVMapName, name, &Part::textureUVMapNameChanged, QStringLiteral("textureUVMapName"));
}

void Part::setMaterials(const QVector<MaterialSP> &materials)
{
    updateProperty(m_materials, materials, &Part::materialsChanged, QStringLiteral("materials"));
}

// The base constructor has already wired the signals of Part; the collapse signal belongs to this
// class and has to be connected here, in both constructors.
PartGroup::PartGroup(Project *project)
    : Part(project)
{
    connect(this, &PartGroup::isCollapsedChanged, this, &Object::assetModified, Qt::DirectConnection);
}

PartGroup::PartGroup(const PartGroup &other, Project *project, Brookhold::Resource *resource)
    : Part(other, project, resource)
    , m_isCollapsed(other.isCollapsed())
{
    connect(this, &PartGroup::isCollapsedChanged, this, &Object::assetModified, Qt::DirectConnection);
}

PartGroup::~PartGroup() = default;

PartGroup *PartGroup::clone(Brookhold::Resource *resource) const
{
    return new PartGroup(*this, nullptr, resource);
}

PartGroup *PartGroup::clone(Project *project, Brookhold::Resource *resource) const
{
    return new PartGroup(*this, project, resource);
}

// Copies this node first, then each child through its own virtual cloneTree, so nested groups
// bring their subtrees along. Children are inserted in child order, and the same project is given
// to every node of the copy.
PartGroup *PartGroup::cloneTree(Project *project) const
{
    PartGroup *copy = clone(project, nullptr);
    for (const PartSP &child : childParts()) {
        const PartSP childCopy(child->cloneTree(project));
        childCopy->insertToParent(copy, -1);
    }
    return copy;
}

QString PartGroup::uniqueId() const
{
    return QLatin1Char('g') + QString::number(identifier());
}

// Ignores the collapsed state, unlike getLeafOrCollapsed. For a collapsed group with parts a and b
// this lists a and b, while the other lists just the group. An open group without children adds
// nothing in either.
void PartGroup::getLeafs(QList<PartSP> &list)
{
    for (const PartSP &child : childParts())
        child->getLeafs(list);
}

void PartGroup::getGroups(QList<PartGroupSP> &list)
{
    // The group goes in ahead of its nested groups, so a parent precedes its descendants in the
    // list.
    list.append(PartGroupSP(this));
    for (const PartSP &child : childParts())
        child->getGroups(list);
}

void PartGroup::getLeafOrCollapsed(QList<PartSP> &list)
{
    if (isCollapsed()) {
        list.append(PartSP(this));
        return;
    }
    for (const PartSP &child : childParts())
        child->getLeafOrCollapsed(list);
}

void PartGroup::setCollapsed(bool collapsed)
{
    updateProperty(m_isCollapsed, collapsed, &PartGroup::isCollapsedChanged, QStringLiteral("isCollapsed"));
}

Project *Part::owningProject() const
{
    return m_owningProject.data();
}

} // namespace Solum
} // namespace Hueloom
