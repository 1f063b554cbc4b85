#pragma once

#include "model/base/Asset.h"

#include <QColor>

namespace Hueloom {

// One colour of a palette, kept in linear RGB. A swatch with an index of 0
// or more is identified by that index; one with index -1 by its colour.
class Swatch : public Asset
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY indexChanged)

public:
    explicit Swatch(Brookhold::Resource *owningResource = nullptr);
    explicit Swatch(const QColor &color);
    Swatch(const Swatch &other, Brookhold::Resource *owningResource = nullptr);
    ~Swatch() override;

    QColor color() const;
    int index() const;
    void setColor(const QColor &color);
    void setIndex(int index);

    bool isManaged() const;

    Oberline::Base::Hash hash() const override;
    QIcon thumbnail() const override;
    Swatch *clone(Brookhold::Resource *owningResource) const override;

    // A new unowned copy (count zero) of a swatch without owning resource;
    // the swatch itself otherwise.
    virtual Swatch *cloneIfNotManaged();
    // Only this swatch's index chooses the rule, so the comparison need not
    // be symmetric.
    virtual bool operator==(const Swatch &other) const;
    virtual bool operator!=(const Swatch &other) const;

    // The colour made to stand out: each channel up by 0.4 when at most 0.5,
    // down by 0.5 otherwise.
    static QColor highlightedColor(const QColor &color, bool highlight);
    static bool swatchesLogicalyEqual(const Swatch *a, const Swatch *b);

signals:
    void colorChanged(Hueloom::Swatch *swatch);
    void indexChanged(Hueloom::Swatch *swatch);

protected:
    // A colour that is derived rather than edited changes nothing stored:
    // it is not announced as a change of the asset.
    void setColorIsEdit(bool edit);

private:
    QColor m_color;
    int m_index = -1;
    bool m_colorIsEdit = true;
};

using SwatchSP = ObjectPointer<Swatch>;

// Scripts and QML hand over new swatches that nobody counts yet, and may
// still use them after the call (one swatch for several items). A setter
// takes such a swatch over for its call: C++ owns it at once, so QML's
// collector cannot delete it too; the setter stores it itself rather than a
// copy; and when nothing else keeps it as the call ends, it is let go only
// once control is back in the context's event loop. A swatch someone counts
// already is left to its owners.
class SwatchTakeOver
{
public:
    SwatchTakeOver(Swatch *swatch, QObject *context);
    ~SwatchTakeOver();
    SwatchTakeOver(const SwatchTakeOver &) = delete;
    SwatchTakeOver &operator=(const SwatchTakeOver &) = delete;

    // True when nobody counted the swatch before the call.
    bool isTakenOver() const { return !m_held.isNull(); }
    // What a setter keeps: the swatch itself when taken over, else what
    // cloneIfNotManaged() gives.
    Swatch *toStore() const;

private:
    Swatch *m_swatch;
    QObject *m_context;
    SwatchSP m_held;
};

} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::SwatchSP)
