/*
 * Collects counts until the first negative one and multiplies them into a total.
 */
#include "model/vars/VariationSpec.h"

#include <QtGlobal>

namespace Hueloom {
namespace Vars {

VariationSpec::VariationSpec(int c0, int c1, int c2, int c3, int c4, int c5, int c6, int c7, int c8, int c9)
{
    for (int count : {c0, c1, c2, c3, c4, c5, c6, c7, c8, c9}) {
        if (count < 0)
            break;
        m_counts.append(count);
    }
}

int VariationSpec::allVariants() const
{
    // Unsigned, so an overflow wraps rather than being undefined; without counts the product stays
    // 1, and one zero count makes it 0.
    quint32 product = 1;
    for (int count : m_counts)
        product *= quint32(count);
    return int(product);
}

void VariationSpec::append(int count)
{
    if (count >= 0)
        m_counts.append(count);
}

} // namespace Vars
} // namespace Hueloom
