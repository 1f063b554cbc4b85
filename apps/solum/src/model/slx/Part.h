/*
 * Models a product as a tree whose leaves are Part objects and whose inner nodes are PartGroup
 * objects. A group is itself a part, so it carries the same lock, opacity, texture and material
 * properties and can stand wherever a part is expected. The virtual methods are the points where
 * the two differ: copying, the unique id and the three listing queries. Parent and child links
 * live in the object base class, and a part holds just a guarded pointer to its project, so that
 * project can go away first.
 */
#pragma once

#include "model/slx/Material.h"
#include "model/slx/SlxAsset.h"
#include "renderer/opengl/Texture.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVector>

namespace Hueloom {
namespace Solum {

// Declared ahead because the pointer aliases, and the signatures in Part that use them, need these
// names before the classes are defined.
class PartGroup;
class Project;
class Part;
using PartSP = ObjectPointer<Part>;
using PartGroupSP = ObjectPointer<PartGroup>;

// A piece of the product that a look colours on its own. Parts and part
// groups form the project's part tree: a group's parts are its children.
class Part : public SlxAsset
{
    Q_OBJECT
    Q_PROPERTY(QString uniqueId READ uniqueId NOTIFY uniqueIdChanged)
    Q_PROPERTY(bool isHidden READ isHidden WRITE setHidden NOTIFY isHiddenChanged)
    Q_PROPERTY(bool isLocked READ isLocked WRITE setLocked NOTIFY isLockedChanged)
    Q_PROPERTY(bool isLockedEffective READ isLockedEffective NOTIFY isLockedEffectiveChanged)
    Q_PROPERTY(float opacity READ opacity WRITE setOpacity NOTIFY opacityChanged)
    Q_PROPERTY(int textureProjectionTypeIndex READ textureProjectionTypeIndex WRITE setTextureProjectionTypeIndex NOTIFY
                   textureProjectionTypeIndexChanged)
    Q_PROPERTY(float textureRotate READ textureRotate WRITE setTextureRotate NOTIFY textureRotateChanged)
    Q_PROPERTY(float textureScale READ textureScale WRITE setTextureScale NOTIFY textureScaleChanged)
    Q_PROPERTY(float textureTileX READ textureTileX WRITE setTextureTileX NOTIFY textureTileXChanged)
    Q_PROPERTY(float textureTileY READ textureTileY WRITE setTextureTileY NOTIFY textureTileYChanged)
    Q_PROPERTY(QString textureUVMapName READ textureUVMapName WRITE setTextureUVMapName NOTIFY textureUVMapNameChanged)
    Q_PROPERTY(QVector<Hueloom::Solum::MaterialSP> materials READ materials WRITE setMaterials NOTIFY materialsChanged)
    Q_PROPERTY(Hueloom::Solum::Project *owningProject READ owningProject CONSTANT)

public:
    explicit Part(Project *project = nullptr);
    Part(const Part &other, Project *project, Brookhold::Resource *resource);
    ~Part() override;

    Part *clone(Brookhold::Resource *resource) const override;
    // Overridden by the group, so cloning through a Part pointer keeps the real type. The overload
    // without a project leaves the copy with a null owningProject.
    virtual Part *clone(Project *project, Brookhold::Resource *resource) const;
    virtual Part *cloneTree(Project *project) const;
    // The decimal identifier for a part, with a leading g for a group: identifier 12 gives 12 or
    // g12. A part and a group with the same number therefore still have different ids.
    virtual QString uniqueId() const;
    // These three append to the list and never clear it, which lets one list collect results
    // through the whole recursion.
    virtual void getLeafs(QList<PartSP> &list);
    virtual void getGroups(QList<PartGroupSP> &list);
    virtual void getLeafOrCollapsed(QList<PartSP> &list);

    // The variants without a parameter start from an empty list and call the virtual ones.
    // PartGroup's overrides would hide them by name, hence its using declarations.
    QList<PartSP> getLeafs();
    QList<PartGroupSP> getGroups();
    QList<PartSP> getLeafOrCollapsed();

    PartGroup *parentGroup() const;
    // The child objects that are parts or groups, in child order.
    QList<PartSP> childParts() const;
    // Passes the locked flag down the tree; no signals.
    void updateEffectiveProperties(bool parentLocked);

    // Null when the part was made without a project, and also once that project has been
    // destroyed.
    Project *owningProject() const;
    bool isHidden() const { return m_isHidden; }
    bool isLocked() const { return m_isLocked; }
    // As fresh as the last updateEffectiveProperties pass or setLockedEffective call; setLocked
    // does not recompute it.
    bool isLockedEffective() const { return m_isLockedEffective; }
    float opacity() const { return m_opacity; }
    int textureProjectionTypeIndex() const { return m_textureProjectionTypeIndex; }
    float textureRotate() const { return m_textureRotate; }
    float textureScale() const { return m_textureScale; }
    float textureTileX() const { return m_textureTileX; }
    float textureTileY() const { return m_textureTileY; }
    QString textureUVMapName() const { return m_textureUVMapName; }
    // A reference to the member itself, so it lives no longer than the part and shows later
    // changes. Take a copy of the vector before calling anything that may set the materials.
    const QVector<MaterialSP> &materials() const { return m_materials; }

    void setHidden(bool hidden);
    void setLocked(bool locked);
    // Sets this node alone and can signal the change, whereas updateEffectiveProperties covers the
    // subtree silently.
    void setLockedEffective(bool locked);
    void setOpacity(float opacity);
    void setTextureProjectionTypeIndex(int index);
    void setTextureRotate(float rotate);
    void setTextureScale(float scale);
    void setTextureTileX(float tile);
    void setTextureTileY(float tile);
    void setTextureUVMapName(const QString &name);
    void setMaterials(const QVector<MaterialSP> &materials);

signals:
    void uniqueIdChanged();
    void isHiddenChanged();
    void isLockedChanged();
    void isLockedEffectiveChanged();
    void opacityChanged();
    void textureProjectionTypeIndexChanged();
    void textureRotateChanged();
    void textureScaleChanged();
    void textureTileXChanged();
    void textureTileYChanged();
    void textureUVMapNameChanged();
    void materialsChanged();

private:
    // To be called once per object: a second call would double every connection, and each change
    // would then be reported twice.
    void connectSelf();

    // Guarded: a part may outlive its project (scripts hold parts).
    QPointer<Project> m_owningProject;
    QVector<MaterialSP> m_materials;
    bool m_isLockedEffective = false;
    bool m_isLocked = false;
    bool m_isHidden = false;
    float m_opacity = 1.0f;
    int m_textureProjectionTypeIndex = 0;
    float m_textureRotate = 0.0f;
    float m_textureScale = 1.0f;
    float m_textureTileX = 1.0f;
    float m_textureTileY = 1.0f;
    QString m_textureUVMapName;
};

// An inner node of the part tree. A collapsed group acts as one unit: its
// material covers its descendants and it is listed as one leaf.
class PartGroup : public Part
{
    Q_OBJECT
    Q_PROPERTY(bool isCollapsed READ isCollapsed WRITE setCollapsed NOTIFY isCollapsedChanged)

public:
    explicit PartGroup(Project *project = nullptr);
    PartGroup(const PartGroup &other, Project *project, Brookhold::Resource *resource);
    ~PartGroup() override;

    PartGroup *clone(Brookhold::Resource *resource) const override;
    PartGroup *clone(Project *project, Brookhold::Resource *resource) const override;
    PartGroup *cloneTree(Project *project) const override;
    QString uniqueId() const override;
    void getLeafs(QList<PartSP> &list) override;
    void getGroups(QList<PartGroupSP> &list) override;
    // Stops at a collapsed group and adds the group itself, so nothing below it is listed, not
    // even open groups nested inside.
    void getLeafOrCollapsed(QList<PartSP> &list) override;
    using Part::getGroups;
    using Part::getLeafOrCollapsed;
    using Part::getLeafs;

    bool isCollapsed() const { return m_isCollapsed; }
    void setCollapsed(bool collapsed);

    // Kept here by the render side, without notification.
    const OpenGL::Texture &textureUV() const { return m_textureUV; }
    void setTextureUV(const OpenGL::Texture &texture) { m_textureUV = texture; }
    const OpenGL::Texture &textureRefrShading() const { return m_textureRefrShading; }
    void setTextureRefrShading(const OpenGL::Texture &texture) { m_textureRefrShading = texture; }

signals:
    void isCollapsedChanged();

private:
    bool m_isCollapsed = false;
    // The copying constructor takes over neither texture, so a cloned group starts with
    // default-constructed ones.
    OpenGL::Texture m_textureUV;
    OpenGL::Texture m_textureRefrShading;
};

} // namespace Solum
} // namespace Hueloom

// Has to stand outside the namespaces with fully qualified names; it lets QVariant and the
// property system carry these pointers.
Q_DECLARE_METATYPE(Hueloom::Solum::PartSP)
Q_DECLARE_METATYPE(Hueloom::Solum::PartGroupSP)
