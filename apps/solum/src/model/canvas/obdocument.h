#pragma once

#include "model/base/Asset.h"
#include "model/base/Swatch.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/Variant.h"

#include <QList>
#include <QPointer>
#include <QSet>

namespace Hueloom {
namespace Vars {
class VariationRuleSet;
} // namespace Vars

namespace Canvas {

class Project;
class SheetItem;
class ColorAssignment;
class Variation;
class ObjectState;
class LinkedItemsGroup;
class BaseItem;

using SheetItemSP = ObjectPointer<SheetItem>;

// A canvas document: its sheets are its child objects. It relays the sheets'
// signals, so that the editor listens to one object, and places sheets on the
// canvas.
class Document : public Asset
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Canvas::Project *owningProject READ owningProject CONSTANT)
    Q_PROPERTY(int dpi READ dpi WRITE setDpi NOTIFY dpiChanged)
    Q_PROPERTY(QList<Hueloom::Canvas::SheetItemSP> sheets READ sheets NOTIFY sheetsChanged)
    Q_PROPERTY(Hueloom::Brookhold::ResourceHandle selectedRuleSet READ selectedRuleSet WRITE setSelectedRuleSet NOTIFY
                   selectedRuleSetChanged)
    Q_PROPERTY(bool adjustVariationBasedOnRuleset READ adjustVariationBasedOnRuleset WRITE
                   setAdjustVariationBasedOnRuleset NOTIFY adjustVariationBasedOnRulesetChanged)
    Q_PROPERTY(QList<Hueloom::Canvas::LinkedItemsGroup *> linkedItemsGroups READ linkedItemsGroups NOTIFY
                   linkedItemsGroupsChanged)
    Q_PROPERTY(QList<QObject *> linkedItemsGroupsObj READ linkedItemsGroupsObj NOTIFY linkedItemsGroupsChanged)

public:
    // Sheets wrap to a new row once a row reaches this width.
    static constexpr float kLayoutRowWidth = 8000.f;
    static constexpr float kLayoutGap = 100.f;

    explicit Document(Project *project, Brookhold::Resource *resource = nullptr);
    Document(const Document &other, Brookhold::Resource *resource = nullptr);
    ~Document() override;

    Document *clone(Brookhold::Resource *owningResource) const override;
    void replaceResource(const Brookhold::ResourceHandle &oldResourceHandle,
                         const Brookhold::ResourceHandle &newResourceHandle) override;
    virtual void collectObjectsThatUseResourceHandle(const Brookhold::ResourceHandle &handle, QList<Object *> &objects);
    virtual void collectResourcesUsedByObject(QList<Brookhold::ResourceHandle> &handles);
    virtual void collectVariants(QList<Brookhold::VariantOwnership> &variants, bool onlyBroken);

    // Null once the project is gone.
    Project *owningProject() const;

    int dpi() const;
    void setDpi(const int &dpi);
    Brookhold::ResourceHandle selectedRuleSet() const;
    void setSelectedRuleSet(const Brookhold::ResourceHandle &ruleSet);
    // The rule set given directly, else the one of the selected rule-set
    // resource's asset; null when neither is there.
    Vars::VariationRuleSet *ruleSet() const;
    // Not owned; takes precedence over the selected rule set.
    void setRuleSet(Vars::VariationRuleSet *ruleSet);
    bool adjustVariationBasedOnRuleset() const;
    void setAdjustVariationBasedOnRuleset(bool adjust);

    // The format version of the file the document was read from: a newer
    // one than this build writes holds what would be lost on saving.
    int fileVersion() const;
    void setFileVersion(int version);

    // The document holds a counted reference to each group in its list.
    QList<LinkedItemsGroup *> linkedItemsGroups() const;
    QList<QObject *> linkedItemsGroupsObj() const;
    Q_INVOKABLE void addLinkedItemsGroup(Hueloom::Canvas::LinkedItemsGroup *group);
    Q_INVOKABLE void removeLinkedItemsGroup(Hueloom::Canvas::LinkedItemsGroup *group);

    QList<SheetItemSP> sheets() const;
    Q_INVOKABLE Hueloom::Canvas::SheetItemSP findSheetById(int id) const;

    // The restarts of one overlap pass are bounded: sheets that keep pushing
    // each other (or a pathological layout) end the pass instead of the
    // program.
    static int maxOverlapRestarts(int sheetCount);

    // While held, adding, removing or resizing a sheet runs no overlap pass.
    // A reader holds them while it adds the sheets of a file, then settles
    // them once: a pass per added sheet measured and compared all the
    // sheets again each time.
    void holdOverlapPasses(bool hold);
    // The layout that resolving the overlaps after adding each sheet in turn
    // gives: a sheet is pushed only by the sheets before it, each time by
    // the first one it overlaps.
    void settleSheetsInOrder(bool infiniteCanvas);
    // How many overlap passes (either kind) have run over the sheets.
    int overlapPassCount() const { return m_overlapPassCount; }

public slots:
    void autoLayoutSheets();
    void resolveSheetsOverlaps(bool infiniteCanvas);
    void resolveSheetsOverlaps() { resolveSheetsOverlaps(false); }

signals:
    void redrawNeeded();
    void dpiChanged();
    void sheetsChanged();
    void selectedRuleSetChanged();
    void adjustVariationBasedOnRulesetChanged();
    void linkedItemsGroupsChanged();
    void linkedItemsGroupAdded(Hueloom::Canvas::LinkedItemsGroup *linkedItemsGroup);
    void linkedItemsGroupRemoved(Hueloom::Canvas::LinkedItemsGroup *linkedItemsGroup);
    void colorAssignmentAdded(Hueloom::Canvas::SheetItem *sheet, Hueloom::Canvas::ColorAssignment *assignment,
                              int index);
    void colorAssignmentRemoved(Hueloom::Canvas::SheetItem *sheet, Hueloom::Canvas::ColorAssignment *assignment,
                                int index);
    void colorAssignmentChanged(Hueloom::Canvas::ColorAssignment *colorAssignment, Hueloom::Object *object,
                                uint assignmentPoint, Hueloom::SwatchSP oldSwatch, Hueloom::SwatchSP newSwatch);
    void variationAdded(Hueloom::Canvas::Variation *variation, int index);
    void variationRemoved(Hueloom::Canvas::Variation *variation, int index);
    void statesAdded(const QSet<Hueloom::Canvas::ObjectState *> &states);
    void statesRemoved(const QSet<Hueloom::Canvas::ObjectState *> &states);

private slots:
    void onObjectChanged(Hueloom::Object *object, const QString &property);
    void onObjectMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex, Hueloom::Object *newParent,
                       int newIndex);

private:
    void connectSignals();
    void onObjectAdded(Object *object, Object *parent);
    void onObjectRemoved(Object *object, Object *parent);
    void connectSheet(SheetItem *sheet);
    void disconnectSheet(SheetItem *sheet);
    void removeItemsTree(BaseItem *item);

    QPointer<Project> m_owningProject;
    Vars::VariationRuleSet *m_ruleSet = nullptr;
    Brookhold::ResourceHandle m_selectedRuleSet{false};
    bool m_adjustVariationBasedOnRuleset = false;
    int m_dpi = 300;
    int m_fileVersion = 5;
    bool m_destroying = false;
    bool m_overlapPassesHeld = false;
    int m_overlapPassCount = 0;
    QList<LinkedItemsGroup *> m_linkedItemsGroups;
};

using DocumentSP = ObjectPointer<Document>;

} // namespace Canvas
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Canvas::DocumentSP)
