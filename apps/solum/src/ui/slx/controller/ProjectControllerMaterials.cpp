/*
 * Removes materials from the project's material tree and duplicates them into it, both as undoable
 * commands. Removal first narrows the selection to what may go, asks the user about materials in
 * use, and only then pushes a command that takes the nodes out and repairs the parts and part
 * states. Duplication makes its copies when the command is built and then moves these same copies
 * in and out of the tree. Both commands hold raw node pointers, so each tracks whether the tree or
 * the command owns the nodes at the moment and deletes only its own.
 */
#include "model/base/AssetHelpers.h"
#include "model/slx/TextureReferenceManager.h"
#include "ui/application/ApplicationController.h"
#include "ui/slx/ListModelDataProviders.h"
#include "ui/slx/TreeEditCommands.h"

#include <QCoreApplication>
#include <QMap>

#include <algorithm>

namespace Hueloom {
namespace Solum {
namespace UI {

namespace {

// Null materials are skipped, so the result can be shorter than the input and its positions need
// not match.
QStringList namesOf(const QVector<MaterialSP> &materials)
{
    QStringList names;
    for (const MaterialSP &material : materials)
        if (material)
            names.append(material->name());
    return names;
}

} // namespace

// Works in stages: collect the materials behind the selection, drop those that a part of the
// working look still has to show, ask about the ones in use, and push one command for the rest.
// Nothing in the project changes before that push, so leaving early at any question has no effect.
void ProjectController::removeMaterials(const QModelIndexList &indexes, bool ask)
{
    // Takes materials out of the tree and repairs every part list and every
    // part state that used them.
    class UndoRemoveMaterials : public QUndoCommand
    {
    public:
        using Node = MaterialTreeModel::Node;

        UndoRemoveMaterials(ProjectController *controller, const QModelIndexList &indexes)
            : m_controller(controller)
            , m_indexes(indexes)
        {
            setText(tr("Remove Materials"));
            // The node pointers are what lasts; model indexes go stale as the tree changes. Parent
            // and row are only placeholders here, because redo fills them in again on each run.
            for (const QModelIndex &index : indexes)
                m_removed.append({controller->materialModel()->nodeOf(index), nullptr, index.row()});
        }
        ~UndoRemoveMaterials() override
        {
            // Nodes out of the tree belong to the command.
            for (const Removed &removed : m_removed)
                if (m_done && removed.node && !removed.node->parent())
                    delete removed.node;
        }

        void redo() override
        {
            QUndoCommand::redo();
            MaterialTreeModel *model = m_controller->materialModel();
            ProjectSP project = m_controller->project();
            QModelIndexList current;
            // Every parent and row is noted before the first node leaves, so all the rows refer to
            // the complete tree. A node without a parent is not in the tree and gets no index.
            for (Removed &removed : m_removed) {
                removed.parent = removed.node ? removed.node->parent() : nullptr;
                removed.row = removed.node ? removed.node->row() : -1;
                if (removed.parent)
                    current.append(model->indexForNode(removed.node));
            }
            // The materials have to be fetched while the indexes are still valid, which ends with
            // removeIndexes below.
            const QVector<MaterialSP> gone = model->itemsForIndexes(current);

            m_partRecords.clear();
            // Notes the shortened list for a part that loses something; other parts get no record.
            // A part with [M1, M2, M3] that loses M2 is recorded with [M1, M3]. The part itself
            // changes only in swapPartLists.
            const auto record = [&](const PartSP &part) {
                QVector<MaterialSP> list = part->materials();
                for (const MaterialSP &material : gone) {
                    const int at = list.indexOf(material);
                    if (at >= 0)
                        list.remove(at);
                }
                if (list.size() < part->materials().size())
                    m_partRecords.append({part, list});
            };
            for (const PartSP &part : project->parts())
                record(part);
            for (const PartGroupSP &group : project->partGroups())
                record(PartSP(group));

            QVector<LookSP> looks = project->looks();
            // The working look is searched along with the project's looks, so its part states get
            // repaired as well.
            looks.append(project->workingLook());

            // The call has to leave the nodes alive: undo inserts the same nodes again, and the
            // destructor deletes them if they are still out of the tree.
            model->removeIndexes(current, false);
            m_done = true;

            m_stateReferences.clear();
            // Finds the states that show a removed material, and must run before the loop further
            // down gives them another one. Looks and states are kept by identifier and looked up
            // again on use, so the command does not depend on the objects themselves staying the
            // same.
            for (const MaterialSP &material : gone) {
                QVector<StateReference> references;
                for (const LookSP &look : looks) {
                    for (const PartStateSP &state : look->partStates())
                        if (state->material() == material)
                            references.append({look->identifier(), state->identifier(), false});
                    for (const PartStateSP &state : look->partGroupStates())
                        if (state->material() == material)
                            references.append({look->identifier(), state->identifier(), true});
                }
                m_stateReferences.insert(material, references);
            }

            // Has to come before the states are repaired, since the replacement is picked from the
            // shortened list.
            swapPartLists();

            for (auto it = m_stateReferences.cbegin(); it != m_stateReferences.cend(); ++it) {
                for (const StateReference &reference : it.value()) {
                    PartStateSP state = resolve(reference);
                    if (!state)
                        continue;
                    // The state falls back to the last material its part has left. If the part had
                    // [M1, M2, M3] and the state showed M2, the list is now [M1, M3] and the state
                    // gets M3. With no part or an empty list the material becomes null.
                    PartSP part = state->part();
                    const MaterialSP replacement
                        = part && !part->materials().isEmpty() ? part->materials().last() : MaterialSP();
                    m_controller->setPropertyAndNotify(ObjectSP(state), QStringLiteral("material"),
                                                       QVariant::fromValue(replacement));
                }
            }
            m_controller->refreshParts(8);
            // Several parts may have changed, so the signal carries an empty pointer and not one
            // particular part.
            emit m_controller->validMaterialsChanged(PartSP());
            m_controller->renderProject();
        }

        // Part lists come back first, then the nodes, then the states, so a state gets its
        // material back once its part offers it again.
        void undo() override
        {
            QUndoCommand::undo();
            MaterialTreeModel *model = m_controller->materialModel();
            ProjectSP project = m_controller->project();
            swapPartLists();
            // Nodes return in their stored order, lower siblings first. Taking b and c out of [a,
            // b, c, d] stores rows 1 and 2, and undo turns [a, d] into [a, b, d] and then [a, b,
            // c, d]. With c first, it would end up behind d. Nodes already in the tree, or never
            // taken out, are skipped.
            for (const Removed &removed : m_removed) {
                if (!removed.node || removed.node->parent() || !removed.parent)
                    continue;
                // The row is capped at the current number of children, so an insertion never
                // points past the end.
                model->insertNode(qMin(removed.row, removed.parent->children().size()), removed.node,
                                  model->indexForNode(removed.parent));
            }
            m_done = false;
            // The map key is the removed material itself, which is what each state listed under it
            // showed before.
            for (auto it = m_stateReferences.cbegin(); it != m_stateReferences.cend(); ++it) {
                for (const StateReference &reference : it.value()) {
                    if (PartStateSP state = resolve(reference)) {
                        state->setProperty("material", QVariant::fromValue(it.key()));
                        project->handleLooksChange();
                        emit m_controller->propertyChanged(ObjectSP(state), QStringLiteral("material"));
                    }
                }
            }
            m_controller->refreshParts(8);
            emit m_controller->validMaterialsChanged(PartSP());
            m_controller->renderProject();
        }

    private:
        struct StateReference
        {
            int look;
            int state;
            bool group;
        };
        struct Removed
        {
            Node *node;
            Node *parent;
            int row;
        };

        // Each call exchanges the recorded lists with the live ones. After redo the records hold
        // the full lists and after undo the shortened ones, so the calls have to alternate.
        void swapPartLists()
        {
            for (auto &record : m_partRecords) {
                const QVector<MaterialSP> old = record.first->materials();
                record.first->setMaterials(record.second);
                record.second = old;
            }
        }

        // Tries the working look and then the project's looks. The group flag selects which of the
        // look's two state lists is searched. A look or state that no longer exists gives a null
        // pointer, which both callers skip.
        PartStateSP resolve(const StateReference &reference) const
        {
            ProjectSP project = m_controller->project();
            LookSP look = project->workingLook();
            if (!look || look->identifier() != reference.look) {
                look.reset();
                for (const LookSP &candidate : project->looks())
                    if (candidate->identifier() == reference.look) {
                        look = candidate;
                        break;
                    }
            }
            if (!look)
                return PartStateSP();
            for (const PartStateSP &state : reference.group ? look->partGroupStates() : look->partStates())
                if (state->identifier() == reference.state)
                    return state;
            return PartStateSP();
        }

        ProjectController *m_controller;
        QVector<QPair<PartSP, QVector<MaterialSP>>> m_partRecords;
        QMap<MaterialSP, QVector<StateReference>> m_stateReferences;
        QModelIndexList m_indexes;
        QVector<Removed> m_removed;
        bool m_done = false;
    };

    if (!m_project || !m_materialModel)
        return;
    MaterialTreeModel *model = m_materialModel;
    const QModelIndexList normalized = model->normalizedIndexes(indexes);

    QVector<MaterialSP> removable = model->itemsForIndexes(normalized);
    const auto inRemovable = [&](const MaterialSP &material) { return removable.contains(material); };
    if (LookSP working = m_project->workingLook()) {
        // A part keeps at least the material it shows.
        QVector<MaterialSP> kept;
        // Addresses are listed so that one loop covers part states and group states without
        // copying either vector.
        for (const QVector<PartStateSP> *states : {&working->partStates(), &working->partGroupStates()}) {
            for (const PartStateSP &state : *states) {
                PartSP part = state->part();
                if (!part || part->materials().isEmpty())
                    continue;
                // If the selection would empty a part's list, the material its state shows is
                // kept. A part with M1 and M2, both selected, that shows M2 keeps M2 and loses M1;
                // if it also had an unselected M3, both could go.
                if (std::all_of(part->materials().begin(), part->materials().end(), inRemovable))
                    kept.append(state->material());
            }
        }
        // Done after all states have been checked against the full selection, so the result does
        // not depend on the order of the states.
        for (const MaterialSP &material : kept)
            removable.removeAll(material);
    }

    QModelIndexList removals;
    for (const QModelIndex &index : normalized) {
        // True marks a row that holds a single material; any other row is treated as a group
        // further down.
        if (index.data(257).toBool()) {
            const MaterialSP material = index.data(Qt::UserRole).value<MaterialSP>();
            if (!inRemovable(material))
                continue;
            const QStringList users = m_project->whatUses(material);
            // An unused material goes without a question, and so does a used one when ask is
            // false.
            if (users.isEmpty() || !ask) {
                removals.append(index);
                continue;
            }
            const QString text
                = users.size() == 1
                      ? tr("The Material '%1' is used by %2\n\nAre you sure you want to remove it?")
                            .arg(material->name(), users.first())
                      : tr("The Material '%1' is used %2 times, by :\n\n    %3\n\nAre you sure you want to remove it?")
                            .arg(material->name())
                            .arg(users.size())
                            .arg(users.join(QStringLiteral("\n    ")));
            // Yes to All is offered only when more than one material could be removed.
            const QMessageBox::StandardButtons buttons
                = removable.size() == 1 ? QMessageBox::Yes | QMessageBox::Cancel
                                        : QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::Cancel;
            const QMessageBox::StandardButton answer = Hueloom::UI::askAreYouSure(text, buttons, QMessageBox::Cancel);
            // Cancel drops the whole removal, including materials already agreed to, because
            // removals has not reached a command yet.
            if (answer == QMessageBox::Cancel)
                return;
            if (answer == QMessageBox::Yes || answer == QMessageBox::YesToAll)
                removals.append(index);
            // Changes the local parameter, so the used materials that follow in this loop are
            // taken without asking.
            if (answer == QMessageBox::YesToAll)
                ask = false;
            continue;
        }
        const QVector<MaterialSP> beneath = model->allItemsUnder(index);
        QVector<MaterialSP> groupRemovable;
        for (const MaterialSP &material : beneath)
            if (inRemovable(material))
                groupRemovable.append(material);
        // Looks only at the materials that would really go; one that is kept anyway does not cause
        // the question.
        const bool used = std::any_of(groupRemovable.begin(), groupRemovable.end(), [&](const MaterialSP &material) {
            return !m_project->whatUses(material).isEmpty();
        });
        if (used) {
            const QString text = tr("The Group %1 contains Materials used in the scene.\n\nAre you sure you want to "
                                    "remove it?")
                                     .arg(index.data(Qt::DisplayRole).toString());
            // Declining skips just this group, and the loop goes on with the rest of the
            // selection.
            if (Hueloom::UI::askAreYouSure(text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                != QMessageBox::Yes)
                continue;
        }
        // The group goes as a whole only if everything beneath it may go. With three materials of
        // which one is kept, the group stays and the other two are listed one by one. An empty
        // group compares 0 with 0 and is removed without a question.
        if (groupRemovable.size() == beneath.size()) {
            removals.append(index);
        } else {
            MaterialTreeModel::Node *groupNode = model->nodeOf(index);
            for (const MaterialSP &material : groupRemovable)
                removals.append(model->indexOf(material.data(), groupNode));
        }
    }
    // Keeps a command that does nothing off the undo stack.
    if (removals.isEmpty())
        return;
    // The command stores its nodes in this order and undo inserts them in the same order, which
    // its stored rows depend on.
    std::sort(removals.begin(), removals.end(), &AssetTreeModelBase::isBefore);
    m_undoStack->push(new UndoRemoveMaterials(this, removals));
}

// The project argument is the one the nodes come from. It is compared with the controller's own
// project to decide whether textures have to be copied along with the materials.
void ProjectController::cloneMaterials(ProjectSP project, const QVector<MaterialTreeNodeType *> &nodes,
                                       const QModelIndex &parent, int row)
{
    // Inserts full copies of material nodes, with unique names and
    // identifiers; textures of another project's materials are copied too.
    class UndoCloneTreeItems : public QUndoCommand
    {
    public:
        using Node = MaterialTreeModel::Node;

        // All copying and renaming happens here, once. Redo and undo then only move the same
        // clones, so a redo brings back the identical objects that later commands may refer to.
        // The parent is kept as a path because a model index would not outlive changes to the
        // tree.
        UndoCloneTreeItems(ProjectController *controller, MaterialTreeModel *model, ProjectSP sourceProject,
                           const QVector<Node *> &nodes, const QModelIndex &parent, int row,
                           QUndoCommand *parentCommand)
            : QUndoCommand(parentCommand)
            , m_controller(controller)
            , m_model(model)
            , m_parentPath(model->indexPath(parent))
            , m_row(row)
        {
            Node *target = model->nodeOf(parent);
            QStringList siblings;
            for (Node *child : target ? target->children() : QVector<Node *>())
                siblings.append(child->name());
            QVector<MaterialSP> cloned;
            for (Node *source : nodes) {
                if (!source)
                    continue;
                auto *clone = new Node(*source, true);
                // A group is renamed here against its future siblings. Single materials, and those
                // inside groups, get their names below, where they are checked against every
                // material in the tree.
                if (clone->isItem()) {
                    cloned.append(clone->item());
                } else {
                    clone->setName(AssetHelpers::uniqueImportName(siblings, clone->name()));
                    cloned += clone->allItems();
                }
                siblings.append(clone->name());
                m_clones.append(clone);
            }
            // An invalid index stands for the root, so this takes in the materials of the whole
            // tree.
            QVector<MaterialSP> all = model->allItemsUnder(QModelIndex());
            const bool foreign = sourceProject != controller->project();
            for (const MaterialSP &material : cloned) {
                if (!material)
                    continue;
                // The set is rebuilt for each clone because all grows with every round, so two
                // clones made together also get different identifiers.
                QSet<int> identifiers;
                for (const MaterialSP &other : all)
                    if (other)
                        identifiers.insert(other->identifier());
                material->setName(AssetHelpers::uniqueImportName(namesOf(all), material->name()));
                material->setIdentifier(AssetHelpers::uniqueReferenceIdentifier(identifiers));
                // Added only after the renaming; earlier, the clone's own name and identifier
                // would count as taken.
                all.append(material);
                if (!foreign)
                    continue;
                // Within one project the clones go on sharing the existing textures. Materials
                // from elsewhere get copies, since their textures belong to the other project.
                for (const TextureSetupSP &setup : {material->textureSetup(), material->decalSetup()})
                    if (setup && setup->texture())
                        setup->setTexture(copyOf(setup->texture()));
            }
        }
        ~UndoCloneTreeItems() override
        {
            // True until a redo succeeds and again after an undo; in between the tree owns the
            // clones and deleting them here would free them twice.
            if (m_ownsClones)
                qDeleteAll(m_clones);
        }

        void redo() override
        {
            QUndoCommand::redo();
            // A persistent index follows the parent while rows are being inserted, where a plain
            // one could go stale.
            const QPersistentModelIndex parent(m_model->indexFromPath(m_parentPath));
            Node *target = m_model->nodeOf(parent);
            if (!target || m_clones.isEmpty())
                return;
            // Clamps the requested row to the present children. With two children, row 5 becomes
            // 2, which appends, and a negative row becomes 0.
            const int row = qBound(0, m_row, target->children().size());
            if (!m_model->insertNodes(row, m_clones, parent))
                return;
            // Ownership passes to the tree only after the insertion has succeeded; on the early
            // returns above, the command keeps the clones.
            m_ownsClones = false;
            if (m_textureClones.isEmpty())
                return;
            ProjectSP project = m_controller->project();
            // Iterating a QMap gives its values, so these are the copies and not the source
            // textures.
            for (const TextureSP &texture : m_textureClones) {
                project->setTextureDeleted(texture, false);
                if (auto *textures = m_controller->textureModel())
                    textures->appendObject(texture);
                if (texture->isReferenced())
                    if (auto manager = m_controller->textureReferenceManager())
                        manager->addTexture(texture);
            }
            emit m_controller->textureListChanged();
        }

        void undo() override
        {
            QUndoCommand::undo();
            const QPersistentModelIndex parent(m_model->indexFromPath(m_parentPath));
            Node *target = m_model->nodeOf(parent);
            // If the clones are not under the expected parent, as when redo could not insert them,
            // there is nothing to take out.
            if (!target || m_clones.isEmpty() || m_clones.first()->parent() != target)
                return;
            // Takes the clones out as one run starting at the first. Three clones inserted at row
            // 2 occupy rows 2 to 4, so this removes three rows from 2. It relies on them still
            // being adjacent, as they are once later commands have been undone.
            if (!m_model->removeNodes(m_clones.first()->row(), m_clones.size(), parent, false))
                return;
            m_ownsClones = true;
            if (m_textureClones.isEmpty())
                return;
            ProjectSP project = m_controller->project();
            // Mirrors redo: the copies are marked deleted, leave the texture list, and the
            // referenced ones leave the manager. The command still holds them for another redo.
            for (const TextureSP &texture : m_textureClones) {
                project->setTextureDeleted(texture, true);
                if (auto *textures = m_controller->textureModel())
                    textures->removeObject(texture);
                if (texture->isReferenced())
                    if (auto manager = m_controller->textureReferenceManager())
                        manager->removeTexture(texture);
            }
            emit m_controller->textureListChanged();
        }

    private:
        // Returns one copy per source texture, so materials or set-ups that shared a texture share
        // its copy too. The copies stay in m_textureClones until redo adds them to the project.
        TextureSP copyOf(const TextureSP &source)
        {
            auto found = m_textureClones.constFind(source);
            if (found != m_textureClones.constEnd())
                return found.value();
            ProjectSP project = m_controller->project();
            TextureSP copy(new Texture(*source, nullptr));
            QStringList names;
            QSet<int> identifiers;
            for (const TextureSP &texture : project->textures()) {
                names.append(texture->name());
                identifiers.insert(texture->identifier());
            }
            // Earlier copies are not in the project's list yet, so their identifiers have to be
            // added here to keep the new one distinct.
            for (const TextureSP &texture : m_textureClones)
                identifiers.insert(texture->identifier());
            copy->setName(AssetHelpers::uniqueImportName(names, source->name()));
            // The file name follows the new name and not the source's, so it has to be set after
            // the renaming.
            copy->setFilename(copy->name());
            copy->setIdentifier(AssetHelpers::uniqueReferenceIdentifier(identifiers));
            copy->setSaved(false);
            m_textureClones.insert(source, copy);
            return copy;
        }

        ProjectController *m_controller;
        MaterialTreeModel *m_model;
        QVector<Node *> m_clones;
        QVector<int> m_parentPath;
        int m_row;
        QMap<TextureSP, TextureSP> m_textureClones;
        bool m_ownsClones = true;
    };

    if (!m_project || !m_materialModel || nodes.isEmpty())
        return;
    auto *command = new UndoCloneTreeItems(this, m_materialModel, std::move(project), nodes, parent, row, nullptr);
    command->setText(tr("Duplicate Materials"));
    m_undoStack->push(command);
}

} // namespace UI
} // namespace Solum
} // namespace Hueloom
