/*
 * Keeps a list of callbacks by position and owns them: the constructor takes them over, copying
 * clones them, and release() deletes them for both the destructor and assignment.
 */
#include "model/vars/Filter.h"

namespace Hueloom {
namespace Vars {

Filter::Filter(bool inclusive, FilterFunc *f0, FilterFunc *f1, FilterFunc *f2, FilterFunc *f3, FilterFunc *f4,
               FilterFunc *f5, FilterFunc *f6, FilterFunc *f7, FilterFunc *f8, FilterFunc *f9)
    : m_inclusive(inclusive)
{
    FilterFunc *const rest[] = {f1, f2, f3, f4, f5, f6, f7, f8, f9};
    m_filtersByAssetIndex.append(f0);
    // What follows the first null is not kept, and stays the caller's.
    for (FilterFunc *f : rest) {
        if (!f)
            break;
        m_filtersByAssetIndex.append(f);
    }
}

Filter::Filter(const Filter &other)
    : m_inclusive(other.m_inclusive)
{
    m_filtersByAssetIndex.reserve(other.m_filtersByAssetIndex.size());
    // A null entry is copied as null, so the callbacks keep their positions.
    for (FilterFunc *f : other.m_filtersByAssetIndex)
        m_filtersByAssetIndex.append(f ? f->clone() : nullptr);
}

Filter &Filter::operator=(const Filter &other)
{
    // Without this check release() would delete the callbacks before they could be cloned.
    if (this == &other)
        return *this;
    release();
    m_inclusive = other.m_inclusive;
    for (FilterFunc *f : other.m_filtersByAssetIndex)
        m_filtersByAssetIndex.append(f ? f->clone() : nullptr);
    return *this;
}

Filter::~Filter()
{
    release();
}

void Filter::release()
{
    qDeleteAll(m_filtersByAssetIndex);
    // Assignment appends to this list next, so no deleted pointer may remain in it.
    m_filtersByAssetIndex.clear();
}

} // namespace Vars
} // namespace Hueloom
