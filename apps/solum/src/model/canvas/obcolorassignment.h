#pragma once

#include "model/base/Object.h"
#include "model/base/Swatch.h"

#include <QList>
#include <QMap>

namespace Hueloom {
namespace Canvas {

class Variation;

// Which swatch colours which colour point of which object. A swatch with an
// index stands for that palette position; each variation resolves it in its
// own palette.
class ColorAssignment : public Object
{
    Q_OBJECT

public:
    static const int kWorkingAssignmentId = -1;

    struct ObjectAssignmentPoint
    {
        Object *object = nullptr;
        uint point = 0;
        bool operator==(const ObjectAssignmentPoint &other) const
        {
            return object == other.object && point == other.point;
        }
    };

    explicit ColorAssignment(Variation *variation = nullptr);
    ColorAssignment(const ColorAssignment &other, Variation *variation = nullptr);
    ~ColorAssignment() override;

    ColorAssignment &operator=(const ColorAssignment &other);

    void copyFrom(const ColorAssignment &other);
    void clear();

    Q_INVOKABLE Hueloom::SwatchSP getObjectSwatch(Hueloom::Object *object, uint assignmentPoint) const;
    Q_INVOKABLE Hueloom::Swatch *getObjectSwatchPtr(Hueloom::Object *object, uint assignmentPoint) const;
    Q_INVOKABLE bool hasObjectSwatchAssigned(Hueloom::Object *object, uint assignmentPoint) const;
    Q_INVOKABLE bool hasObjectSwatchesAssigned(Hueloom::Object *object) const;
    QList<SwatchSP> getObjectSwatches(const Object *object) const;
    QMap<Object *, QList<SwatchSP>> assignments() const;
    QMap<Swatch *, QList<ObjectAssignmentPoint>> swatchAssignments() const;
    Q_INVOKABLE bool assignmentsEquals(const Hueloom::Canvas::ColorAssignment *other) const;

    QList<int> swatchIndicesInUse() const;
    Q_INVOKABLE bool isSwatchIndexInUse(int index) const;
    Q_INVOKABLE int maxSwatchIndexInUse() const;

    Q_INVOKABLE void setObjectSwatch(Hueloom::Object *object, uint assignmentPoint, Hueloom::Swatch *swatch);
    void setObjectSwatches(Object *object, const QList<SwatchSP> &swatches);
    // The same for swatches made for the call (a file being read): one that
    // only the list counts and no palette owns is stored itself, not a copy.
    void adoptObjectSwatches(Object *object, const QList<SwatchSP> &swatches);
    Q_INVOKABLE void removeObjectSwatches(Hueloom::Object *object);

signals:
    void assignmentChanged(Hueloom::Canvas::ColorAssignment *colorAssignment, Hueloom::Object *object,
                           uint assignmentPoint, const Hueloom::SwatchSP &oldSwatch,
                           const Hueloom::SwatchSP &newSwatch);
    void colorChanged(Hueloom::Object *object, uint assignmentPoint, Hueloom::Swatch *swatch);
    // A stored swatch's colour or name was changed in place (not replaced):
    // what the document stores for it and what its users show may differ now.
    void storedSwatchEdited(Hueloom::Canvas::ColorAssignment *colorAssignment, Hueloom::Swatch *swatch);

private slots:
    void onColorChanged(Hueloom::Swatch *swatch);
    void onIndexChanged(Hueloom::Swatch *swatch);
    void onNameChanged(Hueloom::Object *object);

private:
    struct Change
    {
        uint point;
        SwatchSP oldSwatch;
        SwatchSP newSwatch;
    };

    // The caller holds the lock. With takeOver the offered swatch is stored
    // itself instead of an unmanaged copy.
    bool setObjectSwatchInternal(Object *object, uint point, QList<SwatchSP> &list, const SwatchSP &oldSwatch,
                                 Swatch *newSwatch, bool takeOver = false);
    void setObjectSwatches(Object *object, const QList<SwatchSP> &swatches, bool adopt);
    void addUse(Swatch *stored, Object *object, uint point);
    void removeUse(Swatch *stored, Object *object, uint point);
    void connectSwatch(Swatch *swatch);
    void disconnectSwatch(Swatch *swatch);
    void clearInternal();
    void invalidateCache() const;
    void rebuildCache() const;

    Variation *m_variation = nullptr;
    QMap<Object *, QList<SwatchSP>> m_assignments;
    QMap<Swatch *, QList<ObjectAssignmentPoint>> m_swatchAssignments;
    mutable QList<int> m_swatchIndicesInUse;
    mutable int m_maxSwatchIndexInUse = -1;
    mutable bool m_cacheInvalid = true;
};

using ColorAssignmentSP = ObjectPointer<ColorAssignment>;

} // namespace Canvas
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Canvas::ColorAssignmentSP)
