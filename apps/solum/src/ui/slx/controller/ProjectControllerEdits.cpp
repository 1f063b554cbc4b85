/*
 * Puts the project's edits on the undo stack: applying and replacing looks, adding and removing
 * swatches, textures and filters, and changing effect lists, a part's valid materials and the edit
 * mode. A controller method builds a command that captures the old state in its constructor, and
 * QUndoStack::push then runs redo at once, so the first change and a later redo take the same
 * path. Membership edits share one template that remembers the row an object left. Edits of
 * effects and valid materials swap a stored list with the live one. A command given a parent is
 * not pushed, because the parent owns and runs it.
 */
#include "base/Settings.h"
#include "model/slx/TextureReferenceManager.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/slx/ProjectRenderer.h"
#include "ui/slx/ListModelDataProviders.h"
#include "ui/slx/controller/ProjectController.h"
#include "ui/slx/controller/UndoSetObjectProperties.h"

#include <QCoreApplication>

namespace Hueloom {
namespace Solum {
namespace UI {

namespace {

// Without a Settings instance the renderer keeps the output colour space it already has.
void setDisplayColorSpace(ProjectRenderer *renderer)
{
    if (Settings *settings = Settings::InstancePtr())
        renderer->setOutputColorSpace(settings->displayColorSpace());
}

// One object going into or out of one of the project's lists. Adding and
// removing are the same step run in opposite directions: redo shows the
// object when adding and hides it when removing. The children (the edits of
// the object's users) run before it either way.
template <typename Pointer, typename Model>
class UndoListMembership : public QUndoCommand
{
public:
    using ModelOf = Model *(ProjectController::*)() const;
    using ListOf = const QVector<Pointer> &(Project::*)() const;

    UndoListMembership(ProjectController *controller, Pointer object, bool adding, ModelOf model, ListOf list,
                       QUndoCommand *parent)
        : QUndoCommand(parent)
        , m_controller(controller)
        , m_object(std::move(object))
        , m_adding(adding)
        , m_model(model)
        , m_list(list)
    {
    }
    // The base call runs the child commands, last one first, before the object itself moves.
    void undo() override
    {
        QUndoCommand::undo();
        show(!m_adding);
    }
    void redo() override
    {
        QUndoCommand::redo();
        show(m_adding);
    }

protected:
    // Hooks around the list change: aboutToShow runs before the model is touched and showChanged
    // after it. An override of showChanged has to call this one, or the project is not rendered
    // again.
    virtual void aboutToShow(bool) { }
    virtual void showChanged(bool) { m_controller->renderProject(); }

    ProjectController *m_controller;
    Pointer m_object;
    const bool m_adding;

private:
    // Both directions end here. With the list [A, B, C], removing B stores row 1, and undo inserts
    // B at row 1 again. A new object has no row yet and is appended; undoing the add stores its
    // row, so a redo inserts it there. Without a model the list is left alone, but both hooks
    // still run.
    void show(bool shown)
    {
        aboutToShow(shown);
        Model *model = (m_controller->*m_model)();
        if (shown) {
            // Back where it was taken from; a new object goes last.
            if (model && m_row >= 0)
                model->insertObject(m_row, m_object);
            else if (model)
                model->appendObject(m_object);
        } else {
            const ProjectSP project = m_controller->project();
            // The row is looked up before removeObject, since afterwards the object may no longer
            // be in the list. An object that is not found gives -1, and a later show then appends
            // it.
            m_row = project ? (project.data()->*m_list)().indexOf(m_object) : -1;
            if (model)
                model->removeObject(m_object);
        }
        showChanged(shown);
    }

    // The accessors are stored, not their results, so the model and the list are fetched afresh on
    // each run and a missing model is noticed then.
    ModelOf m_model;
    ListOf m_list;
    int m_row = -1;
};

} // namespace

// The project check comes before the command is built because the command's constructor
// dereferences the project and its working look.
void ProjectController::setLook(LookSP look)
{
    class UndoApplyLook : public QUndoCommand
    {
    public:
        // The working look is copied here, before push runs the first redo; taken any later, the
        // copy would already hold the new look and undo would have nothing to go back to.
        UndoApplyLook(ProjectController *controller, LookSP look)
            : m_controller(controller)
            , m_look(std::move(look))
            , m_saved(new Look(*controller->project()->workingLook(), static_cast<Brookhold::Resource *>(nullptr)))
        {
            setText(tr("Apply Look"));
        }
        ~UndoApplyLook() override = default;
        void undo() override { m_controller->applyLookToWorkingLook(m_saved); }
        void redo() override { m_controller->applyLookToWorkingLook(m_look); }

    private:
        ProjectController *m_controller;
        LookSP m_look;
        LookSP m_saved;
    };
    if (m_project)
        m_undoStack->push(new UndoApplyLook(this, std::move(look)));
}

// Overwrites the contents of an existing look with the working look. The look object itself stays
// the same, so whoever holds a pointer to it sees the new contents, and undo writes the saved copy
// back into that same object.
void ProjectController::replaceLook(LookSP look)
{
    class UndoReplaceLook : public QUndoCommand
    {
    public:
        // The copy reads m_look, not the parameter, which has been moved from by then. This relies
        // on m_look being declared before m_saved, as members are initialised in the order of
        // declaration.
        UndoReplaceLook(ProjectController *controller, LookSP look)
            : m_controller(controller)
            , m_look(std::move(look))
            , m_saved(new Look(*m_look, static_cast<Brookhold::Resource *>(nullptr)))
        {
            setText(tr("Replace Look"));
        }
        ~UndoReplaceLook() override = default;
        void undo() override { replaceFrom(m_saved); }
        // The working look is read at each redo and not kept in the command.
        void redo() override { replaceFrom(m_controller->project()->workingLook()); }

    private:
        // Copies the source into the look and then brings its thumbnail up to date. Without a
        // renderer the contents still change, but no thumbnail is made and thumbnailChanged is not
        // emitted.
        void replaceFrom(const LookSP &source)
        {
            if (source)
                m_look->copyFrom(*source);
            ProjectRenderer *renderer = m_controller->renderer();
            if (!renderer)
                return;
            // This object lives until the function returns, so it spans all the renderer calls
            // below, including reading back the image.
            OpenGL::ScopedGLContext context;
            setDisplayColorSpace(renderer);
            renderer->setFilter(m_look->filter());
            renderer->renderLook(m_look);
            // The hash is taken after copyFrom, so the thumbnail is stored with the hash of the
            // contents it was rendered from.
            m_look->setThumbnail(QPixmap::fromImage(renderer->outputImage()), m_look->hash());
            emit m_controller->thumbnailChanged(m_look);
        }

        ProjectController *m_controller;
        LookSP m_look;
        LookSP m_saved;
    };
    if (m_project && look)
        m_undoStack->push(new UndoReplaceLook(this, std::move(look)));
}

// With a parent the new command is only attached to it: the swatch appears when the parent's redo
// runs its children, and the parent deletes the command. Pushing it as well would give it two
// owners.
void ProjectController::addSwatch(SwatchSP swatch, QUndoCommand *parent)
{
    class UndoAddSwatch : public UndoListMembership<SwatchSP, AssetListModel<SwatchSP>>
    {
    public:
        UndoAddSwatch(ProjectController *controller, SwatchSP swatch, QUndoCommand *parent)
            : UndoListMembership(controller, std::move(swatch), true, &ProjectController::swatchModel,
                                 &Project::swatches, parent)
        {
            setText(tr("Add Swatch"));
        }
    };
    auto *command = new UndoAddSwatch(this, std::move(swatch), parent);
    if (!parent)
        m_undoStack->push(command);
}

void ProjectController::removeSwatch(SwatchSP swatch)
{
    class UndoRemoveSwatch : public UndoListMembership<SwatchSP, AssetListModel<SwatchSP>>
    {
    public:
        UndoRemoveSwatch(ProjectController *controller, SwatchSP swatch)
            : UndoListMembership(controller, std::move(swatch), false, &ProjectController::swatchModel,
                                 &Project::swatches, nullptr)
        {
            setText(tr("Remove Swatch"));
            // The materials using the swatch are collected before anything changes. The comparison
            // uses m_object because the swatch parameter was moved into the base class and is
            // empty by now.
            QVector<ObjectSP> users;
            for (const MaterialSP &material : controller->project()->materials())
                if (material && material->swatch() == m_object)
                    users.append(ObjectSP(material));
            if (!users.isEmpty()) {
                // The counter is advanced first, so this child gets a merge id of its own,
                // different from the last one handed out. Being constructed with this as its
                // parent, the child is owned by the removal and needs no variable; it clears the
                // property on redo and restores it on undo.
                ++ProjectController::mergeIdCounter();
                new UndoSetObjectProperties(controller, users, QStringLiteral("swatch"), tr("Swatch"),
                                            QVariant::fromValue(SwatchSP()), this, ProjectController::mergeIdCounter());
            }
        }
    };
    if (m_project && swatch)
        m_undoStack->push(new UndoRemoveSwatch(this, std::move(swatch)));
}

namespace {

// The texture list's own bookkeeping beside the model: the deleted mark the
// save reads, the list's listeners and the reference manager.
class UndoTextureMembership : public UndoListMembership<TextureSP, TextureModel>
{
public:
    UndoTextureMembership(ProjectController *controller, TextureSP texture, bool adding)
        : UndoListMembership(controller, std::move(texture), adding, &ProjectController::textureModel,
                             &Project::textures, nullptr)
    {
    }

protected:
    // Only a removal changes the mark: its redo sets it and its undo clears it. This happens
    // before the model changes, so code reacting to the model already finds the new mark.
    void aboutToShow(bool shown) override
    {
        if (!m_adding)
            m_controller->project()->setTextureDeleted(m_object, !shown);
    }
    // The project is rendered first, then the listeners are told, and the reference manager comes
    // last. For an added texture the work stops after the signal, so the manager hears only of
    // removals and of their undo.
    void showChanged(bool shown) override
    {
        UndoListMembership::showChanged(shown);
        emit m_controller->textureListChanged();
        if (m_adding)
            return;
        if (auto manager = m_controller->textureReferenceManager()) {
            if (shown)
                manager->addTexture(m_object);
            else
                manager->removeTexture(m_object);
        }
    }
};

} // namespace

void ProjectController::addTexture(TextureSP texture)
{
    class UndoAddTexture : public UndoTextureMembership
    {
    public:
        UndoAddTexture(ProjectController *controller, TextureSP texture)
            : UndoTextureMembership(controller, std::move(texture), true)
        {
            setText(tr("Add Texture"));
        }
    };
    if (m_project && texture)
        m_undoStack->push(new UndoAddTexture(this, std::move(texture)));
}

// The command's constructor walks the project's materials, so the project must exist before the
// command is built; a null texture is ignored too.
void ProjectController::removeTexture(TextureSP texture)
{
    class UndoRemoveTexture : public UndoTextureMembership
    {
    public:
        UndoRemoveTexture(ProjectController *controller, TextureSP texture)
            : UndoTextureMembership(controller, std::move(texture), false)
        {
            setText(tr("Remove Texture"));
            // Materials reach their textures through their set-ups, so the
            // children change the set-ups' own "texture".
            QVector<ObjectSP> textures, decals;
            // One material can land in both lists when its texture and its decal share the removed
            // texture. Each set-up is then cleared through its own child.
            for (const MaterialSP &material : controller->project()->materials()) {
                if (!material)
                    continue;
                if (material->textureSetup() && material->textureSetup()->texture() == m_object)
                    textures.append(ObjectSP(material->textureSetup()));
                if (material->decalSetup() && material->decalSetup()->texture() == m_object)
                    decals.append(ObjectSP(material->decalSetup()));
            }
            // Builds one child for a whole group of set-ups, or none when the group is empty. Each
            // call advances the merge counter, so the texture child and the decal child never
            // share an id.
            const auto child = [&](const QVector<ObjectSP> &setups, const QString &label) {
                if (setups.isEmpty())
                    return;
                ++ProjectController::mergeIdCounter();
                new UndoSetObjectProperties(controller, setups, QStringLiteral("texture"), label,
                                            QVariant::fromValue(TextureSP()), this,
                                            ProjectController::mergeIdCounter());
            };
            child(textures, tr("Texture"));
            child(decals, tr("Decal"));
        }
    };
    if (m_project && texture)
        m_undoStack->push(new UndoRemoveTexture(this, std::move(texture)));
}

void ProjectController::addFilter(FilterSP filter)
{
    class UndoAddFilter : public UndoListMembership<FilterSP, AssetListModel<FilterSP>>
    {
    public:
        UndoAddFilter(ProjectController *controller, FilterSP filter)
            : UndoListMembership(controller, std::move(filter), true, &ProjectController::filterModel,
                                 &Project::filters, nullptr)
        {
            setText(tr("Add Filter"));
        }
    };
    if (m_project && filter)
        m_undoStack->push(new UndoAddFilter(this, std::move(filter)));
}

// Has no child commands, so undo only has to put the filter back at its stored row.
void ProjectController::removeFilter(FilterSP filter)
{
    class UndoRemoveFilter : public UndoListMembership<FilterSP, AssetListModel<FilterSP>>
    {
    public:
        UndoRemoveFilter(ProjectController *controller, FilterSP filter)
            : UndoListMembership(controller, std::move(filter), false, &ProjectController::filterModel,
                                 &Project::filters, nullptr)
        {
            setText(tr("Remove Filter"));
        }
    };
    if (m_project && filter)
        m_undoStack->push(new UndoRemoveFilter(this, std::move(filter)));
}

// Common end point of the four effect edits below, which work out a complete new list and pass it
// here with their own undo text. A null filter pushes nothing.
void ProjectController::changeEffects(FilterSP filter, QVector<EffectSP> effects, const QString &text)
{
    class UndoChangeEffects : public QUndoCommand
    {
    public:
        UndoChangeEffects(ProjectController *controller, FilterSP filter, QVector<EffectSP> effects,
                          const QString &text)
            : m_controller(controller)
            , m_filter(std::move(filter))
            , m_effects(std::move(effects))
        {
            setText(text);
        }
        ~UndoChangeEffects() override = default;
        void undo() override { swap(); }
        void redo() override { swap(); }

    private:
        // Undo and redo are the same exchange, so the command holds whichever list is not in use.
        // Going from [A] to [A, B], redo installs [A, B] and keeps [A]; undo installs [A] and
        // keeps [A, B]. This works only while the two calls strictly alternate, as the undo stack
        // ensures.
        void swap()
        {
            const QVector<EffectSP> old = m_filter->effects();
            m_filter->setEffects(m_effects);
            m_effects = old;
            m_controller->renderProject();
            emit m_controller->filterChanged(m_filter);
            // The looks are told last, when the filter already carries its new effects.
            if (ProjectSP project = m_controller->project())
                project->handleLooksChange();
        }

        ProjectController *m_controller;
        FilterSP m_filter;
        QVector<EffectSP> m_effects;
    };
    if (filter)
        m_undoStack->push(new UndoChangeEffects(this, std::move(filter), std::move(effects), text));
}

// Replaces the whole list of materials a part may use. As with addSwatch, a parent takes over the
// command and nothing is pushed here; a null part creates no command at all.
void ProjectController::setValidMaterials(PartSP part, QVector<MaterialSP> materials, QUndoCommand *parent)
{
    class UndoChangeValidMaterials : public QUndoCommand
    {
    public:
        UndoChangeValidMaterials(ProjectController *controller, PartSP part, QVector<MaterialSP> materials,
                                 QUndoCommand *parent)
            : QUndoCommand(parent)
            , m_controller(controller)
            , m_part(std::move(part))
            , m_materials(std::move(materials))
        {
            setText(tr("Change Valid Materials"));
        }
        ~UndoChangeValidMaterials() override = default;
        void undo() override { swap(); }
        void redo() override { swap(); }

    private:
        // Exchanges the stored list with the part's list, so one body serves both directions. The
        // signal follows the change and carries the part, so listeners read the new list from it.
        void swap()
        {
            const QVector<MaterialSP> old = m_part->materials();
            m_part->setMaterials(m_materials);
            m_materials = old;
            m_controller->renderProject();
            emit m_controller->validMaterialsChanged(m_part);
        }

        ProjectController *m_controller;
        PartSP m_part;
        QVector<MaterialSP> m_materials;
    };
    if (!part)
        return;
    auto *command = new UndoChangeValidMaterials(this, std::move(part), std::move(materials), parent);
    if (!parent)
        m_undoStack->push(command);
}

void ProjectController::setEditMode(Mode mode)
{
    class UndoSetEditMode : public QUndoCommand
    {
    public:
        UndoSetEditMode(ProjectController *controller, Mode mode)
            : m_controller(controller)
            , m_previousMode(controller->editMode())
            , m_mode(mode)
        {
            setText(tr("Lock Project"));
        }
        ~UndoSetEditMode() override = default;
        void undo() override { m_controller->applyEditMode(m_previousMode); }
        void redo() override
        {
            // Read again on each redo, so undo returns to the mode in force just before this redo,
            // even if that is not the mode seen when the command was built.
            m_previousMode = m_controller->editMode();
            m_controller->applyEditMode(m_mode);
        }

    private:
        ProjectController *m_controller;
        Mode m_previousMode;
        Mode m_mode;
    };
    m_undoStack->push(new UndoSetEditMode(this, mode));
}

void ProjectController::addEffect(FilterSP filter, EffectSP effect)
{
    if (!filter)
        return;
    // Works on a copy; the filter itself changes only when the command's redo runs.
    QVector<EffectSP> effects = filter->effects();
    effects.append(effect);
    changeEffects(filter, effects, tr("Add Effect"));
}

void ProjectController::removeEffects(FilterSP filter, QVector<EffectSP> effects)
{
    if (!filter)
        return;
    QVector<EffectSP> list = filter->effects();
    for (const EffectSP &effect : effects) {
        // An effect that is not in the list gives -1 and is skipped. If an effect occurs twice,
        // one mention removes only its first occurrence.
        const int at = list.indexOf(effect);
        if (at >= 0)
            list.remove(at);
    }
    changeEffects(filter, list, tr("Remove Effects"));
}

void ProjectController::moveEffectsUp(FilterSP filter, QVector<EffectSP> effects)
{
    if (!filter)
        return;
    QVector<EffectSP> list = filter->effects();
    // Effects move in the order they are passed, each one seeing the result of the move before.
    // With [A, B, C], passing B and then C gives [B, A, C] and then [B, C, A].
    for (const EffectSP &effect : effects) {
        const int at = list.indexOf(effect);
        // Leaves out both a missing effect, at -1, and the first one, at 0, which has nowhere to
        // go.
        if (at > 0)
            list.move(at, at - 1);
    }
    changeEffects(filter, list, tr("Move Effects Up"));
}

void ProjectController::moveEffectsDown(FilterSP filter, QVector<EffectSP> effects)
{
    if (!filter)
        return;
    QVector<EffectSP> list = filter->effects();
    // Here too each move sees the result of the last. With [A, B, C], passing B and then A gives
    // [A, C, B] and then [C, A, B].
    for (const EffectSP &effect : effects) {
        const int at = list.indexOf(effect);
        // The last effect stays put, as at + 1 would lie beyond the end of the list.
        if (at >= 0 && at < list.size() - 1)
            list.move(at, at + 1);
    }
    changeEffects(filter, list, tr("Move Effects Down"));
}

} // namespace UI
} // namespace Solum
} // namespace Hueloom
