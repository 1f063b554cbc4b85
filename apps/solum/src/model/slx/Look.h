#pragma once

#include "model/slx/Filter.h"
#include "model/slx/Light.h"
#include "model/slx/PartState.h"

#include <QPointer>
#include <QVector>

namespace Hueloom {
namespace Solum {

class Project;
class Look;
using LookSP = ObjectPointer<Look>;

// A part tree in depth-first order with each node's depth and whether it is
// a collapsed group: taken once to update the effective materials of all the
// looks of a project instead of walking the tree again for each.
struct PartTreeOrder
{
    struct Node
    {
        PartSP part;
        int depth = 0;
        bool collapsedGroup = false;
    };

    explicit PartTreeOrder(const PartSP &root);

    QVector<Node> nodes;
    int maxDepth = 0;
};

// One colour variant of a 3D project: a state for every part, part group,
// light and light group, and the filter applied after rendering. The enabled
// flags, effective materials and effective light colours are derived here.
class Look : public Asset
{
    Q_OBJECT
    Q_PROPERTY(bool isOriginalLook READ isOriginalLook)
    Q_PROPERTY(
        QVector<Hueloom::Solum::PartStateSP> partStates READ partStates WRITE setPartStates NOTIFY partStatesChanged)
    Q_PROPERTY(QVector<Hueloom::Solum::PartStateSP> partGroupStates READ partGroupStates WRITE setPartGroupStates NOTIFY
                   partGroupStatesChanged)
    Q_PROPERTY(QVector<Hueloom::Solum::LightStateSP> lightStates READ lightStates WRITE setLightStates NOTIFY
                   lightStatesChanged)
    Q_PROPERTY(QVector<Hueloom::Solum::LightStateSP> lightGroupStates READ lightGroupStates WRITE setLightGroupStates
                   NOTIFY lightGroupStatesChanged)
    Q_PROPERTY(Hueloom::Solum::FilterSP filter READ filter WRITE setFilter NOTIFY filterChanged)

public:
    static constexpr int kWorkingLookID = 0;
    static const QString kWorkingLookName;
    static constexpr int kOriginalLookID = 1;
    static constexpr int kMinimalLooksBaseID = 10000;

    explicit Look(Project *project);
    Look(const Look &other, Brookhold::Resource *resource);
    Look(const Look &other, Project *project, Brookhold::Resource *resource);
    ~Look() override;

    Look *clone(Brookhold::Resource *resource) const override;

    Project *owningProject() const;
    bool isOriginalLook() const { return identifier() == kOriginalLookID; }

    const QVector<PartStateSP> &partStates() const { return m_partStates; }
    const QVector<PartStateSP> &partGroupStates() const { return m_partGroupStates; }
    const QVector<LightStateSP> &lightStates() const { return m_lightStates; }
    const QVector<LightStateSP> &lightGroupStates() const { return m_lightGroupStates; }
    FilterSP filter() const;

    void setPartStates(const QVector<PartStateSP> &states);
    void setPartGroupStates(const QVector<PartStateSP> &states);
    void setLightStates(const QVector<LightStateSP> &states);
    void setLightGroupStates(const QVector<LightStateSP> &states);
    void setFilter(FilterSP filter);

    // Replaces this look's states and filter by copies of the other's.
    void copyFrom(const Look &other);
    // One new state for every part, group, light and light group of the
    // project, and the project's first filter.
    void initFromProject();

    bool operator==(const Look &other) const;
    bool operator!=(const Look &other) const { return !(*this == other); }
    // The lights and the filter alone.
    bool equalsMinimal(const Look &other) const;

    PartStateSP stateForPart(const Part *part) const;
    Q_INVOKABLE Hueloom::Solum::PartStateSP stateForPart(const Hueloom::Solum::PartSP &part) const
    {
        return stateForPart(part.data());
    }
    LightStateSP stateForLight(const Light *light) const;
    Q_INVOKABLE Hueloom::Solum::LightStateSP stateForLight(const Hueloom::Solum::LightSP &light) const
    {
        return stateForLight(light.data());
    }

    Q_INVOKABLE void updateEnabledState();
    Q_INVOKABLE void updateEffectiveColors();
    Q_INVOKABLE void updateEffectiveMaterials();
    // The same with the project's part tree as taken before.
    void updateEffectiveMaterials(const PartTreeOrder &order);

    Oberline::Base::Hash hash() const override;

    // A copy named after the template ("%1 copy") with a number that is free
    // among the project's looks; the caller adds it to the project.
    LookSP duplicate(Project *project, const QString &nameTemplate) const;
    static LookSP getOriginalLook(const QVector<LookSP> &looks);

signals:
    void partStatesChanged();
    void partGroupStatesChanged();
    void lightStatesChanged();
    void lightGroupStatesChanged();
    void filterChanged();

private:
    void connectSelf();
    void notifyEffectiveMaterialsUpdated();

    // Guarded: a look may outlive its project (scripts hold looks).
    QPointer<Project> m_owningProject;
    QVector<PartStateSP> m_partStates;
    QVector<PartStateSP> m_partGroupStates;
    QVector<LightStateSP> m_lightStates;
    QVector<LightStateSP> m_lightGroupStates;
    FilterSP m_filter;
};

} // namespace Solum
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Solum::LookSP)
