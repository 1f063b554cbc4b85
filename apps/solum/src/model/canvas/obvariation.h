#pragma once

#include "model/base/CallList.h"
#include "model/base/Object.h"
#include "model/base/Palette.h"
#include "model/base/PaletteProvider.h"
#include "model/base/Swatch.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/Variant.h"
#include "model/canvas/obcolorassignment.h"
#include "model/canvas/obobjectstate.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>

#include <memory>

namespace Hueloom {
namespace Canvas {

class MultiPartItemState;
class ObjectWithState;
class SheetItem;

namespace Private {

// The states that follow a variation's additions and removals of states,
// told by a call each instead of a connection each (every state of a sheet
// follows its variation). Shared by the variation and the states.
class StateListeners : public CallList<MultiPartItemState>
{ };

} // namespace Private

// One colour variation of a sheet: a selected palette (with a private backup
// copy in the project), a colour assignment and one state per object.
class Variation : public Object, public PaletteProvider
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Canvas::SheetItem *owningSheet READ owningSheet CONSTANT)
    Q_PROPERTY(bool usesBackupPalette READ usesBackupPalette NOTIFY selectedPaletteChanged)
    Q_PROPERTY(Hueloom::Brookhold::ResourceHandle selectedPalette READ selectedPalette WRITE setSelectedPalette NOTIFY
                   selectedPaletteChanged)
    Q_PROPERTY(Hueloom::Brookhold::ResourceHandle effectivePalette READ effectivePalette NOTIFY selectedPaletteChanged)
    Q_PROPERTY(Hueloom::Canvas::ColorAssignmentSP colorAssignmentTemplate READ colorAssignment WRITE setColorAssignment
                   NOTIFY colorAssignmentChanged)
    Q_PROPERTY(int highlightedSwatchIndex READ highlightedSwatchIndex WRITE setHighlightedSwatchIndex NOTIFY
                   highlightedSwatchIndexChanged)
    Q_PROPERTY(bool isHidden READ isHidden WRITE setHidden NOTIFY isHiddenChanged)

public:
    static const int kWorkingVariationId = -1;

    explicit Variation(SheetItem *sheet);
    Variation(const Variation &other, SheetItem *sheet = nullptr);
    ~Variation() override;

    virtual Variation *clone(SheetItem *sheet) const;
    virtual void collectObjectsThatUseResourceHandle(const Brookhold::ResourceHandle &handle, QList<Object *> &objects);
    virtual void collectResourcesUsedByObject(QList<Brookhold::ResourceHandle> &handles);
    virtual void collectVariants(QList<Brookhold::VariantOwnership> &variants, bool onlyBroken);
    virtual void replaceResource(const Brookhold::ResourceHandle &oldResourceHandle,
                                 const Brookhold::ResourceHandle &newResourceHandle);

    Brookhold::ResourceHandle effectivePalette() const override;
    // Whether effectivePalette names a palette, asked without making a handle.
    bool hasEffectivePalette() const;

    // Null once the sheet is gone.
    SheetItem *owningSheet() const;
    ColorAssignmentSP colorAssignment() const;
    Brookhold::ResourceHandle selectedPalette() const;
    Brookhold::ResourceHandle backupPalette() const;
    int highlightedSwatchIndex() const;
    bool isHidden() const;
    bool isCompoundOperationInProgress() const;
    QList<ObjectWithState *> objects() const;
    QList<ObjectStateSP> states() const;
    QString debugName() const;

    void setHidden(bool hidden);

    Q_INVOKABLE bool variationEquals(const Hueloom::Canvas::Variation *other) const;
    Q_INVOKABLE Hueloom::Canvas::ObjectStateSP addObject(Hueloom::Canvas::ObjectWithState *object);
    Q_INVOKABLE void addState(Hueloom::Canvas::ObjectStateSP state);
    void addStates(const QSet<ObjectStateSP> &states);
    Q_INVOKABLE void removeObject(const Hueloom::Canvas::ObjectWithState *object);
    Q_INVOKABLE void removeState(Hueloom::Canvas::ObjectStateSP state);
    void removeStates(const QSet<ObjectStateSP> &states);
    Q_INVOKABLE HUELOOM_OWN_LOCK_ONLY bool containsObject(const Hueloom::Canvas::ObjectWithState *object) const;
    Q_INVOKABLE bool storedStateEquals(const Hueloom::Canvas::ObjectState *state, bool trueIfNotExists) const;
    Q_INVOKABLE Hueloom::Canvas::ObjectStateSP getStateFor(const Hueloom::Canvas::ObjectWithState *object,
                                                           bool falbackToWorking) const;
    Q_INVOKABLE Hueloom::Canvas::ObjectStateSP getStateFor(const Hueloom::Canvas::ObjectWithState *object) const
    {
        return getStateFor(object, false);
    }
    void copyStatesFrom(Variation &other);
    void addMissingObjects();

    template <typename T>
    ObjectPointer<T> addObject(ObjectWithState *object)
    {
        return ObjectPointer<T>(addObject(object));
    }
    template <typename T>
    ObjectPointer<T> getStateFor(const ObjectWithState *object, bool falbackToWorking) const
    {
        return ObjectPointer<T>(getStateFor(object, falbackToWorking));
    }

    void setSelectedPalette(const Brookhold::ResourceHandle &palette);
    void setPalettes(const Brookhold::ResourceHandle &selectedPalette, const Brookhold::ResourceHandle &backupPalette);
    void createBackupPalette();
    void removeBackupPalette();
    bool usesBackupPalette() const;

    void setColorAssignment(const ColorAssignmentSP &assignment);
    Q_INVOKABLE Hueloom::SwatchSP getSwatchAtIndex(int index) const;
    Q_INVOKABLE Hueloom::SwatchSP getEffectiveSwatch(Hueloom::Swatch *swatch) const;
    Q_INVOKABLE Hueloom::SwatchSP getEffectiveSwatch(Hueloom::Object *object, uint assignmentPoint) const;
    Q_INVOKABLE QColor getEffectiveColor(Hueloom::Object *object, uint assignmentPoint,
                                         const QColor &defaultColor) const;
    void setHighlightedSwatchIndex(int index);

    // While held, added states are announced together, in one statesAdded
    // when the last hold ends: each listener then looks once at a whole
    // sheet's states instead of once per state.
    void holdStatesAdded();
    void releaseStatesAdded();

    void beginCompoundOperation();
    void endCompoundOperation();
    void registerCompoundFinishedListener(ObjectState *state);
    void removeCompoundFinishedListener(ObjectState *state);

    Q_INVOKABLE void releaseCachedContent() const;

    // The states that hear of added and removed states after the receivers
    // of statesAdded and statesRemoved.
    const std::shared_ptr<Private::StateListeners> &stateListeners() const { return m_stateListeners; }

signals:
    void selectedPaletteChanged();
    void isHiddenChanged();
    void redrawNeeded();
    void statesAdded(const QSet<Hueloom::Canvas::ObjectState *> &states);
    void statesRemoved(const QSet<Hueloom::Canvas::ObjectState *> &states);
    void colorAssignmentChanged();
    void highlightedSwatchIndexChanged();

private slots:
    void onColorAssignmentChanged(Hueloom::Canvas::ColorAssignment *colorAssignment, Hueloom::Object *object,
                                  uint assignmentPoint, Hueloom::SwatchSP oldSwatch, Hueloom::SwatchSP newSwatch);
    void onStoredSwatchEdited(Hueloom::Canvas::ColorAssignment *colorAssignment, Hueloom::Swatch *swatch);
    void onActivePaletteChanged();
    void onSwatchesChanged(Hueloom::Object *object, QString property);
    void notifyPaletteColorChanged(int index);
    void notifyPaletteColorChanged() { notifyPaletteColorChanged(-1); }

private:
    void connectSignals();
    // The caller holds the mutex.
    void hearOwnPalettes();
    void assignPalette(Brookhold::ResourceHandle &palette, const Brookhold::ResourceHandle &from);
    // The variation's own colours first, then selectedPaletteChanged.
    void announceSelectedPaletteChanged();
    void connectToState(ObjectState *state);
    void disconnectFromState(ObjectState *state);
    void cloneStateIfNotExists(const ObjectStateSP &state, ObjectWithState *object);
    // The caller holds the mutex.
    void announceStateAdded(ObjectState *state);
    // Keeps the state for the announcement when the hold ends; false when
    // nothing holds them and the caller announces it, once let go.
    bool holdStateAdded(ObjectState *state);
    // Emit statesAdded or statesRemoved, then tell the listening states.
    void announceStatesAdded(const QSet<ObjectState *> &states);
    void announceStatesRemoved(const QSet<ObjectState *> &states);
    PaletteSP effectivePaletteAsset() const;
    Brookhold::ResourceHandle backupFolder() const;

    QPointer<SheetItem> m_owningSheet;
    QHash<ObjectWithState *, ObjectStateSP> m_states;
    ColorAssignmentSP m_colorAssignment;
    Brookhold::ResourceHandle m_selectedPalette{false};
    Brookhold::ResourceHandle m_backupPalette{false};
    PaletteSP m_activePalette;
    // Counts the palette handles' assignments, which are made with the lock
    // let go, so that the active palette is found from the last one.
    quint64 m_paletteAssignments = 0;
    int m_highlightedSwatchIndex = -1;
    bool m_hidden = false;
    // Set once the variation is made (see connectSignals).
    bool m_hearsOwnPalette = false;
    // Whether the palette handles' changes reach the variation yet; guarded
    // by the mutex.
    bool m_palettesHeard = false;
    int m_compoundOperationDepth = 0;
    QSet<ObjectState *> m_compoundFinishedListeners;
    int m_statesAddedHold = 0;
    QSet<ObjectState *> m_heldStatesAdded;
    const std::shared_ptr<Private::StateListeners> m_stateListeners = std::make_shared<Private::StateListeners>();
};

// Holds a variation's announcements of added states for its lifetime.
class StatesAddedHold
{
public:
    explicit StatesAddedHold(Variation *variation)
        : m_variation(variation)
    {
        if (m_variation)
            m_variation->holdStatesAdded();
    }
    ~StatesAddedHold()
    {
        if (m_variation)
            m_variation->releaseStatesAdded();
    }
    StatesAddedHold(const StatesAddedHold &) = delete;
    StatesAddedHold &operator=(const StatesAddedHold &) = delete;

private:
    ObjectPointer<Variation> m_variation;
};

using VariationSP = ObjectPointer<Variation>;

} // namespace Canvas
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Canvas::VariationSP)
