#include "base/Settings.h"
#include "model/slx/TextureReferenceManager.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/slx/ProjectRenderer.h"
#include "ui/slx/ListModelDataProviders.h"
#include "ui/slx/UndoSetObjectProperties.h"
#include "ui/slx/controller/ProjectController.h"

#include <QCoreApplication>

namespace Hueloom {
namespace Solum {
namespace UI {

namespace {

void setDisplayColorSpace(ProjectRenderer *renderer)
{
    if (Settings *settings = Settings::InstancePtr())
        renderer->setOutputColorSpace(settings->displayColorSpace());
}

} // namespace

void ProjectController::setLook(LookSP look)
{
    class UndoApplyLook : public QUndoCommand
    {
    public:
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

void ProjectController::replaceLook(LookSP look)
{
    class UndoReplaceLook : public QUndoCommand
    {
    public:
        UndoReplaceLook(ProjectController *controller, LookSP look)
            : m_controller(controller)
            , m_look(std::move(look))
            , m_saved(new Look(*m_look, static_cast<Brookhold::Resource *>(nullptr)))
        {
            setText(tr("Replace Look"));
        }
        ~UndoReplaceLook() override = default;
        void undo() override { replaceFrom(m_saved); }
        void redo() override { replaceFrom(m_controller->project()->workingLook()); }

    private:
        void replaceFrom(const LookSP &source)
        {
            if (source)
                m_look->copyFrom(*source);
            ProjectRenderer *renderer = m_controller->renderer();
            if (!renderer)
                return;
            OpenGL::ScopedGLContext context;
            setDisplayColorSpace(renderer);
            renderer->setFilter(m_look->filter());
            renderer->renderLook(m_look);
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

void ProjectController::addSwatch(SwatchSP swatch, QUndoCommand *parent)
{
    class UndoAddSwatch : public QUndoCommand
    {
    public:
        UndoAddSwatch(ProjectController *controller, SwatchSP swatch, QUndoCommand *parent)
            : QUndoCommand(parent)
            , m_controller(controller)
            , m_swatch(std::move(swatch))
        {
            setText(tr("Add Swatch"));
        }
        ~UndoAddSwatch() override = default;
        void undo() override
        {
            if (auto *model = m_controller->swatchModel())
                model->removeObject(m_swatch);
            m_controller->renderProject();
        }
        void redo() override
        {
            if (auto *model = m_controller->swatchModel())
                model->appendObject(m_swatch);
            m_controller->renderProject();
        }

    private:
        ProjectController *m_controller;
        SwatchSP m_swatch;
    };
    auto *command = new UndoAddSwatch(this, std::move(swatch), parent);
    if (!parent)
        m_undoStack->push(command);
}

void ProjectController::removeSwatch(SwatchSP swatch)
{
    class UndoRemoveSwatch : public QUndoCommand
    {
    public:
        UndoRemoveSwatch(ProjectController *controller, SwatchSP swatch)
            : m_controller(controller)
            , m_swatch(std::move(swatch))
        {
            setText(tr("Remove Swatch"));
            QVector<ObjectSP> users;
            for (const MaterialSP &material : controller->project()->materials())
                if (material && material->swatch() == m_swatch)
                    users.append(ObjectSP(material));
            if (!users.isEmpty()) {
                ++ProjectController::mergeIdCounter();
                new UndoSetObjectProperties(controller, users, QStringLiteral("swatch"), tr("Swatch"),
                                            QVariant::fromValue(SwatchSP()), this, ProjectController::mergeIdCounter());
            }
        }
        ~UndoRemoveSwatch() override = default;
        void undo() override
        {
            QUndoCommand::undo();
            if (auto *model = m_controller->swatchModel())
                model->insertObject(m_row, m_swatch);
            m_controller->renderProject();
        }
        void redo() override
        {
            QUndoCommand::redo();
            if (m_row == -1)
                m_row = m_controller->project()->swatches().indexOf(m_swatch);
            if (auto *model = m_controller->swatchModel())
                model->removeObject(m_swatch);
            m_controller->renderProject();
        }

    private:
        ProjectController *m_controller;
        SwatchSP m_swatch;
        int m_row = -1;
    };
    if (m_project && swatch)
        m_undoStack->push(new UndoRemoveSwatch(this, std::move(swatch)));
}

void ProjectController::addTexture(TextureSP texture)
{
    class UndoAddTexture : public QUndoCommand
    {
    public:
        UndoAddTexture(ProjectController *controller, TextureSP texture)
            : m_controller(controller)
            , m_texture(std::move(texture))
        {
            setText(tr("Add Texture"));
        }
        ~UndoAddTexture() override = default;
        void undo() override
        {
            if (auto *model = m_controller->textureModel())
                model->removeObject(m_texture);
            m_controller->renderProject();
            emit m_controller->textureListChanged();
        }
        void redo() override
        {
            if (auto *model = m_controller->textureModel())
                model->appendObject(m_texture);
            m_controller->renderProject();
            emit m_controller->textureListChanged();
        }

    private:
        ProjectController *m_controller;
        TextureSP m_texture;
    };
    if (m_project && texture)
        m_undoStack->push(new UndoAddTexture(this, std::move(texture)));
}

void ProjectController::removeTexture(TextureSP texture)
{
    class UndoRemoveTexture : public QUndoCommand
    {
    public:
        UndoRemoveTexture(ProjectController *controller, TextureSP texture)
            : m_controller(controller)
            , m_texture(std::move(texture))
        {
            setText(tr("Remove Texture"));
            // Materials reach their textures through their set-ups, so the
            // children change the set-ups' own "texture".
            QVector<ObjectSP> textures, decals;
            for (const MaterialSP &material : controller->project()->materials()) {
                if (!material)
                    continue;
                if (material->textureSetup() && material->textureSetup()->texture() == m_texture)
                    textures.append(ObjectSP(material->textureSetup()));
                if (material->decalSetup() && material->decalSetup()->texture() == m_texture)
                    decals.append(ObjectSP(material->decalSetup()));
            }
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
        ~UndoRemoveTexture() override = default;
        void undo() override
        {
            QUndoCommand::undo();
            ProjectSP project = m_controller->project();
            project->setTextureDeleted(m_texture, false);
            if (auto *model = m_controller->textureModel())
                model->insertObject(m_row, m_texture);
            m_controller->renderProject();
            emit m_controller->textureListChanged();
            if (auto manager = m_controller->textureReferenceManager())
                manager->addTexture(m_texture);
        }
        void redo() override
        {
            QUndoCommand::redo();
            ProjectSP project = m_controller->project();
            project->setTextureDeleted(m_texture, true);
            if (m_row == -1)
                m_row = project->textures().indexOf(m_texture);
            if (auto *model = m_controller->textureModel())
                model->removeObject(m_texture);
            m_controller->renderProject();
            emit m_controller->textureListChanged();
            if (auto manager = m_controller->textureReferenceManager())
                manager->removeTexture(m_texture);
        }

    private:
        ProjectController *m_controller;
        TextureSP m_texture;
        int m_row = -1;
    };
    if (m_project && texture)
        m_undoStack->push(new UndoRemoveTexture(this, std::move(texture)));
}

void ProjectController::addFilter(FilterSP filter)
{
    class UndoAddFilter : public QUndoCommand
    {
    public:
        UndoAddFilter(ProjectController *controller, FilterSP filter)
            : m_controller(controller)
            , m_filter(std::move(filter))
        {
            setText(tr("Add Filter"));
        }
        ~UndoAddFilter() override = default;
        void undo() override
        {
            if (auto *model = m_controller->filterModel())
                model->removeObject(m_filter);
            m_controller->renderProject();
        }
        void redo() override
        {
            if (auto *model = m_controller->filterModel())
                model->appendObject(m_filter);
            m_controller->renderProject();
        }

    private:
        ProjectController *m_controller;
        FilterSP m_filter;
    };
    if (m_project && filter)
        m_undoStack->push(new UndoAddFilter(this, std::move(filter)));
}

void ProjectController::removeFilter(FilterSP filter)
{
    class UndoRemoveFilter : public QUndoCommand
    {
    public:
        UndoRemoveFilter(ProjectController *controller, FilterSP filter)
            : m_controller(controller)
            , m_filter(std::move(filter))
        {
            setText(tr("Remove Filter"));
        }
        ~UndoRemoveFilter() override = default;
        void undo() override
        {
            if (auto *model = m_controller->filterModel())
                model->insertObject(m_row, m_filter);
            m_controller->renderProject();
        }
        void redo() override
        {
            if (m_row == -1)
                m_row = m_controller->project()->filters().indexOf(m_filter);
            if (auto *model = m_controller->filterModel())
                model->removeObject(m_filter);
            m_controller->renderProject();
        }

    private:
        ProjectController *m_controller;
        FilterSP m_filter;
        int m_row = -1;
    };
    if (m_project && filter)
        m_undoStack->push(new UndoRemoveFilter(this, std::move(filter)));
}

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
        void swap()
        {
            const QVector<EffectSP> old = m_filter->effects();
            m_filter->setEffects(m_effects);
            m_effects = old;
            m_controller->renderProject();
            emit m_controller->filterChanged(m_filter);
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
    for (const EffectSP &effect : effects) {
        const int at = list.indexOf(effect);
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
    for (const EffectSP &effect : effects) {
        const int at = list.indexOf(effect);
        if (at >= 0 && at < list.size() - 1)
            list.move(at, at + 1);
    }
    changeEffects(filter, list, tr("Move Effects Down"));
}

} // namespace UI
} // namespace Solum
} // namespace Hueloom
