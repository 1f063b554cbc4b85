/*
 * Gives QML a flat set of calls into the model, the recent files list, the settings and the
 * texture cache. Most calls look up a singleton or walk a project at the moment they run, so
 * results reflect the current state and a missing singleton leads to a fallback value or to no
 * action. The broken-resource calls share the small collectors in the second unnamed namespace,
 * which gather handles and variants that are then wrapped for QML. Objects that cross into QML
 * need a clear owner, so existing model objects are pinned to C++ while copied handles are left to
 * the JavaScript garbage collector.
 */
#include "HueloomHelper.h"

#include "base/Logging.h"
#include "base/Settings.h"
#include "model/base/AssetHelpers.h"
#include "model/base/Link.h"
#include "model/base/Palette.h"
#include "model/base/Swatch.h"
#include "model/base/SwatchReference.h"
#include "model/base/Version.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/brookhold/StringIdentifiers.h"
#include "model/brookhold/Variant.h"
#include "model/canvas/items/obbaseitem.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/obproject.h"
#include "model/vars/VariationFilterAsset.h"
#include "model/vars/VariationRuleSet.h"
#include "renderer/canvas/obtextengine.h"
#include "renderer/opengl/TextureManager.h"
#include "ui/application/QmlManager.h"
#include "ui/models/RuleListModels.h"
#include "ui/models/obrecentfiles.h"

#include <QFileInfo>
#include <QQmlEngine>
#include <QSet>

#include <algorithm>

namespace Hueloom {
namespace Quick {

namespace {

// Read anew for each conversion, so a changed setting applies to the next call; without settings
// the display counts as sRGB.
Colors::ColorSpace displayColorSpace()
{
    Settings *settings = Settings::InstancePtr();
    return settings ? settings->displayColorSpace() : Colors::sRGB;
}

// The list is taken by value, so dropping the reusable name does not touch the caller's copy.
QString uniqueOf(QStringList taken, const QString &baseName, const QString &reuseName, bool import)
{
    // An object being renamed may keep its own name. Only one occurrence is freed: with "A" and
    // "A" taken and "A" to reuse, one "A" remains and still blocks the name.
    if (!reuseName.isEmpty())
        taken.removeOne(reuseName);
    return import ? AssetHelpers::uniqueImportName(taken, baseName) : AssetHelpers::uniqueName(taken, baseName);
}

// The child indices from the topmost ancestor that has a parent down to the
// object itself.
QList<int> hierarchyPath(const Object *object)
{
    QList<int> path;
    // Climbing goes from the object upwards, so each index is prepended. The root has no parent
    // and adds nothing: the fourth child of the root's second child gives [1, 3], and the root
    // itself gives an empty list.
    for (ObjectSP o(const_cast<Object *>(object)); o && o->parentObject(); o = o->parentObject())
        path.prepend(o->childIndex());
    return path;
}

} // namespace

Helper::Helper(QObject *parent)
    : QObject(parent)
{
    // One signal is passed on as the other. The recent files list has to exist before the helper
    // is built, since no later attempt to connect is made.
    if (RecentFiles *recent = RecentFiles::InstancePtr())
        connect(recent, &RecentFiles::recentFilesChanged, this, &Helper::recentProjectsChanged);
}

Helper::~Helper() = default;

bool Helper::isValidRecentEntry(const QString &entry)
{
    // A resource identifier counts as valid once the manager finds it. If there is no manager or
    // no match, the entry still gets the plain file test below.
    if (entry.startsWith(Brookhold::kFileProtocol_Brookhold)) {
        Brookhold::Manager *manager = Brookhold::Manager::InstancePtr();
        if (manager && manager->findResourceByStringId(Brookhold::stringIdentifierFromFilesystemPath(entry)))
            return true;
    }
    const QFileInfo info(entry);
    // A folder exists too, but it is no project file, so both tests are needed.
    return info.exists() && info.isFile();
}

QStringList Helper::recentProjects() const
{
    QStringList result;
    if (RecentFiles *recent = RecentFiles::InstancePtr()) {
        for (const QString &entry : recent->recentFiles()) {
            // Only valid entries count towards the limit, so stale ones do not use up places: with
            // seven entries of which the first two are stale, the other five are returned.
            if (result.size() >= kRecentProjectCount)
                break;
            if (isValidRecentEntry(entry))
                result.append(entry);
        }
    }
    // Pads with empty strings to a fixed length, so QML can index the slots without checking the
    // size. Two valid entries give two paths and three empty strings.
    while (result.size() < kRecentProjectCount)
        result.append(QString());
    return result;
}

int Helper::versionMajor() const
{
    return kVersionMajor;
}

int Helper::versionMinor() const
{
    return kVersionMinor;
}

int Helper::versionRelease() const
{
    return kVersionRelease;
}

int Helper::buildNumber() const
{
    return kVersionBuildNumber;
}

QString Helper::buildDateTime() const
{
    // The build date may be a null pointer, which yields an empty string.
    return kVersionBuildDateTime ? QString::fromLatin1(kVersionBuildDateTime) : QString();
}

bool Helper::isDebugBuild() const
{
#ifdef QT_DEBUG
    // Settled when the program is compiled, not at run time.
    return true;
#else
    return false;
#endif
}

QString Helper::qmlPathSlashed() const
{
    // Before the QML manager exists the result is a null string, so callers should be ready for an
    // empty base path.
    return QmlManager::instance() ? QmlManager::instance()->baseUrl() : QString();
}

QString Helper::qmlDiskPathSlashed() const
{
    return QmlManager::instance() ? QmlManager::instance()->diskBaseUrl() : QString();
}

// This and linearColorFromDisplayColor use the same colour space lookup, so a colour taken there
// and back goes through one space as long as the setting stays unchanged.
QColor Helper::linearColorToDisplayColor(const QColor &c) const
{
    return Colors::linearColorTo(displayColorSpace(), c);
}

QColor Helper::linearColorToColorSpace(Colors::ColorSpace targetColorSpace, const QColor &c) const
{
    return Colors::linearColorTo(targetColorSpace, c);
}

QColor Helper::linearColorFromDisplayColor(const QColor &c) const
{
    return Colors::linearColorFrom(displayColorSpace(), c);
}

QColor Helper::linearColorFromColorSpace(Colors::ColorSpace sourceColorSpace, const QColor &c) const
{
    return Colors::linearColorFrom(sourceColorSpace, c);
}

QColor Helper::linearColorToSRgb(const QColor &c) const
{
    return Colors::linearColorToSRgb(c);
}

QColor Helper::linearColorFromSRgb(const QColor &c) const
{
    return Colors::linearColorFromSRgb(c);
}

Object *Helper::getObject(const ObjectSP &objectSP) const
{
    Object *object = objectSP.get();
    // The QML engine takes ownership of a parentless object returned from an invokable method
    // unless told otherwise. It could then delete the object while shared pointers still refer to
    // it.
    if (object)
        QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}

ObjectSP Helper::getObjectSP(Object *object) const
{
    if (!object)
        return ObjectSP();
    // Pins the object to C++ before wrapping it, so that the garbage collector does not delete
    // what the returned pointer holds.
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return ObjectSP(object);
}

bool Helper::isObjectNull(const ObjectSP &object) const
{
    return !object;
}

Link *Helper::createLink(const QString &linkTarget, Brookhold::Resource *parentPtr)
{
    auto *link = new Link();
    // With a parent the target is rewritten relative to that resource; without one it is stored
    // exactly as given.
    link->setLinkTarget(parentPtr ? Brookhold::getRelativeStringIdentifier(linkTarget, Brookhold::ResourceSP(parentPtr))
                                  : linkTarget);
    return link;
}

Palette *Helper::createPalette()
{
    return new Palette();
}

Vars::VariationFilterAsset *Helper::createRuleSet()
{
    // The asset is handed a fresh, default-built rule set, so two calls never share one.
    return new Vars::VariationFilterAsset(new Vars::VariationRuleSet());
}

Swatch *Helper::createSwatch(const QColor &color)
{
    return new Swatch(color);
}

// Sets the index on a plain swatch, whereas the reference variants below set a variant index on a
// SwatchReference.
Swatch *Helper::createSwatchIndexed(int variantIndex)
{
    auto *swatch = new Swatch();
    swatch->setIndex(variantIndex);
    return swatch;
}

// The result is a SwatchReference behind the base type. This overload names no resource; QML picks
// between the overloads by the arguments it passes.
Swatch *Helper::createSwatchReference(int variantIndex)
{
    auto *reference = new SwatchReference();
    reference->setVariantIndex(variantIndex);
    return reference;
}

Swatch *Helper::createSwatchReference(const Brookhold::ResourceHandle &brookhold, int variantIndex)
{
    auto *reference = new SwatchReference();
    reference->setVariantIndex(variantIndex);
    reference->setBrookhold(brookhold);
    return reference;
}

// Has a name of its own because its arguments have the same types as those of the two-argument
// createSwatchReference; here the handle is set as palette provider instead of as brookhold.
Swatch *Helper::createSwatchReferenceWithProvider(const Brookhold::ResourceHandle &paletteProvider, int variantIndex)
{
    auto *reference = new SwatchReference();
    reference->setVariantIndex(variantIndex);
    reference->setPaletteProvider(paletteProvider);
    return reference;
}

PropertyReferenceSP Helper::createPropertyReference(const ObjectSP &object, const QString &property)
{
    PropertyReferenceSP reference(new PropertyReference());
    reference->setTrackedObject(object);
    reference->setTrackedProperty(property);
    return reference;
}

// The unique name methods differ in two ways only: which names count as taken (the whole tree, the
// children, or the children's string identifiers) and whether the import naming rule is used.
QString Helper::uniqueTreeName(Object *root, const QString &baseName, const QString &reuseName) const
{
    return uniqueOf(AssetHelpers::treeNames(root), baseName, reuseName, false);
}

QString Helper::uniqueTreeImportName(Object *root, const QString &baseName, const QString &reuseName) const
{
    return uniqueOf(AssetHelpers::treeNames(root), baseName, reuseName, true);
}

QString Helper::uniqueChildName(Object *parent, const QString &baseName, const QString &reuseName) const
{
    return uniqueOf(AssetHelpers::childNames(parent), baseName, reuseName, false);
}

QString Helper::uniqueChildImportName(Object *parent, const QString &baseName, const QString &reuseName) const
{
    return uniqueOf(AssetHelpers::childNames(parent), baseName, reuseName, true);
}

QString Helper::uniqueChildStringIdentifier(Object *parent, const QString &baseName, const QString &reuseName) const
{
    return uniqueOf(AssetHelpers::childStringIdentifiers(parent), baseName, reuseName, false);
}

QString Helper::uniqueChildImportStringIdentifier(Object *parent, const QString &baseName,
                                                  const QString &reuseName) const
{
    return uniqueOf(AssetHelpers::childStringIdentifiers(parent), baseName, reuseName, true);
}

// Stale entries are purged on each call, even when the new path turns out to be invalid and is not
// added.
void Helper::addRecentProject(const QString &filePath)
{
    RecentFiles *recent = RecentFiles::InstancePtr();
    if (!recent)
        return;
    for (const QString &entry : recent->recentFiles())
        if (!isValidRecentEntry(entry))
            recent->removeRecentFile(entry);
    if (isValidRecentEntry(filePath))
        recent->addRecentFile(filePath);
}

void Helper::clearRecentProjects()
{
    if (RecentFiles *recent = RecentFiles::InstancePtr())
        recent->clearRecentFiles();
}

void Helper::setObjectThumbnail(Object *object, const QIcon &thumbnail)
{
    if (object)
        object->setThumbnail(thumbnail, Oberline::Base::Hash());
}

namespace {

// Links that do not resolve and misconfigured repositories below the
// project's folder, each once.
QList<Brookhold::ResourceHandle> brokenResourcesOf(Canvas::Project &project)
{
    QList<Brookhold::ResourceHandle> list;
    // A project whose folder does not resolve gives an empty list, the same answer as a project
    // with nothing broken.
    if (const Brookhold::ResourceSP folder = project.projectDirectory().resource())
        folder->collectBrokenResources(list, false);
    return list;
}

QList<Brookhold::VariantOwnership> brokenVariantsOf(Canvas::Project &project)
{
    QList<Brookhold::VariantOwnership> variants;
    project.collectVariants(variants, true);
    return variants;
}

// QML gets a heap copy that the garbage collector frees, so the caller's list may go away. C++
// code must not keep the returned pointer.
QObject *handleForQml(const Brookhold::ResourceHandle &handle)
{
    auto *object = new Brookhold::ResourceHandle(handle);
    QQmlEngine::setObjectOwnership(object, QQmlEngine::JavaScriptOwnership);
    return object;
}

QVariantList variantList(const QList<Brookhold::VariantOwnership> &variants)
{
    QVariantList list;
    for (const Brookhold::VariantOwnership &ownership : variants) {
        // Entries without a variant are dropped, so the result can be shorter than the input.
        if (!ownership.variant)
            continue;
        QVariantMap entry;
        // Owner and variant are passed as plain pointers to the live objects, not as copies; the
        // map does not keep them alive.
        entry.insert(QStringLiteral("owner"), QVariant::fromValue<QObject *>(ownership.owner));
        entry.insert(QStringLiteral("variant"), QVariant::fromValue<QObject *>(ownership.variant));
        list.append(entry);
    }
    return list;
}

// Marks everything below the resource, parents before children, but not the resource itself.
void markModifiedBelow(Brookhold::Resource &resource)
{
    for (const Brookhold::ResourceSP &child : resource.childResources()) {
        if (!child)
            continue;
        child->markModified(true);
        markModifiedBelow(*child);
    }
}

// Deepest first: the repository takes a folder off the disk only once it
// is empty, so each file below it has to go as itself.
void removeWithContents(Brookhold::Resource &resource)
{
    for (const Brookhold::ResourceSP &child : resource.childResources()) {
        if (child)
            removeWithContents(*child);
    }
    // Comes after the loop so that the children go first. A folder holding x and a subfolder with
    // y, in that order, is removed as x, y, subfolder, folder.
    resource.removeFromParent();
}

} // namespace

QList<QObject *> Helper::collectDanglingResources(Canvas::Project *project)
{
    QList<QObject *> result;
    if (!project)
        return result;
    for (const Brookhold::ResourceHandle &handle : brokenResourcesOf(*project))
        result.append(handleForQml(handle));
    return result;
}

QVariantMap Helper::collectBrokenResourcesAndVariants(Canvas::Project *project)
{
    QVariantMap result;
    if (!project)
        return result;
    // Variants are gathered first because their identifiers decide which resources are left out
    // below.
    const QList<Brookhold::VariantOwnership> variants = brokenVariantsOf(*project);
    // What a broken variant names is reported with the variant only.
    QSet<QString> referenced;
    for (const Brookhold::VariantOwnership &ownership : variants) {
        if (!ownership.variant)
            continue;
        // Both the resource that a variant points to and the variant's own target identifier are
        // excluded from the resource list.
        referenced.insert(ownership.variant->brookhold().stringIdentifier());
        referenced.insert(ownership.variant->variant(false).stringIdentifier());
    }
    QVariantList resources;
    QSet<QString> listed;
    for (const Brookhold::ResourceHandle &handle : brokenResourcesOf(*project)) {
        const QString id = handle.stringIdentifier();
        // If a broken variant names P and the broken handles are P, Q and Q, only one Q is listed.
        if (referenced.contains(id) || listed.contains(id))
            continue;
        listed.insert(id);
        resources.append(QVariant::fromValue(handleForQml(handle)));
    }
    // Both keys are present for a valid project, even with empty lists; a null project gives an
    // empty map instead.
    result.insert(QStringLiteral("variants"), variantList(variants));
    result.insert(QStringLiteral("resources"), resources);
    return result;
}

QVariantList Helper::collectBrokenVariants(Canvas::Project *project)
{
    return project ? variantList(brokenVariantsOf(*project)) : QVariantList();
}

void Helper::cleanUpUnusedAssets(Canvas::Project *project)
{
    if (!project)
        return;
    const Brookhold::ResourceSP assets = project->assetsDirectory().resource();
    if (!assets)
        return;
    // Works on its own copy of the list, because the loop removes children from the folder.
    const QList<Brookhold::ResourceSP> children = assets->childResources();
    for (const Brookhold::ResourceSP &child : children) {
        if (!child)
            continue;
        QList<Object *> users;
        project->collectObjectsThatUseResourceHandle(Brookhold::ResourceHandle(child), users);
        // One user is enough to keep the asset together with everything below it.
        if (!users.isEmpty())
            continue;
        // Must run before the removal, while the children can still be reached from the resource.
        markModifiedBelow(*child);
        removeWithContents(*child);
    }
}

void Helper::removeBrokenLinks(Canvas::Project *project)
{
    if (!project)
        return;
    for (const Brookhold::ResourceHandle &handle : brokenResourcesOf(*project)) {
        const Brookhold::ResourceSP resource = handle.resource();
        // The list holds other broken resources as well, such as misconfigured repositories; those
        // are left in place.
        if (resource && resource->resourceType() == Brookhold::ResourceType_Link)
            resource->removeFromParent();
    }
}

void Helper::initializeDocumentRuleSet(Canvas::Document *document)
{
    // A document that already names a rule set is left alone, so a repeated call does not replace
    // the user's choice.
    if (!document || !document->selectedRuleSet().stringIdentifier().isEmpty())
        return;
    Canvas::Project *project = document->owningProject();
    if (!project)
        return;
    const Brookhold::ResourceSP folder = project->ruleSetDirectory().resource();
    const Brookhold::ResourceSP resource = Brookhold::ResourceTypeInfo::createResource(
        ObjectPointer<Object>(folder.get()), Brookhold::ResourceType_RuleSet, createRuleSet(),
        QStringLiteral("Default Ruleset"), true, true, -1, false);
    // If creation fails, the selection stays empty and a later call tries again.
    if (resource)
        document->setSelectedRuleSet(Brookhold::ResourceHandle(resource));
}

// Returns false on every call and ignores the second argument; the log entry is its only effect.
bool Helper::addNetworkConnection(const QString &networkResourcePath, QObject *)
{
    // Network shares are mounted by the desktop on this platform, not by the
    // program: the request is answered as not done.
    static const log4cplus::Logger logger = log4cplus::Logger::getInstance("UI.QML.Helper");
    LOG4CPLUS_INFO(logger,
                   "Not connecting the network resource " << networkResourcePath << ": mount it through the desktop");
    return false;
}

QString Helper::hmltToPlainText(const QString &html) const
{
    return TextEngine::htmlToPlainText(html);
}

QList<QObject *> Helper::orderByHierarchyIndex(const QList<QObject *> &objects) const
{
    // Sorts a copy, so the caller's list keeps its order.
    QList<QObject *> sorted = objects;
    std::sort(sorted.begin(), sorted.end(), [](QObject *a, QObject *b) {
        const auto *objectA = qobject_cast<Object *>(a);
        const auto *objectB = qobject_cast<Object *>(b);
        if (!objectA || !objectB)
            return false;
        const QList<int> pathA = hierarchyPath(objectA);
        const QList<int> pathB = hierarchyPath(objectB);
        const int length = qMin(pathA.size(), pathB.size());
        // The first differing level decides, by number: [0, 2, 5] comes before [0, 3] because 2 is
        // less than 3 at the second level.
        for (int i = 0; i < length; ++i)
            if (pathA.at(i) != pathB.at(i))
                return pathA.at(i) < pathB.at(i);
        return false;
    });
    return sorted;
}

void Helper::clearTextureCache()
{
    // Does nothing when no texture manager exists.
    if (OpenGL::TextureManager *manager = OpenGL::TextureManager::InstancePtr())
        manager->clearTextureCache();
}

QObject *Helper::createVariationFilterListModelForItem(Canvas::BaseItem *baseItem)
{
    // The proxy is created first because it is passed to the source model's constructor. With no
    // item the source model is built without a document.
    auto *proxy = new Vars::FilterListModelForItem(baseItem);
    auto *source = new Vars::FilterListModel(baseItem ? baseItem->owningDocument() : nullptr, proxy);
    proxy->setSourceModel(source);
    return proxy;
}

// Returns the bare list model, without the per-item proxy that the method above puts in front.
QObject *Helper::createVariationFilterListModelForDocument(Canvas::Document *document)
{
    return new Vars::FilterListModel(document);
}

QObject *Helper::createVariationJoinListModel(Canvas::Document *document)
{
    return new Vars::JoinListModel(document);
}

} // namespace Quick
} // namespace Hueloom
