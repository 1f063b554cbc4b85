/*
 * Carries looks between projects by way of look files. An import reads the file into a copy of the
 * current project, compares the group trees of both, folds the copy's group states into their
 * members where the trees differ, and then points the states of its looks at the current project's
 * lights and parts. Folding has to come before the repointing, because it walks the copy's own
 * trees. An export collects textures, writes two XML documents and the texture images into a
 * temporary container, and renames that over the target. A cancelled export travels as an
 * exception from the progress step up to writeLookFile.
 */
#include "model/slx/ProjectImport.h"

#include "base/IProgressListener.h"
#include "io/slx/LooksFile.h"
#include "io/slx/ShowdeckLooksFile.h"
#include "io/slx/SqlProjectFile.h"
#include "io/slx/XMLProjectReader.h"
#include "io/slx/XMLProjectWriter.h"
#include "model/base/AssetHelpers.h"
#include "model/brookhold/Resource.h"
#include "model/slx/Light.h"
#include "model/slx/Part.h"
#include "model/slx/PartState.h"
#include "model/slx/Project.h"

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QImage>

#include <cstdio>
#include <memory>

namespace Hueloom {
namespace Solum {

namespace {

// The function-local static is looked up on first use, so it does not depend on the order in which
// globals are initialised.
log4cplus::Logger logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("Solum.Project");
    return instance;
}

// Free functions have no tr() of their own; the fixed context lets them share the translations
// filed under the Project class.
QString tr(const char *text)
{
    return QCoreApplication::translate("Hueloom::Solum::Project", text);
}

// Anything that is not an Asset yields a null string, so two such objects compare as equal in
// partTreesMatch.
QString stringIdentifierOf(const Object *object)
{
    const auto *asset = qobject_cast<const Asset *>(object);
    return asset ? asset->stringIdentifier() : QString();
}

void logError(const char *function, int line, const QString &text)
{
    if (logger().isEnabledFor(log4cplus::ERROR_LOG_LEVEL))
        LOG4CPLUS_ERROR(logger(), function << "():" << line << ": " << text.toStdString());
}

} // namespace

// Pairs the children of both nodes like two bags: each child of the first takes one candidate of
// the second off the list, so duplicates need as many partners on the other side. With children a,
// b against b, a, the child a takes index 1, b is then found at index 0, and the result is true.
// Nested groups are compared by recursion. The predicate is asked about matched pairs at each
// level, but not about the two roots of the outermost call.
bool partTreesMatch(const Object *first, const Object *second,
                    const std::function<bool(const Object *, const Object *)> &predicate)
{
    // Two missing trees match; a missing one and a present one do not.
    if (!first || !second)
        return !first && !second;
    const QList<ObjectSP> children = first->childObjects();
    QList<ObjectSP> candidates = second->childObjects();
    // With equal counts it is enough to find a partner for each child of the first node, as
    // nothing can then be left over in the second.
    if (children.size() != candidates.size())
        return false;
    for (const ObjectSP &x : children) {
        const bool xIsGroup = isGroup(x.data());
        int found = -1;
        for (int i = 0; i < candidates.size() && found < 0; ++i) {
            const ObjectSP &y = candidates.at(i);
            // Groups and parts are compared by different kinds of identifier, so a pair must be of
            // one kind before its identifiers mean anything.
            if (isGroup(y.data()) != xIsGroup)
                continue;
            if (!xIsGroup) {
                if (stringIdentifierOf(x.data()) == stringIdentifierOf(y.data()))
                    found = i;
            } else if (x->identifier() == y->identifier()) {
                // Groups of one identifier must match whole; no other candidate is tried.
                if (!partTreesMatch(x.data(), y.data(), predicate))
                    return false;
                found = i;
            }
        }
        if (found < 0)
            return false;
        // For groups this runs after their contents have matched. An empty function accepts the
        // pair.
        if (predicate && !predicate(x.data(), candidates.at(found).data()))
            return false;
        // Fills the gap with the last candidate instead of shifting the rest, which is fine
        // because the order of candidates does not matter.
        candidates[found] = candidates.last();
        candidates.removeLast();
    }
    return candidates.isEmpty();
}

// Plain parts have no collapsed flag and pass. If only the first object is a group, the pair is
// rejected.
bool sameCollapsedState(const Object *first, const Object *second)
{
    const auto *x = qobject_cast<const PartGroup *>(first);
    if (!x)
        return true;
    const auto *y = qobject_cast<const PartGroup *>(second);
    return y && x->isCollapsed() == y->isCollapsed();
}

// Works top down: a child group's state takes in its parent's before the recursion hands it on, so
// a light ends up with the product of all groups above it. If three nested levels have a red of
// 1.0, 0.5 and 0.5, the innermost becomes about 0.25. A node for which the look has no group state
// passes nothing on, but its children are still visited.
void pushLightGroupStates(const LookSP &look, const LightTreeNode *node)
{
    if (!look || !node || node->isItem())
        return;
    const LightStateSP group = look->stateForLight(node->group().data());
    for (const LightTreeNode *child : node->children()) {
        if (group) {
            const LightSP light = child->isItem() ? child->item() : child->group();
            if (const LightStateSP state = look->stateForLight(light.data())) {
                // Switches work one way: a disabled group disables its children, while an enabled
                // one leaves them as they are. Mute and solo spread likewise only when they are
                // set.
                if (!group->isEnabled())
                    state->setEnabled(false);
                if (group->isMute())
                    state->setMute(true);
                if (group->isSolo())
                    state->setSolo(true);
                state->setIntensity(group->intensity() * state->intensity());
                const QColor own = state->color();
                const QColor outer = group->color();
                const QColor folded = QColor::fromRgbF(own.redF() * outer.redF(), own.greenF() * outer.greenF(),
                                                       own.blueF() * outer.blueF(), own.alphaF() * outer.alphaF());
                // An opaque white group leaves an RGB colour unchanged, and the setter is then
                // skipped.
                if (folded != own)
                    state->setColor(folded);
            }
        }
        pushLightGroupStates(look, child);
    }
}

// The order matters: the states are folded while tree and group states still exist, and only then
// are the group states, the groups and the tree itself dropped.
void flattenLightGroups(Project *project)
{
    if (!project || !project->lightTree())
        return;
    QVector<LookSP> looks = project->looks();
    // The working look is kept apart from the list of looks and needs the same folding.
    looks.append(project->workingLook());
    for (const LookSP &look : looks) {
        pushLightGroupStates(look, project->lightTree());
        look->setLightGroupStates({});
    }
    project->setLightGroups({});
    project->setLightTree(nullptr);
}

// The flag is passed by value, so a collapsed group affects its own subtree and not its siblings.
// Enabled, mute and solo fold as they do for lights, whereas a material replaces the child's only
// at or below a collapsed group. If collapsed group A has material M and holds an open group B
// with a part P, B takes M from A, and P then takes M from B although B is open.
void pushPartGroupStates(const LookSP &look, Object *node, bool collapsedAncestor)
{
    // Ends the recursion: the cast gives null for a plain part, which has no children to fold
    // into.
    auto *group = qobject_cast<PartGroup *>(node);
    if (!look || !group)
        return;
    const PartStateSP outer = look->stateForPart(group);
    for (const PartSP &child : group->childParts()) {
        if (outer) {
            if (const PartStateSP state = look->stateForPart(child.data())) {
                if (!outer->isEnabled())
                    state->setEnabled(false);
                if (outer->isMute())
                    state->setMute(true);
                if (outer->isSolo())
                    state->setSolo(true);
                if (group->isCollapsed())
                    collapsedAncestor = true;
                if (collapsedAncestor) {
                    // Both materials are taken from the outer state together, so the child does
                    // not keep an effective material that belongs to its replaced one.
                    state->setMaterial(outer->material());
                    state->setEffectiveMaterial(outer->effectiveMaterial());
                }
            }
        }
        pushPartGroupStates(look, child.data(), collapsedAncestor);
    }
}

// Folds the states first, because that walk needs the nesting which the reparenting below takes
// away.
void flattenPartGroups(Project *project)
{
    if (!project)
        return;
    QVector<LookSP> looks = project->looks();
    looks.append(project->workingLook());
    for (const LookSP &look : looks) {
        pushPartGroupStates(look, project->partTree().data(), false);
        look->setPartGroupStates({});
    }
    Object *root = project->partTree().data();
    for (const PartSP &part : project->parts()) {
        // Each part is hung directly below the root before the groups go, so no part is left
        // inside a group that the project no longer lists.
        part->removeFromParent();
        part->insertToParent(root, -1);
    }
    // Also rebuilds the embedded repository and says so.
    project->setPartGroups({});
}

// Changes the imported project and only reads the current one. Lights and parts are found by
// string identifier, groups by their number. A look's light or part without a counterpart ends the
// import, while a missing group does not. After a failure some states may already point at the
// current project, so the imported one must be thrown away, as importProject does.
bool mapImportedProjectToCurrentProject(Project *imported, Project *current, QString &errorText)
{
    // Returns false so that a caller can leave with one statement. The line number is an argument
    // because __LINE__ inside the lambda would name the lambda itself.
    const auto fail = [&errorText](const QString &text, int line) {
        errorText = text;
        logError("Hueloom::Solum::mapImportedProjectToCurrentProject", line, text);
        return false;
    };
    if (!imported || !current)
        return fail(tr("This look file does not match the active project."), __LINE__);

    // Group states only make sense with the same grouping on both sides. If it differs, their
    // effect is moved into the single lights, which can be matched without groups.
    if (!lightTreesMatch(imported->lightTree(), current->lightTree()))
        flattenLightGroups(imported);
    QHash<QString, LightSP> lights;
    // If two lights share an identifier, the later one wins, as QHash::insert replaces the value.
    for (const LightSP &light : current->lights())
        lights.insert(light->stringIdentifier(), light);
    QHash<int, LightSP> lightGroups;
    for (const LightSP &group : current->lightGroups())
        lightGroups.insert(group->identifier(), group);

    // The collapsed flag is part of the comparison, so a group that is collapsed on one side only
    // also leads to flattening.
    if (!partTreesMatch(imported->partTree().data(), current->partTree().data(), sameCollapsedState))
        flattenPartGroups(imported);
    QHash<QString, PartSP> parts;
    for (const PartSP &part : current->parts())
        parts.insert(part->stringIdentifier(), part);
    QHash<int, PartSP> partGroups;
    for (const PartGroupSP &group : current->partGroups())
        partGroups.insert(group->identifier(), PartSP(group));
    QHash<int, PartGroupSP> importedGroups;
    // Must be filled after the possible flattening. The hash is empty when the groups have been
    // removed, and then any collapsed group of the current project fails the check below.
    for (const PartGroupSP &group : imported->partGroups())
        importedGroups.insert(group->identifier(), group);

    for (const PartGroupSP &group : current->partGroups()) {
        const PartGroupSP other = importedGroups.value(group->identifier());
        // Only one direction is refused. A group collapsed in both projects passes, and one
        // collapsed only in the import has already had its material pushed down to its parts.
        if (group->isCollapsed() && (!other || !other->isCollapsed())) {
            return fail(tr("This look file does not match the active project.\n'%1' part group is collapsed in "
                           "current project, but not in the imported project.\nMaterials assigned to subparts of a "
                           "collapsed group cannot be imported properly. You may expand this group and retry the "
                           "import.")
                            .arg(group->name()),
                        __LINE__);
        }
    }

    for (const LookSP &look : imported->looks()) {
        for (const LightStateSP &state : look->lightStates()) {
            const LightSP light = state->light();
            const LightSP own = lights.value(light ? light->stringIdentifier() : QString());
            // A state without a light, or with one the current project lacks, cannot be placed, so
            // the whole import is refused instead of dropping the state.
            if (!own)
                return fail(tr("This look file does not match the active project. Some lights are missing."), __LINE__);
            state->setLight(own);
        }
        for (const LightStateSP &state : look->lightGroupStates()) {
            const LightSP group = state->light();
            // A group unknown to the current project leaves the state with a null light and does
            // not stop the import.
            state->setLight(group ? lightGroups.value(group->identifier()) : LightSP());
        }
        QVector<LightStateSP> groupStates = look->lightGroupStates();
        for (const LightSP &group : current->lightGroups()) {
            // Gives the look a fresh state for each current group it has none for. After
            // flattening the look starts with no group states, so three current groups lead to
            // three new ones.
            if (!look->stateForLight(group.data()))
                groupStates.append(LightStateSP(new LightState(group, look.data())));
        }
        // The list only grows in the loop above, so an equal size means that nothing was added and
        // the setter can be skipped.
        if (groupStates.size() != look->lightGroupStates().size())
            look->setLightGroupStates(groupStates);

        // Parts and part groups follow the same scheme as the lights: a missing part fails, a
        // missing group becomes null, and absent group states are added.
        for (const PartStateSP &state : look->partStates()) {
            const PartSP part = state->part();
            const PartSP own = parts.value(part ? part->stringIdentifier() : QString());
            if (!own)
                return fail(tr("This look file does not match the active project. Some parts are missing."), __LINE__);
            state->setPart(own);
        }
        for (const PartStateSP &state : look->partGroupStates()) {
            const PartSP group = state->part();
            state->setPart(group ? partGroups.value(group->identifier()) : PartSP());
        }
        QVector<PartStateSP> partGroupStates = look->partGroupStates();
        for (const PartGroupSP &group : current->partGroups()) {
            if (!look->stateForPart(group.data()))
                partGroupStates.append(PartStateSP(new PartState(PartSP(group), look.data())));
        }
        if (partGroupStates.size() != look->partGroupStates().size())
            look->setPartGroupStates(partGroupStates);
    }
    return true;
}

// ---- the project's side ----

bool Project::isLegacyVersion() const
{
    // A project without a file counts as neither legacy nor future.
    return m_projectFile && m_projectFile->version() < m_projectFile->currentVersion();
}

bool Project::isFutureVersion() const
{
    return m_projectFile && m_projectFile->version() > m_projectFile->currentVersion();
}

// Fails with the permission message when there is no project file or it is read-only; otherwise
// the text of a failure comes from the container's own upgrade.
bool Project::upgradeFile(std::string &errorText, const std::string &targetPath)
{
    const std::string message = tr("Can't write the file %1\nCheck the permissions on the folder.")
                                    .arg(QString::fromStdString(targetPath))
                                    .toStdString();
    if (!m_projectFile || m_projectFile->isReadOnly()) {
        errorText = message;
        return false;
    }
    // The container writes the upgraded copy itself and leaves its own file
    // untouched when the target is another one.
    Brookhold::Resource *resource = owningResource();
    Brookhold::Resource::TrackAssetChanges previous = Brookhold::Resource::TrackAssetChanges_External;
    // Marks asset changes during the upgrade as the program's own writes. The former mode is kept
    // and put back whether the upgrade succeeds or not.
    if (resource)
        previous = resource->setTrackAssetChangesByRepository(Brookhold::Resource::TrackAssetChanges_OwnWrite);
    const bool upgraded = m_projectFile->upgrade(errorText, targetPath);
    if (resource)
        resource->setTrackAssetChangesByRepository(previous);
    return upgraded;
}

bool Project::convertFile(const QString &targetPath, int magic)
{
    return m_projectFile && m_projectFile->convert(targetPath, magic);
}

namespace {

// Thrown by a progress step when the listener asks to stop; caught in the export.
class CancelledByUserException
{ };

// Advances the listener by one. Throwing instead of returning a flag lets a stop leave the nested
// lambdas of the export in one go.
void step(IProgressListener *listener)
{
    if (!IProgressListener::CheckAndProgress(listener, 1))
        throw CancelledByUserException();
}

} // namespace

bool Project::exportLooks(const QString &path, IOTarget target, IProgressListener *listener, QVector<LookSP> looks)
{
    // The null pointer selects the plain XML writers and restricts the textures to those used by
    // the project's looks.
    return writeLookFile(path, target, listener, looks, nullptr);
}

bool Project::exportLooksFromSlx(const QString &path, IOTarget target, IProgressListener *listener,
                                 QVector<LookSP> looks, QVector<MaterialSP> materials, const Canvas::SlxItem *)
{
    // The address of the by-value parameter stays valid, since the export finishes before this
    // method returns.
    return writeLookFile(path, target, listener, looks, &materials);
}

// All output goes to "path~tmp" and reaches the real path only through the final rename, so a
// cancelled or failed export leaves an existing file as it was. Textures are gathered and numbered
// before the XML is written, because writeProject receives that list and the stored names are
// built from the numbers.
bool Project::writeLookFile(const QString &path, IOTarget target, IProgressListener *listener,
                            const QVector<LookSP> &looks, const QVector<MaterialSP> *canvasMaterials)
{
    const char *function
        = canvasMaterials ? "Hueloom::Solum::Project::exportLooksFromSlx" : "Hueloom::Solum::Project::exportLooks";
    if (path.isEmpty())
        return false;
    QFile::remove(path + QStringLiteral("~"));
    // Clears what an earlier, interrupted export may have left, so the container does not start on
    // an old temporary file.
    QFile::remove(path + QStringLiteral("~tmp"));
    const QString temporary = path + QStringLiteral("~tmp");
    std::unique_ptr<SolumtintIO> container;
    if (target == ShowdeckLooks)
        container = std::make_unique<ShowdeckLooksFile>(temporary.toStdString());
    else
        container = std::make_unique<LooksFile>(temporary.toStdString());
    std::string error;
    if (!container->create(error))
        return false;

    std::unique_ptr<XMLProjectWriter> projectWriter;
    std::unique_ptr<XMLProjectWriter> assetsWriter;
    if (canvasMaterials) {
        projectWriter = std::make_unique<XMLProjectWriterSlx>(this);
        assetsWriter = std::make_unique<XMLProjectWriterSlx>(this);
    } else {
        projectWriter = std::make_unique<XMLProjectWriter>(this);
        assetsWriter = std::make_unique<XMLProjectWriter>(this);
    }
    // Keyed by identity: a texture many materials use is written once.
    QVector<TextureSP> textures;
    QSet<const Texture *> seen;
    const auto collect = [&](const MaterialSP &material) {
        if (!material)
            return;
        for (const TextureSetupSP &setup : {material->textureSetup(), material->decalSetup()}) {
            const TextureSP texture = setup ? setup->texture() : TextureSP();
            if (!texture || seen.contains(texture.data()))
                continue;
            // Canvas textures may never have been numbered; a number the
            // textures collected so far do not use names the stored file.
            if (canvasMaterials && texture->identifier() < 1) {
                // Zero is reserved from the start, because the storing loop below skips textures
                // with that number. With 1 and 2 already collected, the set is 0, 1, 2.
                QSet<int> used{0};
                for (const TextureSP &collected : textures)
                    used.insert(collected->identifier());
                texture->setIdentifier(AssetHelpers::uniqueIdentifier(used));
            }
            seen.insert(texture.data());
            textures.append(texture);
        }
    };
    for (const LookSP &look : m_looks) {
        for (const QVector<PartStateSP> *states : {&look->partStates(), &look->partGroupStates()}) {
            for (const PartStateSP &state : *states)
                collect(state->material());
        }
    }
    if (canvasMaterials) {
        for (const MaterialSP &material : *canvasMaterials)
            collect(material);
    }
    // The fixed 5 are the steps made here: two in each of the two store calls and one after
    // closing the container. Each stored texture adds one, so three textures make 8 on top of the
    // writer's own count.
    if (listener)
        listener->setMaximum(projectWriter->calculateProgressSteps(false, true) + 5 + textures.size());

    bool added = true;
    try {
        // Builds the whole entry in memory first, since addFile wants a pointer and a size. A
        // false result stops the chain, so Assets.xml is not attempted after a failed Project.xml.
        const auto store = [&](const char *name, const std::function<void(QIODevice *)> &write) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadWrite);
            write(&buffer);
            buffer.close();
            step(listener);
            if (!container->addFile(error, name, bytes.constData(), bytes.size()))
                return false;
            step(listener);
            return true;
        };
        added = store("Project.xml",
                      [&](QIODevice *device) {
                          if (canvasMaterials)
                              static_cast<XMLProjectWriterSlx &>(*projectWriter)
                                  .writeProject(device, false, listener, looks, *canvasMaterials, textures);
                          else
                              projectWriter->writeProject(device, false, listener, looks);
                      })
                && store("Assets.xml", [&](QIODevice *device) { assetsWriter->writeAssets(device, listener); });
        for (int i = 0; added && i < textures.size(); ++i) {
            const TextureSP &texture = textures.at(i);
            const int id = texture->identifier();
            if (id == 0)
                continue;
            QByteArray bytes;
            // A saved texture is copied as the bytes in the project file, without encoding it
            // again; an unsaved one is encoded as PNG.
            if (texture->isSaved()) {
                bytes = m_projectFile ? m_projectFile->readTexture(texture.data()) : QByteArray();
            } else {
                const QImage image = texture->texture().toImage(false);
                QBuffer buffer(&bytes);
                if (!image.isNull() && buffer.open(QIODevice::WriteOnly) && !image.save(&buffer, "png"))
                    bytes = QByteArray();
            }
            // A texture without data is left out and the export goes on.
            if (bytes.isNull() || bytes.isEmpty())
                continue;
            const std::string name = "Textures/" + std::to_string(id);
            added = container->addFile(error, name, bytes.constData(), bytes.size());
            if (added)
                step(listener);
        }
        if (!added) {
            logError(function, __LINE__, QString::fromStdString(error));
            return false;
        }
        container->close();
        step(listener);
    } catch (const CancelledByUserException &) {
        // The container is closed before its file is removed. The target has not been touched at
        // this point.
        container->close();
        QFile::remove(temporary);
        return false;
    }
    // Destroys the container before its file is renamed.
    container.reset();
    // Replaces the old file in one step: until then it stays as it was.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        logError(function, __LINE__, tr("Cannot replace %1").arg(path));
        QFile::remove(temporary);
        return false;
    }
    return true;
}

// Works on a copy, so a failed import leaves the current project without half-applied looks. A
// null result comes with a message in errorText.
ProjectSP Project::importProject(const QString &path, QString &errorText)
{
    const ProjectSP copy(copyForImport());
    if (path.isEmpty()) {
        errorText = tr("Cannot import, invalid file name!");
        logError("Hueloom::Solum::Project::importProject", __LINE__, errorText);
        return ProjectSP();
    }
    bool mapped = false;
    {
        // The scope ends the file and its reader before the copy is handed out.
        SqlProjectFile file(path);
        if (!file.open(&errorText, true)) {
            logError("Hueloom::Solum::Project::importProject", __LINE__, errorText);
            return ProjectSP();
        }
        XMLProjectReader reader(copy, file);
        mapped = mapImportedProjectToCurrentProject(copy.data(), this, errorText);
    }
    return mapped ? copy : ProjectSP();
}

} // namespace Solum
} // namespace Hueloom
