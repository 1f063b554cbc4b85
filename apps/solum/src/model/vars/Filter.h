#pragma once

#include <QSet>
#include <QVector>

namespace Hueloom {

// Gives the candidate indices of one position that a filter names.
class FilterFunc
{
public:
    virtual ~FilterFunc() = default;
    virtual QSet<qint32> apply() const = 0;
    virtual FilterFunc *clone() const = 0;
};

namespace Vars {

// Index filters of the variation engine: one callback per position from
// position 0. An inclusive filter keeps the indices its callbacks give, an
// exclusive one drops them.
class Filter
{
public:
    // f0 is always kept, also when null; the rest up to the first null.
    // The filter owns what it keeps.
    explicit Filter(bool inclusive, FilterFunc *f0 = nullptr, FilterFunc *f1 = nullptr, FilterFunc *f2 = nullptr,
                    FilterFunc *f3 = nullptr, FilterFunc *f4 = nullptr, FilterFunc *f5 = nullptr,
                    FilterFunc *f6 = nullptr, FilterFunc *f7 = nullptr, FilterFunc *f8 = nullptr,
                    FilterFunc *f9 = nullptr);
    Filter(const Filter &other);
    Filter &operator=(const Filter &other);
    ~Filter();

    bool isInclusive() const { return m_inclusive; }
    void setInclusive(bool inclusive) { m_inclusive = inclusive; }
    const QVector<FilterFunc *> &filtersByAssetIndex() const { return m_filtersByAssetIndex; }

private:
    void release();

    bool m_inclusive = false;
    QVector<FilterFunc *> m_filtersByAssetIndex;
};

} // namespace Vars
} // namespace Hueloom
