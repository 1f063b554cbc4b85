/*
 * Declares the interface QML sees: read-only properties and invokable methods, each of which
 * forwards to the model or to application singletons. Recent projects are the one property that
 * can change, and its notification is relayed from the recent files list. Objects handed out fall
 * into three groups: newly created ones, existing model objects pinned to C++, and handle copies
 * owned by JavaScript. Callers need to know which group they hold before they store or release
 * anything.
 */
#pragma once

#include "base/Colors.h"
#include "model/base/Object.h"
#include "model/base/PropertyReference.h"
#include "model/brookhold/ResourceHandle.h"

#include <QColor>
#include <QIcon>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace Hueloom {
// Pointers to these types are all this header needs, so their full definitions are included in the
// source file only.
class Link;
class Palette;
class Swatch;
namespace Brookhold {
class Resource;
}
namespace Canvas {
class BaseItem;
class Document;
class Project;
} // namespace Canvas
namespace Vars {
class VariationFilterAsset;
}

namespace Quick {

// The QML singleton "HueloomHelper": colour conversion, ownership control,
// loose model objects, unique names, recent projects and version texts. It
// keeps no state of its own.
class Helper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList recentProjects READ recentProjects NOTIFY recentProjectsChanged)
    Q_PROPERTY(int versionMajor READ versionMajor CONSTANT)
    Q_PROPERTY(int versionMinor READ versionMinor CONSTANT)
    Q_PROPERTY(int versionRelease READ versionRelease CONSTANT)
    Q_PROPERTY(int buildNumber READ buildNumber CONSTANT)
    Q_PROPERTY(QString buildDateTime READ buildDateTime CONSTANT)
    Q_PROPERTY(bool isDebugBuild READ isDebugBuild CONSTANT)
public:
    // Both the upper limit and the exact length of recentProjects, because shorter lists are
    // padded with empty strings.
    static const int kRecentProjectCount = 5;

    explicit Helper(QObject *parent = nullptr);
    ~Helper() override;

    QStringList recentProjects() const;
    int versionMajor() const;
    int versionMinor() const;
    int versionRelease() const;
    int buildNumber() const;
    QString buildDateTime() const;
    bool isDebugBuild() const;

    Q_INVOKABLE QString qmlPathSlashed() const;
    Q_INVOKABLE QString qmlDiskPathSlashed() const;
    Q_INVOKABLE QColor linearColorToDisplayColor(const QColor &c) const;
    // Types in invokable signatures carry their full namespace because the Qt meta-object system
    // records them by name as written.
    Q_INVOKABLE QColor linearColorToColorSpace(Hueloom::Colors::ColorSpace targetColorSpace, const QColor &c) const;
    Q_INVOKABLE QColor linearColorFromDisplayColor(const QColor &c) const;
    Q_INVOKABLE QColor linearColorFromColorSpace(Hueloom::Colors::ColorSpace sourceColorSpace, const QColor &c) const;
    Q_INVOKABLE QColor linearColorToSRgb(const QColor &c) const;
    Q_INVOKABLE QColor linearColorFromSRgb(const QColor &c) const;
    // Gives the bare pointer only; QML must hold a shared pointer elsewhere if the object is to
    // outlive its C++ users.
    Q_INVOKABLE Hueloom::Object *getObject(const Hueloom::ObjectSP &objectSP) const;
    Q_INVOKABLE Hueloom::ObjectSP getObjectSP(Hueloom::Object *object) const;
    Q_INVOKABLE bool isObjectNull(const Hueloom::ObjectSP &object) const;
    // Each create call returns a new object that is not yet attached to any document or project;
    // attaching it is up to the caller.
    Q_INVOKABLE Hueloom::Link *createLink(const QString &linkTarget, Hueloom::Brookhold::Resource *parentPtr = nullptr);
    Q_INVOKABLE Hueloom::Palette *createPalette();
    Q_INVOKABLE Hueloom::Vars::VariationFilterAsset *createRuleSet();
    Q_INVOKABLE Hueloom::Swatch *createSwatch(const QColor &color = QColor());
    Q_INVOKABLE Hueloom::Swatch *createSwatchIndexed(int variantIndex);
    Q_INVOKABLE Hueloom::Swatch *createSwatchReference(int variantIndex);
    Q_INVOKABLE Hueloom::Swatch *createSwatchReference(const Hueloom::Brookhold::ResourceHandle &brookhold,
                                                       int variantIndex);
    Q_INVOKABLE Hueloom::Swatch *
    createSwatchReferenceWithProvider(const Hueloom::Brookhold::ResourceHandle &paletteProvider, int variantIndex);
    // Unlike the other create methods this returns a shared pointer, so the reference lives as
    // long as someone holds it.
    Q_INVOKABLE Hueloom::PropertyReferenceSP createPropertyReference(const Hueloom::ObjectSP &object,
                                                                     const QString &property);
    // In all the unique name methods reuseName is the name the object already has, which may be
    // given out again; leave it empty for a new object.
    Q_INVOKABLE QString uniqueTreeName(Hueloom::Object *root, const QString &baseName,
                                       const QString &reuseName = QString()) const;
    Q_INVOKABLE QString uniqueTreeImportName(Hueloom::Object *root, const QString &baseName,
                                             const QString &reuseName = QString()) const;
    Q_INVOKABLE QString uniqueChildName(Hueloom::Object *parent, const QString &baseName,
                                        const QString &reuseName = QString()) const;
    Q_INVOKABLE QString uniqueChildImportName(Hueloom::Object *parent, const QString &baseName,
                                              const QString &reuseName = QString()) const;
    Q_INVOKABLE QString uniqueChildStringIdentifier(Hueloom::Object *parent, const QString &baseName,
                                                    const QString &reuseName = QString()) const;
    Q_INVOKABLE QString uniqueChildImportStringIdentifier(Hueloom::Object *parent, const QString &baseName,
                                                          const QString &reuseName = QString()) const;
    // Emits nothing itself: QML learns of the change through the recent files list's own signal.
    Q_INVOKABLE void addRecentProject(const QString &filePath);
    Q_INVOKABLE void clearRecentProjects();
    Q_INVOKABLE void setObjectThumbnail(Hueloom::Object *object, const QIcon &thumbnail);
    // Returns handle copies for QML to own; a null project gives an empty list.
    Q_INVOKABLE QList<QObject *> collectDanglingResources(Hueloom::Canvas::Project *project);
    // The map has the keys "variants" and "resources". Each variant entry is itself a map with
    // "owner" and "variant".
    Q_INVOKABLE QVariantMap collectBrokenResourcesAndVariants(Hueloom::Canvas::Project *project);
    Q_INVOKABLE QVariantList collectBrokenVariants(Hueloom::Canvas::Project *project);
    Q_INVOKABLE void initializeDocumentRuleSet(Hueloom::Canvas::Document *document);
    // Kept callable for QML, but a caller must be ready for false and offer another way.
    Q_INVOKABLE bool addNetworkConnection(const QString &networkResourcePath, QObject *givenWindowController = nullptr);
    // Deletes resources from the project, not just from a list, so it should follow a deliberate
    // user action.
    Q_INVOKABLE void cleanUpUnusedAssets(Hueloom::Canvas::Project *project);
    Q_INVOKABLE void removeBrokenLinks(Hueloom::Canvas::Project *project);
    Q_INVOKABLE QString hmltToPlainText(const QString &html) const;
    // Elements must be model objects for their place in the tree to be compared; the order is that
    // of child indices from the top down.
    Q_INVOKABLE QList<QObject *> orderByHierarchyIndex(const QList<QObject *> &objects) const;
    Q_INVOKABLE void clearTextureCache();
    // The item version returns a proxy over the list model and the document version the model
    // itself, so QML should rely only on what both offer.
    Q_INVOKABLE QObject *createVariationFilterListModelForItem(Hueloom::Canvas::BaseItem *baseItem);
    Q_INVOKABLE QObject *createVariationFilterListModelForDocument(Hueloom::Canvas::Document *document);
    Q_INVOKABLE QObject *createVariationJoinListModel(Hueloom::Canvas::Document *document);

    // Whether a recent entry names something that still exists.
    static bool isValidRecentEntry(const QString &entry);

signals:
    // Raised by relay from the recent files list, never directly by the methods of this class.
    void recentProjectsChanged();
};

} // namespace Quick
} // namespace Hueloom
