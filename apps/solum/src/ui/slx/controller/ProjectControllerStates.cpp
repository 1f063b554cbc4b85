/*
 * Changes the mute, solo, lock and collapse flags of lights, parts and part groups as undoable
 * steps. Each controller method wraps its list in a command and pushes it on the undo stack, which
 * takes ownership and runs redo() at once, so the flags have changed before the method returns.
 * Two templates hold the toggle and restore logic for mute, solo and lock, while local subclasses
 * supply the text and the follow-up work in refresh(). Old values are recorded in the first redo
 * only; later redos reach the same result because undo has put the starting values back.
 */
#include "base/Settings.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/slx/ProjectRenderer.h"
#include "ui/slx/controller/ProjectController.h"

#include <QCoreApplication>

namespace Hueloom {
namespace Solum {
namespace UI {

namespace {

// Mute and solo of light or part states: the toggled flag clears the other
// one; undo gives back both flags as the first redo found them.
template <typename State>
class UndoToggleStates : public QUndoCommand
{
public:
    UndoToggleStates(ProjectController *controller, QVector<ObjectPointer<State>> states, bool uniform, bool solo,
                     const QString &text)
        : m_controller(controller)
        , m_states(std::move(states))
        , m_uniform(uniform)
        , m_solo(solo)
    {
        setText(text);
    }

    void redo() override
    {
        // Taken before the loop, because the first append below makes the list non-empty and would
        // stop the recording after one state. Both lists grow together, so testing one is enough.
        const bool record = m_oldSolo.isEmpty();
        bool first = false;
        for (int i = 0; i < m_states.size(); ++i) {
            const ObjectPointer<State> &state = m_states[i];
            // Read before the first state is changed below, since a uniform toggle measures all
            // the others against it.
            if (i == 0)
                first = flag(state);
            if (record) {
                m_oldMute.append(QVariant(state->isMute()));
                m_oldSolo.append(QVariant(state->isSolo()));
            }
            // Uniform gives every state the opposite of the first one's flag; otherwise each flips
            // its own. Flags true, false, false become false, false, false when uniform and false,
            // true, true when not.
            const bool value = (m_uniform || i == 0) ? !first : !flag(state);
            // The other flag is cleared even when value is false, so unmuting a soloed state ends
            // its solo too.
            if (m_solo) {
                state->setSolo(value);
                state->setMute(false);
            } else {
                state->setMute(value);
                state->setSolo(false);
            }
        }
        // The saved looks come first, so that whatever refresh() draws or announces finds their
        // enabled states up to date.
        updateOwningLooks();
        refresh();
    }

    void undo() override
    {
        for (int i = 0; i < m_states.size(); ++i) {
            m_states[i]->setMute(m_oldMute.value(i).toBool());
            m_states[i]->setSolo(m_oldSolo.value(i).toBool());
        }
        updateOwningLooks();
        refresh();
    }

protected:
    // Runs at the end of both redo() and undo(). It must not be called from the constructor, where
    // the subclass's version is not yet reachable.
    virtual void refresh() = 0;

    // States of saved looks are enabled by their own look's rule: the
    // look's hash, and so its thumbnail, follows the flags only through it.
    void updateOwningLooks()
    {
        const ProjectSP project = m_controller->project();
        // The working look is left out of the list below; for lights, refreshLights() updates it.
        // With no project this is null and no look is left out.
        const Look *working = project ? project->workingLook().data() : nullptr;
        QVector<Look *> looks;
        for (const ObjectPointer<State> &state : m_states) {
            // Several states can belong to one look, so each look is collected once and its rule
            // runs once.
            Look *look = state ? state->owningLook() : nullptr;
            if (look && look != working && !looks.contains(look))
                looks.append(look);
        }
        for (Look *look : looks)
            look->updateEnabledState();
    }

    ProjectController *m_controller;

private:
    bool flag(const ObjectPointer<State> &state) const { return m_solo ? state->isSolo() : state->isMute(); }

    QVector<ObjectPointer<State>> m_states;
    // Flags from before the first redo, index for index with m_states. Being empty is what tells
    // redo() to record.
    QVector<QVariant> m_oldSolo;
    QVector<QVariant> m_oldMute;
    bool m_uniform;
    bool m_solo;
};

// Lock of the lights or parts behind states: their own flag, in every look.
template <typename State>
class UndoLockStates : public QUndoCommand
{
public:
    UndoLockStates(ProjectController *controller, QVector<ObjectPointer<State>> states, bool uniform,
                   const QString &text)
        : m_controller(controller)
        , m_states(std::move(states))
        , m_uniform(uniform)
    {
        setText(text);
    }

    void redo() override
    {
        const bool record = m_oldLock.isEmpty();
        bool first = false;
        for (int i = 0; i < m_states.size(); ++i) {
            auto owner = ownerOf(m_states[i]);
            // A state without an owner counts as unlocked and still gets an entry in m_oldLock,
            // which keeps the indexes in step with m_states.
            const bool locked = owner && owner->isLocked();
            if (i == 0)
                first = locked;
            if (record)
                m_oldLock.append(QVariant(locked));
            // If the first state has no owner, first stays false and a uniform call locks every
            // owner it finds.
            if (owner)
                owner->setLocked((m_uniform || i == 0) ? !first : !locked);
        }
        refresh();
    }

    void undo() override
    {
        for (int i = 0; i < m_states.size(); ++i)
            if (auto owner = ownerOf(m_states[i]))
                owner->setLocked(m_oldLock.value(i).toBool());
        refresh();
    }

protected:
    virtual void refresh() = 0;

    ProjectController *m_controller;

private:
    // The overload is picked by State at compile time, which lets one template reach lights and
    // parts through differently named getters.
    static auto ownerOf(const ObjectPointer<LightState> &state) { return state->light(); }
    static auto ownerOf(const ObjectPointer<PartState> &state) { return state->part(); }

    QVector<ObjectPointer<State>> m_states;
    QVector<QVariant> m_oldLock;
    bool m_uniform;
};

// Follow-up shared by the light commands. The working look's enabled states are updated before the
// render so that the picture shows the new flags, and the signal goes out last. Without a project
// or working look only that update is skipped.
void refreshLights(ProjectController *controller)
{
    if (ProjectSP project = controller->project())
        if (LookSP working = project->workingLook())
            working->updateEnabledState();
    controller->renderProject();
    emit controller->lightPropertyChanged();
}

} // namespace

void ProjectController::muteLights(QVector<LightStateSP> states, bool uniform)
{
    // Local to the method so that tr() resolves to ProjectController's, as a QUndoCommand is no
    // QObject and has none. It also gives the class the method's access to the controller's
    // members.
    class UndoMuteLights : public UndoToggleStates<LightState>
    {
    public:
        UndoMuteLights(ProjectController *controller, QVector<LightStateSP> states, bool uniform)
            : UndoToggleStates(controller, std::move(states), uniform, false, tr("Mute Selected Lights"))
        {
        }

    protected:
        void refresh() override { refreshLights(m_controller); }
    };
    m_undoStack->push(new UndoMuteLights(this, std::move(states), uniform));
}

void ProjectController::soloLights(QVector<LightStateSP> states, bool uniform)
{
    class UndoSoloLights : public UndoToggleStates<LightState>
    {
    public:
        UndoSoloLights(ProjectController *controller, QVector<LightStateSP> states, bool uniform)
            : UndoToggleStates(controller, std::move(states), uniform, true, tr("Solo Selected Lights"))
        {
        }

    protected:
        void refresh() override { refreshLights(m_controller); }
    };
    m_undoStack->push(new UndoSoloLights(this, std::move(states), uniform));
}

void ProjectController::lockLights(QVector<LightStateSP> states, bool uniform)
{
    class UndoLockLights : public UndoLockStates<LightState>
    {
    public:
        UndoLockLights(ProjectController *controller, QVector<LightStateSP> states, bool uniform)
            : UndoLockStates(controller, std::move(states), uniform, tr("Lock Selected Lights"))
        {
        }

    protected:
        void refresh() override
        {
            // Done before refreshLights(), so that its render already works with the recalculated
            // effective lights.
            if (ProjectSP project = m_controller->project())
                project->updateEffectiveLights();
            refreshLights(m_controller);
            emit m_controller->lightLockChanged();
        }
    };
    m_undoStack->push(new UndoLockLights(this, std::move(states), uniform));
}

void ProjectController::muteParts(QVector<PartStateSP> states, bool uniform)
{
    class UndoMuteParts : public UndoToggleStates<PartState>
    {
    public:
        UndoMuteParts(ProjectController *controller, QVector<PartStateSP> states, bool uniform)
            : UndoToggleStates(controller, std::move(states), uniform, false, tr("Mute Selected Parts"))
        {
        }

    protected:
        void refresh() override { m_controller->refreshParts(2); }
    };
    m_undoStack->push(new UndoMuteParts(this, std::move(states), uniform));
}

void ProjectController::soloParts(QVector<PartStateSP> states, bool uniform)
{
    class UndoSoloParts : public UndoToggleStates<PartState>
    {
    public:
        UndoSoloParts(ProjectController *controller, QVector<PartStateSP> states, bool uniform)
            : UndoToggleStates(controller, std::move(states), uniform, true, tr("Solo Selected Parts"))
        {
        }

    protected:
        void refresh() override { m_controller->refreshParts(2); }
    };
    m_undoStack->push(new UndoSoloParts(this, std::move(states), uniform));
}

void ProjectController::lockParts(QVector<PartStateSP> states, bool uniform)
{
    class UndoLockParts : public UndoLockStates<PartState>
    {
    public:
        UndoLockParts(ProjectController *controller, QVector<PartStateSP> states, bool uniform)
            : UndoLockStates(controller, std::move(states), uniform, tr("Lock Selected Parts"))
        {
        }

    protected:
        void refresh() override { m_controller->refreshParts(3); }
    };
    m_undoStack->push(new UndoLockParts(this, std::move(states), uniform));
}

void ProjectController::collapseParts(QVector<PartGroupSP> groups, bool uniform)
{
    // Has its own redo and undo because a group's thumbnail and textures change along with its
    // flag.
    class UndoCollapseParts : public QUndoCommand
    {
    public:
        UndoCollapseParts(ProjectController *controller, QVector<PartGroupSP> groups, bool uniform)
            : m_controller(controller)
            , m_groups(std::move(groups))
            , m_uniform(uniform)
        {
            setText(tr("Collapse Selected Parts"));
        }
        ~UndoCollapseParts() override = default;

        void redo() override
        {
            // Needed because first() below must not be called on an empty vector.
            if (m_groups.isEmpty())
                return;
            // Has to outlive the apply() calls, which render thumbnails through OpenGL and need a
            // current context.
            OpenGL::ScopedGLContext context;
            prepareRenderer();
            const bool record = m_oldCollapsed.isEmpty();
            // Read before the loop, which changes the first group as well.
            const bool first = m_groups.first()->isCollapsed();
            for (const PartGroupSP &group : m_groups) {
                const bool was = group->isCollapsed();
                apply(group, was, m_uniform ? !first : !was);
                if (record)
                    m_oldCollapsed.append(was);
            }
            m_controller->refreshParts(28);
        }

        void undo() override
        {
            OpenGL::ScopedGLContext context;
            prepareRenderer();
            // The live flag is passed as the old value, so a group that already matches keeps its
            // pictures.
            for (int i = 0; i < m_groups.size(); ++i)
                apply(m_groups[i], m_groups[i]->isCollapsed(), m_oldCollapsed.value(i));
            m_controller->refreshParts(28);
        }

    private:
        // Must run before apply(), whose thumbnails are rendered with the look and colour space
        // set here.
        void prepareRenderer()
        {
            ProjectRenderer *renderer = m_controller->renderer();
            if (!renderer)
                return;
            renderer->setLook(m_controller->project()->workingLook());
            if (Settings *settings = Settings::InstancePtr())
                renderer->setOutputColorSpace(settings->displayColorSpace());
        }

        void apply(const PartGroupSP &group, bool from, bool to)
        {
            if (ProjectRenderer *renderer = m_controller->renderer()) {
                // Going from false to true renders a thumbnail while the group still carries its
                // old flag. Going from true to false drops the thumbnail and both textures. Equal
                // values leave all of them alone.
                if (from != to && to) {
                    group->setThumbnail(renderer->renderPartThumbnail(group), Oberline::Base::Hash());
                } else if (from != to) {
                    group->setThumbnail(QIcon(), Oberline::Base::Hash());
                    group->setTextureUV(OpenGL::Texture());
                    group->setTextureRefrShading(OpenGL::Texture());
                }
            }
            // Runs without a renderer too, so the flag never depends on whether a thumbnail could
            // be made.
            m_controller->setPropertyAndNotify(ObjectSP(group), QStringLiteral("isCollapsed"), to);
        }

        ProjectController *m_controller;
        QVector<PartGroupSP> m_groups;
        QVector<bool> m_oldCollapsed;
        bool m_uniform;
    };
    m_undoStack->push(new UndoCollapseParts(this, std::move(groups), uniform));
}

} // namespace UI
} // namespace Solum
} // namespace Hueloom
